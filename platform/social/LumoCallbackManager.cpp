#include "platform/social/LumoCallbackManager.h"

#include <uuid/uuid.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/engine/PlatformLog.h"
#include "platform/native/NativeCatalogue.h"

namespace {

using Text = LumoCallbackManager::Text;
using Fields = std::vector<std::string>;

// The request table: created on first use, every access under its lock.
struct RequestTable {
    std::mutex lockThis;
    std::map<std::string, LumoAnyCallback> callbackQueue;
    LumoLoginStatusCallback loginStatusCallback;
};

RequestTable& Table() {
    static RequestTable table;
    return table;
}

void Log(const std::string& text) { platform::PlatformLog::Log(platform::LogLevel::Log, text); }
void LogError(const std::string& text) { platform::PlatformLog::Log(platform::LogLevel::Error, text); }

enum class Lookup { Take, Keep };

// Step 2 and 3 of every reply: the entry for the id, of the handler's kind.
template <class Kind>
std::optional<Kind> Resolve(const char* handler, const std::string& id, Lookup lookup) {
    std::optional<LumoAnyCallback> entry =
        lookup == Lookup::Take ? LumoCallbackManager::GetCallback(id) : LumoCallbackManager::TriggerCallback(id);
    if (!entry) return std::nullopt;
    Kind* callback = std::get_if<Kind>(&*entry);
    if (callback == nullptr) {
        LogError(std::string("LumoCallbackManager: ") + handler + " found a callback of another kind for PID [" + id +
                 "]; the reply is not delivered");
        return std::nullopt;
    }
    return std::move(*callback);
}

// Split, look up, check the field count, decode, call. `decode` reads the
// fields (the id is field 0) into the callback's arguments and throws
// LumoFormatError for a field that does not parse; the callback runs only
// after every field was read, outside the table lock.
template <class Kind, class Decode>
void Dispatch(const char* handler, const Text& data, Lookup lookup, std::size_t fieldsAfterId, Decode decode) {
    const Fields fields = LumoCallbackManager::ParseIDandData(data);
    std::optional<Kind> callback = Resolve<Kind>(handler, fields[0], lookup);
    if (!callback) return;
    if (fields.size() < fieldsAfterId + 1) {
        LogError(std::string("LumoCallbackManager: ") + handler + " dropped a reply with " +
                 std::to_string(fields.size() - 1) + " fields, " + std::to_string(fieldsAfterId) + " needed");
        return;
    }
    using Values = std::invoke_result_t<Decode, const Fields&>;
    std::optional<Values> values;
    try {
        values.emplace(decode(fields));
    } catch (const LumoFormatError& error) {
        LogError(std::string("LumoCallbackManager: ") + handler + " dropped a malformed reply: " + error.what());
        return;
    }
    std::apply(*callback, std::move(*values));
}

// Field readers.
Text Plain(const std::string& field) { return field; }
bool Flag(const std::string& field) { return LumoObject::StringToBool(field); }
std::vector<std::string> TextList(const std::string& field) { return LumoObject::DeserializeList(Text(field)); }
template <class T>
std::vector<T> RecordList(const std::string& field) {
    return LumoObject::DeserializeList<T>(Text(field));
}
template <class T>
T Record(const std::string& field) {
    T record;
    record.Deserialize(field);
    return record;
}
template <class T>
std::optional<T> RecordOrNull(const std::string& field) {
    if (field == "NULL") return std::nullopt;
    return Record<T>(field);
}
Text TextOrNull(const std::string& field) {
    if (field == "NULL") return std::nullopt;
    return field;
}

std::int32_t Int32(const std::string& field) {
    std::size_t begin = 0;
    std::size_t end = field.size();
    while (begin < end && (field[begin] == ' ' || field[begin] == '\t')) ++begin;
    while (end > begin && (field[end - 1] == ' ' || field[end - 1] == '\t')) --end;
    if (begin < end && field[begin] == '+') ++begin;
    std::int32_t value = 0;
    const char* first = field.data() + begin;
    const char* last = field.data() + end;
    const auto [ptr, ec] = std::from_chars(first, last, value, 10);
    if (begin == end || ec != std::errc() || ptr != last) {
        throw LumoFormatError("\"" + field.substr(0, 32) + "\" is not a 32-bit integer");
    }
    return value;
}

// Read as a float and truncated toward zero (1, 1.0 and 1.7 give 1); the
// number is clamped to the integer range.
std::int32_t TruncatedFloat(const std::string& field) {
    const float value = LumoObject::ConvertFloat(field);
    if (!std::isfinite(value)) throw LumoFormatError("\"" + field.substr(0, 32) + "\" is not a finite number");
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (truncated >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(truncated);
}

const LumoMergeDecisionCallback& SharedMergeDecision() {
    static const LumoMergeDecisionCallback decision = [](bool shouldMerge) {
        LumoCall::Void(native::javaclass::CustomLumoSocialStatics, "LumoSocialMergeDecision",
                       {LumoCall::String(LumoObject::BoolToString(shouldMerge))});
    };
    return decision;
}

using Handler = void (LumoCallbackManager::*)(const Text&);

const std::vector<std::pair<std::string, Handler>>& Handlers() {
    using M = LumoCallbackManager;
    static const std::vector<std::pair<std::string, Handler>> handlers = {
        {"ParseLumoCompletionCallback", &M::ParseLumoCompletionCallback},
        {"ParseLumoAccessTokenCallback", &M::ParseLumoAccessTokenCallback},
        {"ParseLumoAccountExistsCallback", &M::ParseLumoAccountExistsCallback},
        {"ParseLumoUserCallback", &M::ParseLumoUserCallback},
        {"ParseLumoUsersCallback", &M::ParseLumoUsersCallback},
        {"ParseLumoLoginCallback", &M::ParseLumoLoginCallback},
        {"ParseLumoLoginStatusCallback", &M::ParseLumoLoginStatusCallback},
        {"ParseLumoConnectCallback", &M::ParseLumoConnectCallback},
        {"ParseLumoDisconnectCallback", &M::ParseLumoDisconnectCallback},
        {"ParseLumoReadinessCallback", &M::ParseLumoReadinessCallback},
        {"ParseLumoContactsCallback", &M::ParseLumoContactsCallback},
        {"ParseLumoPluginShareRequestCallback", &M::ParseLumoPluginShareRequestCallback},
        {"ParseLumoShareRequestCallback", &M::ParseLumoShareRequestCallback},
        {"ParseLumoIdentitiesCallback", &M::ParseLumoIdentitiesCallback},
        {"ParseLumoGiftKeyCallback", &M::ParseLumoGiftKeyCallback},
        {"ParseLumoGiftResultCallback", &M::ParseLumoGiftResultCallback},
        {"ParseLumoContactGiftResultsCallback", &M::ParseLumoContactGiftResultsCallback},
        {"ParseLumoGiftAndShareResultsCallback", &M::ParseLumoGiftAndShareResultsCallback},
        {"ParseLumoThirdPartyCallback", &M::ParseLumoThirdPartyCallback},
        {"ParseLumoGiftContentCallback", &M::ParseLumoGiftContentCallback},
        {"ParseLumoConnectFriendsControllerCallback", &M::ParseLumoConnectFriendsControllerCallback},
        {"ParseLumoConnectControllerCallback", &M::ParseLumoConnectControllerCallback},
        {"ParseLumoUserChangedCallback", &M::ParseLumoUserChangedCallback},
        {"ParseLumoSceneCallback", &M::ParseLumoSceneCallback},
        {"ParseAppDataKeyStateChange", &M::ParseAppDataKeyStateChange},
        {"ParseAppDataKeyStateCallback", &M::ParseAppDataKeyStateCallback},
        {"ParseAppDataKeySelectedCallback", &M::ParseAppDataKeySelectedCallback},
        {"ParseAppDataKeyKeysCallback", &M::ParseAppDataKeyKeysCallback},
        {"ParseAppDataKeyCallback", &M::ParseAppDataKeyCallback},
        {"ParseAppDataKeySetCallback", &M::ParseAppDataKeySetCallback},
        {"ParseLumoMergePolicyCallback", &M::ParseLumoMergePolicyCallback},
        {"ParseHalvaneSignUpCallback", &M::ParseHalvaneSignUpCallback},
        {"ParseHalvaneDXNListener", &M::ParseHalvaneDXNListener},
    };
    return handlers;
}

}  // namespace

// Request table

std::string LumoCallbackManager::NewRequestId() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return std::string(text, 36);
}

