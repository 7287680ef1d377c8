/*
 * Builds level events from their config records and copies them for lookahead. A copy gets its own
 * conditions, because they hold progress, but shares the payload list, which is const. Copies are
 * either made fresh through the copy context or written over an existing event of the same shape.
 * Condition lists come from and return to a per-thread store, so their capacity is used again.
 */
#include "game/puzzle/level/KoGameEvent.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "game/config/KoConfigEvent.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoRecycledAllocator.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoEventConditionUnknown.h"
#include "game/puzzle/level/KoEventPayload.h"
#include "game/puzzle/level/KoLevelDefinition.h"

// A null payload list becomes an empty one, so later code can dereference _payloads without a
// test.
KoGameEvent::KoGameEvent(Conditions conditions, std::shared_ptr<const Payloads> payloads)
    : _conditions(std::move(conditions)),
      _payloads(payloads != nullptr ? std::move(payloads) : std::make_shared<const Payloads>()) {}

namespace {

// Condition lists of dropped lookahead copies, kept for their capacity.
using ConditionSpares = KoThreadSpares<KoGameEvent::Conditions, 64>;

}  // namespace

// A list without capacity has nothing worth keeping. Otherwise the conditions are released first,
// so that the spare list holds memory but keeps no condition alive.
KoGameEvent::~KoGameEvent() {
    if (_conditions.capacity() == 0) return;
    _conditions.clear();
    ConditionSpares::Give(std::move(_conditions));
}

std::shared_ptr<KoGameEvent> KoGameEvent::MakeFromConfig(const std::string& key, const KoConfigEvent& configEvent,
                                                         const KoGemFactory& gems) {
    Conditions conditions;
    const auto& conditionList = *configEvent.Conditions;
    for (int i = 0; i < conditionList.Count(); ++i) {
        const KoConfigEventConditionUnion* entry = conditionList.Item(i);
        const KoConfigEventCondition* record = entry != nullptr ? entry->UnionValue() : nullptr;
        std::shared_ptr<KoEventCondition> condition = record != nullptr ? record->MakeSceneObject(gems) : nullptr;
        // A null entry, an entry without a record and a record that builds nothing all end here.
        // The replacement also keeps condition indices equal to those in the config.
        if (condition == nullptr) {
            // Skipping it would leave the event met without it.
            const std::string type = entry != nullptr && !entry->ValueTypeId().IsNullOrUndefined()
                                         ? entry->ValueTypeId().Value().value_or("")
                                         : std::string("[none]");
            VoDebug::LogError("Event {0}: condition {1} of type '{2}' is not known here; the event is never met", key,
                              i, type);
            condition = std::make_shared<KoEventConditionUnknown>(type);
        }
        conditions.push_back(std::move(condition));
    }
    auto payloads = std::make_shared<Payloads>();
    const auto& payloadList = *configEvent.Payloads;
    for (int i = 0; i < payloadList.Count(); ++i) {
        const KoConfigEventPayloadUnion* entry = payloadList.Item(i);
        const KoConfigEventPayload* record = entry != nullptr ? entry->UnionValue() : nullptr;
        std::shared_ptr<const KoEventPayload> payload = record != nullptr ? record->MakeSceneObject() : nullptr;
        // Unlike a condition, a missing payload is dropped, so later ones move down: with records
        // 0, 1, 2 and 1 empty, record 2 becomes payload 1.
        if (payload == nullptr) {
            VoDebug::LogError("Event {0} skips payload {1}: it holds no payload record", key, i);
            continue;
        }
        payloads->push_back(std::move(payload));
    }
    auto event = std::make_shared<KoGameEvent>(std::move(conditions), std::move(payloads));
    event->Active = configEvent.Active->Value();
    event->LimitFiring = configEvent.LimitFiring->Value();
    event->Name = key;
    return event;
}

std::shared_ptr<KoGameEvent> KoGameEvent::MakeCopyForAI(KoCopyContext& originalsAndCopies) const {
    // An event already copied in this context yields that same copy, so everything that refers to
    // it ends up at one object.
    if (KoGameEvent* found = originalsAndCopies.Find<KoGameEvent>(this)) return found->shared_from_this();
    Conditions conditions;
    ConditionSpares::Take(conditions);
    conditions.reserve(_conditions.size());
    for (const auto& condition : _conditions) conditions.push_back(condition->MakeCopyForAI(originalsAndCopies));
    auto copy = KoMakeRecycledShared<KoGameEvent>(std::move(conditions), _payloads);
    copy->Active = Active;
    copy->LimitFiring = LimitFiring;
    copy->Name = Name;
    copy->FiredThisTurn = FiredThisTurn;
    // The context is handed a bare pointer; the caller must keep the returned copy alive while the
    // context may still look it up.
    originalsAndCopies.Add<KoGameEvent>(this, copy.get());
    return copy;
}

// Overwrites this event in place. The conditions must match in number and each must accept its
// counterpart. On false, earlier conditions may already be overwritten: if index 1 refuses, index
// 0 has been rewritten. The caller must then not use this event as the copy.
bool KoGameEvent::ReuseAsCopyOf(const KoGameEvent& source) {
    if (_conditions.size() != source._conditions.size()) return false;
    for (std::size_t i = 0; i < _conditions.size(); ++i) {
        if (!_conditions[i]->ReuseAsCopyOf(*source._conditions[i])) return false;
    }
    _payloads = source._payloads;
    Active = source.Active;
    LimitFiring = source.LimitFiring;
    Name = source.Name;
    FiredThisTurn = source.FiredThisTurn;
    // A reused level starts its pass stamps again.
    _goalLogic = nullptr;
    _goalStamp = 0;
    return true;
}

// Compares addresses, not contents, so a condition of a lookahead copy is not found in the
// original event; the answer is then -1.
int KoGameEvent::GetIndexOfCondition(const KoEventCondition* condition) const {
    for (std::size_t i = 0; i < _conditions.size(); ++i) {
        if (_conditions[i].get() == condition) return static_cast<int>(i);
    }
    return -1;
}

KoEventCondition* KoGameEvent::GetCondition(int index) const {
    // The test is done on the signed index, before the cast would turn -1 into a huge value. A
    // failed GetIndexOfCondition can thus be passed straight in and gives null.
    if (index < 0 || index >= GetNumberOfConditions()) return nullptr;
    return _conditions[static_cast<std::size_t>(index)].get();
}

// The index counts the payloads that were kept, not the config records; out of range gives null.
const KoEventPayload* KoGameEvent::GetPayload(int index) const {
    if (index < 0 || index >= GetNumberOfPayloads()) return nullptr;
    return (*_payloads)[static_cast<std::size_t>(index)].get();
}
