#include "LoopbackPeer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The header lines of one request head ("GET / HTTP/1.1\r\nA: 1\r\n\r\n").
PeerHeaders HeaderLines(std::string_view head) {
    PeerHeaders headers;
    std::size_t position = head.find("\r\n");
    while (position != std::string_view::npos) {
        position += 2;
        const std::size_t end = head.find("\r\n", position);
        if (end == std::string_view::npos || end == position) break;
        const std::string_view line = head.substr(position, end - position);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            std::size_t valueStart = colon + 1;
            while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
            headers.emplace_back(std::string(line.substr(0, colon)), std::string(line.substr(valueStart)));
        }
        position = end;
    }
    return headers;
}

// A socket stream that keeps what it has read, so the handler can see the
// request's header lines in the order they arrived.
class RecordingStream final : public httplib::Stream {
public:
    RecordingStream(int socket, int readTimeoutMs) : _socket(socket), _readTimeoutMs(readTimeoutMs) {}

    bool is_readable() const override { return Wait(POLLIN, _readTimeoutMs); }
    bool is_writable() const override { return Wait(POLLOUT, _readTimeoutMs); }
    ssize_t read(char* ptr, size_t size) override {
        if (!is_readable()) return -1;
        const ssize_t count = ::recv(_socket, ptr, size, 0);
        if (count > 0) recorded.append(ptr, static_cast<std::size_t>(count));
        return count;
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        return ::send(_socket, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
    socket_t socket() const override { return _socket; }

    std::string recorded;

private:
    bool Wait(short events, int timeoutMs) const {
        pollfd descriptor{_socket, events, 0};
        return ::poll(&descriptor, 1, timeoutMs) > 0;
    }
    void Address(bool local, std::string& ip, int& port) const {
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        const int result = local ? ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length)
                                 : ::getpeername(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        if (result != 0) return;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
        ip = text;
        port = ntohs(address.sin_port);
    }

    int _socket;
    int _readTimeoutMs;
};

thread_local PeerHeaders* tArrivedHeaders = nullptr;

class RecordingServer final : public httplib::Server {
    // Replaces the library's socket loop so that the stream is ours.
    bool process_and_close_socket(socket_t socket) override {
        RecordingStream stream(socket, 2000);
        PeerHeaders arrived;
        tArrivedHeaders = &arrived;
        bool ok = true;
        for (int remaining = 20; remaining > 0 && ok; --remaining) {
            if (!WaitForRequest(socket)) break;
            bool closed = false;
            stream.recorded.clear();
            ok = process_request(stream, remaining == 1, closed, [&](httplib::Request&) {
                const std::size_t end = stream.recorded.find("\r\n\r\n");
                arrived =
                    HeaderLines(std::string_view(stream.recorded).substr(0, end == std::string::npos ? 0 : end + 2));
            });
            if (closed) break;
        }
        tArrivedHeaders = nullptr;
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return ok;
    }

    // Keeps an idle connection open while the server runs.
    bool WaitForRequest(int socket) const {
        // The listening socket is closed first when the server stops.
        for (int slice = 0; slice < 100 && svr_sock_ != INVALID_SOCKET; ++slice) {
            pollfd descriptor{socket, POLLIN, 0};
            const int ready = ::poll(&descriptor, 1, 50);
            if (ready != 0) return ready > 0 && (descriptor.revents & POLLIN) != 0;
        }
        return false;
    }
};

struct KeyAndCertificate {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    ~KeyAndCertificate() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

void MakeSelfSigned(KeyAndCertificate& made, const std::string& host) {
    made.key = EVP_EC_gen("P-256");
    made.certificate = X509_new();
    if (made.key == nullptr || made.certificate == nullptr) throw std::runtime_error("Cannot make a test certificate");
    X509* certificate = made.certificate;
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, made.key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(host.c_str()), -1, -1,
                               0);
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const std::string altNames = "DNS:" + host + (host == "localhost" ? ",IP:127.0.0.1" : "");
    if (X509_EXTENSION* names = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, altNames.c_str())) {
        X509_add_ext(certificate, names, -1);
        X509_EXTENSION_free(names);
    }
    if (X509_sign(certificate, made.key, EVP_sha256()) == 0) throw std::runtime_error("Cannot sign a test certificate");
}

PeerRequest ToPeerRequest(const httplib::Request& request) {
    PeerRequest peerRequest;
    peerRequest.method = request.method;
    peerRequest.path = request.path;
    peerRequest.target = request.target;
    peerRequest.body = request.body;
    if (tArrivedHeaders != nullptr) {
        peerRequest.headers = *tArrivedHeaders;
    } else {
        for (const auto& [name, value] : request.headers) peerRequest.headers.emplace_back(name, value);
    }
    return peerRequest;
}

}  // namespace

