/*
 * Fills the relic claim dialog, the relic book and the collectable info dialog from the game
 * config and the player's data, and routes their keys and clicks. The claim and info states take a
 * std::any holding a vector with fixed slots, keep its items in fields and read those when their
 * view is activated. The book's view maps info buttons to relic ids while it builds entries; a
 * click is looked up there, and the clicked entry travels to the info dialog, which finds the
 * config item again by the name shown. Closing the book marks collected relics as viewed.
 */
#include "game/dialogs/KoRelicDialogs.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigCollectableFriends.h"
#include "game/config/KoConfigFriendData.h"
#include "game/config/KoConfigRelicData.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoReferenceRead.h"
#include "game/dialogs/KoDialogFactory.h"
#include "game/dialogs/KoDialogWaits.h"
#include "game/dialogs/KoStateTodoDialog.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoTaskSequence.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/SceneObject.h"

namespace {

// A text without a localized form becomes an empty string, so callers can compare and show the
// result without a check.
std::string Localized(const VoDisplayString& text) { return text.LocalizedText().value_or(std::string()); }

// None when the collection names a file of another type.
std::shared_ptr<KoConfigCollectableRelics> RelicsConfig() {
    // The result is null both when there is no game config and when its relic reference gives no
    // value, so callers need a single null test.
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    return config ? KoValueOrNone(*config->CollectableRelics) : nullptr;
}

// The relics of the config in book order; files that cannot be loaded, or of
// another type, are left out.
std::vector<std::shared_ptr<KoConfigRelicData>> RelicsInOrder(KoConfigCollectableRelics& relics) {
    // The list is built afresh on each call and holds no null pointers, so callers dereference its
    // items directly. With three references of which the second gives no relic, it holds the first
    // and third in that order.
    std::vector<std::shared_ptr<KoConfigRelicData>> list;
    auto& entries = *relics.CollectableRelics;
    for (int i = 0; i < entries.Count(); ++i) {
        auto* reference = entries.Item(i);
        if (std::shared_ptr<KoConfigRelicData> relic = reference != nullptr ? KoValueOrNone(*reference) : nullptr)
            list.push_back(std::move(relic));
    }
    return list;
}

std::string RelicIdOf(const KoConfigRelicData& relic) { return relic.RelicId->Value().value_or(std::string()); }

// Holding a shared pointer does not prove that the engine object still exists, so the destroyed
// flag is tested as well as the lock. The returned pointer keeps the view's memory alive while the
// caller uses it.
template <class T>
std::shared_ptr<T> LiveView(const std::weak_ptr<T>& view) {
    auto locked = view.lock();
    return locked && !locked->IsDestroyed() ? locked : nullptr;
}

// Switches the whole scene object of a component on or off; a null component or one without an
// object is passed over.
template <class T>
void ShowObject(const std::shared_ptr<T>& component, bool shown) {
    if (component && component->GetSceneObject() != nullptr) component->GetSceneObject()->SetActive(shown);
}

// The dot and its background are separate objects and have to change together, or half of the
// marker would stay on screen.
void ShowNewMarker(KoRelicBookCollectableView& entry, bool shown) {
    ShowObject(entry._newBlueDot, shown);
    ShowObject(entry._newBackgroundImage, shown);
}

// The shadow is a text of its own, so it must get the same string as the name in front of it.
void ShowEntryName(KoRelicBookCollectableView& entry, const std::string& name) {
    if (VoUIText* text = entry.DisplayText()) text->SetText(name);
    if (VoUIText* shadow = entry.DisplayTextShadow()) shadow->SetText(name);
}

// A null picture is passed on as it is, which clears the texture that the entry's template came
// with.
void ShowEntryPicture(KoRelicBookCollectableView& entry, std::shared_ptr<platform::Texture2D> picture) {
    if (platform::RawImage* image = entry.MainImage()) image->SetTexture(std::move(picture));
}

// The entry view on the button's object or the nearest object above it.
std::shared_ptr<KoRelicBookCollectableView> EntryOf(const IVoButton& button) {
    // The button may sit deeper in the template than the entry view, so the walk starts at the
    // button's own object and climbs until a parent carries the view. It ends with null at the
    // root.
    for (platform::SceneObject* object = button.GetButtonSceneObject(); object != nullptr; object = object->GetParent())
        if (auto entry = object->GetComponent<KoRelicBookCollectableView>()) return entry;
    return nullptr;
}

// Turns a failed load into a log line and a null picture, so that one bad picture does not stop
// the rest of a dialog from being filled.
std::shared_ptr<platform::Texture2D> TryPicture(VoAssetBundleAsset<platform::Texture2D>& picture) {
    try {
        return picture.Value();
    } catch (const std::exception& error) {
        VoDebug::LogError("A relic picture cannot be loaded: {0}", error.what());
        return nullptr;
    }
}

}  // namespace

