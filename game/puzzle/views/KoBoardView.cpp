/*
 * Draws a KoBoard as scene objects and then follows its changes cell by cell. RenderBoard throws
 * the old drawing away and fills two grids indexed by column and row: one background square per
 * cell, and a list of layer entries pairing a gem with its view. AddGem, InsertGemAt, RemoveGemAt
 * and DetachGemAt edit those lists afterwards, and layer 0 also drives the square's look and its
 * button. Lookups read the stored entries rather than the KoBoard, so they answer by the last
 * render or edit. Rockets and fake views live outside the cells, and FixedUpdate passes bumps
 * between layer-0 neighbours.
 */
#include "game/puzzle/views/KoBoardView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/base/VoAssert.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "engine/presentation/Vo2DColliderButton.h"
#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoSlider.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoListBasedAnimator.h"
#include "game/puzzle/views/KoRocketAnimator.h"
#include "platform/engine/Rigidbody2D.h"
#include "platform/engine/SceneObject.h"

namespace {

using Tag = KoGemPiece::Tag;
using SquareState = KoBoardSquareAnimator::AnimationState;

// A layer-0 group that hides its square: a missing square or a maker.
const KoGemFilter& HiddenSquareFilter() {
    static const KoGemFilter filter(KoGemFilter::Operator::Or, KoGemFilter::Operand::Of(Tag::MissingSquare),
                                    KoGemFilter::Operand::Of(Tag::Maker));
    return filter;
}

const std::vector<KoBoardView::GemViewWithZ>& NoEntries() {
    // Static because callers get a reference; it lets them loop over a cell outside the grid as if
    // it were empty.
    static const std::vector<KoBoardView::GemViewWithZ> none;
    return none;
}

void StartSquare(KoBoardSquareAnimator* square, SquareState state) {
    // Nothing here waits for the animation, so the instruction chain that StartState hands back is
    // disposed on the spot.
    if (square != nullptr) VoYieldInstruction::DisposeChain(square->StartState(state, 0.0f));
}

bool IsHidden(const KoBoardSquareAnimator* square) {
    // A cell without a square counts as not hidden, so callers do not try to show it again.
    return square != nullptr && square->GetCurrentAnimationName() == KoBoardSquareAnimator::HiddenName;
}

std::shared_ptr<platform::SceneObject> Shared(platform::SceneObject& object) {
    return std::static_pointer_cast<platform::SceneObject>(object.shared_from_this());
}

}  // namespace

KoBoardView::GemViewWithZ::GemViewWithZ(int32_t z, const KoGemGroup* gem, KoGemGroupView* view) : Z(z), Gem(gem) {
    VoAssert::IsNotNull(gem, "GemViewWithZ without a gem");
    VoAssert::IsNotNull(view, "GemViewWithZ without a view");
    if (view != nullptr) View = std::static_pointer_cast<KoGemGroupView>(view->shared_from_this());
}

// ---- wake, properties, buttons ----

void KoBoardView::DoAwake() {
    VoAssert::IsNotNull(_centering.Get(), "Empty '_centering' field in inspector", {}, {}, {}, this);
    for (int i = 0; i < static_cast<int>(_boardAligners.size()); ++i) {
        for (int k = 0; k < _boardAligners[static_cast<std::size_t>(i)].Length(); ++k) {
            // The button grid must cover the aligner grid.
            const bool covered =
                i < static_cast<int>(_cellButtons.size()) && k < _cellButtons[static_cast<std::size_t>(i)].Length();
            // Columns may differ in length, so the check is made per cell. With five aligners and
            // four buttons in a column, index 4 is reported and the rest of the grid is still
            // registered.
            if (!VoAssert::IsTrue(covered, "No cell button for aligner ({0}, {1})", i, k, {}, this)) continue;
            if (std::shared_ptr<Vo2DColliderButton> button = _cellButtons[static_cast<std::size_t>(i)][k].Lock())
                RegisterButton(button);
        }
    }
}

const std::shared_ptr<VoAudioClip>& KoBoardView::MatchAudio() const {
    // An empty field is reported but still returned, so the caller can receive a null clip.
    VoAssert::IsNotNull(_matchAudio.get(), "Empty '_matchAudio' field in inspector", {}, {}, {}, this);
    return _matchAudio;
}

const std::shared_ptr<VoAudioClip>& KoBoardView::CantHammerAudio() const {
    VoAssert::IsNotNull(_cantHammerAudio.get(), "Empty '_cantHammerAudio' field in inspector", {}, {}, {}, this);
    return _cantHammerAudio;
}

// Switches the button's whole object on or off, where SetButtonInteractable leaves the object as
// it is and changes just its response. Positions outside the grid are ignored in both.
void KoBoardView::SetButtonActive(VoPointInt2d pos, bool active) {
    if (pos.X < 0 || pos.X >= static_cast<int>(_cellButtons.size())) return;
    const ButtonRow& row = _cellButtons[static_cast<std::size_t>(pos.X)];
    if (pos.Y < 0 || pos.Y >= row.Length()) return;
    if (Vo2DColliderButton* button = row[pos.Y].Get()) button->GetSceneObject()->SetActive(active);
}

