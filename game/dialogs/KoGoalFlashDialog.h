#pragma once
// The goal flash: a dialog that plays one main animation over its own goal
// list, with the sound played as it shows. The victory screen's copy is a
// KoGoalFlashDialogVictory, so the two can be told apart by type.
//
//     flash->GoalList()->SetGoal(goalEvent);
//     VoSoundManager::Play(flash->DialogShownAudio());
//     co_yield flash->PlayMainAnimation();

#include <memory>
#include <string>

#include "engine/presentation/VoAudioClip.h"
#include "game/dialogs/KoAnimationPlayingDialogView.h"
#include "game/puzzle/views/KoGoalList.h"
#include "platform/engine/Ref.h"

class KoGoalFlashDialog : public KoAnimationPlayingDialogView {
public:
    KoGoalFlashDialog(std::string mainAnimation, std::shared_ptr<IKoPlayableAnimator> animator,
                      std::shared_ptr<VoInvisibleButton> dismissEarlyButton, std::shared_ptr<KoGoalList> goalList,
                      std::shared_ptr<VoAudioClip> dialogShownAudio)
        : KoAnimationPlayingDialogView(std::move(mainAnimation), std::move(animator), std::move(dismissEarlyButton)),
          _goalList(goalList),
          _dialogShownAudio(std::move(dialogShownAudio)) {}

    KoGoalList* GoalList() const noexcept { return _goalList.Get(); }
    // Asserts that it is set.
    const std::shared_ptr<VoAudioClip>& DialogShownAudio() const;

private:
    platform::Ref<KoGoalList> _goalList;
    std::shared_ptr<VoAudioClip> _dialogShownAudio;
};

class KoGoalFlashDialogVictory final : public KoGoalFlashDialog {
public:
    using KoGoalFlashDialog::KoGoalFlashDialog;
};
