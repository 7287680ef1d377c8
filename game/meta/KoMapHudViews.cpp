/*
 * Fills the map's and the puzzle's HUD with the player's lives, gold, stars, relics and next
 * level, and places a cross-sell button supplied by an SDK. Values are pulled from the player data
 * and game config whenever an update method is called, and most missing widgets are skipped. Lives
 * also change with time, so a coroutine polls them and calls back into whichever HUD is set. The
 * relic methods share one rule: relics count in list order, up to the first one not collected.
 * Animated steps return a yield instruction for the caller to wait on.
 */
#include "game/meta/KoMapHudViews.h"

#include <exception>
#include <string>

#include "engine/core/base/DateTime.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoLocalizationManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigCollectableRelics.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoReferenceRead.h"
#include "game/meta/KoMetaServices.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace {

// Returns the first live view in scene and root order, or null. If the view found under a root is
// destroyed, the search moves on to the next root.
template <class T>
std::shared_ptr<T> FindInLoadedScenes() {
    for (platform::Scene* scene : platform::World::GetLoadedScenes()) {
        for (const auto& root : scene->GetRootObjects()) {
            if (auto view = root->GetComponentInChildren<T>(true)) {
                if (!view->IsDestroyed()) return view;
            }
        }
    }
    return nullptr;
}

void SetActive(const std::shared_ptr<platform::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetText(const std::shared_ptr<VoUIText>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}

int MaxLives() {
    auto config = KoGameConfig::Instance();
    // Without a config the maximum is taken as 5, so the lives texts and the polling loop still
    // have a limit to compare with.
    return config ? config->MaxLives->Value() : 5;
}

// The relic files in collection order; an entry whose file cannot be read is left out.
struct RelicList {
    // Kept beside the relics because IconOf takes the default image from it. It is set whenever
    // the relic list is not empty.
    std::shared_ptr<KoConfigCollectableRelics> file;
    std::vector<std::shared_ptr<KoConfigRelicData>> relics;
};

// Reads the config anew on each call. A missing config or collection file gives an empty list,
// which callers treat as no relics.
RelicList LoadRelics() {
    RelicList list;
    auto config = KoGameConfig::Instance();
    if (!config) return list;
    list.file = KoValueOrNone(*config->CollectableRelics);
    if (!list.file) return list;
    auto& entries = *list.file->CollectableRelics;
    for (int i = 0; i < entries.Count(); ++i) {
        auto* entry = entries.Item(i);
        if (entry == nullptr) continue;
        if (auto relic = KoValueOrNone(*entry)) list.relics.push_back(std::move(relic));
    }
    return list;
}

std::string RelicIdOf(const KoConfigRelicData& relic) { return relic.RelicId->Value().value_or(std::string()); }

bool IsCollected(KoPlayerData& player, const KoConfigRelicData& relic) {
    const std::string id = RelicIdOf(relic);
    // An entry without an id counts as collected; otherwise it could never be passed and would
    // stay the next relic for good.
    return id.empty() || player.IsRelicCollected(id);
}

std::shared_ptr<platform::Texture2D> IconOf(const RelicList& list, KoConfigRelicData& relic) {
    // A file of another type under either GUID is no picture.
    if (relic.RelicImage->CanBeLoaded()) {
        if (auto texture = KoValueOrNone(*relic.RelicImage)) return texture;
    }
    // Needs a list with its file set, which holds for any relic taken from LoadRelics. The result
    // may still be null if the default image cannot be read.
    return KoValueOrNone(*list.file->DefaultImage);
}

// Callers pass the null test as a bool, so one list can cover pointers of unrelated types.
void AssertReferences(std::initializer_list<std::pair<bool, const char*>> references) {
    for (const auto& [present, name] : references) VoAssert::IsTrue(present, std::string(name) + " is not set.");
}

}  // namespace

// ---- lives texts ----------------------------------------------------------------

