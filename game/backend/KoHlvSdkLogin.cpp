/*
 * Tracks the social login as a set of state bits beside two records, the user data and the app
 * data key info. SDK notifications reach the handlers at the end of the file; these go through
 * SetLumoUserData and SetLumoAdkInfo, which derive bits anew from the record and raise the status
 * change event if it changed. Init must run first, since it registers the handlers and starts the
 * monitor loop. That loop fetches the access token and then, once a token is there, the key, and
 * retries at intervals. The fetching bits keep a second request from starting while one is open.
 */
#include "game/backend/KoHlvSdkLogin.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/assets/VoNetwork.h"
#include "engine/config/values/VoValue.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "game/backend/KoBackEndTime.h"
#include "game/backend/KoHlvSdk.h"
#include "game/backend/KoServerSettingsConfig.h"
#include "game/config/KoGameConfig.h"
#include "platform/sdk/hlvLumo.h"
#include "platform/social/LumoUsersManager.h"

namespace {

using LumoState = KoHlvSdkLogin::LumoState;

bool NonEmpty(const std::optional<std::string>& text) { return text.has_value() && !text->empty(); }

std::string IdOrNone(const std::optional<std::string>& id) { return NonEmpty(id) ? *id : std::string("<none>"); }

// The fetch intervals, read at every check; the code defaults when the game
// config or its timing settings cannot be had.
struct FetchIntervals {
    TimeSpan token = TimeSpan::FromSeconds(5);
    TimeSpan adk = TimeSpan::FromSeconds(5);
};

FetchIntervals ReadFetchIntervals() {
    // Starts from the defaults and returns them when a setting is missing, so the monitor loop
    // goes on. If reading the second interval throws, the first keeps its configured value and the
    // second stays at 5 seconds.
    FetchIntervals intervals;
    try {
        std::shared_ptr<const KoGameConfig> config = KoGameConfig::Instance();
        if (!config) return intervals;
        auto& reference = const_cast<KoGameConfig&>(*config).ServerSettings;
        if (reference->IsNullReference()) return intervals;
        if (std::shared_ptr<const KoServerSettingsConfig> settings = reference->Value()) {
            intervals.token = settings->LumoTimeBetweenFetchTokenAttempts->Value();
            intervals.adk = settings->LumoTimeBetweenFetchAdkAttempts->Value();
        }
    } catch (const std::exception& error) {
        VoDebug::LogError("KoHlvSdkLogin - timing settings unavailable, using defaults: {0}",
                          std::string(error.what()));
    }
    return intervals;
}

bool NetworkAvailable() { return VoNetwork::Instance().IsNetworkAvailable(); }

struct HandlerEntry {
    const char* name;
    void (KoHlvSdkLogin::*method)(const std::string&);
};

}  // namespace

std::string KoHlvSdkLogin::LoginTypeName(LoginType type) {
    const std::string_view name = VoEnumNameOf(type);
    return name.empty() ? "Unknown" : std::string(name);
}

// _alive holds a pointer to this tracker and dies with it; the monitor loop and the token callback
// keep weak references and do nothing once lock() fails. lock() keeps only that pointer cell
// alive, not the tracker, so those callbacks must run on the thread that destroys it.
KoHlvSdkLogin::KoHlvSdkLogin() : _alive(std::make_shared<KoHlvSdkLogin*>(this)) {}

KoHlvSdkLogin::~KoHlvSdkLogin() {
    if (_listenersInstalled) RemoveHlvNotificationListeners();
}

// Only LumoLoginError raises the event here. Code that sets other bits and wants listeners told
// has to dispatch itself.
void KoHlvSdkLogin::AddState(std::uint32_t mask) {
    _state |= mask;
    if ((mask & LumoState::LumoLoginError) != 0) DispatchLumoLoginStatusChangeEvent();
}

