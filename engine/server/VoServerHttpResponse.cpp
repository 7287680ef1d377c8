#include "engine/server/VoServerHttpResponse.h"

VoServerHttpResponse::VoServerHttpResponse(int httpStatus, std::optional<VoHttpHeaders> headers,
                                           std::shared_ptr<const std::vector<std::uint8_t>> data,
                                           std::shared_ptr<const VoWebException> error)
    : _error(std::move(error)), _data(std::move(data)), _httpStatus(httpStatus), _headers(std::move(headers)) {}

std::optional<std::string> VoServerHttpResponse::DataAsString() const {
    if (_data == nullptr) return std::nullopt;
    return std::string(_data->begin(), _data->end());
}
