// The runtime conditions and payloads that event records build when a level
// is loaded.

#include "engine/core/base/VoDebug.h"
#include "game/config/KoConfigEventCondition.h"
#include "game/config/KoConfigEventOverrideBurst.h"
#include "game/config/KoConfigEventOverrideLaser.h"
#include "game/config/KoConfigEventOverrideReels.h"
#include "game/config/KoConfigEventPayloadApplyBoosts.h"
#include "game/config/KoConfigEventPayloadDelayBoosts.h"
#include "game/config/KoConfigEventPayloadEnableUI.h"
#include "game/config/KoConfigEventPayloadEvent.h"
#include "game/config/KoConfigEventPayloadGemMix.h"
#include "game/config/KoConfigEventPayloadGrantTricks.h"
#include "game/config/KoConfigEventPayloadHilight.h"
#include "game/config/KoConfigEventPayloadOverrideBoardCentering.h"
#include "game/config/KoConfigEventPayloadOverrideHint.h"
#include "game/config/KoConfigEventPayloadOverrideMatchSize.h"
#include "game/config/KoConfigEventPayloadOverrideShootSpeed.h"
#include "game/config/KoConfigEventPayloadQueueGoal.h"
#include "game/config/KoConfigEventPayloadQueuePattern.h"
#include "game/config/KoConfigEventPayloadRunAnimation.h"
#include "game/config/KoConfigEventPayloadSendCustomAnalytics.h"
#include "game/config/KoConfigEventPayloadSetInfiniteMoves.h"
#include "game/config/KoConfigEventPayloadSetInfiniteTricks.h"
#include "game/config/KoConfigEventPayloadSetVariable.h"
#include "game/config/KoConfigEventPayloadTalkBubble.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/level/KoEventConditionDelay.h"
#include "game/puzzle/level/KoEventConditionEmitCount.h"
#include "game/puzzle/level/KoEventConditionFillBoardWithGems.h"
#include "game/puzzle/level/KoEventConditionGetGem.h"
#include "game/puzzle/level/KoEventConditionGetVariable.h"
#include "game/puzzle/level/KoEventConditionLevelStart.h"
#include "game/puzzle/level/KoEventConditionPopulation.h"
#include "game/puzzle/level/KoEventConditionShifterUsed.h"
#include "game/puzzle/level/KoEventConditionSpinButtonEnabled.h"
#include "game/puzzle/level/KoEventConditionTrickCount.h"
#include "game/puzzle/level/KoEventConditionUIAction.h"
#include "game/puzzle/level/KoEventPayloadApplyBoosts.h"
#include "game/puzzle/level/KoEventPayloadDelayBoosts.h"
#include "game/puzzle/level/KoEventPayloadEnableUI.h"
#include "game/puzzle/level/KoEventPayloadEvent.h"
#include "game/puzzle/level/KoEventPayloadGemMix.h"
#include "game/puzzle/level/KoEventPayloadGrantTricks.h"
#include "game/puzzle/level/KoEventPayloadHilight.h"
#include "game/puzzle/level/KoEventPayloadOverrideBoardCentering.h"
#include "game/puzzle/level/KoEventPayloadOverrideBurst.h"
#include "game/puzzle/level/KoEventPayloadOverrideHint.h"
#include "game/puzzle/level/KoEventPayloadOverrideLaser.h"
#include "game/puzzle/level/KoEventPayloadOverrideMatchSize.h"
#include "game/puzzle/level/KoEventPayloadOverrideReels.h"
#include "game/puzzle/level/KoEventPayloadOverrideShootSpeed.h"
#include "game/puzzle/level/KoEventPayloadQueueGoal.h"
#include "game/puzzle/level/KoEventPayloadQueuePattern.h"
#include "game/puzzle/level/KoEventPayloadRunAnimation.h"
#include "game/puzzle/level/KoEventPayloadSendCustomAnalytics.h"
#include "game/puzzle/level/KoEventPayloadSetInfiniteMoves.h"
#include "game/puzzle/level/KoEventPayloadSetInfiniteTricks.h"
#include "game/puzzle/level/KoEventPayloadSetVariable.h"
#include "game/puzzle/level/KoEventPayloadTalkBubble.h"