// -- claim ----------------------------------------------------------------------------------

void KoRelicClaimDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    VoAssert::IsNotNull(_templateParent.get(), "Expected object to not be null.", {}, {}, {}, this);
}

KoStateRelicClaimDialog::KoStateRelicClaimDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::RelicClaimDialog, "RelicClaimDialog")) {}

VoYieldInstruction* KoStateRelicClaimDialog::DoStart(const std::string& previousStateName,
                                                     const std::any& dataFromPrevState) {
    // The fields are filled before the base class starts, so they are in place whenever
    // ActivateDialogView or a transition reads them.
    relics = RelicsConfig();
    // The pointer form of any_cast gives null for another type instead of throwing. The types must
    // match exactly: slot 0 has to hold a std::string, since a plain string literal would be
    // stored as const char* and be ignored, and slot 1 a shared_ptr to KoTaskSequence.
    const auto* items = std::any_cast<std::vector<std::any>>(&dataFromPrevState);
    VoAssert::IsNotNull(items, "Expected object to not be null.", {}, {}, {}, this);
    if (items != nullptr && !items->empty()) {
        if (const auto* id = std::any_cast<std::string>(&(*items)[0])) _relicId = *id;
        if (items->size() > 1)
            if (const auto* sequence = std::any_cast<std::shared_ptr<KoTaskSequence>>(&(*items)[1]))
                _sequence = *sequence;
    }
    // The missing sequence is what selects the HUD handling. With a sequence both weak pointers
    // stay empty, and the custom transitions below then have nothing to do.
    if (!_sequence) {
        // Opened from the map itself: the dialog takes the HUDs out while it shows.
        const bool top = VoSceneManager::HasSceneView<KoMainHudView>();
        const bool bottom = VoSceneManager::HasSceneView<KoMapBottomHudView>();
        VoAssert::IsTrue(top, "Expected object to not be null.", {}, {}, {}, this);
        VoAssert::IsTrue(bottom, "Expected object to not be null.", {}, {}, {}, this);
        // The HUDs are held weakly because they belong to the map scene and may be gone by the
        // time the dialog closes.
        if (top) _mainHud = VoSceneManager::FindSceneView<KoMainHudView>();
        if (bottom) _bottomHud = VoSceneManager::FindSceneView<KoMapBottomHudView>();
    }
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateRelicClaimDialog::ActivateDialogView(KoRelicClaimDialogView& view) {
    view.Activate();
    if (view.RelicDialogSfx()) VoSoundManager::Instance()->PlayClip(view.RelicDialogSfx(), 0.0f);
    // Takes the first relic in book order whose id equals the one handed over; a later relic with
    // the same id is never reached.
    std::shared_ptr<KoConfigRelicData> relic;
    if (relics) {
        for (auto& candidate : RelicsInOrder(*relics)) {
            if (RelicIdOf(*candidate) == _relicId) {
                relic = candidate;
                break;
            }
        }
    }
    // An unknown id is only logged: the dialog stays open without an entry, and its action button
    // and Escape still close it.
    if (!relic) {
        platform::PlatformLog::Log(platform::LogLevel::Warning, "Collectable Relic with id: " + _relicId +
                                                                    " is missing from the relic config file.");
        return;
    }
    // Making the entry may throw, for instance when the template cannot be loaded. The catch
    // leaves _claimedEntry null, and the test after it then skips the filling.
    try {
        std::shared_ptr<platform::SceneObject> object = relics->ClaimRelic->Instantiate(view.TemplateParent());
        _claimedEntry = object ? object->GetComponent<KoRelicBookCollectableView>() : nullptr;
    } catch (const std::exception& error) {
        VoDebug::LogError("The claimed relic {0} cannot be shown: {1}", _relicId, error.what());
    }
    if (!_claimedEntry) return;
    ShowEntryName(*_claimedEntry, Localized(*relic->DisplayName));
    ShowEntryPicture(*_claimedEntry, TryPicture(*relic->RelicImage));
    // The claim template uses the same view type as the book's entries, so the parts that only
    // make sense in the book, the marker and the info button, are switched off here.
    ShowObject(_claimedEntry->_newBlueDot, false);
    ShowObject(_claimedEntry->_openInfoButton, false);
}

// Sends both HUDs out while the dialog comes in. It is both or neither: if one was not found or
// has been destroyed, the other is left where it is.
VoYieldInstruction* KoStateRelicClaimDialog::StartCustomInTransitions() {
    std::shared_ptr<KoMainHudView> top = LiveView(_mainHud);
    std::shared_ptr<KoMapBottomHudView> bottom = LiveView(_bottomHud);
    if (!top || !bottom) return VoYield::Continue();
    // Both transitions are started here, one right after the other, and go back to the caller as
    // one instruction.
    KoWaitGroup waits;
    waits.Add(top->StartOutTransition());
    waits.Add(bottom->StartOutTransition());
    return waits.Take();
}

// The counterpart of StartCustomInTransitions. The views are looked up again, since either may
// have been destroyed while the dialog was open, and the test has to stay the same in both methods
// so that the HUDs come back in a pair.
VoYieldInstruction* KoStateRelicClaimDialog::StartCustomOutTransitions() {
    std::shared_ptr<KoMainHudView> top = LiveView(_mainHud);
    std::shared_ptr<KoMapBottomHudView> bottom = LiveView(_bottomHud);
    if (!top || !bottom) return VoYield::Continue();
    KoWaitGroup waits;
    waits.Add(top->StartInTransition());
    waits.Add(bottom->StartInTransition());
    return waits.Take();
}

VoYieldInstruction* KoStateRelicClaimDialog::DoProcessKeys() {
    // The sequence is given back as the close data so that the opener can go on with it; without
    // one the dialog closes with no data.
    if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, true)) return _sequence ? CloseDialog(_sequence) : CloseDialog();
    return KoTwoButtonDialogState::DoProcessKeys();
}

