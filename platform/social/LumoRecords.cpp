/*
 * Writes and reads the social records field by field. Serialize chains the fields through Writer,
 * and Deserialize has SplitRecord check the item count before it picks items by index. Apart from
 * LumoContact, a record that goes both ways uses one order for both, so a new field means changing
 * the two methods and the count together. Nested records and lists travel as the text of one
 * field, kept apart by their own delimiters. Fields are assigned one by one, so an exception from
 * a nested record or number leaves the earlier fields already changed.
 */
#include "platform/social/LumoRecords.h"

namespace {

using Text = LumoObject::Text;

// Appends fields, each followed by the class delimiter.
class Writer {
public:
    // Keeps only a view of the delimiter, which must outlive the writer; the records pass their
    // static constants.
    explicit Writer(std::string_view delim) : _delim(delim) {}
    // Returns the writer so that calls chain; the order of the chain is the order of the fields in
    // the text.
    Writer& Field(const Text& value) {
        _text = LumoObject::SafeAppend(std::move(_text), value, _delim);
        return *this;
    }
    Writer& Bool(bool value) { return Field(LumoObject::BoolToString(value)); }
    // Infinities and NaN go out as words, which the float readers accept again.
    Writer& Float(float value) { return Field(LumoObject::FloatToString(value)); }
    // The list handed on is always present, so an empty one is written as an empty field and not
    // as "NULL". DeserializeList reads both as no items.
    Writer& Texts(const std::vector<std::string>& list) {
        return Field(LumoObject::SerializeList(LumoObject::TextList(list.begin(), list.end())));
    }
    // Moves the text out, so this ends the chain. The delimiter after the last field stays, unlike
    // in lists.
    std::string Done() { return std::move(_text); }

private:
    std::string_view _delim;
    std::string _text;
};

}  // namespace

// LumoUser

std::string LumoUser::Serialize() const {
    return Writer(delimiter)
        .Bool(isGuest)
        .Field(displayName)
        .Field(realName)
        .Field(username)
        .Field(email)
        .Field(birthdate)
        .Field(lumoId)
        .Field(facebookId)
        .Field(googlePlusId)
        .Field(thirdPartyId)
        .Field(gender)
        .Field(pictureURL)
        .Done();
}

// Indexes up to 11 without a check, so the caller must first have SplitRecord confirm FieldCount
// items.
void LumoUser::ReadUserFields(const std::vector<Text>& items) {
    isGuest = StringToBool(items[0]);
    displayName = items[1];
    realName = items[2];
    username = items[3];
    email = items[4];
    birthdate = items[5];
    lumoId = items[6];
    facebookId = items[7];
    googlePlusId = items[8];
    thirdPartyId = items[9];
    gender = items[10];
    pictureURL = items[11];
}

// Twelve delimiters give 13 items; the empty last one is ignored.
void LumoUser::Deserialize(const Text& text) { ReadUserFields(SplitRecord(text, delimiter, FieldCount, ClassName)); }

// The delimiter and FieldCount are inherited from LumoUser, so the text splits at "<LumoUser>";
// only the class name in error messages is this class's own.
void LumoMergeUser::Deserialize(const Text& text) {
    const std::vector<Text> items = SplitRecord(text, delimiter, FieldCount, ClassName);
    ReadUserFields(items);
    // With 12 delimiters the key is the 13th item, the one a plain user leaves empty. A text that
    // ends at the delimiter therefore gives a present but empty key, and "NULL" an absent one.
    selectedAppDataKey = items.back();
}

// LumoUserChanges

std::string LumoUserChanges::Serialize() const {
    // An absent field goes out as "NULL" and an empty one as nothing between delimiters, so the
    // two stay distinct in the text.
    return Writer(delimiter).Field(displayName).Field(realName).Field(email).Field(birthdate).Field(gender).Done();
}

// LumoGiftType

std::string LumoGiftType::Serialize() const {
    return Writer(delimiter).Field(typeId).Field(typeKey).Field(name).Bool(canRequest).Bool(canGift).Done();
}

// An absent flag, or one with any text but "True" or "true", reads as false and does not throw.
void LumoGiftType::Deserialize(const Text& text) {
    const std::vector<Text> items = SplitRecord(text, delimiter, 5, ClassName);
    typeId = items[0];
    typeKey = items[1];
    name = items[2];
    canRequest = StringToBool(items[3]);
    canGift = StringToBool(items[4]);
}

