#pragma once
// The outcome of an HTTP server request: the reply's body, status and
// headers, or the error that ended the request. Failures are never thrown:
// they arrive here with IsError true.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/server/IVoServerResponse.h"

namespace platform {
enum class HttpErrorKind : std::int32_t;
}  // namespace platform

using VoHttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The kinds of transport failure, as the HTTP layer tells them apart.
VO_ENUM(VoWebExceptionStatus, "Quorvalen.Engine.Server", UnknownError = 0, ConnectFailure = 1, TrustFailure = 2,
        Timeout = 3, RequestCanceled = 4, ProtocolError = 5, ReceiveFailure = 6);

class VoWebException : public std::runtime_error {
public:
    VoWebException(VoWebExceptionStatus status, const std::string& message)
        : std::runtime_error(message), _status(status) {}
    VoWebExceptionStatus Status() const noexcept { return _status; }

private:
    VoWebExceptionStatus _status;
};

// The status of a transfer that failed with the HTTP client's error kind.
VoWebExceptionStatus VoWebExceptionStatusOf(platform::HttpErrorKind kind) noexcept;

class IVoServerHttpResponse : public IVoServerResponse {
public:
    virtual std::shared_ptr<const std::vector<std::uint8_t>> Data() const = 0;
    virtual int HttpStatus() const = 0;
};

class VoServerHttpResponse : public IVoServerHttpResponse {
public:
    VoServerHttpResponse(int httpStatus, std::optional<VoHttpHeaders> headers,
                         std::shared_ptr<const std::vector<std::uint8_t>> data,
                         std::shared_ptr<const VoWebException> error);

    std::shared_ptr<const VoWebException> GetException() const { return _error; }
    // Null when no body arrived.
    std::shared_ptr<const std::vector<std::uint8_t>> Data() const override { return _data; }
    // 0 when no HTTP status was received.
    int HttpStatus() const override { return _httpStatus; }
    bool IsError() const override { return _error != nullptr; }
    std::string ErrorMessage() const override { return _error != nullptr ? _error->what() : std::string(); }
    // The reply's headers in arrival order; none when no reply arrived.
    const std::optional<VoHttpHeaders>& Headers() const noexcept { return _headers; }
    // The body as UTF-8 text, or none without a body.
    std::optional<std::string> DataAsString() const;

private:
    std::shared_ptr<const VoWebException> _error;
    std::shared_ptr<const std::vector<std::uint8_t>> _data;
    int _httpStatus = 0;
    std::optional<VoHttpHeaders> _headers;
};
