#include "PromoPeer.h"

#include <openssl/sha.h>

#include <map>
#include <mutex>
#include <optional>

#include "ScriptedRoutes.h"

namespace testsupport {

std::string Sha256Hex(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static const char* hex = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : digest) {
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

std::string PromoEscape(const std::string& path) {
    static const std::string reserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : path) {
        if (c == ' ') {
            out += '+';
        } else if (c < 0x20 || c > 0x7E || reserved.find(static_cast<char>(c)) != std::string::npos) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

struct PromoPeer::State {
    std::string sharedKey;
    ScriptedRoutes routes;
    std::mutex mutex;
    std::map<std::string, std::pair<std::string, int>> codes;
    bool sign = true;
    long long clock = 1700000000000;

    static std::optional<std::string> Header(const PeerRequest& request, const std::string& name) {
        for (const auto& [key, value] : request.headers) {
            if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                })) {
                return value;
            }
        }
        return std::nullopt;
    }

    PeerReply Answer(const PeerRequest& request, const std::string& code) {
        routes.Record(Route, request);
        const auto id = Header(request, "X-REQUEST-ID");
        const auto ts = Header(request, "X-REQUEST-TS");
        const auto signature = Header(request, "X-SIGNATURE");
        std::optional<PeerReply> scripted = routes.Next(Route);
        PeerReply reply;
        std::lock_guard<std::mutex> lock(mutex);
        if (scripted) {
            reply = *scripted;
        } else if (!id || !ts || !signature ||
                   *signature != Sha256Hex(*id + "GET" + PromoEscape(request.path) + "" + *ts + sharedKey)) {
            reply = JsonReply(403, R"({"_errorCode":403,"_errorMessage":"Signature does not match"})");
        } else if (auto found = codes.find(code); found == codes.end()) {
            reply = JsonReply(404, R"({"_errorCode":404,"_errorMessage":"Unknown promotion"})");
        } else if (found->second.second <= 0) {
            reply = JsonReply(409, R"({"_errorCode":409,"_errorMessage":"Promotion already redeemed"})");
        } else {
            --found->second.second;
            reply = JsonReply(200, "{\"rewards\":" + found->second.first + "}");
        }
        if (sign) {
            const std::string responseTs = std::to_string(++clock);
            const std::string responseId = id.value_or("");
            reply.headers.emplace_back("X-RESPONSE-ID", responseId);
            reply.headers.emplace_back("X-RESPONSE-TS", responseTs);
            reply.headers.emplace_back("X-SIGNATURE", Sha256Hex(responseId + reply.body + responseTs + sharedKey));
        }
        return reply;
    }
};

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The raw target's path cut at each slash, then percent-decoded: a slash
// sent as "%2F" stays inside its segment.
std::vector<std::string> DecodedSegments(const std::string& target) {
    const std::string path = target.substr(0, target.find('?'));
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string raw = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        std::string decoded;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '%' && i + 2 < raw.size() && HexValue(raw[i + 1]) >= 0 && HexValue(raw[i + 2]) >= 0) {
                decoded += static_cast<char>(HexValue(raw[i + 1]) * 16 + HexValue(raw[i + 2]));
                i += 2;
            } else {
                decoded += raw[i];
            }
        }
        segments.push_back(decoded);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return segments;
}

}  // namespace

PromoPeer::PromoPeer(std::string sharedKey) : _state(std::make_shared<State>()) {
    _state->sharedKey = std::move(sharedKey);
    _peer.Route(R"(/redemption/.*)", [state = _state](const PeerRequest& request, PeerReply& reply) {
        // "", "redemption", "v1", "gameTokens", token, "promotions", code, "users", player
        const std::vector<std::string> segments = DecodedSegments(request.target);
        if (segments.size() != 9 || segments[1] != "redemption" || segments[2] != "v1" || segments[3] != "gameTokens" ||
            segments[5] != "promotions" || segments[7] != "users") {
            state->routes.Record(Route, request);
            reply = JsonReply(404, R"({"_errorCode":404,"_errorMessage":"No such route"})");
            return;
        }
        reply = state->Answer(request, segments[6]);
    });
}

std::vector<std::string> PromoPeer::Codes() const {
    std::vector<std::string> codes;
    for (const PeerRequest& request : Requests()) {
        const std::vector<std::string> segments = DecodedSegments(request.target);
        codes.push_back(segments.size() == 9 ? segments[6] : std::string("<bad route>"));
    }
    return codes;
}

PromoPeer::~PromoPeer() = default;

std::string PromoPeer::BaseUrl() const { return _peer.Url("/"); }

void PromoPeer::AddCode(const std::string& code, const std::string& rewardsJson, int redemptions) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->codes[code] = {rewardsJson, redemptions};
}

void PromoPeer::Script(PeerReply reply) { _state->routes.Push(Route, std::move(reply)); }

void PromoPeer::SignReplies(bool sign) {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->sign = sign;
}

std::vector<PeerRequest> PromoPeer::Requests() const { return _state->routes.Requests(Route); }

}  // namespace testsupport
