/*
 * Sets up one game of a level and makes the cheap copies of it that lookahead plays on. Loading
 * takes the settings, builds or copies the level definition, fills the board through gem order
 * forms, lets the level's events react to state entries, applies the patterns they queued and then
 * settles the move count. Boards and pieces live in the logic's arena, so whatever points at them
 * must be dropped before the arena is restarted. A dropped copy is emptied and kept per thread for
 * the next MakeCopyForAI, so each field needs a reset there as well as a value at load.
 */
#include "game/puzzle/logic/KoGameLogic.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>

#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/containers/VoJsonList.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoDiagnosticCounts.h"
#include "engine/core/base/VoStringExtensions.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/board/KoGemOrderForm.h"
#include "game/puzzle/board/KoPattern.h"
#include "game/puzzle/board/KoRecycledAllocator.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoEventConditionGetGem.h"
#include "game/puzzle/level/KoEventPayloadEnableUI.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoBoardResults.h"
#include "game/puzzle/results/KoMoveResultsApplyPattern.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsSetGoal.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Prototype = KoDefinitionTableGems::Prototype;
using Tag = KoGemPiece::Tag;
using Reason = KoMoveResultsStateEntry::Reason;

constexpr KoGameLogic::SpinQualities kDefaultSpinRules[] = {
    {5, 2, 2, 5, false}, {10, 3, 2, 3, false}, {10, 7, 2, 0, false}, {100, 7, 1, 0, true}};

constexpr KoGameLogic::PowerupQualities kSmartBurstRulesNoArea[] = {
    {8, 0.0f, 3.0f, 0.0f}, {10, 0.0f, 2.0f, 1.0f}, {std::numeric_limits<int>::max(), 0.0f, 1.0f, 2.0f}};

constexpr KoGameLogic::PowerupQualities kSmartBurstRulesWithArea[] = {
    {8, 1.0f, 2.0f, 0.0f}, {10, 1.0f, 1.0f, 1.0f}, {std::numeric_limits<int>::max(), 0.5f, 0.5f, 2.0f}};

// Scratch lists left by dying logics for the next ones on the thread.
template <class List>
using ScratchSpares = KoThreadSpares<List, 8>;

template <class List>
void GiveScratch(List& list) {
    // A list without storage has nothing to offer the next logic and would only take up one of the
    // few spare places.
    if (list.capacity() == 0) return;
    list.clear();
    ScratchSpares<List>::Give(std::move(list));
}

// The lists of dying logics of this thread, each set kept whole for the
// next logic made here (a bounded number; the shelf reserves its room once).
template <class Lists>
class ListShelf {
public:
    static constexpr std::size_t Kept = 8;
    static std::vector<Lists>* ThisThread() {
        // At thread exit the holder may be destroyed before the last logic is. The plain bool has
        // no destructor and can still be read then, so late callers get null instead of a dead
        // shelf.
        if (!Alive()) return nullptr;
        thread_local Holder holder;
        return Alive() ? &holder.Shelf : nullptr;
    }

private:
    struct Holder {
        // With room for all Kept sets reserved up front, the emplace_back in GiveKeptLists does
        // not reallocate, which matters because it runs inside a destructor.
        Holder() { Shelf.reserve(Kept); }
        ~Holder() { Alive() = false; }
        std::vector<Lists> Shelf;
    };
    static bool& Alive() noexcept {
        thread_local bool alive = true;
        return alive;
    }
};

// The goal analytics of a lookahead copy: it records none (every writer
// checks _disableAnalytics), so the copies made on a thread share one empty
// dictionary instead of building two each.
const std::shared_ptr<VoJsonDictionary>& NoAnalytics() {
    thread_local const std::shared_ptr<VoJsonDictionary> empty = std::make_shared<VoJsonDictionary>();
    return empty;
}

// The analytics name of the condition's gem: the identifier of its topmost
// piece, or empty.
std::string GemIdentifier(const KoEventCondition& condition) {
    const KoGemGroup* gem = condition.GetGemForCondition();
    const KoGemPiece* piece = gem != nullptr ? gem->GetTopmostPiece() : nullptr;
    return piece != nullptr ? piece->DebugIdentifier : std::string();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string WholeNumber(float value) { return VoStringExtensions::FormatSafe("{0:N0}", static_cast<double>(value)); }

// Letter case decides only between otherwise equal texts, lower case first,
// as a culture-aware comparison orders identifiers.
bool CultureLess(const std::string& a, const std::string& b) {
    const std::string lowerA = Lower(a);
    const std::string lowerB = Lower(b);
    // Texts that differ in more than case are settled here. Past this line both have the same
    // length, so the loop may index b with a's positions. For "Ice" and "ice" the first position
    // decides, and "ice" comes first.
    if (lowerA != lowerB) return lowerA < lowerB;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool lowerHereA = std::islower(static_cast<unsigned char>(a[i])) != 0;
        const bool lowerHereB = std::islower(static_cast<unsigned char>(b[i])) != 0;
        if (lowerHereA != lowerHereB) return lowerHereA;
    }
    return false;
}

bool DeletesOnly(const KoPattern& pattern) {
    return pattern.ApplyOperation == KoPattern::Operation::Delete ||
           pattern.ApplyOperation == KoPattern::Operation::DeletePieces;
}

