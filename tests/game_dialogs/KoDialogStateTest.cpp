// The dialog protocol over a test opener: opening, interactivity, results,
// Escape, a dialog over a dialog, the scene unloaded before the state below
// resumes, the save and sync at open and stop, and the refusals.

#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "game/dialogs/KoConfirmDialog.h"
#include "game/dialogs/KoDownloadFailedDialog.h"
#include "game/dialogs/KoErrorDialog.h"
#include "game/dialogs/KoLumoAdkSelectionDialog.h"
#include "game/dialogs/KoOptionsDialog.h"
#include "platform/engine/Input.h"
#include "tests/game_dialogs/KoDialogTestSupport.h"

namespace {

// A two-button dialog on the download-failed scene whose custom in
// transition lasts some frames and whose hooks are traced.
class KoTestDialog final : public KoTwoButtonDialogState<KoDownloadFailedDialogView> {
public:
    // The record goes into the trace sink and the scene to the base class. The scene may be null:
    // the refusal test passes an empty pointer and expects the dialog to close with no result.
    KoTestDialog(KoRecord record, std::shared_ptr<VoScene> scene, int inFrames)
        : KoTwoButtonDialogState("Test Dialog", std::move(scene)), _trace(std::move(record)), _inFrames(inFrames) {}

    // Makes the state that the next action click pushes instead of closing the dialog. It is
    // emptied as it is used, so a later action click takes the base class's way again.
    std::function<std::shared_ptr<VoState>()> openOnClick;
    // Frames the custom out transition lasts.
    int outFrames = 0;

