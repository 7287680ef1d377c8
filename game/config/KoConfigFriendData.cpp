/*
 * Makes suggested translation keys for a character's names. Both public factories share
 * CharacterKey and differ only in the suffix, while EditorOnly_Initialize installs separate
 * delegates on the two name fields.
 */
#include "game/config/KoConfigFriendData.h"

#include "engine/core/base/VoStringExtensions.h"
#include "engine/presentation/VoSimpleTextKeySuggestion.h"

namespace {

constexpr const char* kPrefix = "Characters.";

std::shared_ptr<IVoTextKeySuggestion> CharacterKey(const std::optional<std::string>& firstName, const char* suffix) {
    // Spaces are removed before the test for empty, so a name made of spaces alone counts as
    // absent, and "Mary Ann" with the suffix ".FullName" gives "Characters.MaryAnn.FullName".
    const std::string name = firstName ? VoStringExtensions::RemoveSpaces(*firstName) : std::string();
    if (name.empty()) return std::make_shared<VoSimpleTextKeySuggestion>(kPrefix, false);
    return std::make_shared<VoSimpleTextKeySuggestion>(kPrefix + name + suffix, true);
}

}  // namespace

std::shared_ptr<IVoTextKeySuggestion> KoConfigFriendData::CreateCharacterFirstNameTextKeySuggestion(
    const std::optional<std::string>& firstName) {
    return CharacterKey(firstName, "");
}

std::shared_ptr<IVoTextKeySuggestion> KoConfigFriendData::CreateCharacterFullNameTextKeySuggestion(
    const std::optional<std::string>& firstName) {
    return CharacterKey(firstName, ".FullName");
}

void KoConfigFriendData::EditorOnly_Initialize() {
    DisplayName->SetKeySuggestionDelegate(&DisplayNameSuggestionDelegate);
    FullName->SetKeySuggestionDelegate(&FullNameSuggestionDelegate);
}