VoYieldInstruction* KoStateRelicClaimDialog::DoProcessButtonClick(IVoButton* button) {
    KoRelicClaimDialogView* view = DialogView();
    // Buttons are told apart by address. Clicks on any button but the action button go to the base
    // class.
    if (view != nullptr && button != nullptr && button == view->ActionButton())
        return _sequence ? CloseDialog(_sequence) : CloseDialog();
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

// -- relic book view ------------------------------------------------------------------------

void KoRelicCollectionDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    const bool set[] = {_parts.NextRelic != nullptr, _parts.RelicsContainer != nullptr,
                        _parts.RelicScrollRect != nullptr, _parts.LockedRelicText != nullptr};
    for (bool present : set) VoAssert::IsTrue(present, "Expected object to not be null.", {}, {}, {}, this);
}

// Tries the relic's own picture, then the default. The second try is needed because a picture that
// reports it can be loaded may still fail; the result is null when the default fails too.
std::shared_ptr<platform::Texture2D> KoRelicCollectionDialogView::GetRelicImage(KoConfigRelicData& relic,
                                                                                KoConfigCollectableRelics& relics) {
    if (relic.RelicImage->CanBeLoaded())
        if (auto picture = TryPicture(*relic.RelicImage)) return picture;
    return TryPicture(*relics.DefaultImage);
}

// Gives null for each failure, after logging it: the template throws, makes no object, or makes
// one without the collectable view. Callers skip that entry and carry on with the next.
std::shared_ptr<KoRelicBookCollectableView> KoRelicCollectionDialogView::AddEntry(VoTemplateAsset& entryTemplate,
                                                                                  platform::SceneObject* parent) {
    try {
        std::shared_ptr<platform::SceneObject> object = entryTemplate.Instantiate(parent);
        if (auto entry = object ? object->GetComponent<KoRelicBookCollectableView>() : nullptr) return entry;
        VoDebug::LogError("A relic book entry has no collectable view.");
    } catch (const std::exception& error) {
        VoDebug::LogError("A relic book entry cannot be made: {0}", error.what());
    }
    return nullptr;
}

