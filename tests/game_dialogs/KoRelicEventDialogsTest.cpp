// The relic, timed-event and small notice dialogs over the shipped content
// and the scene fixtures: what each hands back however it is closed, the
// relic book's markers, preview and scroll, the event start's status
// change, the event rewards' grants and the notices' buttons.

#include <filesystem>
#include <initializer_list>
#include <utility>

#include "engine/config/assets/VoBundleAssets.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/scenes/VoAssetBundleLoader.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigCollectableRelics.h"
#include "game/config/KoConfigRelicData.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoDialogFactory.h"
#include "game/dialogs/KoEventDialogs.h"
#include "game/dialogs/KoMapRelicEventDialogs.h"
#include "game/dialogs/KoNoticeDialogs.h"
#include "game/dialogs/KoRelicDialogs.h"
#include "game/dialogs/KoStateTodoDialog.h"
#include "game/meta/KoGameEventUtil.h"
#include "game/meta/KoTaskSequence.h"
#include "game/scenes/KoDialogFixtures.h"
#include "game/scenes/KoNoticeDialogFixtures.h"
#include "platform/engine/Input.h"
#include "platform/engine/Texture2D.h"
#include "tests/game_dialogs/KoDialogTestSupport.h"

namespace {

// Makes players whose data is a KoPlayerData, the type that the fixture's Player() hands to the
// tests.
class KoPlayerCreator final : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
    }
};

// The "views" and "ui" bundles as the relic and event references see them:
// templates made by the fixtures, one texture per picture path; "ui" can be
// switched off.
class KoFakeBundles final : public IVoAssetBundleLoader {
public:
    bool uiLoadable = true;

    // No scene comes from a bundle here, so the scene methods are stubs, and the async one returns
    // an empty reference.
    bool HasBundleWithScene(const std::string&) override { return false; }
    std::string SceneBundleFileName(const std::string&) override { return {}; }
    void LoadSceneBundle(const std::string&) override {}
    VoYieldRef<> LoadSceneBundleAsync(const std::string&) override { return {}; }
    // Loads nothing on success, since LoadAsset makes its objects on demand. A missing id or a
    // bundle that can't be loaded throws; with no id the message ends in an empty name.
    void LoadFromCache(const std::optional<std::string>& bundleId, bool) override {
        if (!bundleId || !CanBundleBeLoaded(*bundleId, true))
            throw std::runtime_error("Asset Bundle does not exist: name=" + bundleId.value_or(""));
    }
    bool CanBundleBeLoaded(const std::string& bundleId, bool) override {
        return bundleId == "views" || (bundleId == "ui" && uiLoadable);
    }
    // Ignores the bundle id and the requested type: the path's ending alone decides between a
    // template and a texture. Loading the same path again returns the same object.
    std::shared_ptr<platform::EngineObject> LoadAsset(const std::string&, const std::string& assetPath, TypeTest,
                                                      const std::type_info&) override {
        // A reference into the map, so assigning to it below also stores the object. For a new
        // path the lookup has just inserted a null pointer, which is why the check passes on to
        // making one.
        auto& made = _assets[assetPath];
        if (made) return made;
        // The stem carries the file's identity into the object's name: a path ending in
        // Unlocked.template gives "UnlockedEntry" and a picture file called Lantern gives a
        // texture named "Lantern". The tests recognise entries and pictures by these names.
        const std::string stem = std::filesystem::path(assetPath).stem().string();
        if (assetPath.ends_with(".template")) {
            made = KoNoticeDialogFixtures::RelicEntryTemplate(stem + "Entry");
        } else {
            auto texture = platform::Texture2D::Create(1, 1, platform::TextureFormat::RGBA32, false);
            texture->SetName(stem);
            made = texture;
        }
        return made;
    }

private:
    std::map<std::string, std::shared_ptr<platform::EngineObject>> _assets;
};

// The boost-locked notice as another dialog: it pops at once, keeping its data.
class KoLockedNotice final : public VoState {
public:
    KoLockedNotice() : VoState("Boost Locked Dialog") {}
    VoYieldInstruction* DoStart(const std::string&, const std::any& data) override {
        received = data;
        return VoStateYield::PopState().Get();
    }
    // Static because the factory makes a new notice on each call and the test never holds it. It
    // therefore outlives the notice, and also the test, so SetUp clears it.
    static inline std::any received;
};

class KoLockedFactory final : public IKoDialogFactory {
public:
    std::shared_ptr<VoState> MakeBuyPowerupDialog() override { return nullptr; }
    std::shared_ptr<VoState> MakeBoostLockedDialog() override { return std::make_shared<KoLockedNotice>(); }
};

class KoRelicEventDialogsTest : public KoDialogTest {
protected:
    // The base goes first, then the player creator, the bundles and the dialog factory, so that
    // they are all in place before a test opens a dialog.
    void SetUp() override {
        KoDialogTest::SetUp();
        VoPlayerManager::SetMain(&_creator);
        VoPlayerManager::Instance().ResetForTests();
        auto bundles = std::make_unique<KoFakeBundles>();
        // Keeps a plain pointer before ownership moves to the loader in the next step. The local
        // variable hides the member, hence the explicit this.
        this->bundles = bundles.get();
        VoAssetBundleLoader::Install(std::move(bundles));
        KoDialogFactory::Set(std::make_shared<KoLockedFactory>());
        KoLockedNotice::received.reset();
    }
    // Undoes SetUp from the top. The state machine goes first, while the factory, bundles and
    // player its dialogs may still refer to exist; the creator is unregistered before the member
    // it points to is destroyed. Once the loader has been cleared, the bundles pointer must not be
    // used.
    void TearDown() override {
        machine.reset();
        KoDialogFactory::Set(nullptr);
        VoAssetBundleLoader::Install(nullptr);
        VoPlayerManager::Instance().ResetForTests();
        VoPlayerManager::SetMain(nullptr);
        KoDialogTest::TearDown();
    }
    // Dereferences the current player's data, so it is for use between SetUp and TearDown. Hold
    // the reference no longer than one test.
    static KoPlayerData& Player() { return *KoPlayerManager::Data(); }

