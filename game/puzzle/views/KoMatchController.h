#pragma once
// Replays one step's move-result tree on the board view and the HUD: every
// replayed event gets a progress record that walks its state machine frame
// by frame (waiting for its time, for the record it depends on, or for its
// piece's animations), rockets fly and hit, the board shakes around
// blasts, matched pieces fly to the goal panel or their powerup, and
// powerups of the victory cash-in pay their gold into the roll-up.
//
//     auto match = KoMatchController::Create(results, burstResults, board, hud, puzzle, nullptr);
//     ...                                            // each frame, in the turn step:
//     if (match->IsReadyToAdvance()) GoToNextState();
//
// The controller disposes its tree when it has finished. The puzzle
// controller's list and the running loops keep it alive; several can run at
// once. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoPointInt3d.h"
#include "engine/core/loops/VoCoroutine.h"
#include "game/puzzle/board/KoBoard.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

class KoBoardView;
class KoGemGroup;
class KoGemGroupView;
class KoGemPiece;
class KoGemPieceView;
class KoMoveResults;
class KoMoveResultsGemPieceChanged;
class KoMoveResultsGemPieceCreated;
class KoMoveResultsGemPieceDamaged;
class KoMoveResultsGemPieceDestroyed;
class KoMoveResultsGemPieceStunned;
class KoMoveResultsSquareHitByBurst;
class KoPuzzleController;
class KoPuzzleHudView;
class KoRocketAnimator;
class KoRollupDialog;
class KoSuperwildTendrilAnimator;
class VoLoopHandle;

class KoMatchController : public std::enable_shared_from_this<KoMatchController> {
public:
    using ProjectileType = KoBoard::BurstDirection::ProjectileType;

    static constexpr int _sortingOffsetForTreasure = 1400;
    static constexpr float PhysicsPowerScale = 16.0f;
    static constexpr float PhysicsRocketDirectScale = 1.0f;
    static constexpr float PhysicsRocketIndirectScale = 1.0f;
    static constexpr float PhysicsAreaScale = 1.0f;
    static constexpr float PhysicsLaserScale = 0.5f;
    static constexpr float PhysicsHammerScale = 2.0f;
    static constexpr float PhysicsMaxGemOffset = 0.25f;
    static constexpr float PhysicsCollisionDamping = 0.75f;

    static constexpr const char* MatchGemsLoopName = "Match Gems";
    static constexpr const char* FlyGoldLoopName = "Fly Gold From Gem";
    static constexpr const char* FlyOneGoldLoopName = "Fly one coin from gem";
    static constexpr const char* BurstPhysicsLoopName = "Run Burst Physics";
    static constexpr const char* RocketImpactLoopName = "Run Rocket Impact Physics";
    static constexpr const char* LaserImpactLoopName = "Run Laser Impact Physics";
    static constexpr const char* PriorityParticlesLayer = "Priority Particles";
    static constexpr const char* ParticlesLayer = "Particles";

    // One rocket of a projectile, keyed by projectile id.
    struct RocketData {
        enum class State : int32_t { Spawning = 0, Travelling = 1, PlayingBlockedAnimation = 2 };

        platform::Ref<KoRocketAnimator> Animator;
        float StartTime = 0.0f;
        float EndTime = 0.0f;
        platform::Vector3 Destination;
        State CurrentState = State::Spawning;
        // Game times of replayed hits still to be shown, oldest first.
        std::vector<float> ImpactTimes;
        float BlockedTime = -1.0f;
        KoBoard::BurstDirection::ProjectileType ProjectileType = KoBoard::BurstDirection::ProjectileType::Other;

        RocketData() = default;
        RocketData(KoRocketAnimator* animator, float startTime, float endTime, platform::Vector3 destination,
                   KoBoard::BurstDirection::ProjectileType projectileType);
    };

    // The replay of one event.
    struct MatchProgressData {
        enum class MatchProgressState : int32_t {
            NotStarted = 0,
            ShootingTendrils = 1,
            WaitingForTendril = 2,
            TendrilFlying = 3,
            TendrilAttached = 4,
            WaitingToHitByPowerup = 5,
            WaitingToCreate = 6,
            WaitingToStun = 7,
            WaitingToChange = 8,
            HitByPowerup = 9,
            WaitingToReveal = 10,
            WaitingForBasicMatch = 11,
            Revealing = 12,
            Matching = 13,
            BeingDamaged = 14,
            DestroyingHitFrame = 15,
            NonGoalAnimating = 16,
            NonGoalCleanup = 17,
            ArcingToBurst = 18,
            FlyingToBurst = 19,
            FlyingToBurstCleanup = 20,
            ArcingToGoal = 21,
            FlyingToGoal = 22,
            SubGoalCompleting = 23,
            FlyingToGoalCleanup = 24,
            Done = 25
        };

