// Start-up: the application creates the main class the shipped app config
// names and reaches the splash with the app main object; the first state
// releases the engine's logo textures.

#include <gtest/gtest.h>

#include "engine/config/appconfig/VoApplicationConfigBinding.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/app/VoPlayerManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/meta/KoStateAppMain.h"
#include "game/meta/KoStateSplashScreen.h"
#include "tests/game_flow/KoGameFlowTestSupport.h"

namespace {

// Tests either build their own machine or start the whole application; the fixture copes with
// both. Running application, hooks and player manager are shared by the process, so each test has
// to hand them back.
class KoStartupTest : public KoGameFlowTest {
protected:
    // The world is reset first, then the hooks, the player manager and its main are cleared, since
    // these outlive the fixture and would reach the next test. The base teardown comes last.
    void TearDown() override {
        platform::World::Reset();
        VoApplication::SetHooks({});
        VoPlayerManager::Instance().ResetForTests();
        VoPlayerManager::SetMain(nullptr);
        KoGameFlowTest::TearDown();
    }
    // A machine started by the test wins over the application's. The application is asked for its
    // machine only once it has a main, so before that the result is null.
    VoStateMachine* Watched() override {
        if (machine) return machine.get();
        auto app = VoApplication::LiveInstance();
        return app && app->Main() != nullptr ? app->StateMachine() : nullptr;
    }
};

TEST_F(KoStartupTest, ApplicationCreatesKoMainByNameAndReachesTheSplash) {
    // The binding goes in before the load call, because the load creates the main class from the
    // config.
    VoApplicationConfigBinding::Install();
    VoApplication::OnRuntimeMethodLoad();
    auto app = VoApplication::LiveInstance();
    ASSERT_TRUE(app);
    ASSERT_NE(dynamic_cast<KoMain*>(app->Main()), nullptr);
    // The constructor started the backend and the game-server client, before any state.
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[0], "StartBackEnd");
    EXPECT_EQ(trace[1], "TouchGameServer");
    VoStateMachine* machine = app->StateMachine();
    ASSERT_NE(machine, nullptr);
    // Runs at most 100 frames, about 1.7 seconds of game time. HasActiveState() is tested first so
    // that the peeked state is dereferenced only when there is one. Running out of frames is
    // reported by the assertions below.
    for (int i = 0; i < 100 && !(machine->HasActiveState() &&
                                 machine->TryPeekStateStack()->GetName() == KoStateSplashScreen::StateName);
         ++i)
        platform::FrameDriver::RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(machine->HasActiveState());
    auto* splash = dynamic_cast<KoStateSplashScreen*>(machine->TryPeekStateStack());
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(KoStateAppMain::IsAppMainObject(splash->DataFromPrevState()));
    // Player profiles keep a KoPlayerData.
    EXPECT_NE(VoPlayerManager::Instance().CurrentPlayer().GetData<KoPlayerData>(), nullptr);
}

TEST_F(KoStartupTest, MainMakesPlayersWithTheGamesRecord) {
    KoMain main;
    auto player = main.CreatePlayerWithId("p-7", true);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->PlayerId(), "p-7");
    EXPECT_TRUE(player->Authenticated());
    EXPECT_EQ(player->PlayerDataType().Name, platform::TypeNameOf(typeid(KoPlayerData)));
    EXPECT_EQ(main.CreateFirstState()->GetName(), "Main");
}

// Only the first two textures with a logo name go, in the engine's order;
// two of one name both go; none found still switches to the splash.
TEST_F(KoStartupTest, FirstStateUnloadsAtMostTwoLogoTextures) {
    struct Case {
        std::vector<std::string> names;
        KoTrace unloaded;
    };
    // Matching is by exact case, so "hlv logo" stays. In the third case "Other" is skipped and the
    // limit of two is reached at the first "HLV Logo", which leaves the second one loaded.
    const std::vector<Case> cases = {
        {{}, {}},
        {{"Background", "hlv logo"}, {}},
        {{"Quorvalen Logo", "Other", "HLV Logo", "HLV Logo"}, {"UnloadAsset Quorvalen Logo", "UnloadAsset HLV Logo"}},
        {{"HLV Logo", "HLV Logo"}, {"UnloadAsset HLV Logo", "UnloadAsset HLV Logo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.names));
        trace.clear();
        neighbours->textures.clear();
        for (const std::string& name : c.names) {
            auto texture = platform::Texture2D::Create(4, 4, platform::TextureFormat::RGBA32, false);
            texture->SetName(name);
            neighbours->textures.push_back(texture);
        }
        // The log count keeps growing over the cases, so only the difference from this value
        // belongs to the current one.
        const int logsBefore = LogCount("Destroying splash screen texture");
        StartMachine(std::make_shared<KoStateAppMain>());
        platform::FrameDriver::RunFrame(1.0f / 60.0f);
        KoTrace unloaded;
        // The trace also holds other calls, so only the unload entries are compared, in order.
        for (const auto& entry : trace)
            if (entry.starts_with("UnloadAsset")) unloaded.push_back(entry);
        EXPECT_EQ(unloaded, c.unloaded);
        EXPECT_EQ(LogCount("Destroying splash screen texture") - logsBefore, static_cast<int>(c.unloaded.size()));
        EXPECT_TRUE(RunUntilActive(KoStateSplashScreen::StateName));
        // The machine goes before the cleanup, and the scene fixtures are installed again so that
        // the next case can reach its splash.
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
    }
}

}  // namespace
