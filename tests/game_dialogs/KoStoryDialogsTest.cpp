// The story and prize dialogs over the shipped content and the scene
// fixtures: the conversation's steps, the name check, the daily bonus cards,
// the day-complete grant and the loading tips' precedence.

#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoAdventureData.h"
#include "game/config/KoConfigCollectableFriends.h"
#include "game/config/KoConfigDayCompleteReward.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoLoadingTipData.h"
#include "game/dialogs/KoConversationDialog.h"
#include "game/dialogs/KoLoadingTipController.h"
#include "game/dialogs/KoMapTaskDialogs.h"
#include "game/dialogs/KoRewardDialogs.h"
#include "game/dialogs/KoStoryDialogs.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskSequence.h"
#include "game/scenes/KoDialogFixtures.h"
#include "platform/engine/Input.h"
#include "tests/game_dialogs/KoDialogTestSupport.h"

namespace {

using Dir = SpeechBubbleDirection;

// SetUp registers this factory with the player manager. The players it makes carry KoPlayerData as
// their data type, which is what Player() hands to the tests.
class KoPlayerCreator final : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
    }
};

// Stands in as the analytics sink and keeps what is sent in arrival order, so a test can count
// events after the dialog has closed.
class KoAnalyticsRecorder final : public IKoAnalyticsSink {
public:
    std::vector<std::string> events;
    void Send(const std::string& eventName, const std::string& payloadJson) override {
        // The name and the JSON are joined by one space. Logged() matches the name together with
        // that space, so a longer event name with the same beginning is not counted.
        events.push_back(eventName + " " + payloadJson);
    }
};

// Builds one conversation step. Just the right side speaks as "mira"; the left side and
// intermissions get "Mirel", the sprite name the avatar check expects. A duration of zero or below
// makes an intermission use the view's default of 2 seconds.
KoConversationStep Step(Dir direction, const std::string& body, ReactionIcons reaction = ReactionIcons::None,
                        float duration = 0.0f) {
    KoConversationStep step;
    step._bubbleDirection = direction;
    step._characterNameText.SetEnglishText(direction == Dir::Right ? "mira" : "Mirel");
    step._body.SetEnglishText(body);
    step._reactionIcon = reaction;
    step._intermissionDuration = duration;
    return step;
}

// Points a reference at another GUID for one test and puts the shipped one back.
template <class Reference>
struct KoGuidSwap {
    // The shipped GUID is copied in the initialiser list, before the body overwrites it. The
    // reference is held and not owned, so the object it belongs to must outlive the swap.
    KoGuidSwap(Reference& reference, VoString::Text guid) : reference(reference), shipped(reference.Guid()) {
        reference.SetGuid(std::move(guid));
    }
    // Runs on every way out of the test's scope, a failed ASSERT included. The configuration is
    // shared by the tests, so a GUID left changed would reach the ones that follow.
    ~KoGuidSwap() { reference.SetGuid(shipped); }
    Reference& reference;
    VoString::Text shipped;
};

// Gives each test a new player, a new analytics recorder and the helpers that open a story dialog
// and look inside its view.
class KoStoryDialogsTest : public KoDialogTest {
protected:
    void SetUp() override {
        KoDialogTest::SetUp();
        // The manager receives a plain pointer to a member of this fixture, so TearDown has to
        // clear it before the fixture is destroyed.
        VoPlayerManager::SetMain(&_creator);
        VoPlayerManager::Instance().ResetForTests();
        // A new recorder for each test keeps the counts from Logged() free of events sent by
        // earlier tests.
        analytics = std::make_shared<KoAnalyticsRecorder>();
        if (auto instance = KoAnalytics::Instance()) instance->SetSink(analytics);
    }
    void TearDown() override {
        if (auto instance = KoAnalytics::LiveInstance()) instance->SetSink(nullptr);
        // The index source is static and outlives the fixture. Without this the tip test's
        // pick-the-last function would stay installed for later tests.
        KoLoadingTipController::SetRandomIndexSource(nullptr);
        // The state machine goes first, while the player data and the creator are still in place
        // for anything its states do as they are torn down.
        machine.reset();
        VoPlayerManager::Instance().ResetForTests();
        VoPlayerManager::SetMain(nullptr);
        KoDialogTest::TearDown();
    }
    // Dereferences the manager's data without a check, so it may be used only between SetUp and
    // TearDown, when a player can be made.
    static KoPlayerData& Player() { return *KoPlayerManager::Data(); }