// Entries and button ids are only added here, never cleared, so a second call on the same view
// would show each relic twice.
void KoRelicCollectionDialogView::PopulateRelics() {
    std::shared_ptr<KoConfigCollectableRelics> relics = RelicsConfig();
    const KoPlayerData* player = KoPlayerManager::Data();
    if (!relics || player == nullptr) return;
    bool previewed = false;
    for (const std::shared_ptr<KoConfigRelicData>& relic : RelicsInOrder(*relics)) {
        const std::string id = RelicIdOf(*relic);
        const bool collected = player->IsRelicCollected(id);
        // The template depends on whether the player has the relic, but both kinds go under the
        // same container, which keeps the grid in book order.
        std::shared_ptr<KoRelicBookCollectableView> entry =
            AddEntry(collected ? *relics->UnlockedRelic : *relics->LockedRelic, RelicsContainer());
        // This also skips the preview step below, so if the first locked relic gets no entry, the
        // next locked one that does is previewed.
        if (!entry) continue;
        if (collected) {
            ShowNewMarker(*entry, !player->HasRelicBeenViewedInRB(id));
            ShowEntryName(*entry, Localized(*relic->DisplayName));
            VoAssert::IsTrue(relic->RelicImage->CanBeLoaded(), "The picture of relic {0} cannot be loaded.", id, {}, {},
                             this);
            // Overwritten by each collected relic, so the last one in book order remains. With
            // relics A and C collected and B locked, it ends at C's object. ScrollToLastCollected
            // reads it later.
            LastCollectedObj =
                entry->GetSceneObject() != nullptr
                    ? std::static_pointer_cast<platform::SceneObject>(entry->GetSceneObject()->shared_from_this())
                    : nullptr;
        } else {
            ShowNewMarker(*entry, false);
        }
        ShowEntryPicture(*entry, GetRelicImage(*relic, *relics));
        if (entry->_openInfoButton) {
            // Locked entries are registered too, because a click on them has to lead to the locked
            // notice. The map is keyed by the button's address and does not own the button.
            RegisterButton(entry->_openInfoButton);
            _relicInfoButtons[entry->_openInfoButton.get()] = id;
        }
        // Only the first locked entry gets past this line. The flag is set before the preview is
        // made, so a preview that fails is not tried again with a later relic.
        if (collected || previewed) continue;
        previewed = true;
        if (std::shared_ptr<KoRelicBookCollectableView> next = AddEntry(*relics->NextRelic, NextRelic())) {
            ShowNewMarker(*next, false);
            ShowEntryPicture(*next, GetRelicImage(*relic, *relics));
            // The preview is a picture only: its button is neither registered nor clickable.
            if (next->_openInfoButton) next->_openInfoButton->SetInteractable(false);
        }
    }
}

bool KoRelicCollectionDialogView::IsRelicInfoButton(const IVoButton* button) const {
    return button != nullptr && _relicInfoButtons.contains(button);
}

// Unlike operator[], find adds no entry for an unknown button, which also lets the method be
// const.
std::string KoRelicCollectionDialogView::GetRelicId(const IVoButton* button) const {
    auto found = _relicInfoButtons.find(button);
    return found != _relicInfoButtons.end() ? found->second : std::string();
}

// -- relic book -----------------------------------------------------------------------------

KoStateRelicCollectionDialog::KoStateRelicCollectionDialog()
    : KoTwoButtonDialogState(DisplayName,
                             KoDialogSceneOf(&KoDialogScenes::RelicCollecitonDialog, "RelicCollecitonDialog")) {}

// The order matters: the entries and LastCollectedObj must exist before the scroll loop reads
// them. The list is shifted away first and brought back by the loop once the scroll position is
// set, so the jump is not seen.
void KoStateRelicCollectionDialog::ActivateDialogView(KoRelicCollectionDialogView& view) {
    view.Activate();
    view.PopulateRelics();
    if (platform::ScrollRect* scroll = view.RelicScrollRect(); scroll != nullptr && scroll->GetSceneObject()) {
        platform::SceneObject& object = *scroll->GetSceneObject();
        object.SetPosition(object.GetPosition() + platform::Vector3{0.0f, HiddenOffset, 0.0f});
    }
    // The loop gets a state reference instead of this, because the dialog may be gone when it
    // resumes.
    StartLoop(VoCoroutine([life = Ref()] { return ScrollToLastCollected(life); }), ScrollLoopName, true,
              VoLoopPhase::Update);
}

