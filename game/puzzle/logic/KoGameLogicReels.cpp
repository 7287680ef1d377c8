// The reels as a whole: the spin with its refill rules, the reel laser with
// its lookahead on the last spin, and the shifter.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "game/backend/KoAnalytics.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/board/KoGemOrderForm.h"
#include "game/puzzle/board/KoPattern.h"
#include "game/puzzle/board/KoScratchList.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoBoardResults.h"
#include "game/puzzle/results/KoMoveResultsApplyPattern.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemGroupEmitted.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Created = KoMoveResultsGemPieceCreated;
using Destroyed = KoMoveResultsGemPieceDestroyed;
using Moved = KoMoveResultsGemGroupMoved;
using Entry = KoMoveResultsStateEntry;
using Tag = KoGemPiece::Tag;

// Lookahead turns whose post-move passes keep asking for drops are cut off
// here rather than hanging the laser's choice.
constexpr int MaximumSettleRounds = 100;

// A null name list reads as an empty one, so callers can test empty() and iterate without a null
// check. The fallback is static because the function returns a reference.
const std::vector<std::string>& NamesOf(const KoLevelDefinition::MixNames& names) {
    static const std::vector<std::string> none;
    return names != nullptr ? *names : none;
}

// A snapshot of the direct children, in order. Callers detach and dispose children while walking
// it, which would shift the indices of a walk over the parent itself.
std::vector<KoMoveResults*> ChildrenOf(const KoMoveResults& parent) {
    std::vector<KoMoveResults*> children;
    for (int i = 0; i < parent.GetNumberOfResultingActions(); ++i) children.push_back(parent.ResultingAction(i));
    return children;
}

// Takes one direct child out of the tree without disposing it, so the caller still has to dispose
// it or give it a new parent. A child that is not found leaves the parent as it was.
void DetachFrom(KoMoveResults& parent, const KoMoveResults* child) {
    for (int i = 0; i < parent.GetNumberOfResultingActions(); ++i) {
        if (parent.ResultingAction(i) == child) {
            parent.DetachAction(i);
            return;
        }
    }
}

// Hands all children over in their order. The pointers are noted first because detaching empties
// the source's list; afterwards the source can be disposed without taking the children with it.
void MoveChildren(KoMoveResults& from, KoMoveResults& to) {
    KoScratchList<std::vector<KoMoveResults*>> children;
    for (int i = 0; i < from.GetNumberOfResultingActions(); ++i) children->push_back(from.ResultingAction(i));
    from.DetachResultingActions();
    for (KoMoveResults* child : *children) to.AddResultingAction(child);
}

// The colour filters of the spin rule, in the rule's order.
const std::vector<KoGemFilter>& ColourFilters() {
    static const std::vector<KoGemFilter> filters = [] {
        std::vector<KoGemFilter> made;
        for (Tag tag : {Tag::Blue, Tag::Green, Tag::Purple, Tag::Red, Tag::Yellow, Tag::Orange})
            made.emplace_back(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(tag));
        return made;
    }();
    return filters;
}

}  // namespace

// Tells the spin's undo whether a withdrawn group may go back to the arena. A null piece, a BigGem
// piece or a group without pieces all refuse it, and such a group is then just left off the reels.
bool KoGameLogic::IsPlainRefill(const KoGemGroup& group) {
    // A multi-square object spreads its pieces over groups of other squares;
    // those are never reclaimed, whatever the caller undid.
    for (const KoGemPiece* piece : group.Pieces()) {
        if (piece == nullptr || piece->HasTag(Tag::BigGem)) return false;
    }
    return group.GetPieceCount() > 0;
}

// ---- spinning --------------------------------------------------------------------

