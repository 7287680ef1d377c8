#include "game/puzzle/results/KoMoveResults.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "game/puzzle/results/KoMoveResultsGemDamaged.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "game/puzzle/results/KoResultText.h"

namespace {

std::atomic<bool> debugChecks{false};

// The thread's start times beside a list being sorted.
std::vector<float>& SortTimes() {
    thread_local std::vector<float> times;
    return times;
}

// StableSort's exchanges over the nodes' start times.
void ExchangeSort(std::vector<KoMoveResults*>& nodes, std::vector<float>& times) {
    // For each i, every later j with times[i] > times[j] is swapped with i.
    // The least time after each index (NaN left out, as every comparison
    // with it is false) tells whether a pass swaps at all and where its last
    // swap is: a pass is skipped when nothing after i is below it and ends
    // once nothing further is, and only the indices it passed are looked at
    // again. The swaps are the same, so a nearly sorted list costs a walk
    // or two instead of every pair.
    const std::size_t count = nodes.size();
    if (count < 2) return;
    // No swap at all unless some time is below an earlier one (NaN again
    // left out): most trees come out of the walk in order already.
    {
        float highest = -std::numeric_limits<float>::infinity();
        std::size_t k = 0;
        for (; k < count; ++k) {
            const float time = times[k];
            if (time < highest) break;
            if (time > highest) highest = time;
        }
        if (k == count) return;
    }
    thread_local std::vector<float> least;
    least.resize(count + 1);
    const auto lower = [](float time, float other) { return time < other ? time : other; };
    least[count] = std::numeric_limits<float>::infinity();
    for (std::size_t k = count; k-- > 0;) least[k] = lower(times[k], least[k + 1]);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (!(times[i] > least[i + 1])) continue;
        // times[i] is a number above some later time, and least[count] is
        // infinite: the pass stops before the end, at its last swap, and
        // swaps at least once.
        std::size_t j = i + 1;
        std::size_t firstSwap = count;
        for (;; ++j) {
            if (times[i] > times[j]) {
                std::swap(nodes[i], nodes[j]);
                std::swap(times[i], times[j]);
                if (firstSwap == count) firstSwap = j;
            }
            if (!(times[i] > least[j + 1])) break;
        }
        std::size_t k = j;
        for (; k >= firstSwap; --k) least[k] = lower(times[k], least[k + 1]);
        // Below the first swap the times are as they were: once a least
        // comes out as it was, every one below it is as it was (a least is
        // never NaN, and only comparisons read it).
        for (; k > i; --k) {
            const float low = lower(times[k], least[k + 1]);
            if (low == least[k]) break;
            least[k] = low;
        }
    }
}

}  // namespace

void KoMoveResults::SetDebugChecks(bool enabled) noexcept { debugChecks.store(enabled, std::memory_order_relaxed); }

bool KoMoveResults::DebugChecks() noexcept { return debugChecks.load(std::memory_order_relaxed); }

void KoMoveResults::Revive(float deltaTime) noexcept {
    _life = Life::Live;
    _attached = false;
    Parent = nullptr;
    DeltaTime = deltaTime;
}

// Message texts are built only on failure: these checks run on every attach.
bool KoMoveResults::Reports(const KoMoveResults* node, const char* what) const {
    if (!node->IsDisposed()) return false;
    VoAssert::IsTrue(false, "Move result tree reaches a disposed {0} ({1}).", what, VoEnumToText(node->GetKind()));
    return true;
}

void KoMoveResults::AddResultingAction(KoMoveResults* child) {
    // One test for every check on the way of each node of every tree; the
    // checks and their reports are out of line.
    if (child == nullptr || child == this || child->_attached || child->IsDisposed() || IsDisposed() || DebugChecks())
        [[unlikely]] {
        if (!MayAttach(child)) return;
    }
    // Comparisons with NaN are false, so a NaN child goes to the end. The
    // timed children stay in order, so one not before the last timed child
    // goes to the end without a scan (a pattern adds thousands at one time).
    if (_resultingActions.empty()) {
        // Room for a few at once: most nodes get one to three children.
        constexpr std::size_t kRoom = 4;
        _resultingActions.reserve(kRoom);
        _resultingActions.push_back(child);
    } else if (!std::isnan(_resultingActions.back()->DeltaTime) &&
               !(_resultingActions.back()->DeltaTime > child->DeltaTime)) {
        _resultingActions.push_back(child);
    } else {
        InsertByTime(child);
    }
    child->Parent = this;
    child->_attached = true;
}

