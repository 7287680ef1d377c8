// Reward items as the reward and price lists of the config hold them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "engine/config/containers/VoList.h"
#include "game/config/KoConsumable.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

using ::testing::HasSubstr;

// Follows a reward item from JSON text to typed values and back. The item tests build a
// KoConsumable through CreateInstanceFromType, decode one literal, then compare its accessors and
// summary, and the list test does the same for two items in one array. A type name that matches no
// enum member takes its own path: the item still holds its quantity but reports that its type is
// not known. The last test needs no record and pins the enum's names and numbers.
class KoConsumableTest : public KoGameRecordTest {};

TEST_F(KoConsumableTest, TypeAndQuantityReadFromTheItemAndSummariseAsNameEqualsQuantity) {
    struct Case {
        const char* json;
        ConsumableType type;
        int quantity;
        const char* summary;
    };
    // The StartBomb row has no _quantity and still expects 1, so an entry that names just a type
    // stands for one item.
    const Case cases[] = {
        {R"({"_type":"StartBomb"})", ConsumableType::StartBomb, 1, "StartBomb=1"},
        {R"({"_type":"Hammer","_quantity":2})", ConsumableType::Hammer, 2, "Hammer=2"},
        {R"({"_type":"InfiniteLivesMinutes","_quantity":30})", ConsumableType::InfiniteLivesMinutes, 30,
         "InfiniteLivesMinutes=30"},
        // No type at all reads as the enum's zero member.
        {R"({"_quantity":500})", ConsumableType::Gold, 500, "Gold=500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto item = VoValue::CreateInstanceFromType<KoConsumable>();
        ASSERT_NE(item, nullptr);
        item->Decode(KoParse(c.json), VoValueSource::AppBundle);
        // A failed decode is read from the item afterwards, so this comes before the values;
        // otherwise a failure would look like a wrong type or quantity.
        ASSERT_EQ(item->DecodeException(), nullptr);
        EXPECT_EQ(item->Type(), c.type);
        EXPECT_EQ(item->Quantity(), c.quantity);
        EXPECT_EQ(item->GetSummaryString(), c.summary);
        EXPECT_TRUE(item->IsKnownType());
    }
}

TEST_F(KoConsumableTest, AnUnknownTypeNameIsLoggedOnceAndLeftAsTheKindlessDefault) {
    // Declared before the decode, so that its sink is in place when the unknown name is logged.
    KoLogCapture log;
    auto item = VoValue::CreateInstanceFromType<KoConsumable>();
    item->Decode(KoParse(R"({"_type":"Hammers","_quantity":2})"), VoValueSource::Downloaded);

    // Exactly one line: none would hide the bad name, two would mean it was reported twice. The
    // assert also guards the index below.
    ASSERT_EQ(log.sink->Texts().size(), 1u);
    EXPECT_THAT(log.sink->Texts()[0], HasSubstr("Unable to decode enum value of Hammers for enum type "
                                                "Quorvalen.Game.Config.ConsumableType."));
    EXPECT_TRUE(item->_type->IsUndefined());
    // INT_MIN lies outside the members' 0 to 11, so a misspelt type cannot pass for Gold, which is
    // 0 and is what a missing type gives. With no name to print, the summary shows the number.
    EXPECT_EQ(item->_type->ValueAsInt(), INT_MIN);
    EXPECT_EQ(item->GetSummaryString(), "-2147483648=2");
    // Whoever grants or prices items asks this and skips the entry.
    EXPECT_FALSE(item->IsKnownType());
    // The undefined type is not written back as if it were a member.
    EXPECT_EQ(KoWrite(*item), R"({"_quantity":2})");
}

TEST_F(KoConsumableTest, ListsOfItemsAreMadeByTheFactory) {
    auto list = VoValue::CreateInstanceFromType<VoList<KoConsumable>>();
    ASSERT_NE(list, nullptr);
    list->Decode(KoParse(R"([{"_type":"Gold","_quantity":500},{"_type":"Shifter","_quantity":3}])"),
                 VoValueSource::AppBundle);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Item(0)->GetSummaryString(), "Gold=500");
    EXPECT_EQ(list->Item(1)->GetSummaryString(), "Shifter=3");
    // The same text as was decoded, so both the order of items and the order of keys survive the
    // round trip.
    EXPECT_EQ(KoWrite(*list), R"([{"_type":"Gold","_quantity":500},{"_type":"Shifter","_quantity":3}])");
}

TEST(KoConsumableTypeTest, GoldenTable) {
    // Names and numbers are pinned together. A member inserted after Gold would move Hammer from 1
    // to 2 and fail here, and Gold has to stay 0 because an item without a type reads as the zero
    // member.
    ExpectEnumGoldenTable<ConsumableType>("Quorvalen.Game.Config.ConsumableType", {{"Gold", 0},
                                                                                   {"Hammer", 1},
                                                                                   {"Shifter", 2},
                                                                                   {"StartBurst", 3},
                                                                                   {"StartSuperwild", 4},
                                                                                   {"StartRockets", 5},
                                                                                   {"StartBomb", 6},
                                                                                   {"DoubleLaser", 7},
                                                                                   {"ContinueToken", 8},
                                                                                   {"Lives", 9},
                                                                                   {"LivesRefill", 10},
                                                                                   {"InfiniteLivesMinutes", 11}});
}

}  // namespace