std::string KoLivesText::ForLives(int lives, int maxLives, const TimeSpan& untilNextLife) {
    // At or above the maximum there is nothing to wait for, so the time is not looked at. Below
    // it, 4 minutes 5 seconds gives "04:05", and a wait that has run out gives "0:00".
    if (lives >= maxLives) return "Full";
    if (untilNextLife.TotalSeconds() > 0.0) {
        return VoStringExtensions::FormatSafe("{0:D2}:{1:D2}", untilNextLife.Minutes(), untilNextLife.Seconds());
    }
    return "0:00";
}

std::string KoLivesText::ForUnlimited(const TimeSpan& untilEnd) {
    if (untilEnd.TotalSeconds() <= 0.0) return "0:00";
    // The hour appears only when there is one: 45 minutes 10 seconds gives "45:10", while 1 hour 2
    // minutes 3 seconds gives "1:02:03".
    if (untilEnd.Hours() < 1)
        return VoStringExtensions::FormatSafe("{0:D2}:{1:D2}", untilEnd.Minutes(), untilEnd.Seconds());
    return VoStringExtensions::FormatSafe("{0:D1}:{1:D2}:{2:D2}", untilEnd.Hours(), untilEnd.Minutes(),
                                          untilEnd.Seconds());
}

// ---- KoTopHudViewBase -----------------------------------------------------------

void KoTopHudViewBase::SetLives(int numLives) {
    // Undoes what SetUnlimitedLives shows. The two methods switch the same pair of widgets in
    // opposite ways, so a change to one needs its match in the other.
    SetActive(_infinityIcon, false);
    if (_livesCount) {
        if (platform::SceneObject* object = _livesCount->GetSceneObject()) object->SetActive(true);
        _livesCount->SetText(std::to_string(numLives));
    }
    KoPlayerData* player = KoPlayerManager::Data();
    const TimeSpan untilNext = player ? player->GetTimeUntilNextLife() : TimeSpan();
    SetText(_livesStatus, KoLivesText::ForLives(numLives, MaxLives(), untilNext));
}

void KoTopHudViewBase::SetUnlimitedLives() {
    if (_livesCount) {
        if (platform::SceneObject* object = _livesCount->GetSceneObject()) object->SetActive(false);
    }
    SetActive(_infinityIcon, true);
    KoPlayerData* player = KoPlayerManager::Data();
    SetText(_livesStatus, KoLivesText::ForUnlimited(player ? player->GetTimeUntilUnlimitedLivesEnd() : TimeSpan()));
}

// The return value is what the polling loop remembers: the number of lives, 0 without a player, or
// -1 for unlimited lives. As -1 is below any maximum of zero or more, the loop keeps refreshing
// the unlimited countdown.
int KoTopHudViewBase::UpdateLives() {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return 0;
    if (player->AreLivesUnlimited()) {
        SetUnlimitedLives();
        return -1;
    }
    const int lives = player->GetLives();
    SetLives(lives);
    return lives;
}

void KoTopHudViewBase::SetGold(int newValue) {
    SetText(_goldAmount, VoLocalizationManager::Instance().FormatInt(newValue));
}

void KoTopHudViewBase::UpdateGold() {
    if (KoPlayerData* player = KoPlayerManager::Data()) SetGold(player->GetGold());
}

void KoTopHudViewBase::ShowStarsGoldLives() {
    KoPlayerData* player = KoPlayerManager::Data();
    // Without player data the texts keep what they last showed.
    if (player == nullptr) return;
    SetText(_starAmount, std::to_string(player->Stars->Value()));
    SetGold(player->GetGold());
    UpdateLives();
}

// ---- KoMainHudView --------------------------------------------------------------

std::shared_ptr<KoMainHudView> KoMainHudView::Find() { return FindInLoadedScenes<KoMainHudView>(); }

