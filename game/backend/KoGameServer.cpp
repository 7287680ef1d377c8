/*
 * Keeps the client logged in to the game server with a state machine that MonitorLoop advances by
 * one step per turn of an update loop. A step starts a login or conflict request; its reply
 * callback stores the answer and asks for the next state. SetState changes at once and
 * SetNextState after a wait, and both run HandleStateChange, which cancels requests or connects
 * the config service, before the new state is stored. Social-login changes and session starts can
 * force a new login. Reply callbacks carry a weak generation marker, so those from before a reset
 * are dropped.
 */
#include "game/backend/KoGameServer.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "engine/assets/VoNetwork.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/manager/VoConfigManager.h"
#include "engine/config/manager/VoConfigService.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoLanguageInfo.h"
#include "engine/presentation/VoLocalizationManager.h"
#include "engine/server/VoKelmbridgeConfigService.h"
#include "engine/server/VoServer.h"
#include "engine/server/VoServerHttpResponse.h"
#include "engine/server/VoServerSettingsManager.h"
#include "game/backend/KoBackEndTime.h"
#include "game/backend/KoHlvSdk.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoServerSettingsConfig.h"
#include "game/backend/KoServerSettingsManager.h"
#include "game/config/KoGameConfig.h"
#include "platform/engine/Preferences.h"

namespace {

// One mutex guards both hooks below. Function-local statics are made at first use, so a hook can
// be set before this file's own statics would have been initialised.
std::mutex& HookLock() {
    static std::mutex lock;
    return lock;
}
KoGameServer::ConflictResolver& Resolver() {
    static KoGameServer::ConflictResolver resolver;
    return resolver;
}
KoGameServer::SyncScheduler& Scheduler() {
    static KoGameServer::SyncScheduler scheduler;
    return scheduler;
}
// Empty means that the platform's time zone applies.
std::optional<TimeSpan>& LocalOffsetForTests() {
    static std::optional<TimeSpan> offset;
    return offset;
}

std::string StateName(KoGsState state) { return std::string(VoEnumNameOf(state)); }

// A login reply that arrived with an error status is no transport error: its
// body and status speak for it.
std::shared_ptr<KoGsLoginResponseData> LoginReplyOf(const VoServerHttpResponse& response) {
    const std::shared_ptr<const VoWebException> failure = response.GetException();
    // With a body and a mere status error the reply starts without an error text, and Decode works
    // out from the response what went wrong. A failure without a body, or of another kind such as
    // a lost connection, keeps the transport's message.
    const bool statusOnly = failure != nullptr && failure->Status() == VoWebExceptionStatus::ProtocolError &&
                            response.DataAsString().has_value();
    auto reply = std::make_shared<KoGsLoginResponseData>(statusOnly ? std::string() : response.ErrorMessage());
    reply->Decode(response);
    return reply;
}

// Null while the SDK does not exist or has no login object; callers have to test for it.
KoHlvSdkLogin* SocialLogin() {
    KoHlvSdk* sdk = KoHlvSdk::TryGetInstance();
    return sdk != nullptr ? sdk->SdkLogin.get() : nullptr;
}

// The social login can carry a game-server login: ready, with a user id and
// a token.
bool SocialLoginReady() {
    const KoHlvSdkLogin* login = SocialLogin();
    return login != nullptr && login->HasGameServerCredentials();
}

bool NetworkAvailable() { return VoNetwork::Instance().IsNetworkAvailable(); }

std::shared_ptr<const KoServerSettingsConfig> ServerSettings() {
    // A missing config, a null reference and a failed load all end as null, so the interval
    // methods can fall back to their default instead of letting an exception out into the update
    // loop.
    try {
        std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
        if (!config) return nullptr;
        auto& reference = config->ServerSettings;
        if (reference->IsNullReference()) return nullptr;
        return reference->Value();
    } catch (const std::exception& error) {
        VoDebug::LogError("{0}", KoGameServer::AddLogPrefix(std::string("No server settings: ") + error.what()));
        return nullptr;
    }
}

// RFC 3986 section 5.2.4.
std::string RemoveDotSegments(std::string input) {
    std::string output;
    // Moves the path segment by segment from input to output; each pass shortens input, so the
    // loop ends. Example: "/a/b/../c" first gives the output "/a/b"; then "/../c" becomes "/c" and
    // takes "/b" off again, and the result is "/a/c".
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.erase(0, 3);
        } else if (input.starts_with("./")) {
            input.erase(0, 2);
        } else if (input.starts_with("/./")) {
            // Two characters go and the second slash stays, as it begins the next segment.
            input.erase(0, 2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            // A closing "/.." leaves a slash behind, so "/a/b/.." becomes "/a/" and still names a
            // directory.
            input = input.size() == 3 ? "/" : input.substr(3);
            const std::size_t slash = output.rfind('/');
            // With no slash left the output is emptied, so surplus ".." segments stop at the root.
            output.erase(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            // The search skips a leading slash, so a segment is moved with the slash before it and
            // without the one after it.
            const std::size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return output;
}

// The optionals tell an absent part from an empty one: "a?" has an empty query and keeps its
// question mark in JoinUri, while "a" has none.
struct UriParts {
    std::string scheme;  // with ':'
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
};

UriParts SplitUri(const std::string& uri) {
    UriParts parts;
    std::string rest = uri;
    // The fragment is dropped first, since a colon, slash or question mark inside it would mislead
    // the searches below.
    if (const std::size_t hash = rest.find('#'); hash != std::string::npos) rest.erase(hash);
    const std::size_t colon = rest.find(':');
    const std::size_t firstDelimiter = rest.find_first_of("/?");
    // A colon ends a scheme only when it stands before the first slash or question mark: "a/b:c"
    // is a path. A colon at the very start is no scheme either.
    if (colon != std::string::npos && colon > 0 && (firstDelimiter == std::string::npos || colon < firstDelimiter)) {
        parts.scheme = rest.substr(0, colon + 1);
        rest.erase(0, colon + 1);
    }
    if (rest.starts_with("//")) {
        // Starts after the two slashes, which would otherwise be found as the end of the
        // authority.
        const std::size_t end = rest.find_first_of("/?", 2);
        parts.authority = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
        rest.erase(0, end == std::string::npos ? rest.size() : end);
    }
    if (const std::size_t question = rest.find('?'); question != std::string::npos) {
        parts.query = rest.substr(question + 1);
        rest.erase(question);
    }
    parts.path = rest;
    return parts;
}

std::string JoinUri(const UriParts& parts) {
    std::string text = parts.scheme;
    // Tests for presence, not for content, so an empty authority still writes its two slashes.
    if (parts.authority) text += "//" + *parts.authority;
    text += parts.path;
    if (parts.query) text += "?" + *parts.query;
    return text;
}

// A decimal 32-bit integer with optional blanks around and a sign.
std::optional<int> ParseInt32(std::string_view text, std::string& error) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // from_chars takes a minus sign but no plus sign, so the plus is removed here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Tested before the format check, which would also catch this error code but report it as bad
    // format. Example: "3000000000" is well formed but above 2147483647.
    if (ec == std::errc::result_out_of_range) {
        error = "Value was either too large or too small for an Int32.";
        return std::nullopt;
    }
    // The number has to reach the end of the text: for "12a" from_chars succeeds with 12 but stops
    // at the "a", and the text is refused.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
        error = "Input string was not in a correct format.";
        return std::nullopt;
    }
    return value;
}

}  // namespace

