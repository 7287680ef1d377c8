/*
 * Checks how a treasure chest pays out and how a locked area is tinted. Opening a chest sends
 * coins from its place on the HUD canvas along an arc and then to the gold label, after which the
 * gold is granted and shown. One group of tests replaces the HUD with a recorder of fixed
 * geometry, so positions can be worked out by hand; another uses the shipped map's HUD. Components
 * are built on inactive objects and activated once their fields are set, and time then moves in
 * frames of 0.1 s. The locked area tests count the colours sent to recording targets, which also
 * shows when nothing is sent.
 */
#include "KoMetaTestSupport.h"

#include <cmath>

#include "engine/presentation/VoLocalizationManager.h"
#include "engine/presentation/VoSlider.h"
#include "engine/presentation/VoSliderSettings.h"
#include "game/meta/KoChest.h"
#include "game/meta/KoLockedArea.h"
#include "game/meta/KoMapHudViews.h"
#include "game/scenes/KoMapFixtures.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Screen.h"

namespace {

// A coin that arcs for 0.3 s; a slide speed of 0 keeps the settings' own.
std::shared_ptr<platform::SceneObject> CoinTemplate(float slideSpeed) {
    return platform::MakeTemplate([slideSpeed] {
        auto coin = platform::SceneObject::Create("Coin");
        auto component = coin->AddComponent<KoChestCoin>();
        // Velocities and gravity are equal, so with 0.1 s frames the climb shrinks by a tenth at
        // each step: 1, 0.9, 0.8.
        component->_xVelocity = component->_yVelocity = component->_gravity = 10.0f;
        component->_xVariance = component->_yVariance = 0.1f;
        component->_duration = 0.3f;
        component->_goldSliderSettings = std::make_shared<VoSliderSettings>();
        if (slideSpeed > 0.0f) component->_goldSliderSettings->SlideSpeed = slideSpeed;
        return coin;
    });
}

class RecordingHud final : public IKoChestHud {
public:
    explicit RecordingHud(std::shared_ptr<platform::SceneObject> canvas) : _canvas(std::move(canvas)) {}
    platform::SceneObject* CoinCanvas() override { return _canvas.get(); }
    platform::Vector3 CanvasSize() const override { return {200.0f, 100.0f, 0.0f}; }
    // Every world position maps to this point. Measured from the canvas's centre that is 0.75 *
    // 200 - 100 = 50 across and 0.5 * 100 - 50 = 0 up, where each coin starts.
    platform::Vector3 WorldToViewport(platform::Vector3) const override { return {0.75f, 0.5f, 0.0f}; }
    platform::Vector3 GoldLabelCanvasPosition() const override { return {-80.0f, 40.0f, 0.0f}; }
    // Reads the player's gold at the time of the call, so the list proves both how often the label
    // was refreshed and that the grant came first.
    void UpdateGold() override { shownGold.push_back(KoPlayerManager::Data()->GetGold()); }
    // Records where the arc left the coin and does not move it. The world position is kept as
    // well, because it includes the canvas's scale and the local one does not.
    float SlideCoinTo(platform::SceneObject& coin, float x, float y) override {
        startedAt.push_back(coin.GetLocalPosition().x);
        startedAtWorld.push_back(coin.GetPosition());
        return 0.2f;
    }
    std::vector<int> shownGold;
    std::vector<float> startedAt;
    std::vector<platform::Vector3> startedAtWorld;

private:
    std::shared_ptr<platform::SceneObject> _canvas;
};

class ChestTest : public KoMetaFixture {
protected:
    void SetUp() override {
        KoMetaFixture::SetUp();
        hud = std::make_shared<RecordingHud>(MakeObject("Canvas"));
        // The HUD is registered before the chest is activated, so the chest cannot meet a missing
        // one.
        KoMetaServices::SetChestHud(hud);
        auto object = MakeObject("Chest", false);
        chest = object->AddComponent<KoChest>();
        chest->_chestId = "chest1";
        for (auto* clip : {&chest->_chestReveal, &chest->_chestIdle, &chest->_chestOpen, &chest->_chestHide}) {
            *clip = std::make_shared<RecordingClip>("clip", trace);
        }
        chest->_chestObject = platform::SceneObject::Create("Look", *object);
        chest->_numCoins = 3;
        chest->_coinTemplate = CoinTemplate(0.0f);
        object->SetActive(true);
    }
    int Gold() { return Player().GetGold(); }

