/*
 * Answers a template path from the events config with an object built in code. TemplateFor finds
 * the first event field that names the path and passes the path's stem to one of three builders,
 * each of which wraps its build function in platform::MakeTemplate. The progress bar reaches its
 * clips through KoQueueableAnimatorSeam, which stores each added animation under its hash.
 * StartAnimation and QueueAnimation look that hash up again, so an animation has to be added
 * before it can play.
 */
#include "game/scenes/KoEventFixtures.h"

#include <exception>
#include <filesystem>
#include <string>

#include "engine/core/base/VoDebug.h"
#include "engine/presentation/VoPlayableQueueableAnimator.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/meta/KoEventProgressView.h"
#include "game/meta/KoEventTimers.h"
#include "game/scenes/KoDialogFixtures.h"
#include "game/scenes/KoNoticeDialogFixtures.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Playables.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

namespace {

using platform::SceneObject;

// The callback is empty, so a clip poses nothing; what counts is its name and its length in
// seconds.
std::shared_ptr<platform::AnimationClip> Clip(const std::string& name, float seconds) {
    return std::make_shared<platform::AnimationClip>(name, seconds, false, [](SceneObject&, float) {});
}

std::shared_ptr<SceneObject> Background(const std::string& name, SceneObject& parent) {
    auto object = SceneObject::Create(name, parent);
    object->AddComponent<platform::RectTransform>();
    return object;
}

// An unset field gives the empty string, which TemplateFor rejects as a path before it compares
// anything.
std::string PathOf(const VoTemplateAsset& asset) {
    return asset.IsNullReference() ? std::string() : asset.AssetPath().GetPath();
}

}  // namespace

// -- KoQueueableAnimatorSeam ----------------------------------------------------------------

KoQueueableAnimatorSeam::KoQueueableAnimatorSeam(const std::shared_ptr<VoPlayableQueueableAnimator>& animator)
    : _animator(animator) {}

std::optional<KoPlayableAnimation> KoQueueableAnimatorSeam::AddAnimation(
    const std::string& name, const std::shared_ptr<platform::EngineObject>& data) {
    VoPlayableQueueableAnimator* animator = _animator.Get();
    if (animator == nullptr || data == nullptr) return std::nullopt;
    // Data the animator refuses by throwing is logged and reported as none, so one bad clip does
    // not stop the caller.
    try {
        VoPlayableAnimation animation = animator->AddAnimation(name, VoPlayableAnimationData(data, {}));
        // Read before the move below, which leaves the local animation unusable. The hash becomes
        // the Id that Find searches for.
        const int32_t hash = animation.Hash;
        // Adding an animation with a hash already stored replaces the earlier entry.
        _animations.insert_or_assign(hash, std::move(animation));
        return KoPlayableAnimation{name, hash};
    } catch (const std::exception& error) {
        VoDebug::LogException(&error);
        return std::nullopt;
    }
}

// Only the Id decides; the name is not compared. The pointer leads into the map and stays valid
// until its entry is erased, as adding others does not move an unordered_map's elements.
const VoPlayableAnimation* KoQueueableAnimatorSeam::Find(const KoPlayableAnimation& animation) const {
    auto at = _animations.find(animation.Id);
    return at == _animations.end() ? nullptr : &at->second;
}

VoYieldInstruction* KoQueueableAnimatorSeam::StartAnimation(const KoPlayableAnimation& animation, float startDelay,
                                                            bool applyFirstFrameNow) {
    VoPlayableQueueableAnimator* animator = _animator.Get();
    const VoPlayableAnimation* found = Find(animation);
    // The caller then gets no instruction to wait on, so it must be ready for null.
    if (animator == nullptr || found == nullptr) return nullptr;
    return animator->StartAnimation(*found, startDelay, applyFirstFrameNow);
}

void KoQueueableAnimatorSeam::QueueAnimation(const KoPlayableAnimation& animation) {
    VoPlayableQueueableAnimator* animator = _animator.Get();
    const VoPlayableAnimation* found = Find(animation);
    if (animator != nullptr && found != nullptr) animator->QueueAnimation(*found);
}

// -- templates ------------------------------------------------------------------------------

