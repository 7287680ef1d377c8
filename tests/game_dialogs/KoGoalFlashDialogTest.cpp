// The goal flash dialog: its own goal list, the shown sound it asserts on,
// and the victory copy told apart by its type.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "game/dialogs/KoGoalFlashDialog.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace {

class KoGoalFlashDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::World::Reset();
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        scene = platform::World::CreateScene("Puzzle");
    }
    void TearDown() override {
        platform::World::Reset();
        VoAssert::SetFailureHook(nullptr);
    }
    template <class Dialog>
    std::shared_ptr<Dialog> Make(const std::string& name, std::shared_ptr<VoAudioClip> audio) {
        auto object = platform::SceneObject::Create(name, scene.get());
        auto list = platform::SceneObject::Create("GoalList", *object)->AddComponent<KoGoalList>();
        return object->AddComponent<Dialog>("", nullptr, nullptr, list, std::move(audio));
    }

    std::vector<std::string> assertions;
    std::shared_ptr<platform::Scene> scene;
};

TEST_F(KoGoalFlashDialogTest, ShownSoundIsAssertedAndTheVictoryCopyIsItsOwnType) {
    auto clip = std::make_shared<VoAudioClip>();
    auto flash = Make<KoGoalFlashDialog>("GoalFlash", clip);
    auto victory = Make<KoGoalFlashDialogVictory>("GoalFlashVictory", nullptr);

    // The bare goal lists assert on their own missing fields: only what the
    // shown-sound getter adds counts here.
    const std::size_t before = assertions.size();
    EXPECT_EQ(flash->DialogShownAudio(), clip);
    ASSERT_NE(flash->GoalList(), nullptr);
    EXPECT_EQ(flash->GoalList()->GetSceneObject()->GetName(), "GoalList");
    EXPECT_EQ(assertions.size(), before);

    EXPECT_EQ(victory->DialogShownAudio(), nullptr);
    ASSERT_EQ(assertions.size(), before + 1);
    EXPECT_NE(assertions.back().find("Expected object to not be null."), std::string::npos);

    // Only the victory copy is found by its own type.
    EXPECT_EQ(scene->GetRootObjects().size(), 2u);
    int victories = 0;
    for (const auto& root : scene->GetRootObjects())
        victories += root->GetComponent<KoGoalFlashDialogVictory>() ? 1 : 0;
    EXPECT_EQ(victories, 1);
}

}  // namespace