    // Pushes the dialog with the data and runs until the button is interactable.
    template <class D>
    std::shared_ptr<D> Open(std::any data, const std::string& button = "CancelButton", int maxFrames = 60) {
        auto dialog = std::make_shared<D>();
        KoOpenerState& opener = StartOpener();
        opener.openData = std::move(data);
        // The lambda shares ownership of the dialog, so the caller can go on asking the returned
        // pointer for its result or claimed entry while the state machine runs it.
        opener.open = [dialog] { return dialog; };
        // Checks before each frame and stops as soon as the button is live, so an opening
        // animation has to fit into maxFrames. Running out is a failed expectation but not an
        // abort: the dialog is returned all the same.
        for (int i = 0; i < maxFrames && !Interactable(button); ++i) Frames(1);
        EXPECT_TRUE(Interactable(button)) << button;
        return dialog;
    }
    void RunUntilResumed() { EXPECT_TRUE(RunUntilActive("Opener", 60)); }
    // Closes the open dialog the given way: "ActionButton", "CancelButton", "InvisibleCancelButton" or "Escape".
    void CloseBy(const std::string& how) {
        if (how == "Escape") {
            platform::Input::PlayKeyScript({{27}});
        } else {
            Click(how);
        }
        // Waits for the opener to be active again, so its result can be read as soon as CloseBy
        // returns.
        RunUntilResumed();
    }
    template <class T>
    static T* Find(const std::string& name) {
        auto object = platform::World::Find(name);
        // Gives a borrowed pointer, null when the object or the component is missing. It is good
        // only while the scene object lives, so look it up again after a dialog has closed.
        return object ? object->GetComponent<T>().get() : nullptr;
    }
    static std::string UiText(const std::string& name) {
        auto* text = Find<VoUIText>(name);
        // "?" stands for a text that was not found, which keeps it apart from one that is there
        // but empty.
        return text ? text->GetText() : "?";
    }

    // The shipped relics (the lantern) followed by more relics of the same picture, in book order.
    static void AddRelics(const std::vector<std::string>& ids,
                          const std::string& imageGuid = "e7a40000000000000000000000000050") {
        // This is the collection of the shared config itself, not a copy, so the dialogs opened
        // afterwards see the added relics. Call it before Open.
        auto relics = KoGameConfig::Instance()->CollectableRelics->Value();
        for (const std::string& id : ids) {
            auto relic = std::make_shared<KoConfigRelicData>();
            relic->RelicId->SetValue(id);
            relic->DisplayName->SetEnglishText("The " + id);
            relic->DescriptionText->SetEnglishText("About " + id);
            relic->RelicImage->SetGuid(imageGuid);
            // The relic is put in the asset database under its own guid and the collection gets a
            // reference with the same guid. For "bell" both are "g-relic-bell"; if they differed,
            // the book could not resolve the entry.
            VoAssetDatabase::AddAsset("g-relic-" + id, {relic, nullptr});
            auto reference = std::make_shared<VoClientConfigFileAsset<KoConfigRelicData>>();
            reference->SetGuid("g-relic-" + id);
            relics->CollectableRelics->AddChild(reference, VoValueSource::UnsavedChanges);
        }
    }

    // Borrowed: the loader owns the object from SetUp until TearDown.
    KoFakeBundles* bundles = nullptr;

private:
    // A member because the player manager is given its address and needs it for the whole test.
    KoPlayerCreator _creator;
};

// -- relic claim ----------------------------------------------------------------------------

TEST_F(KoRelicEventDialogsTest, RelicClaimHandsTheSequenceBackOnActionAndEscapeOnly) {
    struct Case {
        const char* how;
        const char* relic;
        bool sequenceBack;
    };
    // The two cancel buttons drop the sequence and report the cancel token, while Escape hands it
    // back just as the action button does. The unknown relic "ghost" shows no entry, yet its
    // sequence still comes back, so whatever waits for it can go on.
    const Case cases[] = {{"ActionButton", "lantern", true},
                          {"Escape", "lantern", true},
                          {"CancelButton", "lantern", false},
                          {"InvisibleCancelButton", "lantern", false},
                          {"Escape", "ghost", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.relic);
        auto sequence = std::make_shared<KoTaskSequence>();
        auto dialog = Open<KoStateRelicClaimDialog>(std::vector<std::any>{std::string(c.relic), sequence});
        const bool known = std::string(c.relic) == "lantern";
        EXPECT_EQ(dialog->ClaimedEntry() != nullptr, known);
        // The ghost row stands last, so the rows before it can expect a count of zero.
        EXPECT_EQ(LogCount("Collectable Relic with id: ghost"), known ? 0 : 1);
        if (known) {
            KoRelicBookCollectableView* entry = dialog->ClaimedEntry();
            EXPECT_EQ(entry->GetSceneObject()->GetParent()->GetName(), "TemplateParent");
            EXPECT_EQ(entry->DisplayText()->GetText(), "Lantern");
            EXPECT_EQ(entry->DisplayTextShadow()->GetText(), "Lantern");
            EXPECT_EQ(entry->MainImage()->GetTexture()->GetName(), "Lantern");
            // The entry is the same view that the relic book uses, so the claim dialog has to
            // switch off the marker and the info button that belong to the book.
            EXPECT_FALSE(entry->NewBlueDot()->GetSceneObject()->GetActiveSelf());
            EXPECT_FALSE(entry->OpenInfoButton()->GetSceneObject()->GetActiveSelf());
        }
        CloseBy(c.how);
        if (c.sequenceBack) {
            // The pointer form of any_cast gives null when the result holds another type, such as
            // the cancel token, so a wrong result fails the check instead of throwing.
            const auto* back = std::any_cast<std::shared_ptr<KoTaskSequence>>(&_opener->result);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(*back, sequence);
        } else {
            EXPECT_EQ(ResultText(_opener->result), "CancelButtonPressed");
        }
        EXPECT_TRUE(assertions.empty());
        // Destroys the opener and the dialog, so the next row starts with a new state machine.
        machine.reset();
    }
}