// Truncates toward zero; values past the int range clamp.
int TruncateToInt(double value) {
    // NaN fails both range tests below and would reach the cast, where the conversion is
    // undefined.
    if (std::isnan(value)) return 0;
    // The range is checked before the cast because converting a double outside the int range is
    // undefined. Inside it the fraction is dropped: 7.9 gives 7 and -7.9 gives -7.
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

// ---- settings --------------------------------------------------------------

KoGameLogic::Settings KoGameLogic::Settings::FromGameConfig(const KoGameConfig& config) {
    Settings settings;
    settings.SuperwildsAffectAdjacent = config.SuperwildsAffectAdjacent->Value();
    settings.UseHardLevelSettings = config.UseHardLevelSettings->Value();
    // An award below zero (which the content check reports) gives nothing:
    // a won level never takes gold.
    settings.BaseGoldForWinningLevel = std::max(0, config.BaseGoldForWinningLevel->Value());
    settings.BaseGoldForWinningHardLevel = std::max(0, config.BaseGoldForWinningHardLevel->Value());
    settings.UserRelief_AttemptNumber = config.UserRelief_AttemptNumber->Value();
    settings.SmartBurstMakesArea = config.SmartBurstMakesArea->Value();
    settings.ReelLaserAlwaysProgressesGoal = config.GetReelLaserAlwaysProgressesGoal();
    settings.SmartLaserOnLastSpin = config.SmartLaserOnLastSpin->Value();
    settings.UserRelief_WildMultiplier = config.UserRelief_WildMultiplier->Value();
    // The table is read-only content, kept alive by the settings that use it.
    std::shared_ptr<const KoLevelAdjustmentTable> adjustments = config.MoveAdjustments.Shared();
    // The function captures a bare pointer, so it is valid only as long as the table lives.
    // MoveAdjustmentSource, set just below, holds the owner, and copied settings must carry both.
    // A missing table means an adjustment of 0 for every level.
    settings.MoveAdjustmentForLevel = [table = adjustments.get()](int level) {
        return table != nullptr ? table->GetAdjustmentForLevel(level) : 0;
    };
    settings.MoveAdjustmentSource = std::move(adjustments);
    settings.ReadExtras(config);
    return settings;
}

KoGameLogic::Settings KoGameLogic::Settings::FromInstance() {
    // A missing instance and an exception, whether from Instance or from reading the config, both
    // end at the last line, which reads the settings from a freshly made config. Loading a level
    // thus goes on without a game config, with a logged error.
    try {
        if (const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance()) return FromGameConfig(*config);
        VoDebug::LogError("No game config: the level plays with the default settings.");
    } catch (const std::exception& error) {
        VoDebug::LogError("No game config ({0}): the level plays with the default settings.", error.what());
    }
    return FromGameConfig(*std::make_shared<KoGameConfig>());
}

// ---- construction ------------------------------------------------------------

KoGameLogic::KoGameLogic() : KoGameLogic(NoBoards{}, nullptr) {
    // The delegated constructor leaves the dictionaries, level and boards unset, because
    // MakeCopyForAI supplies its own. Only a logic made from scratch needs the ones built here.
    // The reels are a board one row high, with one column for each column of the play field.
    _goalData = KoMakeRecycledShared<VoJsonDictionary>();
    _goalProgressData = KoMakeRecycledShared<VoJsonDictionary>();
    _levelDefinition = std::make_shared<KoLevelDefinition>();
    _board = _arena->NewBoard(BoardColumns, BoardRows);
    _reels = _arena->NewBoard(BoardColumns, 1);
}

// With a generator to continue from, the new logic starts at that generator's current state and so
// draws the same numbers the source would draw next. Null starts a fresh generator.
KoGameLogic::KoGameLogic(NoBoards, const VoRandomGenerator* continueFrom)
    : _spinRules(kDefaultSpinRules),
      _smartBurstRulesNoArea(kSmartBurstRulesNoArea),
      _smartBurstRulesWithArea(kSmartBurstRulesWithArea),
      _randomState(continueFrom != nullptr ? VoRandomGenerator(*continueFrom) : VoRandomGenerator()),
      _arena(KoGemArena::Take()) {
    TakeKeptLists();
}

// One set of working lists that passes from a dying logic to a new one for the sake of its
// capacity. A list added here also has to be swapped in TakeKeptLists, kept in GiveKeptLists and
// cleared in EmptyForNextCopy.
struct KoGameLogic::KeptLists {
    std::vector<VoPointInt2d> MatchFillPlaces;
    std::vector<VoPointInt2d> MatchFillObstaclePlaces;
    std::vector<MatchPoint> MatchFillArea;
    std::vector<MatchPoint> MatchFillWildArea;
    std::vector<MatchPoint> MatchGemsArea;
    std::vector<VoPointInt3d> CombinedSuperwildDestinations;
    std::vector<KoGemPiece*> QueuedCreatedPowerupContributors;
    std::vector<int> MatchSizes;
    std::vector<PostMoveAction> PostMoveActions;
    std::vector<std::vector<PostMoveRecord>> PostMoveParameters;
    std::vector<std::vector<KoGemPiece*>> PostMoveSources;
};

void KoGameLogic::TakeKeptLists() {
    // The newest set is used first. Each swap leaves this logic's unused list in the shelf entry,
    // and pop_back then destroys those. With no shelf or an empty one the logic simply starts with
    // lists that have no capacity.
    if (std::vector<KeptLists>* shelf = ListShelf<KeptLists>::ThisThread(); shelf != nullptr && !shelf->empty()) {
        KeptLists& lists = shelf->back();
        _matchFillPlaces.swap(lists.MatchFillPlaces);
        _matchFillObstaclePlaces.swap(lists.MatchFillObstaclePlaces);
        _matchFillArea.swap(lists.MatchFillArea);
        _matchFillWildArea.swap(lists.MatchFillWildArea);
        _matchGemsArea.swap(lists.MatchGemsArea);
        _combinedSuperwildDestinations.swap(lists.CombinedSuperwildDestinations);
        _queuedCreatedPowerupContributors.swap(lists.QueuedCreatedPowerupContributors);
        _matchSizes.swap(lists.MatchSizes);
        _postMoveActions.swap(lists.PostMoveActions);
        _postMoveParameters.swap(lists.PostMoveParameters);
        _postMoveSources.swap(lists.PostMoveSources);
        shelf->pop_back();
    }
    // Kept lists arrive with their capacity but a size of zero, and a fresh logic has none at all.
    // Either way the stages are used by index, so every one of the three lists needs its
    // PostMoveStageCount entries before the first move.
    _postMoveActions.resize(PostMoveStageCount);
    _postMoveParameters.resize(PostMoveStageCount);
    _postMoveSources.resize(PostMoveStageCount);
}

void KoGameLogic::GiveKeptLists() {
    // The stages' own lists first (kept apart, by stage), then the emptied
    // lists in one piece.
    KeepPostMoveLists();
    std::vector<KeptLists>* shelf = ListShelf<KeptLists>::ThisThread();
    // Once eight sets are waiting, a further one is not stored and its lists are freed with the
    // logic.
    if (shelf == nullptr || shelf->size() >= ListShelf<KeptLists>::Kept) return;
    KeptLists& lists = shelf->emplace_back();
    // Clearing first matters: the next logic takes the lists as empty, and the contributor list
    // holds pointers to pieces whose arena is about to be handed on. After the swap the member
    // holds the new entry's empty list.
    auto keep = [](auto& from, auto& into) {
        from.clear();
        from.swap(into);
    };
    keep(_matchFillPlaces, lists.MatchFillPlaces);
    keep(_matchFillObstaclePlaces, lists.MatchFillObstaclePlaces);
    keep(_matchFillArea, lists.MatchFillArea);
    keep(_matchFillWildArea, lists.MatchFillWildArea);
    keep(_matchGemsArea, lists.MatchGemsArea);
    keep(_combinedSuperwildDestinations, lists.CombinedSuperwildDestinations);
    keep(_queuedCreatedPowerupContributors, lists.QueuedCreatedPowerupContributors);
    keep(_matchSizes, lists.MatchSizes);
    keep(_postMoveActions, lists.PostMoveActions);
    keep(_postMoveParameters, lists.PostMoveParameters);
    keep(_postMoveSources, lists.PostMoveSources);
}

// Hands reusable storage to the thread's spares before the members are destroyed. Fields are not
// reset here, since the object is not used again; that is the difference from EmptyForNextCopy,
// which must leave a usable logic behind.
KoGameLogic::~KoGameLogic() {
    // The slots (and their areas' capacity) go to the next logic made here.
    if (!_potentialMatchSlots.empty())
        KoThreadSpares<std::vector<PotentialMatchSlot>, 8>::Give(std::move(_potentialMatchSlots));
    GiveKeptLists();
    GiveScratch(QueuedPatterns_LevelStart);
    GiveScratch(QueuedPatterns_BeforePieceDrop);
    GiveScratch(QueuedPatterns_WaitForAction);
    // The settings' lists, for the next copy's assignment to fill; settings
    // that hold none (a logic never loaded) would only displace some that do.
    if (_settings.ContinueLevels.capacity() != 0 || _settings.Boosts.capacity() != 0)
        KoThreadSpares<Settings, 8>::Give(std::move(_settings));
    // A lookahead copy's level state, for the next copy of the same level.
    KoLevelDefinition::Release(_levelDefinition);
    // The slots, for the next copy to build in: the arena stays whole until
    // the next Take, after the members below are gone.
    KoGemArena::GiveBack(std::move(_arena));
}

// ---- kept lookahead copies ------------------------------------------------------

// A few at a time: a game's copies come and go one after another (a copy's
// own lookahead copies while it lives), newest last.
class KoGameLogic::KeptCopies {
public:
    static KeptCopies* ThisThread() noexcept {
        // Returns null once this thread's store has been destroyed. MakeCopyForAI then builds a
        // new logic, and operator delete frees a dropped one instead of keeping it.
        if (!Alive()) return nullptr;
        thread_local KeptCopies kept;
        return Alive() ? &kept : nullptr;
    }

    // Hands the most recently kept copy to the caller, who owns it from then on. The old pointer
    // stays in the array beyond _count, where nothing reads it.
    KoGameLogic* Take() noexcept { return _count > 0 ? _copies[--_count] : nullptr; }
    bool HasRoom() const noexcept { return _count < _copies.size(); }
    // Only while there is room.
    void Keep(KoGameLogic* logic) noexcept { _copies[_count++] = logic; }

    // Destroyed and freed as a logic that is not kept is.
    static void Free(KoGameLogic* logic) noexcept {
        // The destructor is called directly, and the memory goes to the recycler separately. A
        // delete expression here would run the class's own operator delete, which ends in this
        // function again.
        logic->~KoGameLogic();
        KoBlockRecycler::Give(logic, sizeof(KoGameLogic));
    }

private:
    KeptCopies() = default;
    ~KeptCopies() {
        // Marked as gone before the copies are freed, so that a logic dropped while they are being
        // destroyed is not put into a store that is going away.
        Alive() = false;
        while (_count > 0) Free(_copies[--_count]);
    }
    static bool& Alive() noexcept {
        thread_local bool alive = true;
        return alive;
    }

    // The first _count entries are owned pointers to emptied logics. Anything after them is stale
    // or null and must not be touched.
    std::array<KoGameLogic*, 4> _copies{};
    std::size_t _count = 0;
};

// A destroying delete receives the object with its destructor not yet run. That is why its fields
// can still be read here, and why the path that does not keep it must go through Free, which runs
// the destructor itself.
void KoGameLogic::operator delete(KoGameLogic* logic, std::destroying_delete_t) noexcept {
    if (logic->_keptWhenDropped) {
        KeptCopies* kept = KeptCopies::ThisThread();
        // Room is checked before emptying, so no work is spent on a logic that could not be kept.
        // When EmptyForNextCopy returns false the logic is already partly emptied, but it is only
        // destroyed after that.
        if (kept != nullptr && kept->HasRoom() && logic->EmptyForNextCopy()) {
            kept->Keep(logic);
            return;
        }
    }
    KeptCopies::Free(logic);
}

// Brings a used copy back to what the constructor without boards gives, while keeping arena,
// settings and list storage. A field missed here would carry one lookahead's state into the next.
// False means the arena cannot be reused and the caller must free the logic.
bool KoGameLogic::EmptyForNextCopy() noexcept {
    // What names the arena's objects goes first; the arena is emptied as
    // GiveBack and Take would, its boards left for the next copy's boards.
    _queuedCreatedPowerup = nullptr;
    _queuedCreatedPowerupLocation = VoPointInt3d(0, 0, 0);
    _queuedCreatedPowerupContributors.clear();
    _moveProbeGroup = nullptr;
    // The boards belong to the arena, so the pointers are only dropped, not deleted. MakeCopyForAI
    // fills both in again.
    _board = nullptr;
    _reels = nullptr;
    KeepPostMoveLists();
    _heldReelEmissions.clear();
    _reelOrder.Clear();
    if (!_arena->RestartForReuse()) return false;
    // The level state goes as a dying copy's goes, for the next copy of the level.
    KoLevelDefinition::Release(_levelDefinition);

    // Every other field as the constructor leaves it; the fields a copy
    // takes from its source are set again by MakeCopyForAI.
    ResetLevelOverrides();
    MinPowerupSize = 7;
    DynamicUserReliefOn = false;
    GoldAward = 0;
    NextGoalEventName.clear();
    PresentGoal = true;
    GoalEventName.clear();
    // As a dying logic's: the level's pattern payloads take them for the game's own queues.
    GiveScratch(QueuedPatterns_LevelStart);
    GiveScratch(QueuedPatterns_BeforePieceDrop);
    GiveScratch(QueuedPatterns_WaitForAction);
    StagesThatNeedPieceDrop = {true, false, false, false, false, false, false, false};
    ReallyPlaying = false;
    UIChanges_WaitForAction.clear();
    UIChanges_GoalPresent.clear();
    BoardButtonStates.clear();

    _dimmerPatterns.clear();
    _spinRules = kDefaultSpinRules;
    _smartBurstRulesNoArea = kSmartBurstRulesNoArea;
    _smartBurstRulesWithArea = kSmartBurstRulesWithArea;
    _currentSpot = nullptr;
    _spinsRemaining = 0;
    // Minus one stands for a move count that is still to be worked out; CalculateMovesRemaining
    // replaces only this value.
    _movesRemaining = -1;
    _hasFiredLaserForThisSpin = true;
    _doubleLaser = false;
    _isHardLevel = false;
    _hasAccumulatedPostMatchActions = true;
    _hasDonePostMatchActions = true;
    _hasPerformedOneSpin = false;
    // The potential-match slots are set up anew at their next use, as a
    // new logic's are; the labels' answers are all stale.
    _cachedPotentialMatches.clear();
    _potentialMatchSlotsSize = VoPointInt2d(0, 0);
    _potentialMatchGeneration = 1;
    ForgetMatchLabels();
    _matchScan = 0;
    _matchScans = 0;
    _matchFillPlaces.clear();
    _matchFillObstaclePlaces.clear();
    _matchFillArea.clear();
    _matchFillWildArea.clear();
    _matchGemsArea.clear();
    _combinedSuperwildDestinations.clear();
    // Back to the constructor's value for the moment only. MakeCopyForAI turns analytics off again
    // before the copy is returned, and also sets both goal dictionaries, which are therefore left
    // alone here.
    _disableAnalytics = false;
    _hintUnread = false;
    _dropPassUnread = false;
    _levelMechanics = nullptr;
    _spinsMade = 0;
    _wildsSpun = 0;
    _numReelClears = 0;
    _matchSizes.clear();
    _numMatchesBeforeContinue = 0;
    _hBurstsUsed = _vBurstsUsed = _aBurstsUsed = _superWildsUsed = _comboBurstsUsed = 0;
    _hammersUsed = _shiftersUsed = _continuesUsed = 0;
    _victoryFirings = 0;
    _tuningVersion.clear();
    _targetWinRate = 0;
    return true;
}

// The goal is kept as a name and looked up on each call, so nothing needs updating when the goal
// changes. The result can be null when the level has no event of that name.
const KoGameEvent* KoGameLogic::CurrentGoal() const { return _levelDefinition->GetNamedEvent(GoalEventName); }

// Counts how many open wishes of the goal the group would serve. Only gem-collecting conditions
// take part. If a goal has three of them, one already met and both others with filters matching
// the group, the answer is 2. No goal gives 0.
int KoGameLogic::CountUnmetGoalConditions(const KoGameEvent* goal, const KoGemGroup* group) const {
    if (goal == nullptr) return 0;
    int count = 0;
    for (const auto& condition : goal->GetConditionEnumerator()) {
        const auto* getGem = dynamic_cast<const KoEventConditionGetGem*>(condition.get());
        if (getGem == nullptr || getGem->WasMet(this)) continue;
        if (getGem->Filter() == nullptr || !getGem->Filter()->Matches(group)) continue;
        ++count;
    }
    return count;
}

// Picks conditions as CountUnmetGoalConditions does, but without a group, so a caller can try many
// groups against one list. The filters are borrowed from the goal's conditions and must not be
// used after those are gone.
void KoGameLogic::ListUnmetGoalFilters(const KoGameEvent* goal, std::vector<const KoGemFilter*>& into) const {
    // Emptied before the null test, so that without a goal the caller gets an empty list and not
    // the filters of an earlier call.
    into.clear();
    if (goal == nullptr) return;
    for (const auto& condition : goal->GetConditionEnumerator()) {
        const auto* getGem = dynamic_cast<const KoEventConditionGetGem*>(condition.get());
        if (getGem == nullptr || getGem->WasMet(this) || getGem->Filter() == nullptr) continue;
        into.push_back(getGem->Filter().get());
    }
}

KoGemMix* KoGameLogic::GeneratorHost::GetNamedMix(std::string_view name) {
    // The level's lookup (the first mix of the name), without a string made per call.
    const KoLevelDefinition& level = *_logic->_levelDefinition;
    for (int i = 0; i < level.GetNamedMixCount(); ++i) {
        KoGemMix* mix = level.GetMix(i);
        if (mix->Name == name) return mix;
    }
    return nullptr;
}

void KoGameLogic::GeneratorHost::ProcessMoveResults(KoMoveResults* results) {
    _logic->_levelDefinition->ProcessMoveResults(results, *_logic);
}

void KoGameLogic::GeneratorHost::ProcessOrderEmission(KoMoveResults* emission, const KoGemGroup* gem,
                                                      bool followsLast) {
    // The forms this host fills are orders of the logic's board.
    if (followsLast) _logic->_levelDefinition->NoteOrderedGem(*_logic->_board, gem);
    _logic->_levelDefinition->ProcessMoveResults(emission, *_logic);
}

// Main-sequence levels are named by number, as in "Level12"; other modes by the key of their
// config. It copes with a missing spot or config because it is used while reporting errors.
std::string KoGameLogic::LevelNameForLog() const {
    if (_currentSpot == nullptr) return "(no level)";
    if (_currentSpot->Mode() == KoProgressSpot::GameMode::MainSequence)
        return "Level" + std::to_string(_currentSpot->LevelNumber());
    const std::shared_ptr<KoConfigLevel> config = _currentSpot->GetConfigLevel();
    return config != nullptr ? config->Key() : std::string("(no level)");
}

// Level-start patterns and behaviours draw from this generator, so a seed meant to make a load
// repeatable has to be set before LoadLevel.
void KoGameLogic::SetSeed(int seed) { _randomState = VoRandomGenerator(seed); }

void KoGameLogic::UseMove() {
    if (!InfiniteMoves) --_movesRemaining;
}

// ---- level loading -----------------------------------------------------------

void KoGameLogic::LoadLevel(const KoProgressSpot& spot) { LoadLevel(std::make_shared<const KoProgressSpot>(spot)); }

void KoGameLogic::LoadLevel(std::shared_ptr<const KoProgressSpot> spot) {
    LoadLevel(std::move(spot), Settings::FromInstance());
}

// Clears what the level's events may have overridden. It serves both a level load and the emptying
// of a kept copy, so a new override field needs its default here or it would outlast the level
// that set it.
void KoGameLogic::ResetLevelOverrides() noexcept {
    SpinButtonState = HammerButtonState = ShifterButtonState = QuitButtonState = MenuButtonState =
        UIElementState::Programmatic;
    _spinWarningsThisAttempt = 0;
    ShootSpeed = DefaultShootSpeed;
    HintTarget = VoPointInt2d::Min;
    HintTime = DefaultHintDuration;
    HintPositionMode = KoEventPayloadOverrideHint::PositionMode::Programmatic;
    HintTimeMode = KoEventPayloadOverrideHint::TimeMode::Programmatic;
    OverrideBoardPosition = false;
    OverriddenBoardPosition = platform::Vector3{0.0f, 0.0f, 0.0f};
    OverriddenBurst = nullptr;
    DisableBurstCreation = false;
    SpinAtNextOpportunity = false;
    ReelOverridePattern = nullptr;
    OverriddenLaserTarget = VoPointInt2d::Min;
    DisableReelLaser = false;
    MinMatchSize = DefaultMinimumMatchSize;
    DelayBoosts = ApplyBoostsNow = InfiniteHammers = InfiniteMoves = InfiniteShifters = false;
    for (auto* bubbles : {&TalkBubbles_UIAction, &TalkBubbles_WaitForAction, &TalkBubbles_GoalDismiss,
                          &TalkBubbles_GoalAdvancementDone})
        bubbles->clear();
    for (auto* names : {&TalkBubbles_UIAction_EventNames, &TalkBubbles_WaitForAction_EventNames,
                        &TalkBubbles_GoalDismiss_EventNames, &TalkBubbles_GoalAdvancementDone_EventNames})
        names->clear();
    for (auto* slides : {&DimmerSlides_UIAction, &DimmerSlides_WaitForAction, &DimmerSlides_GoalDismiss,
                         &DimmerSlides_GoalAdvancementDone})
        slides->clear();
    for (auto* numbers :
         {&CustomAnimations_LevelLoad, &CustomAnimations_UIAction, &CustomAnimations_WaitForAction,
          &CustomAnimations_GoalDismiss, &CustomAnimations_GoalAdvancementDone, &CustomAnimationTrickOffset_LevelLoad,
          &CustomAnimationTrickOffset_UIAction, &CustomAnimationTrickOffset_WaitForAction,
          &CustomAnimationTrickOffset_GoalDismiss, &CustomAnimationTrickOffset_GoalAdvancementDone})
        numbers->clear();
    for (auto* flags :
         {&CustomAnimationTargets_LevelLoad, &CustomAnimationTargets_UIAction, &CustomAnimationTargets_WaitForAction,
          &CustomAnimationTargets_GoalDismiss, &CustomAnimationTargets_GoalAdvancementDone,
          &CustomAnimationWaits_LevelLoad, &CustomAnimationWaits_UIAction, &CustomAnimationWaits_WaitForAction,
          &CustomAnimationWaits_GoalDismiss, &CustomAnimationWaits_GoalAdvancementDone})
        flags->clear();
    for (auto* tricks : {&CustomAnimationTrickCount_LevelLoad, &CustomAnimationTrickCount_UIAction,
                         &CustomAnimationTrickCount_WaitForAction, &CustomAnimationTrickCount_GoalDismiss,
                         &CustomAnimationTrickCount_GoalAdvancementDone})
        tricks->clear();
}

void KoGameLogic::ResetForLevel() {
    InvalidatePotentialMatchCache();
    ResetLevelOverrides();
    // The button states follow the board's size, so the board must already exist when a level is
    // reset.
    const VoPointInt2d size = _board->Dimensions();
    // One inner list per column, indexed by x and then y. Negative dimensions are raised to zero,
    // since converted to size_t they would become enormous sizes.
    BoardButtonStates.assign(
        static_cast<std::size_t>(std::max(0, size.X)),
        std::vector<UIElementState>(static_cast<std::size_t>(std::max(0, size.Y)), UIElementState::Programmatic));
    // Queued entries name patterns of the previous level, which the new definition need not
    // contain.
    QueuedPatterns_LevelStart.clear();
    QueuedPatterns_BeforePieceDrop.clear();
    QueuedPatterns_WaitForAction.clear();
}

KoGameLogic::LoadMemo::LoadMemo() = default;

KoGameLogic::LoadMemo::~LoadMemo() = default;

void KoGameLogic::LoadLevel(std::shared_ptr<const KoProgressSpot> spot, Settings settings) {
    LoadLevelWith(std::move(spot), std::move(settings), nullptr);
}

void KoGameLogic::LoadLevel(std::shared_ptr<const KoProgressSpot> spot, Settings settings, LoadMemo& memo) {
    LoadLevelWith(std::move(spot), std::move(settings), &memo);
}

void KoGameLogic::TakeLevelDefinition(const std::shared_ptr<KoConfigLevel>& config, LoadMemo* memo) {
    const bool adjacent = _settings.SuperwildsAffectAdjacent;
    // The memo fits only for the same config object and the same superwild setting, because both
    // went into the build. The memo holds the config by shared pointer, so its address cannot pass
    // to a different config in the meantime.
    if (memo != nullptr && memo->_level != nullptr && memo->_config == config &&
        memo->_superwildsAffectAdjacent == adjacent) {
        // The kept state was never played: its copy is the state a build
        // gives, and the groups the build would have made are numbered.
        KoCopyContext copies(*_arena);
        _levelDefinition = memo->_level->MakeCopyForAI(copies);
        KoGemGroup::SkipDebugIds(memo->_groupIds);
        return;
    }
    // The counters are read before and after the build. If the group ids stand at 500 before and
    // 520 after, the memo stores 20, and each later hit skips 20 ids so that numbering runs on as
    // if the level had been built.
    const long long ids = KoGemGroup::DebugIdsTaken();
    const std::uint64_t lines = VoDiagnosticCounts::LinesWrittenOnThisThread();
    const std::uint64_t failures = VoDiagnosticCounts::AssertFailuresOnThisThread();
    std::shared_ptr<KoLevelDefinition> built =
        KoLevelDefinition::MakeFromConfig(*config, KoDefinitionTableGems::Factory(adjacent));
    const bool quiet = lines == VoDiagnosticCounts::LinesWrittenOnThisThread() &&
                       failures == VoDiagnosticCounts::AssertFailuresOnThisThread();
    // A build that logged a line or failed an assertion is not kept. Every later load then builds
    // again and repeats its messages, where a copy would pass over them silently.
    if (memo == nullptr || !quiet) {
        _levelDefinition = std::move(built);
        return;
    }
    // The memo keeps the build; this game, like every later one, plays a copy.
    memo->_config = config;
    memo->_superwildsAffectAdjacent = adjacent;
    memo->_groupIds = KoGemGroup::DebugIdsTaken() - ids;
    memo->_level = std::move(built);
    // Names gathered for the level that was in the memo before do not apply to the new one;
    // TakeLevelMechanics gathers them again when first asked.
    memo->_mechanics.clear();
    memo->_hasMechanics = false;
    KoCopyContext copies(*_arena);
    _levelDefinition = memo->_level->MakeCopyForAI(copies);
}

std::shared_ptr<VoJsonList> KoGameLogic::TakeLevelMechanics(LoadMemo* memo) const {
    // The memo may still hold another level, because a build that was not quiet leaves it
    // unchanged. The match is therefore checked again here, on the same two keys as in
    // TakeLevelDefinition.
    const bool kept = memo != nullptr && memo->_level != nullptr && memo->_config == _currentSpot->GetConfigLevel() &&
                      memo->_superwildsAffectAdjacent == _settings.SuperwildsAffectAdjacent;
    if (!kept) return MechanicsList(LevelMechanicsNames());
    if (!memo->_hasMechanics) {
        memo->_mechanics = LevelMechanicsNames();
        memo->_hasMechanics = true;
    } else {
#ifndef NDEBUG
        // The kept names are what the copied level's pieces give.
        VoAssert::AssertIsTrue(memo->_mechanics == LevelMechanicsNames(), "The kept mechanics are the level's.");
#endif
    }
    // Only the names are shared through the memo. Each game gets a list object of its own, so
    // changing one does not affect another.
    return MechanicsList(memo->_mechanics);
}

void KoGameLogic::LoadLevelWith(std::shared_ptr<const KoProgressSpot> spot, Settings settings, LoadMemo* memo) {
    VoAssert::AssertIsNotNull(spot.get(), "A level is loaded from a spot.");
    if (spot != nullptr) {
        VoAssert::AssertIsTrue(spot->Mode() != KoProgressSpot::GameMode::NoSpot, "A level is loaded from a spot.");
    }
    // The assertion only reports, so the throw is what keeps a null spot from being used. It comes
    // before any field is changed, which leaves the logic's previous level intact.
    if (spot == nullptr) throw std::invalid_argument("LoadLevel: no spot");
    // The settings must be in place first: building the level reads SuperwildsAffectAdjacent, and
    // the gold award below reads the two base amounts.
    _settings = std::move(settings);
    // The reset must precede the level's events, since it would otherwise wipe out the overrides
    // and queued patterns they set during the load.
    ResetForLevel();

    _currentSpot = std::move(spot);
    const std::shared_ptr<KoConfigLevel> config = _currentSpot->GetConfigLevel();
    VoAssert::AssertIsNotNull(config.get(), "The spot names a level config.");
    if (config == nullptr) throw std::invalid_argument("LoadLevel: the spot names no level config");
    _tuningVersion = config->TuningVersion->Value().value_or(std::string());
    _targetWinRate = config->TargetWinRate->Value();

    TakeLevelDefinition(config, memo);
    _board->SetBoardGemMixNames(_levelDefinition->BoardMixes());

    _hasAccumulatedPostMatchActions = _hasDonePostMatchActions = true;
    _hasPerformedOneSpin = false;
    _hasFiredLaserForThisSpin = true;
    _doubleLaser = false;
    _spinsRemaining = config->InitialSpins->Value();
    // A count cleared by a JSON null is no count: derived below like the default.
    _movesRemaining =
        config->InitialMoves->IsNullOrUndefined() ? KoConfigLevel::MovesNotSet : config->InitialMoves->Value();
    _hammersUsed = _shiftersUsed = _continuesUsed = 0;
    _victoryFirings = 0;
    _isHardLevel = config->IsHard->Value();
    // GetBaseGold looks at _isHardLevel, so the award can be set only after the line above.
    GoldAward = GetBaseGold();

    // The board is filled before the first state entry is sent, so the level's events already find
    // its gems in place.
    FillBoardWithInitialPieces();

    KoMoveResults* start = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::LevelStart);
    _levelDefinition->ProcessMoveResults(start, *this);
    // State entries come from a pool and nobody animates them during a load, so each is returned
    // as soon as the events have seen it.
    start->Dispose();

    // Level-start patterns take effect at once, unanimated.
    for (KoMoveResults* applied : ApplyPatterns(QueuedPatterns_LevelStart)) applied->Dispose();
    RunLevelStartBehaviors();
    // This first call makes the event named in NextGoalEventName the current goal, if the two
    // names differ. The returned entry belongs to the caller and is given back at once.
    CheckGameOver()->Dispose();

    KoMoveResults* counting = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::CountingMechanics);
    _levelDefinition->ProcessMoveResults(counting, *this);
    counting->Dispose();

    // A negative attempt number switches the relief off without asking for the player's attempts.
    DynamicUserReliefOn = _settings.UserRelief_AttemptNumber >= 0 && EarlierAttemptsReachRelief();

    // Counted only now, because the start events, patterns and behaviours above may have changed
    // which reels can be used. The adjustment below needs the finished number.
    CalculateMovesRemaining();
    if (_currentSpot->Mode() == KoProgressSpot::GameMode::MainSequence && _settings.MoveAdjustmentForLevel) {
        // A negative adjustment must not lose the level before its first move.
        const long long adjusted =
            static_cast<long long>(_movesRemaining) + _settings.MoveAdjustmentForLevel(_currentSpot->LevelNumber());
        // With 20 moves and an adjustment of -25 the sum is -5 and the level starts with 1 move.
        // Adding in long long keeps a large positive adjustment from overflowing before the clamp.
        _movesRemaining = static_cast<int>(std::clamp<long long>(adjusted, 1, std::numeric_limits<int>::max()));
    }
    _levelMechanics = TakeLevelMechanics(memo);
}

