/*
 * Fetches the main config from the asset database and answers the questions that need more than
 * one field read. Screens, Dialogs and GetConsumableCost are static and go through Instance on
 * each call, while ErrorStringsConfig and IsBoostLegal work on the object they are called on.
 * DoCustomValidation checks the rules that span several entries or tables, above all that remapped
 * levels can be reached and lead to a real level.
 */
#include "game/config/KoGameConfig.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/core/base/VoAssert.h"

namespace {

// Building a key and checking a key both use this prefix, so the two spellings stay the same.
constexpr std::string_view kLevelPrefix = "Level";

// The number of a main-sequence key: the whole text after "Level" must be
// one 32-bit decimal integer, an optional '-' and digits, with no blanks and
// no '+'. Anything looser would accept keys that "Level" + N never spells.
std::optional<int32_t> ParseLevelSuffix(std::string_view suffix) {
    int32_t number = 0;
    const char* end = suffix.data() + suffix.size();
    // from_chars stops at the first character that does not fit and reports overflow as an error.
    // "12" gives 12, "12a" stops short of the end, and "99999999999" is out of range, so the last
    // two count as no number.
    const auto [last, error] = std::from_chars(suffix.data(), end, number, 10);
    if (error != std::errc() || last != end || suffix.empty()) return std::nullopt;
    return number;
}

std::string MainSequenceKey(int64_t number) { return std::string(kLevelPrefix) + std::to_string(number); }

// The non-null read of a reference; a file of another type cached under its
// GUID is reported as an unloadable reference and read as none.
template <class T>
std::shared_ptr<T> NotNullOrNone(VoClientConfigFileAsset<T>& reference) {
    try {
        // A wrong type shows up here as an exception; the catch turns it into an assert and a null
        // result.
        return reference.ValueNotNull();
    } catch (const std::exception& error) {
        VoAssert::IsTrue(false, "Pointed to file could not be loaded for guid {0}. Error={1}",
                         reference.Guid().value_or("[null]"), std::string(error.what()));
        return nullptr;
    }
}

}  // namespace

KoGameConfig::KoGameConfig() : KoGameConfig(SingletonKey, DefaultFolder) {}

KoGameConfig::KoGameConfig(const std::string& fileName, const std::string& folderPath)
    : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}

std::shared_ptr<KoGameConfig> KoGameConfig::Instance() {
    return VoAssetDatabase::GetConfigFileForKey<KoGameConfig>(std::string(SingletonKey));
}

// The pointer from Instance is a temporary that lives to the end of this statement, so the
// reference inside it stays valid during the call.
std::shared_ptr<KoScreens> KoGameConfig::Screens() { return NotNullOrNone(*Instance()->GameScreens); }

std::shared_ptr<KoDialogScenes> KoGameConfig::Dialogs() { return NotNullOrNone(*Instance()->DialogScenes); }

int KoGameConfig::GetConsumableCost(ConsumableType consumableType) {
    // Holding the pointer keeps one configuration alive for the whole lookup.
    const std::shared_ptr<KoGameConfig> config = Instance();
    switch (consumableType) {
        case ConsumableType::Hammer: return config->HammerGoldCost->Value();
        case ConsumableType::Shifter: return config->ShifterGoldCost->Value();
        case ConsumableType::StartBurst: return config->StartBurstGoldCost->Value();
        case ConsumableType::StartSuperwild: return config->StartSuperwildGoldCost->Value();
        case ConsumableType::StartRockets: return config->StartRocketsGoldCost->Value();
        case ConsumableType::StartBomb: return config->StartBombGoldCost->Value();
        case ConsumableType::DoubleLaser: return config->DoubleLaserGoldCost->Value();
        // A new consumable without a case here is priced at 1000 and raises no error.
        default: return UnknownConsumableCost;
    }
}

std::shared_ptr<KoErrorStringConfig> KoGameConfig::ErrorStringsConfig() const {
    if (!ErrorStrings->IsNullReference()) {
        try {
            // A null result does not return; it falls through to the defaults below, as an
            // exception does.
            if (std::shared_ptr<KoErrorStringConfig> file = ErrorStrings->Value()) return file;
        } catch (const std::exception&) {
            // Another kind of file under the GUID: the defaults serve.
        }
    }
    return std::make_shared<KoErrorStringConfig>(VoValidityChecks::Optional);
}

bool KoGameConfig::IsBoostLegal(ConsumableType boostType) const {
    for (int i = 0; i < Boosts->Count(); ++i) {
        const VoStringBackedEnum<ConsumableType>* entry = Boosts->Item(i);
        // Empty entries are skipped before Value is read, since this can run on a list that has
        // not passed validation.
        if (entry != nullptr && !entry->IsNullOrUndefined() && entry->Value() == boostType) return true;
    }
    return false;
}

// Returns the text of the first broken rule. The order matters, because later steps read entries
// and tables that earlier ones have found to be present.
std::optional<std::string> KoGameConfig::DoCustomValidation() const {
    if (Boosts->IsNullOrUndefined()) return "Boosts table must be defined.";
    if (Boosts->Count() != 3) return "Boosts table must have 3 entries.";
    for (int i = 0; i < Boosts->Count(); ++i) {
        const VoStringBackedEnum<ConsumableType>* entry = Boosts->Item(i);
        if (entry == nullptr || entry->IsNullOrUndefined()) return "Boosts " + std::to_string(i) + " must be defined.";
        // The position in the message counts from 0, so the second entry is reported as "Boosts
        // 1".
        if (!KoIsStartBoostType(entry->Value())) return "Boosts " + std::to_string(i) + " must be a boost.";
    }
    if (LevelTable->IsNull()) return "Undefined level table.";
    if (LevelRemappingTable->IsNull()) return "Undefined level remapping table.";

    // The first main-sequence number that neither table knows: play cannot
    // go past it.
    int64_t firstGap = 1;
    // With Level1, Level2 and Level4 in the level table and Level3 remapped, the count runs
    // through 4 and stops at 5. A key in either table keeps it going.
    while (LevelTable->ContainsKey(MainSequenceKey(firstGap)) ||
           LevelRemappingTable->ContainsKey(MainSequenceKey(firstGap))) {
        ++firstGap;
    }

    for (const std::string& key : LevelRemappingTable->Keys()) {
        if (key.rfind(kLevelPrefix, 0) != 0) {
            return "Key " + key + " in level remapping table does not start with 'Level'.";
        }
        const std::optional<int32_t> number = ParseLevelSuffix(std::string_view(key).substr(kLevelPrefix.size()));
        if (!number) return "Key " + key + " in level remapping table does not end with an integer.";
        // If Level1 to Level10 are known, the gap is 11 and a remapped Level15 is refused. A
        // remapped key can never equal the gap, as it would have closed it.
        if (*number > firstGap) {
            return "Key " + key +
                   " in level remapping table is after the last contiguous table and thus will never "
                   "be reached.";
        }
        const KoLevelName* name = LevelRemappingTable->GetValue(key, nullptr);
        if (name == nullptr || name->IsNull()) return "Remapped level name for key " + key + " is empty.";
        const std::string target = name->Value().value_or(std::string());
        // The target must be in the level table itself, so a remapping cannot lead to another key
        // that exists only as a remapping.
        if (!LevelTable->ContainsKey(target)) {
            return "Key " + key + " in level remapping table maps to non-existent level " + target + ".";
        }
    }
    // The base class's checks run last, and only when the rules above hold.
    return VoClientConfigFile::DoCustomValidation();
}
