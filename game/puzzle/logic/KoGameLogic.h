#pragma once
// One attempt at a level: the boards, the loaded level definition, and the
// state that scripted level events set for the rules and the presentation
// (overrides, queued patterns, talk bubbles, highlight slides, custom
// animations, UI changes, the goal chain). Also the value types that boards,
// groups and behaviours exchange with it.
//
//   KoGameLogic game;
//   game.ReallyPlaying = true;              // the player's own attempt only
//   game.SetSeed(seed);                     // optional
//   game.LoadLevel(spot);                   // once: boards filled, first goal current
//   KoMoveResults* check = game.CheckGameOver();   // after every turn
//   check->Dispose();
//
// Loading without playing (previews, the view table, the simulator) must
// stay possible: nothing here reads or writes the player's record unless
// ReallyPlaying is set.
//
// The config records named by fields (talk bubbles, highlight slides,
// patterns, gem pieces) belong to the loaded level and are shared, never
// copied: the shared pointers keep them alive as long as the logic is.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoPointInt3d.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/board/IKoBoardAnalysisHost.h"
#include "game/puzzle/board/KoBoardPoints.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemOrderForm.h"
#include "game/puzzle/board/KoRecycledAllocator.h"
#include "game/puzzle/level/KoEventPayloadOverrideHint.h"
#include "game/puzzle/level/KoEventPayloadRunAnimation.h"
#include "game/puzzle/level/KoUIElementState.h"
#include "game/puzzle/logic/KoGemGenerator.h"
#include "game/puzzle/results/KoMoveResultsUIAction.h"
#include "platform/engine/Vector3.h"

class KoBoard;
class KoConfigGemPiece;
class KoConfigHilightSlide;
class KoConfigLevel;
class KoConfigPattern;
class KoConfigTalkBubble;
class KoCopyContext;
class KoGameEvent;
class KoGameConfig;
class KoGemArena;
class KoGemGroup;
class KoGemMix;
class KoGemPiece;
class KoLevelAdjustmentTable;
class KoLevelDefinition;
class KoMoveResults;
class KoMoveResultsGemPieceDestroyed;
class KoPattern;
class KoProgressSpot;
class VoJsonDictionary;
class VoJsonList;
// KoEventPayloadEnableUI::UIEnableAction; declared by that header.
struct KoUIEnableAction;

class KoGameLogic final : public IKoBoardAnalysisHost {
public:
    // Lookahead copies come and go many times a turn: their blocks are the
    // thread's recycled ones, and a dying copy is kept whole, emptied, for
    // the next copy made on its thread (see MakeCopyForAI).
    static void* operator new(std::size_t bytes) { return KoBlockRecycler::Take(bytes); }
    static void operator delete(void* pointer, std::size_t bytes) noexcept { KoBlockRecycler::Give(pointer, bytes); }
    static void operator delete(KoGameLogic* logic, std::destroying_delete_t) noexcept;

    using UIElementState = KoUIElementState;
    VO_NESTED_ENUM(MoveType, "Quorvalen.Game.Puzzle", Illegal = 0, ShootGem = 1, TriggerTappable = 2);
    VO_NESTED_ENUM(PostMoveStage, "Quorvalen.Game.Puzzle", Chomp = 0, HopUp = 1, SpawnFrog = 2, SpreadVines = 3,
                   LavaMaker = 4, SpreadLava = 5, IceMaker = 6, SpreadIce = 7);
    static constexpr int PostMoveStageCount = 8;

    static constexpr int DefaultMinimumMatchSize = 3;
    static constexpr float GemDropSpeed = 10.0f;
    static constexpr float CoreMatchDelay = 0.0167777f;
    static constexpr float NonCoreMatchDelay = 0.07f;
    static constexpr float BurstDelay = 0.25f;
    static constexpr float DefaultHintDuration = 7.0f;
    static constexpr float DefaultShootSpeed = 40.0f;
    static constexpr float SecondLaserShotDelay = 0.2f;
    static constexpr float ReelRocketTravelSpeed = 13.0f;
    static constexpr double MoveAdjustmentFactor = 0.8;
    static constexpr int BoardColumns = 7;
    static constexpr int BoardRows = 8;

