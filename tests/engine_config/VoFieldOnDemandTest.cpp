// Declared fields built on demand: a record decoded from a document holds
// only the fields the document names; every reader, writer and walk sees the
// record as if all of them had been built with it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoValidator.h"
#include "engine/core/base/VoExceptions.h"

namespace {

class OnDemandPart : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Count, 1);
    VO_FIELD(VoString, Name, VoValidityChecks::NotEmpty);
};

class OnDemandBase : public VoDictionary<> {
public:
    VO_FIELD(VoInt, BaseLevel, 3, VoValidityChecks::Positive);
    VO_FIELD(VoString, BaseTitle, "base");
};

class OnDemandRecord : public OnDemandBase {
public:
    VO_FIELD(VoInt, Id);
    // A validator object is not kept for later: built with the record.
    VO_FIELD(VoInt, Eager, 7, VoValidator::GetCachedValidator(VoValidityChecks::Default));
    VO_FIELD(OnDemandPart, Part);
    VO_FIELD(VoList<OnDemandPart>, Parts);
    VO_FIELD(VoString, Note, VoValidityChecks::Optional);
    VO_FIELD(VoInt, Last, 9, VoMergeRule::Max);
};

constexpr const char* kDocument = R"({"Part":{"Name":"p"},"Extra":5,"Id":4,"Parts":[{"Count":2}]})";

std::shared_ptr<OnDemandRecord> Decoded(const char* document = kDocument) {
    auto record = std::make_shared<OnDemandRecord>();
    record->Decode(boost::json::parse(document), VoValueSource::AppBundle);
    return record;
}

int BuiltValues(VoValue& root) {
    int count = 0;
    VoForEachBuiltValue(root, [&count](VoValue&) { ++count; });
    return count;
}

std::string Keys(const VoDictionaryBase& record) {
    std::string text;
    for (const std::string& key : record.Keys()) text += key + " ";
    return text;
}

TEST(VoFieldOnDemandTest, DecodeBuildsOnlyTheFieldsTheDocumentNames) {
    auto record = Decoded();
    ASSERT_EQ(record->DecodeException(), nullptr);
    // Id, Part (Name built, Count waits), Parts (one item: Count), Extra, and
    // the field built with the record: Eager (the text default BaseTitle waits).
    EXPECT_EQ(record->PendingFieldCount(), 4);
    EXPECT_EQ(BuiltValues(*record), 8);
    EXPECT_EQ(record->StoredTable()->Entries().size(), 5u);

    // Reading builds one field, in its declared place, and nothing else.
    EXPECT_EQ(record->Last->Value(), 9);
    EXPECT_EQ(record->PendingFieldCount(), 3);
    EXPECT_EQ(record->StoredTable()->Entries()[4]->Key(), "Last");
    EXPECT_EQ(record->BaseTitle->Value(), "base");
    EXPECT_EQ(record->StoredTable()->Entries()[5]->Key(), "BaseTitle");
    EXPECT_EQ(record->Last->Container(), record.get());
    EXPECT_EQ(record->Last->KeyPath(), "Last");

    // Any walk of the table sees every field, the document's extra key last.
    EXPECT_EQ(Keys(*record), "Id Eager Part Parts Note Last BaseLevel BaseTitle Extra ");
    EXPECT_EQ(record->PendingFieldCount(), 0);
}

