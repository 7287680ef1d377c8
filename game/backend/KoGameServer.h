#pragma once
// The game-server session client: keeps the player logged into the game
// server while the social login is ready, holds the session that later
// requests carry in their headers, installs the backend-service peer of the
// remote-config service while logged in, fetches the server copies of the
// player data when the social account has unresolved ADKs and resolves the
// conflict when the choice is unambiguous, and keeps the minimum build the
// server demands. Driven by its loop "Game Server Monitor Loop", by the new
// play session and social login events, and by the replies of its requests.
//
//   KoGameServer::Touch();                       // the game's main class, after the back end
//   std::string why;
//   if (KoGameServer::Instance().CanSendToSessionEndpoint(why))
//       KoGameServer::Instance().DoRequest(RequestType::POST, KoGsSyncRequestData::Endpoint, json, onReply);
//
// Main thread only; Instance may be reached from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/base/DateTime.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/server/VoServerHttpRequest.h"
#include "engine/server/VoServerSettings.h"
#include "game/backend/KoGameServerRecords.h"

class VoYieldInstruction;
class KoHlvSdkLogin;

VO_ENUM(KoGsState, "Quorvalen.Game.Backend", Disabled = 0, Invalid = 1, Login = 2, LoggedIn = 3, Logout = 4,
        FetchConflictData = 5, ConflictAutoResolve = 6, ConflictsPending = 7, WaitNext = 8);

class KoGameServer {
public:
    using RequestType = VoServerHttpRequest::RequestType;
    using ReplyCallback = std::function<void(std::shared_ptr<VoServerHttpResponse> response, bool duplicate)>;
    using LoginCallback = std::function<void(std::shared_ptr<KoGsLoginResponseData> reply)>;
    using ConflictCallback = std::function<void(std::shared_ptr<KoGsConflictResponseData> reply)>;
    // Null for success.
    using ResolutionCallback = std::function<void(std::exception_ptr error)>;
    // Starts the choice of the entry's ADK and reports how it ended.
    using ConflictResolver =
        std::function<void(const std::shared_ptr<KoConflictDataResponseEntry>& entry, ResolutionCallback done)>;
    // Asks for a player-data sync of dirty data once logged in.
    using SyncScheduler = std::function<void()>;

    static constexpr const char* Name = "KoGameServer";
    static constexpr const char* MonitorLoopName = "Game Server Monitor Loop";
    static constexpr const char* MinBuildNumberKey = "MinBuildNumber";
    static constexpr const char* GetMinBuildNumberEndpoint = "login/getMinimumBuild/v1";
    static constexpr const char* KoGsHeaderDeviceId = "Device-Id";
    static constexpr const char* KoGsHeaderSessionId = "sessionId";
    static constexpr const char* KoGsHeaderSessionKey = "sessionKey";
    static constexpr const char* KoGsHeaderVersion = "Version";
    static constexpr const char* KoGsHeaderLanguage = "Accept-Language";

    static KoGameServer& Instance();
    static void Touch() { (void)Instance(); }
    // The client once it is up, else null; never creates it.
    static KoGameServer* TryGetInstance() noexcept;

    ~KoGameServer();
    KoGameServer(const KoGameServer&) = delete;
    KoGameServer& operator=(const KoGameServer&) = delete;

    // -- client facts ---------------------------------------------------------
    static std::string ClientDeviceId();
    // Bundle version "." build number.
    static std::string ClientVersionString();
    // Whole hours of the local offset from UTC, truncated toward zero.
    static int ClientTimeZoneOffset();
    static std::string ClientLocaleString();
    // The local time now (the device zone, or the offset tests set).
    static DateTime LocalNow();

    // -- queries ----------------------------------------------------------------
    bool IsPlayerLoggedIn() const;
    bool PlayerHasAdkConflicts() const;
    bool CanSendToSessionEndpoint(std::string& error) const;
    static int MinBuildNumber();
    static void SetMinBuildNumber(int value);
    bool HasPlayerDataForConflicts() const;
    std::shared_ptr<KoGsConflictData> PlayerConflictData() const;
    const std::shared_ptr<KoGsLoginResponseData>& LoginResponse() const noexcept { return _loginResponse; }
    bool IsLoginRequestRunning() const noexcept { return _loginRequest != nullptr; }
    bool IsConflictRequestRunning() const noexcept { return _adkConflictRequest != nullptr; }
    const std::string& GameServerUri() const noexcept { return _gameServerUri; }

