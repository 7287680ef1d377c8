// Progress in the player record: level counters, tasks and adventures, the
// collections, skins and rewards, map screens, the sign-in offer, one-time
// purchases and the install date. None saves.

#include <cmath>
#include <optional>
#include <string>

#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/core/base/VoDebug.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerDataServices.h"
#include "game/config/KoGameConfig.h"

namespace {

// These are the keys the Increment methods write. GetLevelPlays uses the list to report zeros when
// nothing is counted yet, so a new counter key belongs here too.
constexpr const char* kLevelPlayKeys[] = {"starts", "completes", "fails", "restarts", "abandons"};

std::string TextOr(const VoJsonDictionary& dictionary, const std::string& key, const std::string& fallback) {
    return dictionary.GetString(key, std::nullopt).value_or(fallback);
}

bool FlagOr(const VoJsonDictionary& dictionary, const std::string& key, bool fallback) {
    return dictionary.GetBool(key, fallback);
}

void RemoveAllEntries(VoJsonDictionary& dictionary) {
    // Over a copy of the keys: removing changes the table being walked.
    for (const std::string& key : dictionary.Keys()) dictionary.Remove(key);
}

}  // namespace

// -- level counters ----------------------------------------------------------------

void KoPlayerData::IncrementLevelPlays(const char* key) {
    // A missing counter reads as 0 and becomes 1. A stored NaN or infinity also restarts at 1,
    // because adding 1 to either would never give a usable count again.
    const double count = LevelPlays->GetDouble(key, 0.0);
    LevelPlays->SetDouble(key, std::isfinite(count) ? count + 1.0 : 1.0);
}

// The counter goes up before the event is logged, so a read of the record during logging already
// includes this start. The four methods below keep the same order.
void KoPlayerData::IncrementLevelStarts(const VoJsonDictionary* levelData) {
    IncrementLevelPlays("starts");
    KoAnalytics::Instance()->LogLevelStart(levelData);
}

void KoPlayerData::IncrementLevelCompletes(const VoJsonDictionary* levelData) {
    IncrementLevelPlays("completes");
    KoAnalytics::Instance()->LogLevelComplete(levelData);
}

void KoPlayerData::IncrementLevelFails(const VoJsonDictionary* levelData) {
    IncrementLevelPlays("fails");
    KoAnalytics::Instance()->LogLevelFail(levelData);
}

void KoPlayerData::IncrementLevelRestarts(const VoJsonDictionary* levelData) {
    IncrementLevelPlays("restarts");
    KoAnalytics::Instance()->LogLevelRestart(levelData);
}

void KoPlayerData::IncrementLevelAbandons(const VoJsonDictionary* levelData) {
    IncrementLevelPlays("abandons");
    KoAnalytics::Instance()->LogLevelAbandon(levelData);
}

// Builds a new dictionary with the counts as text, so changes the caller makes to it don't reach
// the record.
std::shared_ptr<VoJsonDictionary> KoPlayerData::GetLevelPlays() const {
    auto plays = std::make_shared<VoJsonDictionary>(VoValidityChecks::Default);
    // The zeros are filled in only while no counter exists at all. After a single start the result
    // holds "starts" as "1" and has no entry for the other keys.
    if (LevelPlays->Count() == 0) {
        for (const char* key : kLevelPlayKeys) plays->SetString(key, "0");
        return plays;
    }
    for (const std::string& key : LevelPlays->Keys()) {
        // Counters are stored as doubles. Reading them as int gives "3", where std::to_string on
        // the double would give "3.000000".
        if (LevelPlays->ContainsNumber(key)) {
            plays->SetString(key, std::to_string(LevelPlays->GetInt(key)));
        } else if (const VoValue* entry = LevelPlays->FindChild(key)) {
            plays->SetString(key, entry->ToString());
        }
    }
    return plays;
}

// -- tasks and adventures --------------------------------------------------------------

void KoPlayerData::UpdateTaskState(const std::string& taskId, const std::string& taskState) {
    if (taskId.empty()) return;
    CompletedTasks->SetString(taskId, taskState);
}

// A task without an entry reads as "Locked", so that state need not be stored before a task is
// first updated.
std::string KoPlayerData::GetTaskState(const std::string& taskId) const {
    return TextOr(*CompletedTasks, taskId, "Locked");
}

int KoPlayerData::GetNumCompletedTasks() const {
    int completed = 0;
    for (const std::string& key : CompletedTasks->Keys()) {
        // The dictionary holds tasks in whatever state UpdateTaskState was given, so its size is
        // not the answer. Only the exact, case-sensitive text "Complete" counts: "Complete",
        // "Locked", "Complete" gives 2.
        if (CompletedTasks->GetString(key, std::nullopt) == std::optional<std::string>("Complete")) ++completed;
    }
    return completed;
}

