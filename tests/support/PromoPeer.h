#pragma once
// A loopback promo-code service: GET
// "/redemption/v1/gameTokens/<token>/promotions/<code>/users/<player>" with
// the signed headers "X-REQUEST-ID", "X-REQUEST-TS" and "X-SIGNATURE". It
// checks the request's signature with the shared key and signs every reply
// ("X-RESPONSE-ID" = the request id, "X-RESPONSE-TS", "X-SIGNATURE"):
//
//   testsupport::PromoPeer promo("abcdefg");
//   promo.AddCode("SPRING", R"([{"_type":0,"_quantity":100}])");
//   settings = VoPromoCodeServiceSettings(promo.BaseUrl(), VoSecretText("abcdefg"));
//
// The route is read from the raw target: segments are cut at each slash,
// then decoded. Answers: 404 for a target of another shape; 403 for a missing or wrong signature; 200 {"rewards": [...]} for a
// code with redemptions left; 404 {"_errorCode": 404, ...} for an unknown
// code, 409 for one used up. Script queues a reply (signed as well unless
// SignReplies(false)).

#include <memory>
#include <string>
#include <vector>

#include "LoopbackPeer.h"

namespace testsupport {

class PromoPeer {
public:
    static constexpr const char* Route = "redemption";

    explicit PromoPeer(std::string sharedKey);
    ~PromoPeer();
    PromoPeer(const PromoPeer&) = delete;
    PromoPeer& operator=(const PromoPeer&) = delete;

    // "http://127.0.0.1:<port>/".
    std::string BaseUrl() const;
    void AddCode(const std::string& code, const std::string& rewardsJson, int redemptions = 1);
    void Script(PeerReply reply);
    void SignReplies(bool sign);
    std::vector<PeerRequest> Requests() const;
    // The code of each request as the service read it (the raw target's
    // segment, decoded), "<bad route>" for a target of another shape.
    std::vector<std::string> Codes() const;

    struct State;

private:
    LoopbackPeer _peer;
    std::shared_ptr<State> _state;
};

// Upper-case hexadecimal SHA-256 of the bytes.
std::string Sha256Hex(const std::string& bytes);
// The promo service's escaping of a path before it is signed.
std::string PromoEscape(const std::string& path);

}  // namespace testsupport
