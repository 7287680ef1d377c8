#pragma once
// The view of one gem group wherever the player sees it (board, reels, goal
// list, in flight): one piece view per piece of the group, index 0 topmost,
// made from the game config's view table and nested so that each lower
// piece view hangs under the ChildRoot of the one above it. It gives their
// visuals their draw order, fades all their sprites together and carries
// the body that burst impacts push. It decides nothing about the rules.
//
//     view->RenderGem(group);
//     view->SetNameForPosition("Board", {3, 2, 0});
//     view->SetSortOrderOffset(1400);    // the first visual of the top piece draws at 1417
//
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoPointInt3d.h"
#include "engine/core/scenes/VoComponent.h"
#include "engine/core/scenes/VoMasterSpriteFader.h"
#include "game/puzzle/views/KoGemView.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector2.h"

namespace platform {
class Rigidbody2D;
}
class KoConfigViewTable;
class KoGemGroup;
class KoGemGroupAnimator;
class KoGemSquishController;
class VoTemplatePoolManager;

class KoGemGroupView : public VoComponent {
public:
    using ForceCategory = KoForceCategory;

    static constexpr const char* RestingGemsLayer = "Resting Gems";

    // Set on the template; the three first are required.
    platform::Ref<KoGemGroupAnimator> Animator;
    platform::Ref<KoGemSquishController> GemSquishController;
    platform::Ref<platform::Rigidbody2D> BurstPhysics;
    void SetChildRoot(const std::shared_ptr<platform::SceneObject>& root) { _childRoot = root; }
    void SetSpriteFader(const std::shared_ptr<VoMasterSpriteFader>& fader) { _spriteFader = fader; }
    void SetUseLightWeightViews(bool use) noexcept { _useLightWeightViews = use; }
    platform::SceneObject* ChildRoot() const noexcept { return _childRoot.Get(); }
    VoMasterSpriteFader* SpriteFader() const noexcept { return _spriteFader.Get(); }

    platform::SceneObject* CachedTransform();

    // Rebuilds every piece view for the group from the view table.
    void RenderGem(const KoGemGroup& gem);
    // Hands every piece view back to the pool (destroys them without one).
    void ClearPieceViews();
    void AttachNewPieceView(const KoGemPiece* piece, const KoGemGroup& ownerGroup, int pieceIndex);
    void AttachPieceView(KoGemPieceView* view, const KoGemPiece* piece, int pieceIndex);
    // Moves the source's whole chain below this group's last view.
    void AttachPiecesFromGroupView(KoGemGroupView& sourceView);
    // Takes the view out of the chain and leaves its object where it is.
    void DetachPieceView(const KoGemPiece* piece);
    // The same, then back to the pool.
    void RemovePieceView(const KoGemPiece* piece);
    void RemovePieceView(const KoGemPieceView* pieceView);

    int GetNumberOfPieces() const noexcept { return static_cast<int>(_pieces.size()); }
    // Null outside the list.
    KoGemPieceView* GetViewForPieceIndex(int index) const;
    KoGemPieceView* GetViewForPiece(const KoGemPiece* piece) const;
    const KoGemPiece* GetPieceAt(int index) const;

    void SetSortingLayer(const std::string& sortingLayer);
    void SetSortOrderOffset(int offset);
    void SetNameForPosition(const std::string& containerName, VoPointInt3d pos);
    int SortOrderOffset() const noexcept { return _sortOrderOffset; }
    int PositionOffset() const noexcept { return _positionOffset; }

    // Runs or stops the sprite fader's loop.
    void EnableFader(bool newValue);
    // Pushes BurstPhysics with the first non-negative multiplier of the
    // category from the top view down, else 1.
    void ApplyForce(platform::Vector2 force, ForceCategory category);

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override;
    void OnDisable() override;

private:
    const KoConfigViewTable* ViewTable() const;
    // The piece view made from the table's template under the parent; null (reported) without one.
    KoGemPieceView* MakePieceView(const KoGemPiece& piece, const KoGemGroup& group, platform::SceneObject* parent);
    void SetUpPieceView(KoGemPieceView& view, const KoGemPiece& piece);
    platform::SceneObject* ParentForIndex(int index) const;
    int IndexOfPiece(const KoGemPiece* piece) const;
    int IndexOfView(const KoGemPieceView* view) const;
    // Takes view i out of the chain; the view's object is the caller's.
    KoGemPieceView* Unlink(int index, bool keepScale);
    // Under the parent where it stands on screen, at its own scale.
    static void MoveKeepingOwnScale(platform::SceneObject& object, platform::SceneObject* parent);
    void Refresh();

    platform::Ref<platform::SceneObject> _cachedTransform;
    platform::Ref<platform::SceneObject> _childRoot;
    platform::Ref<VoMasterSpriteFader> _spriteFader;
    bool _useLightWeightViews = false;
    std::weak_ptr<VoTemplatePoolManager> _poolManager;
    int _sortOrderOffset = 0;
    int _positionOffset = 0;
    // Not owned: the game logic owns the pieces.
    std::vector<const KoGemPiece*> _pieces;
    std::vector<platform::Ref<KoGemPieceView>> _pieceViews;
};
