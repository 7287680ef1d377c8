#pragma once
// The network monitor: the last measured reachability of the network. The
// download subsystem measures; until it reports, the status is Unknown.

#include <atomic>
#include <cstdint>

enum class VoNetworkStatus : std::int32_t { Unknown = 0, None = 1, Limited = 2, Good = 3 };

class VoNetwork {
public:
    // Created on first use under a lock. Any thread.
    static VoNetwork& Instance();

    VoNetworkStatus CurrentNetworkStatus() const noexcept { return _status.load(std::memory_order_acquire); }
    // False only when the last measurement found no network.
    bool IsNetworkAvailable() const noexcept { return CurrentNetworkStatus() != VoNetworkStatus::None; }

    // Called by whoever measures the network.
    void ReportStatus(VoNetworkStatus status) noexcept { _status.store(status, std::memory_order_release); }

private:
    template <class T>
    friend class VoLockedSingleton;
    VoNetwork() = default;

    std::atomic<VoNetworkStatus> _status{VoNetworkStatus::Unknown};
};
