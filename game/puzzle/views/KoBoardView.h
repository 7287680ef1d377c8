#pragma once
// The scene view of the play field: a grid of cells, each with its tappable
// button, its square background (with its own animator) and a stack of gem
// group views, one per occupied layer of the model's square. The view keeps
// its own record of which group view shows which group where, so the turn
// steps and the match replay can find, add, move and remove views as the
// model changes. It also owns the board's centering, the cell aligners,
// fake views of pieces in flight, highlights and markers, the rockets of
// powerups, and the fixed-step bumping of pushed gems.
//
//     board->RenderBoard(logic.Board(), board->CalculateCentering(logic.Board(), true, {}));
//     board->AddGem(group, {3, 2, 0});
//     KoGemGroupView* flying = board->DetachGemAt({3, 2, 0});   // now the caller's
//     board->InsertGemAt({3, 5, 0}, group, flying);
//
// Coordinates: x from the left, y from the top (a negative y is the point
// above column x), z the layer (0 the gem level). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoPointInt3d.h"
#include "engine/core/scenes/VoSceneView.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace platform {
class SceneObject;
}
class KoBoardSquareAnimator;
class KoGemGroup;
class KoGemGroupView;
class KoGemPieceView;
class KoListBasedAnimator;
class KoRocketAnimator;
class Vo2DColliderButton;
class VoAudioClip;
class VoTemplatePoolManager;

class KoBoardView : public VoSceneView {
public:
    using ProjectileType = KoBoard::BurstDirection::ProjectileType;
    using ObjectTemplate = std::shared_ptr<platform::SceneObject>;

    // Draw-order distance between two draw layers of group views.
    static constexpr int _layerMultiplier = 1400;
    // The draw layer of a group view at layer z times the layer distance.
    static int SortOrderOffsetFor(int z, const KoGemGroup& gem);
    // Whether a group at layer 0 hides its square: a missing square or a maker.
    static bool HidesSquare(const KoGemGroup* gem);
    // The match replay's box for a bumped gem and the share of its momentum
    // passed on; the bumping step here uses the same values.
    static constexpr float PhysicsMaxGemOffset = 0.25f;
    static constexpr float PhysicsCollisionDamping = 0.75f;

    struct GemViewWithZ {
        int32_t Z = 0;
        const KoGemGroup* Gem = nullptr;
        platform::Ref<KoGemGroupView> View;
        GemViewWithZ(int32_t z, const KoGemGroup* gem, KoGemGroupView* view);
    };
    struct RocketViewWithID {
        int32_t ID = 0;
        ProjectileType Direction = ProjectileType::Other;
        platform::Ref<KoRocketAnimator> Animator;
    };
    struct BoardSquareHighlight {
        KoGemPiece::Tag _tag = KoGemPiece::Tag::Colorless;
        ObjectTemplate _template;
        KoGemPiece::Tag Tag() const noexcept { return _tag; }
        const ObjectTemplate& Template() const noexcept { return _template; }
    };
    struct ObjectRow {
        std::vector<platform::Ref<platform::SceneObject>> _aligner;
        int Length() const noexcept { return static_cast<int>(_aligner.size()); }
        platform::Ref<platform::SceneObject>& operator[](int i) { return _aligner[static_cast<std::size_t>(i)]; }
        const platform::Ref<platform::SceneObject>& operator[](int i) const {
            return _aligner[static_cast<std::size_t>(i)];
        }
    };
    struct ButtonRow {
        std::vector<platform::Ref<Vo2DColliderButton>> _button;
        int Length() const noexcept { return static_cast<int>(_button.size()); }
        platform::Ref<Vo2DColliderButton>& operator[](int i) { return _button[static_cast<std::size_t>(i)]; }
        const platform::Ref<Vo2DColliderButton>& operator[](int i) const {
            return _button[static_cast<std::size_t>(i)];
        }
    };

