#pragma once
// One attempt at a level: the boards, the loaded level definition, and the
// state that scripted level events set for the rules and the presentation
// (overrides, queued patterns, talk bubbles, highlight slides, custom
// animations, UI changes, the goal chain). Also the value types that boards,
// groups and behaviours exchange with it.
//
// The config records named by fields (talk bubbles, highlight slides,
// patterns, gem pieces) belong to the loaded level and are shared, never
// copied: the shared pointers keep them alive as long as the logic is.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/level/KoEventPayloadOverrideHint.h"
#include "game/puzzle/level/KoEventPayloadRunAnimation.h"
#include "platform/engine/Vector3.h"

class KoBoard;
class KoConfigGemPiece;
class KoConfigHilightSlide;
class KoConfigPattern;
class KoConfigTalkBubble;
class KoGameEvent;
class KoGemArena;
class KoGemGroup;
class KoLevelDefinition;
class KoMoveResults;
class KoProgressSpot;
class VoJsonDictionary;
// KoEventPayloadEnableUI::UIEnableAction; declared by that header, which
// needs UIElementState from this one.
struct KoUIEnableAction;

class KoGameLogic {
public:
    VO_NESTED_ENUM(UIElementState, "Quorvalen.Game.Puzzle", Enabled = 0, Programmatic = 1, Disabled = 2);
    VO_NESTED_ENUM(MoveType, "Quorvalen.Game.Puzzle", Illegal = 0, ShootGem = 1, TriggerTappable = 2);

    static constexpr int DefaultMinimumMatchSize = 3;
    static constexpr float DefaultHintDuration = 7.0f;
    static constexpr float DefaultShootSpeed = 40.0f;
    static constexpr int BoardColumns = 7;
    static constexpr int BoardRows = 8;

    // One square of a match area. The group belongs to the attempt.
    struct MatchPoint {
        KoGemGroup* GemGroup = nullptr;
        // Matched by colour (counts in the match size), not only touched.
        bool CoreMatch = false;
        VoPointInt2d Position;
    };

    // One square a projectile will hit, TimeOffset seconds after ParentResult
    // starts (null: the firing's root). The result belongs to its tree.
    struct BurstPoint {
        VoPointInt3d Position;
        float TimeOffset = 0.0f;
        KoMoveResults* ParentResult = nullptr;

        BurstPoint() = default;
        BurstPoint(VoPointInt3d position, float timeOffset, KoMoveResults* parentResult) noexcept
            : Position(position), TimeOffset(timeOffset), ParentResult(parentResult) {}
    };

    // A named pattern of the level waiting to be applied to TargetBoard (one
    // of this logic's boards).
    struct QueuedPattern {
        std::string PatternName;
        VoPointInt2d Offset;
        VoPointInt2d BoardSlideDistance;
        KoBoard* TargetBoard = nullptr;
        float AnimationTime = 0.0f;
        bool EaseIn = false;
        bool EaseOut = false;
    };

    template <class T>
    using SharedRecords = std::vector<std::shared_ptr<const T>>;
    using TrickType = KoEventPayloadRunAnimation::TrickType;

    // The two boards in an arena of their own, an empty level definition.
    KoGameLogic();
    ~KoGameLogic();
    KoGameLogic(const KoGameLogic&) = delete;
    KoGameLogic& operator=(const KoGameLogic&) = delete;

    KoLevelDefinition& LevelDefinition() const noexcept { return *_levelDefinition; }
    KoBoard& Board() const noexcept { return *_board; }
    KoBoard& Reels() const noexcept { return *_reels; }
    KoGemArena& Arena() const noexcept { return *_arena; }
    // Null until a level is loaded.
    const KoProgressSpot* CurrentSpot() const noexcept { return _currentSpot.get(); }
    // Lookahead copies record no analytics and never touch the player's record.
    bool AnalyticsDisabled() const noexcept { return _disableAnalytics; }

    // What a tap on the play-field square would do.
    MoveType GetMoveType(VoPointInt2d square);
    // No shot is possible, so spinning is the only move.
    bool CanSpin();
    // Records the current goal's progress for the analytics; the event is the
    // current goal.
    void UpdateGoalProgressData(const KoGameEvent& goalEvent);
    // The level's analytics record, owned by the caller.
    std::shared_ptr<VoJsonDictionary> GetLevelAnalyticsData() const;

    int MinMatchSize = DefaultMinimumMatchSize;
    bool InfiniteMoves = false;
    bool InfiniteHammers = false;
    bool InfiniteShifters = false;

    // The goal chain: the empty current name means no goal is left (won).
    std::string NextGoalEventName;
    bool PresentGoal = true;
    std::string GoalEventName;

    std::vector<QueuedPattern> QueuedPatterns_LevelStart;
    std::vector<QueuedPattern> QueuedPatterns_BeforePieceDrop;
    std::vector<QueuedPattern> QueuedPatterns_WaitForAction;

