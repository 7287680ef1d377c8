/*
 * Sends an access token and an app id to the identity service as a JSON POST and turns the reply
 * into a record for the caller's callback. Both lookups share Send and differ only in the
 * endpoint; Send builds the body, takes the current address from LumoRestUrl and has Decode fill
 * the record. Transport and HTTP failures go into the same error object as the service's own
 * errors, so they are read through the same accessors.
 */
#include "game/backend/KoLumo.h"

#include <mutex>

#include "engine/server/VoServerHttpRequest.h"
#include "game/backend/KoGameServer.h"
#include "game/backend/KoGameServerRecords.h"
#include "platform/social/LumoAppDataKeysManager.h"
#include "platform/social/LumoSocial.h"

namespace {

// The function-local statics here and in UrlOverride are built on first use, so a call made while
// another unit's statics are being initialized finds them ready. LumoRestUrl and its test setter
// both hold this lock while they touch the override.
std::mutex& UrlLock() {
    static std::mutex lock;
    return lock;
}

std::optional<std::string>& UrlOverride() {
    static std::optional<std::string> url;
    return url;
}

}  // namespace

// -- records ------------------------------------------------------------------------------

LumoGetIdRequestData::LumoGetIdRequestData(const Text& accessToken, const Text& appId)
    : KoLumoRequestData("KoLumoRequestData", VoValidityChecks::Default) {
    // Read-only for everyone else: the request sets it once, here.
    token->VoString::SetValue(accessToken);
    app->SetString("uuid", appId);
}

// Only a string counts as a message. Without one IsError is false, even when the error object
// carries a code.
std::optional<std::string> KoLumoResponseData::ErrorMessage() const {
    if (error->IsNullOrUndefined() || !error->ContainsString("message")) return std::nullopt;
    return error->GetString("message");
}

void KoLumoResponseData::SetErrorMessage(const std::optional<std::string>& message) {
    if (message) error->SetString("message", message);
}

// Zero stands for a missing or non-numeric code as well as for a code of 0, so it does not show by
// itself that the call succeeded.
int KoLumoResponseData::ErrorCode() const {
    if (error->IsNullOrUndefined() || !error->ContainsNumber("code")) return 0;
    return error->GetInt("code");
}

void LumoGetIdResponseData::Decode(const VoServerHttpResponse& response) {
    // A reply that arrived with an error status is no transport error: its
    // body and status speak for it.
    const std::shared_ptr<const VoWebException> failure = response.GetException();
    if (failure != nullptr && failure->Status() != VoWebExceptionStatus::ProtocolError &&
        !response.ErrorMessage().empty()) {
        SetErrorMessage(response.ErrorMessage());
    }
    const std::optional<std::string> body = response.DataAsString();
    if (body) DecodeJson(*body, VoValueSource::Downloaded);
    // The service's own message wins over the status name: a 400 whose body has the error message
    // "bad token" keeps "bad token", while a 404 whose body has no error message gets the name of
    // status 404.
    if (!IsError() && response.HttpStatus() != 200) SetErrorMessage(KoHttpStatusName(response.HttpStatus()));
    // A reply without a body is an error, even without a transport error.
    if (!body) SetErrorMessage(response.ErrorMessage());
}

// -- calls ----------------------------------------------------------------------------------

std::string KoLumo::LumoRestUrl() {
    // Returned as a copy made under the lock, so a later change of the override cannot touch a
    // request already being built.
    std::lock_guard<std::mutex> lock(UrlLock());
    return UrlOverride().value_or(DefaultLumoRestUrl);
}

void KoLumo::SetLumoRestUrlForTests(std::optional<std::string> url) {
    std::lock_guard<std::mutex> lock(UrlLock());
    UrlOverride() = std::move(url);
}

std::shared_ptr<VoServerHttpRequest> KoLumo::Send(const char* endpoint, const std::optional<std::string>& accessToken,
                                                  const std::optional<std::string>& appId,
                                                  LumoGetIdResponseData::OnResponse callback) {
    // The request record lives only for this call: it is turned into JSON text before
    // DoGenericRequest is entered, and the reply handler keeps nothing but the callback.
    LumoGetIdRequestData request(accessToken, appId);
    return KoGameServer::Instance().DoGenericRequest(
        LumoRestUrl(), VoServerHttpRequest::RequestType::POST, endpoint, VoHttpHeaders(), request.ToRequestJson(),
        [callback = std::move(callback)](std::shared_ptr<VoServerHttpResponse> response, bool) {
            // Made before the null check, so the callback gets a record even when there is no
            // response to decode.
            auto record = std::make_shared<LumoGetIdResponseData>();
            if (response != nullptr) record->Decode(*response);
            if (callback) callback(std::move(record));
        });
}

std::shared_ptr<VoServerHttpRequest> KoLumo::GetLumoIdFromToken(const std::optional<std::string>& accessToken,
                                                                const std::optional<std::string>& appId,
                                                                LumoGetIdResponseData::OnResponse callback) {
    return Send(LumoGetIdRequestData::GetIdEndpoint, accessToken, appId, std::move(callback));
}

std::shared_ptr<VoServerHttpRequest> KoLumo::GetLumoIdentitiesFromToken(const std::optional<std::string>& accessToken,
                                                                        const std::optional<std::string>& appId,
                                                                        LumoGetIdResponseData::OnResponse callback) {
    return Send(LumoGetIdRequestData::GetIdentitiesEndpoint, accessToken, appId, std::move(callback));
}

void KoLumo::FetchAndLogCurrentAdkState() {
    // One shared callback; the state is for whoever watches the native log.
    static const LumoAppDataKeyStateCallback onState = [](const lumo_detail::Text&, const lumo_detail::Texts&,
                                                          const lumo_detail::Texts&, const lumo_detail::Text&) {};
    LumoAppDataKeysManager::FetchCurrentState(onState);
}

void KoLumo::Debug_SetLumoLogLevel(LumoLogLevel level) {
    // The level is passed on by its enum name, Warn as "Warn", and not as the number 2.
    LumoSettings::SetSetting(std::string(LogLevelSetting),
                             std::string(VoEnumDescriptionOf<LumoLogLevel>().NameOf(static_cast<int>(level))));
}
