#pragma once
// A loopback game server: the four endpoints under a base path of its own,
// a scripted queue of replies per endpoint, and behind the queue a stateful
// server that keeps sessions and one server copy of the player data per ADK
// and answers by the sync rules:
//
//   testsupport::GameServerPeer server("/java27/");
//   settings.GameServer = server.BaseUrl();        // "http://127.0.0.1:<port>/java27/"
//   server.Script(testsupport::GameServerPeer::SyncRoute, testsupport::JsonReply(400, "{}"));
//   server.SetServerCopy("adk-1", R"({"Gold":5})");  // another device was first
//
// Stateful answers:
//   login/getMinimumBuild/v1   the minimum build as decimal text
//   login/v2                   a new session; "code" 760 for a missing field,
//                              433 for a rejected token; "newUser" on a
//                              user's first login; "clientUpdateRequired"
//                              when clientVersion's build is below the minimum
//   the two player-data routes need a live session ("sessionId" and
//   "sessionKey" headers), else "errorCode" 10;
//   playerData/getPlayerDataForAdks/v2   each ADK's copy (version 0 and empty
//                              data for none)
//   playerData/sync/v1         400 for a body that is not a sync request; the
//                              same reply again for a sync id already taken;
//                              "Account_Was_Reset" when the client's reset id
//                              (other than -1) is not the account's;
//                              "Another_Device_Updated_First" with the copy
//                              when prevPlayerDataId is not the copy's id;
//                              else the data is taken (merged key by key for
//                              action merge) under a new playerDataId.
// Player data travels as JSON text in "escapedPlayerDataJson"; replies escape
// backslashes and double quotes in it.
// With SetStateful(false) a route without a scripted reply answers 503.
// ScriptStall queues a reply that never comes: the request waits until
// ReleaseStalls or the peer's end, then gets 503.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LoopbackPeer.h"
#include "ScriptedRoutes.h"

namespace testsupport {

class GameServerPeer {
public:
    static constexpr const char* MinimumBuildRoute = "login/getMinimumBuild/v1";
    static constexpr const char* LoginRoute = "login/v2";
    static constexpr const char* ConflictRoute = "playerData/getPlayerDataForAdks/v2";
    static constexpr const char* SyncRoute = "playerData/sync/v1";

    struct ServerCopy {
        std::string playerDataId;
        int version = 0;
        // Milliseconds since 1970; a fixed sequence, not the wall clock.
        std::int64_t lastUpdated = 0;
        // The player data's JSON text, unescaped.
        std::string playerDataJson;
    };

    // The path must begin and end with "/".
    explicit GameServerPeer(std::string basePath = "/java27/");
    ~GameServerPeer();
    GameServerPeer(const GameServerPeer&) = delete;
    GameServerPeer& operator=(const GameServerPeer&) = delete;

    std::string BaseUrl() const;
    // Route names as above, without the base path.
    void Script(const std::string& route, PeerReply reply);
    std::vector<PeerRequest> Requests(const std::string& route) const;
    void SetStateful(bool stateful);
    void ScriptStall(const std::string& route);
    void ReleaseStalls();

    void SetMinimumBuild(int build);
    void RejectToken(const std::string& token);
    // Every session ends: later requests get "errorCode" 10.
    void ExpireSessions();
    void SetServerCopy(const std::string& adk, const std::string& playerDataJson);
    std::optional<ServerCopy> GetServerCopy(const std::string& adk) const;
    // The account behind the ADK was reset: its reset id grows, its copy goes.
    void ResetAccount(const std::string& adk);
    int ResetId(const std::string& adk) const;

    struct State;

private:
    LoopbackPeer _peer;
    std::string _basePath;
    std::shared_ptr<State> _state;
};

// Backslash and double quote escaped with a backslash.
std::string EscapePlayerData(const std::string& json);

}  // namespace testsupport