// Gives 1 for the top and 0 for the bottom. With content 1000 and viewport 600, 400 can be
// scrolled; an entry at localY -250 with cell height 100 gives y = 200, a factor of 0.5 and the
// position 0.5. An entry at localY 0 gives y = -50, which is clamped to 0, so the position is 1.
float KoStateRelicCollectionDialog::ScrollPositionFor(float localY, float cellHeight, float contentHeight,
                                                      float viewportHeight) {
    // Testing this for zero or less also keeps the division below from running with a zero or
    // negative divisor.
    const float scrollable = contentHeight - viewportHeight;
    // Content no taller than its viewport does not scroll: it stays at the top.
    if (scrollable <= 0.0f) return 1.0f;
    const float y = -localY - cellHeight / 2.0f;
    const float factor = std::clamp(y / scrollable, 0.0f, 1.0f);
    return 1.0f + (0.0f - 1.0f) * factor;
}

// It is static and takes its reference by value, so the coroutine keeps its own copy and does not
// depend on the lambda that started it.
VoCoroutineSequence KoStateRelicCollectionDialog::ScrollToLastCollected(VoStateRef life) {
    // Waits one turn before measuring, since the entries were only just added and the grid has not
    // placed them yet.
    co_yield VoYield::Continue();
    // The state and its view are looked up only after the wait, as either may have ended during
    // it. The cast relies on the reference coming from this class, as it does in
    // ActivateDialogView.
    auto* self = static_cast<KoStateRelicCollectionDialog*>(life.Get());
    KoRelicCollectionDialogView* view = self != nullptr ? self->DialogView() : nullptr;
    platform::ScrollRect* scroll = view != nullptr ? view->RelicScrollRect() : nullptr;
    if (scroll == nullptr) co_return;
    // With nothing collected the book stays at its top.
    if (view->LastCollectedObj && scroll->Content && scroll->Viewport) {
        // Without a grid the cell height counts as 0, and the entry's own position alone decides
        // the scroll position.
        auto grid =
            view->RelicsContainer() ? view->RelicsContainer()->GetComponent<platform::GridLayoutGroup>() : nullptr;
        const float cellHeight = grid ? grid->GetCellSize().y : 0.0f;
        scroll->SetVerticalNormalizedPosition(ScrollPositionFor(view->LastCollectedObj->GetLocalPosition().y,
                                                                cellHeight, scroll->Content->GetRect().height,
                                                                scroll->Viewport->GetRect().height));
    }
    // Takes back exactly the shift made in ActivateDialogView. It stands outside the test above
    // because the list must also return when nothing is collected; the two offsets have to stay
    // equal.
    if (platform::SceneObject* object = scroll->GetSceneObject())
        object->SetPosition(object->GetPosition() - platform::Vector3{0.0f, HiddenOffset, 0.0f});
}

VoYieldInstruction* KoStateRelicCollectionDialog::DoProcessButtonClick(IVoButton* button) {
    KoRelicCollectionDialogView* view = DialogView();
    // A null button is refused by IsRelicInfoButton too, so the code below can dereference the
    // button.
    if (view == nullptr || !view->IsRelicInfoButton(button))
        return KoTwoButtonDialogState::DoProcessButtonClick(button);
    const KoPlayerData* player = KoPlayerManager::Data();
    // Whether the relic is collected is read from the player's data at the click, not from the
    // template the entry was made with. Without player data the relic counts as locked.
    if (player != nullptr && player->IsRelicCollected(view->GetRelicId(button))) {
        // The order and types of the two items are a contract with
        // KoStateCollectableInfoDialog::DoStart: first the token as a const KoSentinel pointer,
        // then the entry as a shared pointer, which may be null.
        return VoStateYield::PushState(std::make_shared<KoStateCollectableInfoDialog>(),
                                       std::vector<std::any>{RelicInfoPressed, EntryOf(*button)});
    }
    std::shared_ptr<VoState> locked = KoDialogFactory::MakeBoostLockedDialog();
    // If no notice can be made, the click is still used up here and does not reach the base class.
    if (!locked) return VoYield::ContinueImmediately();
    return VoStateYield::PushState(std::move(locked), view->LockedRelicText());
}

// The marking waits until the book stops, so markers drawn by PopulateRelics stay on while it is
// open. It goes through the config and not the entries, so a collected relic whose entry could not
// be made is marked as well.
void KoStateRelicCollectionDialog::DoStop(const std::string& nextStateName) {
    KoPlayerData* player = KoPlayerManager::Data();
    std::shared_ptr<KoConfigCollectableRelics> relics = RelicsConfig();
    if (player != nullptr && relics) {
        for (const auto& relic : RelicsInOrder(*relics)) {
            const std::string id = RelicIdOf(*relic);
            // Relics the player does not have are passed over, so closing the book leaves them as
            // they are.
            if (player->IsRelicCollected(id)) player->AddRelicToCollected(id, true);
        }
    }
    KoTwoButtonDialogState::DoStop(nextStateName);
}

