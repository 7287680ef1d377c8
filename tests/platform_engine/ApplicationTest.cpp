/*
 * Checks the process-wide application facts by configuring them twice, first with explicit
 * settings and then with defaults, and reading them back through static getters.
 */
#include "platform/engine/Application.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ApplicationTest, ConfigureSetsFactsAndCreatesFolders) {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "quorv-platform-app-test";
    // A folder left by an earlier run would let the directory checks below pass even if Configure
    // created nothing.
    std::filesystem::remove_all(root);
    platform::ApplicationSettings settings;
    settings.productName = "Quorv";
    settings.rootFolder = root.string();
    settings.isEditor = true;
    settings.isDevelopmentBuild = true;
    platform::Application::Configure(settings);

    EXPECT_EQ(platform::Application::GetProductName(), "Quorv");
    EXPECT_EQ(platform::Application::GetDataPath(), root.string() + "/data");
    EXPECT_EQ(platform::Application::GetPersistentDataPath(), root.string() + "/persistent");
    EXPECT_EQ(platform::Application::GetTemporaryCachePath(), root.string() + "/cache");
    EXPECT_TRUE(std::filesystem::is_directory(root / "persistent"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "cache"));
    EXPECT_TRUE(platform::Application::IsEditor());
    EXPECT_TRUE(platform::Application::IsDevelopmentBuild());

    // The settings are static, so a second call must replace the first; default settings clear the
    // editor flag and move the persistent path away from this test's root.
    platform::Application::Configure(platform::ApplicationSettings{});
    EXPECT_FALSE(platform::Application::IsEditor());
    EXPECT_TRUE(platform::Application::GetPersistentDataPath().ends_with("/quorv/persistent"));
    std::filesystem::remove_all(root);
}

}  // namespace
