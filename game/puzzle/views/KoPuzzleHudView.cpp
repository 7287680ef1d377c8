/*
 * Keeps the puzzle HUD's widgets in step with the values pushed into it. Waking reports unassigned
 * scene fields and registers the buttons. The spin button's calls hand back a wait for its look,
 * while counter and pop animations are started and left to run. The move counter and the tool pops
 * remember what they last showed, so the next call can tell a change from a repeat. The level
 * timer alternates between two update loops, one waiting for the first match and one counting,
 * each starting the other before it stops.
 */
#include "game/puzzle/views/KoPuzzleHudView.h"

#include <limits>
#include <string>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/loops/IVoAnimator.h"
#include "engine/core/loops/VoLoopPhase.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoAnimator.h"
#include "engine/presentation/VoAnimatorExtensions.h"
#include "engine/presentation/VoSoundManager.h"
#include "platform/engine/Time.h"

namespace {

// What the spin button's look wait asks; an animator that is gone counts
// as finished, so the waiter never outlives it.
class SpinLookQuery final : public IVoAnimator {
public:
    explicit SpinLookQuery(platform::Ref<platform::Animator> animator) : _animator(std::move(animator)) {}
    bool IsStateFinished(int32_t stateHash, int32_t layerIndex) const override {
        return VoAnimatorExtensions::IsStateFinished(_animator.Get(), stateHash, layerIndex);
    }

private:
    platform::Ref<platform::Animator> _animator;
};

using MoveState = KoMoveCountAnimator::AnimationState;

// The idle look of a counter that shows `count`; `lowUpTo` is the highest
// count that idles in the low-moves warning.
MoveState IdleFor(int count, int lowUpTo) {
    // Zero, negative counts and counts above lowUpTo fall through to Idle. With lowUpTo 4, a count
    // of 1 gives the one-move warning, 2 to 4 the low warning and 5 Idle.
    if (count == 1) return MoveState::OneMoveLeftWarningIdle;
    if (count >= 2 && count <= lowUpTo) return MoveState::GettingLowWarningIdle;
    return MoveState::Idle;
}

// DoAwake ignores the result, so an empty field is reported and waking carries on; the later
// methods test the pointers themselves.
template <class T>
bool Expect(const platform::Ref<T>& field, const char* name, const platform::EngineObject* context) {
    return VoAssert::IsNotNull(field.Get(), "Empty '{0}' field in inspector", name, {}, {}, context);
}

// Shows the tool's count, or the plus icon when none are left; nothing of
// it with infinite tools.
void ShowToolCount(int count, bool infinite, platform::Text* label, platform::SceneObject* backing,
                   platform::SceneObject* plusIcon) {
    // Infinite wins over an empty count: 0 with infinite hides label, backing and plus icon, while
    // a finite 0 shows the backing with the plus icon and blanks the label.
    const bool noneLeft = count < 1 && !infinite;
    if (label != nullptr) {
        if (platform::SceneObject* object = label->GetSceneObject()) object->SetActive(!infinite && !noneLeft);
        label->SetText(noneLeft ? std::string() : std::to_string(count));
    }
    if (backing != nullptr) backing->SetActive(!infinite);
    if (plusIcon != nullptr) plusIcon->SetActive(noneLeft);
}

// isBig is the caller's field and guards against replays: asking for the current size starts
// nothing. It changes even with no animator, so it holds the size last asked for.
void Pop(KoInOutAnimator* animator, bool& isBig, bool big) {
    if (big != isBig && animator != nullptr) {
        VoYieldInstruction::DisposeChain(big ? animator->StartTransitionIn() : animator->StartTransitionOut());
    }
    isBig = big;
}

}  // namespace

// ---- KoPuzzleHudView ----

KoPuzzleHudView::KoPuzzleHudView()
    : _normalHash(VoAnimator::StringToHash(NormalStateName)),
      _disabledHash(VoAnimator::StringToHash(DisabledStateName)) {}