namespace {

// An undefined text reads as the empty one.
std::string Text(const VoReadOnlyString& value) { return value.Value().value_or(std::string()); }

// The defined points in list order.
std::shared_ptr<const std::vector<VoPointInt2d>> Points(const VoList<KoConfigPointInt2d>& list) {
    // Filled through a pointer to a mutable vector, then returned as pointer to const, so whoever
    // receives the list can share it but not change it. The pointer is never null: an empty config
    // list gives an empty vector.
    auto points = std::make_shared<std::vector<VoPointInt2d>>();
    for (int i = 0; i < list.Count(); ++i) {
        // Item can give null for an undefined entry, and such entries are dropped without leaving
        // a gap. Of three entries with the middle one undefined, two points come back, and the
        // third entry sits at index 1. Indexes into the result therefore need not match indexes
        // into the config list.
        if (const KoConfigPointInt2d* point = list.Item(i)) points->push_back(point->MakeSceneObject());
    }
    return points;
}

// The step shared by the conditions that match gems. It needs the gem factory, which is why the
// conditions' MakeSceneObject takes one while the payloads' does not. Nothing is kept between
// calls, so two conditions with equal filters each go through MakeFromConfig.
std::shared_ptr<const KoGemFilter> FilterOf(const KoConfigFilter& filter, const KoGemFactory& gems) {
    return KoGemFilter::MakeFromConfig(filter, gems);
}

}  // namespace

// --- conditions ---------------------------------------------------------------------------

std::shared_ptr<KoEventCondition> KoConfigEventCondition::MakeSceneObject(const KoGemFactory&) const { return nullptr; }

// The base version returns null, so a condition type yields a runtime object only through an
// override like this one. This one has no settings to read: the record's type alone says
// everything, and the factory goes unused.
std::shared_ptr<KoEventCondition> KoConfigEventConditionLevelStart::MakeSceneObject(const KoGemFactory&) const {
    return std::make_shared<KoEventConditionLevelStart>();
}

// The filter is resolved against the gem factory at build time, so the runtime condition receives
// a finished KoGemFilter instead of config. The required count goes before the comparator here;
// KoConfigEventConditionTrickCount passes them the other way round.
std::shared_ptr<KoEventCondition> KoConfigEventConditionGetGem::MakeSceneObject(const KoGemFactory& gems) const {
    return std::make_shared<KoEventConditionGetGem>(FilterOf(*Filter, gems), Requirement->Value(), Comparator->Value());
}

// Takes a filter but neither a requirement nor a comparator, unlike the two gem conditions around
// it that also filter.
std::shared_ptr<KoEventCondition> KoConfigEventConditionFillBoardWithGems::MakeSceneObject(
    const KoGemFactory& gems) const {
    return std::make_shared<KoEventConditionFillBoardWithGems>(FilterOf(*Filter, gems));
}

// Works from a mix name instead of a gem filter, so the factory is not needed. A record without a
// MixName still builds a condition, with the empty string as its name; nothing is refused here.
std::shared_ptr<KoEventCondition> KoConfigEventConditionEmitCount::MakeSceneObject(const KoGemFactory&) const {
    return std::make_shared<KoEventConditionEmitCount>(Text(*MixName), Requirement->Value(), Comparator->Value());
}

// Passes the same three arguments in the same order as KoConfigEventConditionGetGem. Only the
// runtime class differs, so a change to how one is configured probably has to be weighed for the
// other.
std::shared_ptr<KoEventCondition> KoConfigEventConditionPopulation::MakeSceneObject(const KoGemFactory& gems) const {
    return std::make_shared<KoEventConditionPopulation>(FilterOf(*Filter, gems), Requirement->Value(),
                                                        Comparator->Value());
}

