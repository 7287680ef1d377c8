/*
 * Keeps debug lines in one shared list, in the order drawn, until Clear empties it. One mutex
 * guards each access.
 */
#include "platform/engine/DebugDraw.h"

#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;

std::vector<DebugLine>& Recorded() {
    static std::vector<DebugLine> lines;
    return lines;
}

}  // namespace

void DebugDraw::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
    std::lock_guard lock(g_mutex);
    Recorded().push_back({start, end, color, duration, depthTest});
}

std::vector<DebugLine> DebugDraw::Lines() {
    std::lock_guard lock(g_mutex);
    // The copy is made before the lock is released, so callers can walk it freely.
    return Recorded();
}

void DebugDraw::Clear() {
    std::lock_guard lock(g_mutex);
    Recorded().clear();
}

}  // namespace platform
