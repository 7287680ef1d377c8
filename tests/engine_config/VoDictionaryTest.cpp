/*
 * Exercises records, which are values that hold other values under string keys in one ordered
 * table, shared by fields declared in a class and keys added at run time. JSON goes in through
 * Decode together with the layer it comes from, and comes back as text, as sources and as the list
 * of keys waiting for upload. A change to a child marks the containers above it and, in a record
 * that syncs, notes the child's key on the way up. Encoding has effects of its own: it uses up the
 * skip list, and an upload empties the list of waiting keys, so the order of encodes and checks
 * within a test matters.
 */
#include "engine/config/containers/VoDictionary.h"

#include "PlayerDataTestSupport.h"
#include "RecordTestSupport.h"
#include "VoValueTestSupport.h"
#include "engine/config/containers/VoConfigUtils.h"
#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoJsonValue.h"

#include <algorithm>
#include <chrono>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using VS = VoValueSource;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// ---------------------------------------------------------------------------
// Declared fields

TEST(VoRecordFieldsTest, CollectedMostDerivedFirstEachInDeclarationOrder) {
    // The first three keys are the derived class's own, and the five after them are the same that
    // TestLevel lists. The derived group comes first although C++ constructs base members earlier.
    auto level = std::make_shared<TestHardLevel>();
    EXPECT_THAT(level->Keys(),
                ElementsAre("Difficulty", "Claimed", "Bonus", "Level", "Name", "Color", "Tags", "Reward"));
    EXPECT_TRUE(level->IsUndefined()) << "collecting fields never defines the record";
    EXPECT_FALSE(level->ContainsKey("hidden"));

    // Typed member access and the table hold the very same objects.
    EXPECT_EQ(level->Level->Value(), 5);
    EXPECT_EQ(level->FindChild("Level"), level->Level.get());
    EXPECT_EQ(level->Level->Key(), "Level");
    EXPECT_EQ(level->Level->Container(), static_cast<IVoValueContainer*>(level.get()));
    EXPECT_EQ(level->Claimed->MergeRule(), VoMergeRule::Max);
    EXPECT_NE(dynamic_cast<TestReward*>(level->Bonus.get()), nullptr) << "created as the derived record";
    EXPECT_EQ(level->Color->Value(), TestGemColor::Green);

    // Undefined fields are left out; a reset defines them all.
    EXPECT_EQ(CompactJson(*level), R"({"Difficulty":2.5,"Claimed":false,"Level":5,"Color":1})");
    level->SetToDefault(VS::AppBundle);
    EXPECT_EQ(CompactJson(*level),
              R"({"Difficulty":2.5,"Claimed":false,"Bonus":{"Amount":1,"ItemId":null},"Level":5,"Name":null,)"
              R"("Color":1,"Tags":[],"Reward":{"Amount":1,"ItemId":null}})");
    // The source given to the reset reaches the children as well as the record.
    EXPECT_EQ(level->Level->Source(), VS::AppBundle);
}

TEST(VoRecordFieldsTest, SharedLookupSharesTheTablesOwnership) {
    auto level = std::make_shared<TestHardLevel>();
    for (const char* key : {"Reward", "Level", "Bonus"}) {
        SCOPED_TRACE(key);
        const std::shared_ptr<VoValue> found = level->FindSharedChild(key);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found.get(), level->FindChild(key));
        const VoChildren& children = level->Children();
        const auto held = std::find(children.begin(), children.end(), found);
        ASSERT_NE(held, children.end());
        // Equal addresses do not prove shared ownership: a second control block made for the same
        // object would compare equal and later free it twice. When neither pointer orders before
        // the other by owner, both use the same control block.
        EXPECT_FALSE(found.owner_before(*held) || held->owner_before(found));
    }
    EXPECT_EQ(level->FindSharedChild("hidden"), nullptr);
}

TEST(VoRecordFieldsTest, DecodeFillsFieldsOfEveryInstanceOfAClass) {
    // The keys stand in another order than the declarations, with Claimed last although its field
    // comes second. Decoding must therefore find fields by key and not by position.
    const boost::json::value node =
        ParseJson(R"({"Level":12,"Name":"Cave","Color":2,"Tags":["a","b"],"Reward":{"Amount":30},"Claimed":true})");
    // Repeated because later instances of a class take the field descriptors kept from an earlier
    // one. A mistake in reusing them would not show in the first round.
    for (int i = 0; i < 3; ++i) {
        auto level = std::make_shared<TestHardLevel>();
        level->Decode(node, VS::AppBundle);
        ASSERT_EQ(level->DecodeException(), nullptr);
        EXPECT_EQ(level->Level->Value(), 12);
        EXPECT_EQ(level->Name->Value(), "Cave");
        EXPECT_EQ(level->Color->Value(), TestGemColor::Blue);
        EXPECT_EQ(level->Tags->Count(), 2);
        EXPECT_EQ(level->Reward->Amount->Value(), 30);
        EXPECT_TRUE(level->Claimed->Value());
        EXPECT_EQ(level->Count(), 8) << "no child was added for a declared key";
        // A path starts below the root, so the record that was decoded adds no part of its own to
        // it.
        EXPECT_EQ(level->Reward->Amount->KeyPath(), "Reward.Amount");
    }
}

// A base that adds a child of its own in its constructor body, before the
// derived class's fields exist.
class TestClassIdBase : public VoDictionary<> {
public:
    explicit TestClassIdBase(const char* classId) {
        _classId->SetDefault(std::string(classId), true);
        Add("_classId", _classId, VoValueSource::CodeDefault, false);
    }

private:
    // This initializer runs before the constructor body above, so the body can already set the
    // default and add the value. The fields of a derived class are constructed only after that
    // body has finished.
    std::shared_ptr<VoReadOnlyString> _classId = std::make_shared<VoReadOnlyString>(VoValidityChecks::NotEmpty);
};

class TestClassIdRecord : public TestClassIdBase {
public:
    TestClassIdRecord() : TestClassIdBase("Sample") {}
    VO_FIELD(VoList<VoInt>, Commands, VoValidityChecks::NotEmpty);
    VO_FIELD(VoInt, Count, 2);
};

TEST(VoRecordFieldsTest, FieldsOfDerivedClassesGoBeforeChildrenAddedByABase) {
    auto record = std::make_shared<TestClassIdRecord>();
    // "_classId" was added before the two fields existed and still comes last. The table is
    // therefore not simply in order of arrival.
    EXPECT_THAT(record->Keys(), ElementsAre("Commands", "Count", "_classId"));
    record->Decode(ParseJson(R"({"Commands":[1],"Count":3})"), VS::AppBundle);
    // The JSON had no "_classId". The text has it because the base gave the child a default, which
    // is enough for it to be defined and written.
    EXPECT_EQ(CompactJson(*record), R"({"Commands":[1],"Count":3,"_classId":"Sample"})");
}

// Records built with their record in the middle of its fields (an argument
// the field cannot keep builds it at once), in a class and in one derived
// from it: each group keeps its declaration order around them.
class TestNamedPart : public VoDictionary<> {
public:
    // Both fields exist when this body runs, although they are declared below it, because C++
    // initializes members first. That is why Name can be given its default here.
    explicit TestNamedPart(const std::string& name) { Name->SetDefault(name, true); }
    VO_FIELD(VoInt, Count, 1);
    VO_FIELD(VoString, Name);
};

// Part collects two fields of its own while this record is between First and Second. They must end
// up in Part's table, and Second must still land in the outer one.
class TestPartsRecord : public VoDictionary<> {
public:
    VO_FIELD(VoInt, First, 1);
    VO_FIELD(TestNamedPart, Part, std::string("part"));
    VO_FIELD(VoInt, Second, 2);
    VO_FIELD(VoString, Third, "three");
};

// Here a nested record is the very first field after the base's group, and another stands between
// two plain ones. Both places could mix up the group a field belongs to.
class TestMorePartsRecord : public TestPartsRecord {
public:
    VO_FIELD(TestNamedPart, Lead, std::string("lead"));
    VO_FIELD(VoInt, Fourth, 4);
    VO_FIELD(TestNamedPart, Other, std::string("other"));
    VO_FIELD(VoInt, Fifth, 5);
};

TEST(VoRecordFieldsTest, RecordsBuiltAmongTheFieldsKeepEachGroupInOrder) {
    const std::string expected = R"({"Lead":{"Count":1,"Name":"lead"},"Fourth":4,"Other":{"Count":1,"Name":"other"},)"
                                 R"("Fifth":5,"First":1,"Part":{"Count":1,"Name":"part"},"Second":2,"Third":"three"})";
    // Later instances take the kept descriptors; in a block and on the heap.
    for (int i = 0; i < 3; ++i) {
        for (const auto& record :
             {VoConfigUtils::CreateInstance<TestMorePartsRecord>(), std::make_shared<TestMorePartsRecord>()}) {
            EXPECT_THAT(record->Keys(),
                        ElementsAre("Lead", "Fourth", "Other", "Fifth", "First", "Part", "Second", "Third"));
            EXPECT_THAT(record->Other->Keys(), ElementsAre("Count", "Name"));
            // The three keys come out of order and leave the others alone. The reset then has to
            // give each field its own default back: 50, 7 and 40 return to 5, 1 and 4, while
            // Part's Name returns to the text given to its constructor.
            record->Decode(ParseJson(R"({"Fifth":50,"Part":{"Count":7},"Fourth":40})"), VS::AppBundle);
            record->SetToDefault(VS::AppBundle);
            EXPECT_EQ(CompactJson(*record), expected);
        }
        // The base class is built right after its derived class and must list its own four fields,
        // without any that the derived class put before them.
        auto base = std::make_shared<TestPartsRecord>();
        EXPECT_THAT(base->Keys(), ElementsAre("First", "Part", "Second", "Third"));
    }
}