    // The game config values the rules read, taken once per level load so
    // that a level plays by one set of numbers on whichever thread it runs.
    struct Settings {
        bool SuperwildsAffectAdjacent = true;
        bool UseHardLevelSettings = false;
        int BaseGoldForWinningLevel = 50;
        int BaseGoldForWinningHardLevel = 100;
        int UserRelief_AttemptNumber = 3;
        bool SmartBurstMakesArea = false;
        bool ReelLaserAlwaysProgressesGoal = false;
        bool SmartLaserOnLastSpin = true;
        float UserRelief_WildMultiplier = 2.0f;
        // Moves added to a main-sequence level, by level number.
        std::function<int(int)> MoveAdjustmentForLevel;
        // The content the adjustment reads, kept alive here so that the
        // function holds a plain pointer (copied with the settings of every
        // lookahead copy, it then allocates nothing).
        std::shared_ptr<const KoLevelAdjustmentTable> MoveAdjustmentSource;

        // Tools, boosts, continues, the victory cash-in and the level analytics.
        struct ContinueLevel {
            // Unset when the offer lists no bursts.
            std::optional<std::vector<KoDefinitionTableGems::Prototype>> AddedBursts;
        };
        struct BoostRule {
            // The analytics key of the boost.
            const char* Key = "";
            // A ConsumableType value; that enum belongs to the config records.
            int Type = 0;
            bool Legal = false;
            int UnlockLevel = 0;
        };
        bool HammersFullyMatchMultiHit = false;
        std::vector<ContinueLevel> ContinueLevels;
        int TurnsForContinuing = 5;
        float WeightOfConvertingRocketBurst = 1.0f;
        float WeightOfConvertingAreaBurst = 1.0f;
        float WeightOfConvertingSuperwild = 1.0f;
        int GoldForConvertingRocketBurst = 1;
        int GoldForConvertingAreaBurst = 1;
        int GoldForConvertingSuperwild = 1;
        // In the order the level analytics lists them.
        std::vector<BoostRule> Boosts;
        // Fills the fields of this block from the config.
        void ReadExtras(const KoGameConfig& config);

        static Settings FromGameConfig(const KoGameConfig& config);
        // From KoGameConfig::Instance; the record's defaults, with a logged
        // error, when there is no usable game config.
        static Settings FromInstance();
    };

    // One reel-refill rule of the spin.
    struct SpinQualities {
        int NumberOfAttempts = 0;
        int MaximumColorSamples = 0;
        int MinimumGoodMoves = 0;
        int MinimumNumberOfReels = 0;
        bool WarnIfThisRuleReached = false;
    };

    // One row of a powerup-kind weight table.
    struct PowerupQualities {
        int MaxNumberOfGems = 0;
        float DynamiteWeight = 0.0f;
        float RocketWeight = 0.0f;
        float SuperwildWeight = 0.0f;
    };

    // A stage worker of the post-move actions: the stage's records in
    // scheduling order and this logic; a result tree or null.
    struct PostMoveData;
    using PostMoveRecord = std::shared_ptr<PostMoveData>;
    using PostMoveAction = std::function<KoMoveResults*(const std::vector<PostMoveRecord>&, KoGameLogic&)>;

    // One square of a match area; one square a projectile will hit.
    using MatchPoint = KoMatchPoint;
    using BurstPoint = KoBurstPoint;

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

    // The two boards in an arena of their own, an empty level definition,
    // a generator seeded from the shared seed generator.
    KoGameLogic();
    ~KoGameLogic();
    KoGameLogic(const KoGameLogic&) = delete;
    KoGameLogic& operator=(const KoGameLogic&) = delete;

    // Once per logic, on empty boards. A null or NoSpot spot, or one without
    // a level config, asserts and throws std::invalid_argument.
    void LoadLevel(std::shared_ptr<const KoProgressSpot> spot);
    void LoadLevel(const KoProgressSpot& spot);
    // LoadLevel with these settings instead of the game config's.
    void LoadLevel(std::shared_ptr<const KoProgressSpot> spot, Settings settings);

    // What a load builds from the level's content alone, kept by a caller
    // that loads one level over and over on one thread and never changes its
    // content meanwhile (the simulator's worker): the level state as built,
    // never played, and the mechanics list. A load of the same level with
    // the same gems takes a copy of the state (the group numbers its build
    // took are skipped, so what follows is numbered as before) and the
    // list's names. Content whose build logs or asserts is built anew each
    // time, as its lines are.
    class LoadMemo {
    public:
        LoadMemo();
        ~LoadMemo();
        LoadMemo(const LoadMemo&) = delete;
        LoadMemo& operator=(const LoadMemo&) = delete;

        // True once a load kept what it built.
        bool Holds() const noexcept { return _level != nullptr; }

    private:
        friend class KoGameLogic;

