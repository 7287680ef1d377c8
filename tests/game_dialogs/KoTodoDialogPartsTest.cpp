// The journal's small parts on their own: the star animator's states, its
// texts, the multi-step row's progress, the colour codes of news items, and
// the variant view's checks of its scene references.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "game/dialogs/KoTodoDialogView.h"
#include "game/dialogs/KoVariantSelectionDialogView.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Color.h"
#include "platform/engine/Playables.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace {

// Gives a test an empty world with one scene and keeps the messages of failed engine checks in
// assertions. A test can therefore compare exactly what a component reported, in the order it
// reported it.
class KoTodoDialogPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::World::Reset();
        // The hook holds a pointer to this fixture, so TearDown has to take it out again before
        // the fixture is destroyed.
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        scene = platform::World::CreateScene("Main");
        VoMasterLoopRunner::Instance();
    }
    void TearDown() override {
        // The world goes while the hook is still in place, so a check that fails as objects are
        // torn down still lands in a live vector.
        platform::World::Reset();
        VoAssert::SetFailureHook(nullptr);
    }
    // An animator with the first `animations` of its three star animations set.
    std::shared_ptr<KoTodoAnimator> Animator(int animations) {
        auto object = platform::SceneObject::Create("Stars", scene.get());
        // The object stays inactive until its fields are filled. The check for empty fields must
        // run against the finished setup, or animations that are set a few lines further down
        // would be reported as missing.
        object->SetActive(false);
        object->AddComponent<platform::Animator>();
        auto animator = object->AddComponent<KoTodoAnimator>();
        // Lets the loop fill the fields by index: Animator(1) sets SpendStarOnTask1 and leaves the
        // other two empty. The argument must lie between 0 and 3, since the index is not checked.
        VoPlayableAnimationData* fields[] = {&animator->SpendStarOnTask1, &animator->SpendStarOnTask2,
                                             &animator->SpendStarOnTask3};
        for (int i = 0; i < animations; ++i)
            *fields[i] = VoPlayableAnimationData(
                std::make_shared<platform::AnimationClip>("clip" + std::to_string(i), 0.5f), {});
        // Activating comes last, once the chosen animations are in place.
        object->SetActive(true);
        return animator;
    }

    // The reports without their context.
    std::vector<std::string> Reports() const {
        std::vector<std::string> reports;
        // When a message has no context, find gives npos and substr keeps the whole message.
        for (const auto& message : assertions) reports.push_back(message.substr(0, message.find(" Context=")));
        return reports;
    }

    std::vector<std::string> assertions;
    std::shared_ptr<platform::Scene> scene;
};

TEST_F(KoTodoDialogPartsTest, TheStarAnimatorStartsItsThreeStatesAndNothingElse) {
    auto animator = Animator(3);
    EXPECT_TRUE(assertions.empty());
    using S = KoTodoAnimator::State;
    EXPECT_EQ(KoTodoAnimator::StateToHash(S::SpendStarOnTask2), KoTodoAnimator::SpendStarOnTask2Hash);
    EXPECT_NE(KoTodoAnimator::SpendStarOnTask1Hash, KoTodoAnimator::SpendStarOnTask3Hash);
    // The valid states are 0 to 2, so 3 is the first value past them and maps to the hash 0.
    EXPECT_EQ(KoTodoAnimator::StateToHash(static_cast<S>(3)), 0);

    // An unknown state must neither animate nor show up in Starts(). Whatever instruction comes
    // back is still handed to DisposeChain, as with a real start.
    VoYieldInstruction* none = animator->StartState(static_cast<S>(7), 0.0f);
    EXPECT_FALSE(animator->IsAnimating());
    EXPECT_TRUE(animator->Starts().empty());
    VoYieldInstruction::DisposeChain(none);
    // The queue has to refuse a value below the range too, and must not keep it waiting for later.
    animator->QueueState(static_cast<S>(-1));
    EXPECT_FALSE(animator->IsAnimating());
    EXPECT_EQ(animator->QueuedAnimationCount(), 0);

    // Nothing is playing yet, so the first state does not wait. Only the second one does, which is
    // why the count below is 1 and not 2.
    animator->QueueState(S::SpendStarOnTask1);
    animator->QueueState(S::SpendStarOnTask2);
    EXPECT_TRUE(animator->IsAnimating());
    EXPECT_EQ(animator->QueuedAnimationCount(), 1);
    // Started directly while one state plays and another waits. Starts() then holds just the task
    // 3 entry, although two states were queued before it.
    VoYieldInstruction* star = animator->StartState(S::SpendStarOnTask3, 0.0f);
    EXPECT_EQ(animator->QueuedAnimationCount(), 0) << "a start drops the queue";
    EXPECT_EQ(animator->GetCurrentAnimationName(), KoTodoAnimator::SpendStarOnTask3Trigger);
    ASSERT_EQ(animator->Starts().size(), 1u);
    EXPECT_EQ(animator->Starts()[0].state, S::SpendStarOnTask3);
    VoYieldInstruction::DisposeChain(star);
}

