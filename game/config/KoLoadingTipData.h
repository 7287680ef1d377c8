#pragma once
// A story tip of the loading screen: its id (the player's record stores the
// current story tip under it), picture, text and how many more times it may
// appear. An authored asset; older plain tip texts are brought forward
// after the engine has read it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/config/text/VoDisplayText.h"
#include "engine/config/text/VoLocalizedAssetObject.h"
#include "platform/engine/SerializationCallbacks.h"
#include "platform/engine/Sprite.h"

class KoLoadingTipData : public VoLocalizedAssetObject, public platform::ISerializationCallbackReceiver {
public:
    // Serialised by the engine under these names, in this order.
    std::optional<std::string> _tipSaveId;
    std::shared_ptr<platform::Sprite> _tipSprite;
    // Plain text of older assets.
    std::optional<std::string> _tipText;
    VoDisplayText _tip;
    // Becoming the current story tip sets the player's remaining count to this plus one.
    int32_t _extraTimesTipCanAppear = 0;

    const std::optional<std::string>& TipSaveId() const noexcept { return _tipSaveId; }
    const std::shared_ptr<platform::Sprite>& TipSprite() const noexcept { return _tipSprite; }
    std::optional<std::string> TipText() const { return _tip.LocalizedText(); }
    int32_t ExtraTimesTipCanAppear() const noexcept { return _extraTimesTipCanAppear; }

    // The tip; its key is the tooling's prefix alone.
    VoDisplayTextInfoList GetDisplayTextInfo() override;
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override { UpgradeForWWL(_tip, _tipText); }
};