    std::vector<std::string> trace;
    std::shared_ptr<RecordingHud> hud;
    std::shared_ptr<KoChest> chest;
};

TEST_F(ChestTest, OpeningGrantsItsGoldOnceAfterTheCoinsArrive) {
    const int before = Gold();
    chest->Open();
    chest->Open();  // a second tap while it opens
    RunFrames(3, 0.1f);
    EXPECT_TRUE(chest->IsOpening());
    // At 0.3 s the coins are still on their way, so no gold may have been added yet.
    EXPECT_EQ(Gold(), before);
    RunFrames(30, 0.1f);
    EXPECT_FALSE(chest->IsOpening());
    EXPECT_EQ(Gold(), before + 7);
    // A single entry that already holds the new amount: the label is refreshed once, after the
    // grant.
    EXPECT_EQ(hud->shownGold, (std::vector<int>{before + 7}));
    EXPECT_TRUE(Player().GetChestStatus("chest1"));
    EXPECT_EQ(hud->startedAt.size(), 3u);  // three coins, one grant
    // The coins are children of the canvas while they fly and must be gone from it at the end.
    EXPECT_EQ(hud->CoinCanvas()->GetChildCount(), 0);

    // A restored task resets the chest and plays it again: no second grant.
    auto sequence = std::make_shared<KoTaskSequence>();
    sequence->_taskEvents.push_back({KoTaskEvent::TaskEventType::TreasureChest, chest});
    sequence->Reset();
    EXPECT_FALSE(Player().GetChestStatus("chest1"));
    chest->Open();
    RunFrames(40, 0.1f);
    // The reset cleared the chest's status, yet the gold stays the same. The grant must therefore
    // be remembered apart from that status; tying it to the status alone would pay again on each
    // replay.
    EXPECT_EQ(Gold(), before + 7);
    EXPECT_TRUE(Player().GetChestStatus("chest1"));
}

// A coin's arc moves it along its own axes, in world units: on a canvas
// scaled twice, a coin turned a quarter about z climbs to the left of the
// screen by the arc's climb and goes up or down by its run.
TEST_F(ChestTest, TheArcMovesTheCoinAlongItsOwnAxes) {
    // The scale separates the two units: the start is given on the canvas and doubles in the
    // world, while the arc is not scaled.
    hud->CoinCanvas()->SetLocalScale({2.0f, 2.0f, 1.0f});
    chest->_numCoins = 1;
    chest->_coinTemplate = platform::MakeTemplate([] {
        auto coin = platform::SceneObject::Create("Coin");
        coin->SetLocalRotation(platform::Quaternion::Euler(0.0f, 0.0f, 90.0f));
        auto component = coin->AddComponent<KoChestCoin>();
        component->_xVelocity = component->_yVelocity = component->_gravity = 10.0f;
        // Almost no variance, so the expected end point can be computed.
        component->_xVariance = component->_yVariance = 1e-6f;
        component->_duration = 0.25f;  // three steps of 0.1 s
        component->_goldSliderSettings = std::make_shared<VoSliderSettings>();
        return coin;
    });
    chest->Open();
    RunFrames(40, 0.1f);
    ASSERT_EQ(hud->startedAtWorld.size(), 1u);
    // Starts at (50, 0) on the canvas, (100, 0) in the world; climbs
    // 1 + 0.9 + 0.8 along its own y and runs 3 either way along its own x.
    const platform::Vector3 at = hud->startedAtWorld[0];
    // After the quarter turn the coin's own y points along negative x, so the climb is taken off:
    // 100 - 2.7 = 97.3. Had the arc been scaled like the start, it would be 94.6.
    EXPECT_NEAR(at.x, 100.0f - 2.7f, 1e-3f);
    // The sign is left open because the run may go to either side: three steps of 10 * 0.1 give 3.
    EXPECT_NEAR(std::abs(at.y), 3.0f, 1e-3f);
    EXPECT_NEAR(at.z, 0.0f, 1e-3f);
}

TEST_F(ChestTest, AGoldAmountBelowZeroGrantsNothing) {
    // The content check reports such an amount; the chest takes no gold for it.
    WriteConfig(R"("TreasureChestGoldAmount": -50)");
    const int before = Gold();
    chest->Open();
    RunFrames(40, 0.1f);
    EXPECT_FALSE(chest->IsOpening());
    EXPECT_EQ(Gold(), before);
    // The opening still runs to its end and is recorded; just the gold is left alone, neither
    // raised nor lowered by 50.
    EXPECT_TRUE(Player().GetChestStatus("chest1"));
}

TEST_F(ChestTest, EditorValidateReportsTheFirstMissingSetting) {
    std::string error;
    EXPECT_TRUE(chest->EditorValidate(error));
    EXPECT_EQ(error, "");
    // Two settings are missing at once. The idle clip is the one reported, so it is checked before
    // the coin template, and the id cleared below comes before both.
    chest->_coinTemplate.reset();
    chest->_chestIdle.reset();
    EXPECT_FALSE(chest->EditorValidate(error));
    EXPECT_EQ(error, "Empty 'Chest Idle' animation on Chest");
    chest->_chestId.clear();
    EXPECT_FALSE(chest->EditorValidate(error));
    EXPECT_EQ(error, "Empty 'Chest Id' field on Chest");
}

// The shipped map: the coins fly on the top HUD's canvas, slide to its gold
// label on their own sliders, and the label shows the new gold.
class ChestOnTheMapTest : public KoMetaFixture {
protected:
    void SetUp() override {
        KoMetaFixture::SetUp();
        platform::Screen::SetSize(1000, 500);  // the HUD's overlay canvas
        KoMapFixtures::Build(*scene, [](const std::string& name) { return name == KoMapFixtures::TasksRootName; });
        hud = KoMainHudView::Find();
        ASSERT_NE(hud, nullptr);
        // Given the same size as the screen, so the canvas is 1000 by 500 units; the anchor test
        // computes with these numbers.
        hud->GetSceneObject()->GetComponent<platform::RectTransform>()->SetSizeDelta({1000.0f, 500.0f});
        hud->GetSceneObject()->SetActive(true);
        auto object = MakeObject("Chest", false);
        chest = object->AddComponent<KoChest>();
        chest->_chestId = "chest1";
        chest->_chestObject = platform::SceneObject::Create("Look", *object);
        // No clips are set on this chest, so these tests also cover an opening that has no
        // animations to wait for.
        chest->_numCoins = 2;
        chest->_coinTemplate = CoinTemplate(5000.0f);
        object->SetActive(true);
    }
    void TearDown() override {
        // The screen size is global and would otherwise carry over into the tests that follow.
        platform::Screen::Reset();
        KoMetaFixture::TearDown();
    }
    std::vector<std::shared_ptr<KoChestCoin>> Coins() const {
        // Inactive coins are searched too, so an empty result means that they were removed and not
        // merely hidden.
        return hud->GetSceneObject()->GetComponentsInChildren<KoChestCoin>(true);
    }