bool KoGameLogic::EarlierAttemptsReachRelief() const {
    // Previews and simulations do not depend on the local player's record.
    long long attempts = 0;
    if (ReallyPlaying) {
        if (const KoPlayerData* player = KoPlayerManager::Data()) attempts = player->PuzzleAttempts->Value();
    }
    // The current attempt is counted on top of the recorded ones: with 2 on record and a threshold
    // of 3, 2 + 1 reaches it. Without a player the count is 0, so only thresholds of 1 or less are
    // reached.
    return attempts + 1 >= _settings.UserRelief_AttemptNumber;
}

void KoGameLogic::FillBoardWithInitialPieces() {
    const VoPointInt2d size = _board->Dimensions();
    const KoBoard::MixNames& mixNames = _levelDefinition->BoardMixes();
    for (int x = 0; x < size.X; ++x) {
        // All squares are ordered first and the forms filled afterwards. The fill thus works form
        // by form, each with its own list of mix names, and not square by square.
        for (int y = 0; y < size.Y; ++y) _board->OrderGem(VoPointInt3d(x, y, 0), VoPointInt3d(-1, -1, -1), mixNames);
    }
    int missing = 0;
    // Stands in for an order that has no list of names, since the generator is given a reference
    // and not a pointer.
    static const std::vector<std::string> noNames;
    for (const KoBoard::GemOrder& order : _board->GetGemOrders()) {
        if (order.second == nullptr) continue;
        KoGemOrderForm& form = *order.second;
        _gemGenerator.FillGemOrder(form, order.first != nullptr ? *order.first : noNames, 1.0f);
        // The form keeps squares and gems index-aligned; a square without a
        // gem (no mix yielded one, or content gave a group without pieces)
        // stays empty.
        const std::size_t count = std::min(form.Positions().size(), form.Gems().size());
        for (std::size_t i = 0; i < count; ++i) {
            KoGemGroup* gem = form.Gems()[i];
            if (gem != nullptr && gem->GetPieceCount() > 0) {
                _board->InsertGemAt(gem, form.Positions()[i]);
                // The gem is now on the board, so the form gives up its reference to it.
                form.ClearGem(i);
            } else {
                ++missing;
            }
            // Emission results are pooled too and are not shown during a load. They are returned
            // even for a square that received no gem.
            if (i < form.EmissionResults().size() && form.EmissionResults()[i] != nullptr)
                form.EmissionResults()[i]->Dispose();
        }
        // Squares beyond the end of the gem list were not visited by the loop. With 40 positions
        // and 37 gems, 3 more are counted as missing.
        missing += static_cast<int>(form.Positions().size() - count);
    }
    // The orders are closed only after the loop, which still reads the forms.
    _board->DoneWithGemOrders();
    if (missing > 0) {
        VoDebug::LogError("Level {0}: the board mixes yield no gem for {1} squares of the initial board.",
                          LevelNameForLog(), missing);
    }
}