    // -- requests -------------------------------------------------------------------
    // The endpoint resolved as a relative reference against the base address.
    static std::string ResolveUrl(const std::string& baseUri, const std::string& endpoint);
    // Null when nothing was sent.
    std::shared_ptr<VoServerHttpRequest> DoGenericRequest(const std::string& baseUri, RequestType method,
                                                          const std::string& endpoint, VoHttpHeaders headers,
                                                          std::optional<std::string> json, ReplyCallback callback);
    std::shared_ptr<VoServerHttpRequest> DoRequest(RequestType method, const std::string& endpoint,
                                                   std::optional<std::string> json, ReplyCallback callback);
    VoHttpHeaders GetCommonHttpHeaders() const;
    std::shared_ptr<VoServerHttpRequest> LoginGameServer(LoginCallback callback);
    std::shared_ptr<VoServerHttpRequest> FetchPlayerDataConflicts(ConflictCallback callback);
    void RequestMinBuildNumber();
    bool ThrottleMinBuildNumberRequest();
    void StopLoginRequest(const std::optional<std::string>& reason = std::nullopt);
    void StopConflictRequest(const std::optional<std::string>& reason = std::nullopt);

    // -- state ------------------------------------------------------------------------
    KoGsState State() const noexcept { return _gsstate; }
    KoGsState NextState() const noexcept { return _nextState; }
    TimeSpan WaitForNextState() const noexcept { return _waitTimeSpanForNextState; }
    void SetState(KoGsState state);
    void SetNextState(KoGsState state, TimeSpan wait);
    void HandleStateChange(KoGsState from, KoGsState to);
    // Re-login for a rejected session or token; false when it did not act.
    bool HandleGenericErrorResponse(const KoGsResponseData& reply);
    VoYieldInstruction* MonitorLoop();
    void OnSessionStarted();
    void OnLumoLoginStatusChange();

    // -- neighbours -------------------------------------------------------------------
    // The player manager's conflict resolution and sync request; without them
    // a choice is reported as failed and no sync is asked for.
    static void SetConflictResolver(ConflictResolver resolver);
    static void SetSyncScheduler(SyncScheduler scheduler);

    static void Log(const std::string&) {}
    static void LogWarning(const std::string&) {}
    static void LogVerbose(const std::string& message, const std::optional<std::string>& notification = std::nullopt);
    static std::string AddLogPrefix(const std::string& message) { return "KoGameServer: " + message; }

    // Tests: a fixed local offset from UTC in place of the device zone (none
    // restores it), and a fresh client as at construction, subscribed to the
    // social login in place now; replies of requests sent before are dropped.
    static void SetLocalOffsetForTests(std::optional<TimeSpan> offset);
    void ResetForTests();
    // Reset, then Disabled and deaf to events until the next reset.
    void DisableForTests();

private:
    template <class T>
    friend class VoLockedSingleton;
    KoGameServer();
    void InitializeInstance();
    void Construct();
    void Subscribe();
    void Unsubscribe();

    void OnLoginReply(int serial, std::shared_ptr<KoGsLoginResponseData> reply);
    void OnConflictReply(std::shared_ptr<KoGsConflictResponseData> reply);
    void OnResolution(std::exception_ptr error);
    void LoggedInHook();
    void LoggedOutHook();
    static TimeSpan ShortInterval();
    static TimeSpan LongInterval();
    static TimeSpan MinBuildInterval();

    std::string _gameServerUri;
    std::shared_ptr<VoKelmbridgeSettings> _kelmbridgeSettings;
    KoGsState _gsstate = KoGsState::Login;
    KoGsState _nextState = KoGsState::Invalid;
    TimeSpan _waitTimeSpanForNextState;
    std::shared_ptr<VoServerHttpRequest> _loginRequest;
    std::shared_ptr<KoGsLoginResponseData> _loginResponse;
    std::shared_ptr<VoServerHttpRequest> _adkConflictRequest;
    std::shared_ptr<KoGsConflictResponseData> _adkConflictResponse;
    DateTime _lastSuccessfulLoginLocalTime = DateTime::MinValue();
    DateTime _timeOfLastMinBuildNumberRequest = DateTime::MinValue();

    // Replies carry the generation they were sent in; a reset drops older ones.
    std::shared_ptr<int> _generation = std::make_shared<int>(0);
    // Counts the monitor's logins: the reply of one that a newer login
    // replaced leaves the newer one alone.
    int _loginSerial = 0;
    // An automatic resolution is under way.
    bool _resolving = false;
    int _sessionToken = 0;
    bool _sessionSubscribed = false;
    int _statusListener = 0;
    const KoHlvSdkLogin* _statusTracker = nullptr;
};
