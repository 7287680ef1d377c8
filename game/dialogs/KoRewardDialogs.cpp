/*
 * Runs two prize dialogs as dialog states: one opens a chest for a finished day, the other shows
 * the login bonus cards. In the first, DoStart unpacks the reward id and task sequence and looks
 * the prizes up in the config, ActivateDialogView draws them, and OpenChest grants them and picks
 * the reveal. The player's reward status links the two ends: OpenChest sets it, and DoStart reads
 * it to leave early next time. The second claims its bonus in DoStart, before any card is filled,
 * and later steps work from the day number stored there. HUD views are held weakly and checked for
 * life before each use.
 */
#include "game/dialogs/KoRewardDialogs.h"

#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigDayCompleteReward.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoReferenceRead.h"
#include "game/dialogs/KoDialogWaits.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskManager.h"
#include "game/meta/KoTaskSequence.h"
#include "platform/engine/SceneObject.h"

namespace {

// A view can be marked destroyed while some shared pointer still keeps its memory, so a successful
// lock alone is not enough. Callers get null in both cases and skip the view.
template <class T>
std::shared_ptr<T> LiveView(const std::weak_ptr<T>& view) {
    auto locked = view.lock();
    return locked && !locked->IsDestroyed() ? locked : nullptr;
}

// Only start boosts depend on the config; other types pass at once. With no config loaded a start
// boost counts as not legal. Drawing and granting both ask this function, so a boost that is not
// shown is not granted either.
bool IsLegal(ConsumableType type) {
    if (!KoIsStartBoostType(type)) return true;
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    return config && config->IsBoostLegal(type);
}

// Joins two waits into one instruction. Callers have already started both transitions, so they
// overlap rather than run one after the other. Either argument may be null, when its HUD view is
// gone.
VoYieldInstruction* Chain(VoYieldInstruction* first, VoYieldInstruction* second) {
    KoWaitGroup waits;
    waits.Add(first);
    waits.Add(second);
    return waits.Take();
}

}  // namespace

// -- day complete ---------------------------------------------------------------------------

void KoDayCompleteDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    const bool set[] = {_parts.GoldLabel != nullptr,
                        _parts.PrizeView1 != nullptr,
                        _parts.PrizeView2 != nullptr,
                        _parts.Display1PrizeAnimator != nullptr,
                        _parts.Display2PrizesAnimator != nullptr,
                        _parts.Display3PrizesAnimator != nullptr,
                        _parts.OpenChestButton != nullptr};
    for (bool present : set) VoAssert::IsTrue(present, "Expected object to not be null.", {}, {}, {}, this);
    // The chest button is an extra one beside the pair the base dialog is built with, so it is
    // registered here, and only if it is set.
    if (_parts.OpenChestButton) RegisterButton(_parts.OpenChestButton);
}

KoStateDayCompleteDialog::KoStateDayCompleteDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::DayCompleteDialog, "DayCompleteDialog")) {}

// An empty vector and nullopt mean different things: the first is a set that was found but yields
// no usable prize, the second is an id that no set carries. DoStart asserts only on the second.
std::optional<std::vector<KoPrize>> KoStateDayCompleteDialog::GetDayCompleteRewardsFromId(const std::string& rewardId) {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (!config) return std::nullopt;
    auto& sets = *config->DayCompleteRewards;
    for (int i = 0; i < sets.Count(); ++i) {
        auto* reference = sets.Item(i);
        // A file of another type under the GUID is no set: the others are still looked at.
        std::shared_ptr<KoConfigDayCompleteReward> set = reference != nullptr ? KoValueOrNone(*reference) : nullptr;
        // The first set with the id wins, since the function returns from inside this loop; a
        // later duplicate is never read.
        if (!set || set->RewardID->Value() != rewardId) continue;
        VoAssert::IsTrue(!set->Prizes->IsUndefined(), "Expected object to not be null.");
        std::vector<KoPrize> prizes;
        const VoList<KoConsumable>& list = *set->Prizes;
        for (int k = 0; k < list.Count(); ++k) {
            const KoConsumable* prize = list.Item(k);
            // Empty entries and types this build does not know are dropped one by one, so the rest
            // of the set still pays out. A quantity of 0 passes both this test and the next.
            if (prize == nullptr || !prize->IsKnownType()) continue;
            if (prize->Quantity() < 0) {
                // A negative grant would take from the player.
                VoDebug::LogError("Day complete reward {0} prize skipped: {1}", rewardId, prize->GetSummaryString());
                continue;
            }
            prizes.push_back({prize->Type(), prize->Quantity()});
        }
        return prizes;
    }
    return std::nullopt;
}