        std::shared_ptr<const KoConfigLevel> _config;
        bool _superwildsAffectAdjacent = false;
        std::shared_ptr<KoLevelDefinition> _level;
        long long _groupIds = 0;
        // Lower-case, in list order; empty until the first load's end.
        std::vector<std::string> _mechanics;
        bool _hasMechanics = false;
    };
    // LoadLevel, taking from memo what a load of the same level kept there,
    // and keeping there what this one builds when it holds nothing for it.
    void LoadLevel(std::shared_ptr<const KoProgressSpot> spot, Settings settings, LoadMemo& memo);

    // Every play-field square at layer 0 from the level's board mixes.
    void FillBoardWithInitialPieces();
    // Applies and empties the list; the caller owns the results.
    std::vector<KoMoveResults*> ApplyPatterns(std::vector<QueuedPattern>& patterns);
    void RunLevelStartBehaviors();
    // Advances the goal chain by at most one goal; the caller owns the entry.
    KoMoveResults* CheckGameOver();
    // Only while the level gives no move count (-1).
    void CalculateMovesRemaining();
    // Sorted, lower-case identifiers of the pieces the level uses.
    std::shared_ptr<VoJsonList> GetLevelMechanics() const;
    int GetBaseGold() const;
    bool IsHardLevel() const;
    void SetSeed(int seed);
    void UseMove();
    bool IsWon() const noexcept { return GoalEventName.empty(); }
    bool IsLost() const noexcept { return _movesRemaining < 1; }
    // A copy for trying moves; it shares config data, records no analytics
    // and never writes to this logic. A copy that died on this thread is
    // set to this logic's state in place, rather than a logic built anew.
    std::unique_ptr<KoGameLogic> MakeCopyForAI() const;
    void InvalidatePotentialMatchCache() {
        _cachedPotentialMatches.clear();
        ++_potentialMatchGeneration;
    }

    int SpinsRemaining() const noexcept { return _spinsRemaining; }
    int MovesRemaining() const noexcept { return _movesRemaining; }
    bool HasPerformedOneSpin() const noexcept { return _hasPerformedOneSpin; }
    VoRandomGenerator& RandomState() noexcept { return _randomState; }
    const VoRandomGenerator& RandomState() const noexcept { return _randomState; }
    int ContinuesUsed() const noexcept { return _continuesUsed; }
    const Settings& GameSettings() const noexcept { return _settings; }
    // Goal analytics: "goal1", "goal2", ... to condition identifier and amount.
    const VoJsonDictionary& GoalData() const noexcept { return *_goalData; }
    const VoJsonDictionary& GoalProgressData() const noexcept { return *_goalProgressData; }
    // Set by LoadLevel; null before.
    const std::shared_ptr<VoJsonList>& LevelMechanics() const noexcept { return _levelMechanics; }
    const std::string& TuningVersion() const noexcept { return _tuningVersion; }
    int TargetWinRate() const noexcept { return _targetWinRate; }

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
    // Why the loaded level can never give a legal shot, or null: no reel
    // column to shoot from, no open area under one as large as a match, or
    // no square where even a wild reel gem would match. Spins change only
    // the reels, so such a level would spin for ever. Levels whose events may
    // change the board, the reels or the match size after the start are not
    // judged. The board, the generator and the numbering are left as they were.
    const char* UnplayableReason();
    // Records the current goal's progress for the analytics; the event is the
    // current goal.
    void UpdateGoalProgressData(const KoGameEvent& goalEvent);
    // The level's analytics record, owned by the caller (see the tools block).
    std::shared_ptr<VoJsonDictionary> GetLevelAnalyticsData() const;

    int MinPowerupSize = 7;
    int MinMatchSize = DefaultMinimumMatchSize;
    bool InfiniteMoves = false;
    bool InfiniteHammers = false;
    bool InfiniteShifters = false;
    // User relief is on for this attempt.
    bool DynamicUserReliefOn = false;
    // Gold won for this level: the base gold plus gold for powerups at
    // victory; the gold-award presentation reads and resets it.
    int GoldAward = 0;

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

    // Per PostMoveStage: a piece drop must follow the stage.
    std::array<bool, PostMoveStageCount> StagesThatNeedPieceDrop{true, false, false, false, false, false, false, false};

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

    // UIElementState per button, and per board square [column][row] once a
    // level is loaded.
    UIElementState SpinButtonState = UIElementState::Programmatic;
    UIElementState HammerButtonState = UIElementState::Programmatic;
    UIElementState ShifterButtonState = UIElementState::Programmatic;
    UIElementState QuitButtonState = UIElementState::Programmatic;
    UIElementState MenuButtonState = UIElementState::Programmatic;
    std::vector<std::vector<UIElementState>> BoardButtonStates;

