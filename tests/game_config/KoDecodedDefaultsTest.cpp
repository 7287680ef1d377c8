// Records whose constructor builds default content (a gem group's Wild piece,
// a gem mix's default element, an event payload union's QueueGoal member)
// leave it out when a decode replaces it at once. Each case decodes the same
// node both ways: through the decode that names the node (a member of a
// record, a child of a keyed table, an item of a list), and
// into a record built first and decoded after, which holds the default until
// the decode replaces it. The two must end alike in every respect a reader
// sees: the saved text, the sources, the validation outcome and messages.

#include "KoGemContentTestSupport.h"

#include "engine/config/values/VoDecodeTarget.h"
#include "game/config/KoConfigGem.h"
#include "game/config/KoConfigGemGroup.h"
#include "game/config/KoConfigGemMix.h"

#include <string>
#include <type_traits>
#include <vector>

namespace {

// What a reader can see of a tree: its saved text, and for every value in it
// (reached whole) its key, source and undefined state, then the outcome of a
// forced validation.
std::string Snapshot(VoValue& root) {
    std::string text = root.ToJsonString(0, VoValue::EncodeRuntimeState) + "\n";
    text += "root source=" + std::to_string(static_cast<int>(root.Source())) + "\n";
    if (root.ContainerKind() != VoContainerKind::None) {
        root.AsContainer().IterateValues([&text](VoValue* value) {
            if (value == nullptr) {
                text += "null\n";
                return true;
            }
            text += value->Key() + " source=" + std::to_string(static_cast<int>(value->Source())) +
                    " undefined=" + std::to_string(value->IsUndefined()) + "\n";
            return true;
        });
    }
    root.Validate(VoValidationMode::LogErrors, true);
    text += "valid=" + std::to_string(root.IsValid()) + " message=" + root.GetValidationMessage(true) + "\n";
    return text;
}

class KoDecodedDefaultsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { KoRegisterGemContentTestTypes(); }
};

// Groups as a gem mix element's member: the member decode names its node.
TEST_F(KoDecodedDefaultsTest, GemGroupMemberEndsAsOneThatHeldItsDefaultPiece) {
    const std::vector<std::string> groups = {
        R"({"Pieces": [{"Prototype": "Ice", "ExtraHits": 1}], "GroupSize": {"X": 1, "Y": 1}})",
        R"({"Pieces": [{"Prototype": "Stone"}, {"Prototype": "Grass"}]})",
        R"({"Pieces": []})",
        R"({"GroupSize": {"X": 2, "Y": 2}})",
        R"({"Pieces": null})",
        R"({"Pieces": 5})",
        R"({"Pieces": [{"Prototype": "Emerald"}]})",
        R"({"Pieces": [{"Prototype": "Debris", "ExtraHits": 9}], "GroupSize": {"X": 2, "Y": 1}})",
        R"({"_classId": "NotACommandSet", "Pieces": [{"Prototype": "Ice"}]})",
        R"([])",
    };
    for (const std::string& group : groups) {
        SCOPED_TRACE(group);
        const std::string json = R"({"Weight": 2, "GemGroup": )" + group + "}";
        const auto node = KoParseJson(json);

        auto decoded = std::make_shared<KoConfigGemMixElement>();
        decoded->Decode(*node, VoValueSource::AppBundle);

        auto heldDefault = std::make_shared<KoConfigGemMixElement>();
        ASSERT_EQ(heldDefault->GemGroup->Pieces->Count(), 1);  // the Wild piece, built before the decode
        heldDefault->Decode(*node, VoValueSource::AppBundle);

        EXPECT_EQ(Snapshot(*decoded), Snapshot(*heldDefault));
    }
}