    // Closes with ActionButtonPressed from the dialog's own loop, as a
    // routine that ends in a close does.
    void CloseFromLoop() {
        // The body reaches the dialog through Ref() and tests the pointer before use, so it ends
        // without yielding a close when Get() gives null.
        StartLoop(VoCoroutine([life = Ref()]() -> VoCoroutineSequence {
                      if (auto* self = static_cast<KoTestDialog*>(life.Get()))
                          co_yield self->CloseDialog(ActionButtonPressed);
                  }),
                  "Close From Loop");
    }

    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override {
        // Only the action button with a factory set pushes a state. std::exchange clears the
        // member before the factory runs, so one factory makes one dialog.
        if (openOnClick && button == DialogView()->ActionButton())
            return VoStateYield::PushState(std::exchange(openOnClick, nullptr)());
        return KoTwoButtonDialogState::DoProcessButtonClick(button);
    }
    // Traces the name and result of the state that popped, then lets the base class do the real
    // resuming, without which the buttons would not come back.
    VoYieldInstruction* DoResume(const std::string& previous, const std::any& data) override {
        _trace.push_back("Test Dialog resumed by " + previous + " with " + ResultText(data));
        return KoTwoButtonDialogState::DoResume(previous, data);
    }

protected:
    // Activates the view itself instead of calling the base class, so the call to Activate must
    // stay. The trace entry lets the opening test place this step after the scene is built.
    void ActivateDialogView(KoDownloadFailedDialogView& view) override {
        _trace.push_back("activate");
        view.Activate();
    }
    // Marks the end of the way in. The opening test runs frames until this entry appears and then
    // expects the buttons to be interactable.
    VoYieldInstruction* PostTransitionIn() override {
        _trace.push_back("post in");
        return VoYield::ContinueImmediately();
    }
    // The buttons stay off while this wait runs, which gives a test frames in which to see them
    // disabled.
    VoYieldInstruction* StartCustomInTransitions() override { return VoYield::WaitForFrames(_inFrames); }
    // Reads outFrames when the way out starts, so a test may still set it on a dialog that is
    // already open.
    VoYieldInstruction* StartCustomOutTransitions() override { return VoYield::WaitForFrames(outFrames); }
    VoYieldInstruction* PostTransitionOut() override {
        _trace.push_back("post out");
        return VoYield::ContinueImmediately();
    }

private:
    KoTraceSink _trace;
    int _inFrames;
};

class KoDialogStateTest : public KoDialogTest {
protected:
    // A later call gives the scene that an open dialog has loaded, not a fresh one. Tests rely on
    // this to read the scene's state without asking the dialog.
    std::shared_ptr<VoScene> Scene() {
        return KoDialogSceneOf(&KoDialogScenes::DownloadFailedDialog, "DownloadFailedDialog");
    }
    std::shared_ptr<KoTestDialog> MakeTest(int inFrames = 4) {
        return std::make_shared<KoTestDialog>(Recorder(), Scene(), inFrames);
    }
    // Opens the test dialog and runs until it is interactive.
    std::shared_ptr<KoTestDialog> OpenInteractive() {
        // Two frames of way in are enough for a real transition and keep the wait below short.
        auto dialog = MakeTest(2);
        StartOpener().open = [dialog] { return dialog; };
        // The limit of 30 frames turns a dialog that never becomes interactive into a failed
        // expectation instead of an endless loop. The dialog is returned even then.
        for (int i = 0; i < 30 && !Interactable("ActionButton"); ++i) Frames(1);
        EXPECT_TRUE(Interactable("ActionButton"));
        return dialog;
    }
};

TEST_F(KoDialogStateTest, OpensInteractiveOnlyAfterItsSceneAndTransitionAndSavesAtOpenAndStop) {
    KoOpenerState& opener = StartOpener();
    // Drops what the opener's start recorded, because the traces below are compared whole and in
    // order.
    ClearTrace();
    opener.open = [this] { return MakeTest(4); };
    // One frame covers the pause of the opener, the save and sync, the building of the scene and
    // the activation of the view, in that order.
    Frames(1);
    EXPECT_EQ(trace,
              (KoTrace{"Opener paused by Test Dialog", "SaveCurrentPlayer",
                       "TrySchedulePlayerDataSync dirty throttle send", "built DownloadFailedDialog", "activate"}));
    // Scene loaded and view activated, buttons held off while the custom transition plays.
    bool sawDisabled = false;
    // Stops at the first "post in". Interactable also gives false for a missing object, so the
    // button must be found first before it counts as disabled.
    for (int i = 0; i < 30 && std::find(trace.begin(), trace.end(), "post in") == trace.end(); ++i) {
        Frames(1);
        if (platform::World::Find("ActionButton") && !Interactable("ActionButton")) sawDisabled = true;
    }
    EXPECT_TRUE(sawDisabled);
    EXPECT_TRUE(Interactable("ActionButton"));
    EXPECT_TRUE(Interactable("InvisibleCancelButton"));
    auto scene = Scene();
    EXPECT_EQ(scene->State(), VoSceneState::Active);

    ClearTrace();
    // The opener calls this hook before it records its own resume, so the scene's entry lands just
    // ahead of "Opener resumed" and proves that the unload was finished by then.
    opener.onResume = [this, scene] { trace.push_back("scene " + ToString(scene->State())); };
    Click("ActionButton");
    Frames(6);
    EXPECT_EQ(trace, (KoTrace{"post out", "destroyed DownloadFailedDialog", "SaveCurrentPlayer",
                              "TrySchedulePlayerDataSync dirty throttle send", "scene Unloaded",
                              "Opener resumed by Test Dialog with ActionButtonPressed"}));
    EXPECT_TRUE(KoIsToken(opener.result, KoTestDialog::ActionButtonPressed));
    EXPECT_EQ(machine->StateCount(), 1);
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

TEST_F(KoDialogStateTest, CancelButtonsAndEscapeGiveTheCancelTokenOfTheViewType) {
    // The three ways share one test body, so each pass drops the machine, cleans up and installs
    // the fixtures again. OpenInteractive then points _opener at the new pass's opener.
    for (const char* how : {"CancelButton", "InvisibleCancelButton", "Escape"}) {
        SCOPED_TRACE(how);
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
        OpenInteractive();
        if (std::string(how) == "Escape") {
            platform::Input::PlayKeyScript({{27}});
        } else {
            Click(how);
        }
        Frames(8);
        ASSERT_EQ(machine->StateCount(), 1);
        EXPECT_TRUE(KoIsToken(_opener->result, KoTestDialog::CancelButtonPressed));
        // The confirm dialog has a cancel token of its own, made for another view type, and a
        // result from this dialog must not pass for it.
        EXPECT_FALSE(KoIsToken(_opener->result, KoStateConfirmDialog::CancelButtonPressed));
    }
}

// A close begun by the dialog's own loop runs while the machine still steps
// the dialog's input: a back key or a button pressed during the way out
// starts no second close, and the state below resumes once, with the result
// of the first.
TEST_F(KoDialogStateTest, AClosingDialogTakesNoFurtherKeyOrButton) {
    for (const char* how : {"Escape", "CancelButton", "InvisibleCancelButton"}) {
        // The way out lasts six frames, so input after frame 1 or frame 3 meets a dialog that is
        // still closing.
        for (int frame : {1, 3}) {
            SCOPED_TRACE(std::string(how) + " in frame " + std::to_string(frame));
            machine.reset();
            Clean();
            KoSceneFixtures::Install();
            auto dialog = OpenInteractive();
            // Set after the dialog has opened, which works because the value is read only when the
            // way out begins.
            dialog->outFrames = 6;
            ClearTrace();
            dialog->CloseFromLoop();
            Frames(frame);
            if (std::string(how) == "Escape") {
                platform::Input::PlayKeyScript({{27}});
            } else if (platform::World::Find(how)) {
                Click(how);
            }
            Frames(20);
            ASSERT_EQ(machine->StateCount(), 1);
            // Counts by prefix and not by the whole entry, so a second resume would show up even
            // if it carried a different result.
            EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                                    [](const std::string& entry) { return entry.starts_with("Opener resumed"); }),
                      1);
            EXPECT_TRUE(KoIsToken(_opener->result, KoTestDialog::ActionButtonPressed));
            EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
            // Keeps an assertion of one pass from being reported again by the passes after it.
            assertions.clear();
        }
    }
}