VoYieldInstruction* KoStateDayCompleteDialog::DoStart(const std::string& previousStateName,
                                                      const std::any& dataFromPrevState) {
    _mainHud = KoMainHudView::Find();
    std::shared_ptr<KoMapBottomHudView> bottom = KoMapBottomHudView::Find();
    VoAssert::IsNotNull(bottom.get(), "Expected object to not be null.", {}, {}, {}, this);
    _bottomHud = bottom;

    // The pointer form of any_cast yields null on a wrong type instead of throwing. The payload
    // must be a vector of exactly two entries, id first and sequence second. The id must be stored
    // as std::string: a plain string literal in the any would not match and would leave _rewardId
    // empty.
    const auto* items = std::any_cast<std::vector<std::any>>(&dataFromPrevState);
    VoAssert::IsNotNull(items, "Expected object to not be null.", {}, {}, {}, this);
    if (items != nullptr && items->size() == 2) {
        if (const auto* id = std::any_cast<std::string>(&(*items)[0])) _rewardId = *id;
        const auto* sequence = std::any_cast<std::shared_ptr<KoTaskSequence>>(&(*items)[1]);
        VoAssert::IsTrue(sequence != nullptr && *sequence, "Expected a task sequence.", {}, {}, {}, this);
        if (sequence != nullptr) _sequence = *sequence;
        const KoPlayerData* player = KoPlayerManager::Data();
        // Tested after _sequence is stored, because the pop has to carry it back, and before the
        // base DoStart, so the dialog is not started for a set already claimed.
        if (player != nullptr && player->GetRewardStatus(_rewardId)) return VoStateYield::PopState(_sequence);
        std::optional<std::vector<KoPrize>> prizes = GetDayCompleteRewardsFromId(_rewardId);
        VoAssert::IsTrue(prizes.has_value(), "Expected object to not be null.", {}, {}, {}, this);
        if (prizes) _dayCompletePrizes = std::move(*prizes);
    }

    if (std::shared_ptr<KoTaskControllerView> tasks = KoTaskControllerView::Find()) {
        const KoTaskManager& manager = tasks->TaskManager();
        // Holds on the last day only: with 5 adventure lists it is true when the current day is 5.
        // A claimed set has already returned above and does not get this far.
        if (manager.CurrentDay() == static_cast<int>(manager.AdventureLists().size()))
            KoAnalytics::LogCustomPlacement(KoAnalytics::GetPlacementNameForCurrentMap() + "_complete");
    }
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

// Gold goes to the label; other legal prizes fill the picture slots in list order. For gold 100,
// boost A and boost B, the label reads "100", A takes PrizeView1, and B finds that slot's image
// set and takes PrizeView2.
void KoStateDayCompleteDialog::ActivateDialogView(KoDayCompleteDialogView& view) {
    view.Activate();
    for (const KoPrize& prize : _dayCompletePrizes) {
        switch (prize.Type) {
            case ConsumableType::Gold:
                if (VoUIText* label = view.GoldLabel()) label->SetText(std::to_string(prize.Quantity));
                break;
            default: {
                if (!IsLegal(prize.Type)) break;
                IKoConsumablePrizeView* first = view.PrizeView1();
                IKoConsumablePrizeView* target = first != nullptr && first->ImageSet() ? view.PrizeView2() : first;
                if (target != nullptr) target->SetImage(prize.Type);
                break;
            }
        }
    }
}

// The button is disabled before the first grant, because its interactable flag is what
// DoProcessButtonClick tests to stop a second payout.
VoYieldInstruction* KoStateDayCompleteDialog::OpenChest(KoDayCompleteDialogView& view) {
    view.OpenChestButton()->SetInteractable(false);
    KoPlayerData* player = KoPlayerManager::Data();
    if (player != nullptr) {
        for (const KoPrize& prize : _dayCompletePrizes) {
            if (prize.Type == ConsumableType::Gold) {
                player->AddGold(prize.Quantity, GrantLocation, 0, nullptr, nullptr);
            } else if (IsLegal(prize.Type)) {
                player->AddPowerups(prize.Type, prize.Quantity, GrantLocation, std::string(), false, nullptr, 0);
            }
        }
        // This is the status DoStart checks. It is written after the grants and under the same id,
        // so a later start with this id pops at once.
        player->UpdateRewardStatus(_rewardId, true);
    }
    // The gold total has just changed, so the HUD is told to refresh, if it is still there.
    if (std::shared_ptr<KoMainHudView> hud = LiveView(_mainHud)) hud->UpdateGold();
    IKoConsumablePrizeView* first = view.PrizeView1();
    IKoConsumablePrizeView* second = view.PrizeView2();
    // Chosen by which pictures were set, not by the length of the prize list, so a boost skipped
    // as not legal does not count. Gold alone plays the 1-prize reveal, gold with one picture the
    // 2-prize one, and gold with two pictures the 3-prize one.
    IKoInOutAnimator* reveal = second != nullptr && second->ImageSet() ? view.Display3PrizesAnimator()
                               : first != nullptr && first->ImageSet() ? view.Display2PrizesAnimator()
                                                                       : view.Display1PrizeAnimator();
    return reveal != nullptr ? reveal->StartTransitionIn().Get() : VoYield::ContinueImmediately().Get();
}

VoYieldInstruction* KoStateDayCompleteDialog::DoProcessKeys() {
    // Escape is used up here and does not reach the base handling, so the key does not close the
    // dialog by that route without the task sequence.
    if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, true)) return VoYield::ContinueImmediately();
    return KoTwoButtonDialogState::DoProcessKeys();
}

