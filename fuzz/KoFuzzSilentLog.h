#pragma once
// The fuzz targets drop the log: refused input is logged at length, and the
// lines are not the point.

#include <memory>
#include <string>

#include "platform/engine/PlatformLog.h"

namespace ko_fuzz {

inline void SilenceLog() {
    class SilentSink : public platform::LogSink {
    public:
        void Write(platform::LogLevel, const std::string&, const std::string&, const platform::EngineObject*) override {
        }
    };
    platform::PlatformLog::SetSink(std::make_shared<SilentSink>());
}

}  // namespace ko_fuzz
