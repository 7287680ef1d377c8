/*
 * Lists conflicting player records as buttons and resolves the one the player confirms. The view
 * names each button after its ADK, and the state turns a clicked name back into an entry, keeps it
 * in _selectedAdkEntry and pushes the confirm dialog. DoResume takes that entry and starts
 * ResolveAdkConflict as a loop, which runs the request as a background task under a wait dialog
 * and then closes, pops or reports the error. From confirmation until a failure, _resolving blocks
 * further choices.
 */
#include "game/dialogs/KoLumoAdkSelectionDialog.h"

#include "engine/presentation/VoLocalizationManager.h"
#include "game/backend/KoBackgroundTask.h"
#include "game/backend/KoBgTasks.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/dialogs/KoAccountDialogSupport.h"
#include "game/dialogs/KoConfirmDialog.h"
#include "game/dialogs/KoWaitDialog.h"
#include "game/meta/KoMapHudViews.h"
#include "platform/engine/SceneObject.h"

namespace {

const KoSentinel updatedPlayerData{"UpdatedPlayerData"};

// Accepts a null text, so callers can pass optional parts of the template unchecked.
void Show(VoUIText* text, bool shown) {
    if (platform::SceneObject* object = text != nullptr ? text->GetSceneObject() : nullptr) object->SetActive(shown);
}

}  // namespace

// Outside code sees only this address, and ResolveAdkConflict pops with it.
const KoSentinel* const KoStateLumoAdkSelectionDialog::UpdatedPlayerData = &updatedPlayerData;

// -- view -------------------------------------------------------------------------------

void KoLumoAdkSelectionDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    VoAssert::IsNotNull(_buttonPanel.get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_profileTemplate.get(), "Expected object to not be null.", {}, {}, {}, this);
}

void KoLumoAdkSelectionDialogView::SetupButtons(VoState& state) {
    if (!VoAssert::IsTrue(AdkConflicts.has_value(), "Expected the ADK conflicts to be set.", {}, {}, {}, this)) return;
    for (const auto& [adk, entry] : *AdkConflicts) {
        // CreateEntry dereferences the entry's PlayerData without a check, so entries that hold
        // none must be filtered out before it is called.
        if (entry == nullptr || entry->IsNullEntry()) continue;
        std::shared_ptr<VoButton> button = CreateEntry(adk, *entry);
        if (button == nullptr) continue;
        RegisterButton(button);
        button->SetInputManager(state.Ref());
        // CreateEntry activates the entry's root object; the button may sit on an object of its
        // own, which is activated here.
        if (platform::SceneObject* object = button->GetSceneObject()) object->SetActive(true);
    }
}

std::shared_ptr<VoButton> KoLumoAdkSelectionDialogView::CreateEntry(const std::string& adk,
                                                                    const KoAdkConflictEntry& entry) {
    if (_profileTemplate == nullptr || _buttonPanel == nullptr) return nullptr;
    std::shared_ptr<platform::SceneObject> object = platform::Instantiate(*_profileTemplate, _buttonPanel.get());
    std::shared_ptr<KoLumoSelectionItemView> item = object->GetComponent<KoLumoSelectionItemView>();
    if (!VoAssert::IsNotNull(item.get(), "Expected object to not be null.", {}, {}, {}, this)) return nullptr;

    const std::shared_ptr<VoButton>& button = item->LoadProfileButton();
    // The object's name is the only link from a click back to its ADK: for the key "42" it becomes
    // "AdkButton_42". Renaming the object later would break the lookup in DoProcessButtonClick.
    if (platform::SceneObject* buttonObject = button != nullptr ? button->GetSceneObject() : nullptr)
        buttonObject->SetName(AdkButtonPrefix + adk);
    if (button != nullptr) button->SetInteractable(true);
    object->SetActive(true);

    const KoPlayerData& data = *entry.PlayerData;
    if (VoUIText* name = item->ProfileName()) name->SetText(data.PlayerName->Value().value_or(std::string()));
    if (VoUIText* gold = item->GoldAmount()) gold->SetText(VoLocalizationManager::Instance().FormatInt(data.GetGold()));
    if (VoUIText* level = item->LevelNumber()) level->SetText(std::to_string(data.GetCurrentLevel()));
    // The id text stays hidden unless Debug_AddIdTextToButton fills and shows it.
    Show(item->LumoIdText(), false);

    const KoPlayerData* current = KoPlayerManager::Data();
    const bool inUse = current != nullptr && current->Adk->Value() == adk;
    // Moves the copy in use ahead of the entries made so far. Later ones are added behind it, so
    // it ends up first wherever it comes in the iteration.
    if (inUse) object->SetAsFirstSibling();
    Show(item->ActiveSaveText(), inUse);
    return button;
}

