#include "engine/config/values/VoValueBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

// A list of parts decoded as a file's content is, each part a record in a
// block of its own cut from the thread's slab: more than a slab's worth, so
// that the parts' blocks span several slabs.
std::shared_ptr<BlockRecord> DecodedWithParts(int parts) {
    std::string text = R"({"Id":7,"Title":"many","Parts":[)";
    for (int i = 0; i < parts; ++i) {
        text += (i == 0 ? "" : ",") + std::string(R"({"Count":)") + std::to_string(i) + R"(,"Name":"part )" +
                std::to_string(i) + R"( with a name longer than a short text"})";
    }
    text += "]}";
    auto record = VoConfigUtils::CreateInstance<BlockRecord>();
    const VoDecodeSlabScope slabs;
    record->Decode(boost::json::parse(text), VoValueSource::AppBundle);
    return record;
}

TEST(VoValueBlockTest, DecodedValuesKeptPastTheirTreeStayWholeOnAnyThread) {
    constexpr int kParts = 200;
    std::shared_ptr<BlockRecord> record = DecodedWithParts(kParts);
    ASSERT_EQ(record->Parts->Count(), kParts);
    // Parts from the first, a middle and the last slab outlive the tree.
    std::shared_ptr<VoValue> first = record->Parts->Items().at(0);
    std::shared_ptr<VoValue> middle = record->Parts->Items().at(kParts / 2);
    std::shared_ptr<VoValue> last = record->Parts->Items().at(kParts - 1);
    record.reset();
    auto* firstPart = static_cast<BlockPart*>(first.get());
    EXPECT_EQ(firstPart->Count->Value(), 0);
    firstPart->Name->SetValue("renamed");
    EXPECT_EQ(firstPart->Name->Value(), "renamed");
    EXPECT_EQ(static_cast<BlockPart*>(middle.get())->Count->Value(), kParts / 2);
    std::thread([held = std::move(middle)]() mutable { held.reset(); }).join();
    EXPECT_EQ(static_cast<BlockPart*>(last.get())->Name->Value(),
              "part " + std::to_string(kParts - 1) + " with a name longer than a short text");
    first.reset();
    last.reset();

    // Decoded on a thread that ends before the values go.
    std::shared_ptr<BlockRecord> fromThread;
    std::thread([&] { fromThread = DecodedWithParts(kParts); }).join();
    EXPECT_EQ(fromThread->Parts->Count(), kParts);
    EXPECT_EQ(fromThread->ToJsonString(0, VoValueSource::AppBundle),
              DecodedWithParts(kParts)->ToJsonString(0, VoValueSource::AppBundle));
    fromThread.reset();
}

// A block that does not fit in the end of the thread's slab starts another
// slab; that end still takes a smaller block cut after it. Every block stays
// whole until freed, in whichever slab it was cut from.
TEST(VoValueBlockTest, TheEndOfASlabTakesASmallerBlockCutLater) {
    constexpr std::size_t kLarge = 2000;
    constexpr std::size_t kSmall = 48;
    // On a thread of its own: no slab of earlier cuts.
    std::thread([] {
        const VoDecodeSlabScope slabs;
        std::vector<VoValueBlock*> blocks;
        const auto cut = [&](std::size_t capacity) {
            VoValueBlock* block = VoValueBlock::Create(capacity);
            std::memset(block->Allocate(capacity, 8), static_cast<int>(blocks.size()), capacity);
            blocks.push_back(block);
            return reinterpret_cast<const unsigned char*>(block);
        };
        // Large blocks until one lands away from the one before: a new slab.
        const std::size_t step = (sizeof(VoValueBlock) + kLarge + 15) & ~std::size_t{15};
        const unsigned char* previous = cut(kLarge);
        const unsigned char* endOfSlab = nullptr;
        while (endOfSlab == nullptr && blocks.size() < 64) {
            const unsigned char* block = cut(kLarge);
            if (block != previous + step) endOfSlab = previous + step;
            previous = block;
        }
        ASSERT_NE(endOfSlab, nullptr);
        EXPECT_EQ(cut(kSmall), endOfSlab);
        EXPECT_EQ(cut(kLarge), previous + step) << "the new slab goes on";
        // Freed last first: the older slab outlives the newer one's blocks.
        for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) (*block)->Publish(0);
    }).join();
}

