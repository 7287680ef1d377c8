/*
 * Steps through the ordered events of a task and turns each one into a yield that the caller waits
 * on. NextEvent moves _index forward and dispatches the event there, which may push a dialog
 * state, push one of the two states defined below, or start the change of map. Animation and chest
 * states receive the sequence as std::any data, act on its current event and hand the same
 * sequence back when they pop. Reset and SetToEnd bypass playback and put the scene objects
 * straight into their look before or after the task, using the saved skin and chest choices in the
 * player data. Insert and append build new sequences and leave the two source sequences unchanged.
 */
#include "game/meta/KoTaskSequence.h"

#include <utility>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "game/assets/KoDlcManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/meta/KoChest.h"
#include "game/meta/KoLockedArea.h"
#include "game/meta/KoMetaServices.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskEventObjects.h"
#include "game/meta/KoTaskManager.h"
#include "platform/engine/SceneObject.h"

using TaskEventType = KoTaskEvent::TaskEventType;

namespace {

// Components must be active and enabled; other objects have no such state.
bool IsActiveAndEnabled(const platform::EngineObject* object) {
    // A null object also passes, because dynamic_cast of null gives null. Callers therefore check
    // for a missing object separately.
    const auto* component = dynamic_cast<const platform::Component*>(object);
    return component == nullptr || component->IsActiveAndEnabled();
}

// For messages only. A component is reported by the name of the scene object that owns it, and
// falls back to its own name when it has no owner.
std::string NameOf(const platform::EngineObject* object) {
    if (const auto* component = dynamic_cast<const platform::Component*>(object)) {
        if (const platform::SceneObject* owner = component->GetSceneObject()) return owner->GetName();
    }
    return object ? object->GetName() : std::string("null");
}

// The view is looked up again on each call and the pointer is borrowed from it, so use the result
// at once and do not keep it across a yield. Null when there is no view.
KoTaskManager* CurrentTaskManager() {
    std::shared_ptr<KoTaskControllerView> view = KoTaskControllerView::Find();
    return view ? &view->TaskManager() : nullptr;
}

}  // namespace

// The assert only reports: when it lets execution go on, null is still returned. Code that can
// cope with a missing object uses EventObjectAs and tests the result instead.
platform::EngineObject* KoTaskEvent::EventObject() const {
    VoAssert::IsNotNull(_eventObject.get(), "Task event object is null.");
    return _eventObject.get();
}

// Created on first use and then shared, so the result of one call can be compared by identity with
// that of another. GoToNextMapLoop passes it as data to the download wall state.
const std::shared_ptr<const KoTaskSequence::MapToMapMarker>& KoTaskSequence::MapToMapObject() {
    static const auto marker = std::make_shared<const MapToMapMarker>();
    return marker;
}

// Null both before the first event (_index -1) and after the last (_index equal to NumEvents()).
// The range test has to come before the cast, since -1 as size_t would be a huge index. The
// pointer refers into _taskEvents and does not survive a change to that vector.
const KoTaskEvent* KoTaskSequence::CurrentEvent() const {
    if (_index < 0 || _index >= NumEvents()) return nullptr;
    return &_taskEvents[static_cast<size_t>(_index)];
}

// The sequence that a derived one was built from, or this one if it was not derived. Needs the
// object to be owned by a shared_ptr, otherwise shared_from_this throws.
std::shared_ptr<KoTaskSequence> KoTaskSequence::BaseSequence() {
    return _baseSequence ? _baseSequence : shared_from_this();
}

// -- playing ------------------------------------------------------------------------------