KoMoveResults* KoGameLogic::SpinReels() {
    _levelDefinition->ProcessTurnStart();
    Entry* root = Entry::GetFromPool(0.0f, Entry::Reason::Spin);
    KoBoard& reels = *_reels;
    const int reelWidth = reels.Dimensions().X;
    for (int x = 0; x < reelWidth; ++x) {
        KoGemGroup* group = reels.GetGemAt(x, 0, 0);
        // A gem that refuses to spin away stays in its column. The column then does not count as
        // empty and the refill below passes it by.
        if (group == nullptr || !group->OnCanSpinAway()) continue;
        const VoPointInt3d square(x, 0, 0);
        // The results name the pieces and their group, one result per piece, and are made while
        // the gem is still on the reels.
        for (KoGemPiece* piece : group->Pieces())
            root->AddResultingAction(
                Destroyed::GetFromPool(0.0f, Destroyed::Reason::SpunAway, square, piece, group, nullptr));
        reels.RemoveGemAt(square);
    }

    // Marks the columns that were empty before any refill. Undoing an attempt removes gems from
    // these columns alone, so a gem that stayed through the spin is never mistaken for a refill.
    // The list is as wide as the board, and a column the reels do not have counts as not empty.
    KoScratchList<std::vector<char>> emptyBeforeList;
    std::vector<char>& emptyBefore = *emptyBeforeList;
    emptyBefore.assign(static_cast<std::size_t>(std::max(_board->Dimensions().X, 0)), false);
    int empty = 0;
    for (std::size_t x = 0; x < emptyBefore.size(); ++x) {
        const VoPointInt3d square(static_cast<int>(x), 0, 0);
        emptyBefore[x] = reels.IsPointOnBoard(square) && reels.GetGemAt(square) == nullptr;
        if (emptyBefore[x]) ++empty;
    }

    // The held emissions' list is the thread's while the spin runs, kept for
    // its capacity.
    using HeldEmissions = std::vector<std::pair<KoMoveResults*, KoMoveResults*>>;
    if (_heldReelEmissions.capacity() == 0) KoThreadSpares<HeldEmissions, 4>::Take(_heldReelEmissions);
    _heldReelEmissions.clear();
    bool warned = false;
    KoScratchList<std::vector<KoGemGroup*>> undoneList;
    std::vector<KoGemGroup*>& undone = *undoneList;
    // Puts the reels back as they were before the attempt. The order matters: gems come off the
    // reels, then the held emissions and the attempt's results are disposed, and only then are the
    // groups reclaimed, since those results still point at them.
    const auto undo = [&](KoMoveResults* attempt) {
        undone.clear();
        for (std::size_t x = 0; x < emptyBefore.size(); ++x) {
            KoGemGroup* placed = emptyBefore[x] ? reels.GetGemAt(static_cast<int>(x), 0, 0) : nullptr;
            if (placed == nullptr) continue;
            reels.RemoveGemAt(static_cast<int>(x), 0, 0);
            undone.push_back(placed);
        }
        for (auto& [created, emission] : _heldReelEmissions) emission->Dispose();
        _heldReelEmissions.clear();
        attempt->Dispose();
        // The attempt's results are gone with it, so nothing names its gems.
        for (KoGemGroup* group : undone) {
            if (IsPlainRefill(*group)) _arena->Reclaim(group);
        }
    };
    std::size_t ruleIndex = 0;
    int counter = 0;
    // Rules are tried in order, and each pass refills the reels once and tests the outcome. The
    // loop ends when a refill is kept or no rule is left.
    while (ruleIndex < _spinRules.size()) {
        const SpinQualities& rule = _spinRules[ruleIndex];
        // The number of empty reels is fixed before the loop, so a rule asking for more of them
        // can never apply in this spin and is passed over without a refill.
        if (empty < rule.MinimumNumberOfReels) {
            ++ruleIndex;
            counter = 0;
            continue;
        }
        // A spin that has to fall back on a flagged rule counts once toward the bad-spin warning.
        if (rule.WarnIfThisRuleReached && !warned) {
            warned = true;
            ++_spinWarningsThisAttempt;
        }
        Entry* attempt = Entry::GetFromPool(0.0f, Entry::Reason::Spin);
        // Match sizes are cached per square for the gem above it. Each attempt puts other gems on
        // the reels, so sizes left from the previous attempt would make the quality check judge
        // the wrong gems.
        InvalidatePotentialMatchCache();
        AttemptToPlaceReelGems(*attempt);
        bool keep = CheckSpinQualities(rule);
        if (!keep) {
            // A rule gets one refill more than NumberOfAttempts: with 3, failures one to three
            // raise the counter to 3, and the fourth moves on to the next rule. If that rule was
            // the last, the failed refill is kept rather than undone, so that the reels are not
            // left empty.
            if (counter + 1 <= rule.NumberOfAttempts) {
                ++counter;
            } else {
                ++ruleIndex;
                counter = 0;
                keep = ruleIndex == _spinRules.size();
            }
        }
        if (!keep) {
            undo(attempt);
            continue;
        }
        // Only the kept refill's emissions reach the level's events.
        for (auto& [created, emission] : _heldReelEmissions) {
            _levelDefinition->ProcessMoveResults(emission, *this);
            // The emission's own results move under the created gem they belong to before the
            // emission is disposed, so they stay in the spin's tree.
            MoveChildren(*emission, *created);
            emission->Dispose();
        }
        _heldReelEmissions.clear();
        MoveChildren(*attempt, *root);
        attempt->Dispose();
        break;
    }
    // The list goes back to the thread's spares with its capacity. The clear after the move brings
    // the moved-from member back to a known empty state.
    if (_heldReelEmissions.empty() && _heldReelEmissions.capacity() > 0) {
        KoThreadSpares<HeldEmissions, 4>::Give(std::move(_heldReelEmissions));
        _heldReelEmissions.clear();
    }

    _hasPerformedOneSpin = true;
    // A spin asked for through this flag uses the flag up and is not added to _spinsMade.
    if (SpinAtNextOpportunity) {
        SpinAtNextOpportunity = false;
    } else {
        ++_spinsMade;
    }
    _hasFiredLaserForThisSpin = false;
    // The pattern is applied once, to this spin, and then forgotten. It runs after the refill was
    // accepted, so the spin rules do not judge the gems it puts in.
    if (ReelOverridePattern != nullptr) {
        ApplyReelOverridePattern(*root);
        ReelOverridePattern = nullptr;
    }
    // The kept refill and the override have both settled by now. The cache must be dropped after
    // them and before the hint update, which reads match sizes for the final reel gems.
    InvalidatePotentialMatchCache();
    UpdateHintTarget();
    _levelDefinition->ProcessMoveResults(root, *this);
    // Counted from the finished results, so wilds of undone attempts are left out and those of an
    // override pattern are included. The count goes by created piece, not by group.
    for (int i = 0; i < root->GetNumberOfResultingActions(); ++i) {
        const Created* created = root->ResultingAction(i)->As<Created>();
        if (created != nullptr && created->CreatedPiece()->HasTag(Tag::Wild)) ++_wildsSpun;
    }
    if (_spinWarningsThisAttempt >= 2 && ReallyPlaying && !_disableAnalytics) {
        const std::shared_ptr<VoJsonDictionary> levelData = GetLevelAnalyticsData();
        if (const auto analytics = KoAnalytics::Instance()) analytics->LogBadSpinLimitReached(levelData.get());
    }
    return root;
}

