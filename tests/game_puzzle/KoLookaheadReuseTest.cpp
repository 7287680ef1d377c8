// A lookahead copy built in the storage an earlier, played copy left (its
// arena's boards made new in place, its pieces and groups rebuilt in their
// slots) holds exactly what a copy built in fresh storage holds, field by
// field, and plays the same: over played games of every shipped level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "tests/game_config/KoGemContentTestSupport.h"
#include "tests/game_puzzle/KoGemCompareTestSupport.h"
#include "tests/game_puzzle/KoLevelEventsTestSupport.h"
#include "tests/game_puzzle/KoShippedLevelTestSupport.h"

#ifndef QUORV_CONTENT_DIR
#define QUORV_CONTENT_DIR "content"
#endif

namespace {

using Tag = KoGemPiece::Tag;

// Pieces of one copy by the order a walk of its boards meets them, so that
// links compare across copies.
class Ordinals {
public:
    int Of(const KoGemPiece* piece) {
        if (piece == nullptr) return -1;
        return _seen.emplace(piece, static_cast<int>(_seen.size())).first->second;
    }

private:
    std::unordered_map<const KoGemPiece*, int> _seen;
};

void ExpectSamePiece(const KoGemPiece& a, const KoGemPiece& b, Ordinals& ordinalsA, Ordinals& ordinalsB,
                     const std::string& where) {
    SCOPED_TRACE(where + " " + a.DebugIdentifier);
    KoExpectSamePieceFields(a, b);
    EXPECT_EQ(ordinalsA.Of(a.LinkedPiece), ordinalsB.Of(b.LinkedPiece));
}

void ExpectSameGroup(const KoGemGroup& a, const KoGemGroup& b, Ordinals& ordinalsA, Ordinals& ordinalsB,
                     const std::string& where) {
    EXPECT_EQ(a.GroupSize, b.GroupSize) << where;
    EXPECT_EQ(a.PositionInGroup, b.PositionInGroup) << where;
    ASSERT_EQ(a.GetPieceCount(), b.GetPieceCount()) << where;
    for (int i = 0; i < a.GetPieceCount(); ++i) {
        EXPECT_EQ(ordinalsA.Of(a.GetPieceAt(i)), ordinalsB.Of(b.GetPieceAt(i))) << where;
        ExpectSamePiece(*a.GetPieceAt(i), *b.GetPieceAt(i), ordinalsA, ordinalsB, where);
    }
}

// Every square and layer, the generator, and the board's own state: orders,
// projectiles, revision, the topmost-row cache and the next projectile id
// (the last two are read through calls that fill or move them, on both).
// The revision, a key of the caches only, may be left out.
void ExpectSameBoard(KoBoard& a, KoBoard& b, Ordinals& ordinalsA, Ordinals& ordinalsB, const std::string& where,
                     bool sameRevision = true) {
    ASSERT_EQ(a.Dimensions(), b.Dimensions()) << where;
    if (sameRevision) {
        EXPECT_EQ(a.Revision(), b.Revision()) << where;
    }
    EXPECT_EQ(a.GetGemOrders().size(), b.GetGemOrders().size()) << where;
    for (int x = 0; x < a.Dimensions().X; ++x) {
        for (int y = 0; y < a.Dimensions().Y; ++y) {
            const std::string square = where + " at " + std::to_string(x) + "," + std::to_string(y);
            const auto& squareA = a.GetGemsInSquare(x, y);
            const auto& squareB = b.GetGemsInSquare(x, y);
            ASSERT_EQ(squareA.size(), squareB.size()) << square;
            for (std::size_t i = 0; i < squareA.size(); ++i) {
                EXPECT_EQ(squareA[i].Z, squareB[i].Z) << square;
                ExpectSameGroup(*squareA[i].Gem, *squareB[i].Gem, ordinalsA, ordinalsB, square);
            }
            EXPECT_EQ(a.GetGemAt(x, y, 0) == nullptr, b.GetGemAt(x, y, 0) == nullptr) << square;
            EXPECT_EQ(a.IsTopmostRow({x, y, 0}), b.IsTopmostRow({x, y, 0})) << square;
        }
    }
    ASSERT_NE(a.OffBoardGemGenerator(), nullptr) << where;
    ASSERT_NE(b.OffBoardGemGenerator(), nullptr) << where;
    ExpectSameGroup(*a.OffBoardGemGenerator(), *b.OffBoardGemGenerator(), ordinalsA, ordinalsB, where + " generator");
    EXPECT_EQ(a.GrabPendingBursts().size(), b.GrabPendingBursts().size()) << where;
    EXPECT_EQ(a.AddBurstDirection(KoBoard::BurstDirection({})), b.AddBurstDirection(KoBoard::BurstDirection({})))
        << where;
}

void ExpectSameGame(KoGameLogic& a, KoGameLogic& b, const std::string& where) {
    Ordinals ordinalsA;
    Ordinals ordinalsB;
    ExpectSameBoard(a.Board(), b.Board(), ordinalsA, ordinalsB, where + " board");
    ExpectSameBoard(a.Reels(), b.Reels(), ordinalsA, ordinalsB, where + " reels");
    EXPECT_EQ(VoRandomGenerator(a.RandomState()).value(), VoRandomGenerator(b.RandomState()).value()) << where;
    EXPECT_EQ(a.GoalEventName, b.GoalEventName) << where;
    EXPECT_EQ(a.NextGoalEventName, b.NextGoalEventName) << where;
    EXPECT_EQ(a.MovesRemaining(), b.MovesRemaining()) << where;
    EXPECT_EQ(a.SpinsRemaining(), b.SpinsRemaining()) << where;
    EXPECT_EQ(a.HasPerformedOneSpin(), b.HasPerformedOneSpin()) << where;
    EXPECT_EQ(a.AnalyticsDisabled(), b.AnalyticsDisabled()) << where;
    const KoLevelDefinition& levelA = a.LevelDefinition();
    const KoLevelDefinition& levelB = b.LevelDefinition();
    ASSERT_EQ(levelA.GetNamedEventCount(), levelB.GetNamedEventCount()) << where;
    for (int i = 0; i < levelA.GetNamedEventCount(); ++i) {
        ASSERT_NE(levelA.GetEvent(i), nullptr);
        ASSERT_NE(levelB.GetEvent(i), nullptr);
        EXPECT_EQ(levelA.GetEvent(i)->Name, levelB.GetEvent(i)->Name) << where;
        EXPECT_EQ(levelA.GetEvent(i)->Active, levelB.GetEvent(i)->Active) << where << " " << levelA.GetEvent(i)->Name;
    }
}

std::string Outcome(const KoRandomPlay::Outcome& outcome) {
    return std::to_string(static_cast<int>(outcome.Ending)) + "/" + std::to_string(outcome.Actions) + "/" +
           std::to_string(outcome.SpinsLeft) + "/" + std::to_string(outcome.MovesLeft);
}

class KoLookaheadReuseTest : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
    }

    // A copy that is a new logic with a new arena: the copies the thread
    // keeps, then its spare arenas, are held while it is made.
    static std::unique_ptr<KoGameLogic> FreshCopy(const KoGameLogic& game) {
        std::vector<std::unique_ptr<KoGameLogic>> keptCopies;
        for (int i = 0; i < 8; ++i) keptCopies.push_back(game.MakeCopyForAI());
        std::vector<std::unique_ptr<KoGemArena>> held;
        for (int i = 0; i < 8; ++i) held.push_back(KoGemArena::Take());
        std::unique_ptr<KoGameLogic> copy = game.MakeCopyForAI();
        for (std::unique_ptr<KoGemArena>& arena : held) KoGemArena::GiveBack(std::move(arena));
        return copy;
    }

    // A copy made in the storage of one that was played a few actions (its
    // own lookaheads included) and dropped.
    static std::unique_ptr<KoGameLogic> ReusedCopy(const KoGameLogic& game, int seed) {
        const KoBoard* played = nullptr;
        {
            std::unique_ptr<KoGameLogic> earlier = game.MakeCopyForAI();
            VoRandomGenerator random(seed);
            KoRandomPlay::PlayToEnd(*earlier, random, 5);
            played = &earlier->Board();
        }
        std::unique_ptr<KoGameLogic> copy = game.MakeCopyForAI();
        EXPECT_EQ(&copy->Board(), played) << "the copy was not built in the played copy's board";
        return copy;
    }

    // For each of up to three legal shots in up to four rounds of a few
    // played games of the level: a copy with the shot taken and matched,
    // where it is, and the shot. The visit answers whether the round's next
    // shots are worth visiting; a fatal failure ends the walk.
    template <class Visit>
    static void ForEachMatchedShot(const std::string& name, const std::shared_ptr<KoConfigLevel>& level, int seed,
                                   int games, Visit&& visit) {
        const KoGameLogic::Settings settings;
        VoRandomGenerator random(seed);
        for (int game = 0; game < games; ++game) {
            std::unique_ptr<KoGameLogic> live =
                KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            for (int round = 0; round < 4 && !live->IsWon() && !live->IsLost(); ++round) {
                const std::vector<VoPointInt2d> shots = live->GetLegalMoves(false);
                for (std::size_t i = 0; i < shots.size() && i < 3; ++i) {
                    const VoPointInt2d shot = shots[i];
                    const std::string where = name + " game " + std::to_string(game) + " round " +
                                              std::to_string(round) + " shot " + std::to_string(shot.X) + "," +
                                              std::to_string(shot.Y);
                    std::unique_ptr<KoGameLogic> matched = live->MakeCopyForAI();
                    matched->ShootGem(shot)->Dispose();
                    matched->MatchGems(shot)->Dispose();
                    const bool more = visit(*matched, shot, where);
                    if (::testing::Test::HasFatalFailure()) return;
                    if (!more) break;
                }
                KoRandomPlay::PlayToEnd(*live, random, 3);
            }
        }
    }
};

