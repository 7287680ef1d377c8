#include "game/backend/KoPlayerManager.h"

#include "engine/core/app/VoPlayerManager.h"
#include "game/backend/KoPlayerData.h"

VoPlayer& KoPlayerManager::CurrentPlayer() { return VoPlayerManager::Instance().CurrentPlayer(); }

KoPlayerData* KoPlayerManager::Data() { return CurrentPlayer().GetData<KoPlayerData>(); }
