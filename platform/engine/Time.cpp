#include "platform/engine/Time.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<int> g_frameCount{0};
}

int Time::GetFrameCount() noexcept { return g_frameCount.load(std::memory_order_relaxed); }
void Time::SetFrameCount(int frameCount) noexcept { g_frameCount.store(frameCount, std::memory_order_relaxed); }

}  // namespace platform