    // ---- Shooting and matching ----
    // A tap's meaning (GetMoveType, above), the shot, its match, and the
    // powerup the match earns. Result trees belong to the caller.
    using MatchArea = std::vector<MatchPoint>;

    // A KoMoveResultsFalseMove owned by the caller, or null when a shot there is legal.
    KoMoveResults* GetIllegalPlayReason(VoPointInt2d square);
    // Columns outer, rows inner.
    std::vector<VoPointInt2d> GetLegalMoves(bool includeBursts);
    // The same moves into a list the caller keeps for its capacity.
    void GetLegalMoves(bool includeBursts, std::vector<VoPointInt2d>& moves);
    // One draw from the attempt's generator when there is a legal move.
    void UpdateHintTarget();
    bool IsTappable(VoPointInt2d square) const;
    bool IsThereTappableOnBoard() const;
    // The refilled board offers a shot with some wild reel gem.
    bool HasSufficientMovePossibilities();
    // The match area a shot of swapIn (null: what is there) would make. The
    // board is left as it was.
    MatchArea GeneratePotentialMatch(VoPointInt2d square, KoGemGroup* swapIn, bool bypassCache);
    // Breadth-first over the squares the pieces' match-spread behaviours admit.
    MatchArea InternalGeneratePotentialMatch(VoPointInt2d square, KoGemPiece::Tag colorToCheck);
    int GetMatchSize(const MatchArea& area) const;
    KoMoveResults* ShootGem(VoPointInt2d square);
    KoMoveResults* MatchGems(VoPointInt2d square);
    void MeasureMatchResults(KoMoveResults* results, int& count, std::vector<KoMoveResultsGemPieceDestroyed*>& helping);
    // Queues the powerup the match earned, if any; CreateBursts places it.
    bool QueueCreatedBurst(KoMoveResults* matchResults, VoPointInt2d matchOrigin);
    KoMoveResults* CreateBursts();
    // Match sizes of the player's matches, in order.
    const std::vector<int>& MatchSizes() const noexcept { return _matchSizes; }
    KoGemGroup* QueuedCreatedPowerup() const noexcept { return _queuedCreatedPowerup; }

    // ---- tools, boosts, continues, victory; one-by-one patterns, UI, level analytics ----
    // Each returned tree is owned by the caller; all but the cash-in have
    // been shown to the level's events.

    // A square the hammer may be used on.
    bool IsHammerable(VoPointInt2d square);
    KoMoveResults* UseHammer(VoPointInt2d square);
    // Start boosts: powerups on basic-gem squares of the play field. Nothing
    // is placed when the board has too few basic gems.
    KoMoveResults* RunStartBurst();
    KoMoveResults* RunStartRockets();
    KoMoveResults* RunStartBomb();
    KoMoveResults* RunStartSuperwild();
    // For the rest of the attempt the reel laser fires twice.
    void SetDoubleLaser() noexcept { _doubleLaser = true; }
    bool HasDoubleLaser() const noexcept { return _doubleLaser; }
    // More moves, and the powerups of the continue offer in turn.
    KoMoveResults* AddContinueMoves();
    // Victory: every move left becomes a powerup on a basic gem; null when
    // there is nothing to convert.
    KoMoveResults* CashInMovesForBursts();
    // Victory: fires every rocket, else every area burst, else every
    // superwild on the gem level, for gold; null when none is left, and
    // after the attempt's last allowed firing (a refill that keeps dropping
    // powerups would otherwise never let the victory end).
    KoMoveResults* FireNextTypeOfPowerups();

    // Applies and removes the first pattern of the list for the play field
    // (boardPattern) or for the reels; null when the list has none.
    KoMoveResults* DequeueOnePattern(std::vector<QueuedPattern>& patterns, bool boardPattern);
    // Null for an empty list; the level's events do not see the result.
    KoMoveResults* ApplyDimmerSlides(const SharedRecords<KoConfigHilightSlide>& slides);
    // Sets the button states; the list is kept.
    void ApplyUIChanges(const std::vector<KoUIEnableAction>& actions);
    // Shows the player's input to the level's events.
    KoMoveResults* OnUIAction(KoMoveResultsUIAction::Reason actionType, VoPointInt2d square);