    // Pushes the dialog with the data and runs until the button is interactable.
    template <class D>
    std::shared_ptr<D> Open(std::any data, const std::string& button, int maxFrames = 60) {
        // The test and the opener share this one instance, so the caller can read the dialog's
        // state while it is on the stack.
        auto dialog = std::make_shared<D>();
        KoOpenerState& opener = StartOpener();
        opener.openData = std::move(data);
        opener.open = [dialog] { return dialog; };
        // The button is tested before each frame, so no frame is spent once it is ready. With the
        // default limit, a dialog that never gets there stops the loop after 60 frames.
        for (int i = 0; i < maxFrames && !Interactable(button); ++i) Frames(1);
        // A failure here is recorded but does not end the test; the dialog is returned either way.
        EXPECT_TRUE(Interactable(button)) << button;
        return dialog;
    }
    // A sequence whose current event is the conversation.
    static std::shared_ptr<KoTaskSequence> ConversationSequence(std::vector<KoConversationStep> steps) {
        auto conversation = std::make_shared<KoConversation>();
        conversation->SetName("Intro_Chat");
        conversation->ConversationSteps = std::move(steps);
        auto sequence = std::make_shared<KoTaskSequence>();
        KoTaskEvent event;
        event._eventType = KoTaskEvent::TaskEventType::Conversation;
        event._eventObject = conversation;
        // The event is copied into the list, so its type and conversation have to be set before
        // this.
        sequence->_taskEvents.push_back(event);
        // Moves onto the event; the push it asks for is not wanted here.
        VoYieldInstruction::DisposeChain(sequence->NextEvent());
        return sequence;
    }
    // The component on the named object of the open dialog, inactive ones included.
    template <class T>
    static T* Component(const std::string& name) {
        for (const char* root :
             {"ConversationDialogView", "NameEntryDialogView", "DayCompleteDialogView", "DailyBonusDialogView"}) {
            auto object = platform::World::Find(root);
            // Normally just one of these views is open; the roots that are missing are passed
            // over.
            if (!object) continue;
            for (const auto& component : object->GetComponentsInChildren<T>(true)) {
                // T may be an interface that does not derive from the platform's component class,
                // so the scene object is reached through a cast across to it.
                auto* engineComponent = dynamic_cast<platform::Component*>(component.get());
                if (engineComponent && engineComponent->GetSceneObject()->GetName() == name) return component.get();
            }
        }
        return nullptr;
    }
    // Counts the events of one name for one step. A result of 1 therefore also proves that the
    // step was not logged twice.
    int Logged(const std::string& event, int step) const {
        int count = 0;
        // The closing quote is part of the search text, so step 1 does not also match step 10. The
        // payload holds the number as a JSON string.
        const std::string needle = "\"dialog_step\":\"" + std::to_string(step) + "\"";
        for (const std::string& line : analytics->events)
            if (line.rfind(event + " ", 0) == 0 && line.find(needle) != std::string::npos) ++count;
        return count;
    }

    std::shared_ptr<KoAnalyticsRecorder> analytics;

private:
    // Must live as long as it is registered with the player manager, which is from SetUp to
    // TearDown.
    KoPlayerCreator _creator;
};