TEST_F(KoRelicEventDialogsTest, RelicClaimWithoutSequenceReportsMissingHudsAndClosesWithNoData) {
    // The data holds the relic's id alone. The rows of the test above pass a sequence and expect
    // no assertion; here the dialog raises two.
    Open<KoStateRelicClaimDialog>(std::vector<std::any>{std::string("lantern")});
    EXPECT_EQ(assertions.size(), 2u);
    CloseBy("ActionButton");
    EXPECT_EQ(ActiveName(), "Opener");
    // With no sequence to hand back, the action button leaves the result empty and does not fall
    // back on a token.
    EXPECT_FALSE(_opener->result.has_value());
}

// -- relic book -----------------------------------------------------------------------------

TEST_F(KoRelicEventDialogsTest, RelicBookMarksNewRelicsUntilClosedOnceAndPreviewsTheFirstLocked) {
    // With the shipped lantern in front, the book order is lantern, bell, key, coin, and the
    // arrays below follow it.
    AddRelics({"bell", "key", "coin"});
    // The flag tells whether the relic has already been viewed in the book: the bell is new and
    // gets the markers, the lantern is not. The order of these two calls does not affect the order
    // in the book.
    Player().AddRelicToCollected("bell", false);
    Player().AddRelicToCollected("lantern", true);
    Open<KoStateRelicCollectionDialog>({});
    auto container = platform::World::Find("RelicsContainer");
    ASSERT_EQ(container->GetChildCount(), 4);
    const char* names[] = {"UnlockedEntry", "UnlockedEntry", "LockedEntry", "LockedEntry"};
    const bool marked[] = {false, true, false, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto entry = container->GetChild(i);
        EXPECT_EQ(entry->GetName(), names[i]);
        auto view = entry->GetComponent<KoRelicBookCollectableView>();
        EXPECT_EQ(view->NewBlueDot()->GetSceneObject()->GetActiveSelf(), marked[i]);
        EXPECT_EQ(view->NewBackgroundImage()->GetSceneObject()->GetActiveSelf(), marked[i]);
        EXPECT_EQ(view->MainImage()->GetTexture()->GetName(), "Lantern");
        // A locked entry keeps its picture but shows an empty name, so the book does not give away
        // what is still to be found.
        EXPECT_EQ(view->DisplayText()->GetText(), i == 0 ? "Lantern" : i == 1 ? "The bell" : "");
    }
    // Only the first locked relic in book order is previewed, its info button dead.
    auto next = platform::World::Find("NextRelic");
    // Key and coin are both locked, but one child is expected: the preview is for the key alone.
    ASSERT_EQ(next->GetChildCount(), 1);
    auto preview = next->GetChild(0)->GetComponent<KoRelicBookCollectableView>();
    EXPECT_EQ(preview->GetSceneObject()->GetName(), "NextEntry");
    EXPECT_FALSE(preview->OpenInfoButton()->GetInteractable());
    EXPECT_FALSE(preview->NewBlueDot()->GetSceneObject()->GetActiveSelf());
    CloseBy("CancelButton");
    EXPECT_EQ(ResultText(_opener->result), "CancelButtonPressed");
    // Closing is what marks the bell as viewed. Being previewed, on the other hand, does not
    // collect the key.
    EXPECT_TRUE(Player().HasRelicBeenViewedInRB("bell"));
    EXPECT_FALSE(Player().IsRelicCollected("key"));

    // The second opening reads the viewed flag saved by the first. Checking two entries is enough,
    // because the locked ones had no marker even the first time.
    machine.reset();
    Open<KoStateRelicCollectionDialog>({});
    container = platform::World::Find("RelicsContainer");
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(container->GetChild(i)
                         ->GetComponent<KoRelicBookCollectableView>()
                         ->NewBlueDot()
                         ->GetSceneObject()
                         ->GetActiveSelf());
}

// A relic naming the collection's own file is left out of the book; a
// collection naming the game config shows an empty book; each closes.
TEST_F(KoRelicEventDialogsTest, RelicBookLeavesOutFilesOfAnotherType) {
    AddRelics({"bell"});
    auto relics = KoGameConfig::Instance()->CollectableRelics->Value();
    auto own = std::make_shared<VoClientConfigFileAsset<KoConfigRelicData>>();
    // The reference is typed as a relic but carries the guid of the collection file, so it
    // resolves to an asset of the wrong type.
    own->SetGuid(KoGameConfig::Instance()->CollectableRelics->Guid());
    relics->CollectableRelics->AddChild(own, VoValueSource::UnsavedChanges);
    Open<KoStateRelicCollectionDialog>({});
    // The collection now has three references, and the two that really are relics, lantern and
    // bell, remain.
    EXPECT_EQ(platform::World::Find("RelicsContainer")->GetChildCount(), 2);
    CloseBy("CancelButton");
    EXPECT_EQ(ResultText(_opener->result), "CancelButtonPressed");

    machine.reset();
    KoGameConfig::Instance()->CollectableRelics->SetGuid(std::string("e7a40000000000000000000000000001"));
    Open<KoStateRelicCollectionDialog>({});
    EXPECT_EQ(platform::World::Find("RelicsContainer")->GetChildCount(), 0);
    CloseBy("CancelButton");
    EXPECT_EQ(ResultText(_opener->result), "CancelButtonPressed");
}