TEST_F(KoLookaheadReuseTest, ACopyInReusedStorageIsAFreshCopyAndPlaysTheSame) {
    const KoGameLogic::Settings settings;
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        const std::shared_ptr<KoConfigLevel> level = KoLoadShippedLevel(name);
        VoRandomGenerator random(2024);
        for (int game = 0; game < 2; ++game) {
            std::unique_ptr<KoGameLogic> live =
                KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            for (int checkpoint = 0; checkpoint < 4 && !live->IsWon() && !live->IsLost(); ++checkpoint) {
                const std::string where =
                    std::string(name) + " game " + std::to_string(game) + " checkpoint " + std::to_string(checkpoint);
                const int seed = KoRandomPlay::DrawNonNegative(random);
                std::unique_ptr<KoGameLogic> reused = ReusedCopy(*live, seed);
                std::unique_ptr<KoGameLogic> fresh = FreshCopy(*live);
                ExpectSameGame(*reused, *fresh, where);
                if (HasFatalFailure()) return;
                // The same lookahead on both.
                VoRandomGenerator randomReused(seed + 1);
                VoRandomGenerator randomFresh(seed + 1);
                const std::string outcomeReused = Outcome(KoRandomPlay::PlayToEnd(*reused, randomReused, 6));
                const std::string outcomeFresh = Outcome(KoRandomPlay::PlayToEnd(*fresh, randomFresh, 6));
                EXPECT_EQ(outcomeReused, outcomeFresh) << where;
                ExpectSameGame(*reused, *fresh, where + " after play");
                if (HasFatalFailure()) return;
                KoRandomPlay::PlayToEnd(*live, random, 3);
            }
        }
    }
}