// Walks one conversation through each kind of change: same side, other side, into and out of an
// intermission, and a step with a task. CurrentStepIndex counts the steps begun, so it is 1 while
// the first step shows and 5 on the last.
TEST_F(KoStoryDialogsTest, ConversationStepsSidesIntermissionAndTask) {
    auto task = std::make_shared<KoTaskData>();
    task->_descriptionText.SetEnglishText("Fix the fountain");
    std::vector<KoConversationStep> steps = {
        Step(Dir::Left, "Hello $playerName, $playerName!"),
        Step(Dir::Left, "Same side", ReactionIcons::Exclamation),
        Step(Dir::Right, "Other side"),
        Step(Dir::Intermission, "Later...", ReactionIcons::None, 0.0f),
        Step(Dir::Left, "A task"),
    };
    // Index 4 is the fifth step, "A task". It has to be set here, because the vector is moved away
    // when the sequence is built.
    steps[4]._newTask = task;
    Player().SetPlayerName("Ada");
    auto sequence = ConversationSequence(std::move(steps));
    auto dialog = Open<KoStateConversationDialog>(sequence, "LeftNextButton");

    // The first step: only the left panel's transitions take part in the opening.
    EXPECT_EQ(dialog->CurrentStepIndex(), 1);
    // The name placeholder stands twice in the body, and both places must be filled.
    EXPECT_EQ(Text("LeftBodyText"), "Hello Ada, Ada!");
    EXPECT_TRUE(Active("LeftRoot"));
    EXPECT_FALSE(Active("RightRoot"));
    EXPECT_FALSE(Active("IntermissionRoot"));
    EXPECT_EQ(Component<KoFixturePanelTransition>("LeftRoot")->Ins, 1);
    EXPECT_EQ(Component<KoFixturePanelTransition>("RightRoot")->Ins, 0);
    EXPECT_FALSE(Component<KoFixturePanelTransition>("RightRoot")->Enabled);
    EXPECT_TRUE(Component<KoFixtureCountingAnimator>("TaskAnimator")->AtOutEnd);
    // The panel's own side-change animator stays unused on opening; the opening is played by the
    // panel transition counted above.
    EXPECT_EQ(Component<KoFixtureCountingAnimator>("LeftTransition")->Ins, 0);
    auto* avatar = Component<platform::Image>("LeftAvatarImage");
    // An ASSERT, since the next check dereferences the sprite.
    ASSERT_TRUE(avatar->GetSprite());
    EXPECT_EQ(avatar->GetSprite()->GetName(), "Mirel");

    // Escape is ignored.
    platform::Input::PlayKeyScript({{27}});
    Frames(5);
    EXPECT_EQ(machine->TryPeekStateStack()->GetName(), KoStateConversationDialog::Name);
    EXPECT_EQ(dialog->CurrentStepIndex(), 1);

    // Same side: the text changes at once, no panel transition; the reaction animates in.
    Click("LeftNextButton");
    Frames(3);
    EXPECT_EQ(dialog->CurrentStepIndex(), 2);
    // The log carries the number of the step being left, so it says 1 although the index has
    // already moved to 2.
    EXPECT_EQ(Logged("dialogue_play", 1), 1);
    EXPECT_EQ(Text("LeftBodyText"), "Same side");
    EXPECT_EQ(Component<KoFixtureCountingAnimator>("LeftTransition")->Ins, 0);
    EXPECT_EQ(Component<KoFixtureCountingAnimator>("LeftReactionAnimator")->Ins, 1);

    // Side change: the left panel goes out while the right one comes in.
    Click("LeftNextButton");
    Frames(3);
    EXPECT_EQ(dialog->CurrentStepIndex(), 3);
    EXPECT_EQ(Logged("dialogue_play", 2), 1);
    EXPECT_EQ(Component<KoFixtureCountingAnimator>("LeftTransition")->Outs, 1);
    EXPECT_EQ(Component<KoFixtureCountingAnimator>("RightTransition")->Ins, 1);
    EXPECT_TRUE(Active("RightRoot"));
    EXPECT_EQ(Text("RightBodyText"), "Other side");

    // The intermission lasts the view's default 2 seconds, then goes on by itself.
    Click("RightNextButton");
    Frames(2);
    EXPECT_EQ(dialog->CurrentStepIndex(), 4);
    // The step was given a duration of 0, which the dialog replaces with the default.
    EXPECT_FLOAT_EQ(dialog->WaitDuration(), 2.0f);
    EXPECT_EQ(Text("IntermissionText"), "Later...");
    platform::FrameDriver::RunFrames(100, 0.0166f);  // 1.66 s
    EXPECT_EQ(dialog->CurrentStepIndex(), 4);
    // 130 frames of 0.0166 s make about 2.16 s, past the 2 seconds, while the first 100 frames
    // stopped short of them. Together the two runs pin the wait from both sides without needing an
    // exact frame.
    platform::FrameDriver::RunFrames(30, 0.0166f);
    EXPECT_EQ(dialog->CurrentStepIndex(), 5);

    // The task announcement comes 0.25 s after the step.
    auto* taskAnimator = Component<KoFixtureCountingAnimator>("TaskAnimator");
    EXPECT_TRUE(dialog->ShowingNewTask());
    // The fifth step began when the 2 seconds ran out, so only about 0.16 s of it has passed. The
    // flag is already set, but the 0.25 s delay still holds the animation back.
    EXPECT_EQ(taskAnimator->Ins, 0);
    // 20 more frames add about 0.33 s, which takes the step to roughly 0.5 s and past the delay.
    platform::FrameDriver::RunFrames(20, 0.0166f);
    EXPECT_EQ(taskAnimator->Ins, 1);
    EXPECT_EQ(Text("TaskDescription"), "Fix the fountain");
    // The task was given a description and no icon, so the default sprite is shown.
    EXPECT_EQ(Component<platform::Image>("TaskIcon")->GetSprite()->GetName(), "DefaultTaskIcon");

    // Next on the last step logs it and closes with the sequence.
    Click("LeftNextButton");
    // Waits for a result of this exact type. An empty std::any reports void as its type, so the
    // loop also runs on while there is no result.
    for (int i = 0; i < 30 && _opener->result.type() != typeid(std::shared_ptr<KoTaskSequence>); ++i) Frames(1);
    EXPECT_EQ(Logged("dialogue_play", 5), 1);
    const auto* result = std::any_cast<std::shared_ptr<KoTaskSequence>>(&_opener->result);
    ASSERT_NE(result, nullptr);
    // Compares pointers: the opener must get back the very sequence it passed in, not an equal
    // one.
    EXPECT_EQ(*result, sequence);
    EXPECT_GE(taskAnimator->Outs, 2);
}

TEST_F(KoStoryDialogsTest, ReactionIconsNamingAFileOfAnotherTypeShowNoIconAndTheConversationGoesOn) {
    // The reference names the server settings, loaded as another type.
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    ASSERT_NE(config, nullptr);
    // Reading the value loads the settings under their own type first, so that the GUID set below
    // leads to an object of the wrong type.
    ASSERT_NE(config->ServerSettings->Value(), nullptr);
    const VoString::Text shipped = config->ConvoReactionIcons->Guid();
    config->ConvoReactionIcons->SetGuid(config->ServerSettings->Guid());
    auto sequence =
        ConversationSequence({Step(Dir::Left, "Hello", ReactionIcons::Exclamation), Step(Dir::Right, "Other side")});
    auto dialog = Open<KoStateConversationDialog>(sequence, "LeftNextButton");
    EXPECT_EQ(Text("LeftBodyText"), "Hello");
    Click("LeftNextButton");
    for (int i = 0; i < 60 && !Interactable("RightNextButton"); ++i) Frames(1);
    EXPECT_EQ(Text("RightBodyText"), "Other side");
    // The checks since the change are EXPECTs, which do not leave the test early, so this restore
    // is reached even when one of them fails. An ASSERT added in between would need KoGuidSwap
    // instead.
    config->ConvoReactionIcons->SetGuid(shipped);
}