void KoPuzzleHudView::DoAwake() {
    Expect(_goalList, "Goal List", this);
    Expect(SpinButtonCutout, "Spin Button Cutout", this);
    Expect(GoalPanelCutout, "Goal Panel Cutout", this);
    Expect(HammerTrickCutout, "Hammer Trick Cutout", this);
    Expect(ShifterTrickCutout, "Shifter Trick Cutout", this);
    Expect(_spinButton, "Spin Button", this);
    Expect(_fakeSpinButton, "Fake Spin Button", this);
    Expect(_fakeSpinButtonAnimator, "Fake Spin Button Animator", this);
    Expect(_spinButtonAnimator, "Spin Button Animator", this);
    VoAssert::IsNotNull(_spinButtonActivateAudio.get(), "Empty 'Spin Button Activate Audio' field in inspector", {}, {},
                        {}, this);
    Expect(_moveCountLabel, "Move Count Label", this);
    Expect(_moveCountAnimator, "Move Count Animator", this);
    Expect(_spinButtonLabel, "Spin Button Label", this);
    Expect(_puzzleHudAnimator, "Puzzle Hud Animator", this);
    Expect(_levelNumberLabel, "Level Number Label", this);
    Expect(LevelNumberTextChoices, "Level Number Text Choices", this);
    Expect(_shifterButton, "Shifter Button", this);
    Expect(_shifterCountLabel, "Shifter Count Label", this);
    Expect(_shifterCountBacking, "Shifter Count Backing", this);
    Expect(_shifterPlusIcon, "Shifter Plus Icon", this);
    Expect(_hammerButton, "Hammer Button", this);
    Expect(_hammerCountLabel, "Hammer Count Label", this);
    Expect(_hammerCountBacking, "Hammer Count Backing", this);
    Expect(_hammerPlusIcon, "Hammer Plus Icon", this);
    // Buttons and toggles are different types, so each is converted to a shared IVoButton to fit
    // one list. Empty references are skipped.
    for (std::shared_ptr<IVoButton> button :
         {std::shared_ptr<IVoButton>(_spinButton.Lock()), std::shared_ptr<IVoButton>(_shifterButton.Lock()),
          std::shared_ptr<IVoButton>(_hammerButton.Lock())})
        if (button) RegisterButton(button);

    Expect(_settingsToggleButton, "Settings Toggle Button", this);
    Expect(_toggleMusicButton, "Toggle Music Button", this);
    Expect(_toggleSoundButton, "Toggle Sound Button", this);
    Expect(_quitButton, "Quit Button", this);
    Expect(_tapAnywhereButton, "Tap Anywhere Button", this);
    Expect(ListAnimator, "List Animator", this);
    for (std::shared_ptr<IVoButton> button :
         {std::shared_ptr<IVoButton>(_settingsToggleButton.Lock()),
          std::shared_ptr<IVoButton>(_toggleMusicButton.Lock()), std::shared_ptr<IVoButton>(_toggleSoundButton.Lock()),
          std::shared_ptr<IVoButton>(_quitButton.Lock()), std::shared_ptr<IVoButton>(_tapAnywhereButton.Lock())})
        if (button) RegisterButton(button);
}

void KoPuzzleHudView::EnableButtons() {
    const IVoButton* spin = SpinButton();
    for (const auto& button : Buttons())
        if (button.get() != spin) button->SetInteractable(true);
}

VoYieldRef<> KoPuzzleHudView::EnableSpinButton() {
    VoButton* spin = _spinButton.Get();
    // The interactable flag changes before the look has played, so a second call during the wait
    // continues at once and doesn't repeat the sound.
    if (spin == nullptr || spin->GetInteractable()) return VoYield::ContinueImmediately();
    if (_spinButtonActivateAudio) VoSoundManager::Instance()->PlayClip(_spinButtonActivateAudio, 0.0f);
    spin->SetInteractable(true);
    return VoYield::WaitForAnimation(_normalHash, std::make_shared<SpinLookQuery>(_spinButtonAnimator));
}

VoYieldRef<> KoPuzzleHudView::DisableSpinButton() {
    VoButton* spin = _spinButton.Get();
    if (spin == nullptr || !spin->GetInteractable()) return VoYield::ContinueImmediately();
    spin->SetInteractable(false);
    return VoYield::WaitForAnimation(_disabledHash, std::make_shared<SpinLookQuery>(_spinButtonAnimator));
}

void KoPuzzleHudView::StartMoveCountState(MoveCountState state) {
    if (KoMoveCountAnimator* animator = _moveCountAnimator.Get())
        VoYieldInstruction::DisposeChain(animator->StartState(state, 0.0f));
}

void KoPuzzleHudView::QueueMoveCountState(MoveCountState state) {
    if (KoMoveCountAnimator* animator = _moveCountAnimator.Get()) animator->QueueState(state);
}

// The order of the branches matters. With the threshold at 5, going from 6 to 5 plays the low
// warning's entry and then its idle; 5 to 4 plays UsedMove and queues the low idle; 2 to 1 plays
// the last-move entry, although it is also a drop by one; 1 to 0 plays UsedMove, then Idle. A jump
// such as 3 to 8 goes straight to an idle look.
void KoPuzzleHudView::SetMoveCount(int count, bool animate) {
    if (VoUIText* label = _moveCountLabel.Get()) label->SetText(VoStringExtensions::FormatSafe("{0}", count));
    if (animate) {
        const int shown = _displayedMoveCount;
        // An unchanged count only restores its idle, so the warning entries don't replay. The
        // limit here is the full threshold, so a repeated 5 idles in the low-moves warning.
        if (count == shown) {
            StartMoveCountState(IdleFor(count, _lowMoveThreshold));
        } else if (count == 1) {
            StartMoveCountState(MoveCountState::OneMoveLeftWarningIn);
            QueueMoveCountState(MoveCountState::OneMoveLeftWarningIdle);
        } else if (count == _lowMoveThreshold) {
            StartMoveCountState(MoveCountState::GettingLowWarningIn);
            QueueMoveCountState(MoveCountState::GettingLowWarningIdle);
        } else if (count == shown - 1) {
            StartMoveCountState(MoveCountState::UsedMove);
            QueueMoveCountState(IdleFor(count, _lowMoveThreshold - 1));
        } else {
            StartMoveCountState(IdleFor(count, _lowMoveThreshold - 1));
        }
    }
    // Stored without animation too, so the next animated call compares with the count last set.
    // The initial -1 sends a first animated count such as 20 straight to Idle.
    _displayedMoveCount = count;
}

