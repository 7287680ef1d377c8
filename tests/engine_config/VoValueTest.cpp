/*
 * Exercises the behaviour that config values share: source bits, change reports, key paths,
 * conversions, decoding, encoding, patch commands and validation. Most cases build a small tree
 * with Add, act on a leaf, then read the leaf and the containers above it, since sync, paths and
 * change notices depend on that chain. Source bits tie the groups together: decoding and setting
 * write them, while IsFromSource and the encoders filter by them. The command factory is static
 * state and EditorScope picks the editor mode, so both are set through scope objects inside the
 * test that needs them.
 */
#include "engine/config/values/VoValue.h"

#include "VoValueTestSupport.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoString.h"

#include <gtest/gtest.h>

namespace {

// Builds a source from raw bits, so the tables can hold combinations and bits without a name. For
// example, S(320) is UnsavedChanges (64) plus RequiresUpload (256).
constexpr VoValueSource S(int bits) { return static_cast<VoValueSource>(bits); }

using VS = VoValueSource;

// ---------------------------------------------------------------------------
// Source text and arithmetic

TEST(VoValueSourceTest, TextForm) {
    // Names are joined in ascending bit order, so 322 = 2 + 64 + 256 gives three names. One
    // unnamed bit turns the whole text into a number: 65 is 64 + 1 and prints as "65", and 1024 |
    // 8 prints as "1032" although 8 alone has a name.
    struct Case {
        int bits;
        const char* text;
    } cases[] = {
        {0, "Any"},
        {2, "Undefined"},
        {8, "AppBundle"},
        {40, "AppBundle, LocalTest"},
        {65, "65"},
        {320, "UnsavedChanges, RequiresUpload"},
        {322, "Undefined, UnsavedChanges, RequiresUpload"},
        {1024 | 8, "1032"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToString(S(c.bits)), c.text) << c.bits;
}

// Matching is more than a bitwise test. A zero mask matches, ordinary layers match on one shared
// bit, and the upload and sync bits (128, 256, 512) also depend on whether the value syncs through
// its container.
TEST(VoValueTest, IsFromSourceWithMasks) {
    struct Case {
        int source;
        bool syncRoot;
        bool disableSync;
        int mask;
        bool expected;
    } cases[] = {
        {2, false, false, 0, true},    // Any matches an undefined value
        {2, false, false, 16, false},  // Downloaded does not match Undefined alone
        {2, false, false, 2, true},
        {8, false, false, 8 | 16, true},  // any shared layer bit
        {8, false, false, 16 | 32, false},
        {8, false, false, 256, false},  // no sync: never needs upload
        {8, true, false, 256, false},   // synced but clean
        {8, true, false, 512, true},    // ForceUploadAll: every synced value
        {320, true, false, 256, true},  // dirty and synced
        {8, true, true, 128, true},     // own switch off
        {8, true, false, 128, false},
        {8 | 256, false, false, 256, false},  // the stored bit alone counts only with sync
    };
    for (const Case& c : cases) {
        // The root stays alive for the whole round because the leaf's sync state is looked up
        // through it.
        auto root = std::make_shared<TestContainer>(VoValueNativeType::Dictionary, c.syncRoot);
        auto leaf = root->Add("Leaf", std::make_shared<VoInt>(1, VoValidityChecks::Default));
        if (c.disableSync) leaf->DisableSync();
        // Set after DisableSync on purpose: SetSource replaces the source bits, yet the row with
        // mask 128 still matches, so the sync switch is not among the bits being replaced.
        leaf->SetSource(S(c.source));
        EXPECT_EQ(leaf->IsFromSource(S(c.mask)), c.expected)
            << "source=" << c.source << " mask=" << c.mask << " sync=" << c.syncRoot;
    }
}

// Republishes AddSource and SetIsValidated as public members so that the tests can call them
// directly. SetIsValidated clears the validation mark, which lets a test see whether the next call
// sets it again.
class SourceProbe : public TestLeaf<int32_t> {
public:
    using TestLeaf::TestLeaf;
    using VoValue::AddSource;
    using VoValue::SetIsValidated;
};

TEST(VoValueTest, AddSourceKeepsOtherBitsAndDropsUndefined) {
    SourceProbe value;
    // A fresh value starts as Undefined. The first AddSource has to remove that bit, or the value
    // would count as both undefined and bundled.
    ASSERT_EQ(value.Source(), VS::Undefined);
    value.AddSource(VS::AppBundle);
    EXPECT_EQ(value.Source(), VS::AppBundle);

    value.SetSource(VS::Downloaded | VS::RequiresUpload);
    value.SetIsValidated();
    value.AddSource(VS::AppBundle);
    // 16 | 256 plus 8 gives 280: the earlier layer and the pending upload both survive. Since the
    // bits changed, the validation mark is set again.
    EXPECT_EQ(value.Source(), VS::AppBundle | VS::Downloaded | VS::RequiresUpload);
    EXPECT_TRUE(value.NeedsValidation());

    // Nothing new and no unsaved change: no validation mark.
    value.SetIsValidated();
    value.AddSource(VS::AppBundle);
    EXPECT_FALSE(value.NeedsValidation());
}

// In contrast to AddSource, SetSource drops what was there: 64 | 256 becomes plain 16, so a
// pending upload mark is lost as well.
TEST(VoValueTest, SetSourceReplacesEveryBit) {
    SourceProbe value;
    value.SetSource(VS::UnsavedChanges | VS::RequiresUpload);
    value.SetIsValidated();
    value.SetSource(VS::Downloaded);
    EXPECT_EQ(value.Source(), VS::Downloaded);
    EXPECT_TRUE(value.NeedsValidation());

    // Clearing the mark first is what gives the next check its meaning. Setting an identical
    // source without an unsaved change leaves the value validated.
    value.SetIsValidated();
    value.SetSource(VS::Downloaded);
    EXPECT_FALSE(value.NeedsValidation()) << "same source, nothing unsaved";
}

// The same SetValue call gives different bits depending on sync: 64 + 256 = 320 under a synced
// root, and only 64 when the leaf has sync switched off or the root does not sync.
TEST(VoValueTest, UploadMarkOnlyWithSync) {
    auto playerData = std::make_shared<TestContainer>(VoValueNativeType::Dictionary, /*syncRoot=*/true);
    auto synced = playerData->Add("Coins", std::make_shared<VoInt>(1, VoValidityChecks::Default));
    auto local = playerData->Add("Local", std::make_shared<VoInt>(1, VoValidityChecks::Default));
    local->DisableSync();

    synced->SetValue(2);
    local->SetValue(2);
    EXPECT_EQ(synced->Source(), S(320));
    EXPECT_TRUE(synced->RequiresUpload(true));
    // Source() shows 64 without the 128 bit, while IsFromSource still answers yes for
    // SyncExplicitlyDisabled. That answer comes from the switch, so comparing Source() with a mask
    // by hand would miss it.
    EXPECT_EQ(local->Source(), S(64));
    EXPECT_TRUE(local->IsFromSource(VS::SyncExplicitlyDisabled));
    EXPECT_FALSE(local->RequiresUpload(false));

    auto config = std::make_shared<TestContainer>();
    auto field = config->Add("Speed", std::make_shared<VoInt>(1, VoValidityChecks::Default));
    field->SetValue(3);
    EXPECT_EQ(field->Source(), S(64));
    EXPECT_FALSE(field->RequiresUpload(false));
    EXPECT_FALSE(field->SyncEnabled());

    // Both upload masks select upload encoding: RequiresUpload for changed values and
    // ForceUploadAll for synced values whether changed or not. Any does not, although it matches
    // values from all layers.
    EXPECT_TRUE(VoValue::EncodingForUpload(VS::RequiresUpload));
    EXPECT_TRUE(VoValue::EncodingForUpload(VS::ForceUploadAll));
    EXPECT_FALSE(VoValue::EncodingForUpload(VS::Any));
}

TEST(VoValueTest, ReadOnlyAndSwitchedOffValuesNeverSync) {
    auto playerData = std::make_shared<TestContainer>(VoValueNativeType::Dictionary, true);
    auto record = playerData->Add("Record", std::make_shared<TestContainer>());
    auto leaf = record->Add("Leaf", std::make_shared<VoInt>(1, VoValidityChecks::Default));
    // A read-only value stays out of sync even though its sibling in the same container syncs.
    auto readOnly = record->Add("Fixed", std::make_shared<VoReadonlyInt>(1, VoValidityChecks::Default));
    EXPECT_TRUE(leaf->SyncEnabled());
    EXPECT_TRUE(leaf->SyncEnabledInParent());
    EXPECT_FALSE(readOnly->SyncEnabled());

    // Switching off the container in the middle is enough to stop the leaf, although the root
    // still syncs and the leaf's own switch was not touched.
    record->DisableSync();
    EXPECT_FALSE(leaf->SyncEnabled()) << "a switched-off container on the way up";
    EXPECT_FALSE(std::make_shared<VoInt>()->SyncEnabled()) << "a root without container";
}

TEST(VoValueTest, MarkAsUnsavedReportsToTheChain) {
    auto root = std::make_shared<TestContainer>();
    auto leaf = root->Add("Leaf", std::make_shared<VoInt>(1, VoValidityChecks::Default));
    leaf->MarkAsUnsaved();
    // MarkAsUnsaved adds to the source and keeps CodeDefault, because the value itself did not
    // change. SetValue with a new number replaces CodeDefault instead.
    EXPECT_EQ(leaf->Source(), VS::CodeDefault | VS::UnsavedChanges);
    EXPECT_EQ(root->notices, 1);
    EXPECT_TRUE(root->IsFromSource(VS::UnsavedChanges));
}

// The single source given second must be present both in the mask and in the value. With a value
// of 8 | 32, the first check passes on 8, the second fails because the mask lacks 8, and the third
// fails because the value lacks 16.
TEST(VoValueTest, MatchesSingleSource) {
    auto value = std::make_shared<VoInt>(1, VoValidityChecks::Default);
    value->SetSource(VS::AppBundle | VS::LocalTest);
    EXPECT_TRUE(value->MatchesSingleSource(VS::AppBundle | VS::Downloaded, VS::AppBundle));
    EXPECT_FALSE(value->MatchesSingleSource(VS::Downloaded, VS::AppBundle));
    EXPECT_FALSE(value->MatchesSingleSource(VS::Downloaded | VS::AppBundle, VS::Downloaded));
}

// Persisting leaves exactly the given source. The RequiresUpload bit goes too, so the value no
// longer counts as a pending upload.
TEST(VoValueTest, SetDidPersistDataReplacesTheSource) {
    auto value = std::make_shared<VoInt>(1, VoValidityChecks::Default);
    value->SetSource(VS::Downloaded | VS::RequiresUpload);
    value->SetDidPersistData(VS::AppBundle);
    EXPECT_EQ(value->Source(), VS::AppBundle);
}

// ---------------------------------------------------------------------------
// Change reports and validation marks

TEST(VoValueTest, ChangeReportClimbsToTheRootOnce) {
    auto root = std::make_shared<TestContainer>();
    auto record = root->Add("Shop", std::make_shared<TestContainer>());
    auto leaf = record->Add("Count", std::make_shared<VoInt>(5, VoValidityChecks::Default));
    record->MakeUndefined();  // an undefined container is defined by the change

    leaf->SetValue(5);  // equal: nothing at all
    EXPECT_EQ(record->notices, 0);
    EXPECT_EQ(leaf->Source(), VS::CodeDefault);

    // Validating the tree clears the marks on all three levels. Without this step the
    // NeedsValidation checks below could pass on marks left from building the tree.
    root->ValidateInner(VoValidationMode::Silent);
    ASSERT_FALSE(root->NeedsValidation());
    leaf->SetValue(6);
    EXPECT_EQ(leaf->Value(), 6);
    EXPECT_EQ(leaf->Source(), VS::UnsavedChanges);
    // Each container hears of the change once and is told about its direct child: the record sees
    // the leaf, the root sees the record. A count of 2 would mean that defining the record sent a
    // second report.
    EXPECT_EQ(record->notices, 1);
    EXPECT_EQ(record->lastChild, leaf.get());
    EXPECT_EQ(record->lastSource, VS::UnsavedChanges);
    EXPECT_EQ(root->notices, 1);
    EXPECT_EQ(root->lastChild, record.get());
    EXPECT_FALSE(record->IsUndefined());
    EXPECT_TRUE(root->IsFromSource(VS::UnsavedChanges));
    EXPECT_TRUE(leaf->NeedsValidation());
    EXPECT_TRUE(record->NeedsValidation());
    EXPECT_TRUE(root->NeedsValidation());
}

// The leaf is shared with the outer scope and outlives its container, so the link upwards has to
// be cleared when the container is destroyed.
TEST(VoValueTest, DetachedChildNoLongerReports) {
    auto leaf = std::make_shared<VoInt>(1, VoValidityChecks::Default);
    {
        auto root = std::make_shared<TestContainer>();
        root->Add("Leaf", leaf);
    }
    EXPECT_EQ(leaf->Container(), nullptr);
    leaf->SetValue(2);  // must not reach the freed container
    EXPECT_EQ(leaf->Source(), VS::UnsavedChanges);
}

// ---------------------------------------------------------------------------
// Key paths

TEST(VoValueTest, KeyPaths) {
    auto root = std::make_shared<TestContainer>();
    root->SetKey("Config");
    auto levels = root->Add("Levels", std::make_shared<TestContainer>(VoValueNativeType::List));
    std::shared_ptr<TestContainer> fourth;
    // Children of a list are added without a key, as their position names them. After four rounds
    // the last one has index 3, hence "[3]" in the paths below.
    for (int i = 0; i < 4; ++i) fourth = levels->Add("", std::make_shared<TestContainer>());
    auto name = fourth->Add("Name", std::make_shared<VoString>("x"));

    EXPECT_EQ(name->KeyPath(), "Config.Levels.[3].Name");
    EXPECT_EQ(name->ParentKeyPath(), "Config.Levels.[3]");
    EXPECT_EQ(fourth->KeyPath(), "Config.Levels.[3]");
    EXPECT_EQ(root->KeyPath(), "Config");
    EXPECT_EQ(VoValue::GetKeyForKeyPath(*fourth), "[3]");

    // A root without a key adds nothing to the path, not even a leading dot, so the path starts at
    // "Items".
    auto anonymous = std::make_shared<TestContainer>();
    auto items = anonymous->Add("Items", std::make_shared<TestContainer>(VoValueNativeType::List));
    auto first = items->Add("", std::make_shared<VoInt>());
    EXPECT_EQ(anonymous->KeyPath(), "");
    EXPECT_EQ(first->KeyPath(), "Items.[0]");
}

TEST(VoValueTest, KeysOwnedSharedAndByPosition) {
    VoInt value;
    EXPECT_EQ(value.Key(), "");
    value.SetKey(std::string(40, 'k'));  // longer than a string keeps inline
    EXPECT_EQ(value.Key(), std::string(40, 'k'));
    value.SetKey(value.Key() + "2");  // from its own key
    EXPECT_EQ(value.Key(), std::string(40, 'k') + "2");
    value.SetLastingKey(VoLastingKey("Declared"));
    // Compares addresses, not text: VoLastingKey returns the same string object for equal text,
    // and the value refers to that object instead of holding a copy.
    EXPECT_EQ(&value.Key(), &VoLastingKey("Declared"));
    // Moving from a shared key to an own one must not write into the shared string. The check on
    // "Declared" two lines down would fail if it did.
    value.SetKey("Own");
    EXPECT_EQ(value.Key(), "Own");
    EXPECT_EQ(VoLastingKey("Declared"), "Declared");
    // Positions across the shared chunks and past them.
    for (std::size_t index : {std::size_t{0}, std::size_t{1023}, std::size_t{1024}, std::size_t{5000000}}) {
        // Key() gives the bare number, such as "1023". The square brackets belong to the key path
        // form only.
        value.SetIndexKey(index);
        EXPECT_EQ(value.Key(), std::to_string(index));
    }
}

TEST(VoValueTest, OwnedValidatorLivesWithTheValue) {
    // The validator's last other owner is the temporary argument, so the value has to keep it
    // alive. The two bounds 1 and 5 also make Checks() report CustomRange.
    auto value = std::make_shared<TestLeaf<int32_t>>(std::make_shared<const VoValidator>(1, 5));
    EXPECT_EQ(value->Validator()->MaxValue(), 5);
    // Setting and clearing a failure must not drop the validator held beside it.
    value->SetDecodeException(VoDecodeError{"E", "bad"});
    ASSERT_NE(value->DecodeException(), nullptr);
    value->SetDecodeException(std::nullopt);
    EXPECT_EQ(value->DecodeException(), nullptr);
    EXPECT_EQ(value->Validator()->Checks(), VoValidityChecks::CustomRange);
    EXPECT_EQ(value->Validator()->MinValue(), 1);
    EXPECT_EQ(value->Validator()->MaxValue(), 5);
}

// A list item that supplies its own name. The key path then uses GetItemKey in place of the
// position, giving "id-7" where "[0]" would otherwise stand.
class KeyedItem : public TestLeaf<int32_t>, public IVoKeyedItem {
public:
    std::string GetItemKey() const override { return "id-7"; }
};

TEST(VoValueTest, KeyedItemNamesItself) {
    auto root = std::make_shared<TestContainer>();
    root->SetKey("Root");
    auto list = root->Add("Items", std::make_shared<TestContainer>(VoValueNativeType::List));
    auto item = list->Add("", std::make_shared<KeyedItem>());
    EXPECT_EQ(item->KeyPath(), "Root.Items.id-7");
}

// ---------------------------------------------------------------------------
// Conversions

TEST(VoValueTest, ConversionFailureNamesKeyTypeAndClass) {
    auto root = std::make_shared<TestContainer>();
    auto text = root->Add("Name", std::make_shared<VoString>("abc"));
    try {
        (void)text->AsDouble();
        // Reached only if AsDouble returns normally. Without it, a conversion that wrongly
        // succeeded would let the test pass unnoticed.
        FAIL() << "expected a conversion failure";
    } catch (const VoValueConversionException& e) {
        EXPECT_STREQ(e.what(), "VoValue with key=Name cannot be converted to type=double; Class=VoString");
    }
    EXPECT_THROW(text->AsList(), VoValueConversionException);
    EXPECT_THROW(text->AsBool(), VoValueConversionException);
    // A null value and an empty type name are accepted here and shown as "[unknown]", so building
    // the exception does not itself fail.
    EXPECT_STREQ(VoValueConversionException(nullptr, "").what(),
                 "VoValue with key=[unknown] cannot be converted to type=[unknown]; Class=[unknown]");
}

// ---------------------------------------------------------------------------
// Decode and encode

TEST(VoValueTest, DecodeNullMakesUndefined) {
    // JSON null is a valid input, not a failure: the number resets to 0, and the source keeps the
    // layer that delivered the null, 16 | 2 = 18. The earlier decode of 7 ensures there is
    // something to reset.
    auto value = std::make_shared<VoInt>(3, VoValidityChecks::Default);
    value->Decode(boost::json::value(7), VS::Downloaded);
    ASSERT_EQ(value->Source(), VS::Downloaded);
    value->Decode(boost::json::value(nullptr), VS::Downloaded);
    EXPECT_TRUE(value->IsUndefined());
    EXPECT_EQ(value->Source(), VS::Downloaded | VS::Undefined);
    EXPECT_EQ(value->Value(), 0);
    EXPECT_EQ(value->DecodeException(), nullptr);
}

TEST(VoValueTest, WrongNodeKindIsKeptAsFailure) {
    auto value = std::make_shared<VoInt>(3, VoValidityChecks::Default);
    value->Decode(boost::json::value(7), VS::Downloaded);
    // A string that looks like a number is not converted. Decode keeps the failure in the value
    // instead of throwing, and leaves both the old number and the old source, so LocalTest does
    // not appear.
    EXPECT_NO_THROW(value->Decode(boost::json::value("8"), VS::LocalTest));
    EXPECT_EQ(value->Value(), 7);
    EXPECT_EQ(value->Source(), VS::Downloaded);
    ASSERT_NE(value->DecodeException(), nullptr);
    EXPECT_EQ(value->DecodeException()->message, "Expected=Number; Found=String");
    EXPECT_EQ(value->DecodeException()->className, "VoInvalidJsonNodeException");

    // The next decode clears it.
    value->Decode(boost::json::value(9), VS::LocalTest);
    EXPECT_EQ(value->DecodeException(), nullptr);
    EXPECT_EQ(value->Value(), 9);
}

TEST(VoValueTest, CastJsonNodeNamesFoundKind) {
    boost::json::value object = boost::json::object{};
    boost::json::value null = nullptr;
    EXPECT_NO_THROW(VoValue::CastJsonNode<boost::json::object>(object));
    try {
        VoValue::CastJsonNode<boost::json::array>(object);
        FAIL();
    } catch (const VoInvalidJsonNodeException& e) {
        EXPECT_STREQ(e.what(), "Expected=Array; Found=Object");
    }
    try {
        VoValue::CastJsonNumber(null);
        // Caught through VoValidationException, so callers that handle validation errors also
        // receive a wrong node kind.
        FAIL();
    } catch (const VoValidationException& e) {
        EXPECT_STREQ(e.what(), "Expected=Number; Found=null");
    }
    EXPECT_STREQ(VoInvalidJsonNodeException(nullptr, VoJsonNodeType::String).what(), "Expected=String; Found=null");
}

TEST(VoValueTest, EncodeHonoursTheSourceMask) {
    auto root = std::make_shared<TestContainer>();
    auto level = root->Add("Level", std::make_shared<VoInt>(5, VoValidityChecks::Default));
    level->Decode(boost::json::value(5), VS::AppBundle);

    // A value whose source does not match the mask encodes to empty text, while the log form of an
    // unmatched container gives "[null]". The first argument of ToJsonString is the indent width,
    // with 0 meaning compact output.
    EXPECT_EQ(level->ToJsonString(0, VS::Downloaded), "");
    EXPECT_EQ(level->ToJsonString(0, VS::Any), "5");
    EXPECT_EQ(level->ToJsonString(0, VS::AppBundle), "5");
    EXPECT_EQ(root->ToJsonString(0, VS::Any), "{\"Level\":5}");
    EXPECT_EQ(root->ToJsonString(3, VS::Any), "{\n   \"Level\": 5\n}");
    EXPECT_EQ(root->ToLogString(VS::Any, false), "{\"Level\":5}");
    EXPECT_EQ(root->ToLogString(VS::Downloaded, false), "[null]");
}

TEST(VoValueTest, DecodeJsonReportsUnreadableText) {
    std::optional<VoDecodeError> failure;
    auto node = VoValue::DecodeJson("{\"a\":1}", "file.json", failure);
    ASSERT_TRUE(node.has_value());
    EXPECT_FALSE(failure.has_value());
    EXPECT_TRUE(node->is_object());

    // The text "null" is well-formed JSON but still counts as unreadable here, so callers get no
    // node and a filled failure, just as for broken text.
    for (const char* text : {"{broken", "null"}) {
        node = VoValue::DecodeJson(text, "file.json", failure);
        EXPECT_FALSE(node.has_value());
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message, std::string("Error parsing json string for file file.json; json=") + text);
    }

    // A long text is cut to an excerpt around the error, never mid-character.
    std::string accents;
    // Each accent takes two bytes in UTF-8. They start at byte 521 (21 for the opening text plus
    // 500), so a cut at an even offset among them would land on a second byte.
    for (int i = 0; i < 151; ++i) accents += "\u00e9";
    // "Coins" sits at the very start and the token more than 60 bytes past the error. Neither may
    // show up in the message, which proves that the excerpt is limited on both sides.
    const std::string head = "{\"Coins\":900,\"Note\":\"" + std::string(500, 'a') + accents;
    const std::string secret = "\"Token\":\"do-not-log\",";
    const std::string text = head + "\", BROKEN " + std::string(60, 'c') + secret + std::string(400, 'd') + "\"}";
    node = VoValue::DecodeJson(text, "Save", failure);
    ASSERT_FALSE(node.has_value());
    ASSERT_TRUE(failure.has_value());
    const std::string& message = failure->message;
    const std::string prefix = "Error parsing json string for file Save; json=...";
    // Must hold before the next check, which reads the first excerpt byte right behind the prefix.
    // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 when a
    // character was cut.
    ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
    EXPECT_NE(static_cast<unsigned char>(message[prefix.size()]) & 0xC0, 0x80) << "cut inside a character";
    EXPECT_NE(message.find("\", BROKEN"), std::string::npos) << message;
    EXPECT_EQ(message.find("Coins"), std::string::npos);
    EXPECT_EQ(message.find("do-not-log"), std::string::npos);
    EXPECT_LT(message.size(), 200u);
    EXPECT_EQ(message.substr(message.size() - 3), "...");

    // Truncated: the excerpt is the end of the text.
    node = VoValue::DecodeJson(text.substr(0, 600), "Save", failure);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message.substr(failure->message.size() - 10), text.substr(590, 10));
    EXPECT_LT(failure->message.size(), 200u);
}

