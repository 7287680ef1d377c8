#include "game/backend/KoGameServerRecords.h"

#include <boost/json.hpp>

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDateTimeExtensions.h"
#include "engine/core/base/VoDebug.h"
#include "engine/server/VoServerHttpResponse.h"
#include "game/backend/KoBackEndTime.h"
#include "game/backend/KoGameServer.h"
#include "game/backend/KoHlvSdk.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerDataSync.h"

namespace {

bool HasText(const std::optional<std::string>& text) { return text.has_value() && !text->empty(); }

std::optional<std::string> TextOf(const VoString& value) {
    if (value.IsNullOrUndefined()) return std::nullopt;
    return value.Value();
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly count hex digits at text[i..]; none when fewer.
std::optional<std::uint32_t> ReadHex(const std::string& text, std::size_t i, int count) {
    if (i + static_cast<std::size_t>(count) > text.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (int k = 0; k < count; ++k) {
        const int digit = HexDigit(text[i + static_cast<std::size_t>(k)]);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The player data of an entry or a sync reply, for the current player's id.
std::shared_ptr<KoPlayerData> DecodePlayerData(const VoString& field) {
    const std::optional<std::string> escaped = TextOf(field);
    if (!HasText(escaped)) return nullptr;
    const std::optional<std::string> json = KoUnescapeText(*escaped);
    if (!json) {
        VoDebug::WarnProd("{0}", std::string("Player data in a game-server reply has a broken escape"));
        return nullptr;
    }
    VoPlayerManager& players = VoPlayerManager::Instance();
    const std::string playerId = players.CurrentPlayer().PlayerId();
    auto data = std::make_shared<KoPlayerData>(playerId);
    KoPlayerDataSync::DecodeServerCopy(*data, *json);
    return data;
}

std::string FailureText(VoValue& record) {
    if (const VoDecodeError* error = record.DecodeException()) return error->message;
    if (const VoValue* failed = VoConfigLayerLoader::FirstDecodeFailure(record)) {
        if (const VoDecodeError* error = failed->DecodeException()) return failed->KeyPath() + ": " + error->message;
    }
    return "invalid data";
}

template <class E>
std::string MemberOrNumber(E value) {
    const std::string_view name = VoEnumNameOf(value);
    return name.empty() ? std::to_string(static_cast<std::int64_t>(value)) : std::string(name);
}

}  // namespace

std::optional<std::string> KoUnescapeText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // A high surrogate waiting for its pair; 0 for none (no surrogate is 0).
    std::uint32_t highSurrogate = 0;
    auto flushSurrogate = [&] {
        if (highSurrogate != 0) AppendUtf8(out, 0xFFFD);
        highSurrogate = 0;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            flushSurrogate();
            out += c;
            continue;
        }
        if (++i >= text.size()) return std::nullopt;
        const char e = text[i];
        std::optional<std::uint32_t> code;
        switch (e) {
            case 'a': code = 7; break;
            case 'b': code = 8; break;
            case 't': code = 9; break;
            case 'n': code = 10; break;
            case 'v': code = 11; break;
            case 'f': code = 12; break;
            case 'r': code = 13; break;
            case 'e': code = 27; break;
            case 'x':
                code = ReadHex(text, i + 1, 2);
                if (!code) return std::nullopt;
                i += 2;
                break;
            case 'u':
                code = ReadHex(text, i + 1, 4);
                if (!code) return std::nullopt;
                i += 4;
                break;
            case 'c': {
                if (i + 1 >= text.size()) return std::nullopt;
                const char letter = text[++i];
                const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
                if (upper < '@' || upper > '_') return std::nullopt;
                code = static_cast<std::uint32_t>(upper - '@');
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    std::uint32_t value = 0;
                    int digits = 0;
                    while (digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7') {
                        value = value * 8 + static_cast<std::uint32_t>(text[i] - '0');
                        ++i;
                        ++digits;
                    }
                    --i;
                    code = value & 0xFF;
                } else {
                    flushSurrogate();
                    out += e;
                    continue;
                }
        }
        const std::uint32_t unit = *code;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            flushSurrogate();
            highSurrogate = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (highSurrogate != 0) {
                AppendUtf8(out, 0x10000 + ((highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
                highSurrogate = 0;
            } else {
                AppendUtf8(out, 0xFFFD);
            }
        } else {
            flushSurrogate();
            AppendUtf8(out, unit);
        }
    }
    flushSurrogate();
    return out;
}

std::string KoHttpStatusName(int status) {
    switch (status) {
        case 100: return "Continue";
        case 101: return "SwitchingProtocols";
        case 200: return "OK";
        case 201: return "Created";
        case 202: return "Accepted";
        case 203: return "NonAuthoritativeInformation";
        case 204: return "NoContent";
        case 205: return "ResetContent";
        case 206: return "PartialContent";
        case 300: return "MultipleChoices";
        case 301: return "MovedPermanently";
        case 302: return "Found";
        case 303: return "SeeOther";
        case 304: return "NotModified";
        case 305: return "UseProxy";
        case 307: return "TemporaryRedirect";
        case 308: return "PermanentRedirect";
        case 400: return "BadRequest";
        case 401: return "Unauthorized";
        case 402: return "PaymentRequired";
        case 403: return "Forbidden";
        case 404: return "NotFound";
        case 405: return "MethodNotAllowed";
        case 406: return "NotAcceptable";
        case 407: return "ProxyAuthenticationRequired";
        case 408: return "RequestTimeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 411: return "LengthRequired";
        case 412: return "PreconditionFailed";
        case 413: return "RequestEntityTooLarge";
        case 414: return "RequestUriTooLong";
        case 415: return "UnsupportedMediaType";
        case 416: return "RequestedRangeNotSatisfiable";
        case 417: return "ExpectationFailed";
        case 421: return "MisdirectedRequest";
        case 422: return "UnprocessableEntity";
        case 423: return "Locked";
        case 424: return "FailedDependency";
        case 426: return "UpgradeRequired";
        case 428: return "PreconditionRequired";
        case 429: return "TooManyRequests";
        case 431: return "RequestHeaderFieldsTooLarge";
        case 451: return "UnavailableForLegalReasons";
        case 500: return "InternalServerError";
        case 501: return "NotImplemented";
        case 502: return "BadGateway";
        case 503: return "ServiceUnavailable";
        case 504: return "GatewayTimeout";
        case 505: return "HttpVersionNotSupported";
        case 506: return "VariantAlsoNegotiates";
        case 507: return "InsufficientStorage";
        case 508: return "LoopDetected";
        case 510: return "NotExtended";
        case 511: return "NetworkAuthenticationRequired";
        default: return std::to_string(status);
    }
}

// -- request records ----------------------------------------------------------

std::string KoGsRequestData::ToRequestJson() { return ToJsonString(0, VoValueSource::Any); }

KoGsLoginRequestData::KoGsLoginRequestData(const Text& appId, const Text& userId, const Text& adk,
                                           const Text& accessToken)
    : KoGsRequestData("KoGsLoginRequestData") {
    lumoAppId->SetValue(appId);
    lumoUserId->SetValue(userId);
    if (adk) lumoAdk->SetValue(adk);
    lumoAccessToken->SetValue(accessToken);
    clientVersion->SetValue(KoGameServer::ClientVersionString());
    clientLocale->SetValue(KoGameServer::ClientLocaleString());
    clientTimeZone->SetValue(KoGameServer::ClientTimeZoneOffset());
}

KoGsConflictRequestData::KoGsConflictRequestData(const std::vector<std::string>& list)
    : KoGsRequestData("KoGsConflictRequestData") {
    for (const std::string& key : list) {
        auto item = std::make_shared<VoString>();
        item->SetValue(key);
        adks->AddChild(std::move(item), VoValueSource::UnsavedChanges);
    }
    // An empty list is still a defined one.
    adks->SetSource(VoValueSource::UnsavedChanges);
}

KoGsSyncRequestData::KoGsSyncRequestData() : KoGsRequestData(FileName) {}

KoGsSyncRequestData::KoGsSyncRequestData(const std::string& syncId, const Text& playerDataJson, VoSyncAction syncAction,
                                         const std::string& prevId, int reset)
    : KoGsRequestData(FileName) {
    Text current;
    if (KoHlvSdk* sdk = KoHlvSdk::TryGetInstance()) {
        if (const auto& info = sdk->SdkLogin->LumoAdkInfo()) current = info->CurrentAdk;
    }
    if (!HasText(current)) {
        const std::string shown = !current ? "[null]" : "\"\"";
        throw std::runtime_error("Invalid ADK for sync request. Value=" + shown);
    }
    adk->SetValue(current);
    if (playerDataJson) escapedPlayerDataJson->SetValue(playerDataJson);
    syncPlayerDataId->SetValue(syncId);
    action->SetValue(syncAction);
    prevPlayerDataId->SetValue(prevId);
    resetId->SetValue(reset);
}

// -- the reply base -------------------------------------------------------------

KoGsResponseData::KoGsResponseData(const std::string& fileName, const std::string& errorText)
    : VoClientConfigFile(fileName, VoValidityChecks::Default, FolderName) {
    if (!errorText.empty()) error->SetValue(errorText);
}

void KoGsResponseData::SetError(const std::string& text) { error->SetValue(text); }

void KoGsResponseData::DecodeBody(const std::string& text) {
    DecodeJson(text, VoValueSource::Downloaded);
    if (!IsDataValid() && !HasText(TextOf(*error))) {
        error->SetValue("Invalid reply from the game server: " + VoConfigLayerLoader::ErrorExcerpt(FailureText(*this)));
    }
}

bool KoGsResponseData::IsDataValid() const {
    auto& self = const_cast<KoGsResponseData&>(*this);
    self.Validate(VoValidationMode::Silent, true);
    if (!self.IsValid()) return false;
    return DecodeException() == nullptr && VoConfigLayerLoader::FirstDecodeFailure(self) == nullptr;
}

std::optional<std::string> KoGsResponseData::GetErrorMessage() const {
    const std::optional<std::string> text = TextOf(*errorMessage);
    return HasText(text) ? text : std::nullopt;
}

std::optional<std::string> KoGsResponseData::GetMessage() const {
    const std::optional<std::string> text = TextOf(*message);
    return HasText(text) ? text : std::nullopt;
}

KoGsResponseData::GameServerErrorCode KoGsResponseData::GetErrorCode() const {
    if (errorCode->IsNullOrUndefined()) return static_cast<GameServerErrorCode>(0);
    return static_cast<GameServerErrorCode>(errorCode->Value());
}

LumoErrorCode KoGsResponseData::GetCode() const {
    if (code->IsNullOrUndefined()) return static_cast<LumoErrorCode>(0);
    return static_cast<LumoErrorCode>(code->Value());
}

std::optional<std::string> KoGsResponseData::ErrorString() const {
    if (const std::optional<std::string> text = TextOf(*error); HasText(text)) return text;
    if (auto text = GetErrorMessage()) return text;
    if (auto text = GetMessage()) return text;
    if (static_cast<int>(GetErrorCode()) != 0) return "errorCode=" + MemberOrNumber(GetErrorCode());
    if (static_cast<int>(GetCode()) != 0) return "code=" + MemberOrNumber(GetCode());
    return std::nullopt;
}

bool KoGsResponseData::IsError() const {
    return HasText(TextOf(*error)) || GetErrorMessage().has_value() || static_cast<int>(GetCode()) != 0 ||
           static_cast<int>(GetErrorCode()) != 0 || !IsDataValid();
}

std::string KoGsResponseData::ToString() const {
    if (!IsError()) return std::string();
    std::string text = "Error:";
    if (auto value = TextOf(*error); HasText(value)) text += " error=" + *value + "\n";
    if (auto value = TextOf(*errorDetails); HasText(value)) text += " errorDetails=" + *value + "\n";
    if (static_cast<int>(GetErrorCode()) != 0) text += " errorCode=" + MemberOrNumber(GetErrorCode()) + "\n";
    if (auto value = GetErrorMessage()) text += " errorMessage=" + *value + "\n";
    if (auto value = GetMessage()) text += " message=" + *value + "\n";
    if (!details->IsNullOrUndefined()) text += " details=" + const_cast<VoJsonValue&>(*details).ToJsonString(3) + "\n";
    return text;
}

// -- login --------------------------------------------------------------------------

KoGsLoginResponseData::KoGsLoginResponseData(const std::string& errorText)
    : KoGsResponseData("KoGsLoginResponseData", errorText) {}

void KoGsLoginResponseData::Decode(const VoServerHttpResponse& response) {
    if (const std::optional<std::string> body = response.DataAsString()) {
        DecodeBody(*body);
        // A body that cannot be read says less than the status.
        if (response.HttpStatus() != 200 && (!IsError() || !IsDataValid())) {
            SetError(KoHttpStatusName(response.HttpStatus()));
        }
    } else {
        SetError(response.ErrorMessage());
    }
}

// -- conflicts ------------------------------------------------------------------------

KoConflictDataResponseEntry::KoConflictDataResponseEntry(const std::string& adk)
    : KoGsResponseData(adk, std::string()) {}

std::shared_ptr<KoConflictDataResponseEntry> KoConflictDataResponseEntry::ForAdk(const std::string& adk) {
    try {
        return std::make_shared<KoConflictDataResponseEntry>(adk);
    } catch (const std::invalid_argument& error) {
        VoDebug::WarnProd(
            "{0}", "An ADK that cannot name a conflict entry is left out: ADK=" + adk + " (" + error.what() + ")");
        return nullptr;
    }
}

std::shared_ptr<KoPlayerData> KoConflictDataResponseEntry::PlayerData() {
    if (!_decoded) {
        _decoded = true;
        _decodedPlayerData = DecodePlayerData(*escapedPlayerDataJson);
    }
    return _decodedPlayerData;
}

bool KoConflictDataResponseEntry::IsNullEntry() { return PlayerData() == nullptr; }

DateTime KoConflictDataResponseEntry::LastUpdated() const {
    const std::optional<std::string> text = TextOf(*lastUpdated);
    if (text) {
        if (const std::optional<DateTime> parsed = DateTime::TryParseRoundTrip(*text);
            parsed && *parsed != DateTime::MinValue()) {
            return *parsed;
        }
        std::int64_t milliseconds = 0;
        const char* end = text->data() + text->size();
        const auto [ptr, ec] = std::from_chars(text->data(), end, milliseconds);
        if (ec == std::errc() && ptr == end && !text->empty()) {
            try {
                return VoDateTimeExtensions::FromEpochTimeMillisecondsToDate(milliseconds);
            } catch (const std::exception&) {}
        }
    }
    VoDebug::WarnProd("{0}", "Error parsing lastUpdated field : lastUpdated=" + text.value_or("[null]"));
    return KoBackEndTime::UtcNow();
}

std::string KoConflictDataResponseEntry::ToString() const {
    auto& self = const_cast<KoConflictDataResponseEntry&>(*this);
    const std::shared_ptr<KoPlayerData> data = self.PlayerData();
    if (data == nullptr) return "<Empty>";
    return "Player Id = " + data->PlayerId() + "  Version = " + std::to_string(version->Value()) +
           "  Last updated = " + LastUpdated().ToRoundTripString() + "  Player data = " + data->ToString();
}

KoGsConflictData::Entry KoGsConflictData::Find(const std::string& adk) const {
    for (const auto& [key, entry] : _entries) {
        if (key == adk) return entry;
    }
    return nullptr;
}

int KoGsConflictData::CountWithPlayerData() const {
    int count = 0;
    for (const auto& entry : _entries) {
        if (!entry.second->IsNullEntry()) ++count;
    }
    return count;
}

KoGsConflictData::Entry KoGsConflictData::GetAutoResolveConflictEntry() const {
    std::optional<std::string> currentId;
    if (KoHlvSdk* sdk = KoHlvSdk::TryGetInstance()) currentId = sdk->HlvLumoCurrentLumoId();
    Entry candidate;
    for (const auto& [adk, entry] : _entries) {
        if (entry->IsNullEntry()) continue;
        if (std::optional<std::string>(entry->PlayerData()->PlayerId()) != currentId) continue;
        // A second one: the player chooses.
        if (candidate) return nullptr;
        candidate = entry;
    }
    if (candidate) return candidate;
    const KoHlvSdk* sdk = KoHlvSdk::TryGetInstance();
    const std::shared_ptr<KoLumoAdkInfo> info = sdk != nullptr ? sdk->SdkLogin->LumoAdkInfo() : nullptr;
    VoAssert::IsTrue(info != nullptr && info->HasUnresolvedAdks(), "No unresolved ADK for an empty entry");
    if (info == nullptr || !info->HasUnresolvedAdks()) return nullptr;
    return KoConflictDataResponseEntry::ForAdk(info->UnresolvedAdks->front());
}

KoGsConflictResponseData::KoGsConflictResponseData(const std::string& errorText)
    : KoGsResponseData("KoGsConflictResponseData", errorText) {}

void KoGsConflictResponseData::Decode(const VoServerHttpResponse& response) {
    if (!response.IsError()) {
        if (const std::optional<std::string> body = response.DataAsString()) DecodeBody(*body);
    }
    if (!HasText(TextOf(*error)) && !response.ErrorMessage().empty()) SetError(response.ErrorMessage());
}

std::shared_ptr<KoGsConflictData> KoGsConflictResponseData::ConflictData() {
    if (_parsed) return _conflictData;
    _parsed = true;
    if (escapedPlayerDataJsonByADK->JsonType() != VoJsonType::Object) return nullptr;
    const boost::json::object& byAdk = escapedPlayerDataJsonByADK->AsJsonDictionary();
    for (const auto& member : byAdk) {
        const std::string adk(member.key());
        if (_askedAdks && std::find(_askedAdks->begin(), _askedAdks->end(), adk) == _askedAdks->end()) {
            VoDebug::WarnProd("{0}", "Player data conflicts: an entry for an ADK not asked for is left out: " +
                                         VoConfigLayerLoader::ErrorExcerpt(adk));
            continue;
        }
        auto entry = KoConflictDataResponseEntry::ForAdk(adk);
        if (entry == nullptr) continue;
        if (member.value().is_object()) entry->Decode(member.value(), VoValueSource::Downloaded);
        if (!entry->IsDataValid()) continue;
        if (!_conflictData) _conflictData = std::make_shared<KoGsConflictData>();
        _conflictData->Add(adk, std::move(entry));
    }
    return _conflictData;
}

std::string KoGsConflictResponseData::ToString() const {
    const std::shared_ptr<KoGsConflictData> data = const_cast<KoGsConflictResponseData&>(*this).ConflictData();
    if (!data) return "There is no player data available for the provided ADKs";
    std::string text = "ADK Conflict resolution data";
    for (const auto& [adk, entry] : data->Entries()) text += "  {ADK=" + adk + " Data=" + entry->ToString() + "}";
    return text;
}

// -- sync -----------------------------------------------------------------------------

KoGsSyncResponseData::KoGsSyncResponseData(const std::string& errorText)
    : KoGsResponseData("KoGsSyncResponseData", errorText) {}

void KoGsSyncResponseData::Decode(const VoServerHttpResponse& response) {
    if (const std::optional<std::string> body = response.DataAsString()) {
        DecodeBody(*body);
    } else {
        SetError(response.ErrorMessage());
    }
}

bool KoGsSyncResponseData::IsDataValid() const {
    if (!resetId->IsNullOrUndefined() && resetId->Value() < 1) return false;
    return KoGsResponseData::IsDataValid();
}

std::optional<std::string> KoGsSyncResponseData::GetUnescapedPlayerData() const {
    const std::optional<std::string> text = TextOf(*escapedPlayerDataJson);
    if (!text) return std::nullopt;
    return KoUnescapeText(*text);
}

std::shared_ptr<KoPlayerData> KoGsSyncResponseData::PlayerData() {
    if (!_decoded) {
        _decoded = true;
        _decodedPlayerData = DecodePlayerData(*escapedPlayerDataJson);
    }
    return _decodedPlayerData;
}
