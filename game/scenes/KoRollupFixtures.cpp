/*
 * Builds stand-alone object trees for the victory roll-up and for the puzzle screens' top HUD and
 * event progress, with short clips that move nothing, so the real views run through their states
 * quickly. Install only records the builders by scene name; each runs when a scene of that name is
 * built and receives a fresh root object. The builders share one order: switch the root off, add
 * the components, fill their fields, switch the root on. A view therefore becomes active only once
 * its parts are in place.
 */
#include "game/scenes/KoRollupFixtures.h"

#include <memory>
#include <string>

#include "engine/core/scenes/VoUIText.h"
#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoInvisibleButton.h"
#include "engine/presentation/VoSliderSettings.h"
#include "game/meta/KoEventProgressView.h"
#include "game/meta/KoEventTimers.h"
#include "game/meta/KoMapHudViews.h"
#include "game/puzzle/views/KoGoldCoinAnimator.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "game/puzzle/views/KoRollupDialog.h"
#include "game/scenes/KoPuzzleSceneFixtures.h"
#include "game/scenes/KoSceneButton.h"
#include "game/scenes/KoSceneFixtures.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Playables.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

namespace {

using platform::SceneObject;

// The clip's callback is empty: playing it takes the given seconds but poses nothing, so positions
// come from the builders or the views alone.
VoPlayableAnimationData Still(const std::string& name, float seconds) {
    return {std::make_shared<platform::AnimationClip>(name, seconds, false, [](SceneObject&, float) {}), {}};
}

std::shared_ptr<SceneObject> CoinTemplate() {
    return platform::MakeTemplate([] {
        auto root = SceneObject::Create("RollupCoin");
        // Inactive until the animator's clips and settings are filled in, so it does not start
        // with empty fields.
        root->SetActive(false);
        auto coin = root->AddComponent<KoGoldCoinAnimator>();
        coin->Data(KoGoldCoinAnimator::AnimationState::Arcing) = Still("coin arcing", 0.05f);
        coin->Data(KoGoldCoinAnimator::AnimationState::Flying) = Still("coin flying", 0.1f);
        coin->Data(KoGoldCoinAnimator::AnimationState::Arrived) = Still("coin arrived", 0.03f);
        auto settings = std::make_shared<VoSliderSettings>();
        settings->SlideSpeed = 40.0f;
        settings->EaseIn = settings->EaseOut = false;
        coin->SpinsSliderSettings = settings;
        // Taken as a plain ballistic arc, a rise of 2 against a pull of 80 is back at its starting
        // height after 2 * 2 / 80 = 0.05, which is the duration below and the arcing clip's
        // length. Change the three together.
        coin->_yInitialVelocity = 2.0f;
        coin->_gravity = 80.0f;
        coin->_duration = 0.05f;
        root->SetActive(true);
        return root;
    });
}

// Breaks the HUD's and its lives updater's hold on each other when the scene goes.
class KoRollupHudLink final : public platform::Component {
public:
    // The updater is held weakly, so this link adds no owner of its own to the pair it has to
    // separate.
    explicit KoRollupHudLink(std::weak_ptr<KoLivesHudUpdater> updater) : _updater(std::move(updater)) {}
    void OnDestroy() override {
        // Clearing one side is enough to break the cycle. When the updater is already gone, the
        // lock fails and nothing is left to clear.
        if (auto updater = _updater.lock()) updater->_mainHud_Puzzle.reset();
    }

private:
    std::weak_ptr<KoLivesHudUpdater> _updater;
};

std::shared_ptr<KoSceneButton> Button(const char* name, SceneObject& parent) {
    return SceneObject::Create(name, parent)->AddComponent<KoSceneButton>();
}
std::shared_ptr<VoUIText> Label(const char* name, SceneObject& parent) {
    return SceneObject::Create(name, parent)->AddComponent<VoUIText>();
}

}  // namespace

void KoRollupFixtures::Install() {
    // These are scene names, matched exactly when a scene is built; a name no scene has is never
    // used and nothing is logged. AddRoot appends, so installing twice without a Reset between
    // them builds every root twice.
    for (const char* scene : {"PuzzleRollup", "HardPuzzleRollup"})
        KoSceneFixtures::AddRoot(scene, RootName, BuildRollup);
    for (const char* screen : {"Puzzle", "PuzzleWithCheats", "PuzzleHard", "PuzzleHardWithCheats"}) {
        KoSceneFixtures::AddRoot(screen, "PuzzleMainHud", BuildMainHud);
        KoSceneFixtures::AddRoot(screen, "EventProgress", BuildEventProgress);
        KoSceneFixtures::AddRoot(screen, "GoalFlashVictory", KoPuzzleSceneFixtures::BuildVictoryGoalFlash);
    }
}

