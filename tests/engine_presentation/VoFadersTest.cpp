/*
 * Drives two faders frame by frame and checks the colours they leave on their targets. The alpha
 * fader tests start a fade, step the clock by a fixed time and follow the alpha, the returned wait
 * instruction and what becomes of the object afterwards. The master fader tests set one Alpha for
 * a group and check when its loop writes the scaled values to the child sprites. Both rely on the
 * frame fixture for the scene, the log and the captured assertions, and a fade's first step only
 * takes its start time, so each count of frames is one more than the duration suggests.
 */
#include <gtest/gtest.h>

#include "PresentationFrameSupport.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoMasterSpriteFader.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "engine/presentation/VoAlphaFader.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/UI.h"

namespace {

using platform::Color;
using platform::FrameDriver;
using platform::FrameHook;
using platform::SceneObject;
using platform::SpriteRenderer;

// An eighth of a second is exact in binary, so the steps add up without rounding: four of them are
// exactly 0.5 s, and a fade ends in the very frame the tests name.
constexpr float Dt = 0.125f;

// Yields the instruction from a loop and marks when it has completed.
VoCoroutineSequence AwaitRoutine(VoYieldInstruction* instruction, std::shared_ptr<bool> done) {
    // The line after this runs only when the loop runner has seen the instruction complete, so the
    // flag tells the frame in which a waiting loop goes on.
    co_yield instruction;
    *done = true;
    co_yield VoYield::Stop();
}

// Starts a loop that waits for the instruction and returns a flag that turns true when the wait is
// over. The flag is shared because the loop and the test both hold it, and either may let go of it
// first. AwaitRoutine takes its arguments by value, so its coroutine frame keeps its own copies
// and does not depend on the lambda.
std::shared_ptr<bool> Await(VoYieldInstruction* instruction) {
    auto done = std::make_shared<bool>(false);
    VoCoroutine body = [instruction, done] { return AwaitRoutine(instruction, done); };
    VoMasterLoopRunner::Instance().StartLoop(std::move(body), "Await", true);
    return done;
}

class VoAlphaFaderTest : public PresentationFrameTest {
protected:
    void TearDown() override {
        // The pool manager is taken out of the globals before the base class tears down, so that
        // the next test does not find the manager of this one.
        VoGlobals::Instance().Remove<VoTemplatePoolManager>();
        PresentationFrameTest::TearDown();
    }

