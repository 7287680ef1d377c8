#pragma once
// The process's peak resident memory, for tests that bound what one
// operation may take: reset the peak, run the operation, read the peak.
//
//   testsupport::PeakMemory peak;        // resets the peak to what is resident now
//   RunTheOperation();
//   EXPECT_LT(peak.GrowthBytes(), 64 << 20);

#include <cstdint>
#include <fstream>
#include <string>

namespace testsupport {

class PeakMemory {
public:
    PeakMemory() {
        // "5" resets the high-water mark to the current resident size.
        std::ofstream("/proc/self/clear_refs") << "5";
        _start = Read("VmRSS:");
    }

    // Peak resident bytes since construction, above the resident size then;
    // 0 when the figures cannot be read, or mean little: ThreadSanitizer's
    // shadow memory multiplies every byte the operation touches.
    std::int64_t GrowthBytes() const {
#if defined(__SANITIZE_THREAD__)
        return 0;
#endif
        const std::int64_t peak = Read("VmHWM:");
        return peak > _start ? peak - _start : 0;
    }

    static std::int64_t Read(const std::string& key) {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size())) * 1024;  // kB
        }
        return 0;
    }

private:
    std::int64_t _start = 0;
};

}  // namespace testsupport
