/*
 * Reads item definitions and their optional recharge rule from backend documents. VirtualItemInfo
 * delegates the nested "rechargeInfo" to RechargeRate, and both offer an array form built on their
 * single-document reader.
 */
#include "engine/server/VirtualItemInfo.h"

#include "engine/server/KelmbridgeBsonReader.h"

namespace Kelmbridge {

RechargeRate RechargeRate::FromBSONResponse(const VoBsonDocument& document) {
    RechargeRate rate;
    rate.id = BsonRead::Text(document, "itemName");
    rate.amount = BsonRead::Int32(document, "amount");
    rate.amountItemId = BsonRead::Text(document, "amountVI");
    // Read as a BSON double, not an integer; 60000.0 stands for one minute.
    rate.period = BsonRead::Double(document, "periodMS");
    rate.periodItemId = BsonRead::Text(document, "periodVI");
    return rate;
}

std::vector<RechargeRate> RechargeRate::FromBSONArrayResponse(const VoBsonDocument& array) {
    return BsonRead::EachDocument<RechargeRate>(array, &RechargeRate::FromBSONResponse);
}

VirtualItemInfo VirtualItemInfo::FromBSONResponse(const VoBsonDocument& document) {
    VirtualItemInfo info;
    info.itemId = BsonRead::Int32(document, "itemId");
    info.itemName = BsonRead::Text(document, "itemName");
    info.min = BsonRead::Int32(document, "min");
    info.max = BsonRead::Int32(document, "max");
    // Textual companions to the numeric limits, kept beside them; nothing here resolves one
    // against the other.
    info.minVI = BsonRead::Text(document, "minVI");
    info.maxVI = BsonRead::Text(document, "maxVI");
    // When absent, rechargeInfo stays empty, which differs from a rate whose amount is 0.
    if (document.Contains("rechargeInfo")) {
        info.rechargeInfo = RechargeRate::FromBSONResponse(BsonRead::RequiredDocument(document, "rechargeInfo"));
    }
    return info;
}

std::vector<VirtualItemInfo> VirtualItemInfo::FromBSONArrayResponse(const VoBsonDocument& array) {
    return BsonRead::EachDocument<VirtualItemInfo>(array, &VirtualItemInfo::FromBSONResponse);
}

}  // namespace Kelmbridge
