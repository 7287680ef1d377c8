#pragma once
// A loopback chat webhook: one address that takes a web form by POST and
// answers "ok", as an incoming webhook does. Each post is recorded with its
// form fields decoded.
//
//   testsupport::WebhookPeer hook;
//   settings.SlackPayloadURL = hook.Url();
//   ...
//   ASSERT_EQ(hook.Posts().size(), 1u);
//   hook.Posts()[0].fields;   // {{"payload", "{...}"}}
//
// A post without a "payload" field that holds a JSON object is refused with
// 400 "invalid_payload"; FailWith makes every post fail with a status.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LoopbackPeer.h"

namespace testsupport {

class WebhookPeer {
public:
    struct Post {
        std::string contentType;
        // Name and value of each form field, decoded, in order.
        std::vector<std::pair<std::string, std::string>> fields;
    };

    WebhookPeer();
    ~WebhookPeer();
    WebhookPeer(const WebhookPeer&) = delete;
    WebhookPeer& operator=(const WebhookPeer&) = delete;

    // The hook's address; its path ends in a token, like a real hook's.
    std::string Url() const;
    // The token part of the address, which must never show up in a log.
    static constexpr const char* Token = "hook-token-5f1c9e";
    // Every later post is answered with this status (0: normal again).
    void FailWith(int status);
    std::vector<Post> Posts() const;

    struct State;

private:
    LoopbackPeer _peer;
    std::shared_ptr<State> _state;
};

// Decodes an application/x-www-form-urlencoded body.
std::vector<std::pair<std::string, std::string>> DecodeForm(std::string_view body);

}  // namespace testsupport
