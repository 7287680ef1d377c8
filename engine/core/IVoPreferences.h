#pragma once
// The persistent key-value preferences as the application object uses them
// (the install id). The host installs the engine's store; tests a map.

#include <string>

class IVoPreferences {
public:
    virtual ~IVoPreferences() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    // The empty text for a missing key.
    virtual std::string GetString(const std::string& key) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    // Writes the preferences to their storage now.
    virtual void Save() = 0;
};
