#pragma once
// The player's social login as one flag set: who the social user is, which
// app data key (ADK) is current or in conflict, and whether the access token
// for the game server's own login has been fetched. The SDKs report progress
// as named notifications; each handler updates the flags and records and
// raises the one change event. A monitor loop fetches the token and the ADK
// while they are missing.
//
//   KoHlvSdk::Instance().SdkLogin->Init();
//   const int id = login.AddLumoLoginStatusChange([](KoHlvSdkLogin& sender) { ... });
//   if (login.IsReadyToLogin()) token = login.LumoAccessToken();
//
// Main thread only, except that adding and removing listeners is locked.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/DateTime.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/backend/KoLumoRecords.h"

class VoValue;
class VoYieldInstruction;

class KoHlvSdkLogin {
public:
    using Text = std::optional<std::string>;
    static constexpr const char* Name = "KoHlvSdkLogin";
    static constexpr const char* MonitorLoopName = "KoHlvSdkLogin Monitor Loop";

    // The flag set, held in one 32-bit field.
    struct LumoState {
        static constexpr std::uint32_t None = 0;
        static constexpr std::uint32_t HasLumoId = 1;
        static constexpr std::uint32_t HasAdkInfo = 2;
        static constexpr std::uint32_t HasAdk = 4;
        static constexpr std::uint32_t HasAccessToken = 8;
        static constexpr std::uint32_t HasAdkConflict = 32;
        static constexpr std::uint32_t LumoLoginError = 64;
        static constexpr std::uint32_t LoggingIn = 256;
        static constexpr std::uint32_t LoggingOut = 512;
        static constexpr std::uint32_t FetchingAdk = 1024;
        static constexpr std::uint32_t SelectingAdk = 2048;
        static constexpr std::uint32_t FetchingToken = 4096;
        static constexpr std::uint32_t VerifyingToken = 8192;
        static constexpr std::uint32_t LoginReady = 11;
        static constexpr std::uint32_t LoginActions = 4864;
        static constexpr std::uint32_t AnyAction = 16128;
    };

    VO_NESTED_ENUM(LoginType, "Quorvalen.Game.Backend", Start = 0, Restart = 1, Ui = 2);
    // "Unknown" for a value outside the types.
    static std::string LoginTypeName(LoginType type);

    // Null for success.
    using CompletionCallback = std::function<void(std::exception_ptr error)>;
    using StatusChangeHandler = std::function<void(KoHlvSdkLogin& sender)>;

    KoHlvSdkLogin();
    ~KoHlvSdkLogin();
    KoHlvSdkLogin(const KoHlvSdkLogin&) = delete;
    KoHlvSdkLogin& operator=(const KoHlvSdkLogin&) = delete;

    // -- flags ----------------------------------------------------------------
    std::uint32_t State() const noexcept { return _state; }
    bool CheckState(std::uint32_t mask) const noexcept { return (_state & mask) == mask; }
    bool CheckAnyState(std::uint32_t mask) const noexcept { return (_state & mask) != 0; }
    void AddState(std::uint32_t mask);
    void RemoveState(std::uint32_t mask) noexcept { _state &= ~mask; }
    std::string GetStateInfo() const;

    bool HasLumoId() const noexcept { return (_state & 0x301u) == 0x001u; }
    bool HasLumoError() const noexcept { return (_state & 0x340u) == 0x040u; }
    bool HasLumoAdk() const noexcept { return (_state & 0x306u) == 0x006u; }
    bool HasAdkConflict() const noexcept { return (_state & 0x020u) != 0; }
    bool HasLumoToken() const noexcept { return (_state & 0x308u) == 0x008u; }
    bool IsReadyToLogin() const noexcept { return (_state & 0x130Bu) == 0x00Bu; }
    bool IsSelectingAdk() const noexcept { return (_state & 0x800u) != 0; }
    // Ready to log in with a user id and a token that is not empty: the one
    // gate for a game-server login (IsReadyToLogin alone also holds after an
    // empty token was fetched).
    bool HasGameServerCredentials() const;

