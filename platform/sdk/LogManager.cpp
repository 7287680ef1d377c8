#include "platform/sdk/LogManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/PlatformLog.h"

namespace HLVEngineExample {

LogManager::LogManager()
    : CurrentLogLevel(platform::Application::IsDevelopmentBuild() ? LogLevel::Default : LogLevel::Suppress) {}

LogManager& LogManager::GetInstance() {
    static LogManager instance;
    return instance;
}

void LogManager::DebugLogToConsole(const std::optional<std::string>& outputString, LoggingPriority priority) const {
    if (!outputString || outputString->empty() || CurrentLogLevel == LogLevel::Suppress) return;
    const auto level = static_cast<std::int32_t>(CurrentLogLevel);
    bool write = true;
    if (priority == LoggingPriority::Low)
        write = level >= static_cast<std::int32_t>(LogLevel::Verbose);
    else if (priority == LoggingPriority::Default)
        write = level >= static_cast<std::int32_t>(LogLevel::Default);
    if (write) platform::PlatformLog::Log(platform::LogLevel::Log, *outputString);
}

}  // namespace HLVEngineExample
