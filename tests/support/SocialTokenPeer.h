#pragma once
// A loopback social identity service: POST "/v5/server/token/user" and
// "/v5/server/token/user/identities" with {"token": ..., "app": {"uuid": ...}}.
//
//   testsupport::SocialTokenPeer social;
//   social.AddApp("app-1");
//   social.AddUser("token-1", "lumo-7", {"facebook:42"});
//
// Answers 200 {"data": {"lumoId": ...}} (with "identities" on the second
// route) for a known token of a known app; otherwise an "error" object with
// "message" and "code": 760 missing argument (400), 402 unknown app (404),
// 433 invalid token (401). Script queues a reply per route.

#include <memory>
#include <string>
#include <vector>

#include "LoopbackPeer.h"

namespace testsupport {

class SocialTokenPeer {
public:
    static constexpr const char* UserRoute = "/v5/server/token/user";
    static constexpr const char* IdentitiesRoute = "/v5/server/token/user/identities";

    SocialTokenPeer();
    ~SocialTokenPeer();
    SocialTokenPeer(const SocialTokenPeer&) = delete;
    SocialTokenPeer& operator=(const SocialTokenPeer&) = delete;

    // "http://127.0.0.1:<port>", no path.
    std::string BaseUrl() const;
    void AddApp(const std::string& appId);
    void AddUser(const std::string& token, const std::string& lumoId, std::vector<std::string> identities = {});
    void Script(const std::string& route, PeerReply reply);
    std::vector<PeerRequest> Requests(const std::string& route) const;

    struct State;

private:
    LoopbackPeer _peer;
    std::shared_ptr<State> _state;
};

}  // namespace testsupport
