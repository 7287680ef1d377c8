// The eleven condition kinds of level events.

#include <charconv>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/core/base/VoAssert.h"
#include "game/config/KoConfigViewTable.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoRecycledAllocator.h"
#include "game/puzzle/level/KoEventConditionDelay.h"
#include "game/puzzle/level/KoEventConditionEmitCount.h"
#include "game/puzzle/level/KoEventConditionFillBoardWithGems.h"
#include "game/puzzle/level/KoEventConditionGetGem.h"
#include "game/puzzle/level/KoEventConditionLevelStart.h"
#include "game/puzzle/level/KoEventConditionPopulation.h"
#include "game/puzzle/level/KoEventConditionShifterUsed.h"
#include "game/puzzle/level/KoEventConditionSpinButtonEnabled.h"
#include "game/puzzle/level/KoEventConditionUIAction.h"
#include "game/puzzle/level/KoEventConditionUnknown.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemGroupEmitted.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/results/KoMoveResultsGoalProgress.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "game/puzzle/results/KoMoveResultsUIAction.h"

using StateReason = KoMoveResultsStateEntry::Reason;

// --- base ---------------------------------------------------------------------------------

bool KoEventCondition::ReportProgress(KoMoveResults& node, const KoGameLogic& logic, const KoGameEvent& owner,
                                      float oldProgress, bool wasMet) const {
    // The caller reads oldProgress and wasMet before it raises its counter and calls this
    // afterwards, so GetProgress() here gives the new value. A condition that was already met
    // attaches nothing more. With a requirement of 3 and an at-least comparator, the step from 2
    // to 3 is attached and returns true; the step from 3 to 4 returns true with nothing attached.
    if (!wasMet) AttachGoalProgress(node, logic, owner, oldProgress, GetProgress());
    return WasMet(&logic);
}

// Progress goes into the move results only for the event that is the logic's current goal;
// conditions of other events still count, but leave no entry. The condition is identified by its
// index in the owner, looked up by its own address, so the owner must be the event that holds this
// very object and not the one it was copied from.
void KoEventCondition::AttachGoalProgress(KoMoveResults& node, const KoGameLogic& logic, const KoGameEvent& owner,
                                          float oldProgress, float newProgress) const {
    if (!owner.IsCurrentGoal(logic)) return;
    node.AddResultingAction(KoMoveResultsGoalProgress::GetFromPool(0.0f, owner.Name, owner.GetIndexOfCondition(this),
                                                                   oldProgress, newProgress));
}

// The context is asked by the original's address, so a condition reached twice in one copying run
// yields the same copy both times. shared_from_this needs a copy that some shared_ptr still owns,
// so whoever received the copy must keep it alive while the context is in use. Null means that no
// copy was recorded yet.
std::shared_ptr<KoEventCondition> KoEventCondition::FindCopy(const KoCopyContext& originalsAndCopies) const {
    KoEventCondition* copy = originalsAndCopies.Find<KoEventCondition>(this);
    return copy != nullptr ? copy->shared_from_this() : nullptr;
}

// Each MakeCopyForAI ends here: without the entry the next FindCopy would miss and a second copy
// would be made. The context is handed only the raw pointer, so the returned shared_ptr is what
// keeps the copy alive.
std::shared_ptr<KoEventCondition> KoEventCondition::RecordCopy(KoCopyContext& originalsAndCopies,
                                                               std::shared_ptr<KoEventCondition> copy) const {
    originalsAndCopies.Add<KoEventCondition>(this, copy.get());
    return copy;
}

std::string KoEventCondition::IntegerText(float value) {
    // Toward zero, clamped: a goal text never shows a wrapped number.
    if (std::isnan(value)) return "0";
    // The limits are compared in double, which holds both ends of int exactly, because casting a
    // value outside the range of int is undefined. 5.9 gives "5", -0.5 gives "0" and 3e9 gives
    // "2147483647".
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::to_string(std::numeric_limits<int>::max());
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::to_string(std::numeric_limits<int>::min());
    return std::to_string(static_cast<int>(truncated));
}