std::shared_ptr<KoEventCondition> KoConfigEventConditionDelay::MakeSceneObject(const KoGemFactory&) const {
    return std::make_shared<KoEventConditionDelay>(Delay->Value());
}

// The squares arrive as a list that may be empty but is never null, so a record with no squares is
// told apart by the list's size and not by a null check.
std::shared_ptr<KoEventCondition> KoConfigEventConditionUIAction::MakeSceneObject(const KoGemFactory&) const {
    return std::make_shared<KoEventConditionUIAction>(ActionType->Value(), Points(*BoardSquares));
}

std::shared_ptr<KoEventCondition> KoConfigEventConditionSpinButtonEnabled::MakeSceneObject(const KoGemFactory&) const {
    return std::make_shared<KoEventConditionSpinButtonEnabled>();
}

std::shared_ptr<KoEventCondition> KoConfigEventConditionShifterUsed::MakeSceneObject(const KoGemFactory&) const {
    return std::make_shared<KoEventConditionShifterUsed>();
}

// HasSeen is handed on as it stands; the variable itself is not looked up while the level is being
// built. An undefined name becomes the empty string.
std::shared_ptr<KoEventCondition> KoConfigEventConditionGetVariable::MakeSceneObject(const KoGemFactory&) const {
    return std::make_shared<KoEventConditionGetVariable>(Text(*VariableName), HasSeen->Value());
}

// Comparator comes before Requirement here, the reverse of the gem, emit and population
// conditions. Keep that in mind when copying a call from one of them.
std::shared_ptr<KoEventCondition> KoConfigEventConditionTrickCount::MakeSceneObject(const KoGemFactory&) const {
    return std::make_shared<KoEventConditionTrickCount>(TrickType->Value(), Comparator->Value(), Requirement->Value());
}

// --- payloads -----------------------------------------------------------------------------

std::shared_ptr<KoEventPayload> KoConfigEventPayload::MakeSceneObject() const { return nullptr; }

// As with conditions, the base payload builds null and each concrete type overrides it. Building
// only captures the settings; the mix is not touched at this point.
std::shared_ptr<KoEventPayload> KoConfigEventPayloadGemMix::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadGemMix>(Text(*MixName), Activated->Value());
}

// Carries the target event as a name, not as a pointer to another event. The name is not checked
// here, so a misspelt one still builds a payload.
std::shared_ptr<KoEventPayload> KoConfigEventPayloadEvent::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadEvent>(Text(*EventName), Activated->Value());
}

std::shared_ptr<KoEventPayload> KoConfigEventPayloadQueueGoal::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadQueueGoal>(Text(*GoalEventName), Present->Value());
}

// Four separate numbers become two points: OffsetX 2 and OffsetY -1 make VoPointInt2d(2, -1), and
// the screen shift is made the same way. Both points have the same type, so swapping them would
// still compile; the offset must stay first.
std::shared_ptr<KoEventPayload> KoConfigEventPayloadQueuePattern::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadQueuePattern>(
        Text(*PatternName), Phase->Value(), VoPointInt2d(OffsetX->Value(), OffsetY->Value()),
        VoPointInt2d(ScreenShiftX->Value(), ScreenShiftY->Value()), TargetBoard->Value(), TransitionTime->Value(),
        EaseIn->Value(), EaseOut->Value());
}

// Only the name is passed on. The record has no value to go with it here, in contrast to
// KoConfigEventConditionGetVariable, which pairs a name with HasSeen.
std::shared_ptr<KoEventPayload> KoConfigEventPayloadSetVariable::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadSetVariable>(Text(*VariableName));
}

std::shared_ptr<KoEventPayload> KoConfigEventPayloadSendCustomAnalytics::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadSendCustomAnalytics>(Text(*EventName));
}

// The trick type comes first here but last in KoConfigEventPayloadSetInfiniteTricks.
std::shared_ptr<KoEventPayload> KoConfigEventPayloadGrantTricks::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadGrantTricks>(TrickType->Value(), DeltaTricks->Value());
}