void KoGameLogic::AttemptToPlaceReelGems(KoMoveResults& destination) {
    // The events must not see the emissions of a refill that may be undone:
    // this generator holds them for the spin instead.
    class HoldingHost final : public KoGemGenerator::Host {
    public:
        explicit HoldingHost(KoGameLogic& logic) noexcept : _logic(logic) {}
        KoGemMix* GetNamedMix(std::string_view name) override { return _logic._generatorHost.GetNamedMix(name); }
        VoRandomGenerator& Random() override { return _logic._randomState; }
        KoGemArena& Arena() override { return *_logic._arena; }
        void ProcessMoveResults(KoMoveResults*) override {}
        std::string LevelName() const override { return _logic.LevelNameForLog(); }

    private:
        KoGameLogic& _logic;
    };

    // The first named mix is the default source shown on created results; the generator itself is
    // given the whole list of names.
    const std::vector<std::string>& reelMixes = NamesOf(_levelDefinition->ReelMixes());
    const KoGemMix* sourceMix = reelMixes.empty() ? nullptr : _levelDefinition->GetNamedMix(reelMixes.front());
    VoAssert::AssertIsNotNull(sourceMix, "The level names its reel mix.");

    KoBoard& reels = *_reels;
    // The form and its lists are the thread's, kept for their capacity (the
    // logic's own form when the thread has none to spare).
    KoGemOrderForm order;
    if (!KoThreadSpares<KoGemOrderForm, 4>::Take(order)) order = std::move(_reelOrder);
    order.Clear();
    // The form's two lists are taken out, refilled and handed back, which reuses their storage.
    // They run in parallel: each position pushed gets one origin entry at the same index.
    std::vector<VoPointInt3d> positions = std::move(order.Positions());
    std::vector<VoPointInt3d> origins = std::move(order.Origins());
    positions.clear();
    origins.clear();
    for (int x = 0; x < _board->Dimensions().X; ++x) {
        const VoPointInt3d square(x, 0, 0);
        if (!reels.IsPointOnBoard(square) || reels.GetGemAt(square) != nullptr) continue;
        positions.push_back(square);
        origins.emplace_back(-1, -1, -1);
    }
    order.SetPositions(std::move(positions), std::move(origins));
    const float wildBias = DynamicUserReliefOn ? _settings.UserRelief_WildMultiplier : 1.0f;
    HoldingHost host(*this);
    KoGemGenerator(host).FillGemOrder(order, reelMixes, wildBias);

    // Gems, positions and emissions are matched by index. The emission list may be shorter, in
    // which case the gem simply has none.
    for (std::size_t i = 0; i < order.Gems().size() && i < order.Positions().size(); ++i) {
        KoGemGroup* gem = order.Gems()[i];
        KoMoveResults* emission = i < order.EmissionResults().size() ? order.EmissionResults()[i] : nullptr;
        if (gem == nullptr) {
            if (emission != nullptr) emission->Dispose();
            continue;
        }
        const VoPointInt3d position = order.Positions()[i];
        // The index this gem's emission will have if it is held. After the spawn below, a list
        // longer than this shows that one was added for this gem.
        const std::size_t held = _heldReelEmissions.size();
        for (int k = 0; k < gem->GetPieceCount(); ++k) {
            Created* created = Created::GetFromPool(0.0f, Created::Reason::MadeBySpinning, position, gem->GetPieceAt(k),
                                                    gem, k, nullptr);
            destination.AddResultingAction(created);
            created->SourceMix = sourceMix;
            // A group has one emission but one created result per piece, so the emission is tied
            // to the first piece. That piece's SourceMix becomes the mix the emission names, while
            // the other pieces keep the default one.
            if (k != 0 || emission == nullptr) continue;
            const auto* emitted = emission->As<KoMoveResultsGemGroupEmitted>();
            if (VoAssert::AssertIsNotNull(emitted, "A reel gem's emission is an emission.")) {
                created->SourceMix = _levelDefinition->GetNamedMix(emitted->MixName());
                _heldReelEmissions.emplace_back(created, emission);
            } else {
                emission->Dispose();
            }
            emission = nullptr;
        }
        // Reached with an emission still in hand when the gem has no pieces; nothing could carry
        // it, so it is disposed here.
        if (emission != nullptr) emission->Dispose();
        // The gem is on the reels before OnSpawned runs, as the spawn is given the board and
        // position and may replace the results just added to the destination.
        reels.InsertGemAt(gem, position);
        gem->OnSpawned(nullptr, reels, position, &destination, _randomState);
        // A multi-square object (a mine cart) replaces its created result
        // with one per square and disposes it: the held emission goes to the
        // origin square's, else to the attempt.
        if (held < _heldReelEmissions.size() && _heldReelEmissions[held].first->IsDisposed()) {
            // Starts as the attempt itself, so the emission's children still have a parent if no
            // replacement result sits on the gem's origin square.
            KoMoveResults* origin = &destination;
            for (int c = 0; c < destination.GetNumberOfResultingActions(); ++c) {
                const Created* replacement = destination.ResultingAction(c)->As<Created>();
                if (replacement != nullptr && replacement->OwnerGroup() == gem &&
                    replacement->InitialPosition == position)
                    origin = destination.ResultingAction(c);
            }
            _heldReelEmissions[held].first = origin;
        }
    }
    order.Clear();
    KoThreadSpares<KoGemOrderForm, 4>::Give(std::move(order));
}

