#include "platform/engine/Device.h"

namespace platform {

namespace {
int g_systemMemorySize = Device::DefaultSystemMemorySize;
}

int Device::GetSystemMemorySize() noexcept { return g_systemMemorySize; }
void Device::SetSystemMemorySize(int megabytes) noexcept { g_systemMemorySize = megabytes < 0 ? 0 : megabytes; }
void Device::Reset() noexcept { g_systemMemorySize = DefaultSystemMemorySize; }

}  // namespace platform