// -- creation ---------------------------------------------------------------------

KoGameServer& KoGameServer::Instance() { return VoLockedSingleton<KoGameServer>::Instance(); }

KoGameServer* KoGameServer::TryGetInstance() noexcept { return VoLockedSingleton<KoGameServer>::TryGetInstance(); }

KoGameServer::KoGameServer() = default;

KoGameServer::~KoGameServer() = default;

void KoGameServer::InitializeInstance() {
    // State and address are set before the loop and the listeners exist, since both can call back
    // into this object.
    Construct();
    VoMasterLoopRunner::Instance().StartLoop(VoUpdateLoop([]() -> VoYieldInstruction* {
                                                 // The instance is looked up at each turn instead of
                                                 // being captured; while none is published the loop
                                                 // just goes on.
                                                 KoGameServer* self = KoGameServer::TryGetInstance();
                                                 return self != nullptr ? self->MonitorLoop() : VoYield::Continue();
                                             }),
                                             MonitorLoopName, false, VoLoopPhase::Update);
    Subscribe();
}

// Sets the fields of a fresh start. ResetForTests runs it again, so it writes the state directly,
// past SetState and its hooks; requests and replies are left to the caller.
void KoGameServer::Construct() {
    _gsstate = KoGsState::Login;
    _nextState = KoGsState::Invalid;
    _waitTimeSpanForNextState = TimeSpan();
    // MinValue means that it has not happened yet; OnSessionStarted and
    // ThrottleMinBuildNumberRequest test for exactly this value.
    _lastSuccessfulLoginLocalTime = DateTime::MinValue();
    _timeOfLastMinBuildNumberRequest = DateTime::MinValue();
    _gameServerUri.clear();
    _kelmbridgeSettings.reset();
    std::shared_ptr<KoServerSettingsManager::KoServerSettings> settings;
    if (VoServerSettingsManager::HasCurrentSettings()) {
        settings = std::dynamic_pointer_cast<KoServerSettingsManager::KoServerSettings>(
            VoServerSettingsManager::GetCurrentSettings());
    }
    if (settings) {
        if (settings->GameServer) _gameServerUri = settings->GameServer->ServerUrl.value_or(std::string());
        _kelmbridgeSettings = settings->Kelmbridge;
    }
    // A given address overrides the environment's, while the Kelmbridge settings still come from
    // the environment. Missing settings are reported only when no address was given either.
    if (const std::optional<std::string> given = KoServerSettingsManager::GivenGameServerAddress()) {
        _gameServerUri = *given;
        LogVerbose("Game server: " + _gameServerUri);
    } else if (!settings) {
        VoDebug::LogError("{0}", AddLogPrefix("No server settings for the current environment"));
    }
}

void KoGameServer::Subscribe() {
    if (const std::shared_ptr<VoApplication> application = VoApplication::LiveInstance()) {
        _sessionToken = application->SubscribeSessionStarted([](VoApplication&, const VoEventArgs&) {
            if (KoGameServer* self = KoGameServer::TryGetInstance()) self->OnSessionStarted();
        });
        // Remembered apart from the token, so Unsubscribe does not hand back a token that was
        // never issued when no application was live.
        _sessionSubscribed = true;
    }
    KoHlvSdkLogin& login = *KoHlvSdk::Instance().SdkLogin;
    // Kept for Unsubscribe, which has to know whether the listener id belongs to the tracker then
    // in use.
    _statusTracker = &login;
    _statusListener = login.AddLumoLoginStatusChange([](KoHlvSdkLogin&) {
        // The instance is published after construction; a change pending at
        // subscription reaches the one being built.
        if (KoGameServer* self = KoGameServer::TryGetInstance()) self->OnLumoLoginStatusChange();
    });
}

