// The transition animator's four modes, the confirm dialog's kinds and the
// wait dialog's tasks.

#include "engine/core/reflection/VoTypeRegistry.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/presentation/VoTextKeySuggestion.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoBackgroundTaskResult.h"
#include "game/dialogs/KoBuyPowerupDialog.h"
#include "game/dialogs/KoConfirmDialog.h"
#include "game/dialogs/KoDialogFactory.h"
#include "game/dialogs/KoDialogTransitionAnimator.h"
#include "game/dialogs/KoDownloadFailedDialog.h"
#include "game/dialogs/KoErrorDialog.h"
#include "game/dialogs/KoFlowDialogs.h"
#include "game/dialogs/KoLumoAdkSelectionDialog.h"
#include "game/dialogs/KoOptionsDialog.h"
#include "game/dialogs/KoWaitDialog.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoStateDownloadWall.h"
#include "game/meta/KoStateMainMap.h"
#include "game/meta/KoStateSplashScreen.h"
#include "game/scenes/KoDialogFixtures.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneLoading.h"
#include "tests/game_dialogs/KoDialogTestSupport.h"

namespace {

using Mode = KoDialogTransitionAnimator::TransitionMode;

// One mode with the exact calls it must make on the playable animator: `registered` on waking,
// then one trace for each transition. An empty trace means that the mode does nothing in that
// direction.
struct ModeCase {
    const char* name;
    Mode mode;
    KoTrace registered;
    // In, then out, then in again.
    KoTrace in, out, inAgain;
};

// Sets only the mode and the in animation and leaves the other settings at their defaults, for
// tests that do not look at delays or at the out animation.
KoDialogTransitionAnimator::Settings Only(Mode mode, const char* inAnimation) {
    KoDialogTransitionAnimator::Settings settings;
    settings.Mode = mode;
    settings.InAnimation = inAnimation;
    return settings;
}

// GoogleTest finds this overload through the argument's namespace and prints the case's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class KoTransitionModeTest : public KoDialogTest, public ::testing::WithParamInterface<ModeCase> {};

// Sounds are told apart by their delay: the in sound 0.25 s, the out sound 0.5 s.
TEST_P(KoTransitionModeTest, PlaysItsAnimationsWithTheirDelaysAndSpeeds) {
    const ModeCase& c = GetParam();
    KoTrace calls;
    // The recorder keeps a reference to `calls`, so clearing the vector also empties what it
    // writes to. The vector is declared first and so outlives this pointer to the recorder.
    auto animator = std::make_shared<KoRecordingPlayableAnimator>(calls);
    auto object = platform::SceneObject::Create("Widget");
    // The delays differ, 0.25 for in and 0.5 for out, so a trace shows which of the two settings a
    // start has used.
    KoDialogTransitionAnimator::Settings settings{c.mode, "in-anim", "out-anim", 0.25f, 0.5f, nullptr, nullptr};
    auto transition = object->AddComponent<KoDialogTransitionAnimator>(animator, settings);
    // Waking registers the mode's clips with the animator, so it has to come before the first
    // transition.
    transition->Awake();
    EXPECT_EQ(calls, c.registered);
    calls.clear();
    // No loop runs the returned yield, so the test disposes of it. The recorder writes its entry
    // when the animation is started, which is why the trace is complete without running a frame.
    VoYieldInstruction::DisposeChain(transition->StartTransitionIn());
    EXPECT_EQ(calls, c.in);
    calls.clear();
    VoYieldInstruction::DisposeChain(transition->StartTransitionOut());
    EXPECT_EQ(calls, c.out);
    calls.clear();
    // The second way in matters for the reversed mode: the way out has left the clip's speed at
    // -1.5, and this start must bring it back to 1.5.
    VoYieldInstruction::DisposeChain(transition->StartTransitionIn());
    EXPECT_EQ(calls, c.inAgain);
}

// InReversedForOut registers one clip and plays it both ways. Its way out is therefore
// Transition_In at speed -1.5, and it keeps the in delay of 0.25 instead of taking the out delay
// of 0.5. The one-way modes register only their own clip and expect an empty trace for the other
// direction.
INSTANTIATE_TEST_SUITE_P(Modes, KoTransitionModeTest,
                         ::testing::Values(ModeCase{"InOnly",
                                                    Mode::InOnly,
                                                    {"add Transition_In in-anim"},
                                                    {"start Transition_In delay 0.25 speed 1.5 first-frame"},
                                                    {},
                                                    {"start Transition_In delay 0.25 speed 1.5 first-frame"}},
                                           ModeCase{"OutOnly",
                                                    Mode::OutOnly,
                                                    {"add Transition_Out out-anim"},
                                                    {},
                                                    {"start Transition_Out delay 0.5 speed 1.5 first-frame"},
                                                    {}},
                                           ModeCase{"InAndOut",
                                                    Mode::InAndOut,
                                                    {"add Transition_In in-anim", "add Transition_Out out-anim"},
                                                    {"start Transition_In delay 0.25 speed 1.5 first-frame"},
                                                    {"start Transition_Out delay 0.5 speed 1.5 first-frame"},
                                                    {"start Transition_In delay 0.25 speed 1.5 first-frame"}},
                                           ModeCase{"InReversedForOut",
                                                    Mode::InReversedForOut,
                                                    {"add Transition_In in-anim"},
                                                    {"start Transition_In delay 0.25 speed 1.5 first-frame"},
                                                    {"start Transition_In delay 0.25 speed -1.5 first-frame"},
                                                    {"start Transition_In delay 0.25 speed 1.5 first-frame"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The poses, and a mode outside the four.
TEST_F(KoDialogTest, TransitionPosesFollowTheModeAndABadModeThrows) {
    KoTrace calls;
    auto animator = std::make_shared<KoRecordingPlayableAnimator>(calls);
    auto object = platform::SceneObject::Create("Widget");
    auto reversed = object->AddComponent<KoDialogTransitionAnimator>(animator, Only(Mode::InReversedForOut, "in-anim"));
    reversed->Awake();
    // Drops the "add" entry made on waking, so that only the poses are compared.
    calls.clear();
    reversed->SetToInBeginning();
    reversed->SetToInEnd();
    // With the in animation reversed for the way out, the out poses swap ends: out begins at the
    // end of the in clip and ends at its beginning.
    reversed->SetToOutBeginning();
    reversed->SetToOutEnd();
    reversed->SetSkipEngineFramesOnStart(5);
    EXPECT_EQ(calls, (KoTrace{"beginning Transition_In", "end Transition_In", "end Transition_In",
                              "beginning Transition_In", "skip 5"}));
    // The cast gives a value that none of the modes has. Construction accepts it, and the throw
    // comes from Awake.
    auto bad = object->AddComponent<KoDialogTransitionAnimator>(animator, Only(static_cast<Mode>(7), "in-anim"));
    EXPECT_THROW(bad->Awake(), VoArgumentOutOfRangeException);
    // An empty field is reported once, when the animator wakes.
    auto empty = object->AddComponent<KoDialogTransitionAnimator>(animator, Only(Mode::InOnly, ""));
    // An empty animation name does not throw. It is reported as an assertion, which the fixture
    // collects in `assertions`.
    empty->Awake();
    EXPECT_TRUE(std::any_of(assertions.begin(), assertions.end(), [](const std::string& line) {
        return line.find("Empty 'In Animation' field in inspector") != std::string::npos;
    })) << ::testing::PrintToString(assertions);
}

// A token handed to the confirm dialog when it is pushed, with the header and the quit button's
// text that it must lead to.
struct KindCase {
    const char* name;
    // Held as std::any because it goes unchanged into the opener's openData and from there into
    // the push.
    std::any token;
    const char* header;
    const char* quit;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class KoConfirmKindTest : public KoDialogTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KoConfirmKindTest, TheTokenChoosesTheTextGroup) {
    const KindCase& c = GetParam();
    KoOpenerState& opener = StartOpener();
    std::shared_ptr<KoStateConfirmDialog> dialog = std::make_shared<KoStateConfirmDialog>();
    // The token has to be in place before the next frame, because the opener's loop passes
    // openData along in the same step in which it uses up `open`.
    opener.openData = c.token;
    opener.open = [dialog] { return dialog; };
    Frames(10);
    // The state has this name whatever the token, so the kinds can be told apart only by the texts
    // below.
    ASSERT_EQ(machine->ActiveState()->GetName(), "Quit Puzzle Dialog");
    auto view = VoSceneManager::FindSceneView<KoConfirmDialogView>();
    EXPECT_EQ(view->HeaderText()->GetText(), c.header);
    EXPECT_EQ(view->QuitText()->GetText(), c.quit);
}

// The first two cases use two back-button tokens, the dialog openers' and the main map's, and
// expect the same texts. Logout is the one kind here whose button says "Yes" and not "Quit".
INSTANTIATE_TEST_SUITE_P(
    Kinds, KoConfirmKindTest,
    ::testing::Values(KindCase{"QuitGame", KoDialogOpenerTokens::AndroidBackButtonPressed, "Quit Game?", "Quit"},
                      KindCase{"QuitGameFromMap", KoStateMainMap::AndroidBackButtonPressed(), "Quit Game?", "Quit"},
                      KindCase{"QuitPuzzle", KoDialogOpenerTokens::PuzzleQuitButtonPressed, "Quit Puzzle?", "Quit"},
                      KindCase{"Logout", KoStateOptionsDialog::LogoutButtonPressed, "Log Out?", "Yes"}),
    [](const auto& info) { return std::string(info.param.name); });

// The download wall's cancel token is a kind the dialog knows.
TEST_F(KoDialogTest, ConfirmKnowsTheDownloadWallsCancelToken) {
    // No text is compared here. The dialog has to open for this token without raising an
    // assertion.
    KoOpenerState& opener = StartOpener();
    opener.openData = KoStateDownloadWall::CancelDownloadObject;
    opener.open = [] { return std::make_shared<KoStateConfirmDialog>(); };
    Frames(10);
    ASSERT_EQ(machine->ActiveState()->GetName(), "Quit Puzzle Dialog");
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

// Completed, active and not-started tasks: the dialog starts only one that
// has not started and closes with the task once it is complete.
TEST_F(KoDialogTest, WaitDialogClosesWithItsTaskOnceComplete) {
    for (const char* start : {"completed", "active", "not started"}) {
        SCOPED_TRACE(start);
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
        const std::string kind = start;
        // A task built with a result is complete from the start, while one built without a result
        // still has to be started and finished.
        auto task = kind == "completed" ? std::make_shared<KoBackgroundTask>(std::make_shared<KoBackgroundTaskResult>())
                                        : std::make_shared<KoBackgroundTask>();
        // Starts the task ahead of the dialog, which must then take it as it is and not start it
        // again.
        if (kind == "active") KoBackEnd::Instance().StartTask(task);
        KoOpenerState& opener = StartOpener();
        opener.open = [task] { return std::make_shared<KoStateWaitDialog>(task); };
        Frames(10);
        if (kind != "completed") {
            // In the "not started" case nothing in the test has started the task, so being active
            // here is the dialog's doing.
            EXPECT_EQ(task->State(), KoBackgroundTask::TaskState::Active);
            // Neither Escape nor time closes it.
            platform::Input::PlayKeyScript({{27}});
            Frames(10);
            ASSERT_EQ(machine->ActiveState()->GetName(), "KoStateWaitDialog");
            // The test finishes the task by hand, so the close that follows comes from the
            // completion and not from the time that has passed.
            task->SetResult(std::make_shared<KoBackgroundTaskResult>());
            Frames(6);
        }
        ASSERT_EQ(machine->StateCount(), 1);
        // The pointer form of any_cast gives null for a result of another type instead of
        // throwing, and the check below turns that into a plain failure.
        const auto* result = std::any_cast<std::shared_ptr<KoBackgroundTask>>(&opener.result);
        ASSERT_NE(result, nullptr);
        // Compares addresses: the dialog must hand back the very task it was given, not a
        // different one in the same state.
        EXPECT_EQ(result->get(), task.get());
    }
}

// The dialog is built on a check instead of a task. The check reads `done` by reference, so
// flipping the local closes the dialog within a few frames. With no task to hand back, the
// opener's result stays empty.
TEST_F(KoDialogTest, WaitDialogWithACheckClosesWithNoResultWhenTheCheckSaysSo) {
    bool done = false;
    KoOpenerState& opener = StartOpener();
    opener.open = [&done] { return std::make_shared<KoStateWaitDialog>([&done] { return done; }); };
    Frames(10);
    // Ten frames with the check still false must leave both the opener and the dialog on the
    // stack.
    ASSERT_EQ(machine->StateCount(), 2);
    done = true;
    Frames(6);
    ASSERT_EQ(machine->StateCount(), 1);
    EXPECT_FALSE(opener.result.has_value());
}

}  // namespace

TEST_F(KoDialogTest, FlowDialogOpenersMakeTheDialogStatesOnceInstalled) {
    // Empties the factories first, since an earlier install would hide the case in which none is
    // set and the call gives null.
    KoFlowStates::SetDownloadFailedDialogFactory({});
    KoFlowStates::SetErrorDialogFactory({});
    EXPECT_EQ(KoFlowStates::NewErrorDialog("Title", "Message"), nullptr);

    // One call fills both the flow states' factories and the dialog factory, and the casts below
    // show which state class each of them makes.
    KoFlowDialogs::Install();
    EXPECT_NE(std::dynamic_pointer_cast<KoStateDownloadFailedDialog>(KoFlowStates::NewDownloadFailedDialog()), nullptr);
    auto error = std::dynamic_pointer_cast<KoStateErrorDialog>(KoFlowStates::NewErrorDialog("Title", "Message"));
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<KoStateBuyPowerupDialog>(KoDialogFactory::MakeBuyPowerupDialog()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<KoStateBoostLockedDialog>(KoDialogFactory::MakeBoostLockedDialog()), nullptr);

    // The factories are set through static functions and would outlast this test, so they are
    // cleared again for the tests that run after it.
    KoDialogFactory::Set(nullptr);
    KoFlowStates::SetDownloadFailedDialogFactory({});
    KoFlowStates::SetErrorDialogFactory({});
}

namespace {

// Expected behaviour for one opener. The HUD counts are totals of the slide's starts, hudOuts
// checked both while the dialog is open and after it has closed, hudIns only after the close.
struct FailedCase {
    const char* name;
    const KoSentinel* token;  // null: opened by the map with no token
    int hudOuts, hudIns;
    bool cancelShown;
    const KoSentinel* retry;
};

void PrintTo(const FailedCase& c, std::ostream* out) { *out << c.name; }

class KoDownloadFailedTest : public KoDialogTest, public ::testing::WithParamInterface<FailedCase> {};

// Who opened the dialog decides whether the map's bottom HUD goes out and
// comes back, whether the cancel button shows and which retry the action
// button gives.
TEST_P(KoDownloadFailedTest, TheOpenerDecidesTheHudTheCancelButtonAndTheRetry) {
    const FailedCase& c = GetParam();
    const std::string path = "Assets/Scenes/DialogTestBottomHud.scene";
    // Filled in by the scene's builder below, so it stays null until the HUD scene has loaded. The
    // builder holds it by reference.
    std::shared_ptr<KoFixturePanelTransition> transition;
    platform::SceneLoading::RegisterScene(
        path,
        [&transition](platform::Scene& scene) {
            auto root = platform::SceneObject::Create("BottomHud", &scene);
            transition = platform::SceneObject::Create("HudSlide", *root)->AddComponent<KoFixturePanelTransition>();
            root->AddComponent<KoMapBottomHudView>();
        },
        1);
    std::shared_ptr<VoScene> hudScene = VoSceneManager::Get(path);
    KoOpenerState& opener = StartOpener();
    // The HUD scene is loaded from the opener's own loop before any dialog is asked for, so that
    // the download-failed dialog finds an active HUD when it opens.
    opener.StartLoop(VoCoroutine([hudScene]() -> VoCoroutineSequence {
                         co_yield hudScene->LoadAssetBundlesSync();
                         co_yield hudScene->LoadSceneAndActivateInOneFrame(false);
                     }),
                     "Load HUD", false, VoLoopPhase::Update);
    Frames(5);
    ASSERT_EQ(hudScene->State(), VoSceneState::Active);
    ASSERT_NE(transition, nullptr);

    // For a null token openData stays empty, which is how the map opens the dialog. Storing the
    // null pointer would give a filled std::any instead.
    if (c.token != nullptr) opener.openData = c.token;
    opener.open = [] { return std::make_shared<KoStateDownloadFailedDialog>(); };
    Frames(10);
    ASSERT_EQ(machine->ActiveState()->GetName(), KoStateDownloadFailedDialog::Name);
    // Checked before the click, so these outs belong to the opening of the dialog and not to its
    // close.
    EXPECT_EQ(transition->Outs, c.hudOuts);
    auto view = VoSceneManager::FindSceneView<KoDownloadFailedDialogView>();
    ASSERT_NE(view->CancelButton(), nullptr);
    // Looks at the active flag of the button's own object, so a hidden cancel button still exists
    // in the view but is switched off.
    EXPECT_EQ(view->CancelButton()->GetButtonSceneObject()->GetActiveSelf(), c.cancelShown);

    Click("ActionButton");
    Frames(10);
    ASSERT_EQ(machine->StateCount(), 1);
    // Compares the names of the tokens and not their addresses, because ResultText turns the
    // result into text.
    EXPECT_EQ(ResultText(opener.result), c.retry->Name);
    EXPECT_EQ(transition->Ins, c.hudIns);
    // The count must be the same as before the click: closing may bring the HUD in but must not
    // send it out again.
    EXPECT_EQ(transition->Outs, c.hudOuts);
}

// The map sends the HUD out once and gets it back once. For the two wall openers it is not sent
// out at opening, 0 outs, yet still comes in at the close, 1 in. The splash screen leaves the HUD
// alone and hides the cancel button. Only the puzzle opener turns the action button into a puzzle
// retry.
INSTANTIATE_TEST_SUITE_P(Openers, KoDownloadFailedTest,
                         ::testing::Values(FailedCase{"Map", nullptr, 1, 1, true,
                                                      KoStateDownloadFailedDialog::RetryMapDownload},
                                           FailedCase{"WallMap", KoDialogOpenerTokens::DownloadMapFailedObject, 0, 1,
                                                      true, KoStateDownloadFailedDialog::RetryMapDownload},
                                           FailedCase{"WallPuzzle", KoDialogOpenerTokens::DownloadPuzzleFailedObject, 0,
                                                      1, true, KoStateDownloadFailedDialog::RetryPuzzleDownload},
                                           FailedCase{"Splash", KoStateSplashScreen::AppSplashObject, 0, 0, false,
                                                      KoStateDownloadFailedDialog::RetryMapDownload}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Stands in for the translation tooling's info type, found by its name.
class VoDisplayTextInfo : public IVoDisplayTextInfo {
public:
    // The parameter types and their order have to match the constructor registered in the test
    // below, through which the reports are made.
    VoDisplayTextInfo(IVoDisplayText* text, std::shared_ptr<IVoTextKeySuggestion> suggestion, VoTextChoices* owner)
        : Text(text), Suggestion(std::move(suggestion)), Owner(owner) {}
    // The text and the owner are plain pointers that the test compares by address with the
    // component and its fields, so the component has to outlive the reports.
    IVoDisplayText* Text;
    std::shared_ptr<IVoTextKeySuggestion> Suggestion;
    VoTextChoices* Owner;
};

// The confirm texts report to the tooling in field order: titles and bodies
// with a key composed from the field's name, buttons with a fixed full key.
TEST_F(KoDialogTest, ConfirmTextsReportEachTextWithItsKeySuggestion) {
    // A function-local static is initialised once per process, so running the test again does not
    // register the type a second time.
    static const bool registered = [] {
        VoTypeList types(VoModuleNames::EditorEngine, "Quorvalen.Engine.Editor");
        types.Add<VoDisplayTextInfo, void>()
            .Constructor<IVoDisplayText*, std::shared_ptr<IVoTextKeySuggestion>, VoTextChoices*>()
            .Implements<IVoDisplayTextInfo>();
        return true;
    }();
    (void)registered;
    auto object = platform::SceneObject::Create("Choices");
    // The reports point into this component's fields, so it is kept alive until the end of the
    // test.
    auto choices = object->AddComponent<KoConfirmDialogTextChoices>();
    const VoDisplayTextInfoList reports = choices->GetDisplayTextInfo();
    // Stops the test on any other count, because the rows below index the list up to 23.
    ASSERT_EQ(reports.size(), 24u);
    // Each row sets either composedItem or fixedKey and leaves the other null, which chooses the
    // branch in the loop below.
    struct Row {
        std::size_t index;
        const VoDisplayText* text;
        const char* composedItem;  // null: a fixed full key
        const char* fixedKey;
    };
    // Samples of the 24 reports, with the first and the last among them, so a field added, dropped
    // or moved shifts an index and shows up as a wrong text pointer.
    const Row rows[] = {
        {0, &choices->ResetTitle, "ResetTitle", nullptr},
        {2, &choices->ResetQuitBtn, nullptr, "Common.YesBtn"},
        {7, &choices->LogoutCancelBtn, nullptr, "Common.NoBtn"},
        {13, &choices->CancelDownloadBody, "CancelDownloadBody", nullptr},
        {18, &choices->QuitGameQuitBtn, nullptr, "Common.QuitBtn"},
        {23, &choices->QuitPuzzleCancelBtn, nullptr, "Common.ContinueBtn"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        // The list holds reports by their interface. The cast shows that the type registered above
        // was the one created, and it gives access to its fields.
        auto* info = dynamic_cast<VoDisplayTextInfo*>(reports[row.index].get());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Text, static_cast<const IVoDisplayText*>(row.text));
        EXPECT_EQ(info->Owner, static_cast<VoTextChoices*>(choices.get()));
        if (row.composedItem != nullptr) {
            // A composed key comes from a VoTextKeySuggestion, whose item part must equal the name
            // of the field.
            auto* composed = dynamic_cast<VoTextKeySuggestion*>(info->Suggestion.get());
            ASSERT_NE(composed, nullptr);
            EXPECT_EQ(composed->ItemKey(), row.composedItem);
        } else {
            ASSERT_NE(info->Suggestion, nullptr);
            EXPECT_EQ(info->Suggestion->GetSuggestion(), row.fixedKey);
            // A fixed key is complete in itself, such as "Common.YesBtn", and the suggestion has
            // to say so.
            EXPECT_TRUE(info->Suggestion->HasFullKeySuggestion());
        }
    }
}

}  // namespace
