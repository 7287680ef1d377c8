#include "game/puzzle/level/KoLevelDefinition.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "game/config/KoConfigLevel.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/board/KoPattern.h"
#include "game/puzzle/board/KoRecycledAllocator.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/results/KoMoveResults.h"

namespace {

// Adds the item at the end, after taking out a different item of its name.
template <class Item>
void AddNamed(std::vector<std::shared_ptr<Item>>& table, std::shared_ptr<Item> item) {
    if (!VoAssert::IsNotNull(item.get(), "A level table cannot hold a null item.")) return;
    for (auto it = table.begin(); it != table.end(); ++it) {
        if ((*it)->Name == item->Name && *it != item) {
            table.erase(it);
            break;
        }
    }
    table.push_back(std::move(item));
}

template <class Item>
Item* FindNamed(const std::vector<std::shared_ptr<Item>>& table, const std::string& name) {
    for (const auto& item : table) {
        if (item->Name == name) return item.get();
    }
    return nullptr;
}

template <class Item>
Item* At(const std::vector<std::shared_ptr<Item>>& table, int index) {
    if (index < 0 || index >= static_cast<int>(table.size())) return nullptr;
    return table[static_cast<std::size_t>(index)].get();
}

// The defined names of a config list, in order.
std::shared_ptr<const std::vector<std::string>> NamesOf(const VoList<KoPieceMixName>& list) {
    auto names = std::make_shared<std::vector<std::string>>();
    for (int i = 0; i < list.Count(); ++i) {
        const KoPieceMixName* name = list.Item(i);
        if (name != nullptr && !name->IsNullOrUndefined()) names->push_back(*name->Value());
    }
    return names;
}

}  // namespace

KoLevelDefinition::KoLevelDefinition()
    : _boardMixes(std::make_shared<const std::vector<std::string>>()),
      _reelMixes(std::make_shared<const std::vector<std::string>>()),
      _namedPatternTable(std::make_shared<Patterns>()) {}

// The flat list's capacity goes to the next definition (a lookahead copy's)
// made on this thread.
using FlatNodeSpares = KoThreadSpares<std::vector<KoMoveResults*>, 8>;
// The named tables of dropped lookahead copies, kept for their capacity.
using MixTableSpares = KoThreadSpares<std::vector<std::shared_ptr<KoGemMix>>, 8>;
using EventTableSpares = KoThreadSpares<std::vector<std::shared_ptr<KoGameEvent>>, 8>;

namespace {

// Released lookahead copies of this thread, newest last. A game's copies
// come and go one after another, so a few cover the games a thread plays
// at once; the oldest goes when another is kept.
class KeptCopies {
public:
    static KeptCopies* ThisThread() noexcept {
        if (!Alive()) return nullptr;
        thread_local KeptCopies kept;
        return Alive() ? &kept : nullptr;
    }

    // The kept copy of tables of this shape, taken out; null when none is.
    std::shared_ptr<KoLevelDefinition> Take(std::uint64_t shape, std::uint64_t (*shapeOf)(const KoLevelDefinition&)) {
        for (std::size_t i = _copies.size(); i-- > 0;) {
            if (shapeOf(*_copies[i]) != shape) continue;
            std::shared_ptr<KoLevelDefinition> copy = std::move(_copies[i]);
            _copies.erase(_copies.begin() + static_cast<std::ptrdiff_t>(i));
            return copy;
        }
        return nullptr;
    }

