#pragma once
// The records that cross between the game and the social SDK's native layer,
// in the text form of LumoObject.h. Field order is the wire order; a class
// whose text is only written or only read says so. Records are plain values;
// a nested record or list belongs to the record that holds it.
//
//   LumoUser user;
//   user.Deserialize(text);                // 12 fields, each followed by "<LumoUser>"
//   std::string again = user.Serialize();  // the same text

#include <string>
#include <vector>

#include "platform/social/LumoObject.h"

class LumoUser : public LumoObject {
public:
    static constexpr const char* ClassName = "LumoUser";
    static constexpr const char* delimiter = "<LumoUser>";
    static constexpr std::size_t FieldCount = 12;

    bool isGuest = false;
    Text displayName, realName, username, email, birthdate, lumoId, facebookId, googlePlusId, thirdPartyId, gender,
        pictureURL;

    std::string Serialize() const override;
    void Deserialize(const Text& text) override;
    bool operator==(const LumoUser&) const = default;

protected:
    // Reads the 12 user fields from the items of a split.
    void ReadUserFields(const std::vector<Text>& items);
};

// A user text followed by the selected app data key, with no delimiter after
// it; written as a plain user.
class LumoMergeUser : public LumoUser {
public:
    static constexpr const char* ClassName = "LumoMergeUser";

    Text selectedAppDataKey;

    void Deserialize(const Text& text) override;
    bool operator==(const LumoMergeUser&) const = default;
};

// Written only.
class LumoUserChanges : public LumoObject {
public:
    static constexpr const char* ClassName = "LumoUserChanges";
    static constexpr const char* delimiter = "<LumoUserChanges>";

    Text displayName, realName, email, birthdate, gender;

    std::string Serialize() const override;
};

class LumoGiftType : public LumoObject {
public:
    static constexpr const char* ClassName = "LumoGiftType";
    static constexpr const char* delimiter = "<LumoGiftType>";

    Text typeId, typeKey, name;
    bool canRequest = false;
    bool canGift = false;

    std::string Serialize() const override;
    void Deserialize(const Text& text) override;
    bool operator==(const LumoGiftType&) const = default;
};

class LumoGift : public LumoObject {
public:
    static constexpr const char* ClassName = "LumoGift";
    static constexpr const char* delimiter = "<LumoGift>";

    Text giftId, giftTypeKey, source;
    bool isFromGift = false;
    bool isFromRequest = false;
    Text timeSent;
    std::optional<LumoGiftType> giftType;
    std::optional<LumoUser> sender;
    Text senderLumoId;

    std::string Serialize() const override;
    void Deserialize(const Text& text) override;
    bool operator==(const LumoGift&) const = default;
};

class LumoGiftRequest : public LumoObject {
public:
    static constexpr const char* ClassName = "LumoGiftRequest";
    static constexpr const char* delimiter = "<LumoGiftRequest>";

    Text requestId;
    std::optional<LumoGiftType> giftType;
    Text giftTypeKey;
    std::optional<LumoUser> requester;
    Text timeSent, requesterLumoId;

    std::string Serialize() const override;
    void Deserialize(const Text& text) override;
    bool operator==(const LumoGiftRequest&) const = default;
};

class LumoContactGiftResult : public LumoObject {
public:
    static constexpr const char* ClassName = "LumoContactGiftResult";
    static constexpr const char* delimiter = "<LumoContactGiftResult>";

    Text pluginKeyName;
    std::vector<std::string> externalIds;

    std::string Serialize() const override;
    void Deserialize(const Text& text) override;
    bool operator==(const LumoContactGiftResult&) const = default;
};

class LumoShareRequest : public LumoObject {
public:
    static constexpr const char* ClassName = "LumoShareRequest";
    static constexpr const char* delimiter = "<LumoShareRequest>";

    Text pluginKeyName;
    std::vector<std::string> requestIds, userIds;

    std::string Serialize() const override;
    void Deserialize(const Text& text) override;
    bool operator==(const LumoShareRequest&) const = default;
};

// Written with three fields (key, displayName, pictureURL) for sharing, read
// with ten from contact lists: a written contact does not read back.
class LumoContact : public LumoObject {
public:
    static constexpr const char* ClassName = "LumoContact";
    static constexpr const char* delimiter = "<LumoContact>";

    std::optional<LumoUser> user;
    bool isEmail = false;
    bool isLumoSocial = false;
    bool isFacebook = false;
    bool isGooglePlus = false;
    LumoStringDict externalIds;
    Text displayName, pictureURL, thirdPartySource, key;

    std::string Serialize() const override;
    void Deserialize(const Text& text) override;
    bool operator==(const LumoContact&) const = default;
};

class LumoAppDataKeyUserPair : public LumoObject {
public:
    static constexpr const char* ClassName = "LumoAppDataKeyUserPair";
    static constexpr const char* delimiter = "<LumoAppDataKeyUserPair>";

    Text lumoId, appDataKey;

    std::string Serialize() const override;
    void Deserialize(const Text& text) override;
    bool operator==(const LumoAppDataKeyUserPair&) const = default;
};

// Floats read with the standard reading: an absent item is 0.
class LumoScore : public LumoObject {
public:
    static constexpr const char* ClassName = "LumoScore";
    static constexpr const char* delimiter = "<LumoScore>";

    float score = 0;
    float position = 0;
    Text userDisplayName, userPictureUrl, userLumoId;

    std::string Serialize() const override;
    void Deserialize(const Text& text) override;
    bool operator==(const LumoScore&) const = default;
};

class LumoLeaderboardView : public LumoObject {
public:
    static constexpr const char* ClassName = "LumoLeaderboardView";
    static constexpr const char* delimiter = "<LumoLeaderboardView>";

    Text leaderboardKey, qUsername;
    float qAdjacent = 0;
    float qLimit = 0;
    float qOffset = 0;
    float qIsFriends = 0;
    std::vector<LumoScore> scores;

    std::string Serialize() const override;
    void Deserialize(const Text& text) override;
    bool operator==(const LumoLeaderboardView&) const = default;
};

// Floats that are absent or empty read as ERROR_FLOAT.
class LumoLeaderboard : public LumoObject {
public:
    static constexpr const char* ClassName = "LumoLeaderboard";
    static constexpr const char* delimiter = "<LumoLeaderboard>";

    Text name, key, desc;
    float sorter = 0;
    bool isAscending = false;
    float highScore = 0;
    float friendsPosition = 0;
    float globalPosition = 0;

    std::string Serialize() const override;
    void Deserialize(const Text& text) override;
    bool operator==(const LumoLeaderboard&) const = default;
};

class LumoAchievement : public LumoObject {
public:
    static constexpr const char* ClassName = "LumoAchievement";
    static constexpr const char* delimiter = "<LumoAchievement>";

    bool isUnlocked = false;
    Text achievementDescription, name, key, imageURL;

    std::string Serialize() const override;
    void Deserialize(const Text& text) override;
    bool operator==(const LumoAchievement&) const = default;
};

// Read only.
class HalvaneSignUpData : public LumoObject {
public:
    static constexpr const char* ClassName = "HalvaneSignUpData";
    static constexpr const char* delimiter = "<HalvaneSignUpData>";

    bool acceptedNewsletter = false;
    bool passedCoppaCheck = false;
    Text birthYear;

    void Deserialize(const Text& text) override;
    bool operator==(const HalvaneSignUpData&) const = default;
};
