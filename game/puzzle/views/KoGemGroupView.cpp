/*
 * Builds and edits a chain of piece views kept in two parallel lists, _pieces and _pieceViews,
 * where one index names the same piece in both. RenderGem empties the chain and refills it through
 * MakePieceView and SetUpPieceView; the attach, detach and remove methods then change lists and
 * scene nesting together, since parents are looked up by list index. Those edits finish with
 * Refresh, which renumbers the draw order and has the fader rescan. RenderGem zeroes the position
 * part of the draw order, so SetNameForPosition has to come after it.
 */
#include "game/puzzle/views/KoGemGroupView.h"

#include <exception>

#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/scenes/VoMasterSpriteFader.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "game/config/KoConfigViewTable.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/views/KoDamageLook.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemSkinSelector.h"
#include "game/puzzle/views/KoGemSquishController.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "platform/engine/Rigidbody2D.h"
#include "platform/engine/SceneObject.h"

namespace {

// The cast goes through shared_from_this, so the Ref shares the component's existing ownership
// instead of starting a second one. The component must therefore already be held by a shared_ptr;
// null gives an empty Ref.
template <class T>
platform::Ref<T> RefTo(T* component) {
    if (component == nullptr) return {};
    return platform::Ref<T>(std::dynamic_pointer_cast<T>(component->shared_from_this()));
}

}  // namespace

// ---- set-up ----

platform::SceneObject* KoGemGroupView::CachedTransform() {
    // Looked up again whenever the cached Ref is empty, so a call before DoAwake works too.
    if (!_cachedTransform.Get() && GetSceneObject() != nullptr)
        _cachedTransform = std::static_pointer_cast<platform::SceneObject>(GetSceneObject()->shared_from_this());
    return _cachedTransform.Get();
}

