/*
 * Builds BSON documents with a writer, turns them into readable documents and passes them to the
 * server's record types, checking the fields that come back or the exact text of the read error.
 * Four lists of cases feed one parameterised test, which chooses between the two checks by whether
 * a case carries an error text. Small builders supply the documents that several cases share, and
 * a case adds or leaves out keys to reach the branch it is about. The plain tests at the end cover
 * writing, a round trip, the constant tables and the state of a request.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/server/ActionSet.h"
#include "engine/server/AuthenticationMethod.h"
#include "engine/server/GameConfiguration.h"
#include "engine/server/GameDataBase.h"
#include "engine/server/KelmbridgeBsonReader.h"
#include "engine/server/MarketplaceType.h"
#include "engine/server/Player.h"
#include "engine/server/Product.h"
#include "engine/server/RequestState.h"
#include "engine/server/VirtualItem.h"
#include "engine/server/VirtualItemInfo.h"

namespace {

using namespace Kelmbridge;
using Bytes = std::vector<std::uint8_t>;

// Two different instants, so a reader that mixed up validUntil or rechargeNext with updatedAt
// would be noticed.
const DateTime kAt(2021, 6, 1, 12, 0, 0, DateTimeKind::Utc);
const DateTime kLater(2021, 7, 1, 0, 0, 0, DateTimeKind::Utc);

// The type code is a plain number, so cases can also send codes the reader refuses. A null key
// leaves keyId out of the document altogether instead of writing a null value.
VoBsonWriter GameData(int32_t code, Bytes data, const char* key = "score") {
    VoBsonWriter d;
    if (key) d.AppendString("keyId", key);
    d.AppendInt32("dataType", code).AppendBinary("data", data).AppendDateTime("updatedAt", kAt);
    return d;
}

// Holds just the keys an item always needs; cases append the recharge times themselves.
VoBsonWriter Item(const char* id, int32_t amount) {
    VoBsonWriter d;
    d.AppendString("itemId", id).AppendInt32("amount", amount).AppendDateTime("updatedAt", kAt);
    return d;
}

// The comma fold appends from left to right, so the elements keep the order of the arguments,
// which the order checks rely on.
template <class... Documents>
VoBsonWriter ArrayOf(const Documents&... documents) {
    VoBsonWriter array = VoBsonWriter::Array();
    (array.AppendDocument(documents), ...);
    return array;
}

// The single action has no operand2, which a later case expects to read as absent. Without the
// list the document lacks a required key.
VoBsonWriter ActionSetDoc(bool withActions = true) {
    VoBsonWriter action;
    action.AppendString("operation", "add").AppendString("operand1Type", "vi").AppendString("operand1", "gold");
    action.AppendString("operand2Type", "int");
    VoBsonWriter d;
    d.AppendString("name", "starter");
    if (withActions) d.AppendArray("actionList", ArrayOf(action));
    return d;
}

// One reader run over one document: the checks of a good read, or the
// message of the error that abandons the reply.
struct ReaderCase {
    const char* name;
    // A function and not a finished document, so the writer runs inside the test and not while the
    // lists are being initialised.
    std::function<VoBsonWriter()> document;
    std::function<void(const VoBsonDocument&)> read;
    // Empty means the read must succeed and the checks in read count. Otherwise read must throw,
    // and this is the whole message.
    std::string error = {};
};

// GoogleTest finds this by argument lookup; without it a failing case would be shown as the raw
// bytes of the struct.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class KelmbridgeReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(KelmbridgeReaderTest, Reads) {
    const ReaderCase& c = GetParam();
    const VoBsonDocument document = c.document().ToDocument();
    if (c.error.empty()) {
        // A fatal check inside read leaves only that lambda, which is enough because nothing else
        // follows for a good case.
        c.read(document);
        return;
    }
    try {
        c.read(document);
        // Reached only when read returned normally, so an error case cannot pass by not throwing.
        ADD_FAILURE() << "read without error";
    } catch (const BsonReadException& e) {
        // The full text is compared, so the reported key, types and byte counts are part of what
        // is tested. An exception of another type is not caught here and fails the test.
        EXPECT_EQ(std::string(e.what()), c.error);
    }
}

const std::vector<ReaderCase> kConfigurationCases = {
    {"FullConfiguration",
     [] {
         // Several keys differ from the fields they fill: configId goes to id, config to value and
         // segmentID to segmentId.
         VoBsonWriter d;
         d.AppendString("configId", "cfg").AppendString("blockId", "b").AppendString("config", "{\"a\":1}");
         d.AppendString("segmentID", "s").AppendDateTime("updatedAt", kAt).AppendString("accountPinId", "p");
         d.AppendDateTime("validUntil", kLater);
         return d;
     },
     [](const VoBsonDocument& d) {
         const GameConfiguration c = GameConfiguration::FromBSON(d);
         EXPECT_EQ(c.id, "cfg");
         EXPECT_EQ(c.blockId, "b");
         EXPECT_EQ(c.value, "{\"a\":1}");
         EXPECT_EQ(c.segmentId, "s");
         EXPECT_EQ(c.updatedAt, kAt);
         EXPECT_EQ(c.accountPinId, "p");
         EXPECT_EQ(c.validUntil, kLater);
         EXPECT_EQ(c.ToString(), "[cfg] = {\"a\":1}");
     }},
    {"ConfigurationWithoutConfigIgnoresUpdatedAt",
     [] {
         VoBsonWriter d;
         // Without config the reader skips segmentID and updatedAt although both are present. The
         // numeric id also shows that a number is accepted and turned into the text "42".
         d.AppendInt32("configId", 42).AppendDateTime("updatedAt", kAt).AppendString("segmentID", "s");
         return d;
     },
     [](const VoBsonDocument& d) {
         const GameConfiguration c = GameConfiguration::FromBSON(d);
         EXPECT_EQ(c.id, "42");
         EXPECT_FALSE(c.value);
         EXPECT_FALSE(c.segmentId);
         EXPECT_FALSE(c.updatedAt);
         EXPECT_FALSE(c.blockId);
     }},
    {"ConfigurationWithConfigNeedsUpdatedAt",
     [] {
         VoBsonWriter d;
         // Once config is present, updatedAt is no longer optional and its absence abandons the
         // read.
         d.AppendString("configId", "cfg").AppendString("config", "{}");
         return d;
     },
     [](const VoBsonDocument& d) { GameConfiguration::FromBSON(d); }, "Missing required key \"updatedAt\""},
    {"SummaryReadsUpdatedAtOnlyWithValueName",
     [] {
         VoBsonWriter d;
         // The double 2.9 is cut to 2, not rounded to 3. The updatedAt text has the wrong type for
         // a date, but without configValueName it is never read and so raises nothing.
         d.AppendString("configId", "cfg").AppendDouble("configIdNum", 2.9).AppendString("updatedAt", "ignored");
         return d;
     },
     [](const VoBsonDocument& d) {
         const GameConfigurationValueSummary s = GameConfigurationValueSummary::FromBSON(d);
         EXPECT_EQ(s.integerID, 2);
         EXPECT_FALSE(s.updatedAt);
         // Absent values print as nothing after their label, so the labels stay in place whichever
         // fields are set.
         EXPECT_EQ(s.ToString(),
                   "GameConfigurationValueSummary [integerID: 2, id: cfg, blockId: , updatedAt: , configValueName: , "
                   "accountPinId: , validUntil: ]");
     }},
    {"SummaryWithValueName",
     [] {
         VoBsonWriter d;
         // The value name is what makes the summary read updatedAt, which the previous case left
         // empty.
         d.AppendString("configId", "cfg").AppendInt32("configIdNum", 7).AppendString("configValueName", "v");
         d.AppendDateTime("updatedAt", kAt);
         return d;
     },
     [](const VoBsonDocument& d) {
         const GameConfigurationValueSummary s = GameConfigurationValueSummary::FromBSON(d);
         EXPECT_EQ(s.configValueName, "v");
         EXPECT_EQ(s.updatedAt, kAt);
     }},
    {"SummaryNeedsConfigIdNum",
     [] {
         VoBsonWriter d;
         // The numeric id is required even though the text id is there.
         d.AppendString("configId", "cfg");
         return d;
     },
     [](const VoBsonDocument& d) { GameConfigurationValueSummary::FromBSON(d); },
     "Missing required key \"configIdNum\""},
};

// Case names become part of the test names, so they must be unique within a list and free of
// spaces and punctuation. The prefix keeps the lists apart.
INSTANTIATE_TEST_SUITE_P(Configurations, KelmbridgeReaderTest, ::testing::ValuesIn(kConfigurationCases),
                         [](const auto& info) { return std::string(info.param.name); });

const std::vector<ReaderCase> kGameDataCases = {
    {"JsonTextComesBackAsString",
     [] {
         // Code 3 is read into the string record, whose own type is String. Writing it back
         // therefore gives code 1, not the 3 that came in.
         return GameData(3, {'{', '}'});
     },
     [](const VoBsonDocument& d) {
         auto value = GameDataBase::FromBSONResponse(d);
         auto* text = dynamic_cast<GameDataString*>(value.get());
         ASSERT_NE(text, nullptr);
         EXPECT_EQ(text->type, GameDataType::String);
         EXPECT_EQ(text->data, "{}");
         EXPECT_EQ(text->updatedAt, kAt);
         const VoBsonDocument back = value->ToBSON().ToDocument();
         // updatedAt is read from a reply but not written, so only three keys come back.
         EXPECT_EQ(back.Keys(), (std::vector<std::string>{"keyId", "dataType", "data"}));
         EXPECT_EQ(back.Find("dataType")->AsInt32(), 1);
     }},
    {"BsonBytesComeBackAsBinary",
     [] {
         // Code 5 ends up in the binary record in the same way, with its bytes kept as they are
         // and only their number printed.
         return GameData(5, {1, 2, 3});
     },
     [](const VoBsonDocument& d) {
         auto value = GameDataBase::FromBSONResponse(d);
         ASSERT_NE(dynamic_cast<GameDataBinary*>(value.get()), nullptr);
         EXPECT_EQ(value->type, GameDataType::Binary);
         EXPECT_EQ(value->ToString(), "[GameDataBinary name=score] = [Binary length=3]");
     }},
    {"Int8IsTwoBytes",
     [] {
         // Despite its name this type takes two bytes, low byte first: 0x41, 0x00 is the 16-bit
         // character A. The third byte is ignored and does not return when the value is encoded
         // again.
         return GameData(8, {0x41, 0x00, 0x7F});
     },
     [](const VoBsonDocument& d) {
         auto value = GameDataBase::FromBSONResponse(d);
         EXPECT_EQ(dynamic_cast<GameDataInt8&>(*value).data, u'A');
         EXPECT_EQ(value->BinaryEncode(), (Bytes{0x41, 0x00}));
         EXPECT_EQ(value->DataToString(), "A");
     }},
    {"Int8OneByteIsTooShort", [] { return GameData(8, {0x41}); },
     [](const VoBsonDocument& d) { GameDataBase::FromBSONResponse(d); }, "GameDataInt8 needs 2 bytes, got 1"},
    {"BooleanAnyNonZeroIsTrue", [] { return GameData(7, {0x02}); },
     [](const VoBsonDocument& d) {
         // The byte is 2, so the reader tests for non-zero and does not compare with 1.
         auto value = GameDataBase::FromBSONResponse(d);
         EXPECT_TRUE(dynamic_cast<GameDataBoolean&>(*value).data);
         EXPECT_EQ(value->ToString(), "[GameDataBoolean name=score] = True");
     }},
    {"BooleanWithoutBytes", [] { return GameData(7, {}); },
     [](const VoBsonDocument& d) { GameDataBase::FromBSONResponse(d); }, "GameDataBoolean needs 1 bytes, got 0"},
    {"NumbersAreLittleEndian",
     [] {
         // The low byte comes first, giving 0x8000000C, which as a signed number is -2147483648 +
         // 12 = -2147483636. The fifth byte lies beyond the four needed and is ignored.
         return GameData(10, {0x0C, 0, 0, 0x80, 0xFF});
     },
     [](const VoBsonDocument& d) {
         auto value = GameDataBase::FromBSONResponse(d);
         EXPECT_EQ(dynamic_cast<GameDataInt32&>(*value).data, static_cast<int32_t>(0x8000000C));
         EXPECT_EQ(value->ToString(), "[GameDataInt32 name=score] = -2147483636");
     }},
    {"Int16",
     [] {
         // Read low byte first this is 0xFFFE, and the sign has to survive the widening for it to
         // print as -2 and not 65534.
         return GameData(9, {0xFE, 0xFF});
     },
     [](const VoBsonDocument& d) { EXPECT_EQ(GameDataBase::FromBSONResponse(d)->DataToString(), "-2"); }},
    {"Float",
     [] {
         // Low byte first these are the bits 0x3FC00000, which is exactly 1.5, so the printed text
         // has no rounding in it.
         return GameData(12, {0x00, 0x00, 0xC0, 0x3F});
     },
     [](const VoBsonDocument& d) { EXPECT_EQ(GameDataBase::FromBSONResponse(d)->DataToString(), "1.5"); }},
    {"Double",
     [] {
         // The same order over eight bytes gives 0x4004000000000000, exactly 2.5.
         return GameData(13, {0, 0, 0, 0, 0, 0, 0x04, 0x40});
     },
     [](const VoBsonDocument& d) { EXPECT_EQ(GameDataBase::FromBSONResponse(d)->DataToString(), "2.5"); }},
    {"DoubleTooShort",
     [] {
         // Surplus bytes are tolerated but missing ones are not: four bytes are refused, not
         // padded.
         return GameData(13, {0, 0, 0, 0});
     },
     [](const VoBsonDocument& d) { GameDataBase::FromBSONResponse(d); }, "GameDataDouble needs 8 bytes, got 4"},
    {"Int64IsUnexpected",
     [] {
         // Eight bytes would suffice for the value, yet the reader has no record for this type.
         // The message uses the type's name, whereas the undefined code in the next case is
         // printed as a number.
         return GameData(11, {1, 0, 0, 0, 0, 0, 0, 0});
     },
     [](const VoBsonDocument& d) { GameDataBase::FromBSONResponse(d); }, "Unexpected GameDataType Int64"},
    {"UndefinedCodeIsUnexpected", [] { return GameData(0, {}); },
     [](const VoBsonDocument& d) { GameDataBase::FromBSONResponse(d); }, "Unexpected GameDataType 0"},
    {"KeyIdMayBeMissing", [] { return GameData(1, {'x'}, nullptr); },
     [](const VoBsonDocument& d) {
         auto value = GameDataBase::FromBSONResponse(d);
         EXPECT_FALSE(value->keyId);
         EXPECT_EQ(value->ToString(), "[GameDataString name=] = x");
         // An absent key is not left out when writing; it appears as an explicit null.
         EXPECT_TRUE(value->ToBSON().ToDocument().Find("keyId")->IsNull());
     }},
    {"DataIsRequired",
     [] {
         VoBsonWriter d;
         // Code 11 would be refused as a type, but the error is about data, so the reader fetches
         // the bytes before it judges the type.
         d.AppendString("keyId", "k").AppendInt32("dataType", 11).AppendDateTime("updatedAt", kAt);
         return d;
     },
     [](const VoBsonDocument& d) { GameDataBase::FromBSONResponse(d); }, "Missing required key \"data\""},
    {"ArrayKeepsOrder",
     [] {
         VoBsonWriter d;
         // Elements of different types share one list, each read into its own record, and their
         // order is kept.
         d.AppendArray("data", ArrayOf(GameData(1, {'a'}, "first"), GameData(10, {1, 0, 0, 0}, "second")));
         return d;
     },
     [](const VoBsonDocument& d) {
         auto values = GameDataBase::FromBSONResponseArray(d.Find("data")->AsDocument());
         // Fatal, because the lines below index into the list.
         ASSERT_EQ(values.size(), 2u);
         EXPECT_EQ(values[0]->keyId, "first");
         EXPECT_EQ(values[1]->ToString(), "[GameDataInt32 name=second] = 1");
     }},
    {"ArrayElementMustBeADocument",
     [] {
         VoBsonWriter array = VoBsonWriter::Array();
         // The good first element shows that the index in the message counts from 0 and that one
         // bad element fails the whole array.
         array.AppendDocument(GameData(1, {'a'})).AppendInt32(3);
         VoBsonWriter d;
         d.AppendArray("data", array);
         return d;
     },
     [](const VoBsonDocument& d) { GameDataBase::FromBSONResponseArray(d.Find("data")->AsDocument()); },
     "Array element 1 holds Int32, expected Document"},
};

INSTANTIATE_TEST_SUITE_P(GameData, KelmbridgeReaderTest, ::testing::ValuesIn(kGameDataCases),
                         [](const auto& info) { return std::string(info.param.name); });

const std::vector<ReaderCase> kItemAndPlayerCases = {
    {"ItemWithoutRechargeTimes", [] { return Item("gold", 5); },
     [](const VoBsonDocument& d) {
         const VirtualItem item = VirtualItem::FromBSONResponse(d);
         EXPECT_EQ(item.id, "gold");
         EXPECT_EQ(item.amount, 5);
         EXPECT_EQ(item.updatedAt, kAt);
         EXPECT_FALSE(item.rechargeLast);
         EXPECT_FALSE(item.rechargeNext);
         EXPECT_EQ(item.ToString(), "[VirtualItem name=gold] = 5]");
     }},
    {"ItemWithNullNextRecharge",
     [] {
         VoBsonWriter d = Item("lives", 1);
         // A null rechargeNext is accepted and reads the same as a missing one.
         d.AppendDateTime("rechargeLast", kAt).AppendNull("rechargeNext");
         return d;
     },
     [](const VoBsonDocument& d) {
         const VirtualItem item = VirtualItem::FromBSONResponse(d);
         EXPECT_EQ(item.rechargeLast, kAt);
         EXPECT_FALSE(item.rechargeNext);
     }},
    {"ItemWithNextRecharge",
     [] {
         VoBsonWriter d = Item("lives", 1);
         d.AppendDateTime("rechargeNext", kLater);
         return d;
     },
     [](const VoBsonDocument& d) { EXPECT_EQ(VirtualItem::FromBSONResponse(d).rechargeNext, kLater); }},
    {"ItemWithNullLastRecharge",
     [] {
         VoBsonWriter d = Item("lives", 1);
         // Unlike rechargeNext, this key may be missing but not null: null counts as a value of
         // the wrong type.
         d.AppendNull("rechargeLast");
         return d;
     },
     [](const VoBsonDocument& d) { VirtualItem::FromBSONResponse(d); },
     "Key \"rechargeLast\" holds Null, expected DateTime"},
    {"ItemNeedsAmount",
     [] {
         VoBsonWriter d;
         d.AppendString("itemId", "gold").AppendDateTime("updatedAt", kAt);
         return d;
     },
     [](const VoBsonDocument& d) { VirtualItem::FromBSONResponse(d); }, "Missing required key \"amount\""},
    {"ItemDefinitionWithRechargeRule",
     [] {
         VoBsonWriter rule;
         // The rule's id comes from itemName; the text under "id" is there to show that it is
         // passed over.
         rule.AppendString("id", "not read").AppendString("itemName", "lives").AppendInt32("amount", 1);
         // The period is sent as an integer and stored as a floating-point number, which is what
         // lets the next case represent null.
         rule.AppendString("amountVI", "a").AppendInt32("periodMS", 60000).AppendString("periodVI", "p");
         VoBsonWriter d;
         d.AppendInt32("itemId", 3).AppendString("itemName", "lives").AppendInt32("min", 0).AppendInt32("max", 5);
         d.AppendString("minVI", "lo").AppendDocument("rechargeInfo", rule);
         return d;
     },
     [](const VoBsonDocument& d) {
         const VirtualItemInfo info = VirtualItemInfo::FromBSONResponse(d);
         EXPECT_EQ(info.itemId, 3);
         EXPECT_EQ(info.max, 5);
         EXPECT_EQ(info.minVI, "lo");
         // Only minVI was sent, so this also shows that the two limits' item names are independent
         // of each other.
         EXPECT_FALSE(info.maxVI);
         ASSERT_TRUE(info.rechargeInfo);
         EXPECT_EQ(info.rechargeInfo->id, "lives");
         EXPECT_EQ(info.rechargeInfo->period, 60000.0);
         EXPECT_EQ(info.rechargeInfo->periodItemId, "p");
     }},
    {"RechargeRuleWithNullPeriodIsNaN",
     [] {
         VoBsonWriter d;
         // A null period is not an error but becomes NaN. NaN equals nothing, itself included, so
         // the check has to use isnan.
         d.AppendInt32("amount", 1).AppendNull("periodMS");
         return d;
     },
     [](const VoBsonDocument& d) { EXPECT_TRUE(std::isnan(RechargeRate::FromBSONResponse(d).period)); }},
    {"RechargeRuleNeedsPeriod",
     [] {
         VoBsonWriter d;
         // A missing period is an error, in contrast to the null one above.
         d.AppendInt32("amount", 1);
         return d;
     },
     [](const VoBsonDocument& d) { RechargeRate::FromBSONResponse(d); }, "Missing required key \"periodMS\""},
    {"ItemDefinitionWithNullRechargeRule",
     [] {
         VoBsonWriter d;
         // Here null is reported as a missing key, not as a wrong type as with rechargeLast, so
         // this key must either be left out or hold a document.
         d.AppendInt32("itemId", 3).AppendInt32("min", 0).AppendInt32("max", 5).AppendNull("rechargeInfo");
         return d;
     },
     [](const VoBsonDocument& d) { VirtualItemInfo::FromBSONResponse(d); }, "Missing required key \"rechargeInfo\""},
    {"PlayerWithoutDataOrItemsHasEmptyLists",
     [] {
         VoBsonWriter d;
         // The key is spelled lumoid in lower case, while the field it fills is lumoId.
         d.AppendInt32("accountId", 9).AppendString("hvid", "h").AppendString("lumoid", "l");
         return d;
     },
     [](const VoBsonDocument& d) {
         const Player player = Player::FromBSONResponse(d);
         EXPECT_EQ(player.accountId, 9);
         EXPECT_EQ(player.hvid, "h");
         EXPECT_EQ(player.lumoId, "l");
         EXPECT_FALSE(player.gameCenterId);
         // Missing lists become empty ones, so callers can loop over them without asking whether
         // they were sent.
         EXPECT_TRUE(player.data.empty());
         EXPECT_TRUE(player.items.empty());
     }},
    {"PlayerWithDataAndItems",
     [] {
         VoBsonWriter d;
         d.AppendInt32("accountId", 9).AppendString("facebook", "f");
         d.AppendArray("data", ArrayOf(GameData(10, {2, 0, 0, 0})));
         d.AppendArray("items", ArrayOf(Item("gold", 1), Item("gems", 2)));
         return d;
     },
     [](const VoBsonDocument& d) {
         const Player player = Player::FromBSONResponse(d);
         EXPECT_EQ(player.facebookId, "f");
         ASSERT_EQ(player.data.size(), 1u);
         // Fatal, since the next line reads the second item.
         ASSERT_EQ(player.items.size(), 2u);
         EXPECT_EQ(player.items[1].id, "gems");
     }},
    {"PlayerWithABadItemFailsWhole",
     [] {
         VoBsonWriter broken;
         // updatedAt is missing as well, but amount is read first and is the key reported. The
         // good item before this one does not save the player: the error leaves FromBSONResponse
         // and no partial record is returned.
         broken.AppendString("itemId", "gems");
         VoBsonWriter d;
         d.AppendInt32("accountId", 9).AppendArray("items", ArrayOf(Item("gold", 1), broken));
         return d;
     },
     [](const VoBsonDocument& d) { Player::FromBSONResponse(d); }, "Missing required key \"amount\""},
};

INSTANTIATE_TEST_SUITE_P(ItemsAndPlayers, KelmbridgeReaderTest, ::testing::ValuesIn(kItemAndPlayerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The Amazon id is left out on purpose, so the product case can see it read as absent. Without the
// action set the document lacks a required key.
VoBsonWriter ProductActionDoc(bool withActionSet) {
    VoBsonWriter d;
    d.AppendString("iTunesProductId", "ios.1").AppendString("googleProductId", "gp.1");
    if (withActionSet) d.AppendDocument("actionSet", ActionSetDoc());
    return d;
}

const std::vector<ReaderCase> kProductAndActionCases = {
    {"ProductWithoutSaleAction",
     [] {
         VoBsonWriter cost;
         // The nesting runs from the cost list to the purchase, then to the action and the
         // product, so a single read passes through all the product records.
         cost.AppendString("itemName", "gold").AppendInt32("amount", 100);
         VoBsonWriter purchase;
         purchase.AppendString("sku", "s").AppendArray("virtualItemCosts", ArrayOf(cost));
         VoBsonWriter action = ProductActionDoc(true);
         action.AppendDocument("purchase", purchase);
         VoBsonWriter d;
         // saleAction is left out and must read as absent, while the default action is expected to
         // be there.
         d.AppendString("hvsku", "sku.1").AppendDateTime("validUntil", kLater).AppendDocument("defaultAction", action);
         return d;
     },
     [](const VoBsonDocument& d) {
         const Product product = Product::FromBSONResponse(d);
         EXPECT_EQ(product.hvsku, "sku.1");
         EXPECT_EQ(product.validUntil, kLater);
         EXPECT_FALSE(product.saleAction);
         ASSERT_TRUE(product.defaultAction);
         EXPECT_EQ(product.defaultAction->iTunesProductId, "ios.1");
         EXPECT_FALSE(product.defaultAction->amazonProductId);
         EXPECT_EQ(product.defaultAction->actionSet.name, "starter");
         // Each level is checked fatally before it is entered: first the action, then its
         // purchase, which is stored as softPurchase, then the number of costs.
         ASSERT_TRUE(product.defaultAction->softPurchase);
         ASSERT_EQ(product.defaultAction->softPurchase->itemCostList.size(), 1u);
         EXPECT_EQ(product.defaultAction->softPurchase->itemCostList[0].amount, 100);
     }},
    {"ProductActionNeedsActionSet", [] { return ProductActionDoc(false); },
     [](const VoBsonDocument& d) { ProductAction::FromBSONResponse(d); }, "Missing required key \"actionSet\""},
    {"SoftPurchaseNeedsCosts",
     [] {
         VoBsonWriter d;
         // The purchase needs its cost list to be present even if there is a sku.
         d.AppendString("sku", "s");
         return d;
     },
     [](const VoBsonDocument& d) { ProductSoftPurchase::FromBSONResponse(d); },
     "Missing required key \"virtualItemCosts\""},
    {"ProductNeedsValidUntil",
     [] {
         VoBsonWriter d;
         // Both actions are missing too, but the error names validUntil.
         d.AppendString("hvsku", "sku.1");
         return d;
     },
     [](const VoBsonDocument& d) { Product::FromBSONResponse(d); }, "Missing required key \"validUntil\""},
    {"ActionSetWithoutDescOrMetaData", [] { return ActionSetDoc(); },
     [](const VoBsonDocument& d) {
         const ActionSet set = ActionSet::FromBSONResponse(d);
         EXPECT_EQ(set.name, "starter");
         EXPECT_FALSE(set.desc);
         EXPECT_FALSE(set.metaData);
         ASSERT_EQ(set.actions.size(), 1u);
         const Action& action = set.actions[0];
         EXPECT_EQ(action.operation, "add");
         EXPECT_EQ(action.operand1Type, "vi");
         EXPECT_EQ(action.operand1, "gold");
         EXPECT_EQ(action.operand2Type, "int");
         // The builder sent a type for the second operand but no value, and the reader takes one
         // without the other.
         EXPECT_FALSE(action.operand2);
     }},
    {"ActionSetWithMetaDataAndEmptyList",
     [] {
         VoBsonWriter d;
         // An empty list meets the requirement for actionList; only a missing one is an error. The
         // name may be absent as well.
         d.AppendArray("actionList", VoBsonWriter::Array()).AppendString("metaData", "m");
         return d;
     },
     [](const VoBsonDocument& d) {
         const ActionSet set = ActionSet::FromBSONResponse(d);
         EXPECT_FALSE(set.name);
         EXPECT_TRUE(set.actions.empty());
         EXPECT_EQ(set.metaData, "m");
         EXPECT_FALSE(set.desc);
     }},
    {"ActionSetNeedsActionList", [] { return ActionSetDoc(false); },
     [](const VoBsonDocument& d) { ActionSet::FromBSONResponse(d); }, "Missing required key \"actionList\""},
    {"ActionSetResultWithoutItemsOrData",
     [] {
         VoBsonWriter d;
         // Here actionSet is just the name of the set as text, not a nested document as in a
         // product action.
         d.AppendString("actionSet", "starter").AppendDateTime("updatedAt", kAt);
         return d;
     },
     [](const VoBsonDocument& d) {
         const ActionSetResult result = ActionSetResult::FromBSONResponse(d);
         EXPECT_EQ(result.actionSet, "starter");
         EXPECT_EQ(result.updatedAt, kAt);
         EXPECT_TRUE(result.items.empty());
         EXPECT_TRUE(result.gameData.empty());
     }},
    {"ActionSetResultWithItemsAndData",
     [] {
         VoBsonWriter d;
         d.AppendDateTime("updatedAt", kAt).AppendArray("items", ArrayOf(Item("gold", 3)));
         // The key data fills the gameData field. Type 7 with the byte 1 reads as a boolean and
         // prints as True.
         d.AppendArray("data", ArrayOf(GameData(7, {1})));
         return d;
     },
     [](const VoBsonDocument& d) {
         const ActionSetResult result = ActionSetResult::FromBSONResponse(d);
         // The name of the set is optional in a result, while updatedAt is not, as the next case
         // shows.
         EXPECT_FALSE(result.actionSet);
         ASSERT_EQ(result.items.size(), 1u);
         EXPECT_EQ(result.items[0].amount, 3);
         ASSERT_EQ(result.gameData.size(), 1u);
         EXPECT_EQ(result.gameData[0]->DataToString(), "True");
     }},
    {"ActionSetResultNeedsUpdatedAt",
     [] {
         VoBsonWriter d;
         d.AppendString("actionSet", "starter");
         return d;
     },
     [](const VoBsonDocument& d) { ActionSetResult::FromBSONResponse(d); }, "Missing required key \"updatedAt\""},
    {"ActionSetResultItemsMustBeAnArray",
     [] {
         VoBsonWriter d;
         // A single item document in place of a list is refused, not treated as a list of one:
         // documents and arrays are distinct BSON types.
         d.AppendDateTime("updatedAt", kAt).AppendDocument("items", Item("gold", 3));
         return d;
     },
     [](const VoBsonDocument& d) { ActionSetResult::FromBSONResponse(d); },
     "Key \"items\" holds Document, expected Array"},
};

INSTANTIATE_TEST_SUITE_P(ProductsAndActions, KelmbridgeReaderTest, ::testing::ValuesIn(kProductAndActionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KelmbridgeRecordsTest, ItemChangeWritesItsKeysInOrder) {
    // The amount stays positive for a subtraction; the direction travels in the transaction key,
    // where Subtraction is the number 1.
    const VirtualItemChange change("gold", 5, "shop", VirtualItemTransactionType::Subtraction);
    const VoBsonDocument document = change.ToBSON().ToDocument();
    // Comparing the whole list checks the order as well as the presence of the keys, and rules out
    // extra ones.
    EXPECT_EQ(document.Keys(), (std::vector<std::string>{"itemId", "amount", "cause", "transaction"}));
    EXPECT_EQ(document.Find("itemId")->AsString(), "gold");
    EXPECT_EQ(document.Find("amount")->AsInt32(), 5);
    EXPECT_EQ(document.Find("cause")->AsString(), "shop");
    EXPECT_EQ(document.Find("transaction")->Type(), VoBsonType::Int32);
    EXPECT_EQ(document.Find("transaction")->AsInt32(), 1);
}

TEST(KelmbridgeRecordsTest, GameDataRoundTripsThroughItsDocument) {
    const GameDataFloat original("ratio", 0.25f);
    VoBsonWriter reply;
    const VoBsonDocument sent = original.ToBSON().ToDocument();
    // What a record writes lacks updatedAt, which the reader needs, so the reply is put together
    // from the sent values plus a time.
    reply.AppendString("keyId", *BsonRead::Text(sent, "keyId"))
        .AppendInt32("dataType", BsonRead::Int32(sent, "dataType"))
        .AppendBinary("data", BsonRead::Binary(sent, "data"))
        .AppendDateTime("updatedAt", kAt);
    auto back = GameDataBase::FromBSONResponse(reply.ToDocument());
    // Exact comparison is fine here because 0.25 has an exact binary form and the bytes are only
    // copied.
    EXPECT_EQ(dynamic_cast<GameDataFloat&>(*back).data, 0.25f);
    EXPECT_EQ(back->type, GameDataType::Float);
}

TEST(KelmbridgeRecordsTest, SharedTables) {
    // Pointers to the shared constants are stored, so the checks look at the constants themselves
    // and not at copies. Each pair holds the display name and the value.
    const std::vector<std::pair<const MarketplaceType*, std::pair<std::string, std::string>>> markets = {
        {&MarketplaceType::iTunes, {"iTunes", "itunes"}},
        {&MarketplaceType::Google, {"Google", "google"}},
        {&MarketplaceType::Amazon, {"Amazon", "amazon"}},
        {&MarketplaceType::Facebook, {"Facebook", "facebook"}},
        {&MarketplaceType::Kelmbridge, {"Kelmbridge", "kelmbridge"}}};
    for (const auto& [market, expected] : markets) {
        EXPECT_EQ(market->name, expected.first);
        EXPECT_EQ(market->value, expected.second);
    }
    // Name and value can differ by more than case here, for example "Device Account" and "daid",
    // so both are spelled out.
    const std::vector<std::pair<const AuthenticationMethod*, std::pair<std::string, std::string>>> methods = {
        {&AuthenticationMethod::DeviceId, {"Device Account", "daid"}},
        {&AuthenticationMethod::Halvane, {"Halvane", "hvid"}},
        {&AuthenticationMethod::Lumo, {"Lumo", "lumo"}},
        {&AuthenticationMethod::Facebook, {"Facebook", "facebook"}},
        {&AuthenticationMethod::GameCenter, {"GameCenter", "gamecenter"}}};
    for (const auto& [method, expected] : methods) {
        EXPECT_EQ(method->name, expected.first);
        EXPECT_EQ(method->value, expected.second);
    }
}

TEST(KelmbridgeRecordsTest, RequestStateDisposeDropsTheBodyAndKeepsTheHandler) {
    bool called = false;
    RequestState state(
        "http://a/v1/session", Bytes{1, 2, 3}, 7,
        [&called](std::optional<VoBsonDocument>, std::exception_ptr) { called = true; }, "ping");
    EXPECT_EQ(state.requestID, 7);
    state.Dispose();
    // The second call checks that disposing twice changes nothing further.
    state.Dispose();
    EXPECT_TRUE(state.postBytes.empty());
    EXPECT_EQ(state.url, "http://a/v1/session");
    // Called after both disposals: the handler must still be set, because invoking an emptied
    // std::function would throw.
    state.onReply(std::nullopt, nullptr);
    EXPECT_TRUE(called);
}

}  // namespace