// The earned powerup's lookahead drops its copy without the level's pass
// over the drop's results: after a match on played games of every shipped
// level and of the fixture with every mechanic, that drop leaves the boards
// and the generator as the drop with the pass does.
TEST_F(KoLookaheadReuseTest, APowerupLookaheadDropWithoutTheLevelPassLeavesWhatTheFullDropLeaves) {
    const std::filesystem::path fixtures = std::filesystem::path(QUORV_CONTENT_DIR) / "../tests/app/levels";
    const auto fixture = [&](const std::string& name) {
        std::ifstream in(fixtures / (name + ".voconfig"), std::ios::binary);
        const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto level = std::make_shared<KoConfigLevel>(name, "Config/Puzzles");
        level->DecodeJson(json, VoValueSource::AppBundle);
        EXPECT_FALSE(json.empty()) << name;
        EXPECT_EQ(level->DecodeException(), nullptr) << name;
        return level;
    };
    std::vector<std::pair<std::string, std::shared_ptr<KoConfigLevel>>> levels;
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"})
        levels.emplace_back(name, KoLoadShippedLevel(name));
    levels.emplace_back("EveryMechanic", fixture("EveryMechanic"));
    int drops = 0;
    for (const auto& [name, level] : levels) {
        ForEachMatchedShot(name, level, 31, 2, [&](KoGameLogic& matched, VoPointInt2d shot, const std::string& where) {
            // As the powerup's lookahead makes its copy, once with the pass and once without.
            std::unique_ptr<KoGameLogic> full = matched.MakeCopyForAI();
            std::unique_ptr<KoGameLogic> unread = matched.MakeCopyForAI();
            KoGameLogicTestAccess::MarkHintUnread(matched, *full);
            KoGameLogicTestAccess::MarkHintUnread(matched, *unread);
            EXPECT_FALSE(KoGameLogicTestAccess::DropPassUnread(*full)) << where;
            // A level that asks for legal moves (Level3's spin button) keeps the pass.
            if (!KoGameLogicTestAccess::HintUnread(*unread)) return true;
            KoGameLogicTestAccess::SetDropPassUnread(*unread, true);
            // A recording event on each copy tells the passes apart.
            std::vector<std::vector<const KoMoveResults*>> seen(2);
            for (std::size_t c = 0; c < 2; ++c) {
                KoGameLogic& copy = c == 0 ? *full : *unread;
                copy.LevelDefinition().AddNamedEvent(
                    events_test::MakeEvent("Recorder", {std::make_shared<events_test::RecordingCondition>(&seen[c])}));
                KoGemGroup* marker = copy.Arena().NewGroup();
                marker->AddPiece(KoDefinitionTableGems::Instance().MakeGem(KoDefinitionTableGems::Prototype::ABurst,
                                                                           copy.Arena(), false));
                copy.Board().InsertGemAt(marker, VoPointInt3d(shot.X, shot.Y, 0));
                KoMoveResults* drop = copy.DropPieces();
                EXPECT_EQ(std::count(seen[c].begin(), seen[c].end(), drop), c == 0 ? 1 : 0) << where;
                drop->Dispose();
            }
            ++drops;
            Ordinals ordinalsFull;
            Ordinals ordinalsUnread;
            ExpectSameBoard(full->Board(), unread->Board(), ordinalsFull, ordinalsUnread, where + " board");
            ExpectSameBoard(full->Reels(), unread->Reels(), ordinalsFull, ordinalsUnread, where + " reels");
            EXPECT_EQ(VoRandomGenerator(full->RandomState()).value(), VoRandomGenerator(unread->RandomState()).value())
                << where;
            return true;
        });
    }
    EXPECT_GT(drops, 50);
}