std::string LumoCallbackManager::Store(LumoAnyCallback callback) {
    RequestTable& table = Table();
    std::lock_guard<std::mutex> lock(table.lockThis);
    std::string id = NewRequestId();
    table.callbackQueue.insert_or_assign(id, std::move(callback));
    return id;
}

std::optional<LumoAnyCallback> LumoCallbackManager::GetCallback(const std::string& id) {
    if (id == NO_CALLBACK) return std::nullopt;
    RequestTable& table = Table();
    {
        std::lock_guard<std::mutex> lock(table.lockThis);
        auto found = table.callbackQueue.find(id);
        if (found != table.callbackQueue.end()) {
            LumoAnyCallback callback = std::move(found->second);
            table.callbackQueue.erase(found);
            return callback;
        }
    }
    Log("LumoCallbackManager: No callback queued for PID [" + id + "]");
    return std::nullopt;
}

std::optional<LumoAnyCallback> LumoCallbackManager::TriggerCallback(const std::string& id) {
    if (id == NO_CALLBACK) return std::nullopt;
    RequestTable& table = Table();
    {
        std::lock_guard<std::mutex> lock(table.lockThis);
        auto found = table.callbackQueue.find(id);
        if (found != table.callbackQueue.end()) return found->second;
    }
    Log("LumoCallbackManager: No callback queued for PID [" + id + "]");
    return std::nullopt;
}

