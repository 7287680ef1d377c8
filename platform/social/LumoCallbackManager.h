#pragma once
// How the social SDK's operations reach its native layer and how the answers
// come back. An operation that completes later stores its callback under a
// fresh request id and passes the native layer the reply object's name, the
// name of a reply handler and the id; the native layer answers with a message
// to that handler of this component carrying "id|field|field...". The handler
// takes the callback out of the table (or leaves it there for observers),
// decodes the fields and calls it.
//
//   const std::string id = LumoCallbackManager::SetCallback(LumoCompletionCallback(done));
//   LumoCall::Void(native::javaclass::CustomLumoSocialStatics, "LumoSocialLogOut",
//                  LumoCall::Reply("ParseLumoCompletionCallback", id));
//
// Reply texts are outside input and unescaped: a "|" inside a field splits it
// and shifts the later fields. A reply with too few fields, a field that does
// not parse or an entry of another kind is logged and dropped; the table
// lock is never held while a callback runs.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/native/NativeBridge.h"
#include "platform/sdk/NativeMessageDelivery.h"
#include "platform/social/LumoCallbacks.h"

class LumoCallbackManager : public platform::Component, public NativeMessageReceiver {
public:
    using Text = std::optional<std::string>;

    static constexpr const char* PARSE_FUNC_PREFIX = "Parse";
    static constexpr const char* NO_CALLBACK = "NO_CALLBACK";

    // Request table; any thread.
    // "NO_CALLBACK" for an absent callback (nothing stored), else a new id.
    template <class Kind>
    static std::string SetCallback(Kind callback) {
        if (!callback) return NO_CALLBACK;
        return Store(LumoAnyCallback(std::in_place_type<Kind>, std::move(callback)));
    }
    // One-shot: takes the entry out. Logs a missing id.
    static std::optional<LumoAnyCallback> GetCallback(const std::string& id);
    // Observer: the entry stays.
    static std::optional<LumoAnyCallback> TriggerCallback(const std::string& id);
    static void DeleteCallback(const Text& id);
    static std::size_t QueuedCallbackCount();
    // A new random id: 36 characters, lower-case hexadecimal in 8-4-4-4-12 groups.
    static std::string NewRequestId();

    // The reply text split at every "|", empty fields kept; an absent text
    // is logged and gives the one field "NO_CALLBACK".
    static std::vector<std::string> ParseIDandData(const Text& inputData);

    // The process-wide login-status callback; nothing in this layer sets it.
    static void SetLoginStatusCallback(LumoLoginStatusCallback callback);

    // Reply handlers, by the names the operations pass.
    void ParseLumoCompletionCallback(const Text& data);
    void ParseLumoAccessTokenCallback(const Text& data);
    void ParseLumoAccountExistsCallback(const Text& data);
    void ParseLumoUserCallback(const Text& data);
    void ParseLumoUsersCallback(const Text& data);
    void ParseLumoLoginCallback(const Text& data);
    void ParseLumoLoginStatusCallback(const Text& data);
    void ParseLumoConnectCallback(const Text& data);
    void ParseLumoDisconnectCallback(const Text& data);
    void ParseLumoReadinessCallback(const Text& data);
    void ParseLumoContactsCallback(const Text& data);
    void ParseLumoPluginShareRequestCallback(const Text& data);
    void ParseLumoShareRequestCallback(const Text& data);
    void ParseLumoIdentitiesCallback(const Text& data);
    void ParseLumoGiftKeyCallback(const Text& data);
    void ParseLumoGiftResultCallback(const Text& data);
    void ParseLumoContactGiftResultsCallback(const Text& data);
    void ParseLumoGiftAndShareResultsCallback(const Text& data);
    void ParseLumoThirdPartyCallback(const Text& data);
    void ParseLumoGiftContentCallback(const Text& data);
    void ParseLumoConnectFriendsControllerCallback(const Text& data);
    void ParseLumoConnectControllerCallback(const Text& data);
    void ParseLumoUserChangedCallback(const Text& data);
    void ParseLumoSceneCallback(const Text& data);
    void ParseAppDataKeyStateChange(const Text& data);
    void ParseAppDataKeyStateCallback(const Text& data);
    void ParseAppDataKeySelectedCallback(const Text& data);
    void ParseAppDataKeyKeysCallback(const Text& data);
    void ParseAppDataKeyCallback(const Text& data);
    void ParseAppDataKeySetCallback(const Text& data);
    void ParseLumoMergePolicyCallback(const Text& data);
    void ParseHalvaneSignUpCallback(const Text& data);
    void ParseHalvaneDXNListener(const Text& data);

    // The handler names in table order, and the engine's routing by name.
    static const std::vector<std::string>& HandlerNames();
    bool ReceiveNativeMessage(std::string_view method, const std::string& text) override;

private:
    static std::string Store(LumoAnyCallback callback);
};

// The native calls of the social SDK layer: one class handle per call,
// released before an error leaves; native::NativeError reaches the caller.
class LumoCall {
public:
    using Text = std::optional<std::string>;

    // The three reply texts: "LumoSocialManager", the handler, the request id.
    static native::NativeArgs Reply(const char* handler, const std::string& requestId);
    static native::NativeValue String(const Text& text) { return native::NativeValue::String(text); }
    static native::NativeValue Float(float value) { return native::NativeValue::Float(value); }
    // The operation's arguments with the reply texts between `before` and `after`.
    static native::NativeArgs WithReply(native::NativeArgs before, const char* handler, const std::string& requestId,
                                        native::NativeArgs after = {});

    static void Void(std::string_view javaClass, std::string_view method, native::NativeArgs args = {});
    // A call with no result whose arguments carry the reply texts (WithReply).
    static void Async(std::string_view javaClass, std::string_view method, native::NativeArgs before,
                      const char* handler, const std::string& requestId, native::NativeArgs after = {}) {
        Void(javaClass, method, WithReply(std::move(before), handler, requestId, std::move(after)));
    }
    static bool Bool(std::string_view javaClass, std::string_view method, native::NativeArgs args = {});
    static Text String(std::string_view javaClass, std::string_view method, native::NativeArgs args = {});
};
