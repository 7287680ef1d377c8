/*
 * Runs the continue offer from start to exit. DoStart takes over the HUD and declines at once if
 * there is nothing to show or sell; otherwise the base start brings up the dialog. A purchase with
 * gold goes through AttemptPurchase and then OnSuccessfulPurchase, a completed video straight to
 * the latter, and every cancel to HandleCancelAttempt. Price, label texts and analytics all hang
 * on ContinueIndex, which is worked out anew from the logic's count at each call.
 */
#include "game/dialogs/KoStateShowingContinueDialog.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/base/VoGlobals.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/presentation/VoLocalizationManager.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoRewardedVideoManager.h"
#include "game/backend/KoStateShowingRewardedVideo.h"
#include "game/config/KoContinueLevel.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoShopDialog.h"
#include "game/dialogs/KoStateOutOfLivesRVDialog.h"
#include "game/dialogs/KoStateShowingRetryDialog.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "game/puzzle/states/KoStatePuzzleEnd.h"
#include "game/puzzle/states/KoStateUsingContinueToken.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"

namespace {

// Recorded as the place where the gold was spent.
constexpr const char* kPurchaseLocation = "continue_dialog";

// Turns a failure to get the config into a logged error and null. Callers then see an empty
// continue table or zero extra turns, and the exception does not escape into the state's own
// methods.
std::shared_ptr<KoGameConfig> Config() {
    try {
        return KoGameConfig::Instance();
    } catch (const std::exception& error) {
        VoDebug::LogError("The continue offer has no game config: {0}", error.what());
        return nullptr;
    }
}

// A missing config and a missing table both count as 0, so callers need a single test for having
// nothing to sell.
int ContinueLevelCount(const KoGameConfig* config) {
    if (config == nullptr || config->ContinueLevels->IsNullOrUndefined()) return 0;
    return config->ContinueLevels->Count();
}

// Lets callers pass a label straight from the view: one that is null is skipped.
void SetText(VoUIText* label, std::string text) {
    if (label != nullptr) label->SetText(std::move(text));
}

std::string LocalizedText(const VoDisplayText& text) { return text.LocalizedText().value_or(std::string()); }

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, and a plain char above 127 may be negative.
std::string LowerInvariant(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The analytics location and level key of the level played.
struct TokenPlace {
    std::string Location = "level";
    std::string LevelKey;
};

// Level number 12 with the config file name "Level12A" gives the location "level12" and the key
// "level12a". Without a logic or a current spot the location stays "level" and the key stays
// empty.
TokenPlace PlaceOf(const KoGameLogic* logic) {
    TokenPlace place;
    const KoProgressSpot* spot = logic != nullptr ? logic->CurrentSpot() : nullptr;
    if (spot == nullptr) return place;
    place.Location += std::to_string(spot->LevelNumber());
    place.LevelKey = LowerInvariant(spot->GetConfigFileName());
    return place;
}

// No manager counts as no ad: the watch-video container is then hidden, and a decline skips the
// out-of-lives video offer.
bool IsAdAvailable(const char* placement) {
    const std::shared_ptr<KoRewardedVideoManager> videos = KoRewardedVideoManager::Instance();
    return videos && videos->IsAdAvailable(placement);
}

}  // namespace

const KoSentinel* const KoStateShowingContinueDialog::OutOfLivesObject = KoPuzzleSentinels::ContinueDialogOutOfLives;

KoStateShowingContinueDialog::KoStateShowingContinueDialog()
    : KoStateShowingContinueDialog(KoDialogSceneOf(&KoDialogScenes::PuzzleOutOfSpins, "PuzzleOutOfSpins")) {}

KoStateShowingContinueDialog::KoStateShowingContinueDialog(std::shared_ptr<VoScene> scene)
    : KoTwoButtonDialogState(Name, std::move(scene)) {}

KoGameLogic* KoStateShowingContinueDialog::Logic() const { return _controller ? _controller->Logic : nullptr; }

std::shared_ptr<VoJsonDictionary> KoStateShowingContinueDialog::LevelAnalyticsData() const {
    const KoGameLogic* logic = Logic();
    return logic != nullptr ? logic->GetLevelAnalyticsData() : nullptr;
}

// Moves one entry along the table for each continue used and stays on the last one after that.
// With 3 entries, 0, 1, 2 and 5 continues used give the indexes 0, 1, 2 and 2. A negative count
// and a missing logic are both taken as 0.
int KoStateShowingContinueDialog::ContinueIndex() const {
    const std::shared_ptr<KoGameConfig> config = Config();
    const int count = ContinueLevelCount(config.get());
    if (count == 0) return -1;
    const KoGameLogic* logic = Logic();
    const int used = logic != nullptr ? std::max(0, logic->ContinuesUsed()) : 0;
    return std::min(used, count - 1);
}

const KoContinueLevel* KoStateShowingContinueDialog::ContinueLevel(int index) const {
    const std::shared_ptr<KoGameConfig> config = Config();
    // Callers pass ContinueIndex() unchecked, so this test also turns its -1 for an empty table
    // into null.
    if (index < 0 || index >= ContinueLevelCount(config.get())) return nullptr;
    // The config is cached by the asset database, so the entry outlives this call.
    return config->ContinueLevels->Item(index);
}

int KoStateShowingContinueDialog::ContinuePrice() const {
    const KoContinueLevel* level = ContinueLevel(ContinueIndex());
    return level != nullptr ? level->Cost->Value() : 0;
}

VoYieldInstruction* KoStateShowingContinueDialog::DoStart(const std::string& previousStateName,
                                                          const std::any& dataFromPrevState) {
    if (VoGlobals::Instance().Contains<KoPuzzleController>())
        _controller = VoGlobals::Instance().Get<KoPuzzleController>();
    // Done ahead of the checks below, so the HUD answers to this state and has its buttons
    // disabled even when the offer is declined without being shown.
    if (VoSceneManager::HasSceneView<KoPuzzleHudView>()) {
        _puzzleHudView = VoSceneManager::FindSceneView<KoPuzzleHudView>();
        _puzzleHudView->SetController(this);
        _puzzleHudView->DisableButtons();
    }
    if (DialogScene() == nullptr) {
        // No scene to show the offer in: declined as an offer with nothing to sell.
        VoDebug::LogError("The continue offer has no dialog scene: the offer is declined", {}, {}, {}, this);
        return HandleCancelAttempt();
    }
    if (ContinueIndex() < 0) {
        // Nothing to sell: the offer is declined before it shows.
        VoDebug::LogError("The game config lists no continue levels: the continue offer is declined", {}, {}, {}, this);
        return HandleCancelAttempt();
    }
    // Set after both early declines are ruled out, so the out-of-spins music is asked for only
    // when the offer goes on to the base start.
    if (KoPlayerData* player = KoPlayerManager::Data()) player->PlayOutOfSpinsMusic->SetValue(true);
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

// Fills the goal list and chooses the goals-needed text from one ratio: the progress of all
// conditions added up, over the sum of what they require. A condition that requires 50 therefore
// weighs ten times as much as one that requires 5.
void KoStateShowingContinueDialog::FillGoals(KoContinueDialog& view) const {
    float required = 0.0f;
    float progress = 0.0f;
    const KoGameLogic* logic = Logic();
    KoGameEvent* goal = logic != nullptr ? logic->LevelDefinition().GetNamedEvent(logic->GoalEventName) : nullptr;
    if (goal != nullptr) {
        IKoGoalList* goalList = view.GoalList();
        if (goalList != nullptr) {
            goalList->SetGoal(*goal);
            goalList->StartAnimatorState(IKoGoalList::AnimatorState::Idle, 0.0f);
        }
        // Null conditions advance the index too. It has to stay the condition's position within
        // the event, since StartItemCompleted is given that number to mark the item.
        int index = 0;
        for (const auto& condition : goal->GetConditionEnumerator()) {
            if (condition == nullptr) {
                ++index;
                continue;
            }
            if (goalList != nullptr && condition->WasMet(logic)) goalList->StartItemCompleted(index);
            required += condition->GetRequiredProgress();
            progress += condition->GetProgress();
            ++index;
        }
    }

    KoGoalsNeededTextChoices* choices = view.GoalsNeededTextChoices();
    if (choices == nullptr) return;
    // No goal, or nothing required, counts as close: the few-goals text.
    const VoDisplayText* text = &choices->Few;
    if (required != 0.0f) {
        const float ratio = progress / required;
        // The less progress made, the more goals the text speaks of. With 20 required, a progress
        // of 15 gives 0.75 and Many, 17 gives 0.85 and Some, 19 gives 0.95 and stays at Few.
        if (ratio < 0.8f)
            text = &choices->Many;
        else if (ratio < 0.9f)
            text = &choices->Some;
    }
    SetText(view.GoalsNeededLabel(), LocalizedText(*text));
}

// Everything shown is read here, at activation. A later change, such as gold spent, needs its
// label set again, as OnSuccessfulPurchase does.
void KoStateShowingContinueDialog::ActivateDialogView(KoContinueDialog& view) {
    view.Activate();
    const int index = ContinueIndex();
    if (const KoContinueLevel* level = ContinueLevel(index)) view.UpdateUpSell(*level);
    FillGoals(view);

    const VoLocalizationManager& localization = VoLocalizationManager::Instance();
    SetText(view.GoldAmountLabel(), localization.FormatInt(ContinuePrice()));
    if (const KoPlayerData* player = KoPlayerManager::Data())
        SetText(view.GoldDisplayLabel(), localization.FormatInt(player->GetGold()));

    const std::shared_ptr<KoGameConfig> config = Config();
    // A missing config gives 0 turns, which still fills the labels: "+0", where 5 turns would read
    // "+5".
    const int turns = config ? config->TurnsForContinuing->Value() : 0;
    if (KoExtraTurnLabelTextChoices* choices = view.ExtraTurnTextChoices())
        SetText(view.ExtraTurnsLabel(), choices->LabelFor(turns));
    SetText(view.NumberOfExtraTurnsLabel(), "+" + std::to_string(turns));

    // Bound to the first table entry, and set either way, so a container left active in the scene
    // is hidden when no ad is available.
    if (platform::SceneObject* video = view.WatchVideoContainer())
        video->SetActive(index == 0 && IsAdAvailable(KoRewardedVideoManager::ContinuePlacement));
}

VoYieldInstruction* KoStateShowingContinueDialog::StartCustomInTransitions() {
    KoContinueDialog* view = DialogView();
    // The returned instruction is not yielded to, so it is disposed of here. The animation is only
    // set going, and the dialog does not wait for its end.
    if (IKoInOutAnimator* mirel = view != nullptr ? view->MirelAnimator() : nullptr)
        VoYieldInstruction::DisposeChain(mirel->StartTransitionIn());
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateShowingContinueDialog::DoProcessButtonClick(IVoButton* button) {
    KoContinueDialog* view = DialogView();
    if (view == nullptr || button == nullptr) return KoTwoButtonDialogState::DoProcessButtonClick(button);
    if (button == view->ActionButton()) {
        // The purchase happens inside the condition. False covers short gold as well as missing
        // player data or an empty table, and each of these opens the shop.
        if (AttemptPurchase()) return OnSuccessfulPurchase();
        return VoStateYield::PushState(std::make_shared<KoStateShopDialog>(), KoStateShopDialog::StackedDialogObject);
    }
    if (button == view->WatchVideoButton()) {
        // Pushed so that the offer stays beneath and learns in DoResume whether the video was
        // completed.
        return VoStateYield::PushState(
            std::make_shared<KoStateShowingRewardedVideo>(),
            std::vector<std::any>{std::string(KoRewardedVideoManager::ContinuePlacement), false});
    }
    // The dialog lies at the bottom of the stack: a close would pop the
    // last state, so every cancel declines.
    if (button == view->CancelButton() || button == view->InvisibleCancelButton()) return HandleCancelAttempt();
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

VoYieldInstruction* KoStateShowingContinueDialog::DoProcessKeys() {
    if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, true)) return HandleCancelAttempt();
    return KoTwoButtonDialogState::DoProcessKeys();
}

VoYieldInstruction* KoStateShowingContinueDialog::DoResume(const std::string& previousStateName,
                                                           const std::any& dataFromPrevState) {
    // The token is tested first, so AttemptPurchase, which takes gold when it can, does not run on
    // a return from the shop without a purchase. If the gold is still short, control falls through
    // to the base resume.
    if (KoIsToken(dataFromPrevState, KoStateShopDialog::PurchaseButtonPressed) && AttemptPurchase())
        return OnSuccessfulPurchase();
    // No AttemptPurchase on this path: the video stands in for the price, so no gold is taken
    // here.
    if (KoStateShowingRewardedVideo::IsComplete(dataFromPrevState)) return OnSuccessfulPurchase();
    return KoTwoButtonDialogState::DoResume(previousStateName, dataFromPrevState);
}

// All refusals come before the first change, so a false result leaves gold and tokens as they
// were. Gold equal to the price is enough: 90 gold against a price of 90 goes through.
bool KoStateShowingContinueDialog::AttemptPurchase() {
    KoPlayerData* player = KoPlayerManager::Data();
    const int index = ContinueIndex();
    if (player == nullptr || index < 0) return false;
    const int price = ContinuePrice();
    if (player->GetGold() < price) return false;
    // Gathered once, so that the gold spent and the token gained are recorded with the same level
    // data.
    const std::shared_ptr<VoJsonDictionary> levelData = LevelAnalyticsData();
    const TokenPlace place = PlaceOf(Logic());
    // Gold is taken first, then the token is added. The token's record carries index + 1, a count
    // from one: the first table entry is reported as 1.
    player->RemoveGold(price, ConsumableType::ContinueToken, 1, kPurchaseLocation, 0, levelData.get());
    player->AddPowerups(ConsumableType::ContinueToken, 1, place.Location, place.LevelKey, false, levelData.get(),
                        index + 1);
    return true;
}

VoYieldInstruction* KoStateShowingContinueDialog::OnSuccessfulPurchase() {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player != nullptr) {
        // Because the count has not moved yet, ContinueIndex() + 1 is here the same number that
        // AttemptPurchase recorded for the token.
        const TokenPlace place = PlaceOf(Logic());
        // The logic counts the continue only when it is applied.
        player->DecrementPowerups(ConsumableType::ContinueToken, place.Location, place.LevelKey,
                                  LevelAnalyticsData().get(), ContinueIndex() + 1);
    }
    if (KoContinueDialog* view = DialogView()) {
        // The label was filled when the dialog opened; setting it again shows the reduced amount
        // while the dialog moves out.
        if (player != nullptr)
            SetText(view->GoldDisplayLabel(), VoLocalizationManager::Instance().FormatInt(player->GetGold()));
        if (const std::shared_ptr<VoAudioClip>& clip = view->ContinueAudio())
            VoSoundManager::Instance()->PlayClip(clip, 0.0f);
    }
    if (player != nullptr) player->PlayReturnToLevelMusic->SetValue(true);
    return WaitForTransitionOut() + VoStateYield::StartState(std::make_shared<KoStateUsingContinueToken>());
}

// Tries the ways out in a fixed order: the retry dialog, the out-of-lives video offer, the puzzle
// end. DoStart also calls this before the base start has run, so the method itself must not count
// on a dialog view.
VoYieldInstruction* KoStateShowingContinueDialog::HandleCancelAttempt() {
    KoPlayerData* player = KoPlayerManager::Data();
    const std::shared_ptr<VoJsonDictionary> levelData = LevelAnalyticsData();
    if (player != nullptr) {
        // The failure is counted first, then the attempts are read for the placement name. A value
        // of 3 gives "level_failed_3".
        player->IncrementLevelFails(levelData.get());
        KoAnalytics::LogCustomPlacement("level_failed_" + std::to_string(player->PuzzleAttempts->Value()));
    }
    const KoGameLogic* logic = Logic();
    const KoProgressSpot* spot = logic != nullptr ? logic->CurrentSpot() : nullptr;
    // A level of a test sequence can be retried whatever the number of lives, even without player
    // data.
    const bool testLevel = spot != nullptr && spot->Mode() == KoProgressSpot::GameMode::TestSequence;
    // Lives are read after the failure has been counted. Missing player data counts as no life.
    if ((player != nullptr && (player->AreLivesUnlimited() || player->GetLives() > 0)) || testLevel) {
        // The same retry state serves both cases, on the hard-puzzle scene for a hard level. A
        // missing logic counts as not hard.
        std::shared_ptr<VoState> retry = logic != nullptr && logic->IsHardLevel()
                                             ? std::make_shared<KoStateShowingRetryDialog>(KoDialogSceneOf(
                                                   &KoDialogScenes::StartHardPuzzleDialog, "StartHardPuzzleDialog"))
                                             : std::make_shared<KoStateShowingRetryDialog>();
        return WaitForTransitionOut() + VoStateYield::StartState(std::move(retry));
    }
    if (IsAdAvailable(KoRewardedVideoManager::OutOfLivesPlacement))
        return WaitForTransitionOut() + VoStateYield::StartState(std::make_shared<KoStateOutOfLivesRVDialog>());
    return WaitForTransitionOut() + VoStateYield::StartState(std::make_shared<KoStatePuzzleEnd>(), OutOfLivesObject);
}
