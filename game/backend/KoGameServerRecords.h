#pragma once
// The game server's JSON records: request bodies and replies of its four
// endpoints. Each record is a client config file whose declared fields are
// its JSON keys; a request is encoded with the mask Any, a reply is decoded
// from the body with the source Downloaded. A reply whose body is not JSON,
// not an object, of the wrong types or without a required field is an error
// (IsError through IsDataValid), never a crash.
//
//   KoGsLoginRequestData request(appId, userId, adk, token);
//   std::string body = request.ToRequestJson();
//   auto reply = std::make_shared<KoGsLoginResponseData>(response->ErrorMessage());
//   reply->Decode(*response);
//   if (!reply->IsError()) ...

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonValue.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/core/base/DateTime.h"
#include "engine/core/reflection/VoEnumDescription.h"

class KoPlayerData;
class VoServerHttpResponse;

VO_ENUM(VoSyncAction, "Quorvalen.Game.Backend", none = 0, merge = 1, replace = 2);

// Error codes of the social identity service, as the game server relays them.
VO_ENUM(LumoErrorCode, "Quorvalen.Game.Backend", UserDoesNotExist = 401, AppDoesNotExist = 402, InvalidToken = 433,
        ValidationError = 700, MissingArgument = 760);

// Backslash escapes as regular expressions write them (\\ \" \n \r \t \uXXXX
// \xXX, octal, \cX, and any other character standing for itself) turned into
// the characters, as UTF-8. None for a text that ends in a lone backslash or
// holds a short hex escape.
std::optional<std::string> KoUnescapeText(const std::string& text);

// The reason phrase of an HTTP status as a name ("NotFound"); the number
// when the status has no name.
std::string KoHttpStatusName(int status);

class KoGsRequestData : public VoClientConfigFile {
public:
    static constexpr const char* FolderName = "Config";
    // The body sent: compact JSON of every defined field, in declaration order.
    std::string ToRequestJson();

protected:
    explicit KoGsRequestData(const std::string& fileName)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, FolderName) {}
};

class KoGsResponseData : public VoClientConfigFile {
public:
    VO_NESTED_ENUM(GameServerErrorCode, "Quorvalen.Game.Backend", InvalidSessionKey = 10);

    static constexpr const char* FolderName = "Config";
    static constexpr const char* ServerErrorInternalError = "Internal_Error";
    static constexpr const char* ServerErrorInvalidSession = "Invalid session key";
    static constexpr const char* LumoErrorInvalidToken = "The token is not valid";

    VO_FIELD(VoString, error, VoValidityChecks::Optional);
    VO_FIELD(VoString, errorDetails, VoValidityChecks::Optional);
    VO_FIELD(VoInt, errorCode, VoValidityChecks::Optional);
    VO_FIELD(VoString, errorMessage, VoValidityChecks::Optional);
    VO_FIELD(VoInt, code, VoValidityChecks::Optional);
    VO_FIELD(VoString, message, VoValidityChecks::Optional);
    VO_FIELD(VoJsonValue, details, VoValidityChecks::Optional);

    // "" when not IsError, else "Error:" and one line per error field set.
    std::string ToString() const override;
    // The fields pass their checks and no decode failed.
    virtual bool IsDataValid() const;
    virtual bool IsError() const;

    std::optional<std::string> GetErrorMessage() const;
    std::optional<std::string> GetMessage() const;
    GameServerErrorCode GetErrorCode() const;
    LumoErrorCode GetCode() const;
    // The first error text that applies, or none.
    std::optional<std::string> ErrorString() const;

    // The body as JSON text into this record (source Downloaded). A body that
    // does not decode leaves "error" saying so when it is empty.
    void DecodeBody(const std::string& text);
    void SetError(const std::string& text);
    std::string ErrorText() const { return error->Value().value_or(std::string()); }

protected:
    KoGsResponseData(const std::string& fileName, const std::string& errorText);
};

class KoGsLoginRequestData : public KoGsRequestData {
public:
    using Text = std::optional<std::string>;
    static constexpr const char* Endpoint = "login/v2";

    VO_FIELD(VoString, lumoAppId);
    VO_FIELD(VoString, lumoUserId);
    VO_FIELD(VoString, lumoAdk, VoValidityChecks::Optional);
    VO_FIELD(VoString, lumoAccessToken);
    VO_FIELD(VoString, clientVersion);
    VO_FIELD(VoString, clientLocale);
    VO_FIELD(VoInt, clientTimeZone);

    // The client values come from KoGameServer.
    KoGsLoginRequestData(const Text& appId, const Text& userId, const Text& adk, const Text& accessToken);
};

class KoGsLoginResponseData : public KoGsResponseData {
public:
    VO_FIELD(VoBool, newUser, VoValidityChecks::Optional);
    VO_FIELD(VoBool, clientUpdateRequired, VoValidityChecks::Optional);
    VO_FIELD(VoInt, minBuild, VoValidityChecks::Optional);
    VO_FIELD(VoInt, sessionId, VoValidityChecks::Optional);
    VO_FIELD(VoString, sessionKey, VoValidityChecks::Optional);
    VO_FIELD(VoBool, dailyBonusAvailable, VoValidityChecks::Optional);
    VO_FIELD(VoInt, dailyBonusStreak, VoValidityChecks::Optional);
    VO_FIELD(VoInt, kelmbridgeAccountId, VoValidityChecks::Optional);
    VO_FIELD(VoString, kelmbridgeSessionId, VoValidityChecks::Optional);
    VO_FIELD(VoInt, kelmbridgeSessionKey, VoValidityChecks::Optional);