// A dialog opened while its scene still unloads (as a close cut short
// leaves it for a frame or two) waits for the unload, then opens as usual.
TEST_F(KoDialogStateTest, ADialogOpenedWhileItsSceneUnloadsWaitsForTheUnload) {
    KoOpenerState& opener = StartOpener();
    std::shared_ptr<VoScene> scene = Scene();
    // Runs on the master loop and not on a dialog, so the scene gets into its unload with no
    // dialog state behind it.
    VoMasterLoopRunner::Runner().StartLoop(VoCoroutine([scene]() -> VoCoroutineSequence {
                                               co_yield scene->LoadAssetBundlesSync();
                                               co_yield scene->LoadSceneAndActivateInOneFrame(false);
                                               co_yield scene->UnloadAsync(true);
                                           }),
                                           "Load And Unload");
    for (int i = 0; i < 30 && scene->State() != VoSceneState::Unloading; ++i) Frames(1);
    // Without this stop the rest could pass on an ordinary open that never met an unloading scene.
    ASSERT_EQ(scene->State(), VoSceneState::Unloading);
    // Starts on a value the test does not expect, so the check below also fails if the factory
    // never ran.
    VoSceneState stateAtOpen = VoSceneState::Active;
    // Captures the locals by reference, which holds because the frames that call the factory are
    // run inside this test body.
    opener.open = [&] {
        stateAtOpen = scene->State();
        return MakeTest(2);
    };
    // The limit is twice the usual 30 frames, since the rest of the unload comes before the load
    // and the way in.
    for (int i = 0; i < 60 && !Interactable("ActionButton"); ++i) Frames(1);
    EXPECT_EQ(stateAtOpen, VoSceneState::Unloading);
    EXPECT_EQ(machine->StateCount(), 2);
    EXPECT_TRUE(Interactable("ActionButton"));
    EXPECT_EQ(scene->State(), VoSceneState::Active);
    EXPECT_EQ(LogCount("currently being unloaded"), 0);
    Click("ActionButton");
    Frames(8);
    ASSERT_EQ(machine->StateCount(), 1);
    EXPECT_TRUE(KoIsToken(opener.result, KoTestDialog::ActionButtonPressed));
}

TEST_F(KoDialogStateTest, ADialogOverADialogHoldsTheLowerButtonsOffUntilItPops) {
    auto lower = OpenInteractive();
    // Makes the next action click push an error dialog, so the lower dialog stays on the stack,
    // paused, instead of closing.
    lower->openOnClick = [] { return std::make_shared<KoStateErrorDialog>("Oops", "Try again."); };
    Click("ActionButton");
    // CloseButton belongs to the error dialog, so its becoming interactable shows that the upper
    // dialog is fully open.
    for (int i = 0; i < 30 && !Interactable("CloseButton"); ++i) Frames(1);
    EXPECT_EQ(machine->ActiveState()->GetName(), "Error Dialog");
    EXPECT_FALSE(Interactable("ActionButton"));
    auto errorView = VoSceneManager::FindSceneView<KoErrorDialogView>();
    EXPECT_EQ(errorView->DialogTitle()->GetText(), "Oops");
    EXPECT_EQ(errorView->DialogBody()->GetText(), "Try again.");
    // Escape does nothing on the error dialog.
    platform::Input::PlayKeyScript({{27}});
    Frames(4);
    EXPECT_EQ(machine->ActiveState()->GetName(), "Error Dialog");
    ClearTrace();
    Click("CloseButton");
    Frames(6);
    // The error dialog closes with an empty result, which ResultText writes as "none". The entry
    // is searched for because the trace holds others around it.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "Test Dialog resumed by Error Dialog with none"), trace.end());
    EXPECT_EQ(machine->ActiveState()->GetName(), "Test Dialog");
    EXPECT_TRUE(Interactable("ActionButton"));
}

