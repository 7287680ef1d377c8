/*
 * Holds three process-wide pacing settings in atomics, so threads may read and write them without
 * a lock; values are stored as given.
 */
#include "platform/engine/FramePacing.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<int> vSyncCount{0};
std::atomic<int> targetFrameRate{FramePacing::PlatformDefaultFrameRate};
std::atomic<int> captureFramerate{0};

}  // namespace

int FramePacing::GetVSyncCount() noexcept { return vSyncCount.load(); }
void FramePacing::SetVSyncCount(int count) noexcept { vSyncCount.store(count); }
int FramePacing::GetTargetFrameRate() noexcept { return targetFrameRate.load(); }
void FramePacing::SetTargetFrameRate(int frameRate) noexcept { targetFrameRate.store(frameRate); }
int FramePacing::GetCaptureFramerate() noexcept { return captureFramerate.load(); }
void FramePacing::SetCaptureFramerate(int rate) noexcept { captureFramerate.store(rate); }

// Restores the initial values one store at a time, so a concurrent reader can see some settings
// reset and others not yet.
void FramePacing::Reset() noexcept {
    vSyncCount.store(0);
    targetFrameRate.store(PlatformDefaultFrameRate);
    captureFramerate.store(0);
}

}  // namespace platform
