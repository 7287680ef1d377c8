/*
 * Turns the store's products into the offers a shop dialog lists and decides which of them are
 * visible. The two populate steps write prices and amounts and leave the offers they handle
 * inactive. The layout step then activates the first offers for the viewport, and expanding
 * activates the others. Gold packs are filtered by the store once, when they are built, and kept
 * in _goldPurchaseViews for the two later steps, so populating must come first. Bundles are
 * checked against the store again at each step.
 */
#include "game/dialogs/KoShopDialogView.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/presentation/VoLocalizationManager.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/IKoStore.h"
#include "game/dialogs/KoStartPuzzleDialogView.h"

namespace {

// Accepts null so that a bundle's optional texts can be passed straight from their accessors.
void SetText(VoUIText* label, std::string text) {
    if (label != nullptr) label->SetText(std::move(text));
}

void SetActive(platform::SceneObject* object, bool active) {
    // A shared pointer can outlive the scene's own object, so a destroyed object is skipped just
    // like a null one.
    if (object != nullptr && !object->IsDestroyed()) object->SetActive(active);
}

// Gives null for a missing or destroyed component; SetActive and Height both accept that null, so
// callers can nest the calls without checks.
platform::SceneObject* ObjectOf(const platform::Component* component) {
    return component != nullptr && !component->IsDestroyed() ? component->GetSceneObject() : nullptr;
}

// The height of the object's rectangle; 0 without one.
float Height(const platform::SceneObject* object) {
    if (object == nullptr) return 0.0f;
    auto rect = object->GetComponent<platform::RectTransform>();
    return rect ? rect->GetRect().height : 0.0f;
}

// The empty id is tested first, so the store is not asked about a view that has no offer.
bool Shows(const IKoStore& store, const KoShopPurchaseView& view) {
    return !view.ProductId.empty() && store.IsProductVisibleInStore(view.ProductId);
}

}  // namespace

std::string KoFormatGold(int amount) { return VoLocalizationManager::Instance().FormatInt(amount); }

void KoShopGoldPurchaseView::DoAwake() {
    VoAssert::IsNotNull(_goldValueText.Get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_purchasePriceText.Get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_purchaseButton.Get(), "Expected object to not be null.", {}, {}, {}, this);
}

