/*
 * Hands the native layer a store backed by a file in the persistent data folder, together with a
 * callback that describes a product from its store id. The callback looks the id up in KoStore and
 * builds the title, item list and dollar price, or answers nothing when the id does not match a
 * shipped product exactly. Start reports a failed start through the log and carries on, then makes
 * sure the handler for native messages exists.
 */
#include "app/KoHostStore.h"

#include <memory>
#include <optional>
#include <string>

#include "app/KoHostServices.h"
#include "engine/core/base/VoDebug.h"
#include "game/backend/KoIapStoreInterface.h"
#include "game/backend/KoProduct.h"
#include "game/backend/KoStore.h"
#include "platform/engine/Application.h"
#include "platform/native/NativeLayer.h"

namespace {

constexpr const char* StoreFileName = "NativeStore.txt";

// "$4.99", as a store in the United States words a price.
std::string DollarText(int cents) {
    // 405 cents leaves "5" here, which is padded to "05" below and gives "$4.05"; 499 needs no
    // padding.
    const std::string fraction = std::to_string(cents % 100);
    return "$" + std::to_string(cents / 100) + "." + (fraction.size() < 2 ? "0" : "") + fraction;
}

// "3000 Gold, 3 Hammer"
std::string ItemsText(const KoProduct& product) {
    std::string text;
    const VoList<KoConsumable>& items = product.Consumables();
    for (int i = 0; i < items.Count(); ++i) {
        const KoConsumable* item = items.Item(i);
        if (item == nullptr) continue;
        const std::string summary = item->GetSummaryString();
        // Only the part before the last '=' is kept, since the quantity is written in front;
        // without an '=' rfind gives npos and substr keeps the whole summary.
        const std::size_t equals = summary.rfind('=');
        text += (text.empty() ? "" : ", ") + std::to_string(item->Quantity()) + " " + summary.substr(0, equals);
    }
    return text;
}

// The shipped product under its full store id, at its configured price.
std::optional<native::NativeStoreProduct> DescribeShippedProduct(const std::string& storeId) {
    const KoStore* store = KoStore::TryGetInstance();
    const std::string prefix = KoIapStoreInterface::ProductIdPrefix();
    if (store == nullptr || !storeId.starts_with(prefix)) return std::nullopt;
    const std::shared_ptr<KoProduct> product = store->GetProductById(storeId);
    // The id is rebuilt from prefix and product id and compared, so a lookup that answers a
    // product under some other id is not offered.
    if (product == nullptr || prefix + product->Id() != storeId || product->ReferencePrice() < 0) return std::nullopt;
    return native::NativeStoreProduct{.title = product->_confTitle->Value().value_or(product->Id()),
                                      .description = ItemsText(*product),
                                      .price = DollarText(product->ReferencePrice()),
                                      .currency = "USD"};
}

}  // namespace

void KoHostStore::Start() {
    std::string problem;
    native::NativeLayer::Instance().StartStore(
        platform::Application::GetPersistentDataPath() + "/" + StoreFileName, DescribeShippedProduct, problem,
        [](const std::string& unsynced) { VoDebug::LogError("The phone store: {0}", unsynced); });
    if (!problem.empty()) VoDebug::LogError("The phone store: {0}", problem);
    // What the first scene's SDK initializer gives a phone: the native side's
    // messages reach the game, the store's among them.
    KoHostServices::EnsureNativeMessageHandler();
}