void KoGameServer::Unsubscribe() {
    if (_sessionSubscribed) {
        if (const std::shared_ptr<VoApplication> application = VoApplication::LiveInstance()) {
            application->UnsubscribeSessionStarted(_sessionToken);
        }
        _sessionSubscribed = false;
    }
    // A tracker replaced since is gone with its listeners.
    if (KoHlvSdkLogin* login = SocialLogin(); login != nullptr && login == _statusTracker) {
        login->RemoveLumoLoginStatusChange(_statusListener);
    }
    _statusTracker = nullptr;
}

void KoGameServer::ResetForTests() {
    Unsubscribe();
    *_generation += 1;
    // Replacing the pointer expires the weak markers held by callbacks still under way. This comes
    // before the Cancel calls, so a callback they might trigger is already ignored.
    _generation = std::make_shared<int>(*_generation);
    if (_loginRequest) _loginRequest->Cancel("Reset");
    if (_adkConflictRequest) _adkConflictRequest->Cancel("Reset");
    _loginRequest.reset();
    _loginResponse.reset();
    _adkConflictRequest.reset();
    _adkConflictResponse.reset();
    _resolving = false;
    Construct();
    Subscribe();
}

void KoGameServer::DisableForTests() {
    ResetForTests();
    Unsubscribe();
    // Written last and directly, because the reset ends in Login with fresh subscriptions. From
    // here SetState and SetNextState refuse to change the state; another ResetForTests brings it
    // back to Login.
    _gsstate = KoGsState::Disabled;
}

void KoGameServer::SetLocalOffsetForTests(std::optional<TimeSpan> offset) { LocalOffsetForTests() = offset; }

void KoGameServer::SetConflictResolver(ConflictResolver resolver) {
    // The lock covers the swap alone; users copy the hook under it and call the copy. An empty
    // function takes the hook away.
    std::lock_guard<std::mutex> lock(HookLock());
    Resolver() = std::move(resolver);
}

void KoGameServer::SetSyncScheduler(SyncScheduler scheduler) {
    std::lock_guard<std::mutex> lock(HookLock());
    Scheduler() = std::move(scheduler);
}

// -- client facts -------------------------------------------------------------------

std::string KoGameServer::ClientDeviceId() { return VoApplication::GetInstallId(); }

std::string KoGameServer::ClientVersionString() {
    const auto config = VoAppConfig::Instance();
    // Example: bundle version "1.2" and build number 345 give "1.2.345".
    return config->BundleVersion->Value().value_or(std::string()) + "." + std::to_string(config->BuildNumber->Value());
}

DateTime KoGameServer::LocalNow() {
    const DateTime utc = KoBackEndTime::UtcNow();
    if (const std::optional<TimeSpan>& offset = LocalOffsetForTests()) {
        // The sum is still marked as UTC time, so it is relabelled as local without shifting it
        // again.
        return DateTime::SpecifyKind(utc + *offset, DateTimeKind::Local);
    }
    return utc.ToLocalTime();
}

int KoGameServer::ClientTimeZoneOffset() {
    const DateTime utc = KoBackEndTime::UtcNow();
    const TimeSpan offset = LocalOffsetForTests() ? *LocalOffsetForTests() : utc.ToLocalTime() - utc;
    // Whole hours, cut towards zero: an offset of +5:30 gives 5 and one of -3:30 gives -3.
    return static_cast<int>(std::trunc(offset.TotalHours()));
}

std::string KoGameServer::ClientLocaleString() {
    const std::shared_ptr<VoLanguageInfo>& language = VoLocalizationManager::Instance().CurrentLanguageInfo();
    // Before a language is chosen the server is told a fixed default.
    if (!language) return "en-US";
    return language->Id();
}

// -- queries --------------------------------------------------------------------------

bool KoGameServer::IsPlayerLoggedIn() const {
    // Worked out afresh at each call, so it turns false as soon as the social login loses its
    // credentials, even while _gsstate still says LoggedIn; MonitorLoop then acts on the
    // difference.
    return _loginResponse != nullptr && !_loginResponse->IsError() && SocialLoginReady();
}

bool KoGameServer::PlayerHasAdkConflicts() const {
    const KoHlvSdkLogin* login = SocialLogin();
    if (login == nullptr) return false;
    const std::shared_ptr<KoLumoAdkInfo>& info = login->LumoAdkInfo();
    // Without ADK info there are no known conflicts, so the answer is no.
    return info != nullptr && info->HasUnresolvedAdks();
}

bool KoGameServer::CanSendToSessionEndpoint(std::string& error) const {
    // The first condition that fails names the error; on success the text is cleared, so an old
    // message does not linger.
    if (!IsPlayerLoggedIn()) {
        error = "Player is not logged in";
        return false;
    }
    if (PlayerHasAdkConflicts()) {
        error = "Player has Adk Conflicts";
        return false;
    }
    if (!NetworkAvailable()) {
        error = "Network is not available";
        return false;
    }
    error.clear();
    return true;
}

// Kept in the preferences, so the last known value outlives the session; 0 stands for none
// received yet.
int KoGameServer::MinBuildNumber() { return platform::Preferences::GetInt(MinBuildNumberKey, 0); }

void KoGameServer::SetMinBuildNumber(int value) { platform::Preferences::SetInt(MinBuildNumberKey, value); }

bool KoGameServer::HasPlayerDataForConflicts() const {
    return _adkConflictResponse != nullptr && !_adkConflictResponse->IsError();
}

std::shared_ptr<KoGsConflictData> KoGameServer::PlayerConflictData() const {
    return _adkConflictResponse ? _adkConflictResponse->ConflictData() : nullptr;
}

