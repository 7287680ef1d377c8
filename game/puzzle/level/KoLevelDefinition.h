#pragma once
// The runtime form of one level config: the mix names that fill the board
// and the reels, the level's gem mixes, events and patterns by name, and the
// event switches requested while results are being processed. Every rules
// step hands its result tree to ProcessMoveResults, which shows each node,
// in time order, to every event.
//
//   std::shared_ptr<KoLevelDefinition> level = KoLevelDefinition::MakeFromConfig(config, gems);
//   level->ProcessMoveResults(tree, logic);
//
// Lookups are linear: a level holds a handful of each. Names are unique per
// table; adding an item replaces the item of the same name.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KoBoard;
class KoConfigLevel;
class KoCopyContext;
class KoGameEvent;
class KoGameLogic;
class KoGemFactory;
class KoGemGroup;
class KoGemMix;
class KoMoveResults;
class KoPattern;

class KoLevelDefinition : public std::enable_shared_from_this<KoLevelDefinition> {
public:
    using MixNames = std::shared_ptr<const std::vector<std::string>>;

    // An event switch that an event payload asked for.
    struct EventStatus {
        std::string EventName;
        bool Enabled = false;
    };

    KoLevelDefinition();

private:
    struct EmptyForCopy {};

public:
    // For MakeCopyForAI: no tables of its own, the copy shares its source's.
    explicit KoLevelDefinition(EmptyForCopy) : _shape(0), _isCopy(true) {}
    KoLevelDefinition(const KoLevelDefinition&) = delete;
    KoLevelDefinition& operator=(const KoLevelDefinition&) = delete;
    ~KoLevelDefinition();

    // Mixes, events and patterns in the order of the config's tables, then
    // the mix-name lists. Pieces of templates and filters come from the gem table.
    static std::shared_ptr<KoLevelDefinition> MakeFromConfig(const KoConfigLevel& config, const KoGemFactory& gems);

    // Mixes and events are copied through the map (their flags and counts
    // are the copy's own); name lists and patterns are shared. A copy of
    // these same tables that was released on this thread is made the copy
    // again: its objects take the source's state instead of being built.
    std::shared_ptr<KoLevelDefinition> MakeCopyForAI(KoCopyContext& originalsAndCopies) const;

    // Starts the loads of what a copy of this level reads (the level's own
    // fields, its mixes and events), so that they arrive while the copy
    // does other work; the events' conditions follow once the events are in.
    void PrefetchForCopy() const noexcept;
    void PrefetchConditionsForCopy() const noexcept;

    // Drops the reference. A lookahead copy that nothing else holds is kept
    // on the thread (a few at a time) for the next copy of the same tables.
    static void Release(std::shared_ptr<KoLevelDefinition>& definition) noexcept;

    // A null item is refused.
    void AddNamedMix(std::shared_ptr<KoGemMix> mix);
    void AddNamedEvent(std::shared_ptr<KoGameEvent> event);
    void AddNamedPattern(std::shared_ptr<const KoPattern> pattern);
    // The first item of that name, or null.
    KoGemMix* GetNamedMix(const std::string& name) const;
    KoGameEvent* GetNamedEvent(const std::string& name) const;
    // Whether GetNamedEvent of the event's name finds this very event.
    bool FindsByName(const KoGameEvent& event) const noexcept;
    const KoPattern* GetNamedPattern(const std::string& name) const;
    int GetNamedPatternCount() const noexcept { return static_cast<int>(_namedPatternTable->size()); }
    int GetNamedEventCount() const noexcept { return static_cast<int>(_namedEventTable.size()); }
    // Null outside the table.
    const KoPattern* GetPattern(int index) const;
    KoGameEvent* GetEvent(int index) const;
    int GetNamedMixCount() const noexcept { return static_cast<int>(_namedMixTable.size()); }
    KoGemMix* GetMix(int index) const;

