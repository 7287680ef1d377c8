#include "platform/http/HttpClient.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/http/IntervalTimer.h"

namespace platform {

using Clock = std::chrono::steady_clock;

struct HttpTransfer::State {
    std::weak_ptr<HttpClient::Impl> client;
    std::atomic<bool> abortRequested{false};
    std::atomic<bool> completed{false};

    // Everything below belongs to the worker thread.
    HttpRequest request;
    HttpCallbacks callbacks;
    std::string host;
    std::shared_ptr<const TlsValidator> validator;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HttpResponseHead head;
    // Between a reply's status line and the empty line that ends its head.
    bool inHead = false;
    bool headersDone = false;
    bool stopRequested = false;
    bool trustRefused = false;
    bool callbackFailed = false;
    std::string callbackError;
    // Set when the reply broke a rule of ours; the transfer stops with it.
    std::string protocolError;
    std::int64_t bodyBytes = 0;
    std::string body;
    Clock::time_point lastActivity;
};

struct HttpClient::Impl {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<HttpTransfer>> starting;
    bool stopping = false;
    CURLM* multi = nullptr;

    int maxConnectionsPerHost = 5;
    bool expectContinue = false;
    std::string proxy;
    std::shared_ptr<const TlsValidator> validator;
    std::atomic<std::size_t> pendingCount{0};
    std::atomic<std::size_t> unfinishedCount{0};

    // Worker thread only.
    std::unordered_map<CURL*, std::shared_ptr<HttpTransfer>> active;
    int appliedMaxConnections = -1;
    std::thread worker;

    void Wake() {
        std::lock_guard<std::mutex> lock(mutex);
        if (multi != nullptr && !stopping) curl_multi_wakeup(multi);
    }
    void Run();
    void Begin(const std::shared_ptr<HttpTransfer>& transfer);
    void Complete(const std::shared_ptr<HttpTransfer>& transfer, HttpResult result);
    HttpResult ResultOf(HttpTransfer::State& state, CURLcode code);
};

const char* HttpErrorKindName(HttpErrorKind kind) noexcept {
    switch (kind) {
        case HttpErrorKind::None: return "None";
        case HttpErrorKind::ConnectFailure: return "ConnectFailure";
        case HttpErrorKind::TrustFailure: return "TrustFailure";
        case HttpErrorKind::Timeout: return "Timeout";
        case HttpErrorKind::Cancelled: return "Cancelled";
        case HttpErrorKind::HttpStatus: return "HttpStatus";
        case HttpErrorKind::TransferFailure: return "TransferFailure";
    }
    return "Unknown";
}

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResult ErrorResult(HttpErrorKind kind, std::string message) {
    HttpResult result;
    result.error = kind;
    result.errorMessage = std::move(message);
    return result;
}

std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin &&
           (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == ' ' || text[end - 1] == '\t')) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool HasHeader(const HttpHeaders& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return EqualsIgnoreCase(header.first, name); });
}

// The host of an absolute http or https URL; throws std::invalid_argument otherwise.
std::string CheckedHost(const std::string& url) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) throw std::runtime_error("Out of memory");
    struct Release {
        CURLU* handle;
        ~Release() { curl_url_cleanup(handle); }
    } release{parsed};
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        throw std::invalid_argument("Invalid URL: " + url);
    }
    char* scheme = nullptr;
    char* host = nullptr;
    std::string schemeText;
    std::string hostText;
    if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) schemeText = scheme;
    if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) hostText = host;
    curl_free(scheme);
    curl_free(host);
    if (schemeText != "http" && schemeText != "https") throw std::invalid_argument("Unsupported URL scheme: " + url);
    if (hostText.empty()) throw std::invalid_argument("Invalid URL: " + url);
    // An IPv6 literal comes back in brackets.
    if (hostText.size() > 2 && hostText.front() == '[' && hostText.back() == ']') {
        hostText = hostText.substr(1, hostText.size() - 2);
    }
    return hostText;
}

// A throwing callback must not unwind through libcurl.
template <class F>
bool GuardedCall(HttpTransfer::State& state, F&& call) {
    try {
        return call();
    } catch (const std::exception& error) {
        state.callbackFailed = true;
        state.callbackError = error.what();
    } catch (...) {
        state.callbackFailed = true;
        state.callbackError = "Unknown error in a transfer callback";
    }
    return false;
}

// Stops the transfer: a callback's 0 makes libcurl end it, and the result
// carries the reason.
std::size_t Refuse(HttpTransfer::State& state, std::string reason) {
    if (state.protocolError.empty()) state.protocolError = std::move(reason);
    return 0;
}