// A key declared twice, or declared where a base already added a child.
class TestShadowBase : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Level, 1);
};

class TestShadowRecord : public TestShadowBase {
public:
    // The key is passed by hand, so the member can have another name than the key. The clash is
    // with a field of the base class.
    VoField<VoInt> Again{this, "Level"};
};

class TestTwiceRecord : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Gold);
    VO_FIELD(VoInt, Moves);
    // Repeats a key within one class, with Moves in between, so comparing a field with its direct
    // neighbour would not find the clash.
    VoField<VoInt> Again{this, "Gold"};
};

class TestCountBase : public VoDictionary<> {
public:
    // The key of this child is a constructor argument. Two instances of one class can therefore
    // start with different children.
    explicit TestCountBase(const char* key) { Add(key, std::make_shared<VoInt>(1), VoValueSource::CodeDefault, false); }
};

class TestCountRecord : public TestCountBase {
public:
    // With the default argument the base's child has the same key as the field below, and with
    // another argument it does not. Whether this class is acceptable depends on the instance, so
    // one result cannot stand for all later ones.
    explicit TestCountRecord(const char* baseKey = "Count") : TestCountBase(baseKey) {}
    VO_FIELD(VoInt, Count, 2);
};

TEST(VoRecordFieldsTest, DuplicateKeysFailInEveryInstance) {
    // Later instances skip checks an earlier one passed; none of these passed.
    for (int i = 0; i < 3; ++i) {
        EXPECT_THROW(std::make_shared<TestShadowRecord>(), std::invalid_argument);
        EXPECT_THROW(std::make_shared<TestTwiceRecord>(), std::invalid_argument);
        EXPECT_THROW(std::make_shared<TestCountRecord>(), std::invalid_argument);
        // The failed constructions above include a class derived from this one. They must leave
        // nothing behind that changes how the base class collects its own single field.
        auto base = std::make_shared<TestShadowBase>();
        EXPECT_THAT(base->Keys(), ElementsAre("Level"));
        // The same class passes when its base's child has another key.
        auto other = std::make_shared<TestCountRecord>("Other");
        EXPECT_THAT(other->Keys(), ElementsAre("Count", "Other"));
    }
}

TEST(VoRecordFieldsTest, FieldOptionsReachTheValue) {
    EditorScope editor(true);
    auto level = std::make_shared<TestHardLevel>();
    level->Decode(ParseJson(R"({"Claimed":true})"), VS::AppBundle);
    // Max on a flag ranks true above false, so the downloaded false loses. The losing layer does
    // not leave its source on the value either.
    level->Decode(ParseJson(R"({"Claimed":false})"), VS::Downloaded);
    EXPECT_TRUE(level->Claimed->Value()) << "merge rule Max keeps a set flag";
    EXPECT_EQ(level->Claimed->Source(), VS::AppBundle);

    auto ranged = std::make_shared<TestRangedRecord>();
    ranged->Decode(ParseJson(R"({"Index":200})"), VS::AppBundle);
    // Decoding accepts 200 although it is above the maximum of the field. The status tells so only
    // after a validation has run.
    ranged->Index->Validate(VoValidationMode::Silent, true);
    EXPECT_EQ(ranged->Index->ValidStatus(), VoValidStatus::GreaterThanMaximum);
}

TEST(VoRecordFieldsTest, ChildrenOutliveTheirRecordWithoutALink) {
    std::shared_ptr<VoInt> level;
    std::shared_ptr<VoValue> removed;
    {
        auto record = std::make_shared<TestLevel>();
        // Takes a share in the declared field, so that the value lives on when the record ends at
        // the close of this block.
        level = record->Level.Shared();
        record->Add("Extra", std::make_shared<VoInt>(1), VS::AppBundle, true);
        // The child added last is at the back of the table. Holding it here keeps it alive after
        // Remove, so that its link can be examined.
        removed = record->Children().back();
        record->Remove("Extra");
        EXPECT_EQ(removed->Container(), nullptr);
        EXPECT_EQ(level->Container(), static_cast<IVoValueContainer*>(record.get()));
    }
    // The end of the record must clear the link in children that others still hold. Otherwise the
    // SetValue below would climb to a record that no longer exists.
    EXPECT_EQ(level->Container(), nullptr);
    level->SetValue(7);  // must not reach the freed record
    EXPECT_EQ(level->Value(), 7);
}

// ---------------------------------------------------------------------------
// Source bookkeeping and upload metadata

TEST(VoRecordSyncTest, SavedRecordWritesPendingKeysUntilUploaded) {
    auto save = std::make_shared<TestSaveRecord>();
    save->Decode(ParseJson(R"({"Level":4,"Name":"abc"})"), VS::AppBundle);
    // A run-time change replaces the loaded source: Level goes from AppBundle to UnsavedChanges
    // with RequiresUpload. Name is untouched and does not appear among the waiting keys.
    save->Level->SetValue(5);

    EXPECT_EQ(save->Level->Source(), VS::UnsavedChanges | VS::RequiresUpload);
    EXPECT_TRUE(HasAll(save->Source(), VS::UnsavedChanges | VS::RequiresUpload));
    // Text written with the full mask carries the waiting keys under "_sync", so they survive in a
    // saved file. It does not use them up: the indented write that follows shows them again.
    EXPECT_EQ(CompactJson(*save), R"({"Level":5,"Name":"abc","_sync":{"Level":true}})");
    EXPECT_EQ(save->ToJsonString(4, VS::Any),
              "{\n    \"Level\": 5,\n    \"Name\": \"abc\",\n    \"_sync\": {\n        \"Level\": true\n    }\n}");

    // The upload carries the changed value only and clears the pending table.
    EXPECT_EQ(CompactJson(*save, VS::RequiresUpload), R"({"Level":5})");
    EXPECT_TRUE(save->PendingUploadKeys().empty());
    EXPECT_EQ(CompactJson(*save), R"({"Level":5,"Name":"abc"})");
}

TEST(VoRecordSyncTest, SyncDisabledFieldIsNeitherPendingNorUploaded) {
    auto save = std::make_shared<TestSaveRecord>();
    save->Decode(ParseJson(R"({"Level":4,"Gems":3})"), VS::AppBundle);
    save->Gems->SetValue(9);
    EXPECT_EQ(save->Gems->Source(), VS::UnsavedChanges);
    // The mark for disabled sync is no part of what Source returned above and has to be asked for
    // through IsFromSource.
    EXPECT_TRUE(save->Gems->IsFromSource(VS::SyncExplicitlyDisabled));
    // ForceUploadAll takes Level although nobody changed it, and leaves out Gems although its
    // value went from 3 to 9. Disabled sync is stronger than a forced upload.
    EXPECT_EQ(CompactJson(*save, VS::ForceUploadAll), R"({"Level":4})");
}

TEST(VoRecordSyncTest, PendingKeysReadFromAFileMarkEveryContainerForUpload) {
    auto save = std::make_shared<TestSaveRecord>();
    save->Decode(ParseJson(R"({"Level":2,"Profile":{"Amount":5,"ItemId":"gem","_sync":{"Amount":true,"Gone":true}}})"),
                 VS::AppBundle);
    ASSERT_EQ(save->DecodeException(), nullptr);
    // Both names are kept as they were read, although no child is called Gone.
    EXPECT_THAT(save->Profile->PendingUploadKeys(), ElementsAre("Amount", "Gone"));
    EXPECT_TRUE(HasAny(save->Profile->Source(), VS::RequiresUpload));
    // The mark climbs from the nested record to the root. Without it an upload that starts at the
    // root would not look for the change further down.
    EXPECT_TRUE(HasAny(save->Source(), VS::RequiresUpload));
    EXPECT_FALSE(save->Profile->ContainsKey("_sync"));

    // Keys that name no child stay pending and are written back.
    EXPECT_EQ(CompactJson(*save->Profile), R"({"Amount":5,"ItemId":"gem","_sync":{"Amount":true,"Gone":true}})");
    // Amount goes out alone: ItemId was not waiting, and Gone has no child to write. The upload
    // still clears the whole list, Gone included.
    EXPECT_EQ(CompactJson(*save, VS::RequiresUpload), R"({"Profile":{"Amount":5}})");
    EXPECT_TRUE(save->Profile->PendingUploadKeys().empty());
}