    // -- records ----------------------------------------------------------------
    // Null unless the user id is known and no login or logout is under way.
    std::shared_ptr<KoLumoUserData> LumoUserData() const;
    void SetLumoUserData(std::shared_ptr<KoLumoUserData> value);
    const std::shared_ptr<KoLumoAdkInfo>& LumoAdkInfo() const noexcept { return _lumoAdkInfo; }
    void SetLumoAdkInfo(std::shared_ptr<KoLumoAdkInfo> value);
    Text CurrentLumoAdk() const;
    // The fetched token; none while it is missing or being fetched.
    Text LumoAccessToken() const;
    void SetLumoAccessToken(const Text& value);

    // Live answers of the SDK.
    bool IsAuthenticated() const;
    bool PreviousAuthenticated() const;
    Text CurrentLumoId() const;
    Text PreviousLumoId() const;
    Text CurrentLumoDisplayName() const { return std::nullopt; }
    Text CurrentLumoUsername() const { return std::nullopt; }

    // -- the change event -------------------------------------------------------
    // Returns the id to remove it with. A pending change reaches it at once.
    int AddLumoLoginStatusChange(StatusChangeHandler handler);
    void RemoveLumoLoginStatusChange(int id);
    void DispatchLumoLoginStatusChangeEvent();
    bool HasPendingStatusChange() const noexcept { return _cachedLumoLoginStatusEvent; }

    // -- operations ---------------------------------------------------------------
    void Init();
    void Login(LoginType type, const Text& uiTag = std::nullopt);
    void Logout(CompletionCallback callback);
    void FetchCurrentAdk();
    // The selected ADK is the conflict entry's key.
    void SelectAdk(const VoValue& conflictEntry, CompletionCallback callback);
    void SelectAdkKey(const std::string& adk, CompletionCallback callback);
    void ClearAdkConflicts();
    void FetchAccessToken();
    void InvalidateAccessToken();
    void InstallHlvNotificationListeners();
    void RemoveHlvNotificationListeners();
    std::shared_ptr<KoLumoUserData> CreateNewCurrentLumoUser() const;

    VoYieldInstruction* MonitorLoop();
    bool CheckForTimeToFetchAdk();
    bool CheckForTimeToFetchToken();

    static void Log(const std::string& message, const std::string& notification = std::string());
    static void LogVerbose(const std::string& message, const std::string& notification = std::string());
    static void LogQa(const std::string&, const std::string& = std::string()) {}

    // The notification handlers, in registration order.
    void HLV_LUMO_USER_DID_LOGIN(const std::string& notification);
    void HLV_LUMO_USER_LOGIN_ERROR(const std::string& notification);
    void HLV_LUMO_SIGN_IN_CANCELLED(const std::string& notification);
    void HLV_LUMO_USER_DID_LOGOUT(const std::string& notification);
    void LUMO_ADK_DELEGATE_FETCH_CURRENT_SUCCEEDED(const std::string& notification);
    void LUMO_ADK_DELEGATE_FETCH_CURRENT_FAILED(const std::string& notification);
    void LUMO_ADK_DELEGATE_ADK_DID_CHANGE(const std::string& notification);
    void LUMO_ADK_DELEGATE_ADK_UNRESOLVED_KEYS(const std::string& notification);
    void LUMO_ADK_DELEGATE_ADK_SELECT_SUCCEEDED(const std::string& notification);
    void LUMO_ADK_DELEGATE_ADK_SELECT_FAILED(const std::string& notification);

private:
    struct Listener {
        int id;
        StatusChangeHandler handler;
    };
    void OnAccessTokenFetched(const Text& forLumoId, const Text& token, const Text& error);

    std::uint32_t _state = LumoState::LoggingIn;
    std::shared_ptr<KoLumoUserData> _lumoUserData;
    std::shared_ptr<KoLumoAdkInfo> _lumoAdkInfo;
    bool _cachedLumoLoginStatusEvent = false;
    std::vector<Listener> _onLumoLoginStatusChange;
    mutable std::mutex _listenerLock;
    int _nextListenerId = 1;
    CompletionCallback _logoutCompletionCallback;
    CompletionCallback _selectAdkCompletionCallback;
    DateTime _lastTokenFetchTime = DateTime::MinValue();
    DateTime _lastAdkFetchTime = DateTime::MinValue();
    bool _listenersInstalled = false;
    // Lets a token reply that arrives after this tracker is gone do nothing.
    std::shared_ptr<KoHlvSdkLogin*> _alive;
};