    explicit KoGsLoginResponseData(const std::string& errorText = std::string());
    // The body when one came, then a status other than 200 as the error;
    // without a body the transport's error text.
    void Decode(const VoServerHttpResponse& response);
};

class KoGsConflictRequestData : public KoGsRequestData {
public:
    static constexpr const char* Endpoint = "playerData/getPlayerDataForAdks/v2";
    VO_FIELD(VoList<VoString>, adks);
    explicit KoGsConflictRequestData(const std::vector<std::string>& adks);
};

// The server copy of one ADK's player data.
class KoConflictDataResponseEntry : public KoGsResponseData {
public:
    VO_FIELD(VoInt, version);
    VO_FIELD(VoString, lastUpdated);
    VO_FIELD(VoString, escapedPlayerDataJson);

    explicit KoConflictDataResponseEntry(const std::string& adk);
    // The entry of an ADK from outside (a reply, the SDK): null, with a
    // warning, when the ADK cannot name its record (a rooted name).
    static std::shared_ptr<KoConflictDataResponseEntry> ForAdk(const std::string& adk);

    const std::string& Adk() const { return Key(); }
    // Decoded once for the current player's id; null without data or when
    // the data cannot be read.
    std::shared_ptr<KoPlayerData> PlayerData();
    // Date-time text, else milliseconds since 1970 UTC; the current UTC time
    // (with a warning) when it is neither.
    DateTime LastUpdated() const;
    bool IsNullEntry();
    std::string ToString() const override;

private:
    bool _decoded = false;
    std::shared_ptr<KoPlayerData> _decodedPlayerData;
};

// ADK to entry, in the reply's key order.
class KoGsConflictData {
public:
    using Entry = std::shared_ptr<KoConflictDataResponseEntry>;
    const std::vector<std::pair<std::string, Entry>>& Entries() const noexcept { return _entries; }
    void Add(const std::string& adk, Entry entry) { _entries.emplace_back(adk, std::move(entry)); }
    Entry Find(const std::string& adk) const;
    int Count() const noexcept { return static_cast<int>(_entries.size()); }
    int CountWithPlayerData() const;
    // The one entry that may be taken without asking the player, or null.
    Entry GetAutoResolveConflictEntry() const;

private:
    std::vector<std::pair<std::string, Entry>> _entries;
};

class KoGsConflictResponseData : public KoGsResponseData {
public:
    VO_FIELD(VoJsonValue, escapedPlayerDataJsonByADK, VoValidityChecks::Optional);

    explicit KoGsConflictResponseData(const std::string& errorText = std::string());
    void Decode(const VoServerHttpResponse& response);
    // Computed once; null when the value is no object or no entry is valid.
    std::shared_ptr<KoGsConflictData> ConflictData();
    // The ADKs the request asked for: an entry under any other is left out.
    void SetAskedAdks(std::vector<std::string> adks) { _askedAdks = std::move(adks); }
    std::string ToString() const override;

private:
    bool _parsed = false;
    std::shared_ptr<KoGsConflictData> _conflictData;
    std::optional<std::vector<std::string>> _askedAdks;
};

class KoGsSyncRequestData : public KoGsRequestData {
public:
    using Text = std::optional<std::string>;
    static constexpr const char* Endpoint = "playerData/sync/v1";
    static constexpr const char* FileName = "KoGsSyncRequestData";

    VO_FIELD(VoString, adk);
    VO_FIELD(VoString, escapedPlayerDataJson, VoValidityChecks::Optional);
    VO_FIELD(VoString, syncPlayerDataId);
    VO_FIELD(VoString, prevPlayerDataId);
    VO_FIELD(VoInt, resetId);
    // No enum kind: built from its checks alone.
    VO_FIELD(VoStringBackedEnum<VoSyncAction>, action, VoValidityChecks::Optional);

    // Throws std::runtime_error when the player has no current ADK or an empty one.
    KoGsSyncRequestData(const std::string& syncPlayerDataId, const Text& playerDataJson, VoSyncAction action,
                        const std::string& prevPlayerDataId, int resetId);
    KoGsSyncRequestData();
};

class KoGsSyncResponseData : public KoGsResponseData {
public:
    static constexpr const char* ServerErrorAnotherDeviceUpdatedFirst = "Another_Device_Updated_First";
    static constexpr const char* ServerErrorAccountWasReset = "Account_Was_Reset";

    VO_FIELD(VoString, escapedPlayerDataJson, VoValidityChecks::Optional);
    VO_FIELD(VoString, playerDataId, VoValidityChecks::Optional | VoValidityChecks::NotEmpty);
    VO_FIELD(VoInt, resetId, VoValidityChecks::Optional | VoValidityChecks::Positive);
    // No enum kind: a name that is no member leaves the type default of a
    // plain validator, undefined.
    VO_FIELD(VoStringBackedEnum<VoSyncAction>, action, VoValidityChecks::Optional);

    explicit KoGsSyncResponseData(const std::string& errorText = std::string());
    void Decode(const VoServerHttpResponse& response);
    // A reset id, when given, is 1 or more.
    bool IsDataValid() const override;
    std::optional<std::string> GetUnescapedPlayerData() const;
    std::shared_ptr<KoPlayerData> PlayerData();

private:
    bool _decoded = false;
    std::shared_ptr<KoPlayerData> _decodedPlayerData;
};
