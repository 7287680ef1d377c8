#pragma once
// The rules of the timed events: when a configured event enters the
// player's save data, when it may start, when it completes or expires, and
// the lookups the views, dialogs and analytics use. Nothing runs on its own:
// the map hub runs one scheduling pass each time it starts or resumes,
//
//     KoGameEventUtil::ProcessEventConfigs();
//     if (auto* done = KoGameEventUtil::GetNextEventToComplete()) ...       // Completed, end dialog
//     else if (auto* next = KoGameEventUtil::GetNextEventToStart()) ...     // start dialog
//     else if (auto* over = KoGameEventUtil::GetNextEventToExpire()) ...    // Expired, end dialog
//
// and the HUD timers and progress bars only read the results. Times are UTC
// from the player record's clock (KoPlayerDataServices::UtcNow), window
// ends inclusive. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/backend/KoPlayerData.h"

class KoConfigGameEvent;
class KoConfigGameEvents;

class KoGameEventUtil {
public:
    using KoEventState = KoPlayerData::KoEventState;
    using KoEventStatus = KoEventState::KoEventStatus;

    // Analytics sends GetEventAnalytics under this key.
    static constexpr const char* AnalyticsKey = "game_events";
    // A device clock may read this much before the last pass without expiring events.
    static constexpr int ClockSetBackToleranceSeconds = 30;

    KoGameEventUtil() = delete;

    // The events file the main config names; null when it names none or the
    // file cannot be loaded (read as events disabled).
    static std::shared_ptr<KoConfigGameEvents> Config();
    // Whether events are switched on in the events file.
    static bool EventsEnabled();
    // The record of the event while events are enabled; else null.
    static KoConfigGameEvent* GetEventConfig(std::string_view eventId);

    // Adds a NotStarted state for every configured event without one,
    // removes the states of events no longer configured (their progress
    // goes), expires every running event when the device clock went back
    // by more than the tolerance, and stores the time of this pass. Nothing
    // while events are disabled.
    static void ProcessEventConfigs();

    // The player's states of that status in save order; empty while events are disabled.
    static std::vector<KoEventState*> GetEventsByStatus(KoEventStatus status);
    // The first NotStarted state whose event may start now; null for none.
    static KoEventState* GetNextEventToStart();
    // Whether the event may start now: inside its window with at least its
    // joining time left, the player within its puzzle bounds, its required
    // task complete, and no event of its type running.
    static bool CanStartEvent(const KoConfigGameEvent& event);
    // The first InProgress state that earned all its levels; null for none.
    static KoEventState* GetNextEventToComplete();
    // The first InProgress state whose end time has passed; null for none.
    static KoEventState* GetNextEventToExpire();
    // The player's state of that event; null for none or while events are disabled.
    static KoEventState* GetEventById(std::string_view eventId);

    // A compact JSON list, one object per stored state whatever events'
    // switch says: "event_id", "progress", "status" and, while the event is
    // configured, "event_type".
    static std::string GetEventAnalytics();

private:
    static KoConfigGameEvent* ConfigOf(const KoEventState& state);
};