// Applies the queued patterns in order and returns their results, which the caller must dispose
// of. Entries that cannot be applied are left out, so the result may be shorter than the queue.
std::vector<KoMoveResults*> KoGameLogic::ApplyPatterns(std::vector<QueuedPattern>& patterns) {
    std::vector<KoMoveResults*> results;
    if (patterns.empty()) return results;
    // The queue is recognised by its address, so a caller has to pass the member itself. A copy of
    // it would be applied without the JustMade tags.
    const bool beforePieceDrop = &patterns == &QueuedPatterns_BeforePieceDrop;
    // Payloads may queue more patterns while one is applied; the list is
    // taken first so the walk never sees it change.
    std::vector<QueuedPattern> queued;
    queued.swap(patterns);
    for (const QueuedPattern& entry : queued) {
        const KoPattern* pattern = _levelDefinition->GetNamedPattern(entry.PatternName);
        // An unknown name costs only its own entry; the remaining patterns are still applied.
        if (!VoAssert::AssertIsNotNull(pattern, "Queued pattern {0} is in the level.", entry.PatternName)) {
            VoDebug::LogError("Level {0} has no pattern named \"{1}\"; it is skipped.", LevelNameForLog(),
                              entry.PatternName);
            continue;
        }
        // Any target other than the reels, including null or a board of a different logic, ends up
        // as the play field, so a stray pointer is compared but not followed.
        KoBoard* target = entry.TargetBoard == _reels ? _reels : _board;
        if (entry.TargetBoard != _board && entry.TargetBoard != _reels) {
            VoDebug::LogError("Queued pattern {0} names a board of another game; the play field is used.",
                              entry.PatternName);
        }
        KoMoveResultsApplyPattern* applied =
            KoBoardResults::ApplyPattern(*pattern, *target, entry.Offset, entry.BoardSlideDistance, entry.AnimationTime,
                                         entry.EaseIn, entry.EaseOut, _randomState);
        if (applied == nullptr) continue;
        if (beforePieceDrop) {
            // Pieces created just before a drop are tagged as new. Patterns from the other two
            // queues leave their pieces untagged.
            for (int i = 0; i < applied->GetNumberOfResultingActions(); ++i) {
                if (auto* created = applied->ResultingAction(i)->As<KoMoveResultsGemPieceCreated>())
                    created->CreatedPiece()->AddTag(Tag::JustMade);
            }
        }
        results.push_back(applied);
    }
    // The walked list keeps its capacity: back in place when nothing was
    // queued meanwhile, else for the next list taken on this thread.
    queued.clear();
    if (patterns.empty())
        patterns.swap(queued);
    else
        GiveScratch(queued);
    // Cached matches describe the board as it was before the patterns. They are dropped before the
    // hint target is worked out for the changed board.
    InvalidatePotentialMatchCache();
    UpdateHintTarget();
    return results;
}