    const MixNames& BoardMixes() const noexcept { return _boardMixes; }
    const MixNames& ReelMixes() const noexcept { return _reelMixes; }

    // Events limited to one firing per turn may fire again.
    void ProcessTurnStart();
    // Every node of the tree, in time order, to every event in table order;
    // the queued event switches apply after each node. Results the events
    // attach meanwhile are not shown to them.
    void ProcessMoveResults(KoMoveResults* results, KoGameLogic& logic);
    // Whether ProcessMoveResults passes over events that a node's kind
    // leaves as they are (on by default; off shows every node to every
    // active event, for comparing both).
    static void SetSkipsIdleEvents(bool enabled) noexcept;

    // Applied after each processed node; empty outside ProcessMoveResults.
    std::vector<EventStatus> QueuedEventChanges;

    // Within ProcessMoveResults the board changes only through event
    // payloads: the stamp is one value from the start of a pass until a
    // payload runs or a nested pass starts or ends, and 0 outside a pass.
    // What a condition counted on the board under one non-zero stamp (and
    // one board revision) still holds under it.
    std::uint64_t PassStamp() const noexcept { return _passDepth > 0 ? _passStamp : 0; }
    // Payloads may change the board: the stamp moves on.
    void PayloadRan() noexcept { ++_passStamp; }
    // Between the pass that just ended and the next one, nothing changed but
    // one gem added to an order of the board (null: none): a count of the
    // board's groups and orders made at the end of that pass holds for the
    // next with the gem's share added.
    void NoteOrderedGem(const KoBoard& board, const KoGemGroup* gem) noexcept {
        _orderedGem = {&board, gem, _passStamp + 1};
    }
    // Whether the pass under way is one so noted, and the count made under
    // stamp `counted` was the last thing of the pass before (its stamp did
    // not move after it); gem is then the one added.
    bool OrderedGemSince(const KoBoard& board, std::uint64_t counted, const KoGemGroup*& gem) const noexcept;
    // Whether OrderedGemSince ever answers true (on by default; off has
    // every count made afresh, for comparing both).
    static void SetFollowsOrderedGems(bool enabled) noexcept;

private:
    using Patterns = std::vector<std::shared_ptr<const KoPattern>>;

    void ApplyQueuedEventChanges();
    // Makes this released copy what a new copy of source would be; false
    // when its objects do not fit (it is then dropped).
    bool ReuseAsCopyOf(const KoLevelDefinition& source);
    // Unique in the process, renewed whenever a table changes: copies of
    // tables with the same shape hold objects of the same kinds, in the
    // same places.
    static std::uint64_t NewShape() noexcept;

    MixNames _boardMixes;
    MixNames _reelMixes;
    std::vector<std::shared_ptr<KoGemMix>> _namedMixTable;
    std::vector<std::shared_ptr<KoGameEvent>> _namedEventTable;
    std::shared_ptr<Patterns> _namedPatternTable;
    // For log lines.
    std::string _levelName;
    // Reused between calls so processing allocates nothing in steady state.
    std::vector<KoMoveResults*> _flatNodes;
    // An event that did nothing with a node of a kind outside Kinds while
    // the pass stamp was Stamp (see ProcessMoveResults).
    struct IdleEvent {
        const KoGameEvent* Event = nullptr;
        std::uint64_t Stamp = 0;
        std::uint32_t Kinds = 0;
    };
    static constexpr std::size_t kIdleEvents = 16;
    std::array<IdleEvent, kIdleEvents> _idleEvents{};
    std::uint64_t _passStamp = 1;
    int _passDepth = 0;
    // The last NoteOrderedGem, for the pass stamped Stamp.
    struct OrderedGem {
        const KoBoard* Board = nullptr;
        const KoGemGroup* Gem = nullptr;
        std::uint64_t Stamp = 0;
    };
    OrderedGem _orderedGem;
    std::uint64_t _shape = NewShape();
    bool _isCopy = false;
};