// What is kept of an error reply's body when the transfer streams its body.
constexpr std::size_t StreamedErrorBodyBytes = 64 * 1024;

std::string TooLargeMessage(std::int64_t maxBody) {
    return "The reply is larger than the limit of " + std::to_string(maxBody) + " bytes";
}

// A CR or LF would end the header line, and a NUL cut it short.
bool SplitsTheLine(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string HeaderValue(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [headerName, value] : headers) {
        if (EqualsIgnoreCase(headerName, name)) return value;
    }
    return std::string();
}

// Scheme, host and port of an absolute URL, or of a reference resolved
// against one; empty when it does not parse.
std::string OriginOf(const std::string& base, const std::string& reference) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) return std::string();
    std::string origin;
    if (curl_url_set(parsed, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        (reference.empty() || curl_url_set(parsed, CURLUPART_URL, reference.c_str(), 0) == CURLUE_OK)) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            origin = std::string(scheme) + "://" + host + ":" + port;
            std::transform(origin.begin(), origin.end(), origin.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return origin;
}

bool IsRedirectHop(const HttpResponseHead& head);

// The redirect the current reply asks for stays with the server first asked.
bool IsSameOriginRedirect(const HttpTransfer::State& state) {
    char* current = nullptr;
    curl_easy_getinfo(state.easy, CURLINFO_EFFECTIVE_URL, &current);
    const std::string base = current != nullptr ? current : state.request.url;
    const std::string target = OriginOf(base, HeaderValue(state.head.headers, "Location"));
    return !target.empty() && target == OriginOf(state.request.url, std::string());
}

// libcurl follows the Location of any 3xx reply, "Not Modified" included.
bool IsRedirectHop(const HttpResponseHead& head) {
    return head.status >= 300 && head.status < 400 && HasHeader(head.headers, "Location");
}

std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<HttpTransfer::State*>(user);
    const std::size_t length = size * count;
    const std::string_view line(data, length);
    state.lastActivity = Clock::now();
    if (!state.inHead) {
        // A new reply: an interim or redirect reply before it is dropped.
        // Anything else between heads is a trailer after a body.
        if (line.rfind("HTTP/", 0) == 0) {
            state.head = HttpResponseHead();
            state.inHead = true;
        }
        return length;
    }
    const std::string trimmed = Trim(line);
    // Only an empty line ends the head: one of blanks continues the line before.
    const bool endOfHead = line == "\r\n" || line == "\n" || line.empty();
    if (!endOfHead) {
        if (trimmed.empty()) return length;
        const std::size_t colon = trimmed.find(':');
        if (colon != std::string::npos) {
            std::string name = Trim(std::string_view(trimmed).substr(0, colon));
            std::string value = Trim(std::string_view(trimmed).substr(colon + 1));
            if (EqualsIgnoreCase(name, "Content-Length")) {
                for (const auto& [seenName, seenValue] : state.head.headers) {
                    if (EqualsIgnoreCase(seenName, "Content-Length") && seenValue != value) {
                        return Refuse(state, "The reply has conflicting Content-Length values");
                    }
                }
            }
            state.head.headers.emplace_back(std::move(name), std::move(value));
        }
        return length;
    }
    state.inHead = false;
    long status = 0;
    curl_easy_getinfo(state.easy, CURLINFO_RESPONSE_CODE, &status);
    state.head.status = static_cast<int>(status);
    if (status < 200) return length;
    if (IsRedirectHop(state.head)) {
        if (!IsSameOriginRedirect(state)) {
            return Refuse(state, "The server redirected to another scheme, host or port: refused");
        }
        return length;
    }
    curl_off_t contentLength = -1;
    curl_easy_getinfo(state.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
    state.head.contentLength = contentLength;
    state.headersDone = true;
    const std::int64_t maxBody = state.request.maxBodyBytes;
    if (maxBody > 0 && contentLength > maxBody) return Refuse(state, TooLargeMessage(maxBody));
    if (status < 400 && state.callbacks.onHeaders) {
        if (!GuardedCall(state, [&] { return state.callbacks.onHeaders(state.head); })) {
            state.stopRequested = true;
            return 0;
        }
    }
    return length;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& state = *static_cast<HttpTransfer::State*>(user);
    const std::size_t length = size * count;
    state.lastActivity = Clock::now();
    state.bodyBytes += static_cast<std::int64_t>(length);
    const std::int64_t maxBody = state.request.maxBodyBytes;
    if (maxBody > 0 && state.bodyBytes > maxBody) return Refuse(state, TooLargeMessage(maxBody));
    if (state.head.status < 400 && state.callbacks.onData) {
        if (!GuardedCall(state, [&] { return state.callbacks.onData(std::string_view(data, length)); })) {
            state.stopRequested = true;
            return 0;
        }
        return length;
    }
    // A streamed transfer's bound is that of the file it streams: of an error
    // reply in its place only the start is kept, the rest is read and dropped.
    if (state.callbacks.onData) {
        const std::size_t room =
            state.body.size() < StreamedErrorBodyBytes ? StreamedErrorBodyBytes - state.body.size() : 0;
        state.body.append(data, std::min(length, room));
        return length;
    }
    state.body.append(data, length);
    return length;
}

// The chain check of a TLS connection, in place of the library's own: every
// problem of the chain and the host name is gathered first, so the validator
// sees the whole picture at once.
thread_local std::vector<TlsChainStatus>* tChainProblems = nullptr;

int RecordChainProblem(int ok, X509_STORE_CTX* store) {
    if (ok == 0 && tChainProblems != nullptr) {
        const int code = X509_STORE_CTX_get_error(store);
        TlsChainStatus status;
        status.depth = X509_STORE_CTX_get_error_depth(store);
        status.code = code;
        status.information = X509_verify_cert_error_string(code);
        status.revocationUnknown = code == X509_V_ERR_UNABLE_TO_GET_CRL;
        tChainProblems->push_back(std::move(status));
    }
    return 1;
}

bool HostMatches(X509* leaf, const std::string& host) {
    if (leaf == nullptr) return false;
    if (X509_check_ip_asc(leaf, host.c_str(), 0) == 1) return true;
    return X509_check_host(leaf, host.c_str(), host.size(), 0, nullptr) == 1;
}

int VerifyPeer(X509_STORE_CTX* store, void* user) {
    auto& state = *static_cast<HttpTransfer::State*>(user);
    TlsPeerCheck check;
    check.url = state.request.url;
    check.host = state.host;
    tChainProblems = &check.chain;
    X509_STORE_CTX_set_verify_cb(store, &RecordChainProblem);
    X509_verify_cert(store);
    tChainProblems = nullptr;
    if (!check.chain.empty()) check.policyErrors |= TlsPolicyChainErrors;
    if (!HostMatches(X509_STORE_CTX_get0_cert(store), state.host)) check.policyErrors |= TlsPolicyNameMismatch;

    bool accepted = check.policyErrors == TlsPolicyNone;
    if (state.validator != nullptr && *state.validator) {
        accepted = false;
        try {
            accepted = (*state.validator)(check);
        } catch (...) {
            accepted = false;
        }
    }
    if (accepted) {
        X509_STORE_CTX_set_error(store, X509_V_OK);
        return 1;
    }
    state.trustRefused = true;
    X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
    return 0;
}

CURLcode OnSslContext(CURL*, void* context, void* user) {
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(context), &VerifyPeer, user);
    return CURLE_OK;
}

}  // namespace

