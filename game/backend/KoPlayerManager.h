#pragma once
// The game's way to the current player and that player's save record. The
// engine's player manager holds the profile; the record is loaded on first
// access.

#include "engine/core/app/VoPlayer.h"

class KoPlayerData;

class KoPlayerManager {
public:
    static constexpr const char* Name = "KoPlayerManager";

    KoPlayerManager() = delete;

    static VoPlayer& CurrentPlayer();
    // The current record as KoPlayerData; asserts and gives null when the
    // profile holds another record type.
    static KoPlayerData* Data();
    // The social login holds a user, and that user is signed in (not a guest);
    // false before the SDK glue is up.
    static bool IsAuthenticated();
};