std::string KoLumoAdkSelectionDialogView::GetAdkFromButtonName(const std::string& buttonName) {
    const std::size_t prefix = std::char_traits<char>::length(AdkButtonPrefix);
    // Cuts by length and does not compare the prefix, so callers test for it first. The prefix has
    // 10 characters: "AdkButton_42" gives "42", and the bare prefix gives an empty string.
    return buttonName.size() > prefix ? buttonName.substr(prefix) : std::string();
}

void KoLumoAdkSelectionDialogView::Debug_AddIdTextToButton(KoLumoSelectionItemView& entry, const std::string& adk) {
    if (VoUIText* id = entry.LumoIdText()) {
        id->SetText("ADK=" + adk);
        Show(id, true);
    }
}

// -- state ------------------------------------------------------------------------------

KoStateLumoAdkSelectionDialog::KoStateLumoAdkSelectionDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::LumoAdkSelectionDialog, "LumoAdkSelectionDialog")) {
    IKoAccountServices& services = KoAccountServices::Get();
    VoAssert::IsTrue(services.AreAdkConflictsWaitingToBeResolved(),
                     "Error: There are no ADK conflicts or the player data to resolve them has not been downloaded yet",
                     {}, {}, {}, this);
    // The view's buttons and the click lookup both work from this member, so a button's key can be
    // found again when it is pressed.
    _adkConflictData = services.PlayerDataConflicts();
}

void KoStateLumoAdkSelectionDialog::ActivateDialogView(KoLumoAdkSelectionDialogView& view) {
    // The order matters: SetupButtons builds nothing while AdkConflicts is unset, and the entries
    // should exist by the time the view is activated.
    view.AdkConflicts = _adkConflictData;
    view.SetupButtons(*this);
    view.Activate();
}

