/*
 * Extends the board view so that a change to a reel cell also reaches the column's spring and the
 * look of the square. RenderBoard rebuilds the spring list from the squares' children, and the
 * add, detach and insert overrides then keep each spring's views matched with the cells. In those
 * three the base class changes the cell before the spring and the square follow. Column lookups
 * use x as the index into the spring list, so RenderBoard has to come first and the board must
 * have a single row.
 */
#include "game/puzzle/views/KoReelView.h"

#include "engine/core/base/VoAssert.h"
#include "engine/presentation/VoAudioClip.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemPlacementGuide.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "platform/engine/SceneObject.h"

namespace {

using SquareState = KoBoardSquareAnimator::AnimationState;

const std::shared_ptr<VoAudioClip>& Asserted(const std::shared_ptr<VoAudioClip>& clip, const char* field,
                                             const KoReelView* view) {
    // The message names the field, so a missing sound can be traced to the inspector; the
    // reference returned is to the view's own member and must not outlive the view.
    VoAssert::IsNotNull(clip.get(), std::string("Empty '") + field + "' field in inspector", {}, {}, {}, view);
    return clip;
}

// The questions only read the group's behaviours; the rules' groups are not const.
bool CanShootOrSpinAway(const KoGemGroup& gem) {
    KoGemGroup& group = const_cast<KoGemGroup&>(gem);
    return group.OnCanShoot() || group.OnCanSpinAway();
}

}  // namespace

void KoReelView::DoAwake() {
    KoBoardView::DoAwake();
    VoAssert::IsNotNull(PlacementGuide.Get(), "Empty 'PlacementGuide' field in inspector", {}, {}, {}, this);
}

const std::shared_ptr<VoAudioClip>& KoReelView::ReelClearedAudio() const {
    return Asserted(_reelClearedAudio, "_reelClearedAudio", this);
}
const std::shared_ptr<VoAudioClip>& KoReelView::SlotHighlightAudio() const {
    return Asserted(_slotHighlightAudio, "_slotHighlightAudio", this);
}
const std::shared_ptr<VoAudioClip>& KoReelView::NoReelGemAudio() const {
    return Asserted(_noReelGemAudio, "_noReelGemAudio", this);
}
const std::shared_ptr<VoAudioClip>& KoReelView::ReelTapAudio() const {
    return Asserted(_reelTapAudio, "_reelTapAudio", this);
}
const std::shared_ptr<VoAudioClip>& KoReelView::AutoSpinAudio() const {
    return Asserted(_autoSpinAudio, "_autoSpinAudio", this);
}

KoReelSpringController* KoReelView::GetSpringControllerAt(int x) const {
    // Also covers a call before RenderBoard, when the list is empty and even column 0 yields null.
    if (x < 0 || x >= static_cast<int>(_springControllers.size())) return nullptr;
    return _springControllers[static_cast<std::size_t>(x)].Get();
}

// Asserts where GetSpringControllerAt stays silent, for callers that expect the column to exist;
// the result can still be null, so they test it.
KoReelSpringController* KoReelView::SpringForColumn(int x) const {
    KoReelSpringController* spring = GetSpringControllerAt(x);
    VoAssert::IsNotNull(spring, "No reel spring for column {0}", x, {}, {}, this);
    return spring;
}

void KoReelView::StartReelSquareState(VoPointInt3d pos, const KoGemGroup* gem) {
    KoBoardSquareAnimator* square = GetSquareAnimator(pos);
    if (square == nullptr) return;
    const bool visible = gem == nullptr || CanShootOrSpinAway(*gem);
    // Nothing here waits for the change of look, so the instruction that StartState returns is
    // disposed of at once.
    VoYieldInstruction::DisposeChain(square->StartState(visible ? SquareState::Visible : SquareState::Hidden, 0.0f));
}

void KoReelView::RenderBoard(const KoBoard& reels, platform::Vector3 centering) {
    // Without this the new springs would be appended behind the old ones, and column 0 would still
    // find its earlier spring.
    _springControllers.clear();
    KoBoardView::RenderBoard(reels, centering);
    const VoPointInt2d size = Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            KoBoardSquareAnimator* square = GetSquareAnimator(x, y, 0);
            std::shared_ptr<KoReelSpringController> spring;
            if (square != nullptr && square->GetSceneObject() != nullptr)
                spring = square->GetSceneObject()->GetComponentInChildren<KoReelSpringController>(true);
            if (VoAssert::IsNotNull(spring.get(), "No KoReelSpringController under the reel square ({0}, {1})", x, y,
                                    {}, this))
                spring->ClearGemGroups();
            // A missing spring is stored as null to keep index and column equal: with none at
            // column 3, column 4 is still at index 4.
            _springControllers.emplace_back(spring);

            // Comes before the null check so that a square without a spring still gets its look.
            StartReelSquareState(VoPointInt3d(x, y, 0), reels.GetGemAt(x, 0, 0));
            if (spring == nullptr) continue;
            if (KoGemGroupView* view = GetViewForPosition(x, 0, 0)) {
                spring->AddGemGroup(view);
                spring->SetSpringState(KoReelSpringController::SpringState::Loaded);
            }
        }
    }
}

void KoReelView::AddGem(const KoGemGroup* gem, VoPointInt3d pos) {
    KoBoardView::AddGem(gem, pos);
    KoGemGroupView* view = GetViewForGem(gem);
    VoAssert::IsNotNull(view, "No view for the reel gem added in column {0}", pos.X, {}, {}, this);
    if (KoReelSpringController* spring = SpringForColumn(pos.X); spring != nullptr && view != nullptr)
        spring->AddGemGroup(view);
    // A gem at another depth, such as (2, 0, 1), joins the spring of column 2 but leaves the
    // square as it is.
    if (pos.Z == 0 && gem != nullptr) StartReelSquareState(VoPointInt3d(pos.X, pos.Y, 0), gem);
}

KoGemGroupView* KoReelView::DetachGemAt(VoPointInt3d pos) {
    // Looked up before the base call detaches the gem, so that the view to remove from the spring
    // is known whatever the base returns.
    KoGemGroupView* before = GetViewForPosition(pos);
    KoGemGroupView* detached = KoBoardView::DetachGemAt(pos);
    KoReelSpringController* spring = SpringForColumn(pos.X);
    if (spring != nullptr && before != nullptr) spring->RemoveGemGroup(before);
    // Null stands for an empty slot, which StartReelSquareState shows as visible.
    if (pos.Z == 0) StartReelSquareState(VoPointInt3d(pos.X, pos.Y, 0), nullptr);
    return detached;
}

void KoReelView::InsertGemAt(VoPointInt3d pos, const KoGemGroup* gem, KoGemGroupView* gemView) {
    VoAssert::IsNotNull(gem, "InsertGemAt without a gem", {}, {}, {}, this);
    KoBoardView::InsertGemAt(pos, gem, gemView);
    // A null gemView is passed to the base class but never reaches the spring's list.
    if (KoReelSpringController* spring = SpringForColumn(pos.X); spring != nullptr && gemView != nullptr)
        spring->AddGemGroup(gemView);
    if (pos.Z == 0 && gem != nullptr) StartReelSquareState(VoPointInt3d(pos.X, pos.Y, 0), gem);
}
