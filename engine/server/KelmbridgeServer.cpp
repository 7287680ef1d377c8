#include "engine/server/KelmbridgeServer.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <utility>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/server/KelmbridgeBsonReader.h"
#include "engine/server/KelmbridgeReplyReading.h"
#include "engine/server/KelmbridgeSession.h"
#include "engine/server/VoTransferLimits.h"
#include "platform/http/HttpClient.h"

namespace Kelmbridge {

struct KelmbridgeServer::Core {
    // Never held together with the queue's lock.
    mutable std::mutex cacheLock;
    std::map<int32_t, std::shared_ptr<RequestState>> cache;
    CallbackQueue queue;
    mutable std::mutex sessionLock;
    std::shared_ptr<KelmbridgeSession> session;
    std::atomic<std::size_t> inFlight{0};

    std::shared_ptr<KelmbridgeSession> Session() const {
        std::lock_guard<std::mutex> lock(sessionLock);
        return session;
    }
};

namespace {

constexpr const char* ContentType = "application/octet-stream";
// Any fixed values do; they only keep the two kinds of ids apart.
constexpr uint32_t DeviceIdHashConstant = 0x4B656C6Du;
constexpr uint32_t GameCenterIdHashConstant = 0x42726467u;

// ServerRequestTimeout in whole milliseconds, truncated and clamped to 0 and up.
std::chrono::milliseconds RequestTimeout() {
    const double total = std::trunc(VoAppConfig::Instance()->ServerRequestTimeout->Value().TotalMilliseconds());
    if (!(total > 0)) return std::chrono::milliseconds(0);
    if (total >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::chrono::milliseconds(std::numeric_limits<int32_t>::max());
    }
    return std::chrono::milliseconds(static_cast<int64_t>(total));
}

std::exception_ptr ClientError(const std::string& message) {
    return std::make_exception_ptr(KelmbridgeRequestException(0, message));
}

// The reply document and the error of a complete reply.
void Decode(const KelmbridgeServer::Core& core, const std::string& body, std::optional<VoBsonDocument>& reply,
            std::exception_ptr& error) {
    std::string parseError;
    std::optional<VoBsonDocument> document = VoBsonDocument::Parse(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()), &parseError);
    if (!document) {
        error = ClientError("Request response is not a readable BSON document: " + parseError);
        return;
    }
    try {
        if (document->Contains("error")) {
            try {
                error = std::make_exception_ptr(KelmbridgeRequestException::FromBSONResponse(*document));
            } catch (const BsonReadException& failure) {
                // Keep the service's message where there is one.
                std::string message;
                try {
                    message = BsonRead::Text(*document, "error").value_or(std::string());
                } catch (const BsonReadException&) {}
                error = std::make_exception_ptr(
                    KelmbridgeRequestException(0, message.empty() ? std::string(failure.what()) : message));
            }
            return;
        }
        std::optional<VoBsonElement> found = document->Find("reply");
        if (!found || found->Type() != VoBsonType::Document) {
            error = ClientError("Request response does not contain a reply");
            return;
        }
        VoBsonDocument replyDocument = found->AsDocument();
        if (replyDocument.Contains("error")) {
            error = std::make_exception_ptr(KelmbridgeRequestException(
                0, BsonRead::Text(replyDocument, "error").value_or(std::string()), std::nullopt));
            reply = std::move(replyDocument);
            return;
        }
        if (document->Contains("playSessionNum")) {
            // The worker keeps the session it read alive while it stores.
            if (std::shared_ptr<KelmbridgeSession> session = core.Session()) {
                try {
                    session->playSessionNum.store(BsonRead::Int32(*document, "playSessionNum"));
                } catch (const BsonReadException&) {
                    // A number that does not read changes nothing.
                }
            }
        }
        reply = std::move(replyDocument);
    } catch (const std::exception& failure) {
        reply.reset();
        error = ClientError(std::string("Request response could not be read: ") + failure.what());
    }
}

// Runs on the HTTP worker. The cache entry goes before the delivery is
// queued, so a callback never finds its own, answered request still cached.
void Complete(const std::weak_ptr<KelmbridgeServer::Core>& weakCore, const std::shared_ptr<RequestState>& state,
              platform::HttpResult result) {
    std::shared_ptr<KelmbridgeServer::Core> core = weakCore.lock();
    if (!core) return;
    {
        std::lock_guard<std::mutex> lock(core->cacheLock);
        if (state->superseded.load()) {
            core->inFlight.fetch_sub(1);
            return;
        }
        // A transport failure keeps the request cached, so that it can be
        // resent; only a complete reply uncaches it.
        if (!result.IsError()) {
            auto entry = core->cache.find(state->requestID);
            if (entry != core->cache.end() && entry->second == state) core->cache.erase(entry);
        }
    }
    std::optional<VoBsonDocument> reply;
    std::exception_ptr error;
    if (result.IsError()) {
        std::string message =
            result.errorMessage.empty() ? platform::HttpErrorKindName(result.error) : result.errorMessage;
        error = std::make_exception_ptr(KelmbridgeTransportException(result.error, result.status, message));
    } else {
        Decode(*core, result.body, reply, error);
    }
    // A record still cached keeps its body for a resend.
    if (!result.IsError() || state->requestID <= 0) state->Dispose();
    core->queue.QueueReply(
        [state, reply = std::move(reply), error]() mutable { state->onReply(std::move(reply), error); }, state->api);
    core->inFlight.fetch_sub(1);
}

// UTF-16 code units of UTF-8 text; ill-formed bytes count as U+FFFD.
std::u16string Utf16(const std::string& text) {
    std::u16string units;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) valid = false;
        if (!valid) {
            units.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
        i += static_cast<std::size_t>(length);
    }
    return units;
}