HttpTransfer::HttpTransfer(std::string url) : _url(std::move(url)), _state(std::make_unique<State>()) {}

HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::Abort() {
    if (_state->completed.load(std::memory_order_acquire)) return;
    // The worker looks at the flag of every transfer it holds on each turn.
    if (_state->abortRequested.exchange(true, std::memory_order_acq_rel)) return;
    if (std::shared_ptr<HttpClient::Impl> client = _state->client.lock()) client->Wake();
}

HttpClient& HttpClient::Instance() {
    static HttpClient instance;
    return instance;
}

HttpClient::HttpClient() : _impl(std::make_shared<Impl>()) {
    GlobalInit();
    // Transfer callbacks start timers up to the worker's end: the timer
    // thread must outlive this client, the process's one included.
    IntervalTimer::StartThread();
    _impl->multi = curl_multi_init();
    if (_impl->multi == nullptr) throw std::runtime_error("Cannot create the HTTP client");
    Impl* impl = _impl.get();
    try {
        _impl->worker = std::thread([impl] { impl->Run(); });
    } catch (const std::system_error& error) {
        // Too many threads or processes: no client, and nothing of it kept.
        curl_multi_cleanup(_impl->multi);
        _impl->multi = nullptr;
        throw std::runtime_error(std::string("The HTTP client's worker thread could not be started: ") + error.what());
    }
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        _impl->stopping = true;
        curl_multi_wakeup(_impl->multi);
    }
    _impl->worker.join();
    CURLM* multi = nullptr;
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        multi = _impl->multi;
        _impl->multi = nullptr;
    }
    curl_multi_cleanup(multi);
}