VoYieldInstruction* KoTaskSequence::NextEvent() {
    // A run of placement events is logged in one call, as if each asked for the next.
    while (true) {
        // The index stops at NumEvents(). With three events and a start at -1, calls give 0, 1, 2,
        // 3 and then stay at 3, so calling again after the end is harmless and just continues at
        // once.
        if (_index < NumEvents()) ++_index;
        const KoTaskEvent* event = CurrentEvent();
        if (event == nullptr) return VoYield::ContinueImmediately();
        if (event->EventType() != TaskEventType::LogPlacement) {
            VoYieldInstruction* action = DispatchCurrentEvent(*event);
            // Null means the event left nothing to wait for. The index has already moved past it,
            // so the caller's next call goes on with the following event rather than retrying this
            // one.
            if (action == nullptr) return VoYield::ContinueImmediately();
            return VoYield::ContinueImmediately() + action;
        }
        auto* placement = event->EventObjectAs<KoLogPlacement>();
        // An event without a usable name is reported and skipped; the loop still goes on to the
        // next event.
        if (VoAssert::IsTrue(placement != nullptr && !placement->PlacementName().empty(),
                             "Log placement event without a placement name.")) {
            if (IKoMetaAnalytics* analytics = KoMetaServices::Analytics()) {
                analytics->LogCustomPlacement(placement->PlacementName());
            } else {
                VoDebug::LogError("No analytics for the placement {0}.", placement->PlacementName());
            }
        }
    }
}

// Returns null when there is nothing to wait for, which NextEvent turns into an immediate
// continue. States that work on the current event get the sequence itself as data, because they
// read CurrentEvent() from it and return it when they pop.
VoYieldInstruction* KoTaskSequence::DispatchCurrentEvent(const KoTaskEvent& event) {
    switch (event.EventType()) {
        case TaskEventType::Animation:
            return VoStateYield::PushState(std::make_shared<KoStateShowingTaskAnim>(), shared_from_this());
        case TaskEventType::Conversation:
            return Push(static_cast<int>(KoTaskDialogKind::Conversation), shared_from_this());
        case TaskEventType::ShowDialog: return ShowDialog(event);
        case TaskEventType::VariantSelection:
            return Push(static_cast<int>(KoTaskDialogKind::VariantSelection), shared_from_this());
        case TaskEventType::TreasureChest:
            return VoStateYield::PushState(std::make_shared<KoStateRevealingChests>(), shared_from_this());
        case TaskEventType::GoToNextMap: return GoToNextMap(false);
        // Pushes no state. Only a player whose current level is 1 gets a Continue yield;
        // otherwise, and without player data, the event counts as having nothing to wait for.
        case TaskEventType::GoToPuzzle: {
            KoPlayerData* player = KoPlayerManager::Data();
            if (player != nullptr && player->GetCurrentLevel() == 1) return VoYield::Continue();
            return nullptr;
        }
        case TaskEventType::AdvanceToNextMap: return GoToNextMap(true);
        // NextEvent logs these events itself and does not send them here; the case keeps the
        // switch complete.
        case TaskEventType::LogPlacement: return nullptr;
    }
    return nullptr;
}

// Chooses the dialog and packs its data. Where a dialog needs more than the sequence, the data is
// a vector of std::any with the extra value first and the sequence second, and the receiving state
// has to unpack it in that order.
VoYieldInstruction* KoTaskSequence::ShowDialog(const KoTaskEvent& event) {
    auto* show = event.EventObjectAs<KoShowDialog>();
    if (!VoAssert::IsNotNull(show, "Show dialog event without a KoShowDialog.")) return nullptr;
    std::any self = shared_from_this();
    switch (show->Dialog()) {
        case KoShowDialog::DialogToShow::ToDo:
            if (show->ShowDayCompleteTutorial()) {
                return Push(static_cast<int>(KoTaskDialogKind::Todo),
                            std::vector<std::any>{KoShowDialog::ShowDayCompleteTutorialObject(), self});
            }
            return Push(static_cast<int>(KoTaskDialogKind::Todo), self);
        // The one dialog here that is pushed with empty data, so its state does not receive the
        // sequence.
        case KoShowDialog::DialogToShow::Welcome:
            return Push(static_cast<int>(KoTaskDialogKind::ComingSoon), std::any());
        case KoShowDialog::DialogToShow::DayComplete:
            return Push(static_cast<int>(KoTaskDialogKind::DayComplete),
                        std::vector<std::any>{show->DayCompletePrizesId(), self});
        case KoShowDialog::DialogToShow::MuseumIntro:
            return Push(static_cast<int>(KoTaskDialogKind::MuseumIntro), self);
        case KoShowDialog::DialogToShow::NameEntry: return Push(static_cast<int>(KoTaskDialogKind::NameEntry), self);
        case KoShowDialog::DialogToShow::RelicClaim: {
            std::string relicId;
            // The relic comes from the first active task, not from the event. Without a manager,
            // an active task or task data the id stays empty and the dialog is pushed all the
            // same.
            if (KoTaskManager* manager = CurrentTaskManager(); manager && !manager->ActiveTasks().empty()) {
                if (KoTaskData* data = manager->ActiveTasks().front()->TaskData()) relicId = data->RelicToCollect();
            }
            return Push(static_cast<int>(KoTaskDialogKind::RelicClaim), std::vector<std::any>{relicId, self});
        }
    }
    return nullptr;
}