void LumoCallbackManager::DeleteCallback(const Text& id) {
    if (!id) return;
    RequestTable& table = Table();
    std::lock_guard<std::mutex> lock(table.lockThis);
    table.callbackQueue.erase(*id);
}

std::size_t LumoCallbackManager::QueuedCallbackCount() {
    RequestTable& table = Table();
    std::lock_guard<std::mutex> lock(table.lockThis);
    return table.callbackQueue.size();
}

std::vector<std::string> LumoCallbackManager::ParseIDandData(const Text& inputData) {
    if (!inputData) {
        Log("LumoCallbackManager: inputData is null (errors will follow)");
        return {NO_CALLBACK};
    }
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = inputData->find('|', start);
        if (bar == std::string::npos) break;
        fields.push_back(inputData->substr(start, bar - start));
        start = bar + 1;
    }
    fields.push_back(inputData->substr(start));
    return fields;
}

void LumoCallbackManager::SetLoginStatusCallback(LumoLoginStatusCallback callback) {
    RequestTable& table = Table();
    std::lock_guard<std::mutex> lock(table.lockThis);
    table.loginStatusCallback = std::move(callback);
}

// Routing

const std::vector<std::string>& LumoCallbackManager::HandlerNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const auto& [name, handler] : Handlers()) list.push_back(name);
        return list;
    }();
    return names;
}

bool LumoCallbackManager::ReceiveNativeMessage(std::string_view method, const std::string& text) {
    for (const auto& [name, handler] : Handlers()) {
        if (name == method) {
            (this->*handler)(text);
            return true;
        }
    }
    return false;
}

// Handlers

void LumoCallbackManager::ParseLumoCompletionCallback(const Text& data) {
    Dispatch<LumoCompletionCallback>("ParseLumoCompletionCallback", data, Lookup::Take, 1,
                                     [](const Fields& f) { return std::make_tuple(Plain(f[1])); });
}

// A token that a "|" shifted into the error field must never reach the
// login as a token: anything but exactly token and error is refused, and the
// caller hears of it as an error (with no token), so it can ask again.
void LumoCallbackManager::ParseLumoAccessTokenCallback(const Text& data) {
    const char* handler = "ParseLumoAccessTokenCallback";
    const Fields fields = ParseIDandData(data);
    std::optional<LumoAccessTokenCallback> callback =
        Resolve<LumoAccessTokenCallback>(handler, fields[0], Lookup::Take);
    if (!callback) return;
    if (fields.size() != 3) {
        const std::string problem =
            "access token reply with " + std::to_string(fields.size() - 1) + " fields, 2 expected";
        LogError(std::string("LumoCallbackManager: ") + handler + " refused an " + problem);
        (*callback)(std::nullopt, "LumoCallbackManager: malformed " + problem);
        return;
    }
    (*callback)(fields[1], fields[2]);
}