std::shared_ptr<HttpTransfer> HttpClient::Start(HttpRequest request, HttpCallbacks callbacks) {
    std::string host = CheckedHost(request.url);
    std::shared_ptr<HttpTransfer> transfer(new HttpTransfer(request.url));
    HttpTransfer::State& state = *transfer->_state;
    state.client = _impl;
    state.request = std::move(request);
    state.callbacks = std::move(callbacks);
    state.host = std::move(host);
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        if (_impl->stopping) throw std::runtime_error("The HTTP client is shutting down");
        state.validator = _impl->validator;
        _impl->starting.push_back(transfer);
        _impl->pendingCount.fetch_add(1, std::memory_order_relaxed);
        _impl->unfinishedCount.fetch_add(1, std::memory_order_relaxed);
        curl_multi_wakeup(_impl->multi);
    }
    return transfer;
}

void HttpClient::SetMaxConnectionsPerHost(int count) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->maxConnectionsPerHost = std::max(0, count);
}

void HttpClient::SetExpectContinue(bool enabled) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->expectContinue = enabled;
}

void HttpClient::SetProxy(std::string proxy) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->proxy = std::move(proxy);
}

void HttpClient::SetTlsValidator(TlsValidator validator) {
    auto shared = validator ? std::make_shared<const TlsValidator>(std::move(validator)) : nullptr;
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->validator = std::move(shared);
}

std::size_t HttpClient::PendingCount() const { return _impl->pendingCount.load(std::memory_order_relaxed); }
std::size_t HttpClient::UnfinishedCount() const { return _impl->unfinishedCount.load(std::memory_order_acquire); }

void HttpClient::Impl::Run() {
    constexpr int PollMilliseconds = 10;
    for (;;) {
        std::vector<std::shared_ptr<HttpTransfer>> toStart;
        bool stop = false;
        int maxConnections = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = stopping;
            toStart.swap(starting);
            maxConnections = maxConnectionsPerHost;
        }
        if (maxConnections != appliedMaxConnections) {
            curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(maxConnections));
            appliedMaxConnections = maxConnections;
        }
        if (stop) {
            for (auto& transfer : toStart) Complete(transfer, ErrorResult(HttpErrorKind::Cancelled, "Cancelled"));
            while (!active.empty()) {
                auto transfer = active.begin()->second;
                Complete(transfer, ErrorResult(HttpErrorKind::Cancelled, "Cancelled"));
            }
            return;
        }
        for (auto& transfer : toStart) {
            if (transfer->_state->abortRequested.load(std::memory_order_acquire)) {
                Complete(transfer, ErrorResult(HttpErrorKind::Cancelled, "Cancelled"));
            } else {
                Begin(transfer);
            }
        }
        std::vector<std::shared_ptr<HttpTransfer>> finished;
        for (auto& [easy, transfer] : active) {
            if (transfer->_state->abortRequested.load(std::memory_order_acquire)) finished.push_back(transfer);
        }
        for (auto& transfer : finished) Complete(transfer, ErrorResult(HttpErrorKind::Cancelled, "Cancelled"));

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto found = active.find(message->easy_handle);
            if (found == active.end()) continue;
            std::shared_ptr<HttpTransfer> transfer = found->second;
            Complete(transfer, ResultOf(*transfer->_state, message->data.result));
        }

        const Clock::time_point now = Clock::now();
        finished.clear();
        for (auto& [easy, transfer] : active) {
            const HttpTransfer::State& state = *transfer->_state;
            const auto idle = state.request.idleTimeout;
            if (idle.count() > 0 && now - state.lastActivity > idle) finished.push_back(transfer);
        }
        for (auto& transfer : finished) Complete(transfer, ErrorResult(HttpErrorKind::Timeout, "Timeout"));

        curl_multi_poll(multi, nullptr, 0, PollMilliseconds, nullptr);
    }
}