TEST(VoRecordSyncTest, ALongPendingTableKeepsItsOrderAndLoadsAtOnce) {
    // A save of this many pending keys was searched key by key as it was read
    // and again for each child of the upload: a minute under the sanitizers.
    constexpr int kKeys = 30000;
    std::string json = R"({"Level":2,)";
    std::string pending = R"("_sync":{)";
    for (int i = 0; i < kKeys; ++i) {
        const std::string key = "c" + std::to_string(i);
        json += "\"" + key + "\":" + std::to_string(i) + ",";
        pending += "\"" + key + "\":true,";
    }
    // Level is named last among the waiting keys, though it is the first member of the document.
    // The list has kKeys + 1 entries, and its order is that of the metadata and not of the
    // children.
    json += pending + R"("Level":true}})";
    auto save = std::make_shared<TestSaveRecord>();
    // The clock covers parsing, decoding, the two changes and the upload, but not the building of
    // the text above.
    const auto start = std::chrono::steady_clock::now();
    save->Decode(ParseJson(json), VS::AppBundle);
    ASSERT_EQ(save->DecodeException(), nullptr);
    std::vector<std::string> keys = save->PendingUploadKeys();
    ASSERT_EQ(keys.size(), static_cast<size_t>(kKeys + 1));
    EXPECT_EQ(keys.front(), "c0");
    EXPECT_EQ(keys[kKeys - 1], "c" + std::to_string(kKeys - 1));
    EXPECT_EQ(keys.back(), "Level");

    // A key noted again keeps its place; a new one goes last.
    save->Level->SetValue(3);
    save->Set("fresh", std::make_shared<VoInt>(1), VS::UnsavedChanges, true);
    keys = save->PendingUploadKeys();
    // One more entry than before and not two: Level was already waiting, so only "fresh" is new.
    ASSERT_EQ(keys.size(), static_cast<size_t>(kKeys + 2));
    EXPECT_EQ(keys[kKeys], "Level");
    EXPECT_EQ(keys.back(), "fresh");
    EXPECT_TRUE(save->ChildRequiresUpload(save->FindChild("c17")));
    // Scores is a declared child that the metadata did not name and nobody changed, so it does not
    // wait for upload.
    EXPECT_FALSE(save->ChildRequiresUpload(save->Scores.get()));

    const boost::json::value upload = ParseJson(CompactJson(*save, VS::RequiresUpload));
    const auto took = std::chrono::steady_clock::now() - start;
    // Searching the list key by key would take about 30000 * 30000 / 2, or 450 million, text
    // comparisons. The bound is wide enough for a slow build that does linear work.
    EXPECT_LT(took, std::chrono::seconds(15));
    EXPECT_EQ(upload.as_object().size(), static_cast<size_t>(kKeys + 2));
    EXPECT_TRUE(save->PendingUploadKeys().empty());
    EXPECT_FALSE(save->ChildRequiresUpload(save->FindChild("c17"))) << "the upload empties the table";
    // The emptied list must work afresh. If any old entry were still found, "later" would not
    // stand alone.
    save->Set("later", std::make_shared<VoInt>(1), VS::UnsavedChanges, true);
    EXPECT_THAT(save->PendingUploadKeys(), ElementsAre("later"));
}

TEST(VoRecordSyncTest, OutsideSyncTheMetadataKeyIsAnOrdinaryChild) {
    auto level = std::make_shared<TestLevel>();
    level->Decode(ParseJson(R"({"Level":3,"_sync":{"Level":true}})"), VS::AppBundle);
    ASSERT_TRUE(level->ContainsKey("_sync"));
    // The object under "_sync" is read like one under any unknown key and becomes a nested record.
    EXPECT_NE(dynamic_cast<VoDictionaryBase*>(level->FindChild("_sync")), nullptr);
    EXPECT_TRUE(level->PendingUploadKeys().empty());
    // Color was not in the JSON. It is written because its code default defines it, whereas fields
    // without a value stay out.
    EXPECT_EQ(CompactJson(*level), R"({"Level":3,"Color":1,"_sync":{"Level":true}})");
}

// A record made while its save was read takes "_sync" as an ordinary child
// (its sync is off until it is added). Once it has keys of its own to upload,
// the save names "_sync" once, where Encode's document has it.
TEST(VoRecordSyncTest, AMetadataChildReadBeforeSyncGivesWayToThePendingKeys) {
    auto save = std::make_shared<TestSaveRecord>();
    save->Decode(ParseJson(R"({"Level":2,"Extra":{"Amount":1,"_sync":{"Amount":true},"Tail":0}})"), VS::AppBundle);
    ASSERT_EQ(save->DecodeException(), nullptr);
    auto& extra = static_cast<VoDictionary<>&>(save->UntypedItem("Extra"));
    ASSERT_TRUE(extra.ContainsKey("_sync"));
    EXPECT_EQ(CompactJson(extra), R"({"Amount":1,"_sync":{"Amount":true},"Tail":0})") << "nothing pending yet";

    // The new value takes the place of the old Tail. The nested record now belongs to a save that
    // syncs, so this change is noted, which reading the file did not do.
    extra.Set("Tail", std::make_shared<VoInt>(5), VS::UnsavedChanges, true);
    ASSERT_THAT(extra.PendingUploadKeys(), ElementsAre("Tail"));
    // The waiting keys are written where the child "_sync" stands, between Amount and Tail, and
    // the content read into that child is not written. Writing both would put one key into the
    // object twice.
    EXPECT_EQ(CompactJson(extra), R"({"Amount":1,"_sync":{"Tail":true},"Tail":5})");
    for (VoValueSource mask : {VS::Any, VS::AppBundle, VS::UnsavedChanges}) {
        for (int indent : {0, 4}) {
            std::optional<boost::json::value> encoded = save->Encode(mask);
            // An encode that yields no document corresponds to empty text, so the two ways of
            // writing can be compared under masks that match nothing as well.
            EXPECT_EQ(save->ToJsonString(indent, mask), encoded ? VoJson::Write(*encoded, indent) : std::string())
                << "mask " << static_cast<int>(mask) << ", indent " << indent;
        }
    }

    // Skipped or undefined, the child leaves the keys their place at the end.
    extra.SetSkipEncode(extra.FindChild("_sync"));
    EXPECT_EQ(CompactJson(extra), R"({"Amount":1,"Tail":5,"_sync":{"Tail":true}})");
    // The skip above was used up by one encode, so the child would be written again. Making it
    // undefined is the second way to leave it out.
    extra.UntypedItem("_sync").SetAsUndefined(VS::Undefined);
    EXPECT_EQ(CompactJson(extra), R"({"Amount":1,"Tail":5,"_sync":{"Tail":true}})");
}

TEST(VoRecordSyncTest, IgnoredMetadataIsNeitherReadNorWritten) {
    auto save = std::make_shared<TestSaveRecord>();
    // Has to come before the decode, because the flag decides whether "_sync" is read as metadata
    // or as a child.
    save->SetIgnoreSyncMetadata(true);
    save->Decode(ParseJson(R"({"Level":2,"_sync":{"Level":true}})"), VS::AppBundle);
    EXPECT_TRUE(save->ContainsKey("_sync")) << "read as an ordinary child";
    save->Level->SetValue(3);
    EXPECT_EQ(save->PendingUploadKeys(), std::vector<std::string>{"Level"});
    // The "_sync" in this text is the child as it was read. It names Level only because the file
    // did, not because of the change made above.
    EXPECT_EQ(CompactJson(*save), R"({"Level":3,"_sync":{"Level":true}})");
    EXPECT_TRUE(save->PendingUploadKeys().empty()) << "every encode empties the pending table";
}

TEST(VoRecordSyncTest, ChangesClimbToTheRootAndPersistingClearsThem) {
    auto save = std::make_shared<TestSaveRecord>();
    save->Decode(ParseJson(R"({"Profile":{"Amount":5}})"), VS::AppBundle);
    // The change is two levels down. Each record on the way up notes the key of its own child:
    // Profile notes Amount, and the save notes Profile.
    save->Profile->Amount->SetValue(6);
    EXPECT_THAT(save->Profile->PendingUploadKeys(), ElementsAre("Amount"));
    EXPECT_THAT(save->PendingUploadKeys(), ElementsAre("Profile"));
    EXPECT_TRUE(HasAny(save->Source(), VS::UnsavedChanges));

    save->SetDidPersistData(VS::AppBundle);
    EXPECT_FALSE(HasAny(save->Source(), VS::UnsavedChanges));
    EXPECT_TRUE(HasAny(save->Source(), VS::RequiresUpload)) << "persisting keeps the upload mark";
    // The value returns to plain AppBundle and loses its upload mark as well, while the root
    // record keeps its own.
    EXPECT_EQ(save->Profile->Amount->Source(), VS::AppBundle);
    EXPECT_THAT(save->PendingUploadKeys(), ElementsAre("Profile")) << "the pending table is not touched";
}

// ---------------------------------------------------------------------------
// Encoding

