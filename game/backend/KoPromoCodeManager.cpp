/*
 * Signs a GET for one promo code, matches the reply to it and hands the caller a response record.
 * RequestPromoCode has GetRequestHeaders make a fresh id and signature, then sends through
 * KoGameServer; the reply comes back to OnReply, which validates it, lets RecordOf build the
 * record, retires the id and runs the callback last. _requestId holds only the latest id, while
 * _pendingIds holds the ids still to be answered, so overlapping requests are checked separately.
 * Requests and replies are signed alike, with a SHA-256 over joined text that ends in the shared
 * key.
 */
#include "game/backend/KoPromoCodeManager.h"

#include <openssl/sha.h>
#include <uuid/uuid.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <typeinfo>

#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "engine/server/VoServerHttpRequest.h"
#include "engine/server/VoServerSettingsManager.h"
#include "engine/server/VoUrlPath.h"
#include "game/backend/KoBackEndTime.h"
#include "game/backend/KoGameServer.h"
#include "game/backend/KoServerSettingsManager.h"
#include "platform/sdk/hlvSettings.h"

namespace {

std::string NewRequestId() {
    uuid_t id;
    uuid_generate_random(id);
    // A UUID in text form takes 36 characters, and the last byte holds the terminating zero.
    char text[37];
    uuid_unparse_lower(id, text);
    return text;
}

// Header names are case-insensitive in HTTP. The size test comes first because std::equal would
// otherwise read past a shorter b, and the casts keep negative char values away from tolower,
// where they are undefined.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Gives the first match. An absent header stays distinct from one with an empty value, and the id
// and signature comparisons in ValidateResponseHeaders rely on that.
std::optional<std::string> HeaderOf(const VoHttpHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (SameLetters(key, name)) return value;
    }
    return std::nullopt;
}

}  // namespace

// -- reply record -----------------------------------------------------------------------

KoPromoCodeManager::KoPromoResponseData::KoPromoResponseData()
    : KoPromoResponseData(FileName, VoValidityChecks::Default) {}

KoPromoCodeManager::KoPromoResponseData::KoPromoResponseData(const std::string& fileName, VoValidityChecks checks)
    : VoClientConfigFile(fileName, checks, FolderName) {}

int KoPromoCodeManager::KoPromoResponseData::ErrorCode() const {
    return _errorCode->IsNullOrUndefined() ? 0 : _errorCode->Value();
}

void KoPromoCodeManager::KoPromoResponseData::SetErrorCode(int code) { _errorCode->SetValue(code); }

std::optional<std::string> KoPromoCodeManager::KoPromoResponseData::ErrorMessage() const {
    if (_errorMessage->IsNullOrUndefined()) return std::nullopt;
    std::optional<std::string> text = _errorMessage->Value();
    if (!text || text->empty()) return std::nullopt;
    return text;
}

void KoPromoCodeManager::KoPromoResponseData::SetErrorMessage(const std::optional<std::string>& message) {
    if (message) _errorMessage->SetValue(message);
}

bool KoPromoCodeManager::KoPromoResponseData::IsError() const {
    return _exchangeFailed || ErrorCode() != 0 || ErrorMessage().has_value();
}

// -- client -------------------------------------------------------------------------------

KoPromoCodeManager& KoPromoCodeManager::Instance() { return VoLockedSingleton<KoPromoCodeManager>::Instance(); }

KoPromoCodeManager* KoPromoCodeManager::TryGetInstance() noexcept {
    return VoLockedSingleton<KoPromoCodeManager>::TryGetInstance();
}

KoPromoCodeManager::KoPromoCodeManager(std::string serviceUri, std::optional<VoSecretText> sharedKey)
    : _promoCodeServiceUri(std::move(serviceUri)), _sharedKey(std::move(sharedKey)) {}

KoPromoCodeManager::KoPromoCodeManager() {
    const std::shared_ptr<IVoServerSettings> current = VoServerSettingsManager::GetCurrentSettings();
    // The cast gives null both for absent settings and for settings of another type, so either
    // case ends in the throw below and no client is built.
    auto settings = std::dynamic_pointer_cast<KoServerSettingsManager::KoServerSettings>(current);
    if (settings == nullptr) throw std::bad_cast();
    // Without this section the key stays unset, and RequestPromoCode then answers with
    // NotConfiguredMessage instead of sending.
    if (settings->PromoCodeService != nullptr) {
        _promoCodeServiceUri = settings->PromoCodeService->ServerUrl.value_or(std::string());
        _sharedKey = settings->PromoCodeService->SharedKey;
    }
}

std::string KoPromoCodeManager::RedemptionPath(const std::string& token, const std::string& code,
                                               const std::string& playerId) {
    return "/redemption/v1/gameTokens/" + token + "/promotions/" + code + "/users/" + playerId;
}

