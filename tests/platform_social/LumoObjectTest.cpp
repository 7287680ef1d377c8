// The records' delimited text form: the list, dictionary and number rules,
// round trips of every record class (full, empty and nested), the layouts
// that are written or read only, and what the unescaped format does with a
// field that holds a delimiter.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/social/LumoRecords.h"

namespace {

using Text = LumoObject::Text;
using TextList = LumoObject::TextList;

// A user text of 12 fields, each followed by the delimiter.
std::string UserText(const std::vector<std::string>& fields) {
    // The field count isn't checked: the caller in the merge test passes three fields on purpose
    // to get a text that is too short. The text ends with the delimiter, as a written user does.
    std::string text;
    for (const std::string& field : fields) text += field + "<LumoUser>";
    return text;
}

// The fields mix set, empty and absent values: googlePlusId is an empty string while facebookId is
// absent, so a round trip that merged the two would fail. No field holds a delimiter or the word
// NULL, since neither would read back as the same value.
LumoUser SampleUser() {
    LumoUser user;
    user.isGuest = true;
    user.displayName = "Ann";
    user.realName = "Ann Bee";
    user.username = "ann";
    user.email = "ann@example.org";
    user.birthdate = "2001-02-03";
    user.lumoId = "L1";
    user.facebookId = std::nullopt;
    user.googlePlusId = "";
    user.thirdPartyId = "tp";
    user.gender = "f";
    user.pictureURL = "https://img.example.org/a.png";
    return user;
}

// Used as a record of its own and nested inside gifts and gift requests, so a change here reaches
// the expected values of several tests.
LumoGiftType SampleGiftType() {
    LumoGiftType type;
    type.typeId = "7";
    type.typeKey = "life";
    type.name = "Life";
    type.canRequest = true;
    return type;
}

// Callers pass values such as 1500 and 2.5, which a float holds exactly, because the records are
// compared with plain equality after the trip through text.
LumoScore SampleScore(float score) {
    LumoScore entry;
    entry.score = score;
    entry.position = 3;
    entry.userDisplayName = "Ann";
    entry.userLumoId = "L1";
    return entry;
}

// For each record class that is both written and read: a full sample, the
// empty record and, where the class nests, samples with nested parts absent.
template <class T>
std::vector<T> Samples();

// The primary template is declared without a body, so a class added to RoundTripRecords needs its
// own specialization here or the test program won't link. The last element in these lists is a
// default record, which checks that unset fields survive too.
template <>
std::vector<LumoUser> Samples() {
    return {SampleUser(), LumoUser()};
}
template <>
std::vector<LumoGiftType> Samples() {
    return {SampleGiftType(), LumoGiftType()};
}
// noSender is copied from the full gift before its sender is reset, so the two differ in that part
// alone. It covers an absent sender beside a present gift type; the default gift covers a record
// with nothing set.
template <>
std::vector<LumoGift> Samples() {
    LumoGift gift;
    gift.giftId = "g1";
    gift.giftTypeKey = "life";
    gift.source = "friend";
    gift.isFromRequest = true;
    gift.timeSent = "1700000000";
    gift.giftType = SampleGiftType();
    gift.sender = SampleUser();
    gift.senderLumoId = "L1";
    LumoGift noSender = gift;
    noSender.sender.reset();
    return {gift, noSender, LumoGift()};
}
template <>
std::vector<LumoGiftRequest> Samples() {
    LumoGiftRequest request;
    request.requestId = "r1";
    request.giftType = SampleGiftType();
    request.giftTypeKey = "life";
    request.requester = SampleUser();
    request.timeSent = "1700000001";
    request.requesterLumoId = "L1";
    return {request, LumoGiftRequest()};
}
template <>
std::vector<LumoContactGiftResult> Samples() {
    LumoContactGiftResult result;
    result.pluginKeyName = "Facebook";
    // List items must be non-empty and not NULL here, because reading a text list drops both kinds
    // and the record would come back shorter than it was written.
    result.externalIds = {"e1", "e2"};
    return {result, LumoContactGiftResult()};
}
template <>
std::vector<LumoShareRequest> Samples() {
    LumoShareRequest request;
    request.pluginKeyName = "Facebook";
    // One item here and two below: a single item is written with no list delimiter at all, two
    // items with one between them.
    request.requestIds = {"q1"};
    request.userIds = {"u1", "u2"};
    return {request, LumoShareRequest()};
}
template <>
std::vector<LumoAppDataKeyUserPair> Samples() {
    LumoAppDataKeyUserPair pair;
    pair.lumoId = "L1";
    pair.appDataKey = "adk-1";
    return {pair, LumoAppDataKeyUserPair()};
}
template <>
std::vector<LumoScore> Samples() {
    // A whole number and a fraction take different text forms, "1500" and "2.5", and both must
    // read back to the same float.
    return {SampleScore(1500), SampleScore(2.5f), LumoScore()};
}
template <>
std::vector<LumoLeaderboardView> Samples() {
    LumoLeaderboardView view;
    view.leaderboardKey = "weekly";
    view.qUsername = "ann";
    view.qAdjacent = 2;
    view.qLimit = 10;
    view.qOffset = 0.5f;
    view.qIsFriends = 1;
    // Three levels of delimiter are in play: the view's own between its fields, the list's between
    // the scores, and the score's inside them. They must differ for the nested text to split
    // correctly.
    view.scores = {SampleScore(10), SampleScore(20)};
    return {view, LumoLeaderboardView()};
}
template <>
std::vector<LumoLeaderboard> Samples() {
    LumoLeaderboard board;
    board.name = "Weekly";
    board.key = "weekly";
    board.desc = "Best of the week";
    board.sorter = 1;
    board.isAscending = true;
    board.highScore = 123456;
    board.friendsPosition = 4;
    // A magnitude far beyond the integer range checks that the written text still gives back the
    // identical float.
    board.globalPosition = 1e20f;
    LumoLeaderboard unknown = board;
    // ERROR_FLOAT is written as "-Infinity". Negative infinity equals itself, so this sample can
    // be compared with ordinary equality, which a NaN marker would not allow.
    unknown.highScore = LumoObject::ERROR_FLOAT;
    return {board, unknown, LumoLeaderboard()};
}
template <>
std::vector<LumoAchievement> Samples() {
    LumoAchievement achievement;
    achievement.isUnlocked = true;
    achievement.achievementDescription = "Win";
    achievement.name = "First";
    achievement.key = "ach1";
    return {achievement, LumoAchievement()};
}

// The fixture holds no state. It exists to carry the type parameter, and the tests get their data
// from Samples.
template <class T>
class RecordRoundTripTest : public ::testing::Test {};
using RoundTripRecords =
    ::testing::Types<LumoUser, LumoGiftType, LumoGift, LumoGiftRequest, LumoContactGiftResult, LumoShareRequest,
                     LumoAppDataKeyUserPair, LumoScore, LumoLeaderboardView, LumoLeaderboard, LumoAchievement>;
// The typed tests are compiled once per class in the list, so a class listed there needs Samples,
// a delimiter, Serialize, Deserialize, equality and a default constructor.
TYPED_TEST_SUITE(RecordRoundTripTest, RoundTripRecords);

TYPED_TEST(RecordRoundTripTest, WrittenAndReadAgainGivesTheSameFields) {
    for (const TypeParam& sample : Samples<TypeParam>()) {
        const std::string text = sample.Serialize();
        // Adds the serialized text to any failure message below it in the loop, which shows which
        // sample failed.
        SCOPED_TRACE(text);
        // Records keep their final delimiter.
        ASSERT_TRUE(text.size() >= std::string(TypeParam::delimiter).size());
        // The size check before this line must stay fatal: with a shorter text the unsigned
        // subtraction would wrap and substr would throw instead of reporting a failed expectation.
        EXPECT_EQ(text.substr(text.size() - std::string(TypeParam::delimiter).size()), TypeParam::delimiter);
        TypeParam read;
        read.Deserialize(text);
        EXPECT_EQ(read, sample);

        // In a list of two, and back.
        const std::vector<TypeParam> pair = {sample, sample};
        // The list text is the record, the list delimiter, then the record again, with the
        // record's own final delimiter kept before the list's. Even a default record writes at
        // least one delimiter, so its item isn't empty and must not vanish from the list.
        const std::vector<TypeParam> list = LumoObject::DeserializeList<TypeParam>(
            LumoObject::SerializeList<TypeParam>(std::optional<std::vector<TypeParam>>(pair)));
        EXPECT_EQ(list, pair);
    }
}

TYPED_TEST(RecordRoundTripTest, NullOrTooShortTextIsMalformed) {
    TypeParam record;
    // A nested record may be written as NULL and read as absent, but that choice belongs to the
    // enclosing record. Deserialize called directly has no way to report absence, so it throws.
    EXPECT_THROW(record.Deserialize(std::nullopt), LumoFormatError);
    EXPECT_THROW(record.Deserialize(std::string("NULL")), LumoFormatError);
    EXPECT_THROW(record.Deserialize(std::string("")), LumoFormatError);
    // An item "NULL" inside a list is a malformed record, not an absent one.
    EXPECT_THROW(
        LumoObject::DeserializeList<TypeParam>(std::string("NULL") + LumoObject::ListDelimiter<TypeParam>() + "NULL"),
        LumoFormatError);
    // The same word means different things by level: NULL as the entire list text gives an empty
    // list, while NULL as one of several items throws.
    for (const char* empty : {"", "NULL"})
        EXPECT_TRUE(LumoObject::DeserializeList<TypeParam>(std::string(empty)).empty());
    EXPECT_TRUE(LumoObject::DeserializeList<TypeParam>(std::nullopt).empty());
}

TEST(LumoObjectTest, TextListsKeepAbsentItemsWhenWrittenAndDropEmptyOnesWhenRead) {
    // An empty list and an absent one are written differently, as an empty text and as NULL, yet
    // both read back as an empty list. The distinction is lost on reading.
    EXPECT_EQ(LumoObject::SerializeList(TextList{}), "");
    EXPECT_EQ(LumoObject::SerializeList(std::nullopt), "NULL");
    EXPECT_EQ(LumoObject::SerializeList(TextList{"a", std::nullopt}), "a<ListLumoString>NULL");
    EXPECT_EQ(LumoObject::SerializeList(TextList{"a", "b"}), "a<ListLumoString>b");

    EXPECT_TRUE(LumoObject::DeserializeList(std::string("")).empty());
    EXPECT_TRUE(LumoObject::DeserializeList(std::string("NULL")).empty());
    EXPECT_TRUE(LumoObject::DeserializeList(std::nullopt).empty());
    // The text splits into "a", an empty item and "b"; the empty one is dropped, so later items
    // move up. Positions in a text list therefore aren't kept when it has gaps.
    EXPECT_EQ(LumoObject::DeserializeList(std::string("a<ListLumoString><ListLumoString>b")),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(LumoObject::DeserializeList(std::string("a<ListLumoString>NULL<ListLumoString>c")),
              (std::vector<std::string>{"a", "c"}));
    // Unlike SerializeList, this puts the separator after the last item as well.
    EXPECT_EQ(LumoObject::StringListToString({"a", "b"}, ";"), "a;b;");
}

TEST(LumoObjectTest, DictionariesPairItemsInOrderDroppingAnOddLastItemAndAbsentKeys) {
    // Three items make one full pair, ka with va. The leftover kb has no value and is dropped
    // without an error.
    LumoStringDict odd = LumoObject::DeserializeDict(std::string("ka<DictLumoString>va<DictLumoString>kb"));
    ASSERT_EQ(odd.Size(), 1u);
    EXPECT_EQ(odd.Entries()[0], (LumoStringDict::Entry{"ka", std::string("va")}));

    // A later key replaces the value in its first place; a "NULL" key is skipped, a "NULL" value is absent.
    LumoStringDict dict = LumoObject::DeserializeDict(
        std::string("a<DictLumoString>1<DictLumoString>b<DictLumoString>NULL<DictLumoString>NULL<DictLumoString>x"
                    "<DictLumoString>a<DictLumoString>3"));
    // The eight items form the pairs a=1, b=NULL, NULL=x and a=3. The third is skipped and the
    // fourth overwrites the first, which leaves two entries with a still in front.
    ASSERT_EQ(dict.Size(), 2u);
    EXPECT_EQ(dict.Entries()[0], (LumoStringDict::Entry{"a", std::string("3")}));
    EXPECT_EQ(dict.Entries()[1], (LumoStringDict::Entry{"b", std::nullopt}));
    // An absent value is written as NULL rather than left out, since a missing item would shift
    // the pairing of the keys and values after it.
    EXPECT_EQ(LumoObject::SerializeDict(dict), "a<DictLumoString>3<DictLumoString>b<DictLumoString>NULL");
    EXPECT_EQ(LumoObject::DeserializeDict(LumoObject::SerializeDict(dict)), dict);

    EXPECT_EQ(LumoObject::DeserializeDict(std::nullopt).Size(), 0u);
    EXPECT_EQ(LumoObject::SerializeDict(LumoStringDict()), "");
}

TEST(LumoObjectTest, ALongDictionaryKeepsFirstPlacesAndReadsAtOnce) {
    // A reply of this many keys was searched key by key as it was read: tens
    // of seconds under the sanitizers.
    constexpr int kKeys = 40000;
    std::string text;
    // Gives k0 to k39999 the value "v". The tail added below then changes k3 and k39999 and adds
    // the new key "last", so the final size is 40001.
    for (int i = 0; i < kKeys; ++i) text += "k" + std::to_string(i) + "<DictLumoString>v<DictLumoString>";
    // Later values of keys met before, past the first few and past the end.
    text += "k3<DictLumoString>three<DictLumoString>k39999<DictLumoString>NULL<DictLumoString>last<DictLumoString>z";
    // A steady clock is used because a change of the system time during the run can't distort the
    // measured span.
    const auto start = std::chrono::steady_clock::now();
    const LumoStringDict dict = LumoObject::DeserializeDict(text);
    const auto took = std::chrono::steady_clock::now() - start;
    // A wide limit that tolerates slow builds but not quadratic work: comparing each new key with
    // those before it would take about 40000 * 39999 / 2, or 800 million, comparisons.
    EXPECT_LT(took, std::chrono::seconds(15));
    ASSERT_EQ(dict.Size(), static_cast<std::size_t>(kKeys + 1));
    // The entry stays at index 3 although its new value came at the end of the text, so a replaced
    // key must keep its first position.
    EXPECT_EQ(dict.Entries()[3], (LumoStringDict::Entry{"k3", std::string("three")}));
    EXPECT_EQ(dict.Entries()[kKeys - 1], (LumoStringDict::Entry{"k39999", std::nullopt}));
    EXPECT_EQ(dict.Entries().back(), (LumoStringDict::Entry{"last", std::string("z")}));
    // Find returns a pointer so that a missing key (null) differs from a key whose value is absent
    // (a pointer to an empty optional). The fatal check guards the dereference below.
    ASSERT_NE(dict.Find("k20000"), nullptr);
    EXPECT_EQ(*dict.Find("k20000"), std::optional<std::string>("v"));
    EXPECT_EQ(dict.Find("k40000"), nullptr);

    // Dictionaries of the same entries are equal however they were filled.
    LumoStringDict same;
    for (const LumoStringDict::Entry& entry : dict.Entries()) same.Set(entry.first, entry.second);
    EXPECT_EQ(same, dict);
    LumoStringDict few;
    few.Set("k0", std::string("v"));
    // Copies a one-entry dictionary and grows the copy. The copy must equal one filled directly
    // with 40 keys, and the last check shows that growing it left the source alone.
    LumoStringDict grown = few;
    for (int i = 1; i < 40; ++i) grown.Set("k" + std::to_string(i), std::string("v"));
    LumoStringDict direct;
    for (int i = 0; i < 40; ++i) direct.Set("k" + std::to_string(i), std::string("v"));
    EXPECT_EQ(grown, direct);
    EXPECT_FALSE(few == grown);
}

TEST(LumoObjectTest, FlagsAndNumbers) {
    EXPECT_TRUE(LumoObject::StringToBool(std::string("True")));
    EXPECT_TRUE(LumoObject::StringToBool(std::string("true")));
    // Matching is exact: other capitals, a digit or a leading space give false instead of
    // throwing, so a misspelled flag passes as false.
    for (const Text& text : {Text("TRUE"), Text("1"), Text(""), Text(std::nullopt), Text(" true")}) {
        EXPECT_FALSE(LumoObject::StringToBool(text)) << text.value_or("(absent)");
    }

    // SafeConvertFloat maps these three inputs to negative infinity. ConvertFloat below differs on
    // them: absent gives 0, while an empty text or the letters NULL throw.
    for (const Text& text : {Text(std::nullopt), Text("NULL"), Text("")}) {
        EXPECT_EQ(LumoObject::SafeConvertFloat(text), -std::numeric_limits<float>::infinity());
    }
    EXPECT_EQ(LumoObject::SafeConvertFloat(std::string("2.5")), 2.5f);
    EXPECT_THROW(LumoObject::SafeConvertFloat(std::string("abc")), LumoFormatError);
    EXPECT_EQ(LumoObject::ConvertFloat(std::nullopt), 0.0f);
    // Surrounding spaces and a leading plus are accepted. In the next check, 1e400 is too large
    // even for a double and becomes infinity rather than an error.
    EXPECT_EQ(LumoObject::ConvertFloat(std::string(" +1500 ")), 1500.0f);
    EXPECT_EQ(LumoObject::ConvertFloat(std::string("1e400")), std::numeric_limits<float>::infinity());
    for (const char* bad : {"", "NULL", "1,5", "1.5x", "-"}) {
        EXPECT_THROW(LumoObject::ConvertFloat(std::string(bad)), LumoFormatError) << bad;
    }

    EXPECT_EQ(LumoObject::FloatToString(1500), "1500");
    EXPECT_EQ(LumoObject::FloatToString(2.5f), "2.5");
    // The text is the short form that reads back to the same float, not the longer decimal
    // expansion of the stored value.
    EXPECT_EQ(LumoObject::FloatToString(0.1f), "0.1");
    EXPECT_EQ(LumoObject::FloatToString(LumoObject::ERROR_FLOAT), "-Infinity");
    // NaN is unequal to itself, so the round trip is checked with isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(LumoObject::ConvertFloat(LumoObject::FloatToString(std::nanf("")))));
}

TEST(LumoObjectTest, AnAchievementIsWrittenFieldByFieldWithItsDelimiterAndListsJoinWithoutATrailingOne) {
    LumoAchievement achievement;
    achievement.isUnlocked = true;
    achievement.achievementDescription = "Win";
    achievement.name = "First";
    achievement.key = "ach1";
    const std::string one =
        "True<LumoAchievement>Win<LumoAchievement>First<LumoAchievement>ach1<LumoAchievement>NULL<LumoAchievement>";
    // The text has five fields while the test sets four; the unset last one is written as NULL so
    // that the field count stays fixed.
    EXPECT_EQ(achievement.Serialize(), one);
    EXPECT_EQ(LumoObject::SerializeList<LumoAchievement>(std::vector<LumoAchievement>{achievement, achievement}),
              one + "<ListLumoAchievement>" + one);
    EXPECT_EQ(LumoObject::SerializeList<LumoAchievement>(std::nullopt), "NULL");
    EXPECT_EQ(LumoObject::SerializeList<LumoAchievement>(std::vector<LumoAchievement>{}), "");
}

TEST(LumoObjectTest, LeaderboardFloatsReadEmptyAsErrorFloatAndScoresReadNullAsZero) {
    for (const char* highScore : {"", "NULL"}) {
        LumoLeaderboard board;
        board.Deserialize(std::string("n<LumoLeaderboard>k<LumoLeaderboard>d<LumoLeaderboard>1<LumoLeaderboard>"
                                      "False<LumoLeaderboard>") +
                          highScore + "<LumoLeaderboard>2<LumoLeaderboard>3<LumoLeaderboard>");
        EXPECT_EQ(board.highScore, LumoObject::ERROR_FLOAT) << highScore;
        // The position after the high score still reads as 2, which shows that an empty item
        // inside a record keeps its place, unlike one in a text list.
        EXPECT_EQ(board.friendsPosition, 2.0f);
    }
    LumoScore score;
    score.Deserialize(std::string("NULL<LumoScore>4<LumoScore>Ann<LumoScore>NULL<LumoScore>L1<LumoScore>"));
    // The NULL item gives 0, as ConvertFloat does for an absent text, and not the negative
    // infinity that a leaderboard's high score gets from the same item.
    EXPECT_EQ(score.score, 0.0f);
    EXPECT_EQ(score.position, 4.0f);
    // An empty score item is not a number.
    EXPECT_THROW(score.Deserialize(std::string("<LumoScore>4<LumoScore>Ann<LumoScore>NULL<LumoScore>L1<LumoScore>")),
                 LumoFormatError);
}

TEST(LumoObjectTest, MergeUserTakesTheLastItemOfTheSplitAsItsSelectedKey) {
    const LumoUser user = SampleUser();
    LumoMergeUser merge;
    // The user text has 12 fields, each closed by a delimiter, so text added after the last
    // delimiter becomes a 13th item, the key.
    merge.Deserialize(user.Serialize() + "adk-7");
    // The cast limits the comparison to the inherited user fields, leaving out the selected key.
    EXPECT_EQ(static_cast<const LumoUser&>(merge), user);
    EXPECT_EQ(merge.selectedAppDataKey, std::string("adk-7"));

    // A plain user text ends with its delimiter: the key is the empty item after it.
    merge.Deserialize(user.Serialize());
    EXPECT_EQ(merge.selectedAppDataKey, std::string(""));
    // The same object is read into again, so Deserialize must overwrite the earlier key: it goes
    // from "adk-7" to empty and now to absent.
    merge.Deserialize(user.Serialize() + "NULL");
    EXPECT_EQ(merge.selectedAppDataKey, std::nullopt);
    // Written as a plain user.
    EXPECT_EQ(merge.Serialize(), user.Serialize());
    // Three fields and the empty item after the last delimiter make four items, too few for a
    // user.
    EXPECT_THROW(merge.Deserialize(UserText({"True", "a", "b"})), LumoFormatError);
}

TEST(LumoObjectTest, AContactIsWrittenWithThreeFieldsAndReadWithTen) {
    LumoContact shared;
    shared.key = "c1";
    shared.displayName = "Bo";
    const std::string written = shared.Serialize();
    EXPECT_EQ(written, "c1<LumoContact>Bo<LumoContact>NULL<LumoContact>");
    LumoContact back;
    // The two layouts are not inverses: the three fields written here are too few for the ten that
    // reading expects.
    EXPECT_THROW(back.Deserialize(written), LumoFormatError);

    // The ten fields are the user, four flags, the dictionary of external ids, display name,
    // picture, source and key. The nested user and dictionary use other delimiters, so splitting
    // on the contact's leaves them whole.
    const std::string listed = SampleUser().Serialize() + "<LumoContact>True<LumoContact>false<LumoContact>True" +
                               "<LumoContact>False<LumoContact>fb<DictLumoString>123<DictLumoString>gp<DictLumoString>"
                               "NULL<LumoContact>Bo<LumoContact>NULL<LumoContact>phone<LumoContact>c1<LumoContact>";
    LumoContact contact;
    contact.Deserialize(listed);
    ASSERT_TRUE(contact.user);
    EXPECT_EQ(*contact.user, SampleUser());
    EXPECT_TRUE(contact.isEmail);
    EXPECT_FALSE(contact.isLumoSocial);
    EXPECT_TRUE(contact.isFacebook);
    EXPECT_FALSE(contact.isGooglePlus);
    ASSERT_EQ(contact.externalIds.Size(), 2u);
    EXPECT_EQ(*contact.externalIds.Find("fb"), std::string("123"));
    // The key gp is present with an absent value, so Find gives a pointer to an empty optional,
    // not null.
    EXPECT_EQ(*contact.externalIds.Find("gp"), std::nullopt);
    EXPECT_EQ(contact.displayName, std::string("Bo"));
    EXPECT_EQ(contact.pictureURL, std::nullopt);
    EXPECT_EQ(contact.thirdPartySource, std::string("phone"));
    EXPECT_EQ(contact.key, std::string("c1"));

    // With no user and in a list.
    const std::string noUser =
        "NULL<LumoContact>False<LumoContact>False<LumoContact>False<LumoContact>False"
        "<LumoContact><LumoContact>Cy<LumoContact>NULL<LumoContact>NULL<LumoContact>c2<LumoContact>";
    const std::vector<LumoContact> list =
        LumoObject::DeserializeList<LumoContact>(listed + "<ListLumoContact>" + noUser);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[1].user);
    // The empty item between two neighbouring delimiters is read as an empty dictionary, and the
    // fields after it keep their places.
    EXPECT_EQ(list[1].externalIds.Size(), 0u);
    EXPECT_EQ(list[1].key, std::string("c2"));
}

TEST(LumoObjectTest, WriteOnlyAndReadOnlyRecords) {
    LumoUserChanges changes;
    changes.displayName = "Ann";
    changes.gender = "f";
    // Unset fields in the middle are written as NULL, which keeps gender in fifth place.
    EXPECT_EQ(changes.Serialize(),
              "Ann<LumoUserChanges>NULL<LumoUserChanges>NULL<LumoUserChanges>NULL<LumoUserChanges>f<LumoUserChanges>");

    HalvaneSignUpData data;
    data.Deserialize(std::string("True<HalvaneSignUpData>false<HalvaneSignUpData>1999<HalvaneSignUpData>"));
    EXPECT_TRUE(data.acceptedNewsletter);
    EXPECT_FALSE(data.passedCoppaCheck);
    EXPECT_EQ(data.birthYear, std::string("1999"));
    // Serialize gives an empty text even though the fields were just filled, so this record can't
    // be sent back through its text form.
    EXPECT_EQ(data.Serialize(), "");
}

TEST(LumoObjectTest, GiftWithANullSenderHasNoSenderAndANestedGiftType) {
    // Nine fields, with the gift type as the seventh. Its text ends in its own delimiter directly
    // before the gift's, and the two don't interfere.
    const std::string text = "g1<LumoGift>life<LumoGift>friend<LumoGift>True<LumoGift>False<LumoGift>17<LumoGift>" +
                             SampleGiftType().Serialize() + "<LumoGift>NULL<LumoGift>L2<LumoGift>";
    LumoGift gift;
    gift.Deserialize(text);
    EXPECT_FALSE(gift.sender);
    ASSERT_TRUE(gift.giftType);
    EXPECT_EQ(*gift.giftType, SampleGiftType());
    // The sender's id is a field of its own and is kept although the sender record is absent.
    EXPECT_EQ(gift.senderLumoId, std::string("L2"));
}

// Fields are not escaped: a delimiter word inside a field splits there.
TEST(LumoObjectTest, ADelimiterInsideAFieldSplitsItAndShiftsTheLaterFields) {
    LumoUser user = SampleUser();
    user.displayName = "Ann<LumoUser>Bee";
    LumoUser read;
    // The name splits in two and makes 13 items: True, Ann, Bee, Ann Bee, ann and so on. Each
    // field from realName on takes the value of the one before it, so pictureURL, the 12th, gets
    // the gender "f". The surplus last item is ignored, so no error reveals the shift.
    read.Deserialize(user.Serialize());
    EXPECT_EQ(read.displayName, std::string("Ann"));
    EXPECT_EQ(read.realName, std::string("Bee"));
    EXPECT_EQ(read.username, std::string("Ann Bee"));
    EXPECT_EQ(read.pictureURL, std::string("f"));

    // A text field that holds the four letters NULL reads as absent.
    user = SampleUser();
    user.realName = "NULL";
    read.Deserialize(user.Serialize());
    EXPECT_EQ(read.realName, std::nullopt);

    // A list item that holds the list delimiter becomes two items.
    EXPECT_EQ(LumoObject::DeserializeList(LumoObject::SerializeList(TextList{"a<ListLumoString>b"})),
              (std::vector<std::string>{"a", "b"}));
    // A user nested in a gift that holds the gift's delimiter breaks the gift.
    LumoGift gift = Samples<LumoGift>()[0];
    // The first sample has a sender, so the dereference is valid. The gift's delimiter cuts the
    // user text after "x", which leaves the sender item with two user fields, and reading that
    // nested user throws instead of shifting values silently.
    gift.sender->displayName = "x<LumoGift>y";
    LumoGift broken;
    EXPECT_THROW(broken.Deserialize(gift.Serialize()), LumoFormatError);
}

}  // namespace