// Accepts or refuses the refill now on the reels. The cheap colour count comes first and ends the
// check early, before any match size has to be worked out.
bool KoGameLogic::CheckSpinQualities(const SpinQualities& rule) {
    int most = 0;
    for (const KoGemFilter& filter : ColourFilters()) {
        // The limit holds for the most frequent colour, not for the sum: with MaximumColorSamples
        // of 2, two red and two blue gems pass, but three red ones fail.
        most = std::max(most, _reels->CountGemGroups(filter, false));
        if (most > rule.MaximumColorSamples) return false;
    }
    // Each reel column's squares asked down to its first shot, as a scan
    // asks them. A column off the board or without a gem to shoot has none,
    // and asks nothing.
    const MatchScan scan(*this);
    int goodMoves = 0;
    const int columns = std::min(_reels->Dimensions().X, _board->Dimensions().X);
    for (int x = 0; x < columns; ++x) {
        KoGemGroup* reel = ShootableReel(x);
        if (reel == nullptr) continue;
        for (int y = 0; y < _board->Dimensions().Y; ++y) {
            if (ScannedMoveType(VoPointInt2d(x, y), reel) == MoveType::ShootGem) {
                // A column counts once however many squares it could hit. With MinimumGoodMoves of
                // 3, a column with five legal shots still adds one, so three different columns
                // must have a shot.
                ++goodMoves;
                break;
            }
        }
    }
    return goodMoves >= rule.MinimumGoodMoves;
}