void LumoCallbackManager::ParseLumoAccountExistsCallback(const Text& data) {
    Dispatch<LumoAccountExistsCallback>("ParseLumoAccountExistsCallback", data, Lookup::Take, 3, [](const Fields& f) {
        return std::make_tuple(Flag(f[1]), Flag(f[2]), Plain(f[3]));
    });
}

void LumoCallbackManager::ParseLumoUserCallback(const Text& data) {
    Dispatch<LumoUserCallback>("ParseLumoUserCallback", data, Lookup::Take, 2, [](const Fields& f) {
        return std::make_tuple(RecordOrNull<LumoUser>(f[1]), Plain(f[2]));
    });
}

void LumoCallbackManager::ParseLumoUsersCallback(const Text& data) {
    Dispatch<LumoUsersCallback>("ParseLumoUsersCallback", data, Lookup::Take, 2, [](const Fields& f) {
        return std::make_tuple(RecordList<LumoUser>(f[1]), Plain(f[2]));
    });
}

void LumoCallbackManager::ParseLumoLoginCallback(const Text& data) {
    Dispatch<LumoLoginCallback>("ParseLumoLoginCallback", data, Lookup::Take, 2,
                                [](const Fields& f) { return std::make_tuple(Flag(f[1]), Plain(f[2])); });
}

void LumoCallbackManager::ParseLumoLoginStatusCallback(const Text& data) {
    const Fields fields = ParseIDandData(data);
    if (!data) return;
    LumoLoginStatusCallback callback;
    {
        RequestTable& table = Table();
        std::lock_guard<std::mutex> lock(table.lockThis);
        callback = table.loginStatusCallback;
    }
    if (!callback) return;
    if (fields.size() < 3) {
        LogError("LumoCallbackManager: ParseLumoLoginStatusCallback dropped a reply with " +
                 std::to_string(fields.size() - 1) + " fields, 2 needed");
        return;
    }
    std::int32_t status = 0;
    try {
        status = TruncatedFloat(fields[1]);
    } catch (const LumoFormatError& error) {
        LogError(std::string("LumoCallbackManager: ParseLumoLoginStatusCallback dropped a malformed reply: ") +
                 error.what());
        return;
    }
    callback(static_cast<LumoLoginStatus>(status), fields[2]);
}

void LumoCallbackManager::ParseLumoConnectCallback(const Text& data) {
    Dispatch<LumoConnectCallback>("ParseLumoConnectCallback", data, Lookup::Take, 2,
                                  [](const Fields& f) { return std::make_tuple(Flag(f[1]), Plain(f[2])); });
}

void LumoCallbackManager::ParseLumoDisconnectCallback(const Text& data) {
    Dispatch<LumoDisconnectCallback>("ParseLumoDisconnectCallback", data, Lookup::Take, 2,
                                     [](const Fields& f) { return std::make_tuple(Flag(f[1]), Plain(f[2])); });
}

void LumoCallbackManager::ParseLumoReadinessCallback(const Text& data) {
    Dispatch<LumoReadinessCallback>("ParseLumoReadinessCallback", data, Lookup::Take, 2,
                                    [](const Fields& f) { return std::make_tuple(Flag(f[1]), Plain(f[2])); });
}

void LumoCallbackManager::ParseLumoContactsCallback(const Text& data) {
    Dispatch<LumoContactsCallback>("ParseLumoContactsCallback", data, Lookup::Take, 2, [](const Fields& f) {
        return std::make_tuple(RecordList<LumoContact>(f[1]), Plain(f[2]));
    });
}

void LumoCallbackManager::ParseLumoPluginShareRequestCallback(const Text& data) {
    Dispatch<LumoPluginShareRequestCallback>(
        "ParseLumoPluginShareRequestCallback", data, Lookup::Take, 2,
        [](const Fields& f) { return std::make_tuple(Record<LumoShareRequest>(f[1]), Plain(f[2])); });
}

void LumoCallbackManager::ParseLumoShareRequestCallback(const Text& data) {
    Dispatch<LumoShareRequestCallback>("ParseLumoShareRequestCallback", data, Lookup::Take, 2, [](const Fields& f) {
        return std::make_tuple(RecordList<LumoShareRequest>(f[1]), Plain(f[2]));
    });
}