std::string KoHlvSdkLogin::GetStateInfo() const {
    static constexpr std::pair<std::uint32_t, const char*> names[] = {
        {LumoState::HasLumoId, "HasLumoId"},
        {LumoState::HasAdkInfo, "HasAdkInfo"},
        {LumoState::HasAdk, "HasAdk"},
        {LumoState::HasAccessToken, "HasAccessToken"},
        {LumoState::HasAdkConflict, "HasAdkConflict"},
        {LumoState::LumoLoginError, "LumoLoginError"},
        {LumoState::LoggingIn, "LoggingIn"},
        {LumoState::LoggingOut, "LoggingOut"},
        {LumoState::FetchingAdk, "FetchingAdk"},
        {LumoState::SelectingAdk, "SelectingAdk"},
        {LumoState::FetchingToken, "FetchingToken"},
        {LumoState::VerifyingToken, "VerifyingToken"},
    };
    std::string text;
    // Names follow table order, not the order in which the bits were set: HasLumoId with
    // FetchingToken gives "HasLumoId, FetchingToken".
    for (const auto& [bit, name] : names) {
        if ((_state & bit) == 0) continue;
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text.empty() ? std::string("None") : text;
}

// -- records ----------------------------------------------------------------

std::shared_ptr<KoLumoUserData> KoHlvSdkLogin::LumoUserData() const { return HasLumoId() ? _lumoUserData : nullptr; }

// Takes the new record, or null for no user. The bits are cleared and derived again before the
// comparison, so passing the same object after editing it still refreshes them. A login under way
// ends here, since LoggingIn is cleared too; a caller that wants LoggingIn set must set it
// afterwards.
void KoHlvSdkLogin::SetLumoUserData(std::shared_ptr<KoLumoUserData> value) {
    RemoveState(LumoState::HasLumoId | LumoState::HasAccessToken | LumoState::LoggingIn);
    if (value) {
        if (NonEmpty(value->CurrentLumoId)) _state |= LumoState::HasLumoId;
        if (NonEmpty(value->LumoAccessToken)) _state |= LumoState::HasAccessToken;
    }
    // Compares the pointers, not the contents: a new object with the same id still counts as a
    // change and raises the event, while null after null does not.
    if (value == _lumoUserData) return;
    const std::string oldId = _lumoUserData ? IdOrNone(_lumoUserData->CurrentLumoId) : std::string("<none>");
    const std::string newId = value ? IdOrNone(value->CurrentLumoId) : std::string("<none>");
    Log("Lumo User Info Change from: " + oldId + " to: " + newId +
        "\nLumo User Data: " + (value ? value->ToString() : std::string("<none>")));
    _lumoUserData = std::move(value);
    DispatchLumoLoginStatusChangeEvent();
}

// Derives the key bits from the record. A conflict wins over a key: with an unresolved list,
// CurrentAdk is wiped from the passed record, so HasAdkConflict and HasAdk do not come out of it
// together. An open fetch or selection is marked as ended whatever the value is.
void KoHlvSdkLogin::SetLumoAdkInfo(std::shared_ptr<KoLumoAdkInfo> value) {
    RemoveState(LumoState::HasAdkInfo | LumoState::HasAdk | LumoState::HasAdkConflict | LumoState::FetchingAdk |
                LumoState::SelectingAdk);
    if (value) {
        _state |= LumoState::HasAdkInfo;
        if (value->UnresolvedAdks) {
            _state |= LumoState::HasAdkConflict;
            value->CurrentAdk.reset();
        } else if (value->CurrentAdk.has_value()) {
            _state |= LumoState::HasAdk;
        }
    }
    // An equal record has refreshed the bits above but raises no event, and the old object is
    // kept.
    if (KoAdkInfoEquals(value.get(), _lumoAdkInfo.get())) return;
    const std::string oldStatus = _lumoAdkInfo ? _lumoAdkInfo->StatusString() : std::string("<none>");
    const std::string newStatus = value ? value->StatusString() : std::string("<none>");
    Log("Lumo Adk Info Change from: " + oldStatus + " to: " + newStatus +
        "\nLumo Adk Info: " + (value ? value->ToString() : std::string("<none>")));
    _lumoAdkInfo = std::move(value);
    // Forgets the last attempt, so after a change the next check need not wait for the interval.
    _lastAdkFetchTime = DateTime::MinValue();
    DispatchLumoLoginStatusChangeEvent();
}

KoHlvSdkLogin::Text KoHlvSdkLogin::CurrentLumoAdk() const {
    if (!HasLumoAdk() || !_lumoAdkInfo) return std::nullopt;
    return _lumoAdkInfo->CurrentAdk;
}

KoHlvSdkLogin::Text KoHlvSdkLogin::LumoAccessToken() const {
    // Of the bits 0x1000, 0x200, 0x100 and 0x008 only the last may be set. State 0x009 masks to
    // 0x008 and goes on; 0x109 masks to 0x108 and gives null.
    if ((_state & 0x1308u) != 0x008u) return std::nullopt;
    if (!VoAssert::IsNotNull(_lumoUserData.get(), "No Lumo user data for the access token")) return std::nullopt;
    // An empty token is no token: it must never stand for a login.
    return NonEmpty(_lumoUserData->LumoAccessToken) ? _lumoUserData->LumoAccessToken : std::nullopt;
}

bool KoHlvSdkLogin::HasGameServerCredentials() const {
    return IsReadyToLogin() && LumoAccessToken().has_value() && _lumoUserData && NonEmpty(_lumoUserData->CurrentLumoId);
}

// Raises HasAccessToken for any value, null included, so a caller that clears the token must
// remove the bit afterwards, as FetchAccessToken and InvalidateAccessToken do. Without a user the
// value is not stored; an unchanged value raises no event.
void KoHlvSdkLogin::SetLumoAccessToken(const Text& value) {
    _state |= LumoState::HasAccessToken;
    RemoveState(LumoState::FetchingToken);
    if (!_lumoUserData || value == _lumoUserData->LumoAccessToken) return;
    Log("Lumo access token changed\nLumo User Data: " + _lumoUserData->ToString());
    _lumoUserData->LumoAccessToken = value;
    _lastTokenFetchTime = DateTime::MinValue();
    DispatchLumoLoginStatusChangeEvent();
}

// These four read the SDK live through the glue, so they can differ from the stored user data,
// which is a copy made at login.
bool KoHlvSdkLogin::IsAuthenticated() const { return KoHlvSdk::Instance().HlvLumoIsAuthenticated(); }
bool KoHlvSdkLogin::PreviousAuthenticated() const { return KoHlvSdk::Instance().HlvLumoPreviousWasAuthenticated(); }
KoHlvSdkLogin::Text KoHlvSdkLogin::CurrentLumoId() const { return KoHlvSdk::Instance().HlvLumoCurrentLumoId(); }
KoHlvSdkLogin::Text KoHlvSdkLogin::PreviousLumoId() const { return KoHlvSdk::Instance().HlvLumoPreviousLumoId(); }

// -- the change event -------------------------------------------------------

int KoHlvSdkLogin::AddLumoLoginStatusChange(StatusChangeHandler handler) {
    bool pending = false;
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(_listenerLock);
        id = _nextListenerId++;
        _onLumoLoginStatusChange.push_back(Listener{id, std::move(handler)});
        pending = _cachedLumoLoginStatusEvent;
    }
    if (pending) DispatchLumoLoginStatusChangeEvent();
    return id;
}