void KoGameLogic::RunLevelStartBehaviors() {
    const VoPointInt2d size = _board->Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            // A behaviour may change the square: walk what was there.
            const std::vector<KoBoard::GemGroupWithZ> square = _board->GetGemsInSquare(x, y);
            for (const KoBoard::GemGroupWithZ& entry : square) {
                if (!VoAssert::AssertIsNotNull(entry.Gem, "A board square holds groups.")) continue;
                // A behaviour that returns null has nothing to report. Other results are disposed
                // of unshown, as the load is not animated.
                if (KoMoveResults* result = entry.Gem->OnLevelStart(VoPointInt3d(x, y, entry.Z), *_board, _randomState))
                    result->Dispose();
            }
        }
    }
}

// ---- the goal chain ------------------------------------------------------------

KoMoveResults* KoGameLogic::CheckGameOver() {
    KoMoveResultsStateEntry* entry = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::CheckForGameOver);
    // The goal changes only when the two names differ, so calling this again without a new goal
    // neither activates nor records anything twice. The caller owns the returned entry and must
    // dispose of it.
    if (NextGoalEventName != GoalEventName) {
        GoalEventName = NextGoalEventName;
        if (KoGameEvent* goal = _levelDefinition->GetNamedEvent(GoalEventName)) {
            // An inactive event ignores every node. Switching the goal on before the entry is
            // processed lets it react to this very check.
            goal->Active = true;
            if (!_disableAnalytics) RecordGoalData(*goal);
        }
        // Attached before the events run, so that the entry they receive already contains the
        // change of goal.
        entry->AddResultingAction(KoMoveResultsSetGoal::GetFromPool(0.0f, GoalEventName));
    }
    _levelDefinition->ProcessMoveResults(entry, *this);
    return entry;
}

