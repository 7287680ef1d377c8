// The host's piece views in the puzzle screen's pools: a view whose hits a
// flight slid or flung away (to the goal panel, to a powerup, off the board)
// comes back from its pool with every hit on the view, so the next gem it
// shows stands on its own square; and each view is a handful of objects.

#include <memory>
#include <vector>

#include "KoPuzzleStatesTestSupport.h"
#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "game/config/KoConfigViewTable.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemAnimator.h"
#include "game/puzzle/views/KoGemView.h"
#include "platform/engine/Playables.h"
#include "platform/engine/World.h"

namespace {

class KoPooledGemViewTest : public KoPuzzleStatesTest {
protected:
    void SetUp() override {
        KoPuzzleStatesTest::SetUp();
        KoPuzzleSceneFixtures::InstallShippedPieceViews();
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    }
};

TEST_F(KoPooledGemViewTest, AFlownViewComesBackWithItsHitsOnTheView) {
    const std::shared_ptr<VoTemplatePoolManager> pools = VoTemplatePoolManager::Find();
    ASSERT_NE(pools, nullptr);
    const std::shared_ptr<platform::SceneObject> shipped =
        KoGameConfig::Instance()->MasterViewTable->FallbackAsset->Value();
    ASSERT_NE(shipped, nullptr);
    std::shared_ptr<platform::SceneObject> object = pools->GetFromPool(shipped, Board()._fakeGemViewParent.Get());
    ASSERT_NE(object, nullptr);
    std::shared_ptr<KoGemPieceView> view = object->GetComponent<KoGemPieceView>();
    ASSERT_NE(view, nullptr);
    for (int hit = 0; hit < view->GetNumberOfAnimators(); ++hit)
        view->GetAnimator(hit)->GetSceneObject()->SetLocalPosition({-2.0f, 4.0f, 0.0f});
    KoGemPieceView::ReturnOrDestroy(*object);
    // The pool takes a returned view back over a few frames.
    Frames(10);
    std::shared_ptr<platform::SceneObject> again = pools->GetFromPool(shipped, Board()._fakeGemViewParent.Get());
    ASSERT_EQ(again, object) << "the pool holds one view of the template";
    for (int hit = 0; hit < view->GetNumberOfAnimators(); ++hit) {
        const platform::Vector3 at = view->GetAnimator(hit)->GetSceneObject()->GetLocalPosition();
        EXPECT_EQ(at.x, 0.0f) << "hit " << hit;
        EXPECT_EQ(at.y, 0.0f) << "hit " << hit;
    }
    KoGemPieceView::ReturnOrDestroy(*again);
}

// A group of many pieces takes a view for each: the objects of one view do
// not grow with its pieces' states, and its views share their template's clips.
TEST_F(KoPooledGemViewTest, EachViewOfAGroupIsAHandfulOfObjectsSharingItsTemplatesClips) {
    using State = KoGemPieceAnimator::AnimationState;
    const std::shared_ptr<platform::SceneObject> shipped =
        KoGameConfig::Instance()->MasterViewTable->FallbackAsset->Value();
    ASSERT_NE(shipped, nullptr);
    // Engine objects are numbered as they are made.
    auto nextObject = [] { return std::make_shared<platform::AnimationClip>("probe")->GetInstanceID() + 1; };
    constexpr int pieces = 6;
    std::vector<std::shared_ptr<platform::SceneObject>> views;
    const int first = nextObject();
    for (int i = 0; i < pieces; ++i) views.push_back(platform::Instantiate(*shipped, Board()._fakeGemViewParent.Get()));
    const int made = nextObject() - 1 - first;
    EXPECT_LT(made, pieces * KoGemPieceAnimator::StateCount) << made << " objects for " << pieces << " views";

    std::shared_ptr<KoGemPieceView> one = views.front()->GetComponent<KoGemPieceView>();
    std::shared_ptr<KoGemPieceView> other = views.back()->GetComponent<KoGemPieceView>();
    ASSERT_NE(one, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(one->GetNumberOfAnimators(), other->GetNumberOfAnimators());
    for (int hit = 0; hit < one->GetNumberOfAnimators(); ++hit) {
        for (int i = 0; i < KoGemPieceAnimator::StateCount; ++i) {
            const auto state = static_cast<State>(i);
            const auto& clip = one->GetAnimator(hit)->Data(state).Animation;
            ASSERT_NE(clip, nullptr) << "hit " << hit << " state " << i;
            EXPECT_EQ(other->GetAnimator(hit)->Data(state).Animation, clip) << "hit " << hit << " state " << i;
        }
    }
    for (const auto& view : views) platform::Destroy(view.get());
}

}  // namespace
