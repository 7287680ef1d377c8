/*
 * Decides which timed events a player has, may start, has finished or has run out of, by comparing
 * the configured events with the states in the player's save data. ProcessEventConfigs brings the
 * two into line and should run first, since the GetNext lookups see only stored states. Those
 * lookups filter the states by status, find each one's config record and return the first match
 * without changing it; moving an event to its next status is the caller's job. The config and the
 * player are fetched anew on each call, and a missing one gives an empty or null result.
 */
#include "game/meta/KoGameEventUtil.h"

#include "engine/config/values/VoJson.h"
#include "engine/core/base/DateTime.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/backend/KoPlayerDataServices.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/config/KoGameConfig.h"
#include "game/meta/KoTask.h"

namespace {

using KoEventState = KoGameEventUtil::KoEventState;
using KoEventStatus = KoGameEventUtil::KoEventStatus;

KoPlayerData* Player() { return KoPlayerManager::Data(); }

// A record without an id matches nothing, because the id looked for is wrapped in an optional that
// always holds a value.
bool IsConfigured(const KoConfigGameEvents& config, const std::string& eventId) {
    for (int i = 0; i < config.CurrentEvents->Count(); ++i) {
        const KoConfigGameEvent* record = config.CurrentEvents->Item(i);
        if (record != nullptr && record->Id->Value() == std::optional<std::string>(eventId)) return true;
    }
    return false;
}

// Accepts a possibly null record, so the lookups can pass on what ConfigOf returns. A state whose
// event has no record or has type None is passed over.
bool HasType(const KoConfigGameEvent* event) {
    return event != nullptr && event->Type->Value() != KoConfigGameEvent::EventType::None;
}

// The device clock went back past the tolerance since the last pass. A
// player never processed reads as the zero date, before which no clock can
// lie, so nothing expires.
bool ClockWentBack(const DateTime& last, const DateTime& now) {
    const TimeSpan tolerance(0, 0, KoGameEventUtil::ClockSetBackToleranceSeconds);
    if (last.Ticks() < tolerance.Ticks()) return false;
    // With a last pass at 12:00:00, a clock at 11:59:30 is still accepted and one at 11:59:29
    // counts as set back. The check above keeps the subtraction from going below the zero date.
    return now < last - tolerance;
}

}  // namespace

std::shared_ptr<KoConfigGameEvents> KoGameEventUtil::Config() {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (!config || config->GameEvents->IsNullReference()) return nullptr;
    try {
        return config->GameEvents->Value();
    } catch (const std::exception&) {
        // Another kind of file cached under the events' GUID (the content
        // check names it): no events, and the states stay as saved.
        return nullptr;
    }
}

bool KoGameEventUtil::EventsEnabled() {
    std::shared_ptr<KoConfigGameEvents> config = Config();
    return config != nullptr && config->EventsEnabled->Value();
}

KoConfigGameEvent* KoGameEventUtil::GetEventConfig(std::string_view eventId) {
    std::shared_ptr<KoConfigGameEvents> config = Config();
    return config ? config->GetEventConfig(eventId) : nullptr;
}

KoConfigGameEvent* KoGameEventUtil::ConfigOf(const KoEventState& state) { return GetEventConfig(state.Key()); }

// New states are added before stale ones are removed, and the clock is checked last, so a state
// about to be removed is never expired first. An early return also leaves the stored time of the
// last pass as it was.
void KoGameEventUtil::ProcessEventConfigs() {
    std::shared_ptr<KoConfigGameEvents> config = Config();
    KoPlayerData* player = Player();
    if (!config || !config->EventsEnabled->Value() || player == nullptr) return;
    VoDictionary<KoEventState>& states = *player->EventState;

    for (int i = 0; i < config->CurrentEvents->Count(); ++i) {
        const KoConfigGameEvent* record = config->CurrentEvents->Item(i);
        if (record == nullptr) continue;
        const std::optional<std::string>& id = record->Id->Value();
        // Since the dictionary is checked for each record, a second record with the same id adds
        // nothing and a state with saved progress is not replaced.
        if (!id || id->empty() || states.ContainsKey(*id)) continue;
        states.Add(*id, std::make_shared<KoEventState>(), VoValueSource::UnsavedChanges, true);
    }

    // Stale keys are collected first, so the dictionary is not changed while its keys are being
    // walked.
    std::vector<std::string> removed;
    for (const std::string& key : states.Keys()) {
        if (!IsConfigured(*config, key)) removed.push_back(key);
    }
    for (const std::string& key : removed) {
        // Logged before the removal below, while status and progress can still be read.
        const KoEventState* state = states.GetValue(key, nullptr);
        VoDebug::LogProd("Event {0} is no longer configured: its state ({1}, progress {2}) is removed.", key,
                         state ? VoEnumNameOf(state->Status->Value()) : std::string_view("absent"),
                         state ? state->Progress->Value() : 0);
    }
    // From the back: a removal moves only the states after it, so a record of
    // thousands of stale states is not walked again for each of them.
    for (auto key = removed.rbegin(); key != removed.rend(); ++key) states.Remove(*key);

    // Read once, so the time tested and the time stored are the same.
    const DateTime now = KoPlayerDataServices::UtcNow();
    if (config->CheckDeviceClock->Value() && ClockWentBack(player->TimeOfLastEventProcessing->Value(), now)) {
        for (const std::shared_ptr<KoEventState>& state : states.Values()) {
            // Only running events expire; the other statuses stay as they are when the clock moves
            // back.
            if (state->Status->Value() != KoEventStatus::InProgress) continue;
            VoDebug::LogProd("Event {0} expired: the device clock went back.", state->Key());
            state->Status->SetValue(KoEventStatus::Expired);
        }
    }
    // Stored even after a step back, so one step expires events only once. If the last pass was at
    // 12:00 and this one is at 11:00, a pass at 11:05 is compared with 11:00 and expires nothing.
    player->TimeOfLastEventProcessing->SetValue(now);
}