std::string KoEventCondition::FloatText(float value) {
    // A whole number keeps all its digits: the shortest form would write
    // 200000 as "2e+05".
    const double whole = std::trunc(static_cast<double>(value));
    // Below 9.0e18 the value fits a long long, so the cast is defined. NaN fails the equality and
    // infinity fails the bound, so both go on to to_chars together with the fractions. 2.0 gives
    // "2" and 2.5 gives "2.5".
    if (whole == static_cast<double>(value) && std::fabs(whole) < 9.0e18)
        return std::to_string(static_cast<long long>(whole));
    char text[32];
    // to_chars writes no terminating zero, so the string has to be built from the end pointer it
    // returns. The shortest form of a float fits easily into 32 characters.
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// A gem group is named after its topmost piece. A missing gem, table or piece gives an empty name,
// so a goal text then simply stops after its number and a space.
std::string KoEventCondition::GemName(const KoGemGroup* gem, bool plural, const KoConfigViewTable* viewTable) {
    if (gem == nullptr || viewTable == nullptr) return {};
    const KoGemPiece* piece = gem->GetTopmostPiece();
    if (piece == nullptr) return {};
    return viewTable->GetNameForGemPiece(*piece, plural);
}

namespace {

// Remaining = required minus shown, never below 0.
float Remaining(const KoEventCondition& condition, float partialProgress) {
    // partialProgress is the amount the caller wants shown and need not equal the condition's own
    // count. Required 10 and shown 4 leave 6; shown 12 would leave -2 and is held at 0.
    const float remaining = condition.GetRequiredProgress() - partialProgress;
    return remaining < 0.0f ? 0.0f : remaining;
}

// The counting kinds report a missing node or logic; the caller then returns false.
bool ArgumentsPresent(const KoMoveResults* node, const KoGameLogic* logic) {
    // On the failing path both pointers are checked, so a call that lacks both gets a report for
    // each.
    if (node != nullptr && logic != nullptr) return true;
    VoAssert::IsNotNull(node, "Event condition needs a result node.");
    VoAssert::IsNotNull(logic, "Event condition needs a game logic.");
    return false;
}

// The source as the kind of the object reused for its copy, or null when
// the kinds differ.
template <class Kind>
const Kind* SameKind(const Kind& reused, const KoEventCondition& source) {
    // typeid compares the exact dynamic types, which is what makes the static_cast valid. An
    // object of a class derived from Kind would count as a different kind.
    return typeid(reused) == typeid(source) ? static_cast<const Kind*>(&source) : nullptr;
}

}  // namespace

// --- get gem ------------------------------------------------------------------------------

KoEventConditionGetGem::KoEventConditionGetGem(std::shared_ptr<const KoGemFilter> filter, int requirement,
                                               Comparator comparator)
    : KoEventCondition(KindBit(KoMoveResults::Kind::GemPieceDestroyed)),
      _requirement(requirement),
      _comparator(comparator),
      _filter(std::move(filter)) {}

// The copy shares the filter, which is const, but has its own counter, so progress made on the
// copy leaves the original alone. The constructor takes only the description of the condition, so
// progress is carried over by hand; a further counter would have to be copied here and in
// ReuseAsCopyOf too.
std::shared_ptr<KoEventCondition> KoEventConditionGetGem::MakeCopyForAI(KoCopyContext& originalsAndCopies) const {
    if (auto found = FindCopy(originalsAndCopies)) return found;
    auto copy = KoMakeRecycledShared<KoEventConditionGetGem>(_filter, _requirement, _comparator);
    copy->_progress = _progress;
    return RecordCopy(originalsAndCopies, std::move(copy));
}

// Turns an object left from an earlier copy into a copy of the source, without allocating a
// condition. Every field is overwritten because the object still holds the values of its earlier
// use. False means that the kinds differ and nothing was changed. Unlike MakeCopyForAI, it records
// nothing in a copy context.
bool KoEventConditionGetGem::ReuseAsCopyOf(const KoEventCondition& source) {
    const auto* from = SameKind(*this, source);
    if (from == nullptr) return false;
    _filter = from->_filter;
    _requirement = from->_requirement;
    _comparator = from->_comparator;
    _progress = from->_progress;
    return true;
}

bool KoEventConditionGetGem::CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) {
    if (!ArgumentsPresent(node, logic) || owner == nullptr) return false;
    const auto* destroyed = node->As<KoMoveResultsGemPieceDestroyed>();
    // Pieces destroyed for any reason other than a full match do not advance this goal.
    if (destroyed == nullptr || destroyed->Initiator != KoMoveResultsGemPieceDestroyed::Reason::FullyMatched)
        return false;
    if (_filter == nullptr || !_filter->Matches(destroyed->DestroyedGemPiece())) return false;
    // Both values must be taken before the increment; read after it, the step that meets the
    // requirement would look like one made when the goal was already met, and its progress would
    // not be attached.
    const float old = GetProgress();
    const bool wasMet = WasMet(logic);
    ++_progress;
    return ReportProgress(*node, *logic, *owner, old, wasMet);
}

