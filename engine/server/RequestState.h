#pragma once
// The transport's record of one posted backend request: the HTTP request,
// the encoded body (kept for a resend), the reply handler and the buffers
// the reply is read into. Shared by the transfer in progress and, while the
// request waits for its reply, by the transport's request cache.

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <vector>

#include "engine/server/VoBsonDocument.h"

namespace platform {
class HttpRequest;
}

namespace Kelmbridge {

// A reply document (none on failure) and the failure (null on success).
using OnServerReply = std::function<void(std::optional<VoBsonDocument> reply, std::exception_ptr error)>;

class RequestState {
public:
    static constexpr int responseBufferSize = 1024;

    RequestState(std::shared_ptr<platform::HttpRequest> request, std::vector<std::uint8_t> body, int32_t id,
                 OnServerReply handler)
        : webRequest(std::move(request)),
          postBytes(std::move(body)),
          onReply(std::move(handler)),
          responseBuffer(std::make_unique<std::array<std::uint8_t, responseBufferSize>>()),
          responseBytes(std::make_unique<std::vector<std::uint8_t>>()),
          requestID(id) {}
    ~RequestState() { Dispose(); }
    RequestState(const RequestState&) = delete;
    RequestState& operator=(const RequestState&) = delete;

    // Drops the body, the read buffer, the reply stream and the reply bytes;
    // the request and the handler stay. Safe to call more than once.
    void Dispose() {
        postBytes.clear();
        postBytes.shrink_to_fit();
        responseStream.reset();
        responseBuffer.reset();
        responseBytes.reset();
    }

    std::shared_ptr<platform::HttpRequest> webRequest;
    std::vector<std::uint8_t> postBytes;
    OnServerReply onReply;
    std::unique_ptr<std::istream> responseStream;
    std::unique_ptr<std::array<std::uint8_t, responseBufferSize>> responseBuffer;
    std::unique_ptr<std::vector<std::uint8_t>> responseBytes;
    int32_t requestID = 0;
};

}  // namespace Kelmbridge
