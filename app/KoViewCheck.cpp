/*
 * Compares the puzzle's game logic with what its views show and reports each difference as a line
 * of text. A hook at the end of every frame runs the comparison while the state machine waits for
 * the player's action, and keeps just the newest list, which is printed when the wait ends.
 * OnSwitch compares once more as a won or lost level ends. Compare works through board, reels and
 * HUD, while CompareNow finds those objects, collects the groups still arriving and adds the views
 * that stay outside the cells too long. Positions, meters and goal texts count only after a wait
 * has settled.
 */
#include "app/KoViewCheck.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <ostream>
#include <set>
#include <sstream>

#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/scenes/VoUIText.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/states/VoStateMachine.h"
#include "engine/presentation/Vo2DColliderButton.h"
#include "game/config/KoConfigViewTable.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/states/KoStateAwardingGold.h"
#include "game/puzzle/states/KoStatePuzzleEnd.h"
#include "game/puzzle/states/KoStateVictoryConvertMoves.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoGoalListItem.h"
#include "game/puzzle/views/KoMatchController.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

namespace {

// Lines a waiting visit prints at most; the rest are counted.
constexpr int kLinesPerVisit = 12;
// The difference allowed on each axis by itself, not a distance: a view 0.009 off in both x and y
// still passes.
constexpr float kPositionTolerance = 0.01f;
// A reel gem rides its spring: near its slot, not on it.
constexpr float kReelPositionTolerance = 0.5f;
// A fill runs from 0 to 1, and one hit moves it much further than this: with 4 extra hits at most,
// a step is 0.2.
constexpr float kFillTolerance = 0.002f;

// Gives "reels (2,0,1)" for column 2, row 0, layer 1, so that a line can be traced to one group.
std::string Cell(const char* board, int x, int y, int z) {
    std::ostringstream text;
    text << board << " (" << x << "," << y << "," << z << ")";
    return text.str();
}

// Takes null, so a message can name a missing piece without a test of its own.
std::string PieceName(const KoGemPiece* piece) { return piece != nullptr ? piece->DebugIdentifier : "(none)"; }

// One of the game config's view tables; none while the config is not loaded.
template <class Table>
const KoConfigViewTable* ViewTable(Table KoGameConfig::*table) {
    // The member pointer lets one helper serve both tables, and a config that throws gives null
    // like one that is absent. The pointer returned owns nothing and the local reference to the
    // config ends here, so callers use the table at once and do not keep it.
    try {
        std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
        return config ? ((*config).*table).get() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

const KoConfigViewTable* MasterViewTable() { return ViewTable(&KoGameConfig::MasterViewTable); }
const KoConfigViewTable* LightWeightViewTable() { return ViewTable(&KoGameConfig::LightWeightViewTable); }

// What one piece view shows against its piece.
// cell: where the piece stands, when its place is fixed (the board's cells).
void ComparePiece(const std::string& where, int index, const KoGemPiece& piece, const KoGemGroup& group,
                  KoGemPieceView& view, const platform::Vector3* cell, bool settled, std::vector<std::string>& out) {
    const std::string at = where + " piece " + std::to_string(index) + " " + piece.DebugIdentifier;
    // A view that is not shown gives a line but does not end the checks, so one piece can add
    // several lines.
    platform::SceneObject* object = view.GetSceneObject();
    if (object == nullptr || !object->GetActiveInHierarchy()) out.push_back(at + ": its view is not shown");
    // The template the view table gives the piece now.
    if (const KoConfigViewTable* table = MasterViewTable()) {
        // The view's pool tag is compared with the asset path the table gives now, which finds a
        // view still made from the template of an earlier piece or group. Without a table, an
        // asset or a pooled component there is nothing to compare, and the step is passed over.
        VoTemplateAsset* asset = table->GetTemplateInGroup(piece, group);
        const std::shared_ptr<VoPoolableTemplate> pooled =
            object != nullptr ? object->GetComponent<VoPoolableTemplate>() : nullptr;
        if (asset != nullptr && pooled != nullptr && pooled->Tag != asset->AssetPath().GetPath())
            out.push_back(at + ": shows template " + pooled->Tag + ", the piece's is " + asset->AssetPath().GetPath());
    }
    // Hits: the one (or ones) of the extra hits left; a spent hit waiting to
    // be hidden counts as hidden.
    std::string shown, expected;
    // Both strings get one digit for each animator, in hit order, so they can be compared whole
    // and printed side by side.
    for (int hit = 0; hit < view.GetNumberOfAnimators(); ++hit) {
        KoGemPieceAnimator* animator = view.GetAnimator(hit);
        const bool visible =
            animator != nullptr && animator->GetSceneObject()->GetActiveSelf() && !view.IsHitDisablePending(hit);
        // With 1 extra hit left and three animators, HideUnusedDamageFrames gives "010", as just
        // hit 1 may show. Without it the lower hits stay visible too, which gives "110".
        const bool wanted = !(hit > piece.ExtraHits || (view.HideUnusedDamageFrames && hit < piece.ExtraHits));
        shown += visible ? '1' : '0';
        expected += wanted ? '1' : '0';
    }
    // More extra hits than the view has looks: what it shows then is no
    // piece's look (a hit past the view's counts as its first).
    if (shown != expected && piece.ExtraHits < view.GetNumberOfAnimators())
        out.push_back(at + ": shows hits " + shown + ", the piece has " + std::to_string(piece.ExtraHits) +
                      " extra hits (" + expected + ")");
    // Where the player sees the piece: each shown hit on its cell.
    if (cell != nullptr && settled)
        for (int hit = 0; hit < view.GetNumberOfAnimators(); ++hit) {
            KoGemPieceAnimator* animator = view.GetAnimator(hit);
            // Hidden hits are passed over, since their place is not seen and may be anything.
            if (animator == nullptr || !animator->GetSceneObject()->GetActiveInHierarchy()) continue;
            // This position hides the outer string of the same name, which is why the message
            // below puts its prefix together again.
            const platform::Vector3 at = animator->GetSceneObject()->GetPosition();
            if (std::abs(at.x - cell->x) > kPositionTolerance || std::abs(at.y - cell->y) > kPositionTolerance)
                out.push_back(where + " piece " + std::to_string(index) + " " + piece.DebugIdentifier + ": hit " +
                              std::to_string(hit) + " is shown at (" + std::to_string(at.x) + "," +
                              std::to_string(at.y) + "), its cell at (" + std::to_string(cell->x) + "," +
                              std::to_string(cell->y) + ")");
        }
    // The layer is checked before settling as well, because the state machine already waits for
    // the player. The first visual on another layer is enough for the piece.
    for (const auto& visual : view.GroupedVisuals)
        if (const platform::SortingGroup* group2 = visual.Get();
            group2 != nullptr && group2->GetSortingLayerName() != KoGemGroupView::RestingGemsLayer) {
            out.push_back(at + ": draws on the sorting layer " + group2->GetSortingLayerName());
            break;
        }
    // What follows compares meter fills, which may still be moving towards their value early in a
    // wait.
    if (!settled) return;
    if (const platform::Image* meter = view.ProgressMeter.Get()) {
        // A meter holds a fill between empty and full; counted in double, as
        // a hit count can be any int a level file gives.
        const double most = piece.MaxExtraHits;
        // With 3 extra hits at most and 1 left, the fill is (3 - 1) / 4 = 0.5. An untouched piece
        // gives 0 and one with no extra hits left 0.75, so the meter is not full while the piece
        // still stands.
        const float wanted = std::clamp(static_cast<float>((most - piece.ExtraHits) / (most + 1.0)), 0.0f, 1.0f);
        if (std::abs(meter->GetFillAmount() - wanted) > kFillTolerance)
            out.push_back(at + ": its progress meter shows " + std::to_string(meter->GetFillAmount()) + ", the piece " +
                          std::to_string(wanted) + " (" + std::to_string(piece.ExtraHits) + " of " +
                          std::to_string(piece.MaxExtraHits) + " extra hits left)");
    }
    // A piece without mix delays has no cooldown to show, so its meter is not judged.
    if (const platform::Image* meter = view.CooldownMeter.Get();
        meter != nullptr && piece.GemMixDelays && !piece.GemMixDelays->empty()) {
        const std::vector<int>& delays = *piece.GemMixDelays;
        const int index = piece.GemMixIndex;
        // An index outside the list counts as delay 0 instead of reading past the end.
        const int delay =
            index >= 0 && index < static_cast<int>(delays.size()) ? delays[static_cast<std::size_t>(index)] : 0;
        // A delay below 1 gives an empty meter and so avoids a division by zero. With a delay of 4
        // and 3 turns to go, the fill is 0.75; the clamp holds a time longer than the delay at 1.
        const float wanted = std::clamp(
            delay < 1 ? 0.0f : static_cast<float>(piece.TimeUntilAction) / static_cast<float>(delay), 0.0f, 1.0f);
        if (std::abs(meter->GetFillAmount() - wanted) > kFillTolerance)
            out.push_back(at + ": its cooldown meter shows " + std::to_string(meter->GetFillAmount()) + ", the piece " +
                          std::to_string(wanted) + " (" + std::to_string(piece.TimeUntilAction) + " of " +
                          std::to_string(delay) + " turns)");
    }
}

// Serves the board and the reels. For the board reels is null; for the reels it is the same object
// as view, and being set it switches the rules: positions get the wider tolerance and the spring
// is checked, while the exact place of each hit, the squares and the buttons are left out.
void CompareBoard(const char* name, const KoBoard& model, const KoBoardView& view, const KoReelView* reels,
                  bool settled, const std::set<const KoGemGroup*>& arriving, std::vector<std::string>& out) {
    const VoPointInt2d size = model.Dimensions();
    // The loops below read the view's cells by the model's coordinates, so with different sizes no
    // cell can be compared and this one line has to do.
    if (view.Dimensions() != size) {
        out.push_back(std::string(name) + ": the view has " + view.Dimensions().ToString() + " cells, the board " +
                      size.ToString());
        return;
    }
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            const auto& groups = model.GetGemsInSquare(x, y);
            const auto& entries = view.CellEntries(x, y);
            // This loop goes from the views to the board and finds views with no group at their
            // layer. The loop over the groups further down goes the other way and finds groups
            // with no view.
            for (const auto& entry : entries) {
                const bool modelled =
                    std::any_of(groups.begin(), groups.end(), [&](const auto& g) { return g.Z == entry.Z; });
                if (!modelled)
                    out.push_back(Cell(name, x, y, entry.Z) + ": a view is left for a group the board no longer has");
                const int same = static_cast<int>(
                    std::count_if(entries.begin(), entries.end(), [&](const auto& e) { return e.Z == entry.Z; }));
                // Only the first entry of a layer reports the duplicates, so three views at layer
                // 0 give one line saying 3 and not three lines.
                if (same > 1 && &entry == &*std::find_if(entries.begin(), entries.end(),
                                                         [&](const auto& e) { return e.Z == entry.Z; }))
                    out.push_back(Cell(name, x, y, entry.Z) + ": " + std::to_string(same) + " views at one layer");
            }
            for (const auto& [z, group] : groups) {
                const std::string where = Cell(name, x, y, z);
                // Group and view are matched by layer. With several views at one layer the first
                // is the one compared from here on.
                const auto entry =
                    std::find_if(entries.begin(), entries.end(), [z = z](const auto& e) { return e.Z == z; });
                if (entry == entries.end()) {
                    // A group without pieces shows nothing, with or without a view;
                    // one a replay has still to create is on its way.
                    if (group->GetPieceCount() > 0 && !arriving.contains(group))
                        out.push_back(where + ": no view of " + PieceName(group->GetTopmostPiece()));
                    // Without an entry there is nothing more to compare, whether or not its
                    // absence was reported.
                    continue;
                }
                // This compares addresses, not contents: a view bound to a replaced group differs
                // even if the new group looks the same. The checks below go on against the board's
                // group.
                if (entry->Gem != group) out.push_back(where + ": the view shows another group than the board's");
                KoGemGroupView* groupView = entry->View.Get();
                if (groupView == nullptr) {
                    out.push_back(where + ": the view is gone");
                    continue;
                }
                platform::SceneObject* object = groupView->GetSceneObject();
                if (object == nullptr || !object->GetActiveInHierarchy()) out.push_back(where + ": the view is hidden");
                if (object != nullptr) {
                    const platform::Vector3 at = object->GetPosition();
                    // The target comes from the view's own aligner for this cell, so the check
                    // holds wherever the board stands in the scene.
                    const platform::Vector3 cell = view.GetAlignerForPoint(VoPointInt2d(x, y));
                    const float tolerance = reels != nullptr ? kReelPositionTolerance : kPositionTolerance;
                    if (settled && (std::abs(at.x - cell.x) > tolerance || std::abs(at.y - cell.y) > tolerance))
                        out.push_back(where + ": the view stands at (" + std::to_string(at.x) + "," +
                                      std::to_string(at.y) + "), the cell at (" + std::to_string(cell.x) + "," +
                                      std::to_string(cell.y) + ")");
                }
                // The expected offset comes from KoBoardView's own rule, applied to the layer and
                // group as they are now. The line therefore tells of a view that missed a change,
                // and says nothing about the rule itself.
                if (groupView->SortOrderOffset() != KoBoardView::SortOrderOffsetFor(z, *group))
                    out.push_back(where + ": draws at offset " + std::to_string(groupView->SortOrderOffset()) +
                                  ", its layer's is " + std::to_string(KoBoardView::SortOrderOffsetFor(z, *group)));
                const int pieces = group->GetPieceCount();
                // Pieces are paired by index, which means little when the counts differ: views of
                // A and C against pieces A, B and C would blame the second piece alone. Both lists
                // are printed whole instead, and the piece checks are left out.
                if (groupView->GetNumberOfPieces() != pieces) {
                    std::string shown;
                    for (int i = 0; i < groupView->GetNumberOfPieces(); ++i)
                        shown += (i > 0 ? ", " : "") + PieceName(groupView->GetPieceAt(i));
                    std::string held;
                    for (int i = 0; i < pieces; ++i) held += (i > 0 ? ", " : "") + PieceName(group->GetPieceAt(i));
                    out.push_back(where + ": shows [" + shown + "], the board holds [" + held + "]");
                    continue;
                }
                for (int i = 0; i < pieces; ++i) {
                    const KoGemPiece* piece = group->GetPieceAt(i);
                    if (groupView->GetPieceAt(i) != piece) {
                        out.push_back(where + " piece " + std::to_string(i) + ": shows " +
                                      PieceName(groupView->GetPieceAt(i)) + ", the board holds " + PieceName(piece));
                        // Comparing this view's hits and meters with a piece it does not show
                        // would just add lines that follow from this one.
                        continue;
                    }
                    KoGemPieceView* pieceView = groupView->GetViewForPieceIndex(i);
                    if (pieceView == nullptr) {
                        out.push_back(where + " piece " + std::to_string(i) + ": no piece view");
                        continue;
                    }
                    const platform::Vector3 cell = view.GetAlignerForPoint(VoPointInt2d(x, y));
                    // The reels pass no cell, because their gems move with the spring and the
                    // exact place of each hit would differ without anything being wrong. The
                    // group's own position was checked above with the wider tolerance.
                    ComparePiece(where, i, *piece, *group, *pieceView, reels == nullptr ? &cell : nullptr, settled,
                                 out);
                }
                if (reels != nullptr && z == 0) {
                    const KoReelSpringController* spring = reels->GetSpringControllerAt(x);
                    // Only the group at layer 0 is looked for on the spring. A column with no
                    // spring controller counts as not riding.
                    const bool rides =
                        spring != nullptr && std::any_of(spring->GemGroups().begin(), spring->GemGroups().end(),
                                                         [&](const auto& ref) { return ref.Get() == groupView; });
                    if (!rides) out.push_back(where + ": the view does not ride its column's spring");
                }
            }
            // The square and its button. The reels show a square by whether
            // its gem can be shot or spun away.
            if (reels == nullptr) {
                // Layer 0 decides whether the square is there. The cell may have no group at that
                // layer, and HidesSquare gets whatever GetGemAt returned.
                const KoGemGroup* ground = model.GetGemAt(x, y, 0);
                const bool hidden = KoBoardView::HidesSquare(ground);
                // A column may hold fewer backgrounds than the board has rows; a missing one gives
                // null and the square is not judged.
                const auto& column = view.ColumnBackgrounds(x);
                const KoBoardSquareAnimator* square =
                    y < static_cast<int>(column.size()) ? column[static_cast<std::size_t>(y)].Get() : nullptr;
                // The look is read from the animation being played. A cell without a square gives
                // an empty name, and the null test below keeps that from counting as shown.
                const std::string look = square != nullptr ? square->GetCurrentAnimationName() : std::string();
                const bool squareHidden = look == KoBoardSquareAnimator::HiddenName;
                // A pattern's fade runs on into the wait; it counts once settled.
                const bool fading = look == "FadingIn" || look == "FadingOut";
                // Anything but HiddenName reads as shown. During the first moments of a wait a
                // fading square is let pass; if the fade still runs once settled, it is compared
                // like any other look.
                if (square != nullptr && squareHidden != hidden && (settled || !fading))
                    out.push_back(Cell(name, x, y, 0) + ": the square is " + (squareHidden ? "hidden" : "shown") +
                                  ", the board's is " + (hidden ? "missing" : "present"));
                const Vo2DColliderButton* button = x < static_cast<int>(view._cellButtons.size()) &&
                                                           y < view._cellButtons[static_cast<std::size_t>(x)].Length()
                                                       ? view._cellButtons[static_cast<std::size_t>(x)][y].Get()
                                                       : nullptr;
                // Active and hidden must be opposites, so equal values are the difference: a
                // button that is active (true) on a missing square (true), or inactive on a
                // present one.
                if (button != nullptr && button->GetSceneObject()->GetActiveSelf() == hidden)
                    out.push_back(Cell(name, x, y, 0) + ": the cell button is " +
                                  (hidden ? "active on a missing square" : "inactive on a present square"));
            }
        }
    }
    // Group views in the cells' container that no cell holds.
    std::set<const KoGemGroupView*> held;
    // The views of all cells are gathered before the container is walked, because its children
    // carry no cell that could be looked up.
    for (int x = 0; x < size.X; ++x)
        for (int y = 0; y < size.Y; ++y)
            for (const auto& entry : view.CellEntries(x, y)) held.insert(entry.View.Get());
    if (platform::SceneObject* container = view._gemViewParent.Get()) {
        for (int i = 0; i < container->GetChildCount(); ++i) {
            const std::shared_ptr<platform::SceneObject> child = container->GetChild(i);
            // An inactive child shows nothing to the player, so it may stay in the container.
            if (!child || !child->GetActiveSelf()) continue;
            const std::shared_ptr<KoGemGroupView> groupView = child->GetComponent<KoGemGroupView>();
            if (groupView && !held.contains(groupView.get()) && groupView->GetNumberOfPieces() > 0)
                out.push_back(std::string(name) + ": a view of " + PieceName(groupView->GetPieceAt(0)) +
                              " is shown in no cell (" + child->GetName() + ")");
        }
    }
}

// The moves counter and the number of goals are compared at once, settled or not. The progress and
// text of each goal wait until the view has settled and toGoal is false.
void CompareHud(const KoGameLogic& logic, const KoPuzzleHudView& hud, bool settled, bool toGoal, bool movesCounted,
                std::vector<std::string>& out) {
    if (movesCounted && !logic.InfiniteMoves) {
        const VoUIText* label = hud.MoveCountLabel();
        const std::string wanted = std::to_string(logic.MovesRemaining());
        if (label != nullptr && label->GetText() != wanted)
            out.push_back("HUD: the moves counter shows " + label->GetText() + ", the level has " + wanted +
                          " moves left");
    }
    const KoGoalList* list = hud.GoalList();
    const KoGameEvent* goal =
        logic.GoalEventName.empty() ? nullptr : logic.LevelDefinition().GetNamedEvent(logic.GoalEventName);
    // With no goal event named, or none found under that name, there are no conditions to hold the
    // list against.
    if (list == nullptr || goal == nullptr) return;
    const auto& conditions = goal->GetConditionEnumerator();
    // Items and conditions are paired by index below, so a different count ends the goal check
    // here.
    if (list->GetNumberOfGoalItems() != static_cast<int>(conditions.size())) {
        out.push_back("HUD: the goal list shows " + std::to_string(list->GetNumberOfGoalItems()) +
                      " goals, the goal event " + logic.GoalEventName + " has " + std::to_string(conditions.size()));
        return;
    }
    if (!settled || toGoal) return;
    for (int i = 0; i < static_cast<int>(conditions.size()); ++i) {
        const KoEventCondition* condition = conditions[static_cast<std::size_t>(i)].get();
        const KoGoalListItem* item = list->GetGoalItemAtIndex(i);
        // A gap on either side is passed over; the counts already agreed above.
        if (condition == nullptr || item == nullptr) continue;
        // The condition makes the text anew from its present progress, with the item's own
        // verbosity, so a label that missed an update differs from it.
        const std::string text =
            condition->GetGoalText(condition->GetProgress(), !item->IsVerbose(), LightWeightViewTable());
        const platform::Text* label = item->_goalStatusText.Get();
        // The number is compared even if the item has no label; the text counts only where a label
        // exists.
        if (item->GetPartialProgress() != condition->GetProgress() || (label != nullptr && label->GetText() != text))
            out.push_back("HUD: goal " + std::to_string(i) + " shows " + std::to_string(item->GetPartialProgress()) +
                          " (\"" + (label != nullptr ? label->GetText() : std::string()) + "\"), the goal has " +
                          std::to_string(condition->GetProgress()) + " of " +
                          std::to_string(condition->GetRequiredProgress()) + " (\"" + text + "\")");
    }
}

// Asks for the view's presence first, so a view that no scene has comes back as null. The callers
// test for that.
template <class T>
std::shared_ptr<T> FindView() {
    return VoSceneManager::HasSceneView<T>() ? VoSceneManager::FindSceneView<T>() : nullptr;
}

}  // namespace

