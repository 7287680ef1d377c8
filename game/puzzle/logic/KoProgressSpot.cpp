/*
 * Turns level numbers into configs in two steps, number to key and key to config, and compares
 * main-sequence numbers with the player's completed count. Main numbers get their key from the
 * remapping table, test and shelf numbers from LevelFromKeyList, and the three paths meet in
 * LoadLevel, where a missing table, an unknown key or a failed load becomes null. The number
 * factories run that whole lookup before building a spot, so a number without a config gives
 * NoSpot. Player data is fetched anew on each call, and null data counts as no progress.
 */
#include "game/puzzle/logic/KoProgressSpot.h"

#include <cstdint>
#include <exception>
#include <limits>

#include "engine/core/base/VoAssert.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"

namespace {

using LevelTable = VoEditableDictionary<VoClientConfigFileAsset<KoConfigLevel>>;

// The game config's level table, asserted present.
const LevelTable* Levels(const KoGameConfig& config) {
    const LevelTable* table = config.LevelTable.get();
    // The check asks the table for its own null state, so the pointer from get() must be set
    // already. IsTrue hands back the condition, which lets the function leave with null after a
    // failed assert; callers have to test for that.
    if (!VoAssert::IsTrue(!table->IsNull(), "The game config has no level table.")) return nullptr;
    return table;
}

std::shared_ptr<KoConfigLevel> LoadLevel(const std::string& key) {
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    const LevelTable* table = Levels(*config);
    if (table == nullptr) return nullptr;
    // The null default marks a key the table lacks, which is an ordinary outcome here: the
    // validity checks rely on it.
    VoClientConfigFileAsset<KoConfigLevel>* reference = table->GetValue(key, nullptr);
    if (reference == nullptr) return nullptr;
    try {
        return reference->Value();
    } catch (const std::exception&) {
        // Another kind of file cached under the level's GUID: no level.
        return nullptr;
    }
}

// Numbers count from 1 and list items from 0. With three keys, number 3 reads item 2, while number
// 4 gives index 3 and is turned down, as is number 0.
std::shared_ptr<KoConfigLevel> LevelFromKeyList(const VoList<VoString>& keys, int levelNumber) {
    const int index = levelNumber - 1;
    if (levelNumber < 1 || index >= keys.Count()) return nullptr;
    const VoString* key = keys.Item(index);
    // An entry may be absent or hold a null string. Both mean no level and must be caught before
    // Value is dereferenced.
    if (key == nullptr || key->IsNullOrUndefined()) return nullptr;
    return LoadLevel(*key->Value());
}

// Searching backwards from position 0 can match only at position 0, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The size test comes first because the sizes are unsigned: with a text shorter than the suffix
// the subtraction would wrap round.
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

int KoProgressSpot::LevelNumber() const noexcept {
    switch (_gameMode) {
        case GameMode::MainSequence:
        case GameMode::TestSequence:
        case GameMode::ShelfSequence: return _levelNumber;
        default: return 0;
    }
}

// A numbered spot is looked up again on each call, so its answer follows the config in force at
// that moment. A direct spot returns the pointer it was built with, which SpotFromConfigLevel
// accepts unchecked and which may be null.
std::shared_ptr<KoConfigLevel> KoProgressSpot::GetConfigLevel() const {
    switch (_gameMode) {
        case GameMode::MainSequence: return GetConfigDataForMainSequenceLevel(_levelNumber);
        case GameMode::TestSequence: return GetConfigDataForTestSequenceLevel(_levelNumber);
        case GameMode::ShelfSequence: return GetConfigDataForShelfSequenceLevel(_levelNumber);
        case GameMode::DirectFromConfig: return _configForDirect;
        default: return nullptr;
    }
}

std::string KoProgressSpot::GetConfigFileName() const {
    const std::shared_ptr<KoConfigLevel> config = GetConfigLevel();
    if (config == nullptr) return {};
    std::string path = config->MainPath().GetPath();
    // Prefix and suffix are cut independently, so a path outside the level folder keeps its
    // folders and loses just the suffix. "Config/Puzzles/World1/Level3.voconfig" drops 15
    // characters in front and 9 at the end.
    if (StartsWith(path, LevelConfigFolderPrefix)) path.erase(0, std::string(LevelConfigFolderPrefix).size());
    if (EndsWith(path, ConfigFileSuffix)) path.erase(path.size() - std::string(ConfigFileSuffix).size());
    return path;
}

// The completed count is a high-water mark, not a set of levels: with a count of 5, levels 1 to 5
// are completed, 6 is unlocked and 7 is neither.
bool KoProgressSpot::IsCompleted() const {
    if (_gameMode != GameMode::MainSequence) return false;
    const KoPlayerData* data = KoPlayerManager::Data();
    return data != nullptr && data->PuzzlesCompleted->Value() >= _levelNumber;
}

bool KoProgressSpot::IsUnlocked() const {
    if (_gameMode != GameMode::MainSequence) return false;
    const KoPlayerData* data = KoPlayerManager::Data();
    // Widened: level numbers come from content and saves.
    return data != nullptr && int64_t{data->PuzzlesCompleted->Value()} >= int64_t{_levelNumber} - 1;
}

void KoProgressSpot::SetCompleted() const {
    // The IsCompleted test keeps the count from falling when an earlier level is replayed. It also
    // answers false when there is no player data, so the null check below is still needed.
    if (_gameMode != GameMode::MainSequence || IsCompleted()) return;
    KoPlayerData* data = KoPlayerManager::Data();
    if (data == nullptr) return;
    data->PuzzlesCompleted->SetValue(_levelNumber);
    data->PuzzleAttempts->SetValue(0);
}

KoProgressSpot KoProgressSpot::SpotFromLevelNumber(int levelNumber) {
    if (!IsValidMainPathLevel(levelNumber)) return NoSpot();
    return KoProgressSpot(levelNumber, GameMode::MainSequence);
}

KoProgressSpot KoProgressSpot::SpotFromTestLevelNumber(int levelNumber) {
    if (!IsValidTestLevel(levelNumber)) return NoSpot();
    return KoProgressSpot(levelNumber, GameMode::TestSequence);
}

KoProgressSpot KoProgressSpot::SpotFromShelfLevelNumber(int levelNumber) {
    if (!IsValidShelfLevel(levelNumber)) return NoSpot();
    return KoProgressSpot(levelNumber, GameMode::ShelfSequence);
}

KoProgressSpot KoProgressSpot::SpotFromConfigLevel(std::shared_ptr<KoConfigLevel> config) {
    KoProgressSpot spot(0, GameMode::DirectFromConfig);
    spot._configForDirect = std::move(config);
    return spot;
}

KoProgressSpot KoProgressSpot::CurrentMainSequenceSpot() {
    const KoPlayerData* data = KoPlayerManager::Data();
    if (data == nullptr) return NoSpot();
    const int completed = data->PuzzlesCompleted->Value();
    // A save at the largest number has no next level.
    if (completed == std::numeric_limits<int>::max()) return NoSpot();
    // With nothing completed this asks for level 1. Past the last configured level the lookup
    // fails and the result is NoSpot.
    return SpotFromLevelNumber(completed + 1);
}

KoProgressSpot KoProgressSpot::LastCompletedMainSequenceSpot() {
    const KoPlayerData* data = KoPlayerManager::Data();
    // A count of 0 is looked up as "Level0", which gives NoSpot unless the tables know that key.
    return data != nullptr ? SpotFromLevelNumber(data->PuzzlesCompleted->Value()) : NoSpot();
}

KoProgressSpot KoProgressSpot::CurrentTestSequenceSpot() {
    const KoPlayerData* data = KoPlayerManager::Data();
    // The saved number is the level to play itself, so nothing is added as for the main sequence.
    return data != nullptr ? SpotFromTestLevelNumber(data->TestLevelNumber->Value()) : NoSpot();
}

KoProgressSpot KoProgressSpot::CurrentShelfSequenceSpot() {
    const KoPlayerData* data = KoPlayerManager::Data();
    return data != nullptr ? SpotFromShelfLevelNumber(data->ShelfLevelNumber->Value()) : NoSpot();
}

std::string KoProgressSpot::GenerateMainSequenceBaseKey(int levelNumber) {
    return "Level" + std::to_string(levelNumber);
}

// A key without an entry, or with a null one, stands for itself. The table is applied once: if
// "Level7" leads to "Level12", an entry for "Level12" is not followed further.
std::string KoProgressSpot::RemapKey(const std::string& key) {
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    const KoLevelName* name = config->LevelRemappingTable->GetValue(key, nullptr);
    if (name == nullptr || name->IsNullOrUndefined()) return key;
    return *name->Value();
}

std::shared_ptr<KoConfigLevel> KoProgressSpot::GetConfigDataForMainSequenceLevel(int levelNumber) {
    return LoadLevel(RemapKey(GenerateMainSequenceBaseKey(levelNumber)));
}

std::shared_ptr<KoConfigLevel> KoProgressSpot::GetConfigDataForTestSequenceLevel(int levelNumber) {
    return LevelFromKeyList(*KoGameConfig::Instance()->TestLevelKeys, levelNumber);
}

std::shared_ptr<KoConfigLevel> KoProgressSpot::GetConfigDataForShelfSequenceLevel(int levelNumber) {
    return LevelFromKeyList(*KoGameConfig::Instance()->ShelfLevelKeys, levelNumber);
}

bool KoProgressSpot::IsValidMainPathLevel(int levelNumber) {
    return GetConfigDataForMainSequenceLevel(levelNumber) != nullptr;
}

bool KoProgressSpot::IsValidTestLevel(int levelNumber) {
    return GetConfigDataForTestSequenceLevel(levelNumber) != nullptr;
}

bool KoProgressSpot::IsValidShelfLevel(int levelNumber) {
    return GetConfigDataForShelfSequenceLevel(levelNumber) != nullptr;
}

int KoProgressSpot::GetNumberOfMainPathLevels() {
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    const LevelTable* table = Levels(*config);
    if (table == nullptr) return 0;
    // Counting stops at the first gap: with keys for levels 1, 2 and 4 the answer is 2. Presence
    // of the key is enough, so a counted level may still fail to load and be refused by
    // IsValidMainPathLevel.
    int count = 0;
    while (table->ContainsKey(RemapKey(GenerateMainSequenceBaseKey(count + 1)))) ++count;
    return count;
}