void KoRollupFixtures::BuildMainHud(SceneObject& root) {
    root.SetActive(false);
    auto hud = root.AddComponent<KoMainHudView_Puzzle>();
    hud->_buyLivesButton = Button("BuyLivesButton", root);
    hud->_buyGoldButton = Button("BuyGoldButton", root);
    hud->_starsButton = Button("StarsButton", root);
    hud->_plusIcon1 = SceneObject::Create("PlusIcon1", root);
    hud->_plusIcon2 = SceneObject::Create("PlusIcon2", root);
    hud->_infinityIcon = SceneObject::Create("InfinityIcon", root);
    hud->_livesCount = Label("LivesCount", root);
    hud->_livesStatus = Label("LivesStatus", root);
    hud->_goldAmount = Label("GoldAmount", root);
    hud->_starAmount = Label("StarAmount", root);
    hud->_livesUpdater = SceneObject::Create("LivesUpdater", root)->AddComponent<KoLivesHudUpdater>();
    // The updater needs the way back to the HUD, which closes a cycle of owners; the link added
    // next undoes it when the root is destroyed.
    hud->_livesUpdater->_mainHud_Puzzle = hud;
    root.AddComponent<KoRollupHudLink>(hud->_livesUpdater);
    root.SetActive(true);
}

void KoRollupFixtures::BuildEventProgress(SceneObject& root) {
    root.SetActive(false);
    auto view = root.AddComponent<KoEventProgressView>();
    view->EventProgressContainer = SceneObject::Create("EventProgressContainer", root);
    auto texts = SceneObject::Create("TimerTexts", root)->AddComponent<KoEventTimerTextChoices>();
    texts->MultipleDays = VoDisplayText(std::string("{0} days"));
    // D2 pads to two digits: the values 5, 7 and 9 come out as 05:07:09.
    texts->LessThanADay = VoDisplayText(std::string("{0:D2}:{1:D2}:{2:D2}"));
    view->TextChoices = texts;
    root.SetActive(true);
}

void KoRollupFixtures::BuildRollup(SceneObject& root) {
    root.SetActive(false);
    auto animatorObject = SceneObject::Create("RollupAnimator", root);
    animatorObject->AddComponent<platform::Animator>();
    auto animator = animatorObject->AddComponent<KoRollupAnimator>();
    // The cast relies on the states being numbered from 0 without gaps up to StateCount. Each
    // state's row name serves for both its clip and its sound, so a new state gets both without a
    // change here.
    for (int i = 0; i < KoRollupAnimator::StateCount; ++i) {
        const auto state = static_cast<KoRollupAnimator::AnimationState>(i);
        const std::string name(KoRollupAnimator::Row(state).Name);
        animator->Data(state) = Still(name, StateSeconds);
        auto sound = std::make_shared<VoAudioClip>(name + " sound");
        // The sound lasts 0.5 seconds, as long as the state's clip.
        sound->AddSubClip(std::make_shared<platform::AudioClip>(name + " sound", 0.5f));
        animator->Sound(state) = sound;
    }
    // Small, medium and large amounts share one window, so a count-up's timing does not depend on
    // the amount: it runs from 0.1 to 0.3 inside a 0.5 second clip. Both ends must stay below
    // StateSeconds, start before end.
    for (float* start : {&animator->ConvertGoldCountingStartTimeSmall, &animator->ConvertGoldCountingStartTimeMedium,
                         &animator->ConvertGoldCountingStartTimeLarge, &animator->AwardGoldCountingStartTimeSmall,
                         &animator->AwardGoldCountingStartTimeMedium, &animator->AwardGoldCountingStartTimeLarge})
        *start = CountingStart;
    for (float* end : {&animator->ConvertGoldCountingEndTimeSmall, &animator->ConvertGoldCountingEndTimeMedium,
                       &animator->ConvertGoldCountingEndTimeLarge, &animator->AwardGoldCountingEndTimeSmall,
                       &animator->AwardGoldCountingEndTimeMedium, &animator->AwardGoldCountingEndTimeLarge})
        *end = CountingEnd;
    // At 0.2 the star falls inside the 0.5 second clip too.
    animator->AwardStarTime = StarTime;

    auto celebration = SceneObject::Create("MirelCelebration", root)->AddComponent<KoInOutAnimator>();
    celebration->Mode = KoInOutAnimator::TransitionMode::InAndOut;
    // In and out take 0.25 seconds each, together as long as one roll-up state.
    celebration->InAnimation = Still("celebration in", 0.25f);
    celebration->OutAnimation = Still("celebration out", 0.25f);

    auto view = root.AddComponent<KoRollupDialog>();
    view->_rollupAnimator = animator;
    view->_mirelCelebrationAnimator = celebration;
    view->_newGoldPanel = SceneObject::Create("NewGoldPanel", root);
    view->_newGoldPanel->SetPosition({0.0f, 4.0f, 0.0f});
    // Both labels are children of the panel, so they follow its position.
    view->_newGoldLabel = SceneObject::Create("NewGoldLabel", *view->_newGoldPanel)->AddComponent<platform::Text>();
    view->_newGoldLabel2 = SceneObject::Create("NewGoldLabel2", *view->_newGoldPanel)->AddComponent<VoUIText>();
    view->_closeButton = SceneObject::Create(CloseButtonName, root)->AddComponent<VoInvisibleButton>();
    view->CoinTemplate = CoinTemplate();
    root.SetActive(true);
}