    // Inspector fields, set by the scene.
    platform::Ref<VoTemplatePoolManager> _poolManager;
    platform::Ref<platform::SceneObject> _centering;
    std::vector<ObjectRow> _boardAligners;                                // per column: one aligner per row
    std::vector<platform::Ref<platform::SceneObject>> _offBoardAligners;  // per column
    std::vector<ButtonRow> _cellButtons;                                  // per column: one button per row
    std::vector<BoardSquareHighlight> _boardSquareHighlights;
    ObjectTemplate _redXTemplate, _columnHighlightTemplate;
    platform::Ref<platform::SceneObject> _gemViewParent, _fakeGemViewParent, _backgroundParent;
    ObjectTemplate _gemGroupTemplate;
    ObjectTemplate _boardSquareTopTemplateEven, _boardSquareBottomTemplateEven, _boardSquareMiddleTemplateEven;
    ObjectTemplate _boardSquareTopTemplateOdd, _boardSquareBottomTemplateOdd, _boardSquareMiddleTemplateOdd;
    std::shared_ptr<VoAudioClip> _matchAudio, _cantHammerAudio;
    ObjectTemplate _upRocketTemplate, _downRocketTemplate, _leftRocketTemplate, _rightRocketTemplate;
    std::shared_ptr<VoAudioClip> DefeatAudio, VictoryAudio;
    platform::Ref<KoListBasedAnimator> ListAnimator;

    // Properties.
    VoPointInt2d Dimensions() const noexcept { return _dimensions; }
    const ObjectTemplate& GemGroupTemplate() const noexcept { return _gemGroupTemplate; }
    const ObjectTemplate& UpRocketTemplate() const noexcept { return _upRocketTemplate; }
    const ObjectTemplate& DownRocketTemplate() const noexcept { return _downRocketTemplate; }
    const ObjectTemplate& LeftRocketTemplate() const noexcept { return _leftRocketTemplate; }
    const ObjectTemplate& RightRocketTemplate() const noexcept { return _rightRocketTemplate; }
    // Each read asserts that the sound is set.
    const std::shared_ptr<VoAudioClip>& MatchAudio() const;
    const std::shared_ptr<VoAudioClip>& CantHammerAudio() const;

    // Cell buttons; z is ignored.
    void SetButtonActive(VoPointInt2d pos, bool active);
    void SetButtonActive(VoPointInt3d pos, bool active) { SetButtonActive(VoPointInt2d(pos.X, pos.Y), active); }
    void SetButtonInteractable(VoPointInt2d pos, bool interactable);

    // Empty rows and columns at the board's edges: those whose every square
    // holds a missing square at layer 0.
    void MeasureMissingSquares(const KoBoard& board, int& leftColumns, int& rightColumns, int& topRows,
                               int& bottomRows) const;
    // The grid's offset that centres the present squares, or the manual one.
    platform::Vector3 CalculateCentering(const KoBoard& board, bool autoCenter,
                                         platform::Vector3 manualCentering) const;
    // The world point of the cell, or of the space above column x for a negative y.
    platform::Vector3 GetAlignerForPoint(VoPointInt2d pos) const;
    platform::Vector3 GetAlignerForPoint(VoPointInt3d pos) const {
        return GetAlignerForPoint(VoPointInt2d(pos.X, pos.Y));
    }

    // Rebuilds the squares and every group view from the board.
    virtual void RenderBoard(const KoBoard& board, platform::Vector3 centering);
    // Shows the group at the layer; what sat there goes back to the pool.
    virtual void AddGem(const KoGemGroup* gem, VoPointInt3d pos);
    virtual void RemoveGemAt(VoPointInt3d pos);
    // Takes the layer's view out of the grid; it becomes the caller's. Null when the layer is empty.
    virtual KoGemGroupView* DetachGemAt(VoPointInt3d pos);
    void DetachGem(const KoGemGroup* gem);
    // Places an existing view; what sat at the layer is detached (and the caller's).
    virtual void InsertGemAt(VoPointInt3d pos, const KoGemGroup* gem, KoGemGroupView* gemView);