    std::shared_ptr<KoMainHudView> hud;
    std::shared_ptr<KoChest> chest;
};

TEST_F(ChestOnTheMapTest, CoinsFlyToTheHudsGoldLabelWhichShowsTheNewGold) {
    const int before = Player().GetGold();
    chest->Open();
    RunFrames(9, 0.1f);
    const auto coins = Coins();
    ASSERT_EQ(coins.size(), 2u);
    for (const auto& coin : coins) EXPECT_NE(coin->Slider(), nullptr);
    RunFrames(60, 0.1f);
    EXPECT_FALSE(chest->IsOpening());
    EXPECT_TRUE(Coins().empty());
    EXPECT_EQ(Player().GetGold(), before + 7);
    // The expected text goes through the same formatter as the label, so the test does not depend
    // on how numbers are grouped.
    EXPECT_EQ(hud->GoldAmount()->GetText(), VoLocalizationManager::Instance().FormatInt(before + 7));
    EXPECT_TRUE(Player().GetChestStatus("chest1"));
}

TEST_F(ChestOnTheMapTest, ACoinStartsAtTheChestsPlaceOnTheCanvasByItsAnchors) {
    // A coin anchored at the canvas's lower-left corner starts where the
    // chest shows, measured from the canvas's centre.
    chest->_numCoins = 1;
    chest->_coinTemplate = platform::MakeTemplate([] {
        auto coin = platform::SceneObject::Create("Coin");
        auto rect = coin->AddComponent<platform::RectTransform>();
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({0.0f, 0.0f});
        auto component = coin->AddComponent<KoChestCoin>();
        // At speed 1 a single step of 0.1 s moves the coin by about 0.1, well inside the tolerance
        // of 0.5 used below.
        component->_xVelocity = component->_yVelocity = component->_gravity = 1.0f;
        component->_xVariance = component->_yVariance = 0.1f;
        component->_duration = 0.05f;  // one step of the arc
        component->_goldSliderSettings = std::make_shared<VoSliderSettings>();
        component->_goldSliderSettings->SlideSpeed = 0.001f;  // stays put while we look
        return coin;
    });
    const platform::Vector3 seen = KoShippedChestHud().WorldToViewport(chest->GetSceneObject()->GetPosition());
    chest->Open();
    RunFrames(12, 0.1f);
    const auto coins = Coins();
    ASSERT_EQ(coins.size(), 1u);
    const platform::Vector2 at =
        coins[0]->GetSceneObject()->GetComponent<platform::RectTransform>()->GetAnchoredPosition();
    // Turns a viewport fraction into a distance from the centre: 0.5 would give 0 and 0.75 would
    // give 250.
    EXPECT_NEAR(at.x, seen.x * 1000.0f - 500.0f, 0.5f);
    EXPECT_NEAR(at.y, seen.y * 500.0f - 250.0f, 0.5f);
}

class RecordingTint final : public IKoTintTarget {
public:
    // A target without a material must be skipped; its empty list of colours proves that it was.
    explicit RecordingTint(bool hasMaterial = true) : _hasMaterial(hasMaterial) {}
    bool HasMaterial() const override { return _hasMaterial; }
    void SetMaterialColor(const std::string& property, platform::Color color) override {
        EXPECT_EQ(property, "_Color");
        colors.push_back(color);
    }
    std::vector<platform::Color> colors;

private:
    bool _hasMaterial;
};

struct TintCase {
    float amount;
    platform::Color tint;
    // The grey runs from white at amount 0 to the tint's red at amount 1. For red 0.15 and amount
    // 0.5 it is 1 - 0.5 * 0.85 = 0.575.
    float grey;
    // Grows with the amount up to 0.75, so half locked gives 0.375.
    float overlayAlpha;
    // The amount the area holds after applying the tint: 1.4 is cut to 1 and written back to the
    // field.
    float stored;
};

class LockedAreaTest : public looptest::EngineLoopTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(LockedAreaTest, TintsFollowTheLockedAmount) {
    const TintCase& c = GetParam();
    auto area = MakeObject("Area", false)->AddComponent<KoLockedArea>();
    auto mesh = std::make_shared<RecordingTint>();
    auto overlay = std::make_shared<RecordingTint>();
    auto bare = std::make_shared<RecordingTint>(false);
    // The null entry and the target without a material check that the tinting passes over both and
    // still reaches the rest.
    area->LockedMeshes = {mesh, nullptr, bare};
    area->GroundOverlays = {overlay, bare};
    area->LockedMeshesTintColor = c.tint;
    area->LockedAmount = c.amount;
    area->GetSceneObject()->SetActive(true);  // enabling applies the tint
    ASSERT_EQ(mesh->colors.size(), 1u);
    EXPECT_FLOAT_EQ(area->LockedAmount, c.stored);
    EXPECT_NEAR(mesh->colors[0].r, c.grey, 1e-6);
    EXPECT_EQ(mesh->colors[0].g, mesh->colors[0].r);
    EXPECT_EQ(mesh->colors[0].b, mesh->colors[0].r);
    EXPECT_EQ(mesh->colors[0].a, c.tint.a);
    ASSERT_EQ(overlay->colors.size(), 1u);
    EXPECT_NEAR(overlay->colors[0].a, c.overlayAlpha, 1e-6);
    EXPECT_EQ(overlay->colors[0].r, 0.0f);
    EXPECT_TRUE(bare->colors.empty());