// Worked out from the counter at each call, with nothing latched, so the answer follows the count
// under whatever comparator the condition has.
bool KoEventConditionGetGem::WasMet(const KoGameLogic*) const {
    return KoCompareCount(_comparator, _progress, _requirement);
}

// With a requirement of 12 and 9 shown, the short text is "3" and the long one "Match 3 " plus the
// plural gem name. The plural starts above 1, so both 1 and 0 take the singular. The long text
// keeps a fraction that the short one cuts off: 1.5 left reads "1.5" in one and "1" in the other.
std::string KoEventConditionGetGem::GetGoalText(float partialProgress, bool useShortText,
                                                const KoConfigViewTable* viewTable) const {
    const float remaining = Remaining(*this, partialProgress);
    if (useShortText) return IntegerText(remaining);
    return "Match " + FloatText(remaining) + " " + GemName(GetGemForCondition(), remaining > 1.0f, viewTable);
}

const KoGemGroup* KoEventConditionGetGem::GetGemForCondition() const {
    return _filter != nullptr ? _filter->GetSampleGem() : nullptr;
}

// --- population ---------------------------------------------------------------------------

KoEventConditionPopulation::KoEventConditionPopulation(std::shared_ptr<const KoGemFilter> filter, int requirement,
                                                       Comparator comparator)
    : _requirement(requirement), _comparator(comparator), _filter(std::move(filter)) {}

// Only the progress is carried into the copy. The cached count is tied to the address of the board
// it was made on, so it stays behind.
std::shared_ptr<KoEventCondition> KoEventConditionPopulation::MakeCopyForAI(KoCopyContext& originalsAndCopies) const {
    if (auto found = FindCopy(originalsAndCopies)) return found;
    auto copy = KoMakeRecycledShared<KoEventConditionPopulation>(_filter, _requirement, _comparator);
    copy->_progress = _progress;
    return RecordCopy(originalsAndCopies, std::move(copy));
}

bool KoEventConditionPopulation::ReuseAsCopyOf(const KoEventCondition& source) {
    const auto* from = SameKind(*this, source);
    if (from == nullptr) return false;
    _filter = from->_filter;
    _requirement = from->_requirement;
    _comparator = from->_comparator;
    _progress = from->_progress;
    // A new copy counts afresh.
    _count = 0;
    // A zero stamp can never hit the cache in Count, and a null board keeps Recount from building
    // on the old count. Without the reset, a reused object could return the number of a different
    // filter or board.
    _countStamp = 0;
    _countRevision = 0;
    _countBoard = nullptr;
    return true;
}

