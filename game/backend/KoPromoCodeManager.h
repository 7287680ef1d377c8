#pragma once
// The client of the promo-code service: one signed GET per code, and a reply
// whose body is trusted only when its own signature checks out with the
// environment's shared key. Its error codes also pick the promo-code texts
// of ErrorStrings.
//
//   KoPromoCodeManager::Instance().RequestPromoCode(code, [](auto reply) {
//       if (!reply->IsError()) ... reply->FindChild("rewards") ...
//   });
//
// The code is outside input: each path segment goes out percent-encoded, so
// no character of it can change the request target. The signature covers
// the path as given. Requests start and replies arrive on the main thread;
// Instance may be reached from any thread.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/server/VoServerHttpResponse.h"
#include "engine/server/VoServerSettings.h"

class VoServerHttpRequest;

class KoPromoCodeManager {
public:
    // A redemption's failure; the service may also answer a code of its own.
    VO_NESTED_ENUM(PromoErrorCode, "Quorvalen.Game.Backend", AccessDenied = 0, InvalidRedemption = 1, Timeout = 2,
                   InvalidResponse = 3);

    static constexpr const char* ValidationFailedMessage = "Promo code service response failed validation.";
    static constexpr const char* NotConfiguredMessage = "Promo code service is not configured.";
    static constexpr const char* GameServiceTokenSetting = "game_service_token";
    static constexpr const char* HeaderRequestId = "X-REQUEST-ID";
    static constexpr const char* HeaderRequestTs = "X-REQUEST-TS";
    static constexpr const char* HeaderResponseId = "X-RESPONSE-ID";
    static constexpr const char* HeaderResponseTs = "X-RESPONSE-TS";
    static constexpr const char* HeaderSignature = "X-SIGNATURE";

    // The service's answer: its error fields, and the rest of the body
    // (the list "rewards") as free values.
    class KoPromoResponseData : public VoClientConfigFile {
    public:
        using OnResponse = std::function<void(std::shared_ptr<KoPromoResponseData> response)>;
        static constexpr const char* FileName = "PromoResponseData";
        static constexpr const char* FolderName = "Config";

        KoPromoResponseData();
        KoPromoResponseData(const std::string& fileName, VoValidityChecks checks);

        VO_FIELD(VoInt, _errorCode, VoValidityChecks::Optional);
        VO_FIELD(VoString, _errorMessage, VoValidityChecks::Optional);

        // 0 when undefined or null.
        int ErrorCode() const;
        void SetErrorCode(int code);
        // None when undefined, null or empty.
        std::optional<std::string> ErrorMessage() const;
        // None leaves the message as it is.
        void SetErrorMessage(const std::optional<std::string>& message);
        // A code other than 0, a message, or a failed exchange: a refused
        // request (403, AccessDenied = 0) is an error even without a message.
        bool IsError() const;
        void MarkExchangeFailed() noexcept { _exchangeFailed = true; }

    private:
        bool _exchangeFailed = false;
    };

    // The singleton over the current environment's promo-code settings,
    // fixed at its creation.
    static KoPromoCodeManager& Instance();
    static KoPromoCodeManager* TryGetInstance() noexcept;

    // A client of the given service (tests; the singleton reads the settings).
    KoPromoCodeManager(std::string serviceUri, std::optional<VoSecretText> sharedKey);
    KoPromoCodeManager(const KoPromoCodeManager&) = delete;
    KoPromoCodeManager& operator=(const KoPromoCodeManager&) = delete;

    // Sends the request; the callback runs once, on the main thread. Null
    // when nothing was sent (no shared key: the reply could not be trusted).
    std::shared_ptr<VoServerHttpRequest> RequestPromoCode(const std::string& promoCode,
                                                          KoPromoResponseData::OnResponse onResponse);
    // A new request id and the three signed headers for the path as given.
    VoHttpHeaders GetRequestHeaders(const std::string& path);
    // The reply answers the latest request and is signed with the shared key.
    bool ValidateResponseHeaders(const VoHttpHeaders& headers, const std::string& responseBody) const;
    // The same against a given request id.
    bool ValidateResponseHeaders(const VoHttpHeaders& headers, const std::string& responseBody,
                                 const std::optional<std::string>& requestId) const;

    // The id of the latest request awaiting its reply; none otherwise.
    const std::optional<std::string>& RequestId() const noexcept { return _requestId; }
    const std::string& ServiceUri() const noexcept { return _promoCodeServiceUri; }

    // "/redemption/v1/gameTokens/<token>/promotions/<code>/users/<player>":
    // as signed (raw) and as sent (each segment percent-encoded).
    static std::string RedemptionPath(const std::string& token, const std::string& code, const std::string& playerId);
    static std::string EncodedRedemptionPath(const std::string& token, const std::string& code,
                                             const std::string& playerId);
    // The service's escaping of a path before it is signed.
    static std::string EscapeForSignature(const std::string& path);
    // Upper-case hexadecimal SHA-256 of the text's bytes.
    static std::string Sha256Hex(const std::string& text);
    // Whole milliseconds since 1970 UTC, rounded to nearest, ties to even.
    static long long EpochMilliseconds(long long ticks);

private:
    template <class T>
    friend class VoLockedSingleton;
    KoPromoCodeManager();

    void OnReply(const std::string& requestId, const std::shared_ptr<VoServerHttpResponse>& response,
                 const KoPromoResponseData::OnResponse& onResponse);
    static std::shared_ptr<KoPromoResponseData> RecordOf(const VoServerHttpResponse& response, bool valid);

    std::string _promoCodeServiceUri;
    std::optional<VoSecretText> _sharedKey;
    std::optional<std::string> _requestId;
    // Every request still awaiting its reply: a second request does not make
    // the first one's reply untrustworthy, so its redemption is not lost.
    std::set<std::string> _pendingIds;
    // Reply handlers of a client that is gone do nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