// LumoGift

std::string LumoGift::Serialize() const {
    return Writer(delimiter)
        .Field(giftId)
        .Field(giftTypeKey)
        .Field(source)
        .Bool(isFromGift)
        .Bool(isFromRequest)
        .Field(timeSent)
        .Field(NestedText(giftType))
        .Field(NestedText(sender))
        .Field(senderLumoId)
        .Done();
}

// Splitting at "<LumoGift>" leaves a nested gift type whole, because the closing bracket keeps it
// from matching inside "<LumoGiftType>".
void LumoGift::Deserialize(const Text& text) {
    const std::vector<Text> items = SplitRecord(text, delimiter, 9, ClassName);
    giftId = items[0];
    giftTypeKey = items[1];
    source = items[2];
    isFromGift = StringToBool(items[3]);
    isFromRequest = StringToBool(items[4]);
    timeSent = items[5];
    // "NULL" gives no gift type, but an empty item counts as a present text with too few fields
    // and throws. The sender below behaves the same way.
    giftType = Nested<LumoGiftType>(items[6]);
    sender = Nested<LumoUser>(items[7]);
    senderLumoId = items[8];
}

// LumoGiftRequest

std::string LumoGiftRequest::Serialize() const {
    return Writer(delimiter)
        .Field(requestId)
        .Field(NestedText(giftType))
        .Field(giftTypeKey)
        .Field(NestedText(requester))
        .Field(timeSent)
        .Field(requesterLumoId)
        .Done();
}

// The gift type comes before its key here, the reverse of LumoGift, so the indexes of the two
// records are not interchangeable.
void LumoGiftRequest::Deserialize(const Text& text) {
    const std::vector<Text> items = SplitRecord(text, delimiter, 6, ClassName);
    requestId = items[0];
    giftType = Nested<LumoGiftType>(items[1]);
    giftTypeKey = items[2];
    requester = Nested<LumoUser>(items[3]);
    timeSent = items[4];
    requesterLumoId = items[5];
}

// LumoContactGiftResult

std::string LumoContactGiftResult::Serialize() const {
    return Writer(delimiter).Field(pluginKeyName).Texts(externalIds).Done();
}

void LumoContactGiftResult::Deserialize(const Text& text) {
    const std::vector<Text> items = SplitRecord(text, delimiter, 2, ClassName);
    pluginKeyName = items[0];
    // Empty and "NULL" ids are dropped, so the list can be shorter than the one in the text.
    externalIds = DeserializeList(items[1]);
}

// LumoShareRequest

std::string LumoShareRequest::Serialize() const {
    // Both lists use the same list delimiter; only the record delimiter between them shows where
    // the first one ends.
    return Writer(delimiter).Field(pluginKeyName).Texts(requestIds).Texts(userIds).Done();
}

void LumoShareRequest::Deserialize(const Text& text) {
    const std::vector<Text> items = SplitRecord(text, delimiter, 3, ClassName);
    pluginKeyName = items[0];
    requestIds = DeserializeList(items[1]);
    userIds = DeserializeList(items[2]);
}

// LumoContact

std::string LumoContact::Serialize() const {
    return Writer(delimiter).Field(key).Field(displayName).Field(pictureURL).Done();
}

// The key is the last item here but the first one written. The three written fields split into
// four items, below the ten needed, so SplitRecord throws on such a text.
void LumoContact::Deserialize(const Text& text) {
    const std::vector<Text> items = SplitRecord(text, delimiter, 10, ClassName);
    user = Nested<LumoUser>(items[0]);
    isEmail = StringToBool(items[1]);
    isLumoSocial = StringToBool(items[2]);
    isFacebook = StringToBool(items[3]);
    isGooglePlus = StringToBool(items[4]);
    // An absent or empty item gives an empty dictionary, whereas an empty user item above would
    // throw.
    externalIds = DeserializeDict(items[5]);
    displayName = items[6];
    pictureURL = items[7];
    thirdPartySource = items[8];
    key = items[9];
}

// LumoAppDataKeyUserPair

