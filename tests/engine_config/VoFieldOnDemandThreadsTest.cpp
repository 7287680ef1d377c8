// Fields built on demand reached from many threads at once: a loaded record
// shared by workers builds its waiting fields concurrently. Every reader must
// see what it would see in a record built whole, and the walks must not race
// with the builds (run under ThreadSanitizer by scripts/tsan.sh).

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonDom.h"

namespace {

class SharedPart : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Count, 1);
    VO_FIELD(VoInt, Weight, 5, VoValidityChecks::Optional);
    VO_FIELD(VoBool, Flag, true);
};

// Wide enough that a save reads ahead of the child it writes.
class SharedRecord : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Id);
    VO_FIELD(SharedPart, P0);
    VO_FIELD(SharedPart, P1);
    VO_FIELD(SharedPart, P2);
    VO_FIELD(SharedPart, P3);
    VO_FIELD(SharedPart, P4);
    VO_FIELD(SharedPart, P5);
    VO_FIELD(SharedPart, P6);
    VO_FIELD(SharedPart, P7);
    VO_FIELD(SharedPart, P8);
    VO_FIELD(SharedPart, P9);
    VO_FIELD(SharedPart, P10);
    VO_FIELD(SharedPart, P11);
    VO_FIELD(SharedPart, P12);
    VO_FIELD(SharedPart, P13);
    VO_FIELD(SharedPart, P14);
    VO_FIELD(SharedPart, P15);
    VO_FIELD(SharedPart, P16);
    VO_FIELD(SharedPart, P17);
    VO_FIELD(SharedPart, P18);
    VO_FIELD(SharedPart, P19);
    VO_FIELD(SharedPart, P20);
    VO_FIELD(SharedPart, P21);
    VO_FIELD(SharedPart, P22);
    VO_FIELD(SharedPart, P23);
    VO_FIELD(VoList<SharedPart>, Parts);
    VO_FIELD(VoInt, Last, 9, VoMergeRule::Max);
};

// Names a few parts and leaves most fields waiting; the run-time keys give
// the table more entries than a linear lookup covers.
constexpr const char* kDocument = R"({"Id":4,"P3":{"Count":7},"P20":{"Flag":false},"Parts":[{"Count":2},{}],)"
                                  R"("x0":0,"x1":1,"x2":2,"x3":3,"x4":4,"x5":5,"x6":6,"x7":7,"x8":8,"x9":9})";

std::shared_ptr<SharedRecord> Decoded() {
    auto record = std::make_shared<SharedRecord>();
    record->Decode(boost::json::parse(kDocument), VoValueSource::AppBundle);
    return record;
}

SharedPart& PartAt(SharedRecord& record, int index) {
    VoValue* child = record.FindChild("P" + std::to_string(index % 24));
    return *static_cast<SharedPart*>(child);
}

using Reader = std::function<std::string(SharedRecord&, int)>;

// What each thread does; thread i runs reader i % size.
const std::vector<Reader>& Readers() {
    static const std::vector<Reader> readers = {
        [](SharedRecord& r, int) { return r.ToJsonString(0, VoValueSource::Any); },
        [](SharedRecord& r, int i) { return std::to_string(PartAt(r, i).Count->Value()); },
        [](SharedRecord& r, int i) { return std::to_string(PartAt(r, i * 7).Weight->Value()); },
        [](SharedRecord& r, int) { return std::to_string(r.Last->Value()) + std::to_string(r.P11->Flag->Value()); },
        [](SharedRecord& r, int i) {
            const VoValue* found = r.FindChild("x" + std::to_string(i % 10));
            return found != nullptr ? found->ToString() : std::string("none");
        },
        [](SharedRecord& r, int) {
            std::string text;
            r.IterateValues([&text](VoValue* value) {
                text += value->KeyPath() + "=" + value->ToString() + " ";
                return true;
            });
            return text;
        },
        [](SharedRecord& r, int i) { return PartAt(r, i + 5).ToJsonString(0, VoValueSource::Any); },
        [](SharedRecord& r, int) {
            std::string text;
            for (const std::string& key : r.Keys()) text += key + " ";
            return text + std::to_string(r.Count());
        },
        [](SharedRecord& r, int) {
            std::optional<boost::json::value> node = r.Encode(VoValueSource::Any);
            return node ? boost::json::serialize(*node) : std::string("none");
        },
        [](SharedRecord& r, int i) {
            auto* parts = r.Parts.get();
            return std::to_string(parts->Count()) + parts->ToJsonString(0, VoValueSource::Any) +
                   std::to_string(PartAt(r, i + 11).Flag->Value());
        },
    };
    return readers;
}

TEST(VoFieldOnDemandThreadsTest, ManyThreadsReachingWaitingFieldsOfOneRecordSeeItAsBuiltWhole) {
    constexpr int kThreads = 16;
    constexpr int kRounds = 40;
    const std::vector<Reader>& readers = Readers();

    // The answers of a record built whole, one thread at a time.
    std::vector<std::string> expected(kThreads);
    for (int i = 0; i < kThreads; ++i) {
        auto whole = Decoded();
        whole->BuildPendingFields();
        for (int p = 0; p < 24; ++p) PartAt(*whole, p).BuildPendingFields();
        expected[i] = readers[i % readers.size()](*whole, i);
    }

    for (int round = 0; round < kRounds; ++round) {
        auto shared = Decoded();
        ASSERT_GT(shared->PendingFieldCount(), 20);
        std::atomic<int> ready{0};
        std::vector<std::string> seen(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                // All start together, so that the first reaches overlap.
                ready.fetch_add(1);
                while (ready.load() < kThreads) std::this_thread::yield();
                seen[i] = readers[i % readers.size()](*shared, i);
            });
        }
        for (std::thread& thread : threads) thread.join();
        for (int i = 0; i < kThreads; ++i) ASSERT_EQ(seen[i], expected[i]) << "round " << round << ", thread " << i;
        EXPECT_EQ(shared->ToJsonString(4, VoValueSource::Any), Decoded()->ToJsonString(4, VoValueSource::Any));
    }
}

}  // namespace
