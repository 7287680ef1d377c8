/*
 * Passes crash report requests to the installed transport and carries the answer back in an
 * exchange that one thread completes and another polls. The transport sits in a process-wide slot
 * with its own mutex. Send does not return null: with no transport, or one that returns null, the
 * caller gets an exchange already completed with an error, so polling still ends.
 */
#include "framework/CrashReportTransport.h"

namespace Thornvale::UF {

namespace {

struct TransportSlot {
    std::mutex mutex;
    std::shared_ptr<ICrashReportTransport> transport;
};

TransportSlot& Slot() {
    static TransportSlot slot;
    return slot;
}

}  // namespace

CrashReportHttpResponse CrashReportExchange::Response() const {
    std::lock_guard lock(_mutex);
    return _response;
}

std::string CrashReportExchange::ErrorText() const {
    std::lock_guard lock(_mutex);
    if (!_response.error.empty()) return _response.error;
    // Status 0 without an error text gives "HTTP 0", so a missing answer does not pass for
    // success.
    if (_response.status < 200 || _response.status > 299) return "HTTP " + std::to_string(_response.status);
    return {};
}

void CrashReportExchange::Complete(CrashReportHttpResponse response) {
    std::lock_guard lock(_mutex);
    // Relaxed is enough, as writers are ordered by the mutex.
    if (_done.load(std::memory_order_relaxed)) return;
    _response = std::move(response);
    // Stored after the response: the release pairs with the acquire in IsDone, so a poller that
    // sees true also sees the finished answer.
    _done.store(true, std::memory_order_release);
}

void CrashReportTransport::Install(std::shared_ptr<ICrashReportTransport> transport) {
    TransportSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    slot.transport = std::move(transport);
}

bool CrashReportTransport::InstallIfAbsent(std::shared_ptr<ICrashReportTransport> transport) {
    TransportSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    if (slot.transport) return false;
    slot.transport = std::move(transport);
    return true;
}

std::shared_ptr<CrashReportExchange> CrashReportTransport::Send(CrashReportHttpRequest request) {
    std::shared_ptr<ICrashReportTransport> transport;
    {
        TransportSlot& slot = Slot();
        std::lock_guard lock(slot.mutex);
        // The copy keeps the transport alive and lets its Send run outside the lock, even if
        // Install replaces it meanwhile.
        transport = slot.transport;
    }
    if (transport) {
        if (auto exchange = transport->Send(std::move(request))) return exchange;
    }
    auto failed = std::make_shared<CrashReportExchange>();
    failed->Complete({0, {}, NoTransportError});
    return failed;
}

}  // namespace Thornvale::UF