bool KoMoveResults::MayAttach(KoMoveResults* child) const {
    if (child == nullptr) {
        VoAssert::AssertIsNotNull(child, "Cannot attach a null move result.");
        return false;
    }
    if (child == this) {
        VoAssert::IsFalse(true, "A move result cannot be its own child.");
        return false;
    }
    if (child->_attached) {
        VoAssert::IsTrue(false, "Move result {0} is attached elsewhere.", VoEnumToText(child->_kind));
        return false;
    }
    if ((child->IsDisposed() && Reports(child, "child")) || (IsDisposed() && Reports(this, "parent"))) return false;
    if (DebugChecks()) {
        for (const KoMoveResults* node = Parent; node != nullptr; node = node->Parent) {
            if (!VoAssert::IsFalse(node == child, "Attaching an ancestor makes a cycle.")) return false;
            if (Reports(node, "ancestor")) return false;
        }
    }
    return true;
}

void KoMoveResults::InsertByTime(KoMoveResults* child) {
    auto at = _resultingActions.begin();
    while (at != _resultingActions.end() && !((*at)->DeltaTime > child->DeltaTime)) ++at;
    _resultingActions.insert(at, child);
}

KoMoveResults* KoMoveResults::ResultingAction(int index) const {
    if (!VoAssert::AssertRange(index, 0, GetNumberOfResultingActions() - 1)) return nullptr;
    return _resultingActions[static_cast<std::size_t>(index)];
}

void KoMoveResults::DetachResultingActions() {
    for (KoMoveResults* child : _resultingActions) child->_attached = false;
    _resultingActions.clear();
}

void KoMoveResults::MoveResultingActionsTo(KoMoveResults& to) {
    if (_resultingActions.empty()) return;
    // Detached and added back in order, the children would stay as they are.
    if (&to == this) return;
    for (KoMoveResults* child : _resultingActions) child->_attached = false;
    // Adding under another node leaves this list as it is.
    for (KoMoveResults* child : _resultingActions) to.AddResultingAction(child);
    _resultingActions.clear();
}

void KoMoveResults::DetachAction(int index) {
    if (!VoAssert::AssertRange(index, 0, GetNumberOfResultingActions() - 1)) return;
    const auto at = _resultingActions.begin() + index;
    (*at)->_attached = false;
    _resultingActions.erase(at);
}

void KoMoveResults::RemoveChild(const KoMoveResults* child) { std::erase(_resultingActions, child); }

float KoMoveResults::TotalTime() const {
    if (Parent == nullptr) return DeltaTime;
    if (DebugChecks()) Reports(Parent, "parent");
    return Parent->TotalTime() + DeltaTime;
}

float KoMoveResults::GetTimeSince(const KoMoveResults* ancestor) const {
    if (this == ancestor) return 0.0f;
    if (Parent == nullptr) return std::numeric_limits<float>::quiet_NaN();
    return Parent->GetTimeSince(ancestor) + DeltaTime;
}

KoMoveResultsStateEntry* KoMoveResults::GetStateEntryAncestor(KoMoveResultsStateEntryReason reason) {
    for (KoMoveResults* node = this; node != nullptr; node = node->Parent) {
        auto* entry = node->As<KoMoveResultsStateEntry>();
        if (entry != nullptr && entry->Initiator == reason) return entry;
    }
    return nullptr;
}

std::vector<KoMoveResults*> KoMoveResults::GetFlattenedResultTree() {
    std::vector<KoMoveResults*> nodes;
    GetFlattenedResultTree(nodes);
    return nodes;
}