void LumoCallbackManager::ParseLumoIdentitiesCallback(const Text& data) {
    Dispatch<LumoIdentitiesCallback>("ParseLumoIdentitiesCallback", data, Lookup::Take, 2,
                                     [](const Fields& f) { return std::make_tuple(TextList(f[1]), Plain(f[2])); });
}

void LumoCallbackManager::ParseLumoGiftKeyCallback(const Text& data) {
    Dispatch<LumoGiftKeyCallback>("ParseLumoGiftKeyCallback", data, Lookup::Take, 2,
                                  [](const Fields& f) { return std::make_tuple(Plain(f[1]), Plain(f[2])); });
}

void LumoCallbackManager::ParseLumoGiftResultCallback(const Text& data) {
    Dispatch<LumoGiftResultCallback>("ParseLumoGiftResultCallback", data, Lookup::Take, 3, [](const Fields& f) {
        return std::make_tuple(TextList(f[1]), TextList(f[2]), Plain(f[3]));
    });
}

void LumoCallbackManager::ParseLumoContactGiftResultsCallback(const Text& data) {
    Dispatch<LumoContactGiftResultsCallback>(
        "ParseLumoContactGiftResultsCallback", data, Lookup::Take, 2,
        [](const Fields& f) { return std::make_tuple(RecordList<LumoGiftRequest>(f[1]), Plain(f[2])); });
}

void LumoCallbackManager::ParseLumoGiftAndShareResultsCallback(const Text& data) {
    Dispatch<LumoGiftAndShareResultsCallback>(
        "ParseLumoGiftAndShareResultsCallback", data, Lookup::Take, 3, [](const Fields& f) {
            return std::make_tuple(RecordList<LumoShareRequest>(f[1]), RecordList<LumoContactGiftResult>(f[2]),
                                   Plain(f[3]));
        });
}

void LumoCallbackManager::ParseLumoThirdPartyCallback(const Text& data) {
    Dispatch<LumoThirdPartyCallback>("ParseLumoThirdPartyCallback", data, Lookup::Take, 3, [](const Fields& f) {
        return std::make_tuple(Flag(f[1]), Plain(f[2]), Plain(f[3]));
    });
}

void LumoCallbackManager::ParseLumoGiftContentCallback(const Text& data) {
    Dispatch<LumoGiftContentCallback>("ParseLumoGiftContentCallback", data, Lookup::Take, 3, [](const Fields& f) {
        return std::make_tuple(Plain(f[1]), Plain(f[2]), Plain(f[3]));
    });
}

void LumoCallbackManager::ParseLumoConnectFriendsControllerCallback(const Text& data) {
    Dispatch<LumoConnectFriendsControllerCallback>(
        "ParseLumoConnectFriendsControllerCallback", data, Lookup::Keep, 1,
        [](const Fields& f) { return std::make_tuple(static_cast<LumoConnectFriendsControllerState>(Int32(f[1]))); });
}

void LumoCallbackManager::ParseLumoConnectControllerCallback(const Text& data) {
    Dispatch<LumoConnectControllerCallback>(
        "ParseLumoConnectControllerCallback", data, Lookup::Keep, 1,
        [](const Fields& f) { return std::make_tuple(static_cast<LumoConnectControllerState>(Int32(f[1]))); });
}

void LumoCallbackManager::ParseLumoUserChangedCallback(const Text& data) {
    Dispatch<LumoUserChangedCallback>("ParseLumoUserChangedCallback", data, Lookup::Keep, 1,
                                      [](const Fields& f) { return std::make_tuple(TextList(f[1])); });
}

void LumoCallbackManager::ParseLumoSceneCallback(const Text& data) {
    Dispatch<LumoSceneCallback>("ParseLumoSceneCallback", data, Lookup::Take, 1,
                                [](const Fields& f) { return std::make_tuple(Plain(f[1])); });
}

void LumoCallbackManager::ParseAppDataKeyStateChange(const Text& data) {
    Dispatch<LumoAppDataKeyStateObserver>("ParseAppDataKeyStateChange", data, Lookup::Keep, 2,
                                          [](const Fields& f) { return std::make_tuple(Plain(f[1]), TextList(f[2])); });
}