    // Views outside the grid, for pieces in flight; destroyed, not pooled.
    virtual KoGemGroupView* CreateFakeGemView(const KoGemGroup* group, VoPointInt3d pos);
    void AddFakeGemView(KoGemGroupView* gemView);
    virtual void ClearFakeViews();

    // Lookups on the view's own record; null, false or empty when absent.
    KoGemGroupView* GetViewForPosition(VoPointInt3d pos) const;
    KoGemGroupView* GetViewForPosition(int x, int y, int z) const { return GetViewForPosition(VoPointInt3d(x, y, z)); }
    bool HasGemAt(VoPointInt3d pos, const KoGemGroup* gem) const;
    KoGemGroupView* GetViewForGemAt(VoPointInt3d pos, const KoGemGroup* gem) const;
    KoGemGroupView* GetViewForGem(const KoGemGroup* gem) const;
    KoGemPieceView* GetViewForGemPiece(const KoGemPiece* piece) const;
    std::vector<int> GetOccupiedZs(int x, int y) const;
    KoBoardSquareAnimator* GetSquareAnimator(int x, int y, int z) const;
    KoBoardSquareAnimator* GetSquareAnimator(VoPointInt3d pos) const { return GetSquareAnimator(pos.X, pos.Y, pos.Z); }

    // Markers; each object is the caller's to return to the pool.
    std::shared_ptr<platform::SceneObject> AddBoardSquareHighlight(const KoGemGroup* gem, VoPointInt2d pos);
    std::shared_ptr<platform::SceneObject> AddRedX(VoPointInt2d pos);
    std::shared_ptr<platform::SceneObject> AddColumnHighlight(int x);

    // Rockets of powerups, by projectile id.
    KoRocketAnimator* SpawnRocket(int id, ProjectileType direction);
    KoRocketAnimator* GetRocket(int id) const;
    void DestroyRocket(int id);
    void DestroyAllRockets();
    int ActiveRocketCount() const noexcept { return static_cast<int>(_activeRockets.size()); }

    // The group views of the cell, in no particular order.
    const std::vector<GemViewWithZ>& CellEntries(int x, int y) const;
    // The square backgrounds of column x.
    const std::vector<platform::Ref<KoBoardSquareAnimator>>& ColumnBackgrounds(int x) const;

protected:
    void DoAwake() override;
    // Gem bumping, in every fixed step.
    void FixedUpdate() override;

    virtual const char* ContainerName() const { return "Board"; }
    virtual const char* FakeContainerName() const { return "FakeBoard"; }

    // A pooled object of the template under the parent, or a new instance
    // where there is no pool for it; null without a template.
    std::shared_ptr<platform::SceneObject> TakeObject(const ObjectTemplate& objectTemplate,
                                                      platform::SceneObject* parent) const;
    // Back to its pool, or destroyed.
    void ReturnObject(platform::SceneObject& object) const;
    // The inspector's pool manager, else the scene's; null without one.
    std::shared_ptr<VoTemplatePoolManager> Pools() const;
    // Hides or shows the square (and its button) for a group newly at layer 0.
    void ApplySquareVisibility(VoPointInt3d pos, const KoGemGroup& gem);
    bool IsCell(int x, int y) const noexcept;

    VoPointInt2d _dimensions;
    std::vector<std::vector<std::vector<GemViewWithZ>>> _pieces;
    std::vector<std::vector<platform::Ref<KoBoardSquareAnimator>>> _backgrounds;
    std::vector<RocketViewWithID> _activeRockets;

private:
    void ApplyNeighbourPush(int x, int y, platform::Vector2 push) const;
    KoGemGroupView* MakeGroupView(const KoGemGroup& gem, platform::SceneObject* parent, platform::Vector3 at) const;
};