// On levels whose conditions ask for legal moves the earned powerup's
// lookahead drops its copy with the level's pass but without reading its
// hint: after a match on played games, that drop leaves the boards, the
// generator and the marker's square as the drop that reads the hint does.
TEST_F(KoLookaheadReuseTest, APowerupLookaheadDropWithTheHintUnreadLeavesWhatTheFullDropLeaves) {
    int drops = 0;
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        ForEachMatchedShot(
            name, KoLoadShippedLevel(name), 37, 3,
            [&](KoGameLogic& matched, VoPointInt2d shot, const std::string& where) {
                std::unique_ptr<KoGameLogic> full = matched.MakeCopyForAI();
                KoGameLogicTestAccess::MarkHintUnread(matched, *full);
                // Only a level that asks for legal moves reads the copy's hint.
                if (KoGameLogicTestAccess::HintUnread(*full)) return false;
                std::unique_ptr<KoGameLogic> unread = matched.MakeCopyForAI();
                KoGameLogicTestAccess::SetHintUnread(*unread, true);
                VoPointInt3d landed[2];
                for (std::size_t c = 0; c < 2; ++c) {
                    KoGameLogic& copy = c == 0 ? *full : *unread;
                    KoGemGroup* marker = copy.Arena().NewGroup();
                    marker->AddPiece(KoDefinitionTableGems::Instance().MakeGem(KoDefinitionTableGems::Prototype::ABurst,
                                                                               copy.Arena(), false));
                    copy.Board().InsertGemAt(marker, VoPointInt3d(shot.X, shot.Y, 0));
                    copy.DropPieces()->Dispose();
                    landed[c] = copy.Board().FindGem(marker);
                }
                ++drops;
                EXPECT_EQ(landed[0], landed[1]) << where;
                Ordinals ordinalsFull;
                Ordinals ordinalsUnread;
                // The hint's scan swaps gems in and out: only the revision counts it.
                ExpectSameBoard(full->Board(), unread->Board(), ordinalsFull, ordinalsUnread, where + " board", false);
                ExpectSameBoard(full->Reels(), unread->Reels(), ordinalsFull, ordinalsUnread, where + " reels", false);
                EXPECT_EQ(VoRandomGenerator(full->RandomState()).value(),
                          VoRandomGenerator(unread->RandomState()).value())
                    << where;
                return true;
            });
    }
    EXPECT_GT(drops, 10);
}