// Takes the kind as an int holding a KoTaskDialogKind value. A missing dialog service and a kind
// without a state end the same way: an error is logged and null is returned, so the sequence
// carries on without the dialog.
VoYieldInstruction* KoTaskSequence::Push(int kind, std::any data) {
    IKoTaskDialogs* dialogs = KoMetaServices::Dialogs();
    std::shared_ptr<VoState> state = dialogs ? dialogs->MakeDialogState(static_cast<KoTaskDialogKind>(kind)) : nullptr;
    if (state == nullptr) {
        VoDebug::LogError("No dialog state for task dialog {0}.", kind);
        return nullptr;
    }
    return VoStateYield::PushState(std::move(state), std::move(data));
}

// In Lock mode neither the progress nor the map changes, and the event is passed over. With always
// set, progress advances even on a replayed map.
VoYieldInstruction* KoTaskSequence::GoToNextMap(bool always) {
    KoTaskManager* manager = CurrentTaskManager();
    if (manager != nullptr && manager->CurrentTaskMode() == KoTaskManager::TaskMode::Lock) return nullptr;
    // Progress has to advance before the state starts, because GoToNextMapLoop reads the progress
    // adventure number to decide which map to load. Example without always: current 3 and progress
    // 5 leaves progress alone, while current 5 and progress 5 advances it.
    if (KoPlayerData* player = KoPlayerManager::Data()) {
        // Replaying an earlier map never moves the progress map back.
        if (always || player->GetCurrentAdventureNumber() >= player->GetProgressAdventureNumber()) {
            player->AdvanceProgressMap();
        }
    }
    return VoStateYield::StartState(std::make_shared<KoStateShowNextMap>());
}

// -- derived sequences --------------------------------------------------------------------

std::shared_ptr<KoTaskSequence> KoTaskSequence::InsertTaskSequence(const KoTaskSequence& other) {
    // Puts the other events in front of what is still to play. With events A B C D, _index 1 and
    // other X Y, the result is X Y C D: A was played, B is the current event, and neither is
    // repeated.
    auto derived = std::make_shared<KoTaskSequence>();
    derived->_taskEvents = other._taskEvents;
    for (int i = _index + 1; i < NumEvents(); ++i) {
        if (i >= 0) derived->_taskEvents.push_back(_taskEvents[static_cast<size_t>(i)]);
    }
    // One before the first event, so the first NextEvent on the result plays the first inserted
    // event.
    derived->_index = -1;
    // Taking BaseSequence() rather than this keeps the link one step deep: a sequence derived from
    // a derived one still points at the first.
    derived->_baseSequence = BaseSequence();
    return derived;
}

