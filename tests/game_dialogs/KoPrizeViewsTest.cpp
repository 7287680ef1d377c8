// The prize views' pictures and texts, and the continue view's up-sell of
// the bursts a continue adds.

#include <boost/json.hpp>

#include "game/config/KoContinueLevel.h"
#include "game/dialogs/KoConsumablePrizeView.h"
#include "game/dialogs/KoContinueDialog.h"
#include "game/dialogs/KoPrizeImageView.h"
#include "game/scenes/KoFixtureInOutAnimator.h"
#include "tests/game_dialogs/KoDialogTestSupport.h"

namespace {

using CT = ConsumableType;

// The views under test switch child objects on and off, so most checks compare the names of the
// children of root that are active.
class KoPrizeViewsTest : public KoDialogTest {
protected:
    // Created while the fixture is constructed, which is before SetUp runs.
    std::shared_ptr<platform::SceneObject> root = platform::SceneObject::Create("Prize");
    std::shared_ptr<platform::SceneObject> Part(const std::string& name) {
        return platform::SceneObject::Create(name, *root);
    }
    // Names come in the order in which the children were created, so the expected lists must
    // follow that order. Only a child's own active flag counts, not that of its parents.
    std::vector<std::string> ShownChildren() const {
        std::vector<std::string> shown;
        for (const auto& child : root->GetChildren())
            if (child->GetActiveSelf()) shown.push_back(child->GetName());
        return shown;
    }
};

TEST_F(KoPrizeViewsTest, AConsumablePrizeSwitchesOnItsPictureAndTheTextItsBackground) {
    KoConsumablePrizeView::Parts parts;
    parts.Text = Part("Text")->AddComponent<VoUIText>();
    parts.TextBackgroundImage = Part("TextBackground");
    // The table holds pointers to the fields of parts, so the loop below fills parts itself. That
    // has to be finished before the view is added, since it is given parts at that point.
    const std::pair<CT, std::shared_ptr<platform::SceneObject>*> images[] = {
        {CT::Gold, &parts.GoldImage},
        {CT::Hammer, &parts.HammerImage},
        {CT::Shifter, &parts.ShifterImage},
        {CT::StartBurst, &parts.StartBurstImage},
        {CT::StartSuperwild, &parts.StartSuperwildImage},
        {CT::DoubleLaser, &parts.DoubleLaserImage},
        {CT::StartRockets, &parts.StartRocketsImage},
        {CT::StartBomb, &parts.StartBombImage},
        {CT::ContinueToken, &parts.ContinueTokenImage},
        {CT::Lives, &parts.LivesImage},
        {CT::LivesRefill, &parts.LivesRefillImage},
        {CT::InfiniteLivesMinutes, &parts.InfiniteLivesImage},
    };
    for (const auto& [type, image] : images) *image = Part(VoEnumToText(type));
    parts.Text->SetText("old");
    auto view = Part("View")->AddComponent<KoConsumablePrizeView>(parts);
    // A sibling that is not among the view's parts; Reset must leave it shown.
    Part("Other");

    for (const auto& [type, image] : images) {
        SCOPED_TRACE(VoEnumToText(type));
        // Starting each round with a reset is what keeps the previous picture out of the expected
        // list.
        view->Reset();
        EXPECT_FALSE(view->ImageSet());
        EXPECT_EQ(parts.Text->GetText(), "");
        view->SetImage(type);
        EXPECT_TRUE(view->ImageSet());
        // TextBackground is absent from the list although it is a child of root: with the text
        // cleared by the reset, its background is off as well.
        EXPECT_EQ(ShownChildren(), (std::vector<std::string>{"Text", VoEnumToText(type), "View", "Other"}));
    }
    // SetImage hides nothing: without a reset two pictures show.
    view->SetImage(CT::Gold);
    // Index 0 is Gold, just set, and index 11 is InfiniteLivesMinutes, left over from the last
    // round of the loop.
    EXPECT_TRUE((*images[0].second)->GetActiveSelf());
    EXPECT_TRUE((*images[11].second)->GetActiveSelf());
    // A type without a picture still counts as set.
    view->Reset();
    // A value outside the table above. ImageSet tells that SetImage was called, not that a picture
    // is visible.
    view->SetImage(static_cast<CT>(77));
    EXPECT_TRUE(view->ImageSet());

    view->SetText("x5");
    EXPECT_EQ(parts.Text->GetText(), "x5");
    EXPECT_TRUE(parts.TextBackgroundImage->GetActiveSelf());
    view->SetText("");
    EXPECT_FALSE(parts.TextBackgroundImage->GetActiveSelf());
}

// With no parts given, each call has to pass over what is missing. For the image view, getting
// through the call is the whole check.
TEST_F(KoPrizeViewsTest, APrizeViewWithoutPartsChangesNothingAndDoesNotFail) {
    auto view = Part("View")->AddComponent<KoConsumablePrizeView>(KoConsumablePrizeView::Parts{});
    view->Reset();
    view->SetImage(CT::Gold);
    view->SetText("12");
    EXPECT_TRUE(view->ImageSet());
    auto image = Part("ImageView")->AddComponent<KoPrizeImageView>(KoPrizeImageView::Parts{});
    image->SetPrizeImage(CT::Hammer, 3);
}

TEST_F(KoPrizeViewsTest, APrizeImageShowsOnePictureAndTheQuantityFromTwo) {
    // The parts are matched to fields by position, so the order matters. A braced list is
    // evaluated from left to right, which also makes Quantity the last child of root, as the
    // expected lists need.
    KoPrizeImageView::Parts parts{Part("Hammer"),        Part("Shifter"),
                                  Part("StartBurst"),    Part("StartSuperwild"),
                                  Part("DoubleLaser"),   Part("StartRockets"),
                                  Part("StartBomb"),     Part("Coin"),
                                  Part("InfiniteLives"), Part("Quantity")->AddComponent<platform::Text>()};
    // The view sits on root itself and so does not appear among the shown children, unlike in the
    // consumable test.
    auto view = root->AddComponent<KoPrizeImageView>(parts);
    // Types without a picture of their own fall back to the hammer: ContinueToken, Lives,
    // LivesRefill and a value outside the enumeration. SetPrizeImage also hides the previous
    // picture, so no reset is needed between rows.
    const std::pair<CT, const char*> cases[] = {
        {CT::Gold, "Coin"},
        {CT::Hammer, "Hammer"},
        {CT::Shifter, "Shifter"},
        {CT::StartBurst, "StartBurst"},
        {CT::StartSuperwild, "StartSuperwild"},
        {CT::StartRockets, "StartRockets"},
        {CT::StartBomb, "StartBomb"},
        {CT::DoubleLaser, "DoubleLaser"},
        {CT::InfiniteLivesMinutes, "InfiniteLives"},
        {CT::ContinueToken, "Hammer"},
        {CT::Lives, "Hammer"},
        {CT::LivesRefill, "Hammer"},
        {static_cast<CT>(-3), "Hammer"},
    };
    for (const auto& [type, picture] : cases) {
        SCOPED_TRACE(picture);
        view->SetPrizeImage(type, 4);
        EXPECT_EQ(ShownChildren(), (std::vector<std::string>{picture, "Quantity"}));
        EXPECT_EQ(parts.QuantityText->GetText(), "4");
    }
    // Below two the quantity hides, and a later quantity does not show it again.
    view->SetPrizeImage(CT::Lives, 1);
    EXPECT_EQ(ShownChildren(), (std::vector<std::string>{"Hammer"}));
    view->SetPrizeImage(CT::Gold, 25);
    // The text is still updated to 25 while its object stays hidden, so a view that has once shown
    // a single item is not fit for reuse with a larger quantity.
    EXPECT_EQ(parts.QuantityText->GetText(), "25");
    EXPECT_FALSE(parts.QuantityText->GetSceneObject()->GetActiveSelf());
}

// Builds a continue view from bare objects, with the nodes at different places so that a move can
// be told from their starting positions.
class KoContinueViewTest : public KoDialogTest {
protected:
    void SetUp() override {
        KoDialogTest::SetUp();
        scene = platform::World::CreateScene("Puzzle");
        root = platform::SceneObject::Create("ContinueView", scene.get());
        // Root stays off until the view has been added with all its parts, so the component does
        // not become active on a half-built tree.
        root->SetActive(false);
        auto part = [this](const char* name) { return platform::SceneObject::Create(name, *root); };
        auto label = [&](const char* name) { return part(name)->AddComponent<VoUIText>(); };
        auto button = [&](const char* name) { return part(name)->AddComponent<VoButton>(); };
        // The inner function keeps its own copy of the name pointer, because the template can be
        // used after this call has returned. Each copy is recognised later by the name of its
        // icon.
        auto icon = [](const char* name) {
            return platform::MakeTemplate([name] { return platform::SceneObject::Create(name); });
        };
        KoContinueDialog::Parts parts;
        parts.GoldAmountLabel = label("GoldAmount");
        parts.GoldDisplayLabel = label("GoldDisplay");
        parts.MirelAnimator = part("Mirel")->AddComponent<KoFixtureInOutAnimator>();
        parts.WatchVideoContainer = part("WatchVideo");
        parts.WatchVideoButton = button("WatchVideoButton");
        parts.GoalsNeededLabel = label("GoalsNeeded");
        parts.GoalsNeededTextChoices = part("GoalsNeededChoices")->AddComponent<KoGoalsNeededTextChoices>();
        parts.NumberOfExtraTurnsLabel = label("ExtraTurnsNumber");
        parts.ExtraTurnsLabel = label("ExtraTurns");
        parts.ExtraTurnTextChoices = part("ExtraTurnChoices")->AddComponent<KoExtraTurnLabelTextChoices>();
        parts.UpSellNodeContainer1 = part("Node1");
        parts.UpSellNodeContainer1->SetPosition({-100.0f, 0.0f, 0.0f});
        parts.UpSellNodeContainer2 = part("Node2");
        parts.UpSellNodeContainer2->SetPosition({40.0f, 5.0f, 0.0f});
        // The icon destination is a child of its node, not of root, which is why the tests look it
        // up as "Node2/Icon2".
        parts.UpsellIconDestination2 = platform::SceneObject::Create("Icon2", *parts.UpSellNodeContainer2);
        parts.UpSellNodeContainer3 = part("Node3");
        parts.UpsellIconDestination3 = platform::SceneObject::Create("Icon3", *parts.UpSellNodeContainer3);
        parts.ABurstTemplate = icon("ABurstIcon");
        parts.VBurstTemplate = icon("VBurstIcon");
        parts.HBurstTemplate = icon("HBurstIcon");
        parts.SuperwildTemplate = icon("SuperwildIcon");
        view = root->AddComponent<KoContinueDialog>(KoTwoButtonDialogView::References{}, parts);
        root->SetActive(true);
    }
    // The fixture lets go of its view, root and scene before the base class tears down what lies
    // beneath them.
    void TearDown() override {
        view.reset();
        root.reset();
        scene.reset();
        KoDialogTest::TearDown();
    }
    // The argument is the text of a JSON array, pasted into the level's object: "[]" gives
    // {"Cost": 900, "AddedBursts": []}. Decoding it sends the burst names through the real parser.
    void UpSell(const std::string& bursts) {
        KoContinueLevel level;
        level.Decode(boost::json::parse(R"({"Cost": 900, "AddedBursts": )" + bursts + "}"), VoValueSource::AppBundle);
        view->UpdateUpSell(level);
    }
    // The path must exist below root, as the found object is used without a check.
    std::vector<std::string> Icons(const char* destination) const {
        std::vector<std::string> names;
        for (const auto& child : root->Find(destination)->GetChildren()) names.push_back(child->GetName());
        return names;
    }
    std::shared_ptr<platform::Scene> scene;
    std::shared_ptr<platform::SceneObject> root;
    std::shared_ptr<KoContinueDialog> view;
};

TEST_F(KoContinueViewTest, WithoutBurstsOnlyTheTurnsNodeShowsAtTheSecondNodesPlace) {
    // The two-button references are empty, so the watch-video button is the only one the view can
    // list.
    EXPECT_EQ(view->Buttons().size(), 1u);
    EXPECT_EQ(view->WatchVideoButton(), view->Buttons()[0].get());
    UpSell("[]");
    EXPECT_TRUE(view->UpSellNodeContainer1()->GetActiveSelf());
    EXPECT_FALSE(view->UpSellNodeContainer2()->GetActiveSelf());
    EXPECT_FALSE(view->UpSellNodeContainer3()->GetActiveSelf());
    // Node 1 started at (-100, 0) and has taken over the place of node 2 at (40, 5), since it
    // stands alone.
    EXPECT_TRUE(platform::Approximately(view->UpSellNodeContainer1()->GetPosition().x, 40.0f));
    EXPECT_TRUE(platform::Approximately(view->UpSellNodeContainer1()->GetPosition().y, 5.0f));
    EXPECT_TRUE(Icons("Node2/Icon2").empty());
}

TEST_F(KoContinueViewTest, EachAddedBurstGetsItsIconUpToTwo) {
    struct Case {
        const char* bursts;
        bool node2, node3;
        std::vector<std::string> icons2, icons3;
    };
    // The first burst goes to node 2 and the second to node 3. Red and orange superwilds share one
    // icon, whereas each kind of burst has its own.
    const Case cases[] = {
        {R"(["ABurst"])", true, false, {"ABurstIcon"}, {}},
        {R"(["HBurst"])", true, false, {"HBurstIcon"}, {}},
        {R"(["VBurst", "RedSuperwild"])", true, true, {"VBurstIcon"}, {"SuperwildIcon"}},
        {R"(["OrangeSuperwild", "ABurst"])", true, true, {"SuperwildIcon"}, {"ABurstIcon"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bursts);
        // The child list is copied before the loop because destroying a child changes the list
        // being walked. Without the clearing, icons of earlier rows would pile up.
        for (platform::SceneObject* destination : {view->UpsellIconDestination2(), view->UpsellIconDestination3()})
            for (const auto& child : std::vector(destination->GetChildren())) platform::DestroyImmediate(child.get());
        // Both nodes are switched off by hand so that the flags checked below come from this row's
        // update and not from the last one.
        view->UpSellNodeContainer2()->SetActive(false);
        view->UpSellNodeContainer3()->SetActive(false);
        UpSell(c.bursts);
        EXPECT_EQ(view->UpSellNodeContainer2()->GetActiveSelf(), c.node2);
        EXPECT_EQ(view->UpSellNodeContainer3()->GetActiveSelf(), c.node3);
        EXPECT_EQ(Icons("Node2/Icon2"), c.icons2);
        EXPECT_EQ(Icons("Node3/Icon3"), c.icons3);
    }
    // More than two changes nothing.
    UpSell(R"(["ABurst", "HBurst", "VBurst"])");
    // The icon is the one left by the last row, whose first burst was OrangeSuperwild.
    EXPECT_EQ(Icons("Node2/Icon2"), (std::vector<std::string>{"SuperwildIcon"}));
    // Node 1 is still at its starting place: it moves only when there are no bursts, and no update
    // in this test was empty.
    EXPECT_TRUE(platform::Approximately(view->UpSellNodeContainer1()->GetPosition().x, -100.0f));
}

}  // namespace