// A copy that was changed everywhere a game can be changed (the fields the
// rules, the level's events and the presentation set) and dropped leaves
// none of it to the next copy made in its place.
TEST_F(KoLookaheadReuseTest, ACopyMadeInADroppedCopyKeepsNoneOfItsChanges) {
    using UIElementState = KoGameLogic::UIElementState;
    const std::shared_ptr<KoConfigLevel> level = KoLoadShippedLevel("Level4");
    std::unique_ptr<KoGameLogic> live = KoRandomPlay::NewGame(level, 77, KoGameLogic::Settings());
    VoRandomGenerator random(5);
    KoRandomPlay::PlayToEnd(*live, random, 2);

    const KoGameLogic* dropped = nullptr;
    {
        std::unique_ptr<KoGameLogic> earlier = live->MakeCopyForAI();
        KoRandomPlay::PlayToEnd(*earlier, random, 4);
        KoGameLogic& e = *earlier;
        e.MinPowerupSize = 99;
        e.MinMatchSize = 9;
        e.InfiniteMoves = e.InfiniteHammers = e.InfiniteShifters = e.DynamicUserReliefOn = true;
        e.GoldAward = 123;
        e.PresentGoal = false;
        e.QueuedPatterns_BeforePieceDrop.push_back({"Pattern", {}, {}, &e.Board(), 1.0f, true, true});
        e.HintTarget = VoPointInt2d(1, 2);
        e.HintTime = 1.5f;
        e.HintPositionMode = KoEventPayloadOverrideHint::PositionMode::Overridden;
        e.HintTimeMode = KoEventPayloadOverrideHint::TimeMode::Disabled;
        e.StagesThatNeedPieceDrop.fill(true);
        e.ReallyPlaying = true;
        e.TalkBubbles_UIAction.push_back(nullptr);
        e.TalkBubbles_GoalDismiss_EventNames.push_back("Event");
        e.DimmerSlides_WaitForAction.push_back(nullptr);
        e.CustomAnimations_GoalAdvancementDone.push_back(3);
        e.CustomAnimationTargets_LevelLoad.push_back(true);
        e.CustomAnimationWaits_UIAction.push_back(true);
        e.CustomAnimationTrickCount_WaitForAction.push_back(KoGameLogic::TrickType::Hammer);
        e.CustomAnimationTrickOffset_GoalDismiss.push_back(2);
        e.SpinAtNextOpportunity = e.DisableBurstCreation = e.DisableReelLaser = true;
        e.OverriddenLaserTarget = VoPointInt2d(3, 3);
        e.ShootSpeed = 1.0f;
        e.OverrideBoardPosition = e.DelayBoosts = e.ApplyBoostsNow = true;
        e.OverriddenBoardPosition = platform::Vector3{1.0f, 2.0f, 3.0f};
        e.SpinButtonState = e.HammerButtonState = e.ShifterButtonState = e.QuitButtonState = e.MenuButtonState =
            UIElementState::Disabled;
        e.BoardButtonStates.assign(2, std::vector<UIElementState>(2, UIElementState::Enabled));
        e.SetDoubleLaser();
        e.UseMove();
        e.InvalidatePotentialMatchCache();
        e.GetLegalMoves(true);
        dropped = earlier.get();
    }
    std::unique_ptr<KoGameLogic> reused = live->MakeCopyForAI();
    ASSERT_EQ(reused.get(), dropped) << "the copy was not made in the dropped copy";
    std::unique_ptr<KoGameLogic> fresh = FreshCopy(*live);
    ASSERT_NE(fresh.get(), dropped);

    const KoGameLogic& r = *reused;
    const KoGameLogic& f = *fresh;
    EXPECT_EQ(r.MinPowerupSize, f.MinPowerupSize);
    EXPECT_EQ(r.MinMatchSize, f.MinMatchSize);
    EXPECT_EQ(r.InfiniteMoves, f.InfiniteMoves);
    EXPECT_EQ(r.InfiniteHammers, f.InfiniteHammers);
    EXPECT_EQ(r.InfiniteShifters, f.InfiniteShifters);
    EXPECT_EQ(r.DynamicUserReliefOn, f.DynamicUserReliefOn);
    EXPECT_EQ(r.GoldAward, f.GoldAward);
    EXPECT_EQ(r.PresentGoal, f.PresentGoal);
    EXPECT_EQ(r.QueuedPatterns_BeforePieceDrop.size(), f.QueuedPatterns_BeforePieceDrop.size());
    EXPECT_EQ(r.HintTarget, f.HintTarget);
    EXPECT_EQ(r.HintTime, f.HintTime);
    EXPECT_EQ(r.HintPositionMode, f.HintPositionMode);
    EXPECT_EQ(r.HintTimeMode, f.HintTimeMode);
    EXPECT_EQ(r.StagesThatNeedPieceDrop, f.StagesThatNeedPieceDrop);
    EXPECT_EQ(r.ReallyPlaying, f.ReallyPlaying);
    EXPECT_EQ(r.TalkBubbles_UIAction.size(), f.TalkBubbles_UIAction.size());
    EXPECT_EQ(r.TalkBubbles_GoalDismiss_EventNames, f.TalkBubbles_GoalDismiss_EventNames);
    EXPECT_EQ(r.DimmerSlides_WaitForAction.size(), f.DimmerSlides_WaitForAction.size());
    EXPECT_EQ(r.CustomAnimations_GoalAdvancementDone, f.CustomAnimations_GoalAdvancementDone);
    EXPECT_EQ(r.CustomAnimationTargets_LevelLoad, f.CustomAnimationTargets_LevelLoad);
    EXPECT_EQ(r.CustomAnimationWaits_UIAction, f.CustomAnimationWaits_UIAction);
    EXPECT_EQ(r.CustomAnimationTrickCount_WaitForAction, f.CustomAnimationTrickCount_WaitForAction);
    EXPECT_EQ(r.CustomAnimationTrickOffset_GoalDismiss, f.CustomAnimationTrickOffset_GoalDismiss);
    EXPECT_EQ(r.SpinAtNextOpportunity, f.SpinAtNextOpportunity);
    EXPECT_EQ(r.DisableBurstCreation, f.DisableBurstCreation);
    EXPECT_EQ(r.DisableReelLaser, f.DisableReelLaser);
    EXPECT_EQ(r.OverriddenLaserTarget, f.OverriddenLaserTarget);
    EXPECT_EQ(r.ShootSpeed, f.ShootSpeed);
    EXPECT_EQ(r.OverrideBoardPosition, f.OverrideBoardPosition);
    EXPECT_EQ(r.OverriddenBoardPosition.x, f.OverriddenBoardPosition.x);
    EXPECT_EQ(r.DelayBoosts, f.DelayBoosts);
    EXPECT_EQ(r.ApplyBoostsNow, f.ApplyBoostsNow);
    EXPECT_EQ(r.SpinButtonState, f.SpinButtonState);
    EXPECT_EQ(r.MenuButtonState, f.MenuButtonState);
    EXPECT_EQ(r.BoardButtonStates, f.BoardButtonStates);
    EXPECT_EQ(r.HasDoubleLaser(), f.HasDoubleLaser());
    EXPECT_EQ(r.MovesRemaining(), f.MovesRemaining());
    EXPECT_EQ(r.MatchSizes(), f.MatchSizes());
    EXPECT_EQ(KoGameLogicTestAccess::PowerupsUsed(r), KoGameLogicTestAccess::PowerupsUsed(f));
    EXPECT_EQ(KoGameLogicTestAccess::HintUnread(r), KoGameLogicTestAccess::HintUnread(f));
    ExpectSameGame(*reused, *fresh, "reused");
    // The same lookahead on both, its legal moves read.
    EXPECT_EQ(reused->GetLegalMoves(true), fresh->GetLegalMoves(true));
    VoRandomGenerator randomReused(9);
    VoRandomGenerator randomFresh(9);
    EXPECT_EQ(Outcome(KoRandomPlay::PlayToEnd(*reused, randomReused, 6)),
              Outcome(KoRandomPlay::PlayToEnd(*fresh, randomFresh, 6)));
    ExpectSameGame(*reused, *fresh, "reused, after play");
}

