#pragma once
// A logged-in session with the backend service: the id and key another login
// supplied, the service's clock and play-session number, the request-id
// counter, and one operation per session call. Every call builds its
// document behind the envelope {"api", "sessionId", "sessionKey", "reqID"},
// posts it to "/session" and returns its request id; its callback runs on the
// main thread during KelmbridgeServer::Update:
//
//     std::shared_ptr<KelmbridgeSession> session = server.SetSession(id, key);
//     session->LoadItemIds({"gold"}, [](auto items, std::exception_ptr error) { ... });
//
// Every callback gets a result or an error, never both: a reply without the
// call's key, or with one that does not read, arrives as a
// KelmbridgeRequestException of code 0. A call after CloseSession throws
// std::logic_error before anything is posted; so does a call without a
// callback (std::invalid_argument).

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/DateTime.h"
#include "engine/server/ActionSet.h"
#include "engine/server/GameConfiguration.h"
#include "engine/server/GameDataBase.h"
#include "engine/server/KelmbridgeServer.h"
#include "engine/server/MarketplaceType.h"
#include "engine/server/Player.h"
#include "engine/server/Product.h"
#include "engine/server/VirtualItem.h"
#include "engine/server/VirtualItemInfo.h"
#include "engine/server/VoBsonWriter.h"

namespace Kelmbridge {

class KelmbridgeSession : public std::enable_shared_from_this<KelmbridgeSession> {
public:
    template <class Result>
    using Callback = std::function<void(std::optional<Result> result, std::exception_ptr error)>;
    using Ids = std::vector<std::string>;
    using OptionalIds = std::optional<std::vector<std::string>>;
    using OptionalDate = std::optional<DateTime>;
    using GameDataList = std::vector<std::unique_ptr<GameDataBase>>;

    using OnLoadConfigurations = Callback<std::vector<GameConfiguration>>;
    using OnLoadData = Callback<GameDataList>;
    using OnLoadItems = Callback<std::vector<VirtualItem>>;
    using OnLoadItemRechargeRate = Callback<std::vector<RechargeRate>>;
    using OnLoadItemInfo = Callback<std::vector<VirtualItemInfo>>;
    using OnChangeItems = Callback<std::vector<VirtualItem>>;
    using OnFindFriends = std::function<void(std::optional<std::vector<Player>> players,
                                             std::optional<std::vector<Player>> nonPlayers, std::exception_ptr error)>;
    using OnLoadFriendData = Callback<std::vector<Player>>;
    using OnLoadActionSet = Callback<std::vector<ActionSet>>;
    using OnExecuteActionSet = Callback<ActionSetResult>;
    using OnLoadProducts = Callback<std::vector<Product>>;

    static constexpr const char* RequestIDKey = "reqID";
    // Request ids run from 0 to this value less one.
    static constexpr int32_t RequestIDLimit = 2147483647;

    // Made by KelmbridgeServer::SetSession.
    KelmbridgeSession(KelmbridgeServer* server, std::string sessionId, int32_t sessionKey);
    KelmbridgeSession(const KelmbridgeSession&) = delete;
    KelmbridgeSession& operator=(const KelmbridgeSession&) = delete;

    // The first request id of a session made at that local time.
    static int32_t SeedRequestID(DateTime localNow);

    // The service's clock as last received, advanced by the local time since.
    DateTime gameTime() const;
    void setGameTime(DateTime value);

    // The envelope; takes one request id, also when the document is never posted.
    VoBsonWriter CreateSessionRequest(const std::string& api);
    void ResendRequest(int32_t requestID);

    int32_t Ping(OnRequestComplete callback);

    int32_t LoadConfigurationAll(OnLoadConfigurations callback);
    int32_t LoadConfigurationIds(const Ids& configIds, OnLoadConfigurations callback);
    int32_t LoadConfigurationAllSince(DateTime sinceDate, OnLoadConfigurations callback);
    int32_t LoadConfigurationIdsSince(const OptionalIds& configIds, const OptionalDate& sinceDate,
                                      OnLoadConfigurations callback);

    int32_t LoadDataAll(OnLoadData callback);
    int32_t LoadDataIds(const Ids& dataIds, OnLoadData callback);
    int32_t LoadDataAllSince(DateTime sinceDate, OnLoadData callback);
    int32_t LoadDataIdsSince(const OptionalIds& dataIds, const OptionalDate& sinceDate, OnLoadData callback);
    int32_t SaveData(const GameDataBase& record, OnRequestComplete callback);
    int32_t SaveDataArray(const std::vector<const GameDataBase*>& records, OnRequestComplete callback);
    int32_t ClearDataIds(const Ids& dataIds, OnRequestComplete callback);

