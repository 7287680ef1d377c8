/*
 * Loads and unloads scenes through builders registered under a path, both at once and spread over
 * frames, and checks what is loaded, which scene is active and what gets logged. The fixture
 * registers two small scenes and swaps in a capturing log sink. Asynchronous work advances only
 * when a test runs a frame, so each step can be counted. World, scene loading, screen and device
 * state is static, so it has to be reset around the tests that use it.
 */
#include <memory>

#include "EngineTestSupport.h"
#include "platform/engine/Device.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/SceneLoading.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Texture2D.h"

namespace {

using namespace platform;

class SceneLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing here as well as in TearDown means no scene is loaded at the start, whatever ran
        // before. The checks on which scene becomes active depend on that.
        World::Reset();
        SceneLoading::Reset();
        _sink = std::make_shared<CapturingLogSink>();
        // SetSink returns the sink it replaces. It is kept so that TearDown can put it back;
        // otherwise later tests would log into this fixture's sink.
        _previous = PlatformLog::SetSink(_sink);
        SceneLoading::RegisterScene("Assets/Scenes/Menu.scene", [](Scene& scene) {
            SceneObject::Create("MenuRoot", &scene);
            SceneObject::Create("MenuSecond", &scene);
        });
        // The trailing 3 is the number of frames an asynchronous load of this scene takes. The
        // frame counts in the tests below rely on it.
        SceneLoading::RegisterScene(
            "Assets/Scenes/Map.scene", [](Scene& scene) { SceneObject::Create("MapRoot", &scene); }, 3);
    }
    void TearDown() override {
        World::Reset();
        SceneLoading::Reset();
        PlatformLog::SetSink(_previous);
    }
    // Asynchronous operations are counted in frames here, so the tests depend on the number of
    // calls and not on the 0.02 seconds.
    static void Frame() { FrameDriver::RunFrame(0.02f); }

    std::shared_ptr<CapturingLogSink> _sink;
    std::shared_ptr<LogSink> _previous;
};

TEST_F(SceneLoadingTest, SynchronousLoadBuildsTheSceneAtOnce) {
    Scene* menu = SceneLoading::LoadScene("Assets/Scenes/Menu.scene", LoadSceneMode::Additive);
    ASSERT_NE(menu, nullptr);
    // The name comes from the path, without folders and extension: "Assets/Scenes/Menu.scene"
    // becomes "Menu".
    EXPECT_EQ(menu->GetName(), "Menu");
    EXPECT_EQ(menu->GetPath(), "Assets/Scenes/Menu.scene");
    ASSERT_EQ(menu->GetRootObjects().size(), 2u);
    EXPECT_EQ(menu->GetRootObjects()[0]->GetName(), "MenuRoot");
    EXPECT_EQ(SceneLoading::GetSceneByPath("Assets/Scenes/Menu.scene"), menu);
    // The first loaded scene becomes active; an additive one after it does not.
    EXPECT_EQ(World::GetActiveScene(), menu);
    Scene* map = SceneLoading::LoadScene("Assets/Scenes/Map.scene", LoadSceneMode::Additive);
    EXPECT_EQ(World::GetActiveScene(), menu);
    EXPECT_EQ(World::GetLoadedScenes().size(), 2u);

    // Single replaces every other scene and becomes active.
    Scene* single = SceneLoading::LoadScene("Assets/Scenes/Menu.scene", LoadSceneMode::Single);
    ASSERT_NE(single, nullptr);
    // Menu was already loaded, yet the list holds just the new scene, so a single load also
    // replaces an earlier load of the same path. The pointers menu and map must not be used from
    // here on.
    EXPECT_EQ(World::GetLoadedScenes(), std::vector<Scene*>{single});
    EXPECT_EQ(World::GetActiveScene(), single);
    EXPECT_EQ(SceneLoading::GetSceneByPath("Assets/Scenes/Map.scene"), nullptr);
    (void)map;
}