void KoHlvSdkLogin::RemoveLumoLoginStatusChange(int id) {
    std::lock_guard<std::mutex> lock(_listenerLock);
    // An unknown id removes nothing. A dispatch that has already copied the list can still call
    // the removed handler once.
    VoAssert::IsFalse(_onLumoLoginStatusChange.empty(), "No Lumo login status listeners to remove");
    std::erase_if(_onLumoLoginStatusChange, [id](const Listener& listener) { return listener.id == id; });
}

// With no listeners the event is stored as a single flag, so three changes before the first
// listener lead to one call. A handler therefore has to read the current state from the tracker it
// is given. The MISSED line also appears when AddLumoLoginStatusChange replays a stored event,
// since the flag is still set then.
void KoHlvSdkLogin::DispatchLumoLoginStatusChangeEvent() {
    std::vector<Listener> listeners;
    {
        std::lock_guard<std::mutex> lock(_listenerLock);
        // A change already pending merges with this one.
        if (_cachedLumoLoginStatusEvent) Log("Already cached lumo login status changed event dispatch MISSED");
        _cachedLumoLoginStatusEvent = true;
        if (_onLumoLoginStatusChange.empty()) {
            Log("No listeners, caching lumo login status changed event");
            return;
        }
        _cachedLumoLoginStatusEvent = false;
        listeners = _onLumoLoginStatusChange;
    }
    // Outside the lock: a listener may add or remove listeners.
    for (Listener& listener : listeners) {
        if (listener.handler) listener.handler(*this);
    }
}

