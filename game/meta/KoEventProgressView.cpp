/*
 * Builds and updates one progress bar per event, keyed by the event's item key, inside a shared
 * container. Setting an event's data finds or makes its bar, hangs pictures on the reward levels
 * above the old progress, registers their buttons with the view, sizes the background and lastly
 * plays the progress. Button queries and previews pass from the view to the bar that owns the
 * button, and on to the reward picture, which holds the prizes and the showing flag. Meanwhile a
 * loop on the master runner rewrites the remaining times every second.
 */
#include "game/meta/KoEventProgressView.h"

#include <cstdint>
#include <exception>

#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/meta/KoEventTimers.h"
#include "game/meta/KoGameEventUtil.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

namespace {

// An instance of the template under parent, or null (logged) when it cannot be made.
std::shared_ptr<platform::SceneObject> InstantiateUnder(VoTemplateAsset& asset, platform::SceneObject* parent,
                                                        const std::string& what) {
    // Making an instance may throw. Turning that into null here lets one broken template cost a
    // single bar or picture, while the rest of the set-up goes on.
    try {
        return asset.Instantiate(parent);
    } catch (const std::exception& e) {
        VoDebug::LogError("The {0} could not be made: {1}", what, e.what());
        return nullptr;
    }
}

}  // namespace

// -- KoEventProgressBarRewardView -----------------------------------------------------------

void KoEventProgressBarRewardView::DoAwake() {
    VoAssert::IsNotNull(RewardPreviewButton.get(), "RewardPreviewButton is not set.");
    VoAssert::IsNotNull(RewardsPanelAnimator.get(), "RewardsPanelAnimator is not set.");
    VoAssert::IsNotNull(PrizeView1.get(), "PrizeView1 is not set.");
    VoAssert::IsNotNull(PrizeView2.get(), "PrizeView2 is not set.");
    VoAssert::IsNotNull(PrizeView3.get(), "PrizeView3 is not set.");
    // Slots start hidden, whatever the template saved, and AddPrize shows them one at a time.
    for (IKoConsumablePrizeView* view : {PrizeView1.get(), PrizeView2.get(), PrizeView3.get()}) {
        if (view != nullptr) view->SetShown(false);
    }
}

// The slot index also picks the background scale, since filling slot i means i + 1 prizes are up.
// The second prize lands in views[1] and sets x to TwoPrizeBackgroundScaleX; y and z keep their
// values.
void KoEventProgressBarRewardView::AddPrize(ConsumableType type, int quantity) {
    const float scales[] = {OnePrizeBackgroundScaleX, TwoPrizeBackgroundScaleX, ThreePrizeBackgroundScaleX};
    IKoConsumablePrizeView* views[] = {PrizeView1.get(), PrizeView2.get(), PrizeView3.get()};
    for (int i = 0; i < 3; ++i) {
        IKoConsumablePrizeView* view = views[i];
        if (view == nullptr || view->ImageSet()) continue;
        view->SetShown(true);
        view->SetImage(type);
        if (quantity > 0) view->SetText(std::to_string(quantity));
        if (BackgroundObject) {
            platform::Vector3 scale = BackgroundObject->GetLocalScale();
            scale.x = scales[i];
            BackgroundObject->SetLocalScale(scale);
        }
        return;
    }
    VoDebug::LogError(TooManyPrizesMessage);
}

// The reset is what frees a slot for AddPrize, which looks for the first one without an image.
void KoEventProgressBarRewardView::ClearPrizes() {
    for (IKoConsumablePrizeView* view : {PrizeView1.get(), PrizeView2.get(), PrizeView3.get()}) {
        if (view == nullptr) continue;
        view->Reset();
        view->SetShown(false);
    }
}

// -- KoEventProgressAnimator ----------------------------------------------------------------

