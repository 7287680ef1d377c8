#pragma once
// A powerup as the shop and the buy-powerup dialog show it: its name,
// description and the units one purchase grants. An authored asset; older
// plain texts are brought forward after the engine has read it.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/config/text/VoDisplayText.h"
#include "engine/config/text/VoLocalizedAssetObject.h"
#include "platform/engine/SerializationCallbacks.h"

class KoPowerupData : public VoLocalizedAssetObject, public platform::ISerializationCallbackReceiver {
public:
    // Serialised by the engine under these names, in this order.
    std::optional<std::string> _name;
    VoDisplayText _nameText;
    std::optional<std::string> _description;
    VoDisplayText _descriptionText;
    int32_t _purchaseQuantity = 0;

    std::optional<std::string> Name() const { return _nameText.LocalizedText(); }
    std::optional<std::string> Description() const { return _descriptionText.LocalizedText(); }
    int32_t PurchaseQuantity() const noexcept { return _purchaseQuantity; }

    // Name, then description; each key awaits the tooling's item key.
    VoDisplayTextInfoList GetDisplayTextInfo() override;
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override {
        UpgradeForWWL(_nameText, _name);
        UpgradeForWWL(_descriptionText, _description);
    }
};