// ---------------------------------------------------------------------------
// Patch command hook

class TestSetCommand : public TestLeaf<int32_t>, public IVoPatchCommand {
public:
    explicit TestSetCommand(int32_t value) : _newValue(value) {}
    void Apply(VoValue& target, VoValueSource source) override {
        // The cast to a reference throws std::bad_cast for a target that is not a VoInt. Decoding
        // a plain number does not start another command, because TestFactory returns null for
        // anything but an object.
        dynamic_cast<VoInt&>(target).Decode(boost::json::value(_newValue), source);
    }

private:
    int32_t _newValue;
};

// A value without the IVoPatchCommand interface, used to produce the unsupported command failure.
class NotACommand : public TestLeaf<int32_t> {};

// Installs the factory for one test and removes it on leaving, also when an ASSERT returns early.
// The destructor sets null and not the previous factory, so these scopes must not be nested.
class CommandFactoryScope {
public:
    explicit CommandFactoryScope(VoValue::CommandFactory factory) { VoValue::SetCommandFactory(factory); }
    ~CommandFactoryScope() { VoValue::SetCommandFactory(nullptr); }
};

// Returning null means that the node is not a command set and is decoded normally. The checks run
// in order, as a node may be no object, lack "_classId" or hold something other than a string
// there.
std::shared_ptr<VoValue> TestFactory(const boost::json::value& node, VoValue&) {
    const auto* object = node.if_object();
    if (object == nullptr) return nullptr;
    const auto* id = object->if_contains("_classId");
    if (id == nullptr || !id->is_string()) return nullptr;
    if (id->as_string() == "Set") return std::make_shared<TestSetCommand>(42);
    if (id->as_string() == "Other") return std::make_shared<NotACommand>();
    return nullptr;
}