void KoEventProgressAnimator::DoAwake() {
    VoAssert::IsNotNull(Timer.get(), "Timer is not set.");
    VoAssert::IsTrue(!AnimationInfos.empty(), "AnimationInfos is empty.");
    VoAssert::IsTrue(!RewardLevelPositions.empty(), "RewardLevelPositions is empty.");
    VoAssert::IsTrue(!ProgressObjects.empty(), "ProgressObjects is empty.");
    VoAssert::IsNotNull(BackgroundObjectPuzzleStart.get(), "BackgroundObjectPuzzleStart is not set.");
    VoAssert::IsNotNull(BackgroundObjectRollUp.get(), "BackgroundObjectRollUp is not set.");
    VoAssert::IsNotNull(Animator.get(), "Animator is not set.");
    // The clips live on the animator, so without one there is nothing to add and the lookup map
    // stays empty.
    if (!Animator) return;
    for (const AnimationInfo& info : AnimationInfos) {
        // Type and level together make the clip's name, as in Fill2 for Fill at level 2.
        const std::string name = std::string(VoEnumNameOf(info.Type)) + std::to_string(info.Level);
        // The first entry for a type and level wins; a repeat is skipped before it reaches the
        // animator.
        if (_animations.count({info.Type, info.Level}) != 0) {
            VoAssert::IsTrue(false, "Animation " + name + " is listed twice.");
            continue;
        }
        // A clip the animator returns no value for stays out of the map, and later lookups treat
        // it as absent.
        if (std::optional<KoPlayableAnimation> animation = Animator->AddAnimation(name, info.Animation)) {
            _animations.emplace(std::make_pair(info.Type, info.Level), *animation);
        }
    }
}

// The quiet lookup: an absent pair gives null without an assertion, which lets Play stop early,
// while GetAnimation asserts on the same result. The pointer leads into the map's own entry.
const KoPlayableAnimation* KoEventProgressAnimator::Find(AnimationType type, int level) const {
    auto at = _animations.find({type, level});
    return at == _animations.end() ? nullptr : &at->second;
}

std::optional<KoPlayableAnimation> KoEventProgressAnimator::GetAnimation(AnimationType type, int level) const {
    const KoPlayableAnimation* animation = Find(type, level);
    VoAssert::IsNotNull(animation, "No animation " + std::string(VoEnumNameOf(type)) + std::to_string(level));
    return animation ? std::optional<KoPlayableAnimation>(*animation) : std::nullopt;
}

void KoEventProgressAnimator::SetBackgroundSize(int levels, BackgroundType type) {
    VoAssert::IsTrue(static_cast<int>(ProgressObjects.size()) >= levels, "Fewer progress objects than levels.");
    // Every object is switched on each call, so a later call with fewer levels hides the surplus.
    // The comparison is signed, so a count of 0 or less hides them all.
    for (std::size_t i = 0; i < ProgressObjects.size(); ++i) {
        if (ProgressObjects[i]) ProgressObjects[i]->SetActive(static_cast<int>(i) < levels);
    }
    const bool puzzleStart = type == BackgroundType::PuzzleStart;
    if (BackgroundObjectPuzzleStart) BackgroundObjectPuzzleStart->SetActive(puzzleStart);
    if (BackgroundObjectRollUp) BackgroundObjectRollUp->SetActive(!puzzleStart);
    const std::shared_ptr<platform::SceneObject>& shown =
        puzzleStart ? BackgroundObjectPuzzleStart : BackgroundObjectRollUp;
    if (!shown) return;
    if (auto rect = shown->GetComponent<platform::RectTransform>()) {
        // Width along the anchors: what the parent's stretch leaves to the size delta.
        // In 64 bits: a level count from the events file may be as large as an int goes.
        const float width = static_cast<float>(static_cast<std::int64_t>(BackgroundPaddingSize) +
                                               static_cast<std::int64_t>(levels) * BackgroundSizePerLevel);
        // The anchors already give the rectangle a share of the parent's width, so only the
        // difference goes into the size delta. A missing parent counts as width 0.
        const platform::RectTransform* parent = rect->GetParentRect();
        const float stretch = rect->GetAnchorMax().x - rect->GetAnchorMin().x;
        const float parentWidth = parent ? parent->GetRect().width : 0.0f;
        platform::Vector2 size = rect->GetSizeDelta();
        // With padding 40 and 4 levels of 100 the width is 440. Under a parent 500 wide, anchors
        // from 0 to 1 stretch by 1 and the delta is 440 - 500 = -60; with both anchors at the same
        // x the stretch is 0 and the delta is the full 440.
        size.x = width - parentWidth * stretch;
        rect->SetSizeDelta(size);
    }
}