namespace {

// Lets other code add timer buttons to the HUD through the plain registry interface. The HUD is
// held weakly, so a registry that outlives it neither keeps it alive nor reaches into it: both
// calls then do nothing.
class KoMainHudTimerButtons final : public IKoButtonRegistry {
public:
    explicit KoMainHudTimerButtons(std::weak_ptr<KoMainHudView> hud) : _hud(std::move(hud)) {}
    void RegisterButton(const std::shared_ptr<IKoButton>& button) override {
        if (std::shared_ptr<KoMainHudView> hud = _hud.lock()) hud->RegisterTimerButton(button);
    }
    void DeregisterButton(const std::shared_ptr<IKoButton>& button) override {
        if (std::shared_ptr<KoMainHudView> hud = _hud.lock()) hud->DeregisterTimerButton(button);
    }

private:
    std::weak_ptr<KoMainHudView> _hud;
};

}  // namespace

std::shared_ptr<IKoButtonRegistry> KoMainHudView::TimerButtonRegistry(const std::shared_ptr<KoMainHudView>& hud) {
    return std::make_shared<KoMainHudTimerButtons>(hud);
}

void KoMainHudView::RegisterTimerButton(const std::shared_ptr<IKoButton>& button) { RegisterButton(button); }

void KoMainHudView::DeregisterTimerButton(const std::shared_ptr<IKoButton>& button) { DeregisterButton(button.get()); }

void KoMainHudView::DoAwake() {
    AssertReferences({{_buyLivesButton != nullptr, "Buy Lives Button"},
                      {_buyGoldButton != nullptr, "Buy Gold Button"},
                      {_starsButton != nullptr, "Stars Button"},
                      {_optionsButton != nullptr, "Options Button"},
                      {_plusIcon1 != nullptr, "Plus Icon 1"},
                      {_plusIcon2 != nullptr, "Plus Icon 2"},
                      {_infinityIcon != nullptr, "Infinity Icon"},
                      {_livesCount != nullptr, "Lives Count"},
                      {_livesStatus != nullptr, "Lives Status"},
                      {_goldAmount != nullptr, "Gold Amount"},
                      {_starAmount != nullptr, "Star Amount"},
                      {_livesUpdater != nullptr, "Lives Updater"},
                      {_placementButtonTimersUpdater != nullptr, "Placement Button Timers Updater"},
                      {_eventTimersUpdater != nullptr, "Event Timers Updater"},
                      {_ccsButton != nullptr, "Ccs Button"},
                      {_relicCollectionButton != nullptr, "Relic Collection Button"},
                      {_lastCollectedRelicIcon != nullptr, "Last Collected Relic Icon"},
                      {_nextRelicIcon != nullptr, "Next Relic Icon"},
                      {_finalRelicIcon != nullptr, "Final Relic Icon"},
                      {_changeNextRelicAnimator != nullptr, "Change Next Relic Animator"}});
    RegisterButton(_buyLivesButton);
    RegisterButton(_buyGoldButton);
    RegisterButton(_starsButton);
    RegisterButton(_optionsButton);
    RegisterButton(_relicCollectionButton);
    // Comes after the buttons and checks because the loop calls back into this HUD to show the
    // lives.
    if (_livesUpdater) _livesUpdater->BeginLivesTimer();
}

void KoMainHudView::UpdateValues() {
    ShowStarsGoldLives();
    UpdateNextRelic();
}

// The button shows only while two separate conditions hold: ShowInteractiveIcons sets the wish,
// UpdateNextRelic sets the permission. Both call this after their change, so the order in which
// they run does not matter.
void KoMainHudView::ApplyRelicButton() {
    if (!_relicCollectionButton) return;
    if (platform::SceneObject* object = _relicCollectionButton->ButtonObject()) {
        object->SetActive(_wantsToShowRelicCollection && _canShowRelicCollection);
    }
}

