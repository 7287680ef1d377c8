// Arbitrary bytes as the whole reply of an HTTP server, status line and
// header lines included, to one GET of the HTTP client over the loopback
// interface: the first byte picks a body bound and whether the body is
// streamed, the rest is what the server writes before it closes the
// connection (again on each redirect). A crash, a sanitizer report, a
// completion that never comes or comes twice, a success with an error status
// or an error status reported as another error, a headers call for an error
// reply, for more than one reply or for none of a success, more body than the bound, and more than 64 KiB
// of an error reply's body kept for a streamed transfer are findings.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "fuzz/KoFuzzSilentLog.h"
#include "platform/http/HttpClient.h"

namespace {

constexpr std::int64_t kBodyBound = 64;

// Answers every connection with the reply of the current input, then closes it.
class RawPeer {
public:
    RawPeer() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(_listener, 64) != 0 || ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length))
            std::abort();
        _port = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
    }

    int Port() const { return _port; }
    void SetReply(std::string reply) {
        std::lock_guard<std::mutex> lock(_mutex);
        _reply = std::move(reply);
    }

private:
    void Serve() {
        for (;;) {
            const int connection = ::accept(_listener, nullptr, nullptr);
            if (connection < 0) continue;
            // The request's head, then the reply whatever it asked.
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            std::string reply;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                reply = _reply;
            }
            std::string_view rest(reply);
            while (!rest.empty()) {
                const ssize_t sent = ::send(connection, rest.data(), rest.size(), MSG_NOSIGNAL);
                if (sent <= 0) break;
                rest.remove_prefix(static_cast<std::size_t>(sent));
            }
            ::shutdown(connection, SHUT_WR);
            // Until the client closes: a reset would cut the reply short.
            while (::recv(connection, buffer, sizeof buffer, 0) > 0) {}
            ::close(connection);
        }
    }

    int _listener = -1;
    int _port = 0;
    std::mutex _mutex;
    std::string _reply;
};

RawPeer* gPeer = nullptr;

struct Outcome {
    std::mutex mutex;
    std::condition_variable done;
    int completions = 0;
    int headerCalls = 0;
    std::int64_t streamed = 0;
    platform::HttpResult result;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ko_fuzz::SilenceLog();
    // Lives until the process ends.
    gPeer = new RawPeer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool bounded = (data[0] & 1) != 0;
    const bool streamed = (data[0] & 2) != 0;
    gPeer->SetReply(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    auto outcome = std::make_shared<Outcome>();
    platform::HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(gPeer->Port()) + "/Config/ConfigSet.voa";
    request.timeout = std::chrono::milliseconds(20000);
    if (bounded) request.maxBodyBytes = kBodyBound;
    platform::HttpCallbacks callbacks;
    callbacks.onHeaders = [outcome](const platform::HttpResponseHead& head) {
        std::lock_guard<std::mutex> lock(outcome->mutex);
        ++outcome->headerCalls;
        if (head.status >= 400) std::abort();
        return true;
    };
    if (streamed) {
        callbacks.onData = [outcome](std::string_view chunk) {
            std::lock_guard<std::mutex> lock(outcome->mutex);
            outcome->streamed += static_cast<std::int64_t>(chunk.size());
            return true;
        };
    }
    callbacks.onComplete = [outcome](platform::HttpResult result) {
        std::lock_guard<std::mutex> lock(outcome->mutex);
        ++outcome->completions;
        outcome->result = std::move(result);
        outcome->done.notify_all();
    };
    std::shared_ptr<platform::HttpTransfer> transfer =
        platform::HttpClient::Instance().Start(std::move(request), std::move(callbacks));

    std::unique_lock<std::mutex> lock(outcome->mutex);
    if (!outcome->done.wait_for(lock, std::chrono::seconds(30), [&] { return outcome->completions > 0; })) std::abort();
    const platform::HttpResult& result = outcome->result;
    if (result.IsError() != (result.error != platform::HttpErrorKind::None)) std::abort();
    if (!result.IsError() && (result.status < 200 || result.status >= 400)) std::abort();
    if (result.status >= 400 && result.error != platform::HttpErrorKind::HttpStatus &&
        result.error != platform::HttpErrorKind::TransferFailure && result.error != platform::HttpErrorKind::Cancelled)
        std::abort();
    if (result.error == platform::HttpErrorKind::HttpStatus && result.status < 400) std::abort();
    // A success had its final head, once.
    if (outcome->headerCalls > 1 || (!result.IsError() && outcome->headerCalls != 1)) std::abort();
    if (bounded && (outcome->streamed > kBodyBound || static_cast<std::int64_t>(result.body.size()) > kBodyBound))
        std::abort();
    if (streamed && !result.body.empty() && result.status < 400) std::abort();
    // Of an error reply to a streamed transfer only the start is kept.
    if (streamed && result.body.size() > 64 * 1024) std::abort();
    lock.unlock();
    // Nothing arrives after the completion.
    transfer.reset();
    if (outcome->completions != 1) std::abort();
    return 0;
}