void KoShopBundlePurchaseView::DoAwake() {
    VoAssert::IsNotNull(TitleText(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(BundlePrice(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(CtaButton().get(), "Expected object to not be null.", {}, {}, {}, this);
}

// The two refs read from _parts and not from the parameter, which has been moved from by then.
// This relies on _parts being declared before them, since members are initialised in declaration
// order.
KoShopDialogView::KoShopDialogView(References references, Parts parts)
    : KoTwoButtonDialogView(std::move(references)),
      _parts(std::move(parts)),
      _goldDisplayText(_parts.GoldDisplayText),
      _moreOffersButton(_parts.MoreOffersButton) {}

void KoShopDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    VoAssert::IsNotNull(_goldDisplayText.Get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_moreOffersButton.Get(), "Expected object to not be null.", {}, {}, {}, this);
    if (auto more = _moreOffersButton.Lock()) RegisterButton(more);
    // Bundles stand in the scene already, so their buttons are registered on waking; gold packs do
    // not exist yet and register theirs in PopulateGoldViews.
    for (const auto& bundle : _parts.BundlePurchaseViews) {
        if (!bundle) continue;
        if (auto buy = bundle->CtaButton()) RegisterButton(buy);
    }
}

void KoShopDialogView::PopulateBundleViews(const IKoStore& store) {
    std::shared_ptr<KoGameConfig> config = KoGameConfigIfLoaded();
    // Without a loaded config no boost counts as legal, so the boost displays are hidden and their
    // amounts are not written.
    auto legal = [&config](ConsumableType type) { return config && config->IsBoostLegal(type); };
    for (const auto& bundle : _parts.BundlePurchaseViews) {
        if (!bundle || bundle->IsDestroyed()) continue;
        // A product that is hidden or not found gives null: the bundle's texts then stay as they
        // were and it is only deactivated below.
        std::shared_ptr<KoProduct> product = Shows(store, *bundle) ? store.GetProductById(bundle->ProductId) : nullptr;
        if (product) {
            SetText(bundle->BundlePrice(), store.PriceText(*product));
            // Each display is switched on or off from the current config, so populating again
            // after a config change corrects both cases.
            SetActive(bundle->StartBurstDisplay(), legal(ConsumableType::StartBurst));
            SetActive(bundle->StartSuperwildDisplay(), legal(ConsumableType::StartSuperwild));
            SetActive(bundle->DoubleLaserDisplay(), legal(ConsumableType::DoubleLaser));
            SetActive(bundle->StartRocketsDisplay(), legal(ConsumableType::StartRockets));
            SetActive(bundle->StartBombDisplay(), legal(ConsumableType::StartBomb));
            const VoList<KoConsumable>& consumables = product->Consumables();
            for (int i = 0; i < consumables.Count(); ++i) {
                const KoConsumable* item = consumables.Item(i);
                if (item == nullptr) continue;
                // A quantity of 3 is written as "3x"; gold does not use this form and goes through
                // KoFormatGold.
                const std::string times = std::to_string(item->Quantity()) + "x";
                // The boost cases only pick a label here, so that the legality test after the
                // switch covers them together. Gold, Hammer and Shifter are written at once
                // because that test does not apply to them.
                VoUIText* boostText = nullptr;
                switch (item->Type()) {
                    case ConsumableType::Gold: SetText(bundle->GoldAmount(), KoFormatGold(item->Quantity())); break;
                    case ConsumableType::Hammer: SetText(bundle->HammerAmount(), times); break;
                    case ConsumableType::Shifter: SetText(bundle->ShifterAmount(), times); break;
                    case ConsumableType::StartBurst: boostText = bundle->StartBurstAmount(); break;
                    case ConsumableType::StartSuperwild: boostText = bundle->StartSuperwildAmount(); break;
                    case ConsumableType::DoubleLaser: boostText = bundle->DoubleLaserAmount(); break;
                    case ConsumableType::StartRockets: boostText = bundle->StartRocketsAmount(); break;
                    case ConsumableType::StartBomb: boostText = bundle->StartBombAmount(); break;
                    default: break;
                }
                if (boostText != nullptr && legal(item->Type())) boostText->SetText(times);
            }
        }
        // Reached with or without a product, so no bundle is visible until FillVisibleSpace or
        // ExpandStore activates it.
        SetActive(bundle->GetSceneObject(), false);
    }
}

// Packs are appended to _goldPurchaseViews in the order of the product list, and the list is not
// cleared first, so call this once per view.
void KoShopDialogView::PopulateGoldViews(const IKoStore& store) {
    const IKoStore::ProductList* products = store.AllProducts();
    platform::SceneObject* container = _parts.PurchaseViewsContainer.get();
    platform::SceneObject* goldTemplate = _parts.GoldPurchaseViewTemplate.get();
    if (products == nullptr) return;
    if (!VoAssert::IsNotNull(goldTemplate, "Expected object to not be null.", {}, {}, {}, this)) return;
    for (const auto& product : *products) {
        if (!product) continue;
        const std::string id = product->Id();
        // rfind with position 0 matches only at the start of the id: "gold_small" passes and
        // "big_gold" does not.
        if (id.rfind("gold", 0) != 0 || !store.IsProductVisibleInStore(id)) continue;
        std::shared_ptr<platform::SceneObject> made;
        // The same template serves all packs, so one failure ends the building instead of being
        // logged per product. Packs built before it stay in the list.
        try {
            made = platform::Instantiate(*goldTemplate, container);
        } catch (const std::exception& error) {
            VoDebug::LogError("The shop's gold pack template cannot be instantiated: {0}", error.what(), {}, {}, this);
            return;
        }
        std::shared_ptr<KoShopGoldPurchaseView> pack = made->GetComponent<KoShopGoldPurchaseView>();
        if (!VoAssert::IsNotNull(pack.get(), "Expected object to not be null.", {}, {}, {}, this)) {
            // The instance is already a child of the container, so it is destroyed rather than
            // left there as an object that no list tracks.
            platform::Destroy(made.get());
            continue;
        }
        pack->ProductId = id;
        SetText(pack->PurchasePriceText(), store.PriceText(*product));
        const VoList<KoConsumable>& consumables = product->Consumables();
        for (int i = 0; i < consumables.Count(); ++i) {
            const KoConsumable* item = consumables.Item(i);
            // Other consumables of the product are ignored; with several gold entries the last one
            // is the amount shown.
            if (item != nullptr && item->Type() == ConsumableType::Gold)
                SetText(pack->GoldValueText(), KoFormatGold(item->Quantity()));
        }
        if (auto buy = pack->PurchaseButton()) RegisterButton(buy);
        _goldPurchaseViews.push_back(pack);
        made->SetActive(false);
    }
}

void KoShopDialogView::FillVisibleSpace(const IKoStore& store) {
    // Without a viewport the budget is 0: packs of any real height stay hidden, while bundles are
    // still shown because they are not measured against it.
    const float budget = _parts.PurchaseViewsViewport ? _parts.PurchaseViewsViewport->GetRect().height : 0.0f;
    platform::SceneObject* more = ObjectOf(_moreOffersButton.Get());
    // The button's height is reserved before any offer. With a viewport of 1000, a button of 100
    // and two bundles of 300, 700 is used; packs of 120 then bring it to 820 and 940, and a third
    // would reach 1060, so two packs show.
    float used = Height(more);

    int bundlesShown = 0;
    for (const auto& bundle : _parts.BundlePurchaseViews) {
        if (bundlesShown == 2) break;
        // Skipped bundles do not count towards the limit of two, so later ones in scene order can
        // take their place.
        if (!bundle || bundle->IsDestroyed() || !Shows(store, *bundle)) continue;
        platform::SceneObject* object = bundle->GetSceneObject();
        SetActive(object, true);
        used += Height(object);
        ++bundlesShown;
    }

    if (!_goldPurchaseViews.empty()) {
        // One height stands for all packs, since they are instantiated from the same template.
        const float packHeight = Height(ObjectOf(_goldPurchaseViews.front().get()));
        for (const auto& pack : _goldPurchaseViews) {
            // A pack that fills the budget exactly still fits. The loop stops at the first one
            // that does not, so the visible packs are a run from the start of the list.
            if (used + packHeight > budget) break;
            SetActive(ObjectOf(pack.get()), true);
            used += packHeight;
        }
    }

    if (more != nullptr) more->SetAsLastSibling();
}

void KoShopDialogView::ExpandStore(const IKoStore& store) {
    SetActive(ObjectOf(_moreOffersButton.Get()), false);
    // No store check is needed here: PopulateGoldViews builds packs only for products the store
    // shows.
    for (const auto& pack : _goldPurchaseViews) SetActive(ObjectOf(pack.get()), true);
    for (const auto& bundle : _parts.BundlePurchaseViews) {
        // A bundle without a product id is left as it is, which after populating means hidden.
        if (!bundle || bundle->IsDestroyed() || bundle->ProductId.empty()) continue;
        // Sets both states, so a bundle shown earlier is hidden again if the store has stopped
        // showing its product.
        SetActive(bundle->GetSceneObject(), store.IsProductVisibleInStore(bundle->ProductId));
    }
}
