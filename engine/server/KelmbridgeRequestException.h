#pragma once
// The errors a backend call reports to its callback, carried as an
// std::exception_ptr: the service's own failure (KelmbridgeRequestException,
// code 0 when the client made it itself) or a failed HTTP transfer
// (KelmbridgeTransportException). Callers that need more than the message
// rethrow and catch:
//
//     try { std::rethrow_exception(error); }
//     catch (const Kelmbridge::KelmbridgeRequestException& e) { if (e.code == e.ErrorCode_RequestIDPending) ... }

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/server/VoBsonDocument.h"
#include "platform/http/HttpClient.h"

namespace Kelmbridge {

class KelmbridgeRequestException : public std::runtime_error {
public:
    static constexpr int32_t ErrorCode_PurchaseReceiptAlreadyRedeemed = 4353;
    static constexpr int32_t ErrorCode_RequestIDPending = 4601;
    static constexpr int32_t ErrorCode_RequestIDComplete = 4602;

    KelmbridgeRequestException(int32_t errorCode, const std::string& message)
        : std::runtime_error(message), code(errorCode) {}
    KelmbridgeRequestException(int32_t errorCode, const std::string& message, std::optional<std::string> details)
        : std::runtime_error(message), code(errorCode), detailsString(std::move(details)) {}

    // From a failure reply: "errorCode", "error" and the "errorDetails"
    // lines. Throws BsonReadException when they cannot be read.
    static KelmbridgeRequestException FromBSONResponse(const VoBsonDocument& response);

    // "Kelmbridge.KelmbridgeRequestException(code): message; Details: ..."
    virtual std::string ToString() const;

    int32_t code = 0;
    std::optional<std::string> detailsString;
};

// A transfer that ended without a reply to decode: no connection, a refused
// certificate, an HTTP error status, a time-out, an abort, a broken reply.
class KelmbridgeTransportException : public std::runtime_error {
public:
    KelmbridgeTransportException(platform::HttpErrorKind errorKind, int httpStatus, const std::string& message)
        : std::runtime_error(message), kind(errorKind), status(httpStatus) {}

    platform::HttpErrorKind kind;
    // The reply's status; 0 when none arrived.
    int status;
};

// The error's own text form: ToString for the service's errors, what() for
// the others; "(none)" for a null error.
std::string ErrorText(const std::exception_ptr& error);

}  // namespace Kelmbridge