void KoGameLogic::RecordGoalData(const KoGameEvent& goal) {
    VoJsonDictionary required;
    VoJsonDictionary reached;
    for (const auto& condition : goal.GetConditionEnumerator()) {
        // Both returns in this loop leave the stored dictionaries untouched, because everything is
        // gathered in locals first. Either both get the goal or neither does, which keeps their
        // numbering in step.
        if (condition == nullptr) return;
        const std::string identifier = GemIdentifier(*condition);
        // A goal whose gems cannot all be named is not recorded.
        if (identifier.empty()) return;
        required.SetString(Lower(identifier), WholeNumber(condition->GetRequiredProgress()));
        reached.SetString(Lower(identifier), WholeNumber(condition->GetProgress()));
    }
    // Goals are numbered in the order they are recorded: with one entry present, the next key is
    // "goal2".
    _goalData->SetDictionary("goal" + std::to_string(_goalData->Count() + 1), &required);
    _goalProgressData->SetDictionary("goal" + std::to_string(_goalProgressData->Count() + 1), &reached);
}

void KoGameLogic::UpdateGoalProgressData(const KoGameEvent& goalEvent) {
    if (_disableAnalytics) return;
    // The count is also the number of the last entry, so with two goals recorded the key is
    // "goal2". Before anything is recorded it is "goal0", which RecordGoalData never writes, and
    // the method returns below.
    const std::string key = "goal" + std::to_string(_goalProgressData->Count());
    VoJsonDictionary* latest = _goalProgressData->GetDictionary(key, nullptr);
    if (latest == nullptr) return;
    for (const auto& condition : goalEvent.GetConditionEnumerator()) {
        if (condition == nullptr) continue;
        const std::string identifier = GemIdentifier(*condition);
        if (identifier.empty()) continue;
        latest->SetString(Lower(identifier), WholeNumber(condition->GetProgress()));
    }
}