TEST_F(KoStoryDialogsTest, AFriendNamingAFileOfAnotherTypeIsSkippedAndTheConversationGoesOn) {
    // The first friend names the server settings, loaded as another type.
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    ASSERT_NE(config, nullptr);
    ASSERT_NE(config->ServerSettings->Value(), nullptr);
    const std::shared_ptr<KoConfigCollectableFriends> friends = config->CollectableFriends->Value();
    ASSERT_NE(friends, nullptr);
    // Guards the access to item 0 that follows.
    ASSERT_GE(friends->CollectableFriends->Count(), 1);
    // The swap is declared after the configuration and the friends list, so it is destroyed before
    // them and its reference is still good when the GUID is put back.
    KoGuidSwap swap(*friends->CollectableFriends->Item(0), config->ServerSettings->Guid());
    auto sequence =
        ConversationSequence({Step(Dir::Left, "Hello"), Step(Dir::Right, "Other side"), Step(Dir::Left, "Back again")});
    auto dialog = Open<KoStateConversationDialog>(sequence, "LeftNextButton");
    Click("LeftNextButton");
    for (int i = 0; i < 60 && !Interactable("RightNextButton"); ++i) Frames(1);
    EXPECT_EQ(Text("RightBodyText"), "Other side");
    Click("RightNextButton");
    for (int i = 0; i < 60 && dialog->CurrentStepIndex() != 3; ++i) Frames(1);
    EXPECT_EQ(dialog->CurrentStepIndex(), 3);
}

TEST_F(KoStoryDialogsTest, ConversationSkipLogsTheStepAndIntermissionsUseTheirDuration) {
    auto sequence =
        ConversationSequence({Step(Dir::Intermission, "One", ReactionIcons::None, 1.5f),
                              Step(Dir::Intermission, "Two", ReactionIcons::None, -1.0f), Step(Dir::Right, "Three")});
    // Open() is not used here, because the conversation starts on an intermission and has no
    // button to wait for.
    auto dialog = std::make_shared<KoStateConversationDialog>();
    KoOpenerState& opener = StartOpener();
    opener.openData = sequence;
    opener.open = [dialog] { return dialog; };
    Frames(10);
    EXPECT_EQ(dialog->CurrentStepIndex(), 1);
    // A positive duration is taken as given, in contrast to the zero and negative ones.
    EXPECT_FLOAT_EQ(dialog->WaitDuration(), 1.5f);
    // The second intermission follows without animation and waits the default.
    platform::FrameDriver::RunFrames(100, 0.0166f);
    // 100 frames are about 1.66 s, enough to end the 1.5 s wait but far from enough to end the 2 s
    // one that follows.
    EXPECT_EQ(dialog->CurrentStepIndex(), 2);
    // The step's duration is -1, which counts as not set.
    EXPECT_FLOAT_EQ(dialog->WaitDuration(), 2.0f);
    platform::FrameDriver::RunFrames(130, 0.0166f);
    EXPECT_EQ(dialog->CurrentStepIndex(), 3);
    for (int i = 0; i < 10 && !Interactable("RightSkipButton"); ++i) Frames(1);
    Click("RightSkipButton");
    Frames(10);
    // Skipping logs the step on screen under its own event name, not as a played step.
    EXPECT_EQ(Logged("dialogue_skip", 3), 1);
    EXPECT_NE(std::any_cast<std::shared_ptr<KoTaskSequence>>(&_opener->result), nullptr);
}

TEST_F(KoStoryDialogsTest, NamesAreCheckedLoweredAgainstTheBannedWordsAndAsText) {
    struct Case {
        std::string typed;
        bool valid;
    };
    // Banned words match inside a longer name, but a space within the word breaks the match. The
    // length limit lies between 24 and 25 letters. The bytes c0 a0 would decode to 0x20, a plain
    // space, in a form UTF-8 does not allow. The literal after ff is split because the letters of
    // "Ada" are hex digits and would be read as part of the escape.
    const Case cases[] = {
        {"Ada", true},
        {"SuperAdminX", false},        // any letter case of the name
        {"mod erator", true},          // not a substring
        {"   ", true},                 // spaces only are not empty
        {"Zo\xc3\xab", true},          // two-byte letter
        {std::string(24, 'a'), true},  // longest taken
        {std::string(25, 'a'), false},
        {"Ad\na", false},
        {"Ad\x7f", false},
        {"\xc2\x85", false},  // C1 control
        {"\xff"
         "Ada",
         false},              // not UTF-8
        {"\xc0\xa0", false},  // overlong form
    };
    // IsNameValid does not get the name as typed: the caller lowers it first, which is how
    // "SuperAdminX" comes to match a lower-case word.
    for (const Case& c : cases)
        EXPECT_EQ(KoStateNameEntryDialog::IsNameValid(KoLowerAscii(c.typed)), c.valid)
            << ::testing::PrintToString(c.typed);
}

