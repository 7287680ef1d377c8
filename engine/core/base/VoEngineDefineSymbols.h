#pragma once
// Names of the engine layer's build switches. The shipped configuration
// writes every log level, keeps failed assertions silent and lets cheat
// objects remove themselves.

#include <string_view>

// Marker of the classes that name build switches.
class IVoDefineSymbols {
public:
    virtual ~IVoDefineSymbols() = default;
};

class VoEngineDefineSymbols : public IVoDefineSymbols {
public:
    static constexpr std::string_view ASSERTS_ENABLED = "ASSERTS_ENABLED";
    static constexpr std::string_view ENABLE_CHEATS = "ENABLE_CHEATS";
    static constexpr std::string_view LOG_ALL = "LOG_ALL";
    static constexpr std::string_view LOG_VERBOSE = "LOG_VERBOSE";
    static constexpr std::string_view LOG_DEV = "LOG_DEV";
    static constexpr std::string_view LOG_QA = "LOG_QA";
    static constexpr std::string_view LOG_PROD = "LOG_PROD";
    static constexpr std::string_view LOG_ASSET_BUNDLES = "LOG_ASSET_BUNDLES";
    static constexpr std::string_view CRASH_REPORTER = "CRASH_REPORTER";
    static constexpr std::string_view LOG_POOL_LEAKS = "LOG_POOL_LEAKS";
    static constexpr std::string_view DISABLE_POOLING = "DISABLE_POOLING";
    static constexpr std::string_view CRASH_ON_ERRORS = "CRASH_ON_ERRORS";
    static constexpr std::string_view DISABLE_LOG_STACKTRACE_IN_EDITOR = "DISABLE_LOG_STACKTRACE_IN_EDITOR";
    static constexpr std::string_view ENABLE_LOG_STACKTRACE_ON_DEVICE = "ENABLE_LOG_STACKTRACE_ON_DEVICE";
};