// -- operations ---------------------------------------------------------------

void KoHlvSdkLogin::Init() {
    InstallHlvNotificationListeners();
    std::weak_ptr<KoHlvSdkLogin*> alive = _alive;
    VoMasterLoopRunner::Instance().StartLoop(VoUpdateLoop([alive]() -> VoYieldInstruction* {
                                                 // Ends the loop by itself once the tracker is gone,
                                                 // so the destructor has no loop to stop.
                                                 const std::shared_ptr<KoHlvSdkLogin*> self = alive.lock();
                                                 if (!self) return VoYield::Stop();
                                                 return (*self)->MonitorLoop();
                                             }),
                                             MonitorLoopName, false, VoLoopPhase::Update);
}

// Only Ui does any work, by opening the sign-in screen; its end comes through the login, error or
// cancel notification. Restart and Start just assert that the state fits: Restart needs a complete
// login, Start needs one still under way.
void KoHlvSdkLogin::Login(LoginType type, const Text&) {
    Log("Login: " + LoginTypeName(type));
    switch (type) {
        case LoginType::Ui:
            VoAssert::IsFalse(CheckState(LumoState::LoggingIn), "Login requested while a login is under way");
            // Set before the screen opens, because HLV_LUMO_USER_DID_LOGIN ignores a login that
            // arrives without this bit.
            _state |= LumoState::LoggingIn;
            hlvLumo::presentSignIn();
            break;
        case LoginType::Restart:
            VoAssert::IsFalse(CheckState(LumoState::LoggingIn), "Restart login while a login is under way");
            VoAssert::IsTrue(CheckState(LumoState::LoginReady), "Restart login without a complete login");
            break;
        case LoginType::Start:
            VoAssert::IsTrue(CheckState(LumoState::LoggingIn), "Start login outside the start-up login");
            VoAssert::IsFalse(CheckState(LumoState::LoginReady), "Start login with a complete login");
            break;
    }
}

// There is one callback slot, filled before the SDK call and emptied by HLV_LUMO_USER_DID_LOGOUT,
// which reports success with a null exception. A second logout in between would overwrite the
// callback, hence the two assertions.
void KoHlvSdkLogin::Logout(CompletionCallback callback) {
    VoAssert::IsFalse(CheckState(LumoState::LoggingOut), "Logout requested while a logout is under way");
    VoAssert::IsTrue(!_logoutCompletionCallback, "A logout callback is already pending");
    _logoutCompletionCallback = std::move(callback);
    _state |= LumoState::LoggingOut;
    hlvLumo::logoutCurrentUser();
}

void KoHlvSdkLogin::FetchCurrentAdk() {
    VoAssert::IsFalse(CheckState(LumoState::FetchingAdk), "ADK fetch requested while one is under way");
    Log("Fetching current ADK - State=" + GetStateInfo());
    _state |= LumoState::FetchingAdk;
    hlvLumo::fetchCurrentAppDataKey();
}

void KoHlvSdkLogin::SelectAdk(const VoValue& conflictEntry, CompletionCallback callback) {
    SelectAdkKey(conflictEntry.Key(), std::move(callback));
}

void KoHlvSdkLogin::SelectAdkKey(const std::string& adk, CompletionCallback callback) {
    VoAssert::IsTrue(CheckState(LumoState::HasAdkConflict), "ADK selection without a conflict");
    VoAssert::IsFalse(CheckState(LumoState::SelectingAdk), "ADK selection while one is under way");
    // Only a key from the held conflict list may be sent. Any other ends at once through the
    // callback with an exception, before a bit is set or the callback is stored, so the conflict
    // stays open for another try.
    const bool listed = _lumoAdkInfo && _lumoAdkInfo->UnresolvedAdks &&
                        std::find(_lumoAdkInfo->UnresolvedAdks->begin(), _lumoAdkInfo->UnresolvedAdks->end(), adk) !=
                            _lumoAdkInfo->UnresolvedAdks->end();
    if (!listed) {
        if (callback) {
            callback(std::make_exception_ptr(
                std::runtime_error("Attempt to select an ADK that is not in the conflict list")));
        }
        return;
    }
    Log("Selecting ADK : " + adk);
    _state |= LumoState::SelectingAdk;
    _selectAdkCompletionCallback = std::move(callback);
    hlvLumo::selectLumoAppDataKey(adk);
}

