/*
 * Checks that main-thread queries answer by the calling thread and that the application's paths
 * come from the configured root folder. The recorded thread and the settings are process-wide, so
 * the first two tests set what they need before asserting. OnWorker runs a query on a second
 * thread, which must be told that it is not the main one.
 */
#include "engine/core/app/VoApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/engine/Application.h"

namespace {

bool OnWorker(bool (*query)()) {
    // Starts as true so that a query that never wrote its answer fails the EXPECT_FALSE checks.
    // The join must come before the return, because the worker writes to this local by reference.
    bool result = true;
    std::thread worker([&] { result = query(); });
    worker.join();
    return result;
}

TEST(VoApplicationTest, MainThreadIsUnknownUntilRecorded) {
    VoApplication::ForgetMainThreadForTests();
    EXPECT_FALSE(VoApplication::IsMainThread());
    EXPECT_FALSE(OnWorker(&VoApplication::IsMainThread));
    VoApplication::RecordMainThread();
    EXPECT_TRUE(VoApplication::IsMainThread());
    EXPECT_FALSE(OnWorker(&VoApplication::IsMainThread));
}

TEST(VoApplicationTest, ProductNameOnlyOnTheMainThread) {
    platform::ApplicationSettings settings;
    settings.productName = "Quorv Test";
    settings.rootFolder = (std::filesystem::temp_directory_path() / "quorv-core-tests").string();
    platform::Application::Configure(settings);
    VoApplication::RecordMainThread();
    EXPECT_EQ(VoApplication::ProductName(), "Quorv Test");
    // The marker text shows that the empty string was really assigned by the worker.
    std::string fromWorker = "unset";
    std::thread worker([&] { fromWorker = VoApplication::ProductName(); });
    worker.join();
    EXPECT_EQ(fromWorker, "");
    EXPECT_EQ(VoApplication::persistentDataPath(), settings.rootFolder + "/persistent");
    EXPECT_EQ(VoApplication::temporaryCachePath(), settings.rootFolder + "/cache");
    EXPECT_FALSE(VoApplication::IsEditor());
}

TEST(VoApplicationTest, AlternatePathsAreComputedOnceAndCached) {
    const std::string& first = VoApplication::AlternatePersistentDataPath();
    // The leading folders depend on the machine, so just the tail is compared.
    EXPECT_TRUE(first.ends_with("/Unversioned/SaveData/Persistent")) << first;
    platform::ApplicationSettings other;
    other.rootFolder = (std::filesystem::temp_directory_path() / "quorv-other-root").string();
    platform::Application::Configure(other);
    EXPECT_EQ(VoApplication::AlternatePersistentDataPath(), first);
    EXPECT_TRUE(VoApplication::AlternateTemporaryCachePath().ends_with("/Unversioned/SaveData/Temp"));
}

}  // namespace
