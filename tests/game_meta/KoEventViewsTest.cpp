// The event views: time-left texts, HUD timers of running events, the
// progress bars with their fills and reward previews, and the start, end
// and rewards dialog views.

#include <gtest/gtest.h>

#include <limits>

#include "game/config/KoConfigGameEvents.h"
#include "game/meta/KoEventDialogViews.h"
#include "tests/game_meta/KoEventTestSupport.h"

namespace {

class KoEventViewsTest : public KoEventFixture {
protected:
    void SetUp() override {
        KoEventFixture::SetUp();
        texts = MakeObject("Texts")->AddComponent<KoEventTimerTextChoices>();
        texts->MultipleDays = VoDisplayText(std::string("{0} days"));
        // D2 pads to two digits, so one second reads 00:00:01; the arguments are hours, minutes
        // and seconds.
        texts->LessThanADay = VoDisplayText(std::string("{0:D2}:{1:D2}:{2:D2}"));
    }
    std::shared_ptr<KoEventProgressView> MakeProgressView() {
        // Created inactive so that the container, texts and debug panel are assigned before the
        // component first becomes active. Activating it earlier would let it run with those fields
        // unset.
        auto object = MakeObject("Progress", false);
        auto view = object->AddComponent<KoEventProgressView>();
        view->EventProgressContainer = platform::SceneObject::Create("Bars", *object);
        view->TextChoices = texts;
        view->DebugPanelObject = platform::SceneObject::Create("Debug", *object);
        object->SetActive(true);
        return view;
    }
    // Dereferences the lookup without a check, so the id must already have been configured through
    // Events in the same test.
    KoConfigGameEvent& Config(const std::string& id) { return *KoGameEventUtil::GetEventConfig(id); }
    std::shared_ptr<platform::SceneObject> Child(platform::SceneObject& parent, const std::string& name) {
        return platform::SceneObject::Create(name, parent);
    }