// Unlike the counting kinds, this one replaces its progress with the number of matching gems now
// on the board, so progress can fall and a met condition can become unmet. With an at-least
// requirement of 5, counts of 4, 5, 4 give false, true, false. While unmet, a current goal
// attaches an entry even if the count did not change.
bool KoEventConditionPopulation::CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) {
    // Every node counts, whatever its kind; a count made in the same
    // unchanged stretch of the pass is the same count.
    if (!ArgumentsPresent(node, logic) || owner == nullptr) return false;
    // As ReportProgress does it, without asking the virtual readers of this
    // very object.
    const int old = _progress;
    const bool wasMet = KoCompareCount(_comparator, old, _requirement);
    // Count and Recount use the filter without checking it, so the null test here must come first.
    // Without a filter the population is 0.
    _progress = _filter != nullptr ? Count(*logic) : 0;
    if (!wasMet) AttachGoalProgress(*node, *logic, *owner, static_cast<float>(old), static_cast<float>(_progress));
    return KoCompareCount(_comparator, _progress, _requirement);
}

// The cached number is valid only for the same nonzero pass stamp, the same board object and the
// same board revision. A stamp of 0 always leads to Recount. Many nodes checked in one pass over
// an unchanged board thus cost a single scan.
int KoEventConditionPopulation::Count(const KoGameLogic& logic) {
    const KoBoard& board = logic.Board();
    const std::uint64_t stamp = logic.LevelDefinition().PassStamp();
    if (stamp != 0 && stamp == _countStamp && &board == _countBoard && board.Revision() == _countRevision)
        return _count;
    return Recount(board, logic.LevelDefinition(), stamp);
}

// Tries to bring the last count up to date before it scans the whole board. With a count of 7 from
// stamp 12, now at stamp 13 with the same board and revision, an ordered gem that matches gives 8
// without a scan; one that does not match leaves 7.
int KoEventConditionPopulation::Recount(const KoBoard& board, const KoLevelDefinition& level, std::uint64_t stamp) {
    if (stamp != 0 && &board == _countBoard && board.Revision() == _countRevision) {
        // The pass before counted, and since then a gem was ordered: it
        // counts as the orders' gems count.
        const KoGemGroup* ordered = nullptr;
        // The level definition decides whether the time since the cached stamp is covered by an
        // ordered gem at all. If it says no, the full scan below runs; if it says yes but gives no
        // gem, the old count stands.
        if (level.OrderedGemSince(board, _countStamp, ordered)) {
            if (ordered != nullptr && _filter->Matches(ordered)) ++_count;
            // The count now holds for this pass, so later nodes of the same pass hit the cache in
            // Count. Without the new stamp the same ordered gem could be added again.
            _countStamp = stamp;
#ifndef NDEBUG
            // Debug builds scan the board anyway to check the shortcut, so they gain no speed from
            // it.
            VoAssert::AssertIsTrue(_count == board.CountGemGroups(*_filter, false),
                                   "The count with the ordered gem is the board's count.");
#endif
            return _count;
        }
    }
    _count = board.CountGemGroups(*_filter, false);
    // Stamp, board and revision are the key of the cached count and must be stored together with
    // it; a key left old would make the next check compare against the wrong state.
    _countStamp = stamp;
    _countBoard = &board;
    _countRevision = board.Revision();
    return _count;
}

bool KoEventConditionPopulation::WasMet(const KoGameLogic*) const {
    return KoCompareCount(_comparator, _progress, _requirement);
}

// The number is what is still missing and not the total asked for: a requirement of 8 with 6 shown
// reads "Have 2 " and the plural gem name.
std::string KoEventConditionPopulation::GetGoalText(float partialProgress, bool useShortText,
                                                    const KoConfigViewTable* viewTable) const {
    const float remaining = Remaining(*this, partialProgress);
    if (useShortText) return IntegerText(remaining);
    return "Have " + FloatText(remaining) + " " + GemName(GetGemForCondition(), remaining > 1.0f, viewTable);
}

const KoGemGroup* KoEventConditionPopulation::GetGemForCondition() const {
    return _filter != nullptr ? _filter->GetSampleGem() : nullptr;
}

// --- emit count ---------------------------------------------------------------------------

