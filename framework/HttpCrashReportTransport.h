#pragma once
// The crash reporter's requests over the system's one HTTP client. The
// client completes each transfer on its worker thread, where the exchange
// only records the answer; the reporter's routines poll it from the main
// loop. An exchange that is let go before its answer came aborts its
// transfer.

#include "framework/CrashReportTransport.h"

namespace platform {
class HttpClient;
}

namespace Thornvale::UF {

class HttpCrashReportTransport : public ICrashReportTransport {
public:
    // Null: the process-wide client, reached on the first request.
    explicit HttpCrashReportTransport(platform::HttpClient* client = nullptr) : _client(client) {}

    std::shared_ptr<CrashReportExchange> Send(CrashReportHttpRequest request) override;

    // The error text of a request whose address the client refuses. It does
    // not repeat the address, which may carry a webhook's token.
    static constexpr const char* InvalidAddressError = "The request address is not an absolute http or https URL.";

private:
    platform::HttpClient* _client;
};

}  // namespace Thornvale::UF
