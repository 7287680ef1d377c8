#pragma once
// Posts one issue-tracker request with Basic authentication and hands the
// parsed result, or the error with whatever body arrived, to its caller. The
// exchange is polled frame by frame on the main thread by the routine that
// StartRequest returns; a component starts it as one of its loops.
//
//   auto requester = JiraRequester<JiraSearchResult>::Create(std::move(search), onFound, onError);
//   panel->StartLoop(requester->StartRequest(), "JiraSearch");
//
// An answer that is not a JSON object counts as an error, so exactly one of
// the two callbacks runs for every routine that ends.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "framework/CrashReportTransport.h"
#include "framework/JiraRequests.h"

namespace Thornvale::UF {

namespace detail {

// Body, headers and address of a tracker request, from the settings.
CrashReportHttpRequest BuildJiraHttpRequest(const std::string& path, const std::string& body);

}  // namespace detail

template <class ResultDTO>
class JiraRequester : public std::enable_shared_from_this<JiraRequester<ResultDTO>> {
public:
    using OnResult = std::function<void(const ResultDTO& result)>;
    using OnError = std::function<void(const std::string& error, const std::string& body)>;

    static std::shared_ptr<JiraRequester> Create(std::shared_ptr<const JiraRequest> request, OnResult onFinished,
                                                 OnError onError) {
        return std::shared_ptr<JiraRequester>(
            new JiraRequester(std::move(request), std::move(onFinished), std::move(onError)));
    }

    // A new routine per call; the requester may be started more than once.
    virtual VoCoroutine StartRequest() {
        auto self = this->shared_from_this();
        return [self] { return Routine(self); };
    }
    virtual ~JiraRequester() = default;

    std::shared_ptr<const JiraRequest> requestDTO;
    OnResult onFinished;
    OnError onError;

protected:
    JiraRequester(std::shared_ptr<const JiraRequest> request, OnResult finished, OnError error)
        : requestDTO(std::move(request)), onFinished(std::move(finished)), onError(std::move(error)) {}

private:
    static VoCoroutineSequence Routine(std::shared_ptr<JiraRequester> self) {
        std::string body = self->requestDTO ? self->requestDTO->toJson() : std::string("{}");
        co_yield VoYield::Continue();
        std::string path = self->requestDTO ? self->requestDTO->GetRequestString() : std::string();
        std::shared_ptr<CrashReportExchange> exchange =
            CrashReportTransport::Send(detail::BuildJiraHttpRequest(path, body));
        while (!exchange->IsDone()) co_yield VoYield::Continue();
        CrashReportHttpResponse response = exchange->Response();
        std::string error = exchange->ErrorText();
        if (error.empty()) {
            ResultDTO result;
            if (result.FromJson(response.body, error)) {
                if (self->onFinished) self->onFinished(result);
                co_yield VoYield::Stop();
                co_return;
            }
        }
        if (self->onError) self->onError(error, response.body);
        co_yield VoYield::Stop();
    }
};

}  // namespace Thornvale::UF