TEST_F(SceneLoadingTest, UnknownPathIsRefusedWithAnError) {
    EXPECT_EQ(SceneLoading::LoadScene("Assets/Nope.scene", LoadSceneMode::Additive), nullptr);
    EXPECT_EQ(SceneLoading::LoadSceneAsync("Assets/Nope.scene", LoadSceneMode::Additive), nullptr);
    // Counted before the unload calls, so the 2 stands for one error from each refused load.
    EXPECT_EQ(_sink->Texts().size(), 2u);
    EXPECT_EQ(SceneLoading::UnloadSceneAsync("Assets/Nope.scene"), nullptr);
    EXPECT_FALSE(SceneLoading::UnloadScene("Assets/Nope.scene"));
    // A bad registration throws, unlike an unknown path, which gives null or false.
    EXPECT_THROW(SceneLoading::RegisterScene("", [](Scene&) {}), std::invalid_argument);
    EXPECT_THROW(SceneLoading::RegisterScene("Assets/X.scene", nullptr), std::invalid_argument);
}

TEST_F(SceneLoadingTest, AsynchronousLoadHoldsAtPointNineUntilActivationIsAllowed) {
    auto operation = SceneLoading::LoadSceneAsync("Assets/Scenes/Map.scene", LoadSceneMode::Additive);
    ASSERT_NE(operation, nullptr);
    // This must come before the frames run, since activation is allowed by default and the load
    // would complete on its third frame.
    operation->SetAllowSceneActivation(false);
    // Five frames are more than the three the scene needs, so it is the hold that keeps the scene
    // out and not unfinished loading.
    for (int frame = 0; frame < 5; ++frame) {
        Frame();
        EXPECT_EQ(SceneLoading::GetSceneByPath("Assets/Scenes/Map.scene"), nullptr);
        EXPECT_FALSE(operation->IsDone());
    }
    EXPECT_FLOAT_EQ(operation->GetProgress(), AsyncOperation::HeldProgress);
    operation->SetAllowSceneActivation(true);
    // The loading part is already over, so one frame is enough to activate the scene.
    Frame();
    EXPECT_TRUE(operation->IsDone());
    Scene* map = SceneLoading::GetSceneByPath("Assets/Scenes/Map.scene");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetRootObjects()[0]->GetName(), "MapRoot");
}

TEST_F(SceneLoadingTest, AsynchronousLoadTakesTheRegisteredFrames) {
    auto operation = SceneLoading::LoadSceneAsync("Assets/Scenes/Map.scene", LoadSceneMode::Additive);
    Frame();
    Frame();
    // After two of three frames the progress is still below the held value. The third frame
    // finishes and activates in one go.
    EXPECT_LT(operation->GetProgress(), AsyncOperation::HeldProgress);
    EXPECT_EQ(SceneLoading::GetSceneByPath("Assets/Scenes/Map.scene"), nullptr);
    Frame();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_NE(SceneLoading::GetSceneByPath("Assets/Scenes/Map.scene"), nullptr);
}

TEST_F(SceneLoadingTest, AsynchronousUnloadCompletesNextFrameAndOnlyOnce) {
    Scene* menu = SceneLoading::LoadScene("Assets/Scenes/Menu.scene", LoadSceneMode::Additive);
    // Holding the root keeps the object in memory, so it can still be asked whether it was
    // destroyed after its scene is gone.
    auto root = menu->GetRootObjects()[0];
    auto unload = SceneLoading::UnloadSceneAsync("Assets/Scenes/Menu.scene");
    ASSERT_NE(unload, nullptr);
    // A second request for a scene whose unload is pending is refused with null. The scene itself
    // stays loaded and can be found until the next frame.
    EXPECT_EQ(SceneLoading::UnloadSceneAsync("Assets/Scenes/Menu.scene"), nullptr);
    EXPECT_EQ(SceneLoading::GetSceneByPath("Assets/Scenes/Menu.scene"), menu);
    Frame();
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(SceneLoading::GetSceneByPath("Assets/Scenes/Menu.scene"), nullptr);
    EXPECT_TRUE(root->IsDestroyed());
    // It was the only loaded scene, so none is left to become active.
    EXPECT_EQ(World::GetActiveScene(), nullptr);

    // The path can be loaded again after an unload. The synchronous unload takes effect without a
    // frame.
    SceneLoading::LoadScene("Assets/Scenes/Menu.scene", LoadSceneMode::Additive);
    EXPECT_TRUE(SceneLoading::UnloadScene("Assets/Scenes/Menu.scene"));
    EXPECT_EQ(SceneLoading::GetSceneByPath("Assets/Scenes/Menu.scene"), nullptr);
}