void KoBoardView::SetButtonInteractable(VoPointInt2d pos, bool interactable) {
    if (pos.X < 0 || pos.X >= static_cast<int>(_cellButtons.size())) return;
    const ButtonRow& row = _cellButtons[static_cast<std::size_t>(pos.X)];
    if (pos.Y < 0 || pos.Y >= row.Length()) return;
    if (Vo2DColliderButton* button = row[pos.Y].Get()) button->SetInteractable(interactable);
}

// ---- centering and aligners ----

void KoBoardView::MeasureMissingSquares(const KoBoard& board, int& leftColumns, int& rightColumns, int& topRows,
                                        int& bottomRows) const {
    const VoPointInt2d size = board.Dimensions();
    const KoGemFilter& missing = KoBoard::MissingSquareFilter();
    auto isMissing = [&](int x, int y) {
        const KoGemGroup* group = board.GetGemAt(x, y, 0);
        // A cell with no group on layer 0 is not a missing square, so it ends the count from that
        // side.
        return group != nullptr && missing.Matches(group);
    };
    auto columnMissing = [&](int x) {
        for (int y = 0; y < size.Y; ++y)
            if (!isMissing(x, y)) return false;
        return true;
    };
    auto rowMissing = [&](int y) {
        for (int x = 0; x < size.X; ++x)
            if (!isMissing(x, y)) return false;
        return true;
    };
    // Each side is counted on its own, from the edge inwards up to the first line with a real
    // square. On a board of 8 columns that are all missing, left and right both come to 8;
    // CalculateCentering uses their difference, so they cancel out.
    leftColumns = rightColumns = topRows = bottomRows = 0;
    for (int x = 0; x < size.X && columnMissing(x); ++x) ++leftColumns;
    for (int x = size.X - 1; x >= 0 && columnMissing(x); --x) ++rightColumns;
    for (int y = 0; y < size.Y && rowMissing(y); ++y) ++topRows;
    for (int y = size.Y - 1; y >= 0 && rowMissing(y); --y) ++bottomRows;
}

platform::Vector3 KoBoardView::CalculateCentering(const KoBoard& board, bool autoCenter,
                                                  platform::Vector3 manualCentering) const {
    if (!autoCenter) return manualCentering;
    int left = 0, right = 0, top = 0, bottom = 0;
    MeasureMissingSquares(board, left, right, top, bottom);
    // The spacing is measured between two neighbouring aligners. A board with a single row has no
    // row 1 to measure against, so the point beside the origin is used.
    const VoPointInt2d far = board.Dimensions().Y >= 2 ? VoPointInt2d(1, 1) : VoPointInt2d(1, 0);
    const platform::Vector3 spacing = GetAlignerForPoint(far) - GetAlignerForPoint(VoPointInt2d(0, 0));
    // Moves the board by half the difference between opposite sides, which brings the used squares
    // to the middle. With 2 missing columns on the left, none on the right and a spacing of 1, x
    // is (0 - 2) * 1 * 0.5 = -1, one unit towards the empty side. The spacing keeps its sign, so
    // rows that run downwards work the same way.
    return {static_cast<float>(right - left) * spacing.x * 0.5f, static_cast<float>(bottom - top) * spacing.y * 0.5f,
            0.0f};
}

platform::Vector3 KoBoardView::GetAlignerForPoint(VoPointInt2d pos) const {
    const platform::SceneObject* aligner = nullptr;
    // A negative row means the off-board aligner of that column; -1 and -5 give the same one.
    if (pos.Y < 0) {
        if (pos.X >= 0 && pos.X < static_cast<int>(_offBoardAligners.size()))
            aligner = _offBoardAligners[static_cast<std::size_t>(pos.X)].Get();
    } else if (pos.X >= 0 && pos.X < static_cast<int>(_boardAligners.size())) {
        const ObjectRow& row = _boardAligners[static_cast<std::size_t>(pos.X)];
        if (pos.Y < row.Length()) aligner = row[pos.Y].Get();
    }
    // A missing aligner is reported and yields the zero vector, so callers carry on and place
    // their object at the world origin.
    if (!VoAssert::IsNotNull(aligner, "No aligner for point {0}", pos.ToString(), {}, {}, this)) return {};
    return aligner->GetPosition();
}

// ---- pooling ----

std::shared_ptr<VoTemplatePoolManager> KoBoardView::Pools() const {
    // The scene's pools when the inspector names none, as the group and piece views find them.
    if (std::shared_ptr<VoTemplatePoolManager> set = _poolManager.Lock()) return set;
    return VoTemplatePoolManager::Find();
}