TEST(VoRecordEncodeTest, SkipListAppliesToTheNextEncodeOnly) {
    auto level = std::make_shared<TestLevel>();
    level->Decode(ParseJson(R"({"Level":3,"Name":"x"})"), VS::AppBundle);
    level->SetSkipEncode(level->Name.get());
    // A null child is accepted and changes nothing: Name, added just before, is still skipped.
    level->SetSkipEncode(nullptr);
    EXPECT_EQ(CompactJson(*level), R"({"Level":3,"Color":1})");
    EXPECT_EQ(CompactJson(*level), R"({"Level":3,"Name":"x","Color":1})");

    // Emptied even by an encode that writes nothing.
    level->SetSkipEncode(level->Name.get());
    // Nothing here came from Downloaded, so the text is empty. Name must not stay on the skip list
    // and vanish from some later save.
    EXPECT_EQ(CompactJson(*level, VS::Downloaded), "");
    EXPECT_FALSE(level->ShouldSkipEncode("Name"));
}

// Long records and lists read their coming subtrees ahead: whatever the
// kinds met (records, lists, JSON nodes, scalars, gaps), the text is still
// exactly Encode's document.
TEST(VoRecordEncodeTest, LongWalksWriteWhatEncodeBuilds) {
    std::string members;
    std::string items;
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        std::string item;
        // The remainder picks the kind: k0 is a record, k1 a list, k2 a text, k3 a fraction, k4 a
        // flag, and k5 a record again. Neighbours therefore always differ in kind.
        switch (i % 5) {
            case 0: item = R"({"Id":)" + n + R"(,"Tags":["a","b\"q"],"Inner":{"X":)" + n + "}}"; break;
            case 1: item = "[" + n + ",[" + n + "],{}]"; break;
            case 2: item = R"("text)" + n + R"(")"; break;
            case 3: item = n + ".5"; break;
            default: item = "true"; break;
        }
        items += (i ? "," : "") + item;
        members += (i ? "," : "") + ("\"k" + n + "\":") + item;
    }
    auto record = std::make_shared<VoDictionary<>>();
    record->Decode(ParseJson("{" + members + R"(,"List":[)" + items + "]}"), VS::AppBundle);
    ASSERT_EQ(record->DecodeException(), nullptr);
    // Gives the Downloaded mask something to write. k7 is a text (7 % 5 is 2) and k10 a record (10
    // % 5 is 0), so one change sits directly in the long record and the other a level deeper.
    record->Decode(ParseJson(R"({"k7":"dl","k10":{"Id":-1}})"), VS::Downloaded);

    auto& list = static_cast<VoListBase&>(record->UntypedItem("List"));
    auto node = std::make_shared<VoJsonValue>();
    node->Decode(ParseJson(R"({"free":[1,{"deep":null}]})"), VS::AppBundle);
    list.InsertChild(3, node, VS::AppBundle);
    list.InsertChild(5, std::make_shared<VoList<>>(), VS::AppBundle);
    // The two insertions moved the later items up: the item built for i = 7 is now at index 9. It
    // is a text, and it becomes a gap in the middle of the list.
    list.Items()[9]->SetAsUndefined(VS::Undefined);
    record->UntypedItem("k12").SetAsUndefined(VS::Undefined);

    for (VoValueSource mask : {VS::Any, VS::Downloaded, VS::AppBundle}) {
        for (int indent : {0, 4}) {
            // Set before each of the two writes, because the first one uses up the skip list. k20
            // is a record (20 % 5 is 0), so a whole subtree has to be passed over.
            record->SetSkipEncode(record->FindChild("k20"));
            std::optional<boost::json::value> encoded = record->Encode(mask);
            ASSERT_TRUE(encoded.has_value());
            // The comparison below only shows that both ways of writing agree. This line shows
            // that the skipped key is really absent.
            EXPECT_FALSE(encoded->as_object().contains("k20"));
            record->SetSkipEncode(record->FindChild("k20"));
            EXPECT_EQ(record->ToJsonString(indent, mask), VoJson::Write(*encoded, indent))
                << "mask " << static_cast<int>(mask) << ", indent " << indent;
        }
    }
}

// A record holding every kind of value the tree writes, with awkward values.
class EveryKindRecord : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Int, 0);
    VO_FIELD(VoFloat, Float, 0.5f);
    VO_FIELD(VoDouble, Double);
    VO_FIELD(VoBool, Bool, false);
    VO_FIELD(VoString, Text);
    // The test sets this text to null at run time, which defines it, so it is written as null.
    // NeverSet below is left alone, stays undefined and does not appear in the text.
    VO_FIELD(VoString, NullText);
    VO_FIELD(VoString, NeverSet);
    VO_FIELD(VoList<VoString>, Texts);
    VO_FIELD(VoList<VoDouble>, Doubles);
    VO_FIELD(VoList<VoFloat>, Floats);
    VO_FIELD(VoList<VoInt>, NoInts);
    VO_FIELD(TestReward, Reward);
    VO_FIELD(TestReward, EmptyReward);
    VO_FIELD(VoList<TestReward>, Rewards);
    VO_FIELD(VoJsonValue, Free);
    VO_FIELD(VoJsonDictionary, FreeRecord);
};

// The text straight from the tree is Encode's document written out, for every
// kind of value, mask and layout, and for the compact form the very bytes the
// document-building save wrote.
TEST(VoRecordEncodeTest, EveryKindOfValueWritesItsEncodedDocument) {
    auto record = std::make_shared<EveryKindRecord>();
    // The input gathers edge cases: the lowest 32-bit integer, a negative zero, the smallest and
    // the largest double, the largest unsigned and the lowest signed 64-bit integer. The texts
    // bring control characters, quotes, characters of two to four bytes and a quote that comes
    // after more than sixteen bytes.
    record->Decode(
        ParseJson(R"({"Int":-2147483648,"Float":0.1,"Double":-0.0,"Bool":true,"Text":"tab\there",)"
                  R"("Texts":["","plain","q\"b\\","\n\t\r\b\f\u0001\u001f\u007f","\u00e9\u20ac\ud83d\ude00",)"
                  R"("a long text of more than sixteen bytes\""],)"
                  R"("Doubles":[0,1e21,1e-7,0.001,123456.789,5e-324,1.7976931348623157e308,1e15,)"
                  R"(999999999999999,0.30000000000000004,2.5,-1.25,1e6,300000,0.0001,-123000],)"
                  R"("Floats":[0.1,1.25,3.4028234663852886e38,1e-8,16777217],"NoInts":[],)"
                  R"("Reward":{"Amount":3,"ItemId":"chest"},"EmptyReward":{},)"
                  R"("Rewards":[{"Amount":1},{},{"ItemId":"k\"ey"}],)"
                  R"("Free":{"n":[1,-1,18446744073709551615,-9223372036854775808,0.5,1e300],"e":{},"a":[]},)"
                  R"("FreeRecord":{"x":1.5,"y":"s","z":true,"w":{"deep":[]}}})"),
        VS::AppBundle);
    ASSERT_EQ(record->DecodeException(), nullptr);
    record->Decode(ParseJson(R"({"Int":7,"Reward":{"ItemId":"dl"}})"), VS::Downloaded);
    // Defines the text as null. This run-time change is also what the UnsavedChanges mask finds in
    // the loop below.
    record->NullText->SetValue(std::nullopt);
    // Takes the middle one of three rewards. The list then writes two items side by side, without
    // a null for the gap.
    record->Rewards->Items()[1]->SetAsUndefined(VS::Undefined);

    for (VoValueSource mask : {VS::Any, VS::AppBundle, VS::Downloaded, VS::UnsavedChanges}) {
        for (int indent : {0, 4}) {
            std::optional<boost::json::value> encoded = record->Encode(mask);
            EXPECT_EQ(record->ToJsonString(indent, mask), encoded ? VoJson::Write(*encoded, indent) : std::string())
                << "mask " << static_cast<int>(mask) << ", indent " << indent;
        }
    }
    // A fixed text is needed because the loop above would also pass if both writers made the same
    // mistake. Floats are widened before writing, so 0.1 shows as 0.10000000149011612, and
    // 16777217 has become 16777216, as a float has 24 bits of precision. Numbers take the exponent
    // form where it is shorter: 300000 is written as 3e+05. The DEL character goes out as it is,
    // while the control characters below a space are escaped.
    EXPECT_EQ(record->ToJsonString(0, VS::Any),
              "{\"Int\":7,\"Float\":0.10000000149011612,\"Double\":-0,\"Bool\":true,\"Text\":\"tab\\there\",\"N"
              "ullText\":null,\"Texts\":[\"\",\"plain\",\"q\\\"b\\\\\",\"\\n\\t\\r\\b\\f\\u0001\\u001f\x7F\",\""
              "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\",\"a long text of more than sixteen bytes\\\"\"],\"Doubles"
              "\":[0,1e+21,1e-07,0.001,123456.789,5e-324,1.7976931348623157e+308,1e+15,999999999999999,0.300000"
              "00000000004,2.5,-1.25,1e+06,3e+05,1e-04,-123000],\"Floats\":[0.10000000149011612,1.25,3.40282346"
              "63852886e+38,9.99999993922529e-09,16777216],\"NoInts\":[],\"Reward\":{\"Amount\":3,\"ItemId\":\""
              "dl\"},\"EmptyReward\":{\"Amount\":1},\"Rewards\":[{\"Amount\":1},{\"Amount\":1,\"ItemId\":\"k\\\""
              "ey\"}],\"Free\":{\"n\":[1,-1,18446744073709551615,-9223372036854775808,0.5,1e+300],\"e\":{},\"a\""
              ":[]},\"FreeRecord\":{\"x\":1.5,\"y\":\"s\",\"z\":true,\"w\":{\"deep\":[]}}}");
    // Reward is written because a value inside it was downloaded. Its Amount came from AppBundle
    // and stays out, so the mask is applied at each level.
    EXPECT_EQ(record->ToJsonString(0, VS::Downloaded), "{\"Int\":7,\"Reward\":{\"ItemId\":\"dl\"}}");

    // Invalid UTF-8 and numbers without a JSON literal, set at run time.
    record->Text->SetValue(std::string("bad\xFF\xC3(") + std::string(1, '\0'));
    // JSON has no way to write NaN. The value is written as null, which keeps the document
    // readable.
    record->Double->SetValue(std::numeric_limits<double>::quiet_NaN());
    std::optional<boost::json::value> encoded = record->Encode(VS::Any);
    ASSERT_TRUE(encoded.has_value());
    const std::string text = record->ToJsonString(0, VS::Any);
    EXPECT_EQ(text, VoJson::Write(*encoded));
    EXPECT_THAT(text, HasSubstr(R"("Double":null,)"));
    // Each of the two bad bytes becomes one replacement character, EF BF BD in UTF-8. The bracket
    // after the unfinished \xC3 sequence is kept and not swallowed with it. The zero byte is
    // escaped and does not end the text.
    EXPECT_THAT(text, HasSubstr("\"Text\":\"bad\xEF\xBF\xBD\xEF\xBF\xBD(\\u0000\","));
}