TEST_F(SceneLoadingTest, UnloadUnusedAssetsIsCountedAndCompletesNextFrame) {
    auto operation = SceneLoading::UnloadUnusedAssets();
    EXPECT_FALSE(operation->IsDone());
    Frame();
    EXPECT_TRUE(operation->IsDone());
    // SetUp reset the counter, so this is exactly the one call above.
    EXPECT_EQ(SceneLoading::GetUnloadUnusedAssetsCount(), 1);
}

TEST_F(SceneLoadingTest, ThrowingBuilderIsLoggedAndTheSceneStaysLoaded) {
    // The builder throws after creating one object. The load catches the exception, keeps that
    // object and the scene, and logs the exception text.
    SceneLoading::RegisterScene("Assets/Broken.scene", [](Scene& scene) {
        SceneObject::Create("Half", &scene);
        throw std::runtime_error("boom");
    });
    Scene* broken = SceneLoading::LoadScene("Assets/Broken.scene", LoadSceneMode::Additive);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetRootObjects().size(), 1u);
    ASSERT_EQ(_sink->Texts().size(), 1u);
    EXPECT_NE(_sink->Texts()[0].find("boom"), std::string::npos);
}

// There is no fixture here, so the test resets the static screen state itself, at the start and at
// the end.
TEST(ScreenTest, SizeAntiAliasingAndRecordedDrawCalls) {
    Screen::Reset();
    EXPECT_EQ(Screen::GetWidth(), Screen::DefaultWidth);
    Screen::SetSize(640, 480);
    EXPECT_EQ(Screen::GetHeight(), 480);
    EXPECT_THROW(Screen::SetSize(0, 480), std::invalid_argument);
    // A level that is not offered goes down to the next lower one: 5 gives 4, and 1 gives 0, which
    // is off.
    Screen::SetAntiAliasing(5);
    EXPECT_EQ(Screen::GetAntiAliasing(), 4);
    Screen::SetAntiAliasing(1);
    EXPECT_EQ(Screen::GetAntiAliasing(), 0);

    auto texture = Texture2D::Create(640, 480, TextureFormat::RGB24, false);
    Screen::DrawTexture({0, 0, 640, 480}, texture, ScaleMode::ScaleToFit, false);
    // The shared pointer is still set after this, but the texture is destroyed. The second draw is
    // therefore skipped and one call stays recorded.
    Texture2D::Destroy(texture.get());
    Screen::DrawTexture({0, 0, 640, 480}, texture, ScaleMode::ScaleToFit, false);
    ASSERT_EQ(Screen::GetDrawCalls().size(), 1u);
    EXPECT_EQ(Screen::GetDrawCalls()[0].Position, (RectInt{0, 0, 640, 480}));
    EXPECT_FALSE(Screen::GetDrawCalls()[0].AlphaBlend);
    EXPECT_THROW(Texture2D::Create(0, 1, TextureFormat::RGB24, false), std::invalid_argument);
    Screen::Reset();
    EXPECT_TRUE(Screen::GetDrawCalls().empty());
}

TEST(DeviceTest, SystemMemoryIsSettableAndNeverNegative) {
    Device::SetSystemMemorySize(512);
    EXPECT_EQ(Device::GetSystemMemorySize(), 512);
    // A negative size is stored as 0 and does not throw.
    Device::SetSystemMemorySize(-3);
    EXPECT_EQ(Device::GetSystemMemorySize(), 0);
    Device::Reset();
    EXPECT_EQ(Device::GetSystemMemorySize(), Device::DefaultSystemMemorySize);
}

}  // namespace