// -- requests ---------------------------------------------------------------------------

std::string KoGameServer::ResolveUrl(const std::string& baseUri, const std::string& endpoint) {
    const UriParts base = SplitUri(baseUri);
    const UriParts reference = SplitUri(endpoint);
    UriParts target;
    // An endpoint with its own scheme is a full address and takes nothing from the base.
    if (!reference.scheme.empty()) {
        target = reference;
        target.path = RemoveDotSegments(reference.path);
        return JoinUri(target);
    }
    target.scheme = base.scheme;
    if (reference.authority) {
        target.authority = reference.authority;
        target.path = RemoveDotSegments(reference.path);
        target.query = reference.query;
        return JoinUri(target);
    }
    target.authority = base.authority;
    if (reference.path.empty()) {
        target.path = base.path;
        // An empty path keeps the base's path, and its query too unless the endpoint brings one.
        target.query = reference.query ? reference.query : base.query;
    } else {
        if (reference.path.starts_with("/")) {
            target.path = RemoveDotSegments(reference.path);
        } else {
            std::string merged;
            if (base.authority && base.path.empty()) {
                merged = "/" + reference.path;
            } else {
                const std::size_t slash = base.path.rfind('/');
                // Keeps the base path up to and including its last slash; a base path without a
                // slash is replaced whole.
                merged = (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) + reference.path;
            }
            target.path = RemoveDotSegments(merged);
        }
        target.query = reference.query;
    }
    return JoinUri(target);
}

std::shared_ptr<VoServerHttpRequest> KoGameServer::DoGenericRequest(const std::string& baseUri, RequestType method,
                                                                    const std::string& endpoint, VoHttpHeaders headers,
                                                                    std::optional<std::string> json,
                                                                    ReplyCallback callback) {
    const std::string url = ResolveUrl(baseUri, endpoint);
    auto request = std::make_shared<VoServerHttpRequest>(
        url, method, std::move(headers), std::string("application/json"), std::move(json),
        [callback = std::move(callback)](std::shared_ptr<VoServerHttpResponse> response, bool duplicate) {
            // Callers may leave the callback empty when the reply does not matter to them.
            if (callback) callback(std::move(response), duplicate);
        });
    VoServer::Instance().StartRequest(request)->Dispose();
    // Returned so that the caller can cancel the request later.
    return request;
}

std::shared_ptr<VoServerHttpRequest> KoGameServer::DoRequest(RequestType method, const std::string& endpoint,
                                                             std::optional<std::string> json, ReplyCallback callback) {
    return DoGenericRequest(_gameServerUri, method, endpoint, GetCommonHttpHeaders(), std::move(json),
                            std::move(callback));
}

VoHttpHeaders KoGameServer::GetCommonHttpHeaders() const {
    VoHttpHeaders headers;
    headers.emplace_back(KoGsHeaderDeviceId, ClientDeviceId());
    // Session headers need a good login reply. The login request itself is sent without one and
    // therefore carries just the device id.
    if (_loginResponse && !_loginResponse->IsError()) {
        headers.emplace_back(KoGsHeaderSessionId, std::to_string(_loginResponse->sessionId->Value()));
        headers.emplace_back(KoGsHeaderSessionKey, _loginResponse->sessionKey->Value().value_or(std::string()));
        headers.emplace_back(KoGsHeaderVersion, ClientVersionString());
        headers.emplace_back(KoGsHeaderLanguage, ClientLocaleString());
    }
    return headers;
}

std::shared_ptr<VoServerHttpRequest> KoGameServer::LoginGameServer(LoginCallback callback) {
    KoHlvSdkLogin* login = SocialLogin();
    // The social login must be ready before login is used: this test also rules out a null
    // pointer. On refusal the callback runs within this call and no request is returned.
    if (!SocialLoginReady()) {
        if (callback) callback(std::make_shared<KoGsLoginResponseData>("Not logged into Lumo"));
        return nullptr;
    }
    const KoHlvSdkLogin::Text userId = login->CurrentLumoId();
    VoAssert::IsFalse(userId == std::optional<std::string>(VoPlayer::DefaultPlayerId),
                      "Game-server login for the guest player");
    const std::shared_ptr<KoLumoAdkInfo>& adkInfo = login->LumoAdkInfo();
    VoAssert::IsNotNull(adkInfo.get(), "Game-server login without ADK info");
    KoGsLoginRequestData request(KoHlvSdk::Instance().SdkSettings->LumoAppId, userId,
                                 adkInfo ? adkInfo->CurrentAdk : std::nullopt, login->LumoAccessToken());
    std::weak_ptr<int> generation = _generation;
    return DoRequest(
        RequestType::POST, KoGsLoginRequestData::Endpoint, request.ToRequestJson(),
        [this, generation, callback = std::move(callback)](std::shared_ptr<VoServerHttpResponse> response, bool) {
            // Tested before this or a member is touched.
            if (generation.expired()) return;
            const std::shared_ptr<KoGsLoginResponseData> reply = LoginReplyOf(*response);
            // Handled before the callback, since an invalid session or token changes the state,
            // and the callback's own handling comes on top of that.
            HandleGenericErrorResponse(*reply);
            if (!reply->IsError()) {
                // The bonus is taken over when the server sent both fields; a reply without them
                // leaves the stored values alone.
                if (!reply->dailyBonusAvailable->IsUndefined() && !reply->dailyBonusStreak->IsUndefined()) {
                    if (KoPlayerData* data = KoPlayerManager::Data()) {
                        data->DailyBonusAvailableFromServer->SetValue(reply->dailyBonusAvailable->Value());
                        // A day is added when a bonus is available, with the streak as its number;
                        // otherwise just the flag is updated.
                        if (reply->dailyBonusAvailable->Value()) {
                            data->AddUnclaimedBonusDay(reply->dailyBonusStreak->Value());
                        }
                    }
                }
                if (!reply->minBuild->IsUndefined()) SetMinBuildNumber(reply->minBuild->Value());
                // OnSessionStarted compares this time with the present day to decide on a new
                // login.
                _lastSuccessfulLoginLocalTime = LocalNow();
            }
            if (callback) callback(reply);
        });
}