// Walks the relics in order and stops at the first one not collected. With A and B collected out
// of A, B and C, B becomes the last collected picture and C the next one. A relic collected beyond
// a gap is not reached.
void KoMainHudView::UpdateNextRelic() {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return;
    const RelicList list = LoadRelics();
    KoConfigRelicData* lastCollected = nullptr;
    // Stays true when the loop runs out, which an empty list does as well; the null check on
    // lastCollected below keeps that case from counting as a finished collection.
    bool passedFinal = true;
    for (const auto& relic : list.relics) {
        if (!IsCollected(*player, *relic)) {
            if (_nextRelicIcon) _nextRelicIcon->SetTexture(IconOf(list, *relic));
            passedFinal = false;
            break;
        }
        lastCollected = relic.get();
    }
    if (lastCollected != nullptr) {
        VoAssert::IsTrue(lastCollected->RelicImage->CanBeLoaded(),
                         "The last collected relic's image cannot be loaded.");
        if (_lastCollectedRelicIcon) _lastCollectedRelicIcon->SetTexture(IconOf(list, *lastCollected));
        if (passedFinal) {
            if (_finalRelicIcon && _lastCollectedRelicIcon) {
                // Copies the picture from the last collected icon, so that icon has to be set
                // first.
                _finalRelicIcon->SetTexture(_lastCollectedRelicIcon->GetTexture());
            }
            std::optional<std::string> id = std::string();
            // The id is only needed as an output here. While the last relic's change has not been
            // played, the icons are left for ChangeNextRelic to animate; once it has, the final
            // icon replaces the next icon directly.
            if (!NeedsToChangeNextRelic(id)) {
                if (_finalRelicIcon && _finalRelicIcon->GetSceneObject())
                    _finalRelicIcon->GetSceneObject()->SetActive(true);
                if (_nextRelicIcon && _nextRelicIcon->GetSceneObject())
                    _nextRelicIcon->GetSceneObject()->SetActive(false);
            }
        }
    }
    // The collection stays hidden until the player has completed at least one task.
    _canShowRelicCollection = player->GetNumCompletedTasks() > 0;
    ApplyRelicButton();
}

// Compares the last relic of the unbroken collected run with the one last animated. The argument
// is overwritten only if a relic is collected, so callers pass it empty or unset; an old id left
// in it would be compared as if it were current.
bool KoMainHudView::NeedsToChangeNextRelic(std::optional<std::string>& lastCollectedRelicId) {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return false;
    for (const auto& relic : LoadRelics().relics) {
        if (!IsCollected(*player, *relic)) break;
        lastCollectedRelicId = RelicIdOf(*relic);
    }
    // Covers both no collected relic and a last entry without an id: neither has anything to
    // record as animated.
    if (!lastCollectedRelicId || lastCollectedRelicId->empty()) return false;
    return player->GetLastAnimatedRelic() != *lastCollectedRelicId;
}

VoYieldInstruction* KoMainHudView::ShowInteractiveIcons(bool doShow) {
    SetActive(_plusIcon1, doShow);
    SetActive(_plusIcon2, doShow);
    if (_optionsButton && _optionsButton->ButtonObject()) _optionsButton->ButtonObject()->SetActive(doShow);
    if (_eventTimersUpdater) _eventTimersUpdater->ShowInteractiveIcons(doShow);
    // The wish is stored rather than applied directly, so the button stays hidden if no task is
    // completed yet, and UpdateNextRelic can show it later.
    _wantsToShowRelicCollection = doShow;
    ApplyRelicButton();
    return VoYield::ContinueImmediately();
}

