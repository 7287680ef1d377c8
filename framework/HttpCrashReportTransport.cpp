#include "framework/HttpCrashReportTransport.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/server/VoTransferLimits.h"

#include "platform/http/HttpClient.h"

namespace Thornvale::UF {

namespace {

class HttpExchange final : public CrashReportExchange {
public:
    ~HttpExchange() override {
        // Nobody polls any more; the completion finds the exchange gone.
        if (transfer) transfer->Abort();
    }

    // Set once, by the sending thread, before the exchange is handed out.
    std::shared_ptr<platform::HttpTransfer> transfer;
};

CrashReportHttpResponse ToResponse(platform::HttpResult result) {
    CrashReportHttpResponse response;
    response.status = result.status;
    // An error status keeps its body: the caller may want to show it.
    response.body = std::move(result.body);
    if (result.IsError()) {
        response.error =
            result.errorMessage.empty() ? platform::HttpErrorKindName(result.error) : std::move(result.errorMessage);
    }
    return response;
}

// The server request time-out bounds every tracker request, so that a
// tracker that never answers still ends the report's search.
std::chrono::milliseconds RequestTimeout() {
    double total = 30000.0;
    try {
        if (std::shared_ptr<VoAppConfig> config = VoAppConfig::Instance()) {
            total = std::trunc(config->ServerRequestTimeout->Value().TotalMilliseconds());
        }
    } catch (const std::exception&) {
        // No config to read: the default stands.
    }
    if (!(total >= 1)) total = 30000.0;
    total = std::min(total, static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return std::chrono::milliseconds(static_cast<std::int64_t>(total));
}

}  // namespace

std::shared_ptr<CrashReportExchange> HttpCrashReportTransport::Send(CrashReportHttpRequest request) {
    auto exchange = std::make_shared<HttpExchange>();
    platform::HttpRequest http;
    http.url = std::move(request.url);
    http.method = request.method.empty() ? std::string("POST") : std::move(request.method);
    http.headers = std::move(request.headers);
    http.body = std::move(request.body);
    http.timeout = RequestTimeout();
    // The answer is held whole in memory, as a server reply is.
    http.maxBodyBytes = VoTransferLimits::Current().MaxServerReplyBytes;

    platform::HttpCallbacks callbacks;
    std::weak_ptr<HttpExchange> weak = exchange;
    callbacks.onComplete = [weak](platform::HttpResult result) {
        if (auto target = weak.lock()) target->Complete(ToResponse(std::move(result)));
    };
    platform::HttpClient& client = _client != nullptr ? *_client : platform::HttpClient::Instance();
    try {
        exchange->transfer = client.Start(std::move(http), std::move(callbacks));
    } catch (const std::invalid_argument&) {
        exchange->Complete({0, {}, InvalidAddressError});
    }
    return exchange;
}

}  // namespace Thornvale::UF
