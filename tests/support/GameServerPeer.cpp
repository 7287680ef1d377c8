/*
 * Answers the game client's four endpoints from memory, so that tests can play out logins, sync
 * conflicts and account resets. A request goes from its route handler to State::Answer, which
 * records it, then gives the next scripted reply or, with none queued, works one out from the
 * sessions and accounts. One mutex guards those; Answer and the public setters lock it, and
 * State's helpers run with it already held, so they must not lock it again. A stalled request
 * waits on a condition variable until ReleaseStalls.
 */
#include "GameServerPeer.h"

#include <boost/json.hpp>

#include <condition_variable>
#include <mutex>

namespace testsupport {

namespace json = boost::json;

struct GameServerPeer::State {
    struct Account {
        int resetId = 1;
        std::optional<ServerCopy> copy;
        // Replies given to sync ids already taken, for a resend.
        std::map<std::string, std::string> answered;
    };

    // The status of a scripted reply that stalls.
    static constexpr int StallStatus = -1;

    ScriptedRoutes routes;
    mutable std::mutex mutex;
    std::condition_variable stallEnded;
    // Set once by ReleaseStalls and not cleared, so a stall scripted after that gets its 503 at
    // once.
    bool stallsReleased = false;
    bool stateful = true;
    int minimumBuild = 1;
    std::set<std::string> rejectedTokens;
    std::set<std::string> knownUsers;
    std::map<std::int64_t, std::string> sessions;
    std::int64_t nextSessionId = 1000;
    std::map<std::string, Account> accounts;
    int nextPlayerDataId = 1;
    // Moves on by 1000 before each stored copy is stamped, so the first copy gets 1700000001000 in
    // every run.
    std::int64_t clock = 1700000000000;

    std::string NewPlayerDataId() { return "pd-" + std::to_string(nextPlayerDataId++); }

    // The version goes on from the old copy, or starts at 1 when there is none, as after a reset.
    // Ids count on across all accounts, so an id from before a reset does not come back.
    void Store(Account& account, std::string playerDataJson) {
        ServerCopy copy = account.copy.value_or(ServerCopy{});
        copy.playerDataId = NewPlayerDataId();
        copy.version += 1;
        clock += 1000;
        copy.lastUpdated = clock;
        copy.playerDataJson = std::move(playerDataJson);
        account.copy = std::move(copy);
    }

    bool HasSession(const PeerRequest& request) const {
        std::optional<std::string> id, key;
        for (const auto& [name, value] : request.headers) {
            if (name == "sessionId") id = value;
            if (name == "sessionKey") key = value;
        }
        if (!id || !key) return false;
        // std::stoll throws for text that is not a number or is out of range; such an id counts as
        // no session.
        try {
            auto found = sessions.find(std::stoll(*id));
            return found != sessions.end() && found->second == *key;
        } catch (const std::exception&) {
            return false;
        }
    }

    // A missing key, null and a value of another type all give nothing; an empty string is
    // returned as it is.
    static std::optional<std::string> Text(const json::object& body, const char* key) {
        const json::value* value = body.if_contains(key);
        if (value == nullptr || !value->is_string()) return std::nullopt;
        return std::string(value->as_string());
    }

    PeerReply Login(const PeerRequest& request) {
        json::object body;
        try {
            body = json::parse(request.body).as_object();
        } catch (const std::exception&) {
            return JsonReply(400, R"({"error":"Bad request"})");
        }
        const auto appId = Text(body, "lumoAppId");
        const auto userId = Text(body, "lumoUserId");
        const auto token = Text(body, "lumoAccessToken");
        const auto version = Text(body, "clientVersion");
        if (!appId || appId->empty() || !userId || userId->empty() || !token || token->empty() || !version) {
            return JsonReply(200, R"({"code":760,"message":"Missing argument"})");
        }
        if (rejectedTokens.count(*token) > 0)
            return JsonReply(200, R"({"code":433,"message":"The token is not valid"})");
        int build = 0;
        try {
            // Reads the number after the last dot: "1.4.27" gives 27. Without a dot, npos + 1
            // wraps to 0 and the whole text is read. Text that is no number leaves 0, which is
            // below the default minimum of 1.
            build = std::stoi(version->substr(version->rfind('.') + 1));
        } catch (const std::exception&) {}
        const bool newUser = knownUsers.insert(*userId).second;
        const std::int64_t sessionId = nextSessionId++;
        const std::string sessionKey = "key-" + std::to_string(sessionId * 7919);
        sessions[sessionId] = sessionKey;
        json::object reply{{"newUser", newUser},
                           {"clientUpdateRequired", build < minimumBuild},
                           {"minBuild", minimumBuild},
                           {"sessionId", sessionId},
                           {"sessionKey", sessionKey},
                           {"dailyBonusAvailable", false},
                           {"dailyBonusStreak", 0},
                           {"kelmbridgeAccountId", 5000 + sessionId},
                           {"kelmbridgeSessionId", "kb-" + std::to_string(sessionId)},
                           {"kelmbridgeSessionKey", sessionId * 31}};
        return JsonReply(200, json::serialize(reply));
    }