// The pointers do not own the states. They belong to the player's dictionary, so do not keep them
// across a ProcessEventConfigs pass, which may remove states.
std::vector<KoEventState*> KoGameEventUtil::GetEventsByStatus(KoEventStatus status) {
    std::vector<KoEventState*> found;
    KoPlayerData* player = Player();
    if (player == nullptr || !EventsEnabled()) return found;
    for (const std::shared_ptr<KoEventState>& state : player->EventState->Values()) {
        if (state->Status->Value() == status) found.push_back(state.get());
    }
    return found;
}

bool KoGameEventUtil::CanStartEvent(const KoConfigGameEvent& event) {
    const DateTime now = KoPlayerDataServices::UtcNow();
    // The first moment of the window already counts: a time equal to the start passes.
    if (now < event.StartTimeUTC->Value()) return false;
    // The time left against the joining time: now plus a joining time of
    // years could leave the dates' range.
    if (event.MinTimeToJoin->Value() > event.EndTimeUTC->Value() - now) return false;

    KoPlayerData* player = Player();
    // Without a player the count is 0, which fails a minimum above zero.
    const int completed = player ? player->PuzzlesCompleted->Value() : 0;
    // An undefined bound sets no limit, and both bounds are inclusive: with 20 and 50, a player
    // who completed 20 or 50 puzzles passes, one with 19 or 51 does not.
    if (!event.MinPuzzleLevel->IsUndefined() && completed < event.MinPuzzleLevel->Value()) return false;
    if (!event.MaxPuzzleLevel->IsUndefined() && completed > event.MaxPuzzleLevel->Value()) return false;

    const std::optional<std::string>& task = event.RequiredTaskId->Value();
    if (task && !task->empty()) {
        const std::optional<KoTask::TaskState> state =
            player ? VoEnumParse<KoTask::TaskState>(player->GetTaskState(*task)) : std::nullopt;
        // A missing player or a state text that does not parse leaves the optional empty. That
        // differs from Complete, so the event is refused.
        if (state != KoTask::TaskState::Complete) return false;
    }

    // An event past its end still blocks others of its type until its status leaves InProgress.
    // Running states without a config record block nothing.
    for (const KoEventState* running : GetEventsByStatus(KoEventStatus::InProgress)) {
        const KoConfigGameEvent* other = ConfigOf(*running);
        if (other != nullptr && other->Type->Value() == event.Type->Value()) return false;
    }
    return true;
}

KoEventState* KoGameEventUtil::GetNextEventToStart() {
    for (KoEventState* state : GetEventsByStatus(KoEventStatus::NotStarted)) {
        const KoConfigGameEvent* event = ConfigOf(*state);
        if (HasType(event) && CanStartEvent(*event)) return state;
    }
    return nullptr;
}

// Progress beyond the required levels counts too, and the end time is not looked at. An event that
// is both finished and past its end is therefore found here and by GetNextEventToExpire, and the
// order of the caller's checks decides its outcome.
KoEventState* KoGameEventUtil::GetNextEventToComplete() {
    for (KoEventState* state : GetEventsByStatus(KoEventStatus::InProgress)) {
        const KoConfigGameEvent* event = ConfigOf(*state);
        if (HasType(event) && state->Progress->Value() >= event->NumEventLevels->Value()) return state;
    }
    return nullptr;
}

KoEventState* KoGameEventUtil::GetNextEventToExpire() {
    const DateTime now = KoPlayerDataServices::UtcNow();
    for (KoEventState* state : GetEventsByStatus(KoEventStatus::InProgress)) {
        const KoConfigGameEvent* event = ConfigOf(*state);
        // Strictly later: at the exact end time the event is still running, in line with the
        // inclusive window in CanStartEvent.
        if (HasType(event) && now > event->EndTimeUTC->Value()) return state;
    }
    return nullptr;
}

KoEventState* KoGameEventUtil::GetEventById(std::string_view eventId) {
    KoPlayerData* player = Player();
    if (player == nullptr || !EventsEnabled()) return nullptr;
    return player->EventState->GetValue(eventId, nullptr);
}

std::string KoGameEventUtil::GetEventAnalytics() {
    VoJsonTextWriter writer(0);
    writer.BeginArray();
    // Without a player the result is an empty list, still valid JSON.
    if (KoPlayerData* player = Player()) {
        for (const std::shared_ptr<KoEventState>& state : player->EventState->Values()) {
            writer.BeginObject();
            writer.Key("event_id");
            writer.String(state->Key());
            writer.Key("progress");
            // Progress is written as a JSON string, not a number, so a reader has to parse it.
            writer.String(std::to_string(state->Progress->Value()));
            writer.Key("status");
            writer.String(VoEnumNameOf(state->Status->Value()));
            if (const KoConfigGameEvent* event = ConfigOf(*state)) {
                writer.Key("event_type");
                writer.String(VoEnumNameOf(event->Type->Value()));
            }
            writer.EndObject();
        }
    }
    writer.EndArray();
    return writer.Take();
}
