#include "engine/server/KelmbridgeRequestException.h"

#include "engine/core/base/VoStringExtensions.h"
#include "engine/server/KelmbridgeBsonReader.h"

namespace Kelmbridge {

KelmbridgeRequestException KelmbridgeRequestException::FromBSONResponse(const VoBsonDocument& response) {
    const int32_t code = BsonRead::Int32(response, "errorCode");
    const std::string message = BsonRead::Text(response, "error").value_or(std::string());
    std::string details;
    if (std::optional<VoBsonDocument> lines = BsonRead::Document(response, "errorDetails")) {
        for (const VoBsonElement& element : lines->Elements()) {
            const std::string key(element.Key());
            details += "- " + key + "= " + BsonRead::Text(*lines, key).value_or(std::string()) + "\n";
        }
    }
    return KelmbridgeRequestException(code, message, std::move(details));
}

std::string KelmbridgeRequestException::ToString() const {
    return VoStringExtensions::FormatSafe("Kelmbridge.KelmbridgeRequestException({0}): {1}; Details: {2}",
                                          std::to_string(code), std::string(what()), detailsString.value_or("(None)"));
}

std::string ErrorText(const std::exception_ptr& error) {
    if (!error) return "(none)";
    try {
        std::rethrow_exception(error);
    } catch (const KelmbridgeRequestException& failure) {
        return failure.ToString();
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace Kelmbridge