// ---- moves, gold, mechanics --------------------------------------------------------

void KoGameLogic::CalculateMovesRemaining() {
    // A count given by the level's config stands as it is; only the unset marker is replaced.
    if (_movesRemaining != -1) return;
    int usableColumns = _reels->Dimensions().X;
    for (int x = 0; x < _reels->Dimensions().X; ++x) {
        KoGemGroup* reel = _reels->GetGemAt(x, 0, 0);
        // A reel is left out only if it can neither shoot nor spin away; an empty reel place still
        // counts.
        if (reel != nullptr && !reel->OnCanShoot() && !reel->OnCanSpinAway()) --usableColumns;
    }
    // Seven columns with one blocked and 10 spins give 6 * 10 = 60, times MoveAdjustmentFactor.
    // The fraction is dropped and the result is never below 1, even with no spins or no usable
    // column.
    const double moves =
        static_cast<double>(usableColumns) * static_cast<double>(_spinsRemaining) * MoveAdjustmentFactor;
    _movesRemaining = std::max(1, TruncateToInt(moves));
}

int KoGameLogic::GetBaseGold() const {
    return IsHardLevel() ? _settings.BaseGoldForWinningHardLevel : _settings.BaseGoldForWinningLevel;
}

// A level marked hard counts as hard only while the setting allows it, so switching the setting
// off also brings back the normal gold.
bool KoGameLogic::IsHardLevel() const { return _settings.UseHardLevelSettings && _isHardLevel; }

