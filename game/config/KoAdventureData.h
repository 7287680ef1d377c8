#pragma once
// An adventure, a chapter of the map story: its id (the player's record
// keeps each adventure's state under it), name and subtitle. An authored
// asset; the engine fills the serialised fields and reports its
// serialisation moments, after which older plain names are brought forward.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/config/text/VoDisplayText.h"
#include "engine/config/text/VoLocalizedAssetObject.h"
#include "platform/engine/SerializationCallbacks.h"

class KoAdventureData : public VoLocalizedAssetObject, public platform::ISerializationCallbackReceiver {
public:
    // Serialised by the engine under these names, in this order.
    std::optional<std::string> _adventureId;
    // Plain name of older assets.
    std::optional<std::string> _adventureName;
    VoDisplayText _adventureNameText;
    VoDisplayText _adventureSubtitle;

    const std::optional<std::string>& AdventureId() const noexcept { return _adventureId; }
    std::optional<std::string> AdventureName() const { return _adventureNameText.LocalizedText(); }
    std::optional<std::string> AdventureSubTitle() const { return _adventureSubtitle.LocalizedText(); }

    // Name, then subtitle; each key is the type prefix and the tooling's prefix.
    VoDisplayTextInfoList GetDisplayTextInfo() override;
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override { UpgradeForWWL(_adventureNameText, _adventureName); }
};