std::string HashId(const std::string& id, uint32_t constant) {
    uint32_t product = 1;
    for (char16_t unit : Utf16(id)) product *= static_cast<uint32_t>(unit);
    return std::to_string(static_cast<int32_t>(product ^ constant));
}

}  // namespace

std::vector<GameConfiguration> ReadConfigurations(const VoBsonDocument& reply) {
    return BsonRead::EachDocument<GameConfiguration>(
        BsonRead::RequiredArray(reply, "configs"),
        [](const VoBsonDocument& entry) { return GameConfiguration::FromBSON(entry); });
}

KelmbridgeServer::KelmbridgeServer(const std::string& serviceAddress, std::string gameName, std::string deviceId)
    : _endpointNonSession(serviceAddress + "/" + apiVersionStr + "/nonsession"),
      _endpointNonSessionSecure(serviceAddress + "/" + apiVersionStr + "/nonsession/secure"),
      _endpointSession(serviceAddress + "/" + apiVersionStr + "/session"),
      _endpointSessionSecure(serviceAddress + "/" + apiVersionStr + "/session/secure"),
      _gameName(std::move(gameName)),
      _deviceId(std::move(deviceId)),
      _core(std::make_shared<Core>()) {}

KelmbridgeServer::~KelmbridgeServer() {
    CloseSession();
    std::vector<std::shared_ptr<RequestState>> cached;
    {
        std::lock_guard<std::mutex> lock(_core->cacheLock);
        for (auto& [id, state] : _core->cache) cached.push_back(state);
        _core->cache.clear();
    }
    for (const auto& state : cached) {
        if (auto transfer = state->transfer.lock()) transfer->Abort();
    }
}

std::shared_ptr<KelmbridgeSession> KelmbridgeServer::session() const { return _core->Session(); }

void KelmbridgeServer::setSession(std::shared_ptr<KelmbridgeSession> installed) {
    std::lock_guard<std::mutex> lock(_core->sessionLock);
    _core->session = std::move(installed);
}

void KelmbridgeServer::Update() { _core->queue.Process(); }

int32_t KelmbridgeServer::SendSessionRequest(const VoBsonWriter& request, OnServerReply onReply) {
    return PostRequest(request, _endpointSession, std::move(onReply));
}