std::shared_ptr<platform::SceneObject> KoBoardView::TakeObject(const ObjectTemplate& objectTemplate,
                                                               platform::SceneObject* parent) const {
    if (objectTemplate == nullptr) return nullptr;
    std::shared_ptr<VoTemplatePoolManager> pools = Pools();
    // The same component is tested here on the template and in ReturnObject on the instance, so an
    // object goes back the way it was obtained. Adding or removing it on a live instance would
    // break that pairing.
    if (pools != nullptr && objectTemplate->GetComponent<VoPoolableTemplate>())
        return pools->GetFromPool(objectTemplate, parent);
    std::shared_ptr<platform::SceneObject> instance = platform::Instantiate(*objectTemplate, parent);
    if (instance) {
        // A plain copy is put at its parent's origin with the template's own scale and rotation.
        // Callers that need another place set it afterwards.
        instance->SetLocalPosition(platform::Vector3::Zero());
        instance->SetLocalScale(objectTemplate->GetLocalScale());
        instance->SetLocalRotation(objectTemplate->GetLocalRotation());
    }
    return instance;
}

void KoBoardView::ReturnObject(platform::SceneObject& object) const {
    std::shared_ptr<VoTemplatePoolManager> pools = Pools();
    // Decides between recycling and destroying. Either way the caller gives the object up and must
    // not use it after this call.
    if (pools != nullptr && object.GetComponent<VoPoolableTemplate>()) {
        pools->ReturnToPool(Shared(object));
        return;
    }
    // Out of the containers at once: a destroy only lands at the end of the frame.
    object.SetActive(false);
    object.SetParent(nullptr, true);
    platform::Destroy(&object);
}

// ---- rendering ----

bool KoBoardView::HidesSquare(const KoGemGroup* gem) { return HiddenSquareFilter().Matches(gem); }

int KoBoardView::SortOrderOffsetFor(int z, const KoGemGroup& gem) {
    // A layer comes from content: bounded so that the offset, and the places
    // the group view adds to it, stay within an int.
    constexpr int maxLayer = 1'000'000;
    int layer = std::clamp(z, -maxLayer, maxLayer);
    // Leaves a free step between the base layer and the ones above it. Before the multiplier, a
    // plain gem on layer 0 gives 0, a Maker on layer 0 gives 1 and a plain gem on layer 1 gives 2,
    // so a base Maker sorts over base gems but under whatever is stacked above.
    if (z > 0) ++layer;
    const KoGemPiece* top = gem.GetTopmostPiece();
    if (top != nullptr && top->HasTag(Tag::Maker)) ++layer;
    return layer * _layerMultiplier;
}

bool KoBoardView::IsCell(int x, int y) const noexcept {
    // Judged by the rendered grid, not by the aligners, so no position is a cell before the first
    // RenderBoard.
    return x >= 0 && y >= 0 && x < static_cast<int>(_pieces.size()) &&
           y < static_cast<int>(_pieces[static_cast<std::size_t>(x)].size());
}

