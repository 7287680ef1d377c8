/*
 * Switches on the scene picture that fits a reward type and writes the text beside it, for two
 * views. KoConsumablePrizeView works in separate steps: Reset hides everything, then SetImage and
 * SetText fill it. KoPrizeImageView does the whole change in one call, hiding its pictures before
 * it shows the new one. The parts are scene objects that may be unset or already destroyed, so
 * both views check them before use.
 */
#include "game/dialogs/KoConsumablePrizeView.h"
#include "game/dialogs/KoPrizeImageView.h"

namespace {

// Unset and destroyed objects are skipped, which lets a scene leave out pictures it does not need.
void SetActive(const std::shared_ptr<platform::SceneObject>& object, bool active) {
    if (object && !object->IsDestroyed()) object->SetActive(active);
}

}  // namespace

// ---- KoConsumablePrizeView ------------------------------------------------------

platform::SceneObject* KoConsumablePrizeView::ImageOf(ConsumableType type) const noexcept {
    // Null means either a type without a picture or a picture not set in the scene; SetImage
    // treats the two alike.
    switch (type) {
        case ConsumableType::Gold: return _parts.GoldImage.get();
        case ConsumableType::Hammer: return _parts.HammerImage.get();
        case ConsumableType::Shifter: return _parts.ShifterImage.get();
        case ConsumableType::StartBurst: return _parts.StartBurstImage.get();
        case ConsumableType::StartSuperwild: return _parts.StartSuperwildImage.get();
        case ConsumableType::DoubleLaser: return _parts.DoubleLaserImage.get();
        case ConsumableType::StartRockets: return _parts.StartRocketsImage.get();
        case ConsumableType::StartBomb: return _parts.StartBombImage.get();
        case ConsumableType::ContinueToken: return _parts.ContinueTokenImage.get();
        case ConsumableType::Lives: return _parts.LivesImage.get();
        case ConsumableType::LivesRefill: return _parts.LivesRefillImage.get();
        case ConsumableType::InfiniteLivesMinutes: return _parts.InfiniteLivesImage.get();
        default: return nullptr;
    }
}

void KoConsumablePrizeView::Reset() {
    // The list holds addresses, so the shared pointers are not copied. A picture added to ImageOf
    // must be added here too, or it would stay visible after a reset.
    for (const auto* image :
         {&_parts.GoldImage, &_parts.HammerImage, &_parts.ShifterImage, &_parts.StartBurstImage,
          &_parts.StartSuperwildImage, &_parts.DoubleLaserImage, &_parts.StartRocketsImage, &_parts.StartBombImage,
          &_parts.ContinueTokenImage, &_parts.LivesImage, &_parts.LivesRefillImage, &_parts.InfiniteLivesImage})
        SetActive(*image, false);
    if (_parts.Text && !_parts.Text->IsDestroyed()) _parts.Text->SetText(std::string());
    SetActive(_parts.TextBackgroundImage, false);
    _imageSet = false;
}

// Adds a picture without hiding the one before. Two calls with different types and no Reset
// between them leave both pictures on.
void KoConsumablePrizeView::SetImage(ConsumableType type) {
    platform::SceneObject* image = ImageOf(type);
    if (image != nullptr && !image->IsDestroyed()) image->SetActive(true);
    // Set even when no picture was found: the flag says that SetImage ran, not that something is
    // visible.
    _imageSet = true;
}

void KoConsumablePrizeView::SetText(const std::string& text) {
    if (_parts.Text && !_parts.Text->IsDestroyed()) _parts.Text->SetText(text);
    // The background follows the text, so an empty string leaves no bare plate on the screen.
    SetActive(_parts.TextBackgroundImage, !text.empty());
}

// ---- KoPrizeImageView -----------------------------------------------------------

void KoPrizeImageView::SetPrizeImage(ConsumableType type, int quantity) {
    const std::shared_ptr<platform::SceneObject>* pictures[] = {
        &_parts.HammerObject,         &_parts.ShifterObject,     &_parts.StartBurstObject,
        &_parts.StartSuperwildObject, &_parts.DoubleLaserObject, &_parts.StartRocketsObject,
        &_parts.StartBombObject,      &_parts.CoinObject,        &_parts.InfiniteLivesObject};
    // Everything goes off first, so a view used again for another type does not show two pictures
    // at once.
    for (const auto* picture : pictures) SetActive(*picture, false);

    switch (type) {
        case ConsumableType::Gold: SetActive(_parts.CoinObject, true); break;
        case ConsumableType::Shifter: SetActive(_parts.ShifterObject, true); break;
        case ConsumableType::StartBurst: SetActive(_parts.StartBurstObject, true); break;
        case ConsumableType::StartSuperwild: SetActive(_parts.StartSuperwildObject, true); break;
        case ConsumableType::StartRockets: SetActive(_parts.StartRocketsObject, true); break;
        case ConsumableType::StartBomb: SetActive(_parts.StartBombObject, true); break;
        case ConsumableType::DoubleLaser: SetActive(_parts.DoubleLaserObject, true); break;
        case ConsumableType::InfiniteLivesMinutes: SetActive(_parts.InfiniteLivesObject, true); break;
        // Hammer, ContinueToken, Lives, LivesRefill and anything else.
        default: SetActive(_parts.HammerObject, true); break;
    }

    const std::shared_ptr<platform::Text>& quantityText = _parts.QuantityText;
    // The text is optional. The picture has been chosen by now, so leaving here still shows the
    // prize.
    if (!quantityText || quantityText->IsDestroyed()) return;
    // A single item is shown by its picture alone: 1 hides the text object, as zero and negative
    // values do, while 3 writes "3".
    if (quantity < 2) {
        if (platform::SceneObject* object = quantityText->GetSceneObject()) object->SetActive(false);
    } else {
        quantityText->SetText(std::to_string(quantity));
    }
}