    std::shared_ptr<KoEventTimerTextChoices> texts;
    // Views receive this as dialog->Ref(), and the tests compare a button's inputManager with
    // dialog.get() to show that the controller was passed on.
    std::shared_ptr<RecordingDialogState> dialog = std::make_shared<RecordingDialogState>("Start Puzzle Dialog");
};

TEST_F(KoEventViewsTest, TimeRemainingTexts) {
    // A copy of the clock taken once. The cases move now and leave end fixed, so a negative time
    // left puts the clock past the end.
    const DateTime end = now;
    struct Case {
        const char* name;
        TimeSpan left;
        const char* text;
    };
    // Days are rounded up and start at exactly 24 hours: 24:00:00 gives 1, while one second more
    // already gives 2, the same as 25 hours. Below that the clock format takes over, and a time
    // past the end is held at zero instead of going negative.
    const Case cases[] = {
        {"just under a day", TimeSpan(23, 59, 59), "23:59:59"}, {"exactly 24 h", TimeSpan(24, 0, 0), "1 days"},
        {"24 h and a second", TimeSpan(24, 0, 1), "2 days"},    {"25 h", TimeSpan(25, 0, 0), "2 days"},
        {"one second", TimeSpan(0, 0, 1), "00:00:01"},          {"at the end", TimeSpan::Zero(), "00:00:00"},
        {"5 s past the end", TimeSpan(0, 0, -5), "00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = end - c.left;
        EXPECT_EQ(texts->GetTimeRemainingDisplay(end), c.text);
    }
    // The last case left the clock 5 s past the end, so the under-a-day format is the one in use
    // here and the malformed text is really reached.
    texts->LessThanADay = VoDisplayText(std::string("{0:D2"));  // malformed: returned as is
    EXPECT_EQ(texts->GetTimeRemainingDisplay(end), "{0:D2");

    auto info = texts->GetDisplayTextInfo();
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[0].ItemKey, "MultipleDays");
    EXPECT_EQ(info[1].ItemKey, "LessThanADay");
}

TEST_F(KoEventViewsTest, ExtraTurnLabelIsSingularForOneTurnOnly) {
    auto labels = MakeObject("Turns")->AddComponent<KoExtraTurnLabelTextChoices>();
    labels->SingularFormat = VoDisplayText(std::string("extra turn"));
    labels->PluralFormat = VoDisplayText(std::string("extra turns"));
    // Zero takes the plural, so the choice is a test for exactly one, not for more than one.
    EXPECT_EQ(labels->LabelFor(1), "extra turn");
    EXPECT_EQ(labels->LabelFor(0), "extra turns");
    EXPECT_EQ(labels->LabelFor(2), "extra turns");
    // Outside the translation tooling no text is reported.
    EXPECT_TRUE(labels->GetDisplayTextInfo().empty());
}

TEST_F(KoEventViewsTest, HudTimersFollowTheRunningEvents) {
    // The third event shares Event2 with gala. Setting states directly below bypasses the rule of
    // one running event per type, so both can be in progress at once.
    Events(R"("EventsEnabled": true)",
           {Event("fair"), Event("gala", R"("Type": "Event2", "EndTimeUTC": "2024-05-03T10:00:00Z")"),
            Event("ghost", R"("Type": "Event2", "MapTimerNPCTemplate": "g-ghost")")});
    // The template is a factory: each timer made from it has its own text, character position and
    // button, which is why the two timers can be checked separately.
    auto timerTemplate = platform::MakeTemplate([] {
        auto root = platform::SceneObject::Create("Timer");
        auto timer = root->AddComponent<KoEventTimerView>();
        timer->TimeRemaining = root->AddComponent<platform::Text>();
        timer->NPCTemplatePosition = platform::SceneObject::Create("NpcAt", *root);
        timer->Button = platform::SceneObject::Create("Button", *root)->AddComponent<RecordingButton>();
        return root;
    });
    auto hud = std::make_shared<RecordingButtonRegistry>();
    auto object = MakeObject("TopHud", false);
    auto updater = object->AddComponent<KoEventTimersUpdater>();
    updater->EventTimersContainer = Child(*object, "Timers");
    updater->EventTimerTemplate = timerTemplate;
    updater->TextChoices = texts;
    updater->MainHud = hud;
    updater->SetController(dialog->Ref());
    object->SetActive(true);

    // The pass creates the saved states in config order. It has to come before the statuses are
    // set, because the timers are listed in that saved order.
    KoGameEventUtil::ProcessEventConfigs();
    // gala is started before fair on purpose: fair still comes first in the list, so the order in
    // which events start does not decide the order of timers.
    SetState("gala", Status::InProgress);
    SetState("fair", Status::InProgress);
    SetState("ghost", Status::InProgress);  // its character cannot be loaded: no timer
    RunFrames(1, 0.1f);
    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(updater->Timers().size(), 2u);
    EXPECT_EQ(updater->Timers()[0].first, "fair");  // save order: the pass added fair first
    auto fairTimer = updater->Timers()[0].second;
    auto galaTimer = updater->Timers()[1].second;
    EXPECT_EQ(fairTimer->Button->ButtonObject()->GetName(), "EventTimerButton0");
    EXPECT_EQ(galaTimer->Button->ButtonObject()->GetName(), "EventTimerButton1");
    // The two texts use different formats from the same clock, midnight on 3 May: fair ends on 8
    // May, five whole days away, and gala ends at 10:00 the same day.
    EXPECT_EQ(fairTimer->TimeRemaining->GetText(), "5 days");
    EXPECT_EQ(galaTimer->TimeRemaining->GetText(), "10:00:00");
    EXPECT_EQ(hud->buttons.size(), 2u);
    // The cast is valid because the template above put a RecordingButton in every timer.
    EXPECT_EQ(std::static_pointer_cast<RecordingButton>(fairTimer->Button)->inputManager.Get(), dialog.get());
    EXPECT_EQ(fairTimer->NPCTemplatePosition->GetChildCount(), 1);

    std::string id;
    // Finds the event by the identity of the button and writes its id to the second argument; a
    // null button simply matches nothing.
    EXPECT_TRUE(updater->IsEventTimerButton(galaTimer->Button.get(), id));
    EXPECT_EQ(id, "gala");
    EXPECT_FALSE(updater->IsEventTimerButton(nullptr, id));
    // Hiding the icons deactivates the timer objects but does not remove them from the list.
    updater->ShowInteractiveIcons(false);
    EXPECT_FALSE(fairTimer->GetSceneObject()->GetActiveSelf());

    // Within half a second of an event ending its timer goes.
    State("fair")->Status->SetValue(Status::Completed);
    // Six frames of 0.1 s make 0.6 s, just over the half-second refresh interval.
    RunFrames(6, 0.1f);
    ASSERT_EQ(updater->Timers().size(), 1u);
    EXPECT_EQ(updater->Timers()[0].first, "gala");
    // The button must leave the HUD's registry together with its timer, or the HUD would keep a
    // button whose timer is destroyed.
    EXPECT_EQ(hud->buttons.size(), 1u);
    // fairTimer is a shared pointer held by the test, so the destroyed component can still be
    // asked about its state.
    EXPECT_TRUE(fairTimer->IsDestroyed());
}

TEST_F(KoEventViewsTest, ProgressPlaysIdleThenOneFillPerLevelGained) {
    // Fill animations exist for levels 2 and 3 only, which is what the cases below run into.
    world().fillLevels = {2, 3};
    Events(R"("EventsEnabled": true)", {Event("fair")});
    auto view = MakeProgressView();
    EXPECT_FALSE(view->DebugPanel()->GetActiveSelf());
    struct Case {
        const char* name;
        int oldProgress;
        int newProgress;
        std::vector<std::string> trace;
    };
    // A fill is named after the level it starts from, so going from 2 to 3 queues Fill2. Going
    // from 2 to 5 queues Fill2 and Fill3, then finds none for 4 and stops there. From 0 to 1 there
    // is no Fill0, so the idle plays alone. Lower new progress is logged and starts nothing, not
    // even the idle.
    const Case cases[] = {
        {"at rest", 2, 2, {"Idle2.Start"}},
        {"one level", 2, 3, {"Idle2.Start", "Fill2.Queue"}},
        {"stops at the missing fill", 2, 5, {"Idle2.Start", "Fill2.Queue", "Fill3.Queue"}},
        {"no fill from level 0", 0, 1, {"Idle0.Start"}},
        {"backwards", 5, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->SetEventData(Config("fair"), c.oldProgress, c.newProgress,
                           KoEventProgressAnimator::BackgroundType::RollUp, dialog->Ref());
        ASSERT_EQ(view->Bars().size(), 1u);  // one bar for the life of the view
        auto* animator = static_cast<RecordingQueueAnimator*>(view->Bars()[0].second->Animator.get());
        EXPECT_EQ(animator->trace, c.trace);
        // The bar and its animator are reused by the next case, so without this the traces would
        // add up.
        animator->trace.clear();
    }
    EXPECT_EQ(LogCount("Can't play progress backwards"), 1);
    // A new character on every call.
    EXPECT_EQ(view->Bars()[0].second->Timer->NPCTemplatePosition->GetChildCount(), 5);
}

TEST_F(KoEventViewsTest, BarShowsItsLevelsBackgroundAndTimeLeft) {
    Events(R"("EventsEnabled": true)", {Event("fair")});
    auto view = MakeProgressView();
    view->SetEventData(Config("fair"), 0, 0, KoEventProgressAnimator::BackgroundType::PuzzleStart, dialog->Ref());
    auto bar = view->Bars()[0].second;
    // The event has ten levels, and the objects are indexed from zero, so index 9 belongs to the
    // tenth.
    EXPECT_TRUE(bar->ProgressObjects[9]->GetActiveSelf());
    EXPECT_TRUE(bar->BackgroundObjectPuzzleStart->GetActiveSelf());
    EXPECT_FALSE(bar->BackgroundObjectRollUp->GetActiveSelf());
    // The width is a padding of 20 plus 40 for each of the ten levels: 20 + 400 = 420.
    EXPECT_EQ(bar->BackgroundObjectPuzzleStart->GetComponent<platform::RectTransform>()->GetSizeDelta().x, 420.0f);
    EXPECT_EQ(bar->Timer->TimeRemaining->GetText(), "5 days");
    // The refresh loop keeps the text current.
    now = DateTime(2024, 5, 7, DateTimeKind::Utc).Add(TimeSpan(23, 0, 0));
    // Eleven frames make 1.1 s, and SetEventData is not called again, so the new text can only
    // come from the refresh. At 23:00 on 7 May one hour is left before the end on 8 May.
    RunFrames(11, 0.1f);
    EXPECT_EQ(bar->Timer->TimeRemaining->GetText(), "01:00:00");
}

TEST_F(KoEventViewsTest, BarWidthHoldsForLevelCountsAtAnIntsLimits) {
    Events(R"("EventsEnabled": true)", {Event("fair")});
    auto view = MakeProgressView();
    view->SetEventData(Config("fair"), 0, 0, KoEventProgressAnimator::BackgroundType::PuzzleStart, dialog->Ref());
    KoEventProgressAnimator& bar = *view->Bars()[0].second;
    platform::RectTransform& rect = *bar.BackgroundObjectPuzzleStart->GetComponent<platform::RectTransform>();
    // Padding 20 and 40 a level; an events file may name any int as the count.
    for (const int levels : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 53687091}) {
        // The third count is chosen for the addition: 53687091 * 40 = 2147483640 still fits an
        // int, but adding 20 passes the maximum of 2147483647. With the other two the
        // multiplication itself would overflow.
        bar.SetBackgroundSize(levels, KoEventProgressAnimator::BackgroundType::PuzzleStart);
        // The expected value is computed in double, where these products are exact, and rounded to
        // float once. The smallest int gives a negative width, which is not clamped.
        EXPECT_EQ(rect.GetSizeDelta().x, static_cast<float>(20.0 + 40.0 * levels)) << levels;
    }
}

TEST_F(KoEventViewsTest, RewardPicturesOnLevelsToComeAndTheirPreviews) {
    Events(R"("EventsEnabled": true)", {Event("fair", R"("RewardLevels": [
               {"Level": 2, "Rewards": [{"_type": "Gold", "_quantity": 50}], "ProgressTemplate": "g-reward"},
               {"Level": 4, "Rewards": [{"_type": "Gold", "_quantity": 100}, {"_type": "Hammer", "_quantity": 1},
                                        {"_type": "Shifter", "_quantity": 0}], "ProgressTemplate": "g-reward"},
               {"Level": 6, "Rewards": [{"_type": "Hammer", "_quantity": 2}], "ProgressTemplate": "g-reward"}])")});
    auto view = MakeProgressView();
    view->SetEventData(Config("fair"), 2, 2, KoEventProgressAnimator::BackgroundType::PuzzleStart, dialog->Ref());
    auto bar = view->Bars()[0].second;
    // The map is keyed by level, not by position, hence at(4) and at(6) below.
    ASSERT_EQ(bar->RewardViews().size(), 2u);  // level 2 is reached: no picture
    auto four = bar->RewardViews().at(4);
    auto six = bar->RewardViews().at(6);
    // Positions count from zero while levels count from one, so level 4 sits at index 3.
    EXPECT_EQ(four->GetSceneObject()->GetParent(), bar->RewardLevelPositions[3].get());
    EXPECT_TRUE(view->Buttons().Contains(four->RewardPreviewButton));
    EXPECT_EQ(std::static_pointer_cast<RecordingButton>(four->RewardPreviewButton)->inputManager.Get(), dialog.get());

    const IVoButton* fourButton = four->RewardPreviewButton.get();
    EXPECT_TRUE(view->IsRewardPreviewButton(fourButton));
    EXPECT_FALSE(view->IsRewardPreviewShowing(fourButton));
    view->ShowRewardPreview(fourButton);
    EXPECT_TRUE(view->IsRewardPreviewShowing(fourButton));
    auto* first = static_cast<RecordingPrizeView*>(four->PrizeView1.get());
    auto* third = static_cast<RecordingPrizeView*>(four->PrizeView3.get());
    EXPECT_EQ(first->text, "100");
    EXPECT_TRUE(third->shown);
    EXPECT_EQ(third->image, ConsumableType::Shifter);
    EXPECT_EQ(third->text, "");  // no amount for quantity 0
    // The background scale follows the number of prizes: 2 for the three here, and 1 for the
    // single prize of level 6 further down.
    EXPECT_EQ(four->BackgroundObject->GetLocalScale().x, 2.0f);

    // A fourth prize is refused; the three stay.
    four->AddPrize(ConsumableType::Gold, 5);
    EXPECT_EQ(LogCount("Can't display more than 3 prizes"), 1);
    EXPECT_EQ(first->image, ConsumableType::Gold);
    EXPECT_EQ(first->text, "100");

    // Pointer-down hides the open preview; a click on another picture opens that one.
    view->HideRewardPreview();
    EXPECT_FALSE(view->IsRewardPreviewShowing(fourButton));
    EXPECT_FALSE(first->shown);
    // Hiding also clears the picture, so a closed preview keeps no old image.
    EXPECT_FALSE(first->ImageSet());
    EXPECT_EQ(four->BackgroundObject->GetLocalScale().x, 2.0f);  // the scale stays
    view->ShowRewardPreview(six->RewardPreviewButton.get());
    EXPECT_EQ(six->BackgroundObject->GetLocalScale().x, 1.0f);
    // Showing level 4, hiding it and showing level 6 give exactly one panel movement each.
    EXPECT_EQ(world().panelTrace, (std::vector<std::string>{"Panel.In", "Panel.Out", "Panel.In"}));

    // A second call replaces the pictures and their buttons.
    view->SetEventData(Config("fair"), 2, 3, KoEventProgressAnimator::BackgroundType::RollUp, dialog->Ref());
    EXPECT_EQ(view->Bars().size(), 1u);
    // Progress 3 is still below 4, so both pictures are made again. The test still holds the old
    // view, so the new one cannot have the same address and the comparison is reliable.
    EXPECT_NE(bar->RewardViews().at(4), four);
    EXPECT_FALSE(view->Buttons().Contains(four->RewardPreviewButton));
    // Two and not four: the old pair of buttons was taken out before the new pair was added.
    EXPECT_EQ(view->Buttons().Buttons().size(), 2u);
}

TEST_F(KoEventViewsTest, StartAndEndDialogViewsPickTheirPicturesAndTexts) {
    using EventType = KoConfigGameEvent::EventType;
    using Result = KoEventEndDialogView::EventProgressResult;
    auto root = MakeObject("Dialog", false);
    auto start = root->AddComponent<KoEventStartDialogView>();
    start->DescriptionHeaderLabel = root->AddComponent<platform::Text>();
    start->DescriptionBodyLabel = Child(*root, "Body")->AddComponent<platform::Text>();
    auto text = [](const char* value) { return VoDisplayText(std::string(value)); };
    start->EventInfos.resize(3);
    start->EventInfos[0] = {EventType::Event1, Child(*root, "A"), text("Fair"), text("first")};
    start->EventInfos[1] = {EventType::Event2, Child(*root, "B"), text("Gala"), text("gala")};
    start->EventInfos[2] = {EventType::Event1, Child(*root, "C"), text("Fair 2"), text("later")};
    // Two entries have this type. Both pictures are shown, but the labels are written once per
    // match, so the last matching entry decides the texts.
    start->SetEventType(EventType::Event1);
    EXPECT_TRUE(start->EventInfos[0].Image->GetActiveSelf());
    EXPECT_FALSE(start->EventInfos[1].Image->GetActiveSelf());
    EXPECT_TRUE(start->EventInfos[2].Image->GetActiveSelf());
    EXPECT_EQ(start->DescriptionHeaderLabel->GetText(), "Fair 2");
    EXPECT_EQ(start->DescriptionBodyLabel->GetText(), "later");

    struct ResultCase {
        int progress;
        int levels;
        Result result;
    };
    // Reaching or passing the level count is the maximum, and zero is a result of its own. Between
    // them the comparison with half is strict: 5 of 10 is exactly half and counts as less, while 5
    // of 9 is above 4.5 and counts as more.
    const ResultCase results[] = {{10, 10, Result::MaxProgress},
                                  {11, 10, Result::MaxProgress},
                                  {6, 10, Result::MoreThanHalfProgress},
                                  {5, 10, Result::LessThanHalfProgress},
                                  {5, 9, Result::MoreThanHalfProgress},
                                  {1, 10, Result::LessThanHalfProgress},
                                  {0, 10, Result::NoProgress}};
    for (const ResultCase& c : results) {
        EXPECT_EQ(KoEventEndDialogView::ResultFor(c.progress, c.levels), c.result) << c.progress << "/" << c.levels;
    }

    auto end = root->AddComponent<KoEventEndDialogView>();
    // Both views write to the same two labels, so from here on the labels hold the end dialog's
    // texts and the start dialog's are overwritten.
    end->DescriptionHeaderLabel = start->DescriptionHeaderLabel;
    end->DescriptionBodyLabel = start->DescriptionBodyLabel;
    end->EventInfos.resize(2);
    end->EventInfos[0].Type = EventType::Event1;
    end->EventInfos[0].CompletedImage = Child(*root, "Done");
    end->EventInfos[0].ExpiredImage = Child(*root, "Over");
    end->EventInfos[0].Descriptions.resize(2);
    // The order matters: the first description also serves as the fallback for a result that has
    // none of its own.
    end->EventInfos[0].Descriptions[0] = {Result::NoProgress, text("Missed"), text("none")};
    end->EventInfos[0].Descriptions[1] = {Result::MaxProgress, text("Done!"), text("all")};
    end->EventInfos[1].Type = EventType::Event2;
    end->EventInfos[1].CompletedImage = Child(*root, "GalaDone");
    end->EventInfos[1].ExpiredImage = Child(*root, "GalaOver");
    end->EventInfos[1].Descriptions.resize(1);

    // The completed picture belongs to the maximum result; any other result tried here shows the
    // expired one. Pictures of the other event type are switched off either way.
    end->SetEventData(EventType::Event1, Result::MaxProgress);
    EXPECT_TRUE(end->EventInfos[0].CompletedImage->GetActiveSelf());
    EXPECT_FALSE(end->EventInfos[0].ExpiredImage->GetActiveSelf());
    EXPECT_FALSE(end->EventInfos[1].CompletedImage->GetActiveSelf());
    EXPECT_FALSE(end->EventInfos[1].ExpiredImage->GetActiveSelf());
    EXPECT_EQ(end->DescriptionHeaderLabel->GetText(), "Done!");
    end->SetEventData(EventType::Event1, Result::MoreThanHalfProgress);  // no such description: the first
    EXPECT_FALSE(end->EventInfos[0].CompletedImage->GetActiveSelf());
    EXPECT_TRUE(end->EventInfos[0].ExpiredImage->GetActiveSelf());
    EXPECT_EQ(end->DescriptionHeaderLabel->GetText(), "Missed");
    EXPECT_EQ(end->DescriptionBodyLabel->GetText(), "none");
}

TEST_F(KoEventViewsTest, RewardsDialogFillsUpToThreePrizesAndPlaysTheAnimatorForTheirCount) {
    // One trace shared by the three animators, so it shows which of them played and in what order.
    std::vector<std::string> trace;
    auto root = MakeObject("Rewards", false);
    auto view = root->AddComponent<KoEventRewardsDialogView>();
    std::shared_ptr<RecordingPrizeView> prizes[3];
    for (auto& prize : prizes) prize = std::make_shared<RecordingPrizeView>();
    view->PrizeView1 = prizes[0];
    view->PrizeView2 = prizes[1];
    view->PrizeView3 = prizes[2];
    view->PrizeAnimator1 = std::make_shared<RecordingInOut>("One", trace);
    view->PrizeAnimator2 = std::make_shared<RecordingInOut>("Two", trace);
    view->PrizeAnimator3 = std::make_shared<RecordingInOut>("Three", trace);

    // With no prizes added the call logs and starts no animator, instead of failing.
    VoYieldInstruction::DisposeChain(view->AnimatePrizes());
    EXPECT_EQ(LogCount("No prizes set"), 1);
    EXPECT_TRUE(trace.empty());

    view->AddPrize(ConsumableType::Gold, 250);
    view->AddPrize(ConsumableType::Hammer, 0);
    VoYieldInstruction::DisposeChain(view->AnimatePrizes());
    // One animator is picked by the number of prizes, not one per prize: two prizes play the
    // second animator alone.
    EXPECT_EQ(trace, std::vector<std::string>{"Two.In"});
    EXPECT_EQ(prizes[0]->text, "250");
    EXPECT_EQ(prizes[1]->image, ConsumableType::Hammer);
    // A quantity of 0 shows the picture without an amount, as in the reward preview.
    EXPECT_EQ(prizes[1]->text, "");

    view->AddPrize(ConsumableType::Shifter, 1);
    // The fourth prize is logged and dropped, so the third view keeps its picture and the count
    // stays at three, which selects the third animator below.
    view->AddPrize(ConsumableType::StartBomb, 1);
    EXPECT_EQ(LogCount("Can't display more than 3 prizes"), 1);
    EXPECT_EQ(prizes[2]->image, ConsumableType::Shifter);
    VoYieldInstruction::DisposeChain(view->AnimatePrizes());
    // Only the last entry is compared, because the trace still holds the earlier run with two
    // prizes.
    EXPECT_EQ(trace.back(), "Three.In");
}

}  // namespace