// The hook captures this object, and the machine and the stream are kept by address. Both must
// outlive the check, and the check must not move while the hook is set.
KoViewCheck::KoViewCheck(VoStateMachine& machine, std::ostream& out) : _machine(&machine), _out(&out) {
    _hook = platform::FrameDriver::AddHook(platform::FrameHook::EndOfFrame, [this] { OnEndOfFrame(); });
}

// Without this the frame driver would go on calling OnEndOfFrame on an object that is gone.
KoViewCheck::~KoViewCheck() { platform::FrameDriver::RemoveHook(_hook); }

// The board view is required; a null reels or hud leaves that part out. Lines come in a fixed
// order: board, reels, HUD.
std::vector<std::string> KoViewCheck::Compare(const KoGameLogic& logic, const KoBoardView& board,
                                              const KoReelView* reels, const KoPuzzleHudView* hud, bool settled,
                                              const std::set<const KoGemGroup*>& arriving, bool toGoal,
                                              bool movesCounted) {
    std::vector<std::string> out;
    CompareBoard("board", logic.Board(), board, nullptr, settled, arriving, out);
    if (reels != nullptr) CompareBoard("reels", logic.Reels(), *reels, reels, settled, arriving, out);
    if (hud != nullptr) CompareHud(logic, *hud, settled, toGoal, movesCounted, out);
    return out;
}

