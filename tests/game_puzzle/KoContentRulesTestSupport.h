#pragma once
// Shared by the tests that build rules objects from content records:
// records decoded from JSON text, a capture of the platform log, a capture
// of assertion failures and a count of random draws.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoGameTypes.h"
#include "platform/engine/PlatformLog.h"

namespace content_test {

// Decoded as a level file would be; a record whose constructor takes checks gets Default.
template <class T>
std::shared_ptr<T> Decoded(std::string_view json) {
    KoRegisterGameTypes();
    std::shared_ptr<T> record;
    if constexpr (std::is_default_constructible_v<T>) {
        record = std::make_shared<T>();
    } else {
        record = std::make_shared<T>(VoValidityChecks::Default);
    }
    VoJsonParseResult parsed = VoJson::Parse(json);
    EXPECT_NE(parsed.Value, nullptr) << parsed.Error << "\n" << json;
    if (parsed.Value == nullptr) return record;
    record->Decode(*parsed.Value, VoValueSource::Downloaded);
    EXPECT_EQ(record->DecodeException(), nullptr) << json;
    return record;
}

// The platform log of one scope.
class LogCapture {
public:
    LogCapture() : _sink(std::make_shared<platform::CapturingLogSink>()) {
        _previous = platform::PlatformLog::SetSink(_sink);
    }
    ~LogCapture() { platform::PlatformLog::SetSink(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Texts() const { return _sink->Texts(); }
    bool Mentions(std::string_view part) const {
        for (const std::string& text : Texts()) {
            if (text.find(part) != std::string::npos) return true;
        }
        return false;
    }

private:
    std::shared_ptr<platform::CapturingLogSink> _sink;
    std::shared_ptr<platform::LogSink> _previous;
};

// The assertion failures of one scope.
class AssertCapture {
public:
    AssertCapture() {
        VoAssert::SetFailureHook([this](const std::string& message) { failures.push_back(message); });
    }
    ~AssertCapture() { VoAssert::SetFailureHook(nullptr); }
    AssertCapture(const AssertCapture&) = delete;
    AssertCapture& operator=(const AssertCapture&) = delete;

    std::vector<std::string> failures;
};

// How many draws took a generator from one state to another (-1 past 256).
// Every draw of the rules, float or integer, takes one step of the sequence.
inline int DrawsBetween(const VoRandomGenerator& before, const VoRandomGenerator& after) {
    for (int draws = 0; draws <= 256; ++draws) {
        VoRandomGenerator probe(before);
        for (int i = 0; i < draws; ++i) probe.value();
        VoRandomGenerator reference(after);
        bool same = true;
        for (int i = 0; i < 4 && same; ++i) same = probe.value() == reference.value();
        if (same) return draws;
    }
    return -1;
}

}  // namespace content_test
