#include "game/puzzle/views/KoCameraFade.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewsFrameSupport.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/Camera.h"
#include "platform/engine/DrawLog.h"

namespace {

constexpr float Dt = 0.125f;

class KoCameraFadeTest : public ViewsFrameTest {
protected:
    void SetUp() override {
        ViewsFrameTest::SetUp();
        platform::DrawLog::Clear();
        cameraObject = platform::SceneObject::Create("Main Camera", scene.get());
        camera = cameraObject->AddComponent<platform::Camera>();
        camera->SetMain(true);
    }

    // The alpha drawn in each of the coming frames; -1 for a frame without the quad.
    std::vector<float> DrawnAlphas(int frames) {
        std::vector<float> alphas;
        for (int i = 0; i < frames; ++i) {
            platform::DrawLog::Clear();
            Frames(1, Dt);
            const auto& commands = platform::DrawLog::GetCommands();
            alphas.push_back(commands.empty() ? -1.0f : commands.back().color.a);
        }
        return alphas;
    }

    std::shared_ptr<platform::SceneObject> cameraObject;
    std::shared_ptr<platform::Camera> camera;
};

TEST_F(KoCameraFadeTest, InstanceLivesOnTheMainCameraAndIsFoundAgainAfterItGoes) {
    KoCameraFade* fade = KoCameraFade::Instance();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetSceneObject(), cameraObject.get());
    EXPECT_EQ(KoCameraFade::Instance(), fade);
    ASSERT_NE(fade->FadeMaterial(), nullptr);
    EXPECT_EQ(fade->FadeMaterial()->GetName(), "Pellora2/Camera Fade");

    platform::DestroyImmediate(cameraObject.get());
    EXPECT_EQ(KoCameraFade::Instance(), nullptr);  // no main camera left
    auto other = platform::SceneObject::Create("Other Camera", scene.get());
    other->AddComponent<platform::Camera>()->SetMain(true);
    auto existing = other->AddComponent<KoCameraFade>();
    EXPECT_EQ(KoCameraFade::Instance(), existing.get());
}

TEST_F(KoCameraFadeTest, FadeFromBlackHoldsHalfASecondThenClearsInTheFadeTime) {
    KoCameraFade* fade = KoCameraFade::Instance();
    fade->FadeFromBlack();
    EXPECT_TRUE(fade->isFading);
    // The hold starts in the first EndOfFrame; four frames of 0.125 s later the
    // ramp takes four more frames to reach 0, then the quad goes.
    EXPECT_EQ(DrawnAlphas(11),
              (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, -1.0f}));
    EXPECT_FALSE(fade->isFading);
    const auto quad = [] {
        platform::DrawLog::Clear();
        KoCameraFade::Instance()->SetScreenToBlack();
        platform::FrameDriver::RunFrame(Dt);
        return platform::DrawLog::GetCommands().at(0);
    }();
    EXPECT_EQ(quad.mode, platform::GL::Quads);
    EXPECT_TRUE(quad.orthographic);
    EXPECT_EQ(quad.material, "Pellora2/Camera Fade");
    EXPECT_EQ(quad.camera, "Main Camera");
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_EQ(quad.vertices[1].y, 1.0f);
    EXPECT_EQ(quad.vertices[3].x, 1.0f);
}

TEST_F(KoCameraFadeTest, InZeroLengthModeTheHoldAndTheRampsTakeNoTime) {
    KoCameraFade* fade = KoCameraFade::Instance();
    platform::AnimationClock::SetZeroLength(true);
    fade->FadeFromBlack();
    EXPECT_EQ(DrawnAlphas(4), (std::vector<float>{1.0f, 1.0f, 0.0f, -1.0f}));
    EXPECT_FALSE(fade->isFading);
    fade->FadeToBlack();
    EXPECT_EQ(DrawnAlphas(4), (std::vector<float>{-1.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(fade->isFading);  // covered, and it stays
}

TEST_F(KoCameraFadeTest, FadeToBlackDuringFadeInRampsFromZeroAndStaysCovered) {
    KoCameraFade* fade = KoCameraFade::Instance();
    fade->fadeColor = {0.2f, 0.0f, 0.0f, 0.8f};
    fade->FadeFromBlack();
    DrawnAlphas(6);  // into the fade-in ramp
    ASSERT_TRUE(fade->IsFadingIn());
    fade->FadeToBlack();
    // The ramp's first step comes at this frame's end, after the fade-in's last
    // draw; then from 0, not from where the fade-in had got to. The working
    // alpha runs to 1, then the colour's own alpha holds.
    EXPECT_EQ(DrawnAlphas(7), (std::vector<float>{0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.8f}));
    EXPECT_FALSE(fade->IsFadingIn());
    EXPECT_FALSE(fade->IsFadingOut());
    EXPECT_TRUE(fade->isFading);
    EXPECT_EQ(DrawnAlphas(3), (std::vector<float>{0.8f, 0.8f, 0.8f}));

    fade->fadeTime = 0.25f;
    fade->FadeFromBlack();
    // The hold shows the colour's alpha; the ramp sets alpha 1 - elapsed / fadeTime.
    EXPECT_EQ(DrawnAlphas(9), (std::vector<float>{0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.5f, 0.0f, -1.0f}));
}

TEST_F(KoCameraFadeTest, DestroyingTheFadeEndsItsRamps) {
    KoCameraFade* fade = KoCameraFade::Instance();
    fade->FadeToBlack();
    Frames(2, Dt);
    platform::DestroyImmediate(fade);
    platform::DrawLog::Clear();
    Frames(6, Dt);
    EXPECT_TRUE(platform::DrawLog::GetCommands().empty());
}

}  // namespace