std::vector<std::string> KoViewCheck::CompareNow(bool settled, bool movesCounted) {
    VoGlobals& globals = VoGlobals::Instance();
    if (!globals.Contains<KoPuzzleController>()) return {};
    const std::shared_ptr<KoPuzzleController> puzzle = globals.Get<KoPuzzleController>();
    const std::shared_ptr<KoBoardView> board = FindView<KoBoardView>();
    // An empty list here means that nothing could be compared, not that all agrees. The counter
    // below is not reached, so the summary counts real comparisons alone.
    if (!puzzle || puzzle->Logic == nullptr || !board) return {};
    const std::shared_ptr<KoReelView> reels = FindView<KoReelView>();
    const std::shared_ptr<KoPuzzleHudView> hud = FindView<KoPuzzleHudView>();
    ++_checks;
    // The turn moves on while a replay's created pieces wait for their time
    // (a tile spreading square by square): those groups have no view yet.
    std::set<const KoGemGroup*> arriving;
    // The groups gathered here are excused just for having no view. Once a cell has an entry for
    // one of them, it is compared like any other.
    for (const auto& match : puzzle->MatchControllers()) {
        if (!match || !match->IsRunning()) continue;
        for (const auto& record : match->AllMatches())
            if (record.CreatedEvent != nullptr && record.ProgressState != KoMatchController::MatchProgressState::Done)
                arriving.insert(record.CreatedEvent->OwnerGroup());
    }
    // A goal slide outlasts the settling time: its items count once nothing flies to them.
    const bool toGoal = !puzzle->AreMatchControllersReadyForGoalPresent();
    std::vector<std::string> out =
        Compare(*puzzle->Logic, *board, reels.get(), hud.get(), settled, arriving, toGoal, movesCounted);
    // Besides adding lines, this call carries on the start times of loose views, so the frames of
    // a wait need no separate timing call.
    CheckLooseViews(&out);
    return out;
}