    PeerReply Conflicts(const PeerRequest& request) {
        json::object byAdk;
        try {
            const json::value parsed = json::parse(request.body);
            for (const json::value& adk : parsed.as_object().at("adks").as_array()) {
                const std::string key(adk.as_string());
                const auto found = accounts.find(key);
                const ServerCopy* copy = found != accounts.end() && found->second.copy ? &*found->second.copy : nullptr;
                byAdk[key] = json::object{
                    {"version", copy ? copy->version : 0},
                    {"lastUpdated", std::to_string(copy ? copy->lastUpdated : 0)},
                    {"escapedPlayerDataJson", copy ? EscapePlayerData(copy->playerDataJson) : std::string()}};
            }
        } catch (const std::exception&) {
            return JsonReply(400, R"({"error":"Bad request"})");
        }
        return JsonReply(200, json::serialize(json::object{{"escapedPlayerDataJsonByADK", byAdk}}));
    }

    PeerReply Sync(const PeerRequest& request) {
        json::object body;
        std::optional<std::string> adk, syncId, prevId, action, data;
        std::int64_t clientResetId = 0;
        try {
            body = json::parse(request.body).as_object();
            adk = Text(body, "adk");
            syncId = Text(body, "syncPlayerDataId");
            prevId = Text(body, "prevPlayerDataId");
            action = Text(body, "action");
            data = Text(body, "escapedPlayerDataJson");
            // A missing resetId, or one that is not a whole number, throws here, before an account
            // is created.
            clientResetId = body.at("resetId").to_number<std::int64_t>();
        } catch (const std::exception&) {
            return JsonReply(400, R"({"error":"Bad request"})");
        }
        if (!adk || adk->empty() || !syncId || syncId->empty()) return JsonReply(400, R"({"error":"Bad request"})");

        Account& account = accounts[*adk];
        // Must come before the checks below: a resend still names the previous id that its first
        // attempt has replaced, and would be refused as a conflict with the client's own write.
        if (auto answered = account.answered.find(*syncId); answered != account.answered.end()) {
            return JsonReply(200, answered->second);
        }
        // Refusals are not kept in answered, so the same sync id is judged afresh when it is sent
        // again.
        auto withCopy = [&](const char* error, const char* replyAction) {
            json::object reply{{"error", error}, {"resetId", account.resetId}, {"action", replyAction}};
            if (account.copy) {
                reply["playerDataId"] = account.copy->playerDataId;
                reply["escapedPlayerDataJson"] = EscapePlayerData(account.copy->playerDataJson);
            }
            return JsonReply(200, json::serialize(reply));
        };
        // Checked before the copy's id, so that a client from before a reset is told to replace
        // its data, not to merge it. -1 skips the check.
        if (clientResetId != -1 && clientResetId != account.resetId) return withCopy("Account_Was_Reset", "replace");
        // Without a copy, whatever previous id the client names is accepted. With one, a missing
        // id counts as empty text and matches no copy.
        if (account.copy && prevId.value_or("") != account.copy->playerDataId) {
            return withCopy("Another_Device_Updated_First", "merge");
        }

        // A sync without data keeps the current text, yet still gets a new id and version.
        std::string stored = data.value_or(account.copy ? account.copy->playerDataJson : "{}");
        if (data && action == std::optional<std::string>("merge") && account.copy) {
            try {
                json::object merged = json::parse(account.copy->playerDataJson).as_object();
                const json::value changes = json::parse(*data);
                // Merges top-level keys: {"Gold":5,"Gems":2} with {"Gold":7} gives
                // {"Gold":7,"Gems":2}, while a nested object is replaced whole. The stored copy is
                // untouched until Store, so a parse failure changes nothing.
                for (const auto& member : changes.as_object()) merged[member.key()] = member.value();
                stored = json::serialize(merged);
            } catch (const std::exception&) {
                return JsonReply(400, R"({"error":"Bad request"})");
            }
        }
        Store(account, std::move(stored));
        const std::string reply = json::serialize(json::object{
            {"playerDataId", account.copy->playerDataId}, {"resetId", account.resetId}, {"action", "none"}});
        account.answered[*syncId] = reply;
        return JsonReply(200, reply);
    }