// Replaces the picture the level had. The old one is destroyed before the new one is made, so a
// failed attempt leaves the level with no picture. A caller that registered the old button must
// fetch it through RewardButtonAt beforehand, because the entry is gone afterwards.
std::shared_ptr<IKoButton> KoEventProgressAnimator::SetRewardTemplate(int level, VoTemplateAsset& rewardTemplate,
                                                                      std::vector<KoPrizeItem> rewards) {
    // Levels count from 1 and positions from 0. With 5 positions, levels 1 to 5 pass, while 0 and
    // 6 are refused before they could index outside the vector.
    if (level < 1 || level > static_cast<int>(RewardLevelPositions.size())) {
        VoAssert::IsTrue(false, "Reward level " + std::to_string(level) + " has no position on the bar.");
        return nullptr;
    }
    if (auto old = _rewardViews.find(level); old != _rewardViews.end()) {
        if (platform::SceneObject* object = old->second->GetSceneObject()) platform::Destroy(object);
        _rewardViews.erase(old);
    }
    std::shared_ptr<platform::SceneObject> object =
        InstantiateUnder(rewardTemplate, RewardLevelPositions[static_cast<std::size_t>(level - 1)].get(),
                         "reward picture of level " + std::to_string(level));
    std::shared_ptr<KoEventProgressBarRewardView> view =
        object ? object->GetComponent<KoEventProgressBarRewardView>() : nullptr;
    if (!view) {
        // An instance without the component would stay under the bar with no entry to find it by,
        // so it is destroyed.
        if (object) {
            VoAssert::IsTrue(false, "The reward picture carries no KoEventProgressBarRewardView.");
            platform::Destroy(object.get());
        }
        return nullptr;
    }
    // The prizes are only stored for now; the slots are filled when the preview opens.
    view->Rewards = std::move(rewards);
    _rewardViews[level] = view;
    return view->RewardPreviewButton;
}

std::shared_ptr<IKoButton> KoEventProgressAnimator::RewardButtonAt(int level) const {
    auto at = _rewardViews.find(level);
    return at == _rewardViews.end() ? nullptr : at->second->RewardPreviewButton;
}

// A fill is keyed by the level it starts from. Going from 2 to 4 starts Idle 2, then queues Fill 2
// and Fill 3; going from 2 to 2 queues nothing and the bar rests at 2.
void KoEventProgressAnimator::Play(int oldProgress, int newProgress) {
    if (newProgress < oldProgress) {
        VoDebug::LogError(BackwardsMessage);
        return;
    }
    if (!Animator) return;
    const KoPlayableAnimation* idle = Find(AnimationType::Idle, oldProgress);
    if (idle == nullptr) return;
    // Nothing here waits for the clip, so the returned instructions are disposed instead of
    // yielded.
    VoYieldInstruction::DisposeChain(Animator->StartAnimation(*idle, 0.0f, true));
    for (int level = oldProgress; level < newProgress; ++level) {
        const KoPlayableAnimation* fill = Find(AnimationType::Fill, level);
        // A missing fill ends the queue instead of skipping a level; the fills queued before it
        // remain.
        if (fill == nullptr) return;
        Animator->QueueAnimation(*fill);
    }
}

// Buttons are matched by address. Null is turned away first, since it would otherwise match a
// picture whose own button is not set.
KoEventProgressBarRewardView* KoEventProgressAnimator::Owner(const IVoButton* button) const {
    if (button == nullptr) return nullptr;
    for (const auto& [level, view] : _rewardViews) {
        if (view->RewardPreviewButton.get() == button) return view.get();
    }
    return nullptr;
}

bool KoEventProgressAnimator::IsRewardPreviewButton(const IVoButton* button) const { return Owner(button) != nullptr; }

bool KoEventProgressAnimator::IsRewardPreviewShowing(const IVoButton* button) const {
    const KoEventProgressBarRewardView* view = Owner(button);
    return view != nullptr && view->RewardPreviewShowing;
}

