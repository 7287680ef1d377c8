/*
 * Counts the loops below a controller and renders them as text, in two recursive walks of the same
 * shape. Each takes the controller's own loops in list order, then its child containers, then
 * whatever a controller that is also an IVoLoopDiagnosticsSource adds. A loop parked on a
 * child-loop wait leads the walk into that wait's private controller. Counts add up in the
 * caller's stats object, which the walk does not reset.
 */
#include "engine/core/loops/VoLoopStats.h"

#include <typeinfo>

#include "engine/core/loops/VoLoopController.h"
#include "engine/core/loops/VoYield.h"

namespace {

using Filter = VoLoopStats::StatsFilter;

// The private controller of the child-loop wait the controller's waiting loop is
// parked on; null unless the waiting record is the given node.
const VoLoopController* ChildLoopControllerOf(const VoLoopController& controller, const VoLoopNode* node) {
    // A controller reports one waiting loop at a time, so its other nodes get null here.
    if (node == nullptr || controller.WaitingLoop() != node) return nullptr;
    const VoYieldInstruction* instruction = controller.WaitingChildLoop();
    // The exact type is compared, which makes the static_cast below valid; a class derived from
    // VoRunChildLoop would not match.
    if (instruction == nullptr || typeid(*instruction) != typeid(VoYield::VoRunChildLoop)) return nullptr;
    return &static_cast<const VoYield::VoRunChildLoop*>(instruction)->Controller();
}

// Empty text counts as blank too, since the search then also yields npos.
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

VoLoopStats& VoLoopStats::Reset() noexcept {
    Playing = Paused = Waiting = Limbo = Controllers = 0;
    return *this;
}

std::string VoLoopStats::ToString() const { return ToString(Filter::Playing); }

// With 3 playing and 1 paused, both flags give "Playing: 3;  Paused: 1", and the Paused flag alone
// gives " Paused: 1".
std::string VoLoopStats::ToString(StatsFilter filter) const {
    std::string text;
    bool first = true;
    // Labels after the first begin with a blank, so "; " before one leaves two
    // blanks after the semicolon; a text led by a later label keeps that blank.
    auto part = [&](Filter flag, const char* label, int32_t value) {
        if (!HasAll(filter, flag)) return;
        if (!first && !text.empty()) text += "; ";
        text += label;
        text += std::to_string(value);
        first = false;
    };
    part(Filter::Playing, "Playing: ", Playing);
    part(Filter::Paused, " Paused: ", Paused);
    part(Filter::Waiting, " Waiting: ", Waiting);
    part(Filter::Limbo, " Limbo: ", Limbo);
    part(Filter::Controllers, " Controllers: ", Controllers);
    part(Filter::Alive, " Alive: ", Alive());
    return text;
}

VoLoopStats& VoLoopDiagnostics::GetLoopStats(const VoLoopController& controller, VoLoopStats& stats) {
    // The controller is counted along with its loops: one that is neither paused nor stopped and
    // holds two playing loops gives Controllers 1 and Playing 3.
    ++stats.Controllers;
    if (controller.Paused()) ++stats.Paused;
    if (!controller.Stopped()) ++stats.Playing;
    for (const VoLoopNode* node = controller.Loops().First(); node != nullptr; node = node->ListNext()) {
        // The order of these cases decides, as each loop is counted once: a waiting loop counts as
        // waiting even if it is paused, and a paused loop in limbo counts as limbo.
        if (const VoLoopController* child = ChildLoopControllerOf(controller, node)) {
            ++stats.Waiting;
            GetLoopStats(*child, stats);
        } else if (node->Stopped() && node->HasHandle()) {
            ++stats.Limbo;
        } else if (node->Paused()) {
            ++stats.Paused;
        } else {
            ++stats.Playing;
        }
    }
    for (const VoLoopController* child : controller.ChildContainers()) GetLoopStats(*child, stats);
    // The cast gives null for a controller that does not implement the interface, which then adds
    // nothing.
    if (const auto* source = dynamic_cast<const IVoLoopDiagnosticsSource*>(&controller)) {
        source->AddExtraLoopStats(stats);
    }
    return stats;
}

std::string VoLoopDiagnostics::ToLogString(const VoLoopController& controller, std::string_view indentation,
                                           VoLoopStats::StatsFilter filter, std::string_view nameFilter) {
    std::string text;
    std::string nested;
    if (HasAll(filter, Filter::Controllers)) {
        text.append(indentation);
        text += "[" + controller.Name() + "]" + (controller.Paused() ? " (paused)" : " (playing)");
        // Set only together with the controller's header line; without the Controllers flag the
        // loop lines carry no indentation.
        nested = std::string(indentation) + std::string(Tabs);
    }
    for (const VoLoopNode* node = controller.Loops().First(); node != nullptr; node = node->ListNext()) {
        bool waiting = false;
        if (const VoLoopController* child = ChildLoopControllerOf(controller, node)) {
            // The child's text comes above the line of the loop that waits for it, and ahead of
            // the name filter, so matching child loops appear even when the waiting loop is
            // filtered out.
            std::string childText = ToLogString(*child, nested + std::string(Tabs), filter, nameFilter);
            if (!childText.empty()) text += "\n" + childText;
            waiting = true;
        }
        std::string line = node->ToLogString(nested);
        if (IsBlank(line)) line += "unnamed";
        // Searches the whole line, status included, and is case-sensitive: "limbo" matches every
        // loop whose status is "(limbo)".
        if (!nameFilter.empty() && line.find(nameFilter) == std::string::npos) continue;
        // A loop gets at most one line, from the first case whose flag is set. A waiting loop in
        // limbo is listed as limbo, or with " (waiting)" added if only the Waiting flag is on.
        if (node->Stopped() && HasAll(filter, Filter::Limbo) && node->HasHandle()) {
            text += "\n" + line;
        } else if (HasAll(filter, Filter::Waiting) && waiting) {
            text += "\n" + line + " (waiting)";
        } else if (HasAll(filter, Filter::Playing) && node->Playing()) {
            text += "\n" + line;
        }
    }
    for (const VoLoopController* child : controller.ChildContainers()) {
        std::string childText = ToLogString(*child, nested, filter, nameFilter);
        // An empty result means the filters left nothing of that child; skipping it avoids a blank
        // line.
        if (!childText.empty()) text += "\n" + childText;
    }
    if (const auto* source = dynamic_cast<const IVoLoopDiagnosticsSource*>(&controller)) {
        // The source writes straight into this text with the outer indentation, and no line break
        // is added for it here.
        source->AppendExtraLogString(text, indentation, filter, nameFilter);
    }
    return text;
}
