/*
 * Gives the game flow one replaceable object for the services it calls, and replaceable factories
 * for the states it enters. The installed object, the factories and the loading priority live in
 * function-local statics that the static methods of KoFlowNeighbours and KoFlowStates read and
 * write without a lock. Get creates the shipped implementation on first need, and that one
 * forwards its calls to the managers, some of them only when the manager exists. Factories have to
 * be set before the matching New call, except for the forced update, which has a default.
 */
#include "game/meta/KoFlowNeighbours.h"

#include "engine/assets/VoAssetBundleManager.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/manager/VoConfigManager.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "engine/core/pools/VoObjectPool.h"
#include "engine/core/states/VoState.h"
#include "engine/presentation/VoAdjustDragThresholdByDPI.h"
#include "engine/presentation/VoLocalizationManager.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/assets/KoDlcManager.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoBackgroundTask.h"
#include "game/backend/KoBgTasks.h"
#include "game/backend/KoGameServer.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/meta/KoStateForcedUpdate.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Texture2D.h"

namespace {

// Created on first call, so it is ready even when used during static initialisation. The reference
// lets Get and Set work on the same slot.
std::shared_ptr<IKoFlowNeighbours>& Installed() {
    static std::shared_ptr<IKoFlowNeighbours> installed;
    return installed;
}

// Only a remembered value; nothing here passes it on to a loader.
KoThreadPriority& Priority() {
    static KoThreadPriority priority = KoThreadPriority::BelowNormal;
    return priority;
}

// Starts as an empty function, which tests as false; the New methods rely on that to see whether a
// factory was set.
KoFlowStates::Factory& ForcedUpdateFactory() {
    static KoFlowStates::Factory factory;
    return factory;
}

KoFlowStates::Factory& IntroducingPuzzleFactory() {
    static KoFlowStates::Factory factory;
    return factory;
}

KoFlowStates::Factory& DownloadFailedDialogFactory() {
    static KoFlowStates::Factory factory;
    return factory;
}

// Kept apart from the other factories because this one takes the title and message.
KoFlowStates::ErrorDialogFactory& TheErrorDialogFactory() {
    static KoFlowStates::ErrorDialogFactory factory;
    return factory;
}

}  // namespace

// The reference stays valid only while the object is installed or owned elsewhere, so fetch it
// again after a Set instead of holding on to it.
IKoFlowNeighbours& KoFlowNeighbours::Get() {
    std::shared_ptr<IKoFlowNeighbours>& installed = Installed();
    if (!installed) installed = std::make_shared<KoShippedFlowNeighbours>();
    return *installed;
}

// Null only empties the slot; the next Get then builds a new shipped object.
void KoFlowNeighbours::Set(std::shared_ptr<IKoFlowNeighbours> neighbours) { Installed() = std::move(neighbours); }

KoThreadPriority KoFlowNeighbours::BackgroundLoadingPriority() { return Priority(); }

// The previous value is not kept, so a caller that wants to restore it must read it first.
void KoFlowNeighbours::SetBackgroundLoadingPriority(KoThreadPriority priority) { Priority() = priority; }

std::shared_ptr<VoState> KoFlowStates::NewForcedUpdate() {
    // The first pair of parentheses fetches the slot and the second calls the factory. The test
    // comes first because calling an empty std::function throws std::bad_function_call.
    return ForcedUpdateFactory() ? ForcedUpdateFactory()() : std::make_shared<KoStateForcedUpdate>();
}

std::shared_ptr<VoState> KoFlowStates::NewIntroducingPuzzle() {
    // Null without a factory, and a factory may return null too, so the caller has to check the
    // result.
    return IntroducingPuzzleFactory() ? IntroducingPuzzleFactory()() : nullptr;
}

std::shared_ptr<VoState> KoFlowStates::NewDownloadFailedDialog() {
    return DownloadFailedDialogFactory() ? DownloadFailedDialogFactory()() : nullptr;
}

std::shared_ptr<VoState> KoFlowStates::NewErrorDialog(const std::string& title, const std::string& message) {
    return TheErrorDialogFactory() ? TheErrorDialogFactory()(title, message) : nullptr;
}

// Passing an empty function clears the factory, after which NewDownloadFailedDialog returns null
// again.
void KoFlowStates::SetDownloadFailedDialogFactory(Factory factory) {
    DownloadFailedDialogFactory() = std::move(factory);
}

void KoFlowStates::SetErrorDialogFactory(ErrorDialogFactory factory) { TheErrorDialogFactory() = std::move(factory); }

// An empty function here brings back the default KoStateForcedUpdate.
void KoFlowStates::SetForcedUpdateFactory(Factory factory) { ForcedUpdateFactory() = std::move(factory); }

void KoFlowStates::SetIntroducingPuzzleFactory(Factory factory) { IntroducingPuzzleFactory() = std::move(factory); }

// ---- shipped ----

void KoShippedFlowNeighbours::StartBackEnd() { KoBackEnd::Start(); }