// A board of an earlier life is made new whatever it held and whatever its
// size: pending orders and projectiles, a topmost-row cache, another size.
TEST(KoLookaheadBoardReuseTest, ABoardMadeNewInPlaceIsWhatANewBoardIs) {
    KoGemArena live;
    KoBoard* source = live.NewBoard(4, 3);
    auto names = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"Board"});
    for (int x = 0; x < 4; ++x) {
        KoGemGroup* group = live.NewGroup();
        KoGemPiece* piece = live.NewPiece();
        piece->AddTag(x % 2 == 0 ? Tag::Blue : Tag::Red);
        piece->DebugIdentifier = "Gem" + std::to_string(x);
        group->AddPiece(piece);
        source->InsertGemAt(group, x, 1, 0);
    }
    source->SetBoardGemMixNames(names);

    for (VoPointInt2d spareSize : {VoPointInt2d(4, 3), VoPointInt2d(7, 1), VoPointInt2d(2, 2), VoPointInt2d(9, 9)}) {
        const std::string where = "spare of " + std::to_string(spareSize.X) + "x" + std::to_string(spareSize.Y);
        std::unique_ptr<KoGemArena> spare = KoGemArena::Take();
        KoBoard* dirty = spare->NewBoard(spareSize.X, spareSize.Y);
        KoGemGroup* filler = spare->NewGroup();
        filler->AddPiece(spare->NewPiece());
        dirty->InsertGemAt(filler, 0, 0, 0);
        dirty->InsertGemAt(spare->NewGroup(), 1, 0, -2);
        dirty->OrderGem({0, 0, 0}, {0, -1, 0}, names);
        dirty->AddBurstDirection(KoBoard::BurstDirection({{{0, 0, 0}, 0.0f, nullptr}}));
        dirty->CacheTopmostRowData();
        KoGemArena::GiveBack(std::move(spare));

        std::unique_ptr<KoGemArena> reusedArena = KoGemArena::Take();
        KoCopyContext reusedCopies(*reusedArena, &live);
        KoBoard* reused = source->MakeCopyForAI(reusedCopies);
        EXPECT_EQ(reused, dirty) << where;
        KoGemArena freshArena;
        KoCopyContext freshCopies(freshArena, &live);
        KoBoard* fresh = source->MakeCopyForAI(freshCopies);
        Ordinals ordinalsReused;
        Ordinals ordinalsFresh;
        ExpectSameBoard(*reused, *fresh, ordinalsReused, ordinalsFresh, where);
        EXPECT_EQ(reusedArena->PieceCount(), freshArena.PieceCount()) << where;
        EXPECT_EQ(reusedArena->GroupCount(), freshArena.GroupCount()) << where;
        // A plain new board of the arena drops the spares and is built anew.
        KoBoard* plain = reusedArena->NewBoard(2, 2);
        EXPECT_TRUE(plain->GetGemsInSquare(0, 0).empty()) << where;
        EXPECT_EQ(plain->Revision(), 0u) << where;
        KoGemArena::GiveBack(std::move(reusedArena));
    }
}

}  // namespace

