// The host's piece views in the puzzle screen's pools: a view whose hits a
// flight slid or flung away (to the goal panel, to a powerup, off the board)
// comes back from its pool with every hit on the view, so the next gem it
// shows stands on its own square.

#include <memory>

#include "KoPuzzleStatesTestSupport.h"
#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "game/config/KoConfigViewTable.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemView.h"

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

}  // namespace