TEST_F(KoStoryDialogsTest, BannedWordsNamingAFileOfAnotherTypeCheckTheNameAsText) {
    // The reference names the server settings, loaded as another type.
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    ASSERT_NE(config, nullptr);
    ASSERT_NE(config->ServerSettings->Value(), nullptr);
    const auto shipped = config->BannedWords->Guid();
    config->BannedWords->SetGuid(config->ServerSettings->Guid());
    // With no usable word list the banned name passes, while the check of the characters below
    // still refuses a line break.
    EXPECT_TRUE(KoStateNameEntryDialog::IsNameValid("superadminx"));
    EXPECT_FALSE(KoStateNameEntryDialog::IsNameValid("ad\na"));
    config->BannedWords->SetGuid(shipped);
    // The same name is refused again as soon as the GUID is back, so the reference is looked up on
    // each call and the earlier failure does not stick.
    EXPECT_FALSE(KoStateNameEntryDialog::IsNameValid("superadminx"));
}

// The intro stays open after its clip has ended and closes only on the
// early-dismiss button, during the clip or after it, with its sequence.
TEST_F(KoStoryDialogsTest, MuseumIntroStaysUntilDismissedDuringOrAfterItsClip) {
    for (const bool afterClip : {true, false}) {
        SCOPED_TRACE(afterClip ? "after the clip" : "during the clip");
        auto sequence = std::make_shared<KoTaskSequence>();
        Open<KoStateMuseumIntroDialog>(sequence, "DismissEarlyButton");
        // The clip's length in whole frames, rounded down; the waits below are multiples or
        // fractions of it.
        const int clipFrames = static_cast<int>(KoDialogFixtures::MuseumIntroSeconds / Dt);
        // Three clip lengths go well past the end, so a dialog that closed by itself would be
        // noticed. The other pass presses the button after waiting a quarter of the clip.
        Frames(afterClip ? 3 * clipFrames : clipFrames / 4);
        EXPECT_TRUE(Active("MuseumIntroDialogView"));
        EXPECT_FALSE(_opener->result.has_value());

        Click("MuseumIntroDialogView");  // not a button: nothing happens
        Frames(5);
        EXPECT_FALSE(_opener->result.has_value());

        Click("DismissEarlyButton");
        for (int i = 0; i < 60 && !_opener->result.has_value(); ++i) Frames(1);
        const auto* result = std::any_cast<std::shared_ptr<KoTaskSequence>>(&_opener->result);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(*result, sequence);
        EXPECT_FALSE(Active("MuseumIntroDialogView"));
        // Drops this pass's state machine so that the second pass does not open its dialog on top
        // of the first one's states.
        machine.reset();
    }
}

TEST_F(KoStoryDialogsTest, NameEntryRefusesABannedNameAndStoresAGoodOneAsTyped) {
    auto sequence = std::make_shared<KoTaskSequence>();
    // Opened by hand, because the action button stays disabled while the field is empty and Open()
    // would wait for it in vain.
    auto dialog = std::make_shared<KoStateNameEntryDialog>();
    KoOpenerState& opener = StartOpener();
    opener.openData = sequence;
    opener.open = [dialog] { return dialog; };
    Frames(10);
    auto* field = Component<platform::InputField>("NameInputField");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->IsFocused());
    EXPECT_FALSE(Interactable("ActionButton"));  // empty field

    field->SetText("The Moderator");
    // The button depends on there being text, not on the name being allowed; the banned word is
    // found only on the press.
    EXPECT_TRUE(Interactable("ActionButton"));
    Click("ActionButton");
    Frames(3);
    // A refused name empties the field and leaves the stored name at its default, "Player".
    EXPECT_EQ(field->GetText(), "");
    EXPECT_EQ(Player().PlayerName->Value(), std::optional<std::string>("Player"));

    // Escape puts back the text typed last while focused and keeps the dialog.
    field->SetText("Ada");
    platform::Input::PlayKeyScript({{27}});
    // No frame runs between these calls. "Adx" is the last text set while the field has focus and
    // "zzz" is set after focus is lost, so Escape must bring back "Adx" and not "Ada" or "zzz".
    field->SetText("Adx");
    field->DeactivateInputField();
    field->SetText("zzz");
    Frames(3);
    EXPECT_EQ(field->GetText(), "Adx");
    EXPECT_EQ(dialog->SavedInputText(), "Adx");

    field->ActivateInputField();
    field->SetText("Ada Lovelace");
    Click("ActionButton");
    for (int i = 0; i < 30 && !_opener->result.has_value(); ++i) Frames(1);
    // The capitals survive: lowering the name serves the check alone, and the typed text is what
    // gets stored.
    EXPECT_EQ(Player().PlayerName->Value(), std::optional<std::string>("Ada Lovelace"));
    const auto* result = std::any_cast<std::shared_ptr<KoTaskSequence>>(&_opener->result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*result, sequence);
}