// Plays the change for a newly collected relic once. It sets no pictures itself; those come from
// UpdateNextRelic.
VoYieldInstruction* KoMainHudView::ChangeNextRelic() {
    std::optional<std::string> id;
    if (!NeedsToChangeNextRelic(id)) return VoYield::ContinueImmediately();
    KoPlayerData* player = KoPlayerManager::Data();
    // The player needs no null check, as NeedsToChangeNextRelic returns true only with a player
    // and a non-empty id. Recording the id before the animation starts means a second call
    // meanwhile returns at once instead of playing it again.
    player->SetLastAnimatedRelic(*id);
    const RelicList list = LoadRelics();
    // The last list entry decides the animator. With three relics, collecting the second plays the
    // next-relic change and collecting the third plays the final one. A missing animator skips the
    // animation, but the relic stays recorded as animated.
    const bool finalCollected = !list.relics.empty() && IsCollected(*player, *list.relics.back());
    IKoInOutAnimator* animator = finalCollected ? _finalRelicAnimator.get() : _changeNextRelicAnimator.get();
    return animator != nullptr ? animator->StartTransitionIn() : VoYield::ContinueImmediately();
}

// ---- KoMainHudView_Puzzle -------------------------------------------------------

void KoMainHudView_Puzzle::DoAwake() {
    AssertReferences({{_buyLivesButton != nullptr, "Buy Lives Button"},
                      {_buyGoldButton != nullptr, "Buy Gold Button"},
                      {_starsButton != nullptr, "Stars Button"},
                      {_plusIcon1 != nullptr, "Plus Icon 1"},
                      {_plusIcon2 != nullptr, "Plus Icon 2"},
                      {_infinityIcon != nullptr, "Infinity Icon"},
                      {_livesCount != nullptr, "Lives Count"},
                      {_livesStatus != nullptr, "Lives Status"},
                      {_goldAmount != nullptr, "Gold Amount"},
                      {_starAmount != nullptr, "Star Amount"},
                      {_livesUpdater != nullptr, "Lives Updater"}});
    RegisterButton(_buyLivesButton);
    RegisterButton(_buyGoldButton);
    RegisterButton(_starsButton);
    // This HUD shows no relics, timers or options, but uses the same lives loop as the map's HUD.
    if (_livesUpdater) _livesUpdater->BeginLivesTimer();
}

void KoMainHudView_Puzzle::UpdateValues() { ShowStarsGoldLives(); }

// Only the plus icons go; the buttons stay registered and their objects are not touched.
void KoMainHudView_Puzzle::HideInteractiveIcons() {
    SetActive(_plusIcon1, false);
    SetActive(_plusIcon2, false);
}

// ---- KoMapBottomHudView ---------------------------------------------------------

std::shared_ptr<KoMapBottomHudView> KoMapBottomHudView::Find() { return FindInLoadedScenes<KoMapBottomHudView>(); }

void KoMapBottomHudView::DoAwake() {
    AssertReferences({{_startPuzzleButton != nullptr, "Start Puzzle Button"},
                      {_nextPuzzleNumber != nullptr, "Next Puzzle Number"},
                      {_hardPuzzleNumber != nullptr, "Hard Puzzle Number"},
                      {_arrowToPlay != nullptr, "Arrow To Play"},
                      {_playIcon != nullptr, "Play Icon"},
                      {_hardIcon != nullptr, "Hard Icon"},
                      {_arrowToPlayAnimator != nullptr, "Arrow To Play Animator"},
                      {_todoButton != nullptr, "Todo Button"},
                      {_taskAlertIcon != nullptr, "Task Alert Icon"},
                      {_taskAlertNumber != nullptr, "Task Alert Number"},
                      {_taskTutorialAnimator != nullptr, "Task Tutorial Animator"},
                      {_transitionSlide != nullptr, "Transition Slide"},
                      {_slideAnimator != nullptr, "Slide Animator"},
                      {_transitionText != nullptr, "Transition Text"},
                      {_slideTextAnimator != nullptr, "Slide Text Animator"}});
    RegisterButton(_startPuzzleButton);
    RegisterButton(_todoButton);
}

// At zero the icon is hidden, yet the number is still written, so no old count is left when the
// icon returns.
void KoMapBottomHudView::UpdateTaskAlert(int numAffordableTasks) {
    SetActive(_taskAlertIcon, numAffordableTasks > 0);
    SetText(_taskAlertNumber, std::to_string(numAffordableTasks));
}