TEST(VoRecordEncodeTest, MasksDecidePerChild) {
    auto level = std::make_shared<TestLevel>();
    level->Decode(ParseJson(R"({"Level":3})"), VS::AppBundle);
    level->Decode(ParseJson(R"({"Name":"dl"})"), VS::Downloaded);
    EXPECT_EQ(CompactJson(*level, VS::Downloaded), R"({"Name":"dl"})");
    // SyncExplicitlyDisabled builds the object whatever the record's source.
    level->Name->DisableSync();
    // The record itself does not carry the mark. That makes the next line a real check: the object
    // is built because of one child, although the record's own source does not match the mask.
    EXPECT_FALSE(level->IsFromSource(VS::SyncExplicitlyDisabled));
    EXPECT_EQ(CompactJson(*level, VS::SyncExplicitlyDisabled), R"({"Name":"dl"})");

    // An undefined nested record is left out by its container; once defined,
    // a record without defined children writes an empty object.
    auto reward = std::make_shared<TestReward>();
    // Amount has a code default and would be written. Clearing it leaves the record with no
    // defined child, and decoding an empty object then defines the record alone.
    reward->Amount->SetAsUndefined(VS::Undefined);
    reward->Decode(ParseJson("{}"), VS::AppBundle);
    EXPECT_EQ(CompactJson(*reward), "{}");
}

// ---------------------------------------------------------------------------
// Decoding

TEST(VoRecordDecodeTest, AFailingKeyKeepsTheKeysAroundItAndNullMakesNoFreeFormChild) {
    // A null under a key a free-form record does not hold is no child.
    auto record = std::make_shared<VoDictionary<>>();
    // Has to exist before the decode so that it collects what the decode asserts. An empty list at
    // the end shows that the null under X was passed over quietly.
    AssertMessages asserts;
    record->Decode(ParseJson(R"({"A":1,"B":"text","X":null,"C":3})"), VS::AppBundle);
    EXPECT_EQ(record->DecodeException(), nullptr);
    EXPECT_THAT(record->Keys(), ElementsAre("A", "B", "C"));
    EXPECT_TRUE(asserts.messages.empty());

    // A key that fails is reported, and the keys after it still decode.
    auto save = std::make_shared<TestSaveRecord>();
    save->Decode(ParseJson(R"({"Level":2,"_sync":7,"Name":"n"})"), VS::AppBundle);
    // In a save, "_sync" is metadata and has no child of its own that could hold the error, so the
    // failure is recorded on the record. Name comes after the bad key and is still read.
    ASSERT_NE(save->DecodeException(), nullptr);
    EXPECT_EQ(save->Level->Value(), 2);
    EXPECT_EQ(save->Name->Value(), "n");

    // A child's own decode error stays with the child.
    auto level = std::make_shared<TestLevel>();
    level->Decode(ParseJson(R"({"Level":"five","Name":"n"})"), VS::AppBundle);
    EXPECT_EQ(level->DecodeException(), nullptr);
    ASSERT_NE(level->Level->DecodeException(), nullptr);
    EXPECT_EQ(level->Name->Value(), "n");
}

TEST(VoRecordDecodeTest, NonObjectNodesFailAsTheirKind) {
    auto level = std::make_shared<TestLevel>();
    level->Decode(ParseJson("[1]"), VS::AppBundle);
    ASSERT_NE(level->DecodeException(), nullptr);
    EXPECT_EQ(level->DecodeException()->message, "Expected=Object; Found=Array");
    // A node of the wrong kind fails before anything is stored, so the record does not count as
    // loaded.
    EXPECT_TRUE(level->IsUndefined());

    auto save = std::make_shared<TestSaveRecord>();
    save->Decode(ParseJson(R"({"Level":2,"_sync":[1]})"), VS::AppBundle);
    ASSERT_NE(save->DecodeException(), nullptr);
    EXPECT_EQ(save->Level->Value(), 2);
}

TEST(VoRecordDecodeTest, UnknownKeysBecomeChildrenOfTheirKind) {
    auto record = std::make_shared<VoDictionary<>>();
    record->Decode(ParseJson(R"({"n":2.5,"s":"t","b":true,"a":[1,"x"],"o":{"k":1}})"), VS::Downloaded);
    ASSERT_EQ(record->DecodeException(), nullptr);
    EXPECT_NE(dynamic_cast<VoDouble*>(record->FindChild("n")), nullptr);
    EXPECT_NE(dynamic_cast<VoString*>(record->FindChild("s")), nullptr);
    EXPECT_NE(dynamic_cast<VoBool*>(record->FindChild("b")), nullptr);
    EXPECT_NE(dynamic_cast<VoList<>*>(record->FindChild("a")), nullptr);
    EXPECT_NE(dynamic_cast<VoDictionary<>*>(record->FindChild("o")), nullptr);
    // The record made for the unknown key takes the source of the decode that created it.
    EXPECT_EQ(record->FindChild("o")->Source(), VS::Downloaded);
    EXPECT_EQ(CompactJson(*record), R"({"n":2.5,"s":"t","b":true,"a":[1,"x"],"o":{"k":1}})");
    EXPECT_EQ(record->Source(), VS::Downloaded);

    // A typed record makes its own type; a null under a new key is kept
    // undefined, reports nothing and is not written.
    auto counts = std::make_shared<VoDictionary<VoInt>>();
    counts->Decode(ParseJson(R"({"a":1,"b":null})"), VS::AppBundle);
    ASSERT_EQ(counts->DecodeException(), nullptr);
    EXPECT_EQ(counts->Item("a").Value(), 1);
    // Item throws for a key without a child, so this line also proves that the child exists.
    EXPECT_TRUE(counts->Item("b").IsUndefined());
    EXPECT_EQ(CompactJson(*counts), R"({"a":1})");
}

TEST(VoRecordDecodeTest, ReplaceDropsRuntimeChildrenAndKeepsDeclaredValues) {
    auto level = std::make_shared<TestLevel>();
    level->Decode(ParseJson(R"({"Level":9,"Name":"kept","Extra":1})"), VS::AppBundle);
    ASSERT_TRUE(level->ContainsKey("Extra"));
    // Run-time children come after the declared ones, so Extra is at the back. It is held here so
    // that its link can be checked once the record has dropped it.
    std::shared_ptr<VoValue> extra = level->Children().back();

    level->SetMergeRule(VoMergeRule::Replace);
    level->Decode(ParseJson(R"({"Name":"new"})"), VS::Downloaded);
    // Level is not in the replacing document, but it is a declared field and keeps its place.
    // Extra is gone, and the key order is that of a new record.
    EXPECT_THAT(level->Keys(), ElementsAre("Level", "Name", "Color", "Tags", "Reward"));
    EXPECT_EQ(level->Level->Value(), 9) << "declared values are not reset";
    EXPECT_EQ(level->Level->Source(), VS::AppBundle);
    EXPECT_EQ(level->Name->Value(), "new");
    EXPECT_EQ(extra->Container(), nullptr);

    // The default rule merges: run-time children stay.
    auto merged = std::make_shared<TestLevel>();
    merged->Decode(ParseJson(R"({"Extra":1})"), VS::AppBundle);
    merged->Decode(ParseJson(R"({"Level":2})"), VS::Downloaded);
    EXPECT_TRUE(merged->ContainsKey("Extra"));
    merged->Decode(ParseJson("{}"), VS::LocalTest);
    // Even an empty object counts as a load of the record, so its own source moves on to
    // LocalTest. Level was not named and still shows the layer that last set it.
    EXPECT_EQ(merged->Source(), VS::LocalTest);
    EXPECT_EQ(merged->Level->Source(), VS::Downloaded);
}

