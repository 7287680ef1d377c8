#include "game/backend/KoPlayerManager.h"

#include "engine/core/app/VoPlayerManager.h"
#include "game/backend/KoHlvSdk.h"
#include "game/backend/KoPlayerData.h"

VoPlayer& KoPlayerManager::CurrentPlayer() { return VoPlayerManager::Instance().CurrentPlayer(); }

KoPlayerData* KoPlayerManager::Data() { return CurrentPlayer().GetData<KoPlayerData>(); }

bool KoPlayerManager::IsAuthenticated() {
    const std::shared_ptr<KoLumoUserData> user = KoHlvSdk::Instance().SdkLogin->LumoUserData();
    return user != nullptr && user->Authenticated;
}
