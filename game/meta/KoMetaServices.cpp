#include "game/meta/KoMetaServices.h"

#include "game/meta/KoTaskEventObjects.h"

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