VoYieldInstruction* KoMapBottomHudView::ShowArrowToPlay() {
    // The object is switched on before its transition starts, so the animation runs on an active
    // arrow.
    SetActive(_arrowToPlay, true);
    return _arrowToPlayAnimator ? _arrowToPlayAnimator->StartTransitionIn() : VoYield::ContinueImmediately();
}

// Starts the out transition only for an arrow that is switched on. Otherwise the caller gets an
// immediate continue and can wait on the result either way.
VoYieldInstruction* KoMapBottomHudView::HideArrowToPlay() {
    if (_arrowToPlay && _arrowToPlay->GetActiveSelf() && _arrowToPlayAnimator) {
        return _arrowToPlayAnimator->StartTransitionOut();
    }
    return VoYield::ContinueImmediately();
}

void KoMapBottomHudView::UpdatePlayButton() {
    const KoProgressSpot spot = KoProgressSpot::CurrentMainSequenceSpot();
    std::string number;
    // Outside the main sequence the player's current level is shown, or 1 without a player, and
    // the hard and play icons keep their state.
    if (spot.Mode() != KoProgressSpot::GameMode::MainSequence) {
        KoPlayerData* player = KoPlayerManager::Data();
        number = std::to_string(player ? player->GetCurrentLevel() : 1);
    } else {
        number = std::to_string(spot.LevelNumber());
        // Without a level config the icons are left alone, but the number is still updated.
        if (auto level = spot.GetConfigLevel()) {
            auto config = KoGameConfig::Instance();
            // With no game config the hard-level setting counts as off. The level itself decides
            // what that means for it.
            const bool hard = level->IsHardLevel(config && config->UseHardLevelSettings->Value());
            SetActive(_hardIcon, hard);
            SetActive(_playIcon, !hard);
        }
    }
    // Both labels get the number whichever icon is showing, so switching between them needs no
    // further update.
    SetText(_nextPuzzleNumber, number);
    SetText(_hardPuzzleNumber, number);
}

// ---- KoLivesHudUpdater ----------------------------------------------------------

namespace {

// Shows the lives at once, then again every half second while they are below the maximum. The weak
// pointer is taken by value, so the coroutine's frame owns its copy and does not depend on the
// caller's variable.
VoCoroutineSequence UpdateLivesMeter(std::weak_ptr<KoLivesHudUpdater> self) {
    auto first = VoLockLive(self);
    // Relies on Stop not resuming the coroutine, as the lines after it use the pointer without
    // another check.
    if (!first) co_yield VoYield::Stop();
    std::weak_ptr<KoMainHudView> mapHud;
    std::weak_ptr<KoMainHudView_Puzzle> puzzleHud;
    int shown = 0;
    // The map's HUD takes precedence if both are set; only one of them is polled.
    if (first->_mainHud) {
        mapHud = first->_mainHud;
        shown = first->_mainHud->UpdateLives();
    } else if (first->_mainHud_Puzzle) {
        puzzleHud = first->_mainHud_Puzzle;
        shown = first->_mainHud_Puzzle->UpdateLives();
    }
    // The strong pointer must go before the first wait. Held across it, the loop would keep the
    // updater alive, and its destructor could not run to dispose of the loop.
    first.reset();
    while (true) {
        // Unscaled time keeps the countdown going while the game's time scale is zero.
        co_yield VoYield::WaitForSecondsUnscaled(0.5f);
        // At the maximum there is no countdown to refresh. The jump leads back to the wait, so a
        // full meter costs one comparison per half second.
        if (shown >= MaxLives()) continue;
        // The HUD is locked only for the length of one update, so between ticks it can be
        // destroyed freely. If neither HUD is left, the tick changes nothing.
        if (auto hud = VoLockLive(mapHud)) {
            shown = hud->UpdateLives();
        } else if (auto puzzle = VoLockLive(puzzleHud)) {
            shown = puzzle->UpdateLives();
        }
    }
}

}  // namespace