TEST_F(KoRelicEventDialogsTest, RelicBookWithEveryRelicCollectedShowsNoPreviewAndFallsBackToTheDefaultPicture) {
    AddRelics({"bell"}, "g-nowhere");
    Player().AddRelicToCollected("lantern", true);
    Player().AddRelicToCollected("bell", true);
    Open<KoStateRelicCollectionDialog>({});
    EXPECT_EQ(platform::World::Find("NextRelic")->GetChildCount(), 0);
    // The bell's picture is in no bundle: asserted, and the config's default shown.
    EXPECT_EQ(assertions.size(), 1u);
    auto container = platform::World::Find("RelicsContainer");
    auto lantern = container->GetChild(0)->GetComponent<KoRelicBookCollectableView>();
    auto bell = container->GetChild(1)->GetComponent<KoRelicBookCollectableView>();
    EXPECT_EQ(lantern->MainImage()->GetTexture()->GetName(), "Lantern");
    // Asserted first because the next step reads the texture's name through the pointer.
    ASSERT_NE(bell->MainImage()->GetTexture(), nullptr);
    EXPECT_EQ(bell->MainImage()->GetTexture()->GetName(), "Default");
}

TEST_F(KoRelicEventDialogsTest, RelicBookScrollsToTheMiddleOfTheLastCollectedEntry) {
    struct Case {
        float localY, cell, content, viewport, expected;
    };
    // The expected values fit 1 - (-localY - cell / 2) / (content - viewport), held between 0 and
    // 1, where 1 is the top. For the second row that is 550 - 50 = 500 over 1100 - 100 = 1000,
    // giving 0.5; for the fourth it is 1050 over 1000, held at 0. The last row has nothing to
    // scroll, so it stays at the top.
    const Case cases[] = {
        {0.0f, 100.0f, 1100.0f, 100.0f, 1.0f},      // above the first entry's middle: the top
        {-550.0f, 100.0f, 1100.0f, 100.0f, 0.5f},   // 500 of 1000
        {-250.0f, 100.0f, 1100.0f, 100.0f, 0.8f},   // 200 of 1000
        {-1100.0f, 100.0f, 1100.0f, 100.0f, 0.0f},  // past the end: the bottom
        {-550.0f, 100.0f, 100.0f, 400.0f, 1.0f},    // content no taller than the viewport
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(KoStateRelicCollectionDialog::ScrollPositionFor(c.localY, c.cell, c.content, c.viewport),
                        c.expected)
            << c.localY << " " << c.content;

    // In the dialog: the last collected relic in book order, not the one collected last.
    AddRelics({"bell", "key"});
    // The lantern is collected last but stands first in the book. The bell is the later of the two
    // in book order, so the scroll has to aim at child 1.
    Player().AddRelicToCollected("bell", true);
    Player().AddRelicToCollected("lantern", true);
    // Pushed by hand and not through Open, which would run on until the buttons are live. The test
    // has to step in earlier, after the entries are made and before the scroll position is worked
    // out.
    auto dialog = std::make_shared<KoStateRelicCollectionDialog>();
    KoOpenerState& opener = StartOpener();
    opener.open = [dialog] { return dialog; };
    auto* scroll = Find<platform::ScrollRect>("RelicScrollRect");
    for (int i = 0; i < 60 && scroll == nullptr; ++i) {
        Frames(1);
        scroll = Find<platform::ScrollRect>("RelicScrollRect");
    }
    ASSERT_NE(scroll, nullptr);
    auto container = platform::World::Find("RelicsContainer");
    // Waits for lantern, bell and key, since the bell's entry has to exist before it can be given
    // a position.
    for (int i = 0; container->GetChildCount() < 3 && i < 60; ++i) Frames(1);
    ASSERT_EQ(container->GetChildCount(), 3);
    // Out of sight while the grid lays itself out; laid out by hand here as the engine would.
    EXPECT_FLOAT_EQ(scroll->GetSceneObject()->GetPosition().y, KoStateRelicCollectionDialog::HiddenOffset);
    // Content, viewport and the bell's position repeat the second row of the table, so the dialog
    // should arrive at the same 0.5.
    scroll->Content->SetSizeDelta({100.0f, 1100.0f});
    scroll->Viewport->SetSizeDelta({100.0f, 100.0f});
    container->GetChild(1)->SetLocalPosition({0.0f, -550.0f, 0.0f});
    for (int i = 0; i < 60 && !Interactable("CancelButton"); ++i) Frames(1);
    Frames(2);
    EXPECT_FLOAT_EQ(scroll->GetVerticalNormalizedPosition(), 0.5f);
    // Back at zero, the list is in sight again, so the offset lasted just for the layout.
    EXPECT_FLOAT_EQ(scroll->GetSceneObject()->GetPosition().y, 0.0f);
}

TEST_F(KoRelicEventDialogsTest, RelicBookInfoButtonsOpenTheInfoOrTheLockedNotice) {
    AddRelics({"bell"});
    // The lantern is collected and the bell is not, so child 0 leads to the info dialog and child
    // 1 to the locked notice.
    Player().AddRelicToCollected("lantern", false);
    Open<KoStateRelicCollectionDialog>({});
    auto container = platform::World::Find("RelicsContainer");
    auto locked = container->GetChild(1)->GetComponent<KoRelicBookCollectableView>();
    platform::PointerEventData data;
    platform::EventSystem::Send(*locked->OpenInfoButton()->GetSceneObject(), platform::PointerEventKind::Click, data);
    // The book is still the active state at the moment of the click, so a frame has to pass before
    // waiting for it to be active again; the notice pops itself in between.
    Frames(1);
    ASSERT_TRUE(RunUntilActive(KoStateRelicCollectionDialog::DisplayName));
    Frames(1);
    const auto* text = std::any_cast<std::shared_ptr<VoTextField>>(&KoLockedNotice::received);
    ASSERT_NE(text, nullptr);
    // The notice is given the text field of the book's own view, not a string, so the two pointers
    // must be the same.
    EXPECT_EQ(text->get(), Find<VoTextField>("LockedRelicText"));

    // The book stayed on the stack beneath the notice, so the container found earlier still holds
    // its entries.
    auto collected = container->GetChild(0)->GetComponent<KoRelicBookCollectableView>();
    platform::EventSystem::Send(*collected->OpenInfoButton()->GetSceneObject(), platform::PointerEventKind::Click,
                                data);
    ASSERT_TRUE(RunUntilActive(KoStateCollectableInfoDialog::Name));
    Frames(5);
    EXPECT_EQ(UiText("CollectableTitleText"), "Lantern");
    EXPECT_EQ(Find<platform::Text>("CollectableDescriptionText")->GetText(), "It still glows.");
    EXPECT_EQ(Find<platform::RawImage>("CollectableIcon")->GetTexture()->GetName(), "Lantern");
}

// -- collectable info -----------------------------------------------------------------------

TEST_F(KoRelicEventDialogsTest, CollectableInfoFindsTheFriendOrRelicByItsShownName) {
    struct Case {
        const KoSentinel* token;
        const char* shown;
        const char* title;
        const char* description;
        const char* how;
        const char* result;
    };
    // The token selects the collection to search, friends or relics, and the text shown on the
    // entry is the key: "Mira" finds the friend whose title is "Mira Fenwood". The to-do dialog
    // and the relic book have relic tokens of their own, and both lead to the relics. Escape
    // closes with no data, unlike the cancel button.
    const Case cases[] = {
        {KoStateTodoDialog::FriendInfoPressed, "Mira", "Mira Fenwood", "Keeper of the meadow.", "ActionButton",
         "ActionButtonPressed"},
        {KoStateTodoDialog::RelicInfoPressed, "Lantern", "Lantern", "It still glows.", "CancelButton",
         "CancelButtonPressed"},
        {KoStateRelicCollectionDialog::RelicInfoPressed, "Lantern", "Lantern", "It still glows.", "Escape", "none"},
        // A relic's name under the friend token, and an unknown name: the authored texts stay.
        {KoStateTodoDialog::FriendInfoPressed, "Lantern", "Authored title", "Authored description", "Escape", "none"},
        {KoStateTodoDialog::RelicInfoPressed, "Nobody", "Authored title", "Authored description", "Escape", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.token->Name) + " " + c.shown);
        // A template's root as the entry: a plain object that never wakes.
        auto entryObject = KoNoticeDialogFixtures::RelicEntryTemplate("Entry");
        auto entry = entryObject->GetComponent<KoRelicBookCollectableView>();
        // This text is what the dialog looks up, so it has to be set before the entry is handed
        // over.
        entry->DisplayText()->SetText(c.shown);
        Open<KoStateCollectableInfoDialog>(std::vector<std::any>{c.token, entry});
        EXPECT_EQ(UiText("CollectableTitleText"), c.title);
        EXPECT_EQ(Find<platform::Text>("CollectableDescriptionText")->GetText(), c.description);
        CloseBy(c.how);
        EXPECT_EQ(ResultText(_opener->result), c.result);
        machine.reset();
    }
}

