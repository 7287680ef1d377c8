// The account-data selection dialog over recording account services: the
// listed copies in order, the confirmation before anything is selected, the
// result after the selection and the failure message.

#include "engine/presentation/VoLocalizationManager.h"
#include "game/dialogs/KoLumoAdkSelectionDialog.h"
#include "platform/engine/Input.h"
#include "tests/game_dialogs/KoAccountDialogsTestSupport.h"

namespace {

using Strings = std::vector<std::string>;

// Builds the stored account copies these tests choose between. The fixture offers them through
// recording services, opens the selection dialog over the map HUDs and answers its confirmation; a
// confirmed choice ends up in the list of resolved ADKs and the opener then receives the result.
// The tests vary that path: the copy in use or another one, a declined or refused choice, a second
// tap in the queue, and a back key as the wait ends.
std::shared_ptr<KoAdkConflictEntry> Copy(const std::string& adk, const std::string& name, int gold, int puzzles) {
    auto data = std::make_shared<KoPlayerData>("copy-" + adk);
    data->PlayerName->SetValue(name);
    data->SetGold(gold);
    data->PuzzlesCompleted->SetValue(puzzles);
    return std::make_shared<KoAdkConflictEntry>(KoAdkConflictEntry{adk, data});
}

class KoLumoAdkSelectionDialogTest : public KoAccountDialogTest {
protected:
    void SetUp() override {
        KoAccountDialogTest::SetUp();
        MakeMapHuds();
        // The copy in use is named both in the player data and in the services; the two must agree
        // for the list to mark it.
        Player().Adk->SetValue(std::string("adk-home"));
        services->adkInUse = "adk-home";
        // The copy in use is given last and one entry has no data, so the listing must both
        // reorder and skip.
        services->conflicts = {
            {"adk-tablet", Copy("adk-tablet", "Tabby", 12345, 0)},
            {"adk-empty", std::make_shared<KoAdkConflictEntry>(KoAdkConflictEntry{"adk-empty", nullptr})},
            {"adk-home", Copy("adk-home", "Homer", 40, 11)}};
    }
    // Waiting for an entry's button, rather than the dialog alone, ensures the list has been
    // filled.
    void OpenSelection() { Open<KoStateLumoAdkSelectionDialog>({}, "AdkButton_adk-home"); }