    PeerReply Answer(const std::string& route, const PeerRequest& request) {
        // Recorded first, so Requests also lists calls that are scripted or stall.
        routes.Record(route, request);
        if (auto scripted = routes.Next(route)) {
            if (scripted->status != StallStatus) return *scripted;
            std::unique_lock<std::mutex> lock(mutex);
            // The wait gives up the mutex, so other requests and the setters go on meanwhile. The
            // flag also covers a release that came earlier.
            stallEnded.wait(lock, [this] { return stallsReleased; });
            return JsonReply(503, R"({"error":"stalled"})");
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (!stateful) return JsonReply(503, R"({"error":"no scripted reply"})");
        if (route == MinimumBuildRoute) {
            PeerReply reply;
            reply.body = std::to_string(minimumBuild);
            return reply;
        }
        if (route == LoginRoute) return Login(request);
        if (!HasSession(request)) return JsonReply(200, R"({"errorCode":10,"errorMessage":"Invalid session key"})");
        if (route == ConflictRoute) return Conflicts(request);
        return Sync(request);
    }
};

// Runs before the text is placed in a JSON reply, where json::serialize escapes it once more:
// {"Gold":5} becomes {\"Gold\":5} here and {\\\"Gold\\\":5} on the wire, so a client has to
// unescape twice.
std::string EscapePlayerData(const std::string& json) {
    std::string escaped;
    escaped.reserve(json.size());
    for (char c : json) {
        if (c == '\\' || c == '"') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

GameServerPeer::GameServerPeer(std::string basePath)
    : _basePath(std::move(basePath)), _state(std::make_shared<State>()) {
    for (const char* route : {MinimumBuildRoute, LoginRoute, ConflictRoute, SyncRoute}) {
        // The handler shares ownership of the state. _state is destroyed before _peer, which is
        // declared first, so a handler still running then relies on its own reference.
        _peer.Route(_basePath + route,
                    [state = _state, route = std::string(route)](const PeerRequest& request, PeerReply& reply) {
                        reply = state->Answer(route, request);
                    });
    }
}

// Wakes handlers still waiting in Answer, which nothing could release once the object is gone.
GameServerPeer::~GameServerPeer() { ReleaseStalls(); }

void GameServerPeer::ScriptStall(const std::string& route) {
    PeerReply stall;
    stall.status = State::StallStatus;
    _state->routes.Push(route, std::move(stall));
}

void GameServerPeer::ReleaseStalls() {
    {
        // Set under the mutex, so that a handler cannot find the flag false and then miss the
        // notification before it sleeps.
        std::lock_guard<std::mutex> lock(_state->mutex);
        _state->stallsReleased = true;
    }
    _state->stallEnded.notify_all();
}

std::string GameServerPeer::BaseUrl() const { return _peer.Url(_basePath); }

void GameServerPeer::Script(const std::string& route, PeerReply reply) { _state->routes.Push(route, std::move(reply)); }

std::vector<PeerRequest> GameServerPeer::Requests(const std::string& route) const {
    return _state->routes.Requests(route);
}

void GameServerPeer::SetStateful(bool stateful) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->stateful = stateful;
}

void GameServerPeer::SetMinimumBuild(int build) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->minimumBuild = build;
}

void GameServerPeer::RejectToken(const std::string& token) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->rejectedTokens.insert(token);
}

void GameServerPeer::ExpireSessions() {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->sessions.clear();
}

void GameServerPeer::SetServerCopy(const std::string& adk, const std::string& playerDataJson) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    // The copy gets a new id, so a client that still names the earlier one is told to merge.
    _state->Store(_state->accounts[adk], playerDataJson);
}

std::optional<GameServerPeer::ServerCopy> GameServerPeer::GetServerCopy(const std::string& adk) const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    auto found = _state->accounts.find(adk);
    return found == _state->accounts.end() ? std::nullopt : found->second.copy;
}

void GameServerPeer::ResetAccount(const std::string& adk) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    State::Account& account = _state->accounts[adk];
    account.resetId += 1;
    account.copy.reset();
    // Otherwise a sync id taken before the reset would still get its old success reply instead of
    // Account_Was_Reset.
    account.answered.clear();
}

int GameServerPeer::ResetId(const std::string& adk) const {
    std::lock_guard<std::mutex> lock(_state->mutex);
    auto found = _state->accounts.find(adk);
    return found == _state->accounts.end() ? 1 : found->second.resetId;
}

}  // namespace testsupport