TEST_F(KoRelicEventDialogsTest, CollectionsNamingAFileOfAnotherTypeAreReadAsNoneAndTheDialogsClose) {
    // The references name the server settings, loaded as another type: first
    // the two collection files, then one relic entry of a good collection.
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    // The settings must load under their own type. Otherwise the empty collections below could
    // come from a missing file and not from the wrong type.
    ASSERT_NE(config->ServerSettings->Value(), nullptr);
    // The guids are kept because the config is a shared instance that has to be put back as it
    // was.
    const VoString::Text other = config->ServerSettings->Guid();
    const VoString::Text relics = config->CollectableRelics->Guid();
    const VoString::Text friends = config->CollectableFriends->Guid();
    VoString::Text lantern;
    Player().AddRelicToCollected("lantern", false);
    // The first round breaks both collection references. The second leaves those good and breaks
    // the lantern's entry inside the relics.
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "collections" : "one relic entry");
        if (whole) {
            config->CollectableRelics->SetGuid(other);
            config->CollectableFriends->SetGuid(other);
        } else {
            AddRelics({"bell"});
            // The lantern ships with the collection, so it is item 0 even after the bell has been
            // added. Its guid is kept for the repair after the loop.
            lantern = config->CollectableRelics->Value()->CollectableRelics->Item(0)->Guid();
            config->CollectableRelics->Value()->CollectableRelics->Item(0)->SetGuid(other);
        }
        auto sequence = std::make_shared<KoTaskSequence>();
        auto claim = Open<KoStateRelicClaimDialog>(std::vector<std::any>{std::string("lantern"), sequence});
        EXPECT_EQ(claim->ClaimedEntry(), nullptr);
        CloseBy("ActionButton");
        const auto* back = std::any_cast<std::shared_ptr<KoTaskSequence>>(&_opener->result);
        ASSERT_NE(back, nullptr);
        // A relic that can't be resolved costs the dialog its picture but not the sequence, which
        // still comes back.
        EXPECT_EQ(*back, sequence);
        machine.reset();

        Open<KoStateRelicCollectionDialog>({});
        // With the whole collection unreadable the book is empty. With one bad entry the bell
        // alone is left.
        EXPECT_EQ(platform::World::Find("RelicsContainer")->GetChildCount(), whole ? 0 : 1);
        CloseBy("CancelButton");
        EXPECT_EQ(ResultText(_opener->result), "CancelButtonPressed");
        machine.reset();

        auto entryObject = KoNoticeDialogFixtures::RelicEntryTemplate("Entry");
        auto entry = entryObject->GetComponent<KoRelicBookCollectableView>();
        // Each round looks for something it has just broken: the friend Mira while the friends are
        // unreadable, then the lantern while its entry is. Both times the authored title has to
        // stay.
        entry->DisplayText()->SetText(whole ? "Mira" : "Lantern");
        Open<KoStateCollectableInfoDialog>(std::vector<std::any>{
            whole ? KoStateTodoDialog::FriendInfoPressed : KoStateTodoDialog::RelicInfoPressed, entry});
        EXPECT_EQ(UiText("CollectableTitleText"), "Authored title");
        CloseBy("Escape");
        machine.reset();
        // Has to happen inside the loop, because the second round reads the relic collection
        // through this reference. In that round it sets the guids they already have.
        config->CollectableRelics->SetGuid(relics);
        config->CollectableFriends->SetGuid(friends);
    }
    // The variable was filled in the second round, the one that changed this entry.
    config->CollectableRelics->Value()->CollectableRelics->Item(0)->SetGuid(lantern);
}