void KoShippedFlowNeighbours::TouchGameServer() { KoGameServer::Touch(); }

std::shared_ptr<KoBackgroundTask> KoShippedFlowNeighbours::Login(KoLoginType type, const std::string& uiTag) {
    // The type is converted by number, so both enums must keep the same values: Restart, for
    // example, arrives as the SDK login type with value 1. Reordering either one would change the
    // log-in without a compile error.
    return KoPlayerManager::Instance().Login(static_cast<KoHlvSdkLogin::LoginType>(static_cast<int>(type)), uiTag,
                                             nullptr);
}

bool KoShippedFlowNeighbours::IsAuthenticated() { return KoPlayerManager::IsAuthenticated(); }

bool KoShippedFlowNeighbours::IsContentDownloadTask(const KoBackgroundTask& task) {
    // Decided by the task's runtime type, so a class derived from KoBgTaskDownloadBundles counts
    // as well.
    return dynamic_cast<const KoBgTaskDownloadBundles*>(&task) != nullptr;
}

int KoShippedFlowNeighbours::MinBuildNumber() { return platform::Preferences::GetInt(MinBuildNumberKey, 0); }

void KoShippedFlowNeighbours::SaveCurrentPlayer() { VoApplication::SaveCurrentPlayer(); }

void KoShippedFlowNeighbours::TrySchedulePlayerDataSync(bool dirtyDataOnly, bool ignoreThrottle, bool suppressSend) {
    // Checked first so that an early call does nothing when there is no player manager.
    if (VoLockedSingleton<KoPlayerManager>::TryGetInstance() != nullptr)
        KoPlayerManager::TrySchedulePlayerDataSync(dirtyDataOnly, ignoreThrottle, suppressSend);
}

bool KoShippedFlowNeighbours::TryPromotePlayerData(bool skipUnsafePromotion) {
    KoPlayerManager* manager = VoLockedSingleton<KoPlayerManager>::TryGetInstance();
    // Without a manager the result is false, the same as when nothing was promoted.
    return manager != nullptr && manager->TryPromotePlayerData(skipUnsafePromotion);
}

int KoShippedFlowNeighbours::ProgressAdventureNumber() {
    KoPlayerData* data = KoPlayerManager::Data();
    // Without player data the answer is 1, the number that belongs to map index 0.
    return data != nullptr ? data->GetProgressAdventureNumber() : 1;
}

bool KoShippedFlowNeighbours::IsConfigReadyForPromotion() {
    return VoConfigManager::Instance().IsConfigReadyForPromotion();
}

void KoShippedFlowNeighbours::PromotePendingConfig() { VoConfigManager::Instance().PromotePendingConfig(); }

bool KoShippedFlowNeighbours::HasMissingBundles(const KoDownloadCriteria& criteria) {
    // Relies on the manager returning null, not an empty result, when nothing is missing.
    return KoDlcManager::Instance().GetMissingBundlesForDownloadCriteria(criteria) != nullptr;
}

bool KoShippedFlowNeighbours::DidPromoteBundles() { return KoDlcManager::Instance().DidPromoteBundles(); }

void KoShippedFlowNeighbours::UnloadAllBundles() { VoAssetBundleManager::Instance().UnloadAllBundles(false); }

void KoShippedFlowNeighbours::AutoUnloadAllBundles() { VoAssetBundleManager::Instance().AutoUnloadAllBundles(false); }

void KoShippedFlowNeighbours::ClearObjectPools() { VoObjectPool<>::ClearAll(); }

void KoShippedFlowNeighbours::UnloadSound() {
    // Does nothing without a live sound manager; the shared pointer keeps it alive during the
    // call.
    if (std::shared_ptr<VoSoundManager> sound = VoSoundManager::LiveInstance()) sound->Unload();
}

void KoShippedFlowNeighbours::ClearSoundFollowTransform() {
    if (std::shared_ptr<VoSoundManager> sound = VoSoundManager::LiveInstance()) sound->SetFollowTransform(nullptr);
}

void KoShippedFlowNeighbours::KillAllMatchControllers(KoPuzzleController& controller) {
    controller.KillAllMatchControllers();
}

void KoShippedFlowNeighbours::UnloadAllAssets() { VoAssetDatabase::UnloadAllAssets(); }

void KoShippedFlowNeighbours::ResetCachedText() { VoLocalizationManager::Instance().ResetCachedText(); }

void KoShippedFlowNeighbours::ResetEventSystem() {
    // Skipped when there is no adjuster, so it can be called before one exists.
    if (VoAdjustDragThresholdByDPI* adjuster = VoAdjustDragThresholdByDPI::Instance()) adjuster->ResetEventSystem();
}

void KoShippedFlowNeighbours::UnloadAsset(platform::EngineObject& asset) {
    // Only textures are destroyed. For another kind of asset the pointer cast gives null and the
    // call does nothing; after a texture was passed, the caller must not use the reference again.
    if (auto* texture = dynamic_cast<platform::Texture2D*>(&asset)) platform::Texture2D::Destroy(texture);
}