const std::vector<KoBoardView::GemViewWithZ>& KoBoardView::CellEntries(int x, int y) const {
    if (!IsCell(x, y)) return NoEntries();
    return _pieces[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

const std::vector<platform::Ref<KoBoardSquareAnimator>>& KoBoardView::ColumnBackgrounds(int x) const {
    static const std::vector<platform::Ref<KoBoardSquareAnimator>> none;
    if (x < 0 || x >= static_cast<int>(_backgrounds.size())) return none;
    return _backgrounds[static_cast<std::size_t>(x)];
}

KoGemGroupView* KoBoardView::MakeGroupView(const KoGemGroup& gem, platform::SceneObject* parent,
                                           platform::Vector3 at) const {
    std::shared_ptr<platform::SceneObject> object = TakeObject(_gemGroupTemplate, parent);
    if (!VoAssert::IsNotNull(object.get(), "Empty '_gemGroupTemplate' field in inspector", {}, {}, {}, this))
        return nullptr;
    std::shared_ptr<KoGemGroupView> view = object->GetComponent<KoGemGroupView>();
    if (!VoAssert::IsNotNull(view.get(), "No KoGemGroupView on the gem group template", {}, {}, {}, this)) {
        // An unusable object is handed back instead of being left under the parent, where a later
        // RenderBoard would meet it without a group view.
        ReturnObject(*object);
        return nullptr;
    }
    // Placed before rendering, so that rendering puts the group's body where the group is.
    object->SetPosition(at);
    view->RenderGem(gem);
    return view.get();
}

// May be called again over an earlier drawing. Group views and squares from before are given up
// here, so pointers to them taken earlier must be fetched anew.
void KoBoardView::RenderBoard(const KoBoard& board, platform::Vector3 centering) {
    // Rockets hang under the group views' container: they go first, so
    // that only group views are left there.
    DestroyAllRockets();
    if (platform::SceneObject* backgrounds = _backgroundParent.Get()) {
        for (int i = backgrounds->GetChildCount() - 1; i >= 0; --i) {
            std::shared_ptr<platform::SceneObject> child = backgrounds->GetChild(i);
            if (!child) continue;
            // Hidden now because the destroy comes later; otherwise old and new squares would show
            // together until the frame ends.
            child->SetActive(false);
            platform::Destroy(child.get());
        }
    }
    if (platform::SceneObject* views = _gemViewParent.Get()) {
        // Counted down because ReturnObject can take the child out of this very list; counting up
        // would then skip the one that follows.
        for (int i = views->GetChildCount() - 1; i >= 0; --i) {
            std::shared_ptr<platform::SceneObject> child = views->GetChild(i);
            if (!child) continue;
            std::shared_ptr<KoGemGroupView> view = child->GetComponent<KoGemGroupView>();
            if (!VoAssert::IsNotNull(view.get(), "No KoGemGroupView on {0} under the gem views", child->GetName(), {},
                                     {}, this))
                continue;
            // The pieces go before the group does, so a recycled group view does not bring them
            // along to its next gem.
            view->ClearPieceViews();
            ReturnObject(*child);
        }
    }

    _pieces.clear();
    _dimensions = board.Dimensions();
    // Negative dimensions are treated as zero and leave both grids empty.
    const int columns = std::max(_dimensions.X, 0);
    const int rows = std::max(_dimensions.Y, 0);
    _pieces.assign(static_cast<std::size_t>(columns),
                   std::vector<std::vector<GemViewWithZ>>(static_cast<std::size_t>(rows)));
    _backgrounds.assign(static_cast<std::size_t>(columns), {});
    // The container is moved before the loop reads aligner positions, so an aligner hanging under
    // it is read at its final place.
    if (platform::SceneObject* container = _centering.Get()) container->SetLocalPosition(centering);

    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            // Columns alternate between even and odd templates. The last row is tested before the
            // first, so on a board with a single row the squares take the bottom template, not the
            // top one.
            const bool odd = (x % 2) != 0;
            const ObjectTemplate& squareTemplate =
                y == rows - 1 ? (odd ? _boardSquareBottomTemplateOdd : _boardSquareBottomTemplateEven)
                : y == 0      ? (odd ? _boardSquareTopTemplateOdd : _boardSquareTopTemplateEven)
                              : (odd ? _boardSquareMiddleTemplateOdd : _boardSquareMiddleTemplateEven);
            const platform::Vector3 at = GetAlignerForPoint(VoPointInt2d(x, y));
            KoBoardSquareAnimator* square = nullptr;
            if (VoAssert::IsNotNull(squareTemplate.get(), "No square template for ({0}, {1})", x, y, {}, this)) {
                std::shared_ptr<platform::SceneObject> object =
                    platform::Instantiate(*squareTemplate, _backgroundParent.Get());
                object->SetName("Background_" + std::to_string(x) + "_" + std::to_string(y));
                object->SetPosition(at);
                std::shared_ptr<KoBoardSquareAnimator> animator = object->GetComponent<KoBoardSquareAnimator>();
                VoAssert::IsNotNull(animator.get(), "No KoBoardSquareAnimator on {0}", object->GetName(), {}, {}, this);
                square = animator.get();
                _backgrounds[static_cast<std::size_t>(x)].push_back(animator);
            } else {
                // An empty entry holds the place. Rows are looked up by index in this list, so
                // leaving one out would shift the squares below it up by one.
                _backgrounds[static_cast<std::size_t>(x)].push_back({});
            }

            auto& cell = _pieces[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            for (int z : board.GetOccupiedZs(x, y)) {
                const KoGemGroup* group = board.GetGemAt(x, y, z);
                if (!VoAssert::IsNotNull(group, "No group at ({0}, {1}, {2})", x, y, z, this)) continue;
                KoGemGroupView* view = MakeGroupView(*group, _gemViewParent.Get(), at);
                if (view == nullptr) continue;
                cell.emplace_back(z, group, view);
                view->SetNameForPosition(ContainerName(), VoPointInt3d(x, y, z));
                view->SetSortOrderOffset(SortOrderOffsetFor(z, *group));
            }
            // Layer 0 alone decides; gems stacked higher do not bring a hidden square or its
            // button back.
            const bool hidden = HidesSquare(board.GetGemAt(x, y, 0));
            StartSquare(square, hidden ? SquareState::Hidden : SquareState::Visible);
            SetButtonActive(VoPointInt2d(x, y), !hidden);
        }
    }
}

// ---- cell changes ----

void KoBoardView::ApplySquareVisibility(VoPointInt3d pos, const KoGemGroup& gem) {
    // Changes on higher layers affect neither the square nor the button.
    if (pos.Z != 0) return;
    KoBoardSquareAnimator* square = GetSquareAnimator(pos);
    if (HidesSquare(&gem)) {
        StartSquare(square, SquareState::Hidden);
        SetButtonActive(pos, false);
        return;
    }
    // A detach shows a hidden square again but leaves its button off (a
    // missing square that falls on leaves its first square so); the shown
    // square's button comes back with the gem that takes the layer.
    if (IsHidden(square)) StartSquare(square, SquareState::Visible);
    SetButtonActive(pos, true);
}

void KoBoardView::AddGem(const KoGemGroup* gem, VoPointInt3d pos) {
    // The layer is emptied first, so a cell does not end up with two entries for one Z, of which
    // the lookups would find just the first. With a null gem the call therefore amounts to a
    // removal.
    RemoveGemAt(pos);
    if (!VoAssert::IsNotNull(gem, "AddGem without a gem", {}, {}, {}, this) || !IsCell(pos.X, pos.Y)) return;
    KoGemGroupView* view = MakeGroupView(*gem, _gemViewParent.Get(), GetAlignerForPoint(pos));
    if (view == nullptr) return;
    _pieces[static_cast<std::size_t>(pos.X)][static_cast<std::size_t>(pos.Y)].emplace_back(pos.Z, gem, view);
    view->SetNameForPosition(ContainerName(), pos);
    view->SetSortOrderOffset(SortOrderOffsetFor(pos.Z, *gem));
    ApplySquareVisibility(pos, *gem);
}

void KoBoardView::RemoveGemAt(VoPointInt3d pos) {
    KoGemGroupView* found = GetViewForPosition(pos);
    if (found == nullptr) return;
    // Held here because DetachGemAt drops the cell entry and the parent link, and the view is
    // still needed for the clean-up below.
    std::shared_ptr<KoGemGroupView> view = std::static_pointer_cast<KoGemGroupView>(found->shared_from_this());
    // Taken out of the grid before it is torn down, so lookups no longer return a view that is
    // losing its pieces.
    DetachGemAt(pos);
    view->ClearPieceViews();
    if (platform::SceneObject* object = view->GetSceneObject()) ReturnObject(*object);
}

// Takes the view out of the grid with its pieces intact and hands it to the caller, who from then
// on must place it elsewhere, for instance with InsertGemAt or AddFakeGemView, since it has no
// parent any more. Returns null when the layer is empty; a hidden square is shown again even then.
KoGemGroupView* KoBoardView::DetachGemAt(VoPointInt3d pos) {
    if (pos.Z == 0) {
        KoBoardSquareAnimator* square = GetSquareAnimator(pos);
        if (IsHidden(square)) StartSquare(square, SquareState::Visible);
    }
    if (!IsCell(pos.X, pos.Y)) return nullptr;
    auto& cell = _pieces[static_cast<std::size_t>(pos.X)][static_cast<std::size_t>(pos.Y)];
    const auto entry = std::find_if(cell.begin(), cell.end(), [&](const GemViewWithZ& e) { return e.Z == pos.Z; });
    if (entry == cell.end()) return nullptr;
    KoGemGroupView* view = entry->View.Get();
    cell.erase(entry);
    if (view == nullptr) return nullptr;
    view->SetNameForPosition(FakeContainerName(), VoPointInt3d(-1, -1, 0));
    if (platform::SceneObject* object = view->GetSceneObject()) object->SetParent(nullptr, true);
    return view;
}

void KoBoardView::DetachGem(const KoGemGroup* gem) {
    for (int x = 0; x < static_cast<int>(_pieces.size()); ++x) {
        for (int y = 0; y < static_cast<int>(_pieces[static_cast<std::size_t>(x)].size()); ++y) {
            for (const GemViewWithZ& entry : _pieces[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]) {
                if (entry.Gem != gem) continue;
                // Erasing the entry invalidates the loop over this cell, so the method has to
                // return right after. Just the first entry with this gem is detached.
                DetachGemAt(VoPointInt3d(x, y, entry.Z));
                return;
            }
        }
    }
}

// Places an existing view, such as one detached from another cell, without rendering it again or
// moving it to the aligner; its position remains the caller's business. A view already on this
// layer is detached, not recycled as in AddGem.
void KoBoardView::InsertGemAt(VoPointInt3d pos, const KoGemGroup* gem, KoGemGroupView* gemView) {
    DetachGemAt(pos);
    if (!VoAssert::IsNotNull(gem, "InsertGemAt without a gem", {}, {}, {}, this) ||
        !VoAssert::IsNotNull(gemView, "InsertGemAt without a view", {}, {}, {}, this) || !IsCell(pos.X, pos.Y))
        return;
    _pieces[static_cast<std::size_t>(pos.X)][static_cast<std::size_t>(pos.Y)].emplace_back(pos.Z, gem, gemView);
    if (platform::SceneObject* object = gemView->GetSceneObject()) object->SetParent(_gemViewParent.Get(), true);
    gemView->SetNameForPosition(ContainerName(), pos);
    gemView->SetSortOrderOffset(SortOrderOffsetFor(pos.Z, *gem));
    ApplySquareVisibility(pos, *gem);
}

// ---- fake views ----

KoGemGroupView* KoBoardView::CreateFakeGemView(const KoGemGroup* group, VoPointInt3d pos) {
    if (!VoAssert::IsNotNull(group, "CreateFakeGemView without a group", {}, {}, {}, this)) return nullptr;
    // A fake view is drawn at the cell but gets no entry in it, so the lookups, DetachGem and the
    // bumping in FixedUpdate pass it over. The layer in pos is not used.
    KoGemGroupView* view =
        MakeGroupView(*group, _fakeGemViewParent.Get(), GetAlignerForPoint(VoPointInt2d(pos.X, pos.Y)));
    if (view != nullptr) view->SetNameForPosition(FakeContainerName(), VoPointInt3d(-1, -1, 0));
    return view;
}

// Changes the parent and the name but not the grid. A view that still belongs to a cell has to be
// detached first, or the cell would go on returning it.
void KoBoardView::AddFakeGemView(KoGemGroupView* gemView) {
    if (gemView == nullptr) return;
    if (platform::SceneObject* object = gemView->GetSceneObject()) object->SetParent(_fakeGemViewParent.Get(), true);
    gemView->SetNameForPosition(FakeContainerName(), VoPointInt3d(-1, -1, 0));
}

void KoBoardView::ClearFakeViews() {
    platform::SceneObject* fakes = _fakeGemViewParent.Get();
    if (fakes == nullptr) return;
    // Walks backwards because each child leaves the container inside the loop.
    for (int i = fakes->GetChildCount() - 1; i >= 0; --i) {
        std::shared_ptr<platform::SceneObject> child = fakes->GetChild(i);
        if (!child) continue;
        child->SetActive(false);
        // Out of the container at once, so the next clear does not meet it again.
        child->SetParent(nullptr, true);
        platform::Destroy(child.get());
    }
}

// ---- lookups ----

KoGemGroupView* KoBoardView::GetViewForPosition(VoPointInt3d pos) const {
    for (const GemViewWithZ& entry : CellEntries(pos.X, pos.Y))
        if (entry.Z == pos.Z) return entry.View.Get();
    return nullptr;
}

// Tells whether this very gem holds the layer, compared by pointer, so an equal copy does not
// count. An empty layer gives false, even for a null gem.
bool KoBoardView::HasGemAt(VoPointInt3d pos, const KoGemGroup* gem) const {
    for (const GemViewWithZ& entry : CellEntries(pos.X, pos.Y))
        if (entry.Z == pos.Z) return entry.Gem == gem;
    return false;
}

// Gives null when another gem has taken the layer, where GetViewForPosition would return that
// other gem's view. This suits callers whose position may be out of date.
KoGemGroupView* KoBoardView::GetViewForGemAt(VoPointInt3d pos, const KoGemGroup* gem) const {
    for (const GemViewWithZ& entry : CellEntries(pos.X, pos.Y))
        if (entry.Z == pos.Z && entry.Gem == gem) return entry.View.Get();
    return nullptr;
}

// Searches the whole grid column by column and stops at the first match. When the position is
// known, GetViewForGemAt looks at one cell instead.
KoGemGroupView* KoBoardView::GetViewForGem(const KoGemGroup* gem) const {
    for (const auto& column : _pieces)
        for (const auto& cell : column)
            for (const GemViewWithZ& entry : cell)
                if (entry.Gem == gem) return entry.View.Get();
    return nullptr;
}

KoGemPieceView* KoBoardView::GetViewForGemPiece(const KoGemPiece* piece) const {
    for (const auto& column : _pieces) {
        for (const auto& cell : column) {
            for (const GemViewWithZ& entry : cell) {
                if (entry.Gem == nullptr) continue;
                // The piece's index within its gem also selects its view inside the group view, so
                // the group view must have been rendered from this gem with its pieces in the same
                // order.
                const int index = entry.Gem->FindPiece(piece);
                if (index < 0) continue;
                KoGemGroupView* view = entry.View.Get();
                // The first gem that contains the piece settles the search; if its view is gone
                // the result is null and later cells are not tried.
                return view != nullptr ? view->GetViewForPieceIndex(index) : nullptr;
            }
        }
    }
    return nullptr;
}

std::vector<int> KoBoardView::GetOccupiedZs(int x, int y) const {
    std::vector<int> zs;
    // The order is that of insertion, not of height. If a cell holds layers 0 and 1 and the gem on
    // 0 is replaced, the result is 1, 0; callers that need the top layer must compare the values.
    for (const GemViewWithZ& entry : CellEntries(x, y)) zs.push_back(entry.Z);
    return zs;
}

// The layer argument is ignored because all layers of a cell share one square.
KoBoardSquareAnimator* KoBoardView::GetSquareAnimator(int x, int y, int) const {
    const auto& column = ColumnBackgrounds(x);
    if (y < 0 || y >= static_cast<int>(column.size())) return nullptr;
    return column[static_cast<std::size_t>(y)].Get();
}

// ---- markers ----

std::shared_ptr<platform::SceneObject> KoBoardView::AddBoardSquareHighlight(const KoGemGroup* gem, VoPointInt2d pos) {
    // No gem is treated as colourless. The first list entry with the tag is used, and if its
    // template is empty the search still ends and the failure is reported below.
    const Tag tag = gem != nullptr ? gem->GetMatchTag() : Tag::Colorless;
    std::shared_ptr<platform::SceneObject> object;
    for (const BoardSquareHighlight& highlight : _boardSquareHighlights) {
        if (highlight.Tag() != tag) continue;
        object = TakeObject(highlight.Template(), _backgroundParent.Get());
        break;
    }
    if (!VoAssert::IsNotNull(object.get(), "No matching board square highlight found for tag {0}",
                             std::string(VoEnumNameOf(tag)), {}, {}, this))
        return nullptr;
    object->SetPosition(GetAlignerForPoint(pos));
    return object;
}

std::shared_ptr<platform::SceneObject> KoBoardView::AddRedX(VoPointInt2d pos) {
    std::shared_ptr<platform::SceneObject> object = TakeObject(_redXTemplate, _backgroundParent.Get());
    if (!VoAssert::IsNotNull(object.get(), "Empty '_redXTemplate' field in inspector", {}, {}, {}, this))
        return nullptr;
    object->SetPosition(GetAlignerForPoint(pos));
    return object;
}

std::shared_ptr<platform::SceneObject> KoBoardView::AddColumnHighlight(int x) {
    std::shared_ptr<platform::SceneObject> object = TakeObject(_columnHighlightTemplate, _backgroundParent.Get());
    if (!VoAssert::IsNotNull(object.get(), "Empty '_columnHighlightTemplate' field in inspector", {}, {}, {}, this))
        return nullptr;
    // Placed half a unit below the aligner of row 3, so the column needs an aligner there. Without
    // one, GetAlignerForPoint reports it and the highlight lands at (0, -0.5, 0).
    object->SetPosition(GetAlignerForPoint(VoPointInt2d(x, 3)) - platform::Vector3::Up() * 0.5f);
    return object;
}

// ---- rockets ----

KoRocketAnimator* KoBoardView::SpawnRocket(int id, ProjectileType direction) {
    // All four templates are checked whatever the direction, so an incomplete setup is reported by
    // the first rocket and not just by the one that lacks its template.
    VoAssert::IsTrue(_upRocketTemplate && _downRocketTemplate && _leftRocketTemplate && _rightRocketTemplate,
                     "Rocket templates must be set.", {}, {}, {}, this);
    const ObjectTemplate* chosen = nullptr;
    switch (direction) {
        case ProjectileType::RocketUp: chosen = &_upRocketTemplate; break;
        case ProjectileType::RocketDown: chosen = &_downRocketTemplate; break;
        case ProjectileType::RocketLeft: chosen = &_leftRocketTemplate; break;
        case ProjectileType::RocketRight: chosen = &_rightRocketTemplate; break;
        default: break;
    }
    if (!VoAssert::IsNotNull(chosen, "Must have a direction of up, down, left, or right.", {}, {}, {}, this))
        return nullptr;
    std::shared_ptr<platform::SceneObject> object = TakeObject(*chosen, _gemViewParent.Get());
    if (object == nullptr) return nullptr;
    std::shared_ptr<KoRocketAnimator> animator = object->GetComponent<KoRocketAnimator>();
    if (!VoAssert::IsNotNull(animator.get(), "No KoRocketAnimator on the rocket template", {}, {}, {}, this)) {
        ReturnObject(*object);
        return nullptr;
    }
    // Ids are not checked for duplicates: GetRocket and DestroyRocket act on the oldest rocket
    // with the id, so callers should keep them unique among active rockets.
    _activeRockets.push_back({id, direction, animator});
    return animator.get();
}

KoRocketAnimator* KoBoardView::GetRocket(int id) const {
    for (const RocketViewWithID& rocket : _activeRockets)
        if (rocket.ID == id) return rocket.Animator.Get();
    return nullptr;
}

void KoBoardView::DestroyRocket(int id) {
    const auto found = std::find_if(_activeRockets.begin(), _activeRockets.end(),
                                    [id](const RocketViewWithID& rocket) { return rocket.ID == id; });
    if (found == _activeRockets.end()) return;
    // Copied before the erase, which invalidates the iterator.
    RocketViewWithID rocket = *found;
    _activeRockets.erase(found);
    if (KoRocketAnimator* animator = rocket.Animator.Get()) {
        // The slide is stopped before the object is given back, so it does not keep moving a
        // rocket that is waiting in a pool or has been reused.
        if (VoSlider* slider = animator->MasterSlider()) slider->StopSliding();
        if (platform::SceneObject* object = animator->GetSceneObject()) ReturnObject(*object);
    }
}

void KoBoardView::DestroyAllRockets() {
    // The list is emptied before the first rocket is stopped, so code reached from StopSliding or
    // ReturnObject cannot find a rocket that is being removed. The clear gives the moved-from
    // vector a definite empty state.
    std::vector<RocketViewWithID> rockets = std::move(_activeRockets);
    _activeRockets.clear();
    for (const RocketViewWithID& rocket : rockets) {
        KoRocketAnimator* animator = rocket.Animator.Get();
        if (animator == nullptr) continue;
        if (VoSlider* slider = animator->MasterSlider()) slider->StopSliding();
        if (platform::SceneObject* object = animator->GetSceneObject()) ReturnObject(*object);
    }
}

// ---- gem bumping ----

void KoBoardView::ApplyNeighbourPush(int x, int y, platform::Vector2 push) const {
    // Gems at the edge have fewer than three neighbours; a push that would leave the board is
    // dropped and not shared among the others.
    if (x < 0 || y < 0 || x >= _dimensions.X || y >= _dimensions.Y) return;
    if (KoGemGroupView* neighbour = GetViewForPosition(x, y, 0))
        neighbour->ApplyForce(push, KoGemGroupView::ForceCategory::GemToGem);
}

// Keeps each awake layer-0 body within L of its group's origin on both axes. A body found outside
// pushes three neighbours, receives a force against its own motion and is set back on the limit.
void KoBoardView::FixedUpdate() {
    constexpr float L = PhysicsMaxGemOffset;
    constexpr float D = PhysicsCollisionDamping;
    for (int x = 0; x < _dimensions.X; ++x) {
        for (int y = 0; y < _dimensions.Y; ++y) {
            KoGemGroupView* view = GetViewForPosition(x, y, 0);
            if (view == nullptr) continue;
            platform::Rigidbody2D* body = view->BurstPhysics.Get();
            platform::SceneObject* object = view->GetSceneObject();
            if (body == nullptr || object == nullptr || !body->IsAwake()) continue;
            const platform::Vector2 position = body->GetPosition();
            // Measured in the group's own space, so the limit holds wherever the group stands and
            // however it is turned or scaled.
            const platform::Vector3 local = object->InverseTransformPoint({position.x, position.y, 0.0f});
            const float lx = local.x;
            const float ly = local.y;
            if (-L <= lx && lx <= L && -L <= ly && ly <= L) continue;

            // When both limits are exceeded, as at a corner, the sideways case wins.
            const bool horizontal = lx < -L || lx > L;
            const int sx = lx > 0.0f ? 1 : -1;
            const int sy = ly > 0.0f ? 1 : -1;
            const platform::Vector2 v = body->GetVelocity();
            const float m = body->GetMass();
            // The division by 3 spreads the damped momentum over the three neighbours. If D were
            // 0.5, a body of mass 1 with velocity (6, 3) leaving on the right and upper side would
            // give along = 6 * 0.5 / 3 = 1 and cross = 0.5, a push of (1, 0.5) for each. The
            // direction comes from the side it left on, not from the sign of its velocity.
            const float along = (horizontal ? std::fabs(v.x) : std::fabs(v.y)) * m * D / 3.0f;
            const float cross = (horizontal ? std::fabs(v.y) : std::fabs(v.x)) * m * D / 3.0f;
            const platform::Vector2 push =
                horizontal ? platform::Vector2{static_cast<float>(sx) * along, static_cast<float>(sy) * cross}
                           : platform::Vector2{static_cast<float>(sx) * cross, static_cast<float>(sy) * along};
            if (horizontal) {
                // Rows count downwards while local y points up, hence the minus. For cell (2, 3)
                // with sx and sy both 1, the neighbours are (3, 3), (3, 2) and (2, 2); the
                // vertical branch reaches the same three cells in another order.
                const int r = y - sy;
                ApplyNeighbourPush(x + sx, y, push);
                ApplyNeighbourPush(x + sx, r, push);
                ApplyNeighbourPush(x, r, push);
            } else {
                const int c = x + sx;
                ApplyNeighbourPush(x, y - sy, push);
                ApplyNeighbourPush(c, y - sy, push);
                ApplyNeighbourPush(c, y, push);
            }
            // The body's momentum with its sign reversed, meant to take away the motion that
            // carried it out. It uses the velocity read before the pushes.
            view->ApplyForce({-v.x * m, -v.y * m}, KoGemGroupView::ForceCategory::GemToGem);
            // Clamped in local space and then turned back into world space for the body. An axis
            // that was within the limit keeps its value, so the gem can still slide along the
            // edge.
            const platform::Vector3 clamped{std::clamp(lx, -L, L), std::clamp(ly, -L, L), local.z};
            const platform::Vector3 back = object->TransformPoint(clamped);
            body->SetPosition({back.x, back.y});
        }
    }
}
