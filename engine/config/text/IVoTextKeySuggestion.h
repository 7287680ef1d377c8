#pragma once
// An editing aid that suggests a localisation text key for a display text.
// Display strings only keep one; nothing at run time reads it.

#include <optional>
#include <string>

class IVoTextKeySuggestion {
public:
    virtual ~IVoTextKeySuggestion() = default;
    // The suggested key; a source may have none.
    virtual std::optional<std::string> GetSuggestion() const = 0;
    virtual bool HasFullKeySuggestion() const = 0;
};