VoYieldInstruction* KoStateLumoAdkSelectionDialog::DoProcessButtonClick(IVoButton* button) {
    platform::SceneObject* object = button != nullptr ? button->GetButtonSceneObject() : nullptr;
    const std::string name = object != nullptr ? object->GetName() : std::string();
    // Searching backwards from position 0 can only match at the start, so this is a starts-with
    // test. Other buttons, and a name that is just the prefix, go to the base class.
    if (name.rfind(KoLumoAdkSelectionDialogView::AdkButtonPrefix, 0) == 0) {
        const std::string adk = KoLumoAdkSelectionDialogView::GetAdkFromButtonName(name);
        if (!adk.empty()) {
            // A tap queued before the confirmation of another copy (two in one
            // frame) must not replace the copy being resolved.
            if (_resolving) return VoYield::ContinueImmediately();
            // Cleared first, so that a key without a match leaves no earlier choice behind; the
            // click then ends without a confirm dialog.
            _selectedAdkEntry = nullptr;
            for (const auto& [key, entry] : _adkConflictData) {
                if (key == adk) _selectedAdkEntry = entry;
            }
            if (_selectedAdkEntry == nullptr) return VoYield::ContinueImmediately();
            return VoStateYield::PushState(std::make_shared<KoStateConfirmDialog>(), AdkSelectionButtonPressed);
        }
    }
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

VoYieldInstruction* KoStateLumoAdkSelectionDialog::DoResume(const std::string& previousStateName,
                                                            const std::any& dataFromPrevState) {
    // A resolution that went through closes the dialog from its loop in the
    // next loop step, after this frame's keys and taps: none of them may
    // close it first with another result.
    const auto* task = std::any_cast<std::shared_ptr<KoBackgroundTask>>(&dataFromPrevState);
    // The pointer form of any_cast gives null for data of another type instead of throwing. Only
    // the task started by this dialog counts, and the null test comes first so that an expired
    // _resolveWait cannot match an empty pointer.
    if (task != nullptr && *task != nullptr && *task == _resolveWait.lock() && !(*task)->HasError()) {
        CloseInput();
        return VoState::DoResume(previousStateName, dataFromPrevState);
    }
    // Only the confirmation's own action resolves; any other return drops the
    // choice, so a declined one can never be resolved later.
    std::shared_ptr<KoAdkConflictEntry> selected = std::exchange(_selectedAdkEntry, nullptr);
    if (selected != nullptr && KoIsToken(dataFromPrevState, KoStateConfirmDialog::ActionButtonPressed)) {
        // Set before the loop is started, so a tap handled before the loop first runs is already
        // refused.
        _resolving = true;
        VoStateRef life = Ref();
        // The coroutine is given a state reference and the entry by value, not this. Its frame
        // keeps its own copies, so it can outlive the lambda and can find out through Live that
        // the state is gone.
        StartLoop(VoCoroutine([life, selected] { return ResolveAdkConflict(life, selected); }), ResolveLoopName, false,
                  VoLoopPhase::Update);
    }
    return KoTwoButtonDialogState::DoResume(previousStateName, dataFromPrevState);
}

VoCoroutineSequence KoStateLumoAdkSelectionDialog::ResolveAdkConflict(VoStateRef life,
                                                                      std::shared_ptr<KoAdkConflictEntry> entry) {
    if (Live(life) == nullptr) co_return;
    // Read before the resolution, which can change the ADK in use. Read afterwards, a real switch
    // could look like choosing the copy already in use.
    const std::optional<std::string> adkInUse = KoAccountServices::Get().CurrentLumoAdk();

    auto task = std::make_shared<KoBgTaskGeneric>();
    task->SummaryString = "Resolve ADK conflict";
    task->OnStart = [entry](KoBackgroundTask& started) {
        // The callback holds the task weakly, so a late answer does not keep it alive. An answer
        // for a task that is gone or already complete is dropped.
        std::weak_ptr<KoBackgroundTask> weak = started.weak_from_this();
        KoAccountServices::Get().ResolveAdkConflict(entry, [weak](std::exception_ptr failure) {
            std::shared_ptr<KoBackgroundTask> resolving = weak.lock();
            if (resolving == nullptr || resolving->State() == KoBackgroundTask::TaskState::Complete) return;
            resolving->SetResult(std::make_shared<KoBackgroundTaskResult>(failure));
        });
    };
    // Stored before the wait dialog is pushed, because DoResume compares the returned task with
    // it. The weak pointer stays valid as long as this coroutine holds the task.
    if (auto* self = Live(life)) self->_resolveWait = task;
    co_yield VoStateYield::PushState(std::make_shared<KoStateWaitDialog>(task));
    // The state may have ended while the wait dialog was up, so it is looked up again after the
    // yield.
    if (Live(life) == nullptr) co_return;

    if (task->HasError()) {
        // Lets the player choose again after the error dialog. On success the flag stays set,
        // since the dialog is on its way out.
        if (auto* self = Live(life)) self->_resolving = false;
        VoDebug::LogError("Lumo ADK Selection failed - {0}", KoAccountDialogs::FirstErrorText(*task));
        co_yield KoAccountDialogs::PushErrorDialog(&KoErrorStringConfig::ProfileSelectionFailed);
        co_return;
    }
    // With "A" in use, choosing "A" closes the dialog normally and choosing "B" pops with
    // UpdatedPlayerData. If no ADK was in use, any choice counts as a change.
    if (adkInUse.has_value() && entry->Key == *adkInUse) {
        // Nothing changed, so the map does not reload: the dialog goes its
        // way out, which unloads its scene and brings the HUDs back.
        if (auto* self = Live(life)) co_yield self->CloseDialog();
    } else {
        co_yield VoStateYield::PopState(UpdatedPlayerData);
    }
}

// Runs opposite to the dialog: the HUDs leave as it comes in, and StartCustomOutTransitions brings
// them back. Both methods look the views up afresh, and a HUD that is not found contributes a null
// transition.
VoYieldInstruction* KoStateLumoAdkSelectionDialog::StartCustomInTransitions() {
    std::shared_ptr<KoMainHudView> top = KoMainHudView::Find();
    std::shared_ptr<KoMapBottomHudView> bottom = KoMapBottomHudView::Find();
    return KoAccountDialogs::Together(
        {top ? top->StartOutTransition() : nullptr, bottom ? bottom->StartOutTransition() : nullptr});
}

VoYieldInstruction* KoStateLumoAdkSelectionDialog::StartCustomOutTransitions() {
    std::shared_ptr<KoMainHudView> top = KoMainHudView::Find();
    std::shared_ptr<KoMapBottomHudView> bottom = KoMapBottomHudView::Find();
    return KoAccountDialogs::Together(
        {top ? top->StartInTransition() : nullptr, bottom ? bottom->StartInTransition() : nullptr});
}