// Expects the preview to be closed: the prizes go into the slots still empty, and it is
// HideRewardPreview that empties them again.
void KoEventProgressAnimator::ShowRewardPreview(const IVoButton* button) {
    KoEventProgressBarRewardView* view = Owner(button);
    if (view == nullptr) return;
    if (view->RewardsPanelAnimator) VoYieldInstruction::DisposeChain(view->RewardsPanelAnimator->StartTransitionIn());
    for (const KoPrizeItem& item : view->Rewards) view->AddPrize(item.Type, item.Quantity);
    view->RewardPreviewShowing = true;
}

// Closes the open preview of the lowest level and returns, so a bar counts on having at most one
// open at a time.
void KoEventProgressAnimator::HideRewardPreview() {
    for (const auto& [level, view] : _rewardViews) {
        if (!view->RewardPreviewShowing) continue;
        if (view->RewardsPanelAnimator)
            VoYieldInstruction::DisposeChain(view->RewardsPanelAnimator->StartTransitionOut());
        view->ClearPrizes();
        view->RewardPreviewShowing = false;
        return;
    }
}

// -- KoEventProgressBar ---------------------------------------------------------------------

void KoEventProgressBar::DoAwake() {
    if (platform::SceneObject* object = GetSceneObject()) _animator = object->GetComponent<IKoParameterAnimator>();
}

void KoEventProgressBar::Play(int oldProgress, int newProgress) {
    if (!_animator) return;
    // Both parameters are set before the entry state restarts, so the state machine sets out with
    // the new values.
    _animator->SetInteger(OldProgressParameter, oldProgress);
    _animator->SetInteger(NewProgressParameter, newProgress);
    _animator->Play(EntryState, 0);
}

// -- KoEventProgressView --------------------------------------------------------------------

void KoEventProgressView::DoAwake() {
    VoAssert::IsNotNull(EventProgressContainer.get(), "EventProgressContainer is not set.");
    if (TapAnywhereButton) _buttons.RegisterButton(TapAnywhereButton);
    for (platform::SceneObject* debug :
         {DebugPanelObject.get(), DebugAddProgressButton.get(), DebugResetProgressButton.get()}) {
        if (debug != nullptr) debug->SetActive(false);
    }
    // A scene view is no loop-owning component: the loop runs on the master
    // runner and ends itself once the view is gone.
    std::weak_ptr<KoEventProgressView> self = std::dynamic_pointer_cast<KoEventProgressView>(weak_from_this().lock());
    // The coroutine captures the weak pointer, so the running loop does not keep the view alive.
    // The handle is kept so that OnDestroy can end the loop without waiting for its next pass.
    _loop = VoMasterLoopRunner::Instance()
                .StartLoop(VoCoroutine([self] { return UpdateTimers(self); }),
                           std::string("KoEventProgressView->") + LoopName)
                .CreateHandle();
}

void KoEventProgressView::OnDestroy() {
    // The handle is cleared after disposal, so a second call does nothing.
    if (_loop != nullptr) _loop->Dispose();
    _loop = nullptr;
}

// The first pass refreshes at once and later ones follow each wait. The locked view lives only
// inside the if statement, so it is released before the wait; held across it, the loop would keep
// the view alive.
VoCoroutineSequence KoEventProgressView::UpdateTimers(std::weak_ptr<KoEventProgressView> self) {
    while (true) {
        if (auto view = VoLockLive(self)) {
            view->RefreshTimers();
        } else {
            co_yield VoYield::Stop();
        }
        // Unscaled time keeps the countdown moving while the game's time scale is slowed or zero.
        co_yield VoYield::WaitForSecondsUnscaled(RefreshSeconds);
    }
}

// The event is looked up by key on each pass instead of being held by pointer. A bar whose event
// is no longer found is skipped and keeps its last text.
void KoEventProgressView::RefreshTimers() {
    if (!TextChoices) return;
    for (const auto& [id, bar] : _bars) {
        KoConfigGameEvent* event = KoGameEventUtil::GetEventConfig(id);
        if (event == nullptr || !bar->Timer || !bar->Timer->TimeRemaining) continue;
        bar->Timer->TimeRemaining->SetText(TextChoices->GetTimeRemainingDisplay(event->EndTimeUTC->Value()));
    }
}

