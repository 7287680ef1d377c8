#pragma once
// The dialog scenes' contents: a root per dialog with its view and the
// labels and buttons the view references, named as the scripted player and
// tests find them ("ActionButton", "CancelButton", "InvisibleCancelButton",
// "CloseButton"; "Title", "Body"; "Spinner"). The start-puzzle dialogs add
// a second root with the event progress view.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scenes/IVoTransitionAnimation.h"
#include "game/dialogs/KoRewardDialogs.h"
#include "game/dialogs/KoStartPuzzleDialogView.h"
#include "platform/engine/Component.h"

namespace platform {
class Scene;
}

// The start-puzzle dialog's goal list: one item per condition, named after
// the top piece of the condition's gem ("NormalRed"); none for a condition
// without a gem.
class KoFixtureGoalList final : public platform::Component, public IKoGoalList {
public:
    std::vector<std::optional<std::string>> Items;
    // The animator states started, with their delays.
    std::vector<std::pair<AnimatorState, float>> StartedStates;

    void SetGoal(KoGameEvent& goalEvent) override;
    int GetNumberOfGoalItems() const override { return static_cast<int>(Items.size()); }
    std::optional<std::string> GetGoalItemPieceViewName(int index) const override;
    void StartAnimatorState(AnimatorState state, float delay) override { StartedStates.emplace_back(state, delay); }
    // The items whose completed look was started, in order.
    std::vector<int> CompletedItems;
    void StartItemCompleted(int index) override { CompletedItems.push_back(index); }
};

// A boost animation of fixed length that runs in game time after its delay.
class KoFixtureOneStateAnimator final : public platform::Component, public IKoOneStateAnimator {
public:
    explicit KoFixtureOneStateAnimator(float seconds = 0.25f) : _seconds(seconds) {}

    // The game time of each start and its delay.
    std::vector<std::pair<double, float>> Starts;

    VoYieldRef<> StartAnimation(float startDelay) override;
    bool IsAnimating() const override;

private:
    float _seconds;
    double _endTime = -1.0;
};

// An in-and-out animator that counts its transitions; each lasts one frame.
class KoFixtureCountingAnimator final : public platform::Component, public IKoInOutAnimator {
public:
    int Ins = 0;
    int Outs = 0;
    bool AtOutEnd = false;

    VoYieldRef<> StartTransitionIn() override;
    VoYieldRef<> StartTransitionOut() override;
    void SetToInBeginning() override {}
    void SetToOutBeginning() override {}
    void SetToOutEnd() override { AtOutEnd = true; }
    void SetSkipEngineFramesOnStart(int) override {}
};

// A panel's transition as the scene view sees it: enabled or not, and the
// transitions started while enabled; each lasts one frame.
class KoFixturePanelTransition final : public platform::Component, public IVoTransitionAnimation {
public:
    bool Enabled = true;
    int Ins = 0;
    int Outs = 0;

    bool GetTransitionEnabled() const override { return Enabled; }
    void SetTransitionEnabled(bool enabled) override { Enabled = enabled; }
    VoYieldInstruction* StartTransitionIn() override;
    VoYieldInstruction* StartTransitionOut() override;
    void SetTransitionIn() override {}
    void SetTransitionOut() override {}
};

// A prize slot that remembers the image and the text it shows, and whether it is shown.
class KoFixtureConsumablePrizeView final : public platform::Component, public IKoConsumablePrizeView {
public:
    std::optional<ConsumableType> Image;
    std::string Text;
    bool Shown = true;

    bool ImageSet() const override { return Image.has_value(); }
    void SetImage(ConsumableType type) override { Image = type; }
    void SetText(const std::string& text) override { Text = text; }
    void Reset() override {
        Image.reset();
        Text.clear();
    }
    void SetShown(bool shown) override { Shown = shown; }
};

// A bonus day's prize picture on its own object, remembering what it shows.
class KoFixturePrizeImageView final : public platform::Component, public IKoPrizeImageView {
public:
    std::optional<std::pair<ConsumableType, int>> Prize;

    void SetPrizeImage(ConsumableType type, int quantity) override { Prize.emplace(type, quantity); }
    platform::SceneObject* PrizeObject() const override { return GetSceneObject(); }
};

class KoDialogFixtures {
public:
    KoDialogFixtures() = delete;

    // The shop's list layout and its bundles' products, in scene order.
    static constexpr float ShopViewportHeight = 1000.0f;
    static constexpr float ShopMoreOffersHeight = 100.0f;
    static constexpr float ShopBundleHeight = 300.0f;
    static constexpr float ShopGoldPackHeight = 150.0f;
    static constexpr const char* ShopBundleProductIds[] = {"bundle_starter", "bundle_mega", "bundle_tools"};
    // The start-puzzle dialogs' root of their event progress view.
    static constexpr const char* EventProgressRootName = "EventProgress";
    // The museum intro's main clip.
    static constexpr float MuseumIntroSeconds = 2.0f;

    // Fills the scene of the dialog entry; nothing for an entry without a view here.
    static void Build(const std::string& entry, platform::Scene& scene);
};
