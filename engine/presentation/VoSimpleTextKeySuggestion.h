#pragma once
// A fixed key suggestion: the text and the completeness flag it was given.

#include <optional>
#include <string>
#include <utility>

#include "engine/config/text/IVoTextKeySuggestion.h"

class VoSimpleTextKeySuggestion : public IVoTextKeySuggestion {
public:
    VoSimpleTextKeySuggestion(std::optional<std::string> suggestion, bool isFullKey)
        : _suggestion(std::move(suggestion)), _isFullKey(isFullKey) {}

    std::optional<std::string> GetSuggestion() const override { return _suggestion; }
    bool HasFullKeySuggestion() const override { return _isFullKey; }

private:
    std::optional<std::string> _suggestion;
    bool _isFullKey;
};
