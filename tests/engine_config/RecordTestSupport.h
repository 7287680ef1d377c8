/*
 * Builds small records and helper objects that container tests decode, merge, write and patch. The
 * records get their children from VO_FIELD declarations, each with a default and sometimes a
 * validity check or merge rule, and they nest: a level holds a reward, a list of strings and an
 * enum value. The command record stands for a patch step and hands its indexes, key and parsed
 * content to a container. The free functions turn text into a JSON tree and a value back into
 * compact text, and the assertion collector gathers failure messages through one process-wide
 * hook.
 */
#pragma once
// Realistic records for the container tests: scalar, enum, list and nested
// record fields, a derived record, and a save-file root on which sync is on.

#include "engine/config/containers/IVoContainerCommand.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoValueType.h"
#include "engine/core/base/VoAssert.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class TestGemColor : int32_t { Red = 0, Green = 1, Blue = 2 };

inline std::string ToString(TestGemColor color) {
    switch (color) {
        case TestGemColor::Red: return "Red";
        case TestGemColor::Green: return "Green";
        case TestGemColor::Blue: return "Blue";
    }
    // A number outside the three names is still a legal value of the enum, since its underlying
    // type is int32_t; 7 gives "7".
    return std::to_string(static_cast<int32_t>(color));
}

// An enum value written as its number, built on the typed value's enum traits.
class TestColorValue : public VoValueType<TestGemColor> {
public:
    explicit TestColorValue(VoValidityChecks checks = VoValidityChecks::Default) : VoValueType(checks) {}
    TestColorValue(TestGemColor defaultValue, VoValidityChecks checks = VoValidityChecks::Default)
        : VoValueType(defaultValue, checks) {}

    VoValueNativeType NativeType() const override { return VoValueNativeType::Enum; }
    double AsDouble() const override { return static_cast<double>(static_cast<int32_t>(Value())); }
    // Red is number 0 but still a real value, so no colour counts as empty.
    bool IsEmpty() const override { return false; }
    void SetToDefault(VoValueSource source) override { SetValueInternal(GetDefault(TestGemColor::Red), source); }
    std::optional<boost::json::value> Encode(VoValueSource mask) override {
        // A value whose source is outside the mask is left out of the output altogether, rather
        // than written as null.
        if (!IsFromSource(mask)) return std::nullopt;
        return boost::json::value(static_cast<int64_t>(Value()));
    }
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override {
        bool changed = false;
        // The number is clamped to the int32 range before the cast, so a huge JSON number cannot
        // overflow. The merge then decides between the current and the incoming colour and reports
        // whether anything changed; only a change stores the value and its new source.
        TestGemColor merged = MergeInternal(static_cast<TestGemColor>(VoClampToInt32(CastJsonNumber(node))), changed);
        if (changed) SetValueInternal(merged, source);
    }

protected:
    TestGemColor Merge(const TestGemColor& current, TestGemColor next, bool& changed) override {
        // Colours are compared by their numbers, so a merge rule such as a maximum has an order to
        // work with: Blue (2) ranks above Green (1). A double holds every int32 exactly.
        return MergeAsNumber(current, next, changed, [](TestGemColor c) { return static_cast<double>(c); });
    }
};

class TestReward : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Amount, 1, VoValidityChecks::Positive);
    VO_FIELD(VoString, ItemId);
};

class TestLevel : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Level, 5, VoValidityChecks::Positive);
    VO_FIELD(VoString, Name);
    VO_FIELD(TestColorValue, Color, TestGemColor::Green);
    VO_FIELD(VoList<VoString>, Tags);
    VO_FIELD(TestReward, Reward);
    // Not a declared field: never a child.
    std::shared_ptr<VoInt> hidden = std::make_shared<VoInt>(3);
};

class TestHardLevel : public TestLevel {
public:
    VO_FIELD(VoFloat, Difficulty, 2.5f);
    // With the Max rule on a bool, true ranks above false, so a claimed level is not meant to
    // become unclaimed through a merge.
    VO_FIELD(VoBool, Claimed, false, VoMergeRule::Max);
    VO_FIELD_AS(VoDictionary<>, TestReward, Bonus);
};

// A read-only field with an explicit range, as content records declare them.
class TestRangedRecord : public VoDictionary<> {
public:
    VO_FIELD(VoReadonlyInt, Index, 0, std::make_shared<const VoValidator>(0, 100));
};

// The root of a save file: sync is on by itself.
class TestSaveRecord : public VoDictionary<> {
public:
    bool SyncEnabled() const override { return true; }

    VO_FIELD(VoInt, Level, 1);
    VO_FIELD(VoString, Name);
    // Opts out of the sync that the root turns on, so one record holds both synced and unsynced
    // fields.
    VO_FIELD(VoInt, Gems, VoFieldSyncDisabled());
    VO_FIELD(TestReward, Profile);
    VO_FIELD(VoList<VoInt>, Scores);
};

// A structural command as the patch layer hands it over.
class TestContainerCommand : public VoDictionary<>, public IVoContainerCommand {
public:
    explicit TestContainerCommand(VoContainerCommandType type, int index = 0, const char* contentJson = nullptr,
                                  int indexB = 0, std::string key = {})
        : _type(type), _index(index), _indexB(indexB), _key(std::move(key)) {
        // Without content text the pointer stays null and ContentNode() returns null, which lets a
        // test send a command that carries no content.
        if (contentJson != nullptr) _content = VoJson::Parse(contentJson).Value;
    }

    bool IsReadonly() const override { return true; }
    VoContainerCommandType ContainerCommandType() const override { return _type; }
    const boost::json::value* ContentNode() const override { return _content.get(); }
    int32_t Index() const override { return _index; }
    // Index and IndexA share one number; IndexB is separate, for commands that name two positions.
    int32_t IndexA() const override { return _index; }
    int32_t IndexB() const override { return _indexB; }
    std::string ChildKey() const override { return _key; }

private:
    VoContainerCommandType _type;
    int _index;
    int _indexB;
    std::string _key;
    std::shared_ptr<boost::json::value> _content;
};

inline boost::json::value ParseJson(const std::string& text) {
    VoJsonParseResult result = VoJson::Parse(text);
    // Text that does not parse gives JSON null, the same result as the text "null", so a typo in a
    // test shows up as a failed comparison.
    return result.Ok() ? *result.Value : boost::json::value();
}

inline std::string CompactJson(VoValue& value, VoValueSource mask = VoValueSource::Any) {
    return value.ToJsonString(0, mask);
}

// Collects the assertion messages raised while it lives.
class AssertMessages {
public:
    AssertMessages() {
        // The hook captures this object's address, which is why copying is deleted and the
        // destructor removes the hook. The destructor sets no hook rather than an earlier one, so
        // use one collector at a time.
        VoAssert::SetFailureHook([this](const std::string& message) { messages.push_back(message); });
    }
    ~AssertMessages() { VoAssert::SetFailureHook(nullptr); }
    AssertMessages(const AssertMessages&) = delete;
    AssertMessages& operator=(const AssertMessages&) = delete;

    std::vector<std::string> messages;
};
