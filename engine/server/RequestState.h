#pragma once
// The transport's record of one posted backend request: where it goes, the
// encoded body (kept for a resend), the reply handler and the transfer that
// carries it. Shared by the transfer in progress and, while the request waits
// for its reply, by the transport's request cache.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/VoBsonDocument.h"

namespace platform {
class HttpTransfer;
}

namespace Kelmbridge {

// A reply document (none on failure) and the failure (null on success).
using OnServerReply = std::function<void(std::optional<VoBsonDocument> reply, std::exception_ptr error)>;

class RequestState {
public:
    RequestState(std::string endpoint, std::vector<std::uint8_t> body, int32_t id, OnServerReply handler,
                 std::string apiName)
        : url(std::move(endpoint)),
          postBytes(std::move(body)),
          onReply(std::move(handler)),
          requestID(id),
          api(std::move(apiName)) {}
    RequestState(const RequestState&) = delete;
    RequestState& operator=(const RequestState&) = delete;

    // Drops the body; the handler and the address stay.
    void Dispose() {
        postBytes.clear();
        postBytes.shrink_to_fit();
    }

    const std::string url;
    std::vector<std::uint8_t> postBytes;
    const OnServerReply onReply;
    const int32_t requestID = 0;
    // The call's "api", for failure reports.
    const std::string api;
    // Set by the transport when the transfer starts; read to abort it. Weak:
    // the transfer's own callbacks hold this record.
    std::weak_ptr<platform::HttpTransfer> transfer;
    // A resend took this record's place: its transfer's end reports nothing,
    // so the caller hears once, from the resent request.
    std::atomic<bool> superseded{false};
};

}  // namespace Kelmbridge