        platform::Ref<KoGemGroupView> GemGroupView;
        platform::Ref<KoGemPieceView> PieceView;
        KoMoveResultsGemPieceDestroyed* DestroyedEvent = nullptr;
        KoMoveResultsGemPieceDamaged* DamagedEvent = nullptr;
        KoMoveResultsGemPieceChanged* ChangedEvent = nullptr;
        KoMoveResultsGemPieceStunned* StunnedEvent = nullptr;
        KoMoveResultsGemPieceCreated* CreatedEvent = nullptr;
        KoMoveResultsSquareHitByBurst* HitByBurstEvent = nullptr;
        int IndexOfAwaitedProgressData = -1;
        float TendrilLaunchDelay = 0.0f;
        float TendrilArrivalTime = 0.0f;
        platform::Ref<KoSuperwildTendrilAnimator> Tendril;
        platform::Vector3 TendrilSource;
        platform::Vector3 TendrilDest;
        MatchProgressState ProgressState = MatchProgressState::NotStarted;

        MatchProgressData(KoGemGroupView* gemGroupView, KoGemPieceView* pieceView,
                          KoMoveResultsGemPieceDestroyed* destroyedEvent, KoMoveResultsGemPieceDamaged* damagedEvent,
                          KoMoveResultsGemPieceChanged* changedEvent, KoMoveResultsGemPieceStunned* stunnedEvent,
                          KoMoveResultsGemPieceCreated* createdEvent, KoMoveResultsSquareHitByBurst* hitByBurstEvent,
                          MatchProgressState progressState);

        // The first set event, in the order destroyed, damaged, changed, hit, stunned, created.
        KoMoveResults* Event() const noexcept;
        float Time() const;
        // The destroyed, damaged, changed, stunned or created piece, or the hit square's piece.
        KoGemPiece* Piece() const;
        KoMoveResults* Parent() const noexcept;
        KoMoveResultsGemPieceDestroyed* DestroyedAncestor() const noexcept;
        // The destroyed result whose basic match this event is a consequence of.
        KoMoveResultsGemPieceDestroyed* BasicMatchSource() const;
        // The piece view's animator index of the event.
        int Hit() const;
    };
    using MatchProgressState = MatchProgressData::MatchProgressState;

    // Takes over the tree; registers with the puzzle controller and runs the
    // replay's first step before it returns.
    static std::shared_ptr<KoMatchController> Create(KoMoveResults* matchingResults,
                                                     KoMoveResults* burstCreationResults,
                                                     const std::shared_ptr<KoBoardView>& puzzleBoardView,
                                                     const std::shared_ptr<KoPuzzleHudView>& puzzleHudView,
                                                     const std::shared_ptr<KoPuzzleController>& controller,
                                                     const std::shared_ptr<KoRollupDialog>& rollupDialog);
    ~KoMatchController();
    KoMatchController(const KoMatchController&) = delete;
    KoMatchController& operator=(const KoMatchController&) = delete;

    // The step's burst-creation results; not owned.
    KoMoveResults* BurstCreationResults = nullptr;

    bool IsReadyToAdvance() const noexcept { return _readyForNextState; }
    bool IsReadyForGoalPresent() const noexcept { return _readyForGoalPresent; }
    // The replay loop still runs.
    bool IsRunning() const noexcept { return _loopHandle != nullptr; }

    // The replayed kinds of the tree, depth first with later children first,
    // then in time order by the rules' exchange sort.
    static std::vector<KoMoveResults*> GetFlattenedResultTree(KoMoveResults* resultTree);

    // Stops the replay and leaves the puzzle controller's list; the tree and
    // the rockets of this controller go with it.
    void KillCoroutine();

    // The records of the replay (empty once the tree is released) and the rockets.
    const std::vector<MatchProgressData>& AllMatches() const noexcept { return _allMatches; }
    const std::map<int, RocketData>& ActiveRockets() const noexcept { return _activeRockets; }