// With out null the call only keeps the times; with a list it also reports the views that have
// been loose for LooseViewSeconds or longer.
void KoViewCheck::CheckLooseViews(std::vector<std::string>* out) {
    // Group views with pieces outside every cell: in flight in the fake
    // containers, or detached at a scene's root. A piece a live replay still
    // flies is on its way; any other may stay a while (a delayed return to
    // the pool) but not for long.
    const double now = std::min(platform::Time::GetTime(), platform::AnimationClock::GetTime());
    // Every record of a running match counts here, even one that is done, so a view is not timed
    // before its whole match has stopped.
    std::set<const KoGemGroupView*> flown;
    if (VoGlobals::Instance().Contains<KoPuzzleController>())
        for (const auto& match : VoGlobals::Instance().Get<KoPuzzleController>()->MatchControllers())
            if (match && match->IsRunning())
                for (const auto& record : match->AllMatches()) flown.insert(record.GemGroupView.Get());
    // This map replaces _looseSince at the end, so a view that was not loose in this call loses
    // its start time. One that was loose for 2 seconds, went back to a cell and comes loose again
    // starts from 0.
    std::map<LooseKey, double> seen;
    auto visit = [&](platform::SceneObject& object, const char* where) {
        if (!object.GetActiveInHierarchy()) return;
        const std::shared_ptr<KoGemGroupView> view = object.GetComponent<KoGemGroupView>();
        if (!view || view->GetNumberOfPieces() == 0 || flown.contains(view.get())) return;
        // A pooled view that comes back for another piece counts anew.
        const LooseKey key{&object, view->GetViewForPieceIndex(0)};
        const auto known = _looseSince.find(key);
        // A view met for the first time starts now, with an age of 0.
        const double since = known != _looseSince.end() ? known->second : now;
        // Stored before the return below, so that calls without a list also keep the start time.
        seen[key] = since;
        if (out == nullptr || now - since < LooseViewSeconds) return;
        std::string detail;
        // The place and the running animations are read from the first piece's view alone, as a
        // hint to where the view was left.
        if (KoGemPieceView* pieceView = view->GetViewForPieceIndex(0)) {
            const platform::Vector3 at = pieceView->GetSceneObject()->GetPosition();
            detail = " at (" + std::to_string(at.x) + "," + std::to_string(at.y) + ")";
            for (int hit = 0; hit < pieceView->GetNumberOfAnimators(); ++hit)
                if (KoGemPieceAnimator* animator = pieceView->GetAnimator(hit);
                    animator != nullptr && animator->GetSceneObject()->GetActiveSelf())
                    detail += ", hit " + std::to_string(hit) + " in '" + animator->GetCurrentAnimationName() + "'";
        }
        out->push_back(std::string(where) + ": a view of " + PieceName(view->GetPieceAt(0)) + detail +
                       " has been outside the board for " + std::to_string(static_cast<int>(now - since)) +
                       " s with no replay flying it");
    };
    // Only the root objects are visited, not what hangs below them, so views inside the cells'
    // containers are not met here.
    for (platform::Scene* scene : platform::World::GetLoadedScenes())
        for (const std::shared_ptr<platform::SceneObject>& root : scene->GetRootObjects())
            if (root) visit(*root, "scene root");
    // The reels' view is handled as a board view, so one loop covers the flight containers of
    // both. Either view may be absent.
    for (const auto& boardView :
         {FindView<KoBoardView>(), std::static_pointer_cast<KoBoardView>(FindView<KoReelView>())})
        if (boardView)
            if (platform::SceneObject* fakes = boardView->_fakeGemViewParent.Get())
                for (int i = 0; i < fakes->GetChildCount(); ++i)
                    if (const std::shared_ptr<platform::SceneObject> child = fakes->GetChild(i))
                        visit(*child, "views in flight");
    _looseSince = std::move(seen);
}

