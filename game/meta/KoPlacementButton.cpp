/*
 * Decides whether a promotional button shows for the current player and validates its record.
 * IsActive works as a chain of filters in which the first failing check hides the button, and
 * optional conditions that are not set are skipped. It can also write to the player's tap counts,
 * so calling it is more than a read.
 */
#include "game/meta/KoPlacementButton.h"

#include "engine/core/reflection/VoEnumDescription.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerDataServices.h"
#include "game/backend/KoPlayerManager.h"
#include "game/meta/KoTask.h"

namespace {

// An optional bound or limit that counts: defined and at least 1.
bool Counts(const VoReadonlyInt& value) { return !value.IsUndefined() && value.Value() >= 1; }

// Missing and empty text are treated alike, so an empty product or task id sets no condition.
bool HasText(const VoReadOnlyString& value) {
    const std::optional<std::string>& text = value.Value();
    return text.has_value() && !text->empty();
}

}  // namespace

bool KoPlacementButton::IsActive() const {
    const DateTime now = KoPlayerDataServices::UtcNow();
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return false;
    const std::string id = GetItemKey();
    VoDictionary<VoInt>& taps = *player->PlacementButtonTaps;

    // Both ends of the window are inclusive. A record left at DefaultTime() for its end counts as
    // over.
    if (now < _startTimeUtc->Value()) return false;
    if (now > _endTimeUtc->Value()) {
        // ContainsKey comes first so that only an existing entry is touched. The entry stays with
        // the value 0, and the next tap raises it to 1.
        if (!taps.IsUndefined() && taps.ContainsKey(id)) taps.Item(id).SetValue(0);
        return false;
    }
    if (HasText(*_productId) && player->PurchasedOneTimeIAPs->IsCompleted(*_productId->Value())) return false;

    const int completed = player->PuzzlesCompleted->Value();
    // Both bounds are inclusive: with 10 and 20, a player with 10 or 20 completed puzzles passes,
    // and one with 9 or 21 does not.
    if (Counts(*_minPuzzleLevel) && completed < _minPuzzleLevel->Value()) return false;
    if (Counts(*_maxPuzzleLevel) && completed > _maxPuzzleLevel->Value()) return false;

    if (HasText(*_requiredTaskId)) {
        const std::optional<KoTaskBase::TaskState> state =
            VoEnumParse<KoTaskBase::TaskState>(player->GetTaskState(*_requiredTaskId->Value()));
        // An empty optional also differs from Complete, so a state without a parsed value hides
        // the button.
        if (state != KoTaskBase::TaskState::Complete) return false;
    }

    // With _numTaps at 3, a count of 3 still passes and a count of 4 hides the button.
    if (Counts(*_numTaps) && !taps.IsUndefined() && taps.ContainsKey(id) && taps.Item(id).Value() > _numTaps->Value()) {
        return false;
    }

    if (!_spenderType->IsUndefined()) {
        switch (_spenderType->Value()) {
            case SpenderType::NonSpender:
                if (player->GetIapPurchaseCount() != 0) return false;
                break;
            case SpenderType::Spender:
                if (Counts(*_dollarsSpent)) {
                    // The amount must be exceeded: with _dollarsSpent at 5, a total of exactly 5
                    // hides the button. Without a counting amount, one purchase is enough.
                    if (!(player->GetIapPurchaseAmount() > static_cast<float>(_dollarsSpent->Value()))) return false;
                } else if (player->GetIapPurchaseCount() < 1) {
                    return false;
                }
                break;
            case SpenderType::Both: break;
        }
    }
    return true;
}

std::optional<std::string> KoPlacementButton::DoCustomValidation() const {
    // Equal start and end times pass this check.
    if (_startTimeUtc->Value() > _endTimeUtc->Value()) return std::string("Start time is after end time.");
    if (!_minPuzzleLevel->IsUndefined() && !_maxPuzzleLevel->IsUndefined() &&
        _maxPuzzleLevel->Value() < _minPuzzleLevel->Value()) {
        return std::string("_minPuzzleLevel is greater than _maxPuzzleLevel");
    }
    return VoDictionary<>::DoCustomValidation();
}