void LumoCallbackManager::ParseAppDataKeyStateCallback(const Text& data) {
    Dispatch<LumoAppDataKeyStateCallback>("ParseAppDataKeyStateCallback", data, Lookup::Take, 4, [](const Fields& f) {
        return std::make_tuple(Plain(f[1]), TextList(f[2]), TextList(f[3]), Plain(f[4]));
    });
}

void LumoCallbackManager::ParseAppDataKeySelectedCallback(const Text& data) {
    Dispatch<LumoAppDataKeySelectedCallback>("ParseAppDataKeySelectedCallback", data, Lookup::Take, 2,
                                             [](const Fields& f) { return std::make_tuple(Plain(f[1]), Plain(f[2])); });
}

void LumoCallbackManager::ParseAppDataKeyKeysCallback(const Text& data) {
    Dispatch<LumoAppDataKeyKeysCallback>("ParseAppDataKeyKeysCallback", data, Lookup::Take, 2,
                                         [](const Fields& f) { return std::make_tuple(TextList(f[1]), Plain(f[2])); });
}

void LumoCallbackManager::ParseAppDataKeyCallback(const Text& data) {
    Dispatch<LumoAppDataKeyCallback>("ParseAppDataKeyCallback", data, Lookup::Take, 2,
                                     [](const Fields& f) { return std::make_tuple(Plain(f[1]), Plain(f[2])); });
}

void LumoCallbackManager::ParseAppDataKeySetCallback(const Text& data) {
    Dispatch<LumoAppDataKeySetCallback>("ParseAppDataKeySetCallback", data, Lookup::Take, 2, [](const Fields& f) {
        return std::make_tuple(RecordList<LumoAppDataKeyUserPair>(f[1]), Plain(f[2]));
    });
}

void LumoCallbackManager::ParseLumoMergePolicyCallback(const Text& data) {
    Dispatch<LumoMergePolicy>("ParseLumoMergePolicyCallback", data, Lookup::Keep, 1, [](const Fields& f) {
        return std::make_tuple(Record<LumoMergeUser>(f[1]), SharedMergeDecision());
    });
}

void LumoCallbackManager::ParseHalvaneSignUpCallback(const Text& data) {
    Dispatch<HalvaneSignUpSceneCallback>("ParseHalvaneSignUpCallback", data, Lookup::Take, 3, [](const Fields& f) {
        return std::make_tuple(static_cast<LumoCallbackResult>(TruncatedFloat(f[1])),
                               RecordOrNull<HalvaneSignUpData>(f[2]), Plain(f[3]));
    });
}

void LumoCallbackManager::ParseHalvaneDXNListener(const Text& data) {
    Dispatch<HalvaneDXNListener>("ParseHalvaneDXNListener", data, Lookup::Take, 1,
                                 [](const Fields& f) { return std::make_tuple(TextOrNull(f[1])); });
}

// Native calls

native::NativeArgs LumoCall::Reply(const char* handler, const std::string& requestId) {
    return {native::NativeValue::String(std::string(native::SocialReplyObject)),
            native::NativeValue::String(std::string(handler)), native::NativeValue::String(requestId)};
}

native::NativeArgs LumoCall::WithReply(native::NativeArgs before, const char* handler, const std::string& requestId,
                                       native::NativeArgs after) {
    native::NativeArgs args = std::move(before);
    for (native::NativeValue& value : Reply(handler, requestId)) args.push_back(std::move(value));
    for (native::NativeValue& value : after) args.push_back(std::move(value));
    return args;
}

void LumoCall::Void(std::string_view javaClass, std::string_view method, native::NativeArgs args) {
    native::NativeClass handle(javaClass);
    handle.CallStatic(method, native::NativeType::Void, std::move(args));
}

bool LumoCall::Bool(std::string_view javaClass, std::string_view method, native::NativeArgs args) {
    native::NativeClass handle(javaClass);
    return handle.CallStatic(method, native::NativeType::Boolean, std::move(args)).AsBool();
}

LumoCall::Text LumoCall::String(std::string_view javaClass, std::string_view method, native::NativeArgs args) {
    native::NativeClass handle(javaClass);
    return handle.CallStatic(method, native::NativeType::String, std::move(args)).AsString();
}