// The comparison reads the board as it stands at this moment, so the call has to come before the
// next state starts to change it.
void KoViewCheck::OnSwitch(const std::string& next) {
    VoGlobals& globals = VoGlobals::Instance();
    const KoGameLogic* logic =
        globals.Contains<KoPuzzleController>() ? globals.Get<KoPuzzleController>()->Logic : nullptr;
    // Infinite moves as the win cashes them in: none are counted down, and
    // the counter keeps what it showed although the logic drops them to 0
    // (an event may end the infinite moves later, in the victory's bursts).
    if (next == KoStateVictoryConvertMoves::StateName)
        _movesInfiniteAtCashIn = logic != nullptr && logic->InfiniteMoves;
    // The level ends: what the last turn left must be what the board holds.
    // A won level is compared before its gold award clears the board's squares.
    const bool won = next == KoStateAwardingGold::StateName;
    if (!won && next != KoStatePuzzleEnd::StateName) return;
    // The findings of the wait are printed first, because the comparison below puts its own list
    // into _last.
    if (_waiting) Report("waiting");
    _waiting = false;
    // A level left in the middle of a turn (a quit) has nothing at rest.
    if (!_endChecked && logic != nullptr && (logic->IsWon() || logic->IsLost())) {
        // A won level can come through here twice, for the gold award and again for the puzzle's
        // end. The flag keeps the second pass from comparing a board that the award has already
        // cleared.
        _endChecked = true;
        // No settling time is measured here, so settled is false and positions, meters and goal
        // texts are left out. The moves counter is left out too if the moves were infinite at the
        // cash-in.
        _last = CompareNow(false, !_movesInfiniteAtCashIn);
        Report("the level's end");
    }
    // The state is reset only at the puzzle's end; doing it at the gold award would let the same
    // level be compared again.
    if (!won) {
        _endChecked = false;
        _movesInfiniteAtCashIn = false;
        // The keys are built from object addresses, which a later level's objects may get again; a
        // new view would then inherit an old start time.
        _looseSince.clear();
    }
}