KoEventConditionEmitCount::KoEventConditionEmitCount(std::string mixName, int requirement, Comparator comparator)
    : KoEventCondition(KindBit(KoMoveResults::Kind::GemGroupEmitted)),
      _requirement(requirement),
      _comparator(comparator),
      _mixName(std::move(mixName)) {}

std::shared_ptr<KoEventCondition> KoEventConditionEmitCount::MakeCopyForAI(KoCopyContext& originalsAndCopies) const {
    if (auto found = FindCopy(originalsAndCopies)) return found;
    auto copy = KoMakeRecycledShared<KoEventConditionEmitCount>(_mixName, _requirement, _comparator);
    copy->_progress = _progress;
    return RecordCopy(originalsAndCopies, std::move(copy));
}

bool KoEventConditionEmitCount::ReuseAsCopyOf(const KoEventCondition& source) {
    const auto* from = SameKind(*this, source);
    if (from == nullptr) return false;
    _mixName = from->_mixName;
    _requirement = from->_requirement;
    _comparator = from->_comparator;
    _progress = from->_progress;
    return true;
}

// Each emitted gem group whose mix name equals this condition's adds one, whatever gems the group
// holds. The name is compared exactly, so a difference in case means a different mix.
bool KoEventConditionEmitCount::CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) {
    if (!ArgumentsPresent(node, logic) || owner == nullptr) return false;
    const auto* emitted = node->As<KoMoveResultsGemGroupEmitted>();
    if (emitted == nullptr || emitted->MixName() != _mixName) return false;
    const float old = GetProgress();
    const bool wasMet = WasMet(logic);
    ++_progress;
    return ReportProgress(*node, *logic, *owner, old, wasMet);
}

bool KoEventConditionEmitCount::WasMet(const KoGameLogic*) const {
    return KoCompareCount(_comparator, _progress, _requirement);
}

// The mix name itself goes into the long text, so no view table is needed. A requirement of 20
// with 5 shown gives "Emit 15 gems from " and the name.
std::string KoEventConditionEmitCount::GetGoalText(float partialProgress, bool useShortText,
                                                   const KoConfigViewTable*) const {
    const float remaining = Remaining(*this, partialProgress);
    if (useShortText) return IntegerText(remaining);
    return "Emit " + FloatText(remaining) + " gems from " + _mixName;
}

// --- delay --------------------------------------------------------------------------------

std::shared_ptr<KoEventCondition> KoEventConditionDelay::MakeCopyForAI(KoCopyContext& originalsAndCopies) const {
    if (auto found = FindCopy(originalsAndCopies)) return found;
    auto copy = KoMakeRecycledShared<KoEventConditionDelay>(_requirement);
    copy->_progress = _progress;
    return RecordCopy(originalsAndCopies, std::move(copy));
}

bool KoEventConditionDelay::ReuseAsCopyOf(const KoEventCondition& source) {
    const auto* from = SameKind(*this, source);
    if (from == nullptr) return false;
    _requirement = from->_requirement;
    _progress = from->_progress;
    return true;
}

// Time is measured in player actions and not in seconds: each entry into one of the three states
// below adds one. Other state entries, such as the level start, leave the counter alone.
bool KoEventConditionDelay::CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) {
    if (!ArgumentsPresent(node, logic) || owner == nullptr) return false;
    const auto* entry = node->As<KoMoveResultsStateEntry>();
    if (entry == nullptr) return false;
    const StateReason reason = entry->Initiator;
    if (reason != StateReason::Matching && reason != StateReason::FiringBurst && reason != StateReason::UsingHammer)
        return false;
    const float old = GetProgress();
    const bool wasMet = WasMet(logic);
    ++_progress;
    return ReportProgress(*node, *logic, *owner, old, wasMet);
}

// Both forms use the truncated number here, so a remainder of 2.7 reads "2" or "Make 2 Moves."
std::string KoEventConditionDelay::GetGoalText(float partialProgress, bool useShortText,
                                               const KoConfigViewTable*) const {
    const std::string remaining = IntegerText(Remaining(*this, partialProgress));
    if (useShortText) return remaining;
    return "Make " + remaining + " Moves.";
}