    void QueueRockets(KoMoveResultsGemPieceDestroyed* destroyed, float delay);
    void RunBurstPhysics();
    void RunRocketImpactPhysics(ProjectileType direction, VoPointInt3d position, float delay, bool skipDirectForce);
    void RunLaserImpactPhysics(VoPointInt3d position, float delay);

private:
    // The replay loop's flags for one step. D: the controller may end;
    // A: the turn may advance; G: goal progress may be shown.
    struct Flags {
        bool D = true;
        bool A = true;
        bool G = true;
        void Hold(bool d, bool a, bool g) {
            if (d) D = false;
            if (a) A = false;
            if (g) G = false;
        }
    };

    KoMatchController() = default;

    static VoCoroutineSequence AnimatePiecesMatched(std::shared_ptr<KoMatchController> self);
    static VoCoroutineSequence FlyGoldFromGem(std::shared_ptr<KoMatchController> self);
    static VoCoroutineSequence FlyOneGoldFromGem(std::shared_ptr<KoMatchController> self);
    static VoCoroutineSequence BurstPhysicsLoop(std::shared_ptr<KoMatchController> self);
    static VoCoroutineSequence RocketImpactLoop(std::shared_ptr<KoMatchController> self);
    static VoCoroutineSequence LaserImpactLoop(std::shared_ptr<KoMatchController> self);

    // The loop's set-up and one advance of every record and rocket.
    void SetUp();
    void StartState(int index);
    void AdvanceRecord(int index, float now, Flags& flags);
    void AdvanceRockets(Flags& flags);
    // The end of the replay: tree back to its pools, records cleared.
    void ReleaseTree();

    void ImmediateMatch(MatchProgressData& record, float t);
    void ImmediateDamage(MatchProgressData& record, float t);
    void SetUpTendril(int index);
    float ShootingEnd(const MatchProgressData& superwild, bool withCleanup) const;
    void StartFullyMatched(MatchProgressData& record, float delay);
    void StartGoldFlight(MatchProgressData& record);
    void SquareFlash(VoPointInt3d position);
    RocketData& RocketRecord(int projectileId);
    void BookHit(const KoMoveResultsSquareHitByBurst& hit, bool recordImpact);
    void MoveToStandaloneView(MatchProgressData& record, const std::string& sortingLayer);
    void ReleaseViewlessGroup(const KoMoveResultsGemPieceDestroyed& destroyed);
    void ReleaseView(MatchProgressData& record);
    void SettleDamagedLook(const MatchProgressData& record);
    // Goal progress of one goal-progress result; true when its item is complete.
    bool GoalProgress(const KoMoveResults& goalProgress, bool startCompleted);
    void CompleteGoalItem(const KoMoveResults& goalProgress);
    platform::Vector3 GoalItemPosition(const KoMoveResults& goalProgress) const;
    KoMoveResults* FirstGoalProgressChild(const MatchProgressData& record) const;
    // Whether the awaited record is busy; a missing one is not, and is reported once.
    bool AwaitedIn(const MatchProgressData& record, bool (*busy)(MatchProgressState));
    void PushView(VoPointInt3d position, float x, float y, int category) const;

    KoMoveResults* _matchingResults = nullptr;
    platform::Ref<KoBoardView> _puzzleBoardView;
    platform::Ref<KoPuzzleHudView> _puzzleHudView;
    std::weak_ptr<KoPuzzleController> _controller;
    platform::Ref<KoRollupDialog> _rollupDialog;
    bool _hasRollupDialog = false;
    std::vector<MatchProgressData> _allMatches;
    bool _readyForNextState = false;
    bool _readyForGoalPresent = false;
    VoLoopHandle* _loopHandle = nullptr;
    std::vector<KoGemPiece*> _sourcePieces;
    std::vector<platform::Ref<KoGemGroupView>> _sourceGroups;
    platform::Vector3 _positionForCoin;
    float _burstPhysicsDelay = 0.0f;
    KoMoveResultsGemPieceDestroyed* _burstPhysicsResults = nullptr;
    ProjectileType _rocketImpactDirection = ProjectileType::Other;
    VoPointInt3d _rocketImpactPosition;
    float _rocketImpactDelay = 0.0f;
    bool _rocketSkipDirectForce = false;
    VoPointInt3d _laserImpactPosition;
    float _laserImpactDelay = 0.0f;

    // The loop's locals that outlive one step.
    std::map<int, RocketData> _activeRockets;
    float _startTime = 0.0f;
    bool _allFinished = false;
    // Groups of pieces that left the board, for their stand-alone views.
    std::vector<std::unique_ptr<KoGemGroup>> _standaloneGroups;
    // Records whose awaited record is missing, reported once each.
    std::vector<int> _reportedMissingAwaited;
};
