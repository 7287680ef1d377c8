/*
 * Forwards the account dialogs' calls to process-wide singletons and reshapes what comes back into
 * the dialogs' own small records. Most methods pass straight through; the work lies in the
 * conflict and promo-code paths. PlayerDataConflicts copies the server's entries out under their
 * ADK, and ResolveAdkConflict later uses that key to find the server's entry again.
 * RequestPromoCode turns the client's reply into a KoPromoResponse through KoPromoResponseOf. The
 * installed replacement, if any, is the only state that changes here.
 */
#include "game/dialogs/KoAccountServices.h"

#include <exception>
#include <stdexcept>
#include <boost/json.hpp>

#include "engine/core/base/VoDebug.h"

#include "engine/assets/VoAssetBundleUtils.h"
#include "engine/assets/VoNetwork.h"
#include "game/backend/KoBackgroundTask.h"
#include "game/backend/KoBgTaskHlv.h"
#include "game/backend/KoBgTasks.h"
#include "game/backend/KoGameServerRecords.h"
#include "game/backend/KoHlvSdk.h"
#include "game/backend/KoLumoRecords.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoPromoCodeManager.h"

namespace {

std::shared_ptr<IKoAccountServices>& Installed() {
    static std::shared_ptr<IKoAccountServices> services;
    return services;
}

// Null both without an SDK and while the SDK holds no login; the SDK keeps ownership.
KoHlvSdkLogin* SdkLogin() {
    KoHlvSdk* sdk = KoHlvSdk::TryGetInstance();
    return sdk != nullptr ? sdk->SdkLogin.get() : nullptr;
}

}  // namespace

IKoAccountServices& KoAccountServices::Get() {
    // Built on the first call and kept until the program ends, so a reference to it stays valid
    // across Set; a reference to an installed object may die with the next Set.
    static KoShippedAccountServices shipped;
    IKoAccountServices* installed = Installed().get();
    return installed != nullptr ? *installed : shipped;
}

void KoAccountServices::Set(std::shared_ptr<IKoAccountServices> services) { Installed() = std::move(services); }

bool KoShippedAccountServices::IsAuthenticated() { return KoPlayerManager::IsAuthenticated(); }

std::shared_ptr<KoBackgroundTask> KoShippedAccountServices::Login(LoginType type, const std::string& uiTag) {
    return KoPlayerManager::Instance().Login(type, uiTag, nullptr);
}

std::shared_ptr<KoBackgroundTask> KoShippedAccountServices::Logout() {
    return KoPlayerManager::Instance().Logout(nullptr);
}

std::shared_ptr<KoBgTaskHlvProfile> KoShippedAccountServices::PresentProfileUi(const std::string& uiTag) {
    return KoPlayerManager::Instance().PresentProfileUi(uiTag, nullptr);
}

KoAdkConflicts KoShippedAccountServices::PlayerDataConflicts() {
    KoAdkConflicts conflicts;
    std::shared_ptr<KoGsConflictData> data = KoPlayerManager::Instance().PlayerDataConflicts();
    if (data == nullptr) return conflicts;
    for (const auto& [adk, entry] : data->Entries()) {
        auto copy = std::make_shared<KoAdkConflictEntry>();
        copy->Key = adk;
        // A null server entry is still listed under its key, with null PlayerData, so IsNullEntry
        // is true for it.
        copy->PlayerData = entry != nullptr ? entry->PlayerData() : nullptr;
        conflicts.emplace_back(adk, std::move(copy));
    }
    return conflicts;
}

bool KoShippedAccountServices::AreAdkConflictsWaitingToBeResolved() {
    return KoPlayerManager::Instance().AreAdkConflictsWaitingToBeResolved();
}

void KoShippedAccountServices::ResolveAdkConflict(const std::shared_ptr<KoAdkConflictEntry>& entry,
                                                  ResolveCompletion completion) {
    std::shared_ptr<KoConflictDataResponseEntry> serverEntry;
    // A null entry skips the lookup and reaches the player manager as a null server entry.
    if (entry != nullptr) {
        // The dialog's copy holds only the key and the player data, so the server's entry is
        // fetched afresh. The conflict data may be gone by now or lack the key; ForAdk then makes
        // an entry from the key alone.
        const std::shared_ptr<KoGsConflictData> data = KoPlayerManager::Instance().PlayerDataConflicts();
        serverEntry = data != nullptr ? data->Find(entry->Key) : nullptr;
        if (serverEntry == nullptr) serverEntry = KoConflictDataResponseEntry::ForAdk(entry->Key);
        if (serverEntry == nullptr) {
            if (completion)
                completion(std::make_exception_ptr(std::runtime_error("The chosen ADK cannot be selected")));
            // Going on from here would pass null, which is the same call as for a null entry; the
            // completion has already received the failure instead.
            return;
        }
    }
    KoPlayerManager::Instance().ResolveAdkConflict(serverEntry, std::move(completion));
}