TEST_F(KoTodoDialogPartsTest, AnEmptyStarAnimationIsReportedByItsFieldName) {
    auto animator = Animator(1);
    // Only the first animation was set, so two reports are due, in the order of the fields.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Empty 'SpendStarOnTask2' field in inspector.",
                                                   "Empty 'SpendStarOnTask3' field in inspector."}));
    // The state that has its animation still starts.
    VoYieldInstruction::DisposeChain(animator->StartState(KoTodoAnimator::State::SpendStarOnTask1, 0.0f));
    EXPECT_TRUE(animator->IsAnimating());
}

TEST_F(KoTodoDialogPartsTest, TheTextsReportThreeEntriesAndTheRowItsProgress) {
    auto object = platform::SceneObject::Create("Texts", scene.get());
    auto texts = object->AddComponent<KoTodoDialogText>();
    texts->_dayLabel.SetEnglishText("Day {0}");
    texts->_defaultCustomVerb.SetEnglishText("Go");
    // The count covers the texts that were never set as well: only two of the three get an English
    // text here.
    EXPECT_EQ(texts->GetDisplayTextInfo().size(), 3u);
    EXPECT_EQ(texts->DayLabel(), "Day {0}");
    EXPECT_EQ(texts->DefaultCustomVerb(), "Go");
    EXPECT_EQ(texts->ProgressBar(), "");

    auto row = object->AddComponent<KoMultiTaskItemView>();
    row->_progressSlider = platform::SceneObject::Create("Slider", *object)->AddComponent<platform::Slider>();
    // The slider works in percent, so a finished row stands at 100 and not at 1.
    row->_progressSlider->SetRange(0.0f, 100.0f);
    row->_progressValue = platform::SceneObject::Create("Value", *object)->AddComponent<VoUIText>();
    struct Case {
        int completed, total;
        float value;
        const char* text;
    };
    // The value is completed / total * 100. One of three gives 33.33, while the text keeps the
    // plain counts, "1/3".
    for (const Case& c : {Case{0, 4, 0.0f, "0/4"}, Case{4, 4, 100.0f, "4/4"}, Case{1, 3, 100.0f / 3.0f, "1/3"}}) {
        row->SetProgressSlider(c.completed, c.total);
        // 100/3 has no exact float, so the value is compared with a tolerance.
        EXPECT_NEAR(row->ProgressSlider()->GetValue(), c.value, 1e-4) << c.text;
        EXPECT_EQ(row->ProgressValue()->GetText(), c.text);
    }
}