// Applies the pattern to the reels and rewrites the spin's results to match, column by column, so
// that the pattern's gems appear as spun ones. The pattern's own result tree is only read, and is
// disposed at the end.
void KoGameLogic::ApplyReelOverridePattern(KoMoveResults& spinRoot) {
    const std::shared_ptr<KoPattern> pattern =
        KoPattern::MakeFromConfig("Temp Reel Override Pattern", *ReelOverridePattern,
                                  KoDefinitionTableGems::Factory(_settings.SuperwildsAffectAdjacent));
    if (pattern == nullptr) return;
    KoMoveResults* results = KoBoardResults::ApplyPattern(*pattern, *_reels, VoPointInt2d(0, 0), VoPointInt2d(0, 0),
                                                          0.0f, false, false, _randomState);
    if (results == nullptr) return;
    const std::vector<KoMoveResults*> patternResults = ChildrenOf(*results);
    const std::vector<std::string>& reelMixes = NamesOf(_levelDefinition->ReelMixes());
    for (int column = 0; column < _reels->Dimensions().X; ++column) {
        bool changed = false;
        // A column the pattern neither destroyed nor created anything in keeps its spin results
        // untouched.
        for (KoMoveResults* child : patternResults) {
            if (const Destroyed* destroyed = child->As<Destroyed>()) changed |= destroyed->FinalPosition.X == column;
            if (const Created* created = child->As<Created>()) changed |= created->InitialPosition.X == column;
        }
        if (!changed) continue;
        const KoGemMix* sourceMix = reelMixes.empty() ? nullptr : _levelDefinition->GetNamedMix(reelMixes.front());
        VoAssert::AssertIsNotNull(sourceMix, "The level names its reel mix.");

        std::vector<KoMoveResults*> setAside;
        bool withdrew = false;
        for (KoMoveResults* child : ChildrenOf(spinRoot)) {
            Created* spun = child->As<Created>();
            if (spun == nullptr || spun->InitialPosition.X != column) continue;
            // Whatever hung below the withdrawn result, such as the children of its emission, is
            // set aside for the gem that takes its place. It has to be detached before the spun
            // result is disposed.
            for (KoMoveResults* grandchild : ChildrenOf(*spun)) setAside.push_back(grandchild);
            // The pattern's gem stands in for the spun one and its mix.
            sourceMix = spun->SourceMix;
            spun->DetachResultingActions();
            DetachFrom(spinRoot, spun);
            spun->Dispose();
            withdrew = true;
        }
        // Nothing was spun into this column, so the gem the pattern removed was there before the
        // spin and its removal has to be shown. Where a spun gem was withdrawn, it was never shown
        // and needs no such result.
        if (!withdrew) {
            for (KoMoveResults* child : patternResults) {
                const Destroyed* destroyed = child->As<Destroyed>();
                if (destroyed == nullptr || destroyed->FinalPosition.X != column) continue;
                spinRoot.AddResultingAction(
                    Destroyed::GetFromPool(0.0f, Destroyed::Reason::SpunAway, destroyed->FinalPosition,
                                           destroyed->DestroyedGemPiece(), destroyed->DestroyedGemGroup(), nullptr));
            }
        }
        for (KoMoveResults* child : patternResults) {
            const Created* made = child->As<Created>();
            if (made == nullptr || made->InitialPosition.X != column) continue;
            Created* shown =
                Created::GetFromPool(0.0f, Created::Reason::MadeBySpinning, VoPointInt3d(column, 0, 0),
                                     made->CreatedPiece(), made->OwnerGroup(), made->IndexInGroup, nullptr);
            shown->SourceMix = sourceMix;
            shown->MakerPosition = made->MakerPosition;
            spinRoot.AddResultingAction(shown);
            // The first replacement piece takes all the results set aside. Clearing the list keeps
            // a second piece in the same column from adopting them again.
            for (KoMoveResults* grandchild : setAside) shown->AddResultingAction(grandchild);
            setAside.clear();
        }
        // Left over only when the pattern created nothing in this column; without a parent nobody
        // else would dispose them.
        for (KoMoveResults* grandchild : setAside) grandchild->Dispose();
    }
    results->Dispose();
}

// ---- the reel laser ----------------------------------------------------------------