int32_t KelmbridgeServer::SendSessionRequestSecure(const VoBsonWriter& request, OnServerReply onReply) {
    return PostRequest(request, _endpointSessionSecure, std::move(onReply));
}

int32_t KelmbridgeServer::SendNonSessionRequest(const VoBsonWriter& request, OnServerReply onReply) {
    return PostRequest(request, _endpointNonSession, std::move(onReply));
}

int32_t KelmbridgeServer::SendNonSessionRequestSecure(const VoBsonWriter& request, OnServerReply onReply) {
    return PostRequest(request, _endpointNonSessionSecure, std::move(onReply));
}

int32_t KelmbridgeServer::PostRequest(const VoBsonWriter& content, const std::string& endpoint, OnServerReply onReply) {
    if (!onReply) throw std::invalid_argument("A backend request needs a reply handler");
    const VoBsonDocument document = content.ToDocument();
    int32_t requestID = 0;
    if (std::optional<VoBsonElement> id = document.Find(KelmbridgeSession::RequestIDKey);
        id && id->Type() == VoBsonType::Int32) {
        requestID = id->AsInt32();
    }
    std::string api;
    if (std::optional<VoBsonElement> name = document.Find("api"); name && name->Type() == VoBsonType::String) {
        api = std::string(name->AsString());
    }
    const std::span<const std::uint8_t> bytes = document.Bytes();
    auto state = std::make_shared<RequestState>(endpoint, std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                                requestID, std::move(onReply), std::move(api));
    // Cached before the transfer starts, so its completion finds the entry.
    if (requestID > 0) {
        // An id that came round again while its first request still waits:
        // the newer request is the one a resend means; the older one still
        // reports its reply.
        std::lock_guard<std::mutex> lock(_core->cacheLock);
        _core->cache[requestID] = state;
    }
    StartTransfer(state);
    return requestID;
}

void KelmbridgeServer::StartTransfer(const std::shared_ptr<RequestState>& state) {
    platform::HttpRequest request;
    request.url = state->url;
    request.method = "POST";
    request.headers = {{"Content-Type", ContentType}};
    request.body.assign(state->postBytes.begin(), state->postBytes.end());
    request.timeout = RequestTimeout();
    request.maxBodyBytes = VoTransferLimits::Current().MaxServerReplyBytes;
    _core->inFlight.fetch_add(1);
    std::weak_ptr<Core> weakCore = _core;
    platform::HttpCallbacks callbacks;
    callbacks.onComplete = [weakCore, state](platform::HttpResult result) {
        Complete(weakCore, state, std::move(result));
    };
    try {
        state->transfer = platform::HttpClient::Instance().Start(std::move(request), std::move(callbacks));
    } catch (const std::exception& failure) {
        platform::HttpResult result;
        result.error = platform::HttpErrorKind::ConnectFailure;
        result.errorMessage = failure.what();
        Complete(weakCore, state, std::move(result));
    }
}

void KelmbridgeServer::ResendRequest(int32_t requestID) {
    std::shared_ptr<RequestState> previous;
    std::shared_ptr<RequestState> next;
    {
        std::lock_guard<std::mutex> lock(_core->cacheLock);
        auto entry = _core->cache.find(requestID);
        if (entry == _core->cache.end()) {
            throw std::out_of_range("Cannot find request " + std::to_string(requestID) +
                                    " in cache of recently-sent requests.");
        }
        previous = entry->second;
        next = std::make_shared<RequestState>(previous->url, previous->postBytes, requestID, previous->onReply,
                                              previous->api);
        previous->superseded.store(true);
        entry->second = next;
    }
    if (auto transfer = previous->transfer.lock()) transfer->Abort();
    StartTransfer(next);
}

VoBsonWriter KelmbridgeServer::CreateNonSessionRequest(const std::string& api) {
    VoBsonWriter request;
    request.AppendString("api", api);
    return request;
}