// --- fill board ---------------------------------------------------------------------------

KoEventConditionFillBoardWithGems::KoEventConditionFillBoardWithGems(std::shared_ptr<const KoGemFilter> filter)
    : KoEventCondition(KindBit(KoMoveResults::Kind::StateEntry) | KindBit(KoMoveResults::Kind::GemPieceCreated)),
      _filter(std::move(filter)) {}

// Built on first use and then shared by all conditions of this kind; the language makes the
// initialisation of a local static thread-safe, and the filter is const afterwards.
const KoGemFilter& KoEventConditionFillBoardWithGems::InvincibleFilter() {
    static const KoGemFilter invincible(KoGemFilter::Operator::Require,
                                        KoGemFilter::Operand::Of(KoGemPiece::Tag::Invincible));
    return invincible;
}

std::shared_ptr<KoEventCondition> KoEventConditionFillBoardWithGems::MakeCopyForAI(
    KoCopyContext& originalsAndCopies) const {
    // The requirement is copied as well as the progress, because here it is a result of the last
    // board count and not part of the constructor's description.
    if (auto found = FindCopy(originalsAndCopies)) return found;
    auto copy = KoMakeRecycledShared<KoEventConditionFillBoardWithGems>(_filter);
    copy->_progress = _progress;
    copy->_requirement = _requirement;
    return RecordCopy(originalsAndCopies, std::move(copy));
}

bool KoEventConditionFillBoardWithGems::ReuseAsCopyOf(const KoEventCondition& source) {
    const auto* from = SameKind(*this, source);
    if (from == nullptr) return false;
    _filter = from->_filter;
    _progress = from->_progress;
    _requirement = from->_requirement;
    return true;
}

// Works in two ways. On entry to the counting state both numbers are taken afresh from the board,
// and no goal progress is attached. Between such counts, each created piece that matches the
// filter adds one, with progress attached as in the other counting kinds.
bool KoEventConditionFillBoardWithGems::CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) {
    if (!ArgumentsPresent(node, logic) || owner == nullptr || _filter == nullptr) return false;
    if (const auto* entry = node->As<KoMoveResultsStateEntry>()) {
        if (entry->Initiator != StateReason::CountingMechanics) return false;
        const KoBoard& board = logic->Board();
        const VoPointInt2d size = board.Dimensions();
        // Squares taken by invincible gems cannot be asked for, so they come off the board's area.
        // A board of 8 by 9 with 6 invincible groups requires 72 - 6 = 66. This is redone at each
        // count, so the requirement follows changes in the board's size and its invincible gems.
        _requirement = size.X * size.Y - board.CountGemGroups(InvincibleFilter(), true);
        // Replaces whatever the created pieces had added up to, so any drift between that running
        // number and the board ends here.
        _progress = board.CountGemGroups(*_filter, false);
        return WasMet(logic);
    }
    const auto* created = node->As<KoMoveResultsGemPieceCreated>();
    if (created == nullptr || !_filter->Matches(created->CreatedPiece())) return false;
    const float old = GetProgress();
    const bool wasMet = WasMet(logic);
    ++_progress;
    return ReportProgress(*node, *logic, *owner, old, wasMet);
}

std::string KoEventConditionFillBoardWithGems::GetGoalText(float partialProgress, bool useShortText,
                                                           const KoConfigViewTable* viewTable) const {
    const float required = static_cast<float>(_requirement);
    // Capping the shown amount at the requirement keeps the remainder from going negative:
    // required 66 and shown 70 give 0.
    const float shown = required < partialProgress ? required : partialProgress;
    const std::string n = IntegerText(required - shown);
    if (useShortText) return n;
    // The plural is judged on the truncated remainder, so it agrees with the printed number: 1.5
    // left is written as "1" and takes the singular.
    return "Make " + n + " " + GemName(GetGemForCondition(), std::trunc(required - shown) > 1.0f, viewTable);
}