// A bar is recorded only once its component is found, so a failed attempt leaves no entry and the
// next call for the event tries again.
std::shared_ptr<KoEventProgressAnimator> KoEventProgressView::BarFor(KoConfigGameEvent& event) {
    const std::string id = event.GetItemKey();
    for (const auto& [key, bar] : _bars) {
        if (key == id) return bar;
    }
    std::shared_ptr<platform::SceneObject> object =
        InstantiateUnder(*event.ProgressBarTemplate, EventProgressContainer.get(), "progress bar of event " + id);
    std::shared_ptr<KoEventProgressAnimator> bar = object ? object->GetComponent<KoEventProgressAnimator>() : nullptr;
    if (!bar) {
        if (object) {
            VoAssert::IsTrue(false, "The progress bar of event " + id + " carries no KoEventProgressAnimator.");
            platform::Destroy(object.get());
        }
        return nullptr;
    }
    _bars.emplace_back(id, bar);
    return bar;
}

void KoEventProgressView::SetEventData(KoConfigGameEvent& event, int oldProgress, int newProgress,
                                       KoEventProgressAnimator::BackgroundType background,
                                       const VoStateRef& controller) {
    std::shared_ptr<KoEventProgressAnimator> bar = BarFor(event);
    if (!bar) return;

    for (int i = 0; i < event.RewardLevels->Count(); ++i) {
        KoConfigGameEvent::KoEventReward* reward = event.RewardLevels->Item(i);
        if (reward == nullptr) continue;
        const int level = reward->Level->Value();
        // Levels already reached at the old progress get no picture. With an old progress of 2,
        // levels 1 and 2 are passed over and level 3 gets one, even when the new progress is 3 and
        // the fill is about to reach it.
        if (level <= oldProgress) continue;
        // The picture a second call replaces leaves the view's buttons with it.
        if (std::shared_ptr<IKoButton> replaced = bar->RewardButtonAt(level)) _buttons.DeregisterButton(replaced);
        // The prizes are copied as type and quantity, so the picture keeps no pointer into the
        // config. Null entries are left out.
        std::vector<KoPrizeItem> items;
        for (int j = 0; j < reward->Rewards->Count(); ++j) {
            if (const KoConsumable* item = reward->Rewards->Item(j)) items.push_back({item->Type(), item->Quantity()});
        }
        if (std::shared_ptr<IKoButton> button =
                bar->SetRewardTemplate(level, *reward->ProgressTemplate, std::move(items))) {
            // The button is registered once, but it is given this call's controller either way.
            if (!_buttons.Contains(button)) _buttons.RegisterButton(button);
            button->SetInputManager(controller);
        }
    }

    bar->SetBackgroundSize(event.NumEventLevels->Value(), background);
    // The time is written here too, because a bar made between two passes of the loop would
    // otherwise wait up to a second for it.
    if (TextChoices && bar->Timer && bar->Timer->TimeRemaining) {
        bar->Timer->TimeRemaining->SetText(TextChoices->GetTimeRemainingDisplay(event.EndTimeUTC->Value()));
    }
    if (bar->Timer) {
        InstantiateUnder(*event.ProgressNPCTemplate, bar->Timer->NPCTemplatePosition.get(),
                         "progress character of event " + event.GetItemKey());
    }
    bar->Play(oldProgress, newProgress);
}

bool KoEventProgressView::IsRewardPreviewButton(const IVoButton* button) const {
    for (const auto& [id, bar] : _bars) {
        if (bar->IsRewardPreviewButton(button)) return true;
    }
    return false;
}

// The bar that owns the button gives the answer; a button no bar knows counts as not showing.
bool KoEventProgressView::IsRewardPreviewShowing(const IVoButton* button) const {
    for (const auto& [id, bar] : _bars) {
        if (bar->IsRewardPreviewButton(button)) return bar->IsRewardPreviewShowing(button);
    }
    return false;
}

void KoEventProgressView::ShowRewardPreview(const IVoButton* button) {
    for (const auto& [id, bar] : _bars) {
        if (bar->IsRewardPreviewButton(button)) {
            bar->ShowRewardPreview(button);
            return;
        }
    }
}

// The view does not remember which bar has a preview open, so it asks them all, and those with
// none do nothing.
void KoEventProgressView::HideRewardPreview() {
    for (const auto& [id, bar] : _bars) bar->HideRewardPreview();
}
