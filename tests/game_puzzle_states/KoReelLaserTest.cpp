// The reel laser check: the selection order of the blinking targets, the
// laser's place over the present reel columns, the star flashes' spread,
// and a laser fired on a shipped level whose beams start as their rockets land.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "KoPuzzleStatesTestSupport.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "game/puzzle/states/KoStateCheckingReelLaser.h"
#include "game/puzzle/states/KoStateDrop.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "platform/engine/AudioLog.h"
#include "platform/engine/Random.h"

namespace {

using Laser = KoStateCheckingReelLaser;
using Points = std::vector<VoPointInt3d>;

// Squares of one row that differ in X alone, so in the longer candidate lists the number in a name
// is also the square's index.
const VoPointInt3d C0{0, 0, 0}, C1{1, 0, 0}, C2{2, 0, 0}, C3{3, 0, 0}, C4{4, 0, 0};

// One row of the blink table. The expected orders hold as many entries as selections says; second
// stays empty for a single laser, whose target2 merely repeats target1.
struct BlinkCase {
    const char* name;
    int selections;
    Points candidates;
    VoPointInt3d target1, target2;
    bool isDouble;
    // Unit values the shared generator hands out, in order.
    std::vector<float> draws;
    Points first, second;
};

class KoBlinkOrderTest : public ::testing::TestWithParam<BlinkCase> {
protected:
    // The queue of draws outlives a test, so values that a failed row leaves behind would
    // otherwise feed the next one.
    void TearDown() override { platform::Random::Reset(); }
};

// The last entry has to be the real target, and the draws choose the entries before it, working
// back from the end. That is why a drawn square is compared with the one shown after it, and why a
// single selection needs no draw.
TEST_P(KoBlinkOrderTest, SelectionsEndOnTheRealTargets) {
    const BlinkCase& row = GetParam();
    platform::Random::Reset();
    platform::Random::QueueValues(row.draws);
    Points first, second;
    Laser::CalculateBlinkOrder(row.selections, row.candidates, row.target1, row.target2, row.isDouble, first, second);
    EXPECT_EQ(first, row.first);
    EXPECT_EQ(second, row.second);
    // Equal orders alone do not prove the number of draws, since a skipped draw can still end on
    // the same squares.
    EXPECT_EQ(platform::Random::QueuedCount(), 0) << "draws left unused";
}

// Rows with one or two candidates queue no draws, as nothing is left to choose: two candidates
// appear in list order until the last entry puts the targets on their own beams. The row of top
// draws covers the upper end of the range: a unit value of 1.0 must still give an index inside the
// list. With C1 and C2 taken by the targets, C3 and C4 remain, and the lower one goes to beam one.
INSTANTIATE_TEST_SUITE_P(
    Rows, KoBlinkOrderTest,
    ::testing::Values(
        BlinkCase{"SingleOneCandidateRepeatsTheTarget", 3, {C2}, C2, C2, false, {}, {C2, C2, C2}, {}},
        // prev = 1; r = 0; then r = 0 again equals prev and moves on to 1.
        BlinkCase{
            "SingleNeverShowsOneSquareTwiceInARow", 3, {C0, C1, C2}, C1, C1, false, {0.0f, 0.0f}, {C1, C0, C1}, {}},
        BlinkCase{"SingleOneSelectionShowsOnlyTheTarget", 1, {C0, C1, C2}, C1, C1, false, {}, {C1}, {}},
        BlinkCase{"DoubleOneCandidate", 2, {C3}, C3, C3, true, {}, {C3, C3}, {C3, C3}},
        BlinkCase{"DoubleTwoCandidatesShowThemInOrder", 3, {C0, C1}, C1, C0, true, {}, {C0, C0, C1}, {C1, C1, C0}},
        // a = 0, b = 2: left-out 1; r = 0 shows (C1, C2); r = 0 meets the left-out 0 and becomes 1: (C0, C2).
        BlinkCase{"DoubleThreeCandidatesLeaveOneOut",
                  3,
                  {C0, C1, C2},
                  C0,
                  C2,
                  true,
                  {0.0f, 0.0f},
                  {C0, C1, C0},
                  {C2, C2, C2}},
        // lo = 0, hi = 4: r1 0 -> 1; r2 0 -> 1 -> 2.
        BlinkCase{"DoubleManyCandidatesLowerOnBeamOne",
                  2,
                  {C0, C1, C2, C3, C4},
                  C0,
                  C4,
                  true,
                  {0.0f, 0.0f},
                  {C1, C0},
                  {C2, C4}},
        BlinkCase{
            "DoubleManyCandidatesTopDraws", 2, {C0, C1, C2, C3, C4}, C1, C2, true, {1.0f, 1.0f}, {C3, C1}, {C4, C2}}),
    [](const ::testing::TestParamInfo<BlinkCase>& info) { return std::string(info.param.name); });

// The inputs are the full width and the columns missing at the left and right edge. An odd number
// of present columns has one middle, returned as both Left and Right; an even number has two
// neighbouring ones.
TEST(KoReelLaserGeometryTest, LaserCentredOverThePresentColumns) {
    struct Row {
        int width, left, right, expectedLeft, expectedRight;
    };
    // Width 7 with 1 missing on the left and 2 on the right leaves columns 1 to 4, whose middle
    // pair is 2 and 3. Width 5 with 1 missing on both sides leaves 1 to 3, so both results are 2.
    for (const Row& row : {Row{7, 0, 0, 3, 3}, Row{6, 0, 0, 2, 3}, Row{7, 1, 0, 3, 4}, Row{7, 1, 2, 2, 3},
                           Row{5, 1, 1, 2, 2}, Row{1, 0, 0, 0, 0}}) {
        const Laser::CentreColumns centre = Laser::LaserCentreColumns(row.width, row.left, row.right);
        EXPECT_EQ(centre.Left, row.expectedLeft) << row.width << " " << row.left << " " << row.right;
        EXPECT_EQ(centre.Right, row.expectedRight) << row.width << " " << row.left << " " << row.right;
    }
}

// A flash waits one stagger for each column between it and the nearest centre column. The list
// runs by rising delay, with the left column before the right one at equal delay, and the
// comparison checks that order too.
TEST(KoReelLaserGeometryTest, StarFlashesSpreadFromTheCentreOneStaggerPerColumn) {
    // Pairs come with their own equality and can be printed by the test library when the lists
    // differ.
    auto flat = [](const std::vector<Laser::StarFlash>& flashes) {
        std::vector<std::pair<int, float>> out;
        for (const auto& flash : flashes) out.emplace_back(flash.Column, flash.Delay);
        return out;
    };
    using Pairs = std::vector<std::pair<int, float>>;
    // The delays are compared exactly, which holds here because doubling 0.1f gives 0.2f without
    // rounding.
    EXPECT_EQ(flat(Laser::StarFlashes(5, 0, 0, 0.1f)), (Pairs{{2, 0.0f}, {1, 0.1f}, {3, 0.1f}, {0, 0.2f}, {4, 0.2f}}));
    // Four columns have two centres, 1 and 2, so both start at zero and the outer columns are one
    // step away.
    EXPECT_EQ(flat(Laser::StarFlashes(4, 0, 0, 0.5f)), (Pairs{{1, 0.0f}, {2, 0.0f}, {0, 0.5f}, {3, 0.5f}}));
    // Missing columns at the edges get no flash.
    EXPECT_EQ(flat(Laser::StarFlashes(7, 2, 1, 1.0f)), (Pairs{{3, 0.0f}, {4, 0.0f}, {2, 1.0f}, {5, 1.0f}}));
}

class KoReelLaserStateTest : public KoPuzzleStatesTest {
protected:
    // The first shipped level whose laser may fire once its reels are empty.
    // The games are seeded: the scene's laser stands where square (0, 0)
    // does, so a beam aimed at that square has no flight to wait for.
    bool OpenLevelWithLaser() {
        VoRandomGenerator::SeedSharedGenerator(7);
        for (int level : {1, 2, 3, 5, 8, 12}) {
            // A level opened by an earlier pass has to be closed before the next one opens; the
            // turn state is let go before the machine that ran it.
            if (machine) {
                turn = nullptr;
                machine.reset();
            }
            OpenLevel(KoProgressSpot::SpotFromLevelNumber(level));
            // A fatal assertion inside OpenLevel leaves just that function, so the loop has to ask
            // for it before using the level.
            if (HasFatalFailure()) return false;
            Spin();
            EmptyReels();
            // Returns with the level still open, spun and emptied, ready for the laser.
            if (Logic().CanFireReelLaser()) return true;
        }
        return false;
    }
    // Takes the gems out of the model and the view together, so that both still agree when the
    // laser state starts.
    void EmptyReels() {
        KoBoard& reels = Logic().Reels();
        for (int x = 0; x < reels.Dimensions().X; ++x) {
            if (reels.GetGemAt(x, 0, 0) == nullptr) continue;
            reels.RemoveGemAt(x, 0, 0);
            ReelView().RemoveGemAt({x, 0, 0});
        }
    }
    KoReelView& ReelView() { return *VoSceneManager::FindSceneView<KoReelView>(); }
    // Starts the check; the states passed until the turn state is back.
    std::vector<std::string> RunLaser(std::shared_ptr<Laser> laser) { return RunLaserUntil("Turn", laser); }
    // Hands the laser to the turn state and runs frames until the wanted state is active. A name
    // is recorded when it changes, so a state that lasts many frames appears once. If the frame
    // bound is reached, the list is returned as it stands, and callers check its last entry.
    std::vector<std::string> RunLaserUntil(const std::string& until, std::shared_ptr<Laser> laser = nullptr) {
        turn->next = laser ? laser : std::make_shared<Laser>();
        std::vector<std::string> passed;
        Frames(1);
        for (framesRun = 1; framesRun < 1200; ++framesRun) {
            const std::string name = ActiveName();
            if (passed.empty() || passed.back() != name) passed.push_back(name);
            // The run begins in the turn state, so for "Turn" another state must have been seen
            // first; otherwise the loop would stop before the laser began. A pending state means
            // the machine is still about to move on.
            if (name == until && (until != "Turn" || passed.size() > 1) && !machine->HasPendingState()) break;
            Frames(1);
        }
        return passed;
    }
    // Frames run by the last call, counting the one before the loop.
    int framesRun = 0;
    static bool Contains(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

// Reels that still hold a shootable gem: no laser, the post-move actions at once.
TEST_F(KoReelLaserStateTest, LaserThatMayNotFireGoesToThePostMoveActions) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    Spin();
    // The reels are spun but not emptied here, which is what keeps the laser from firing.
    ASSERT_FALSE(Logic().CanFireReelLaser());
    const std::vector<std::string> passed = RunLaserUntil(KoStateWaitingForAction::StateName);
    EXPECT_EQ(passed.back(), KoStateWaitingForAction::StateName);
    EXPECT_FALSE(Contains(passed, KoStateDroppingPieces::StateName));
    EXPECT_LE(framesRun, 3) << "no pause on the way";
}

TEST_F(KoReelLaserStateTest, FiredLaserDelaysEachBeamByItsRocketAndDrops) {
    ASSERT_TRUE(OpenLevelWithLaser());
    // The test keeps its own pointer, because it reads the targets and delays after the state has
    // ended.
    auto laser = std::make_shared<Laser>();
    // Cleared after the level is open, so the sounds found below belong to the laser's run.
    platform::AudioLog::Clear();
    const std::vector<std::string> passed = RunLaser(laser);
    // The shipped reels have the reels-cleared sound that the laser plays.
    const std::vector<std::string> clips = platform::AudioLog::GetStartedClips();
    EXPECT_NE(std::find(clips.begin(), clips.end(), "Reels cleared"), clips.end());
    EXPECT_EQ(LogCount("PlayClip was passed a null"), 0);
    EXPECT_TRUE(Contains(passed, Laser::StateName));
    EXPECT_TRUE(Contains(passed, KoStateDroppingPieces::StateName));
    EXPECT_EQ(passed.back(), "Turn");
    EXPECT_FALSE(laser->PossibleTargets().empty());
    EXPECT_FALSE(Logic().CanFireReelLaser()) << "fires once per spin";
    const float flight =
        platform::Vector3::Distance(laser->LaserPosition(), Board().GetAlignerForPoint(laser->Target1())) /
        Laser::RocketSpeed;
    ASSERT_TRUE(ReelView().ReelRocketTemplate()) << "the scene has no reel rocket";
    // Without this check the comparison below would also pass if laser and target stood on the
    // same spot and both values were zero.
    EXPECT_GT(laser->BeamDelay1(), 0.0f);
    EXPECT_NEAR(laser->BeamDelay1(), flight, 1e-4f);
    EXPECT_EQ(LogCount("outside"), 0);
}

TEST_F(KoReelLaserStateTest, DoubleLaserAimsBothBeamsOnTheBoard) {
    ASSERT_TRUE(OpenLevelWithLaser());
    // Set before the laser state starts, since the check aims its beams while it runs.
    Logic().SetDoubleLaser();
    auto laser = std::make_shared<Laser>();
    const std::vector<std::string> passed = RunLaser(laser);
    EXPECT_EQ(passed.back(), "Turn");
    const VoPointInt2d size = Logic().Board().Dimensions();
    for (VoPointInt3d target : {laser->Target1(), laser->Target2()}) {
        EXPECT_GE(target.X, 0);
        EXPECT_LT(target.X, size.X);
        EXPECT_GE(target.Y, 0);
        EXPECT_LT(target.Y, size.Y);
    }
    // Beam 2's results wait for rocket 1's flight and then for its own.
    const float flight2 =
        platform::Vector3::Distance(laser->LaserPosition(), Board().GetAlignerForPoint(laser->Target2())) /
        Laser::RocketSpeed;
    EXPECT_GT(laser->BeamDelay1(), 0.0f);
    // The delays add up: with flights of 0.4 and 0.6 seconds, beam 2 would start after 1.0 second,
    // not after 0.6.
    EXPECT_NEAR(laser->BeamDelay2(), laser->BeamDelay1() + flight2, 1e-4f);
}

// Covers the fallback: a chain that holds nothing but a state entry names no square, and neither
// does a null chain, so the given point comes back.
TEST(KoBeamTargetTest, FirstDestroyedOrCreatedNodeElseTheFallback) {
    KoMoveResults* empty = KoMoveResultsStateEntry::GetFromPool(0.2f, KoMoveResultsStateEntryReason::ReelLaser);
    EXPECT_EQ(Laser::BeamTarget(empty, {3, 4, 0}), VoPointInt3d(3, 4, 0));
    EXPECT_EQ(Laser::BeamTarget(nullptr, {1, 1, 0}), VoPointInt3d(1, 1, 0));
    // BeamTarget just looks at the chain, so the test that took it from the pool also disposes it.
    empty->Dispose();
}

}  // namespace