// Gathers the identifiers of the pieces the level can bring into play, from its board and reel
// mixes, its patterns and what certain makers produce. Each identifier is added once, and the
// result is sorted and in lower case.
std::vector<std::string> KoGameLogic::LevelMechanicsNames() const {
    // The samples stand for what makers produce; they are made and dropped here.
    KoGemArena samples;
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
    const bool adjacent = _settings.SuperwildsAffectAdjacent;
    const KoGemPiece* frog = gems.MakeGem(Prototype::GoldenFrog, samples, adjacent);
    const KoGemPiece* ice = gems.MakeGem(Prototype::Ice, samples, adjacent);
    const KoGemPiece* vines = gems.MakeGem(Prototype::Vines, samples, adjacent);
    const KoGemPiece* lava = gems.MakeGem(Prototype::Lava, samples, adjacent);

    std::vector<std::string> identifiers;
    auto add = [&identifiers](const KoGemPiece* piece) {
        // Placeholders for missing squares and reels are not mechanics. The null test also covers
        // a sample piece that could not be made.
        if (piece == nullptr || piece->HasTag(Tag::MissingSquare) || piece->HasTag(Tag::MissingReel)) return;
        if (std::find(identifiers.begin(), identifiers.end(), piece->DebugIdentifier) == identifiers.end())
            identifiers.push_back(piece->DebugIdentifier);
    };
    auto addMixes = [&](const KoLevelDefinition::MixNames& names) {
        if (names == nullptr) return;
        for (const std::string& name : *names) {
            const KoGemMix* mix = _levelDefinition->GetNamedMix(name);
            if (!VoAssert::AssertIsNotNull(mix, "Mix {0} is in the level.", name)) continue;
            for (int i = 0; i < mix->GetElementCount(); ++i) {
                // An element with no weight is not drawn from the mix, so its pieces do not count
                // as part of the level.
                if (VoAssert::Approximately(mix->GetFractionalWeight(i), 0.0f)) continue;
                if (const KoGemGroup* group = mix->GetGemForElement(i)) {
                    for (const KoGemPiece* piece : group->Pieces()) add(piece);
                }
            }
        }
    };
    addMixes(_levelDefinition->BoardMixes());
    addMixes(_levelDefinition->ReelMixes());

    for (int p = 0; p < _levelDefinition->GetNamedPatternCount(); ++p) {
        const KoPattern* pattern = _levelDefinition->GetPattern(p);
        // The gems of a deleting pattern describe what it removes, not what it adds to the board.
        if (pattern == nullptr || DeletesOnly(*pattern)) continue;
        const KoBoard& board = pattern->Gems();
        for (int x = 0; x < board.Dimensions().X; ++x) {
            for (int y = 0; y < board.Dimensions().Y; ++y) {
                for (const KoBoard::GemGroupWithZ& entry : board.GetGemsInSquare(x, y)) {
                    if (entry.Gem == nullptr) continue;
                    for (const KoGemPiece* piece : entry.Gem->Pieces()) {
                        add(piece);
                        // Makers also add what they produce, since that may appear in no mix or
                        // pattern. A frog maker counts only when its time until action is zero or
                        // more.
                        if (piece->HasTag(Tag::FrogMaker) && piece->TimeUntilAction >= 0) add(frog);
                        if (piece->HasTag(Tag::IceMaker)) add(ice);
                        if (piece->HasTag(Tag::VineMaker)) add(vines);
                        if (piece->HasTag(Tag::LavaMaker)) add(lava);
                    }
                }
            }
        }
    }

    // Sorting comes before lower-casing because CultureLess uses letter case to settle ties, and
    // that information is gone afterwards.
    std::stable_sort(identifiers.begin(), identifiers.end(), CultureLess);
    for (std::string& identifier : identifiers) identifier = Lower(identifier);
    return identifiers;
}

std::shared_ptr<VoJsonList> KoGameLogic::MechanicsList(const std::vector<std::string>& names) {
    auto list = std::make_shared<VoJsonList>();
    for (const std::string& name : names) list->AddString(name);
    return list;
}

// Works the list out afresh from the current level definition and bypasses the memo, unlike the
// list stored at load.
std::shared_ptr<VoJsonList> KoGameLogic::GetLevelMechanics() const { return MechanicsList(LevelMechanicsNames()); }

// ---- lookahead copy -------------------------------------------------------------

std::unique_ptr<KoGameLogic> KoGameLogic::MakeCopyForAI() const {
    // What the copy reads of this logic lies apart in lines of their own,
    // cold when this logic was not played last: their loads start at once,
    // before the boards' and the level's, which start as soon as the
    // pointers to them are in.
    for (const void* field :
         {static_cast<const void*>(&_randomState), static_cast<const void*>(&_board),
          static_cast<const void*>(&_levelDefinition), static_cast<const void*>(&QueuedPatterns_LevelStart),
          static_cast<const void*>(&_currentSpot), static_cast<const void*>(&NextGoalEventName),
          static_cast<const void*>(&_settings), static_cast<const void*>(&_postMoveActions)}) {
        // Prefetches are only hints to the processor. Removing or reordering them changes the
        // speed but not the copy.
        __builtin_prefetch(field);
        __builtin_prefetch(static_cast<const char*>(field) + 64);
    }
    __builtin_prefetch(reinterpret_cast<const char*>(&_randomState) + 128);
    __builtin_prefetch(reinterpret_cast<const char*>(&_randomState) + 192);
    __builtin_prefetch(_board);
    __builtin_prefetch(_reels);
    _levelDefinition->PrefetchForCopy();
    // A kept copy holds what a new logic without boards holds, and its
    // arena, settings and lists keep their storage.
    KeptCopies* kept = KeptCopies::ThisThread();
    // The unique pointer's delete goes through the destroying operator delete above, which is how
    // a dropped copy finds its way back to this store.
    std::unique_ptr<KoGameLogic> copy(kept != nullptr ? kept->Take() : nullptr);
    if (copy != nullptr) {
        // A reused logic takes over the generator's state just as a new one does through its
        // constructor, so both draw the numbers the source would draw next.
        copy->_randomState = _randomState;
    } else {
        copy.reset(new KoGameLogic(NoBoards{}, &_randomState));
        // Taken only for the storage of its lists; the assignment from this logic's settings
        // further down replaces the contents.
        KoThreadSpares<Settings, 8>::Take(copy->_settings);
    }
    copy->_keptWhenDropped = true;
    // One context serves the boards, the level and the pending post-move records. Something
    // reached from several of them can then be matched to the single copy already made in the new
    // arena.
    KoCopyContext copies(*copy->_arena, _arena.get());
    copy->_board = _board->MakeCopyForAI(copies);
    copy->_reels = _reels->MakeCopyForAI(copies);
    _levelDefinition->PrefetchConditionsForCopy();
    copy->_levelDefinition = _levelDefinition->MakeCopyForAI(copies);

    // Queued patterns name a board: in the copy, the copy's own.
    auto copyQueue = [&](const std::vector<QueuedPattern>& source) {
        // Needs the copy's boards, so it runs after both were made. Targets other than the reels
        // become the copy's play field, the same choice ApplyPatterns makes.
        std::vector<QueuedPattern> queue = source;
        for (QueuedPattern& entry : queue)
            entry.TargetBoard = entry.TargetBoard == _reels ? copy->_reels : copy->_board;
        return queue;
    };
    copy->QueuedPatterns_LevelStart = copyQueue(QueuedPatterns_LevelStart);
    copy->QueuedPatterns_BeforePieceDrop = copyQueue(QueuedPatterns_BeforePieceDrop);
    copy->QueuedPatterns_WaitForAction = copyQueue(QueuedPatterns_WaitForAction);

    // The spot is read-only, so source and copy share one object.
    copy->_currentSpot = _currentSpot;
    copy->_spinsRemaining = _spinsRemaining;
    copy->_hasPerformedOneSpin = _hasPerformedOneSpin;
    copy->_hasFiredLaserForThisSpin = _hasFiredLaserForThisSpin;
    copy->_hasDonePostMatchActions = _hasDonePostMatchActions;
    copy->_hasAccumulatedPostMatchActions = _hasAccumulatedPostMatchActions;
    copy->_doubleLaser = _doubleLaser;
    copy->_isHardLevel = _isHardLevel;
    copy->GoldAward = GoldAward;
    copy->NextGoalEventName = NextGoalEventName;
    copy->GoalEventName = GoalEventName;
    copy->_settings = _settings;

    // Pending post-move records name the live board's pieces: the copy's
    // pass must act on its own.
    CopyPostMoveStagesForAI(*copy, copies);

    // ReallyPlaying is not carried over and stays false in the copy. Conditions on the player's
    // record are therefore unmet there, and payloads that would change it do nothing.
    copy->_disableAnalytics = true;
    // These dictionaries are shared by all copies on the thread, so they must stay empty. Any new
    // code that writes goal data has to check _disableAnalytics first.
    copy->_goalData = NoAnalytics();
    copy->_goalProgressData = NoAnalytics();
    return copy;
}
