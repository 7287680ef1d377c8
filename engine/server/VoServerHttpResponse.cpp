/*
 * Carries an HTTP outcome as immutable shared data and translates the client's error kinds into
 * the engine's own statuses, so callers need not know the platform's types.
 */
#include "engine/server/VoServerHttpResponse.h"

#include "platform/http/HttpClient.h"

VoServerHttpResponse::VoServerHttpResponse(int httpStatus, std::optional<VoHttpHeaders> headers,
                                           std::shared_ptr<const std::vector<std::uint8_t>> data,
                                           std::shared_ptr<const VoWebException> error)
    : _error(std::move(error)), _data(std::move(data)), _httpStatus(httpStatus), _headers(std::move(headers)) {}

std::optional<std::string> VoServerHttpResponse::DataAsString() const {
    // No body and an empty body stay distinct: the first gives none, the second an empty string.
    // Bytes are copied without checking their encoding.
    if (_data == nullptr) return std::nullopt;
    return std::string(_data->begin(), _data->end());
}

VoWebExceptionStatus VoWebExceptionStatusOf(platform::HttpErrorKind kind) noexcept {
    switch (kind) {
        case platform::HttpErrorKind::ConnectFailure: return VoWebExceptionStatus::ConnectFailure;
        case platform::HttpErrorKind::TrustFailure: return VoWebExceptionStatus::TrustFailure;
        case platform::HttpErrorKind::Timeout: return VoWebExceptionStatus::Timeout;
        case platform::HttpErrorKind::Cancelled: return VoWebExceptionStatus::RequestCanceled;
        case platform::HttpErrorKind::HttpStatus: return VoWebExceptionStatus::ProtocolError;
        case platform::HttpErrorKind::TransferFailure: return VoWebExceptionStatus::ReceiveFailure;
        // None is not a failure and has no status of its own, so it shares UnknownError with
        // values outside the enumeration.
        case platform::HttpErrorKind::None: break;
    }
    return VoWebExceptionStatus::UnknownError;
}