std::shared_ptr<VoServerHttpRequest> KoGameServer::FetchPlayerDataConflicts(ConflictCallback callback) {
    if (!IsPlayerLoggedIn() || !PlayerHasAdkConflicts()) {
        // The callback gets null, which OnConflictReply treats like a failed request.
        if (callback) callback(nullptr);
        return nullptr;
    }
    // Although this is a reference, the lambda below captures a copy of the list. The reply is
    // thus matched with the ADKs that were asked for, even if the tracker's list has changed
    // meanwhile.
    const std::vector<std::string>& asked = *SocialLogin()->LumoAdkInfo()->UnresolvedAdks;
    KoGsConflictRequestData request(asked);
    std::weak_ptr<int> generation = _generation;
    return DoRequest(RequestType::POST, KoGsConflictRequestData::Endpoint, request.ToRequestJson(),
                     [this, generation, asked, callback = std::move(callback)](
                         std::shared_ptr<VoServerHttpResponse> response, bool) {
                         if (generation.expired()) return;
                         auto reply = std::make_shared<KoGsConflictResponseData>(response->ErrorMessage());
                         reply->Decode(*response);
                         reply->SetAskedAdks(asked);
                         HandleGenericErrorResponse(*reply);
                         if (callback) callback(reply);
                     });
}

void KoGameServer::RequestMinBuildNumber() {
    if (ThrottleMinBuildNumberRequest()) return;
    // Taken when the request is sent, not when it is answered, so failed requests are spaced out
    // too.
    _timeOfLastMinBuildNumberRequest = LocalNow();
    const std::string endpoint = GetMinBuildNumberEndpoint;
    std::weak_ptr<int> generation = _generation;
    DoRequest(RequestType::GET, endpoint, std::nullopt,
              [generation, endpoint](std::shared_ptr<VoServerHttpResponse> response, bool) {
                  // After an error the stored minimum stays as it was.
                  if (generation.expired() || response->IsError()) return;
                  try {
                      const std::optional<std::string> body = response->DataAsString();
                      if (!body || body->empty()) {
                          VoDebug::LogError("{0}", AddLogPrefix("Invalid data returned by " + endpoint + "; Data" +
                                                                body.value_or("[null]")));
                          return;
                      }
                      std::string parseError;
                      // The body is the bare number, for example "1234"; other text is logged and
                      // leaves the stored value untouched.
                      if (const std::optional<int> value = ParseInt32(*body, parseError)) {
                          SetMinBuildNumber(*value);
                      } else {
                          VoDebug::LogError("{0}", AddLogPrefix("Could not parse value returned by " + endpoint +
                                                                "; Data=" + VoConfigLayerLoader::ErrorExcerpt(*body) +
                                                                "; Error=" + parseError));
                      }
                  } catch (const std::exception& error) {
                      VoDebug::LogError("{0}", AddLogPrefix("Unexpected error while processing request " + endpoint +
                                                            "; Error=" + error.what()));
                      // Logged here for its context, then passed on to the caller of the callback.
                      throw;
                  }
              });
}

bool KoGameServer::ThrottleMinBuildNumberRequest() {
    const DateTime now = LocalNow();
    if (_timeOfLastMinBuildNumberRequest > now) {
        VoDebug::WarnProd("{0}", std::string("Invalid last min build number request time"));
        // A last request in the future means that the clock has moved back. With the time set to
        // now the difference below is zero, so the wait starts over instead of lasting until the
        // clock catches up.
        _timeOfLastMinBuildNumberRequest = now;
    }
    // The first request is never held back. Measured from the last one, an
    // interval as long as a span goes never lands past the last date.
    if (_timeOfLastMinBuildNumberRequest == DateTime::MinValue()) return false;
    // True holds the request back: with an interval of 5 seconds a request 3 seconds after the
    // last one is refused, and one after exactly 5 seconds goes out.
    return MinBuildInterval() > now - _timeOfLastMinBuildNumberRequest;
}

void KoGameServer::StopLoginRequest(const std::optional<std::string>& reason) {
    if (_loginRequest) _loginRequest->Cancel(reason);
    _loginRequest.reset();
    // Dropping the reply also ends the session for this client: IsPlayerLoggedIn turns false and
    // the session headers are left out.
    _loginResponse.reset();
}

void KoGameServer::StopConflictRequest(const std::optional<std::string>& reason) {
    if (_adkConflictRequest) _adkConflictRequest->Cancel(reason);
    _adkConflictRequest.reset();
    // The reply goes with the request, because MonitorLoop expects none to be held when it fetches
    // conflicts again.
    _adkConflictResponse.reset();
}

// -- intervals ------------------------------------------------------------------------------

TimeSpan KoGameServer::ShortInterval() {
    const auto settings = ServerSettings();
    // The wait after a rejected session or token and after a failed resolution. Read anew at each
    // call, with 5 seconds when no settings can be had.
    return settings ? settings->GameServerTimeBetweenLoginAttemptsShort->Value() : TimeSpan::FromSeconds(5);
}

