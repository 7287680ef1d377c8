/*
 * Supports the win count-up: a win's base gold becomes a size class, and that class selects the
 * conversion and award states and the window in which the number counts up. The dialog keeps two
 * totals, the gold expected and the gold counted so far, and the roll-up has caught up once the
 * second reaches the first. Expected gold should be added before its coins land, or the totals can
 * match too early.
 */
#include "game/puzzle/views/KoRollupDialog.h"

#include <exception>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoSaturate.h"
#include "engine/core/scenes/VoUIText.h"
#include "engine/presentation/VoInvisibleButton.h"
#include "game/puzzle/views/KoGoldCoinAnimator.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

using State = KoRollupAnimator::AnimationState;

// Both limits are exclusive: with smallMax 100 and mediumMax 500, 99 is Small, 100 is Medium and
// 500 is Large. If smallMax is not below mediumMax, no amount is Medium.
KoGoldSizeClass KoGoldSizeClassOf(int baseGold, int smallMax, int mediumMax) {
    if (baseGold < smallMax) return KoGoldSizeClass::Small;
    if (baseGold < mediumMax) return KoGoldSizeClass::Medium;
    return KoGoldSizeClass::Large;
}

// Large shares the final return with values outside the enum, so a state comes back for every
// input.
State KoRollupAnimator::ConvertingState(KoGoldSizeClass size) {
    switch (size) {
        case KoGoldSizeClass::Small: return State::ConvertingGoldSmall;
        case KoGoldSizeClass::Medium: return State::ConvertingGoldMedium;
        case KoGoldSizeClass::Large: break;
    }
    return State::ConvertingGoldLarge;
}

State KoRollupAnimator::AwardingState(KoGoldSizeClass size) {
    switch (size) {
        case KoGoldSizeClass::Small: return State::AwardingGoldSmall;
        case KoGoldSizeClass::Medium: return State::AwardingGoldMedium;
        case KoGoldSizeClass::Large: break;
    }
    return State::AwardingGoldLarge;
}

// The window counts from the start of the animation that ConvertingState picks, so pass the same
// size to both.
KoCountingTimes KoRollupAnimator::ConvertCountingTimes(KoGoldSizeClass size) const {
    switch (size) {
        case KoGoldSizeClass::Small: return {ConvertGoldCountingStartTimeSmall, ConvertGoldCountingEndTimeSmall};
        case KoGoldSizeClass::Medium: return {ConvertGoldCountingStartTimeMedium, ConvertGoldCountingEndTimeMedium};
        case KoGoldSizeClass::Large: break;
    }
    return {ConvertGoldCountingStartTimeLarge, ConvertGoldCountingEndTimeLarge};
}

KoCountingTimes KoRollupAnimator::AwardCountingTimes(KoGoldSizeClass size) const {
    switch (size) {
        case KoGoldSizeClass::Small: return {AwardGoldCountingStartTimeSmall, AwardGoldCountingEndTimeSmall};
        case KoGoldSizeClass::Medium: return {AwardGoldCountingStartTimeMedium, AwardGoldCountingEndTimeMedium};
        case KoGoldSizeClass::Large: break;
    }
    return {AwardGoldCountingStartTimeLarge, AwardGoldCountingEndTimeLarge};
}

void KoRollupDialog::DoAwake() {
    VoAssert::AssertIsNotNull(_rollupAnimator.get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::AssertIsNotNull(_newGoldLabel.get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::AssertIsNotNull(_closeButton.get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::AssertIsNotNull(CoinTemplate.get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::AssertIsNotNull(_mirelCelebrationAnimator.get(), "Expected object to not be null.", {}, {}, {}, this);
    if (_closeButton) RegisterButton(_closeButton);
}

void KoRollupDialog::ShowGold(int amount) {
    const std::string text = std::to_string(amount);
    if (_newGoldLabel) _newGoldLabel->SetText(text);
    if (_newGoldLabel2) _newGoldLabel2->SetText(text);
}

// The sum is made in 64 bits and then clamped: 2147483647 plus 1 stays 2147483647. A wrapped,
// negative total would make HasAllExpectedGold true at once.
void KoRollupDialog::AddExpectedGold(int amount) {
    _expectedGoldAmount = VoSaturateToInt32(int64_t{_expectedGoldAmount} + amount);
}

// Takes the new total, not an increment; an arriving coin passes the current amount plus 1.
void KoRollupDialog::SetNewGoldAmount(int amount) {
    _newGoldAmount = amount;
    ShowGold(amount);
}

KoGoldCoinAnimator* KoRollupDialog::MakeGoldCoin(platform::Vector3 position) {
    if (!CoinTemplate) return nullptr;
    std::shared_ptr<platform::SceneObject> coin;
    // A failed copy is logged and costs one coin's flight; the caller gets null and the roll-up
    // goes on.
    try {
        coin = platform::Instantiate(*CoinTemplate);
    } catch (const std::exception& error) {
        VoDebug::LogException(&error, this);
        return nullptr;
    }
    if (!coin) return nullptr;
    coin->SetPosition(position);
    std::shared_ptr<KoGoldCoinAnimator> animator = coin->GetComponent<KoGoldCoinAnimator>();
    return animator.get();
}