// Unlike InsertTaskSequence, this copies all events of this sequence, whatever _index is, and puts
// the other events after them.
std::shared_ptr<KoTaskSequence> KoTaskSequence::AppendTaskSequence(const KoTaskSequence& other) {
    auto derived = std::make_shared<KoTaskSequence>();
    derived->_taskEvents = _taskEvents;
    derived->_taskEvents.insert(derived->_taskEvents.end(), other._taskEvents.begin(), other._taskEvents.end());
    derived->_baseSequence = BaseSequence();
    return derived;
}

// -- the look before and after ------------------------------------------------------------

void KoTaskSequence::Reset() {
    // These steps also change saved data: skin choices and chest claims of this sequence are
    // cleared from the player. If one of them throws on a disabled object, the earlier changes
    // remain and _index is not rewound.
    SetAnimationStates(true);
    SetSelectedSkins(true);
    SetTreasureChestStates(true);
    _index = -1;
}

// Applies the finished look from the saved choices without clearing them. _index is left as it is,
// so this does not mark the sequence as played.
void KoTaskSequence::SetToEnd() {
    SetAnimationStates(false);
    SetSelectedSkins(false);
    SetTreasureChestStates(false);
}

void KoTaskSequence::SetAnimationStates(bool setToBeginning) {
    auto visit = [](const KoTaskEvent& event, bool toBeginning) {
        if (event.EventType() != TaskEventType::Animation) return;
        auto* animator = event.EventObjectAs<KoTaskAnimator>();
        if (animator == nullptr) return;
        // A missing animator is skipped, but a disabled one throws, which stops the pass with the
        // animators visited before it already changed.
        if (!animator->IsActiveAndEnabled()) {
            throw KoTaskSequenceException("Disabled task animator encountered in task sequence.");
        }
        if (toBeginning)
            animator->SetToBeginning();
        else
            animator->SetToEnd();
    };
    // Back to the beginning from the last event, so the first one's look wins.
    if (setToBeginning) {
        for (auto it = _taskEvents.rbegin(); it != _taskEvents.rend(); ++it) visit(*it, true);
    } else {
        // Forward order here, so when two events animate the same thing the later one's end look
        // stays.
        for (const KoTaskEvent& event : _taskEvents) visit(event, false);
    }
}

void KoTaskSequence::SetSelectedSkins(bool setToDefaults) {
    KoPlayerData* player = KoPlayerManager::Data();
    for (const KoTaskEvent& event : _taskEvents) {
        if (event.EventType() != TaskEventType::VariantSelection) continue;
        // The skin interface is tried first, so an object offering both interfaces is handled as a
        // skin. An event whose object is neither, or is missing, is skipped.
        if (auto* skin = event.EventObjectAs<IKoSkinSelection>()) {
            if (!IsActiveAndEnabled(event._eventObject.get())) {
                throw KoTaskSequenceException("Disabled skin selection encountered in task sequence.");
            }
            // Read before the variant is changed below. Without player data it counts as no saved
            // choice.
            const std::string saved = player ? player->GetSkinSelection(skin->SkinSelectionId()) : std::string();
            if (setToDefaults) {
                skin->ActivateVariant(std::string());
                // Writes to the player data only when there is a choice to clear.
                if (player != nullptr && !saved.empty()) player->UpdateSkinSelection(skin->SkinSelectionId(), "");
                skin->SetCustomSequenceToBeginning(std::string());
            } else {
                // A task can be finished with no choice on record; the first variant then stands
                // in, so the end look is still defined. It is shown but not saved here.
                const std::string variant = saved.empty() ? skin->VariantIdAt(0) : saved;
                skin->ActivateVariant(variant);
                skin->SetCustomSequenceToEnd(variant);
            }
        } else if (auto* action = event.EventObjectAs<IKoActionSelection>()) {
            if (!IsActiveAndEnabled(event._eventObject.get())) {
                throw KoTaskSequenceException("Disabled action selection encountered in task sequence.");
            }
            if (setToDefaults)
                action->SetToBeginning();
            else
                action->SetToEnd();
        }
    }
}