void KoHlvSdkLogin::ClearAdkConflicts() {
    // Keeps the keys and drops the list by setting a new record. SetLumoAdkInfo wipes the current
    // key when a conflict comes in, so the key is normally null here and HasAdk stays off.
    Text current = _lumoAdkInfo ? _lumoAdkInfo->CurrentAdk : std::nullopt;
    Text previous = _lumoAdkInfo ? _lumoAdkInfo->PreviousAdk : std::nullopt;
    SetLumoAdkInfo(std::make_shared<KoLumoAdkInfo>(std::move(current), std::move(previous), nullptr));
}

void KoHlvSdkLogin::FetchAccessToken() {
    VoAssert::IsFalse(CheckState(LumoState::FetchingToken), "Token fetch requested while one is under way");
    // The id is copied now, because the user may change before the answer arrives;
    // OnAccessTokenFetched compares the two.
    const Text id = _lumoUserData ? _lumoUserData->CurrentLumoId : std::nullopt;
    Log("Fetching current access token for LumoId=" + id.value_or(std::string()) + " - State=" + GetStateInfo());
    // Order matters: this call clears FetchingToken and raises HasAccessToken, so the two bits can
    // be put right only after it.
    SetLumoAccessToken(std::nullopt);
    RemoveState(LumoState::HasAccessToken);
    _state |= LumoState::FetchingToken;
    std::weak_ptr<KoHlvSdkLogin*> alive = _alive;
    LumoUsersManager::FetchAccessToken([alive, id](const Text& token, const Text& error) {
        if (const std::shared_ptr<KoHlvSdkLogin*> self = alive.lock()) (*self)->OnAccessTokenFetched(id, token, error);
    });
}

void KoHlvSdkLogin::OnAccessTokenFetched(const Text& forLumoId, const Text& token, const Text& error) {
    RemoveState(LumoState::FetchingToken);
    Log("FetchAccessToken() done - State=" + GetStateInfo());
    // The answer belongs to the user it was asked for: after a sign-in as
    // another user it is dropped, and that user's own fetch starts next.
    const Text currentId = _lumoUserData ? _lumoUserData->CurrentLumoId : std::nullopt;
    // Asked for "u1" and answered while "u2" is signed in: the token is dropped, and the cleared
    // time lets the fetch for "u2" start without waiting.
    if (currentId != forLumoId) {
        Log("FetchAccessToken() answer for LumoId=" + forLumoId.value_or(std::string()) +
            " dropped: the current LumoId is " + currentId.value_or(std::string()));
        _lastTokenFetchTime = DateTime::MinValue();
        return;
    }
    if (!NonEmpty(error)) {
        const Text received = NonEmpty(token) ? token : std::nullopt;
        SetLumoAccessToken(received);
        if (!received) Log("FetchAccessToken() succeeded but token is empty or null");
        return;
    }
    // The last fetch time is left alone, so the retry waits for the interval, 5 seconds by
    // default.
    Log("FetchAccessToken() failed (will retry)  Error = " + *error);
}

// If a token was stored, the setter also clears the wait, and the next check may fetch at once; if
// it was already null, the running interval still counts.
void KoHlvSdkLogin::InvalidateAccessToken() {
    SetLumoAccessToken(std::nullopt);
    RemoveState(LumoState::HasAccessToken);
}

