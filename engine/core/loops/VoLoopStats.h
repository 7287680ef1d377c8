#pragma once
// Counters of a loop tree for diagnostics, and the text dumps of controllers.
// None of this is part of the per-frame work.

#include <cstdint>
#include <string>
#include <string_view>
#include "engine/core/reflection/VoEnumDescription.h"

class VoLoopController;

class VoLoopStats {
public:
    VO_NESTED_FLAGS_ENUM(StatsFilter, "Quorvalen.Engine", Nothing = 0, Playing = 2, Paused = 4, Waiting = 8, Limbo = 16,
                         Controllers = 32, Alive = 64);

    int32_t Playing = 0;
    int32_t Paused = 0;
    int32_t Waiting = 0;
    int32_t Limbo = 0;
    int32_t Controllers = 0;

    int32_t Alive() const noexcept { return Playing + Paused + Waiting + Limbo + Controllers; }
    VoLoopStats& Reset() noexcept;

    // "Playing: N" alone.
    std::string ToString() const;
    // The counters whose bits are set, in a fixed order; empty for Nothing.
    std::string ToString(StatsFilter filter) const;
};

// A controller that steps loops beyond its own tree (the state machine steps
// the active state's runner) reports them through this.
class IVoLoopDiagnosticsSource {
public:
    virtual ~IVoLoopDiagnosticsSource() = default;
    virtual void AddExtraLoopStats(VoLoopStats& stats) const = 0;
    // Appends to the controller's own dump.
    virtual void AppendExtraLogString(std::string& text, std::string_view indentation, VoLoopStats::StatsFilter filter,
                                      std::string_view nameFilter) const = 0;
};

// Statistics and dumps of one controller and everything below it.
class VoLoopDiagnostics {
public:
    // Indentation added per nesting level.
    static constexpr std::string_view Tabs = "   ";

    // Adds the controller's counts to stats and returns it.
    static VoLoopStats& GetLoopStats(const VoLoopController& controller, VoLoopStats& stats);
    static std::string ToLogString(const VoLoopController& controller, std::string_view indentation,
                                   VoLoopStats::StatsFilter filter, std::string_view nameFilter = {});
};
