// Render data as state: materials, ambient colours, particles, the draw log;
// the shared random generator; references that read null once destroyed.

#include "EngineTestSupport.h"

#include "platform/engine/Camera.h"
#include "platform/engine/DrawLog.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Renderer.h"

namespace {

using namespace platform;

class RenderDataTest : public enginetest::EngineTest {
protected:
    // Random and RenderSettings keep static state, so a queued value or an ambient write would
    // carry over into the next test. The override replaces the base TearDown, so it has to call it
    // explicitly.
    void TearDown() override {
        Random::Reset();
        RenderSettings::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(RenderDataTest, OwnMaterialIsACopyThatLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<Material>("Laser");
    shared->SetColor({0, 1, 0, 1});
    auto a = SceneObject::Create("A", scene.get())->AddComponent<MeshRenderer>();
    auto b = SceneObject::Create("B", scene.get())->AddComponent<LineRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // The first GetMaterial call gives this renderer a copy that carries over the shared colour,
    // and later calls return that same copy. The offset is therefore written to the copy and the
    // shared material keeps zero.
    a->GetMaterial().SetMainTextureOffset({0.25f, 0});
    EXPECT_EQ(a->GetMaterial().GetName(), "Laser (Instance)");
    EXPECT_EQ(a->GetMaterial().GetColor(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(shared->GetMainTextureOffset(), Vector2::Zero());
    // Only SetSharedMaterial was called on b. Having a shared material does not create a copy by
    // itself.
    EXPECT_FALSE(b->HasOwnMaterial());
    // A count of 2 makes indices 0 and 1 valid. Index 0 is never written and reads as the zero
    // vector.
    b->SetPositionCount(2);
    b->SetPosition(1, {3, 4, 0});
    b->SetPosition(5, {9, 9, 9});  // out of range: ignored
    EXPECT_EQ(b->GetPositions(), (std::vector<Vector3>{{0, 0, 0}, {3, 4, 0}}));
}

TEST_F(RenderDataTest, AmbientColoursCountEveryWrite) {
    EXPECT_EQ(RenderSettings::GetAmbientSkyColor(), RenderSettings::DefaultSky);
    RenderSettings::SetAmbientSkyColor({1, 0, 0, 1});
    RenderSettings::SetAmbientGroundColor({0, 0, 1, 1});
    // The same colour is written twice on purpose, because the counter counts calls and not
    // changes: one sky write plus two ground writes gives 3.
    RenderSettings::SetAmbientGroundColor({0, 0, 1, 1});
    EXPECT_EQ(RenderSettings::GetAmbientWriteCount(), 3);
    EXPECT_EQ(RenderSettings::GetAmbientEquatorColor(), RenderSettings::DefaultEquator);
    EXPECT_EQ(RenderSettings::GetAmbientGroundColor(), (Color{0, 0, 1, 1}));
}

TEST_F(RenderDataTest, ParticlesAreReadWrittenAndAgeWithTheFrame) {
    auto system = SceneObject::Create("Sparks", scene.get())->AddComponent<ParticleSystem>();
    EXPECT_TRUE(system->IsPlaying());  // plays on awake
    system->SetDuration(0.5f);
    Particle particle;
    particle.velocity = {1, 0, 0};
    // A lifetime of 0.25 falls between two 0.1 steps, so the frame in which the particle dies does
    // not depend on float rounding: 0.15 is left after one frame, 0.05 after two, and the third
    // ends it.
    particle.startLifetime = particle.remainingLifetime = 0.25f;
    system->Emit(particle);
    std::vector<Particle> buffer;
    ASSERT_EQ(system->GetParticles(buffer), 1);
    // The buffer holds copies, so the new velocity counts only once SetParticles writes it back.
    // One frame then moves y by 2 * 0.1 = 0.2.
    buffer[0].velocity = {0, 2, 0};
    system->SetParticles(buffer, 1);
    FrameDriver::RunFrame(0.1f);
    ASSERT_EQ(system->GetParticles(buffer), 1);
    EXPECT_NEAR(buffer[0].position.y, 0.2f, 1e-6f);
    EXPECT_NEAR(buffer[0].remainingLifetime, 0.15f, 1e-6f);
    FrameDriver::RunFrames(2, 0.1f);
    EXPECT_EQ(system->GetParticleCount(), 0);
    EXPECT_TRUE(system->IsPlaying());  // its duration is not over
    // These frames bring the total to five, or 0.5 seconds, which is the duration set above. The
    // system stops by itself, with no particle left.
    FrameDriver::RunFrames(2, 0.1f);
    EXPECT_FALSE(system->IsPlaying());
}

// Draws a full-screen quad after its camera renders, as a screen fade does.
struct Fade : Component {
    std::shared_ptr<Material> material = std::make_shared<Material>("Fade");
    // The pass is selected before drawing, and the vertices go between Begin and End. The
    // orthographic projection is loaded inside the push and pop pair, so it does not outlast this
    // callback.
    void OnPostRender() override {
        material->SetPass(0);
        GL::PushMatrix();
        GL::LoadOrtho();
        GL::Color(material->GetColor());
        GL::Begin(GL::Quads);
        GL::Vertex3(0, 0, 0);
        GL::Vertex3(0, 1, 0);
        GL::Vertex3(1, 1, 0);
        GL::Vertex3(1, 0, 0);
        GL::End();
        GL::PopMatrix();
    }
};

TEST_F(RenderDataTest, DrawLogHoldsWhatACameraDrawsAfterRendering) {
    auto cameraObject = SceneObject::Create("Fade Camera", scene.get());
    cameraObject->AddComponent<Camera>();
    auto fade = cameraObject->AddComponent<Fade>();
    fade->material->SetColor({0, 0, 0, 0.5f});
    SceneObject::Create("Elsewhere", scene.get())->AddComponent<Fade>();  // no camera: never called
    FrameDriver::RunFrame(0.1f);
    // One Begin and End pair is logged as one command. A callback on the object without a camera
    // would make this 2.
    ASSERT_EQ(DrawLog::GetCommands().size(), 1u);
    const DrawCommand& quad = DrawLog::GetCommands()[0];
    EXPECT_EQ(quad.camera, "Fade Camera");
    EXPECT_EQ(quad.material, "Fade");
    EXPECT_EQ(quad.mode, GL::Quads);
    EXPECT_TRUE(quad.orthographic);
    EXPECT_EQ(quad.color, (Color{0, 0, 0, 0.5f}));
    EXPECT_EQ(quad.vertices, (std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}));
    EXPECT_EQ(quad.frame, 0);
    // The matrix stack is empty again here, so another pop throws. If Fade left its push
    // unmatched, this pop would succeed and the check would fail.
    EXPECT_THROW(GL::PopMatrix(), std::logic_error);
}

TEST_F(RenderDataTest, RandomRangeHitsBothEndsOfAFloatRangeAndNeverAnIntegerMax) {
    // Each Range or Value call below takes one queued value, in order. A float range maps 0.5 to 2
    // + 0.5 * 3 = 3.5, while an integer range drops the fraction: 0.999 * 4 = 3.996 gives 3.
    Random::QueueValues({0.0f, 1.0f, 0.5f, 0.0f, 1.0f, 0.999f, -3.0f});
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 2.0f);
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 5.0f);
    EXPECT_EQ(Random::Range(2.0f, 5.0f), 3.5f);
    EXPECT_EQ(Random::Range(0, 4), 0);
    EXPECT_EQ(Random::Range(0, 4), 3);  // 1.0 stays below the exclusive max
    EXPECT_EQ(Random::Range(0, 4), 3);
    EXPECT_EQ(Random::Value(), 0.0f);  // clamped
    EXPECT_EQ(Random::QueuedCount(), 0);
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(Random::Range(7, 7), 7);
    EXPECT_EQ(Random::Range(7, 3), 7);

    // The stream: deterministic from a seed, integers below max, floats inside.
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 200; ++i) {
        const int value = Random::Range(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
        first.push_back(value);
        // Integer and float draws share one stream, so this draw shifts which number the next
        // integer gets.
        const float f = Random::Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    Random::InitState(42);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(Random::Range(-2, 3), first[static_cast<size_t>(i)]);
        // The result is dropped, but the draw is needed to keep the replay in step with the first
        // pass. Without it the second integer would come from the number that fed a float before.
        Random::Range(1.0f, 2.0f);
    }
    // The possible values are -2 to 2, so 200 draws should reach both ends. The fixed seed makes
    // the outcome repeatable.
    EXPECT_NE(std::count(first.begin(), first.end(), -2), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), 2), 0);
}

