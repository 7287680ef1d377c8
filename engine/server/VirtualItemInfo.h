#pragma once
// Definitions of virtual items at the backend service: limits and how an item
// refills. Unlike a balance (VirtualItem), a definition's "itemId" is numeric.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/VoBsonDocument.h"

namespace Kelmbridge {

class RechargeRate {
public:
    // `id` comes from "itemName"; "amount" and "periodMS" are required.
    static RechargeRate FromBSONResponse(const VoBsonDocument& document);
    static std::vector<RechargeRate> FromBSONArrayResponse(const VoBsonDocument& array);

    std::optional<std::string> id;
    // Added per period.
    int32_t amount = 0;
    std::optional<std::string> amountItemId;
    // Milliseconds.
    double period = 0.0;
    std::optional<std::string> periodItemId;
};

class VirtualItemInfo {
public:
    static VirtualItemInfo FromBSONResponse(const VoBsonDocument& document);
    static std::vector<VirtualItemInfo> FromBSONArrayResponse(const VoBsonDocument& array);

    int32_t itemId = 0;
    std::optional<std::string> itemName;
    int32_t min = 0;
    int32_t max = 0;
    std::optional<std::string> minVI;
    std::optional<std::string> maxVI;
    std::optional<RechargeRate> rechargeInfo;
};

}  // namespace Kelmbridge
