#pragma once
// The shop's scene view and its offers: bundles placed in the scene with
// their product ids, and gold packs built at run time from a template, one
// per "gold..." product the store shows. The list shows what fits above the
// fold (at most two bundles, then as many gold packs as fit) until the
// more-offers button expands it.
//
//     view.PopulateBundleViews(store);
//     view.PopulateGoldViews(store);
//     view.FillVisibleSpace(store);
//     ...
//     view.ExpandStore(store);           // the more-offers button
//
// The references are set in the scene before the view wakes. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scenes/VoComponent.h"
#include "engine/core/scenes/VoUIText.h"
#include "engine/presentation/VoButton.h"
#include "game/dialogs/KoTwoButtonDialogView.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

class IKoStore;

// One offer of the shop; an empty product id means no offer.
class KoShopPurchaseView : public VoComponent {
public:
    std::string ProductId;

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}
};

// A gold pack: its gold amount, its price and its buy button.
class KoShopGoldPurchaseView : public KoShopPurchaseView {
public:
    KoShopGoldPurchaseView(std::shared_ptr<VoUIText> goldValueText, std::shared_ptr<VoUIText> purchasePriceText,
                           std::shared_ptr<VoButton> purchaseButton)
        : _goldValueText(goldValueText), _purchasePriceText(purchasePriceText), _purchaseButton(purchaseButton) {}

    VoUIText* GoldValueText() const noexcept { return _goldValueText.Get(); }
    VoUIText* PurchasePriceText() const noexcept { return _purchasePriceText.Get(); }
    std::shared_ptr<VoButton> PurchaseButton() const { return _purchaseButton.Lock(); }

protected:
    void DoAwake() override;

private:
    platform::Ref<VoUIText> _goldValueText;
    platform::Ref<VoUIText> _purchasePriceText;
    platform::Ref<VoButton> _purchaseButton;
};

// A bundle of gold, tools and boosts. Each amount text and boost display is
// optional; title, price and buy button are asserted when it wakes.
class KoShopBundlePurchaseView : public KoShopPurchaseView {
public:
    struct Parts {
        std::shared_ptr<VoUIText> TitleText, BundlePrice, GoldAmount, HammerAmount, ShifterAmount;
        std::shared_ptr<platform::SceneObject> StartBurstDisplay;
        std::shared_ptr<VoUIText> StartBurstAmount;
        std::shared_ptr<platform::SceneObject> StartSuperwildDisplay;
        std::shared_ptr<VoUIText> StartSuperwildAmount;
        std::shared_ptr<platform::SceneObject> DoubleLaserDisplay;
        std::shared_ptr<VoUIText> DoubleLaserAmount;
        std::shared_ptr<platform::SceneObject> StartRocketsDisplay;
        std::shared_ptr<VoUIText> StartRocketsAmount;
        std::shared_ptr<platform::SceneObject> StartBombDisplay;
        std::shared_ptr<VoUIText> StartBombAmount;
        std::shared_ptr<VoButton> CtaButton;
    };

    explicit KoShopBundlePurchaseView(Parts parts) : _parts(std::move(parts)) {}

    VoUIText* TitleText() const noexcept { return Live(_parts.TitleText); }
    VoUIText* BundlePrice() const noexcept { return Live(_parts.BundlePrice); }
    VoUIText* GoldAmount() const noexcept { return Live(_parts.GoldAmount); }
    VoUIText* HammerAmount() const noexcept { return Live(_parts.HammerAmount); }
    VoUIText* ShifterAmount() const noexcept { return Live(_parts.ShifterAmount); }
    platform::SceneObject* StartBurstDisplay() const noexcept { return Live(_parts.StartBurstDisplay); }
    VoUIText* StartBurstAmount() const noexcept { return Live(_parts.StartBurstAmount); }
    platform::SceneObject* StartSuperwildDisplay() const noexcept { return Live(_parts.StartSuperwildDisplay); }
    VoUIText* StartSuperwildAmount() const noexcept { return Live(_parts.StartSuperwildAmount); }
    platform::SceneObject* DoubleLaserDisplay() const noexcept { return Live(_parts.DoubleLaserDisplay); }
    VoUIText* DoubleLaserAmount() const noexcept { return Live(_parts.DoubleLaserAmount); }
    platform::SceneObject* StartRocketsDisplay() const noexcept { return Live(_parts.StartRocketsDisplay); }
    VoUIText* StartRocketsAmount() const noexcept { return Live(_parts.StartRocketsAmount); }
    platform::SceneObject* StartBombDisplay() const noexcept { return Live(_parts.StartBombDisplay); }
    VoUIText* StartBombAmount() const noexcept { return Live(_parts.StartBombAmount); }
    std::shared_ptr<VoButton> CtaButton() const {
        return _parts.CtaButton && !_parts.CtaButton->IsDestroyed() ? _parts.CtaButton : nullptr;
    }

protected:
    void DoAwake() override;

private:
    template <class T>
    static T* Live(const std::shared_ptr<T>& object) noexcept {
        return object && !object->IsDestroyed() ? object.get() : nullptr;
    }

    Parts _parts;
};

class KoShopDialogView : public KoTwoButtonDialogView {
public:
    struct Parts {
        std::shared_ptr<VoUIText> GoldDisplayText;
        std::shared_ptr<VoButton> MoreOffersButton;
        // The visible list area.
        std::shared_ptr<platform::RectTransform> PurchaseViewsViewport;
        // The gold packs' parent.
        std::shared_ptr<platform::SceneObject> PurchaseViewsContainer;
        // Its root holds a KoShopGoldPurchaseView.
        std::shared_ptr<platform::SceneObject> GoldPurchaseViewTemplate;
        // In the order the scene lists them.
        std::vector<std::shared_ptr<KoShopBundlePurchaseView>> BundlePurchaseViews;
    };

    KoShopDialogView(References references, Parts parts);

    VoUIText* GoldDisplayText() const noexcept { return _goldDisplayText.Get(); }
    IVoButton* MoreOffersButton() const noexcept { return _moreOffersButton.Get(); }
    const std::vector<std::shared_ptr<KoShopBundlePurchaseView>>& BundlePurchaseViews() const noexcept {
        return _parts.BundlePurchaseViews;
    }
    const std::vector<std::shared_ptr<KoShopGoldPurchaseView>>& GoldPurchaseViews() const noexcept {
        return _goldPurchaseViews;
    }

    // Fills each bundle whose product the store shows, then hides every bundle.
    void PopulateBundleViews(const IKoStore& store);
    // Builds one hidden gold pack per shown product whose id starts with "gold".
    void PopulateGoldViews(const IKoStore& store);
    // Shows at most two bundles, then the gold packs that fit the viewport's
    // height below them and the more-offers button, which goes last.
    void FillVisibleSpace(const IKoStore& store);
    // Hides the more-offers button and shows every offer the store shows.
    void ExpandStore(const IKoStore& store);

protected:
    void DoAwake() override;

private:
    Parts _parts;
    platform::Ref<VoUIText> _goldDisplayText;
    platform::Ref<VoButton> _moreOffersButton;
    std::vector<std::shared_ptr<KoShopGoldPurchaseView>> _goldPurchaseViews;
};

// The gold in the current language's digit grouping.
std::string KoFormatGold(int amount);