    VoPointInt2d HintTarget = VoPointInt2d::Min;
    float HintTime = DefaultHintDuration;
    KoEventPayloadOverrideHint::PositionMode HintPositionMode = KoEventPayloadOverrideHint::PositionMode::Programmatic;
    KoEventPayloadOverrideHint::TimeMode HintTimeMode = KoEventPayloadOverrideHint::TimeMode::Programmatic;

    // Only the player's own attempt: what reads or writes the player's record
    // acts only when this is set.
    bool ReallyPlaying = false;

    // Talk bubbles per phase, each beside the name of the event that queued it.
    SharedRecords<KoConfigTalkBubble> TalkBubbles_UIAction;
    SharedRecords<KoConfigTalkBubble> TalkBubbles_WaitForAction;
    SharedRecords<KoConfigTalkBubble> TalkBubbles_GoalDismiss;
    SharedRecords<KoConfigTalkBubble> TalkBubbles_GoalAdvancementDone;
    std::vector<std::string> TalkBubbles_UIAction_EventNames;
    std::vector<std::string> TalkBubbles_WaitForAction_EventNames;
    std::vector<std::string> TalkBubbles_GoalDismiss_EventNames;
    std::vector<std::string> TalkBubbles_GoalAdvancementDone_EventNames;

    SharedRecords<KoConfigHilightSlide> DimmerSlides_UIAction;
    SharedRecords<KoConfigHilightSlide> DimmerSlides_WaitForAction;
    SharedRecords<KoConfigHilightSlide> DimmerSlides_GoalDismiss;
    SharedRecords<KoConfigHilightSlide> DimmerSlides_GoalAdvancementDone;

    // Custom animations per phase in five parallel lists: number, on the HUD
    // (else the board), waits for the previous one, tool count shown, offset
    // from the real tool count.
    std::vector<int> CustomAnimations_LevelLoad;
    std::vector<int> CustomAnimations_UIAction;
    std::vector<int> CustomAnimations_WaitForAction;
    std::vector<int> CustomAnimations_GoalDismiss;
    std::vector<int> CustomAnimations_GoalAdvancementDone;
    std::vector<bool> CustomAnimationTargets_LevelLoad;
    std::vector<bool> CustomAnimationTargets_UIAction;
    std::vector<bool> CustomAnimationTargets_WaitForAction;
    std::vector<bool> CustomAnimationTargets_GoalDismiss;
    std::vector<bool> CustomAnimationTargets_GoalAdvancementDone;
    std::vector<bool> CustomAnimationWaits_LevelLoad;
    std::vector<bool> CustomAnimationWaits_UIAction;
    std::vector<bool> CustomAnimationWaits_WaitForAction;
    std::vector<bool> CustomAnimationWaits_GoalDismiss;
    std::vector<bool> CustomAnimationWaits_GoalAdvancementDone;
    std::vector<TrickType> CustomAnimationTrickCount_LevelLoad;
    std::vector<TrickType> CustomAnimationTrickCount_UIAction;
    std::vector<TrickType> CustomAnimationTrickCount_WaitForAction;
    std::vector<TrickType> CustomAnimationTrickCount_GoalDismiss;
    std::vector<TrickType> CustomAnimationTrickCount_GoalAdvancementDone;
    std::vector<int> CustomAnimationTrickOffset_LevelLoad;
    std::vector<int> CustomAnimationTrickOffset_UIAction;
    std::vector<int> CustomAnimationTrickOffset_WaitForAction;
    std::vector<int> CustomAnimationTrickOffset_GoalDismiss;
    std::vector<int> CustomAnimationTrickOffset_GoalAdvancementDone;

    // The next spin places this instead of drawing from the reel mixes.
    std::shared_ptr<const KoConfigPattern> ReelOverridePattern;
    bool SpinAtNextOpportunity = false;

    // Applied each time their phase comes; kept for the whole attempt.
    std::vector<KoUIEnableAction> UIChanges_WaitForAction;
    std::vector<KoUIEnableAction> UIChanges_GoalPresent;

    // The piece record the next earned powerup becomes, once.
    std::shared_ptr<const KoConfigGemPiece> OverriddenBurst;
    bool DisableBurstCreation = false;
    VoPointInt2d OverriddenLaserTarget = VoPointInt2d::Min;
    bool DisableReelLaser = false;
    float ShootSpeed = DefaultShootSpeed;
    bool OverrideBoardPosition = false;
    platform::Vector3 OverriddenBoardPosition{0.0f, 0.0f, 0.0f};
    bool DelayBoosts = false;
    bool ApplyBoostsNow = false;

private:
    // Tests stand in for level loading and the lookahead copy.
    friend struct KoGameLogicTestAccess;

    std::shared_ptr<const KoProgressSpot> _currentSpot;
    // Owns every piece and group of the attempt, and the two boards.
    std::unique_ptr<KoGemArena> _arena;
    // Shared: lookahead copies are made through one copy map.
    std::shared_ptr<KoLevelDefinition> _levelDefinition;
    KoBoard* _board = nullptr;
    KoBoard* _reels = nullptr;
    bool _disableAnalytics = false;
    std::shared_ptr<VoJsonDictionary> _goalData;
    std::shared_ptr<VoJsonDictionary> _goalProgressData;
};
