#pragma once
// A reward item (a ConsumableType with an amount) shown by switching on one
// of the pictures placed in the scene. Every reference is optional. It
// resets when it wakes; a caller showing one prize at a time resets first:
//
//     prize.Reset();
//     prize.SetImage(ConsumableType::Hammer);
//     prize.SetText("x3");

#include <memory>
#include <string>

#include "engine/core/scenes/VoComponent.h"
#include "engine/core/scenes/VoUIText.h"
#include "game/config/KoConsumable.h"
#include "platform/engine/SceneObject.h"

class KoConsumablePrizeView : public VoComponent {
public:
    struct Parts {
        std::shared_ptr<VoUIText> Text;
        std::shared_ptr<platform::SceneObject> TextBackgroundImage;
        std::shared_ptr<platform::SceneObject> GoldImage, HammerImage, ShifterImage, StartBurstImage,
            StartSuperwildImage, DoubleLaserImage, StartRocketsImage, StartBombImage, ContinueTokenImage, LivesImage,
            LivesRefillImage, InfiniteLivesImage;
    };

    explicit KoConsumablePrizeView(Parts parts) : _parts(std::move(parts)) {}

    // A picture has been switched on since the last reset.
    bool ImageSet() const noexcept { return _imageSet; }

    // Hides every picture and the text background, empties the text.
    void Reset();
    // Switches on the type's picture; nothing else is hidden.
    void SetImage(ConsumableType type);
    // The text background shows exactly while the text is not empty.
    void SetText(const std::string& text);

protected:
    void DoValidate() override {}
    void DoAwake() override { Reset(); }
    void DoStart() override {}

private:
    platform::SceneObject* ImageOf(ConsumableType type) const noexcept;

    Parts _parts;
    bool _imageSet = false;
};
