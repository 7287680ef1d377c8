// What the payload kinds of level events do when their event fires.

#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/board/KoRecycledAllocator.h"
#include "game/puzzle/level/KoEventPayloadApplyBoosts.h"
#include "game/puzzle/level/KoEventPayloadDelayBoosts.h"
#include "game/puzzle/level/KoEventPayloadEnableUI.h"
#include "game/puzzle/level/KoEventPayloadEvent.h"
#include "game/puzzle/level/KoEventPayloadGemMix.h"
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
#include "game/puzzle/level/KoEventPayloadSetInfiniteMoves.h"
#include "game/puzzle/level/KoEventPayloadSetInfiniteTricks.h"
#include "game/puzzle/level/KoEventPayloadTalkBubble.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"

// Turns fired level events into changes of the game logic: each payload's Run writes its stored
// settings into public fields of the KoGameLogic it is given and keeps no state of its own. Some
// payloads set a switch or value at once, where a later payload overwrites an earlier one. Others
// append to a list chosen by their phase, which keeps the order of firing. Named mixes, events and
// queued event changes are reached through the logic's level definition.
void KoEventPayloadApplyBoosts::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    logic.ApplyBoostsNow = true;
}

// Sets the value outright and does not add to it, so of two such payloads the later one wins.
void KoEventPayloadDelayBoosts::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    logic.DelayBoosts = _delay;
}

// A null list of squares is replaced by an empty one, so the code that receives the change can go
// through the squares without a null check. The null test is evaluated before the move, so it
// still sees the argument as it was passed.
KoEventPayloadEnableUI::KoEventPayloadEnableUI(UIType element, Squares boardSquares,
                                               KoGameLogic::UIElementState newState, Phase phase)
    : _element(element),
      _boardSquares(boardSquares != nullptr ? std::move(boardSquares)
                                            : std::make_shared<const std::vector<VoPointInt2d>>()),
      _newState(newState),
      _phase(phase) {}

// Nothing is enabled or disabled here; the change only joins the list of its phase. Several
// changes to the same element all stay in the list, in the order their events fired.
void KoEventPayloadEnableUI::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    switch (_phase) {
        case Phase::WaitForAction:
            logic.UIChanges_WaitForAction.emplace_back(_element, _boardSquares, _newState);
            break;
        case Phase::GoalPresent: logic.UIChanges_GoalPresent.emplace_back(_element, _boardSquares, _newState); break;
    }
}

void KoEventPayloadEvent::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    // Applied by the level definition once every event has seen the node.
    std::vector<KoLevelDefinition::EventStatus>& changes = logic.LevelDefinition().QueuedEventChanges;
    // Zero capacity means that the list has never held storage, and so that it is empty, so
    // swapping in a spare list loses no queued change. reserve then allocates only if the spare
    // has room for fewer than four.
    if (changes.capacity() == 0) {
        KoThreadSpares<std::vector<KoLevelDefinition::EventStatus>, 8>::Take(changes);
        changes.reserve(4);
    }
    changes.push_back({_eventName, _activatedState});
}

// Takes effect at once, unlike the queued change of an event's state. An unknown mix name is
// logged and skipped, and the level goes on with its mixes unchanged.
void KoEventPayloadGemMix::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    KoGemMix* mix = logic.LevelDefinition().GetNamedMix(_mixName);
    if (mix == nullptr) {
        VoDebug::LogError("Gem mix payload names no mix of the level: '{0}'", _mixName);
        return;
    }
    mix->Active = _activatedState;
}

// Each phase has its own list of slides. The slide goes to the end, so slides of one phase keep
// the order in which their events fired.
void KoEventPayloadHilight::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    switch (_phase) {
        case Phase::UIAction: logic.DimmerSlides_UIAction.push_back(_hilightSlide); break;
        case Phase::GoalDismiss: logic.DimmerSlides_GoalDismiss.push_back(_hilightSlide); break;
        case Phase::WaitForAction: logic.DimmerSlides_WaitForAction.push_back(_hilightSlide); break;
        case Phase::GoalAdvancementDone: logic.DimmerSlides_GoalAdvancementDone.push_back(_hilightSlide); break;
    }
}