// Each reader gives the same answer whether the fields were all built first
// or are built on demand by the reader itself.
TEST(VoFieldOnDemandTest, EveryReaderAndWriterSeesTheRecordAsBuiltWhole) {
    using Reader = std::function<std::string(OnDemandRecord&)>;
    const std::vector<std::pair<const char*, Reader>> readers = {
        {"keys", [](OnDemandRecord& r) { return Keys(r); }},
        {"count", [](OnDemandRecord& r) { return std::to_string(r.Count()); }},
        {"find", [](OnDemandRecord& r) { return std::to_string(r.FindChild("Note") == r.Note.get()); }},
        {"contains", [](OnDemandRecord& r) { return std::to_string(r.ContainsKey("BaseLevel")); }},
        {"save any", [](OnDemandRecord& r) { return r.ToJsonString(4, VoValueSource::Any); }},
        {"save state", [](OnDemandRecord& r) { return r.ToJsonString(0, VoValue::EncodeRuntimeState); }},
        {"save bundle", [](OnDemandRecord& r) { return r.ToJsonString(0, VoValueSource::AppBundle); }},
        {"encode",
         [](OnDemandRecord& r) {
             std::optional<boost::json::value> node = r.Encode(VoValueSource::Any);
             return node ? boost::json::serialize(*node) : std::string("none");
         }},
        {"walk",
         [](OnDemandRecord& r) {
             std::string text;
             r.IterateValues([&text](VoValue* value) {
                 text += value->KeyPath() + " ";
                 return true;
             });
             return text;
         }},
        {"validate",
         [](OnDemandRecord& r) {
             r.Validate(VoValidationMode::Silent, true);
             return std::to_string(r.IsValid()) + r.GetValidationMessage(true);
         }},
        {"reset",
         [](OnDemandRecord& r) {
             r.SetToDefault(VoValueSource::CodeDefault);
             return r.ToJsonString(0, VoValueSource::Any) + Keys(r);
         }},
        {"write through field",
         [](OnDemandRecord& r) {
             r.Note->SetValue(std::string("n"));
             return r.ToJsonString(0, VoValueSource::Any) + std::to_string(r.ChildRequiresUpload(r.Note.get()));
         }},
        {"replace a waiting field",
         [](OnDemandRecord& r) {
             r.Set("BaseLevel", std::make_shared<VoInt>(5), VoValueSource::UnsavedChanges, true);
             return r.ToJsonString(0, VoValueSource::Any) + Keys(r);
         }},
        {"remove a waiting field",
         [](OnDemandRecord& r) {
             r.Remove("Last");
             return r.ToJsonString(0, VoValueSource::Any) + Keys(r);
         }},
        {"add over a waiting field",
         [](OnDemandRecord& r) {
             try {
                 r.Add("Note", std::make_shared<VoString>(), VoValueSource::UnsavedChanges, true);
             } catch (const std::invalid_argument& error) {
                 return std::string(error.what());
             }
             return std::string("added");
         }},
        {"undefined and back",
         [](OnDemandRecord& r) {
             r.SetAsUndefined(VoValueSource::Undefined);
             r.Last->SetValue(11);
             return r.ToJsonString(0, VoValueSource::Any) + Keys(r);
         }},
        {"decode again",
         [](OnDemandRecord& r) {
             r.Decode(boost::json::parse(R"({"Note":"x","BaseLevel":8,"More":true})"), VoValueSource::Downloaded);
             return r.ToJsonString(0, VoValueSource::Any) + Keys(r);
         }},
        {"source", [](OnDemandRecord& r) { return std::to_string(static_cast<int>(r.Source())); }},
    };
    for (const auto& [name, read] : readers) {
        auto whole = Decoded();
        whole->BuildPendingFields();
        auto onDemand = Decoded();
        ASSERT_GT(onDemand->PendingFieldCount(), 0);
        EXPECT_EQ(read(*onDemand), read(*whole)) << name;
    }
}

TEST(VoFieldOnDemandTest, NestedRecordsDecodedOnDemandSaveAsBefore) {
    auto whole = Decoded();
    whole->BuildPendingFields();
    whole->Part->BuildPendingFields();
    auto onDemand = Decoded();
    // The nested part's Count waits; saving builds it and writes its default.
    EXPECT_EQ(onDemand->Part->PendingFieldCount(), 1);
    const std::string saved = onDemand->ToJsonString(4, VoValueSource::Any);
    EXPECT_EQ(saved, whole->ToJsonString(4, VoValueSource::Any));
    EXPECT_NE(saved.find(R"("Count": 1)"), std::string::npos) << saved;
}