void KoViewCheck::OnEndOfFrame() {
    ++_frame;
    const VoState* active = _machine->HasActiveState() ? _machine->TryPeekStateStack() : nullptr;
    // A pending switch ends the wait even though the waiting state is still on top.
    const bool waiting =
        active != nullptr && active->GetName() == KoStateWaitingForAction::StateName && !_machine->HasPendingState();
    // The looks that settle (meters, slides) run on the animation clock.
    const double now = platform::AnimationClock::GetTime();
    if (!waiting) {
        // Views outside the cells are timed in every frame of a puzzle.
        if (VoGlobals::Instance().Contains<KoPuzzleController>()) CheckLooseViews(nullptr);
        // This is the first frame after a wait, and _last still holds what its final frame found.
        if (_waiting) Report("waiting");
        _waiting = false;
        return;
    }
    if (!_waiting) {
        // The first frame of a wait sets the start time, so the age below is 0 and the count of
        // visits goes up once for each wait.
        _waiting = true;
        _waitingSince = now;
        ++_visits;
    }
    // Each frame replaces the list of the one before. A difference seen in one frame and gone in
    // the next is therefore not printed; what remains is what the wait ended with.
    _last = CompareNow(now - _waitingSince >= SettleSeconds);
}

void KoViewCheck::Report(const std::string& where) {
    // The list is taken out of _last, so a second call without a new comparison prints and counts
    // nothing.
    std::vector<std::string> found = std::move(_last);
    // A vector that was moved from has no specified content, so it is emptied explicitly.
    _last.clear();
    if (found.empty()) return;
    int printed = 0;
    for (const std::string& line : found) {
        // With 15 lines found, 12 are printed and the thirteenth pass writes "and 3 more". With
        // exactly 12 the loop ends without that line.
        if (printed++ == kLinesPerVisit) {
            *_out << "quorv: frame " << _frame << ": view differs: ... and " << found.size() - kLinesPerVisit << " more"
                  << std::endl;
            break;
        }
        *_out << "quorv: frame " << _frame << ": view differs (" << where << "): " << line << std::endl;
    }
    // Lines that were not printed count as well. A difference that lasts through several waits is
    // added once for each report.
    _differences += static_cast<int>(found.size());
}

// Checks counts comparisons, usually many in one wait. The findings of a wait still under way are
// missing from the total, since they are added only by Report.
void KoViewCheck::PrintSummary() const {
    *_out << "quorv: view check: " << _checks << " checks in " << _visits << " waits, " << _differences
          << " differences" << std::endl;
}
