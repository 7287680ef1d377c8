#pragma once
// The reels: the row of slots above the board whose gems the next shot into
// each column fires. A board view of one row that adds the reel sounds, the
// reel-laser animators, the placement guide, the timing of the spin and
// reel-laser steps, the reel rocket, and one sling spring per column, whose
// list of gem views it keeps in step with the cells.
//
//     reels->RenderBoard(logic.Reels(), {centering.x, 0.0f, centering.z});
//     reels->GetSpringControllerAt(3)->SetSpringState(KoReelSpringController::SpringState::PullingBack);
//
// A reel square shows while its slot is empty or its gem can be shot or
// spun away. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/puzzle/views/KoBoardView.h"
#include "platform/engine/Ref.h"

class KoGemPlacementGuide;
class KoReelLaserAnimator;
class KoReelSpringController;

class KoReelView : public KoBoardView {
public:
    // Inspector fields, set by the scene.
    platform::Ref<KoGemPlacementGuide> PlacementGuide;
    platform::Ref<KoReelLaserAnimator> ReelLaser;
    // The two lasers of a double reel-laser shot.
    platform::Ref<KoReelLaserAnimator> DoubleReelLaser1, DoubleReelLaser2;
    // Target-selection blinks before the reel laser fires.
    int32_t GlowRepetitions = 3;
    // Per-column step of the reel star-flash delays, seconds.
    float GlowStaggerInterval = 0.05f;
    // Wait before the reel rocket forms, seconds.
    float RocketFormationDelay = 0.25f;
    // Delay between columns when the reels spin, seconds.
    float SpinStaggerInterval = 0.03f;
    // Time between colour changes of a spinning reel gem, seconds.
    float SpinColorChangeInterval = 0.1f;
    int32_t NumberOfSpinChanges = 3;
    std::shared_ptr<VoAudioClip> _spinFullyCompleteAudio, _reelClearedAudio, _slotHighlightAudio, _noReelGemAudio,
        _reelTapAudio, _autoSpinAudio;
    ObjectTemplate _reelRocketTemplate;

    // Not asserted.
    const std::shared_ptr<VoAudioClip>& SpinFullyCompleteAudio() const noexcept { return _spinFullyCompleteAudio; }
    // Each read asserts that the sound is set.
    const std::shared_ptr<VoAudioClip>& ReelClearedAudio() const;
    const std::shared_ptr<VoAudioClip>& SlotHighlightAudio() const;
    const std::shared_ptr<VoAudioClip>& NoReelGemAudio() const;
    const std::shared_ptr<VoAudioClip>& ReelTapAudio() const;
    const std::shared_ptr<VoAudioClip>& AutoSpinAudio() const;
    const ObjectTemplate& ReelRocketTemplate() const noexcept { return _reelRocketTemplate; }

    // Also gathers the spring of every slot and loads those that hold a gem.
    void RenderBoard(const KoBoard& reels, platform::Vector3 centering) override;
    void AddGem(const KoGemGroup* gem, VoPointInt3d pos) override;
    KoGemGroupView* DetachGemAt(VoPointInt3d pos) override;
    void InsertGemAt(VoPointInt3d pos, const KoGemGroup* gem, KoGemGroupView* gemView) override;

    // The column's spring; null outside the reels.
    KoReelSpringController* GetSpringControllerAt(int x) const;
    int SpringCount() const noexcept { return static_cast<int>(_springControllers.size()); }

protected:
    void DoAwake() override;
    const char* ContainerName() const override { return "Reels"; }
    const char* FakeContainerName() const override { return "FakeReels"; }

private:
    // Visible for an empty slot or a gem that can be shot or spun away.
    void StartReelSquareState(VoPointInt3d pos, const KoGemGroup* gem);
    KoReelSpringController* SpringForColumn(int x) const;

    std::vector<platform::Ref<KoReelSpringController>> _springControllers;
};
