#pragma once
// The shared part of the scripted peers: a queue of replies per route, used
// once each before the peer's own behaviour answers, and the requests each
// route received. Any thread.

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LoopbackPeer.h"

namespace testsupport {

class ScriptedRoutes {
public:
    void Push(const std::string& route, PeerReply reply);
    // The next scripted reply of the route, or none.
    std::optional<PeerReply> Next(const std::string& route);
    void Record(const std::string& route, const PeerRequest& request);
    std::vector<PeerRequest> Requests(const std::string& route) const;

private:
    mutable std::mutex _mutex;
    std::map<std::string, std::deque<PeerReply>> _replies;
    std::map<std::string, std::vector<PeerRequest>> _requests;
};

// A JSON reply.
PeerReply JsonReply(int status, std::string body);

}  // namespace testsupport
