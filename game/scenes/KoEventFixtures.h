#pragma once
// The timed events' templates as fixtures, for the game that ships no views
// bundle: the progress bar that the start-puzzle dialog and the victory
// roll-up show, the reward picture on it with its preview panel, and the
// plain figures (characters and chests) the event places. Which one a
// template path gets follows from the field of the events file that names it:
//
//     std::shared_ptr<platform::SceneObject> bar = KoEventFixtures::TemplateFor(*events, path);
//
// A bar has a slot, a reward anchor and an Idle and a Fill clip for every
// level an event can have; a reward picture's preview button is
// RewardPreviewButtonName, its prize slots PrizeViewNames. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/presentation/VoPlayableAnimation.h"
#include "game/meta/KoMetaServices.h"
#include "platform/engine/Ref.h"

class KoConfigGameEvents;
class VoPlayableQueueableAnimator;

namespace platform {
class SceneObject;
}

// The bar's clips on a playable queueable animator.
class KoQueueableAnimatorSeam final : public IKoQueueableAnimator {
public:
    explicit KoQueueableAnimatorSeam(const std::shared_ptr<VoPlayableQueueableAnimator>& animator);

    // None when the animator is gone or the data is no animation it can play.
    std::optional<KoPlayableAnimation> AddAnimation(const std::string& name,
                                                    const std::shared_ptr<platform::EngineObject>& data) override;
    VoYieldInstruction* StartAnimation(const KoPlayableAnimation& animation, float startDelay,
                                       bool applyFirstFrameNow) override;
    void QueueAnimation(const KoPlayableAnimation& animation) override;

private:
    const VoPlayableAnimation* Find(const KoPlayableAnimation& animation) const;

    platform::Ref<VoPlayableQueueableAnimator> _animator;
    std::unordered_map<int32_t, VoPlayableAnimation> _animations;
};

class KoEventFixtures {
public:
    // The most levels an event can have.
    static constexpr int MaxLevels = 16;
    static constexpr float FillClipSeconds = 0.25f;
    static constexpr int BackgroundSizePerLevel = 40;
    static constexpr int BackgroundPaddingSize = 20;
    static constexpr const char* RewardPreviewButtonName = "RewardPreviewButton";
    static constexpr const char* PrizeViewNames[] = {"PrizeView1", "PrizeView2", "PrizeView3"};
    static constexpr const char* RewardsPanelName = "RewardsPanel";

    KoEventFixtures() = delete;

    // A bar with its own queueable animator (KoEventProgressAnimator on the root).
    static std::shared_ptr<platform::SceneObject> ProgressBarTemplate(const std::string& name);
    // A reward picture (KoEventProgressBarRewardView on the root).
    static std::shared_ptr<platform::SceneObject> RewardPictureTemplate(const std::string& name);
    // An empty object of that name: a character or a chest.
    static std::shared_ptr<platform::SceneObject> FigureTemplate(const std::string& name);

    // The template for an asset path that the events file names: a bar for a
    // ProgressBarTemplate, a reward picture for a reward's ProgressTemplate,
    // a figure for the characters and the chests; null for any other path.
    static std::shared_ptr<platform::SceneObject> TemplateFor(const KoConfigGameEvents& events,
                                                              const std::string& assetPath);
};