namespace {

// Every name the tracker observes, with its handler; the ones without effect
// are registered too, so the native side reports them.
constexpr HandlerEntry HandlerTable[] = {
    {"HLV_LUMO_USER_DID_LOGIN", &KoHlvSdkLogin::HLV_LUMO_USER_DID_LOGIN},
    {"HLV_LUMO_USER_LOGIN_ERROR", &KoHlvSdkLogin::HLV_LUMO_USER_LOGIN_ERROR},
    {"HLV_LUMO_SIGN_IN_SUCCEEDED", nullptr},
    {"HLV_LUMO_SIGN_IN_CANCELLED", &KoHlvSdkLogin::HLV_LUMO_SIGN_IN_CANCELLED},
    {"HLV_LUMO_SIGN_IN_FAILED_WITH_ERROR", nullptr},
    {"HLV_LUMO_READY", nullptr},
    {"HLV_LUMO_SIGN_IN_COPPA_TRUE", nullptr},
    {"HLV_LUMO_SIGN_IN_COPPA_FALSE", nullptr},
    {"HLV_LUMO_EXTERNALCALLBACK_LOGGEDIN", nullptr},
    {"HLV_LUMO_EXTERNALCALLBACK_LOGGEDOUT", nullptr},
    {"HLV_LUMO_EXTERNALCALLBACK_LOGINERROR", nullptr},
    {"HLV_LUMO_CHANGE_DISPLAY_NAME_DID_SUCCEED", nullptr},
    {"HLV_LUMO_CHANGE_DISPLAY_NAME_DID_FAIL_WITH_ERROR", nullptr},
    {"HLV_LUMO_USER_DID_LOGOUT", &KoHlvSdkLogin::HLV_LUMO_USER_DID_LOGOUT},
    {"LUMO_ADK_DELEGATE_FETCH_CURRENT_SUCCEEDED", &KoHlvSdkLogin::LUMO_ADK_DELEGATE_FETCH_CURRENT_SUCCEEDED},
    {"LUMO_ADK_DELEGATE_FETCH_CURRENT_FAILED", &KoHlvSdkLogin::LUMO_ADK_DELEGATE_FETCH_CURRENT_FAILED},
    {"LUMO_ADK_DELEGATE_ADK_DID_CHANGE", &KoHlvSdkLogin::LUMO_ADK_DELEGATE_ADK_DID_CHANGE},
    {"LUMO_ADK_DELEGATE_ADK_UNRESOLVED_KEYS", &KoHlvSdkLogin::LUMO_ADK_DELEGATE_ADK_UNRESOLVED_KEYS},
    {"LUMO_ADK_DELEGATE_ADK_SELECT_SUCCEEDED", &KoHlvSdkLogin::LUMO_ADK_DELEGATE_ADK_SELECT_SUCCEEDED},
    {"LUMO_ADK_DELEGATE_ADK_SELECT_FAILED", &KoHlvSdkLogin::LUMO_ADK_DELEGATE_ADK_SELECT_FAILED},
};

// Adding and removing both build their handler here, so owner and name match. A null method gives
// a callback that does nothing.
NotificationHandler MakeHandler(KoHlvSdkLogin* login, const HandlerEntry& entry) {
    auto method = entry.method;
    return NotificationHandler(login, entry.name, [login, method](const std::string& notification) {
        if (method != nullptr) (login->*method)(notification);
    });
}

}  // namespace

void KoHlvSdkLogin::InstallHlvNotificationListeners() {
    for (const HandlerEntry& entry : HandlerTable)
        KoHlvSdk::AddNotificationObserver(Name, MakeHandler(this, entry), entry.name);
    _listenersInstalled = true;
}

void KoHlvSdkLogin::RemoveHlvNotificationListeners() {
    for (const HandlerEntry& entry : HandlerTable) {
        // Caught per entry, so one failure does not leave the rest registered. The destructor
        // calls this too, and an exception leaving a destructor would end the program.
        try {
            KoHlvSdk::RemoveNotificationObserver(Name, MakeHandler(this, entry), entry.name);
        } catch (const std::exception& error) {
            VoDebug::LogException(&error);
        }
    }
    _listenersInstalled = false;
}

std::shared_ptr<KoLumoUserData> KoHlvSdkLogin::CreateNewCurrentLumoUser() const {
    KoHlvSdk& sdk = KoHlvSdk::Instance();
    // A snapshot of what the SDK says now; no token is set here. A missing id becomes "local", so
    // the record has an id in any case and SetLumoUserData sets HasLumoId.
    auto user = std::make_shared<KoLumoUserData>();
    const Text current = sdk.HlvLumoCurrentLumoId();
    user->CurrentLumoId = NonEmpty(current) ? current : Text("local");
    const Text previous = sdk.HlvLumoPreviousLumoId();
    user->PreviousLumoId = NonEmpty(previous) ? previous : std::nullopt;
    user->PreviousAuthenticated = sdk.HlvLumoPreviousWasAuthenticated();
    user->DisplayName.reset();
    user->Username.reset();
    user->Authenticated = sdk.HlvLumoIsAuthenticated();
    Log("Creating new Lumo user from current Lumo settings: " + user->ToString());
    return user;
}

