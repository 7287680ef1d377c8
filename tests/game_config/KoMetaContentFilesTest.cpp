// The meta content files: keys and folders, every field of every file
// through decode and encode, the character-name key suggestions, and the
// place of each class in the factory table.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/config/values/VoGeneratedValueFactory.h"
#include "game/config/KoConfigAuthOffer.h"
#include "game/config/KoConfigCollectableFriends.h"
#include "game/config/KoConfigCollectableRelics.h"
#include "game/config/KoConfigConvoReactions.h"
#include "game/config/KoConfigDayCompleteReward.h"
#include "game/config/KoConfigFriendData.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/config/KoConfigNewsPanel.h"
#include "game/config/KoConfigNewsPost.h"
#include "game/config/KoConfigNewsfeedPost.h"
#include "game/config/KoConfigPlacementButtons.h"
#include "game/config/KoConfigPromoURI.h"
#include "game/config/KoConfigRelicData.h"
#include "game/config/KoConfigViewTable.h"
#include "game/config/KoLoadingTipsConfig.h"
#include "game/config/KoLocalNotifications.h"
#include "tests/engine_config/ConfigFileTestSupport.h"
#include "tests/game_config/KoGameTestSupport.h"
#include "tests/game_config/KoGemContentTestSupport.h"

namespace {

// Drives the meta config classes from tables, so that supporting another class is mostly a matter
// of adding rows. One table pairs each file class with factories, its default key and JSON that
// sets all its fields; the round-trip test decodes that JSON and demands the identical string
// back. Further tests read defaults through accessors, validate single fields, and look classes up
// in the installed value factory. The enum tables at the end pin the names and numbers which the
// JSON relies on.
class KoMetaContentFilesTest : public KoGemContentTest {
protected:
    // A member of the fixture, so it is built before each test body and lives until that body has
    // finished.
    LookupTableFolders folders;
};

// Builds a localised text object in the exact form the encoder writes, including the order of its
// four fields. The arguments are pasted in without escaping, so they must not contain quotes or
// backslashes. The field key is the same for each text, as the tests only need it to survive the
// round trip.
std::string Text(const std::string& english, const std::string& key) {
    return R"({"LocalizationFlags":"Localize","_englishText":")" + english + R"(","_textKey":")" + key +
           R"(","_fieldKey":"tf-0123456789abcdef"})";
}

// Holds factories instead of objects, so the test decides when a file is made and can build it
// through either constructor. The JSON is an owned string because several rows are put together at
// run time, while name and key point at literals.
struct FileCase {
    const char* name;
    std::function<std::shared_ptr<VoClientConfigFile>()> parameterless;
    std::function<std::shared_ptr<VoClientConfigFile>()> named;
    const char* key;
    std::string json;
};