std::shared_ptr<KoEventPayload> KoConfigEventPayloadSetInfiniteMoves::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadSetInfiniteMoves>(Infinite->Value());
}

std::shared_ptr<KoEventPayload> KoConfigEventPayloadSetInfiniteTricks::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadSetInfiniteTricks>(Infinite->Value(), TrickType->Value());
}

std::shared_ptr<KoEventPayload> KoConfigEventPayloadDelayBoosts::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadDelayBoosts>(Delay->Value());
}

std::shared_ptr<KoEventPayload> KoConfigEventPayloadApplyBoosts::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadApplyBoosts>();
}

// The burst is passed as what Shared() gives, with no conversion to a runtime type, unlike the
// laser's target below.
std::shared_ptr<KoEventPayload> KoConfigEventOverrideBurst::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadOverrideBurst>(Mode->Value(), NewBurst.Shared());
}

// The target is converted by its own MakeSceneObject before the payload is made. This happens
// whatever Mode says, so the mode does not save the conversion.
std::shared_ptr<KoEventPayload> KoConfigEventOverrideLaser::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadOverrideLaser>(Mode->Value(), NewTarget->MakeSceneObject());
}

std::shared_ptr<KoEventPayload> KoConfigEventOverrideReels::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadOverrideReels>(ReelPattern.Shared(), SpinNow->Value());
}

// Time and position have separate modes, so one can be overridden without the other. Both values
// are read and passed in any case; no choice between them is made here.
std::shared_ptr<KoEventPayload> KoConfigEventPayloadOverrideHint::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadOverrideHint>(TimeMode->Value(), PositionMode->Value(),
                                                        OverriddenTime->Value(), OverriddenPosition->MakeSceneObject());
}

// NewSize is passed along with the mode even where the mode might not call for it; interpreting
// the pair is left to the runtime payload.
std::shared_ptr<KoEventPayload> KoConfigEventPayloadOverrideMatchSize::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadOverrideMatchSize>(Mode->Value(), NewSize->Value());
}

std::shared_ptr<KoEventPayload> KoConfigEventPayloadOverrideShootSpeed::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadOverrideShootSpeed>(Mode->Value(), NewSpeed->Value());
}

// The last argument is fixed at zero: no config field feeds it, so a level's author cannot change
// it from the record.
std::shared_ptr<KoEventPayload> KoConfigEventPayloadOverrideBoardCentering::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadOverrideBoardCentering>(Mode->Value(), OverriddenX->Value(),
                                                                  OverriddenY->Value(), 0.0f);
}

// Squares go through the same Points helper as the UI action condition, so undefined entries are
// dropped here too and the list is never null.
std::shared_ptr<KoEventPayload> KoConfigEventPayloadEnableUI::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadEnableUI>(Element->Value(), Points(*BoardSquares), NewState->Value(),
                                                    Phase->Value());
}

// The parameters travel as one shared object instead of being unpacked field by field, so a new
// field in them needs no change to this call. The talk bubble below works the same way.
std::shared_ptr<KoEventPayload> KoConfigEventPayloadHilight::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadHilight>(HilightParameters.Shared(), Phase->Value());
}

std::shared_ptr<KoEventPayload> KoConfigEventPayloadTalkBubble::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadTalkBubble>(BubbleParameters.Shared(), Phase->Value());
}

// Phase leads the arguments here, while the UI, highlight and talk bubble payloads take it last.
// The argument order follows the runtime constructor, so check it there before adding a field.
std::shared_ptr<KoEventPayload> KoConfigEventPayloadRunAnimation::MakeSceneObject() const {
    return std::make_shared<KoEventPayloadRunAnimation>(Phase->Value(), Index->Value(), Scene->Value(),
                                                        WaitForPrevious->Value(), UpdateTrickType->Value(),
                                                        DeltaForDisplay->Value());
}
