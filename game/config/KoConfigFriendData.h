#pragma once
// One cast character of the to-do book: portrait, conversation template, id,
// names and description, and whether it counts as collected from the start.
// One file per friend, reached through the collectable-friends file by GUID.
// Conversations and news-feed authors name friends by FriendId.

#include <memory>
#include <optional>
#include <string>

#include "engine/config/assets/VoAssetBundleAsset.h"
#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/text/IVoTextKeySuggestion.h"
#include "engine/config/text/VoDisplayString.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"
#include "platform/engine/Texture2D.h"

class KoConfigFriendData : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "NewFriend";
    static constexpr const char* DefaultFolder = "Config";

    // Also the author icon of the friend's news-feed posts and replies.
    VO_FIELD(VoAssetBundleAsset<platform::Texture2D>, FriendImage, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, ConversationTemplate, VoValidityChecks::Default);
    VO_FIELD(VoString, FriendId, VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, DisplayName, VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, FullName, VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, DescriptionText, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, UnlockedAtStart, false, VoValidityChecks::Default);

    KoConfigFriendData() : KoConfigFriendData(DefaultKey, DefaultFolder) {}
    KoConfigFriendData(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}

    // Text keys of a character's names for the translation tooling:
    // "Characters." and the name without spaces, complete; a name that is
    // blank or absent gives the incomplete prefix "Characters.".
    static std::shared_ptr<IVoTextKeySuggestion> CreateCharacterFirstNameTextKeySuggestion(
        const std::optional<std::string>& firstName);
    // The same with ".FullName" after the name.
    static std::shared_ptr<IVoTextKeySuggestion> CreateCharacterFullNameTextKeySuggestion(
        const std::optional<std::string>& firstName);

    // Editing tools only: the names get suggestion sources, which suggest
    // nothing in the game.
    void EditorOnly_Initialize();
    static std::shared_ptr<IVoTextKeySuggestion> DisplayNameSuggestionDelegate() { return nullptr; }
    static std::shared_ptr<IVoTextKeySuggestion> FullNameSuggestionDelegate() { return nullptr; }
};
