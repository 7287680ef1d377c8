/*
 * Each call makes a fresh key suggestion and moves it along, so no two calls share one.
 */
#include "engine/presentation/VoDisplayTextContainer.h"

#include "engine/presentation/VoTextKeySuggestion.h"

VoDisplayTextInfoList VoDisplayTextContainer::GetDisplayTextInfo() {
    auto suggestion = std::make_shared<VoTextKeySuggestion>();
    suggestion->SetItemKey(std::string());
    return {CreateDisplayTextInfo(_text, std::move(suggestion))};
}