TEST_F(KoDialogStateTest, AnyOtherButtonLeavesTheDialogOpen) {
    auto dialog = OpenInteractive();
    // The view can be dereferenced here because OpenInteractive has already waited for its scene.
    auto other = platform::SceneObject::Create("Other", *platform::World::Find("DownloadFailedDialogView"));
    auto button = other->AddComponent<VoButton>();
    // Registering the button makes its click reach the dialog, where it matches neither the action
    // nor a cancel button and so gives no close.
    dialog->RegisterButton(button.get());
    Click("Other");
    Frames(4);
    // The two states are the opener and the dialog still open above it.
    EXPECT_EQ(machine->StateCount(), 2);
}

// A missing scene, or a scene without the view, closes the dialog at once
// with no result and a logged error: the state below resumes.
TEST_F(KoDialogStateTest, ADialogThatCannotOpenIsRefusedAndTheStateBelowResumes) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<VoScene>()> scene;
        const char* log;
    };
    // The first case hands over a null scene. The second has a real scene whose view is of another
    // type, so the fault shows only when the dialog looks for its view, and the scene must end up
    // unloaded.
    const Case cases[] = {
        {"no scene", [] { return std::shared_ptr<VoScene>(); }, "has no scene"},
        {"no view", [] { return KoDialogSceneOf(&KoDialogScenes::ShopDialog, "ShopDialog"); }, "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
        KoOpenerState& opener = StartOpener();
        auto scene = c.scene();
        opener.open = [this, scene] { return std::make_shared<KoTestDialog>(Recorder(), scene, 0); };
        Frames(10);
        ASSERT_EQ(machine->StateCount(), 1);
        // A refused dialog hands over an empty result and no token, so the state below can tell it
        // from a cancel.
        EXPECT_FALSE(opener.result.has_value());
        EXPECT_EQ(LogCount(c.log), 1);
        if (scene) {
            EXPECT_EQ(scene->State(), VoSceneState::Unloaded);
        }
    }
    // A null member gives a null scene, the same input as the "no scene" case above.
    EXPECT_EQ(KoDialogSceneOf(nullptr, "X"), nullptr);
}

// The tokens of two view types differ; the account tokens are pairwise different.
TEST_F(KoDialogStateTest, TokensDifferByViewTypeAndOwner) {
    using Confirm = KoTwoButtonDialogState<KoConfirmDialogView>;
    using Failed = KoTwoButtonDialogState<KoDownloadFailedDialogView>;
    // Tokens are told apart by address, not by name. The ten entries make 45 pairs, and no two may
    // share a pointer.
    const KoSentinel* tokens[] = {Confirm::ActionButtonPressed,
                                  Confirm::CancelButtonPressed,
                                  Failed::ActionButtonPressed,
                                  Failed::CancelButtonPressed,
                                  KoStateOptionsDialog::ResetButtonPressed,
                                  KoStateOptionsDialog::LogoutButtonPressed,
                                  KoStateLumoAdkSelectionDialog::AdkSelectionButtonPressed,
                                  KoStateDownloadFailedDialog::RetryMapDownload,
                                  KoStateDownloadFailedDialog::RetryPuzzleDownload,
                                  KoStateAppMain::AppMainObject};
    for (size_t i = 0; i < std::size(tokens); ++i)
        for (size_t j = i + 1; j < std::size(tokens); ++j) EXPECT_NE(tokens[i], tokens[j]) << i << " " << j;
    EXPECT_EQ(KoStateOptionsDialog::ResetButtonPressed, KoStateOptionsDialog::ResetButtonPressed);
    // The action token of one view type is refused where that of the other is asked for.
    EXPECT_FALSE(KoIsToken(std::any(Confirm::ActionButtonPressed), Failed::ActionButtonPressed));
    // A string with a token's text is not a token, since the value held must be a sentinel
    // pointer.
    EXPECT_FALSE(KoIsToken(std::any(std::string("ActionButtonPressed")), Confirm::ActionButtonPressed));
}

}  // namespace