std::shared_ptr<KelmbridgeSession> KelmbridgeServer::SetSession(const std::string& sessionId, int32_t sessionKey) {
    auto created = std::make_shared<KelmbridgeSession>(this, sessionId, sessionKey);
    std::shared_ptr<KelmbridgeSession> replaced;
    {
        std::lock_guard<std::mutex> lock(_core->sessionLock);
        replaced = std::exchange(_core->session, created);
    }
    if (replaced) replaced->server = nullptr;
    return created;
}

void KelmbridgeServer::CloseSession() {
    std::shared_ptr<KelmbridgeSession> closed;
    {
        std::lock_guard<std::mutex> lock(_core->sessionLock);
        closed = std::move(_core->session);
        _core->session.reset();
    }
    if (closed) closed->server = nullptr;
}

std::string KelmbridgeServer::HashDeviceId(const std::string& deviceId) {
    return HashId(deviceId, DeviceIdHashConstant);
}

std::string KelmbridgeServer::HashGameCenterId(const std::string& gameCenterId) {
    return HashId(gameCenterId, GameCenterIdHashConstant);
}

void KelmbridgeServer::LoadConfigurationAll(OnLoadConfigurations onLoadConfigurations) {
    LoadConfigurationIdsSince(std::nullopt, std::nullopt, std::move(onLoadConfigurations));
}

void KelmbridgeServer::LoadConfigurationIds(const std::vector<std::string>& configIds,
                                            OnLoadConfigurations onLoadConfigurations) {
    LoadConfigurationIdsSince(configIds, std::nullopt, std::move(onLoadConfigurations));
}

void KelmbridgeServer::LoadConfigurationAllSince(DateTime sinceDate, OnLoadConfigurations onLoadConfigurations) {
    LoadConfigurationIdsSince(std::nullopt, sinceDate, std::move(onLoadConfigurations));
}

void KelmbridgeServer::LoadConfigurationIdsSince(const std::optional<std::vector<std::string>>& configIds,
                                                 const std::optional<DateTime>& sinceDate,
                                                 OnLoadConfigurations onLoadConfigurations) {
    if (!onLoadConfigurations) throw std::invalid_argument("LoadConfiguration needs a callback");
    VoBsonWriter request = CreateNonSessionRequest("loadConfig");
    request.AppendString("gameName", _gameName);
    if (configIds) {
        VoBsonWriter ids = VoBsonWriter::Array();
        for (const std::string& id : *configIds) ids.AppendString(id);
        request.AppendArray("configIds", ids);
    }
    if (sinceDate) request.AppendDateTime("since", *sinceDate);
    SendNonSessionRequest(request, detail::ReadingReply("loadConfig", &ReadConfigurations,
                                                        [callback = std::move(onLoadConfigurations)](
                                                            auto configurations, std::exception_ptr error) {
                                                            callback(std::move(configurations), error);
                                                        }));
}

int32_t KelmbridgeServer::Ping(OnPing onPing, bool secure) {
    if (!onPing) throw std::invalid_argument("Ping needs a callback");
    VoBsonWriter request = CreateNonSessionRequest("ping");
    auto read = [](const VoBsonDocument& reply) { return BsonRead::Date(reply, "gametime"); };
    auto deliver = [callback = std::move(onPing)](std::optional<DateTime> time, std::exception_ptr error) {
        callback(error ? DateTime::MinValue() : *time, error);
    };
    OnServerReply onReply = detail::ReadingReply("ping", read, std::move(deliver));
    return secure ? SendNonSessionRequestSecure(request, std::move(onReply))
                  : SendNonSessionRequest(request, std::move(onReply));
}

std::size_t KelmbridgeServer::CachedRequestCount() const {
    std::lock_guard<std::mutex> lock(_core->cacheLock);
    return _core->cache.size();
}

std::size_t KelmbridgeServer::InFlightCount() const { return _core->inFlight.load(); }

std::size_t KelmbridgeServer::QueuedReplyCount() const { return _core->queue.PendingCount(); }

}  // namespace Kelmbridge
