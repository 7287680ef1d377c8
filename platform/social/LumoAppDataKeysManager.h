#pragma once
// App data keys: the keys under which the native layer keeps an
// application's data for an account, which one is selected, which are still
// unresolved after accounts were merged, and the keys of other users. One
// call of LumoCallbackManager.h's convention per operation.
//
//   LumoAppDataKeysManager::FetchCurrentState(onState);

#include <optional>
#include <string>
#include <vector>

#include "platform/social/LumoCallbacks.h"

class LumoAppDataKeysManager {
public:
    using Text = std::optional<std::string>;

    // Each call adds an observer that stays for the life of the process.
    static void SetStateObserver(LumoAppDataKeyStateObserver observer);
    static Text LastSelectedKey();
    static void FetchCurrentState(LumoAppDataKeyStateCallback callback);
    static void FetchAvailable(LumoAppDataKeyKeysCallback callback);
    static void FetchSelected(LumoAppDataKeySelectedCallback callback);
    static void FetchUnresolved(LumoAppDataKeyKeysCallback callback);
    static void SelectKey(const Text& key, LumoCompletionCallback callback);
    static void DeactivateKey(const Text& key, LumoCompletionCallback callback);
    static void FetchUserKey(const Text& lumoId, LumoAppDataKeyCallback callback);
    // An absent list passes as "NULL", an empty one as the empty text.
    static void FetchUserKeySet(const std::optional<LumoObject::TextList>& lumoIds, LumoAppDataKeySetCallback callback);
    static void FetchUserKeySetForContacts(LumoAppDataKeySetCallback callback);
};
