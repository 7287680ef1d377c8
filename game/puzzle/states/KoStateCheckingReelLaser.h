#pragma once
// After a spin or a settled move: when the reels hold no gem that can be
// shot, the reel laser fires. A blinking selection runs over candidate
// squares while star flashes spread along the empty reel slots; then one
// beam (two with the double laser) fires, a rocket flies to each target and
// the laser's results play on the board as each rocket lands, and the board
// drops. Otherwise the post-move actions follow at once.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateCheckingReelLaser>());
//
// Main thread only.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "platform/engine/Vector3.h"

class KoMatchController;
class KoMoveResults;
class KoRocketAnimator;
namespace platform {
class SceneObject;
}

class KoStateCheckingReelLaser final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "KoStateCheckingReelLaser";
    static constexpr const char* WaitLoopName = "Wait for animations";
    static constexpr const char* StarFlashLoopName = "Delayed star flash";
    static constexpr const char* SlideRocketLoopName = "Delayed slide reel rocket";
    // Reel rockets fly at this many world units per second.
    static constexpr float RocketSpeed = 13.0f;
    // Rocket 2 leaves this long after rocket 1 has landed.
    static constexpr float SecondRocketDelay = 0.2f;

    KoStateCheckingReelLaser();
    ~KoStateCheckingReelLaser() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    // A quit confirmed while the player can play again first returns the rockets to their pool.
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    // Fills first (beam 1) and second (beam 2) with the squares the selection
    // shows, ending on the real targets; draws on the engine's shared random
    // generator. Never shows one square twice in a row on a single laser.
    static void CalculateBlinkOrder(int selections, const std::vector<VoPointInt3d>& candidates, VoPointInt3d target1,
                                    VoPointInt3d target2, bool isDouble, std::vector<VoPointInt3d>& first,
                                    std::vector<VoPointInt3d>& second);
    // The square a beam aims at: the first destroyed, damaged or created
    // piece of its results, else the fallback.
    static VoPointInt3d BeamTarget(KoMoveResults* beam, VoPointInt3d fallback);
    // The one or two reel columns the laser is centred over, given the
    // missing columns at the left and right edges; both equal for an odd count.
    struct CentreColumns {
        int Left = 0;
        int Right = 0;
    };
    static CentreColumns LaserCentreColumns(int reelWidth, int missingLeft, int missingRight);
    // Star flashes: column and delay, from the centre of the present columns outwards.
    struct StarFlash {
        int Column = 0;
        float Delay = 0.0f;
    };
    static std::vector<StarFlash> StarFlashes(int reelWidth, int missingLeft, int missingRight, float stagger);

    const std::vector<VoPointInt3d>& PossibleTargets() const noexcept { return _possibleTargets; }
    KoMatchController* MatchController() const noexcept { return _matchController.get(); }
    // The beams' target squares and how much later their results start: each
    // by its rocket's flight (beam 2 also waits for rocket 1).
    VoPointInt3d Target1() const noexcept { return _target1; }
    VoPointInt3d Target2() const noexcept { return _target2; }
    float BeamDelay1() const noexcept { return _beamDelay1; }
    float BeamDelay2() const noexcept { return _beamDelay2; }
    // Where the rockets started: the laser's position after centring.
    platform::Vector3 LaserPosition() const noexcept { return _laserPosition; }

private:
    static VoCoroutineSequence WaitForAnimations(VoStateRef life);
    static VoCoroutineSequence DelayedStarFlash(VoStateRef life);
    static VoCoroutineSequence DelayedSlideRocket(VoStateRef life);
    void StartStarFlashes();
    // The rocket's instance goes to slot until it returns to the pool.
    KoRocketAnimator* CreateRocket(platform::Vector3 from, platform::Vector3 towards,
                                   std::shared_ptr<platform::SceneObject>& slot);
    static void ReturnRocket(KoRocketAnimator*& rocket, std::shared_ptr<platform::SceneObject>& object);

    KoMoveResults* _matchingResults = nullptr;
    std::vector<VoPointInt3d> _possibleTargets;
    KoRocketAnimator* _rocket1 = nullptr;
    KoRocketAnimator* _rocket2 = nullptr;
    float _reelStarDelay = 0.0f;
    int _reelIndex = 0;
    platform::Vector3 _beamTargetPosition2{};
    float _delay2 = 0.0f;
    // Whether the laser fired two beams (the results pass to the match controller).
    bool _isDouble = false;
    int _missingLeft = 0;
    int _missingRight = 0;
    std::shared_ptr<KoMatchController> _matchController;
    VoPointInt3d _target1, _target2;
    float _beamDelay1 = 0.0f;
    float _beamDelay2 = 0.0f;
    platform::Vector3 _laserPosition{};
    // The rockets' instances, held until they go back to the pool.
    std::shared_ptr<platform::SceneObject> _rocketObject1, _rocketObject2;
};