    // ---- Post-move actions ----
    // After a move has settled, every piece is asked once what it does as the
    // turn ends; the pieces schedule records in their stage and the stages
    // then run in PostMoveStage order. A stage that needs a piece drop (the
    // chompers) ends the call: the caller drops pieces and calls again.
    //
    //   bool needsPieceDrop = false;
    //   KoMoveResults* results = game.CheckPostMoveActions(needsPieceDrop);
    //   while (needsPieceDrop) { drop pieces; results = game.CheckPostMoveActions(needsPieceDrop); }
    //
    // Null when nothing happened; otherwise a PostMove root owned by the caller.

    // What a stage record says: the acting piece, its board and where its
    // group stood at collection. Records refer to pieces and boards, never
    // own them.
    struct PostMoveData {
        KoGemPiece* Piece = nullptr;
        KoBoard* Board = nullptr;
        VoPointInt3d Position;

        PostMoveData(KoGemPiece* piece, KoBoard* board, VoPointInt3d position) noexcept
            : Piece(piece), Board(board), Position(position) {}
        PostMoveData(const PostMoveData&) = delete;
        PostMoveData& operator=(const PostMoveData&) = delete;
        virtual ~PostMoveData() = default;

        // A record of the same kind naming the given piece and board (a
        // lookahead copy's own).
        virtual PostMoveRecord Rebind(KoGemPiece* piece, KoBoard* board) const = 0;
    };

    KoMoveResults* CheckPostMoveActions(bool& needsPieceDrop);
    // During collection only. A later action for the stage replaces the
    // earlier one (they are equivalent: one shared behaviour per class).
    void SchedulePostMoveAction(PostMoveStage stage, PostMoveAction actionToTake, KoGemPiece* source,
                                PostMoveRecord parameters);
    // Withdraws the piece's first pending record in every stage.
    void PostMoveSourceDestroyed(const KoGemPiece* source);

private:
    // The pending stages rebuilt in the copy, naming the copy's pieces and
    // boards; records whose piece or board has no copy are dropped.
    void CopyPostMoveStagesForAI(KoGameLogic& copy, const KoCopyContext& copies) const;
    // Empties the stage lists, their record and source lists kept on the
    // thread for the next stages scheduled (a dying logic's too).
    void KeepPostMoveLists();
    // The scratch and stage lists, handed in one piece from a dying logic
    // to the next one made on its thread.
    struct KeptLists;
    void TakeKeptLists();
    void GiveKeptLists();
    void ClearJustMadeAtGemLayer();

public:
private:
    // Tests stand in for level loading and the lookahead copy.
    friend struct KoGameLogicTestAccess;

    // ---- tools, boosts, continues, victory; one-by-one patterns, UI, level analytics ----
    friend struct KoGameLogicExtrasTestAccess;
    // Shared steps of the operations above, with access to the state.
    struct Extras;
    void AwardGoldForPowerups(KoMoveResults* results);
    // The highlight patterns built from slide records, kept for the attempt:
    // the pattern results name their pattern.
    struct DimmerPatterns {
        std::shared_ptr<const KoConfigHilightSlide> Slide;
        std::shared_ptr<const KoPattern> BoardPattern;
        std::shared_ptr<const KoPattern> ReelPattern;
    };
    std::unordered_map<const KoConfigHilightSlide*, DimmerPatterns> _dimmerPatterns;

    // What the board's analysis reads of this logic.
    const KoGameEvent* CurrentGoal() const override;
    int CountUnmetGoalConditions(const KoGameEvent* goal, const KoGemGroup* group) const override;
    void ListUnmetGoalFilters(const KoGameEvent* goal, std::vector<const KoGemFilter*>& into) const override;
    int MovesLeft() const override { return _movesRemaining; }
    bool ReelLaserAlwaysProgressesGoal() const override { return _settings.ReelLaserAlwaysProgressesGoal; }
    bool SmartLaserOnLastSpin() const override { return _settings.SmartLaserOnLastSpin; }
    bool SuperwildsAffectAdjacent() const override { return _settings.SuperwildsAffectAdjacent; }
    const KoBoard& ReelBoard() const override { return *_reels; }

    // The generator's view of this logic: mixes, random source, arena and
    // the level's events.
    class GeneratorHost final : public KoGemGenerator::Host {
    public:
        explicit GeneratorHost(KoGameLogic& logic) noexcept : _logic(&logic) {}
        KoGemMix* GetNamedMix(std::string_view name) override;
        VoRandomGenerator& Random() override { return _logic->_randomState; }
        KoGemArena& Arena() override { return *_logic->_arena; }
        void ProcessMoveResults(KoMoveResults* results) override;
        void ProcessOrderEmission(KoMoveResults* emission, const KoGemGroup* gem, bool followsLast) override;
        std::string LevelName() const override { return _logic->LevelNameForLog(); }

