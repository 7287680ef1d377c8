/*
 * Maps the hub's and the task sequences' dialog kinds to new dialog states and gives the journal
 * its notices. A request is either answered here or passed to the wrapped object in _others or
 * _video, and both classes also work without one. The states made here are fresh on each call.
 */
#include "game/dialogs/KoMapRelicEventDialogs.h"

#include "game/dialogs/KoDialogTokens.h"
#include "game/dialogs/KoEventDialogs.h"
#include "game/dialogs/KoNoticeDialogs.h"
#include "game/dialogs/KoRelicDialogs.h"

std::shared_ptr<VoState> KoMapRelicEventDialogs::MakeDialogState(KoTaskDialogKind kind) {
    if (kind == KoTaskDialogKind::RelicClaim) return std::make_shared<KoStateRelicClaimDialog>();
    return _others ? _others->MakeDialogState(kind) : nullptr;
}

std::shared_ptr<VoState> KoMapRelicEventDialogs::MakeHubDialog(KoHubDialog dialog) {
    switch (dialog) {
        case KoHubDialog::EventStart: return std::make_shared<KoStateEventStartDialog>();
        case KoHubDialog::EventEnd: return std::make_shared<KoStateEventEndDialog>();
        case KoHubDialog::Stars: return std::make_shared<KoStateStarsDialog>();
        case KoHubDialog::RelicCollection: return std::make_shared<KoStateRelicCollectionDialog>();
        default: return nullptr;
    }
}

KoHubSignal KoMapRelicEventDialogs::Classify(const std::any& data) {
    if (KoIsToken(data, KoStateEventStartDialog::ActionButtonPressed)) return KoHubSignal::EventStartAction;
    return KoHubSignal::None;
}

std::shared_ptr<VoState> KoTodoNoticeNeighbours::MakeNotEnoughStarsDialog() {
    return std::make_shared<KoStateNotEnoughStarsDialog>();
}

std::shared_ptr<VoState> KoTodoNoticeNeighbours::MakeCollectableInfoDialog() {
    return std::make_shared<KoStateCollectableInfoDialog>();
}

// The three video calls act as one unit: without _video they give a null state, an empty placement
// and false, so no result passes as a finished video.
std::shared_ptr<VoState> KoTodoNoticeNeighbours::MakeRewardedVideoState() {
    return _video ? _video->MakeRewardedVideoState() : nullptr;
}

std::string KoTodoNoticeNeighbours::ToDoVideoPlacement() {
    return _video ? _video->ToDoVideoPlacement() : std::string();
}

bool KoTodoNoticeNeighbours::IsRewardedVideoComplete(const std::any& result) {
    return _video && _video->IsRewardedVideoComplete(result);
}

bool KoTodoNoticeNeighbours::IsNotEnoughStarsAction(const std::any& result) {
    return KoIsToken(result, KoStateNotEnoughStarsDialog::ActionButtonPressed);
}