bool KoGameLogic::CanFireReelLaser() {
    // The laser fires at most once per spin, as SpinReels resets this flag. Beyond that, a single
    // shootable reel gem rules it out, while empty columns and gems that cannot shoot do not.
    if (DisableReelLaser || _hasFiredLaserForThisSpin) return false;
    for (int x = 0; x < _reels->Dimensions().X; ++x) {
        KoGemGroup* group = _reels->GetGemAt(x, 0, 0);
        if (group != nullptr && group->OnCanShoot()) return false;
    }
    return true;
}

// Fires the laser's one or two shots and returns them under one entry. The target list is filled
// for the caller too. The spin's laser is marked as used up front, so it counts as fired even when
// there is nothing to aim at.
KoMoveResults* KoGameLogic::CheckForReelLaser(std::vector<VoPointInt3d>& possibleTargets) {
    ++_numReelClears;
    _hasFiredLaserForThisSpin = true;
    Entry* root = Entry::GetFromPool(0.0f, Entry::Reason::ReelLaser);
    const auto targetList = [this](std::vector<VoPointInt3d>& into) {
        _board->GenerateRandomObstacleList(*this, _levelDefinition->GetNamedEvent(GoalEventName), false, into);
    };
    targetList(possibleTargets);
    const int shots = _doubleLaser ? 2 : 1;
    // Returns the square really fired at, which an override may have changed, so that the redraw
    // below compares against true hits. The override is cleared on use and therefore moves one
    // shot only.
    const auto fire = [&](int shot, VoPointInt3d target) {
        // A level event may fix where the first shot goes.
        if (OverriddenLaserTarget != VoPointInt2d::Min) {
            target = VoPointInt3d(OverriddenLaserTarget.X, OverriddenLaserTarget.Y, 0);
            OverriddenLaserTarget = VoPointInt2d::Min;
        }
        KoMoveResults* result = FireReelLaserAt(target);
        // Shots are spaced by their index: the first starts at 0, the second at one
        // SecondLaserShotDelay.
        result->DeltaTime = static_cast<float>(shot) * SecondLaserShotDelay;
        root->AddResultingAction(result);
        return target;
    };

    // Nothing on the board to aim at: the laser fires no shot.
    if (!possibleTargets.empty()) {
        // The lookahead is used when fewer moves remain than the board has columns: on a board six
        // wide it runs with 5 moves left, and with 6 the targets are drawn at random.
        if (_movesRemaining < _board->Dimensions().X && _settings.SmartLaserOnLastSpin) {
            bool winnerFound = false;
            KoScratchList<std::vector<VoPointInt3d>> chosen;
            GetBestLaserTarget(possibleTargets, shots, winnerFound, *chosen);
            for (std::size_t i = 0; i < chosen->size(); ++i) fire(static_cast<int>(i), (*chosen)[i]);
        } else {
            KoScratchList<std::vector<VoPointInt3d>> fired;
            KoScratchList<std::vector<VoPointInt3d>> later;
            for (int shot = 0; shot < shots; ++shot) {
                // The first shot draws from the targets given back; a later one from the board it left.
                if (shot != 0) targetList(*later);
                const std::vector<VoPointInt3d>& list = shot == 0 ? possibleTargets : *later;
                if (list.empty()) break;
                const int count = static_cast<int>(list.size());
                std::size_t drawn = static_cast<std::size_t>(_randomState.Range(0, count));
                // A square already fired at is drawn again, up to _maximumLaserDraws draws in all.
                // The limit ends the search when the list holds nothing else, and the repeated
                // square is then accepted.
                for (int draws = 1;
                     draws < _maximumLaserDraws && std::find(fired->begin(), fired->end(), list[drawn]) != fired->end();
                     ++draws)
                    drawn = static_cast<std::size_t>(_randomState.Range(0, count));
                fired->push_back(fire(shot, list[drawn]));
            }
        }
    }
    _levelDefinition->ProcessMoveResults(root, *this);
    return root;
}

// Convenience form that returns the list; the work is done by the overload below.
std::vector<VoPointInt3d> KoGameLogic::GetBestLaserTarget(const std::vector<VoPointInt3d>& targets, int shotsLeft,
                                                          bool& winnerFound) {
    std::vector<VoPointInt3d> chosen;
    GetBestLaserTarget(targets, shotsLeft, winnerFound, chosen);
    return chosen;
}