std::vector<FileCase> Files() {
    // Sets each field of one placement button. The times carry seven decimals and a Z because the
    // encoder writes them that way and the text is compared exactly.
    const std::string placement =
        R"({"PlacementId":"spring_sale","Location":"MapScreenLeft","_startTimeUtc":"2024-03-01T00:00:00.0000000Z",)"
        R"("_endTimeUtc":"2024-03-08T00:00:00.0000000Z","_productId":"starter_pack","_requiredTaskId":"task_3",)"
        R"("_minPuzzleLevel":5,"_maxPuzzleLevel":50,"_numTaps":3,"_spenderType":"Spender","_dollarsSpent":10,)"
        R"("MapTimerButtonTemplate":"g-timer","_enableLogging":true})";
    // Each JSON string must match the encoder's output to the character: declared field order, no
    // spaces, each field present. The form of a value differs by field. In the news post, postType
    // and offerType are written as names, but newsIcon and buttonIcon as numbers. A thread's
    // AuthorId is a localised text object, while a reply's is a plain string such as "pim". The
    // named factories all pass "Offer" and "Other", which the test expects back.
    return {
        {"auth offer", [] { return std::make_shared<KoConfigAuthOffer>(); },
         [] { return std::make_shared<KoConfigAuthOffer>("Offer", "Other"); }, "AuthOffer",
         R"({"LevelNumberOfFirstAuthOffer":5,"LevelsBetweenAuthOffers":10,"MaxAutomaticAppearances":3,)"
         R"("GoldReward":100,"RewardId":"auth_gold"})"},
        {"collectable friends", [] { return std::make_shared<KoConfigCollectableFriends>(); },
         [] { return std::make_shared<KoConfigCollectableFriends>("Offer", "Other"); }, "CollectableFriends",
         R"({"UncollectedFriend":"g-card0","CollectedFriend":"g-card1","CollectableFriends":["g-f1","g-f2"]})"},
        {"friend", [] { return std::make_shared<KoConfigFriendData>(); },
         [] { return std::make_shared<KoConfigFriendData>("Offer", "Other"); }, "NewFriend",
         R"({"FriendImage":"g-face","ConversationTemplate":"g-talk","FriendId":"sage","DisplayName":)" +
             Text("Sage", "Characters.OldSage") + R"(,"FullName":)" + Text("Old Sage", "Characters.OldSage.FullName") +
             R"(,"DescriptionText":)" + Text("Knows things.", "Sage.Desc") + R"(,"UnlockedAtStart":true})"},
        {"collectable relics", [] { return std::make_shared<KoConfigCollectableRelics>(); },
         [] { return std::make_shared<KoConfigCollectableRelics>("Offer", "Other"); }, "CollectableRelics",
         R"({"UncollectedRelic":"g-r0","CollectedRelic":"g-r1","ClaimRelic":"g-r2","UnlockedRelic":"g-r3",)"
         R"("LockedRelic":"g-r4","NextRelic":"g-r5","CollectableRelics":["g-relic"],"DefaultImage":"g-r6"})"},
        {"relic", [] { return std::make_shared<KoConfigRelicData>(); },
         [] { return std::make_shared<KoConfigRelicData>("Offer", "Other"); }, "NewRelic",
         R"({"RelicImage":"g-cup","RelicId":"cup","DisplayName":)" + Text("Cup", "Relic.Cup") +
             R"(,"DescriptionText":)" + Text("Old.", "Relic.Cup.Desc") + "}"},
        {"reactions", [] { return std::make_shared<KoConfigConvoReactions>(); },
         [] { return std::make_shared<KoConfigConvoReactions>("Offer", "Other"); }, "ConvoReactions",
         R"({"Exclamation":"g-bang","QuestionMark":"g-what"})"},
        {"day complete", [] { return std::make_shared<KoConfigDayCompleteReward>(); },
         [] { return std::make_shared<KoConfigDayCompleteReward>("Offer", "Other"); }, "DayCompleteReward",
         R"({"RewardID":"day_1","Prizes":[{"_type":"Gold","_quantity":50},{"_type":"Hammer","_quantity":1}]})"},
        {"news-feed thread", [] { return std::make_shared<KoConfigNewsfeedPost>(); },
         [] { return std::make_shared<KoConfigNewsfeedPost>("Offer", "Other"); }, "NewsfeedThread",
         R"({"NewsfeedThreadId":"thread_1","AuthorId":)" + Text("sage", "Feed.Author") + R"(,"MessageBody":)" +
             Text("Hello", "Feed.Body") + R"(,"MessageLikes":3,"RepliesList":[{"AuthorId":"pim","MessageBody":)" +
             Text("Hi", "Feed.Reply") + R"(,"MessageLikes":0}]})"},
        {"news-feed reply", [] { return std::make_shared<KoConfigNewsfeedReply>(); },
         [] { return std::make_shared<KoConfigNewsfeedReply>("Offer", "Other"); }, "Reply",
         R"({"AuthorId":"pim","MessageBody":)" + Text("Hi", "Feed.Reply") + R"(,"MessageLikes":2})"},
        {"news panel", [] { return std::make_shared<KoConfigNewsPanel>(); },
         [] { return std::make_shared<KoConfigNewsPanel>("Offer", "Other"); }, "NewsPanelSettings",
         R"({"AvailableNewsIcons":["g-corvin","g-pim"],"AvailableButtonIcons":["g-fb","g-key"],)"
         R"("NewsPosts":["g-post1","g-post2"]})"},
        {"news post", [] { return std::make_shared<KoConfigNewsPost>(); },
         [] { return std::make_shared<KoConfigNewsPost>("Offer", "Other"); }, "NewsPost",
         R"({"active":true,"titleText":)" + Text("Sale", "News.Title") + R"(,"bodyText":)" + Text("Now", "News.Body") +
             R"(,"postType":"Offer","offerType":"AuthOffer","backgroundColor":"#FF8800","newsIcon":1,"buttonText":)" +
             Text("Go", "News.Button") + R"(,"buttonLink":"https://example.invalid/sale","buttonIcon":1})"},
        {"placement buttons", [] { return std::make_shared<KoConfigPlacementButtons>(); },
         [] { return std::make_shared<KoConfigPlacementButtons>("Offer", "Other"); }, "PlacementButtons",
         R"({"CurrentPlacementButtons":[)" + placement + "]}"},
        {"promotion", [] { return std::make_shared<KoConfigPromoURI>(); },
         [] { return std::make_shared<KoConfigPromoURI>("Offer", "Other"); }, "PromoURI",
         R"({"_uri":"spring","_rewards":[{"_type":"StartBomb","_quantity":2}]})"},
    };
}

TEST_F(KoMetaContentFilesTest, EveryFileHasItsKeyAndRoundTripsAllItsFields) {
    for (const FileCase& c : Files()) {
        SCOPED_TRACE(c.name);
        // The parameterless constructor has to supply the class's own key and the "Config" folder,
        // while the two-argument one must take both from its caller.
        std::shared_ptr<VoClientConfigFile> file = c.parameterless();
        EXPECT_EQ(file->Key(), c.key);
        EXPECT_EQ(file->FolderName(), "Config");
        EXPECT_EQ(file->Checks(), VoValidityChecks::Default);
        std::shared_ptr<VoClientConfigFile> named = c.named();
        EXPECT_EQ(named->Key(), "Offer");
        EXPECT_EQ(named->FolderName(), "Other");

        KoDecode(*file, c.json);
        // Equal text shows that nothing in the JSON was dropped, reordered or reformatted. It
        // can't show that a class has a field which the JSON lacks, so the loop below looks for
        // children still undefined. Adding a field to a class therefore means extending its row in
        // Files().
        EXPECT_EQ(KoWrite(*file), c.json);
        // Every field was set by the file.
        for (const std::shared_ptr<VoValue>& child : file->Children()) EXPECT_FALSE(child->IsUndefined());
    }
}

TEST_F(KoMetaContentFilesTest, ReadersOfTheFiles) {
    // The promotion's item key is its _uri value, and an empty file gives an empty key instead of
    // failing.
    auto promotion = KoDecoded<KoConfigPromoURI>(R"({"_uri":"spring","_rewards":[{"_type":"Gold","_quantity":9}]})");
    EXPECT_EQ(promotion->GetItemKey(), "spring");
    ASSERT_EQ(promotion->Rewards().Count(), 1);
    EXPECT_EQ(promotion->Rewards().Item(0)->Quantity(), 9);
    EXPECT_EQ(KoDecoded<KoConfigPromoURI>("{}")->GetItemKey(), "");

    // A localised text may also be given as a plain JSON string, which then serves as the post's
    // summary. The fields left out show their defaults: ExternalLink, Corvin and inactive.
    auto post = KoDecoded<KoConfigNewsPost>(R"({"titleText":"Big Sale"})");
    EXPECT_EQ(post->GetSummaryString(), "Big Sale");
    EXPECT_EQ(post->postType->Value(), KoConfigNewsPost::NewsPostType::ExternalLink);
    EXPECT_EQ(post->newsIcon->Value(), KoConfigNewsPost::NewsImageOptions::Corvin);
    EXPECT_FALSE(post->active->Value());

    auto buttons = KoDecoded<KoConfigPlacementButtons>(R"({"CurrentPlacementButtons":[{"PlacementId":"a"}]})");
    // The list is looked up by PlacementId here, not by position.
    const KoPlacementButton& button = buttons->CurrentPlacementButtons->Item("a");
    // The default location is MapScreenRight, which is member 1 and not the enum's zero value, so
    // it can't be left to zero initialisation.
    EXPECT_EQ(button.Location->Value(), KoPlacementButton::ButtonLocation::MapScreenRight);
    EXPECT_EQ(button._spenderType->Value(), KoPlacementButton::SpenderType::Both);
    // A button without an end time reports the smallest DateTime, marked as UTC.
    EXPECT_EQ(button.EndTimeUtc(), DateTime::SpecifyKind(DateTime::MinValue(), DateTimeKind::Utc));
}

// The field checks that make a file invalid, each validated on its field.
TEST_F(KoMetaContentFilesTest, ChecksOfTheFields) {
    // Unlike the file table, each row owns a ready-made object, which is decoded into once. The
    // base type lets one loop serve files of different classes.
    struct Case {
        const char* name;
        std::shared_ptr<VoDictionaryBase> file;
        std::string json;
        const char* field;
        bool valid;
    };
    // Limits come in pairs where both sides matter: no rewards fails and one passes, -1 likes
    // fails and 0 passes. Required texts are tried both as a missing key ("{}") and as an empty
    // string, and either is invalid.
    const Case cases[] = {
        {"promotion without rewards", std::make_shared<KoConfigPromoURI>(), R"({"_rewards":[]})", "_rewards", false},
        {"promotion with a reward", std::make_shared<KoConfigPromoURI>(), R"({"_rewards":[{"_type":"Gold"}]})",
         "_rewards", true},
        {"day reward without id", std::make_shared<KoConfigDayCompleteReward>(), "{}", "RewardID", false},
        {"thread without id", std::make_shared<KoConfigNewsfeedPost>(), R"({"NewsfeedThreadId":""})",
         "NewsfeedThreadId", false},
        {"reply without text", std::make_shared<KoConfigNewsfeedReply>(), "{}", "MessageBody", false},
        {"negative likes", std::make_shared<KoConfigNewsfeedReply>(), R"({"MessageLikes":-1})", "MessageLikes", false},
        {"no likes", std::make_shared<KoConfigNewsfeedReply>(), R"({"MessageLikes":0})", "MessageLikes", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KoDecode(*c.file, c.json);
        VoValue* field = c.file->FindChild(c.field);
        // Stops the test if a row names a field the class does not have, before the pointer is
        // used.
        ASSERT_NE(field, nullptr);
        // Validates the one field and not the whole file, so other gaps in a row do not affect its
        // result. The "no likes" row passes although it has no MessageBody, which an earlier row
        // shows to be invalid.
        field->Validate(VoValidationMode::Silent, true);
        EXPECT_EQ(field->IsValid(), c.valid) << field->GetValidationMessage(true);
    }

    auto buttons = KoDecoded<KoConfigPlacementButtons>(
        R"({"CurrentPlacementButtons":[{"PlacementId":"a"},{"PlacementId":"b"},{"PlacementId":"a"}]})");
    // The rule belongs to the list, so it is run on the list and not on the file. The ids are a,
    // b, a; the index in the message counts from zero and names the second occurrence, so it is 2.
    EXPECT_EQ(KoRuleText(*buttons->CurrentPlacementButtons), "Key a is not unique.  Duplicate found at index=2");
}

TEST_F(KoMetaContentFilesTest, CharacterNameKeySuggestions) {
    struct Case {
        std::optional<std::string> name;
        const char* first;
        const char* full;
        bool complete;
    };
    // Spaces inside a name are removed and not turned into dots, so "Old Sage" gives "OldSage" as
    // a single segment. A name that is missing, empty or only blanks leaves the bare "Characters."
    // prefix for both keys. The ".FullName" ending is dropped as well, and neither key counts as
    // complete.
    const Case cases[] = {
        {"Old Sage", "Characters.OldSage", "Characters.OldSage.FullName", true},
        {"Pim", "Characters.Pim", "Characters.Pim.FullName", true},
        {"   ", "Characters.", "Characters.", false},
        {"", "Characters.", "Characters.", false},
        {std::nullopt, "Characters.", "Characters.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.value_or("(none)"));
        // Both suggestions come from static functions that take just the name, so no friend file
        // has to exist.
        auto first = KoConfigFriendData::CreateCharacterFirstNameTextKeySuggestion(c.name);
        auto full = KoConfigFriendData::CreateCharacterFullNameTextKeySuggestion(c.name);
        EXPECT_EQ(first->GetSuggestion(), c.first);
        EXPECT_EQ(full->GetSuggestion(), c.full);
        EXPECT_EQ(first->HasFullKeySuggestion(), c.complete);
        EXPECT_EQ(full->HasFullKeySuggestion(), c.complete);
    }
}

TEST_F(KoMetaContentFilesTest, EachClassHoldsItsFactoryTablePlace) {
    // std::type_index wraps the result of typeid in a value that can be copied and compared, which
    // the rows and the search below need.
    struct Case {
        std::type_index type;
        int position;
    };
    // Positions are fixed numbers, so inserting a class in the middle of the factory table shifts
    // the later ones and fails their rows. Nested reward and table-entry types and the asset
    // wrappers have places of their own, separate from the files they belong to.
    const Case cases[] = {
        {typeid(KoConfigPromoURI), 6},
        {typeid(KoLocalNotifications), 11},
        {typeid(KoConfigAuthOffer), 78},
        {typeid(KoConfigCollectableFriends), 79},
        {typeid(KoConfigCollectableRelics), 80},
        {typeid(KoConfigConvoReactions), 81},
        {typeid(KoConfigDayCompleteReward), 82},
        {typeid(KoConfigFriendData), 83},
        {typeid(KoConfigGameEvent), 84},
        {typeid(KoConfigGameEvent::KoEventReward), 85},
        {typeid(KoConfigGameEvents), 86},
        {typeid(KoConfigNewsPanel), 87},
        {typeid(KoConfigNewsPost), 88},
        {typeid(KoConfigPlacementButtons), 89},
        {typeid(KoConfigRelicData), 90},
        {typeid(KoLoadingTipsConfig), 91},
        {typeid(KoPlacementButton), 92},
        {typeid(KoConfigNewsfeedPost), 93},
        {typeid(KoConfigNewsfeedReply), 94},
        {typeid(KoConfigViewTableEntry), 95},
        {typeid(KoConfigViewTable), 96},
        {typeid(VoLocalNotification), 148},
        {typeid(VoClientConfigFileAsset<KoConfigNewsfeedPost>), 156},
        {typeid(VoClientConfigFileAsset<KoConfigDayCompleteReward>), 157},
        {typeid(VoClientConfigFileAsset<KoConfigNewsPost>), 160},
        {typeid(VoClientConfigFileAsset<KoConfigRelicData>), 161},
        {typeid(VoClientConfigFileAsset<KoConfigFriendData>), 162},
        {typeid(VoClientConfigFileAsset<KoConfigPromoURI>), 163},
    };
    // The base interface does not offer the entry list, so the test needs the generated factory
    // itself and stops if another kind is installed.
    auto* factory = dynamic_cast<VoGeneratedValueFactory*>(VoValueFactory::GetFactory());
    ASSERT_NE(factory, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const VoGeneratedFactoryEntry* found = nullptr;
        // Searches by type and not by position, so a class that has moved is still found and the
        // failure shows its actual place. The loop runs to the end, so the last match would be
        // kept.
        for (const VoGeneratedFactoryEntry& entry : factory->Entries()) {
            if (entry.Type == c.type) found = &entry;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Position, c.position);
        // Positions count from one and the array from zero: the class at position 78 is compared
        // with Places()[77].
        EXPECT_EQ(found->Name, VoGeneratedValueFactory::Places()[c.position - 1].Name);
        // The entry must also be able to make an object, not merely be listed.
        EXPECT_NE(found->Create(), nullptr);
    }
}

TEST_F(KoMetaContentFilesTest, NewsPostEnumMembers) {
    // Members are pinned with their numbers as well as their names. The post type is stored by
    // name, so renaming "Offer" would change what the encoder writes.
    ExpectEnumGoldenTable<KoConfigNewsPost::NewsPostType>("Quorvalen.Game.Config.KoConfigNewsPost.NewsPostType",
                                                          {{"ExternalLink", 0}, {"Offer", 1}, {"MainPathEvent", 2}});
    // The offer type is stored by name too; the news post row above uses "AuthOffer", which is
    // member 9.
    ExpectEnumGoldenTable<KoConfigNewsPost::NewsOfferTypes>("Quorvalen.Game.Config.KoConfigNewsPost.NewsOfferTypes",
                                                            {{"None", 0},
                                                             {"BuyPowerupHammer", 1},
                                                             {"BuyPowerupShifter", 2},
                                                             {"BuyPowerupStartBurst", 3},
                                                             {"BuyPowerupStartSuperwild", 4},
                                                             {"BuyPowerupStartRocket", 5},
                                                             {"BuyPowerupStartBomb", 6},
                                                             {"BuyPowerupDoubleLaser", 7},
                                                             {"BuyPowerupContinueToken", 8},
                                                             {"AuthOffer", 9}});
    // This enum is stored as a number: "newsIcon":1 in the news post row means Pim. Reordering the
    // members would silently give existing files another icon.
    ExpectEnumGoldenTable<KoConfigNewsPost::NewsImageOptions>("Quorvalen.Game.Config.KoConfigNewsPost.NewsImageOptions",
                                                              {{"Corvin", 0}, {"Pim", 1}});
    // Also stored as a number, so "buttonIcon":1 stands for Key.
    ExpectEnumGoldenTable<KoConfigNewsPost::NewsButtonImageOptions>(
        "Quorvalen.Game.Config.KoConfigNewsPost.NewsButtonImageOptions", {{"Facebook", 0}, {"Key", 1}});
    // The two placement enums are registered under the Meta namespace, not under Config like the
    // news post's. Their values are written as names in the JSON.
    ExpectEnumGoldenTable<KoPlacementButton::ButtonLocation>("Quorvalen.Game.Meta.KoPlacementButton.ButtonLocation",
                                                             {{"MapScreenLeft", 0}, {"MapScreenRight", 1}});
    ExpectEnumGoldenTable<KoPlacementButton::SpenderType>("Quorvalen.Game.Meta.KoPlacementButton.SpenderType",
                                                          {{"Both", 0}, {"Spender", 1}, {"NonSpender", 2}});
}

}  // namespace