TEST(VoFieldOnDemandTest, ReadsOnSeveralThreadsBuildEachFieldOnce) {
    auto record = Decoded();
    std::vector<const VoValue*> seen(8, nullptr);
    std::vector<std::thread> readers;
    for (size_t i = 0; i < seen.size(); ++i) {
        readers.emplace_back([&record, &seen, i] {
            seen[i] = i % 2 == 0 ? static_cast<const VoValue*>(record->Note.get()) : record->FindChild("Note");
        });
    }
    for (std::thread& reader : readers) reader.join();
    for (const VoValue* value : seen) EXPECT_EQ(value, record->Note.get());
    EXPECT_EQ(Keys(*record), "Id Eager Part Parts Note Last BaseLevel BaseTitle Extra ");
}

// A value whose construction fails while the flag is set.
bool gFailBuild = false;

class FailingOnDemand : public VoInt {
public:
    FailingOnDemand() : VoInt(0) {
        if (gFailBuild) throw std::runtime_error("cannot build this value");
    }
};

class FailingRecord : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Before, 1);
    VO_FIELD(FailingOnDemand, Failing);
    VO_FIELD(VoInt, After, 2);
};

TEST(VoFieldOnDemandTest, AFieldThatCannotBeBuiltFailsWhereItIsReachedAndStaysWaiting) {
    gFailBuild = true;
    auto record = std::make_shared<FailingRecord>();
    record->Decode(boost::json::parse(R"({"Failing":3,"After":4})"), VoValueSource::AppBundle);
    ASSERT_NE(record->DecodeException(), nullptr);
    EXPECT_EQ(record->DecodeException()->message, "cannot build this value");
    EXPECT_EQ(record->After->Value(), 4);
    EXPECT_THROW(record->Failing.get(), std::runtime_error);
    gFailBuild = false;
    EXPECT_EQ(record->Failing->Value(), 0);
    EXPECT_EQ(Keys(*record), "Before Failing After ");
}

// A default read when each record is built: instances differ in it.
int gBuildDefault = 1;

class VaryingRecord : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Fixed, 5);
    VO_FIELD(VoInt, Varying, gBuildDefault);
    VO_FIELD(VoInt, Later, 6);
};

// What builds a waiting field is kept once per class; an instance whose
// arguments differ from the first one's still gets its own value.
TEST(VoFieldOnDemandTest, EachInstanceBuildsItsFieldsFromItsOwnArguments) {
    const struct {
        int buildDefault;
        int expected;
    } cases[] = {{1, 1}, {7, 7}, {1, 1}, {-3, -3}};
    std::vector<std::shared_ptr<VaryingRecord>> records;
    for (const auto& c : cases) {
        gBuildDefault = c.buildDefault;
        records.push_back(std::make_shared<VaryingRecord>());
    }
    gBuildDefault = 100;
    for (size_t i = 0; i < records.size(); ++i) {
        VaryingRecord& record = *records[i];
        EXPECT_EQ(record.Varying->Value(), cases[i].expected) << i;
        EXPECT_EQ(record.Later->Value(), 6) << i;
        EXPECT_EQ(record.Fixed->Value(), 5) << i;
        EXPECT_EQ(Keys(record), "Fixed Varying Later ") << i;
        EXPECT_EQ(record.PendingFieldCount(), 0) << i;
    }
    // Decoded ones as well: the file's value wins, the rest keep their own defaults.
    gBuildDefault = 8;
    auto decoded = std::make_shared<VaryingRecord>();
    gBuildDefault = 9;
    decoded->Decode(boost::json::parse(R"({"Later":2})"), VoValueSource::AppBundle);
    EXPECT_EQ(decoded->Varying->Value(), 8);
    EXPECT_EQ(decoded->Later->Value(), 2);
    EXPECT_EQ(decoded->ToJsonString(0, VoValueSource::Any), R"({"Fixed":5,"Varying":8,"Later":2})");
    gBuildDefault = 1;
}