    RunFrames(2, 0.1f);  // unchanged: nothing applied again
    EXPECT_EQ(mesh->colors.size(), 1u);
    area->LockedAmount = 0.0f;
    RunFrames(1, 0.1f);
    ASSERT_EQ(mesh->colors.size(), 2u);
    // An unlocked area turns its meshes white but keeps the tint's alpha, while the overlay fades
    // out completely.
    EXPECT_EQ(mesh->colors[1], (platform::Color{1.0f, 1.0f, 1.0f, c.tint.a}));
    EXPECT_EQ(overlay->colors[1].a, 0.0f);
}

// The third row exceeds the range and must match the first. The last has unequal channels: its
// grey of 0.2 shows that red alone decides.
INSTANTIATE_TEST_SUITE_P(Table, LockedAreaTest,
                         ::testing::Values(TintCase{1.0f, {0.15f, 0.15f, 0.15f, 1.0f}, 0.15f, 0.75f, 1.0f},
                                           TintCase{0.5f, {0.15f, 0.15f, 0.15f, 1.0f}, 0.575f, 0.375f, 0.5f},
                                           TintCase{1.4f, {0.15f, 0.15f, 0.15f, 1.0f}, 0.15f, 0.75f, 1.0f},
                                           TintCase{1.0f, {0.2f, 0.9f, 0.9f, 1.0f}, 0.2f, 0.75f, 1.0f}));

}  // namespace