void KoGemGroupView::DoValidate() {
    VoAssert::IsNotNull(Animator.Get(), "Empty 'Animator' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(_childRoot.Get(), "Empty 'child root' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(GemSquishController.Get(), "Empty 'Gem Squish controller' field in inspector", {}, {}, {},
                        this);
    VoAssert::IsNotNull(_spriteFader.Get(), "Empty '_spriteFader' field in inspector", {}, {}, {}, this);
}

void KoGemGroupView::DoAwake() { CachedTransform(); }

void KoGemGroupView::DoStart() {
    // Held weakly, so this view does not keep the manager alive. Until this has run, MakePieceView
    // finds no pool and instantiates its views directly.
    if (std::shared_ptr<VoTemplatePoolManager> pools = VoTemplatePoolManager::Find()) _poolManager = pools;
}

void KoGemGroupView::OnDisable() {
    KoGemGroupAnimator* animator = Animator.Get();
    if (animator == nullptr) return;
    // The queue is cancelled before the running animation is aborted, and the slider is stopped
    // last.
    animator->CancelQueuedAnimations();
    animator->AbortActiveAnimation(true);
    if (VoSlider* slider = animator->MasterSlider()) slider->StopSliding();
}

// ---- building ----

const KoConfigViewTable* KoGemGroupView::ViewTable() const {
    try {
        std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
        // The raw pointer outlives the local shared_ptr, so it is good only while the config keeps
        // its table. MakePieceView uses it at once and does not store it.
        return _useLightWeightViews ? config->LightWeightViewTable.get() : config->MasterViewTable.get();
    } catch (const std::exception& error) {
        VoDebug::LogException(&error, this);
        // Null is passed on as "no table"; MakePieceView then reports the missing template and the
        // piece gets no view.
        return nullptr;
    }
}

KoGemPieceView* KoGemGroupView::MakePieceView(const KoGemPiece& piece, const KoGemGroup& group,
                                              platform::SceneObject* parent) {
    const KoConfigViewTable* table = ViewTable();
    VoTemplateAsset* asset = table != nullptr ? table->GetTemplateInGroup(piece, group) : nullptr;
    // Reaching the fallback is only logged: the fallback template is still loaded and shown below.
    // A non-null asset implies a non-null table, so the table needs no second check.
    if (asset != nullptr && asset == table->FallbackAsset.get())
        VoDebug::LogError("No loadable view in the view table for piece {0}; showing the fallback view.",
                          piece.DebugIdentifier, {}, {}, this);
    std::shared_ptr<platform::SceneObject> templateRoot;
    try {
        if (asset != nullptr) templateRoot = asset->Value();
    } catch (const std::exception& error) {
        // The GUID holds an object of another type: no view rather than no puzzle.
        VoDebug::LogException(&error, this);
    }
    // One check covers three cases: no table, no asset for the piece, and a load that threw or
    // gave null.
    if (!VoAssert::IsNotNull(templateRoot.get(), "No view template for piece {0}.", piece.DebugIdentifier, {}, {},
                             this))
        return nullptr;
    std::shared_ptr<VoTemplatePoolManager> pools = _poolManager.lock();
    std::shared_ptr<platform::SceneObject> instance;
    // The pool is used only while its manager is alive and only for templates that carry
    // VoPoolableTemplate; anything else becomes a plain instance.
    if (pools && !pools->IsDestroyed() && templateRoot->GetComponent<VoPoolableTemplate>()) {
        instance = pools->GetFromPool(templateRoot, parent);
    } else {
        instance = platform::Instantiate(*templateRoot, parent);
        // A plain instance sits at its parent's origin but keeps the template's own scale and
        // rotation.
        instance->SetLocalPosition(platform::Vector3::Zero());
        instance->SetLocalScale(templateRoot->GetLocalScale());
        instance->SetLocalRotation(templateRoot->GetLocalRotation());
    }
    std::shared_ptr<KoGemPieceView> view = instance ? instance->GetComponent<KoGemPieceView>() : nullptr;
    if (!VoAssert::IsNotNull(view.get(), "No KoGemPieceView on the view template of piece {0}.", piece.DebugIdentifier,
                             {}, {}, this)) {
        // The object already hangs under the parent here, so it has to be given back or it would
        // stay in the scene with no list entry pointing to it.
        if (instance) KoGemPieceView::ReturnOrDestroy(*instance);
        return nullptr;
    }
    return view.get();
}

void KoGemGroupView::SetUpPieceView(KoGemPieceView& view, const KoGemPiece& piece) {
    view.SetSortingLayer(RestingGemsLayer);
    // Each hit is switched explicitly on or off, so a reused view does not keep hits from the
    // piece it showed before.
    for (int hit = 0; hit < view.GetNumberOfAnimators(); ++hit) {
        if (KoDamageLook::ShowsHit(view, hit, piece.ExtraHits)) {
            view.EnableHit(hit);
        } else {
            view.DisableHit(hit);
        }
    }
    // The meters jump to their values: the fill loops take a fill time of 0 in their first step.
    const float fillTime = view.ProgressMeterFillTime;
    view.ProgressMeterFillTime = 0.0f;
    view.UpdateFillMeter(KoDamageLook::FillRatio(piece.MaxExtraHits, piece.ExtraHits), 0.0f);
    if (piece.GemMixDelays && !piece.GemMixDelays->empty()) {
        const std::vector<int>& delays = *piece.GemMixDelays;
        const int index = piece.GemMixIndex;
        // An index from outside the list counts as a delay of 0.
        const int delay =
            index >= 0 && index < static_cast<int>(delays.size()) ? delays[static_cast<size_t>(index)] : 0;
        // The meter shows the share of the delay still to wait: 3 left of a delay of 4 gives 0.75.
        // A delay below 1 gives 0, which also avoids dividing by zero.
        view.UpdateCooldownMeter(
            delay < 1 ? 0.0f : static_cast<float>(piece.TimeUntilAction) / static_cast<float>(delay), 0.0f);
    }
    // The view's own fill time comes back once both meters are set, so later updates run at the
    // normal speed.
    view.ProgressMeterFillTime = fillTime;
    if (piece.HasTag(KoGemPiece::Tag::Vault)) {
        using Tag = KoGemPiece::Tag;
        // Pairing each indicator member with its tag lets one loop set all six. A vault tagged Red
        // and Blue shows those two and hides the other four; pieces without the Vault tag leave
        // their indicators untouched.
        const std::pair<platform::Ref<KoInOutAnimator> KoGemPieceView::*, Tag> colours[] = {
            {&KoGemPieceView::BlueIndicator, Tag::Blue},     {&KoGemPieceView::GreenIndicator, Tag::Green},
            {&KoGemPieceView::OrangeIndicator, Tag::Orange}, {&KoGemPieceView::PurpleIndicator, Tag::Purple},
            {&KoGemPieceView::RedIndicator, Tag::Red},       {&KoGemPieceView::YellowIndicator, Tag::Yellow},
        };
        for (const auto& [field, colour] : colours)
            if (KoInOutAnimator* indicator = (view.*field).Get())
                indicator->GetSceneObject()->SetActive(piece.HasTag(colour));
    }
}

platform::SceneObject* KoGemGroupView::ParentForIndex(int index) const {
    // The top view hangs under the group's own root. Index 2 gives the ChildRoot of view 1, and
    // the result is null if that view is gone.
    if (index < 1) return _childRoot.Get();
    KoGemPieceView* above = GetViewForPieceIndex(index - 1);
    return above != nullptr ? above->ChildRoot.Get() : nullptr;
}

void KoGemGroupView::Refresh() {
    SetSortOrderOffset(_sortOrderOffset);
    if (VoMasterSpriteFader* fader = _spriteFader.Get()) fader->ScanForSpriteChanges();
}

void KoGemGroupView::RenderGem(const KoGemGroup& gem) {
    // The old views go back first, so the pool can hand the same objects out again for the new
    // group.
    ClearPieceViews();
    // The body is put back at the group's position and stopped, so speed left over from an earlier
    // burst does not carry into the new gem.
    if (platform::Rigidbody2D* body = BurstPhysics.Get()) {
        const platform::Vector3 position = CachedTransform()->GetPosition();
        body->SetPosition({position.x, position.y});
        body->SetVelocity({0.0f, 0.0f});
    }
    // Without a position the draw order starts from _sortOrderOffset alone.
    _positionOffset = 0;
    for (int i = 0; i < gem.GetPieceCount(); ++i) {
        const KoGemPiece* piece = gem.GetPieceAt(i);
        if (piece == nullptr) continue;
        KoGemPieceView* view = MakePieceView(*piece, gem, ParentForIndex(i));
        if (view == nullptr) continue;
        // Piece and view are appended in the same pass, after both null checks, which keeps the
        // lists the same length. The view must be listed before the next pass, because
        // ParentForIndex looks it up as the parent of the following piece.
        _pieces.push_back(piece);
        if (!view->GetSceneObject()->GetActiveSelf()) view->GetSceneObject()->SetActive(true);
        _pieceViews.push_back(RefTo(view));
        SetUpPieceView(*view, *piece);
        for (const auto& skin : view->Skins)
            if (KoGemSkinSelector* selector = skin.Get()) selector->SetSkin(*piece);
    }
    Refresh();
}

void KoGemGroupView::ClearPieceViews() {
    if (_pieces.empty() && _pieceViews.empty()) return;
    // The lists are emptied before any view is given back, so they hold no entry for a view that
    // is already on its way out.
    std::vector<platform::Ref<KoGemPieceView>> views = std::move(_pieceViews);
    _pieceViews.clear();
    _pieces.clear();
    // Goes from the bottom up, because lower views are nested in upper ones. With three views the
    // order is 2, 1, 0; starting at 0 would take the other two along with it.
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (KoGemPieceView* view = it->Get()) KoGemPieceView::ReturnOrDestroy(*view->GetSceneObject());
}

void KoGemGroupView::MoveKeepingOwnScale(platform::SceneObject& object, platform::SceneObject* parent) {
    // A group's squash is the group's: a view leaving a squashed group is
    // not left squashed, nor one joining it squashed twice.
    const platform::Vector3 scale = object.GetLocalScale();
    // The scale is read before this call and written after it, because re-parenting that holds the
    // place on screen can change the local scale.
    object.SetParent(parent);
    object.SetLocalScale(scale);
}

void KoGemGroupView::AttachNewPieceView(const KoGemPiece* piece, const KoGemGroup& ownerGroup, int pieceIndex) {
    if (!VoAssert::IsNotNull(piece, {}, {}, {}, {}, this)) return;
    KoGemPieceView* view = MakePieceView(*piece, ownerGroup, ParentForIndex(pieceIndex));
    if (view == nullptr) return;
    SetUpPieceView(*view, *piece);
    AttachPieceView(view, piece, pieceIndex);
}

void KoGemGroupView::AttachPieceView(KoGemPieceView* view, const KoGemPiece* piece, int pieceIndex) {
    // An index equal to the number of pieces is allowed and appends at the bottom; a negative or
    // larger one is reported and changes nothing.
    if (!VoAssert::IsTrue(pieceIndex >= 0 && pieceIndex <= GetNumberOfPieces(),
                          "Piece index {0} is outside the group's {1} views.", pieceIndex, GetNumberOfPieces(), {},
                          this) ||
        view == nullptr)
        return;
    // Moved views keep where they stand on screen: a caller that moves one
    // between groups slides it from there.
    platform::SceneObject* parent = ParentForIndex(pieceIndex);
    // The lower view is looked up before the insert, since afterwards this index names the new
    // view. Inserting C at 1 into A, B hangs B under C and C under A, and the lists become A, C,
    // B.
    if (KoGemPieceView* below = GetViewForPieceIndex(pieceIndex))
        MoveKeepingOwnScale(*below->GetSceneObject(), view->ChildRoot.Get());
    MoveKeepingOwnScale(*view->GetSceneObject(), parent);
    _pieceViews.insert(_pieceViews.begin() + pieceIndex, RefTo(view));
    _pieces.insert(_pieces.begin() + pieceIndex, piece);
    Refresh();
}

void KoGemGroupView::AttachPiecesFromGroupView(KoGemGroupView& sourceView) {
    // Joining a group to itself would hang the chain under its own last view and then clear the
    // lists, so it does nothing.
    if (&sourceView == this) return;
    if (!sourceView._pieceViews.empty()) {
        // The number of pieces is the index just past the end, so this is the last view's
        // ChildRoot, or the group root when this group is empty.
        platform::SceneObject* parent = ParentForIndex(GetNumberOfPieces());
        if (KoGemPieceView* first = sourceView._pieceViews.front().Get())
            MoveKeepingOwnScale(*first->GetSceneObject(), parent);
        // Only the first source view is re-parented, as the rest hang below it and move along. The
        // lists, however, need every entry copied before the source's are cleared.
        _pieces.insert(_pieces.end(), sourceView._pieces.begin(), sourceView._pieces.end());
        _pieceViews.insert(_pieceViews.end(), sourceView._pieceViews.begin(), sourceView._pieceViews.end());
        sourceView._pieces.clear();
        sourceView._pieceViews.clear();
    }
    // The source's sprites have left its hierarchy, so its fader rescans as well as this group's.
    if (VoMasterSpriteFader* fader = sourceView._spriteFader.Get()) fader->ScanForSpriteChanges();
    Refresh();
}

int KoGemGroupView::IndexOfPiece(const KoGemPiece* piece) const {
    // Searches from the bottom, so a piece listed twice yields its lower position. The -1 for a
    // miss can go straight to Unlink or GetViewForPieceIndex, which both answer it with null.
    for (int i = GetNumberOfPieces() - 1; i >= 0; --i)
        if (_pieces[static_cast<size_t>(i)] == piece) return i;
    return -1;
}

int KoGemGroupView::IndexOfView(const KoGemPieceView* view) const {
    for (int i = static_cast<int>(_pieceViews.size()) - 1; i >= 0; --i)
        if (_pieceViews[static_cast<size_t>(i)].Get() == view) return i;
    return -1;
}

KoGemPieceView* KoGemGroupView::Unlink(int index, bool keepScale) {
    if (index < 0 || index >= static_cast<int>(_pieceViews.size())) return nullptr;
    KoGemPieceView* view = _pieceViews[static_cast<size_t>(index)].Get();
    platform::SceneObject* parent = ParentForIndex(index);
    // The view below moves up to the removed view's parent before the caller disposes of anything;
    // otherwise it would go along with its old parent. Unlinking 1 from A, B, C hangs C under A,
    // leaves A, C in the lists and returns B.
    if (KoGemPieceView* below = GetViewForPieceIndex(index + 1)) {
        platform::SceneObject* object = below->GetSceneObject();
        const platform::Vector3 scale = object->GetLocalScale();
        object->SetParent(parent);
        // Detaching keeps the lower view's local scale; removing leaves whatever SetParent made of
        // it.
        if (keepScale) object->SetLocalScale(scale);
    }
    _pieceViews.erase(_pieceViews.begin() + index);
    _pieces.erase(_pieces.begin() + index);
    return view;
}

void KoGemGroupView::DetachPieceView(const KoGemPiece* piece) {
    Unlink(IndexOfPiece(piece), true);
    Refresh();
}

void KoGemGroupView::RemovePieceView(const KoGemPiece* piece) {
    // Unlink has already moved the rest of the chain off this view, so only this one piece is
    // given back.
    if (KoGemPieceView* view = Unlink(IndexOfPiece(piece), false))
        KoGemPieceView::ReturnOrDestroy(*view->GetSceneObject());
    Refresh();
}

void KoGemGroupView::RemovePieceView(const KoGemPieceView* pieceView) {
    if (KoGemPieceView* view = Unlink(IndexOfView(pieceView), false))
        KoGemPieceView::ReturnOrDestroy(*view->GetSceneObject());
    Refresh();
}

// ---- queries ----

KoGemPieceView* KoGemGroupView::GetViewForPieceIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(_pieceViews.size())) return nullptr;
    return _pieceViews[static_cast<size_t>(index)].Get();
}