// A text argument waits as the process-wide copy of what it held when its
// record was built: an array changed or reused afterwards (the same address
// with other text) builds each record's own text.
class TitledRecord : public VoDictionary<> {
public:
    explicit TitledRecord(const char (&title)[24]) : Title{this, "Title", title, VoValidityChecks::Optional} {}

    VoField<VoString> Title;
    VO_FIELD(VoString, Motto, "kept");
};

// Whether each of count records built from one reused array reads its own text.
bool TitlesReadBack(int count) {
    std::vector<std::shared_ptr<TitledRecord>> records;
    char title[24] = {};
    for (int i = 0; i < count; ++i) {
        std::snprintf(title, sizeof(title), "title %d", i);
        records.push_back(std::make_shared<TitledRecord>(title));
    }
    std::snprintf(title, sizeof(title), "changed");
    bool same = true;
    for (int i = 0; i < count; ++i) {
        same = same && records[i]->Title->Value() == "title " + std::to_string(i) &&
               records[i]->Motto->Value() == "kept" && Keys(*records[i]) == "Title Motto ";
    }
    return same;
}

TEST(VoFieldOnDemandTest, ATextArgumentBuildsTheTextItHeldWhenItsRecordWasBuilt) {
    EXPECT_TRUE(TitlesReadBack(40));
    // The class kept the first instance's text: another array holding the
    // same text waits as well (one that differs is built with its record).
    char title[24] = "title 0";
    TitledRecord waiting(title);
    EXPECT_EQ(waiting.PendingFieldCount(), 2);
    EXPECT_EQ(waiting.Title->Value(), "title 0");
    std::snprintf(title, sizeof(title), "own");
    // A literal default saves and decodes as one built with the record.
    auto decoded = std::make_shared<TitledRecord>(title);
    decoded->Decode(boost::json::parse(R"({"Motto":"file"})"), VoValueSource::AppBundle);
    EXPECT_EQ(decoded->ToJsonString(0, VoValueSource::Any), R"({"Title":"own","Motto":"file"})");
}

class LateTitled : public VoDictionary<> {
public:
    VO_FIELD(VoString, Late, "a text first met past the bound");
    VO_FIELD(VoInt, Count, 2);
};

// Past the bound on the process-wide copies a text field is built with its
// record (in a child process: the copies are never freed).
TEST(VoFieldOnDemandTest, TextsPastTheBoundOfCopiesAreBuiltWithTheirRecords) {
    // Other tests of this binary start threads: the child runs this test alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool same = TitlesReadBack(5000);
            LateTitled late;
            std::exit(same && late.PendingFieldCount() == 1 &&
                              late.Late->Value() == "a text first met past the bound" && Keys(late) == "Late Count "
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A record of a child type checks each field against it: its fields are
// built with it in every instance, and one of another type fails each time.
class TypedCounts : public VoDictionary<VoInt> {
public:
    VO_FIELD(VoInt, Total, 3);
    VO_FIELD(VoInt, Spare, 4);
};

class WrongTypedCounts : public VoDictionary<VoInt> {
public:
    VO_FIELD(VoInt, Total, 3);
    VO_FIELD(VoBool, Flag, true);
};

TEST(VoFieldOnDemandTest, ATypedRecordBuildsItsFieldsWithIt) {
    for (int i = 0; i < 3; ++i) {
        TypedCounts counts;
        EXPECT_EQ(counts.PendingFieldCount(), 0) << i;
        EXPECT_EQ(Keys(counts), "Total Spare ") << i;
        EXPECT_EQ(counts.Spare->Value(), 4) << i;
        EXPECT_THROW(WrongTypedCounts(), VoValueConversionException) << i;
    }
}

class TwiceRecord : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Same);
    VoField<VoInt> Again{this, "Same", 2};
};

TEST(VoFieldOnDemandTest, ADuplicateKeyFailsWhileTheFieldsWait) {
    EXPECT_THROW(TwiceRecord(), std::invalid_argument);
    EXPECT_THROW(TwiceRecord(), std::invalid_argument);
}

