#pragma once
// Gift types, gifts received and gift requests, held by the native layer;
// sending, accepting, rejecting, requesting, granting and ignoring gifts.
// Record reads throw LumoFormatError for a text that is not the record.
//
//   LumoGiftsManager::SendGifts("life", LumoObject::TextList{"u1", "u2"}, onResult);

#include <optional>
#include <string>
#include <vector>

#include "platform/social/LumoCallbacks.h"

class LumoGiftsManager {
public:
    using Text = std::optional<std::string>;
    using Ids = std::optional<LumoObject::TextList>;

    static LumoGiftType GetGiftTypeByKey(const Text& typeKey);
    static std::vector<LumoGiftType> GiftTypes();
    static void UpdateGiftTypes(LumoCompletionCallback callback);
    static LumoGift GetGiftById(const Text& giftId);
    static LumoGiftRequest GetGiftRequestById(const Text& requestId);
    static std::vector<LumoGift> Gifts();
    static void UpdateGifts(LumoCompletionCallback callback);
    static std::vector<LumoGiftRequest> GiftRequests();
    static void UpdateGiftRequests(LumoCompletionCallback callback);
    static void SendGiftsToUsersWithKey(const Text& giftTypeKey, const Ids& userIds, LumoGiftResultCallback callback);
    static void AcceptGiftId(const Text& giftId, LumoCompletionCallback callback);
    static void RejectGiftById(const Text& giftId, LumoCompletionCallback callback);
    static void RequestGiftWithKey(const Text& giftTypeKey, const Ids& userIds, LumoGiftResultCallback callback);
    static void GrantGiftRequestById(const Text& requestId, LumoCompletionCallback callback);
    static void IgnoreGiftRequestById(const Text& requestId, LumoCompletionCallback callback);
    static void SendGifts(const Text& giftTypeId, const Ids& userIds, LumoGiftResultCallback callback);
};