KoGemPieceView* KoGemGroupView::GetViewForPiece(const KoGemPiece* piece) const {
    return GetViewForPieceIndex(IndexOfPiece(piece));
}

const KoGemPiece* KoGemGroupView::GetPieceAt(int index) const {
    if (index < 0 || index >= static_cast<int>(_pieces.size())) return nullptr;
    return _pieces[static_cast<size_t>(index)];
}

// ---- draw order, names, fader, force ----

void KoGemGroupView::SetSortingLayer(const std::string& sortingLayer) {
    // The layer is not remembered: a view made later starts on RestingGemsLayer again.
    for (const auto& ref : _pieceViews)
        if (KoGemPieceView* view = ref.Get()) view->SetSortingLayer(sortingLayer);
}

void KoGemGroupView::SetSortOrderOffset(int offset) {
    _sortOrderOffset = offset;
    // Numbers fall from the top view down, so upper pieces draw over lower ones. Starting at 1417,
    // a top view that needs 5 leaves 1412 for the next; views that are gone take up no numbers.
    int running = offset + _positionOffset;
    for (const auto& ref : _pieceViews) {
        KoGemPieceView* view = ref.Get();
        if (view == nullptr) continue;
        view->SetSortingOrder(running);
        running -= view->GetSortorderSpaceNeeded();
    }
}

