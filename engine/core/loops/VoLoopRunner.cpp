/*
 * Sorts loops and controllers into one root controller per frame phase and passes stepping,
 * pausing, disposal and statistics on to those roots. Starting something creates the phase's root
 * through RootFor, while stepping and queries only use roots that exist. The pause flag and yield
 * processor are kept here as well as in the roots, so that a root made later begins with the same
 * settings. Phases are checked before they index the root array.
 */
#include "engine/core/loops/VoLoopRunner.h"

#include <string>

#include "engine/core/base/VoArgumentOutOfRangeException.h"
#include "engine/core/base/VoAssert.h"
#include "platform/engine/Time.h"

namespace {

// Does no range check itself; the callers here run CheckPhase first.
size_t Index(VoLoopPhase phase) noexcept { return static_cast<size_t>(static_cast<int32_t>(phase)); }

}  // namespace

VoLoopRunner::VoLoopRunner(std::string_view name) : _name(name) {}

VoLoopRunner::~VoLoopRunner() = default;

std::string VoLoopRunner::PhaseName(VoLoopPhase phase) { return std::string(VoEnumNameOf(phase)); }

// An enum value can be cast from any integer, so the range is tested at run time: 0 and 4 pass, -1
// and 5 throw.
void VoLoopRunner::CheckPhase(VoLoopPhase phase) {
    const int32_t value = static_cast<int32_t>(phase);
    if (value < 0 || value >= PhaseCount) throw VoArgumentOutOfRangeException("phase", std::to_string(value));
}

VoLoopController& VoLoopRunner::RootFor(VoLoopPhase phase) {
    auto& root = _roots[Index(phase)];
    if (!root) {
        root = std::make_unique<VoLoopController>(_name.empty() ? VoEnumNameOf(phase) : std::string_view(_name), false);
        root->SetYieldProcessor(_yieldProcessor);
        // Without this, a root first needed during a pause would run its loops while the others
        // stand still.
        if (_paused) root->SetPaused(true);
    }
    return *root;
}

VoLoopController* VoLoopRunner::RootController(VoLoopPhase phase) const noexcept {
    const int32_t value = static_cast<int32_t>(phase);
    // Unlike CheckPhase, a bad phase gives null here instead of an exception, and no root is
    // created.
    return value >= 0 && value < PhaseCount ? _roots[static_cast<size_t>(value)].get() : nullptr;
}

void VoLoopRunner::StartController(VoLoopController* controller, VoLoopPhase phase) {
    CheckPhase(phase);
    RootFor(phase).AddChild(controller);
}

VoLoopHandleCreator VoLoopRunner::StartLoop(VoLoopBody body, std::string_view loopTag, bool immediateFirstStep,
                                            VoLoopPhase phase) {
    CheckPhase(phase);
    VoLoopController* root = &RootFor(phase);
    VoAssert::IsNotNull(root, "Missing root controller for phase {0}.", PhaseName(phase));
    VoAssert::IsTrue(!loopTag.empty(), "A loop needs a name.");
    VoLoopHandleCreator creator = root->AddLoop(std::move(body), loopTag);
    // Goes through LiveLoop rather than the raw Loop pointer, which may refer to a node that has
    // been recycled or freed.
    if (immediateFirstStep && VoAssert::IsNotNull(creator.LiveLoop(), "Loop {0} got no node.", loopTag)) {
        // This first step runs before StartLoop returns, so the body can act before the caller has
        // the creator or a handle.
        root->StepLoop(*creator.LiveLoop());
        // The step may have let the node go (its runner disposed from inside the
        // body), even freed it when the pool was full.
        if (VoLoopNode* node = creator.LiveLoop()) {
            // Sets the enumerator's one-frame guard with the current frame number, as the loop has
            // already had a step in this frame.
            node->Enumerator.GuardFrame(platform::Time::GetFrameCount());
        }
    }
    // The loop may be over by now; CreateHandle then returns a handle that is valid for nothing.
    return creator;
}

void VoLoopRunner::StepLoops(VoLoopPhase phase) {
    _currentPhase = phase;
    CheckPhase(phase);
    // Published after the check and before the step, so that seconds waits stepped below read the
    // time step of this phase. Runners without the flag leave the master phase as it is.
    if (_publishesMasterPhase) VoMasterLoopPhase::Set(phase);
    if (VoLoopController* root = _roots[Index(phase)].get()) root->StepLoops();
}

void VoLoopRunner::SetPaused(bool paused) {
    _paused = paused;
    for (auto& root : _roots)
        if (root) root->SetPaused(paused);
}

// The raw pointer is kept here and in the roots, so the processor must stay alive until another
// one, or null, is set.
void VoLoopRunner::SetYieldProcessor(IVoCustomYieldInstructionProcessor* processor) {
    _yieldProcessor = processor;
    for (auto& root : _roots)
        if (root) root->SetYieldProcessor(processor);
}

int VoLoopRunner::Count() const noexcept {
    int count = 0;
    for (const auto& root : _roots)
        if (root) count += root->Count();
    return count;
}

// The root pointers are not cleared, so a later StartLoop gets the same disposed root from
// RootFor, not a new one.
void VoLoopRunner::Dispose() {
    for (auto& root : _roots)
        if (root) root->Dispose();
}

// Adds to what the caller passes in; start from a reset object to get the totals of this runner
// alone.
VoLoopStats& VoLoopRunner::GetLoopStats(VoLoopStats& stats) const {
    for (const auto& root : _roots)
        if (root) VoLoopDiagnostics::GetLoopStats(*root, stats);
    return stats;
}

void VoLoopRunner::GetLogStrings(std::vector<std::string>& lines, std::string_view indentation, bool verbose,
                                 VoLoopStats::StatsFilter filter, std::string_view nameFilter) const {
    VoLoopStats stats;
    lines.push_back("Total: " + GetLoopStats(stats).ToString(filter));
    for (int phase = 0; phase < PhaseCount; ++phase) {
        const auto& root = _roots[static_cast<size_t>(phase)];
        if (!root) continue;
        // GetLoopStats accumulates, so without this each phase's line would also contain the total
        // and the phases before it.
        stats.Reset();
        lines.push_back(PhaseName(static_cast<VoLoopPhase>(phase)) + ": " +
                        VoLoopDiagnostics::GetLoopStats(*root, stats).ToString(filter));
    }
    if (!verbose) return;
    for (const auto& root : _roots)
        if (root) lines.push_back(VoLoopDiagnostics::ToLogString(*root, indentation, filter, nameFilter));
}

std::string VoLoopRunner::ToLogString(std::string_view indentation, VoLoopStats::StatsFilter filter,
                                      std::string_view nameFilter) const {
    std::string text;
    for (const auto& root : _roots) {
        if (!root) continue;
        // No line break goes in until some root has produced text, so the dump does not begin with
        // one from here.
        if (!text.empty()) text += "\n";
        text += VoLoopDiagnostics::ToLogString(*root, indentation, filter, nameFilter);
    }
    return text;
}