TEST_F(KoStoryDialogsTest, DayCompleteClaimedSetPopsAtOnceWithoutGranting) {
    auto sequence = std::make_shared<KoTaskSequence>();
    // Marks the set as claimed before the dialog opens, which is the condition that makes it pop
    // at once.
    Player().UpdateRewardStatus("day1", true);
    const int gold = Player().GetGold();
    KoOpenerState& opener = StartOpener();
    // The dialog takes two values in this order: the id of the reward set, then the sequence to
    // give back.
    opener.openData = std::vector<std::any>{std::string("day1"), sequence};
    opener.open = [] { return std::make_shared<KoStateDayCompleteDialog>(); };
    Frames(3);
    const auto* result = std::any_cast<std::shared_ptr<KoTaskSequence>>(&_opener->result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*result, sequence);
    EXPECT_EQ(Player().GetGold(), gold);
    EXPECT_FALSE(platform::World::Find("DayCompleteDialogView"));
}

TEST_F(KoStoryDialogsTest, DayCompleteOpensTheChestOnceAndRevealsByPrizeCount) {
    auto sequence = std::make_shared<KoTaskSequence>();
    const int gold = Player().GetGold();
    Open<KoStateDayCompleteDialog>(std::vector<std::any>{std::string("day1"), sequence}, "OpenChestButton");
    EXPECT_EQ(Text("GoldLabel"), "100");
    // The day's single prize is gold, which goes to the label, so the first consumable view is
    // left without an image.
    EXPECT_FALSE(Component<KoFixtureConsumablePrizeView>("PrizeView1")->ImageSet());
    // Escape does nothing.
    platform::Input::PlayKeyScript({{27}});
    Frames(3);
    EXPECT_FALSE(_opener->result.has_value());
    Click("OpenChestButton");
    Frames(3);
    // The grant happens on the chest press and not on closing, so the gold and the claimed mark
    // are both there before the action button is used.
    EXPECT_EQ(Player().GetGold(), gold + 100);
    EXPECT_TRUE(Player().GetRewardStatus("day1"));
    EXPECT_FALSE(Interactable("OpenChestButton"));
    // Gold alone: the one-prize reveal.
    EXPECT_EQ(Component<KoFixtureCountingAnimator>("Display1PrizeAnimator")->Ins, 1);
    EXPECT_EQ(Component<KoFixtureCountingAnimator>("Display3PrizesAnimator")->Ins, 0);
    // The button is disabled by now, so this later press must change neither the gold nor the
    // claimed mark.
    Click("OpenChestButton");
    Frames(3);
    EXPECT_EQ(Player().GetGold(), gold + 100);
    Click("ActionButton");
    for (int i = 0; i < 30 && !_opener->result.has_value(); ++i) Frames(1);
    EXPECT_NE(std::any_cast<std::shared_ptr<KoTaskSequence>>(&_opener->result), nullptr);
}

TEST_F(KoStoryDialogsTest, DayCompletePrizesOfANegativeAmountAreSkipped) {
    // The shipped day 1 gives 100 gold; the set is shared by the tests and put back.
    struct Prize {
        // Members are initialised in the order they are declared, so the prize has to stand before
        // the quantity that is read from it.
        KoConsumable* gold = KoGameConfig::Instance()->DayCompleteRewards->Item(0)->Value()->Prizes->Item(0);
        int shipped = gold->Quantity();
        ~Prize() { gold->_quantity->SetValue(shipped); }
    } prize;
    // If this fails the test ends here, and the destructor above still writes the shipped quantity
    // back.
    ASSERT_EQ(prize.gold->Type(), ConsumableType::Gold);
    prize.gold->_quantity->SetValue(-100);
    auto sequence = std::make_shared<KoTaskSequence>();
    const int gold = Player().GetGold();
    Open<KoStateDayCompleteDialog>(std::vector<std::any>{std::string("day1"), sequence}, "OpenChestButton");
    Click("OpenChestButton");
    Frames(3);
    // Adding the amount as it stands would have taken 100 gold from the player.
    EXPECT_EQ(Player().GetGold(), gold);
    // The set counts as claimed although its one prize was skipped, so it will not be offered
    // again.
    EXPECT_TRUE(Player().GetRewardStatus("day1"));
}

TEST_F(KoStoryDialogsTest, DayCompleteSetNamingAFileOfAnotherTypeIsSkippedAndTheNextOneGrants) {
    // The first set (day 1) names the server settings, loaded as another type.
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    ASSERT_NE(config->ServerSettings->Value(), nullptr);
    ASSERT_NE(config->DayCompleteRewards->Item(0), nullptr);
    KoGuidSwap swap(*config->DayCompleteRewards->Item(0), config->ServerSettings->Guid());
    auto sequence = std::make_shared<KoTaskSequence>();
    const int gold = Player().GetGold();
    // Looking for "day2" has to get past the unusable first set; a search that stopped there would
    // find no reward and show no chest.
    Open<KoStateDayCompleteDialog>(std::vector<std::any>{std::string("day2"), sequence}, "OpenChestButton");
    EXPECT_EQ(Text("GoldLabel"), "150");
    Click("OpenChestButton");
    Frames(3);
    EXPECT_EQ(Player().GetGold(), gold + 150);
    EXPECT_TRUE(Player().GetRewardStatus("day2"));
}

