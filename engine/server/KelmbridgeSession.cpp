#include "engine/server/KelmbridgeSession.h"

#include <stdexcept>
#include <utility>

#include "engine/server/KelmbridgeBsonReader.h"
#include "engine/server/KelmbridgeReplyReading.h"

namespace Kelmbridge {

namespace {

VoBsonWriter StringArray(const std::vector<std::string>& values) {
    VoBsonWriter array = VoBsonWriter::Array();
    for (const std::string& value : values) array.AppendString(value);
    return array;
}

void AppendIds(VoBsonWriter& request, const char* key, const std::optional<std::vector<std::string>>& ids) {
    if (ids) request.AppendArray(key, StringArray(*ids));
}

void AppendDate(VoBsonWriter& request, const char* key, const std::optional<DateTime>& date) {
    if (date) request.AppendDateTime(key, *date);
}

VoBsonWriter RecordArray(const std::vector<const GameDataBase*>& records) {
    VoBsonWriter array = VoBsonWriter::Array();
    for (const GameDataBase* record : records) {
        if (record == nullptr) throw std::invalid_argument("A game data record to save is missing");
        array.AppendDocument(record->ToBSON());
    }
    return array;
}

VoBsonWriter ChangeArray(const std::vector<VirtualItemChange>& changes) {
    VoBsonWriter array = VoBsonWriter::Array();
    for (const VirtualItemChange& change : changes) array.AppendDocument(change.ToBSON());
    return array;
}

// The reply's array under the key, read entry by entry.
template <class Record, class Read>
auto ArrayOf(const char* key, Read read) {
    return [key, read](const VoBsonDocument& reply) {
        return BsonRead::EachDocument<Record>(BsonRead::RequiredArray(reply, key), read);
    };
}

template <class Result>
auto Forward(KelmbridgeSession::Callback<Result> callback) {
    return [callback = std::move(callback)](std::optional<Result> result, std::exception_ptr error) {
        callback(std::move(result), error);
    };
}

// Calls that read nothing: an error, or none.
OnServerReply Completion(OnRequestComplete callback) {
    return
        [callback = std::move(callback)](std::optional<VoBsonDocument>, std::exception_ptr error) { callback(error); };
}

const auto ReadVirtualItem = [](const VoBsonDocument& entry) { return VirtualItem::FromBSONResponse(entry); };
const auto ReadActionSetResult = [](const VoBsonDocument& reply) { return ActionSetResult::FromBSONResponse(reply); };

}  // namespace

KelmbridgeSession::KelmbridgeSession(KelmbridgeServer* owner, std::string id, int32_t key)
    : server(owner),
      sessionId(std::move(id)),
      sessionKey(key),
      NextRequestID(SeedRequestID(DateTime::Now())),
      _gameTime(),
      _gameTimeSetAt(DateTime::Now()) {}

int32_t KelmbridgeSession::SeedRequestID(DateTime localNow) {
    return static_cast<int32_t>(localNow.Ticks() / 100000 % RequestIDLimit);
}

DateTime KelmbridgeSession::gameTime() const {
    // A server clock near the end of the calendar must not make the reading
    // throw: the elapsed time saturates at the range's ends.
    const __int128 ticks = static_cast<__int128>(_gameTime.Ticks()) + DateTime::Now().Ticks() - _gameTimeSetAt.Ticks();
    if (ticks > DateTime::MaxTicks) return DateTime(DateTime::MaxTicks, _gameTime.Kind());
    if (ticks < 0) return DateTime(0, _gameTime.Kind());
    return DateTime(static_cast<int64_t>(ticks), _gameTime.Kind());
}

void KelmbridgeSession::setGameTime(DateTime value) {
    _gameTime = value;
    _gameTimeSetAt = DateTime::Now();
}

VoBsonWriter KelmbridgeSession::CreateSessionRequest(const std::string& api) {
    VoBsonWriter request;
    request.AppendString("api", api).AppendString("sessionId", sessionId).AppendInt32("sessionKey", sessionKey);
    request.AppendInt32(RequestIDKey, NextRequestID);
    ++NextRequestID;
    if (NextRequestID == RequestIDLimit) NextRequestID = 0;
    return request;
}

void KelmbridgeSession::ResendRequest(int32_t requestID) {
    if (server == nullptr) throw std::logic_error("The backend session is closed");
    server->ResendRequest(requestID);
}

KelmbridgeServer& KelmbridgeSession::Server(bool hasCallback) const {
    if (server == nullptr) throw std::logic_error("The backend session is closed");
    if (!hasCallback) throw std::invalid_argument("A backend call needs a callback");
    return *server;
}

int32_t KelmbridgeSession::Post(const VoBsonWriter& request, OnServerReply onReply) {
    return Server(true).PostRequest(request, Server(true).EndpointSession(), std::move(onReply));
}

int32_t KelmbridgeSession::Ping(OnRequestComplete callback) {
    Server(static_cast<bool>(callback));
    // The clock is set on the main thread, where the reply is read.
    auto read = [](const VoBsonDocument& reply) { return BsonRead::Date(reply, "gametime"); };
    auto deliver = [weakSelf = weak_from_this(), callback = std::move(callback)](std::optional<DateTime> time,
                                                                                 std::exception_ptr error) {
        if (!error) {
            if (std::shared_ptr<KelmbridgeSession> self = weakSelf.lock()) self->setGameTime(*time);
        }
        callback(error);
    };
    return Post(CreateSessionRequest("ping"), detail::ReadingReply("ping", read, std::move(deliver)));
}

// -- configurations --------------------------------------------------------------------------

int32_t KelmbridgeSession::LoadConfigurationAll(OnLoadConfigurations callback) {
    return LoadConfigurationIdsSince(std::nullopt, std::nullopt, std::move(callback));
}

int32_t KelmbridgeSession::LoadConfigurationIds(const Ids& configIds, OnLoadConfigurations callback) {
    return LoadConfigurationIdsSince(configIds, std::nullopt, std::move(callback));
}

int32_t KelmbridgeSession::LoadConfigurationAllSince(DateTime sinceDate, OnLoadConfigurations callback) {
    return LoadConfigurationIdsSince(std::nullopt, sinceDate, std::move(callback));
}

int32_t KelmbridgeSession::LoadConfigurationIdsSince(const OptionalIds& configIds, const OptionalDate& sinceDate,
                                                     OnLoadConfigurations callback) {
    Server(static_cast<bool>(callback));
    VoBsonWriter request = CreateSessionRequest("loadConfig");
    AppendIds(request, "configIds", configIds);
    AppendDate(request, "since", sinceDate);
    return Post(request, detail::ReadingReply("loadConfig", &ReadConfigurations, Forward(std::move(callback))));
}

// -- game data -------------------------------------------------------------------------------

int32_t KelmbridgeSession::LoadDataAll(OnLoadData callback) {
    return LoadDataIdsSince(std::nullopt, std::nullopt, std::move(callback));
}

int32_t KelmbridgeSession::LoadDataIds(const Ids& dataIds, OnLoadData callback) {
    return LoadDataIdsSince(dataIds, std::nullopt, std::move(callback));
}

int32_t KelmbridgeSession::LoadDataAllSince(DateTime sinceDate, OnLoadData callback) {
    return LoadDataIdsSince(std::nullopt, sinceDate, std::move(callback));
}

int32_t KelmbridgeSession::LoadDataIdsSince(const OptionalIds& dataIds, const OptionalDate& sinceDate,
                                            OnLoadData callback) {
    Server(static_cast<bool>(callback));
    VoBsonWriter request = CreateSessionRequest("loadData");
    AppendIds(request, "keys", dataIds);
    AppendDate(request, "since", sinceDate);
    auto read = [](const VoBsonDocument& reply) {
        return GameDataBase::FromBSONResponseArray(BsonRead::RequiredArray(reply, "data"));
    };
    return Post(request, detail::ReadingReply("loadData", read, Forward(std::move(callback))));
}

int32_t KelmbridgeSession::SaveData(const GameDataBase& record, OnRequestComplete callback) {
    return SaveDataArray({&record}, std::move(callback));
}

int32_t KelmbridgeSession::SaveDataArray(const std::vector<const GameDataBase*>& records, OnRequestComplete callback) {
    Server(static_cast<bool>(callback));
    VoBsonWriter data = RecordArray(records);
    VoBsonWriter request = CreateSessionRequest("saveData");
    request.AppendArray("data", data);
    return Post(request, Completion(std::move(callback)));
}

int32_t KelmbridgeSession::ClearDataIds(const Ids& dataIds, OnRequestComplete callback) {
    Server(static_cast<bool>(callback));
    VoBsonWriter request = CreateSessionRequest("clearData");
    request.AppendArray("keys", StringArray(dataIds));
    return Post(request, Completion(std::move(callback)));
}

// -- virtual items ---------------------------------------------------------------------------

int32_t KelmbridgeSession::LoadItemAll(OnLoadItems callback) {
    return LoadItemIdsSince(std::nullopt, std::nullopt, std::move(callback));
}

int32_t KelmbridgeSession::LoadItemIds(const Ids& itemIds, OnLoadItems callback) {
    return LoadItemIdsSince(itemIds, std::nullopt, std::move(callback));
}

int32_t KelmbridgeSession::LoadItemAllSince(DateTime sinceDate, OnLoadItems callback) {
    return LoadItemIdsSince(std::nullopt, sinceDate, std::move(callback));
}

int32_t KelmbridgeSession::LoadItemIdsSince(const OptionalIds& itemIds, const OptionalDate& sinceDate,
                                            OnLoadItems callback) {
    Server(static_cast<bool>(callback));
    VoBsonWriter request = CreateSessionRequest("loadItems");
    AppendIds(request, "itemIds", itemIds);
    AppendDate(request, "since", sinceDate);
    return Post(request, detail::ReadingReply("loadItems", ArrayOf<VirtualItem>("items", ReadVirtualItem),
                                              Forward(std::move(callback))));
}

int32_t KelmbridgeSession::LoadItemRechargeRate(const Ids& itemNames, OnLoadItemRechargeRate callback) {
    Server(static_cast<bool>(callback));
    VoBsonWriter request = CreateSessionRequest("getRechargeRateInfo");
    request.AppendArray("itemNames", StringArray(itemNames));
    auto read = [](const VoBsonDocument& reply) {
        return RechargeRate::FromBSONArrayResponse(BsonRead::RequiredArray(reply, "rateInfo"));
    };
    return Post(request, detail::ReadingReply("getRechargeRateInfo", read, Forward(std::move(callback))));
}

int32_t KelmbridgeSession::LoadItemInfo(const Ids& itemNames, OnLoadItemInfo callback) {
    Server(static_cast<bool>(callback));
    VoBsonWriter request = CreateSessionRequest("getVirtualItemInfo");
    request.AppendArray("items", StringArray(itemNames));
    auto read = [](const VoBsonDocument& reply) {
        return VirtualItemInfo::FromBSONArrayResponse(BsonRead::RequiredArray(reply, "itemDetails"));
    };
    return Post(request, detail::ReadingReply("getVirtualItemInfo", read, Forward(std::move(callback))));
}

int32_t KelmbridgeSession::AddItem(const std::string& itemId, int32_t amount, const std::string& reason,
                                   bool withLimits, OnChangeItems callback) {
    return ChangeItem(itemId, amount, reason, VirtualItemTransactionType::Addition, withLimits, std::move(callback));
}

int32_t KelmbridgeSession::SubtractItem(const std::string& itemId, int32_t amount, const std::string& reason,
                                        bool withLimits, OnChangeItems callback) {
    return ChangeItem(itemId, amount, reason, VirtualItemTransactionType::Subtraction, withLimits, std::move(callback));
}

int32_t KelmbridgeSession::InitializeItem(const std::string& itemId, int32_t amount, const std::string& reason,
                                          bool withLimits, OnChangeItems callback) {
    return ChangeItem(itemId, amount, reason, VirtualItemTransactionType::Initialize, withLimits, std::move(callback));
}

int32_t KelmbridgeSession::ChangeItem(const std::string& itemId, int32_t amount, const std::string& reason,
                                      VirtualItemTransactionType transactionType, bool withLimits,
                                      OnChangeItems callback) {
    return ChangeItems({VirtualItemChange(itemId, amount, reason, transactionType)}, withLimits, std::move(callback));
}

int32_t KelmbridgeSession::ChangeItems(const std::vector<VirtualItemChange>& changes, bool withLimits,
                                       OnChangeItems callback) {
    Server(static_cast<bool>(callback));
    VoBsonWriter request = CreateSessionRequest("changeItems");
    request.AppendArray("items", ChangeArray(changes)).AppendBool("withLimits", withLimits);
    return Post(request, detail::ReadingReply("changeItems", ArrayOf<VirtualItem>("items", ReadVirtualItem),
                                              Forward(std::move(callback))));
}

int32_t KelmbridgeSession::ChangeItemsAndSaveData(const std::optional<std::vector<VirtualItemChange>>& changes,
                                                  const std::optional<std::vector<const GameDataBase*>>& records,
                                                  bool withLimits, OnChangeItems callback) {
    Server(static_cast<bool>(callback));
    std::optional<VoBsonWriter> data;
    if (records) data = RecordArray(*records);
    VoBsonWriter request = CreateSessionRequest("changeItemsAndSaveData");
    if (changes) request.AppendArray("items", ChangeArray(*changes));
    if (data) request.AppendArray("data", *data);
    request.AppendBool("withLimits", withLimits);
    return Post(request, detail::ReadingReply("changeItemsAndSaveData", ArrayOf<VirtualItem>("items", ReadVirtualItem),
                                              Forward(std::move(callback))));
}

// -- friends ---------------------------------------------------------------------------------

int32_t KelmbridgeSession::FindFriends(const OptionalIds& lumoIds, const OptionalIds& gameCenterIds,
                                       const OptionalIds& facebookIds, OnFindFriends callback) {
    Server(static_cast<bool>(callback));
    VoBsonWriter request = CreateSessionRequest("findFriends");
    AppendIds(request, "lumo", lumoIds);
    AppendIds(request, "gamecenter", gameCenterIds);
    AppendIds(request, "facebook", facebookIds);
    using Lists = std::pair<std::vector<Player>, std::vector<Player>>;
    auto read = [](const VoBsonDocument& reply) {
        std::vector<Player> players = Player::FromBSONArrayResponse(BsonRead::RequiredArray(reply, "players"));
        std::vector<Player> nonPlayers = Player::FromBSONArrayResponse(BsonRead::RequiredArray(reply, "nonplayers"));
        return Lists(std::move(players), std::move(nonPlayers));
    };
    auto deliver = [callback = std::move(callback)](std::optional<Lists> lists, std::exception_ptr error) {
        if (!lists) {
            callback(std::nullopt, std::nullopt, error);
            return;
        }
        callback(std::move(lists->first), std::move(lists->second), nullptr);
    };
    return Post(request, detail::ReadingReply("findFriends", read, std::move(deliver)));
}

int32_t KelmbridgeSession::FindFriendsLumo(const Ids& lumoIds, OnFindFriends callback) {
    return FindFriends(lumoIds, std::nullopt, std::nullopt, std::move(callback));
}

int32_t KelmbridgeSession::FindFriendsGameCenter(const Ids& gameCenterIds, OnFindFriends callback) {
    return FindFriends(std::nullopt, gameCenterIds, std::nullopt, std::move(callback));
}

int32_t KelmbridgeSession::FindFriendsFacebook(const Ids& facebookIds, OnFindFriends callback) {
    return FindFriends(std::nullopt, std::nullopt, facebookIds, std::move(callback));
}

int32_t KelmbridgeSession::LoadFriendData(const std::vector<int32_t>& accountIds, const OptionalIds& dataIds,
                                          const OptionalIds& itemIds, OnLoadFriendData callback) {
    return LoadFriendDataForGameSince(accountIds, std::nullopt, dataIds, itemIds, std::nullopt, std::move(callback));
}

int32_t KelmbridgeSession::LoadFriendDataSince(const std::vector<int32_t>& accountIds, const OptionalIds& dataIds,
                                               const OptionalIds& itemIds, DateTime sinceDate,
                                               OnLoadFriendData callback) {
    return LoadFriendDataForGameSince(accountIds, std::nullopt, dataIds, itemIds, sinceDate, std::move(callback));
}

int32_t KelmbridgeSession::LoadFriendDataForGame(const std::vector<int32_t>& accountIds, const std::string& gameName,
                                                 const OptionalIds& dataIds, const OptionalIds& itemIds,
                                                 OnLoadFriendData callback) {
    return LoadFriendDataForGameSince(accountIds, gameName, dataIds, itemIds, std::nullopt, std::move(callback));
}

int32_t KelmbridgeSession::LoadFriendDataForGameSince(const std::vector<int32_t>& accountIds,
                                                      const std::optional<std::string>& gameName,
                                                      const OptionalIds& dataIds, const OptionalIds& itemIds,
                                                      const OptionalDate& sinceDate, OnLoadFriendData callback) {
    Server(static_cast<bool>(callback));
    VoBsonWriter request = CreateSessionRequest("loadFriendData");
    VoBsonWriter accounts = VoBsonWriter::Array();
    for (int32_t id : accountIds) accounts.AppendInt32(id);
    request.AppendArray("friendAccounts", accounts);
    if (gameName) request.AppendString("gameName", *gameName);
    AppendDate(request, "since", sinceDate);
    AppendIds(request, "keys", dataIds);
    // The service's own spelling.
    AppendIds(request, "iemIds", itemIds);
    auto read = [](const VoBsonDocument& reply) {
        return Player::FromBSONArrayResponse(BsonRead::RequiredArray(reply, "friends"));
    };
    return Post(request, detail::ReadingReply("loadFriendData", read, Forward(std::move(callback))));
}

// -- action sets, products and purchases -----------------------------------------------------

int32_t KelmbridgeSession::LoadAllActionSets(bool withMetaData, OnLoadActionSet callback) {
    return LoadActionSet(std::nullopt, withMetaData, std::move(callback));
}

int32_t KelmbridgeSession::LoadActionSet(const OptionalIds& actionSetNames, bool withMetaData,
                                         OnLoadActionSet callback) {
    Server(static_cast<bool>(callback));
    VoBsonWriter request = CreateSessionRequest("getActionSetInfo");
    if (actionSetNames && !actionSetNames->empty()) request.AppendArray("actionSets", StringArray(*actionSetNames));
    request.AppendBool("metaData", withMetaData);
    auto read = [](const VoBsonDocument& reply) {
        return ActionSet::FromBSONArrayResponse(BsonRead::RequiredArray(reply, "actionSets"));
    };
    return Post(request, detail::ReadingReply("getActionSetInfo", read, Forward(std::move(callback))));
}

int32_t KelmbridgeSession::ExecuteActionSet(const std::string& actionSetName, const std::string& reason,
                                            OnExecuteActionSet callback) {
    Server(static_cast<bool>(callback));
    VoBsonWriter request = CreateSessionRequest("execActionSet");
    request.AppendString("action", actionSetName).AppendString("cause", reason);
    return Post(request, detail::ReadingReply("execActionSet", ReadActionSetResult, Forward(std::move(callback))));
}

int32_t KelmbridgeSession::LoadProductsAll(OnLoadProducts callback) {
    return LoadProductsByHVSKUAtDate(std::nullopt, std::nullopt, std::move(callback));
}

int32_t KelmbridgeSession::LoadProductsByHVSKU(const Ids& skus, OnLoadProducts callback) {
    return LoadProductsByHVSKUAtDate(skus, std::nullopt, std::move(callback));
}

int32_t KelmbridgeSession::LoadProductsAllAtDate(DateTime atDate, OnLoadProducts callback) {
    return LoadProductsByHVSKUAtDate(std::nullopt, atDate, std::move(callback));
}

int32_t KelmbridgeSession::LoadProductsByHVSKUAtDate(const OptionalIds& skus, const OptionalDate& atDate,
                                                     OnLoadProducts callback) {
    Server(static_cast<bool>(callback));
    VoBsonWriter request = CreateSessionRequest("getProducts");
    AppendIds(request, "hvskus", skus);
    AppendDate(request, "atTime", atDate);
    auto read = [](const VoBsonDocument& reply) {
        return Product::FromBSONArrayResponse(BsonRead::RequiredArray(reply, "products"));
    };
    return Post(request, detail::ReadingReply("getProducts", read, Forward(std::move(callback))));
}

int32_t KelmbridgeSession::ApplyPurchase(const MarketplaceType& marketplace, const VoBsonWriter& data,
                                         OnExecuteActionSet callback) {
    Server(static_cast<bool>(callback));
    VoBsonWriter request = CreateSessionRequest("applyPurchase");
    request.AppendString("market", marketplace.value).AppendDocument("data", data);
    return Post(request, detail::ReadingReply("applyPurchase", ReadActionSetResult, Forward(std::move(callback))));
}

int32_t KelmbridgeSession::ApplyPurchaseITunes(const std::string& receipt, bool requiresEncoding,
                                               OnExecuteActionSet callback) {
    VoBsonWriter data;
    data.AppendString("receipt", receipt).AppendBool("requiresEncoding", requiresEncoding);
    return ApplyPurchase(MarketplaceType::iTunes, data, std::move(callback));
}

int32_t KelmbridgeSession::ApplyPurchaseITunes(const std::string& receipt, bool requiresEncoding,
                                               const std::string& expectedProductId, OnExecuteActionSet callback) {
    VoBsonWriter data;
    data.AppendString("receipt", receipt)
        .AppendBool("requiresEncoding", requiresEncoding)
        .AppendString("expected_product_id", expectedProductId);
    return ApplyPurchase(MarketplaceType::iTunes, data, std::move(callback));
}

int32_t KelmbridgeSession::ApplyPurchaseGoogle(const std::string& purchaseData, const std::string& signature,
                                               OnExecuteActionSet callback) {
    VoBsonWriter data;
    data.AppendString("purchaseData", purchaseData).AppendString("signature", signature);
    return ApplyPurchase(MarketplaceType::Google, data, std::move(callback));
}

int32_t KelmbridgeSession::ApplyPurchaseAmazon(const std::string& purchaseToken, const std::string& userId,
                                               OnExecuteActionSet callback) {
    VoBsonWriter data;
    data.AppendString("purchaseToken", purchaseToken).AppendString("userid", userId);
    return ApplyPurchase(MarketplaceType::Amazon, data, std::move(callback));
}

int32_t KelmbridgeSession::ApplyPurchaseKelmbridge(const std::string& sku, OnExecuteActionSet callback) {
    VoBsonWriter data;
    data.AppendString("sku", sku);
    return ApplyPurchase(MarketplaceType::Kelmbridge, data, std::move(callback));
}

}  // namespace Kelmbridge
