#pragma once
// A reward item shown as one of nine pictures placed in the scene, with its
// quantity from two up. The daily-bonus and promo-reward dialogs use it.
//
//     prize.SetPrizeImage(ConsumableType::StartBomb, 3);

#include <memory>

#include "game/config/KoConsumable.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

class KoPrizeImageView : public platform::Component {
public:
    struct Parts {
        std::shared_ptr<platform::SceneObject> HammerObject, ShifterObject, StartBurstObject, StartSuperwildObject,
            DoubleLaserObject, StartRocketsObject, StartBombObject, CoinObject, InfiniteLivesObject;
        std::shared_ptr<platform::Text> QuantityText;
    };

    explicit KoPrizeImageView(Parts parts) : _parts(std::move(parts)) {}

    // Shows only the type's picture (the hammer's for types without one) and,
    // from two up, the quantity; below two the quantity's object hides.
    void SetPrizeImage(ConsumableType type, int quantity);

private:
    Parts _parts;
};