// Taken keys of fields built with their record (a validator object among the
// arguments), behind fields that wait: in the same class, and a base's.
class TwiceBehindWaitingRecord : public VoDictionary<> {
public:
    VO_FIELD(VoInt, First);
    VO_FIELD(VoInt, Same);
    VoField<VoInt> Again{this, "Same", 2, VoValidator::GetCachedValidator(VoValidityChecks::Default)};
};

class TakenBaseKeyRecord : public OnDemandBase {
public:
    VO_FIELD(VoInt, Waits);
    VoField<VoInt> Level{this, "BaseLevel", 4, VoValidator::GetCachedValidator(VoValidityChecks::Default)};
};

TEST(VoFieldOnDemandTest, ADuplicateKeyOfAFieldBuiltWithItsRecordFailsBehindWaitingFields) {
    // Every instance fails, not only the first of its class.
    for (int i = 0; i < 3; ++i) {
        try {
            TwiceBehindWaitingRecord record;
            ADD_FAILURE() << "instance " << i << " holds a taken key";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Cannot add value for existing key Same") << i;
        }
        try {
            TakenBaseKeyRecord record;
            ADD_FAILURE() << "instance " << i << " holds a taken key";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Cannot add value for existing key BaseLevel") << i;
        }
    }
    // A record of that shape without a taken key builds the same every time.
    for (int i = 0; i < 3; ++i) {
        auto record = Decoded(R"({"Last":1})");
        EXPECT_EQ(Keys(*record), "Id Eager Part Parts Note Last BaseLevel BaseTitle ") << i;
    }
}

class PrefixKeysRecord : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Level);
    VO_FIELD(VoInt, LevelCount);
    VO_FIELD(VoInt, Lev);
};

TEST(VoFieldOnDemandTest, MemberKeysThatShareAPrefixWithDeclaredKeysFindTheirOwnField) {
    // Members in field order, out of it, and keys a declared key starts with
    // or that start with one: each reaches its own field or a child of its own.
    struct Case {
        const char* document;
        const char* keys;
        int level;
        int levelCount;
        int lev;
    };
    const Case cases[] = {
        {R"({"Level":1,"LevelCount":2,"Lev":3})", "Level LevelCount Lev ", 1, 2, 3},
        {R"({"Lev":3,"LevelCount":2,"Level":1})", "Level LevelCount Lev ", 1, 2, 3},
        {R"({"Leve":5,"LevelCounts":6,"LevelCoun":7,"Level":1})", "Level LevelCount Lev Leve LevelCounts LevelCoun ", 1,
         0, 0},
        {R"({"Level":1,"LevelCountX":6,"L":7,"Lev":3})", "Level LevelCount Lev LevelCountX L ", 1, 0, 3},
    };
    for (const Case& c : cases) {
        auto record = std::make_shared<PrefixKeysRecord>();
        record->Decode(boost::json::parse(c.document), VoValueSource::AppBundle);
        ASSERT_EQ(record->DecodeException(), nullptr) << c.document;
        EXPECT_EQ(record->Level->Value(), c.level) << c.document;
        EXPECT_EQ(record->LevelCount->Value(), c.levelCount) << c.document;
        EXPECT_EQ(record->Lev->Value(), c.lev) << c.document;
        EXPECT_EQ(Keys(*record), c.keys) << c.document;
    }
}

