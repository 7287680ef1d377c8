#pragma once
// The seam between the crash reporter and the HTTP layer: one request out,
// one exchange back that completes on any thread and is polled from the
// frame-stepped routines on the main thread. The crash reporter installs the
// HTTP transport (HttpCrashReportTransport.h) when it wakes, unless one is
// installed already; until then every exchange ends at once with an error.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Thornvale::UF {

struct CrashReportHttpRequest {
    std::string method;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

struct CrashReportHttpResponse {
    int status = 0;  // 0 when no answer arrived
    std::string body;
    // Set by the transport when the exchange failed (no connection, time-out).
    std::string error;
};

class CrashReportExchange {
public:
    virtual ~CrashReportExchange() = default;

    bool IsDone() const noexcept { return _done.load(std::memory_order_acquire); }
    // The answer once done; an error status counts as a failure.
    CrashReportHttpResponse Response() const;
    // The error text the reporter acts on: the transport's, or "HTTP <status>"
    // for an answer outside 200..299; empty for success. Only once done.
    std::string ErrorText() const;

    // The transport's side; the first completion wins.
    void Complete(CrashReportHttpResponse response);

private:
    mutable std::mutex _mutex;
    CrashReportHttpResponse _response;
    std::atomic<bool> _done{false};
};

class ICrashReportTransport {
public:
    virtual ~ICrashReportTransport() = default;
    virtual std::shared_ptr<CrashReportExchange> Send(CrashReportHttpRequest request) = 0;
};

class CrashReportTransport {
public:
    // Null removes the transport.
    static void Install(std::shared_ptr<ICrashReportTransport> transport);
    // Installs the transport only where none is installed; true when it was.
    static bool InstallIfAbsent(std::shared_ptr<ICrashReportTransport> transport);
    static std::shared_ptr<CrashReportExchange> Send(CrashReportHttpRequest request);

    static constexpr const char* NoTransportError = "No HTTP transport is installed.";
};

}  // namespace Thornvale::UF
