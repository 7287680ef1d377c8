/*
 * Turns the configured product table into the parallel product and id lists, then hands over to
 * the platform's Init. Lookups by id go through GetProductById, which the visibility check also
 * uses before it asks the player's record. The lists are rebuilt from nothing on each Initialize,
 * so one must have run before a lookup can find a product.
 */
#include "game/backend/KoIapStoreInterface.h"

#include "engine/core/base/VoAssert.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoProduct.h"
#include "game/backend/KoStore.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoReferenceRead.h"
#include "platform/engine/DeviceInfo.h"

void KoIapStoreInterface::Initialize() {
    std::vector<std::shared_ptr<KoProduct>> catalogue;
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (VoAssert::IsNotNull(config.get(), "No game config: the store sells nothing")) {
        auto& table = *config->IapProductsTable;
        for (int i = 0; i < table.Count(); ++i) {
            auto* entry = table.Item(i);
            // A file of another type under the GUID is left out as one that does not load.
            std::shared_ptr<KoProduct> product = entry != nullptr ? KoValueOrNone(*entry) : nullptr;
            if (!VoAssert::IsNotNull(product.get(), "Product asset {0} did not load", i)) continue;
            catalogue.push_back(std::move(product));
        }
    }
    // Reached without a config too: the catalogue is then empty, the lists are cleared and Init
    // still runs.
    Initialize(std::move(catalogue));
}

void KoIapStoreInterface::Initialize(std::vector<std::shared_ptr<KoProduct>> catalogue) {
    Products.clear();
    ProductIds.clear();
    ConsumableProductIds.clear();
    const std::string prefix = ProductIdPrefix();
    for (std::shared_ptr<KoProduct>& product : catalogue) {
        if (!product) continue;
        ProductIds.push_back(prefix + product->Id());
        ConsumableProductIds.push_back(prefix + product->Id());
        // The move empties product, so both ids have to be read from it first.
        Products.push_back(std::move(product));
    }
    Init();
}

std::string KoIapStoreInterface::ProductIdPrefix() { return platform::DeviceInfo::Get().applicationIdentifier + "."; }

std::shared_ptr<KoProduct> KoIapStoreInterface::GetProductById(const std::string& productId) const {
    // Everything up to the last dot counts as the prefix: in "com.game.gold_1" that dot is at 8
    // and the prefix is the first 9 characters. Text without a dot goes straight to the search, so
    // a bare id must not contain one.
    const std::size_t dot = productId.rfind('.');
    if (dot != std::string::npos) {
        const std::string prefix = productId.substr(0, dot + 1);
        if (prefix != ProductIdPrefix()) {
            KoStore::Log("GetProductById() product id [" + productId +
                         "] prefix does not match store prefix : " + prefix + " != " + ProductIdPrefix());
            return nullptr;
        }
    }
    for (const std::shared_ptr<KoProduct>& product : Products) {
        if (product->CompareProductId(productId)) return product;
    }
    return nullptr;
}

bool KoIapStoreInterface::IsProductVisibleInStore(const std::string& productId) const {
    const std::shared_ptr<KoProduct> product = GetProductById(productId);
    if (!product) return false;
    if (!product->IsVisibleInStore()) return false;
    if (!product->IsOneTimePurchase()) return true;
    // With no player loaded, a one-time product counts as not yet bought and is shown.
    const KoPlayerData* player = KoPlayerManager::Data();
    // Asked by the bare id, the one the grant marks: a full store id would never match.
    return player == nullptr || !player->IsOneTimeIAPPurchased(product->Id());
}
