#pragma once
// The callback kinds of the social SDK layer and the enumerations its replies
// carry. Each kind is a distinct type, so the request table can tell a
// completion callback from a login callback even where their parameters
// agree; each is made from any callable and is absent when empty.
//
//   LumoCompletionCallback done = [](const LumoObject::Text& error) { ... };
//   LumoUsersManager::UpdateCurrent(done);

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/social/LumoRecords.h"

enum class LumoLoginStatus : std::int32_t { LumoLoggedIn = 0, LumoLoggedOut = 1, LumoLoginError = 2 };
enum class LumoCallbackResult : std::int32_t { LumoResultSuccessful = 0, LumoResultCanceled = 1, LumoResultError = 2 };

enum class LumoConnectControllerState : std::int32_t {
    LumoConnectControllerStateDisabled = 0,
    LumoConnectControllerStateConnected = 1,
    LumoConnectControllerStateConnecting = 2,
    LumoConnectControllerStateDisconnected = 3,
    LumoConnectControllerStateDisconnecting = 4,
};

enum class LumoConnectFriendsControllerState : std::int32_t {
    LumoFriendsControllerStateNotDownloaded = 0,
    LumoFriendsControllerStateDownloading = 1,
    LumoFriendsControllerStateDownloaded = 2,
};

// A function type made distinct by its tag.
template <class Tag, class Signature>
class LumoCallbackKind;

template <class Tag, class... Args>
class LumoCallbackKind<Tag, void(Args...)> : public std::function<void(Args...)> {
public:
    using std::function<void(Args...)>::function;
    LumoCallbackKind() = default;
};

namespace lumo_detail {
using Text = std::optional<std::string>;
using Texts = std::vector<std::string>;
}  // namespace lumo_detail

#define LUMO_CALLBACK_KIND(Name, ...) \
    struct Name##Tag;                 \
    using Name = LumoCallbackKind<Name##Tag, void(__VA_ARGS__)>

LUMO_CALLBACK_KIND(LumoCompletionCallback, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoAccessTokenCallback, const lumo_detail::Text& accessToken, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoAccountExistsCallback, bool accountExists, bool hasPassword, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoUserCallback, const std::optional<LumoUser>& user, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoUsersCallback, const std::vector<LumoUser>& users, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoLoginCallback, bool loggedIn, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoLoginStatusCallback, LumoLoginStatus status, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoConnectCallback, bool connected, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoDisconnectCallback, bool stillLoggedIn, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoReadinessCallback, bool ready, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoContactsCallback, const std::vector<LumoContact>& contacts, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoPluginShareRequestCallback, const LumoShareRequest& request, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoShareRequestCallback, const std::vector<LumoShareRequest>& requests,
                   const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoIdentitiesCallback, const lumo_detail::Texts& identities, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoGiftKeyCallback, const lumo_detail::Text& giftKey, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoGiftResultCallback, const lumo_detail::Texts& succeeded, const lumo_detail::Texts& failed,
                   const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoContactGiftResultsCallback, const std::vector<LumoGiftRequest>& results,
                   const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoGiftAndShareResultsCallback, const std::vector<LumoShareRequest>& shareRequests,
                   const std::vector<LumoContactGiftResult>& contactGiftResults, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoThirdPartyCallback, bool isConnected, const lumo_detail::Text& thirdPartyId,
                   const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoGiftContentCallback, const lumo_detail::Text& key, const lumo_detail::Text& requestId,
                   const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoConnectFriendsControllerCallback, LumoConnectFriendsControllerState state);
LUMO_CALLBACK_KIND(LumoConnectControllerCallback, LumoConnectControllerState state);
LUMO_CALLBACK_KIND(LumoSceneCallback, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoUserChangedCallback, const lumo_detail::Texts& changedKeys);
LUMO_CALLBACK_KIND(LumoAppDataKeyStateObserver, const lumo_detail::Text& selectedKey,
                   const lumo_detail::Texts& unresolvedKeys);
LUMO_CALLBACK_KIND(LumoAppDataKeyStateCallback, const lumo_detail::Text& selectedKey,
                   const lumo_detail::Texts& rejectedKeys, const lumo_detail::Texts& unresolvedKeys,
                   const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoAppDataKeySelectedCallback, const lumo_detail::Text& selectedKey,
                   const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoAppDataKeyKeysCallback, const lumo_detail::Texts& keys, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoAppDataKeyCallback, const lumo_detail::Text& key, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoAppDataKeySetCallback, const std::vector<LumoAppDataKeyUserPair>& pairs,
                   const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(LumoMergeDecisionCallback, bool shouldMerge);
LUMO_CALLBACK_KIND(LumoMergePolicy, const LumoMergeUser& targetUser, const LumoMergeDecisionCallback& decision);
LUMO_CALLBACK_KIND(HalvaneSignUpSceneCallback, LumoCallbackResult result,
                   const std::optional<HalvaneSignUpData>& signUpData, const lumo_detail::Text& error);
LUMO_CALLBACK_KIND(HalvaneDXNListener, const lumo_detail::Text& eventKey);

#undef LUMO_CALLBACK_KIND

// A callback of any kind, as the request table keeps it.
using LumoAnyCallback =
    std::variant<LumoCompletionCallback, LumoAccessTokenCallback, LumoAccountExistsCallback, LumoUserCallback,
                 LumoUsersCallback, LumoLoginCallback, LumoLoginStatusCallback, LumoConnectCallback,
                 LumoDisconnectCallback, LumoReadinessCallback, LumoContactsCallback, LumoPluginShareRequestCallback,
                 LumoShareRequestCallback, LumoIdentitiesCallback, LumoGiftKeyCallback, LumoGiftResultCallback,
                 LumoContactGiftResultsCallback, LumoGiftAndShareResultsCallback, LumoThirdPartyCallback,
                 LumoGiftContentCallback, LumoConnectFriendsControllerCallback, LumoConnectControllerCallback,
                 LumoSceneCallback, LumoUserChangedCallback, LumoAppDataKeyStateObserver, LumoAppDataKeyStateCallback,
                 LumoAppDataKeySelectedCallback, LumoAppDataKeyKeysCallback, LumoAppDataKeyCallback,
                 LumoAppDataKeySetCallback, LumoMergePolicy, LumoMergeDecisionCallback, HalvaneSignUpSceneCallback,
                 HalvaneDXNListener>;
