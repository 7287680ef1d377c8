#include "game/backend/KoPlayerManager.h"

#include "engine/core/app/VoPlayerManager.h"
#include "game/backend/KoHlvSdk.h"
#include "game/backend/KoPlayerData.h"

VoPlayer& KoPlayerManager::CurrentPlayer() { return VoPlayerManager::Instance().CurrentPlayer(); }

KoPlayerData* KoPlayerManager::Data() { return CurrentPlayer().GetData<KoPlayerData>(); }

bool KoPlayerManager::IsAuthenticated() {
    // Before the back end starts the SDK glue there is no social login.
    const KoHlvSdk* sdk = KoHlvSdk::TryGetInstance();
    if (sdk == nullptr) return false;
    const std::shared_ptr<KoLumoUserData> user = sdk->SdkLogin->LumoUserData();
    return user != nullptr && user->Authenticated;
}
