#include "engine/config/values/VoValueBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/config/containers/VoConfigUtils.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoValidator.h"

namespace {

// A validator among a field's arguments is not kept for later: these fields
// are built with their record, in its block.
std::shared_ptr<const VoValidator> WithRecord() { return VoValidator::GetCachedValidator(VoValidityChecks::Default); }

class BlockPart : public VoDictionary<> {
public:
    using VoDictionary::VoDictionary;
    VO_FIELD(VoInt, Count, 1, WithRecord());
    VO_FIELD(VoString, Name, WithRecord());
};

class BlockRecord : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Id, WithRecord());
    VO_FIELD(VoString, Title, WithRecord());
    VO_FIELD(BlockPart, Part, WithRecord());
    VO_FIELD(VoList<BlockPart>, Parts, WithRecord());
};

// A value whose construction fails while the flag is set.
bool gFailConstruction = false;

class FailingValue : public VoInt {
public:
    explicit FailingValue(std::shared_ptr<const VoValidator> validator) : VoInt(0, std::move(validator)) {
        if (gFailConstruction) throw std::runtime_error("no room for this value");
    }
};

class FailingRecord : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Before, 1);
    VO_FIELD(FailingValue, Failing, WithRecord());
    VO_FIELD(VoString, After);
};

bool Near(const void* a, const void* b, std::size_t distance) {
    const auto x = reinterpret_cast<std::uintptr_t>(a);
    const auto y = reinterpret_cast<std::uintptr_t>(b);
    return (x > y ? x - y : y - x) < distance;
}

TEST(VoValueBlockTest, LaterInstancesHoldTheirDeclaredValuesBesideTheRecord) {
    VoConfigUtils::CreateInstance<BlockRecord>();
    const std::size_t learned = VoValueBlockSizeOf<BlockRecord>().load();
    ASSERT_GT(learned, sizeof(BlockRecord) + sizeof(BlockPart));

    auto record = VoConfigUtils::CreateInstance<BlockRecord>();
    for (const VoValue* value :
         {static_cast<const VoValue*>(record->Id.get()), static_cast<const VoValue*>(record->Title.get()),
          static_cast<const VoValue*>(record->Part.get()), static_cast<const VoValue*>(record->Parts.get()),
          static_cast<const VoValue*>(record->Part->Count.get()),
          static_cast<const VoValue*>(record->Part->Name.get())}) {
        EXPECT_TRUE(Near(value, record.get(), learned)) << value->Key();
    }
    // Built in a block or not, a record behaves the same.
    record->Decode(boost::json::parse(R"({"Id":4,"Title":"t","Part":{"Count":2},"Parts":[{"Name":"a"},{"Count":3}]})"),
                   VoValueSource::AppBundle);
    ASSERT_EQ(record->DecodeException(), nullptr);
    EXPECT_EQ(record->ToJsonString(0, VoValueSource::Any),
              R"({"Id":4,"Title":"t","Part":{"Count":2},"Parts":[{"Count":1,"Name":"a"},{"Count":3}]})");
    EXPECT_EQ(VoValueBlockScope::Current(), nullptr);
}

TEST(VoValueBlockTest, ValuesKeptPastTheirRecordStayWhole) {
    std::shared_ptr<VoString> title;
    std::shared_ptr<BlockPart> part;
    {
        auto record = VoConfigUtils::CreateInstance<BlockRecord>();
        record->Title->SetValue(std::string("kept"));
        record->Part->Count->SetValue(9);
        title = record->Title.Shared();
        part = record->Part.Shared();
    }
    EXPECT_EQ(title->Value(), "kept");
    EXPECT_EQ(title->Container(), nullptr);
    EXPECT_EQ(part->Container(), nullptr);
    EXPECT_EQ(part->Count->Value(), 9);
    EXPECT_EQ(part->Count->Container(), part.get());
    // A replaced field value goes while the record lives on.
    part->Set("Count", std::make_shared<VoInt>(5), VoValueSource::UnsavedChanges, true);
    EXPECT_EQ(part->GetInt("Count")->Value(), 5);
}

TEST(VoValueBlockTest, WhatDoesNotFitGoesToTheHeapAndTheNextBlockIsBigEnough) {
    VoConfigUtils::CreateInstance<BlockRecord>();
    VoConfigUtils::CreateInstance<BlockRecord>();
    std::atomic<uint32_t>& learned = VoValueBlockSizeOf<BlockRecord>();
    const uint32_t needed = learned.load();
    learned.store(8);
    auto cramped = VoConfigUtils::CreateInstance<BlockRecord>();
    cramped->Decode(boost::json::parse(R"({"Id":1,"Part":{"Name":"p"}})"), VoValueSource::AppBundle);
    EXPECT_EQ(cramped->Part->Name->Value(), "p");
    EXPECT_EQ(learned.load(), needed);
}

TEST(VoValueBlockTest, AFailedConstructionLeavesNothingBehind) {
    gFailConstruction = true;
    EXPECT_THROW(VoConfigUtils::CreateInstance<FailingRecord>(), std::runtime_error);
    EXPECT_THROW(VoConfigUtils::CreateInstance<FailingRecord>(), std::runtime_error);
    gFailConstruction = false;
    EXPECT_EQ(VoValueBlockScope::Current(), nullptr);
    auto record = VoConfigUtils::CreateInstance<FailingRecord>();
    EXPECT_EQ(record->Before->Value(), 1);
}

TEST(VoValueBlockTest, TheLastHolderFreesTheBlockOnAnyThread) {
    VoConfigUtils::CreateInstance<BlockRecord>();
    // The record goes on another thread, its last value on this one.
    auto record = VoConfigUtils::CreateInstance<BlockRecord>();
    std::shared_ptr<VoInt> id = record->Id.Shared();
    std::thread([held = std::move(record)]() mutable { held.reset(); }).join();
    id->SetValue(3);
    EXPECT_EQ(id->Value(), 3);
    id.reset();
    // And the other way round.
    record = VoConfigUtils::CreateInstance<BlockRecord>();
    std::shared_ptr<VoString> title = record->Title.Shared();
    record.reset();
    std::thread([held = std::move(title)]() mutable { held.reset(); }).join();
}

TEST(VoValueBlockTest, MadeOutsideABlockValuesUseTheHeap) {
    EXPECT_EQ(VoValueBlockScope::Current(), nullptr);
    auto record = std::make_shared<BlockRecord>();
    record->Id->SetValue(2);
    EXPECT_EQ(record->Id->Value(), 2);
}

}  // namespace
