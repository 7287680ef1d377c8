#pragma once
// The one asynchronous HTTP client of the process. A single worker thread
// drives every transfer; each transfer's callbacks run on that thread, one at a
// time, and should only record what they are given: the main loop polls it.
//
//   platform::HttpRequest request;
//   request.url = "https://example.test/v1/ping";
//   request.method = "POST";
//   request.headers = {{"Content-Type", "application/json"}};
//   request.body = "{}";
//   platform::HttpCallbacks callbacks;
//   callbacks.onComplete = [state](platform::HttpResult result) { state->Store(std::move(result)); };
//   std::shared_ptr<platform::HttpTransfer> transfer =
//       platform::HttpClient::Instance().Start(std::move(request), std::move(callbacks));
//   transfer->Abort();  // any time, from any thread; onComplete still runs exactly once
//
// Replies of status 400 and above are errors that carry their status, headers
// and body. Redirects are followed within the scheme, host and port asked, so
// headers and credentials never reach another server; a redirect elsewhere
// ends the transfer with an error. A reply with conflicting Content-Length
// values, or a body longer than the request's bound, is an error too.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Header lines in the order they were given or arrived.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpErrorKind : std::int32_t {
    None = 0,
    // No connection: refused, unreachable, unknown host, failed handshake.
    ConnectFailure = 1,
    // The TLS peer was refused by certificate validation.
    TrustFailure = 2,
    Timeout = 3,
    // Abort, or a callback that asked to stop.
    Cancelled = 4,
    // The server answered with a status of 400 or above.
    HttpStatus = 5,
    // The connection broke or the reply could not be read.
    TransferFailure = 6,
};

const char* HttpErrorKindName(HttpErrorKind kind) noexcept;

struct HttpRequest {
    std::string url;
    std::string method = "GET";
    // Sent in this order. A Content-Length is computed from the body. A
    // header whose name or value holds a line break (CR or LF) or a NUL is
    // left out: sent, it would end the line and start headers of its own.
    HttpHeaders headers;
    // Bytes; sent for every method but GET and HEAD.
    std::string body;
    // The whole transfer, and the longest silence while waiting or reading;
    // zero for none.
    std::chrono::milliseconds timeout{0};
    std::chrono::milliseconds idleTimeout{0};
    // The most body bytes accepted, streamed or gathered; zero for no bound.
    // A longer reply, or one that announces more, ends as TransferFailure.
    std::int64_t maxBodyBytes = 0;
};

struct HttpResponseHead {
    int status = 0;
    HttpHeaders headers;
    // -1 when the reply does not announce it.
    std::int64_t contentLength = -1;
};

struct HttpResult {
    HttpErrorKind error = HttpErrorKind::None;
    std::string errorMessage;
    // The final reply's status; 0 when no reply arrived.
    int status = 0;
    HttpHeaders headers;
    // The body, unless it went to onData.
    std::string body;
    // What came back was not an HTTP reply at all.
    bool notHttp = false;

    bool IsError() const noexcept { return error != HttpErrorKind::None; }
};

struct HttpCallbacks {
    // The final reply's headers have arrived and its status is below 400.
    // Returning false ends the transfer as cancelled.
    std::function<bool(const HttpResponseHead&)> onHeaders;
    // When set, the body of a reply below 400 is streamed here instead of
    // being gathered into the result (of an error reply's body the result then
    // keeps the first 64 KiB). Returning false ends the transfer as cancelled.
    std::function<bool(std::string_view chunk)> onData;
    // Exactly once per transfer, last of its callbacks.
    std::function<void(HttpResult result)> onComplete;
};

// One TLS problem found while checking the peer's certificate chain.
struct TlsChainStatus {
    int depth = 0;
    int code = 0;
    std::string information;
    // The revocation status of the element could not be determined.
    bool revocationUnknown = false;
};

enum TlsPolicyErrors : std::uint32_t {
    TlsPolicyNone = 0,
    TlsPolicyNameMismatch = 1,
    TlsPolicyChainErrors = 2,
};

struct TlsPeerCheck {
    std::string url;
    std::string host;
    std::uint32_t policyErrors = TlsPolicyNone;
    std::vector<TlsChainStatus> chain;
};

// Decides whether a TLS peer is accepted; runs on the worker thread for every
// new TLS connection. Without one only peers without policy errors are accepted.
using TlsValidator = std::function<bool(const TlsPeerCheck&)>;

class HttpClient;

class HttpTransfer {
public:
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    const std::string& Url() const noexcept { return _url; }
    // Ends the transfer as cancelled unless it has already completed. Any thread.
    void Abort();

    // Details of the client's worker.
    struct State;

private:
    friend class HttpClient;
    explicit HttpTransfer(std::string url);

    std::string _url;
    // Owned by the client's worker while the transfer runs.
    std::unique_ptr<State> _state;
};

class HttpClient {
public:
    // The process-wide client.
    static HttpClient& Instance();

    HttpClient();
    // Cancels what is still running, with its completion.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Throws std::invalid_argument for an address that is not an absolute
    // http or https URL; every later failure reaches onComplete. Any thread,
    // also from inside a callback.
    std::shared_ptr<HttpTransfer> Start(HttpRequest request, HttpCallbacks callbacks);

    // Process-wide rules; they apply to transfers started afterwards.
    void SetMaxConnectionsPerHost(int count);  // 5 by default
    void SetExpectContinue(bool enabled);      // off by default
    // "http://host:port"; empty for direct connections.
    void SetProxy(std::string proxy);
    void SetTlsValidator(TlsValidator validator);

    // Transfers started and not yet completed.
    std::size_t PendingCount() const;
    // Transfers started whose completion callback has not yet returned: at
    // zero, whatever the ended transfers' callbacks hand on is handed on.
    std::size_t UnfinishedCount() const;

    struct Impl;

private:
    std::shared_ptr<Impl> _impl;
};

}  // namespace platform
