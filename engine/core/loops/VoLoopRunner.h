#pragma once
// Owns one root controller per frame phase, made on first use, and steps the
// root of a phase when asked. The master runner is stepped by the engine; each
// state owns one that the state machine steps.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/loops/IVoCustomYieldInstructionProcessor.h"
#include "engine/core/loops/IVoLoopRunner.h"
#include "engine/core/loops/VoLoopController.h"
#include "engine/core/loops/VoLoopStats.h"

class VoLoopRunner : public IVoLoopRunner {
public:
    static constexpr int PhaseCount = 5;

    // Without a name the root controllers are named after their phases.
    explicit VoLoopRunner(std::string_view name = {});
    ~VoLoopRunner() override;
    VoLoopRunner(const VoLoopRunner&) = delete;
    VoLoopRunner& operator=(const VoLoopRunner&) = delete;

    // Each throws VoArgumentOutOfRangeException for a phase outside 0 to 4.
    void StartController(VoLoopController* controller, VoLoopPhase phase = VoLoopPhase::Update) override;
    VoLoopHandleCreator StartLoop(VoLoopBody body, std::string_view loopTag, bool immediateFirstStep = false,
                                  VoLoopPhase phase = VoLoopPhase::Update) override;

    // Records the phase first, then checks it, then steps its root if there is one.
    void StepLoops(VoLoopPhase phase);
    VoLoopPhase CurrentPhase() const noexcept { return _currentPhase; }

    const std::string& Name() const noexcept { return _name; }
    bool Paused() const noexcept { return _paused; }
    // Also pauses or resumes every existing root; later roots start paused.
    void SetPaused(bool paused);
    IVoCustomYieldInstructionProcessor* YieldProcessor() const noexcept { return _yieldProcessor; }
    // Not owned; handed to every root, existing or later.
    void SetYieldProcessor(IVoCustomYieldInstructionProcessor* processor);

    // The existing root of a phase, or null.
    VoLoopController* RootController(VoLoopPhase phase) const noexcept;
    // Loops held directly by the roots.
    int Count() const noexcept;

    // Disposes the roots in phase order; they stay attached, stopped.
    virtual void Dispose();

    VoLoopStats& GetLoopStats(VoLoopStats& stats) const;
    // "Total: ..." and one "<Phase>: ..." line per root; with verbose the dumps too.
    void GetLogStrings(std::vector<std::string>& lines, std::string_view indentation, bool verbose,
                       VoLoopStats::StatsFilter filter, std::string_view nameFilter = {}) const;
    virtual std::string ToLogString(std::string_view indentation, VoLoopStats::StatsFilter filter,
                                    std::string_view nameFilter = {}) const;

    // Empty for a value outside the phases.
    static std::string PhaseName(VoLoopPhase phase);
    // Throws VoArgumentOutOfRangeException naming "phase" for a value outside 0 to 4.
    static void CheckPhase(VoLoopPhase phase);

private:
    friend class VoMasterLoopRunner;

    VoLoopController& RootFor(VoLoopPhase phase);

    std::string _name;
    std::array<std::unique_ptr<VoLoopController>, PhaseCount> _roots;
    IVoCustomYieldInstructionProcessor* _yieldProcessor = nullptr;
    bool _paused = false;
    VoLoopPhase _currentPhase = VoLoopPhase::Update;
    // The master runner's phase is the one seconds waits read their time step from.
    bool _publishesMasterPhase = false;
};