void KoEventPayloadTalkBubble::Run(KoMoveResults*, const std::string& eventName, KoGameLogic& logic) const {
    // Bubble and event name go into two lists that belong together by index: the third bubble's
    // event name is at index 2 of the names. Code that adds to or removes from one list must do
    // the same to the other, or later bubbles get the name of a different event.
    auto queue = [&](KoGameLogic::SharedRecords<KoConfigTalkBubble>& bubbles, std::vector<std::string>& names) {
        bubbles.push_back(_talkBubble);
        names.push_back(eventName);
    };
    switch (_phase) {
        case Phase::UIAction: queue(logic.TalkBubbles_UIAction, logic.TalkBubbles_UIAction_EventNames); break;
        case Phase::GoalDismiss: queue(logic.TalkBubbles_GoalDismiss, logic.TalkBubbles_GoalDismiss_EventNames); break;
        case Phase::WaitForAction:
            queue(logic.TalkBubbles_WaitForAction, logic.TalkBubbles_WaitForAction_EventNames);
            break;
        case Phase::GoalAdvancementDone:
            queue(logic.TalkBubbles_GoalAdvancementDone, logic.TalkBubbles_GoalAdvancementDone_EventNames);
            break;
    }
}

// The switch is a field apart from the position, so any position, (0, 0) included, can serve as an
// override.
void KoEventPayloadOverrideBoardCentering::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    switch (_mode) {
        case Mode::Overridden:
            logic.OverrideBoardPosition = true;
            logic.OverriddenBoardPosition = _overriddenPosition;
            break;
        // The stored position stays for a later override.
        case Mode::Programmatic: logic.OverrideBoardPosition = false; break;
    }
}

// Each mode writes both fields, so nothing of an earlier override is left behind. A null piece
// alone does not tell the modes apart: with the flag set it means that no burst is made, without
// it that the game's own choice applies.
void KoEventPayloadOverrideBurst::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    switch (_mode) {
        case Mode::Disabled:
            logic.OverriddenBurst = nullptr;
            logic.DisableBurstCreation = true;
            break;
        case Mode::Overridden:
            logic.OverriddenBurst = _newPiece;
            logic.DisableBurstCreation = false;
            break;
        case Mode::Programmatic:
            logic.OverriddenBurst = nullptr;
            logic.DisableBurstCreation = false;
            break;
    }
}

// Position and time are overridden independently. The target is written only for an overridden
// position and otherwise keeps its old value, so HintTarget has to be read together with
// HintPositionMode. The time is always written: an overridden time of 5 followed by a payload
// without one goes back to the default duration.
void KoEventPayloadOverrideHint::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    logic.HintPositionMode = _positionMode;
    logic.HintTimeMode = _timeMode;
    if (_positionMode == PositionMode::Overridden) logic.HintTarget = _overriddenPosition;
    logic.HintTime = _timeMode == TimeMode::Overridden ? _overriddenTime : KoGameLogic::DefaultHintDuration;
}

// VoPointInt2d::Min stands for no chosen target. Both fields are set in each mode: after an
// override to (3, 4), the programmatic mode puts back Min and clears the flag, so the old target
// cannot come back later.
void KoEventPayloadOverrideLaser::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    switch (_mode) {
        case Mode::Disabled:
            logic.OverriddenLaserTarget = VoPointInt2d::Min;
            logic.DisableReelLaser = true;
            break;
        case Mode::Overridden:
            logic.OverriddenLaserTarget = _newTarget;
            logic.DisableReelLaser = false;
            break;
        case Mode::Programmatic:
            logic.OverriddenLaserTarget = VoPointInt2d::Min;
            logic.DisableReelLaser = false;
            break;
    }
}

// Going back to programmatic restores the constant default and not the size that was in force
// before the override, so overrides do not nest.
void KoEventPayloadOverrideMatchSize::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    switch (_mode) {
        case Mode::Overridden: logic.MinMatchSize = _newMatchSize; break;
        case Mode::Programmatic: logic.MinMatchSize = KoGameLogic::DefaultMinimumMatchSize; break;
    }
}

// Both fields are replaced at each run. A payload that does not ask for a spin therefore also
// clears a request that an earlier one made and that is still waiting.
void KoEventPayloadOverrideReels::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    logic.ReelOverridePattern = _newReelPattern;
    logic.SpinAtNextOpportunity = _spinNow;
}

// As with the match size, leaving the override restores the default speed, whatever speed an
// earlier payload had set.
void KoEventPayloadOverrideShootSpeed::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    switch (_mode) {
        case Mode::Overridden: logic.ShootSpeed = _newSpeed; break;
        case Mode::Programmatic: logic.ShootSpeed = KoGameLogic::DefaultShootSpeed; break;
    }
}

void KoEventPayloadQueueGoal::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    // The current goal is looked up by GoalEventName, which this payload leaves as it is, and is
    // switched off directly rather than through QueuedEventChanges. If no event has that name,
    // there is nothing to switch off and the next goal is still stored.
    if (KoGameEvent* current = logic.LevelDefinition().GetNamedEvent(logic.GoalEventName)) current->Active = false;
    // The next goal is only noted by name here; its event is neither looked up nor activated.
    logic.NextGoalEventName = _goalName;
    logic.PresentGoal = _present;
}

