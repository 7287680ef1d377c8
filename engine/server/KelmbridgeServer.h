#pragma once
// The backend service's transport: posts BSON documents to the four
// endpoints under the service address, decodes the replies on the HTTP
// worker and hands them to the main thread through the callback queue, which
// Update drains once per frame. Nothing is delivered synchronously.
//
//     KelmbridgeServer server(settings.ServerUrl, settings.GameId, deviceId);
//     server.LoadConfigurationAll([](auto configs, std::exception_ptr error) { ... });
//     // every frame:
//     server.Update();
//
// Every request is bounded by VoAppConfig's ServerRequestTimeout. A request
// with a "reqID" above 0 stays in the request cache until its transfer ends,
// answered or failed; while it is there, ResendRequest posts it again.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/DateTime.h"
#include "engine/server/CallbackQueue.h"
#include "engine/server/GameConfiguration.h"
#include "engine/server/KelmbridgeRequestException.h"
#include "engine/server/RequestState.h"
#include "engine/server/VoBsonWriter.h"

namespace Kelmbridge {

class KelmbridgeSession;

// An error (or null) alone: calls that return no data.
using OnRequestComplete = std::function<void(std::exception_ptr error)>;

class KelmbridgeServer {
public:
    using OnLoadConfigurations =
        std::function<void(std::optional<std::vector<GameConfiguration>> configurations, std::exception_ptr error)>;
    using OnPing = std::function<void(DateTime serverTime, std::exception_ptr error)>;

    static constexpr const char* apiVersionStr = "v1";

    KelmbridgeServer(const std::string& serviceAddress, std::string gameName, std::string deviceId);
    // Aborts the cached transfers; replies still arriving are dropped.
    ~KelmbridgeServer();
    KelmbridgeServer(const KelmbridgeServer&) = delete;
    KelmbridgeServer& operator=(const KelmbridgeServer&) = delete;

    const std::string& gameName() const noexcept { return _gameName; }
    void setGameName(std::string name) { _gameName = std::move(name); }
    const std::string& deviceId() const noexcept { return _deviceId; }
    void setDeviceId(std::string id) { _deviceId = std::move(id); }
    // The installed session, or null. Main thread.
    std::shared_ptr<KelmbridgeSession> session() const;
    void setSession(std::shared_ptr<KelmbridgeSession> installed);

    const std::string& EndpointNonSession() const noexcept { return _endpointNonSession; }
    const std::string& EndpointNonSessionSecure() const noexcept { return _endpointNonSessionSecure; }
    const std::string& EndpointSession() const noexcept { return _endpointSession; }
    const std::string& EndpointSessionSecure() const noexcept { return _endpointSessionSecure; }

    // Runs the reply callbacks queued since the last call. Main thread.
    void Update();

    int32_t SendSessionRequest(const VoBsonWriter& request, OnServerReply onReply);
    int32_t SendSessionRequestSecure(const VoBsonWriter& request, OnServerReply onReply);
    int32_t SendNonSessionRequest(const VoBsonWriter& request, OnServerReply onReply);
    int32_t SendNonSessionRequestSecure(const VoBsonWriter& request, OnServerReply onReply);
    // Sends the document and returns its "reqID" (0 without one). Throws
    // std::invalid_argument without a handler; every later failure reaches
    // the handler at a later Update.
    int32_t PostRequest(const VoBsonWriter& content, const std::string& endpoint, OnServerReply onReply);
    // Posts a cached request again, under the same id and handler; the
    // earlier transfer is aborted and reports nothing. Throws
    // std::out_of_range "Cannot find request <id> in cache of recently-sent
    // requests." when it is not cached.
    void ResendRequest(int32_t requestID);

    static VoBsonWriter CreateNonSessionRequest(const std::string& api);

    // Installs a new session with this id and key, replacing any earlier one.
    std::shared_ptr<KelmbridgeSession> SetSession(const std::string& sessionId, int32_t sessionKey);
    // Uninstalls the session; it keeps its ids but no longer reaches this server.
    void CloseSession();

    static std::string HashDeviceId(const std::string& deviceId);
    static std::string HashGameCenterId(const std::string& gameCenterId);

    void LoadConfigurationAll(OnLoadConfigurations onLoadConfigurations);
    void LoadConfigurationIds(const std::vector<std::string>& configIds, OnLoadConfigurations onLoadConfigurations);
    void LoadConfigurationAllSince(DateTime sinceDate, OnLoadConfigurations onLoadConfigurations);
    void LoadConfigurationIdsSince(const std::optional<std::vector<std::string>>& configIds,
                                   const std::optional<DateTime>& sinceDate, OnLoadConfigurations onLoadConfigurations);
    // A failed ping reports DateTime::MinValue().
    int32_t Ping(OnPing onPing, bool secure);

    // Requests waiting in the cache.
    std::size_t CachedRequestCount() const;
    // Transfers posted whose reply has not been queued yet.
    std::size_t InFlightCount() const;
    // Replies queued for the next Update.
    std::size_t QueuedReplyCount() const;

    // The shared state that outlives the server while transfers end.
    struct Core;

private:
    void StartTransfer(const std::shared_ptr<RequestState>& state);

    std::string _endpointNonSession;
    std::string _endpointNonSessionSecure;
    std::string _endpointSession;
    std::string _endpointSessionSecure;
    std::string _gameName;
    std::string _deviceId;
    std::shared_ptr<Core> _core;
};

// The configurations of a "configs" array, in order. Throws
// BsonReadException when the key is missing or an entry does not read.
std::vector<GameConfiguration> ReadConfigurations(const VoBsonDocument& reply);

}  // namespace Kelmbridge