TimeSpan KoGameServer::LongInterval() {
    const auto settings = ServerSettings();
    // The wait after failed requests, without a network and between looks at pending conflicts.
    return settings ? settings->GameServerTimeBetweenLoginAttemptsLong->Value() : TimeSpan::FromSeconds(5);
}

TimeSpan KoGameServer::MinBuildInterval() {
    const auto settings = ServerSettings();
    return settings ? settings->TimeBetweenGetMinBuildNumberRequests->Value() : TimeSpan::FromSeconds(5);
}

// -- state ------------------------------------------------------------------------------------

void KoGameServer::LogVerbose(const std::string& message, const std::optional<std::string>& notification) {
    std::string line = "KoGameServer - " + message;
    if (notification) line += "  notification = " + *notification;
    VoDebug::LogProd("{0}", line);
}

void KoGameServer::SetState(KoGsState state) {
    if (_gsstate == KoGsState::Disabled) {
        LogVerbose("Disabled - preventing state change to " + StateName(state));
        return;
    }
    LogVerbose("Changing state: '" + StateName(_gsstate) + "' ==> '" + StateName(state) + "'");
    const KoGsState from = _gsstate;
    // Runs while _gsstate still holds the old state. The hooks must not set a state themselves,
    // because the two assignments below would overwrite it.
    HandleStateChange(from, state);
    _gsstate = state;
    _nextState = state;
}

void KoGameServer::SetNextState(KoGsState state, TimeSpan wait) {
    if (_gsstate == KoGsState::Disabled) {
        LogVerbose("Disabled - preventing setting next state to " + StateName(state));
        return;
    }
    LogVerbose("Changing state: '" + StateName(_gsstate) + "' ==> 'WaitNext' [" + StateName(state) + "] in " +
               std::to_string(static_cast<long long>(KoBackEndTime::WaitSeconds(wait))) + " s");
    // The actions for the target state run now, not when the wait ends: a change from LoggedIn to
    // a delayed Login logs out at once. When MonitorLoop later leaves WaitNext, the switch in
    // HandleStateChange finds nothing more to do.
    HandleStateChange(_gsstate, state);
    _gsstate = KoGsState::WaitNext;
    _nextState = state;
    _waitTimeSpanForNextState = wait;
}

void KoGameServer::HandleStateChange(KoGsState from, KoGsState to) {
    if (to == KoGsState::WaitNext) return;
    // Leaving the state makes OnResolution ignore an outcome that comes late.
    if (from == KoGsState::ConflictAutoResolve && to != KoGsState::ConflictAutoResolve) _resolving = false;
    switch (from) {
        case KoGsState::Login:
            // Trying again within Login keeps a request that is still running.
            if (to == KoGsState::Login) return;
            if (to == KoGsState::LoggedIn) {
                LoggedInHook();
            } else {
                // A login under way is of no use to another state, so it is cancelled.
                StopLoginRequest();
            }
            return;
        case KoGsState::LoggedIn:
            // Fetching conflict data needs the session headers, so the login is kept for that one
            // change.
            if (to != KoGsState::FetchConflictData) LoggedOutHook();
            return;
        case KoGsState::FetchConflictData:
            // The reply is kept for ConflictAutoResolve, which works from it, and the request for
            // a repeated fetch.
            if (to != KoGsState::FetchConflictData && to != KoGsState::ConflictAutoResolve) StopConflictRequest();
            return;
        case KoGsState::ConflictAutoResolve:
        case KoGsState::ConflictsPending:
            if (to == KoGsState::ConflictsPending) return;
            if (to == KoGsState::Login) {
                // The new login gets a new session, so the old one and its conflict data go first.
                LoggedOutHook();
                VoAssert::IsFalse(PlayerHasAdkConflicts(), "Leaving the conflict states with conflicts left");
                return;
            }
            VoAssert::IsTrue(false, "Unexpected state change from " + StateName(from) + " to " + StateName(to));
            return;
        default: return;
    }
}

void KoGameServer::LoggedInHook() {
    VoAssert::IsNotNull(_loginResponse.get(), "Logged in without a login reply");
    if (_loginResponse && _kelmbridgeSettings) {
        // A session id that the server did not send is passed on as absent.
        const std::optional<std::string> sessionId = _loginResponse->kelmbridgeSessionId->IsUndefined()
                                                         ? std::nullopt
                                                         : _loginResponse->kelmbridgeSessionId->Value();
        VoConfigService::Instance().SetPeer(std::make_shared<VoKelmbridgeConfigService>(
            *_kelmbridgeSettings, ClientDeviceId(), sessionId, _loginResponse->kelmbridgeSessionKey->Value()));
        // Comes after SetPeer, so this fetch can already use the new peer.
        VoConfigManager::Instance().TryStartFetchConfigs();
    }
    SyncScheduler scheduler;
    {
        std::lock_guard<std::mutex> lock(HookLock());
        // Copied under the lock and called after it is released: a scheduler that sets a hook
        // itself would otherwise deadlock on the mutex, which is not recursive.
        scheduler = Scheduler();
    }
    // At this point SetState has not stored LoggedIn yet.
    if (scheduler) scheduler();
}

void KoGameServer::LoggedOutHook() {
    StopLoginRequest();
    StopConflictRequest();
    // The peer was made with the session that has just ended.
    VoConfigService::Instance().SetPeer(nullptr);
}

