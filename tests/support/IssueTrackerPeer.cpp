/*
 * Plays an issue tracker for the crash reporter's tests: searches return the issue set with
 * SetMatch or nothing, and creations count up new keys. Both endpoints first pass through
 * State::Admit, which records the request and refuses a wrong method, account or body; then the
 * endpoint locks the state again and gives its normal JSON, an HTML page or a server error, as the
 * test chose. A created issue does not become findable until SetMatch names it.
 */
#include "IssueTrackerPeer.h"

#include <openssl/evp.h>

#include <cctype>
#include <mutex>
#include <boost/json.hpp>

namespace testsupport {

namespace {

constexpr const char* BasePath = "/rest/api/2/";

std::string Base64(const std::string& bytes) {
    // Four characters for each three bytes begun, plus one for the NUL that EVP_EncodeBlock
    // appends: "u:p" needs 4 + 1. The returned length leaves out the NUL, so the resize drops it.
    std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    encoded.resize(static_cast<std::size_t>(length));
    return encoded;
}

// Ignores case, as HTTP header names require, and gives the first match. The pointer leads into
// the request's headers and is valid only as long as those are.
const std::string* HeaderValue(const PeerRequest& request, std::string_view name) {
    for (const auto& [key, value] : request.headers) {
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i)
            same =
                std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return &value;
    }
    return nullptr;
}

void Json(PeerReply& reply, int status, const boost::json::value& body) {
    reply.status = status;
    reply.contentType = "application/json;charset=UTF-8";
    reply.body = boost::json::serialize(body);
}

void HtmlPage(PeerReply& reply) {
    reply.status = 200;
    reply.contentType = "text/html;charset=UTF-8";
    reply.body =
        "<!DOCTYPE html>\n<html><head><title>Service unavailable</title></head>"
        "<body><h1>Service unavailable</h1><p>Please try again later.</p></body></html>\n";
}

void ServerError(PeerReply& reply) {
    // Each element is a pair that begins with a string, and from such a list Boost.JSON builds an
    // object instead of an array.
    Json(reply, 500,
         {{"errorMessages", boost::json::array{"Internal server error"}}, {"errors", boost::json::object{}}});
}

}  // namespace

struct IssueTrackerPeer::State {
    // This and baseUrl are set before the routes are registered and not changed after, so
    // BaseUrl() reads without the mutex.
    std::string expectedAuthorization;
    std::string baseUrl;

    mutable std::mutex mutex;
    std::optional<std::string> match;
    Answer searchAnswer = Answer::Normal;
    Answer createAnswer = Answer::Normal;
    std::vector<PeerRequest> requests;
    int refused = 0;
    int created = 0;

    // Records the request; false when it was answered already (refused).
    bool Admit(const PeerRequest& request, const std::string& endpoint, PeerReply& reply) {
        PeerRequest recorded = request;
        recorded.path = endpoint;
        const std::string* authorization = HeaderValue(request, "Authorization");
        // The lock ends with this method. Search and Create take it again afterwards, which would
        // deadlock if it were still held, as std::mutex is not recursive.
        std::lock_guard lock(mutex);
        // Stored before the checks, so Requests() includes refused requests too, under the short
        // endpoint name.
        requests.push_back(std::move(recorded));
        // The method is checked before the account, so a GET without credentials gets 405 and is
        // not counted in refused.
        if (request.method != "POST") {
            Json(reply, 405, {{"errorMessages", boost::json::array{"Method not allowed"}}});
            return false;
        }
        if (authorization == nullptr || *authorization != expectedAuthorization) {
            ++refused;
            reply.status = 401;
            reply.headers = {{"WWW-Authenticate", "Basic realm=\"protected-area\""}};
            reply.body = "Basic authentication failed";
            return false;
        }
        boost::system::error_code error;
        boost::json::value body = boost::json::parse(request.body, error);
        if (error || !body.is_object()) {
            Json(reply, 400, {{"errorMessages", boost::json::array{"Unexpected character in the request body"}}});
            return false;
        }
        return true;
    }

    void Search(const PeerRequest& request, PeerReply& reply) {
        if (!Admit(request, "search", reply)) return;
        std::lock_guard lock(mutex);
        if (searchAnswer == Answer::HtmlErrorPage) return HtmlPage(reply);
        if (searchAnswer == Answer::Failure) return ServerError(reply);
        boost::json::array issues;
        if (match) {
            issues.push_back({{"expand", "operations,editmeta"},
                              {"id", "10007"},
                              {"self", baseUrl + "issue/10007"},
                              {"key", *match},
                              {"fields", {{"description", "[Message]\nfound\n"}}}});
        }
        const std::size_t total = issues.size();
        Json(reply, 200,
             {{"expand", "names,schema"},
              {"startAt", 0},
              {"maxResults", 1},
              {"total", total},
              {"issues", std::move(issues)}});
    }

    void Create(const PeerRequest& request, PeerReply& reply) {
        if (!Admit(request, "issue", reply)) return;
        std::lock_guard lock(mutex);
        if (createAnswer == Answer::HtmlErrorPage) return HtmlPage(reply);
        if (createAnswer == Answer::Failure) return ServerError(reply);
        // Counts only normal answers, so a failure leaves no gap in the keys. The first issue gets
        // id 10101 and key QRV-1.
        const int number = ++created;
        const std::string id = std::to_string(10100 + number);
        Json(reply, 201, {{"id", id}, {"key", "QRV-" + std::to_string(number)}, {"self", baseUrl + "issue/" + id}});
    }
};

IssueTrackerPeer::IssueTrackerPeer(std::string username, std::string password) : _state(std::make_shared<State>()) {
    _state->expectedAuthorization = "Basic " + Base64(username + ":" + password);
    _state->baseUrl = _peer.Url(BasePath);
    // Copied into the handlers, so that the state outlives _state, which is destroyed before
    // _peer.
    std::shared_ptr<State> state = _state;
    _peer.Route(std::string(BasePath) + "search",
                [state](const PeerRequest& request, PeerReply& reply) { state->Search(request, reply); });
    _peer.Route(std::string(BasePath) + "issue",
                [state](const PeerRequest& request, PeerReply& reply) { state->Create(request, reply); });
}

IssueTrackerPeer::~IssueTrackerPeer() = default;

std::string IssueTrackerPeer::BaseUrl() const { return _state->baseUrl; }

void IssueTrackerPeer::SetMatch(std::optional<std::string> issueKey) {
    std::lock_guard lock(_state->mutex);
    _state->match = std::move(issueKey);
}

void IssueTrackerPeer::SetSearchAnswer(Answer answer) {
    std::lock_guard lock(_state->mutex);
    // Stays in force for later searches until set again; a request that Admit refuses still gets
    // its refusal.
    _state->searchAnswer = answer;
}

void IssueTrackerPeer::SetCreateAnswer(Answer answer) {
    std::lock_guard lock(_state->mutex);
    _state->createAnswer = answer;
}

std::vector<PeerRequest> IssueTrackerPeer::Requests() const {
    std::lock_guard lock(_state->mutex);
    return _state->requests;
}

std::vector<PeerRequest> IssueTrackerPeer::Requests(const std::string& endpoint) const {
    std::vector<PeerRequest> selected;
    // Requests() takes the lock and returns a copy, so moving elements out of it leaves the record
    // whole.
    for (PeerRequest& request : Requests()) {
        if (request.path == endpoint) selected.push_back(std::move(request));
    }
    return selected;
}

int IssueTrackerPeer::RefusedCount() const {
    std::lock_guard lock(_state->mutex);
    return _state->refused;
}

}  // namespace testsupport