VoYieldInstruction* KoStateDayCompleteDialog::DoProcessButtonClick(IVoButton* button) {
    KoDayCompleteDialogView* view = DialogView();
    if (view != nullptr && button != nullptr) {
        if (button == view->OpenChestButton()) {
            // A press queued behind the first (two in one frame) finds the
            // button made non-interactable and grants nothing more.
            if (!button->GetInteractable()) return VoYield::ContinueImmediately();
            return OpenChest(*view);
        }
        // Closing through the action button passes the sequence on as the dialog's result, as the
        // early pop in DoStart does.
        if (button == view->ActionButton()) return CloseDialog(_sequence);
    }
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

// -- daily bonus ----------------------------------------------------------------------------

KoStateDailyBonusDialog::KoStateDailyBonusDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::DailyBonusDialog, "DailyBonusDialog")) {}

VoYieldInstruction* KoStateDailyBonusDialog::DoStart(const std::string& previousStateName,
                                                     const std::any& dataFromPrevState) {
    KoPlayerData* player = KoPlayerManager::Data();
    // Read before ClaimDailyBonus below, so the cards show the day being claimed whatever the
    // claim does to the player's counter. Without player data the field keeps its initial value
    // and nothing is claimed.
    if (player != nullptr) _currentBonusDay = player->GetCurrentBonusDay();
    std::shared_ptr<KoMainHudView> top = KoMainHudView::Find();
    std::shared_ptr<KoMapBottomHudView> bottom = KoMapBottomHudView::Find();
    VoAssert::IsNotNull(top.get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(bottom.get(), "Expected object to not be null.", {}, {}, {}, this);
    _mainHud = top;
    _bottomHud = bottom;
    if (player != nullptr) player->ClaimDailyBonus();
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

// Card index and bonus day share one zero-based scale. With _currentBonusDay at 2, cards 0 and 1
// get pictures and lose their cover, card 2 gets pictures but its cover is left alone for the
// opening animation, and cards from 3 on are covered with their pictures hidden.
void KoStateDailyBonusDialog::ActivateDialogView(KoDailyBonusDialogView& view) {
    view.Activate();
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (!config) return;
    const VoList<VoList<KoConsumable>>& days = *config->DailyBonusRewards;
    const auto& cards = view.PrizeViews();
    VoAssert::IsTrue(days.Count() == static_cast<int>(cards.size()),
                     "The bonus days and the prize cards differ in number.", {}, {}, {}, this);
    // Bounded by both counts, so if config and scene differ the surplus days or cards are left
    // untouched rather than read out of range. The picture loop below does the same.
    for (int i = 0; i < days.Count() && i < static_cast<int>(cards.size()); ++i) {
        const KoDailyBonusDialogView::PrizeView& card = cards[static_cast<size_t>(i)];
        if (i > _currentBonusDay) {
            if (platform::SceneObject* cover = card.PrizeCard()) cover->SetActive(true);
            for (const auto& picture : card.PrizeImageViews())
                if (platform::SceneObject* object = picture ? picture->PrizeObject() : nullptr)
                    object->SetActive(false);
            continue;
        }
        const VoList<KoConsumable>* prizes = days.Item(i);
        const int count = prizes != nullptr ? prizes->Count() : 0;
        VoAssert::IsTrue(count == static_cast<int>(card.PrizeImageViews().size()),
                         "The prizes of a bonus day and its pictures differ in number.", {}, {}, {}, this);
        for (int k = 0; k < count && k < static_cast<int>(card.PrizeImageViews().size()); ++k) {
            const KoConsumable* prize = prizes->Item(k);
            IKoPrizeImageView* picture = card.PrizeImageViews()[static_cast<size_t>(k)].get();
            if (prize != nullptr && picture != nullptr) picture->SetPrizeImage(prize->Type(), prize->Quantity());
        }
        if (i < _currentBonusDay)
            if (platform::SceneObject* cover = card.PrizeCard()) cover->SetActive(false);
    }
}

// Null when there is no view, when the day lies outside the cards, or when the card has no
// animator. Both transition hooks then continue at once, so the dialog still opens and closes.
IKoInOutAnimator* KoStateDailyBonusDialog::TodaysAnimator() const {
    KoDailyBonusDialogView* view = DialogView();
    if (view == nullptr || _currentBonusDay < 0 || _currentBonusDay >= static_cast<int>(view->PrizeViews().size()))
        return nullptr;
    return view->PrizeViews()[static_cast<size_t>(_currentBonusDay)].PrizeOpenAnimator();
}

VoYieldInstruction* KoStateDailyBonusDialog::PostTransitionIn() {
    IKoInOutAnimator* animator = TodaysAnimator();
    return animator != nullptr ? animator->StartTransitionIn().Get() : VoYield::ContinueImmediately().Get();
}

VoYieldInstruction* KoStateDailyBonusDialog::PreTransitionOut() {
    IKoInOutAnimator* animator = TodaysAnimator();
    return animator != nullptr ? animator->StartTransitionOut().Get() : VoYield::ContinueImmediately().Get();
}

// The HUDs move out as the dialog comes in, and StartCustomOutTransitions brings them back. The
// top one is started in its own statement, which fixes the order of the two starts.
VoYieldInstruction* KoStateDailyBonusDialog::StartCustomInTransitions() {
    std::shared_ptr<KoMainHudView> top = LiveView(_mainHud);
    std::shared_ptr<KoMapBottomHudView> bottom = LiveView(_bottomHud);
    VoYieldInstruction* topOut = top ? top->StartOutTransition() : nullptr;
    return Chain(topOut, bottom ? bottom->StartOutTransition() : nullptr);
}

VoYieldInstruction* KoStateDailyBonusDialog::StartCustomOutTransitions() {
    std::shared_ptr<KoMainHudView> top = LiveView(_mainHud);
    std::shared_ptr<KoMapBottomHudView> bottom = LiveView(_bottomHud);
    VoYieldInstruction* topIn = top ? top->StartInTransition() : nullptr;
    return Chain(topIn, bottom ? bottom->StartInTransition() : nullptr);
}