// Every lookahead copy takes its source's topmost rows; a Debug build works
// them out again on each copy and asserts they are the same. Played games of
// every shipped level and every level fixture.
TEST_F(KoLookaheadReuseTest, EveryCopyOfPlayedGamesHoldsTheTopmostRowsItWouldWorkOut) {
#ifdef NDEBUG
    GTEST_SKIP() << "the copies check their rows in a Debug build";
#endif
    std::vector<std::pair<std::string, std::shared_ptr<KoConfigLevel>>> levels;
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"})
        levels.emplace_back(name, KoLoadShippedLevel(name));
    const std::filesystem::path fixtures = std::filesystem::path(QUORV_CONTENT_DIR) / "../tests/app/levels";
    for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
        if (entry.path().extension() != ".voconfig") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = entry.path().stem().string();
        auto level = std::make_shared<KoConfigLevel>(name, "Config/Puzzles");
        level->DecodeJson(json, VoValueSource::AppBundle);
        ASSERT_EQ(level->DecodeException(), nullptr) << name;
        levels.emplace_back(name, std::move(level));
    }
    ASSERT_GT(levels.size(), 5u);
    std::vector<std::string> failures;
    VoAssert::SetFailureHook([&failures](const std::string& message) {
        if (message.find("topmost rows are the ones") != std::string::npos) failures.push_back(message);
    });
    const KoGameLogic::Settings settings;
    int actions = 0;
    for (const auto& [name, level] : levels) {
        for (int seed : {1, 2, 3}) {
            VoRandomGenerator random(seed);
            std::unique_ptr<KoGameLogic> game =
                KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            actions += KoRandomPlay::PlayToEnd(*game, random, 300).Actions;
            EXPECT_TRUE(failures.empty()) << name << " seed " << seed << ": " << failures.front();
            failures.clear();
        }
    }
    VoAssert::SetFailureHook(nullptr);
    EXPECT_GT(actions, 100);
}