// Every block cut so far from the slab being cut, freed on another thread,
// leaves the slab to the cutting thread: later blocks go on in it, and it is
// freed once the thread has left it and the last of them is gone, whether
// that block goes before or after the thread leaves.
TEST(VoValueBlockTest, TheSlabBeingCutOutlivesEveryBlockFreedBeforeTheThreadLeavesIt) {
    constexpr std::size_t kCapacity = 96;
    for (const bool lastGoesFirst : {false, true}) {
        VoValueBlock* kept = nullptr;
        std::thread([&] {
            const VoDecodeSlabScope slabs;
            std::vector<VoValueBlock*> blocks;
            for (int i = 0; i < 8; ++i) blocks.push_back(VoValueBlock::Create(kCapacity));
            const std::size_t step =
                reinterpret_cast<const unsigned char*>(blocks[1]) - reinterpret_cast<const unsigned char*>(blocks[0]);
            std::thread([&] {
                for (VoValueBlock* block : blocks) block->Publish(0);
            }).join();
            VoValueBlock* next = VoValueBlock::Create(kCapacity);
            EXPECT_EQ(reinterpret_cast<const unsigned char*>(next),
                      reinterpret_cast<const unsigned char*>(blocks.back()) + step);
            std::memset(next->Allocate(kCapacity, 8), 0x5A, kCapacity);
            next->Publish(1);
            kept = next;
            if (lastGoesFirst) kept->Release();
        }).join();
        if (!lastGoesFirst) kept->Release();
    }
}

// Fields that wait until a document names them.
class WaitingPart : public VoDictionary<> {
public:
    VO_FIELD(VoInt, First, 1);
    VO_FIELD(VoString, Second);
    VO_FIELD(VoInt, Third, 3, VoValidityChecks::Positive);
    VO_FIELD(VoString, Fourth, VoValidityChecks::Optional);
};

std::string Described(VoDictionaryBase& record) {
    std::string text = std::to_string(record.PendingFieldCount()) + " waiting;";
    for (const auto& entry : record.StoredTable()->Entries()) {
        text += " " + entry->Key() + "=" + std::to_string(static_cast<int>(entry->Source()));
    }
    record.Validate(VoValidationMode::Silent, true);
    return text + "; " + record.ToJsonString(0, VoValueSource::Any) + "; " + record.GetValidationMessage(true);
}

// A record built in a block takes there the table room its class's earlier
// decodes wanted, and decodes as one built without that room: documents that
// name more members than any before (the table then moves to its decode's
// block as it did), fewer, none, and members that are no fields.
TEST(VoValueBlockTest, ARecordBuiltInABlockDecodesIntoTheRoomItsClassWanted) {
    const char* const documents[] = {
        R"({"First":5})",
        R"({"First":5,"Second":"b","Extra":1,"Fourth":"d"})",
        R"({"Third":-7})",
        R"({"Fourth":"x","First":2,"Third":3,"Second":"a long text past the short ones","More":[1],"Last":true})",
        R"({})",
        R"({"Second":"b","First":"not a number"})",
    };
    for (int round = 0; round < 2; ++round) {
        for (const char* document : documents) {
            auto inBlock = VoConfigUtils::CreateInstance<WaitingPart>();
            auto onHeap = std::make_shared<WaitingPart>();
            inBlock->Decode(boost::json::parse(document), VoValueSource::AppBundle);
            onHeap->Decode(boost::json::parse(document), VoValueSource::AppBundle);
            EXPECT_EQ(inBlock->DecodeException() != nullptr, onHeap->DecodeException() != nullptr) << document;
            EXPECT_EQ(Described(*inBlock), Described(*onHeap)) << document;
        }
    }
    // Past the first decodes, a document like the last ones decodes into
    // the table's room in the record's own block.
    auto record = VoConfigUtils::CreateInstance<WaitingPart>();
    const std::size_t learned = VoValueBlockSizeOf<WaitingPart>().load();
    record->Decode(boost::json::parse(R"({"First":4,"Second":"s"})"), VoValueSource::AppBundle);
    const auto* entries = static_cast<const void*>(record->StoredTable()->Entries().data());
    EXPECT_GT(entries, static_cast<const void*>(record.get()));
    EXPECT_LT(entries, static_cast<const void*>(reinterpret_cast<const char*>(record.get()) + learned));
}

TEST(VoValueBlockTest, MadeOutsideABlockValuesUseTheHeap) {
    EXPECT_EQ(VoValueBlockScope::Current(), nullptr);
    auto record = std::make_shared<BlockRecord>();
    record->Id->SetValue(2);
    EXPECT_EQ(record->Id->Value(), 2);
}

}  // namespace
