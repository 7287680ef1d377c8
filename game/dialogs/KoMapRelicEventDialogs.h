#pragma once
// Binds the relic, timed-event and star dialogs to the seams through which
// the map hub, the task sequences and the journal open them: the hub's
// event start and end, stars and relic book dialogs; the task sequences'
// relic claim; the journal's not-enough-stars notice and collectable info.
//
//     KoMetaServices::SetDialogs(std::make_shared<KoMapTaskDialogs>(std::make_shared<KoMapRelicEventDialogs>()));
//     KoTodoDialogNeighbours::Set(std::make_shared<KoTodoNoticeNeighbours>(rewardedVideoNeighbours));
//     // in the hub's neighbours:
//     if (auto state = KoMapRelicEventDialogs::MakeHubDialog(dialog)) return state;
//     if (KoHubSignal signal = KoMapRelicEventDialogs::Classify(data); signal != KoHubSignal::None) return signal;

#include <any>
#include <memory>
#include <string>

#include "game/dialogs/KoTodoDialogNeighbours.h"
#include "game/meta/KoMetaServices.h"

class KoMapRelicEventDialogs final : public IKoTaskDialogs {
public:
    // The kinds these dialogs do not cover are made by the others, when given.
    explicit KoMapRelicEventDialogs(std::shared_ptr<IKoTaskDialogs> others = nullptr) : _others(std::move(others)) {}

    std::shared_ptr<VoState> MakeDialogState(KoTaskDialogKind kind) override;

    // EventStart, EventEnd, Stars and RelicCollection; null for the hub's other dialogs.
    static std::shared_ptr<VoState> MakeHubDialog(KoHubDialog dialog);
    // The event start dialog's action result as EventStartAction; None for any other data.
    static KoHubSignal Classify(const std::any& data);

private:
    std::shared_ptr<IKoTaskDialogs> _others;
};

// The journal's neighbours with the not-enough-stars notice and the
// collectable info made here; the rewarded video is the other neighbours'
// (none without them).
class KoTodoNoticeNeighbours final : public IKoTodoDialogNeighbours {
public:
    explicit KoTodoNoticeNeighbours(std::shared_ptr<IKoTodoDialogNeighbours> video = nullptr)
        : _video(std::move(video)) {}

    std::shared_ptr<VoState> MakeNotEnoughStarsDialog() override;
    std::shared_ptr<VoState> MakeCollectableInfoDialog() override;
    std::shared_ptr<VoState> MakeRewardedVideoState() override;
    std::string ToDoVideoPlacement() override;
    bool IsRewardedVideoComplete(const std::any& result) override;
    bool IsNotEnoughStarsAction(const std::any& result) override;

private:
    std::shared_ptr<IKoTodoDialogNeighbours> _video;
};