const KoGemGroup* KoEventConditionFillBoardWithGems::GetGemForCondition() const {
    return _filter != nullptr ? _filter->GetSampleGem() : nullptr;
}

// --- level start --------------------------------------------------------------------------

std::shared_ptr<KoEventCondition> KoEventConditionLevelStart::MakeCopyForAI(KoCopyContext& originalsAndCopies) const {
    if (auto found = FindCopy(originalsAndCopies)) return found;
    // This kind keeps no state, so a fresh object is already a full copy.
    return RecordCopy(originalsAndCopies, KoMakeRecycledShared<KoEventConditionLevelStart>());
}

bool KoEventConditionLevelStart::ReuseAsCopyOf(const KoEventCondition& source) {
    return SameKind(*this, source) != nullptr;
}

// True only for the very node that enters the level start state; nothing is remembered, so the
// next node gives false again. A null node is simply not a match and raises no assertion.
bool KoEventConditionLevelStart::CheckForMet(KoMoveResults* node, KoGameLogic*, KoGameEvent*) {
    const auto* entry = node != nullptr ? node->As<KoMoveResultsStateEntry>() : nullptr;
    return entry != nullptr && entry->Initiator == StateReason::LevelStart;
}

// --- unknown kind -------------------------------------------------------------------------

std::shared_ptr<KoEventCondition> KoEventConditionUnknown::MakeCopyForAI(KoCopyContext& originalsAndCopies) const {
    if (auto found = FindCopy(originalsAndCopies)) return found;
    return RecordCopy(originalsAndCopies, KoMakeRecycledShared<KoEventConditionUnknown>(_typeName));
}

// The type name is compared and never assigned, so an object can be reused only for a source with
// the same name. On false the caller has to get its copy another way.
bool KoEventConditionUnknown::ReuseAsCopyOf(const KoEventCondition& source) {
    const auto* from = SameKind(*this, source);
    return from != nullptr && from->_typeName == _typeName;
}

// --- shifter used -------------------------------------------------------------------------

std::shared_ptr<KoEventCondition> KoEventConditionShifterUsed::MakeCopyForAI(KoCopyContext& originalsAndCopies) const {
    if (auto found = FindCopy(originalsAndCopies)) return found;
    auto copy = KoMakeRecycledShared<KoEventConditionShifterUsed>();
    copy->_triggered = _triggered;
    return RecordCopy(originalsAndCopies, std::move(copy));
}

bool KoEventConditionShifterUsed::ReuseAsCopyOf(const KoEventCondition& source) {
    const auto* from = SameKind(*this, source);
    if (from == nullptr) return false;
    _triggered = from->_triggered;
    return true;
}

// The trigger latches, but it is looked at only on nodes that report a moved gem group. After a
// first shift, a group moved for another reason still returns true, while a node of another kind
// returns false even then.
bool KoEventConditionShifterUsed::CheckForMet(KoMoveResults* node, KoGameLogic*, KoGameEvent*) {
    const auto* moved = node != nullptr ? node->As<KoMoveResultsGemGroupMoved>() : nullptr;
    if (moved == nullptr) return false;
    using Reason = KoMoveResultsGemGroupMoved::Reason;
    // Both sides of a shift count: the group the player moved and the group it pushed aside.
    if (moved->Initiator == Reason::ShiftedByPlayer || moved->Initiator == Reason::DisplacedByShifter) {
        _triggered = true;
        return true;
    }
    return _triggered;
}

// --- spin button enabled ------------------------------------------------------------------

std::shared_ptr<KoEventCondition> KoEventConditionSpinButtonEnabled::MakeCopyForAI(
    KoCopyContext& originalsAndCopies) const {
    if (auto found = FindCopy(originalsAndCopies)) return found;
    auto copy = KoMakeRecycledShared<KoEventConditionSpinButtonEnabled>();
    copy->_triggered = _triggered;
    return RecordCopy(originalsAndCopies, std::move(copy));
}

bool KoEventConditionSpinButtonEnabled::ReuseAsCopyOf(const KoEventCondition& source) {
    const auto* from = SameKind(*this, source);
    if (from == nullptr) return false;
    _triggered = from->_triggered;
    return true;
}