// Covers an updater that goes away without OnDestroy. After OnDestroy the handle is null, so it is
// not disposed of twice.
KoLivesHudUpdater::~KoLivesHudUpdater() {
    if (_livesUpdater != nullptr) _livesUpdater->Dispose();
}

void KoLivesHudUpdater::DoAwake() {
    VoAssert::IsTrue(_mainHud != nullptr || _mainHud_Puzzle != nullptr,
                     "Main Hud must be set when Main Hud Puzzle is not.");
}

// Reuses the handle once it exists, so repeated calls do not start a second loop beside the first.
void KoLivesHudUpdater::BeginLivesTimer() {
    if (_livesUpdater != nullptr) {
        _livesUpdater->Restart();
        return;
    }
    // The loop gets a weak pointer because this object holds the loop's handle; a strong one would
    // let the two keep each other alive.
    auto self = WeakSelf<KoLivesHudUpdater>();
    _livesUpdater = StartLoop(VoCoroutine([self] { return UpdateLivesMeter(self); }), LoopName).CreateHandle();
}

// Stops but keeps the handle, so BeginLivesTimer can restart the same loop. OnDestroy is what
// gives it up.
void KoLivesHudUpdater::StopLivesTimer() {
    if (_livesUpdater != nullptr) _livesUpdater->Stop();
}

void KoLivesHudUpdater::OnDestroy() {
    if (_livesUpdater != nullptr) {
        _livesUpdater->Dispose();
        _livesUpdater = nullptr;
    }
}

// ---- KoHlvCcsButton -------------------------------------------------------------

void KoHlvCcsButton::DoAwake() {
    platform::SceneObject* object = GetSceneObject();
    _buttonTransform = object ? object->GetComponent<platform::RectTransform>().get() : nullptr;
    _canvas = platform::FindCanvasInParents(*this);
    // Cleared first so that a canvas without an object leaves null here, which the methods below
    // test before they measure anything.
    _canvasTransform = nullptr;
    if (_canvas != nullptr && _canvas->GetSceneObject() != nullptr) {
        _canvasTransform = _canvas->GetSceneObject()->GetComponent<platform::RectTransform>().get();
    }
    VoAssert::IsNotNull(_buttonTransform, "The cross-sell button needs a rect transform.");
    VoAssert::IsNotNull(_canvas, "The cross-sell button needs an enclosing canvas.");
    VoAssert::IsNotNull(_canvasTransform, "The cross-sell button's canvas needs a rect transform.");
    if (_canvas != nullptr) {
        VoAssert::IsTrue(_canvas->GetRenderMode() == platform::Canvas::RenderMode::ScreenSpaceOverlay,
                         "The cross-sell button's canvas must render as a screen-space overlay.");
    }
}

// Returns the button's left edge in x and its top edge in y, measured from the canvas's lower left
// corner. The anchors are applied to the canvas's own size, so the button's parent has to cover
// the whole canvas for the result to fit.
platform::Rect KoHlvCcsButton::GetCcsRectInParentSpace() {
    if (_buttonTransform == nullptr || _canvasTransform == nullptr) return {};
    if (platform::SceneObject* object = _buttonTransform->GetSceneObject()) {
        // Really turns the button upright in the scene, not just for the calculation: the sums
        // below hold only for an unrotated rectangle.
        object->SetLocalRotation(platform::Quaternion::Identity());
    }
    platform::Rect rect = _buttonTransform->GetRect();
    const platform::Rect canvasRect = _canvasTransform->GetRect();
    const platform::Vector2 offsetMin = _buttonTransform->GetOffsetMin();
    const platform::Vector2 pivot = _buttonTransform->GetPivot();
    const platform::Vector2 anchorMin = _buttonTransform->GetAnchorMin();
    // Finds the pivot's place on the canvas. For a canvas 1000 wide and a button 200 wide with
    // pivot 0.5, anchor 0.5 and offset -100, this is -100 + 100 + 500 = 500. The rect starts at
    // -100 from its pivot, so the left edge comes to 400.
    const float offsetX = offsetMin.x + pivot.x * rect.width + anchorMin.x * canvasRect.width;
    const float offsetY = offsetMin.y + pivot.y * rect.height + anchorMin.y * canvasRect.height;
    rect.x += offsetX;
    // The extra height moves y from the bottom edge to the top. On a canvas 2000 high, a button
    // 100 high with anchor 0, pivot 0.5 and offset 50 has its bottom at 50 and gets y = 150.
    rect.y += offsetY + rect.height;
    return rect;
}