void KoTaskSequence::SetTreasureChestStates(bool setToDefaults) {
    KoPlayerData* player = KoPlayerManager::Data();
    for (const KoTaskEvent& event : _taskEvents) {
        if (event.EventType() != TaskEventType::TreasureChest) continue;
        auto* chest = event.EventObjectAs<KoChest>();
        if (chest == nullptr) continue;
        if (!chest->IsActiveAndEnabled()) {
            throw KoTaskSequenceException("Disabled treasure chest encountered in task sequence.");
        }
        // Without player data a chest counts as unclaimed, so claimed being true also guarantees
        // that player is not null for the update below.
        const bool claimed = player != nullptr && player->GetChestStatus(chest->ChestId());
        if (setToDefaults) {
            chest->Reset();
            if (claimed) player->UpdateChestStatus(chest->ChestId(), false);
        } else if (claimed) {
            // A claimed chest disappears from the finished scene, while an unclaimed one is shown
            // again and idles, even though its task is over.
            if (platform::SceneObject* object = chest->ChestObject()) object->SetActive(false);
        } else {
            if (platform::SceneObject* object = chest->ChestObject()) object->SetActive(true);
            chest->Idle();
        }
    }
}

// -- design-time check --------------------------------------------------------------------

bool KoTaskSequence::Validate(std::string& error) const {
    error.clear();
    for (const KoTaskEvent& event : _taskEvents) {
        platform::EngineObject* object = event._eventObject.get();
        switch (event.EventType()) {
            case TaskEventType::Animation: {
                auto* animator = event.EventObjectAs<KoTaskAnimator>();
                if (animator == nullptr) return error = "Task animator is null.", false;
                if (!animator->IsActiveAndEnabled()) {
                    return error = "Task animator " + NameOf(object) + " is disabled.", false;
                }
                if (!animator->EditorValidate(error)) return false;
                break;
            }
            case TaskEventType::Conversation:
                if (event.EventObjectAs<IKoConversation>() == nullptr) return error = "Conversation is null.", false;
                break;
            case TaskEventType::ShowDialog: {
                auto* show = event.EventObjectAs<KoShowDialog>();
                if (show == nullptr) return error = "Show dialog is null.", false;
                // The prizes id is passed on only by the DayComplete dialog, so an empty one is
                // accepted for the other dialogs.
                if (show->Dialog() == KoShowDialog::DialogToShow::DayComplete && show->DayCompletePrizesId().empty()) {
                    return error = "Empty 'Day Complete Prizes Id' field on " + NameOf(object), false;
                }
                break;
            }
            case TaskEventType::VariantSelection: {
                auto* selection = event.EventObjectAs<IKoVariantSelection>();
                if (selection == nullptr) return error = "Variant selection is null.", false;
                if (!IsActiveAndEnabled(object)) {
                    return error = "Variant selection " + NameOf(object) + " is disabled.", false;
                }
                if (!selection->EditorValidate(error)) return false;
                break;
            }
            case TaskEventType::TreasureChest: {
                auto* chest = event.EventObjectAs<KoChest>();
                if (chest == nullptr) return error = "Treasure chest is null.", false;
                if (!chest->IsActiveAndEnabled()) {
                    return error = "Treasure chest " + NameOf(object) + " is disabled.", false;
                }
                if (!chest->EditorValidate(error)) return false;
                break;
            }
            case TaskEventType::LogPlacement: {
                auto* placement = event.EventObjectAs<KoLogPlacement>();
                if (placement == nullptr) return error = "Log placement is null.", false;
                if (placement->PlacementName().empty()) {
                    return error = "Empty 'Placement Name' field on " + NameOf(object), false;
                }
                break;
            }
            // These events do not use an event object, so there is nothing to check.
            case TaskEventType::GoToNextMap:
            case TaskEventType::GoToPuzzle:
            case TaskEventType::AdvanceToNextMap: break;
        }
    }
    return true;
}

// -- KoTaskAnimator -----------------------------------------------------------------------