// Judged only when the logic enters its check for game over; every other node returns false and
// leaves the stored answer as it was.
bool KoEventConditionSpinButtonEnabled::CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent*) {
    const auto* entry = node != nullptr ? node->As<KoMoveResultsStateEntry>() : nullptr;
    if (entry == nullptr || entry->Initiator != StateReason::CheckForGameOver) return false;
    if (!VoAssert::IsNotNull(logic, "Event condition needs a game logic.")) return false;
    // Assigned anew at each check and not latched, so a spin that was possible once and no longer
    // is turns the trigger off again.
    _triggered = logic->CanSpin();
    return _triggered;
}

// --- UI action ----------------------------------------------------------------------------

KoEventConditionUIAction::KoEventConditionUIAction(UIType buttonType, Squares possibleSquares)
    : KoEventCondition(KindBit(KoMoveResults::Kind::UIAction)),
      _buttonType(buttonType),
      _possibleSquares(std::move(possibleSquares)) {}

// The list of squares is handed to the copy's constructor, and the trigger, which the constructor
// does not take, is set afterwards.
std::shared_ptr<KoEventCondition> KoEventConditionUIAction::MakeCopyForAI(KoCopyContext& originalsAndCopies) const {
    if (auto found = FindCopy(originalsAndCopies)) return found;
    auto copy = KoMakeRecycledShared<KoEventConditionUIAction>(_buttonType, _possibleSquares);
    copy->_triggered = _triggered;
    return RecordCopy(originalsAndCopies, std::move(copy));
}

bool KoEventConditionUIAction::ReuseAsCopyOf(const KoEventCondition& source) {
    const auto* from = SameKind(*this, source);
    if (from == nullptr) return false;
    _buttonType = from->_buttonType;
    _possibleSquares = from->_possibleSquares;
    _triggered = from->_triggered;
    return true;
}

// An action that does not pass returns false but does not clear an earlier trigger, so _triggered
// records that a fitting action has happened at least once.
bool KoEventConditionUIAction::CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent*) {
    if (node == nullptr || !Passes(*node, logic)) return false;
    _triggered = true;
    return true;
}

// Decides without changing the condition, which leaves setting the trigger to CheckForMet. The
// logic is needed only for the legal square case, so the other button types work with a null
// logic.
bool KoEventConditionUIAction::Passes(const KoMoveResults& node, KoGameLogic* logic) const {
    const auto* action = node.As<KoMoveResultsUIAction>();
    if (action == nullptr) return false;
    using Reason = KoMoveResultsUIAction::Reason;
    const Reason reason = action->Initiator;
    switch (_buttonType) {
        case UIType::SpinButton: return reason == Reason::SpinButton;
        case UIType::AnyBoardSquare: return reason == Reason::BoardCell;
        case UIType::LegalBoardSquare:
            // The reason is tested first, so a missing logic is reported only when a board square
            // was really chosen.
            if (reason != Reason::BoardCell || !VoAssert::IsNotNull(logic, "Event condition needs a game logic."))
                return false;
            // Legality is asked of the logic as it stands when the node is checked, so the same
            // square can pass at one time and fail at another.
            return logic->GetMoveType(action->BoardPosition) != KoGameLogic::MoveType::Illegal;
        case UIType::SpecificBoardSquare:
            // A missing list matches no square, and neither does an empty one.
            if (reason != Reason::BoardCell || _possibleSquares == nullptr) return false;
            for (const VoPointInt2d& square : *_possibleSquares) {
                if (square == action->BoardPosition) return true;
            }
            return false;
        case UIType::HammerTrick: return reason == Reason::HammerTrick;
        case UIType::ShifterTrick: return reason == Reason::ShifterTrick;
        case UIType::ContinueButton: return reason == Reason::ContinueButton;
    }
    // Reached only if _buttonType holds a value outside the cases above; such a condition passes
    // for no action.
    return false;
}