// The results are fractions of the canvas, not values up to 100: a left edge of 400 on a width of
// 1000 gives 0.4. Both canvas sizes are divisors and must be above zero.
hlvRect KoHlvCcsButton::GetCcsPercentBounds(platform::Rect buttonBounds, platform::Vector2 canvasSize) {
    hlvRect result;
    result.x = buttonBounds.x / canvasSize.x;
    // Turns y around, from a distance above the bottom to one below the top. A top edge at 150 of
    // 2000 gives (2000 - 150) / 2000 = 0.925, and that is why the top edge and not the bottom one
    // is passed in.
    result.y = (canvasSize.y - buttonBounds.y) / canvasSize.y;
    result.width = buttonBounds.width / canvasSize.x;
    result.height = buttonBounds.height / canvasSize.y;
    return result;
}

void KoHlvCcsButton::ShowCcsButton() {
    IKoCrossSell* sdk = KoMapServices::CrossSell();
    if (sdk == nullptr || _canvasTransform == nullptr) return;
    const platform::Rect canvasRect = _canvasTransform->GetRect();
    // Measured anew on each call, so a layout that has changed since the last one is taken into
    // account. The canvas's width and height must come from the same rect that the anchors are
    // applied to.
    const hlvRect bounds = GetCcsPercentBounds(GetCcsRectInParentSpace(), {canvasRect.width, canvasRect.height});
    sdk->ShowCcsButtonWithPercent(bounds.x, bounds.y, bounds.width, bounds.height, Location.value_or(std::string()));
}

void KoHlvCcsButton::HideCcsButton() {
    if (IKoCrossSell* sdk = KoMapServices::CrossSell()) sdk->HideCcsButton();
}

bool KoHlvCcsButton::IsShowingCcsButton() {
    IKoCrossSell* sdk = KoMapServices::CrossSell();
    return sdk != nullptr && sdk->IsShowingCcsButton();
}

void KoHlvCcsButton::OnDestroy() {
    // Asks the SDK to take its button down along with this object. A standard exception is logged
    // and goes no further, so it does not break off the rest of the teardown.
    try {
        HideCcsButton();
    } catch (const std::exception& e) {
        VoDebug::LogException(&e);
    }
}

// Building the strings can throw, and an exception leaving a noexcept function would end the
// program. The catch returns a fixed text instead, so this can be called while logging another
// failure.
std::string KoHlvCcsButton::CreateBoundsString(hlvRect bounds, bool isPercentageBounds) noexcept {
    try {
        // The formatter takes three arguments: the four are written in two halves.
        if (isPercentageBounds) {
            return VoStringExtensions::FormatSafe("[{0}%, {1}%, ", bounds.x, bounds.y) +
                   VoStringExtensions::FormatSafe("{0}%, {1}%]", bounds.width, bounds.height);
        }
        return VoStringExtensions::FormatSafe("[{0}, {1}, ", bounds.x, bounds.y) +
               VoStringExtensions::FormatSafe("{0}, {1}]", bounds.width, bounds.height);
    } catch (...) {
        return "[error]";
    }
}