    int32_t LoadItemAll(OnLoadItems callback);
    int32_t LoadItemIds(const Ids& itemIds, OnLoadItems callback);
    int32_t LoadItemAllSince(DateTime sinceDate, OnLoadItems callback);
    int32_t LoadItemIdsSince(const OptionalIds& itemIds, const OptionalDate& sinceDate, OnLoadItems callback);
    int32_t LoadItemRechargeRate(const Ids& itemNames, OnLoadItemRechargeRate callback);
    int32_t LoadItemInfo(const Ids& itemNames, OnLoadItemInfo callback);

    int32_t AddItem(const std::string& itemId, int32_t amount, const std::string& reason, bool withLimits,
                    OnChangeItems callback);
    int32_t SubtractItem(const std::string& itemId, int32_t amount, const std::string& reason, bool withLimits,
                         OnChangeItems callback);
    int32_t InitializeItem(const std::string& itemId, int32_t amount, const std::string& reason, bool withLimits,
                           OnChangeItems callback);
    int32_t ChangeItem(const std::string& itemId, int32_t amount, const std::string& reason,
                       VirtualItemTransactionType transactionType, bool withLimits, OnChangeItems callback);
    int32_t ChangeItems(const std::vector<VirtualItemChange>& changes, bool withLimits, OnChangeItems callback);
    int32_t ChangeItemsAndSaveData(const std::optional<std::vector<VirtualItemChange>>& changes,
                                   const std::optional<std::vector<const GameDataBase*>>& records, bool withLimits,
                                   OnChangeItems callback);

    int32_t FindFriends(const OptionalIds& lumoIds, const OptionalIds& gameCenterIds, const OptionalIds& facebookIds,
                        OnFindFriends callback);
    int32_t FindFriendsLumo(const Ids& lumoIds, OnFindFriends callback);
    int32_t FindFriendsGameCenter(const Ids& gameCenterIds, OnFindFriends callback);
    int32_t FindFriendsFacebook(const Ids& facebookIds, OnFindFriends callback);

    int32_t LoadFriendData(const std::vector<int32_t>& accountIds, const OptionalIds& dataIds,
                           const OptionalIds& itemIds, OnLoadFriendData callback);
    int32_t LoadFriendDataSince(const std::vector<int32_t>& accountIds, const OptionalIds& dataIds,
                                const OptionalIds& itemIds, DateTime sinceDate, OnLoadFriendData callback);
    int32_t LoadFriendDataForGame(const std::vector<int32_t>& accountIds, const std::string& gameName,
                                  const OptionalIds& dataIds, const OptionalIds& itemIds, OnLoadFriendData callback);
    int32_t LoadFriendDataForGameSince(const std::vector<int32_t>& accountIds,
                                       const std::optional<std::string>& gameName, const OptionalIds& dataIds,
                                       const OptionalIds& itemIds, const OptionalDate& sinceDate,
                                       OnLoadFriendData callback);

    int32_t LoadAllActionSets(bool withMetaData, OnLoadActionSet callback);
    int32_t LoadActionSet(const OptionalIds& actionSetNames, bool withMetaData, OnLoadActionSet callback);
    int32_t ExecuteActionSet(const std::string& actionSetName, const std::string& reason, OnExecuteActionSet callback);

    int32_t LoadProductsAll(OnLoadProducts callback);
    int32_t LoadProductsByHVSKU(const Ids& skus, OnLoadProducts callback);
    int32_t LoadProductsAllAtDate(DateTime atDate, OnLoadProducts callback);
    int32_t LoadProductsByHVSKUAtDate(const OptionalIds& skus, const OptionalDate& atDate, OnLoadProducts callback);

    int32_t ApplyPurchase(const MarketplaceType& marketplace, const VoBsonWriter& data, OnExecuteActionSet callback);
    int32_t ApplyPurchaseITunes(const std::string& receipt, bool requiresEncoding, OnExecuteActionSet callback);
    int32_t ApplyPurchaseITunes(const std::string& receipt, bool requiresEncoding, const std::string& expectedProductId,
                                OnExecuteActionSet callback);
    int32_t ApplyPurchaseGoogle(const std::string& purchaseData, const std::string& signature,
                                OnExecuteActionSet callback);
    int32_t ApplyPurchaseAmazon(const std::string& purchaseToken, const std::string& userId,
                                OnExecuteActionSet callback);
    int32_t ApplyPurchaseKelmbridge(const std::string& sku, OnExecuteActionSet callback);

    // A non-owning back-reference; null once the server closed the session.
    KelmbridgeServer* server = nullptr;
    std::string sessionId;
    int32_t sessionKey = 0;
    // Written by the transport's worker from replies.
    std::atomic<int32_t> playSessionNum{0};
    std::string accountId;
    std::string hvid;
    std::string lumoId;
    std::string fbuid;
    std::string gameCenterId;
    std::string daid;
    int32_t userId = 0;
    int32_t NextRequestID = 0;

private:
    // Checks that the call can be made before its document is built.
    KelmbridgeServer& Server(bool hasCallback) const;
    int32_t Post(const VoBsonWriter& request, OnServerReply onReply);

    DateTime _gameTime;
    DateTime _gameTimeSetAt;
};

}  // namespace Kelmbridge
