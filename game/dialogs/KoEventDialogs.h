#pragma once
// The timed-event dialogs:
// - start: announces an event; when it stops, however it was closed, an
//   event not yet started counts as in progress (and is saved at once);
// - end: tells that an event is over and how far the player got;
// - rewards: grants the prizes of the event level just reached while it
//   opens, then lets the player open the reward; the back key is ignored.
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateEventStartDialog>(), eventState);   // KoEventState*
//     co_yield VoStateYield::PushState(std::make_shared<KoStateEventRewardsDialog>(),
//                                      std::vector<std::any>{reward, npcTemplate});  // KoEventReward*, VoTemplateAsset*
//
// The event views of the game flow carry the pictures and texts; each
// dialog's scene holds one on a root of its own beside the dialog's
// two-button view, which the state drives and which shows the event view
// when it activates. Main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/backend/KoPlayerData.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/dialogs/KoDialogState.h"
#include "game/meta/KoEventDialogViews.h"

class KoMainHudView;
class KoMainHudView_Puzzle;
class VoTemplateAsset;

// A two-button view that drives one of the game flow's event views.
template <class Content>
class KoEventDialogFrame : public KoTwoButtonDialogView {
public:
    KoEventDialogFrame(References buttons, std::shared_ptr<Content> content)
        : KoTwoButtonDialogView(std::move(buttons)), _content(std::move(content)) {}

    Content* EventView() const noexcept { return _content.get(); }

protected:
    void DoAwake() override {
        KoTwoButtonDialogView::DoAwake();
        VoAssert::IsNotNull(_content.get(), "Expected object to not be null.", {}, {}, {}, this);
    }

private:
    std::shared_ptr<Content> _content;
};

class KoEventStartDialogFrame final : public KoEventDialogFrame<KoEventStartDialogView> {
public:
    using KoEventDialogFrame::KoEventDialogFrame;
};
class KoEventEndDialogFrame final : public KoEventDialogFrame<KoEventEndDialogView> {
public:
    using KoEventDialogFrame::KoEventDialogFrame;
};
class KoEventRewardsDialogFrame final : public KoEventDialogFrame<KoEventRewardsDialogView> {
public:
    using KoEventDialogFrame::KoEventDialogFrame;
};

class KoStateEventStartDialog final : public KoTwoButtonDialogState<KoEventStartDialogFrame> {
public:
    static constexpr const char* Name = "Event Start Dialog";
    using EventType = KoConfigGameEvent::EventType;

    KoStateEventStartDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    void DoStop(const std::string& nextStateName) override;

    const std::string& EventId() const noexcept { return _eventId; }
    EventType Type() const noexcept { return _eventType; }

protected:
    void ActivateDialogView(KoEventStartDialogFrame& view) override;

private:
    std::string _eventId;
    EventType _eventType = EventType::None;
};

class KoStateEventEndDialog final : public KoTwoButtonDialogState<KoEventEndDialogFrame> {
public:
    static constexpr const char* Name = "Event End Dialog";
    using EventType = KoConfigGameEvent::EventType;
    using EventProgressResult = KoEventEndDialogView::EventProgressResult;

    KoStateEventEndDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    EventType Type() const noexcept { return _eventType; }
    EventProgressResult Result() const noexcept { return _eventResult; }

protected:
    void ActivateDialogView(KoEventEndDialogFrame& view) override;

private:
    EventType _eventType = EventType::None;
    EventProgressResult _eventResult = EventProgressResult::NoProgress;
};

class KoStateEventRewardsDialog final : public KoTwoButtonDialogState<KoEventRewardsDialogFrame> {
public:
    static constexpr const char* Name = "Event Rewards Dialog";
    static constexpr const char* GrantLocation = "event_rewards_dialog";

    KoStateEventRewardsDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessKeys() override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

protected:
    void ActivateDialogView(KoEventRewardsDialogFrame& view) override;

private:
    // Grants the reward's items; those granted are shown when the view is up.
    void Grant();
    void PlaceTemplates(KoEventRewardsDialogView& view);
    VoYieldInstruction* OpenReward(KoEventRewardsDialogView& view);

    KoConfigGameEvent::KoEventReward* _eventReward = nullptr;
    VoTemplateAsset* _npcTemplate = nullptr;
    std::vector<std::pair<ConsumableType, int>> _granted;
    std::weak_ptr<KoMainHudView> _mainHud;
    std::weak_ptr<KoMainHudView_Puzzle> _mainHudPuzzle;
};