    // The order matters: the fader looks for its target when it is added, and without a renderer
    // already on the object it logs an error, as the "Bare" object in a later test shows.
    std::shared_ptr<VoAlphaFader> MakeFader(SceneObject& object, Color color = {0.2f, 0.4f, 0.6f, 1.0f}) {
        object.AddComponent<SpriteRenderer>()->SetColor(color);
        return object.AddComponent<VoAlphaFader>();
    }
    static Color ColorOf(const VoAlphaFader& fader) {
        return fader.GetSceneObject()->GetComponent<SpriteRenderer>()->GetColor();
    }
};

// With a step of 0.125 s and a duration of 0.5 s, the first frame shows alpha 1, two more reach
// 0.25 s and alpha 0.5, and another two reach 0.5 s and alpha 0. The object stays under its parent
// in that frame and leaves it in the next.
TEST_F(VoAlphaFaderTest, FadeEndsAtItsDurationAndTheObjectGoesBackToItsPoolOneFrameLater) {
    auto managerObject = SceneObject::Create("Pools", scene.get());
    auto manager = managerObject->AddComponent<VoTemplatePoolManager>();
    // Builds the template object. The renderer is added before the fader here too, and the Tag is
    // the name under which the pool is asked for at the end of the test.
    auto marker = platform::MakeTemplate([] {
        auto root = SceneObject::Create("Cross");
        root->AddComponent<VoPoolableTemplate>()->Tag = "Cross";
        root->AddComponent<SpriteRenderer>()->SetColor({1.0f, 0.5f, 0.0f, 1.0f});
        root->AddComponent<VoAlphaFader>();
        return root;
    });
    auto board = SceneObject::Create("Board", scene.get());
    auto instance = manager->GetFromPool(marker, board.get());
    auto fader = instance->GetComponent<VoAlphaFader>();
    auto done = Await(fader->Fade(1.0f, 0.0f, 0.5f, true));

    Frames(1, Dt);  // the first step takes the start time
    EXPECT_EQ(ColorOf(*fader), (Color{1.0f, 0.5f, 0.0f, 1.0f}));
    Frames(2, Dt);
    EXPECT_FLOAT_EQ(ColorOf(*fader).a, 0.5f);
    EXPECT_FALSE(*done);
    Frames(2, Dt);  // 0.5 s after the first step
    EXPECT_TRUE(*done);
    EXPECT_EQ(ColorOf(*fader), (Color{1.0f, 0.5f, 0.0f, 0.0f}));
    EXPECT_FALSE(fader->IsFading());
    EXPECT_EQ(instance->GetParent(), board.get());
    Frames(1, Dt);
    EXPECT_FALSE(instance->IsDestroyed());
    EXPECT_NE(instance->GetParent(), board.get());  // taken into the pool's container
    // The return may still be queued, in a batch or finished, depending on how far the manager has
    // got. The sum is 1 in each case, which shows that the object was returned once and not lost
    // or doubled.
    EXPECT_EQ(manager->ReturnQueueCount() + manager->BatchCount() + manager->GetPool("Cross")->Count(), 1);
}

TEST_F(VoAlphaFaderTest, WithoutAPoolTheFinishedObjectIsDestroyedAndTheEndColourIsExact) {
    auto object = SceneObject::Create("Marker", scene.get());
    auto fader = MakeFader(*object);
    // A lerp at 1 from 0.01 gives 0.049999997, not 0.05.
    fader->Fade(0.01f, 0.05f, 0.25f, true)->Dispose();
    // The first step already writes the start alpha: the sprite was made with 1.0 and now has
    // exactly 0.01.
    Frames(1, Dt);
    EXPECT_EQ(ColorOf(*fader).a, 0.01f);
    // Waits for the end of the fade, at most ten frames, so a fade that never ends fails here and
    // does not hang the test.
    ASSERT_TRUE(FrameDriver::RunUntil([&] { return !fader->IsFading(); }, 10, Dt));
    EXPECT_EQ(ColorOf(*fader), (Color{0.2f, 0.4f, 0.6f, 0.05f}));
    EXPECT_FALSE(object->IsDestroyed());
    Frames(1, Dt);
    EXPECT_TRUE(object->IsDestroyed());
}

// In this mode the four seconds are not played. The waiting loop goes on in the first frame, while
// the sprite still has its start alpha, and the second step writes the end alpha. Code that
// continues after the wait can therefore see the start colour for one more frame.
TEST_F(VoAlphaFaderTest, InZeroLengthModeAFadeAndItsWaitEndInTheSecondStep) {
    auto object = SceneObject::Create("Marker", scene.get());
    auto fader = MakeFader(*object);
    platform::AnimationClock::SetZeroLength(true);
    auto done = Await(fader->Fade(1.0f, 0.0f, 4.0f, false));
    Frames(1, Dt);  // the first step takes the start time
    EXPECT_TRUE(*done);
    EXPECT_EQ(ColorOf(*fader).a, 1.0f);
    Frames(1, Dt);
    EXPECT_EQ(ColorOf(*fader).a, 0.0f);
    EXPECT_FALSE(fader->IsFading());
}

// Three frames are the start step and 0.25 s of a one-second fade, hence 0.75. The second call
// must not carry on from there: its own first step writes 1.0 again, four more frames give 0.5 and
// the last four give 0.
TEST_F(VoAlphaFaderTest, ASecondFadeRestartsFromItsOwnCall) {
    auto object = SceneObject::Create("Marker", scene.get());
    auto fader = MakeFader(*object);
    fader->Fade(1.0f, 0.0f, 1.0f, false)->Dispose();
    Frames(3, Dt);
    EXPECT_FLOAT_EQ(ColorOf(*fader).a, 0.75f);
    fader->Fade(1.0f, 0.0f, 1.0f, false)->Dispose();
    std::vector<std::string> fadeLoops;
    // Walks the loops of the Update phase and collects those named after the fader. Exactly one
    // may remain, because two loops would write different alphas to the same sprite in each frame.
    for (VoLoopNode* loop = VoMasterLoopRunner::Instance().RootController(VoLoopPhase::Update)->Loops().First();
         loop != nullptr; loop = loop->ListNext())
        if (loop->Name().find("Fader") != std::string::npos) fadeLoops.push_back(loop->Name());
    EXPECT_EQ(fadeLoops, std::vector<std::string>{"VoAlphaFader->Vo Alpha Fader -> UpdateLoop"});
    Frames(1, Dt);
    EXPECT_FLOAT_EQ(ColorOf(*fader).a, 1.0f);
    Frames(4, Dt);
    EXPECT_FLOAT_EQ(ColorOf(*fader).a, 0.5f);
    Frames(4, Dt);
    EXPECT_EQ(ColorOf(*fader).a, 0.0f);
    Frames(2, Dt);
    EXPECT_FALSE(object->IsDestroyed());  // no destroy flag
}

TEST_F(VoAlphaFaderTest, AnImageIsFadedWhenThereIsNoSprite) {
    auto object = SceneObject::Create("Highlight", scene.get());
    auto image = object->AddComponent<platform::Image>();
    auto fader = object->AddComponent<VoAlphaFader>();
    // The fade needs three frames, one to take the start time and two for 0.25 s. The fourth
    // checks that the end alpha stays.
    fader->Fade(0.0f, 1.0f, 0.25f, false)->Dispose();
    Frames(4, Dt);
    EXPECT_EQ(image->GetColor().a, 1.0f);
}

// Alphas outside 0 to 1 and a duration of 0 are each reported, in the order of the arguments, but
// the fade still runs with the values as given. A fader without a target is different: it logs and
// does not fade.
TEST_F(VoAlphaFaderTest, BadArgumentsAreReportedAndAMissingTargetAborts) {
    auto object = SceneObject::Create("Marker", scene.get());
    auto fader = MakeFader(*object);
    VoYieldInstruction* wait = fader->Fade(1.5f, -0.5f, 0.0f, false);
    EXPECT_EQ(assertions, (std::vector<std::string>{"Invalid starting alpha passed to VoAlphaFader.Fade().",
                                                    "Invalid ending alpha passed to VoAlphaFader.Fade().",
                                                    "Invalid duration passed to VoAlphaFader.Fade()."}));
    // A fade without length has nothing to wait for, so a loop that yields the result goes on at
    // once. The result is still an instruction and is disposed like the others.
    EXPECT_EQ(wait->Kind(), VoYieldKind::ContinueImmediately);
    wait->Dispose();
    Frames(1, Dt);  // a duration of 0 shows the end colour at once
    // The end alpha is written as passed, without a clamp to 0.
    EXPECT_EQ(ColorOf(*fader).a, -0.5f);
    EXPECT_FALSE(fader->IsFading());

    auto bare = SceneObject::Create("Bare", scene.get())->AddComponent<VoAlphaFader>();
    // The first message comes from adding the component, before any call of Fade.
    EXPECT_EQ(LogCount("No SpriteRenderer or Image component found by VoAlphaFader."), 1);
    VoYieldInstruction* none = bare->Fade(1.0f, 0.0f, 1.0f, true);
    EXPECT_EQ(none->Kind(), VoYieldKind::ContinueImmediately);
    none->Dispose();
    EXPECT_EQ(LogCount("No SpriteRenderer or Image component found by VoAlphaFader. Aborting fade."), 1);
}

class VoMasterSpriteFaderTest : public PresentationFrameTest {
protected:
    // Each sprite sits on its own child object, so the fader on the parent has to find it below
    // itself.
    std::shared_ptr<SpriteRenderer> AddSprite(SceneObject& parent, const char* name, float alpha) {
        auto sprite = SceneObject::Create(name, parent)->AddComponent<SpriteRenderer>();
        sprite->SetColor({0.1f, 0.2f, 0.3f, alpha});
        return sprite;
    }
};

// A sprite's own alpha is remembered when it is first tracked, and the written value is that alpha
// times Alpha: 0.5 times 0.5 gives 0.25, and 1.0 times 0.5 gives 0.5.
TEST_F(VoMasterSpriteFaderTest, MasterAlphaScalesEachSpritesOwnAndIsWrittenOnlyOnAChange) {
    auto group = SceneObject::Create("Group", scene.get());
    auto half = AddSprite(*group, "Half", 0.5f);
    auto full = AddSprite(*group, "Full", 1.0f);
    auto fader = group->AddComponent<VoMasterSpriteFader>();
    EXPECT_EQ(fader->TrackedCount(), 2u);
    fader->StartMainLoop();
    fader->Alpha = 0.5f;
    Frames(1, 0.02f);
    EXPECT_EQ(half->GetColor(), (Color{0.1f, 0.2f, 0.3f, 0.25f}));
    EXPECT_EQ(full->GetColor().a, 0.5f);

    half->SetColor({0.1f, 0.2f, 0.3f, 0.9f});  // someone else writes it
    Frames(3, 0.02f);
    EXPECT_EQ(half->GetColor().a, 0.9f);  // Alpha did not change: nothing written
    // The result comes from the remembered 0.5, not from the 0.9 written in between, so values
    // written to a tracked sprite by others are lost at the next change of Alpha.
    fader->Alpha = 1.0f;
    Frames(1, 0.02f);
    EXPECT_EQ(half->GetColor().a, 0.5f);
}

TEST_F(VoMasterSpriteFaderTest, AChangeMadeInUpdateShowsInTheSameFramesLateUpdate) {
    auto group = SceneObject::Create("Group", scene.get());
    auto sprite = AddSprite(*group, "Gem", 1.0f);
    auto fader = group->AddComponent<VoMasterSpriteFader>();
    fader->StartMainLoop();
    Frames(1, 0.02f);
    // The hook changes Alpha during Update. The loop has to apply it later in that same frame,
    // otherwise the sprite would lag one frame behind.
    FrameDriver::AddHook(FrameHook::Update, [&] { fader->Alpha = 0.25f; });
    Frames(1, 0.02f);
    EXPECT_EQ(sprite->GetColor().a, 0.25f);
}

// Setting Alpha only stores the number; a running loop or a stop writes it. Here the stop comes
// before any start and still applies the waiting 0.5, which makes 0.4 of 0.8. The later 0 waits
// through two frames until the loop is started.
TEST_F(VoMasterSpriteFaderTest, StoppedLoopAppliesOnlyAtStopOrNextStart) {
    auto group = SceneObject::Create("Group", scene.get());
    auto sprite = AddSprite(*group, "Gem", 0.8f);
    auto fader = group->AddComponent<VoMasterSpriteFader>();
    fader->Alpha = 0.5f;
    Frames(2, 0.02f);
    EXPECT_EQ(sprite->GetColor().a, 0.8f);  // no loop, no change
    fader->StopMainLoop();                  // applies the pending change once
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.4f);
    EXPECT_FALSE(fader->IsMainLoopRunning());

