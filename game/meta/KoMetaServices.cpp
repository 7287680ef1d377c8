#include "game/meta/KoMetaServices.h"

#include "game/meta/KoFlowSwitches.h"
#include "game/meta/KoTaskEventObjects.h"

IKoMapTransitions* KoMetaServices::Transitions() {
    if (!_transitions) _transitions = std::make_shared<KoShippedMapTransitions>();
    return _transitions.get();
}

void KoMetaServices::Clear() {
    _sound.reset();
    _dialogs.reset();
    _transitions.reset();
    _chestHud.reset();
    _analytics.reset();
    _hub.reset();
}

const std::shared_ptr<const KoShowDialog::DayCompleteTutorialMarker>& KoShowDialog::ShowDayCompleteTutorialObject() {
    static const auto marker = std::make_shared<const DayCompleteTutorialMarker>();
    return marker;
}
