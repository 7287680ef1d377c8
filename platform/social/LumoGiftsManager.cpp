#include "platform/social/LumoGiftsManager.h"

#include "platform/native/NativeCatalogue.h"
#include "platform/social/LumoCallbackManager.h"

namespace {

constexpr const char* Statics = native::javaclass::CustomLumoSocialStatics;
constexpr const char* Completion = "ParseLumoCompletionCallback";
constexpr const char* GiftResult = "ParseLumoGiftResultCallback";

using Text = LumoGiftsManager::Text;
using M = LumoCallbackManager;
native::NativeValue S(const Text& text) { return LumoCall::String(text); }

template <class T>
T ReadRecord(const char* method, const Text& argument) {
    T record;
    record.Deserialize(LumoCall::String(Statics, method, {S(argument)}));
    return record;
}

template <class T>
std::vector<T> ReadList(const char* method) {
    return LumoObject::DeserializeList<T>(LumoCall::String(Statics, method));
}

void Update(const char* method, native::NativeArgs before, LumoCompletionCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, method, std::move(before), Completion, id);
}

void GiftsToUsers(const char* method, const Text& gift, const LumoGiftsManager::Ids& userIds,
                  LumoGiftResultCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, method, {S(gift), S(LumoObject::SerializeList(userIds))}, GiftResult, id);
}

}  // namespace

LumoGiftType LumoGiftsManager::GetGiftTypeByKey(const Text& typeKey) {
    return ReadRecord<LumoGiftType>("LumoGiftsManagerGetGiftTypeByKey", typeKey);
}
std::vector<LumoGiftType> LumoGiftsManager::GiftTypes() { return ReadList<LumoGiftType>("LumoGiftsManagerGiftTypes"); }
void LumoGiftsManager::UpdateGiftTypes(LumoCompletionCallback callback) {
    Update("LumoGiftsManagerUpdateGiftTypes", {}, std::move(callback));
}
LumoGift LumoGiftsManager::GetGiftById(const Text& giftId) {
    return ReadRecord<LumoGift>("LumoGiftsManagerGetGiftById", giftId);
}
LumoGiftRequest LumoGiftsManager::GetGiftRequestById(const Text& requestId) {
    return ReadRecord<LumoGiftRequest>("LumoGiftsManagerGetGiftRequestById", requestId);
}
std::vector<LumoGift> LumoGiftsManager::Gifts() { return ReadList<LumoGift>("LumoGiftsManagerGifts"); }
void LumoGiftsManager::UpdateGifts(LumoCompletionCallback callback) {
    Update("LumoGiftsManagerUpdateGifts", {}, std::move(callback));
}
std::vector<LumoGiftRequest> LumoGiftsManager::GiftRequests() {
    return ReadList<LumoGiftRequest>("LumoGiftsManagerGiftRequests");
}
void LumoGiftsManager::UpdateGiftRequests(LumoCompletionCallback callback) {
    Update("LumoGiftsManagerUpdateGiftRequests", {}, std::move(callback));
}
void LumoGiftsManager::SendGiftsToUsersWithKey(const Text& giftTypeKey, const Ids& userIds,
                                               LumoGiftResultCallback callback) {
    GiftsToUsers("LumoGiftsManagerSendGiftsToUsersWithKey", giftTypeKey, userIds, std::move(callback));
}
void LumoGiftsManager::AcceptGiftId(const Text& giftId, LumoCompletionCallback callback) {
    Update("LumoGiftsManagerAcceptGiftId", {S(giftId)}, std::move(callback));
}
void LumoGiftsManager::RejectGiftById(const Text& giftId, LumoCompletionCallback callback) {
    Update("LumoGiftsManagerRejectGiftById", {S(giftId)}, std::move(callback));
}
void LumoGiftsManager::RequestGiftWithKey(const Text& giftTypeKey, const Ids& userIds,
                                          LumoGiftResultCallback callback) {
    GiftsToUsers("LumoGiftsManagerRequestGiftWithKey", giftTypeKey, userIds, std::move(callback));
}
void LumoGiftsManager::GrantGiftRequestById(const Text& requestId, LumoCompletionCallback callback) {
    Update("LumoGiftsManagerGrantGiftRequestById", {S(requestId)}, std::move(callback));
}
void LumoGiftsManager::IgnoreGiftRequestById(const Text& requestId, LumoCompletionCallback callback) {
    Update("LumoGiftsManagerIgnoreGiftRequestById", {S(requestId)}, std::move(callback));
}
void LumoGiftsManager::SendGifts(const Text& giftTypeId, const Ids& userIds, LumoGiftResultCallback callback) {
    GiftsToUsers("LumoGiftsManagerSendGifts", giftTypeId, userIds, std::move(callback));
}
