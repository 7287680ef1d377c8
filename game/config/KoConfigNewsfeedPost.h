#pragma once
// A thread of the to-do book's news feed: its id, author, text, likes and
// replies. The main config holds an ordered set of these files; tasks
// unlock threads by NewsfeedThreadId, and the player's record keeps each
// unlocked thread with its read flag under it.

#include <memory>
#include <string>

#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/text/IVoTextKeySuggestion.h"
#include "engine/config/text/VoDisplayString.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"

// One reply of a thread, kept inside the thread's file.
class KoConfigNewsfeedReply : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "Reply";
    static constexpr const char* DefaultFolder = "Config";

    // A friend's FriendId (plain text here, a display string in the thread).
    VO_FIELD(VoReadOnlyString, AuthorId, VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, MessageBody, VoValidityChecks::NotEmpty);
    // Shown with a heart only when above 0.
    VO_FIELD(VoReadonlyInt, MessageLikes, 0, VoValidityChecks::Positive);

    KoConfigNewsfeedReply() : KoConfigNewsfeedReply(DefaultKey, DefaultFolder) {}
    KoConfigNewsfeedReply(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}

    // Editing tools only; nothing to set up.
    void EditorOnly_Initialize() {}
};

class KoConfigNewsfeedPost : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "NewsfeedThread";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoReadOnlyString, NewsfeedThreadId, VoValidityChecks::NotEmpty);
    // Its text is compared with each friend's FriendId; the first match
    // gives the author icon and name.
    VO_FIELD(VoDisplayString, AuthorId, VoValidityChecks::Default);
    VO_FIELD(VoDisplayString, MessageBody, VoValidityChecks::NotEmpty);
    VO_FIELD(VoReadonlyInt, MessageLikes, 0, VoValidityChecks::Positive);
    VO_FIELD(VoList<KoConfigNewsfeedReply>, RepliesList, VoValidityChecks::Optional);

    KoConfigNewsfeedPost() : KoConfigNewsfeedPost(DefaultKey, DefaultFolder) {}
    KoConfigNewsfeedPost(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}

    // Editing tools only: the author gets a suggestion source that suggests
    // nothing in the game.
    void EditorOnly_Initialize() { AuthorId->SetKeySuggestionDelegate(&AuthorIdSuggestionDelegate); }
    static std::shared_ptr<IVoTextKeySuggestion> AuthorIdSuggestionDelegate() { return nullptr; }
};