VoYieldInstruction* KoTaskAnimator::Play() {
    if (_taskCompleteAudio) {
        if (IKoMapSound* sound = KoMetaServices::Sound()) sound->PlayClip(_taskCompleteAudio);
    }
    if (!VoAssert::IsNotNull(_taskComplete.get(), "Empty 'Task Complete' field in inspector.")) {
        return VoYield::ContinueImmediately();
    }
    return _taskComplete->Play(Delay);
}

void KoTaskAnimator::SetToBeginning() {
    if (_taskComplete) _taskComplete->SetToBeginning();
}

void KoTaskAnimator::SetToEnd() {
    if (_taskComplete) _taskComplete->SetToEnd();
}

// Reports through error instead of asserting, so KoTaskSequence::Validate can pass the message on.
// On success error is emptied.
bool KoTaskAnimator::EditorValidate(std::string& error) {
    if (_taskComplete == nullptr) {
        error = "Empty 'Task Complete' animation on " + NameOf(this);
        return false;
    }
    error.clear();
    return true;
}

void KoTaskAnimator::DoValidate() {
    VoAssert::IsNotNull(_taskComplete.get(), "Empty 'Task Complete' field in inspector.");
}

// -- the states ---------------------------------------------------------------------------

namespace {

// The pointer form of any_cast gives null on a type mismatch instead of throwing. The match is
// exact: the data must hold a std::shared_ptr<KoTaskSequence>, not a pointer to const or a bare
// pointer. A null result makes CurrentObject throw later.
std::shared_ptr<KoTaskSequence> SequenceFrom(const std::any& data) {
    const auto* sequence = std::any_cast<std::shared_ptr<KoTaskSequence>>(&data);
    VoAssert::IsTrue(sequence != nullptr && *sequence != nullptr, "Expected a task sequence.");
    return sequence ? *sequence : nullptr;
}

// Fetches the current event's object for a state to act on. A null sequence, an index outside the
// events, a missing object and an object of another type all throw with nullMessage. The returned
// pointer does not own the object.
template <class Object>
Object* CurrentObject(const std::shared_ptr<KoTaskSequence>& sequence, const char* nullMessage,
                      const char* disabledMessage) {
    const KoTaskEvent* event = sequence ? sequence->CurrentEvent() : nullptr;
    Object* object = event ? event->EventObjectAs<Object>() : nullptr;
    if (object == nullptr) throw KoTaskSequenceException(nullMessage);
    if (!object->IsActiveAndEnabled()) throw KoTaskSequenceException(disabledMessage);
    return object;
}

// The parameters are taken by value so that the coroutine frame holds its own copies and does not
// depend on the lambda that created it.
VoCoroutineSequence PlayAnimAndAdvance(VoStateRef life, std::shared_ptr<KoTaskSequence> sequence) {
    KoTaskAnimator* animator = CurrentObject<KoTaskAnimator>(sequence, "Null animator encountered in task sequence.",
                                                             "Disabled animator encountered in task sequence.");
    // The map may lose the animator while its animation plays, so after the yield it is reached
    // only through this weak pointer. If it is gone, the cue and the sound are left out but the
    // state still pops.
    std::weak_ptr<KoTaskAnimator> weak = std::dynamic_pointer_cast<KoTaskAnimator>(animator->shared_from_this());
    co_yield animator->Play();
    if (auto alive = VoLockLive(weak)) {
        if (alive->DayNightSwitchCue) KoTaskBase::SetConditionalAmbienceStatus(1);
        if (alive->AnimationFinishedAudio) {
            if (IKoMapSound* sound = KoMetaServices::Sound()) sound->PlayClip(alive->AnimationFinishedAudio);
        }
    }
    // Hands the sequence back as the pop's data, with _index unchanged; moving on is left to a
    // later NextEvent.
    co_yield VoStateYield::PopState(sequence);
}

VoCoroutineSequence RevealChestAndAdvance(VoStateRef life, std::shared_ptr<KoTaskSequence> sequence) {
    KoChest* chest = CurrentObject<KoChest>(sequence, "Null chest encountered in task sequence.",
                                            "Disabled chest encountered in task sequence.");
    std::weak_ptr<KoChest> weak = std::dynamic_pointer_cast<KoChest>(chest->shared_from_this());
    // The same pattern as for animations: after the wait the raw chest pointer is no longer used,
    // only the weak one.
    co_yield chest->Reveal();
    if (auto alive = VoLockLive(weak)) alive->Idle();
    co_yield VoStateYield::PopState(sequence);
}

// Closes the curtain, then either starts the download wall or sets up the map, depending on
// whether asset bundles are missing.
VoCoroutineSequence GoToNextMapLoop(VoStateRef life) {
    IKoMapTransitions* transitions = KoMetaServices::Transitions();
    if (transitions == nullptr) {
        VoDebug::LogError("No map transitions to show the next map.");
        // Has to end the loop here, since the next step dereferences transitions.
        co_yield VoYield::Stop();
    }
    co_yield transitions->AnimateCurtainClosed();
    KoDownloadCriteria criteria;
    // The progress adventure, not the one being played, so GoToNextMap must have advanced it by
    // now.
    if (KoPlayerData* player = KoPlayerManager::Data()) criteria.Adventure = player->GetProgressAdventureNumber();
    if (std::shared_ptr<VoAppConfig> appConfig = VoAppConfig::Instance()) {
        criteria.BuildNumber = appConfig->BuildNumber->Value();
    }
    std::shared_ptr<VoAssetBundleInfoList> missing = transitions->GetMissingBundles(criteria);
    // A null list means nothing is missing. Only then is the map recorded as downloaded; otherwise
    // the download is logged and the wall state takes over with the same criteria.
    if (missing != nullptr) {
        if (IKoMetaAnalytics* analytics = KoMetaServices::Analytics()) {
            analytics->DownloadStart("to_do_dialog", criteria, missing);
        }
        std::shared_ptr<VoState> next = transitions->MakeSwitchToDownloadWall(criteria);
        if (next) co_yield VoStateYield::StartState(std::move(next), KoTaskSequence::MapToMapObject());
    } else {
        if (KoPlayerData* player = KoPlayerManager::Data()) player->UpdateDownloadedMap();
        std::shared_ptr<VoState> next = transitions->MakeSwitchToMapSetup();
        if (next) co_yield VoStateYield::StartState(std::move(next));
    }
    co_yield VoYield::Stop();
}

}  // namespace

