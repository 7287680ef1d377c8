/*
 * Checks the cheat panel's finish mode, which is kept as an integer in the preferences under
 * "PuzzleFinishMode" and shown on a label, and the shared object that hosts coroutines. A toggle
 * reads the stored mode, steps to the following one, stores it and rewrites the label. The
 * preferences are global state, so the fixture swaps in an empty in-memory store before and after
 * each test.
 */
#include "game/puzzle/views/KoPuzzleCheatView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ViewsFrameSupport.h"
#include "game/puzzle/views/KoCoroutineHelper.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UI.h"

using Mode = KoPuzzleCheatView::FinishMode;

namespace {

class KoPuzzleCheatViewTest : public ViewsFrameTest {
protected:
    void SetUp() override {
        ViewsFrameTest::SetUp();
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        auto root = platform::SceneObject::Create("Cheats", scene.get());
        view = root->AddComponent<KoPuzzleCheatView>();
        label = platform::SceneObject::Create("FinishLabel", *root)->AddComponent<platform::Text>();
        // The label is set by hand on the view; the test without a label resets this same
        // reference.
        view->_debugFinishModeLabel = label;
    }
    void TearDown() override {
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        ViewsFrameTest::TearDown();
    }

    std::shared_ptr<KoPuzzleCheatView> view;
    std::shared_ptr<platform::Text> label;
};

TEST_F(KoPuzzleCheatViewTest, AnUnknownStoredModeReadsDefaultAndTogglesToRepeat) {
    EXPECT_EQ(KoPuzzleCheatView::GetPuzzleFinishMode(), Mode::Default);  // absent
    // 7 matches no mode, so it reads as Default. The toggle steps on from that reading and not
    // from the raw number, which gives 1 and not 8.
    platform::Preferences::SetInt("PuzzleFinishMode", 7);
    EXPECT_EQ(KoPuzzleCheatView::GetPuzzleFinishMode(), Mode::Default);
    view->TogglePuzzleFinishMode();
    EXPECT_EQ(platform::Preferences::GetInt("PuzzleFinishMode", -1), 1);
    EXPECT_EQ(label->GetText(), "Finish: Repeat");
}

TEST_F(KoPuzzleCheatViewTest, ThreeTogglesComeBackToDefault) {
    const std::string expected[] = {"Finish: Repeat", "Finish: Next", "Finish: Default"};
    for (const std::string& text : expected) {
        view->TogglePuzzleFinishMode();
        EXPECT_EQ(label->GetText(), text);
    }
    // Default is written out as 0 and not by removing the key; the fallback of -1 would show a
    // missing one.
    EXPECT_EQ(platform::Preferences::GetInt("PuzzleFinishMode", -1), 0);
    EXPECT_TRUE(platform::Preferences::HasKey("PuzzleFinishMode"));

    platform::Preferences::SetInt("PuzzleFinishMode", 2);
    view->UpdateFinishModeLabel();
    EXPECT_EQ(label->GetText(), "Finish: Next");
    // Without an argument the label follows the store; with one it shows that mode, and an unknown
    // mode shows as Default.
    view->UpdateFinishModeLabel(static_cast<Mode>(9));
    EXPECT_EQ(label->GetText(), "Finish: Default");
}

TEST_F(KoPuzzleCheatViewTest, WithoutTheLabelTogglingChangesNothing) {
    // A missing label stops the toggle before it stores anything, so the key stays absent.
    view->_debugFinishModeLabel.Reset();
    view->TogglePuzzleFinishMode();
    EXPECT_FALSE(platform::Preferences::HasKey("PuzzleFinishMode"));
    EXPECT_EQ(view->debugToggleButton(), nullptr);
    EXPECT_EQ(view->debugSliderAnimator(), nullptr);
}

TEST_F(KoPuzzleCheatViewTest, RoutineHostIsMadeOnceAndAgainAfterItsObjectGoes) {
    KoCoroutineHelper* first = KoCoroutineHelper::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(KoCoroutineHelper::Instance(), first);
    EXPECT_EQ(first->GetSceneObject()->GetName(), "SimpleCoroutine");
    platform::DestroyImmediate(first->GetSceneObject());
    KoCoroutineHelper* second = KoCoroutineHelper::Instance();
    ASSERT_NE(second, nullptr);
    // The test does not compare the second pointer with the first: the first is dangling by now,
    // and a new object may get the same address. A live scene object is the proof instead.
    EXPECT_NE(second->GetSceneObject(), nullptr);
    EXPECT_EQ(second->GetSceneObject()->GetName(), "SimpleCoroutine");
    EXPECT_FALSE(second->IsDestroyed());
}

}  // namespace