    private:
        KoGameLogic* _logic;
    };

    static constexpr float _gemDropDelay = 0.0f;
    static constexpr float _matchDelay = 0.0f;
    static constexpr float _superwildComboDelay = 0.1f;
    static constexpr int _minimumMovesForPieceDrop = 1;

    struct NoBoards {};
    // A logic without boards, for MakeCopyForAI to fill. Its generator
    // continues the sequence of the one given (no seed is drawn for it);
    // without one it is seeded from the shared generator.
    KoGameLogic(NoBoards, const VoRandomGenerator* continueFrom);

    // Dying lookahead copies of a thread, kept emptied for the next ones.
    class KeptCopies;
    // A dying copy made what a new logic without boards is, its storage
    // (arena, lists, caches, settings) kept; false when it is not to be
    // kept (its arena is too large to keep).
    bool EmptyForNextCopy() noexcept;
    // The match labels' answers all stale, their storage kept.
    void ForgetMatchLabels() noexcept;
    // What a level's events may override (button states, the hint, shot
    // speed, board position, bursts, laser, boosts, infinite moves and
    // tools) back to their defaults, and the stages' talk bubbles, dimmer
    // slides and custom animations emptied: for a new level and a kept copy.
    void ResetLevelOverrides() noexcept;
    void ResetForLevel();
    void RecordGoalData(const KoGameEvent& goal);
    bool EarlierAttemptsReachRelief() const;
    std::string LevelNameForLog() const;

    // Fixed tables, shared by every logic: a lookahead copy copies none.
    std::span<const SpinQualities> _spinRules;
    std::span<const PowerupQualities> _smartBurstRulesNoArea;
    std::span<const PowerupQualities> _smartBurstRulesWithArea;
    std::shared_ptr<const KoProgressSpot> _currentSpot;
    int _spinsRemaining = 0;
    int _movesRemaining = -1;
    bool _hasFiredLaserForThisSpin = true;
    bool _doubleLaser = false;
    bool _isHardLevel = false;
    bool _hasAccumulatedPostMatchActions = true;
    bool _hasDonePostMatchActions = true;
    bool _hasPerformedOneSpin = false;
    KoGemGroup* _queuedCreatedPowerup = nullptr;
    VoPointInt3d _queuedCreatedPowerupLocation{0, 0, 0};
    std::vector<KoGemPiece*> _queuedCreatedPowerupContributors;
    VoRandomGenerator _randomState;
    // Owns every piece and group of the attempt, and the two boards.
    std::unique_ptr<KoGemArena> _arena;
    GeneratorHost _generatorHost{*this};
    KoGemGenerator _gemGenerator{_generatorHost};
    // Shared: lookahead copies are made through one copy map.
    std::shared_ptr<KoLevelDefinition> _levelDefinition;
    KoBoard* _board = nullptr;
    KoBoard* _reels = nullptr;
    int _spinWarningsThisAttempt = 0;
    // The potential-match cache: one slot per square of the board, valid
    // while its generation is the current one, so that clearing the cache
    // keeps every slot's capacity and warm scans allocate nothing. Squares
    // off the board (and slots of a board size left behind) go to the map.
    struct PotentialMatchSlot {
        std::uint64_t Generation = 0;
        std::vector<MatchPoint> Area;
        // A size read from colour labels, its area not filled yet: the
        // labels (-1 for an area slot), the swapped-in group and the colours
        // its area holds.
        int Labels = -1;
        int Size = 0;
        KoGemGroup* Start = nullptr;
        std::uint8_t Colors = 0;
        bool Wild = false;
    };
    std::unordered_map<VoPointInt2d, std::vector<MatchPoint>> _cachedPotentialMatches;
    std::vector<PotentialMatchSlot> _potentialMatchSlots;
    VoPointInt2d _potentialMatchSlotsSize{0, 0};
    std::uint64_t _potentialMatchGeneration = 1;
    // Scratch lists of the match fill, kept for their capacity (taken out
    // while in use, so a nested fill would only allocate its own). A dying
    // logic leaves them to the next one made on its thread.
    std::vector<VoPointInt2d> _matchFillPlaces;
    std::vector<VoPointInt2d> _matchFillObstaclePlaces;
    std::vector<MatchPoint> _matchFillArea;
    std::vector<MatchPoint> _matchFillWildArea;
    std::vector<MatchPoint> _matchGemsArea;
    std::vector<VoPointInt3d> _combinedSuperwildDestinations;
    std::vector<PostMoveAction> _postMoveActions;
    std::vector<std::vector<PostMoveRecord>> _postMoveParameters;
    std::vector<std::vector<KoGemPiece*>> _postMoveSources;
    bool _disableAnalytics = false;
    // Made by MakeCopyForAI: kept on its thread when it dies.
    bool _keptWhenDropped = false;
    // A lookahead copy whose hint and potential matches nothing reads: its
    // hint update only makes the draw (see MarkHintUnread).
    bool _hintUnread = false;
    // A lookahead copy of which, after its drop, only where the groups lie
    // and its generator are read: the level's pass over the drop's results,
    // which moves neither, is left out (see QueueCreatedBurst).
    bool _dropPassUnread = false;
    std::shared_ptr<VoJsonDictionary> _goalData;
    std::shared_ptr<VoJsonDictionary> _goalProgressData;
    std::shared_ptr<VoJsonList> _levelMechanics;
    int _spinsMade = 0;
    int _wildsSpun = 0;
    int _numReelClears = 0;
    std::vector<int> _matchSizes;
    int _numMatchesBeforeContinue = 0;
    int _hBurstsUsed = 0;
    int _vBurstsUsed = 0;
    int _aBurstsUsed = 0;
    int _superWildsUsed = 0;
    int _comboBurstsUsed = 0;
    int _hammersUsed = 0;
    int _shiftersUsed = 0;
    int _continuesUsed = 0;
    // FireNextTypeOfPowerups' firings in this attempt.
    int _victoryFirings = 0;
    std::string _tuningVersion;
    int _targetWinRate = 0;
    Settings _settings;

