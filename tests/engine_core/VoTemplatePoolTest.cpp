/*
 * Runs the template pool manager, its pools and the spawn points together in a test scene whose
 * frames are stepped by hand. The usual path is to make a manager, build a template, take
 * instances and hand them back, then read the pool's counters. A returned instance first waits in
 * the manager's queue, then in a batch, and reaches its pool some frames later, so tests must step
 * frames before they look. The manager is registered globally, which is why the fixture removes it
 * after each test.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/scenes/VoMasterSpriteFader.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoPooledObject.h"
#include "engine/core/spawning/VoSpawnTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "platform/engine/SpriteRenderer.h"

namespace {

using frametest::FrameFixture;
using platform::SceneObject;
using platform::Vector3;
using ObjectPtr = std::shared_ptr<SceneObject>;

// Filled by position throughout the tests: {"Gem", 200} sets the tag and the maximum, {"Rocket",
// 0, 0, true} turns on automatic pooling. A member inserted in the middle would shift these
// values. A maximum of 0 leaves the size to be worked out from the number of instances asked for.
struct TemplateSettings {
    std::string tag;
    int maxPoolSize = 0;
    int lowMaxPoolSize = 0;
    bool autoPool = false;
    // Adds the template's own parts below the root.
    std::function<void(SceneObject& root)> build = nullptr;
};

ObjectPtr MakePoolable(TemplateSettings settings) {
    // The builder holds its own copy of the settings, so it stays usable after this function has
    // returned.
    return platform::MakeTemplate([settings] {
        auto root = SceneObject::Create(settings.tag + "Template");
        // A scale other than one lets tests see that an instance carries the template's scale
        // after it has been placed under a parent.
        root->SetLocalScale({2.0f, 2.0f, 2.0f});
        auto poolable = root->AddComponent<VoPoolableTemplate>();
        poolable->Tag = settings.tag;
        poolable->MaxPoolSize = settings.maxPoolSize;
        poolable->LowMaxPoolSize = settings.lowMaxPoolSize;
        poolable->AutoPoolTemplate = settings.autoPool;
        if (settings.build) settings.build(*root);
        return root;
    });
}

// A child "Spawn" with a spawn point for the given template.
std::function<void(SceneObject&)> WithSpawnPoint(ObjectPtr spawned, float perParent = 1.0f,
                                                 bool returnOnDisable = false) {
    // Captures the spawned template by value, so the builder keeps it alive. When this runs first
    // on a root, the spawn point becomes child 0, which is where the tests look for it.
    return [spawned, perParent, returnOnDisable](SceneObject& root) {
        auto point = SceneObject::Create("Spawn", root);
        auto spawn = point->AddComponent<VoSpawnTemplate>();
        spawn->Template = spawned;
        spawn->InstancesPooledPerParent = perParent;
        spawn->returnToPoolOnDisable = returnOnDisable;
    };
}

class VoTemplatePoolTest : public FrameFixture {
protected:
    // Takes the manager out of the globals before the base teardown, so that a later test cannot
    // find it. It also runs after tests that made no manager.
    void TearDown() override {
        VoGlobals::Instance().Remove<VoTemplatePoolManager>();
        FrameFixture::TearDown();
    }

    // A manager whose settings are in place before it wakes.
    std::shared_ptr<VoTemplatePoolManager> MakeManager(
        bool enablePooling = true, int lowMemoryLimit = 0,
        std::vector<VoTemplatePoolManager::PooledTemplate> entries = {}) {
        auto object = SceneObject::Create("Pools", mainScene.get());
        // A component added to an active object would wake at once with its default settings. The
        // object is therefore switched off until the fields are filled, and switching it on again
        // wakes the manager, which then pre-creates the given entries.
        object->SetActive(false);
        auto manager = object->AddComponent<VoTemplatePoolManager>();
        manager->enablePooling = enablePooling;
        manager->lowMemoryLimit = lowMemoryLimit;
        manager->templatesToPool = std::move(entries);
        object->SetActive(true);
        return manager;
    }

    // Frames until the pool holds the count; the frames it took, or -1.
    int FramesUntilCount(VoTemplatePool& pool, int count, int maxFrames = 400) {
        // A frame runs before each check, so the smallest result is 1 even if the pool was full
        // beforehand. Callers that ask for more than 0 are just ruling out the -1 of a timeout.
        // Reaching a higher count than asked for also ends the wait.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            Frame();
            if (pool.Count() >= count) return frame;
        }
        return -1;
    }
};

// ---- sizing ----

struct SizingCase {
    // Becomes the suffix of the test name, so it must be unique in the table and hold nothing but
    // letters, digits or underscores.
    const char* name;
    int memory;
    int lowMemoryLimit;
    int lowMax;
    int max;
    int numToPool;
    bool pooling;
    int expectedMax;
    bool expectedFixed;
    int expectedStack;
};

class VoTemplatePoolSizingTest : public VoTemplatePoolTest, public ::testing::WithParamInterface<SizingCase> {};

TEST_P(VoTemplatePoolSizingTest, ChoosesMaximumAndPreCreates) {
    const SizingCase& c = GetParam();
    // Set before the manager exists, so the value counts whether it is read on waking or when a
    // pool is created.
    platform::Device::SetSystemMemorySize(c.memory);
    auto manager = MakeManager(c.pooling, c.lowMemoryLimit);
    // TemplateSettings takes the normal maximum before the low-memory one, the reverse of their
    // order in SizingCase.
    auto gem = MakePoolable({"Gem", c.max, c.lowMax});
    VoTemplatePool* pool = manager->CreateTemplatePool(gem, c.numToPool, 0);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->MaxSize(), c.expectedMax);
    EXPECT_EQ(pool->IsMaxSizeFixed(), c.expectedFixed);
    // The stack and the created count agree because nothing has been taken yet.
    EXPECT_EQ(pool->Count(), c.expectedStack);
    EXPECT_EQ(pool->CreatedCount(), c.expectedStack);
    EXPECT_EQ(manager->GetPool("Gem"), pool);
}

// Without a size the maximum is twice the requested count and not fixed: 5 gives 10. A given size
// is fixed and limits pre-creation, so 20 against 8 makes 8. The low size applies below the memory
// limit, not at it: 512 against 1024 picks 3, 1024 against 1024 keeps 6. Low memory without a low
// size falls back to the normal one, and switching pooling off forces 0.
INSTANTIATE_TEST_SUITE_P(
    Table, VoTemplatePoolSizingTest,
    ::testing::Values(SizingCase{"Automatic", 4096, 1024, 0, 0, 5, true, 10, false, 5},
                      SizingCase{"FixedStopsAtMax", 4096, 1024, 0, 8, 20, true, 8, true, 8},
                      SizingCase{"LowMemoryCaps", 512, 1024, 3, 10, 5, true, 3, true, 3},
                      SizingCase{"LowMemoryWithoutLowSize", 512, 1024, 0, 10, 5, true, 10, true, 5},
                      SizingCase{"EnoughMemoryIgnoresLowSize", 4096, 1024, 3, 0, 4, true, 8, false, 4},
                      SizingCase{"MemoryEqualToLimitIsNotLow", 1024, 1024, 3, 6, 4, true, 6, true, 4},
                      SizingCase{"PoolingOff", 4096, 1024, 3, 10, 5, false, 0, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoTemplatePoolTest, AutomaticMaximumIsNotFixedWhileReturnsBeyondItOverflow) {
    auto manager = MakeManager();
    auto gem = MakePoolable({"Gem"});
    VoTemplatePool* pool = manager->CreateTemplatePool(gem, 5, 0);
    EXPECT_EQ(pool->MaxSize(), 10);
    // A second call for the same template returns the existing pool and adds to it, 5 + 20 = 25,
    // while the maximum stays at the 10 worked out by the first call.
    EXPECT_EQ(manager->CreateTemplatePool(gem, 20, 0), pool);
    EXPECT_EQ(pool->Count(), 25);  // the stack may exceed the maximum
    EXPECT_EQ(pool->MaxSize(), 10);

    std::vector<ObjectPtr> taken;
    for (int i = 0; i < 25; ++i) taken.push_back(manager->GetFromPool(gem, nullptr));
    // Saved counts the requests served from the stack; all 25 were, so none needed a new instance.
    EXPECT_EQ(pool->SavedCount(), 25);
    for (const auto& instance : taken) manager->ReturnToPool(instance);
    ASSERT_GT(FramesUntilCount(*pool, 10), 0);
    // Further frames let the remaining returns go through, so a pool that took more than its
    // maximum would show here.
    Frame(30);
    EXPECT_EQ(pool->Count(), 10);
    EXPECT_EQ(pool->RepooledCount(), 10);
    // Of 25 returns the first 10 fill the pool and the other 15 overflow. The last one handed in
    // is among those 15 and is destroyed.
    EXPECT_EQ(pool->OverflowCount(), 15);
    EXPECT_TRUE(taken.back()->IsDestroyed());
}

TEST_F(VoTemplatePoolTest, SpawnPointTemplatesArePooledPerParent) {
    auto manager = MakeManager();
    auto rocket = MakePoolable({"Rocket", 0, 0, true});
    auto group = MakePoolable({"Group", 0, 0, false, WithSpawnPoint(rocket, 1.5f)});
    // Parked instances under a hidden container do not spawn.
    manager->DisablePoolContainer();
    // Three parents at 1.5 instances each need 4.5 rockets, rounded up to 5. The last argument
    // becomes the fixed maximum of the spawned template's pool.
    manager->CreateTemplatePool(group, 3, 56);
    VoTemplatePool* rockets = manager->GetPool("Rocket");
    ASSERT_NE(rockets, nullptr);
    EXPECT_EQ(rockets->Count(), 5);
    EXPECT_EQ(rockets->MaxSize(), 56);
    EXPECT_TRUE(rockets->IsMaxSizeFixed());

    // Without autoPoolMax: twice the parent's count, not fixed.
    auto flare = MakePoolable({"Flare", 0, 0, true});
    auto board = MakePoolable({"Board", 0, 0, false, WithSpawnPoint(flare, 2.0f)});
    manager->CreateTemplatePool(board, 4, 0);
    // Both values are 8 but come about differently: the count is 4 parents times 2.0 per parent,
    // the maximum is twice the 4 parents.
    EXPECT_EQ(manager->GetPool("Flare")->Count(), 8);
    EXPECT_EQ(manager->GetPool("Flare")->MaxSize(), 8);
    EXPECT_FALSE(manager->GetPool("Flare")->IsMaxSizeFixed());

    // A spawn-point template without AutoPoolTemplate gets no pool.
    auto plain = MakePoolable({"Plain"});
    manager->CreateTemplatePool(MakePoolable({"Holder", 0, 0, false, WithSpawnPoint(plain)}), 2, 0);
    EXPECT_EQ(manager->GetPool("Plain"), nullptr);
}

TEST_F(VoTemplatePoolTest, ActiveContainerLetsPreCreatedSpawnPointsTakeInstancesAtOnce) {
    auto manager = MakeManager();
    auto rocket = MakePoolable({"Rocket", 0, 0, true});
    auto group = MakePoolable({"Group", 0, 0, false, WithSpawnPoint(rocket)});
    // The container stays active here, so the pre-created groups wake at once and their spawn
    // points fetch rockets while the groups are still being made.
    VoTemplatePool* groups = manager->CreateTemplatePool(group, 2, 0);
    ASSERT_EQ(groups->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        ObjectPtr instance = manager->GetFromPool(group, nullptr);
        auto spawn = instance->GetComponentInChildren<VoSpawnTemplate>();
        // Must hold before child 0 is read below. Exactly one child means that the spawn point
        // filled itself once and did not spawn again when its group was taken from the pool.
        ASSERT_EQ(spawn->GetSceneObject()->GetChildCount(), 1);
        EXPECT_EQ(spawn->spawnedInstance.lock(), spawn->GetSceneObject()->GetChild(0));
        EXPECT_EQ(spawn->spawnedInstance.lock()->GetLocalScale(), (Vector3{2.0f, 2.0f, 2.0f}));
    }
    // The on-demand pool (made with 1 by the first spawn point) then got the parents' count.
    EXPECT_EQ(manager->GetPool("Rocket")->Count(), 2);
}

// ---- getting and returning ----

TEST_F(VoTemplatePoolTest, HundredTwentyReturnsArePooledInBatchesOfFiftyFiftyTwenty) {
    auto manager = MakeManager();
    auto gem = MakePoolable({"Gem", 200});
    // Nothing is pre-created, so the 120 instances are all new and the count starts from 0. The
    // maximum of 200 leaves room for all of them, which keeps overflow out of the result.
    VoTemplatePool* pool = manager->CreateTemplatePool(gem, 0, 0);
    std::vector<ObjectPtr> taken;
    for (int i = 0; i < 120; ++i) taken.push_back(manager->GetFromPool(gem, nullptr));
    for (const auto& instance : taken) manager->ReturnToPool(instance);
    EXPECT_EQ(manager->ReturnQueueCount(), 120);
    // The move under the container happens within the return call itself, long before the instance
    // can be taken again.
    EXPECT_EQ(taken[0]->GetParent(), manager->PoolContainer());

    std::vector<int> jumps;
    int last = 0;
    // Records each change of the count, not the count per frame, because several frames may pass
    // between two batches. The frame limit ends the loop if a batch never arrives.
    for (int frame = 0; frame < 400 && last < 120; ++frame) {
        Frame();
        if (frame == 0) {
            // After the first frame 50 instances have left the queue for the batch.
            EXPECT_EQ(manager->BatchCount(), 50);
        }
        if (pool->Count() != last) {
            jumps.push_back(pool->Count() - last);
            last = pool->Count();
        }
    }
    // 120 returns split into two full batches of 50 and a rest of 20, each of which reaches the
    // pool in a single frame.
    EXPECT_EQ(jumps, (std::vector<int>{50, 50, 20}));
    EXPECT_TRUE(assertions.empty());
    EXPECT_EQ(pool->RepooledCount(), 120);
    EXPECT_EQ(manager->ReturnQueueCount(), 0);
    EXPECT_EQ(manager->BatchCount(), 0);

    // The loop ended with the queue; the next return starts it again.
    manager->ReturnToPool(manager->GetFromPool(gem, nullptr));
    // Taking one instance lowers the count to 119, so the wait ends when the return brings it back
    // to 120. A result above 1 shows that the restarted loop still holds a return back for more
    // than one frame.
    EXPECT_GT(FramesUntilCount(*pool, 120), 1);
}

TEST_F(VoTemplatePoolTest, ReturnIsNeverAvailableInItsOwnFrameAndDoubleReturnIsPooledOnce) {
    auto manager = MakeManager();
    auto gem = MakePoolable({"Gem", 5});
    VoTemplatePool* pool = manager->CreateTemplatePool(gem, 1, 0);
    ObjectPtr only = manager->GetFromPool(gem, nullptr);
    EXPECT_EQ(pool->SavedCount(), 1);
    // The same instance is handed in twice on purpose. If both calls counted, the pool would later
    // hold it twice and could give it to two owners.
    manager->ReturnToPool(only);
    manager->ReturnToPool(only);
    // Not available yet: a new instance is made.
    ObjectPtr fresh = manager->GetFromPool(gem, nullptr);
    EXPECT_NE(fresh, only);
    // One pre-created instance plus the new one that had to be made while the first was still on
    // its way back.
    EXPECT_EQ(pool->CreatedCount(), 2);
    EXPECT_EQ(pool->Count(), 0);
    Frame();
    EXPECT_EQ(pool->Count(), 0);
    ASSERT_GT(FramesUntilCount(*pool, 1), 0);
    // Leaves time for a second copy of the same return to arrive, which would raise the count to
    // 2.
    Frame(5);
    EXPECT_EQ(pool->Count(), 1);
    EXPECT_EQ(pool->RepooledCount(), 1);
    EXPECT_TRUE(pool->Contains(only.get()));
}

TEST_F(VoTemplatePoolTest, PoolingOffInstantiatesEveryTimeAndDestroysReturns) {
    auto manager = MakeManager(false);
    auto gem = MakePoolable({"Gem", 10});
    // With pooling off the first request still sets up a pool under the tag, but with a maximum of
    // 0. It keeps counting created instances and stores none.
    ObjectPtr first = manager->GetFromPool(gem, nullptr);
    ObjectPtr second = manager->GetFromPool(gem, nullptr);
    EXPECT_NE(first, second);
    VoTemplatePool* pool = manager->GetPool("Gem");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->MaxSize(), 0);
    EXPECT_EQ(pool->CreatedCount(), 2);
    manager->ReturnToPool(first);
    // The return bypasses the queue, and one frame later the instance is gone.
    EXPECT_EQ(manager->ReturnQueueCount(), 0);
    Frame();
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_EQ(pool->Count(), 0);
}

TEST_F(VoTemplatePoolTest, GetFromPoolPlacesUnderParentOrLeavesWhereItIs) {
    auto manager = MakeManager();
    auto gem = MakePoolable({"Gem"});
    manager->CreateTemplatePool(gem, 1, 0);
    // A null parent means that the instance is not moved: a pooled one stays under the container
    // at its parking position, while a newly made one sits at the root of the scene.
    ObjectPtr parked = manager->GetFromPool(gem, nullptr);
    EXPECT_EQ(parked->GetParent(), manager->PoolContainer());
    EXPECT_EQ(parked->GetPosition(), (Vector3{-1000.0f, -1000.0f, 0.0f}));
    ObjectPtr fresh = manager->GetFromPool(gem, nullptr);
    EXPECT_EQ(fresh->GetParent(), nullptr);
    EXPECT_EQ(fresh->GetScene(), mainScene.get());

    auto parent = SceneObject::Create("Board", mainScene.get());
    parent->SetPosition({5.0f, 6.0f, 0.0f});
    fresh->SetLocalScale({9.0f, 9.0f, 9.0f});
    fresh->SetActive(false);
    manager->ReturnToPool(fresh);
    // Given a parent, the instance is attached to it with a local position of zero, so it appears
    // at the parent's own place, here (5, 6, 0).
    ObjectPtr placed = manager->GetFromPool(gem, parent.get());
    EXPECT_EQ(placed->GetParent(), parent.get());
    EXPECT_EQ(placed->GetLocalPosition(), Vector3::Zero());
    EXPECT_EQ(placed->GetLocalScale(), (Vector3{2.0f, 2.0f, 2.0f}));
}

TEST_F(VoTemplatePoolTest, MissingPoolableTemplateAssertsAndFails) {
    auto manager = MakeManager();
    auto bare = platform::MakeTemplate([] { return SceneObject::Create("Bare"); });
    // Each of the three calls records an assertion before it throws, so their order fixes the
    // indexes below: 0 is the pool creation for Bare, 2 the return of Loose.
    EXPECT_THROW(manager->CreateTemplatePool(bare, 1, 0), std::invalid_argument);
    EXPECT_THROW(manager->GetFromPool(bare, nullptr), std::invalid_argument);
    // An ordinary scene object without a VoPoolableTemplate cannot be matched to a pool, so
    // returning it fails like the other two calls.
    auto loose = SceneObject::Create("Loose", mainScene.get());
    EXPECT_THROW(manager->ReturnToPool(loose), std::invalid_argument);
    ASSERT_EQ(assertions.size(), 3u);
    EXPECT_NE(assertions[0].find("Bare"), std::string::npos);
    EXPECT_NE(assertions[2].find("Loose"), std::string::npos);
}

// ---- resets ----

TEST_F(VoTemplatePoolTest, ReturnedInstanceGetsItsInitialLookBack) {
    auto manager = MakeManager();
    // Just the root gets a VoPooledObject. Child and grandchild are left without one so that the
    // test can see them being given their own.
    auto gem = MakePoolable({"Gem", 5, 0, false, [](SceneObject& root) {
                                 auto pooled = root.AddComponent<VoPooledObject>();
                                 pooled->SetValuesToCache(true, true, true, true, true, true);
                                 root.AddComponent<platform::SpriteRenderer>();
                                 root.AddComponent<VoMasterSpriteFader>();
                                 root.AddComponent<platform::UIGroup>();
                                 auto child = SceneObject::Create("Child", root);
                                 child->SetLocalPosition({1.0f, 0.0f, 0.0f});
                                 SceneObject::Create("Grandchild", *child);
                             }});
    VoTemplatePool* pool = manager->CreateTemplatePool(gem, 1, 0);
    ObjectPtr instance = manager->GetFromPool(gem, nullptr);
    auto poolable = instance->GetComponent<VoPoolableTemplate>();
    // cacheChildren spread the flags over the whole sub-tree.
    ASSERT_EQ(poolable->PooledObjects().size(), 3u);
    auto child = instance->GetChild(0);
    auto grandchild = child->GetChild(0);
    ASSERT_NE(grandchild->GetComponent<VoPooledObject>(), nullptr);

    // Spoils one value for each kind of state that must be restored: colour, fader alpha, group
    // alpha, a child's position and a grandchild's active flag. The last two lie below the root,
    // so resetting the root alone would not be enough.
    instance->GetComponent<platform::SpriteRenderer>()->SetColor({0.0f, 0.0f, 0.0f, 0.5f});
    instance->GetComponent<VoMasterSpriteFader>()->Alpha = 0.25f;
    instance->GetComponent<platform::UIGroup>()->SetAlpha(0.0f);
    child->SetLocalPosition({7.0f, 7.0f, 7.0f});
    grandchild->SetActive(false);

    manager->ReturnToPool(instance);
    // The initial look is checked once the instance is back on the stack, because that is when the
    // next caller can get it.
    ASSERT_GT(FramesUntilCount(*pool, 1), 0);
    EXPECT_EQ(instance->GetComponent<platform::SpriteRenderer>()->GetColor(), platform::Color{});
    EXPECT_EQ(instance->GetComponent<VoMasterSpriteFader>()->Alpha, 1.0f);
    EXPECT_EQ(instance->GetComponent<platform::UIGroup>()->GetAlpha(), 1.0f);
    EXPECT_EQ(child->GetLocalPosition(), (Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(grandchild->GetActiveSelf());
}

TEST_F(VoTemplatePoolTest, ResetHandsSpawnedChildrenBackOrDestroysThem) {
    auto manager = MakeManager();
    auto rocket = MakePoolable({"Rocket", 5});
    // Has no VoPoolableTemplate, so its instances have no pool to go back to.
    auto plain = platform::MakeTemplate([] { return SceneObject::Create("PlainEffect"); });
    auto group = MakePoolable({"Group", 5, 0, false, [rocket, plain](SceneObject& root) {
                                   // Runs before the second child is made, so the rocket's spawn
                                   // point is child 0 and the plain one child 1, as the lookups
                                   // below expect.
                                   WithSpawnPoint(rocket)(root);
                                   auto other = SceneObject::Create("Other", root);
                                   other->AddComponent<VoSpawnTemplate>()->Template = plain;
                               }});
    VoTemplatePool* groups = manager->CreateTemplatePool(group, 0, 0);
    ObjectPtr instance = manager->GetFromPool(group, nullptr);
    // Keeps the spawned objects in shared pointers, so their fate can still be checked after the
    // group has let go of them.
    ObjectPtr spawnedRocket = instance->GetChild(0)->GetChild(0);
    ObjectPtr spawnedPlain = instance->GetChild(1)->GetChild(0);
    EXPECT_EQ(spawnedPlain->GetName(), "PlainEffect");

    manager->ReturnToPool(instance);
    ASSERT_GT(FramesUntilCount(*groups, 1), 0);
    // Resetting the group empties both spawn points: the rocket goes back to its own pool, the
    // plain effect is destroyed. By the time the group is on the stack, the rocket is on its stack
    // too.
    EXPECT_TRUE(spawnedPlain->IsDestroyed());
    EXPECT_TRUE(manager->GetPool("Rocket")->Contains(spawnedRocket.get()));
    EXPECT_EQ(spawnedRocket->GetParent(), manager->PoolContainer());
    EXPECT_EQ(instance->GetChild(0)->GetChildCount(), 0);
}

TEST_F(VoTemplatePoolTest, SpawnPointWithTwoChildrenIsLoggedAndSkipped) {
    auto manager = MakeManager();
    auto rocket = MakePoolable({"Rocket", 5});
    auto group = MakePoolable({"Group", 5, 0, false, WithSpawnPoint(rocket)});
    VoTemplatePool* groups = manager->CreateTemplatePool(group, 0, 0);
    ObjectPtr instance = manager->GetFromPool(group, nullptr);
    // The spawned rocket is already there, so this makes two children. The spawn point is then
    // left as it is, with both children in place, but the group itself still gets back into its
    // pool.
    SceneObject::Create("Extra", *instance->GetChild(0));
    manager->ReturnToPool(instance);
    ASSERT_GT(FramesUntilCount(*groups, 1), 0);
    EXPECT_EQ(LogCount("VoSpawnTemplate on Spawn has more than one child object! This is unsupported."), 1);
    EXPECT_EQ(instance->GetChild(0)->GetChildCount(), 2);
}

// ---- spawn points ----

TEST_F(VoTemplatePoolTest, SpawnPointReturnsItsInstanceShortlyAfterBeingDisabled) {
    auto manager = MakeManager();
    auto rocket = MakePoolable({"Rocket", 5});
    // The holder has no VoPoolableTemplate and is instantiated directly, so just the rocket below
    // its spawn point belongs to a pool.
    auto holder = platform::MakeTemplate([rocket] {
        auto root = SceneObject::Create("Holder");
        WithSpawnPoint(rocket, 1.0f, true)(*root);
        return root;
    });
    ObjectPtr instance = platform::Instantiate(*holder, nullptr);
    auto spawn = instance->GetChild(0)->GetComponent<VoSpawnTemplate>();
    ObjectPtr spawned = spawn->spawnedInstance.lock();
    ASSERT_NE(spawned, nullptr);
    spawn->GetSceneObject()->SetActive(false);
    Frame();
    EXPECT_EQ(spawned->GetParent(), spawn->GetSceneObject());  // 0.01 seconds have not passed in the first step
    Frame();
    EXPECT_EQ(spawned->GetParent(), manager->PoolContainer());
    // Accepts either place, because the rocket may or may not have been moved from the queue to a
    // batch by the time this frame ends.
    EXPECT_TRUE(manager->ReturnQueueCount() == 1 || manager->BatchCount() == 1);

    // A particle stop under a spawn point deactivates the spawn point.
    spawn->GetSceneObject()->SetActive(true);
    ObjectPtr again = spawn->spawnedInstance.lock();
    ASSERT_NE(again, nullptr);
    // Reactivating the spawn point spawns anew. The earlier rocket has not reached the stack yet,
    // so a different instance must come.
    EXPECT_NE(again, spawned);
    // Calls the callback directly, so no particle system has to run to its end.
    again->AddComponent<VoPooledObject>()->OnParticleSystemStopped();
    EXPECT_FALSE(spawn->GetSceneObject()->GetActiveSelf());
}

TEST_F(VoTemplatePoolTest, SelfSpawningTemplateIsCutOffWithAnError) {
    auto manager = MakeManager();
    // The spawn point's template is the template itself, reached through a holder.
    auto holder = std::make_shared<ObjectPtr>();
    auto loop = platform::MakeTemplate([holder] {
        auto root = SceneObject::Create("Loop");
        root->AddComponent<VoPoolableTemplate>()->Tag = "Loop";
        auto point = SceneObject::Create("Spawn", *root);
        point->AddComponent<VoSpawnTemplate>()->Template = *holder;
        return root;
    });
    // The template's own objects were made before the holder was filled; set the spawn point now.
    loop->GetComponentInChildren<VoSpawnTemplate>(true)->Template = loop;
    *holder = loop;
    // The outermost instance is still returned; just the nesting below it is cut off.
    ObjectPtr instance = manager->GetFromPool(loop, nullptr);
    EXPECT_NE(instance, nullptr);
    EXPECT_GE(LogCount("spawns itself too deeply"), 1);
    // The template's own spawn point refers back to the template, and the holder keeps it alive as
    // well. Shared pointers in such a ring never reach zero, so both links are cut by hand.
    holder->reset();
    loop->GetComponentInChildren<VoSpawnTemplate>(true)->Template.reset();
}

TEST_F(VoTemplatePoolTest, SpawnPointWithoutManagerPlacesNothing) {
    auto rocket = MakePoolable({"Rocket"});
    auto holder = platform::MakeTemplate([rocket] {
        auto root = SceneObject::Create("Holder");
        WithSpawnPoint(rocket)(*root);
        return root;
    });
    // No manager was made in this test, so the spawn point wakes, finds none and stays empty
    // instead of failing.
    ObjectPtr instance = platform::Instantiate(*holder, nullptr);
    EXPECT_EQ(instance->GetChild(0)->GetChildCount(), 0);
}

// ---- manager life, statistics, disposal ----

TEST_F(VoTemplatePoolTest, ManagerWakesRegistersPreCreatesAndLeavesOnDestroy) {
    auto gem = MakePoolable({"Gem"});
    // The first entry is pre-created with 3 instances during waking. The second has neither
    // template nor count and is reported without stopping the manager from starting.
    auto manager = MakeManager(true, 0, {{gem, 3}, {nullptr, 0}});
    EXPECT_EQ(VoTemplatePoolManager::Find(), manager);
    ASSERT_NE(manager->PoolContainer(), nullptr);
    EXPECT_EQ(manager->PoolContainer()->GetName(), "TemplatePool");
    EXPECT_EQ(manager->PoolContainer()->GetParent(), manager->GetSceneObject());
    EXPECT_EQ(manager->GetPool("Gem")->Count(), 3);
    EXPECT_EQ(assertions.size(), 2u);  // the entry without template and count

    // Destroys at once, so the registration must be gone without a frame in between.
    platform::DestroyImmediate(manager->GetSceneObject());
    EXPECT_EQ(VoTemplatePoolManager::Find(), nullptr);
    EXPECT_FALSE(VoGlobals::Instance().Contains<VoTemplatePoolManager>());
}

TEST_F(VoTemplatePoolTest, StatisticsTextAndClearAllDisposal) {
    auto manager = MakeManager();
    auto gem = MakePoolable({"Gem", 4});
    // Two are made and one is then taken from the stack, which gives Pooled 1, Created 2 and Saved
    // 1 in the text below.
    VoTemplatePool* pool = manager->CreateTemplatePool(gem, 2, 0);
    ObjectPtr taken = manager->GetFromPool(gem, nullptr);
    EXPECT_EQ(pool->ToStatsString(),
              "platform::SceneObject (GemTemplate):\nPooled   = 1\nCreated  = 2\nSaved    = 1\nRepooled = 0\n"
              "Leaked   = 0\nOverflow = 0");

    // Fetched before the clearing, and held here so that its state can still be asked for
    // afterwards.
    ObjectPtr parked = manager->PoolContainer()->GetChild(0);
    // Static, so it reaches the pool without going through the manager.
    VoObjectPool<>::ClearAll();
    Frame();
    EXPECT_TRUE(parked->IsDestroyed());
    // Clearing drops the template and resets the counter, but the pool object itself stays usable
    // for these queries.
    EXPECT_EQ(pool->PooledTemplate(), nullptr);
    EXPECT_EQ(pool->CreatedCount(), 0);
    // A disposed pool cannot make instances any more.
    EXPECT_EQ(manager->GetFromPool(gem, nullptr), nullptr);
    // A request to the disposed pool asserts and gives null; it does not throw as a template
    // without VoPoolableTemplate does.
    EXPECT_FALSE(assertions.empty());
}

}  // namespace