// -- monitor loop -------------------------------------------------------------

VoYieldInstruction* KoHlvSdkLogin::MonitorLoop() {
    // The key check needs a token. Before there is one it declines and only the token fetch
    // starts; a pass after the token's arrival can fetch the key.
    CheckForTimeToFetchAdk();
    CheckForTimeToFetchToken();
    return VoYield::Continue();
}

bool KoHlvSdkLogin::CheckForTimeToFetchAdk() {
    // Goes on only with bit 0x1 set and 0x20 and 0x400 clear: 0x009 masks to 0x001 and passes,
    // 0x029 masks to 0x021 and does not. The next test stops when 0x2 and 0x4 are both set; one
    // alone lets it continue.
    if ((_state & 0x421u) != 1u) return false;
    if ((_state & 6u) == 6u) return false;
    const DateTime now = KoBackEndTime::UtcNow();
    // The settings are read only after the bit tests, so an update with nothing to fetch costs
    // little. An attempt exactly one interval old may repeat; with MinValue as the last time there
    // is no wait.
    if (now - _lastAdkFetchTime < ReadFetchIntervals().adk) return false;
    if (!NetworkAvailable() || !CheckState(LumoState::HasAccessToken)) return false;
    FetchCurrentAdk();
    _lastAdkFetchTime = now;
    return true;
}

bool KoHlvSdkLogin::CheckForTimeToFetchToken() {
    // Needs 0x1 set with 0x8 and 0x1000 clear: 0x001 passes, 0x009 and 0x1001 do not.
    if ((_state & 0x1009u) != 1u) return false;
    const DateTime now = KoBackEndTime::UtcNow();
    if (now - _lastTokenFetchTime < ReadFetchIntervals().token) return false;
    if (!NetworkAvailable()) return false;
    FetchAccessToken();
    // Stamped after the call, because FetchAccessToken clears the token through
    // SetLumoAccessToken, which may reset this time to MinValue. Stamping first could lose the
    // interval.
    _lastTokenFetchTime = now;
    return true;
}

void KoHlvSdkLogin::Log(const std::string& message, const std::string& notification) {
    std::string line = "KoHlvSdkLogin - " + message;
    if (!notification.empty()) line += "  notification = " + notification;
    VoDebug::LogProd("{0}", line);
}

void KoHlvSdkLogin::LogVerbose(const std::string& message, const std::string& notification) {
    Log(message, notification);
}

// -- notification handlers ------------------------------------------------------

void KoHlvSdkLogin::HLV_LUMO_USER_DID_LOGIN(const std::string&) {
    // A login notification counts only while LoggingIn is set; a repeat is logged and dropped, so
    // the user record and its token are not replaced.
    if (!CheckState(LumoState::LoggingIn)) {
        VoAssert::IsTrue(CheckState(LumoState::HasLumoId), "Second login notification without a Lumo user");
        Log("Ignoring second HLV_LUMO_USER_DID_LOGIN notification");
        return;
    }
    RemoveState(LumoState::LoggingIn | LumoState::LumoLoginError);
    std::shared_ptr<KoLumoUserData> user = CreateNewCurrentLumoUser();
    const Text newId = user->CurrentLumoId;
    SetLumoUserData(std::move(user));
    // The last player is written only if there is none, so a later sign-in as someone else does
    // not change it here.
    if (!VoPlayerManager::GetLastPlayerId().has_value()) {
        Log("Setting last player to : " + newId.value_or(std::string()));
        VoPlayerManager::SetLastPlayerId(newId);
    }
    CheckForTimeToFetchAdk();
    CheckForTimeToFetchToken();
}

void KoHlvSdkLogin::HLV_LUMO_USER_LOGIN_ERROR(const std::string&) {
    RemoveState(LumoState::LoggingIn);
    VoAssert::IsFalse(CheckAnyState(LumoState::LoggingOut | LumoState::FetchingAdk | LumoState::SelectingAdk |
                                    LumoState::FetchingToken | LumoState::VerifyingToken),
                      "Login error while another action is under way");
    _state |= LumoState::LumoLoginError;
    DispatchLumoLoginStatusChangeEvent();
}

// Cancelling is no error: it sets no error bit and raises no event.
void KoHlvSdkLogin::HLV_LUMO_SIGN_IN_CANCELLED(const std::string&) { RemoveState(LumoState::LoggingIn); }