// Mixes as children of a keyed table (a level's GemMixTable): the decode
// that makes a child for a key names its node.
TEST_F(KoDecodedDefaultsTest, GemMixChildEndsAsOneThatHeldItsDefaultElement) {
    const std::vector<std::string> mixes = {
        R"({"MixElements": [{"Weight": 3, "GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]})",
        R"({"Active": false, "MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "Wild"}]}}, {"Weight": 0}]})",
        R"({"MixElements": []})",
        R"({"MixElements": [{"Weight": 0}]})",
        R"({"Active": false})",
        R"({"MixElements": null})",
        R"({"MixElements": 5})",
        R"({"_classId": "NotACommandSet", "MixElements": [{"Weight": 2}]})",
        R"([])",
    };
    for (const std::string& text : mixes) {
        SCOPED_TRACE(text);
        const auto node = KoParseJson(R"({"Reel": )" + text + "}");

        auto decoded = std::make_shared<VoDictionary<KoConfigGemMix>>();
        decoded->Decode(*node, VoValueSource::AppBundle);
        ASSERT_NE(decoded->GetValue("Reel", nullptr), nullptr);

        // The table's decode as it stands: its source, then the child made,
        // decoded and added under its key.
        auto heldDefault = std::make_shared<VoDictionary<KoConfigGemMix>>();
        heldDefault->Decode(*KoParseJson("{}"), VoValueSource::AppBundle);
        auto mix = std::make_shared<KoConfigGemMix>();
        ASSERT_EQ(mix->MixElements->Count(), 1);  // the default element, built before the decode
        mix->Decode(node->as_object().at("Reel"), VoValueSource::AppBundle);
        heldDefault->Add("Reel", mix, VoValueSource::AppBundle, true);

        EXPECT_EQ(Snapshot(*decoded), Snapshot(*heldDefault));
    }
}

// A list of Item decoded from json, beside the same items built first,
// decoded, then put in the list as its decode puts them.
template <class Item>
void ExpectListItemsAlike(const std::string& json) {
    SCOPED_TRACE(json);
    const auto node = KoParseJson(json);
    auto decoded = std::make_shared<VoList<Item>>();
    decoded->Decode(*node, VoValueSource::AppBundle);

    auto heldDefaults = std::make_shared<VoList<Item>>();
    heldDefaults->SetToDefault(VoValueSource::AppBundle);
    heldDefaults->SetSource(VoValueSource::AppBundle);
    const boost::json::array& items = node->as_array();
    for (size_t i = 0; i < items.size(); ++i) {
        std::shared_ptr<Item> item;
        if constexpr (std::is_default_constructible_v<Item>) {
            item = std::make_shared<Item>();
        } else {
            item = std::make_shared<Item>(VoValidityChecks::Default);
        }
        item->Decode(items[i], VoValueSource::AppBundle);
        heldDefaults->InsertChild(static_cast<int>(i), item, VoValueSource::AppBundle);
    }
    EXPECT_EQ(Snapshot(*decoded), Snapshot(*heldDefaults));
}

// Groups and payload unions as list items: the item decode names its node.
TEST_F(KoDecodedDefaultsTest, ListItemsEndAsOnesThatHeldTheirDefaults) {
    ExpectListItemsAlike<KoConfigGemGroup>(
        R"([{"Pieces": [{"Prototype": "Ice"}]}, {"GroupSize": {"X": 1, "Y": 1}}, {"Pieces": []}])");
    ExpectListItemsAlike<KoConfigEventPayloadUnion>(R"([{"_type": "SetInfiniteMoves", "_value": {}}])");
    ExpectListItemsAlike<KoConfigEventPayloadUnion>(R"([{"_value": {}}, {"_type": "QueueGoal"}, {}])");
    ExpectListItemsAlike<KoConfigEventPayloadUnion>(
        R"([{"_type": "NoSuchPayload", "_value": {"X": 1}}, {"_type": 5}])");
    ExpectListItemsAlike<KoConfigEventPayloadUnion>(R"([{"_classId": "Other", "_type": "QueueGoal"}])");
}

// Outside a decode (and for values the decode does not name) the defaults
// are built as always.
TEST_F(KoDecodedDefaultsTest, DefaultsAreBuiltOutsideADecode) {
    EXPECT_EQ(KoConfigGemGroup(VoValidityChecks::Default).Pieces->Count(), 1);
    EXPECT_EQ(KoConfigGemMix().MixElements->Count(), 1);
    EXPECT_NE(KoConfigEventPayloadUnion().UntypedUnionValue(), nullptr);

    {
        const auto mixNode = KoParseJson(R"({"MixElements": [{"Weight": 2}]})");
        const VoDecodeTarget::Scope scope(*mixNode);
        EXPECT_EQ(KoConfigGemMix().MixElements->Count(), 0);
    }

    const auto node = KoParseJson(R"({"Pieces": [{"Prototype": "Ice"}]})");
    const VoDecodeTarget::Scope scope(*node);
    KoConfigGemGroup named(VoValidityChecks::Default);
    EXPECT_EQ(named.Pieces->Count(), 0);
    // Only the first value built in the scope is the one it names.
    KoConfigGemGroup next(VoValidityChecks::Default);
    EXPECT_EQ(next.Pieces->Count(), 1);
}

}  // namespace