// -- events ---------------------------------------------------------------------------------

constexpr const char* ShippedEvent = "4d1f0c2a8b7e4e599a613c2b7f0d5e10";

class KoEventDialogsTest : public KoRelicEventDialogsTest {
protected:
    using Status = KoGameEventUtil::KoEventStatus;
    // Returns the player's own state for the event, making it on first use. Rows of a table share
    // one state per id, so status and progress are overwritten on every call and nothing carries
    // over from the row before. The player owns the object; the pointer is borrowed.
    KoGameEventUtil::KoEventState* State(const std::string& id, Status status, int progress = 0) {
        // The lookup falls back to null, and adding happens just in that case, so an id is not
        // added twice.
        if (!Player().EventState->GetValue(id, nullptr))
            Player().EventState->Add(id, std::make_shared<KoGameEventUtil::KoEventState>(),
                                     VoValueSource::UnsavedChanges, true);
        auto* state = Player().EventState->GetValue(id, nullptr);
        state->Status->SetValue(status);
        state->Progress->SetValue(progress);
        return state;
    }
};

TEST_F(KoEventDialogsTest, EventEndResultByProgressAndLevels) {
    using Result = KoEventEndDialogView::EventProgressResult;
    struct Case {
        int progress, levels;
        Result result;
    };
    // Exactly half counts as less than half: 2 of 4 falls below the line and 3 of 4 above it.
    // Progress beyond the last level, 6 of 5, still counts as the maximum.
    const Case table[] = {{5, 5, Result::MaxProgress},          {6, 5, Result::MaxProgress},
                          {4, 5, Result::MoreThanHalfProgress}, {3, 5, Result::MoreThanHalfProgress},
                          {2, 5, Result::LessThanHalfProgress}, {1, 5, Result::LessThanHalfProgress},
                          {0, 5, Result::NoProgress},           {2, 4, Result::LessThanHalfProgress},
                          {3, 4, Result::MoreThanHalfProgress}, {4, 4, Result::MaxProgress}};
    for (const Case& c : table)
        EXPECT_EQ(KoEventEndDialogView::ResultFor(c.progress, c.levels), c.result) << c.progress << "/" << c.levels;

    // The shipped event has 8 levels; an unknown event shows no event at all.
    struct Shown {
        const char* id;
        int progress;
        Result result;
        bool completedShown, expiredShown;
    };
    // Of the 8 levels, 4 is exactly half and so on the lower side, while 5 is above it. The id
    // "gone" has a state but no config, so even a progress of 8 gives no result, and neither
    // picture appears.
    const Shown shown[] = {{ShippedEvent, 8, Result::MaxProgress, true, false},
                           {ShippedEvent, 4, Result::LessThanHalfProgress, false, true},
                           {ShippedEvent, 5, Result::MoreThanHalfProgress, false, true},
                           {"gone", 8, Result::NoProgress, false, false}};
    for (const Shown& s : shown) {
        SCOPED_TRACE(std::string(s.id) + " " + std::to_string(s.progress));
        auto dialog = Open<KoStateEventEndDialog>(State(s.id, Status::Completed, s.progress));
        EXPECT_EQ(dialog->Result(), s.result);
        EXPECT_EQ(Active("Event1CompletedImage"), s.completedShown);
        EXPECT_EQ(Active("Event1ExpiredImage"), s.expiredShown);
        EXPECT_FALSE(Active("Event2CompletedImage") || Active("Event2ExpiredImage"));
        // The header is compared just for the rows that show an event; the unknown one is given no
        // text to check.
        if (s.completedShown || s.expiredShown) {
            EXPECT_EQ(Find<platform::Text>("DescriptionHeader")->GetText(), VoEnumNameOf(s.result));
        }
        CloseBy("ActionButton");
        EXPECT_EQ(ResultText(_opener->result), "ActionButtonPressed");
        machine.reset();
    }
}