TEST(VoRecordDecodeTest, JsonNullLeavesTheRecordWithoutChildrenUntilAReset) {
    auto level = std::make_shared<TestLevel>();
    level->Decode(ParseJson(R"({"Level":4})"), VS::AppBundle);
    level->Decode(ParseJson("null"), VS::Downloaded);
    EXPECT_TRUE(level->IsUndefined());
    // The table is empty, but the member Level still holds its object. Lookup by key and access
    // through the member give different answers here.
    EXPECT_EQ(level->Count(), 0);
    EXPECT_EQ(level->FindChild("Level"), nullptr);
    // The field stays linked: a write through it brings the table back.
    EXPECT_EQ(level->Level->Container(), static_cast<IVoValueContainer*>(level.get()));

    // Merging into it fails; a reset brings the fields back.
    level->Decode(ParseJson(R"({"Level":5})"), VS::Downloaded);
    EXPECT_NE(level->DecodeException(), nullptr);
    level->SetToDefault(VS::CodeDefault);
    EXPECT_EQ(level->Count(), 5);
    // This 5 is the field's code default. It happens to equal the number in the decode that failed
    // two steps earlier, but that decode stored nothing.
    EXPECT_EQ(level->Level->Value(), 5);
}

TEST(VoRecordDecodeTest, CustomRuleFailsWithoutAConfigFileClass) {
    auto level = std::make_shared<TestLevel>();
    level->Decode(ParseJson(R"({"Level":4})"), VS::AppBundle);
    // Set after the first decode, so only the second has to merge by this rule.
    level->SetMergeRule(VoMergeRule::Custom);
    level->Decode(ParseJson(R"({"Level":6})"), VS::Downloaded);
    ASSERT_NE(level->DecodeException(), nullptr);
    EXPECT_THAT(level->DecodeException()->message, HasSubstr("Could not create default instance of type=TestLevel"));
    // The failure comes before any child is touched, so the first layer's 4 is still there.
    EXPECT_EQ(level->Level->Value(), 4);
}

// ---------------------------------------------------------------------------
// Child access

TEST(VoRecordAccessTest, TypedGettersAndTheirFailureTexts) {
    auto record = std::make_shared<VoDictionary<>>();
    record->Decode(ParseJson(R"({"Name":"n","Count":2.9,"Neg":-2.9,"Flag":true,"List":[1],"Sub":{}})"), VS::AppBundle);
    record->Add("Int", std::make_shared<VoInt>(4), VS::AppBundle, true);
    // A child without a value. It tells the lookups that ask for a key apart from those that ask
    // for a defined value.
    record->Add("Unset", std::make_shared<VoInt>(), VS::AppBundle, true);

    EXPECT_EQ(record->GetInt("Int")->Value(), 4);
    EXPECT_EQ(record->GetString("Name")->Value(), "n");
    EXPECT_TRUE(record->GetBool("Flag")->Value());
    EXPECT_EQ(record->GetList("List")->Count(), 1);
    EXPECT_NE(record->GetList<VoValue>("List"), nullptr);
    EXPECT_NE(record->GetDictionary("Sub"), nullptr);
    EXPECT_NE(record->GetDictionary<VoValue>("Sub"), nullptr);

    struct Case {
        const char* name;
        // The getters return different pointer types, so each case turns its result into a void
        // pointer to fit one table.
        std::function<void*()> get;
        std::vector<std::string> messages;
    } cases[] = {
        {"wrong type",
         [&] { return static_cast<void*>(record->GetInt("Name")); },
         {"Assertion Failed: Wrong type of value for key=Name; type=VoString; expected type=VoInt"}},
        {"missing key",
         [&] { return static_cast<void*>(record->GetBool("None")); },
         {"Assertion Failed: VoDictionary does not contain key=None",
          "Assertion Failed: Wrong type of value for key=None; type=[null]; expected type=VoBool"}},
        {"mismatch",
         [&] { return static_cast<void*>(record->GetValue<VoInt>("Name")); },
         {"Assertion Failed: VoDictionary type mismatch: Value for key=Name expected type=VoInt; found type=VoString"}},
        {"plain missing",
         [&] { return static_cast<void*>(record->GetValue("None")); },
         {"Assertion Failed: VoDictionary does not contain key=None"}},
        {"union",
         [&] { return static_cast<void*>(record->GetUnion("Int")); },
         {"Assertion Failed: Wrong type of value for key=Int; type=VoInt; expected type=IVoUnion"}},
    };
    for (const Case& c : cases) {
        // A new collector for each case keeps the messages apart. The comparison is exact, so an
        // extra message or another order fails too. For a key without a child, GetBool reports
        // twice: first the lookup, then the type check on the null it received.
        AssertMessages asserts;
        EXPECT_EQ(c.get(), nullptr) << c.name;
        EXPECT_EQ(asserts.messages, c.messages) << c.name;
    }

    // Quiet lookups assert nothing.
    AssertMessages asserts;
    // The second argument is the fallback, and giving one makes the lookup quiet, even when a
    // child of another type is there.
    EXPECT_EQ(record->GetValue<VoInt>("Name", nullptr), nullptr);
    EXPECT_EQ(record->GetDefinedValue("Unset"), nullptr);
    EXPECT_EQ(record->GetDefinedValue<VoInt>("Int"), record->FindChild("Int"));
    EXPECT_TRUE(record->ContainsValue<VoInt>("Unset"));
    EXPECT_FALSE(record->ContainsDefinedValue<VoInt>("Unset"));
    EXPECT_FALSE(record->ContainsDefinedValue("Unset"));
    EXPECT_TRUE(asserts.messages.empty());

    // Item returns a reference and so has no null to give back for an unknown key. It throws where
    // the getters above assert and return null.
    EXPECT_THROW(record->Item("None"), VoKeyNotFoundException);
}

TEST(VoRecordAccessTest, ReadingWithADefault) {
    auto record = std::make_shared<VoDictionary<>>();
    record->Decode(ParseJson(R"({"Pos":2.9,"Neg":-2.9,"Flag":true,"Text":"t"})"), VS::AppBundle);
    record->Add("Unset", std::make_shared<VoInt>(), VS::AppBundle, true);
    struct Case {
        const char* key;
        int32_t expected;
    } cases[] = {{"Pos", 2}, {"Neg", -2}, {"Missing", 7}, {"Unset", 7}};
    // Fractions are cut toward zero: 2.9 gives 2, and -2.9 gives -2 and not -3. A child that
    // exists but is undefined yields the given 7 just like an absent key.
    for (const Case& c : cases) EXPECT_EQ(record->GetInt(c.key, 7), c.expected) << c.key;
    EXPECT_TRUE(record->GetBool("Flag", false));
    EXPECT_FALSE(record->GetBool("Missing", false));
    EXPECT_EQ(record->GetString("Text", std::nullopt), "t");
    EXPECT_EQ(record->GetString("Missing", "d"), "d");
    // The default does not cover a value of the wrong kind. The child is defined, so it gets
    // converted, and text that is no number throws.
    EXPECT_THROW(record->GetInt("Text", 0), VoValueConversionException);
}

TEST(VoRecordAccessTest, AddingSettingAndRemovingChildren) {
    auto level = std::make_shared<TestLevel>();
    level->Decode(ParseJson(R"({"Level":3})"), VS::AppBundle);

    EXPECT_THROW(level->Add("Level", std::make_shared<VoInt>(1), VS::AppBundle, true), std::invalid_argument);
    try {
        level->Add("Level", std::make_shared<VoInt>(1), VS::AppBundle, true);
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Cannot add value for existing key Level");
    }

    // Removing a key without a child changes nothing.
    level->SetSource(VS::AppBundle);
    level->Remove("None");
    EXPECT_EQ(level->Source(), VS::AppBundle);
    level->Remove("Name");
    // Removing adds UnsavedChanges to the source and keeps AppBundle, unlike a change to a plain
    // value, which replaces the loaded source.
    EXPECT_EQ(level->Source(), VS::AppBundle | VS::UnsavedChanges);
    EXPECT_FALSE(level->ContainsKey("Name"));

    // A key set again keeps its place; a key removed and added again goes last.
    level->SetItem("Level", std::make_shared<VoInt>(8));
    level->Add("Name", std::make_shared<VoString>("again"), VS::AppBundle, true);
    EXPECT_THAT(level->Keys(), ElementsAre("Level", "Color", "Tags", "Reward", "Name"));
    // From here on the table and the member Level hold two objects: the lookup gives 8, and the
    // member still gives 3.
    EXPECT_EQ(level->Item("Level").AsInt(), 8);
    EXPECT_EQ(level->Level->Value(), 3) << "the member still holds the declared object";

    // The untyped setter converts to the child type.
    auto counts = std::make_shared<VoDictionary<VoInt>>();
    // Both ways in check the type before the table changes, as the count of 0 below shows.
    EXPECT_THROW(counts->SetUntypedItem("a", std::make_shared<VoString>("x")), VoValueConversionException);
    EXPECT_THROW(counts->Add("a", std::make_shared<VoString>("x"), VS::AppBundle, true), VoValueConversionException);
    EXPECT_EQ(counts->Count(), 0);
    counts->InsertDefaultValue("a", VS::AppBundle);
    EXPECT_TRUE(HasAny(counts->Item("a").Source(), VS::UnsavedChanges));
    EXPECT_FALSE(counts->IsUndefined());
    // A free-form record has no child type of which it could make a default, so it throws.
    EXPECT_THROW(std::make_shared<VoDictionary<>>()->InsertDefaultValue("a", VS::AppBundle), std::runtime_error);

    // RemoveAll takes the declared fields too, until a reset collects them.
    level->RemoveAll();
    EXPECT_EQ(level->Count(), 0);
    // The reset brings back the declared objects in declaration order. Name returns to the second
    // place, although it had last been added at the end.
    level->SetToDefault(VS::CodeDefault);
    EXPECT_THAT(level->Keys(), ElementsAre("Level", "Name", "Color", "Tags", "Reward"));
}