void KoPlayerData::UpdateAdventureState(const std::string& adventureId, const std::string& newState) {
    AdventureStates->SetString(adventureId, newState);
}

// Unlike a task, an adventure without an entry has no named state; callers get an empty string and
// must expect it.
std::string KoPlayerData::GetAdventureState(const std::string& adventureId) const {
    return TextOr(*AdventureStates, adventureId, std::string());
}

// -- newsfeed, relics, friends -------------------------------------------------------------

void KoPlayerData::AddToUnlockedNewsfeedThreads(const std::string& threadId, bool hasBeenRead) {
    // The key's presence means unlocked and its value means read. Adding a thread again with false
    // therefore turns a read thread back to unread.
    UnlockedNewsfeedThreads->SetBool(threadId, hasBeenRead);
}

// The default thread counts as unlocked without an entry, so removing or resetting threads never
// hides it.
bool KoPlayerData::IsNewsfeedItemUnlocked(const std::string& threadId) const {
    return threadId == DefaultNewsfeedThread || UnlockedNewsfeedThreads->ContainsBool(threadId);
}

bool KoPlayerData::IsNewsfeedItemRead(const std::string& threadId) const {
    return threadId == DefaultNewsfeedThread || FlagOr(*UnlockedNewsfeedThreads, threadId, false);
}

void KoPlayerData::RemoveUnlockedNewsfeedThread(const std::string& threadId) {
    UnlockedNewsfeedThreads->Remove(threadId);
}

void KoPlayerData::ResetUnlockedNewsfeedThreads() { RemoveAllEntries(*UnlockedNewsfeedThreads); }

void KoPlayerData::AddRelicToCollected(const std::string& relicId, bool hasBeenViewed) {
    CollectedRelics->SetBool(relicId, hasBeenViewed);
}

// An empty id counts as collected, and as viewed below, so a caller with no relic to name passes
// both checks. For a real id the entry's presence decides, so a relic stored as false is collected
// but not yet viewed.
bool KoPlayerData::IsRelicCollected(const std::string& relicId) const {
    return relicId.empty() || CollectedRelics->ContainsBool(relicId);
}

bool KoPlayerData::HasRelicBeenViewedInRB(const std::string& relicId) const {
    return relicId.empty() || FlagOr(*CollectedRelics, relicId, false);
}

void KoPlayerData::UncollectARelic(const std::string& relicId) { CollectedRelics->Remove(relicId); }

void KoPlayerData::RemoveAllCollectedRelics() { RemoveAllEntries(*CollectedRelics); }

void KoPlayerData::AddFriendToCollected(const std::string& friendId, bool hasBeenViewed) {
    CollectedFriends->SetBool(friendId, hasBeenViewed);
}

// Friends use the same scheme as relics, but an empty id gets no special treatment and is looked
// up like any other.
bool KoPlayerData::IsFriendCollected(const std::string& friendId) const {
    return CollectedFriends->ContainsBool(friendId);
}

bool KoPlayerData::HasFriendBeenViewedInRB(const std::string& friendId) const {
    return FlagOr(*CollectedFriends, friendId, false);
}

void KoPlayerData::UncollectAFriend(const std::string& friendId) { CollectedFriends->Remove(friendId); }

void KoPlayerData::RemoveAllCollectedFriends() { RemoveAllEntries(*CollectedFriends); }

// -- skins, chests, rewards ----------------------------------------------------------------------

void KoPlayerData::UpdateSkinSelection(const std::string& skinSelectionId, const std::string& variantId) {
    SelectedSkins->SetString(skinSelectionId, variantId);
}

std::string KoPlayerData::GetSkinSelection(const std::string& skinSelectionId) const {
    return TextOr(*SelectedSkins, skinSelectionId, std::string());
}

// Chests and rewards share the ClaimedRewards table, so their ids must not overlap: a chest and a
// reward with the same id would read and overwrite one entry.
void KoPlayerData::UpdateChestStatus(const std::string& chestId, bool isComplete) {
    ClaimedRewards->SetBool(chestId, isComplete);
}

bool KoPlayerData::GetChestStatus(const std::string& chestId) const { return FlagOr(*ClaimedRewards, chestId, false); }

void KoPlayerData::UpdateRewardStatus(const std::string& rewardId, bool isComplete) {
    ClaimedRewards->SetBool(rewardId, isComplete);
}

bool KoPlayerData::GetRewardStatus(const std::string& rewardId) const {
    return FlagOr(*ClaimedRewards, rewardId, false);
}

int KoPlayerData::GetTipRemainingAppearances() const {
    return TipRemainingAppearances->IsUndefined() ? 0 : TipRemainingAppearances->Value();
}

// -- map screens -------------------------------------------------------------------------------------