bool KoGameServer::HandleGenericErrorResponse(const KoGsResponseData& reply) {
    if (!reply.IsError()) return false;
    // Either the message or the code is enough to recognise the case.
    if (reply.GetErrorMessage() == std::optional<std::string>(KoGsResponseData::ServerErrorInvalidSession) ||
        reply.GetErrorCode() == KoGsResponseData::GameServerErrorCode::InvalidSessionKey) {
        SetNextState(KoGsState::Login, ShortInterval());
        return true;
    }
    if (reply.ErrorString() == std::optional<std::string>(KoGsResponseData::LumoErrorInvalidToken) ||
        reply.GetCode() == LumoErrorCode::InvalidToken) {
        SetNextState(KoGsState::Login, ShortInterval());
        // A new login with the same token would be rejected again, so a fresh one is asked for
        // while the state machine waits.
        if (KoHlvSdk* sdk = KoHlvSdk::TryGetInstance()) sdk->GetNewLumoToken();
        return true;
    }
    // Other errors change no state here; the caller decides about them.
    return false;
}

void KoGameServer::OnLoginReply(int serial, std::shared_ptr<KoGsLoginResponseData> reply) {
    // Example: the reply to request 3 is ignored while request 4 is running, so it cannot take the
    // place of the newer answer.
    if (serial != _loginSerial && _loginRequest != nullptr) return;
    _loginRequest.reset();
    // Stored before the state change, because LoggedInHook reads the session from it.
    _loginResponse = std::move(reply);
    if (!_loginResponse->IsError()) {
        SetState(KoGsState::LoggedIn);
    } else {
        LogVerbose("Login failed: " +
                   VoConfigLayerLoader::ErrorExcerpt(_loginResponse->ErrorString().value_or("unknown error")));
        // The failed reply is dropped, so the next step in Login starts clean and can send a new
        // request.
        _loginResponse.reset();
        SetNextState(KoGsState::Login, LongInterval());
    }
}

void KoGameServer::OnConflictReply(std::shared_ptr<KoGsConflictResponseData> reply) {
    if (reply == nullptr || reply->IsError()) {
        // WaitNext here means that HandleGenericErrorResponse has already planned a new login for
        // this reply; that plan must not be replaced by another fetch.
        if (_gsstate != KoGsState::WaitNext) SetNextState(_gsstate, LongInterval());
    } else {
        // Stored first, since ConflictAutoResolve expects the data to be there.
        _adkConflictResponse = std::move(reply);
        SetState(KoGsState::ConflictAutoResolve);
    }
    // Cleared on failure as well; otherwise the repeated fetch would take the old request for one
    // still running.
    _adkConflictRequest.reset();
}

void KoGameServer::OnResolution(std::exception_ptr error) {
    // An outcome after the client left the state changes nothing.
    if (!_resolving) return;
    // Cleared before the state change, so a second call with an outcome has no effect.
    _resolving = false;
    if (!error) {
        // The resolution changes the ADK, so the game-server login is done anew.
        SetState(KoGsState::Login);
    } else if (_gsstate != KoGsState::WaitNext) {
        SetNextState(_gsstate, ShortInterval());
    }
}

