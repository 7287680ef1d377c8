// The display-text reports of the adventure, loading-tip and powerup assets.

#include "game/config/KoAdventureData.h"
#include "game/config/KoLoadingTipData.h"
#include "game/config/KoPowerupData.h"

#include <memory>

#include "engine/presentation/VoTextKeySuggestion.h"

namespace {

// A key made of the type prefix and the prefix the tooling gives the asset.
std::shared_ptr<VoTextKeySuggestion> ParentPrefixKey(std::optional<std::string> typePrefix) {
    auto suggestion = std::make_shared<VoTextKeySuggestion>();
    suggestion->SetTypePrefix(std::move(typePrefix));
    suggestion->UseParentPrefixAsKey = true;
    return suggestion;
}

// A key under the prefix alone, awaiting an item key.
std::shared_ptr<VoTextKeySuggestion> PrefixKey(std::string prefix) {
    auto suggestion = std::make_shared<VoTextKeySuggestion>();
    suggestion->SetPrefix(std::move(prefix));
    suggestion->SetIncludeParentPrefix(false);
    return suggestion;
}

}  // namespace

VoDisplayTextInfoList KoAdventureData::GetDisplayTextInfo() {
    return {CreateDisplayTextInfo(_adventureNameText, ParentPrefixKey("AdventureName")),
            CreateDisplayTextInfo(_adventureSubtitle, ParentPrefixKey("AdventureSubtitle"))};
}

VoDisplayTextInfoList KoLoadingTipData::GetDisplayTextInfo() {
    return {CreateDisplayTextInfo(_tip, ParentPrefixKey(std::nullopt))};
}

VoDisplayTextInfoList KoPowerupData::GetDisplayTextInfo() {
    return {CreateDisplayTextInfo(_nameText, PrefixKey("PowerUpName")),
            CreateDisplayTextInfo(_descriptionText, PrefixKey("PowerUpDesc"))};
}