// -- collectable info -----------------------------------------------------------------------

KoStateCollectableInfoDialog::KoStateCollectableInfoDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::CollectableInfoDialog, "CollectableInfoDialog")) {}

VoYieldInstruction* KoStateCollectableInfoDialog::DoStart(const std::string& previousStateName,
                                                          const std::any& dataFromPrevState) {
    const auto* items = std::any_cast<std::vector<std::any>>(&dataFromPrevState);
    VoAssert::IsTrue(items != nullptr && items->size() == 2, "Expected a pair of token and collectable.", {}, {}, {},
                     this);
    // Each item is read on its own: one of the wrong type leaves its field null, and
    // ActivateDialogView then shows no details.
    if (items != nullptr && items->size() == 2) {
        if (const auto* token = std::any_cast<const KoSentinel*>(&(*items)[0])) activeTab = *token;
        if (const auto* entry = std::any_cast<std::shared_ptr<KoRelicBookCollectableView>>(&(*items)[1]))
            collectableView = *entry;
    }
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateCollectableInfoDialog::ActivateDialogView(KoCollectableInfoDialogView& view) {
    view.Activate();
    // The entry shows the collectable's name in the current language.
    const VoUIText* shown = collectableView ? collectableView->DisplayText() : nullptr;
    // Without an entry or its text there is no name to search by, so the dialog keeps the content
    // of its layout.
    if (shown == nullptr) return;
    const std::string name = shown->GetText();
    // Tokens are compared by address, so the label inside a sentinel plays no part. The to-do
    // dialog and the relic book each have a relic token of their own, and both lead to ShowRelic.
    if (activeTab == KoStateTodoDialog::FriendInfoPressed) {
        ShowFriend(view, name);
    } else if (activeTab == KoStateTodoDialog::RelicInfoPressed ||
               activeTab == KoStateRelicCollectionDialog::RelicInfoPressed) {
        ShowRelic(view, name);
    }
}

// Searches by the short display name but shows the full name as title. If two friends share a
// display name in the current language, the first in config order is shown; false means none
// matched and the view was not changed.
bool KoStateCollectableInfoDialog::ShowFriend(KoCollectableInfoDialogView& view, const std::string& name) {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    std::shared_ptr<KoConfigCollectableFriends> friends = config ? KoValueOrNone(*config->CollectableFriends) : nullptr;
    if (!friends) return false;
    auto& entries = *friends->CollectableFriends;
    for (int i = 0; i < entries.Count(); ++i) {
        auto* reference = entries.Item(i);
        std::shared_ptr<KoConfigFriendData> person = reference != nullptr ? KoValueOrNone(*reference) : nullptr;
        if (!person || Localized(*person->DisplayName) != name) continue;
        if (VoUIText* title = view.CollectableTitleText()) title->SetText(Localized(*person->FullName));
        if (platform::RawImage* icon = view.CollectableIcon()) icon->SetTexture(TryPicture(*person->FriendImage));
        if (platform::Text* body = view.CollectableDescriptionText())
            body->SetText(Localized(*person->DescriptionText));
        return true;
    }
    return false;
}

// The match works because the book writes the same localized display name into its entries. A
// relic whose name is shown differently from its config text is not found, and equal names lead to
// the first in book order.
bool KoStateCollectableInfoDialog::ShowRelic(KoCollectableInfoDialogView& view, const std::string& name) {
    std::shared_ptr<KoConfigCollectableRelics> relics = RelicsConfig();
    if (!relics) return false;
    for (const auto& relic : RelicsInOrder(*relics)) {
        if (Localized(*relic->DisplayName) != name) continue;
        if (VoUIText* title = view.CollectableTitleText()) title->SetText(Localized(*relic->DisplayName));
        // This shows the relic's own picture without the book's default, so a failed load leaves
        // the icon without a texture.
        if (platform::RawImage* icon = view.CollectableIcon()) icon->SetTexture(TryPicture(*relic->RelicImage));
        if (platform::Text* body = view.CollectableDescriptionText()) body->SetText(Localized(*relic->DescriptionText));
        return true;
    }
    return false;
}

VoYieldInstruction* KoStateCollectableInfoDialog::DoProcessKeys() {
    // Escape is handled before the base class sees the keys.
    if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, true)) return CloseDialog();
    return KoTwoButtonDialogState::DoProcessKeys();
}
