/*
 * Loads the real content folder through the localization manager with German as the device
 * language, then compares the two tables and resolves a few texts through the registered manager.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PresentationTestSupport.h"
#include "engine/config/text/VoDisplayText.h"
#include "engine/presentation/VoLocalizationManager.h"

namespace {

// The shipped languages and tables load cleanly, and a German device shows
// the German texts of the shipped content's English texts.
TEST(ShippedTextTablesTest, LoadCleanlyAndTranslate) {
    PresentationFolders folders("German");
    // Replaces the temporary streaming root that `folders` has just set, so this has to come after
    // it and before the manager loads anything.
    platform::PackagedContent::SetStreamingAssetsRoot(QUORV_CONTENT_DIR);
    PresentationLogCapture log;
    auto manager = std::make_shared<VoLocalizationManager>();
    ASSERT_GE(manager->Languages()->Languages->Count(), 2);
    EXPECT_EQ(manager->DefaultLanguageInfo()->Id(), "en-US");
    EXPECT_EQ(manager->CurrentLanguageInfo()->Id(), "de-DE");
    manager->EnsureTextIsLoaded();
    for (const std::string& line : log.sink->Texts())
        EXPECT_EQ(line.find("Display text table"), std::string::npos) << line;

    const VoDisplayTextTable& english = *manager->DefaultLanguageTable()->Text;
    const VoDisplayTextTable& german = *manager->CurrentLanguageTable()->Text;
    EXPECT_GT(english.Count(), 20);
    // The two loops together demand equal key sets: a key missing on either side is reported by
    // name.
    for (const std::string& key : german.Keys()) EXPECT_TRUE(english.ContainsKey(key)) << key;
    for (const std::string& key : english.Keys()) EXPECT_TRUE(german.ContainsKey(key)) << key;

    IVoLocalization::Register(manager);
    EXPECT_EQ(VoDisplayText("Spin").LocalizedText(), "Drehen");
    EXPECT_EQ(VoDisplayText("Error").LocalizedText(), "Fehler");
    EXPECT_EQ(VoDisplayText("x", "Level1.Intro", "tf-1a2b3c4d5e6f7081").LocalizedText(),
              "Reihe drei Edelsteine einer Farbe auf.");
    // The registration is global, so it is dropped before the test's own reference to the manager
    // ends.
    IVoLocalization::Register(nullptr);
}

}  // namespace