TEST(VoValueTest, DecodeHandsCommandSetsToProcessCommand) {
    CommandFactoryScope scope(&TestFactory);
    auto root = std::make_shared<TestContainer>();
    auto value = root->Add("Target", std::make_shared<VoInt>(1, VoValidityChecks::Default));

    value->Decode(boost::json::parse(R"({"_classId":"Set"})"), VS::Downloaded);
    EXPECT_EQ(value->DecodeException(), nullptr);
    EXPECT_EQ(value->Value(), 42);
    EXPECT_EQ(value->Source(), VS::Downloaded);

    // The unsupported command is stored as a failure and the target keeps the 42 from the command
    // before it.
    value->Decode(boost::json::parse(R"({"_classId":"Other"})"), VS::Downloaded);
    ASSERT_NE(value->DecodeException(), nullptr);
    EXPECT_EQ(value->DecodeException()->message,
              "Unsupported Command=" + platform::TypeNameOf(typeid(NotACommand)) + " for object=Target");
    EXPECT_EQ(value->Value(), 42);

    // A value that is itself a command is never asked about command sets.
    TestSetCommand command(1);
    // Called directly, ProcessCommand lets the exception reach the caller, whereas the failures
    // above were kept in the value by Decode.
    EXPECT_THROW(command.ProcessCommand(nullptr, VS::Any), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Validation entry

TEST(VoValueTest, UnforcedValidationRunsOnlyInTheEditor) {
    auto value = std::make_shared<VoInt>();  // required and undefined: invalid
    {
        EditorScope device(false);
        EXPECT_TRUE(value->DisableValidation());
        EXPECT_NO_THROW(value->Validate(VoValidationMode::ThrowErrors, false));
        // Skipping is not the same as passing: the mark stays, so a later forced run still has
        // work to do. That run clears the mark even though it ends in an exception.
        EXPECT_TRUE(value->NeedsValidation());
        EXPECT_THROW(value->Validate(VoValidationMode::ThrowErrors, true), VoValidationException);
        EXPECT_FALSE(value->NeedsValidation());
    }
    {
        EditorScope editor(true);
        // Uses a fresh value because the forced run above has already cleared the first one's
        // validation mark.
        auto other = std::make_shared<VoInt>();
        EXPECT_FALSE(other->DisableValidation());
        EXPECT_THROW(other->Validate(VoValidationMode::ThrowErrors, false), VoValidationException);

        // The switch on the value stops unforced validation even in the editor, but a forced run
        // overrides it.
        other->SetDisableValidation(true);
        EXPECT_TRUE(other->DisableValidation());
        EXPECT_NO_THROW(other->Validate(VoValidationMode::ThrowErrors, false));
        EXPECT_THROW(other->Validate(VoValidationMode::ThrowErrors, true), VoValidationException);
    }
}

TEST(VoValueTest, SkipValidationUnderAnUndefinedContainer) {
    auto root = std::make_shared<TestContainer>();
    auto record = root->Add("Record", std::make_shared<TestContainer>());
    auto leaf = record->Add("Leaf", std::make_shared<VoInt>());
    EXPECT_FALSE(leaf->SkipValidation());
    // Looks at all containers above, not just the nearest: the record itself is defined, yet the
    // leaf is skipped. The root is not skipped, since its own undefined state does not count and
    // nothing stands above it.
    root->MakeUndefined();
    EXPECT_TRUE(leaf->SkipValidation());
    EXPECT_TRUE(record->SkipValidation());
    EXPECT_FALSE(root->SkipValidation());
}

// Conversion to int cuts towards zero, clamps to the 32-bit range and maps NaN to 0. A bare C++
// cast would be undefined for 1e12 and NaN, so these cases need explicit handling. Conversion to
// float does not clamp: 1e300 becomes infinity.
TEST(VoValueTest, ConversionsTruncateAndClamp) {
    auto value = std::make_shared<VoDouble>(2.9, VoValidityChecks::Default);
    EXPECT_EQ(value->AsInt(), 2);
    value->SetValue(-2.9);
    EXPECT_EQ(value->AsInt(), -2);
    value->SetValue(1e12);
    EXPECT_EQ(value->AsInt(), 2147483647);
    value->SetValue(std::nan(""));
    EXPECT_EQ(value->AsInt(), 0);
    value->SetValue(1e300);
    EXPECT_TRUE(std::isinf(value->AsFloat()));
    value->SetValue(0.1);
    EXPECT_EQ(value->AsFloat(), 0.1f);
}

}  // namespace