TEST_F(KoTodoDialogPartsTest, HtmlColourCodesParseAndAnythingElseIsRefused) {
    struct Case {
        const char* text;
        bool parses;
        platform::Color colour;
    };
    // Covers codes of 3, 4, 6 and 8 digits and a colour name in mixed case. The last pair of eight
    // digits is alpha: 80 is 128 of 255, about 0.5. Without alpha digits the colour is opaque.
    // Five digits, a digit past F or a missing # are refused.
    const Case cases[] = {
        {"#FF0000", true, {1.0f, 0.0f, 0.0f, 1.0f}},
        {"#00ff0080", true, {0.0f, 1.0f, 0.0f, 128.0f / 255.0f}},
        {"#00F", true, {0.0f, 0.0f, 1.0f, 1.0f}},
        {"#0000", true, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"Teal", true, {0.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f}},
        {"", false, {}},
        {"#", false, {}},
        {"#12345", false, {}},
        {"#GG0000", false, {}},
        {"FF0000", false, {}},
        {"reddish", false, {}},
    };
    for (const Case& c : cases) {
        // Starts as black so that the refused rows have a known value to compare with: after a
        // refusal the caller's colour must still read black.
        platform::Color out = platform::Color::Black();
        EXPECT_EQ(platform::Color::TryParseHtmlString(c.text, out), c.parses) << c.text;
        const platform::Color expected = c.parses ? c.colour : platform::Color::Black();
        EXPECT_NEAR(out.r, expected.r, 1e-6) << c.text;
        EXPECT_NEAR(out.g, expected.g, 1e-6) << c.text;
        EXPECT_NEAR(out.b, expected.b, 1e-6) << c.text;
        EXPECT_NEAR(out.a, expected.a, 1e-6) << c.text;
    }
}

TEST_F(KoTodoDialogPartsTest, TheVariantViewRegistersEveryToggleAndNamesEachMissingReference) {
    auto root = platform::SceneObject::Create("Variants", scene.get());
    auto label = [&root](const std::string& name) {
        return platform::SceneObject::Create(name, *root)->AddComponent<VoUIText>();
    };
    auto button = [&root](const std::string& name) {
        return platform::SceneObject::Create(name, *root)->AddComponent<VoButton>();
    };
    KoTwoButtonDialogView::References references{
        label("Title"), label("Body"), button("Action"), button("Cancel"),
        platform::SceneObject::Create("Invisible", *root)->AddComponent<VoInvisibleButton>()};
    // The two lists already have three empty slots each, so the test fills slots by index and
    // leaves the others null.
    KoVariantSelectionDialogView::Parts parts;
    ASSERT_EQ(parts.VariantButtons.size(), 3u);
    ASSERT_EQ(parts.VariantImages.size(), 3u);
    // Toggles go into slots 0 and 2 and an image into slot 1. That leaves one toggle, two images
    // and the choose description missing, which makes the four "Empty" reports expected below.
    parts.VariantButtons[0] = platform::SceneObject::Create("V0", *root)->AddComponent<VoToggle>();
    parts.VariantButtons[2] = platform::SceneObject::Create("V2", *root)->AddComponent<VoToggle>();
    parts.VariantImages[1] = platform::SceneObject::Create("I1", *root)->AddComponent<platform::Image>();
    auto view = root->AddComponent<KoVariantSelectionDialogView>(references, parts);
    view->Activate();
    // Both missing images are reported under the same field name, so the count matters and not
    // just the wording. Two reports of null objects follow the four field reports.
    EXPECT_EQ(Reports(),
              (std::vector<std::string>{
                  "Empty 'Choose Description' field in inspector.", "Empty 'Variant Button' field in inspector.",
                  "Empty 'Variant Image' field in inspector.", "Empty 'Variant Image' field in inspector.",
                  "Expected object to not be null.", "Expected object to not be null."}));
    // Raw base pointers make the list searchable by address, whatever kind of button an entry is.
    std::vector<IVoButton*> registered;
    for (const auto& listed : view->Buttons()) registered.push_back(listed.get());
    // The gap in slot 1 must not stop the toggle behind it from being registered.
    for (std::size_t i : {0u, 2u}) {
        EXPECT_NE(std::find(registered.begin(), registered.end(), parts.VariantButtons[i].get()), registered.end())
            << i;
    }
}

}  // namespace
