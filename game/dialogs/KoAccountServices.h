#pragma once
// What the account dialogs (options, account-data selection, promo codes,
// sign-in offer) call of the player manager, the social login, the
// promo-code client, the network monitor and the publisher's screens, as
// one narrow seam. The shipped services (KoShippedAccountServices) call
// the player manager, the social login, the network monitor, the SDK and
// the promo-code client.
//
//     KoAccountServices::Set(std::make_shared<MyServices>());   // tests
//     if (KoAccountServices::Get().IsAuthenticated()) ...
//
// Main thread only.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/config/containers/VoList.h"
#include "game/backend/KoHlvSdkLogin.h"
#include "game/backend/KoPromoCodeManager.h"
#include "game/config/KoConsumable.h"

class KoBackgroundTask;
class KoBgTaskHlvProfile;
class KoPlayerData;

// The copy of the player's data that the game server keeps under one app
// data key (ADK).
struct KoAdkConflictEntry {
    // The ADK.
    std::string Key;
    // The decoded copy; null when the server sent none or it did not decode.
    std::shared_ptr<KoPlayerData> PlayerData;

    bool IsNullEntry() const noexcept { return PlayerData == nullptr; }
};

// The conflicting copies in the player manager's enumeration order.
using KoAdkConflicts = std::vector<std::pair<std::string, std::shared_ptr<KoAdkConflictEntry>>>;

// The promo-code service's answer as the dialogs read it.
struct KoPromoResponse {
    // KoPromoCodeManager::PromoErrorCode, or a code of the service's own.
    std::optional<int> ErrorCode;
    std::optional<std::string> ErrorMessage;
    // The reply's list "rewards"; null when the reply had no such key.
    std::shared_ptr<const VoList<KoConsumable>> Rewards;

    bool IsError() const noexcept { return ErrorCode.has_value() || ErrorMessage.has_value(); }
    // 0 when unset.
    int ErrorCodeOrZero() const noexcept { return ErrorCode.value_or(0); }
};

class IKoAccountServices {
public:
    using LoginType = KoHlvSdkLogin::LoginType;
    using ResolveCompletion = std::function<void(std::exception_ptr failure)>;
    using PromoResponseHandler = std::function<void(std::shared_ptr<KoPromoResponse> response)>;

    virtual ~IKoAccountServices() = default;

    // -- player manager ------------------------------------------------------------
    // The social login holds a user that is signed in (not a guest).
    virtual bool IsAuthenticated() = 0;
    // A log-in task, not started; null when none can be made.
    virtual std::shared_ptr<KoBackgroundTask> Login(LoginType type, const std::string& uiTag) = 0;
    // A log-out task, not started.
    virtual std::shared_ptr<KoBackgroundTask> Logout() = 0;
    // The task that lasts while the social profile screen is shown.
    virtual std::shared_ptr<KoBgTaskHlvProfile> PresentProfileUi(const std::string& uiTag) = 0;
    virtual bool AreAdkConflictsWaitingToBeResolved() = 0;
    virtual KoAdkConflicts PlayerDataConflicts() = 0;
    // Selects the entry's ADK and adopts its data; the completion receives the
    // failure, if any. Only ever called after the player confirmed the choice.
    virtual void ResolveAdkConflict(const std::shared_ptr<KoAdkConflictEntry>& entry, ResolveCompletion completion) = 0;

    // -- social login --------------------------------------------------------------
    // The ADK in use; none when there is none.
    virtual std::optional<std::string> CurrentLumoAdk() = 0;
    // The social user id; none without user data or id.
    virtual std::optional<std::string> CurrentLumoId() = 0;

    // -- promo-code client ---------------------------------------------------------
    // Sends the code as typed; the client alone encodes it for the request
    // (one percent-encoded path segment). Always answers through the handler.
    virtual void RequestPromoCode(const std::string& code, PromoResponseHandler handler) = 0;

    // -- network and the publisher's screens ---------------------------------------
    // The last measured status ("none" is unavailable).
    virtual bool IsNetworkAvailable() = 0;
    // Measures now.
    virtual bool IsNetworkAvailableNow() = 0;
    // The publisher's screens exist on Android and iOS only.
    virtual bool IsMobilePlatform() = 0;
    virtual void ShowPrivacy() = 0;
    virtual void ShowSupport() = 0;
    virtual void ShowTerms() = 0;
};

class KoShippedAccountServices : public IKoAccountServices {
public:
    static constexpr const char* NotAvailable = "Not available in this build";

    bool IsAuthenticated() override;
    std::shared_ptr<KoBackgroundTask> Login(LoginType type, const std::string& uiTag) override;
    std::shared_ptr<KoBackgroundTask> Logout() override;
    std::shared_ptr<KoBgTaskHlvProfile> PresentProfileUi(const std::string& uiTag) override;
    bool AreAdkConflictsWaitingToBeResolved() override;
    KoAdkConflicts PlayerDataConflicts() override;
    // The player manager's resolution with the game server's entry of that
    // key (an empty entry when it holds none).
    void ResolveAdkConflict(const std::shared_ptr<KoAdkConflictEntry>& entry, ResolveCompletion completion) override;
    std::optional<std::string> CurrentLumoAdk() override;
    std::optional<std::string> CurrentLumoId() override;
    // Asks the promo-code client; without one (no promo-code settings) it
    // answers a service problem (InvalidResponse) with NotAvailable.
    void RequestPromoCode(const std::string& code, PromoResponseHandler handler) override;
    bool IsNetworkAvailable() override;
    bool IsNetworkAvailableNow() override;
    bool IsMobilePlatform() override;
    void ShowPrivacy() override;
    void ShowSupport() override;
    void ShowTerms() override;
};

// The promo-code client's reply as the dialogs read it: the error code
// and message of a failure, else the reply's "rewards" (null when absent
// or not a list of consumables).
std::shared_ptr<KoPromoResponse> KoPromoResponseOf(KoPromoCodeManager::KoPromoResponseData* reply);

class KoAccountServices {
public:
    KoAccountServices() = delete;

    // The installed services; the shipped ones until Set.
    static IKoAccountServices& Get();
    // Null puts back the shipped ones.
    static void Set(std::shared_ptr<IKoAccountServices> services);
};