std::string LumoAppDataKeyUserPair::Serialize() const {
    return Writer(delimiter).Field(lumoId).Field(appDataKey).Done();
}

// Only the number of items is checked; either value may be absent.
void LumoAppDataKeyUserPair::Deserialize(const Text& text) {
    const std::vector<Text> items = SplitRecord(text, delimiter, 2, ClassName);
    lumoId = items[0];
    appDataKey = items[1];
}

// LumoScore

std::string LumoScore::Serialize() const {
    return Writer(delimiter)
        .Float(score)
        .Float(position)
        .Field(userDisplayName)
        .Field(userPictureUrl)
        .Field(userLumoId)
        .Done();
}

void LumoScore::Deserialize(const Text& text) {
    const std::vector<Text> items = SplitRecord(text, delimiter, 5, ClassName);
    // An absent score becomes 0, so after reading it cannot be told from a real 0. An empty item
    // throws.
    score = ConvertFloat(items[0]);
    position = ConvertFloat(items[1]);
    userDisplayName = items[2];
    userPictureUrl = items[3];
    userLumoId = items[4];
}

// LumoLeaderboardView

std::string LumoLeaderboardView::Serialize() const {
    // Each score ends with its own "<LumoScore>", and "<ListLumoScore>" stands between scores.
    // Without scores the field is empty.
    return Writer(delimiter)
        .Field(leaderboardKey)
        .Field(qUsername)
        .Float(qAdjacent)
        .Float(qLimit)
        .Float(qOffset)
        .Float(qIsFriends)
        .Field(SerializeList<LumoScore>(scores))
        .Done();
}

void LumoLeaderboardView::Deserialize(const Text& text) {
    const std::vector<Text> items = SplitRecord(text, delimiter, 7, ClassName);
    leaderboardKey = items[0];
    qUsername = items[1];
    qAdjacent = ConvertFloat(items[2]);
    qLimit = ConvertFloat(items[3]);
    qOffset = ConvertFloat(items[4]);
    // Travels as a number and not as a flag word: "True" here would throw.
    qIsFriends = ConvertFloat(items[5]);
    // One malformed score throws out of the whole view; the fields above are already set by then.
    scores = DeserializeList<LumoScore>(items[6]);
}

// LumoLeaderboard

std::string LumoLeaderboard::Serialize() const {
    return Writer(delimiter)
        .Field(name)
        .Field(key)
        .Field(desc)
        .Float(sorter)
        .Bool(isAscending)
        .Float(highScore)
        .Float(friendsPosition)
        .Float(globalPosition)
        .Done();
}

void LumoLeaderboard::Deserialize(const Text& text) {
    const std::vector<Text> items = SplitRecord(text, delimiter, 8, ClassName);
    name = items[0];
    key = items[1];
    desc = items[2];
    // An absent or empty number becomes ERROR_FLOAT, so writing the record again gives "-Infinity"
    // where the text had "NULL". A malformed number still throws.
    sorter = SafeConvertFloat(items[3]);
    isAscending = StringToBool(items[4]);
    highScore = SafeConvertFloat(items[5]);
    friendsPosition = SafeConvertFloat(items[6]);
    globalPosition = SafeConvertFloat(items[7]);
}

// LumoAchievement

std::string LumoAchievement::Serialize() const {
    return Writer(delimiter)
        .Bool(isUnlocked)
        .Field(achievementDescription)
        .Field(name)
        .Field(key)
        .Field(imageURL)
        .Done();
}

// The order starts with the flag, then the description before the name. A text that ends with the
// delimiter gives a sixth, unused item.
void LumoAchievement::Deserialize(const Text& text) {
    const std::vector<Text> items = SplitRecord(text, delimiter, 5, ClassName);
    isUnlocked = StringToBool(items[0]);
    achievementDescription = items[1];
    name = items[2];
    key = items[3];
    imageURL = items[4];
}

// HalvaneSignUpData

void HalvaneSignUpData::Deserialize(const Text& text) {
    // The birth year stays a text, so one that is not a number is kept as it came and does not
    // throw.
    const std::vector<Text> items = SplitRecord(text, delimiter, 3, ClassName);
    acceptedNewsletter = StringToBool(items[0]);
    passedCoppaCheck = StringToBool(items[1]);
    birthYear = items[2];
}
