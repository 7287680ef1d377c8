// The puzzle controller's entry in the service registry, which engine code
// and puzzle states rely on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/puzzle/KoPuzzleController.h"
#include "platform/engine/World.h"

namespace {

class KoPuzzleControllerGlobalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::World::Reset();
        scene = platform::World::CreateScene("Puzzle");
    }
    void TearDown() override {
        VoGlobals::Instance().Remove<KoPuzzleController>();
        platform::World::Reset();
    }
    std::shared_ptr<platform::Scene> scene;
};

TEST_F(KoPuzzleControllerGlobalsTest, RegisteredWhileThePuzzleRunsAndRemovedAtItsEnd) {
    EXPECT_FALSE(KoPuzzleController::IsRegistered());
    EXPECT_THROW(VoGlobals::Instance().Get<KoPuzzleController>(), std::out_of_range);

    auto first = platform::SceneObject::Create("Controller", scene.get())->AddComponent<KoPuzzleController>();
    first->RegisterInGlobals();
    EXPECT_TRUE(KoPuzzleController::IsRegistered());
    EXPECT_EQ(VoGlobals::Instance().Get<KoPuzzleController>(), first);

    // A later puzzle's controller replaces it; the old one's end leaves the new entry.
    auto second = platform::SceneObject::Create("Next", scene.get())->AddComponent<KoPuzzleController>();
    second->RegisterInGlobals();
    first->RemoveFromGlobals();
    EXPECT_EQ(VoGlobals::Instance().Get<KoPuzzleController>(), second);
    second->RemoveFromGlobals();
    EXPECT_FALSE(KoPuzzleController::IsRegistered());
}

}  // namespace