    // Drops the kept copies of tables of this shape at once (their source is
    // gone): the next game's copies take their storage.
    void Forget(std::uint64_t shape, std::uint64_t (*shapeOf)(const KoLevelDefinition&)) noexcept {
        for (std::size_t i = _copies.size(); i-- > 0;) {
            if (shapeOf(*_copies[i]) == shape) _copies.erase(_copies.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    void Keep(std::shared_ptr<KoLevelDefinition>&& copy) noexcept {
        if (_copies.size() == kKept) _copies.erase(_copies.begin());
        // Never grows past the reserved size.
        _copies.push_back(std::move(copy));
    }

private:
    static constexpr std::size_t kKept = 16;

    KeptCopies() { _copies.reserve(kKept); }
    ~KeptCopies() {
        // Copies dropped from here may release what they hold to other spares.
        Alive() = false;
    }
    static bool& Alive() noexcept {
        thread_local bool alive = true;
        return alive;
    }

    std::vector<std::shared_ptr<KoLevelDefinition>> _copies;
};

}  // namespace

std::uint64_t KoLevelDefinition::NewShape() noexcept {
    static std::atomic<std::uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

void KoLevelDefinition::Release(std::shared_ptr<KoLevelDefinition>& definition) noexcept {
    if (definition != nullptr && definition->_isCopy && definition.use_count() == 1) {
        if (KeptCopies* kept = KeptCopies::ThisThread()) {
            kept->Keep(std::move(definition));
            return;
        }
    }
    definition.reset();
}

KoLevelDefinition::~KoLevelDefinition() {
    // A level's own tables going: copies kept for them would not be used
    // again, unless a copy made of them outlives them.
    if (!_isCopy) {
        if (KeptCopies* kept = KeptCopies::ThisThread())
            kept->Forget(_shape, [](const KoLevelDefinition& definition) { return definition._shape; });
    }
    if (_flatNodes.capacity() != 0) FlatNodeSpares::Give(std::move(_flatNodes));
    // The event payloads take a kept list for the changes when they first queue one.
    if (QueuedEventChanges.capacity() != 0) {
        QueuedEventChanges.clear();
        KoThreadSpares<std::vector<EventStatus>, 8>::Give(std::move(QueuedEventChanges));
    }
    // Events and mixes go first: a list given away must hold nothing.
    _namedEventTable.clear();
    _namedMixTable.clear();
    if (_namedEventTable.capacity() != 0) EventTableSpares::Give(std::move(_namedEventTable));
    if (_namedMixTable.capacity() != 0) MixTableSpares::Give(std::move(_namedMixTable));
}

std::shared_ptr<KoLevelDefinition> KoLevelDefinition::MakeFromConfig(const KoConfigLevel& config,
                                                                     const KoGemFactory& gems) {
    auto definition = std::make_shared<KoLevelDefinition>();
    FlatNodeSpares::Take(definition->_flatNodes);
    definition->_levelName = config.LevelName->IsNullOrUndefined() ? config.Key() : *config.LevelName->Value();
    const auto& mixes = *config.GemMixTable;
    for (const std::string& key : mixes.Keys()) {
        if (const KoConfigGemMix* mix = mixes.GetValue(key, nullptr))
            definition->AddNamedMix(KoGemMix::MakeFromConfig(key, *mix, gems));
    }
    const auto& events = *config.EventTable;
    for (const std::string& key : events.Keys()) {
        if (const KoConfigEvent* event = events.GetValue(key, nullptr))
            definition->AddNamedEvent(KoGameEvent::MakeFromConfig(key, *event, gems));
    }
    const auto& patterns = *config.PatternTable;
    for (const std::string& key : patterns.Keys()) {
        if (const KoConfigPattern* pattern = patterns.GetValue(key, nullptr))
            definition->AddNamedPattern(KoPattern::MakeFromConfig(key, *pattern, gems));
    }
    definition->_boardMixes = NamesOf(*config.BoardMixNames);
    definition->_reelMixes = NamesOf(*config.ReelMixNames);
    return definition;
}

std::shared_ptr<KoLevelDefinition> KoLevelDefinition::MakeCopyForAI(KoCopyContext& originalsAndCopies) const {
    if (KoLevelDefinition* found = originalsAndCopies.Find<KoLevelDefinition>(this)) return found->shared_from_this();
    if (KeptCopies* kept = KeptCopies::ThisThread()) {
        std::shared_ptr<KoLevelDefinition> copy =
            kept->Take(_shape, [](const KoLevelDefinition& definition) { return definition._shape; });
        if (copy != nullptr && copy->ReuseAsCopyOf(*this)) {
            originalsAndCopies.Add<KoLevelDefinition>(this, copy.get());
            return copy;
        }
    }
    auto copy = KoMakeRecycledShared<KoLevelDefinition>(EmptyForCopy{});
    copy->_shape = _shape;
    copy->_boardMixes = _boardMixes;
    copy->_reelMixes = _reelMixes;
    copy->_namedPatternTable = _namedPatternTable;
    copy->_levelName = _levelName;
    MixTableSpares::Take(copy->_namedMixTable);
    EventTableSpares::Take(copy->_namedEventTable);
    copy->_namedMixTable.reserve(_namedMixTable.size());
    copy->_namedEventTable.reserve(_namedEventTable.size());
    FlatNodeSpares::Take(copy->_flatNodes);
    // The source's names are unique already: the copies go in as they stand.
    for (const auto& mix : _namedMixTable) copy->_namedMixTable.push_back(mix->MakeCopyForAI(originalsAndCopies));
    for (const auto& event : _namedEventTable)
        copy->_namedEventTable.push_back(event->MakeCopyForAI(originalsAndCopies));
    originalsAndCopies.Add<KoLevelDefinition>(this, copy.get());
    return copy;
}

void KoLevelDefinition::PrefetchForCopy() const noexcept {
    __builtin_prefetch(&_shape);
    for (const auto& event : _namedEventTable) {
        __builtin_prefetch(event.get());
        __builtin_prefetch(reinterpret_cast<const char*>(event.get()) + 64);
    }
    for (const auto& mix : _namedMixTable) __builtin_prefetch(mix.get());
}

void KoLevelDefinition::PrefetchConditionsForCopy() const noexcept {
    for (const auto& event : _namedEventTable) {
        for (const auto& condition : event->GetConditionEnumerator()) __builtin_prefetch(condition.get());
    }
}

bool KoLevelDefinition::ReuseAsCopyOf(const KoLevelDefinition& source) {
    if (_namedMixTable.size() != source._namedMixTable.size() ||
        _namedEventTable.size() != source._namedEventTable.size())
        return false;
    for (std::size_t i = 0; i < _namedEventTable.size(); ++i) {
        if (!_namedEventTable[i]->ReuseAsCopyOf(*source._namedEventTable[i])) return false;
    }
    for (std::size_t i = 0; i < _namedMixTable.size(); ++i) _namedMixTable[i]->ReuseAsCopyOf(*source._namedMixTable[i]);
    _boardMixes = source._boardMixes;
    _reelMixes = source._reelMixes;
    _namedPatternTable = source._namedPatternTable;
    _levelName = source._levelName;
    QueuedEventChanges.clear();
    // The stamps start again: what the events were idle with goes.
    _passStamp = 1;
    _passDepth = 0;
    _idleEvents.fill({});
    _orderedGem = {};
    return true;
}

void KoLevelDefinition::AddNamedMix(std::shared_ptr<KoGemMix> mix) {
    if (mix != nullptr) _shape = NewShape();
    AddNamed(_namedMixTable, std::move(mix));
}

void KoLevelDefinition::AddNamedEvent(std::shared_ptr<KoGameEvent> event) {
    if (event != nullptr) _shape = NewShape();
    AddNamed(_namedEventTable, std::move(event));
}

void KoLevelDefinition::AddNamedPattern(std::shared_ptr<const KoPattern> pattern) {
    AddNamed(*_namedPatternTable, std::move(pattern));
}

KoGemMix* KoLevelDefinition::GetNamedMix(const std::string& name) const { return FindNamed(_namedMixTable, name); }

KoGameEvent* KoLevelDefinition::GetNamedEvent(const std::string& name) const {
    return FindNamed(_namedEventTable, name);
}

bool KoLevelDefinition::FindsByName(const KoGameEvent& event) const noexcept {
    // The lookup's first item of the name: the event itself needs no name test.
    for (const auto& item : _namedEventTable) {
        if (item.get() == &event) return true;
        if (item->Name == event.Name) return false;
    }
    return false;
}

const KoPattern* KoLevelDefinition::GetNamedPattern(const std::string& name) const {
    return FindNamed(*_namedPatternTable, name);
}

const KoPattern* KoLevelDefinition::GetPattern(int index) const { return At(*_namedPatternTable, index); }

KoGameEvent* KoLevelDefinition::GetEvent(int index) const { return At(_namedEventTable, index); }

KoGemMix* KoLevelDefinition::GetMix(int index) const { return At(_namedMixTable, index); }

void KoLevelDefinition::ProcessTurnStart() {
    for (const auto& event : _namedEventTable) event->FiredThisTurn = false;
}

namespace {

std::atomic<bool> skipsIdleEvents{true};
std::atomic<bool> followsOrderedGems{true};

}  // namespace

void KoLevelDefinition::SetSkipsIdleEvents(bool enabled) noexcept {
    skipsIdleEvents.store(enabled, std::memory_order_relaxed);
}

void KoLevelDefinition::SetFollowsOrderedGems(bool enabled) noexcept {
    followsOrderedGems.store(enabled, std::memory_order_relaxed);
}

bool KoLevelDefinition::OrderedGemSince(const KoBoard& board, std::uint64_t counted,
                                        const KoGemGroup*& gem) const noexcept {
    // The pass before ended one step after the count, and this one started
    // one step later: nothing moved the stamp in between.
    const std::uint64_t stamp = PassStamp();
    if (stamp == 0 || _orderedGem.Stamp != stamp || counted + 2 != stamp || _orderedGem.Board != &board ||
        !followsOrderedGems.load(std::memory_order_relaxed))
        return false;
    gem = _orderedGem.Gem;
    return true;
}

void KoLevelDefinition::ProcessMoveResults(KoMoveResults* results, KoGameLogic& logic) {
    if (results == nullptr) return;
    // Taken out while in use, in case an event's work ever processes again.
    std::vector<KoMoveResults*> nodes = std::move(_flatNodes);
    results->GetFlattenedResultTree(nodes);
    struct Pass {
        KoLevelDefinition& Level;
        explicit Pass(KoLevelDefinition& level) : Level(level) {
            ++Level._passStamp;
            ++Level._passDepth;
        }
        ~Pass() {
            --Level._passDepth;
            ++Level._passStamp;
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
    };
    {
        const Pass pass(*this);
        // Within the pass only payloads and nested passes change the game,
        // and both move the stamp on: an event that was idle with a node
        // under the current stamp is idle with any node of a kind it does
        // not count, so it is not shown one. The first events of the table
        // are remembered, by identity, under the stamp they were idle with:
        // the stamps of this level never come again, so nothing from an
        // earlier pass is ever taken for this one.
        std::array<IdleEvent, kIdleEvents>& idle = _idleEvents;
        const std::size_t remembered =
            skipsIdleEvents.load(std::memory_order_relaxed) ? std::min(_namedEventTable.size(), idle.size()) : 0;
        // The kinds every active event is idle with under quietStamp (0: none).
        std::uint32_t quietKinds = 0;
        std::uint64_t quietStamp = 0;
        for (KoMoveResults* node : nodes) {
            const std::uint32_t kind = KoEventCondition::KindBit(node->GetKind());
            if ((quietKinds & kind) != 0 && quietStamp == _passStamp) continue;
            const std::uint64_t stamp = _passStamp;
            std::uint32_t quiet = _namedEventTable.size() <= remembered ? KoEventCondition::kEveryKind : 0;
            // An inactive event does nothing with a node; the table is read
            // afresh at each step, as an event's work may change it.
            for (std::size_t i = 0; i < _namedEventTable.size(); ++i) {
                KoGameEvent& event = *_namedEventTable[i];
                if (!event.Active) continue;
                if (i >= remembered) {
                    event.ProcessMoveResults(node, logic);
                    continue;
                }
                IdleEvent& known = idle[i];
                if (known.Event != &event || known.Stamp != _passStamp || (known.Kinds & kind) != 0) {
                    const std::uint32_t kinds = event.ProcessMoveResults(node, logic);
                    known = {&event, _passStamp, kinds};
                }
                quiet &= ~known.Kinds;
            }
            // A payload that ran or a switch applied ends what the events were idle with.
            quietKinds = quiet;
            quietStamp = _passStamp == stamp ? stamp : 0;
            if (!QueuedEventChanges.empty()) {
                ApplyQueuedEventChanges();
                quietStamp = 0;
            }
        }
    }
    nodes.clear();
    _flatNodes = std::move(nodes);
}

void KoLevelDefinition::ApplyQueuedEventChanges() {
    for (const EventStatus& change : QueuedEventChanges) {
        KoGameEvent* event = GetNamedEvent(change.EventName);
        if (event == nullptr) {
            VoDebug::LogError("Level {0}: event change skipped, no event named '{1}'", _levelName, change.EventName);
            continue;
        }
        event->Active = change.Enabled;
    }
    QueuedEventChanges.clear();
}