struct LoopbackPeer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    int port = 0;
    bool tls = false;

    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::map<std::string, int, std::less<>> counts;

    // Waits up to the duration, or until the peer stops.
    void Sleep(std::chrono::milliseconds duration) {
        std::unique_lock<std::mutex> lock(mutex);
        stopped.wait_for(lock, duration, [this] { return stopping; });
    }

    void Add(const std::string& pattern, PeerHandler handler) {
        auto shared = std::make_shared<PeerHandler>(std::move(handler));
        auto call = [shared](const httplib::Request& request, httplib::Response& response) {
            PeerReply reply;
            (*shared)(ToPeerRequest(request), reply);
            response.status = reply.status;
            for (const auto& [name, value] : reply.headers) response.set_header(name, value);
            response.set_content(reply.body, reply.contentType.c_str());
        };
        // Under the lock every request takes before routing, so a route added
        // between requests reaches the next one whole.
        std::lock_guard<std::mutex> lock(mutex);
        server->Get(pattern, call);
        server->Post(pattern, call);
        server->Put(pattern, call);
        server->Patch(pattern, call);
        server->Delete(pattern, call);
        server->Options(pattern, call);
    }

    void InstallRoutes() {
        server->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard<std::mutex> lock(mutex);
            ++counts[request.path];
            return httplib::Server::HandlerResponse::Unhandled;
        });
        Add("/echo", [](const PeerRequest& request, PeerReply& reply) {
            reply.body = request.method + "\n";
            for (const auto& [name, value] : request.headers) reply.body += name + ": " + value + "\n";
            reply.body += "\n" + request.body;
        });
        server->Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            const std::string code = request.matches[1];
            response.status = std::stoi(code);
            response.set_header("X-Peer-Status", code);
            response.set_content("status " + code, "text/plain");
        });
        server->Post(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            const std::string code = request.matches[1];
            response.status = std::stoi(code);
            response.set_header("X-Peer-Status", code);
            response.set_content("status " + code, "text/plain");
        });
        auto hang = [this](const httplib::Request&, httplib::Response& response) {
            Sleep(std::chrono::hours(1));
            response.set_content("late", "text/plain");
        };
        server->Get("/hang", hang);
        server->Post("/hang", hang);
        auto slow = [this](const httplib::Request& request, httplib::Response& response) {
            Sleep(std::chrono::milliseconds(std::stoi(std::string(request.matches[1]))));
            response.set_content("slow", "text/plain");
        };
        server->Get(R"(/slow/(\d+))", slow);
        server->Post(R"(/slow/(\d+))", slow);
        server->Get(R"(/bytes/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(PatternBytes(std::stoul(std::string(request.matches[1]))), "application/octet-stream");
        });
    }
};

std::optional<std::string> EchoedRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameName(key, name)) return value;
    }
    return std::nullopt;
}

std::vector<std::string> EchoedRequest::HeaderNames() const {
    std::vector<std::string> names;
    for (const auto& header : headers) names.push_back(header.first);
    return names;
}

std::optional<EchoedRequest> ParseEcho(std::string_view replyBody) {
    EchoedRequest echoed;
    std::size_t lineEnd = replyBody.find('\n');
    if (lineEnd == std::string_view::npos) return std::nullopt;
    echoed.method = std::string(replyBody.substr(0, lineEnd));
    std::size_t position = lineEnd + 1;
    for (;;) {
        lineEnd = replyBody.find('\n', position);
        if (lineEnd == std::string_view::npos) return std::nullopt;
        const std::string_view line = replyBody.substr(position, lineEnd - position);
        position = lineEnd + 1;
        if (line.empty()) break;
        const std::size_t colon = line.find(": ");
        if (colon == std::string_view::npos) return std::nullopt;
        echoed.headers.emplace_back(std::string(line.substr(0, colon)), std::string(line.substr(colon + 2)));
    }
    echoed.body = std::string(replyBody.substr(position));
    return echoed;
}

std::string PatternBytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

LoopbackPeer::LoopbackPeer() : LoopbackPeer(nullptr) {}

LoopbackPeer::LoopbackPeer(const std::string* certificateHost) : _impl(std::make_unique<Impl>()) {
    _impl->tls = certificateHost != nullptr;
    if (certificateHost != nullptr) {
        KeyAndCertificate made;
        MakeSelfSigned(made, *certificateHost);
        _impl->server = std::make_unique<httplib::SSLServer>(made.certificate, made.key);
    } else {
        _impl->server = std::make_unique<RecordingServer>();
    }
    if (!_impl->server->is_valid()) throw std::runtime_error("Cannot set up a loopback peer");
    // Hanging handlers hold a thread each.
    _impl->server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    _impl->server->set_keep_alive_timeout(2);
    _impl->InstallRoutes();
    _impl->port = _impl->server->bind_to_any_port("127.0.0.1");
    if (_impl->port <= 0) throw std::runtime_error("Cannot bind a loopback peer");
    httplib::Server* server = _impl->server.get();
    _impl->listener = std::thread([server] { server->listen_after_bind(); });
    // A stop before the loop runs would be lost, and the loop would never end.
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackPeer::~LoopbackPeer() {
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        _impl->stopping = true;
    }
    _impl->stopped.notify_all();
    _impl->server->stop();
    _impl->listener.join();
}

int LoopbackPeer::Port() const noexcept { return _impl->port; }

std::string LoopbackPeer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_impl->port) + std::string(path);
}

int LoopbackPeer::RequestCount(std::string_view path) const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    auto found = _impl->counts.find(path);
    return found == _impl->counts.end() ? 0 : found->second;
}

void LoopbackPeer::Route(const std::string& path, PeerHandler handler) { _impl->Add(path, std::move(handler)); }

TlsLoopbackPeer::TlsLoopbackPeer(const std::string& certificateHost) : LoopbackPeer(&certificateHost) {}

std::string TlsLoopbackPeer::Url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(Port()) + std::string(path);
}

ClosedPort::ClosedPort() {
    _socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_socket < 0) throw std::runtime_error("Cannot open a socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(_socket);
        throw std::runtime_error("Cannot bind a socket");
    }
    _port = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() { ::close(_socket); }

std::string ClosedPort::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

}  // namespace testsupport