    // ---- firing and combining powerups ----
public:
    // Fires the powerups on the squares (layer 0), or with none the
    // projectiles pending on the board, and everything they set off. With
    // squares, projectiles left pending from before are dropped. The root
    // (reason FiringBurst) is never null; the board's pending list is empty
    // afterwards.
    KoMoveResults* FirePowerup(const std::vector<VoPointInt2d>& squares);
    // Merges the tapped powerup with the powerups touching it into one
    // combined powerup at the tapped square; null when nothing touches it.
    KoMoveResults* TryToCombinePowerups(VoPointInt3d initialPosition);
    // Fires a combined powerup holding a superwild, which turns gems into
    // powerups; remembers where for FireConvertedPowerups. Null for any
    // other piece.
    KoMoveResults* RunCombinedSuperwild(VoPointInt3d initialPosition);
    // Fires the tapped powerup, counts it by kind and uses a move.
    KoMoveResults* FireSinglePowerup(VoPointInt2d position);
    // Fires the powerups the last combined superwild placed, staggered;
    // null when it placed none.
    KoMoveResults* FireConvertedPowerups();

private:
    // ---- Loading ----
    void LoadLevelWith(std::shared_ptr<const KoProgressSpot> spot, Settings settings, LoadMemo* memo);
    // The level state, from the memo when it holds this level's, else built.
    void TakeLevelDefinition(const std::shared_ptr<KoConfigLevel>& config, LoadMemo* memo);
    // The mechanics list, its names from the memo when it holds this level's.
    std::shared_ptr<VoJsonList> TakeLevelMechanics(LoadMemo* memo) const;
    // GetLevelMechanics' names, in list order.
    std::vector<std::string> LevelMechanicsNames() const;
    static std::shared_ptr<VoJsonList> MechanicsList(const std::vector<std::string>& names);

    // An area burst's square is still reachable from the blast origin
    // through squares that let the burst through or have yet to be hit.
    static bool FindPathHelper(VoPointInt3d currentPoint, VoPointInt3d blastOrigin,
                               const std::vector<VoPointInt3d, KoRecycledAllocator<VoPointInt3d>>& nonBlockingPoints,
                               const std::vector<BurstPoint, KoRecycledAllocator<BurstPoint>>& pendingPoints);

