/*
 * Exercises VoScreenshot frame by frame against a simulated 640 by 480 screen. A screenshot is
 * requested by constructing the object, but its texture appears only when a later Frame() reaches
 * the capture, so the tests check the state on both sides of that step. Drawing, waiting and
 * disposal build on the same texture. The fixture counts live textures so that a leak, or a
 * capture that should not have happened, becomes visible.
 */
#include "FrameTestSupport.h"
#include "engine/core/debug/VoScreenshot.h"
#include "platform/engine/Texture2D.h"

namespace {

using frametest::FrameFixture;
using platform::Screen;

class VoScreenCaptureTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        Screen::SetSize(640, 480);
        // The live count is shared by the whole process, so the tests compare against this
        // starting value and not against zero.
        _liveTextures = platform::Texture2D::GetLiveCount();
    }
    int NewLiveTextures() const { return platform::Texture2D::GetLiveCount() - _liveTextures; }

private:
    int _liveTextures = 0;
};

TEST_F(VoScreenCaptureTest, CapturesTheScreenAtTheEndOfTheFrame) {
    VoScreenshot shot(false);
    EXPECT_FALSE(shot.IsReady());
    EXPECT_EQ(shot.Texture(), nullptr);
    // The size is already known from the screen before any texture exists.
    EXPECT_EQ(shot.Width(), 640);
    EXPECT_EQ(shot.Height(), 480);
    Frame();
    ASSERT_TRUE(shot.IsReady());
    auto texture = shot.Texture();
    EXPECT_EQ(texture->GetWidth(), 640);
    EXPECT_EQ(texture->GetHeight(), 480);
    EXPECT_EQ(texture->GetFormat(), platform::TextureFormat::RGB24);
    EXPECT_FALSE(texture->HasMipChain());
    EXPECT_EQ(texture->GetReadSource(), (platform::RectInt{0, 0, 640, 480}));
    EXPECT_EQ(texture->GetApplyCount(), 1);
    EXPECT_EQ(NewLiveTextures(), 1);

    // The local shared pointer keeps the texture object reachable after Dispose, so the next line
    // can still ask whether it was destroyed.
    shot.Dispose();
    EXPECT_TRUE(texture->IsDestroyed());
    EXPECT_FALSE(shot.IsReady());
    EXPECT_EQ(NewLiveTextures(), 0);
    shot.Dispose();  // twice is harmless
}

TEST_F(VoScreenCaptureTest, AntiAliasingOffWaitsTwoFramesAndIsRestoredOnDispose) {
    Screen::SetAntiAliasing(4);
    {
        VoScreenshot shot(true);
        EXPECT_EQ(Screen::GetAntiAliasing(), 0);
        // With the flag set, the first two frames pass without a capture and the third one takes
        // it, while without the flag a single frame is enough.
        Frame(2);
        EXPECT_FALSE(shot.IsReady());
        Frame();
        EXPECT_TRUE(shot.IsReady());
        EXPECT_EQ(Screen::GetAntiAliasing(), 0);  // stays off through the capture
        shot.Dispose();
        EXPECT_EQ(Screen::GetAntiAliasing(), 4);
    }
    // Without the flag the level is left alone.
    VoScreenshot keep(false);
    Frame();
    keep.Dispose();
    EXPECT_EQ(Screen::GetAntiAliasing(), 4);
}

TEST_F(VoScreenCaptureTest, DrawsOneFittedOpaqueRectanglePerFrameUntilStopped) {
    VoScreenshot shot(false);
    Frame();
    shot.StartDrawToScreen();
    // The second call must not add another drawing loop: two frames give two draw calls, where two
    // loops would give four.
    shot.StartDrawToScreen();
    Screen::ClearDrawCalls();
    Frame(2);
    ASSERT_EQ(Screen::GetDrawCalls().size(), 2u);
    const auto& call = Screen::GetDrawCalls()[0];
    EXPECT_EQ(call.Position, (platform::RectInt{0, 0, 640, 480}));
    EXPECT_EQ(call.Mode, platform::ScaleMode::ScaleToFit);
    EXPECT_FALSE(call.AlphaBlend);
    EXPECT_EQ(call.Texture.lock(), shot.Texture());

    shot.StopDrawToScreen();
    Frame();
    EXPECT_EQ(Screen::GetDrawCalls().size(), 2u);
    // Drawing can start again, and ends by itself once the texture is gone.
    shot.StartDrawToScreen();
    Frame();
    EXPECT_EQ(Screen::GetDrawCalls().size(), 3u);
    // The texture is destroyed directly and StopDrawToScreen is not called, so the drawing loop
    // has to notice by itself; the count stays at 3.
    platform::Texture2D::Destroy(shot.Texture().get());
    Frame();
    EXPECT_EQ(Screen::GetDrawCalls().size(), 3u);
}

TEST_F(VoScreenCaptureTest, SizeChangedBeforeTheCaptureIsUsedForTextureAndDrawing) {
    VoScreenshot shot(false);
    // The new size must be set before the frame that captures, since both the texture and the area
    // read from the screen take it from there.
    shot.SetWidth(320);
    shot.SetHeight(200);
    Frame();
    ASSERT_TRUE(shot.IsReady());
    EXPECT_EQ(shot.Texture()->GetWidth(), 320);
    EXPECT_EQ(shot.Texture()->GetReadSource(), (platform::RectInt{0, 0, 320, 200}));
    shot.StartDrawToScreen();
    Frame();
    ASSERT_FALSE(Screen::GetDrawCalls().empty());
    EXPECT_EQ(Screen::GetDrawCalls().back().Position, (platform::RectInt{0, 0, 320, 200}));
}

TEST_F(VoScreenCaptureTest, WaitForLoadCompletesOnceTheTextureExists) {
    VoScreenshot shot(true);
    auto done = Await(shot.WaitForLoad());
    // The capture falls in the third frame here, so the wait is still open after two. The check
    // after four frames leaves one frame for the waiter to see the texture.
    Frame(2);
    EXPECT_FALSE(*done);
    Frame(2);
    EXPECT_TRUE(*done);
    EXPECT_TRUE(shot.IsReady());
}

TEST_F(VoScreenCaptureTest, CaptureDisposedOrDestroyedBeforeItsFrameMakesNoTexture) {
    {
        VoScreenshot shot(false);
        shot.Dispose();
        Frame();
        EXPECT_FALSE(shot.IsReady());
    }
    { VoScreenshot gone(false); }
    // The screenshot object is already gone when this frame runs, so its pending capture must have
    // ended with it.
    Frame();
    EXPECT_EQ(NewLiveTextures(), 0);
}

}  // namespace