void KoHlvSdkLogin::HLV_LUMO_USER_DID_LOGOUT(const std::string& notification) {
    Log("HLV_LUMO_USER_DID_LOGOUT", notification);
    RemoveState(LumoState::LoggingOut | LumoState::LumoLoginError);
    VoAssert::IsFalse(CheckAnyState(LumoState::LoggingIn | LumoState::FetchingAdk | LumoState::SelectingAdk |
                                    LumoState::FetchingToken | LumoState::VerifyingToken),
                      "Logout notification while another action is under way");
    // Both records are cleared before the callback runs, so it sees a tracker without user or key.
    SetLumoUserData(nullptr);
    SetLumoAdkInfo(nullptr);
    // The exchange empties the slot before the call, so the callback can request another logout
    // without tripping the pending assertion.
    if (CompletionCallback callback = std::exchange(_logoutCompletionCallback, nullptr)) callback(nullptr);
    // Set after SetLumoUserData, which clears LoggingIn. It lets the next login notification
    // through even if Login was not called.
    _state |= LumoState::LoggingIn;
}

void KoHlvSdkLogin::LUMO_ADK_DELEGATE_FETCH_CURRENT_SUCCEEDED(const std::string& notification) {
    Log("LUMO_ADK_DELEGATE_FETCH_CURRENT_SUCCEEDED", notification);
    RemoveState(LumoState::FetchingAdk);
    SetLumoAdkInfo(KoHlvSdk::ParseAdkNotification(notification, _lumoAdkInfo));
}

void KoHlvSdkLogin::LUMO_ADK_DELEGATE_FETCH_CURRENT_FAILED(const std::string& notification) {
    Log("LUMO_ADK_DELEGATE_FETCH_CURRENT_FAILED", notification);
    // The held record is kept, and with FetchingAdk off the monitor loop can try again after the
    // interval.
    RemoveState(LumoState::FetchingAdk);
    if (_lumoAdkInfo && _lumoAdkInfo->HasUnresolvedAdks()) Log("Ignoring ADK fetch error due to unresolved ADKs");
}

void KoHlvSdkLogin::LUMO_ADK_DELEGATE_ADK_DID_CHANGE(const std::string& notification) {
    Log("LUMO_ADK_DELEGATE_ADK_DID_CHANGE", notification);
    SetLumoAdkInfo(KoHlvSdk::ParseAdkNotification(notification, _lumoAdkInfo));
}

void KoHlvSdkLogin::LUMO_ADK_DELEGATE_ADK_UNRESOLVED_KEYS(const std::string& notification) {
    Log("LUMO_ADK_DELEGATE_ADK_UNRESOLVED_KEYS", notification);
    _state |= LumoState::HasAdkConflict;
    // SetLumoAdkInfo clears the conflict bit and derives it again, so it lasts only if the merged
    // record has a list.
    SetLumoAdkInfo(KoHlvSdk::ParseAdkNotification(notification, _lumoAdkInfo));
}

void KoHlvSdkLogin::LUMO_ADK_DELEGATE_ADK_SELECT_SUCCEEDED(const std::string& notification) {
    Log("LUMO_ADK_DELEGATE_ADK_SELECT_SUCCEEDED", notification);
    // Drops the whole record, since the merge in ParseAdkNotification would keep the old conflict
    // list. This also clears SelectingAdk and lets the next fetch start without waiting for the
    // interval.
    SetLumoAdkInfo(nullptr);
    if (CompletionCallback callback = std::exchange(_selectAdkCompletionCallback, nullptr)) callback(nullptr);
}

void KoHlvSdkLogin::LUMO_ADK_DELEGATE_ADK_SELECT_FAILED(const std::string& notification) {
    Log("LUMO_ADK_DELEGATE_ADK_SELECT_FAILED", notification);
    // The conflict list is kept, so another key can be chosen. The bit is cleared and the slot
    // emptied before the callback runs, which lets the callback start a new selection at once.
    RemoveState(LumoState::SelectingAdk);
    if (CompletionCallback callback = std::exchange(_selectAdkCompletionCallback, nullptr)) {
        callback(std::make_exception_ptr(std::runtime_error("ADK Selection Failed")));
    }
}