// More fields than a decode looks ahead over from the field it decoded last.
class WideRecord : public VoDictionary<> {
public:
    VO_FIELD(VoInt, F00, 100);
    VO_FIELD(VoInt, F01, 101);
    VO_FIELD(VoInt, F02, 102);
    VO_FIELD(VoInt, F03, 103);
    VO_FIELD(VoInt, F04, 104);
    VO_FIELD(VoInt, F05, 105);
    VO_FIELD(VoInt, F06, 106);
    VO_FIELD(VoInt, F07, 107);
    VO_FIELD(VoInt, F08, 108);
    VO_FIELD(VoInt, F09, 109);
    VO_FIELD(VoInt, F10, 110);
    VO_FIELD(VoInt, F11, 111);
    VO_FIELD(VoInt, F12, 112);
    VO_FIELD(VoInt, F13, 113);
    VO_FIELD(VoInt, F14, 114);
    VO_FIELD(VoInt, F15, 115);
    VO_FIELD(VoInt, F16, 116);
    VO_FIELD(VoInt, F17, 117);
    VO_FIELD(VoInt, F18, 118);
    VO_FIELD(VoInt, F19, 119);
    VO_FIELD(VoInt, F20, 120);
    VO_FIELD(VoInt, F21, 121);
    VO_FIELD(VoInt, F22, 122);
    VO_FIELD(VoInt, F23, 123);
    VO_FIELD(VoInt, F24, 124);
    VO_FIELD(VoInt, F25, 125);
    VO_FIELD(VoInt, F26, 126);
    VO_FIELD(VoInt, F27, 127);
    VO_FIELD(VoInt, F28, 128);
    VO_FIELD(VoInt, F29, 129);
    VO_FIELD(VoInt, F30, 130);
    VO_FIELD(VoInt, F31, 131);
    VO_FIELD(VoInt, F32, 132);
    VO_FIELD(VoInt, F33, 133);
    VO_FIELD(VoInt, F34, 134);
    VO_FIELD(VoInt, F35, 135);
};

TEST(VoFieldOnDemandTest, MembersThatSkipFieldsReachTheirOwnFieldInItsPlace) {
    // Gaps within the look-ahead and past it, members out of field order,
    // repeated members and keys no field declares: the record holds what a
    // record whose fields were all built first holds, in the same order.
    const char* documents[] = {
        R"({"F00":1,"F02":2,"F05":3,"F06":4,"F20":5,"F35":6})",
        R"({"F01":1,"F34":2,"F35":3})",
        R"({"F35":1,"F00":2,"F17":3,"F03":4,"F33":5})",
        R"({"F10":1,"X":9,"F12":2,"F10":3,"F11":4,"F40":5,"F13":6})",
        R"({"F04":1,"F04":2,"F36":3,"F35":4,"F34":5})",
        R"({"X":1,"Y":2,"F00":3})",
    };
    for (const char* document : documents) {
        auto waiting = std::make_shared<WideRecord>();
        waiting->Decode(boost::json::parse(document), VoValueSource::AppBundle);
        auto whole = std::make_shared<WideRecord>();
        Keys(*whole);
        ASSERT_EQ(whole->PendingFieldCount(), 0);
        whole->Decode(boost::json::parse(document), VoValueSource::AppBundle);
        ASSERT_EQ(waiting->DecodeException(), nullptr) << document;
        ASSERT_EQ(whole->DecodeException(), nullptr) << document;
        const int built = BuiltValues(*waiting);
        EXPECT_EQ(waiting->ToJsonString(0, VoValueSource::AppBundle), whole->ToJsonString(0, VoValueSource::AppBundle))
            << document;
        EXPECT_EQ(waiting->ToJsonString(0, VoValue::EncodeRuntimeState),
                  whole->ToJsonString(0, VoValue::EncodeRuntimeState))
            << document;
        EXPECT_EQ(Keys(*waiting), Keys(*whole)) << document;
        EXPECT_LT(built, BuiltValues(*waiting)) << document;
    }
    auto record = std::make_shared<WideRecord>();
    record->Decode(boost::json::parse(documents[2]), VoValueSource::AppBundle);
    EXPECT_EQ(record->F35->Value(), 1);
    EXPECT_EQ(record->F00->Value(), 2);
    EXPECT_EQ(record->F17->Value(), 3);
    EXPECT_EQ(record->F03->Value(), 4);
    EXPECT_EQ(record->F33->Value(), 5);
    EXPECT_EQ(record->F34->Value(), 134);
    EXPECT_TRUE(record->F35->IsFromSource(VoValueSource::AppBundle));
    EXPECT_FALSE(record->F34->IsFromSource(VoValueSource::AppBundle));
}

}  // namespace