// Stores the sequence for DoInitializeUpdateLoop, which copies it into the loop, so this has to
// run first.
VoYieldInstruction* KoStateShowingTaskAnim::DoStart(const std::string&, const std::any& data) {
    _sequence = SequenceFrom(data);
    return VoYield::ContinueImmediately();
}

void KoStateShowingTaskAnim::DoInitializeUpdateLoop() {
    // The lambda is not a coroutine itself; it calls one and passes its captures as arguments,
    // which are copied into the coroutine frame.
    StartLoop(VoCoroutine([life = Ref(), sequence = _sequence] { return PlayAnimAndAdvance(life, sequence); }),
              "Play Anim And Advance To Next State");
}

VoYieldInstruction* KoStateRevealingChests::DoStart(const std::string&, const std::any& data) {
    _sequence = SequenceFrom(data);
    return VoYield::ContinueImmediately();
}

void KoStateRevealingChests::DoInitializeUpdateLoop() {
    StartLoop(VoCoroutine([life = Ref(), sequence = _sequence] { return RevealChestAndAdvance(life, sequence); }),
              "Reveal Chest And Advance To Next State");
}

// Ignores its data and needs no stored sequence, so the loop can be started right here rather than
// in DoInitializeUpdateLoop.
VoYieldInstruction* KoStateShowNextMap::DoStart(const std::string&, const std::any&) {
    StartLoop(VoCoroutine([life = Ref()] { return GoToNextMapLoop(life); }), "Go to next map", true);
    return VoYield::ContinueImmediately();
}
