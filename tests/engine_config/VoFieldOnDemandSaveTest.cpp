// A record whose fields wait to be built against a twin whose fields are all
// built with it (an argument that is not kept makes them so): after the same
// steps, the saved text, the "_sync" keys, the change notices the tree
// reports upward and the decode failures must be the same.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/config/appconfig/VoCommandSet.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValidator.h"
#include "engine/core/reflection/VoTypeRegistry.h"

namespace {

// Runs one named step on two records declared from the same field list, then compares a text
// picture of each. Make decodes an optional document into a record and hangs it under a
// NoticeRoot, RunSteps changes the record through its declared members, and Picture turns the
// resulting state into a string. Nothing is checked against a fixed expected text: the record
// built whole is the reference for the one whose fields wait. Both must therefore get the same
// document and the same step.
std::shared_ptr<const VoValidator> TwinValidator(VoValidityChecks checks) {
    return VoValidator::GetCachedValidator(checks);
}

// X gives the checks as plain data for the record whose fields wait, as a
// validator object (not kept, so built with the record) for its twin.
#define TWIN_FIELD(Type, Name, X, checks, ...) \
    VoField<Type> Name { this, #Name __VA_OPT__(, ) __VA_ARGS__ X(checks) }

#define TWIN_PART_FIELDS(X)                     \
    TWIN_FIELD(VoInt, Count, X, Default, 1);    \
    TWIN_FIELD(VoBool, Flag, X, Default, true); \
    TWIN_FIELD(VoInt, Weight, X, Optional, 5);  \
    TWIN_FIELD(VoInt, Plain, X, Default)

// Part is a parameter so that a waiting record nests waiting parts and a built one nests built
// parts; deferral is thus covered at both levels. The last entry has no semicolon because the
// class body writes it.
#define TWIN_RECORD_FIELDS(X, Part)              \
    TWIN_FIELD(VoInt, Id, X, Default);           \
    TWIN_FIELD(Part, First, X, Default);         \
    TWIN_FIELD(Part, Second, X, Default);        \
    TWIN_FIELD(VoList<Part>, Parts, X, Default); \
    TWIN_FIELD(VoInt, Level, X, Positive, 3);    \
    TWIN_FIELD(VoBool, Enabled, X, Optional);    \
    TWIN_FIELD(VoInt, Last, X, Default, 9)

// The comma belongs to the expansion, since TWIN_FIELD puts X(checks) straight after the defaults.
// The Count entry becomes { this, "Count", 1, VoValidityChecks::Default }.
#define WAITS(checks) , VoValidityChecks::checks
#define BUILT(checks) , TwinValidator(VoValidityChecks::checks)

class WaitingPart : public VoDictionary<> {
public:
    using VoDictionary::VoDictionary;
    TWIN_PART_FIELDS(WAITS);
};

class BuiltPart : public VoDictionary<> {
public:
    using VoDictionary::VoDictionary;
    TWIN_PART_FIELDS(BUILT);
};

class WaitingRecord : public VoDictionary<> {
public:
    using VoDictionary::VoDictionary;
    TWIN_RECORD_FIELDS(WAITS, WaitingPart);
};

class BuiltRecord : public VoDictionary<> {
public:
    using VoDictionary::VoDictionary;
    TWIN_RECORD_FIELDS(BUILT, BuiltPart);
};

// A synced root that writes down every change its children report.
class NoticeRoot : public VoDictionary<> {
public:
    bool SyncEnabled() const override { return true; }
    void OnChildSourceChanged(VoValue* child, VoValueSource source, bool definesParent) override {
        // Written before the base class handles the change, so a notice raised during that
        // handling is listed after this one. An entry reads key:source:definesParent, with "-" as
        // the key when there is no child.
        notices += (child != nullptr ? child->Key() : std::string("-")) + ":" +
                   std::to_string(static_cast<int>(source)) + ":" + std::to_string(definesParent) + " ";
        VoDictionary::OnChildSourceChanged(child, source, definesParent);
    }
    std::string notices;
};

// Everything the record shows after a step.
std::string Picture(NoticeRoot& root, VoDictionaryBase& record) {
    // The notices are copied before the saves and the validation below, which may build waiting
    // fields; what those calls report stays out of the text.
    std::string text = root.notices + "\n";
    text += root.ToJsonString(0, VoValueSource::Any) + "\n";
    text += root.ToJsonString(0, VoValue::EncodeRuntimeState) + "\n";
    text += root.ToJsonString(0, VoValueSource::AppBundle) + "\n";
    // A std::function because the walk calls itself. Children are listed depth first in container
    // order, so a field built in the wrong place changes the text even if its value is right.
    std::function<void(VoValue&)> pending = [&](VoValue& value) {
        if (auto* dictionary = dynamic_cast<VoDictionaryBase*>(&value)) {
            for (const std::string& key : dictionary->PendingUploadKeys()) text += value.KeyPath() + "/" + key + " ";
        }
        if (value.ContainerKind() == VoContainerKind::None) return;
        value.AsContainer().IterateChildren([&](VoValue* child) {
            if (child != nullptr) {
                text += child->KeyPath() + "@" + std::to_string(static_cast<int>(child->Source())) + " ";
                pending(*child);
            }
            return true;
        });
    };
    pending(root);
    if (const VoValue* failed = VoConfigLayerLoader::FirstDecodeFailure(record, nullptr)) {
        text += "\nfailure " + failed->KeyPath() + ": " + failed->DecodeException()->message;
    }
    // Validation runs last, so any state it leaves on the values cannot reach the saved text
    // above.
    record.Validate(VoValidationMode::Silent, true);
    text += "\nvalid " + std::to_string(record.IsValid()) + " " + record.GetValidationMessage(true);
    return text;
}

boost::json::value Json(const char* text) { return boost::json::parse(text); }

// Second, Level and Enabled are not named, so they still wait after the decode, while Extra is a
// key no field declares. The empty second item of Parts leaves all four of its fields to their
// defaults.
constexpr const char* kBundle = R"({"Id":4,"First":{"Count":7},"Parts":[{"Flag":false},{}],"Extra":5,"Last":2})";

// A step reaches the record only through what every record has: its fields
// are found by key.
using Step = std::function<void(VoDictionaryBase& record)>;

template <class T>
T& At(VoDictionaryBase& record, const char* key) {
    return *dynamic_cast<T*>(record.FindChild(key));
}

template <class T>
T& FieldOf(VoValue& value, std::string_view key) {
    // The value must be a dictionary that holds a T under this key, since neither cast is checked.
    return *dynamic_cast<T*>(static_cast<VoDictionaryBase&>(value).FindChild(key));
}

struct Twin {
    std::shared_ptr<NoticeRoot> root = std::make_shared<NoticeRoot>();
    std::shared_ptr<VoDictionaryBase> record;
};

template <class Record>
Twin Make(const char* document) {
    Twin twin;
    auto record = std::make_shared<Record>();
    // Decoded before the record has a container, so the decode itself reports nothing to the root.
    // A null document leaves the record fresh.
    if (document != nullptr) record->Decode(Json(document), VoValueSource::AppBundle);
    twin.root->Add("Record", record, VoValueSource::AppBundle, true);
    // Drops what attaching the record reported; the picture then holds the notices of the step
    // alone.
    twin.root->notices.clear();
    twin.record = record;
    return twin;
}

// The steps take the record's fields as declared members of the class, so
// that a write goes through the field itself before anything else reached it.
template <class Record>
void RunSteps(Record& r, const std::string& name) {
    using Part = std::remove_reference_t<decltype(*r.First)>;
    if (name == "write before read") {
        // The writes go against declaration order. With kBundle, Last, Id and First are already
        // built and Second waits; without a document all of them wait.
        r.Last->SetValue(11);
        r.Second->Count->SetValue(3);
        r.Id->SetValue(6);
        r.First->Weight->SetValue(8);
    } else if (name == "undefined and defined again") {
        r.SetAsUndefined(VoValueSource::Undefined);
        // The write starts two levels down, so the change has to travel up through Second to a
        // record that was just made undefined.
        r.Second->Flag->SetValue(false);
        r.Enabled->SetValue(true);
    } else if (name == "nested undefined and back") {
        r.Second->SetAsUndefined(VoValueSource::Undefined);
        r.Second->Plain->SetValue(2);
    } else if (name == "replaced") {
        auto part = std::make_shared<Part>();
        // Written while the part has no container; the root first hears of it through Set.
        part->Count->SetValue(12);
        r.Set("Second", part, VoValueSource::UnsavedChanges, true);
    } else if (name == "removed") {
        // With kBundle this removes one field that waits (Level) and one that is built (First).
        r.Remove("Level");
        r.Remove("First");
    } else if (name == "merged") {
        r.Decode(Json(R"({"Second":{"Weight":2},"First":{"Plain":1},"Enabled":true,"More":1})"),
                 VoValueSource::Downloaded);
    } else if (name == "merged as a change") {
        r.Decode(Json(R"({"Second":{"Weight":2},"Level":4,"More":1})"), VoValueSource::UnsavedChanges);
    } else if (name == "replaced on decode") {
        // The rule has to be in place before the decode it governs.
        r.SetMergeRule(VoMergeRule::Replace);
        r.Decode(Json(R"({"Second":{"Weight":2},"Level":4,"More":1})"), VoValueSource::Downloaded);
    } else if (name == "set to default") {
        r.SetToDefault(VoValueSource::CodeDefault);
    } else if (name == "decode failure") {
        // Two members have the wrong type beside valid ones, at different depths. Picture names
        // the failure found first, so both twins must agree on its path as well as its message.
        r.Decode(Json(R"({"Second":{"Count":"many","Flag":false},"Level":"high","Enabled":true})"),
                 VoValueSource::Downloaded);
    } else if (name == "patch commands") {
        // The first decode patches the nested Second, the second patches the record itself.
        // Enabled is not named by kBundle, so RemoveByKey meets a field that may never have been
        // built.
        r.Decode(Json(R"({"Second":{"_classId":"CommandSet","Commands":[)"
                      R"({"_type":"ApplyValue","_value":{"Content":{"Count":5}}}]},)"
                      R"("_ignored":0})"),
                 VoValueSource::Downloaded);
        r.Decode(Json(R"({"_classId":"CommandSet","Commands":[)"
                      R"({"_type":"RemoveByKey","_value":{"ChildKey":"Enabled"}},)"
                      R"({"_type":"ApplyValue","_value":{"Content":{"Level":6}}}]})"),
                 VoValueSource::Downloaded);
    } else if (name == "copied") {
        auto copy = std::make_shared<Record>();
        copy->Decode(Json(r.ToJsonString(0, VoValueSource::Any).c_str()), VoValueSource::Downloaded);
        r.Set("Copy", copy, VoValueSource::UnsavedChanges, true);
        // Written after Set, so the change passes through Copy on its way to the root.
        copy->Second->Count->SetValue(4);
    } else if (name == "added beside waiting fields") {
        r.Add("Added", std::make_shared<VoInt>(3), VoValueSource::UnsavedChanges, true);
        r.Second->Count->SetValue(2);
    } else if (name == "list items") {
        // Adding comes first so that front() has an item when there was no document. With kBundle
        // the front item is the decoded {"Flag":false}, whose Weight was not named.
        r.Parts->AddChild(std::make_shared<Part>(), VoValueSource::UnsavedChanges);
        FieldOf<VoInt>(*r.Parts->Items().front(), "Weight").SetValue(1);
    } else {
        // A name listed for the suite but not handled above fails here instead of comparing two
        // untouched records.
        throw std::invalid_argument("no step " + name);
    }
}

class VoFieldOnDemandSaveTest : public ::testing::TestWithParam<const char*> {
protected:
    // Registered before the steps run, as the patch command documents name their class by
    // "_classId".
    void SetUp() override { VoDynamicClassFactory::Register(); }
};

TEST_P(VoFieldOnDemandSaveTest, WaitingFieldsSaveAndReportAsFieldsBuiltWithTheRecord) {
    // The cast gives both list entries the type const char*; a bare nullptr would leave the list
    // without a common type.
    for (const char* document : {kBundle, static_cast<const char*>(nullptr)}) {
        Twin built = Make<BuiltRecord>(document);
        Twin waiting = Make<WaitingRecord>(document);
        // Without these two checks the test could pass by comparing two records built the same
        // way.
        ASSERT_GT(waiting.record->PendingFieldCount(), 0);
        ASSERT_EQ(built.record->PendingFieldCount(), 0);
        // The downcast holds because Make created this very type; the template argument there and
        // the cast here must change together.
        RunSteps(static_cast<BuiltRecord&>(*built.record), GetParam());
        RunSteps(static_cast<WaitingRecord&>(*waiting.record), GetParam());
        EXPECT_EQ(Picture(*waiting.root, *waiting.record), Picture(*built.root, *built.record))
            << (document != nullptr ? "decoded" : "fresh");
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, VoFieldOnDemandSaveTest,
                         ::testing::Values("write before read", "undefined and defined again",
                                           "nested undefined and back", "replaced", "removed", "merged",
                                           "merged as a change", "replaced on decode", "set to default",
                                           "decode failure", "patch commands", "copied", "added beside waiting fields",
                                           "list items"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so "write
                             // before read" becomes write_before_read. Step names must stay
                             // distinct after this replacement.
                             std::string name;
                             for (const char* c = info.param; *c != '\0'; ++c) name += std::isalnum(*c) ? *c : '_';
                             return name;
                         });

}  // namespace
