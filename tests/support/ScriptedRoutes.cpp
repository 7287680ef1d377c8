#include "ScriptedRoutes.h"

namespace testsupport {

void ScriptedRoutes::Push(const std::string& route, PeerReply reply) {
    std::lock_guard<std::mutex> lock(_mutex);
    _replies[route].push_back(std::move(reply));
}

std::optional<PeerReply> ScriptedRoutes::Next(const std::string& route) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _replies.find(route);
    if (found == _replies.end() || found->second.empty()) return std::nullopt;
    PeerReply reply = std::move(found->second.front());
    found->second.pop_front();
    return reply;
}

void ScriptedRoutes::Record(const std::string& route, const PeerRequest& request) {
    std::lock_guard<std::mutex> lock(_mutex);
    _requests[route].push_back(request);
}

std::vector<PeerRequest> ScriptedRoutes::Requests(const std::string& route) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto found = _requests.find(route);
    return found == _requests.end() ? std::vector<PeerRequest>() : found->second;
}

PeerReply JsonReply(int status, std::string body) {
    PeerReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = "application/json";
    return reply;
}

}  // namespace testsupport
