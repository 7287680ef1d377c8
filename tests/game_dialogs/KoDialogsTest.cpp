// The transition animator's four modes, the confirm dialog's kinds and the
// wait dialog's tasks.

#include "engine/core/scenes/VoSceneManager.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoBackgroundTaskResult.h"
#include "platform/engine/Input.h"
#include "game/dialogs/KoLumoAdkSelectionDialog.h"
#include "game/dialogs/KoOptionsDialog.h"
#include "game/dialogs/KoConfirmDialog.h"
#include "game/dialogs/KoDialogTransitionAnimator.h"
#include "game/dialogs/KoDownloadFailedDialog.h"
#include "game/dialogs/KoErrorDialog.h"
#include "game/dialogs/KoFlowDialogs.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/dialogs/KoWaitDialog.h"
#include "tests/game_dialogs/KoDialogTestSupport.h"

namespace {

using Mode = KoDialogTransitionAnimator::TransitionMode;

struct ModeCase {
    const char* name;
    Mode mode;
    KoTrace registered;
    // In, then out, then in again.
    KoTrace in, out, inAgain;
};

KoDialogTransitionAnimator::Settings Only(Mode mode, const char* inAnimation) {
    KoDialogTransitionAnimator::Settings settings;
    settings.Mode = mode;
    settings.InAnimation = inAnimation;
    return settings;
}

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class KoTransitionModeTest : public KoDialogTest, public ::testing::WithParamInterface<ModeCase> {};

// Sounds are told apart by their delay: the in sound 0.25 s, the out sound 0.5 s.
TEST_P(KoTransitionModeTest, PlaysItsAnimationsWithTheirDelaysAndSpeeds) {
    const ModeCase& c = GetParam();
    KoTrace calls;
    auto animator = std::make_shared<KoRecordingPlayableAnimator>(calls);
    auto object = platform::SceneObject::Create("Widget");
    KoDialogTransitionAnimator::Settings settings{c.mode, "in-anim", "out-anim", 0.25f, 0.5f, nullptr, nullptr};
    auto transition = object->AddComponent<KoDialogTransitionAnimator>(animator, settings);
    transition->Awake();
    EXPECT_EQ(calls, c.registered);
    calls.clear();
    VoYieldInstruction::DisposeChain(transition->StartTransitionIn());
    EXPECT_EQ(calls, c.in);
    calls.clear();
    VoYieldInstruction::DisposeChain(transition->StartTransitionOut());
    EXPECT_EQ(calls, c.out);
    calls.clear();
    VoYieldInstruction::DisposeChain(transition->StartTransitionIn());
    EXPECT_EQ(calls, c.inAgain);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KoTransitionModeTest,
    ::testing::Values(
        ModeCase{"InOnly", Mode::InOnly, {"add Transition_In in-anim"},
                 {"start Transition_In delay 0.25 speed 1.5 first-frame"}, {},
                 {"start Transition_In delay 0.25 speed 1.5 first-frame"}},
        ModeCase{"OutOnly", Mode::OutOnly, {"add Transition_Out out-anim"}, {},
                 {"start Transition_Out delay 0.5 speed 1.5 first-frame"}, {}},
        ModeCase{"InAndOut", Mode::InAndOut, {"add Transition_In in-anim", "add Transition_Out out-anim"},
                 {"start Transition_In delay 0.25 speed 1.5 first-frame"},
                 {"start Transition_Out delay 0.5 speed 1.5 first-frame"},
                 {"start Transition_In delay 0.25 speed 1.5 first-frame"}},
        ModeCase{"InReversedForOut", Mode::InReversedForOut, {"add Transition_In in-anim"},
                 {"start Transition_In delay 0.25 speed 1.5 first-frame"},
                 {"start Transition_In delay 0.25 speed -1.5 first-frame"},
                 {"start Transition_In delay 0.25 speed 1.5 first-frame"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The poses, and a mode outside the four.
TEST_F(KoDialogTest, TransitionPosesFollowTheModeAndABadModeThrows) {
    KoTrace calls;
    auto animator = std::make_shared<KoRecordingPlayableAnimator>(calls);
    auto object = platform::SceneObject::Create("Widget");
    auto reversed = object->AddComponent<KoDialogTransitionAnimator>(
        animator, Only(Mode::InReversedForOut, "in-anim"));
    reversed->Awake();
    calls.clear();
    reversed->SetToInBeginning();
    reversed->SetToInEnd();
    reversed->SetToOutBeginning();
    reversed->SetToOutEnd();
    reversed->SetSkipEngineFramesOnStart(5);
    EXPECT_EQ(calls, (KoTrace{"beginning Transition_In", "end Transition_In", "end Transition_In",
                              "beginning Transition_In", "skip 5"}));
    auto bad = object->AddComponent<KoDialogTransitionAnimator>(
        animator, Only(static_cast<Mode>(7), "in-anim"));
    EXPECT_THROW(bad->Awake(), VoArgumentOutOfRangeException);
    // An empty field is reported once, when the animator wakes.
    auto empty = object->AddComponent<KoDialogTransitionAnimator>(animator, Only(Mode::InOnly, ""));
    empty->Awake();
    EXPECT_TRUE(std::any_of(assertions.begin(), assertions.end(), [](const std::string& line) {
        return line.find("Empty 'In Animation' field in inspector") != std::string::npos;
    })) << ::testing::PrintToString(assertions);
}

struct KindCase {
    const char* name;
    const KoSentinel* token;
    const char* header;
    const char* quit;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class KoConfirmKindTest : public KoDialogTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KoConfirmKindTest, TheTokenChoosesTheTextGroup) {
    const KindCase& c = GetParam();
    KoOpenerState& opener = StartOpener();
    std::shared_ptr<KoStateConfirmDialog> dialog = std::make_shared<KoStateConfirmDialog>();
    opener.openData = c.token;
    opener.open = [dialog] { return dialog; };
    Frames(10);
    ASSERT_EQ(machine->ActiveState()->GetName(), "Quit Puzzle Dialog");
    auto view = VoSceneManager::FindSceneView<KoConfirmDialogView>();
    EXPECT_EQ(view->HeaderText()->GetText(), c.header);
    EXPECT_EQ(view->QuitText()->GetText(), c.quit);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KoConfirmKindTest,
                         ::testing::Values(KindCase{"QuitGame", KoDialogOpenerTokens::AndroidBackButtonPressed,
                                                    "Quit Game?", "Quit"},
                                           KindCase{"QuitPuzzle", KoDialogOpenerTokens::PuzzleQuitButtonPressed,
                                                    "Quit Puzzle?", "Quit"},
                                           KindCase{"Logout", KoStateOptionsDialog::LogoutButtonPressed,
                                                    "Log Out?", "Yes"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Completed, active and not-started tasks: the dialog starts only one that
// has not started and closes with the task once it is complete.
TEST_F(KoDialogTest, WaitDialogClosesWithItsTaskOnceComplete) {
    for (const char* start : {"completed", "active", "not started"}) {
        SCOPED_TRACE(start);
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
        const std::string kind = start;
        auto task = kind == "completed" ? std::make_shared<KoBackgroundTask>(std::make_shared<KoBackgroundTaskResult>())
                                        : std::make_shared<KoBackgroundTask>();
        if (kind == "active") KoBackEnd::Instance().StartTask(task);
        KoOpenerState& opener = StartOpener();
        opener.open = [task] { return std::make_shared<KoStateWaitDialog>(task); };
        Frames(10);
        if (kind != "completed") {
            EXPECT_EQ(task->State(), KoBackgroundTask::TaskState::Active);
            // Neither Escape nor time closes it.
            platform::Input::PlayKeyScript({{27}});
            Frames(10);
            ASSERT_EQ(machine->ActiveState()->GetName(), "KoStateWaitDialog");
            task->SetResult(std::make_shared<KoBackgroundTaskResult>());
            Frames(6);
        }
        ASSERT_EQ(machine->StateCount(), 1);
        const auto* result = std::any_cast<std::shared_ptr<KoBackgroundTask>>(&opener.result);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->get(), task.get());
    }
}

TEST_F(KoDialogTest, WaitDialogWithACheckClosesWithNoResultWhenTheCheckSaysSo) {
    bool done = false;
    KoOpenerState& opener = StartOpener();
    opener.open = [&done] { return std::make_shared<KoStateWaitDialog>([&done] { return done; }); };
    Frames(10);
    ASSERT_EQ(machine->StateCount(), 2);
    done = true;
    Frames(6);
    ASSERT_EQ(machine->StateCount(), 1);
    EXPECT_FALSE(opener.result.has_value());
}

}  // namespace

TEST_F(KoDialogTest, FlowDialogOpenersMakeTheDialogStatesOnceInstalled) {
    KoFlowStates::SetDownloadFailedDialogFactory({});
    KoFlowStates::SetErrorDialogFactory({});
    EXPECT_EQ(KoFlowStates::NewErrorDialog("Title", "Message"), nullptr);

    KoFlowDialogs::Install();
    EXPECT_NE(std::dynamic_pointer_cast<KoStateDownloadFailedDialog>(KoFlowStates::NewDownloadFailedDialog()), nullptr);
    auto error = std::dynamic_pointer_cast<KoStateErrorDialog>(KoFlowStates::NewErrorDialog("Title", "Message"));
    ASSERT_NE(error, nullptr);

    KoFlowStates::SetDownloadFailedDialogFactory({});
    KoFlowStates::SetErrorDialogFactory({});
}
