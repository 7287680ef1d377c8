// The conditions and payloads that read or write the player's record or send
// analytics. They act only in the player's own attempt (ReallyPlaying), so
// previews, lookahead copies and the level simulator never depend on or
// change saved data nor send analytics.

#include <algorithm>
#include <cctype>
#include <typeinfo>

#include "engine/config/containers/VoJsonDictionary.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoMilestones.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/level/KoEventConditionGetVariable.h"
#include "game/puzzle/level/KoEventConditionTrickCount.h"
#include "game/puzzle/level/KoEventPayloadGrantTricks.h"
#include "game/puzzle/level/KoEventPayloadSendCustomAnalytics.h"
#include "game/puzzle/level/KoEventPayloadSetVariable.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"

namespace {

// The player's record, only while the logic is the player's own attempt.
KoPlayerData* RealPlayer(const KoGameLogic* logic) {
    // A null logic and a logic that is not the player's own attempt give the same null. Callers
    // must therefore test the result: conditions then count as unmet and payloads do nothing.
    if (logic == nullptr || !logic->ReallyPlaying) return nullptr;
    return KoPlayerManager::Data();
}

std::string Lower(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

std::shared_ptr<KoEventCondition> KoEventConditionGetVariable::MakeCopyForAI(KoCopyContext& originalsAndCopies) const {
    if (auto found = FindCopy(originalsAndCopies)) return found;
    return RecordCopy(originalsAndCopies, KoMakeRecycledShared<KoEventConditionGetVariable>(_variableName, _value));
}

bool KoEventConditionGetVariable::ReuseAsCopyOf(const KoEventCondition& source) {
    // The types must match exactly, since the static_cast below relies on it. A false return
    // leaves this object's fields as they were.
    if (typeid(*this) != typeid(source)) return false;
    const auto& from = static_cast<const KoEventConditionGetVariable&>(source);
    // These are the same fields MakeCopyForAI passes to the constructor. A field added to the
    // class has to be carried over in both places, or a reused copy would keep its former value.
    _variableName = from._variableName;
    _value = from._value;
    return true;
}

bool KoEventConditionGetVariable::WasMet(const KoGameLogic* logic) const {
    const KoPlayerData* player = RealPlayer(logic);
    if (player == nullptr) return false;
    // Comparing with _value lets one condition ask both questions: with _value false it is met
    // while the flag is not completed. Outside the player's attempt neither form is met, because
    // of the return above.
    return player->TutorialFlags->IsCompleted(_variableName) == _value;
}

std::string KoEventConditionGetVariable::GetGoalText(float, bool, const KoConfigViewTable*) const {
    return "Is variable " + _variableName + " " + (_value ? " set?" : " unset?");
}

std::shared_ptr<KoEventCondition> KoEventConditionTrickCount::MakeCopyForAI(KoCopyContext& originalsAndCopies) const {
    if (auto found = FindCopy(originalsAndCopies)) return found;
    return RecordCopy(originalsAndCopies,
                      KoMakeRecycledShared<KoEventConditionTrickCount>(_trickType, _comparator, _value));
}

bool KoEventConditionTrickCount::ReuseAsCopyOf(const KoEventCondition& source) {
    // As with the variable condition, only an object of the very same type may be refilled; for
    // another type nothing is changed.
    if (typeid(*this) != typeid(source)) return false;
    const auto& from = static_cast<const KoEventConditionTrickCount&>(source);
    _trickType = from._trickType;
    _comparator = from._comparator;
    _value = from._value;
    return true;
}

bool KoEventConditionTrickCount::WasMet(const KoGameLogic* logic) const {
    const KoPlayerData* player = RealPlayer(logic);
    if (player == nullptr) return false;
    const ConsumableType tool = _trickType == TrickType::Hammer ? ConsumableType::Hammer : ConsumableType::Shifter;
    return KoCompareCount(_comparator, player->GetPowerupTotal(tool), _value);
}

std::string KoEventConditionTrickCount::GetGoalText(float, bool, const KoConfigViewTable*) const {
    return "Does player have " + VoEnumToText(_comparator) + " " + std::to_string(_value) + " " +
           VoEnumToText(_trickType);
}

void KoEventPayloadGrantTricks::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    KoPlayerData* player = RealPlayer(&logic);
    if (player == nullptr) return;
    ConsumableType tool;
    // Trick types without a matching consumable leave the method here, so tool has a value
    // whenever the grant below is reached.
    switch (_trickType) {
        case TrickType::Hammer: tool = ConsumableType::Hammer; break;
        case TrickType::Shifter: tool = ConsumableType::Shifter; break;
        default: return;
    }
    const KoProgressSpot* spot = logic.CurrentSpot();
    // Only the main sequence has level numbers. Level 12 there is reported as "level12" with its
    // lower-cased config file name as the key; every other mode, or no spot, reports plain "level"
    // and an empty key.
    const bool mainSequence = spot != nullptr && spot->Mode() == KoProgressSpot::GameMode::MainSequence;
    const std::string location = mainSequence ? "level" + std::to_string(spot->LevelNumber()) : "level";
    const std::string levelKey = mainSequence ? Lower(spot->GetConfigFileName()) : std::string();
    // The local shared pointer keeps the dictionary alive while AddPowerups works with the raw
    // pointer taken from it.
    const std::shared_ptr<VoJsonDictionary> levelData = logic.GetLevelAnalyticsData();
    player->AddPowerups(tool, _deltaTricks, location, levelKey, true, levelData.get(), 0);
}

void KoEventPayloadSetVariable::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    KoPlayerData* player = RealPlayer(&logic);
    if (player == nullptr) return;
    // This payload can only set the flag, not clear it. A KoEventConditionGetVariable with the
    // same name reads it back through IsCompleted.
    player->TutorialFlags->SetCompleted(_variableName);
}

void KoEventPayloadSendCustomAnalytics::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    // Previews and simulations are not the player's game either.
    if (logic.AnalyticsDisabled() || !logic.ReallyPlaying) return;
    // Held in a local so that the raw pointer handed to LogCustomEvent stays valid for the whole
    // call.
    const std::shared_ptr<VoJsonDictionary> levelData = logic.GetLevelAnalyticsData();
    KoAnalytics::Instance()->LogCustomEvent(_eventName, levelData.get());
}