void KoEventPayloadQueuePattern::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    // The entry will hold a plain pointer to a board of this logic, so it is usable only as long
    // as that logic lives and must not be carried as it is into another logic's queue.
    KoBoard* board = _targetBoard == TargetBoardType::MainBoard ? &logic.Board() : &logic.Reels();
    std::vector<KoGameLogic::QueuedPattern>* queue = nullptr;
    switch (_phase) {
        case Phase::LevelStart: queue = &logic.QueuedPatterns_LevelStart; break;
        case Phase::BeforePieceDrop: queue = &logic.QueuedPatterns_BeforePieceDrop; break;
        case Phase::WaitForAction: queue = &logic.QueuedPatterns_WaitForAction; break;
    }
    // Stays null only for a phase value outside the three cases; the payload then queues nothing.
    if (queue == nullptr) return;
    // A list a dying logic left on the thread; the logic gives it back.
    if (queue->capacity() == 0) {
        KoThreadSpares<std::vector<KoGameLogic::QueuedPattern>, 8>::Take(*queue);
        queue->reserve(4);
    }
    // The entry is filled by position, so the order here must match the order of the fields in
    // QueuedPattern. Neighbours of the same type, such as the two easing values, could be swapped
    // without a compile error.
    queue->push_back({_patternName, _offset, _boardSlideDistance, board, _animationTime, _easeIn, _easeOut});
}

void KoEventPayloadRunAnimation::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    // One animation is spread over five lists, and the entries at one index describe it together.
    // The lambda fills all five in one go so that they keep equal lengths; a value missing from
    // one list would shift every later animation of that phase.
    auto queue = [&](std::vector<int>& numbers, std::vector<bool>& targets, std::vector<bool>& waits,
                     std::vector<TrickType>& trickCounts, std::vector<int>& trickOffsets) {
        numbers.push_back(_animationNumber);
        // Stored as a bool: true means the animation plays in the puzzle HUD scene, false means
        // another scene.
        targets.push_back(_scene == Scene::PuzzleHud);
        waits.push_back(_waitForPrevious);
        trickCounts.push_back(_updateTrickCount);
        trickOffsets.push_back(_deltaFromRealTricks);
    };
    switch (_phase) {
        case Phase::OnLoad:
            // Two of the lists are vectors of int and two are vectors of bool, so arguments in the
            // wrong order would still compile. A new phase needs all five of its lists passed in
            // the order of the lambda's parameters.
            queue(logic.CustomAnimations_LevelLoad, logic.CustomAnimationTargets_LevelLoad,
                  logic.CustomAnimationWaits_LevelLoad, logic.CustomAnimationTrickCount_LevelLoad,
                  logic.CustomAnimationTrickOffset_LevelLoad);
            break;
        case Phase::UIAction:
            queue(logic.CustomAnimations_UIAction, logic.CustomAnimationTargets_UIAction,
                  logic.CustomAnimationWaits_UIAction, logic.CustomAnimationTrickCount_UIAction,
                  logic.CustomAnimationTrickOffset_UIAction);
            break;
        case Phase::GoalDismiss:
            queue(logic.CustomAnimations_GoalDismiss, logic.CustomAnimationTargets_GoalDismiss,
                  logic.CustomAnimationWaits_GoalDismiss, logic.CustomAnimationTrickCount_GoalDismiss,
                  logic.CustomAnimationTrickOffset_GoalDismiss);
            break;
        case Phase::WaitForAction:
            queue(logic.CustomAnimations_WaitForAction, logic.CustomAnimationTargets_WaitForAction,
                  logic.CustomAnimationWaits_WaitForAction, logic.CustomAnimationTrickCount_WaitForAction,
                  logic.CustomAnimationTrickOffset_WaitForAction);
            break;
        case Phase::GoalAdvancementDone:
            queue(logic.CustomAnimations_GoalAdvancementDone, logic.CustomAnimationTargets_GoalAdvancementDone,
                  logic.CustomAnimationWaits_GoalAdvancementDone, logic.CustomAnimationTrickCount_GoalAdvancementDone,
                  logic.CustomAnimationTrickOffset_GoalAdvancementDone);
            break;
    }
}

void KoEventPayloadSetInfiniteMoves::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    logic.InfiniteMoves = _infinite;
}

// Each run changes one of the two switches and leaves the other alone, so making both tricks
// infinite takes two payloads. Every type other than Hammer goes to the shifters.
void KoEventPayloadSetInfiniteTricks::Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const {
    if (_trickType == TrickType::Hammer)
        logic.InfiniteHammers = _infinite;
    else
        logic.InfiniteShifters = _infinite;
}