void KoMoveResults::GetFlattenedResultTree(std::vector<KoMoveResults*>& nodes) {
    const bool debugChecks = DebugChecks();
    if (debugChecks) VerifyTree();
    nodes.clear();
    // Room for an ordinary turn's tree at once rather than growing to it.
    constexpr std::size_t kRoom = 128;
    if (nodes.capacity() < kRoom) nodes.reserve(kRoom);
    // A lone node needs no times (an emitted gem's tree is one).
    if (_resultingActions.empty() && !debugChecks) {
        nodes.push_back(this);
        return;
    }
    std::vector<float>& times = SortTimes();
    times.clear();
    // The list is its own first-in-first-out queue: the nodes are appended
    // in the order a queue would hand them out. A child's start is its
    // parent's plus its own delta, the same sum TotalTime makes from the root
    // down; with the debug checks on, TotalTime also reports what it walks.
    nodes.push_back(this);
    times.push_back(TotalTime());
    for (std::size_t next = 0; next < nodes.size(); ++next) {
        const KoMoveResults* parent = nodes[next];
        for (KoMoveResults* child : parent->_resultingActions) {
            nodes.push_back(child);
            const bool summed = !debugChecks && child->Parent == parent;
            times.push_back(summed ? times[next] + child->DeltaTime : child->TotalTime());
        }
    }
    ExchangeSort(nodes, times);
}

void KoMoveResults::StableSort(std::vector<KoMoveResults*>& nodes) {
    // The tree does not change while sorting, so each node's start is
    // computed once; the exchanges are the same as with times recomputed
    // at every comparison.
    std::vector<float>& times = SortTimes();
    times.clear();
    for (const KoMoveResults* node : nodes) times.push_back(node->TotalTime());
    ExchangeSort(nodes, times);
}

bool KoMoveResults::HasDamagedGemGroup(const KoGemGroup* group) const {
    if (const auto* destroyed = As<KoMoveResultsGemPieceDestroyed>()) {
        if (destroyed->_destroyedGemGroup == group) return true;
    } else if (const auto* damaged = As<KoMoveResultsGemPieceDamaged>()) {
        if (damaged->_damagedGemGroup == group) return true;
    }
    for (const KoMoveResults* child : _resultingActions) {
        if (child->HasDamagedGemGroup(group)) return true;
    }
    return false;
}

void KoMoveResults::Dispose() {
    if (IsDisposed()) {
        // The pool ignores a second put; in debug mode the caller hears of it.
        if (DebugChecks()) VoAssert::IsTrue(false, "Move result {0} disposed twice.", VoEnumToText(_kind));
        return;
    }
    if (DebugChecks()) VerifyTree();
    // An attached node leaves its parent, so the live tree cannot reach it.
    if (_attached && Parent != nullptr) Parent->RemoveChild(this);
    DisposeSubtree();
}

void KoMoveResults::DisposeSubtree() {
    for (KoMoveResults* child : _resultingActions) {
        child->_attached = false;
        child->Parent = nullptr;
        if (!child->IsDisposed()) child->DisposeSubtree();
    }
    // The list's block goes back to the thread's recycled ones rather than
    // staying with the pooled node, so the next tree's nodes find blocks of
    // every size there, however their numbers of children change.
    decltype(_resultingActions)().swap(_resultingActions);
    Parent = nullptr;
    _attached = false;
    DropReferences();
    if (DebugChecks()) {
        _life = Life::Poisoned;
        DeltaTime = std::numeric_limits<float>::quiet_NaN();
    } else {
        _life = Life::Pooled;
    }
    ReturnToPool();
}

bool KoMoveResults::VerifyTree() const {
    if (Reports(this, "node")) return false;
    for (const KoMoveResults* child : _resultingActions) {
        if (Reports(child, "child")) return false;
        if (child->Parent != this || !child->_attached) {
            VoAssert::IsTrue(false, "Move result {0} does not name its parent.", VoEnumToText(child->_kind));
            return false;
        }
        if (!child->VerifyTree()) return false;
    }
    return true;
}

std::string KoMoveResults::ToString() const {
    if (DebugChecks()) VerifyTree();
    std::string text;
    AppendDump(text, 0);
    return text;
}

void KoMoveResults::AppendDump(std::string& text, int level) const {
    for (int i = 0; i < level; ++i) text += "    ";
    text += GetSpecificString();
    text += " @";
    text += KoResultText::Number(DeltaTime);
    text += " (";
    text += KoResultText::Number(TotalTime());
    text += " total)";
    for (const KoMoveResults* child : _resultingActions) {
        text += '\n';
        child->AppendDump(text, level + 1);
    }
}
