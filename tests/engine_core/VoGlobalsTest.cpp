/*
 * Checks a registry of shared services keyed by static type, and a locked singleton whose
 * initialisation may ask for the instance itself. The registry is one global object that outlives
 * each test, so the fixture removes the entries its tests set and gathers assertion messages
 * through a hook. The two threaded tests hold eight threads on a latch so that their requests for
 * the instance start close together.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/base/VoLockedSingleton.h"

namespace globalstest {

struct Service {
    virtual ~Service() = default;
    int value = 0;
};
struct DerivedService : Service {};
struct Unused {};

class VoGlobalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
    }
    void TearDown() override {
        // Runs after every test, also for types it never set. A service left here would break the
        // next test that expects Service to be missing.
        VoGlobals::Instance().Remove<Service>();
        VoGlobals::Instance().Remove<DerivedService>();
        VoAssert::SetFailureHook(nullptr);
    }

    template <class T>
    static std::string GetError() {
        // A successful Get yields a fixed text, so an unexpected hit fails the caller's string
        // comparison.
        try {
            VoGlobals::Instance().Get<T>();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }

    std::vector<std::string> assertions;
};

TEST_F(VoGlobalsTest, ServicesAreFoundByTheTypeTheyWereSetUnder) {
    VoGlobals& globals = VoGlobals::Instance();
    EXPECT_EQ(GetError<Service>(), "Missing global for type=globalstest::Service");
    EXPECT_THROW(globals.Get<Service>(), std::out_of_range);

    auto first = std::make_shared<Service>();
    auto second = std::make_shared<DerivedService>();
    globals.Set<Service>(first);
    // Setting the same type again replaces the entry: Get must return second, not first.
    globals.Set<Service>(second);
    EXPECT_EQ(globals.Get<Service>(), second);
    // The key is the type argument, not the object's class: a service set
    // under its base is missing under its own class, never a mistyped entry.
    EXPECT_FALSE(globals.Contains<DerivedService>());
    EXPECT_EQ(GetError<DerivedService>(), "Missing global for type=globalstest::DerivedService");
}

TEST_F(VoGlobalsTest, RemoveTakesOnlyItsOwnEntry) {
    VoGlobals& globals = VoGlobals::Instance();
    globals.Set<Service>(std::make_shared<Service>());
    // Unused was never set, so removing it must leave Service in place.
    globals.Remove<Unused>();
    EXPECT_TRUE(globals.Contains<Service>());
    globals.Remove<Service>();
    EXPECT_FALSE(globals.Contains<Service>());
    EXPECT_EQ(GetError<Service>(), "Missing global for type=globalstest::Service");
}

TEST_F(VoGlobalsTest, MissingServiceIsRefused) {
    // A null service raises one assertion and stores no entry.
    VoGlobals::Instance().Set<Service>(nullptr);
    EXPECT_EQ(assertions.size(), 1u);
    EXPECT_FALSE(VoGlobals::Instance().Contains<Service>());
}

TEST_F(VoGlobalsTest, InstanceIsOneObjectForEveryThread) {
    constexpr int kThreads = 8;
    std::vector<VoGlobals*> seen(kThreads, nullptr);
    std::latch go(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            go.arrive_and_wait();
            // Each thread writes only its own element, so no lock is needed; the joins make the
            // writes visible to the checks.
            seen[static_cast<size_t>(i)] = &VoGlobals::Instance();
        });
    }
    for (auto& thread : threads) thread.join();
    for (VoGlobals* instance : seen) EXPECT_EQ(instance, &VoGlobals::Instance());
}

// Publishes itself before its initialisation, which asks for the instance again.
struct ReentrantManager {
    // Static and never reset, so the 1 expected below covers every construction in the process.
    static inline std::atomic<int> constructed{0};
    bool initialised = false;
    ReentrantManager* seenDuringInit = nullptr;

    ReentrantManager() { ++constructed; }
    void InitializeInstance() {
        // Runs inside the creating call, so the singleton must hand back the object just
        // constructed. Waiting here for its own initialisation would hang, and building another
        // would raise constructed to 2.
        seenDuringInit = &VoLockedSingleton<ReentrantManager>::Instance();
        initialised = true;
    }
};

TEST(VoLockedSingletonTest, InitialisationMayAskForTheInstanceAgain) {
    constexpr int kThreads = 8;
    std::latch go(kThreads);
    std::atomic<int> uninitialisedSeen{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            go.arrive_and_wait();
            // Other threads wait until the creating thread has initialised it.
            if (!VoLockedSingleton<ReentrantManager>::Instance().initialised) ++uninitialisedSeen;
        });
    }
    for (auto& thread : threads) thread.join();
    ReentrantManager& manager = VoLockedSingleton<ReentrantManager>::Instance();
    EXPECT_EQ(ReentrantManager::constructed.load(), 1);
    EXPECT_EQ(manager.seenDuringInit, &manager);
    EXPECT_EQ(uninitialisedSeen.load(), 0);
    EXPECT_EQ(VoLockedSingleton<ReentrantManager>::TryGetInstance(), &manager);
}

}  // namespace globalstest
