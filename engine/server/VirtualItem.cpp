/*
 * Reads virtual-item balances from backend documents and writes balance changes back as documents.
 * The two directions use different types: VirtualItem is filled from replies, VirtualItemChange is
 * serialised for requests.
 */
#include "engine/server/VirtualItem.h"

#include "engine/core/base/VoStringExtensions.h"
#include "engine/server/KelmbridgeBsonReader.h"

namespace Kelmbridge {

VirtualItem VirtualItem::FromBSONResponse(const VoBsonDocument& document) {
    std::optional<std::string> id = BsonRead::Text(document, "itemId");
    const int32_t amount = BsonRead::Int32(document, "amount");
    VirtualItem item(std::move(id), amount, BsonRead::Date(document, "updatedAt"));
    if (document.Contains("rechargeLast")) item.rechargeLast = BsonRead::Date(document, "rechargeLast");
    // Contains would also be true for an explicit null, which holds no date to read. Absent and
    // null both leave rechargeNext empty.
    if (std::optional<VoBsonElement> next = document.Find("rechargeNext"); next && !next->IsNull()) {
        item.rechargeNext = BsonRead::Date(document, "rechargeNext");
    }
    return item;
}

std::vector<VirtualItem> VirtualItem::FromBSONArrayResponse(const VoBsonDocument& array) {
    return BsonRead::EachDocument<VirtualItem>(array, &VirtualItem::FromBSONResponse);
}

std::string VirtualItem::ToString() const {
    return VoStringExtensions::FormatSafe("[VirtualItem name={0}] = {1}]", id.value_or(std::string()), amount);
}

VoBsonWriter VirtualItemChange::ToBSON() const {
    VoBsonWriter document;
    document.AppendString("itemId", id)
        .AppendInt32("amount", amount)
        .AppendString("cause", reason)
        .AppendInt32("transaction", static_cast<int32_t>(transactType));
    return document;
}

}  // namespace Kelmbridge
