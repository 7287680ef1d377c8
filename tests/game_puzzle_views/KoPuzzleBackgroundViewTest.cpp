// The puzzle background: the current map screen's regular background under
// the view, nothing without a screen or a loadable template, and the player
// record binding's answers without a record.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <memory>
#include <string>

#include "GemViewsTestSupport.h"
#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/core/app/VoPlayerManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoPuzzleHudViewPlayerData.h"
#include "platform/engine/Preferences.h"

namespace {

// Gives the view fixed answers, so a test picks the mode and the map screen directly. The screen
// is a raw pointer that this class does not own: whoever calls Shown must keep it alive while the
// record is installed. A null screen is a valid script and is handed on as it is.
class ScriptedPlayer : public IKoPuzzleHudPlayerData {
public:
    ScriptedPlayer(std::string mode, VoGameScreenAsset* screen) : _mode(std::move(mode)), _screen(screen) {}
    std::string PuzzleMode() const override { return _mode; }
    VoGameScreenAsset* GetCurrentMapScreen() const override { return _screen; }
    int GetPowerupTotal(ConsumableType) const override { return 0; }

private:
    std::string _mode;
    VoGameScreenAsset* _screen;
};

// Lets the player manager make its player with KoPlayerData as the data type; the fixture
// registers it through SetMain.
class GameMain : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
    }
};

class KoPuzzleBackgroundViewTest : public GemViewsTest {
protected:
    void SetUp() override {
        GemViewsTest::SetUp();
        // Maps the guids used by the configs below to files and templates. A path before which
        // "views:" stands names a template that SetUp adds, while "g-gone" points into "ghosts:",
        // for which SetUp adds none.
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({"ConfigSingletons": {},
            "KeyedAssets": {"PelloraConfig": "g-main"}, "LookupTable": {
            "g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig",
            "g-1": "Assets/StreamingAssets/Config/Puzzles/Level1.voconfig",
            "g-t": "Assets/StreamingAssets/Config/Tests/TestA.voconfig",
            "g-screen": "Assets/StreamingAssets/Config/Screens/Map.voconfig",
            "g-bare": "Assets/StreamingAssets/Config/Screens/Bare.voconfig",
            "g-regular": "views:Assets/Views/Regular.template",
            "g-hard": "views:Assets/Views/Hard.template",
            "g-gone": "ghosts:Assets/Views/Gone.template"}})");
        // The player's current main level is hard, the current test level is not.
        folders.Packaged("Config/PelloraConfig.voconfig", R"({"UseHardLevelSettings": true,
            "LevelTable": {"Level1": "g-1", "TestA": "g-t"}, "TestLevelKeys": ["TestA"]})");
        folders.Packaged("Config/Puzzles/Level1.voconfig", R"({"LevelName": "One", "IsHard": true})");
        folders.Packaged("Config/Tests/TestA.voconfig", R"({"LevelName": "Test"})");
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        // The manager gets the address of a fixture member, which is why TearDown sets it back to
        // null before the fixture goes.
        VoPlayerManager::SetMain(&main);
        VoPlayerManager::Instance().ResetForTests();
        folders.Packaged("Config/Screens/Map.voconfig", R"({"Scenes": ["g-none"],
            "PuzzleBackgroundTemplateRegular": "g-regular", "PuzzleBackgroundTemplateHard": "g-hard"})");
        folders.Packaged("Config/Screens/Bare.voconfig", R"({"Scenes": ["g-none"],
            "PuzzleBackgroundTemplateRegular": "g-gone"})");
        // Assets and parsed JSON kept from an earlier test would hide the files packaged above, so
        // both caches are emptied after the last file is in place.
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        ProvideMixer();
        // The lambda copies the pointer, not the text; that holds because the names are string
        // literals and outlive the loop.
        for (const char* name : {"Regular", "Hard"})
            AddTemplate(name, platform::MakeTemplate([name] { return platform::SceneObject::Create(name); }));
    }
    // Undoes SetUp before the base class does its own clean-up: first the installed record, then
    // the player, then the creator that points into this fixture.
    void TearDown() override {
        IKoPuzzleHudPlayerData::Install(nullptr);
        VoPlayerManager::Instance().ResetForTests();
        VoPlayerManager::SetMain(nullptr);
        GemViewsTest::TearDown();
    }

    // Decodes from a bare guid instead of an object, so the screen's content comes through the
    // lookup table, as "g-screen" leads to Map.voconfig.
    std::unique_ptr<VoGameScreenAsset> Screen(const std::string& guid) {
        auto screen = std::make_unique<VoGameScreenAsset>(VoValidityChecks::Default);
        screen->Decode(boost::json::value(guid), VoValueSource::AppBundle);
        return screen;
    }
    // The names of the view's children once it has woken.
    std::vector<std::string> Shown(const std::string& mode, VoGameScreenAsset* screen) {
        // The record must be in place before Make, because the view picks its background as it
        // wakes. Each call replaces the record of the call before.
        IKoPuzzleHudPlayerData::Install(std::make_unique<ScriptedPlayer>(mode, screen));
        auto view = Make<KoPuzzleBackgroundView>("Background", {});
        std::vector<std::string> names;
        for (const auto& child : view->GetSceneObject()->GetChildren()) names.push_back(child->GetName());
        return names;
    }

    GameMain main;
};

TEST_F(KoPuzzleBackgroundViewTest, TheMapScreensBackgroundForTheCurrentLevelShowsUnderTheView) {
    // The screen is held here for the whole loop, since the installed records keep a bare pointer
    // to it.
    auto screen = Screen("g-screen");
    // The shelf lists no level, and an unknown mode names none.
    for (auto [mode, background] : std::vector<std::pair<std::string, std::string>>{
             {"Main", "Hard"}, {"Test", "Regular"}, {"Shelf", "Regular"}, {"Elsewhere", "Regular"}}) {
        SCOPED_TRACE(mode);
        const std::vector<std::string> shown = Shown(mode, screen.get());
        ASSERT_EQ(shown.size(), 1u);
        // Finding the name at position 0 is a "starts with" check, so a suffix on the created
        // object's name does not matter.
        EXPECT_EQ(shown[0].rfind(background, 0), 0u) << shown[0];
    }
    EXPECT_EQ(TakeAssertions(), std::vector<std::string>{});
}

TEST_F(KoPuzzleBackgroundViewTest, WithoutAScreenOrALoadableTemplateNothingShows) {
    // With no screen there is nowhere to look up a template. The bare screen fails further on:
    // level One is hard, but Bare.voconfig lists no hard template, and its regular one is
    // "g-gone", for which no template was added.
    EXPECT_TRUE(Shown("Main", nullptr).empty());
    auto bare = Screen("g-bare");
    EXPECT_TRUE(Shown("Main", bare.get()).empty());
}

}  // namespace