TEST_F(KoStoryDialogsTest, DayCompleteTwoChestPressesInOneFrameGrantOnce) {
    auto sequence = std::make_shared<KoTaskSequence>();
    const int gold = Player().GetGold();
    Open<KoStateDayCompleteDialog>(std::vector<std::any>{std::string("day1"), sequence}, "OpenChestButton");
    // Both presses are queued before the dialog handles the first.
    Click("OpenChestButton");
    // Here the button is still enabled for both presses, unlike a press made some frames later, so
    // disabling it is not enough: the dialog itself must ignore the second one.
    Click("OpenChestButton");
    Frames(3);
    EXPECT_EQ(Player().GetGold(), gold + 100);
    EXPECT_EQ(Component<KoFixtureCountingAnimator>("Display1PrizeAnimator")->Ins, 1);
}

TEST_F(KoStoryDialogsTest, DailyBonusCardsPastOpenTodayAnimatesFutureCovered) {
    // The shipped three days: 50 gold; a hammer; 100 gold and a shifter.
    struct Case {
        int today;
        std::vector<bool> covered;  // before today's opening
    };
    // Days count from 0. Today's card still has its cover when the button becomes ready, so for
    // day 2 the first two are open and the third is covered, and for day 0 all three are covered.
    const Case cases[] = {
        {2, {false, false, true}},
        {0, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today);
        Player().AddUnclaimedBonusDay(c.today);
        const int gold = Player().GetGold();
        auto dialog = Open<KoStateDailyBonusDialog>({}, "ActionButton");
        EXPECT_EQ(dialog->CurrentBonusDay(), c.today);
        // Granted before the cards show.
        EXPECT_EQ(Player().GetGold(), gold + (c.today == 2 ? 100 : 50));
        // The expected gold above knows just days 2 and 0. A case for day 1, whose prize is a
        // hammer, would need its own amount there.
        for (int day = 0; day < 3; ++day) {
            const std::string n = std::to_string(day);
            EXPECT_EQ(Active("Card" + n + "Cover"), c.covered[static_cast<size_t>(day)]) << day;
            // Cards still to come have inactive pictures; the lookup includes inactive objects, so
            // it finds those too.
            auto* picture = Component<KoFixturePrizeImageView>("Card" + n + "Prize0");
            EXPECT_EQ(Active("Card" + n + "Prize0"), day <= c.today) << day;
            EXPECT_EQ(picture->Prize.has_value(), day <= c.today) << day;
            // Past cards are shown open without playing their opener, and future ones do not play
            // it either.
            EXPECT_EQ(Component<KoFixtureCountingAnimator>("Card" + n + "Opener")->Ins, day == c.today ? 1 : 0) << day;
        }
        Click("CancelButton");
        for (int i = 0; i < 30 && !_opener->result.has_value(); ++i) Frames(1);
        EXPECT_EQ(ResultText(_opener->result), "CancelButtonPressed");
        // The view must be gone before the next pass, or the lookups there could find this pass's
        // cards and their counts.
        EXPECT_EQ(Component<KoFixtureCountingAnimator>("Card" + std::to_string(c.today) + "Opener"), nullptr);
        machine.reset();
    }
}

}  // namespace