TEST_F(RenderDataTest, ReferencesReadNullOnceDestroyedWhileHoldersKeepNothingAlive) {
    auto object = SceneObject::Create("Gem", scene.get());
    Ref<SpriteRenderer> sprite = object->AddComponent<SpriteRenderer>();
    Ref<SceneObject> held = object;
    ASSERT_TRUE(sprite);
    sprite->SetColor({1, 0, 0, 1});
    Destroy(object.get());
    EXPECT_TRUE(sprite);  // until the end of the frame
    FrameDriver::RunFrame(0.0f);
    EXPECT_FALSE(sprite);
    // The local shared pointer still owns the object here, so the null comes from its destroyed
    // state and not from freed memory.
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_EQ(held.Lock(), nullptr);
    object.reset();
    EXPECT_EQ(sprite.Get(), nullptr);  // freed as well: still null, never dangling
}

TEST_F(RenderDataTest, TemplatesAreFactoriesWhoseCopiesWakeWhereTheyLand) {
    int made = 0;
    // The factory runs once to build the template and again for each Instantiate, hence 2 after
    // one copy. Its root is created without a scene, so the template's own component does not
    // wake.
    auto gemTemplate = MakeTemplate([&made] {
        ++made;
        auto root = SceneObject::Create("Gem");
        root->AddComponent<SpriteRenderer>()->SetSortingLayerName("Resting Gems");
        return root;
    });
    // With no parent given, the copy lands in the active scene, which is the fixture's.
    auto copy = Instantiate(*gemTemplate);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(copy->GetScene(), scene.get());
    EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->GetSortingLayerName(), "Resting Gems");
    EXPECT_TRUE(copy->GetComponent<SpriteRenderer>()->HasAwoken());
    EXPECT_FALSE(gemTemplate->GetComponent<SpriteRenderer>()->HasAwoken());
}

}  // namespace
