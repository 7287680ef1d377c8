#include "SocialTokenPeer.h"

#include <boost/json.hpp>

#include <map>
#include <mutex>
#include <set>

#include "ScriptedRoutes.h"

namespace testsupport {

namespace json = boost::json;

struct SocialTokenPeer::State {
    ScriptedRoutes routes;
    std::mutex mutex;
    std::set<std::string> apps;
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> users;

    static PeerReply Error(int status, int code, const char* message) {
        return JsonReply(status, json::serialize(json::object{{"error", {{"message", message}, {"code", code}}}}));
    }

    PeerReply Answer(const std::string& route, const PeerRequest& request) {
        routes.Record(route, request);
        if (auto scripted = routes.Next(route)) return *scripted;
        std::string token, app;
        try {
            const json::object body = json::parse(request.body).as_object();
            token = std::string(body.at("token").as_string());
            app = std::string(body.at("app").as_object().at("uuid").as_string());
        } catch (const std::exception&) {
            return Error(400, 760, "Missing argument");
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (apps.count(app) == 0) return Error(404, 402, "Application does not exist");
        auto user = users.find(token);
        if (user == users.end()) return Error(401, 433, "The token is not valid");
        json::object data{{"lumoId", user->second.first}};
        if (route == IdentitiesRoute) {
            json::array identities;
            for (const std::string& identity : user->second.second) identities.emplace_back(identity);
            data["identities"] = std::move(identities);
        }
        return JsonReply(200, json::serialize(json::object{{"data", std::move(data)}}));
    }
};

SocialTokenPeer::SocialTokenPeer() : _state(std::make_shared<State>()) {
    for (const char* route : {UserRoute, IdentitiesRoute}) {
        _peer.Route(route, [state = _state, route = std::string(route)](const PeerRequest& request, PeerReply& reply) {
            reply = state->Answer(route, request);
        });
    }
}

SocialTokenPeer::~SocialTokenPeer() = default;

std::string SocialTokenPeer::BaseUrl() const { return _peer.Url(""); }

void SocialTokenPeer::AddApp(const std::string& appId) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->apps.insert(appId);
}

void SocialTokenPeer::AddUser(const std::string& token, const std::string& lumoId,
                              std::vector<std::string> identities) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->users[token] = {lumoId, std::move(identities)};
}

void SocialTokenPeer::Script(const std::string& route, PeerReply reply) {
    _state->routes.Push(route, std::move(reply));
}

std::vector<PeerRequest> SocialTokenPeer::Requests(const std::string& route) const {
    return _state->routes.Requests(route);
}

}  // namespace testsupport
