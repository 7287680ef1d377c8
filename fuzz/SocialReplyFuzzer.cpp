// Feeds arbitrary bytes to the social SDK's reply decoding: the first byte
// picks a reply handler, whose callback is registered so the fields are
// really decoded; the rest is the reply's fields after the request id. The
// same bytes are read as every record class and as a list and dictionary.
// A crash or a sanitizer report is a finding; a dropped reply or a
// LumoFormatError is the expected outcome.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/PlatformLog.h"
#include "platform/social/LumoCallbackManager.h"
#include "platform/social/LumoSocial.h"

namespace {

// Takes log lines from the code under test and drops them, since malformed replies are the normal
// input here and would otherwise fill the fuzzer's output.
class DiscardLog : public platform::LogSink {
public:
    void Write(platform::LogLevel, const std::string&, const std::string&, const platform::EngineObject*) override {}
};

using Registrar = std::string (*)();

// Builds a do-nothing callback of the given kind and returns the id it was registered under. The
// generic variadic lambda accepts any argument list, so one template serves every callback type in
// the table.
template <class Kind>
std::string Register() {
    return LumoCallbackManager::SetCallback(Kind([](const auto&...) {}));
}

// Pairs each handler name with the registrar for the callback type that handler looks for.
// Position matters: the first input byte selects by remainder, so with these 33 entries byte 35
// picks index 2, the account-exists handler. Inserting or reordering entries changes which handler
// a saved input reaches.
const std::vector<std::pair<const char*, Registrar>>& Handlers() {
    static const std::vector<std::pair<const char*, Registrar>> handlers = {
        {"ParseLumoCompletionCallback", &Register<LumoCompletionCallback>},
        {"ParseLumoAccessTokenCallback", &Register<LumoAccessTokenCallback>},
        {"ParseLumoAccountExistsCallback", &Register<LumoAccountExistsCallback>},
        {"ParseLumoUserCallback", &Register<LumoUserCallback>},
        {"ParseLumoUsersCallback", &Register<LumoUsersCallback>},
        {"ParseLumoLoginCallback", &Register<LumoLoginCallback>},
        {"ParseLumoLoginStatusCallback", &Register<LumoLoginStatusCallback>},
        {"ParseLumoConnectCallback", &Register<LumoConnectCallback>},
        {"ParseLumoDisconnectCallback", &Register<LumoDisconnectCallback>},
        {"ParseLumoReadinessCallback", &Register<LumoReadinessCallback>},
        {"ParseLumoContactsCallback", &Register<LumoContactsCallback>},
        {"ParseLumoPluginShareRequestCallback", &Register<LumoPluginShareRequestCallback>},
        {"ParseLumoShareRequestCallback", &Register<LumoShareRequestCallback>},
        {"ParseLumoIdentitiesCallback", &Register<LumoIdentitiesCallback>},
        {"ParseLumoGiftKeyCallback", &Register<LumoGiftKeyCallback>},
        {"ParseLumoGiftResultCallback", &Register<LumoGiftResultCallback>},
        {"ParseLumoContactGiftResultsCallback", &Register<LumoContactGiftResultsCallback>},
        {"ParseLumoGiftAndShareResultsCallback", &Register<LumoGiftAndShareResultsCallback>},
        {"ParseLumoThirdPartyCallback", &Register<LumoThirdPartyCallback>},
        {"ParseLumoGiftContentCallback", &Register<LumoGiftContentCallback>},
        {"ParseLumoConnectFriendsControllerCallback", &Register<LumoConnectFriendsControllerCallback>},
        {"ParseLumoConnectControllerCallback", &Register<LumoConnectControllerCallback>},
        {"ParseLumoUserChangedCallback", &Register<LumoUserChangedCallback>},
        {"ParseLumoSceneCallback", &Register<LumoSceneCallback>},
        {"ParseAppDataKeyStateChange", &Register<LumoAppDataKeyStateObserver>},
        {"ParseAppDataKeyStateCallback", &Register<LumoAppDataKeyStateCallback>},
        {"ParseAppDataKeySelectedCallback", &Register<LumoAppDataKeySelectedCallback>},
        {"ParseAppDataKeyKeysCallback", &Register<LumoAppDataKeyKeysCallback>},
        {"ParseAppDataKeyCallback", &Register<LumoAppDataKeyCallback>},
        {"ParseAppDataKeySetCallback", &Register<LumoAppDataKeySetCallback>},
        {"ParseLumoMergePolicyCallback", &Register<LumoMergePolicy>},
        {"ParseHalvaneSignUpCallback", &Register<HalvaneSignUpSceneCallback>},
        {"ParseHalvaneDXNListener", &Register<HalvaneDXNListener>},
    };
    return handlers;
}

// Does the SDK setup once, on first use, through the initializer of a function-local static. Only
// a raw pointer is kept, so the component has to stay owned by the LumoSocial instance for the
// whole process.
LumoCallbackManager& Manager() {
    static LumoCallbackManager* manager = [] {
        // The sink goes in first so that anything logged during Initialize is dropped too.
        platform::PlatformLog::SetSink(std::make_shared<DiscardLog>());
        LumoSocial::Initialize(nullptr);
        LumoCallbackManager::SetLoginStatusCallback(LumoLoginStatusCallback([](LumoLoginStatus, const auto&) {}));
        return LumoSocial::instance()->GetComponent<LumoCallbackManager>().get();
    }();
    return *manager;
}

// Reads the same text as a single record and then as a list of that record. Each has its own try
// block, so a LumoFormatError from the first does not skip the second.
template <class T>
void ReadRecord(const std::string& text) {
    try {
        T record;
        // Serialize on the next line runs only when this returns normally, so it works on records
        // filled from fuzzed text.
        record.Deserialize(text);
        (void)record.Serialize();
    } catch (const LumoFormatError&) {}
    try {
        (void)LumoObject::DeserializeList<T>(text);
    } catch (const LumoFormatError&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Comes before the size test, so even an empty input performs the one-time setup.
    LumoCallbackManager& manager = Manager();
    if (size == 0) return 0;
    const auto& [handler, registrar] = Handlers()[data[0] % Handlers().size()];
    const std::string fields(reinterpret_cast<const char*>(data) + 1, size - 1);

    // A new callback is registered for each input, and its id becomes the prefix of the message:
    // fields "a|b" are sent as the id followed by "|a|b".
    const std::string id = registrar();
    manager.ReceiveNativeMessage(handler, id + "|" + fields);
    // Removes the registration even when the handler dropped the reply without using it; otherwise
    // entries could pile up over many runs in one process.
    LumoCallbackManager::DeleteCallback(id);

    ReadRecord<LumoUser>(fields);
    ReadRecord<LumoMergeUser>(fields);
    ReadRecord<LumoGiftType>(fields);
    ReadRecord<LumoGift>(fields);
    ReadRecord<LumoGiftRequest>(fields);
    ReadRecord<LumoContactGiftResult>(fields);
    ReadRecord<LumoShareRequest>(fields);
    ReadRecord<LumoContact>(fields);
    ReadRecord<LumoAppDataKeyUserPair>(fields);
    ReadRecord<LumoLeaderboardView>(fields);
    ReadRecord<LumoScore>(fields);
    ReadRecord<LumoLeaderboard>(fields);
    ReadRecord<LumoAchievement>(fields);
    ReadRecord<HalvaneSignUpData>(fields);
    (void)LumoObject::DeserializeList(fields);
    (void)LumoObject::SerializeDict(LumoObject::DeserializeDict(fields));
    return 0;
}
