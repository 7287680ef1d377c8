#pragma once
// A scripted event of a level (a tutorial step, a mid-level rule change or a
// goal): conditions that count the result nodes the level shows it, and
// payloads it runs when all of them are met.
//
//   std::shared_ptr<KoGameEvent> event = KoGameEvent::MakeFromConfig("Goal1", record, gems);
//   event->ProcessMoveResults(node, logic);   // the level definition does this per node
//
// The event owns its conditions (they count); the payload list holds no
// state and is shared with the event's lookahead copies.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KoConfigEvent;
class KoCopyContext;
class KoEventCondition;
class KoEventPayload;
class KoGameLogic;
class KoGemFactory;
class KoMoveResults;

class KoGameEvent : public std::enable_shared_from_this<KoGameEvent> {
public:
    using Conditions = std::vector<std::shared_ptr<KoEventCondition>>;
    using Payloads = std::vector<std::shared_ptr<const KoEventPayload>>;

    // A null payload list reads as empty.
    KoGameEvent(Conditions conditions, std::shared_ptr<const Payloads> payloads);
    KoGameEvent(const KoGameEvent&) = delete;
    KoGameEvent& operator=(const KoGameEvent&) = delete;
    ~KoGameEvent();

    // Conditions and payloads in list order; entries without a record are
    // skipped with a logged error. Filters take their pieces from the gem table.
    static std::shared_ptr<KoGameEvent> MakeFromConfig(const std::string& key, const KoConfigEvent& configEvent,
                                                       const KoGemFactory& gems);

    std::shared_ptr<KoGameEvent> MakeCopyForAI(KoCopyContext& originalsAndCopies) const;
    // Makes this event (an earlier copy of an event with as many conditions
    // of the same kinds) what MakeCopyForAI of source would make, reusing
    // its condition objects; false when they do not fit.
    bool ReuseAsCopyOf(const KoGameEvent& source);

    const Conditions& GetConditionEnumerator() const noexcept { return _conditions; }
    // By identity; -1 when absent.
    int GetIndexOfCondition(const KoEventCondition* condition) const;
    int GetNumberOfConditions() const noexcept { return static_cast<int>(_conditions.size()); }
    // Null outside the list.
    KoEventCondition* GetCondition(int index) const;
    int GetNumberOfPayloads() const noexcept { return static_cast<int>(_payloads->size()); }
    const KoEventPayload* GetPayload(int index) const;

    // The firing rule: every condition counts the node; when all are met the
    // payloads run, the conditions start again and the event is marked fired.
    // Returns the node kinds it must still be shown: every kind, unless it
    // did nothing with this node and would do nothing with a node of a kind
    // outside the returned ones (no condition counts it, none is met by
    // WasMet alone and no goal progress is recorded), for as long as no
    // condition counts a node and the game changes nowhere else.
    std::uint32_t ProcessMoveResults(KoMoveResults* node, KoGameLogic& logic);

    // The very event the logic's goal name names in its level. Within one
    // stretch of a results pass (one non-zero pass stamp) neither the goal's
    // name nor the level's table changes: the answer is worked out once.
    bool IsCurrentGoal(const KoGameLogic& logic) const;

    bool Active = true;
    // At most one firing per turn.
    bool LimitFiring = false;
    // Cleared for every event when a turn starts.
    bool FiredThisTurn = false;
    std::string Name;

private:
    Conditions _conditions;
    std::shared_ptr<const Payloads> _payloads;
    // IsCurrentGoal's last answer and the logic and pass stamp it holds for.
    mutable const KoGameLogic* _goalLogic = nullptr;
    mutable std::uint64_t _goalStamp = 0;
    mutable bool _isGoal = false;
};