    // Each listed entry as "name|gold|level|marker" in panel order.
    static Strings Entries() {
        Strings entries;
        auto panel = platform::World::Find("ButtonPanel");
        // A missing panel gives an empty list instead of a null access, so the comparison fails
        // readably.
        for (const auto& child : panel ? panel->GetChildren() : std::vector<std::shared_ptr<platform::SceneObject>>{}) {
            auto item = child->GetComponent<KoLumoSelectionItemView>();
            if (!item) continue;
            // The "id shown" suffix appears only when the id text is active, so expected strings
            // without it also check that the id is hidden.
            entries.push_back(item->ProfileName()->GetText() + "|" + item->GoldAmount()->GetText() + "|" +
                              item->LevelNumber()->GetText() + "|" +
                              (item->ActiveSaveText()->GetSceneObject()->GetActiveSelf() ? "in use" : "-") + "|" +
                              item->LoadProfileButton()->GetSceneObject()->GetName() +
                              (item->LumoIdText()->GetSceneObject()->GetActiveSelf() ? "|id shown" : ""));
        }
        return entries;
    }
    // A failed ASSERT in here leaves this helper only, not the calling test; a caller that cannot
    // go on without the choice wraps the call in ASSERT_NO_FATAL_FAILURE.
    void Choose(const std::string& adk, bool confirm) {
        Press("AdkButton_" + adk);
        ASSERT_TRUE(RunUntilActiveName("Quit Puzzle Dialog"));
        PressIn("ConfirmDialogView", confirm ? "ActionButton" : "CancelButton");
    }
};

TEST_F(KoLumoAdkSelectionDialogTest, ListsTheCopiesWithDataTheOneInUseFirstAndMarked) {
    OpenSelection();
    // Formatted through the localization manager, so the expected text follows its digit grouping.
    const std::string gold = VoLocalizationManager::Instance().FormatInt(12345);
    // The level is the puzzles completed plus one: 11 gives 12 for Homer and 0 gives 1 for Tabby.
    // The copy without data is absent.
    EXPECT_EQ(Entries(),
              (Strings{"Homer|40|12|in use|AdkButton_adk-home", "Tabby|" + gold + "|1|-|AdkButton_adk-tablet"}));
    EXPECT_EQ(mainSlide->Outs, 1);
    EXPECT_EQ(bottomSlide->Outs, 1);
}

struct ChoiceCase {
    const char* label;
    std::string adk;
    std::string result;
    int hudsBack;
};

class KoAdkChoiceTest : public KoLumoAdkSelectionDialogTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(KoAdkChoiceTest, AConfirmedChoiceIsResolvedAndTellsWhetherTheDataChanged) {
    OpenSelection();
    Choose(GetParam().adk, true);
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    // Even the copy already in use is resolved once confirmed; the difference lies in the result.
    EXPECT_EQ(services->resolvedAdks, Strings{GetParam().adk});
    EXPECT_EQ(OpenerResult(), GetParam().result);
    // The opener is active before the HUD counts are read; the extra frames would expose a HUD
    // coming back late in the case that expects none.
    Frames(5);
    // A new copy pops at once: the map reloads the screen. The copy in use
    // changes nothing the map would reload for: the dialog goes its way out,
    // its scene unloaded and the HUDs back in.
    EXPECT_EQ(mainSlide->Ins, GetParam().hudsBack);
    EXPECT_EQ(bottomSlide->Ins, GetParam().hudsBack);
    if (GetParam().hudsBack == 1) {
        EXPECT_FALSE(platform::World::Find("AdkButton_adk-home"));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KoAdkChoiceTest,
                         ::testing::Values(ChoiceCase{"CopyInUse", "adk-home", "none", 1},
                                           ChoiceCase{"OtherCopy", "adk-tablet", "UpdatedPlayerData", 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// The copy is switched when the wait dialog pops: a back key in that frame
// must not close the dialog with Cancel, which would leave the map on the
// copy it had. The key goes down every other frame while the wait ends, in
// one phase or the other (the parameter).
class KoAdkBackKeyTest : public KoLumoAdkSelectionDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(KoAdkBackKeyTest, ABackKeyAsTheResolutionWaitEndsStillReportsTheNewCopy) {
    // The service keeps its completion callback until the test calls it, which lets the test pick
    // the moment the wait ends.
    services->holdResolve = true;
    OpenSelection();
    ASSERT_NO_FATAL_FAILURE(Choose("adk-tablet", true));
    ASSERT_TRUE(RunUntil([&] { return services->heldResolve != nullptr; }));
    std::vector<std::vector<int>> keys(60);
    // Parameter 0 presses on frames 0, 2, 4 and so on, parameter 1 on frames 1, 3, 5, so between
    // them every one of the 60 frames is hit.
    for (std::size_t frame = GetParam(); frame < keys.size(); frame += 2) keys[frame] = {platform::KeyCode::Escape};
    // The script starts before the resolution is released, so keys are already arriving when the
    // wait dialog pops.
    platform::Input::PlayKeyScript(keys);
    services->heldResolve(nullptr);
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    EXPECT_EQ(OpenerResult(), "UpdatedPlayerData");
}

INSTANTIATE_TEST_SUITE_P(BothPhases, KoAdkBackKeyTest, ::testing::Values(0, 1));

TEST_F(KoLumoAdkSelectionDialogTest, ATapQueuedBehindAConfirmedChoiceAsksNothingMore) {
    OpenSelection();
    // Both taps are queued before the dialog handles the first.
    Click("AdkButton_adk-tablet");
    // Click queues the tap without waiting, unlike the confirmed steps; the second must be
    // dropped, not asked about after the first is resolved.
    Click("AdkButton_adk-home");
    ASSERT_TRUE(RunUntilActiveName("Quit Puzzle Dialog"));
    PressIn("ConfirmDialogView", "ActionButton");
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    EXPECT_EQ(services->resolvedAdks, Strings{"adk-tablet"});
    EXPECT_EQ(OpenerResult(), "UpdatedPlayerData");
}

TEST_F(KoLumoAdkSelectionDialogTest, ADeclinedChoiceSelectsNothingAndKeepsTheList) {
    OpenSelection();
    const Strings before = Entries();
    Choose("adk-tablet", false);
    ASSERT_TRUE(RunUntilActiveName(KoStateLumoAdkSelectionDialog::Name));
    Frames(5);
    EXPECT_TRUE(services->resolvedAdks.empty());
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(Player().Adk->Value(), std::optional<std::string>("adk-home"));
    // The buttons must take taps again after the refusal, or the player would be stuck with a dead
    // list.
    EXPECT_TRUE(Interactable("AdkButton_adk-tablet"));
}

TEST_F(KoLumoAdkSelectionDialogTest, AFailedSelectionIsShownAndThePlayerMayChooseAgain) {
    // The refusal reaches the player as a general message, while its own text goes to the log.
    services->resolveFailure = std::make_exception_ptr(std::runtime_error("ADK switch refused"));
    OpenSelection();
    Choose("adk-tablet", true);
    ASSERT_TRUE(RunUntilActiveName("Error Dialog"));
    EXPECT_EQ(ErrorShown(), "Profile selection failed.  Please try again.");
    EXPECT_EQ(LogCount("Lumo ADK Selection failed - Error : ADK switch refused"), 1);
    Press("CloseButton");
    ASSERT_TRUE(RunUntilActiveName(KoStateLumoAdkSelectionDialog::Name));

    services->resolveFailure = nullptr;
    Choose("adk-home", true);
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    // The refused attempt is recorded too, hence two entries; the result is "none" because the
    // second choice was the copy in use.
    EXPECT_EQ(services->resolvedAdks, (Strings{"adk-tablet", "adk-home"}));
    EXPECT_EQ(OpenerResult(), "none");
}

TEST_F(KoLumoAdkSelectionDialogTest, EscapeClosesThroughTheBaseWithoutResolving) {
    OpenSelection();
    platform::Input::PlayKeyScript({{27}});
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    // The key gives the same result as a cancel button and skips the confirmation.
    EXPECT_EQ(OpenerResult(), "CancelButtonPressed");
    EXPECT_TRUE(services->resolvedAdks.empty());
    EXPECT_EQ(mainSlide->Ins, 1);
}

// A bare prefix and a name shorter than the prefix both give an empty ADK instead of failing.
TEST(KoLumoAdkSelectionViewTest, TheAdkIsTheButtonNameAfterThePrefix) {
    EXPECT_EQ(KoLumoAdkSelectionDialogView::GetAdkFromButtonName("AdkButton_adk-1"), "adk-1");
    EXPECT_EQ(KoLumoAdkSelectionDialogView::GetAdkFromButtonName("AdkButton_"), "");
    EXPECT_EQ(KoLumoAdkSelectionDialogView::GetAdkFromButtonName("Adk"), "");
}

}  // namespace