namespace {

std::shared_ptr<KoLoadingTipData> Tip(const std::string& text, const std::string& saveId = "") {
    auto tip = std::make_shared<KoLoadingTipData>();
    tip->_tip.SetEnglishText(text);
    // Without an id the field keeps its unset state, which is different from holding an empty id.
    if (!saveId.empty()) tip->_tipSaveId = saveId;
    return tip;
}

TEST_F(KoStoryDialogsTest, LoadingTipPrecedenceOnTheMapLoadingScreen) {
    struct Case {
        const char* name;
        bool abandoned;
        int completed;
        std::string storyId;
        bool withStoryTips;
        std::string shown;
        int remaining;  // appearances left afterwards, from 3
    };
    // The rows follow the order of precedence: encouraging tip, welcome tip, story tip, generic
    // tip. An id that matches no story tip shows nothing and does not fall back to a generic one.
    // With an empty story list even the welcome tip is left out, although no puzzle is completed.
    const Case cases[] = {
        {"abandoned before welcome", true, 0, "t1", true, "Keep going B", 3},
        {"new player before story", false, 0, "t1", true, "Welcome", 3},
        {"story tip", false, 3, "t1", true, "Story one", 2},
        {"missing story tip", false, 3, "zz", true, "", 3},
        {"generic", false, 3, "", true, "Generic B", 3},
        {"no story tips", false, 0, "", false, "", 3},
    };
    // Picks the last entry in place of a random one: with two tips the index is 1, which is why
    // the rows expect the "B" texts.
    KoLoadingTipController::SetRandomIndexSource([](int count) { return count - 1; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag can only be toggled here, so it is flipped just when it differs from what the
        // row needs.
        if (Player().GetPuzzleAbandoned() != c.abandoned) Player().TogglePuzzleAbandoned();
        Player().PuzzlesCompleted->SetValue(c.completed);
        // An empty id in the table means that no story tip is set, which leads to a generic tip,
        // unlike "zz", which is set but not found.
        Player().CurrentTaskTip->SetValue(c.storyId.empty() ? std::nullopt : std::optional<std::string>(c.storyId));
        // Refilled for each row, since the story tip uses up one appearance and takes the count
        // from 3 to 2.
        Player().SetTipRemainingAppearances(3);

        platform::Scene scene(KoLoadingTipController::MapLoadingSceneName);
        auto object = platform::SceneObject::Create("Tips", &scene);
        KoLoadingTipController::Tips tips;
        tips.TipText = platform::SceneObject::Create("TipText", *object)->AddComponent<platform::Text>();
        tips.TipGraphic = platform::SceneObject::Create("TipGraphic", *object)->AddComponent<platform::Image>();
        tips.WelcomeTip = Tip("Welcome");
        tips.GenericTips = {Tip("Generic A"), Tip("Generic B")};
        tips.EncouragingTips = {Tip("Keep going A"), Tip("Keep going B")};
        if (c.withStoryTips) tips.LoadingTips = {Tip("Story zero", "t0"), Tip("Story one", "t1")};
        tips.FirstAdventureData = std::make_shared<KoAdventureData>();
        // Kept aside because the tips are moved into the controller next, and the text is still
        // needed for the check.
        auto text = tips.TipText;
        // The tip is chosen while the component is being added: the text is checked right after
        // this without running a frame.
        object->AddComponent<KoLoadingTipController>(std::move(tips));

        EXPECT_EQ(text->GetText(), c.shown);
        EXPECT_EQ(Player().GetTipRemainingAppearances(), c.remaining);
        // The abandoned flag is used up by the tip it chose.
        EXPECT_FALSE(Player().GetPuzzleAbandoned() && c.withStoryTips);
    }
}

}  // namespace

namespace {

// The other kinds' factory: records what it was asked for.
class KoOtherTaskDialogs final : public IKoTaskDialogs {
public:
    std::shared_ptr<VoState> MakeDialogState(KoTaskDialogKind kind) override {
        // Noted before the null is returned, so a test can tell a request that was passed on from
        // one that was never made.
        asked.push_back(kind);
        return nullptr;
    }
    std::vector<KoTaskDialogKind> asked;
};

// A task sequence's dialog events open the story dialogs; kinds these do not
// cover go to the other factory.
TEST_F(KoStoryDialogsTest, TaskSequenceKindsMakeTheStoryDialogs) {
    auto others = std::make_shared<KoOtherTaskDialogs>();
    KoMapTaskDialogs dialogs(others);
    struct Row {
        KoTaskDialogKind kind;
        const char* name;
        // A plain function pointer is enough, because the lambdas in the rows capture nothing.
        bool (*isType)(const VoState*);
    };
    const Row rows[] = {
        {KoTaskDialogKind::Conversation, "conversation",
         [](const VoState* s) { return dynamic_cast<const KoStateConversationDialog*>(s) != nullptr; }},
        {KoTaskDialogKind::ComingSoon, "coming soon",
         [](const VoState* s) { return dynamic_cast<const KoStateComingSoonDialog*>(s) != nullptr; }},
        {KoTaskDialogKind::DayComplete, "day complete",
         [](const VoState* s) { return dynamic_cast<const KoStateDayCompleteDialog*>(s) != nullptr; }},
        {KoTaskDialogKind::MuseumIntro, "museum intro",
         [](const VoState* s) { return dynamic_cast<const KoStateMuseumIntroDialog*>(s) != nullptr; }},
        {KoTaskDialogKind::NameEntry, "name entry",
         [](const VoState* s) { return dynamic_cast<const KoStateNameEntryDialog*>(s) != nullptr; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::shared_ptr<VoState> state = dialogs.MakeDialogState(row.kind);
        ASSERT_NE(state, nullptr);
        EXPECT_TRUE(row.isType(state.get()));
        // The state is never pushed onto a machine, so the test has to dispose of it itself.
        state->Dispose();
    }
    // Checked before the uncovered kind is requested, so it proves that none of the five kinds
    // above was passed on.
    EXPECT_TRUE(others->asked.empty());
    // The null comes from the other factory and is handed back unchanged.
    EXPECT_EQ(dialogs.MakeDialogState(KoTaskDialogKind::RelicClaim), nullptr);
    EXPECT_EQ(others->asked, std::vector<KoTaskDialogKind>{KoTaskDialogKind::RelicClaim});
}

}  // namespace
