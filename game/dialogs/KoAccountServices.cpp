#include "game/dialogs/KoAccountServices.h"

#include "engine/assets/VoAssetBundleUtils.h"
#include "engine/assets/VoNetwork.h"
#include "game/backend/KoBackgroundTask.h"
#include "game/backend/KoBgTaskHlv.h"
#include "game/backend/KoHlvSdk.h"
#include "game/backend/KoLumoRecords.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoPromoCodeManager.h"
#include "game/meta/KoFlowNeighbours.h"

namespace {

std::shared_ptr<IKoAccountServices>& Installed() {
    static std::shared_ptr<IKoAccountServices> services;
    return services;
}

KoHlvSdkLogin* SdkLogin() {
    KoHlvSdk* sdk = KoHlvSdk::TryGetInstance();
    return sdk != nullptr ? sdk->SdkLogin.get() : nullptr;
}

}  // namespace

IKoAccountServices& KoAccountServices::Get() {
    static KoShippedAccountServices shipped;
    IKoAccountServices* installed = Installed().get();
    return installed != nullptr ? *installed : shipped;
}

void KoAccountServices::Set(std::shared_ptr<IKoAccountServices> services) { Installed() = std::move(services); }

bool KoShippedAccountServices::IsAuthenticated() { return KoPlayerManager::IsAuthenticated(); }

std::shared_ptr<KoBackgroundTask> KoShippedAccountServices::Login(LoginType type, const std::string& uiTag) {
    return KoFlowNeighbours::Get().Login(static_cast<KoLoginType>(static_cast<int>(type)), uiTag);
}

std::shared_ptr<KoBackgroundTask> KoShippedAccountServices::Logout() {
    auto task = std::make_shared<KoBackgroundTask>();
    task->SummaryString = "Logout";
    task->OnStart = [](KoBackgroundTask& started) { started.SetResult(KoBackgroundTaskResult::Failure(NotAvailable)); };
    return task;
}

std::shared_ptr<KoBgTaskHlvProfile> KoShippedAccountServices::PresentProfileUi(const std::string&) {
    return std::make_shared<KoBgTaskHlvProfile>(KoBackgroundTaskResult::Success());
}

void KoShippedAccountServices::ResolveAdkConflict(const std::shared_ptr<KoAdkConflictEntry>&,
                                                  ResolveCompletion completion) {
    if (completion) completion(std::make_exception_ptr(std::runtime_error(NotAvailable)));
}

std::optional<std::string> KoShippedAccountServices::CurrentLumoAdk() {
    KoHlvSdkLogin* login = SdkLogin();
    return login != nullptr ? login->CurrentLumoAdk() : std::nullopt;
}

std::optional<std::string> KoShippedAccountServices::CurrentLumoId() {
    KoHlvSdkLogin* login = SdkLogin();
    std::shared_ptr<KoLumoUserData> user = login != nullptr ? login->LumoUserData() : nullptr;
    return user != nullptr ? user->CurrentLumoId : std::nullopt;
}

void KoShippedAccountServices::RequestPromoCode(const std::string&, PromoResponseHandler handler) {
    auto response = std::make_shared<KoPromoResponse>();
    response->ErrorCode = static_cast<int>(KoPromoCodeManager::PromoErrorCode::InvalidResponse);
    response->ErrorMessage = NotAvailable;
    if (handler) handler(std::move(response));
}

bool KoShippedAccountServices::IsNetworkAvailable() { return VoNetwork::Instance().IsNetworkAvailable(); }

bool KoShippedAccountServices::IsNetworkAvailableNow() { return VoNetwork::Instance().IsNetworkAvailableNow(); }

bool KoShippedAccountServices::IsMobilePlatform() {
    const std::string platform = VoAssetBundleUtils::GetActivePlatformId();
    return platform == "Android" || platform == "iOS";
}

void KoShippedAccountServices::ShowPrivacy() { KoHlvSdk::Instance().ShowPrivacy(); }

void KoShippedAccountServices::ShowSupport() { KoHlvSdk::Instance().ShowSupport(); }

void KoShippedAccountServices::ShowTerms() { KoHlvSdk::Instance().ShowTerms(); }
