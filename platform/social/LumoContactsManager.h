#pragma once
// The player's contact lists, held by the native layer: a list property reads
// its current copy, the matching update asks it to refresh that copy and
// answers through the callback. Lists come back as new values.
//
//   for (const LumoContact& contact : LumoContactsManager::All()) { ... }

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/social/LumoCallbacks.h"

// Passes to the native layer as a float of the same value.
enum class LumoContactsFilter : std::int32_t {
    LumoContactsFilterIncludeAll = 0,
    LumoContactsFilterIncludeOnlyUsingApp = 1,
    LumoContactsFilterExcludeUsingApp = 2,
};

class LumoContactsManager {
public:
    using Text = std::optional<std::string>;

    // List reads throw LumoFormatError for a list item that is not a contact.
    static std::vector<LumoContact> All();
    static void UpdateAll(LumoCompletionCallback callback);
    static std::vector<LumoContact> AllUsingThisApplication();
    static void UpdateAllUsingThisApplication(LumoCompletionCallback callback);
    static std::vector<LumoContact> Facebook();
    static void UpdateFacebook(LumoCompletionCallback callback);
    // The user names as one text, passed unchanged.
    static void AddContactsByUsername(const Text& usernames, LumoCompletionCallback callback);
    static void DeleteContact(const Text& userUuid, LumoCompletionCallback callback);
    static std::vector<LumoContact> GetAllUsingApplication(const Text& appId);
    static void UpdateAllUsingApplication(const Text& appId, LumoCompletionCallback callback);
    static void FetchAllExternal(LumoContactsFilter filter, LumoContactsCallback callback);
    static void FetchExternalFrom(const Text& pluginKeyName, LumoContactsFilter filter, LumoContactsCallback callback);
};
