#pragma once
// A loopback stand-in for the backend service: it takes BSON posts at
// "/v1/session", "/v1/session/secure", "/v1/nonsession" and
// "/v1/nonsession/secure", checks each request's envelope and the order and
// types of its keys against the call it names, and answers every call with
// the reply shape the client reads, or with a fault set by the test:
//
//   testsupport::BackendPeer peer;
//   KelmbridgeServer server(peer.Address(), "game", "device");
//   peer.SetFault("loadConfig", testsupport::Fault(testsupport::BackendFault::ServiceError, 4601, "pending"));
//   ...
//   EXPECT_TRUE(peer.Violations().empty());   // a request the service would refuse
//
// A request that breaks the protocol is answered with status 400 and
// listed in Violations, so the test that sent it fails.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

enum class BackendFault {
    None,
    // Status 500 with a text body.
    HttpStatus500,
    // The connection is closed before any reply line is written.
    CloseBeforeHeaders,
    // Headers and half the announced body, then the connection is closed.
    CloseAfterHeaders,
    // Status 200 with the first half of the reply document.
    TruncatedBson,
    // A "reply" without the key the call reads (an empty document).
    MissingReplyKey,
    // The call's reply key holding a string.
    WrongReplyType,
    // Top level "error", "errorCode" and "errorDetails".
    ServiceError,
    // "reply" holding {"error": message}.
    ReplyError,
    // Neither "error" nor "reply".
    NoReply,
};

struct BackendFaultPlan {
    BackendFault fault = BackendFault::None;
    int32_t errorCode = 0;
    std::string message = "backend failure";
    std::vector<std::pair<std::string, std::string>> details;
    // Milliseconds before the answer; also with no fault.
    int delayMs = 0;
    // How many requests it applies to before the call is answered normally
    // again; -1 for all.
    int count = -1;
};

// A fault with the service's code and message (ServiceError, ReplyError).
inline BackendFaultPlan Fault(BackendFault fault, int32_t errorCode = 0, std::string message = "backend failure",
                              std::vector<std::pair<std::string, std::string>> details = {}) {
    BackendFaultPlan plan;
    plan.fault = fault;
    plan.errorCode = errorCode;
    plan.message = std::move(message);
    plan.details = std::move(details);
    return plan;
}

// A normal answer that waits; for the next `count` requests, or all with -1.
inline BackendFaultPlan Delay(int milliseconds, int count = -1) {
    BackendFaultPlan plan;
    plan.delayMs = milliseconds;
    plan.count = count;
    return plan;
}

struct BackendConfig {
    std::string id;
    std::string json;
    std::string segmentId = "seg";
    // Milliseconds since 1970-01-01.
    int64_t updatedAtMs = 1700000000000;
};

// One request as it arrived.
struct BackendRequest {
    // "/v1/session", ...
    std::string endpoint;
    std::string contentType;
    std::string api;
    // Top-level keys in document order.
    std::vector<std::string> keys;
    // The body, a BSON document.
    std::string body;
    std::optional<int32_t> reqID;
};

class BackendPeer {
public:
    // Milliseconds since 1970-01-01 of the "gametime" a ping is answered with.
    static constexpr int64_t GameTimeMs = 1717000000123;

    BackendPeer();
    ~BackendPeer();
    BackendPeer(const BackendPeer&) = delete;
    BackendPeer& operator=(const BackendPeer&) = delete;

    // The service address: "http://127.0.0.1:<port>".
    std::string Address() const;
    int Port() const noexcept;

    // What "loadConfig" answers with; a request with "configIds" gets those of them.
    void SetConfigs(std::vector<BackendConfig> configs);
    // For one api, or for every api with "".
    void SetFault(const std::string& api, BackendFaultPlan plan);
    void ClearFaults();
    // The "reply" document (BSON bytes) an api answers with instead of its default.
    void SetReplyDocument(const std::string& api, std::string bsonDocument);
    // A top-level "playSessionNum" in every answer; none to stop.
    void SetPlaySessionNum(std::optional<int32_t> number);

    std::vector<BackendRequest> Requests() const;
    std::size_t RequestCount() const;
    // Protocol problems of the requests so far, one line each.
    std::vector<std::string> Violations() const;
    // Requests whose answer (or fault) has been written.
    int Answered() const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace testsupport
