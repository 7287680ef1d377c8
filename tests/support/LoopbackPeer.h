#pragma once
// HTTP peers on the loopback interface for networked tests: each listens on
// an ephemeral port of 127.0.0.1 from its constructor to its destructor.
//
//   testsupport::LoopbackPeer peer;
//   client.Get(peer.Url("/echo"));   // then testsupport::ParseEcho(reply body)
//   EXPECT_EQ(peer.RequestCount("/echo"), 1);
//
// Endpoints of every peer:
//   /echo          any method: 200, the request as ParseEcho reads it
//   /status/<n>    status n with the body "status <n>" and "X-Peer-Status: <n>"
//   /hang          never answers (until the peer stops)
//   /slow/<ms>     200 "slow" after that many milliseconds
//   /bytes/<n>     200 with n bytes of a fixed pattern (PatternBytes)
// Further endpoints are added with Route.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

using PeerHeaders = std::vector<std::pair<std::string, std::string>>;

// What the echo endpoint saw: headers in the order they arrived.
struct EchoedRequest {
    std::string method;
    PeerHeaders headers;
    std::string body;

    // The first value of a header (names compared without case), or none.
    std::optional<std::string> Header(std::string_view name) const;
    // The header names in arrival order.
    std::vector<std::string> HeaderNames() const;
};

std::optional<EchoedRequest> ParseEcho(std::string_view replyBody);

// The bytes /bytes/<n> serves.
std::string PatternBytes(std::size_t count);

struct PeerRequest {
    std::string method;
    // Decoded, without the query.
    std::string path;
    // The request target as sent: not decoded, with the query.
    std::string target;
    // Headers in arrival order where the peer records them (plain HTTP).
    PeerHeaders headers;
    std::string body;
};

struct PeerReply {
    int status = 200;
    PeerHeaders headers;
    std::string body;
    std::string contentType = "text/plain";
};

using PeerHandler = std::function<void(const PeerRequest&, PeerReply&)>;

class LoopbackPeer {
public:
    LoopbackPeer();
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int Port() const noexcept;
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(std::string_view path) const;
    // Requests that reached the path so far (the path without its query).
    int RequestCount(std::string_view path) const;
    // Adds an endpoint for every method at this exact path; call before
    // requests are sent to it.
    void Route(const std::string& path, PeerHandler handler);

    struct Impl;

protected:
    // With a certificate host the peer speaks TLS.
    explicit LoopbackPeer(const std::string* certificateHost);

private:
    std::unique_ptr<Impl> _impl;
};

// The same peer over TLS with a certificate that signs itself, so no default
// trust store accepts it. It names the host and, for "localhost", 127.0.0.1.
class TlsLoopbackPeer : public LoopbackPeer {
public:
    explicit TlsLoopbackPeer(const std::string& certificateHost = "localhost");
    // "https://127.0.0.1:<port>" followed by the path.
    std::string Url(std::string_view path) const;
};

// A port of 127.0.0.1 that is bound but never listens, so connections to it
// are refused and no other test can take it meanwhile.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int Port() const noexcept { return _port; }
    std::string Url(std::string_view path) const;

private:
    int _socket = -1;
    int _port = 0;
};

}  // namespace testsupport