TEST_F(KoEventDialogsTest, EventStartPutsANotStartedEventInProgressHoweverItCloses) {
    struct Case {
        Status before;
        const char* how;
        Status after;
        const char* result;
    };
    // Closing moves NotStarted on to InProgress, and the button used changes just the token. The
    // other statuses stay as they are, so looking again at an expired or completed event does not
    // restart it. Escape reports the cancel token here.
    const Case cases[] = {
        {Status::NotStarted, "ActionButton", Status::InProgress, "ActionButtonPressed"},
        {Status::NotStarted, "InvisibleCancelButton", Status::InProgress, "CancelButtonPressed"},
        {Status::NotStarted, "Escape", Status::InProgress, "CancelButtonPressed"},
        {Status::InProgress, "ActionButton", Status::InProgress, "ActionButtonPressed"},
        {Status::Expired, "CancelButton", Status::Expired, "CancelButtonPressed"},
        {Status::Completed, "Escape", Status::Completed, "CancelButtonPressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(VoEnumNameOf(c.before)) + " " + c.how);
        // The same state object serves every row, so setting its status here undoes what closing
        // did in the row before.
        auto* state = State(ShippedEvent, c.before);
        auto dialog = Open<KoStateEventStartDialog>(state);
        EXPECT_EQ(dialog->Type(), KoConfigGameEvent::EventType::Event1);
        EXPECT_TRUE(Active("Event1Image"));
        EXPECT_FALSE(Active("Event2Image"));
        EXPECT_EQ(Find<platform::Text>("DescriptionHeader")->GetText(), "Event1 starts");
        // The status is still the old one while the dialog is up, so the change belongs to the
        // closing.
        EXPECT_EQ(state->Status->Value(), c.before);
        CloseBy(c.how);
        EXPECT_EQ(ResultText(_opener->result), c.result);
        EXPECT_EQ(state->Status->Value(), c.after);
        machine.reset();
    }
    // The hub sees just the token and has to recognise it as the start of an event.
    EXPECT_EQ(KoMapRelicEventDialogs::Classify(std::any(KoStateEventStartDialog::ActionButtonPressed)),
              KoHubSignal::EventStartAction);
}

// Appends one consumable of each type and quantity to the reward's list.
void AddRewards(KoConfigGameEvent::KoEventReward& reward, std::initializer_list<std::pair<ConsumableType, int>> items) {
    // Keeps the order of the list, because the prize views are filled in that order.
    for (const auto& [type, quantity] : items) {
        auto item = std::make_shared<KoConsumable>();
        item->_type->SetValue(type);
        item->_quantity->SetValue(quantity);
        reward.Rewards->AddChild(item, VoValueSource::UnsavedChanges);
    }
}

TEST_F(KoEventDialogsTest, EventRewardsGrantOnceSkipIllegalBoostsAndShowAtMostThree) {
    KoConfigGameEvent::KoEventReward reward;
    // Five entries, of which DoubleLaser is refused and four are granted. Three fit the prize
    // views, so the Shifter is granted but not shown.
    AddRewards(reward, {{ConsumableType::Gold, 50},
                        {ConsumableType::DoubleLaser, 1},  // not a boost of this game
                        {ConsumableType::Hammer, 2},
                        {ConsumableType::StartBomb, 1},
                        {ConsumableType::Shifter, 3}});
    KoPlayerData& player = Player();
    // The totals are taken before Open, because the rewards are already granted by the time it
    // returns.
    const int gold = player.GetGold();
    const int hammers = player.Hammers->Value();
    const int shifters = player.Shifters->Value();
    const int lasers = player.DoubleLasers->Value();
    const int bombs = player.StartBombs->Value();
    Open<KoStateEventRewardsDialog>(std::vector<std::any>{&reward, static_cast<VoTemplateAsset*>(nullptr)},
                                    "ActionButton");
    // Granted while it opened, before the reward is opened; the fourth shown prize is only logged.
    EXPECT_EQ(player.GetGold(), gold + 50);
    EXPECT_EQ(player.Hammers->Value(), hammers + 2);
    EXPECT_EQ(player.StartBombs->Value(), bombs + 1);
    EXPECT_EQ(player.Shifters->Value(), shifters + 3);
    EXPECT_EQ(player.DoubleLasers->Value(), lasers);
    EXPECT_EQ(LogCount("Can't display more than 3 prizes"), 1);
    EXPECT_EQ(Find<KoFixtureConsumablePrizeView>("PrizeView1")->Image, ConsumableType::Gold);
    // The Hammer is third in the list but takes the second view: the refused DoubleLaser leaves no
    // gap.
    EXPECT_EQ(Find<KoFixtureConsumablePrizeView>("PrizeView2")->Image, ConsumableType::Hammer);
    EXPECT_EQ(Find<KoFixtureConsumablePrizeView>("PrizeView3")->Image, ConsumableType::StartBomb);

    // The back key does nothing; the open button animates once.
    platform::Input::PlayKeyScript({{27}});
    Frames(3);
    EXPECT_EQ(ActiveName(), KoStateEventRewardsDialog::Name);
    Click("OpenButton");
    Frames(3);
    // The second click must change nothing: the button is dead by then and the animator's count
    // stays at 1.
    Click("OpenButton");
    Frames(3);
    EXPECT_FALSE(Interactable("OpenButton"));
    EXPECT_EQ(Find<KoFixtureCountingAnimator>("PrizeAnimator3")->Ins, 1);
    EXPECT_EQ(player.GetGold(), gold + 50);

    // Fetched while the dialog is still up. After the close the pointer is just compared and not
    // followed.
    auto* action = Find<VoButton>("ActionButton");
    CloseBy("ActionButton");
    // This dialog answers with the pressed button itself and not with a token. The cast must name
    // IVoButton* exactly, since any_cast does not convert from a derived pointer type.
    const auto* result = std::any_cast<IVoButton*>(&_opener->result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*result, static_cast<IVoButton*>(action));
}

// The dialog's start saves the player, with the event's progress that opened
// it: the rewards are in that save, so a stop before the view is up loses
// none of them.
TEST_F(KoEventDialogsTest, EventRewardsAreInTheSaveTheDialogStartsWith) {
    KoConfigGameEvent::KoEventReward reward;
    AddRewards(reward, {{ConsumableType::Gold, 50}, {ConsumableType::Hammer, 2}});
    KoPlayerData& player = Player();
    const int gold = player.GetGold();
    const int hammers = player.Hammers->Value();
    std::vector<std::pair<int, int>> saved;
    // Swaps in a recorder that notes gold and hammers at the moment of each save, so the test can
    // tell what a save contained and not just that one was made.
    KoFlowNeighbours::Set(std::make_shared<KoRecordingNeighbours>([&saved](const std::string& entry) {
        if (entry != "SaveCurrentPlayer") return;
        // There may be no player when a save is asked for; such a call records nothing.
        if (const KoPlayerData* data = KoPlayerManager::Data())
            saved.emplace_back(data->GetGold(), data->Hammers->Value());
    }));
    Open<KoStateEventRewardsDialog>(std::vector<std::any>{&reward, static_cast<VoTemplateAsset*>(nullptr)},
                                    "ActionButton");
    // The recorder writes to a local of this test, so it is taken out as soon as the dialog is
    // open. It also comes before the assertion, which would leave the function early.
    KoFlowNeighbours::Set(neighbours);
    ASSERT_FALSE(saved.empty());
    // The first save is the one that matters: a grant made just after it would show up in later
    // saves and be missing here.
    EXPECT_EQ(saved.front(), std::make_pair(gold + 50, hammers + 2));
    EXPECT_EQ(Find<KoFixtureConsumablePrizeView>("PrizeView1")->Image, ConsumableType::Gold);
    EXPECT_EQ(Find<KoFixtureConsumablePrizeView>("PrizeView2")->Image, ConsumableType::Hammer);
    EXPECT_EQ(player.GetGold(), gold + 50);
}

TEST_F(KoEventDialogsTest, EventRewardsOfANegativeAmountAreSkippedAndNotShown) {
    KoConfigGameEvent::KoEventReward reward;
    // A negative amount would take from the player if it were applied. Both such entries are
    // passed over, and the Shifter moves up from third in the list to the first view.
    AddRewards(reward, {{ConsumableType::Gold, -50}, {ConsumableType::Hammer, -2}, {ConsumableType::Shifter, 3}});
    KoPlayerData& player = Player();
    const int gold = player.GetGold();
    const int hammers = player.Hammers->Value();
    const int shifters = player.Shifters->Value();
    Open<KoStateEventRewardsDialog>(std::vector<std::any>{&reward, static_cast<VoTemplateAsset*>(nullptr)},
                                    "ActionButton");
    EXPECT_EQ(player.GetGold(), gold);
    EXPECT_EQ(player.Hammers->Value(), hammers);
    EXPECT_EQ(player.Shifters->Value(), shifters + 3);
    EXPECT_EQ(Find<KoFixtureConsumablePrizeView>("PrizeView1")->Image, ConsumableType::Shifter);
}

// -- notices --------------------------------------------------------------------------------

TEST_F(KoRelicEventDialogsTest, VideoRewardShowsGoldOnlyAndClosesWithNoDataButOnCancel) {
    using Reward = KoStateVideoRewardDialog::Reward;
    struct Case {
        Reward reward;
        const char* label;
        const char* how;
        const char* result;
    };
    // The label gives the amount of gold and leaves out the rest, so 40 gold with a hammer reads
    // "40". The reward without gold expects "?", which is also what UiText returns when it finds
    // no text.
    const Case cases[] = {
        {{{ConsumableType::Gold, 25}}, "25", "ActionButton", "none"},
        {{{ConsumableType::Lives, 1}, {ConsumableType::StartBomb, 2}}, "?", "Escape", "none"},
        {{{ConsumableType::Gold, 40}, {ConsumableType::Hammer, 1}}, "40", "CancelButton", "CancelButtonPressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Open<KoStateVideoRewardDialog>(c.reward, "ActionButton");
        EXPECT_EQ(UiText("RewardQuantityText"), c.label);
        // Buttons only after the reward's animation.
        EXPECT_EQ(Find<KoFixtureCountingAnimator>("RewardAnimator")->Ins, 1);
        // The action button and Escape both close with an empty result; the cancel button is the
        // one that sends a token.
        CloseBy(c.how);
        EXPECT_EQ(ResultText(_opener->result), c.result);
        machine.reset();
    }
}

TEST_F(KoRelicEventDialogsTest, StarsDialogIgnoresItsTwoButtonsAndClosesOnTapOrEscapeWithCancel) {
    for (const char* how : {"TapAnywhereButton", "Escape"}) {
        SCOPED_TRACE(how);
        // Waits for TapAnywhereButton, because that is the control that closes this dialog.
        Open<KoStateStarsDialog>({}, "TapAnywhereButton");
        Click("ActionButton");
        Click("CancelButton");
        // Several frames pass so that a close set off by either click would have shown by now.
        Frames(5);
        EXPECT_EQ(ActiveName(), KoStateStarsDialog::Name);
        CloseBy(how);
        // The tap and Escape end in the same cancel token, so the opener can't tell them apart.
        EXPECT_TRUE(KoIsToken(_opener->result, KoTwoButtonDialogState<KoStarsDialogView>::CancelButtonPressed));
        machine.reset();
    }
}

TEST_F(KoRelicEventDialogsTest, NotEnoughStarsThroughTheJournalsNeighbours) {
    // This local hides the neighbours that the save test above puts back; the calls below go to
    // the object made here.
    KoTodoNoticeNeighbours neighbours;
    auto made = neighbours.MakeNotEnoughStarsDialog();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), KoStateNotEnoughStarsDialog::Name);
    EXPECT_EQ(neighbours.MakeCollectableInfoDialog()->GetName(), KoStateCollectableInfoDialog::Name);
    // These neighbours have no state for the rewarded video, and a caller has to expect null.
    EXPECT_EQ(neighbours.MakeRewardedVideoState(), nullptr);
    Open<KoStateNotEnoughStarsDialog>({}, "ActionButton");
    CloseBy("ActionButton");
    EXPECT_TRUE(neighbours.IsNotEnoughStarsAction(_opener->result));
    // The action token of the stars dialog must not pass for this dialog's own, though both come
    // from an action button.
    EXPECT_FALSE(neighbours.IsNotEnoughStarsAction(std::any(KoStateStarsDialog::ActionButtonPressed)));
    EXPECT_NE(KoMapRelicEventDialogs::MakeHubDialog(KoHubDialog::RelicCollection), nullptr);
    // A dialog kind that does not belong to the relic and event group gives null and not an error.
    EXPECT_EQ(KoMapRelicEventDialogs::MakeHubDialog(KoHubDialog::Shop), nullptr);
    EXPECT_NE(KoMapRelicEventDialogs().MakeDialogState(KoTaskDialogKind::RelicClaim), nullptr);
}

}  // namespace
