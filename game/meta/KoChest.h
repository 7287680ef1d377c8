#pragma once
// A treasure chest of the map. Task sequences reset it, reveal it (reveal,
// then idle) and show or hide it by its saved claimed flag; a tap opens it:
// the open and hide animations play, coins fly in arcs to the HUD's gold
// label, the chest's gold is granted and the chest is saved as claimed.
//
// The gold of a chest id is granted once: the grant is recorded in the
// player's claimed rewards under GoldRewardId, which resetting a sequence
// (which clears the claimed flag so the chest can be shown again) leaves
// alone, and a tap while the chest is opening starts nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/scenes/VoComponent.h"
#include "engine/core/scenes/VoSceneView.h"
#include "game/meta/KoMetaServices.h"
#include "platform/engine/Vector3.h"

class IKoAnimationClip;
class IVoButton;
class VoCoroutineSequence;
class VoSlider;
class VoSliderSettings;
class VoYieldInstruction;
namespace platform {
class AudioClip;
class SceneObject;
}  // namespace platform

// One coin flying out of a chest.
class KoChestCoin : public VoComponent {
public:
    float _xVelocity = 0.0f;
    float _xVariance = 0.0f;
    float _yVelocity = 0.0f;
    float _yVariance = 0.0f;
    float _gravity = 0.0f;
    float _duration = 0.0f;
    // Speed and easing of the slide to the gold label.
    std::shared_ptr<VoSliderSettings> _goldSliderSettings;

    // The object's slider, added when it had none; null before the coin wakes.
    VoSlider* Slider() const noexcept { return _slider.get(); }

    // Runs the arc as the child loop "Update Arc"; the wait ends with it.
    VoYieldInstruction* Launch();
    // Starts the slide to the gold label; returns its remaining seconds.
    float SlideTo(float x, float y);

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override {}

private:
    static VoCoroutineSequence UpdateArc(std::weak_ptr<KoChestCoin> self);

    std::shared_ptr<VoSlider> _slider;
};

// The map's top HUD and camera as the coins see them: the first rect
// transform of the HUD's object is the coins' canvas, the map camera places
// the chest in its viewport, and a coin slides on its own slider with its
// gold slider settings. Each call looks the HUD and the camera up again.
class KoShippedChestHud final : public IKoChestHud {
public:
    platform::SceneObject* CoinCanvas() override;
    platform::Vector3 CanvasSize() const override;
    // Zero without a map camera.
    platform::Vector3 WorldToViewport(platform::Vector3 world) const override;
    platform::Vector3 GoldLabelCanvasPosition() const override;
    void UpdateGold() override;
    float SlideCoinTo(platform::SceneObject& coin, float x, float y) override;
};

class KoChest : public VoComponent {
public:
    static constexpr const char* OpenLoopName = "Open Chest And Launch Coins";
    static constexpr const char* GoldLocation = "treasure_chest";

    // Authored, in this order.
    std::string _chestId;
    std::shared_ptr<IKoAnimationClip> _chestReveal;
    std::shared_ptr<platform::AudioClip> _chestRevealAudio;
    std::shared_ptr<IKoAnimationClip> _chestIdle;
    std::shared_ptr<IKoAnimationClip> _chestOpen;
    std::shared_ptr<platform::AudioClip> _chestOpenAudio;
    std::shared_ptr<IKoAnimationClip> _chestHide;
    std::shared_ptr<platform::SceneObject> _coinTemplate;
    std::shared_ptr<platform::AudioClip> _coinArriveAudio;
    int32_t _numCoins = 1;
    std::shared_ptr<platform::SceneObject> _chestObject;

    const std::string& ChestId() const noexcept { return _chestId; }
    platform::SceneObject* ChestObject() const noexcept { return _chestObject.get(); }
    // The claimed-rewards id under which the grant of this chest's gold is kept.
    std::string GoldRewardId() const { return _chestId + ".Gold"; }
    bool IsOpening() const noexcept { return _opening; }

    bool EditorValidate(std::string& error) override;
    // Back to the hidden look.
    void Reset();
    VoYieldInstruction* Reveal();
    void Idle();
    // Starts the opening loop; nothing while an opening runs.
    void Open();

protected:
    void DoValidate() override;
    void DoAwake() override {}
    void DoStart() override {}

private:
    static VoCoroutineSequence OpenChestAndLaunchCoins(std::weak_ptr<KoChest> self);
    static VoCoroutineSequence LaunchCoin(std::weak_ptr<KoChest> self);
    void GrantGold();

    platform::Vector3 _startPos;
    platform::Vector3 _targetPos;
    bool _opening = false;
};

// The map's chests and their tap buttons, same index.
class KoChestView : public VoSceneView {
public:
    std::vector<std::shared_ptr<KoChest>> _treasureChests;

    const std::vector<std::shared_ptr<KoChest>>& TreasureChests() const noexcept { return _treasureChests; }
    const std::vector<std::shared_ptr<IVoButton>>& ChestButtons() const noexcept { return _chestButtons; }

protected:
    void DoAwake() override;

private:
    std::vector<std::shared_ptr<IVoButton>> _chestButtons;
};