VoGameScreenAsset* KoPlayerData::GetCurrentMapScreen() const {
    // Holding the config for the whole call makes the count and the screen come from the same one.
    const std::shared_ptr<const KoGameConfig> config = Config();
    const int index = LoadedMapIndex->Value();
    const int count = config->MapScreens->Count();
    if (count <= 0) {
        VoDebug::LogError("KoPlayerData - no map screen at index={0} (the game config lists none)", index);
        return nullptr;
    }
    // A later game config may list fewer screens than the one that stored the
    // index, and a damaged record may hold any number: the nearest screen is
    // shown rather than none, which would leave the game on its splash.
    if (index < 0 || index >= count) {
        // With 5 screens, a stored index of 9 gives 4 and one of -3 gives 0. The stored index
        // itself is not corrected, so the error is logged again on the next call.
        const int nearest = index < 0 ? 0 : count - 1;
        VoDebug::LogError("KoPlayerData - no map screen at index={0} (the game config lists {1}); showing index={2}",
                          index, count, nearest);
        return config->MapScreens->Item(nearest);
    }
    return config->MapScreens->Item(index);
}

// Second half of a map change: AdvanceProgressMap puts the next screen in MapScreenIndex, and this
// copies it to LoadedMapIndex, the one GetCurrentMapScreen reads. Until then the player stays on
// the old screen. An index outside the config's list leaves the loaded map as it is.
void KoPlayerData::UpdateDownloadedMap() {
    const int index = MapScreenIndex->Value();
    if (index >= 0 && index < Config()->MapScreens->Count()) LoadedMapIndex->SetValue(index);
}

void KoPlayerData::AdvanceProgressMap() {
    // Widened to 64 bits because adding 1 to the largest int, which a damaged record could hold,
    // would overflow.
    const int64_t next = int64_t{LoadedMapIndex->Value()} + 1;
    // With 5 screens, a loaded index of 3 stores 4, while 4 gives 5 and changes nothing, so the
    // last map is the end. Counting from the loaded index means repeated calls before the map is
    // loaded don't skip screens.
    if (next < Config()->MapScreens->Count()) MapScreenIndex->SetValue(static_cast<int>(next));
}

// Appends one entry for each configured screen without clearing the store. Screens that can't be
// named still get a placeholder, so positions match screen indexes if the store starts empty.
void KoPlayerData::Cheat_GetMapScreenNames(std::vector<std::string>& store) const {
    const std::shared_ptr<const KoGameConfig> config = Config();
    for (int i = 0; i < config->MapScreens->Count(); ++i) {
        const VoGameScreenAsset* screen = config->MapScreens->Item(i);
        std::optional<std::string> error;
        VoEngineFilePath path;
        if (screen != nullptr) path = VoAssetDatabase::GuidToAssetPath(screen->Guid(), false, error);
        const std::optional<std::string> fileName = path.FileName();
        if (screen == nullptr || error || !fileName || fileName->empty()) {
            store.emplace_back("[Error]");
        } else {
            store.push_back(*fileName);
        }
    }
}

// -- one-time purchases, install date ------------------------------------------------------------------

void KoPlayerData::SetOneTimeIAPPurchased(const std::string& iapId) {
    if (PurchasedOneTimeIAPs->IsCompleted(iapId)) {
        VoDebug::LogError("User attempted to purchase a one time IAP that has already been purchased.");
        return;
    }
    PurchasedOneTimeIAPs->SetCompleted(iapId);
}

// An entry holding false counts the same as no entry: nothing is left to grant.
bool KoPlayerData::IsIAPGrantUnfinished(const std::string& iapId) const {
    const VoBool* value = UnfinishedIAPGrants->GetDefinedValue(iapId);
    return value != nullptr && value->Value();
}

void KoPlayerData::SetIAPGrantUnfinished(const std::string& iapId, bool unfinished) {
    // Leaves the table untouched when the answer would not change. Otherwise a finished grant is
    // removed rather than set to false, so this method only adds entries for grants still pending.
    if (unfinished == IsIAPGrantUnfinished(iapId)) return;
    if (unfinished) {
        UnfinishedIAPGrants->SetItem(iapId, std::make_shared<VoBool>(true, VoValidityChecks::Default));
    } else {
        UnfinishedIAPGrants->Remove(iapId);
    }
}

// The smallest and largest dates stand for "not set yet". Any other date is kept, so calling this
// again doesn't move an install date already recorded.
void KoPlayerData::SetInstallDate() {
    const DateTime current = InstallDate->Value().ToUniversalTime();
    if (KoInstallDate::IsSmallestDate(current) || KoInstallDate::IsLargestDate(current)) {
        // Taken through the clock hook, so a test that sets a clock also controls this date.
        InstallDate->SetValue(KoPlayerDataServices::UtcNow());
    }
}
