#include "WebhookPeer.h"

#include <cctype>
#include <mutex>
#include <boost/json.hpp>

namespace testsupport {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string DecodeComponent(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

bool IsContentType(std::string_view name) {
    static constexpr std::string_view expected = "content-type";
    if (name.size() != expected.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != expected[i]) return false;
    }
    return true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> DecodeForm(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t equals = pair.find('=');
            if (equals == std::string_view::npos)
                fields.emplace_back(DecodeComponent(pair), std::string());
            else
                fields.emplace_back(DecodeComponent(pair.substr(0, equals)), DecodeComponent(pair.substr(equals + 1)));
        }
        start = end + 1;
    }
    return fields;
}

struct WebhookPeer::State {
    mutable std::mutex mutex;
    std::vector<Post> posts;
    int failure = 0;

    void Receive(const PeerRequest& request, PeerReply& reply) {
        Post post;
        for (const auto& [name, value] : request.headers) {
            if (IsContentType(name)) post.contentType = value;
        }
        post.fields = DecodeForm(request.body);
        bool hasPayload = false;
        for (const auto& [name, value] : post.fields) {
            if (name != "payload") continue;
            boost::system::error_code error;
            const boost::json::value parsed = boost::json::parse(value, error);
            hasPayload = !error && parsed.is_object();
        }
        const bool valid = request.method == "POST" && hasPayload;
        std::lock_guard lock(mutex);
        posts.push_back(std::move(post));
        if (failure != 0) {
            reply.status = failure;
            reply.body = "failure";
        } else if (!valid) {
            reply.status = 400;
            reply.body = "invalid_payload";
        } else {
            reply.body = "ok";
        }
    }
};

WebhookPeer::WebhookPeer() : _state(std::make_shared<State>()) {
    std::shared_ptr<State> state = _state;
    _peer.Route(std::string("/services/") + Token,
                [state](const PeerRequest& request, PeerReply& reply) { state->Receive(request, reply); });
}

WebhookPeer::~WebhookPeer() = default;

std::string WebhookPeer::Url() const { return _peer.Url(std::string("/services/") + Token); }

void WebhookPeer::FailWith(int status) {
    std::lock_guard lock(_state->mutex);
    _state->failure = status;
}

std::vector<WebhookPeer::Post> WebhookPeer::Posts() const {
    std::lock_guard lock(_state->mutex);
    return _state->posts;
}

}  // namespace testsupport