void HttpClient::Impl::Begin(const std::shared_ptr<HttpTransfer>& transfer) {
    HttpTransfer::State& state = *transfer->_state;
    const HttpRequest& request = state.request;
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        Complete(transfer, ErrorResult(HttpErrorKind::TransferFailure, "Cannot create a transfer"));
        return;
    }
    state.easy = easy;
    bool expect = false;
    std::string proxyAddress;
    {
        std::lock_guard<std::mutex> lock(mutex);
        expect = expectContinue;
        proxyAddress = proxy;
    }

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &state);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // An empty proxy also keeps proxies from the environment out.
    curl_easy_setopt(easy, CURLOPT_PROXY, proxyAddress.c_str());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
    if (request.timeout.count() > 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    }
    // The peer check is ours (VerifyPeer), host name included.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &state);

    const std::string& method = request.method;
    if (method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    curl_slist* list = nullptr;
    for (const auto& [name, value] : request.headers) {
        if (SplitsTheLine(name) || SplitsTheLine(value)) continue;
        // "Name;" is how an empty value is sent.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    if (!expect && !HasHeader(request.headers, "Expect")) list = curl_slist_append(list, "Expect:");
    // No made-up form content type for a body the caller did not type.
    if (method != "GET" && method != "HEAD" && !HasHeader(request.headers, "Content-Type")) {
        list = curl_slist_append(list, "Content-Type:");
    }
    state.headerList = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    state.lastActivity = Clock::now();
    active.emplace(easy, transfer);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        Complete(transfer, ErrorResult(HttpErrorKind::TransferFailure, "Cannot start the transfer"));
    }
}

HttpResult HttpClient::Impl::ResultOf(HttpTransfer::State& state, CURLcode code) {
    HttpResult result;
    if (state.headersDone) {
        result.status = state.head.status;
        result.headers = std::move(state.head.headers);
    }
    if (state.callbackFailed) {
        result.error = HttpErrorKind::TransferFailure;
        result.errorMessage = state.callbackError;
        return result;
    }
    if (!state.protocolError.empty()) {
        result.error = HttpErrorKind::TransferFailure;
        result.errorMessage = state.protocolError;
        return result;
    }
    if (state.stopRequested) {
        result.error = HttpErrorKind::Cancelled;
        result.errorMessage = "Cancelled";
        return result;
    }
    if (code == CURLE_OK) {
        result.body = std::move(state.body);
        if (result.status >= 400) {
            result.error = HttpErrorKind::HttpStatus;
            result.errorMessage = "The server answered with HTTP status " + std::to_string(result.status);
        } else if (!state.headersDone) {
            result.error = HttpErrorKind::TransferFailure;
            result.errorMessage = "The reply is not an HTTP reply";
            result.notHttp = true;
        }
        return result;
    }
    std::string detail = state.errorBuffer[0] != '\0' ? state.errorBuffer : curl_easy_strerror(code);
    if (state.trustRefused) {
        result.error = HttpErrorKind::TrustFailure;
        result.errorMessage = "The server certificate was not trusted: " + detail;
        return result;
    }
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_SSL_CONNECT_ERROR: result.error = HttpErrorKind::ConnectFailure; break;
        case CURLE_PEER_FAILED_VERIFICATION: result.error = HttpErrorKind::TrustFailure; break;
        case CURLE_OPERATION_TIMEDOUT: result.error = HttpErrorKind::Timeout; break;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_UNSUPPORTED_PROTOCOL:
            result.error = HttpErrorKind::TransferFailure;
            result.notHttp = !state.headersDone;
            break;
        default: result.error = HttpErrorKind::TransferFailure; break;
    }
    result.errorMessage = std::move(detail);
    return result;
}

void HttpClient::Impl::Complete(const std::shared_ptr<HttpTransfer>& transfer, HttpResult result) {
    HttpTransfer::State& state = *transfer->_state;
    if (state.completed.exchange(true, std::memory_order_acq_rel)) return;
    if (state.easy != nullptr) {
        curl_multi_remove_handle(multi, state.easy);
        active.erase(state.easy);
        curl_easy_cleanup(state.easy);
        state.easy = nullptr;
    }
    curl_slist_free_all(state.headerList);
    state.headerList = nullptr;
    // What the callbacks hold is let go once they are done with.
    HttpCallbacks callbacks = std::move(state.callbacks);
    state.callbacks = HttpCallbacks();
    state.body.clear();
    std::shared_ptr<HttpTransfer> keepAlive = transfer;
    pendingCount.fetch_sub(1, std::memory_order_relaxed);
    if (callbacks.onComplete) {
        try {
            callbacks.onComplete(std::move(result));
        } catch (...) {
            // A failing completion must not end the worker.
        }
    }
    unfinishedCount.fetch_sub(1, std::memory_order_release);
}

}  // namespace platform