    fader->Alpha = 0.0f;
    Frames(2, 0.02f);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.4f);
    fader->StartMainLoop();
    fader->StartMainLoop();  // already running: one loop
    Frames(1, 0.02f);
    EXPECT_EQ(sprite->GetColor().a, 0.0f);
}

TEST_F(VoMasterSpriteFaderTest, ScanTracksNewSpritesWithTheirOwnAlphaAndDropsGoneOnes) {
    auto group = SceneObject::Create("Group", scene.get());
    auto first = AddSprite(*group, "First", 1.0f);
    auto fader = group->AddComponent<VoMasterSpriteFader>();
    fader->StartMainLoop();
    fader->Alpha = 0.5f;
    Frames(1, 0.02f);

    auto late = AddSprite(*group, "Late", 0.6f);
    auto hidden = AddSprite(*group, "Hidden", 1.0f);
    hidden->GetSceneObject()->SetActive(false);
    fader->Alpha = 0.25f;
    Frames(1, 0.02f);
    EXPECT_EQ(late->GetColor().a, 0.6f);  // not tracked before the next scan
    EXPECT_EQ(first->GetColor().a, 0.25f);

    // The sprite is given 0.4 before the scan, and the scan takes that as its own alpha although
    // the group's Alpha is 0.25 at that time. Hence 0.5 gives 0.2 at the end, not 0.3 from the
    // earlier 0.6.
    late->SetColor({0.1f, 0.2f, 0.3f, 0.4f});
    fader->ScanForSpriteChanges();  // inactive children too; a new sprite's alpha now is its own
    EXPECT_EQ(fader->TrackedCount(), 3u);
    // The test still holds a shared pointer to the component, so the scan has to drop it because
    // it is destroyed, not because the pointer has run out.
    platform::DestroyImmediate(first->GetSceneObject());
    fader->ScanForSpriteChanges();
    EXPECT_EQ(fader->TrackedCount(), 2u);
    fader->Alpha = 0.5f;
    Frames(1, 0.02f);
    EXPECT_FLOAT_EQ(late->GetColor().a, 0.2f);
    EXPECT_FLOAT_EQ(hidden->GetColor().a, 0.5f);
}

}  // namespace
