#pragma once
// Small operations around the social identity service: two REST calls that
// ask which user (and which linked identities) an access token belongs to,
// a diagnostic fetch of the social SDK's app-data-key state and a setter of
// its log level. Diagnostics and tools; no game flow calls them.
//
//   KoLumo::GetLumoIdFromToken(token, appId, [](std::shared_ptr<LumoGetIdResponseData> reply) {
//       if (!reply->IsError()) ... reply->data ...
//   });
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"
#include "engine/core/reflection/VoEnumDescription.h"

class VoServerHttpRequest;
class VoServerHttpResponse;

class KoLumoRequestData : public VoClientConfigFile {
public:
    static constexpr const char* FolderName = "Config";
    KoLumoRequestData(const std::string& configName, VoValidityChecks checks)
        : VoClientConfigFile(configName, checks, FolderName) {}

    // Compact JSON of the fields, keys in field order.
    std::string ToRequestJson() { return ToJsonString(0, VoValueSource::Any); }
};

// {"token": access token, "app": {"uuid": social app id}}
class LumoGetIdRequestData : public KoLumoRequestData {
public:
    using Text = std::optional<std::string>;
    static constexpr const char* GetIdEndpoint = "/v5/server/token/user";
    static constexpr const char* GetIdentitiesEndpoint = "/v5/server/token/user/identities";

    VO_FIELD(VoReadOnlyString, token, VoValidityChecks::Default);
    VO_FIELD(VoJsonDictionary, app, VoValidityChecks::Default);

    LumoGetIdRequestData(const Text& accessToken, const Text& appId);
};

class KoLumoResponseData : public VoClientConfigFile {
public:
    static constexpr const char* FolderName = "Config";

    // The service's error object: "message" and "code".
    VO_FIELD(VoJsonDictionary, error, VoValidityChecks::Optional);

    // The error's "message", or none.
    std::optional<std::string> ErrorMessage() const;
    // Stores a message in the error object; none changes nothing.
    void SetErrorMessage(const std::optional<std::string>& message);
    bool IsError() const { return ErrorMessage().has_value(); }
    // The error's "code", or 0.
    int ErrorCode() const;

protected:
    KoLumoResponseData(const std::string& configName, VoValidityChecks checks)
        : VoClientConfigFile(configName, checks, FolderName) {}
};

class LumoGetIdResponseData : public KoLumoResponseData {
public:
    using OnResponse = std::function<void(std::shared_ptr<LumoGetIdResponseData> response)>;
    static constexpr const char* ConfigName = "LumoGetIdResponseData";

    // The service's answer.
    VO_FIELD(VoJsonDictionary, data, VoValidityChecks::Optional);

    explicit LumoGetIdResponseData(VoValidityChecks checks = VoValidityChecks::Default)
        : KoLumoResponseData(ConfigName, checks) {}

    // The reply's body into the record; a transport error, a status other
    // than 200 or a missing body leave an error message.
    void Decode(const VoServerHttpResponse& response);
};

class KoLumo {
public:
    KoLumo() = delete;

    VO_NESTED_ENUM(LumoLogLevel, "Quorvalen.Game.Backend", Quiet = 0, Error = 1, Warn = 2, Info = 3, Verbose = 4,
                   Debug = 5);

    static constexpr const char* Name = "KoLumo";
    // The social service's public REST address (scheme and host).
    static constexpr const char* DefaultLumoRestUrl = "https://rest.lumo.quorv.example";
    static constexpr const char* LogLevelSetting = "LumoSettings.General.LogLevel";

    static std::string LumoRestUrl();
    // Tests point the calls at a peer; none puts back the default.
    static void SetLumoRestUrlForTests(std::optional<std::string> url);

    // The started request (null when nothing was sent); the callback, when
    // given, receives the record once.
    static std::shared_ptr<VoServerHttpRequest> GetLumoIdFromToken(const std::optional<std::string>& accessToken,
                                                                   const std::optional<std::string>& appId,
                                                                   LumoGetIdResponseData::OnResponse callback);
    static std::shared_ptr<VoServerHttpRequest> GetLumoIdentitiesFromToken(
        const std::optional<std::string>& accessToken, const std::optional<std::string>& appId,
        LumoGetIdResponseData::OnResponse callback);
    static void FetchAndLogCurrentAdkState();
    static void Debug_SetLumoLogLevel(LumoLogLevel level);
    static void Log(const std::string&) {}

private:
    static std::shared_ptr<VoServerHttpRequest> Send(const char* endpoint,
                                                     const std::optional<std::string>& accessToken,
                                                     const std::optional<std::string>& appId,
                                                     LumoGetIdResponseData::OnResponse callback);
};