// Code that holds a record only as a value works through its view.
TEST(VoRecordViewTest, ReadsChildrenAndNestedRecordsWithoutTheirClasses) {
    auto save = std::make_shared<TestSaveRecord>();
    save->Decode(ParseJson(R"({"Level":4,"Profile":{"Amount":7},"Extra":"x"})"), VS::AppBundle);
    VoValue& value = *save;
    IVoDictionary& view = value.AsDictionary();

    // Five declared fields and the run-time child Extra. Undefined fields such as Gems count too.
    EXPECT_EQ(view.Count(), 6);
    EXPECT_THAT(view.Keys(), ElementsAre("Level", "Name", "Gems", "Profile", "Scores", "Extra"));
    EXPECT_TRUE(view.ContainsKey("Extra"));
    EXPECT_FALSE(view.ContainsKey("extra")) << "keys are compared exactly";
    EXPECT_EQ(&view.Item("Level"), save->Level.get());
    // A nested view is reached step by step, without naming the class of the save or of its
    // Profile.
    EXPECT_EQ(view.Item("Profile").AsDictionary().Item("Amount").AsInt(), 7);
    EXPECT_EQ(view.Item("Scores").AsList().Count(), 0);
    EXPECT_THROW((void)view.Item("Missing"), VoKeyNotFoundException);
    EXPECT_FALSE(view.ShouldHideChildInInspector("Level"));
}

TEST(VoRecordViewTest, ChangesThroughTheViewAreRunTimeChangesOfTheChildType) {
    auto save = std::make_shared<TestSaveRecord>();
    save->Decode(ParseJson(R"({"Level":4,"Name":"abc"})"), VS::AppBundle);
    IVoDictionary& view = static_cast<VoValue&>(*save).AsDictionary();

    // A child set in place keeps its place, is linked and waits for upload.
    auto level = std::make_shared<VoInt>(9);
    view.SetItem("Level", level);
    EXPECT_EQ(level->Key(), "Level");
    EXPECT_EQ(level->Container(), static_cast<IVoValueContainer*>(save.get()));
    EXPECT_THAT(save->Keys(), ElementsAre("Level", "Name", "Gems", "Profile", "Scores"));
    EXPECT_THAT(save->PendingUploadKeys(), ElementsAre("Level"));
    EXPECT_TRUE(save->IsFromSource(VS::UnsavedChanges));

    // Removing: the child leaves unlinked; a key without a child is a no-op.
    std::shared_ptr<VoString> name = save->Name.Shared();
    view.Remove("Name");
    EXPECT_FALSE(view.ContainsKey("Name"));
    EXPECT_EQ(name->Container(), nullptr);
    // Read after the first removal, which itself changed the source. Only then does the comparison
    // show that the repeated removal had no effect.
    const VoValueSource before = save->Source();
    view.Remove("Name");
    EXPECT_EQ(save->Source(), before);

    // A typed record takes only its child type and makes fresh ones of it.
    auto counts = std::make_shared<VoDictionary<VoInt>>();
    IVoDictionary& countsView = static_cast<VoValue&>(*counts).AsDictionary();
    // The view takes any value, so the check against the child type happens at run time.
    EXPECT_THROW(countsView.SetItem("a", std::make_shared<VoString>("x")), VoValueConversionException);
    countsView.InsertDefaultValue("a", VS::LocalTest);
    ASSERT_NE(dynamic_cast<VoInt*>(&countsView.Item("a")), nullptr);
    // The insertion was asked for with LocalTest and still counts as a run-time change, so a later
    // save will notice it.
    EXPECT_TRUE(countsView.Item("a").IsFromSource(VS::UnsavedChanges));
    EXPECT_FALSE(counts->IsUndefined());
    // An existing key is refused and not overwritten, and the count stays at 1.
    EXPECT_THROW(countsView.InsertDefaultValue("a", VS::LocalTest), std::invalid_argument);
    EXPECT_EQ(countsView.Count(), 1);

    // With the metadata ignored, the next save writes no "_sync".
    ASSERT_FALSE(save->PendingUploadKeys().empty());
    view.SetIgnoreSyncMetadata(true);
    EXPECT_TRUE(view.IgnoreSyncMetadata());
    // Level is the single defined child left: Name was removed, and the other fields were never
    // given a value. The encode empties the waiting keys although it did not write them, as the
    // next line shows.
    EXPECT_EQ(CompactJson(*save), R"({"Level":9})");
    EXPECT_TRUE(save->PendingUploadKeys().empty());
}

TEST(VoRecordAccessTest, ManyRuntimeKeysStayFindableThroughRemovals) {
    auto table = std::make_shared<VoDictionary<VoInt>>();
    boost::json::object object;
    for (int i = 0; i < 200; ++i) object["k" + std::to_string(i)] = i;
    table->Decode(boost::json::value(std::move(object)), VS::AppBundle);
    ASSERT_EQ(table->Count(), 200);
    EXPECT_EQ(table->Item("k150").Value(), 150);
    // Every child after k10 moves down one place, so k199 goes from index 199 to 198. A lookup
    // that still used the old places would find a neighbour or nothing.
    table->Remove("k10");
    EXPECT_FALSE(table->ContainsKey("k10"));
    EXPECT_EQ(table->Item("k199").Value(), 199);
    table->Decode(ParseJson(R"({"k5":-5,"new":1})"), VS::Downloaded);
    EXPECT_EQ(table->Item("k5").Value(), -5);
    // One key was removed and one is new, so the count is 200 again. k5 was already there and was
    // updated in place.
    EXPECT_EQ(table->Count(), 200);

    // Removals from the back, the front and the middle, each followed by
    // lookups: every key left is found at its place, every removed one is gone.
    for (int i = 190; i >= 150; --i) table->Remove("k" + std::to_string(i));
    for (int i = 0; i < 5; ++i) table->Remove("k" + std::to_string(i));
    table->Remove("k100");
    // k190 down to k150 are 41 keys, k0 to k4 are 5, and k100 is one, which leaves 153.
    EXPECT_EQ(table->Count(), 200 - 41 - 5 - 1);
    const std::vector<std::string> keys = table->Keys();
    // Compares the lookup with the table for every key left, so a place that is off by one shows
    // wherever it occurs.
    for (size_t at = 0; at < keys.size(); ++at) {
        EXPECT_EQ(table->FindChild(keys[at]), table->Children()[at].get()) << keys[at];
    }
    for (const char* gone : {"k0", "k4", "k10", "k100", "k150", "k190"}) EXPECT_FALSE(table->ContainsKey(gone)) << gone;
    EXPECT_EQ(table->Item("k199").Value(), 199);
    EXPECT_EQ(table->Item("new").Value(), 1);
    // A key that was removed must be free again, without a trace of its old entry that would make
    // Add refuse it.
    table->Add("k150", std::make_shared<VoInt>(-150), VS::AppBundle, true);
    EXPECT_EQ(table->Item("k150").Value(), -150);
    EXPECT_EQ(table->Item("k149").Value(), 149);
}

// ---------------------------------------------------------------------------
// Commands, validation, walks

TEST(VoRecordCommandTest, RemoveByKeyAndRemoveAll) {
    auto record = std::make_shared<TestLevel>();
    record->Decode(ParseJson(R"({"Level":3,"Extra":1})"), VS::AppBundle);

    TestContainerCommand removeByKey(VoContainerCommandType::RemoveByKey, 0, nullptr, 0, "Extra");
    record->ProcessCommand(&removeByKey, VS::Downloaded);
    EXPECT_FALSE(record->ContainsKey("Extra"));
    EXPECT_TRUE(HasAny(record->Source(), VS::UnsavedChanges)) << "record removals use UnsavedChanges";
    TestContainerCommand missing(VoContainerCommandType::RemoveByKey, 0, nullptr, 0, "None");
    // Removing a key that has no child is accepted quietly. An exception here would fail the test.
    record->ProcessCommand(&missing, VS::Downloaded);

    TestContainerCommand removeAll(VoContainerCommandType::RemoveAll);
    record->ProcessCommand(&removeAll, VS::Downloaded);
    EXPECT_EQ(record->Count(), 0);

    TestContainerCommand addFirst(VoContainerCommandType::AddFirst, 0, "1");
    try {
        record->ProcessCommand(&addFirst, VS::Downloaded);
        // Reached only when the command was accepted. The catch below does not take this failure
        // for the expected exception, since FAIL records it and returns.
        FAIL() << "a list command is not a record's";
    } catch (const std::invalid_argument& e) {
        EXPECT_THAT(e.what(), HasSubstr("Unsupported Command=TestContainerCommand for object="));
    }
}