// The limit is 4 here: with 5 shown this queues Idle, with 4 the low-moves idle.
void KoPuzzleHudView::QueueMoveCountIdle() { QueueMoveCountState(IdleFor(_displayedMoveCount, _lowMoveThreshold - 1)); }

void KoPuzzleHudView::SetHammerValue(int count, bool infinite) {
    ShowToolCount(count, infinite, _hammerCountLabel.Get(), _hammerCountBacking.Get(), _hammerPlusIcon.Get());
}

void KoPuzzleHudView::SetShifterValue(int count, bool infinite) {
    ShowToolCount(count, infinite, _shifterCountLabel.Get(), _shifterCountBacking.Get(), _shifterPlusIcon.Get());
}

void KoPuzzleHudView::SetHammerBig(bool big) { Pop(_hammerPopAnimator.Get(), _hammerIsBig, big); }

void KoPuzzleHudView::SetShifterBig(bool big) { Pop(_shifterPopAnimator.Get(), _shifterIsBig, big); }

// ---- KoLevelTimer ----

void KoLevelTimer::Start() {
    madeFirstMatch = false;
    finishedPuzzle = false;
    exitingPuzzle = false;
    StartWaiting(WaitLoopName);
}

// The loop holds only a weak pointer, so it doesn't keep the timer alive; each step locks it anew
// and ends the loop once the timer is gone or destroyed.
void KoLevelTimer::StartWaiting(std::string_view loopName) {
    std::weak_ptr<KoLevelTimer> self = std::static_pointer_cast<KoLevelTimer>(shared_from_this());
    VoMasterLoopRunner::Instance().StartLoop(VoUpdateLoop([self]() -> VoYieldInstruction* {
                                                 auto timer = self.lock();
                                                 if (!timer || timer->IsDestroyed()) return VoYield::Stop();
                                                 return timer->WaitStep();
                                             }),
                                             loopName, false, VoLoopPhase::Update);
}

VoYieldInstruction* KoLevelTimer::WaitStep() {
    // The match flag is tested first, so with both flags set the count still starts. With
    // exitingPuzzle alone the waiting ends, and only Start begins it again.
    if (madeFirstMatch) {
        std::weak_ptr<KoLevelTimer> self = std::static_pointer_cast<KoLevelTimer>(shared_from_this());
        VoMasterLoopRunner::Instance().StartLoop(VoUpdateLoop([self]() -> VoYieldInstruction* {
                                                     auto timer = self.lock();
                                                     if (!timer || timer->IsDestroyed()) return VoYield::Stop();
                                                     return timer->TimerStep();
                                                 }),
                                                 TimerLoopName, false, VoLoopPhase::Update);
        return VoYield::Stop();
    }
    if (exitingPuzzle) return VoYield::Stop();
    return VoYield::Continue();
}

VoYieldInstruction* KoLevelTimer::TimerStep() {
    time += platform::Time::GetDeltaTime();
    // Whole seconds, truncated; clamped so a runaway clock cannot overflow.
    const float clamped = time < 0.0f ? 0.0f : time;
    // 2147483520 is the largest float below 2^31; the next float up doesn't fit an int, and
    // casting it would be undefined.
    const int wholeSeconds = clamped >= 2147483520.0f ? std::numeric_limits<int>::max() : static_cast<int>(clamped);
    // The text is rebuilt only when the whole second changes: 65.9 truncates to 65 and reads "1 :
    // 05".
    if (wholeSeconds != _lastDisplayedTime) {
        _lastDisplayedTime = wholeSeconds;
        const int seconds = wholeSeconds % 60;
        std::string text =
            std::to_string(wholeSeconds / 60) + " : " + (seconds < 10 ? "0" : "") + std::to_string(seconds);
        if (platform::Text* label = TimerLabel.Get()) label->SetText(std::move(text));
    }
    // The label is written before the reset, so the final time stays on it until the next count.
    // madeFirstMatch must be cleared before waiting again, or WaitStep would start a new count at
    // once.
    if (finishedPuzzle) {
        madeFirstMatch = false;
        finishedPuzzle = false;
        time = 0.0f;
        StartWaiting("");
        return VoYield::Stop();
    }
    return VoYield::Continue();
}