    // ---- Shooting and matching ----
    // A scan of every square reads each column's reel gem once: the gem when
    // it can be shot, else null.
    KoGemGroup* ShootableReel(int column);
    // GetMoveType of a square on the board, the column's ShootableReel given.
    MoveType ScannedMoveType(VoPointInt2d square, KoGemGroup* reel);
    // The cache holds the square's size: asking it again fills nothing.
    bool PotentialMatchKept(VoPointInt2d square) const;
    int PotentialMatchSize(VoPointInt2d square, KoGemGroup* swapIn);
    // The cached area of the square, or null.
    const MatchArea* CachedPotentialMatch(VoPointInt2d square) const;
    // Caches area as the square's (copied into the slot's storage).
    const MatchArea& CachePotentialMatch(VoPointInt2d square, const MatchArea& area);
    // Marks a lookahead copy of this game as one whose hint is not read:
    // unless the level has a condition that asks for legal moves, nothing
    // asks a copy for them.
    void MarkHintUnread(KoGameLogic& lookahead) const;
    // GeneratePotentialMatch's work, into result.
    void FillPotentialMatch(VoPointInt2d square, KoGemGroup* swapIn, MatchArea& result);
    // InternalGeneratePotentialMatch's work, into area.
    void FillInternalPotentialMatch(VoPointInt2d square, KoGemPiece::Tag colorToCheck, MatchArea& area);
    void MeasureMatchNode(KoMoveResults* node, int& count, std::vector<KoMoveResultsGemPieceDestroyed*>& helping);
    // The wild test gem of HasSufficientMovePossibilities, made once per logic.
    KoGemGroup* _moveProbeGroup = nullptr;
    // The colour components of the board, read by the sizes asked during a
    // scan of every square (see KoGameLogicShooting.cpp).
    struct MatchLabels;
    // While every square is asked, nothing on the board changes: the sizes
    // asked under it may be read from the board's colour labels.
    class MatchScan {
    public:
        explicit MatchScan(KoGameLogic& logic) noexcept : _logic(logic), _previous(logic._matchScan) {
            logic._matchScan = ++logic._matchScans;
        }
        ~MatchScan() { _logic._matchScan = _previous; }
        MatchScan(const MatchScan&) = delete;
        MatchScan& operator=(const MatchScan&) = delete;

    private:
        KoGameLogic& _logic;
        std::uint64_t _previous;
    };
    friend struct KoPotentialMatchTestAccess;
    std::unique_ptr<MatchLabels, void (*)(MatchLabels*)> _matchLabels{nullptr, nullptr};
    // The scan in progress (0 outside one) and the last one started.
    std::uint64_t _matchScan = 0;
    std::uint64_t _matchScans = 0;

    // ---- piece drop and refill; reels, reel laser and shifter ----------------
public:
    // Settles the play field: falls, slides and refills until nothing moves,
    // then a legal shot for the refill and the before-drop patterns. The
    // caller owns the flat tree (never null).
    KoMoveResults* DropPieces();
    // The at-bottom behaviours; null when none acted.
    KoMoveResults* MatchAtBottom();
    KoMoveResults* SpinReels();
    bool CanFireReelLaser();
    // The targets the laser chose from go to possibleTargets.
    KoMoveResults* CheckForReelLaser(std::vector<VoPointInt3d>& possibleTargets);
    // Only the X of each point is used: reel columns.
    KoMoveResults* UseShifter(VoPointInt2d start, VoPointInt2d end);

private:
    friend struct KoGameLogicDropTestAccess;

    static constexpr int _maximumRefillRerolls = 50;
    static constexpr int _maximumLaserDraws = 5;

    void AttemptToPlaceReelGems(KoMoveResults& destination);
    bool CheckSpinQualities(const SpinQualities& rule);
    std::vector<VoPointInt3d> GetBestLaserTarget(const std::vector<VoPointInt3d>& targets, int shotsLeft,
                                                 bool& winnerFound);
    // The same into the caller's list (emptied first).
    void GetBestLaserTarget(const std::vector<VoPointInt3d>& targets, int shotsLeft, bool& winnerFound,
                            std::vector<VoPointInt3d>& chosen);
    KoMoveResults* FireReelLaserAt(VoPointInt3d target);
    void ApplyReelOverridePattern(KoMoveResults& spinRoot);
    void RerollRefillForLegalShot(KoMoveResults& root);
    // A refill group whose pieces stand in no other group: one an undone
    // refill may give back to the arena.
    static bool IsPlainRefill(const KoGemGroup& group);
    void ReplaceDropWithBeforeDropPatterns(KoMoveResults& root);
    // Plays a lookahead copy to the end of the turn, up to the goal it moves
    // to (IsWon), without the game-over check's pass.
    void SettleCopyAfterMove();

    // Emissions of the reel attempt being tested, beside the created result
    // that takes their children: the level's events see only those of the
    // attempt that is kept.
    std::vector<std::pair<KoMoveResults*, KoMoveResults*>> _heldReelEmissions;
    // The reel refill's order form, kept for its lists' capacity.
    KoGemOrderForm _reelOrder;
};