TEST(VoRecordCommandTest, RemoveAllOfALongRecordTakesEveryChildAtOnce) {
    // Each removal closed the table up behind it: a patch emptying a record
    // of this many keys took minutes under the sanitizers.
    constexpr int kKeys = 15000;
    std::string json = R"({"Level":3)";
    for (int i = 0; i < kKeys; ++i) json += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    auto save = std::make_shared<TestSaveRecord>();
    save->Decode(ParseJson(json + "}"), VS::AppBundle);
    // Clears earlier change marks, so that an UnsavedChanges found after the command comes from
    // the removal.
    save->SetDidPersistData(VS::AppBundle);
    ASSERT_EQ(save->Count(), kKeys + 5);
    // Held from outside, because the links of the first and the last run-time child are checked
    // after the table has let them go.
    const std::shared_ptr<VoValue> first = save->FindSharedChild("k0");
    const std::shared_ptr<VoValue> last = save->FindSharedChild("k" + std::to_string(kKeys - 1));

    TestContainerCommand removeAll(VoContainerCommandType::RemoveAll);
    const auto start = std::chrono::steady_clock::now();
    save->ProcessCommand(&removeAll, VS::Downloaded);
    const auto took = std::chrono::steady_clock::now() - start;
    // Closing the table up after each removal from the front would move about 15000 * 15000 / 2,
    // or 112 million, entries. Taking the children out together is linear work and stays far below
    // the bound.
    EXPECT_LT(took, std::chrono::seconds(15));
    EXPECT_EQ(save->Count(), 0);
    EXPECT_FALSE(save->ContainsKey("k7"));
    EXPECT_EQ(first->Container(), nullptr);
    EXPECT_EQ(last->Container(), nullptr);
    EXPECT_EQ(save->Level->Container(), nullptr) << "the declared fields leave the table too";
    EXPECT_TRUE(HasAny(save->Source(), VS::UnsavedChanges));
    EXPECT_TRUE(save->PendingUploadKeys().empty()) << "a removal names no child to upload";
    // The record is still defined, only empty, so it writes an object and not an empty text.
    EXPECT_EQ(CompactJson(*save), "{}");

    // A reset collects the fields again, and the table takes new children.
    save->SetToDefault(VS::CodeDefault);
    save->Set("again", std::make_shared<VoInt>(1), VS::UnsavedChanges, true);
    EXPECT_THAT(save->Keys(), ElementsAre("Level", "Name", "Gems", "Profile", "Scores", "again"));
}

TEST(VoRecordValidationTest, InvalidChildrenAreReportedWithTheirPaths) {
    EditorScope editor(true);
    auto level = std::make_shared<TestLevel>();
    level->SetToDefault(VS::AppBundle);
    level->Decode(ParseJson(R"({"Name":"n","Reward":{"ItemId":"i"}})"), VS::AppBundle);
    // Breaks one value a level down. The root record itself has no error of its own, which
    // separates IsValid, which counts the children, from IsValidSelf, which does not.
    level->Reward->Amount->SetValue(-1);
    level->Validate(VoValidationMode::Silent, true);
    EXPECT_FALSE(level->IsValid());
    EXPECT_TRUE(level->IsValidSelf());
    const std::string message = level->GetValidationMessage(true);
    // The message lists the nested record and, under its full path, the value that makes it
    // invalid.
    EXPECT_THAT(message, HasSubstr("\nchild is invalid: key=Reward; reason="));
    EXPECT_THAT(message, HasSubstr("\nchild is invalid: key=Reward.Amount; reason=-1 < 0"));

    level->Validate(VoValidationMode::Fix, true);
    // The fix puts the field's default, 1, back. The statuses still come from before the reset, so
    // a silent validation has to run again before IsValid can be true.
    EXPECT_EQ(level->Reward->Amount->Value(), 1);
    level->Validate(VoValidationMode::Silent, true);
    EXPECT_TRUE(level->IsValid());

    auto editable = std::make_shared<VoEditableDictionary<VoInt>>();
    editable->InsertDefaultValue(VoEditableDictionary<VoInt>::NewKeyString, VS::AppBundle);
    editable->Item("RenameThisKey").SetValue(1);
    editable->Validate(VoValidationMode::Silent, true);
    // The value under the placeholder key is not what is complained about. The error belongs to
    // the record, because of the key's name.
    EXPECT_EQ(editable->ValidStatus(), VoValidStatus::CustomError);
    EXPECT_EQ(editable->GetValidationMessage(false), "Please rename the placeholder key: 'RenameThisKey'");
}

// A save record with a nested record that a server reply may clear.
class ProfileSaveRecord : public VoPlayerData {
public:
    class ProfileRecord : public VoDictionary<> {
    public:
        VO_FIELD(VoString, Name);
        VO_FIELD(VoInt, Age, 0);
    };

    explicit ProfileSaveRecord(const std::string& playerId)
        : VoPlayerData(playerId, VoValidityChecks::Optional, PlayerDataFolderName) {}

    VO_FIELD(VoInt, Level, 1);
    VO_FIELD(ProfileRecord, Profile);
};

TEST(VoRecordNullTest, WritesThroughFieldsOfARecordSetUndefinedAreSaved) {
    PlayerFolders folders;
    // Each call builds a new object for the same player, so what the second one holds can only
    // have come through the saved file.
    auto load = [] {
        auto record = std::make_shared<ProfileSaveRecord>("p1");
        record->LoadCombined(VoValidationMode::Fix, false);
        return record;
    };
    auto record = load();
    record->Decode(ParseJson(R"({"Level": 3, "Profile": null})"), VS::Downloaded);
    ASSERT_EQ(record->DecodeException(), nullptr);
    // A null for the nested record is a legal reply: the save decodes without error, and Profile
    // becomes undefined with an empty table.
    ASSERT_TRUE(record->Profile->IsUndefined());
    EXPECT_EQ(record->Profile->Count(), 0);

    // The member still points at its object and the object at its record. The write therefore
    // defines Profile again, puts Name back into the table and climbs on to the save, which notes
    // Profile for upload.
    record->Profile->Name->SetValue("Ann");
    EXPECT_FALSE(record->Profile->IsUndefined());
    EXPECT_EQ(record->Profile->FindChild("Name"), record->Profile->Name.get());
    EXPECT_THAT(record->PendingUploadKeys(), ElementsAre("Profile"));
    // True means that something was written. If the change had not climbed to the root, the save
    // would look unchanged here and the name would be lost.
    ASSERT_TRUE(record->SaveIfDirty());

    auto reloaded = load();
    EXPECT_EQ(reloaded->Level->Value(), 3);
    EXPECT_EQ(reloaded->Profile->Name->Value(), "Ann");
    // The key still waits after the reload, because the file carried it.
    EXPECT_THAT(reloaded->PendingUploadKeys(), ElementsAre("Profile"));

    // A second null and a merging decode after the field came back.
    reloaded->Decode(ParseJson(R"({"Profile": null})"), VS::Downloaded);
    reloaded->Decode(ParseJson(R"({"Profile": null})"), VS::Downloaded);
    // Brings the table back before the next decode. Merging into a record that is still undefined
    // by a null would fail.
    reloaded->Profile->Age->SetValue(30);
    reloaded->Decode(ParseJson(R"({"Profile": {"Name": "Bo"}})"), VS::Downloaded);
    EXPECT_EQ(reloaded->Profile->DecodeException(), nullptr);
    EXPECT_EQ(reloaded->Profile->Name->Value(), "Bo");
    // The last decode named only Name, so Age keeps the 30 set before it.
    EXPECT_EQ(reloaded->Profile->Age->Value(), 30);
    EXPECT_THAT(reloaded->Profile->Keys(), ElementsAre("Name", "Age"));
}

TEST(VoRecordWalkTest, IterationIsPreOrderAndStopsWhenAsked) {
    auto level = std::make_shared<TestLevel>();
    level->SetToDefault(VS::AppBundle);
    std::vector<std::string> visited;
    EXPECT_TRUE(level->IterateValues([&](VoValue* value) {
        visited.push_back(value->KeyPath());
        return true;
    }));
    // A container comes before its children, and the root is not visited itself. Tags is an empty
    // list and adds nothing beyond its own entry.
    EXPECT_THAT(visited, ElementsAre("Level", "Name", "Color", "Tags", "Reward", "Reward.Amount", "Reward.ItemId"));

    visited.clear();
    // A visitor that returns false ends the whole walk and not just its own branch, and the walk
    // passes the false on. Reward is the last one seen, without its children.
    EXPECT_FALSE(level->IterateValues([&](VoValue* value) {
        visited.push_back(value->Key());
        return value->Key() != "Reward";
    }));
    EXPECT_EQ(visited.back(), "Reward");

    EXPECT_FALSE(level->HasUndefinedChildren());
    level->Reward->ItemId->SetAsUndefined(VS::Undefined);
    // The undefined value is two levels down, so the question has to reach through nested records.
    EXPECT_TRUE(level->HasUndefinedChildren());
}

}  // namespace