void KoGemGroupView::SetNameForPosition(const std::string& containerName, VoPointInt3d pos) {
    for (size_t i = 0; i < _pieceViews.size(); ++i)
        if (KoGemPieceView* view = _pieceViews[i].Get(); view != nullptr && _pieces[i] != nullptr)
            view->SetNameForPosition(containerName, pos, *_pieces[i]);
    if (platform::SceneObject* object = GetSceneObject())
        object->SetName("Gem Group at " + containerName + ": (" + std::to_string(pos.X) + "," + std::to_string(pos.Y) +
                        "," + std::to_string(pos.Z) + ")");
    // X counts single steps and Y whole rows, so squares on one Z get distinct offsets while X
    // stays within the columns. With seven columns, (3, 2, 0) gives 3 + 7 * 2 = 17. Z takes no
    // part.
    _positionOffset = pos.X + KoGemPieceView::MaxBoardColumns * pos.Y;
    SetSortOrderOffset(_sortOrderOffset);
}

void KoGemGroupView::EnableFader(bool newValue) {
    VoMasterSpriteFader* fader = _spriteFader.Get();
    if (fader == nullptr) return;
    if (newValue) {
        fader->StartMainLoop();
    } else {
        fader->StopMainLoop();
    }
}

void KoGemGroupView::ApplyForce(platform::Vector2 force, ForceCategory category) {
    float factor = 1.0f;
    for (const auto& ref : _pieceViews) {
        const KoGemPieceView* view = ref.Get();
        if (view == nullptr) continue;
        const float multiplier = view->PhysicsMultiplier(category);
        // A negative multiplier means the view has no say and the next one is asked; zero counts
        // and cancels the push. With -1, 0.5 and 2 from the top, the factor is 0.5 and a force of
        // (4, 0) becomes (2, 0).
        if (multiplier >= 0.0f) {
            factor = multiplier;
            break;
        }
    }
    if (platform::Rigidbody2D* body = BurstPhysics.Get())
        body->AddForce({force.x * factor, force.y * factor}, platform::ForceMode2D::Impulse);
}