std::string KoPromoCodeManager::EncodedRedemptionPath(const std::string& token, const std::string& code,
                                                      const std::string& playerId) {
    // The segments are encoded before they are joined, so the template's own slashes remain
    // separators while a slash inside a code does not add a segment.
    return RedemptionPath(VoUrlPath::EncodeSegment(token), VoUrlPath::EncodeSegment(code),
                          VoUrlPath::EncodeSegment(playerId));
}

std::string KoPromoCodeManager::EscapeForSignature(const std::string& path) {
    static constexpr std::string_view escaped = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(path.size());
    // The bytes are read as unsigned, since a negative char would give a negative index into the
    // hex digits.
    for (unsigned char c : path) {
        // A space is neither below 0x20 nor in the escaped list, so without this branch it would
        // pass through unchanged. A literal plus is in the list and becomes "%2b", which keeps the
        // two apart: "a b/c+d" turns into "a+b%2fc%2bd". The lower-case digits matter, because the
        // digest is taken over this exact text.
        if (c == ' ') {
            out += '+';
        } else if (c < 0x20 || c > 0x7E || escaped.find(static_cast<char>(c)) != std::string_view::npos) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string KoPromoCodeManager::Sha256Hex(const std::string& text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(2 * SHA256_DIGEST_LENGTH);
    // Each byte gives two digits, high half first, so the result has 64 characters.
    // ValidateResponseHeaders compares it exactly, so a signature in lower-case digits does not
    // match.
    for (unsigned char byte : digest) {
        out += hex[byte >> 4];
        out += hex[byte & 15];
    }
    return out;
}

long long KoPromoCodeManager::EpochMilliseconds(long long ticks) {
    const long long sinceEpoch = ticks - DateTime::UnixEpochTicks;
    long long whole = sinceEpoch / TimeSpan::TicksPerMillisecond;
    long long rest = sinceEpoch % TimeSpan::TicksPerMillisecond;
    // Division truncates toward zero, so a time before 1970 leaves a negative rest. Moving one
    // millisecond over makes the rest positive and lets the rounding below serve both signs. With
    // 10,000 ticks to the millisecond, -3,000 gives 0 rest -3,000, then -1 rest 7,000, and rounds
    // up to 0.
    if (rest < 0) {
        rest += TimeSpan::TicksPerMillisecond;
        --whole;
    }
    const long long half = TimeSpan::TicksPerMillisecond / 2;
    // An exact half goes to the even neighbour: at 10,000 ticks to the millisecond, 5,000 stays at
    // 0 while 15,000 goes from 1 to 2.
    if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    return whole;
}

VoHttpHeaders KoPromoCodeManager::GetRequestHeaders(const std::string& path) {
    _requestId = NewRequestId();
    // A new call replaces _requestId but only adds to this set, so the reply to an earlier request
    // can still be matched.
    _pendingIds.insert(*_requestId);
    const std::string timestamp = std::to_string(EpochMilliseconds(KoBackEndTime::UtcNow().Ticks()));
    const std::string key = _sharedKey ? _sharedKey->Reveal() : std::string();
    // The parts are joined without separators and in a fixed order, so reordering them changes the
    // signature. The id and timestamp must be the same strings that go out in the headers.
    const std::string signature = Sha256Hex(*_requestId + "GET" + EscapeForSignature(path) + "" + timestamp + key);
    return {{HeaderRequestId, *_requestId}, {HeaderRequestTs, timestamp}, {HeaderSignature, signature}};
}

bool KoPromoCodeManager::ValidateResponseHeaders(const VoHttpHeaders& headers, const std::string& responseBody) const {
    return ValidateResponseHeaders(headers, responseBody, _requestId);
}

bool KoPromoCodeManager::ValidateResponseHeaders(const VoHttpHeaders& headers, const std::string& responseBody,
                                                 const std::optional<std::string>& requestId) const {
    const std::optional<std::string> responseId = HeaderOf(headers, HeaderResponseId);
    const std::optional<std::string> responseTs = HeaderOf(headers, HeaderResponseTs);
    const std::optional<std::string> signature = HeaderOf(headers, HeaderSignature);
    // Optionals compare by presence first, so when an id is expected, a reply without the id
    // header fails here before any hashing.
    if (responseId != requestId) return false;
    const std::string key = _sharedKey ? _sharedKey->Reveal() : std::string();
    // The digest covers the body exactly as received; a body parsed and written out again could
    // differ in a single space and fail. An absent timestamp counts as empty text, but an absent
    // signature never equals the expected one.
    const std::string expected =
        Sha256Hex(responseId.value_or(std::string()) + responseBody + responseTs.value_or(std::string()) + key);
    return signature == expected;
}

std::shared_ptr<VoServerHttpRequest> KoPromoCodeManager::RequestPromoCode(const std::string& promoCode,
                                                                          KoPromoResponseData::OnResponse onResponse) {
    if (!_sharedKey || _sharedKey->IsEmpty()) {
        // Without the key anyone could sign a reply: nothing is sent.
        VoDebug::LogError("{0}", std::string("KoPromoCodeManager - ") + NotConfiguredMessage);
        auto record = std::make_shared<KoPromoResponseData>();
        record->SetErrorCode(static_cast<int>(PromoErrorCode::InvalidResponse));
        record->SetErrorMessage(std::string(NotConfiguredMessage));
        // The callback runs before this method returns, so the caller sees its error record first
        // and the null handle afterwards.
        if (onResponse) onResponse(std::move(record));
        return nullptr;
    }
    const std::string token =
        hlvSettings::getString(std::string(GameServiceTokenSetting), std::string()).value_or(std::string());
    const std::string playerId = VoPlayerManager::Instance().CurrentPlayerId().value_or(std::string());
    // The raw path is signed and the encoded one is sent, so both calls must receive the same
    // token, code and player id.
    VoHttpHeaders headers = GetRequestHeaders(RedemptionPath(token, promoCode, playerId));
    // Copied now because a later request overwrites _requestId before this reply arrives.
    const std::string requestId = *_requestId;
    std::weak_ptr<bool> alive = _alive;
    return KoGameServer::Instance().DoGenericRequest(_promoCodeServiceUri, VoServerHttpRequest::RequestType::GET,
                                                     EncodedRedemptionPath(token, promoCode, playerId),
                                                     std::move(headers), std::nullopt,
                                                     [this, alive, requestId, onResponse = std::move(onResponse)](
                                                         std::shared_ptr<VoServerHttpResponse> response, bool) {
                                                         // The lambda holds a plain this pointer, so the weak
                                                         // token has to be tested before any member is
                                                         // touched.
                                                         if (alive.expired() || response == nullptr) return;
                                                         OnReply(requestId, response, onResponse);
                                                     });
}

std::shared_ptr<KoPromoCodeManager::KoPromoResponseData> KoPromoCodeManager::RecordOf(
    const VoServerHttpResponse& response, bool valid) {
    auto record = std::make_shared<KoPromoResponseData>();
    if (response.IsError()) {
        const int status = response.HttpStatus();
        // A 403 gives code 0, a 408 gives 2, and another failure such as 500 gives 1.
        const PromoErrorCode code = status == 403   ? PromoErrorCode::AccessDenied
                                    : status == 408 ? PromoErrorCode::Timeout
                                                    : PromoErrorCode::InvalidRedemption;
        record->SetErrorCode(static_cast<int>(code));
        record->SetErrorMessage(response.ErrorMessage());
        // Code 0 reads as no error, so a 403 that carries no message is recognised by IsError only
        // through this mark.
        record->MarkExchangeFailed();
    } else if (valid) {
        // The body is decoded only after validation. It may still carry an error code or message
        // of its own, and IsError then reports the failure.
        record->DecodeJson(response.DataAsString().value_or(std::string()), VoValueSource::Downloaded);
    } else {
        record->SetErrorCode(static_cast<int>(PromoErrorCode::InvalidResponse));
        record->SetErrorMessage(std::string(ValidationFailedMessage));
    }
    return record;
}

void KoPromoCodeManager::OnReply(const std::string& requestId, const std::shared_ptr<VoServerHttpResponse>& response,
                                 const KoPromoResponseData::OnResponse& onResponse) {
    bool valid = false;
    if (!response->IsError()) {
        const std::optional<VoHttpHeaders>& headers = response->Headers();
        // An answered id has left the set, so a second reply to the same request is refused even
        // if its signature matches.
        valid = _pendingIds.count(requestId) != 0 &&
                ValidateResponseHeaders(headers.value_or(VoHttpHeaders()),
                                        response->DataAsString().value_or(std::string()), requestId);
    }
    std::shared_ptr<KoPromoResponseData> record = RecordOf(*response, valid);
    _pendingIds.erase(requestId);
    // A newer request may own _requestId by now: after A and then B are sent, the reply to A
    // leaves B's id in place.
    if (_requestId == requestId) _requestId.reset();
    if (!valid && !response->IsError())
        VoDebug::LogError("{0}", std::string("KoPromoCodeManager - ") + ValidationFailedMessage);
    // Runs last, when the ids are settled, so the callback can start another request without
    // disturbing this one.
    if (onResponse) onResponse(std::move(record));
}