// Plays each target on a copy of the game and takes the first sequence of shots that wins. With a
// second shot left, the copy searches its own new targets in turn, so ten targets at both levels
// mean up to 110 copies. Without a winner one tried sequence is drawn at random.
void KoGameLogic::GetBestLaserTarget(const std::vector<VoPointInt3d>& targets, int shotsLeft, bool& winnerFound,
                                     std::vector<VoPointInt3d>& chosen) {
    winnerFound = false;
    chosen.clear();
    // The candidates' shot sequences one after another; each starts where
    // its entry of starts says.
    KoScratchList<std::vector<VoPointInt3d>> sequences;
    KoScratchList<std::vector<std::size_t>> starts;
    KoScratchList<std::vector<VoPointInt3d>> fresh;
    KoScratchList<std::vector<VoPointInt3d>> rest;
    // Cuts one candidate's shots out of the joined list. With sequences A, A2, B, B2 and starts 0,
    // 2, index 0 gives the first two, and index 1, having no next start, runs to the end.
    const auto sequence = [&](std::size_t index, std::vector<VoPointInt3d>& into) {
        const std::size_t end = index + 1 < starts->size() ? (*starts)[index + 1] : sequences->size();
        into.assign(sequences->begin() + static_cast<std::ptrdiff_t>((*starts)[index]),
                    sequences->begin() + static_cast<std::ptrdiff_t>(end));
    };
    // Whether a copy's hint is read hangs on the level's events alone: asked
    // for the first copy, the answer holds for every target.
    int hintUnread = -1;
    for (const VoPointInt3d& target : targets) {
        std::unique_ptr<KoGameLogic> copy = MakeCopyForAI();
        if (hintUnread < 0) {
            MarkHintUnread(*copy);
            hintUnread = copy->_hintUnread ? 1 : 0;
        } else {
            copy->_hintUnread = hintUnread != 0;
        }
        KoMoveResults* shot = copy->FireReelLaserAt(target);
        // The copy's events must see the shot, since whether the copy has won depends on the goals
        // they advance.
        copy->_levelDefinition->ProcessMoveResults(shot, *copy);
        shot->Dispose();
        starts->push_back(sequences->size());
        sequences->push_back(target);
        // The board is settled and judged after the last shot only. With a shot left, the nested
        // search sets winnerFound and returns the remaining shots, which are appended behind this
        // target.
        if (shotsLeft < 2) {
            copy->SettleCopyAfterMove();
            if (copy->IsWon()) winnerFound = true;
        } else {
            copy->_board->GenerateRandomObstacleList(*copy, copy->_levelDefinition->GetNamedEvent(copy->GoalEventName),
                                                     false, *fresh);
            copy->GetBestLaserTarget(*fresh, shotsLeft - 1, winnerFound, *rest);
            sequences->insert(sequences->end(), rest->begin(), rest->end());
        }
        if (winnerFound) {
            sequence(starts->size() - 1, chosen);
            return;
        }
    }
    // Without targets nothing is drawn, so chosen stays empty and the random state is not
    // advanced.
    if (starts->empty()) return;
    sequence(static_cast<std::size_t>(_randomState.Range(0, static_cast<int>(starts->size()))), chosen);
}

// Plays a copy forward to rest after its last shot, so that IsWon can be asked. The results are
// disposed at once, as nobody will show them.
void KoGameLogic::SettleCopyAfterMove() {
    const auto settle = [this] {
        // Matches at the bottom can open new gaps, so drop and match repeat until a drop leads to
        // no further match.
        for (;;) {
            DropPieces()->Dispose();
            KoMoveResults* atBottom = MatchAtBottom();
            if (atBottom == nullptr) break;
            atBottom->Dispose();
        }
    };
    settle();
    bool needsPieceDrop = true;
    for (int round = 0;; ++round) {
        if (KoMoveResults* passes = CheckPostMoveActions(needsPieceDrop)) passes->Dispose();
        if (!needsPieceDrop) break;
        // Rounds count from 0, so the cut comes after the 101st pass that still asks for a drop.
        // The copy is then judged as it stands.
        if (round == MaximumSettleRounds) {
            VoDebug::LogError("Level {0}: the lookahead's post-move passes kept asking for a drop.", LevelNameForLog());
            break;
        }
        settle();
    }
    // Of the copy only whether it is won is read next: the goal the game-over
    // check moves to, without that check's pass over its results (its
    // payloads could only queue what this copy never plays).
    if (NextGoalEventName != GoalEventName) GoalEventName = NextGoalEventName;
}

