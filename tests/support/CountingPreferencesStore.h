#pragma once
// Preferences kept in memory that count their writes to storage:
//
//     auto store = std::make_shared<CountingPreferencesStore>();
//     platform::Preferences::SetStore(store);
//     ...
//     EXPECT_EQ(store->saves, 1);

#include <string>
#include <variant>

#include "platform/engine/Preferences.h"

class CountingPreferencesStore final : public platform::MemoryPreferencesStore {
public:
    void Store(const Entries& entries) override {
        ++saves;
        MemoryPreferencesStore::Store(entries);
    }
    // The text stored under key; empty for none or an integer.
    std::string Saved(const std::string& key) {
        Entries entries = Load();
        auto found = entries.find(key);
        if (found == entries.end()) return {};
        const std::string* text = std::get_if<std::string>(&found->second);
        return text != nullptr ? *text : std::string();
    }
    int saves = 0;
};
