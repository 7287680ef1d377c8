#pragma once
// The copy of the save record on the game server: KoPlayerData builds and
// caches requests and keeps the sync bookkeeping, KoPlayerManager schedules,
// sends, stages replies and promotes them (KoPlayerDataSync.cpp holds both).
//
// Each request is on disk before it is sent and is resent unchanged until a
// reply has been promoted or the server rejected it; each reply is on disk
// before it is applied. So a process killed at any file step continues from
// what the files say at the next schedule or screen switch.
//
//   KoPlayerManager::TrySchedulePlayerDataSync(true, false, false);  // screen switch, dialogs
//   KoPlayerManager::Instance().TryPromotePlayerData(false);         // screen switch

#include <functional>
#include <string>
#include <string_view>

class KoPlayerData;

class KoPlayerDataSync {
public:
    KoPlayerDataSync() = delete;

    // Test seam: told after each file the sync deletes ("delete cached
    // request", "delete staged response", "delete local files"); writes are
    // seen through the atomic file writer's own seam. Null removes it.
    using FileStepObserver = std::function<void(std::string_view step)>;
    static void SetFileStepObserverForTests(FileStepObserver observer);
    static void NotifyFileStep(std::string_view step);

    // Decodes the server's copy of the player data (JSON text) into the
    // record with the source Downloaded, without the record's device-only
    // values: the device never uploads them, so a copy that names them does
    // not set them. A failure is kept in the record, as a decode keeps it.
    static void DecodeServerCopy(KoPlayerData& data, const std::string& json);
};