// Does one step for the current state and returns what the loop should wait for before the next.
// Replies arrive between steps through OnLoginReply and OnConflictReply, so a step does not block
// on the network.
VoYieldInstruction* KoGameServer::MonitorLoop() {
    switch (_gsstate) {
        case KoGsState::Login: {
            if (IsPlayerLoggedIn()) SetState(KoGsState::LoggedIn);
            if (_loginResponse) {
                if (!_loginResponse->IsError()) {
                    SetState(KoGsState::LoggedIn);
                } else {
                    _loginResponse.reset();
                    SetNextState(KoGsState::Login, LongInterval());
                }
                break;
            }
            if (!SocialLoginReady()) {
                // Ready but with an empty token (the SDK's answer counts as
                // fetched and is not asked again): a new one is asked for, as
                // for a token the server rejects, or no login would ever come.
                const KoHlvSdkLogin* login = SocialLogin();
                if (login != nullptr && login->IsReadyToLogin()) {
                    LogVerbose("No access token to log in with; asking for a new one");
                    SetNextState(KoGsState::Login, ShortInterval());
                    if (KoHlvSdk* sdk = KoHlvSdk::TryGetInstance()) sdk->GetNewLumoToken();
                }
                break;
            }
            if (NetworkAvailable()) {
                // The state is stepped again while a request runs; the pointer keeps it to one
                // request at a time.
                if (_loginRequest == nullptr) {
                    // Counted up before sending, so OnLoginReply can tell this reply from an older
                    // one.
                    const int serial = ++_loginSerial;
                    _loginRequest = LoginGameServer([this, serial, generation = std::weak_ptr<int>(_generation)](
                                                        std::shared_ptr<KoGsLoginResponseData> reply) {
                        if (!generation.expired()) OnLoginReply(serial, std::move(reply));
                    });
                }
            } else {
                SetNextState(KoGsState::Login, LongInterval());
            }
            break;
        }
        case KoGsState::LoggedIn:
            // A lost login is looked at before conflicts, because fetching their data needs a
            // valid session.
            if (!SocialLoginReady() || !IsPlayerLoggedIn()) {
                SetState(KoGsState::Login);
            } else if (PlayerHasAdkConflicts()) {
                SetState(KoGsState::FetchConflictData);
            }
            break;
        case KoGsState::FetchConflictData:
            VoAssert::IsTrue(PlayerHasAdkConflicts(), "Fetching conflict data without conflicts");
            if (!IsPlayerLoggedIn()) {
                SetState(KoGsState::Login);
            } else if (NetworkAvailable()) {
                // As with the login, a request already running is left to finish.
                if (_adkConflictRequest == nullptr) {
                    VoAssert::IsNull(_adkConflictResponse.get(), "A conflict reply is held already");
                    _adkConflictRequest =
                        FetchPlayerDataConflicts([this, generation = std::weak_ptr<int>(_generation)](
                                                     std::shared_ptr<KoGsConflictResponseData> reply) {
                            if (!generation.expired()) OnConflictReply(std::move(reply));
                        });
                }
            } else {
                SetNextState(KoGsState::FetchConflictData, LongInterval());
            }
            break;
        case KoGsState::ConflictAutoResolve: {
            VoAssert::IsTrue(PlayerHasAdkConflicts(), "Resolving without conflicts");
            VoAssert::IsNotNull(_adkConflictResponse.get(), "Resolving without conflict data");
            const KoHlvSdkLogin* login = SocialLogin();
            // Nothing to do while a resolution or an ADK selection is under way; a second one must
            // not be started beside it.
            if (_resolving || (login != nullptr && login->IsSelectingAdk())) break;
            if (!IsPlayerLoggedIn()) {
                SetState(KoGsState::Login);
                break;
            }
            if (!NetworkAvailable()) {
                SetNextState(KoGsState::ConflictAutoResolve, LongInterval());
                break;
            }
            const std::shared_ptr<KoGsConflictData> data = PlayerConflictData();
            // Without data an empty object is asked instead, so both cases go through the same
            // test below.
            const KoGsConflictData::Entry entry =
                data ? data->GetAutoResolveConflictEntry() : KoGsConflictData().GetAutoResolveConflictEntry();
            if (!entry) {
                // No entry can be chosen automatically. The conflicts stay pending until a status
                // change reports them gone.
                SetState(KoGsState::ConflictsPending);
                break;
            }
            ConflictResolver resolver;
            {
                std::lock_guard<std::mutex> lock(HookLock());
                // Copied for the same reason as the scheduler in LoggedInHook: the resolver is
                // called with the lock released.
                resolver = Resolver();
            }
            // Captures no pointer to this object: the marker rules out outcomes from before a
            // reset, and the lookup covers an instance that is gone.
            auto done = [generation = std::weak_ptr<int>(_generation)](std::exception_ptr error) {
                if (generation.expired()) return;
                if (KoGameServer* self = KoGameServer::TryGetInstance()) self->OnResolution(error);
            };
            // Set before the calls below, because done may run within them and OnResolution
            // ignores an outcome while the flag is off.
            _resolving = true;
            if (resolver) {
                resolver(entry, done);
            } else if (KoHlvSdkLogin* social = SocialLogin()) {
                // Without the sync's resolution the social login selects the ADK.
                social->SelectAdkKey(entry->Adk(), done);
            } else {
                // Reported through the same callback, so this case ends like a resolution that
                // failed.
                done(std::make_exception_ptr(std::runtime_error("No social login to select the ADK")));
            }
            break;
        }
        // There is no work in this state; it keeps re-entering itself with a long wait, and
        // OnLumoLoginStatusChange ends it.
        case KoGsState::ConflictsPending: SetNextState(KoGsState::ConflictsPending, LongInterval()); break;
        case KoGsState::WaitNext: {
            VoAssert::IsTrue(_nextState != KoGsState::WaitNext && _nextState != KoGsState::Invalid,
                             "No state to wait for");
            const TimeSpan wait = _waitTimeSpanForNextState;
            VoAssert::IsFalse(wait < TimeSpan(), "Negative wait");
            // The state changes first and the wait follows. After SetNextState(Login, 5 seconds)
            // this step stores Login and returns the wait, and the step 5 seconds later does the
            // login work. During the wait _gsstate therefore already shows the target, and events
            // are handled as in that state.
            SetState(_nextState);
            _waitTimeSpanForNextState = TimeSpan();
            return KoBackEndTime::WaitFor(wait);
        }
        // Disabled ends up here, so the loop keeps turning without doing work.
        default: break;
    }
    return VoYield::Continue();
}

// -- events ---------------------------------------------------------------------------------------

void KoGameServer::OnSessionStarted() {
    // Asked at each session start and held back by the throttle when the last request is recent.
    RequestMinBuildNumber();
    // Without an earlier login there is none to renew; MonitorLoop makes the first one by itself.
    if (_lastSuccessfulLoginLocalTime == DateTime::MinValue()) return;
    // A later calendar day, also across a month's end.
    if (LocalNow().Date() > _lastSuccessfulLoginLocalTime.Date()) SetState(KoGsState::Login);
}

void KoGameServer::OnLumoLoginStatusChange() {
    // Waiting pending conflicts only spaces out the re-entries: a change
    // that arrives in the step between two waits still ends the state.
    if (_gsstate == KoGsState::WaitNext && _nextState == KoGsState::ConflictsPending && !PlayerHasAdkConflicts()) {
        // Put back directly so that the switch below sees it. A change straight from WaitNext
        // would skip LoggedOutHook and leave the old session in place.
        _gsstate = KoGsState::ConflictsPending;
    }
    switch (_gsstate) {
        case KoGsState::ConflictsPending:
            // The change may concern something else, so the state is left only when no conflict
            // remains.
            if (!PlayerHasAdkConflicts()) SetState(KoGsState::Login);
            break;
        case KoGsState::LoggedIn:
            if (!SocialLoginReady()) SetState(KoGsState::Login);
            break;
        case KoGsState::Login:
            // Cancels a request made with credentials that no longer hold. The state stays Login,
            // and MonitorLoop sends a new request once the social login is ready.
            if (!SocialLoginReady()) StopLoginRequest("Lumo login status change");
            break;
        default: break;
    }
}
