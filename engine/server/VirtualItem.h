#pragma once
// Virtual-item balances of the backend service, with their recharge times,
// and the balance changes the client asks for.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/DateTime.h"
#include "engine/server/VoBsonDocument.h"
#include "engine/server/VoBsonWriter.h"

namespace Kelmbridge {

class VirtualItem {
public:
    VirtualItem(std::optional<std::string> itemId, int32_t itemAmount, DateTime updated)
        : id(std::move(itemId)), amount(itemAmount), updatedAt(updated) {}

    // "itemId", "amount", "updatedAt"; "rechargeLast" and "rechargeNext" when
    // present, where a null "rechargeNext" means no next recharge.
    static VirtualItem FromBSONResponse(const VoBsonDocument& document);
    static std::vector<VirtualItem> FromBSONArrayResponse(const VoBsonDocument& array);

    // "[VirtualItem name=gold] = 5]"
    std::string ToString() const;

    std::optional<std::string> id;
    int32_t amount = 0;
    DateTime updatedAt;
    std::optional<DateTime> rechargeLast;
    std::optional<DateTime> rechargeNext;
};

enum class VirtualItemTransactionType : int32_t { Addition = 0, Subtraction = 1, Initialize = 2 };

struct VirtualItemChange {
    VirtualItemChange(std::string itemId, int32_t itemAmount, std::string cause, VirtualItemTransactionType kind)
        : id(std::move(itemId)), amount(itemAmount), reason(std::move(cause)), transactType(kind) {}

    // "itemId", "amount", "cause", "transaction" (the type's number).
    VoBsonWriter ToBSON() const;

    std::string id;
    int32_t amount = 0;
    std::string reason;
    VirtualItemTransactionType transactType = VirtualItemTransactionType::Addition;
};

}  // namespace Kelmbridge