// Fires the powerup on a single square, marks the result as the laser's and, depending on what was
// hit, lets the hit spread to the four neighbours as a match would.
KoMoveResults* KoGameLogic::FireReelLaserAt(VoPointInt3d target) {
    KoScratchList<std::vector<VoPointInt2d>> squares;
    squares->emplace_back(target.X, target.Y);
    KoMoveResults* fired = FirePowerup(*squares);
    Entry* shot = fired != nullptr ? fired->As<Entry>() : nullptr;
    if (!VoAssert::AssertIsNotNull(shot, "A laser shot's result is a state entry.")) {
        // Kept under an entry of its own so the caller still gets one.
        shot = Entry::GetFromPool(0.0f, Entry::Reason::ReelLaser);
        if (fired != nullptr) shot->AddResultingAction(fired);
    }
    shot->Initiator = Entry::Reason::ReelLaser;

    bool targetHit = false;
    bool gemHit = false;
    KoScratchList<std::vector<KoMoveResults*>> nodes;
    shot->GetFlattenedResultTree(*nodes);
    for (KoMoveResults* node : *nodes) {
        const Destroyed* destroyed = node->As<Destroyed>();
        // The whole position is compared, level included, so pieces destroyed on other squares or
        // on other levels of the target square do not count as a hit.
        if (destroyed == nullptr || destroyed->FinalPosition != target) continue;
        targetHit = true;
        const KoGemPiece* piece = destroyed->DestroyedGemPiece();
        if (piece->HasTag(Tag::BasicGem) || piece->HasTag(Tag::Burst)) gemHit = true;
    }
    // If the target lost only pieces that are neither BasicGem nor Burst, the shot ends here. If a
    // gem or burst was destroyed, or nothing was, the neighbours still react.
    if (targetHit && !gemHit) return shot;

    KoScratchList<KoMatchArea> origin;
    origin->push_back(MatchPoint{nullptr, true, VoPointInt2d(target.X, target.Y)});
    const KoMatchArea& area = *origin;
    for (const VoPointInt2d step : {VoPointInt2d::Left, VoPointInt2d::Down, VoPointInt2d::Right, VoPointInt2d::Up}) {
        const VoPointInt2d neighbour(target.X + step.X, target.Y + step.Y);
        if (!_board->IsPointOnBoard(neighbour)) continue;
        // A reaction may change the square: walk what was there.
        KoScratchList<std::vector<KoBoard::GemGroupWithZ>> held;
        *held = _board->GetGemsInSquare(neighbour);
        const std::vector<KoBoard::GemGroupWithZ>& square = *held;
        for (const KoBoard::GemGroupWithZ& entry : square) {
            if (KoMoveResults* spread =
                    entry.Gem->OnSpreadFromMatch(*_board, VoPointInt3d(neighbour.X, neighbour.Y, entry.Z), area))
                shot->AddResultingAction(spread);
        }
    }
    return shot;
}

// ---- the shifter -------------------------------------------------------------------

KoMoveResults* KoGameLogic::UseShifter(VoPointInt2d start, VoPointInt2d end) {
    // Has to come before the hint update below: cached sizes were worked out for the gems that
    // stood over each column, and the swap changes two columns.
    InvalidatePotentialMatchCache();
    Entry* root = Entry::GetFromPool(0.0f, Entry::Reason::UsingShifter);
    const VoPointInt3d from(start.X, 0, 0);
    const VoPointInt3d to(end.X, 0, 0);
    KoGemGroup* shifted = _reels->GetGemAt(from);
    // With no gem to move or a target off the reels nothing moves and no shifter is counted, yet
    // the caller still gets an entry, which the level's events process as usual.
    if (VoAssert::AssertIsNotNull(shifted, "The shifter starts on a reel gem.") && _reels->IsPointOnBoard(to)) {
        root->AddResultingAction(Moved::GetFromPool(0.0f, Moved::Reason::ShiftedByPlayer, from, to, shifted, 0.0f));
        // The source square is cleared first so that a displaced gem can take it, and the shifted
        // gem goes in last. If the target was empty, the source simply stays empty.
        _reels->RemoveGemAt(from);
        if (KoGemGroup* displaced = _reels->GetGemAt(to)) {
            root->AddResultingAction(
                Moved::GetFromPool(0.0f, Moved::Reason::DisplacedByShifter, to, from, displaced, 0.0f));
            _reels->InsertGemAt(displaced, from);
        }
        _reels->InsertGemAt(shifted, to);
        ++_shiftersUsed;
    }
    UpdateHintTarget();
    _levelDefinition->ProcessMoveResults(root, *this);
    return root;
}