std::optional<std::string> KoShippedAccountServices::CurrentLumoAdk() {
    KoHlvSdkLogin* login = SdkLogin();
    return login != nullptr ? login->CurrentLumoAdk() : std::nullopt;
}

std::optional<std::string> KoShippedAccountServices::CurrentLumoId() {
    std::shared_ptr<KoLumoUserData> user = KoPlayerManager::Instance().LumoUserData();
    return user != nullptr ? user->CurrentLumoId : std::nullopt;
}

void KoShippedAccountServices::RequestPromoCode(const std::string& code, PromoResponseHandler handler) {
    KoPromoCodeManager* client = nullptr;
    // Instance may throw; the exception is logged and leaves the client null, so the caller gets
    // an answer through the handler rather than an exception.
    try {
        client = &KoPromoCodeManager::Instance();
    } catch (const std::exception& error) {
        VoDebug::LogError("{0}", std::string("No promo-code client: ") + error.what());
    }
    if (client == nullptr) {
        auto response = std::make_shared<KoPromoResponse>();
        response->ErrorCode = static_cast<int>(KoPromoCodeManager::PromoErrorCode::InvalidResponse);
        response->ErrorMessage = NotAvailable;
        // On this path the handler runs before RequestPromoCode returns, so callers must have
        // their own state ready before the call.
        if (handler) handler(std::move(response));
        return;
    }
    // The callback owns the handler until the client replies; the reply is only borrowed while it
    // is converted.
    client->RequestPromoCode(
        code, [handler = std::move(handler)](std::shared_ptr<KoPromoCodeManager::KoPromoResponseData> reply) {
            if (handler) handler(KoPromoResponseOf(reply.get()));
        });
}

// The two failure branches return early and leave Rewards null. A null reply becomes
// InvalidResponse without a message.
std::shared_ptr<KoPromoResponse> KoPromoResponseOf(KoPromoCodeManager::KoPromoResponseData* reply) {
    auto response = std::make_shared<KoPromoResponse>();
    if (reply == nullptr) {
        response->ErrorCode = static_cast<int>(KoPromoCodeManager::PromoErrorCode::InvalidResponse);
        return response;
    }
    if (reply->IsError()) {
        response->ErrorCode = reply->ErrorCode();
        response->ErrorMessage = reply->ErrorMessage();
        return response;
    }
    // The rewards are a free value of the reply: read again as consumables.
    if (VoValue* rewards = reply->FindChild("rewards")) {
        // The value is encoded back to JSON so that a typed list can decode it. Anything but an
        // array, such as "rewards": {}, leaves Rewards null without making the response an error.
        std::optional<boost::json::value> node = rewards->Encode(VoValueSource::Any);
        if (node && node->is_array()) {
            auto list = VoValue::CreateInstanceFromType<VoList<KoConsumable>>();
            list->Decode(*node, VoValueSource::Downloaded);
            // The list is attached only when it decoded without an exception, so a half-read list
            // never reaches the dialogs; a failed decode looks the same as a reply without
            // rewards.
            if (list->DecodeException() == nullptr) response->Rewards = std::move(list);
        }
    }
    return response;
}

bool KoShippedAccountServices::IsNetworkAvailable() { return VoNetwork::Instance().IsNetworkAvailable(); }

bool KoShippedAccountServices::IsNetworkAvailableNow() { return VoNetwork::Instance().IsNetworkAvailableNow(); }

bool KoShippedAccountServices::IsMobilePlatform() {
    const std::string platform = VoAssetBundleUtils::GetActivePlatformId();
    // The match is exact and case-sensitive: "iOS" counts as mobile, "ios" or a desktop id does
    // not.
    return platform == "Android" || platform == "iOS";
}

void KoShippedAccountServices::ShowPrivacy() { KoHlvSdk::Instance().ShowPrivacy(); }

void KoShippedAccountServices::ShowSupport() { KoHlvSdk::Instance().ShowSupport(); }

void KoShippedAccountServices::ShowTerms() { KoHlvSdk::Instance().ShowTerms(); }