std::shared_ptr<SceneObject> KoEventFixtures::ProgressBarTemplate(const std::string& name) {
    return platform::MakeTemplate([name] {
        auto root = SceneObject::Create(name);
        // Kept inactive until every field below is filled, so that the bar does not wake with its
        // animator, timer or clip list still missing.
        root->SetActive(false);
        // The playable animator wakes before the bar, which registers its clips on it.
        root->AddComponent<platform::Animator>();
        auto clips = root->AddComponent<VoPlayableQueueableAnimator>();
        auto bar = root->AddComponent<KoEventProgressAnimator>();
        bar->Animator = std::make_shared<KoQueueableAnimatorSeam>(clips);

        auto timerObject = SceneObject::Create("Timer", *root);
        auto timer = timerObject->AddComponent<KoEventTimerView>();
        timer->TimeRemaining = SceneObject::Create("TimeRemaining", *timerObject)->AddComponent<platform::Text>();
        timer->NPCTemplatePosition = SceneObject::Create("NpcPosition", *timerObject);
        bar->Timer = timer;

        // The bound is inclusive: with MaxLevels 16 this makes Idle0 to Idle16, one more than the
        // Fill0 to Fill15 of the next loop, because a bar of 16 steps has 17 resting positions.
        for (int level = 0; level <= MaxLevels; ++level) {
            bar->AnimationInfos.push_back(
                {KoEventProgressAnimator::AnimationType::Idle, level, Clip("Idle" + std::to_string(level), 0.0f)});
        }
        for (int level = 0; level < MaxLevels; ++level) {
            bar->AnimationInfos.push_back({KoEventProgressAnimator::AnimationType::Fill, level,
                                           Clip("Fill" + std::to_string(level), FillClipSeconds)});
        }
        // Slots are named from 0 and reward anchors from 1, but both sit at the same list index: i
        // = 0 gives Slot0 and RewardAt1, i = 15 gives Slot15 and RewardAt16.
        for (int i = 0; i < MaxLevels; ++i) {
            bar->ProgressObjects.push_back(SceneObject::Create("Slot" + std::to_string(i), *root));
            bar->RewardLevelPositions.push_back(SceneObject::Create("RewardAt" + std::to_string(i + 1), *root));
        }
        bar->BackgroundObjectPuzzleStart = Background("PuzzleStartBackground", *root);
        bar->BackgroundObjectRollUp = Background("RollUpBackground", *root);
        bar->BackgroundSizePerLevel = BackgroundSizePerLevel;
        bar->BackgroundPaddingSize = BackgroundPaddingSize;
        root->SetActive(true);
        return root;
    });
}

std::shared_ptr<SceneObject> KoEventFixtures::RewardPictureTemplate(const std::string& name) {
    return platform::MakeTemplate([name] {
        auto root = SceneObject::Create(name);
        // Inactive while it is put together, as with the bar, so the view wakes with its button,
        // panel and prize slots set.
        root->SetActive(false);
        auto view = root->AddComponent<KoEventProgressBarRewardView>();
        view->RewardPreviewButton =
            SceneObject::Create(RewardPreviewButtonName, *root)->AddComponent<KoFixtureFlowButton>();
        auto panel = SceneObject::Create(RewardsPanelName, *root);
        view->RewardsPanelAnimator = panel->AddComponent<KoFixtureCountingAnimator>();
        view->PrizeView1 = SceneObject::Create(PrizeViewNames[0], *panel)->AddComponent<KoFixtureConsumablePrizeView>();
        view->PrizeView2 = SceneObject::Create(PrizeViewNames[1], *panel)->AddComponent<KoFixtureConsumablePrizeView>();
        view->PrizeView3 = SceneObject::Create(PrizeViewNames[2], *panel)->AddComponent<KoFixtureConsumablePrizeView>();
        view->BackgroundObject = SceneObject::Create("PanelBackground", *panel);
        // The background widens by 0.6 for each prize after the first.
        view->OnePrizeBackgroundScaleX = 1.0f;
        view->TwoPrizeBackgroundScaleX = 1.6f;
        view->ThreePrizeBackgroundScaleX = 2.2f;
        root->SetActive(true);
        return root;
    });
}

std::shared_ptr<SceneObject> KoEventFixtures::FigureTemplate(const std::string& name) {
    return platform::MakeTemplate([name] { return SceneObject::Create(name); });
}

std::shared_ptr<SceneObject> KoEventFixtures::TemplateFor(const KoConfigGameEvents& events,
                                                          const std::string& assetPath) {
    // Without this check an empty path would equal PathOf of the first unset field and get a
    // template.
    if (assetPath.empty()) return nullptr;
    // The template is named after the file without folder and extension: "events/Bar.prefab" gives
    // "Bar".
    const std::string name = std::filesystem::path(assetPath).stem().string();
    // The first match wins. Within one event the bar is compared first, then the characters, then
    // the rewards in list order, so a path used in two roles gets the template of the earlier one.
    for (int i = 0; i < events.CurrentEvents->Count(); ++i) {
        const KoConfigGameEvent* event = events.CurrentEvents->Item(i);
        if (event == nullptr) continue;
        if (PathOf(*event->ProgressBarTemplate) == assetPath) return ProgressBarTemplate(name);
        for (const VoTemplateAsset* figure :
             {event->ProgressNPCTemplate.get(), event->RewardNPCTemplate.get(), event->MapTimerNPCTemplate.get()}) {
            if (PathOf(*figure) == assetPath) return FigureTemplate(name);
        }
        for (int j = 0; j < event->RewardLevels->Count(); ++j) {
            const KoConfigGameEvent::KoEventReward* reward = event->RewardLevels->Item(j);
            if (reward == nullptr) continue;
            if (PathOf(*reward->ProgressTemplate) == assetPath) return RewardPictureTemplate(name);
            if (PathOf(*reward->OpenTemplate) == assetPath || PathOf(*reward->ClosedTemplate) == assetPath)
                return FigureTemplate(name);
        }
    }
    return nullptr;
}
