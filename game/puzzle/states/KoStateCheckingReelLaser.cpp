/*
 * Fires the laser of a cleared reel, with one or two beams, and hands the hits to a match
 * controller. DoStart asks the logic for the results and the possible targets, then one coroutine
 * plays the whole show: blinking squares, rockets, impact, and the move to the dropping state.
 * Side loops flash the reel slots and launch the second rocket; they take their arguments from
 * members that are set just before each start. The results belong to this state until the
 * controller is created. Rockets are held by their object slots and given back on impact or on a
 * confirmed quit.
 */
#include "game/puzzle/states/KoStateCheckingReelLaser.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSlider.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDamaged.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateDrop.h"
#include "game/puzzle/states/KoStateRunningPostMoveActions.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoMatchController.h"
#include "game/puzzle/views/KoReelLaserAnimator.h"
#include "game/puzzle/views/KoReelView.h"
#include "game/puzzle/views/KoRocketAnimator.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

namespace {

using namespace KoPuzzleStateHelpers;
using Self = KoStateCheckingReelLaser;
using SquareState = KoBoardSquareAnimator::AnimationState;
using LaserState = KoReelLaserAnimator::AnimationState;
using RocketState = KoRocketAnimator::AnimationState;
using Points = std::vector<VoPointInt3d>;

// Degrees in a radian, 180 divided by pi.
constexpr float RadToDeg = 57.29577951308232f;

Self* Live(const VoStateRef& life) { return static_cast<Self*>(life.Get()); }

// Gives -1 for a point that is not in the list; as an index to avoid, -1 matches no draw.
int IndexOf(const Points& points, VoPointInt3d point) {
    const auto at = std::find(points.begin(), points.end(), point);
    return at == points.end() ? -1 : static_cast<int>(at - points.begin());
}

// An index in [0, below) from the engine's shared generator.
int RandomBelow(int below) { return platform::Random::Range(0, below); }

void Start(KoBoardSquareAnimator* square, SquareState state) {
    if (square != nullptr) Release(square->StartState(state, 0.0f));
}

// The speed has to be the one that FlightTime divides by, or the rocket and the timed impact drift
// apart.
void PrepareSlider(KoRocketAnimator* rocket) {
    VoSlider* slider = rocket != nullptr ? rocket->MasterSlider() : nullptr;
    if (slider == nullptr) return;
    slider->SlideSpeed = Self::RocketSpeed;
    slider->SetEaseIn(true);
    slider->SetEaseOut(false);
}

void SlideRocket(KoRocketAnimator* rocket, platform::Vector3 to) {
    if (VoSlider* slider = rocket != nullptr ? rocket->MasterSlider() : nullptr) slider->SlideTo({to.x, to.y});
}

// Measures from where the rocket is now, so it must be called before the slide begins. At a speed
// of 8, a distance of 12 would take 1.5 s. Without a rocket the time is 0 and the beam lands at
// once.
float FlightTime(const KoRocketAnimator* rocket, platform::Vector3 to) {
    const platform::SceneObject* object = rocket != nullptr ? rocket->GetSceneObject() : nullptr;
    if (object == nullptr) return 0.0f;
    return platform::Vector3::Distance(object->GetPosition(), to) / Self::RocketSpeed;
}

// Ends a beam: the laser cools down and hides, the rocket impacts.
void LandBeam(KoReelLaserAnimator* laser, KoRocketAnimator* rocket) {
    if (laser != nullptr) {
        Release(laser->StartState(LaserState::Cooldown, 0.0f));
        laser->Hide();
    }
    if (rocket != nullptr) Release(rocket->StartState(RocketState::Impact, 0.0f));
}

void CleanUpSquare(KoBoardSquareAnimator* square) {
    if (square == nullptr) return;
    Release(square->StartState(SquareState::LaserTargetCleanup, 0.0f));
    square->QueueState(SquareState::Visible);
}

}  // namespace

KoStateCheckingReelLaser::KoStateCheckingReelLaser() : KoStateMatchProcessingStep(StateName) {}

KoStateCheckingReelLaser::~KoStateCheckingReelLaser() {
    // Null once the match controller has taken the results over, so they are disposed here just
    // when the show ended before that.
    if (_matchingResults != nullptr) std::exchange(_matchingResults, nullptr)->Dispose();
}

// Fills the lists of squares to blink, ending with the real targets. Most cases build from the
// back: the target goes in first and each earlier blink is inserted in front of it, so "previous"
// in the draws is the square that blinks next.
void KoStateCheckingReelLaser::CalculateBlinkOrder(int selections, const Points& candidates, VoPointInt3d target1,
                                                   VoPointInt3d target2, bool isDouble, Points& first, Points& second) {
    const int count = static_cast<int>(candidates.size());
    const int earlier = std::max(0, selections - 1);
    auto front = [](Points& list, VoPointInt3d point) { list.insert(list.begin(), point); };
    if (!isDouble) {
        // With one candidate there is nothing to vary, so the target is repeated for each
        // selection; a negative count gives empty lists.
        if (count == 1) {
            first.insert(first.end(), static_cast<std::size_t>(std::max(0, selections)), target1);
            return;
        }
        first.push_back(target1);
        int previous = IndexOf(candidates, target1);
        for (int i = 0; i < earlier; ++i) {
            // Draws from one index fewer than the list has and steps up when it hits the
            // neighbouring blink, so no square blinks twice in a row and the index stays in range.
            // With 4 candidates and previous 2, a draw of 2 becomes 3.
            int r = RandomBelow(count - 1);
            if (r == previous) ++r;
            front(first, candidates[static_cast<std::size_t>(r)]);
            previous = r;
        }
        return;
    }
    if (count == 1) {
        for (int i = 0; i < std::max(0, selections); ++i) {
            first.push_back(target1);
            second.push_back(target2);
        }
        return;
    }
    // Two candidates always blink together, so the earlier pairs are fixed. The final pair follows
    // the targets, whose order may be the reverse.
    if (count == 2) {
        for (int i = 0; i < earlier; ++i) {
            first.push_back(candidates[0]);
            second.push_back(candidates[1]);
        }
        first.push_back(target1);
        second.push_back(target2);
        return;
    }
    first.push_back(target1);
    second.push_back(target2);
    const int a = IndexOf(candidates, target1);
    const int b = IndexOf(candidates, target2);
    if (count == 3) {
        // With three candidates a pair is described by the index it leaves out. Targets 0 and 1
        // give 2: the value starts at 1, which is the second target, and moves up.
        int left = a == 0 ? 1 : 0;
        if (left == b) ++left;
        if (left == a) ++left;
        for (int i = 0; i < earlier; ++i) {
            // Picks a left-out index that differs from the neighbouring blink's, so the pair
            // changes each time. If 2 was left out and 1 is drawn, candidates 0 and 2 blink.
            int r = RandomBelow(2);
            if (r == left) ++r;
            front(first, candidates[r == 0 ? 1 : 0]);
            front(second, candidates[r <= 1 ? 2 : 1]);
            left = r;
        }
        return;
    }
    int lo = std::min(a, b);
    int hi = std::max(a, b);
    for (int i = 0; i < earlier; ++i) {
        // Steps past both squares of the neighbouring pair. With 6 candidates and the pair 1 and
        // 2, a draw of 1 moves to 2 and then to 3; if r2 is drawn as 1 too, it moves on past r1 to
        // 4.
        int r1 = RandomBelow(count - 2);
        if (r1 == lo) ++r1;
        if (r1 == hi) ++r1;
        int r2 = RandomBelow(count - 3);
        if (r2 == lo) ++r2;
        if (r2 == hi) ++r2;
        if (r2 == r1) ++r2;
        // The pair is tested again because stepping past r1 can land on it: with lo 3, hi 5 and r1
        // 2, a draw of 2 becomes 3 and then 4.
        if (r2 == lo) ++r2;
        if (r2 == hi) ++r2;
        lo = std::min(r1, r2);
        hi = std::max(r1, r2);
        // Guards the draws that the rules above can push past the list.
        front(first, candidates[static_cast<std::size_t>(std::clamp(lo, 0, count - 1))]);
        front(second, candidates[static_cast<std::size_t>(std::clamp(hi, 0, count - 1))]);
    }
}

// The aim is the first node in flattened order that destroys, damages or creates a gem piece;
// other nodes are passed over. A null beam or one without such a node gives the fallback.
VoPointInt3d KoStateCheckingReelLaser::BeamTarget(KoMoveResults* beam, VoPointInt3d fallback) {
    if (beam == nullptr) return fallback;
    for (KoMoveResults* node : beam->GetFlattenedResultTree()) {
        if (const auto* destroyed = node->As<KoMoveResultsGemPieceDestroyed>()) return destroyed->FinalPosition;
        if (const auto* damaged = node->As<KoMoveResultsGemPieceDamaged>()) return damaged->FinalPosition;
        if (const auto* created = node->As<KoMoveResultsGemPieceCreated>())
            return {created->InitialPosition.X, created->InitialPosition.Y, 0};
    }
    return fallback;
}

// An odd number of present columns has one middle, returned twice; an even number has two, and the
// caller averages them. With width 7 and one column missing on the left, columns 1 to 6 are
// present and the result is 3 and 4.
KoStateCheckingReelLaser::CentreColumns KoStateCheckingReelLaser::LaserCentreColumns(int reelWidth, int missingLeft,
                                                                                     int missingRight) {
    const int present = reelWidth - (missingLeft + missingRight);
    if (present <= 0) return {missingLeft, missingLeft};
    if (present % 2 == 1) {
        const int middle = missingLeft + (present - 1) / 2;
        return {middle, middle};
    }
    return {missingLeft + present / 2 - 1, missingLeft + present / 2};
}

// The flashes run from the centre outwards, each ring one stagger later. With width 5, nothing
// missing and a stagger of 0.1, column 2 flashes at 0, columns 1 and 3 at 0.1, and columns 0 and 4
// at 0.2.
std::vector<KoStateCheckingReelLaser::StarFlash> KoStateCheckingReelLaser::StarFlashes(int reelWidth, int missingLeft,
                                                                                       int missingRight,
                                                                                       float stagger) {
    std::vector<StarFlash> flashes;
    const int present = reelWidth - (missingLeft + missingRight);
    const int rightmost = reelWidth - missingRight;
    const int half = (present - 1) / 2;
    for (int n = half; n >= 0; --n) {
        const float delay = stagger * static_cast<float>(half - n);
        // In an odd row the centre is its own mirror image and must be added just once.
        flashes.push_back({missingLeft + n, delay});
        if (rightmost - 1 - n != missingLeft + n) flashes.push_back({rightmost - 1 - n, delay});
    }
    return flashes;
}

VoYieldInstruction* KoStateCheckingReelLaser::DoStart(const std::string& previousStateName,
                                                      const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    KoGameLogic& logic = Logic();
    // If the laser can't fire, the turn moves straight on and no loop is started.
    if (!logic.CanFireReelLaser())
        return VoStateYield::StartState(std::make_shared<KoStateRunningPostMoveActions>()).Get();
    if (_matchingResults != nullptr) std::exchange(_matchingResults, nullptr)->Dispose();
    // Cleared first, as the check below fills the list for this shot.
    _possibleTargets.clear();
    _matchingResults = logic.CheckForReelLaser(_possibleTargets);
    _isDouble = _matchingResults != nullptr && _matchingResults->GetNumberOfResultingActions() > 1;
    if (std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance())
        sound->PlayClip(_puzzleReelView->ReelClearedAudio(), 0.0f);
    StartLoop(VoCoroutine([life = Ref()] { return WaitForAnimations(life); }), WaitLoopName, true);
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateCheckingReelLaser::DoResume(const std::string& previousStateName,
                                                       const std::any& dataFromPrevState) {
    // A confirmed quit can come while rockets are in flight, so they are given back before the
    // base handles the resume. The coroutines test the rocket pointers for null.
    if (KoPuzzleNeighbours::Get().IsQuitConfirmed(dataFromPrevState) && CanPlayAgain()) {
        ReturnRocket(_rocket1, _rocketObject1);
        ReturnRocket(_rocket2, _rocketObject2);
    }
    return KoStateMatchProcessingStep::DoResume(previousStateName, dataFromPrevState);
}

// The animator lives on the object, so its pointer is dropped before the object is let go.
// Emptying the slot makes a second call harmless, for example on impact after a quit.
void KoStateCheckingReelLaser::ReturnRocket(KoRocketAnimator*& rocket, std::shared_ptr<platform::SceneObject>& object) {
    rocket = nullptr;
    if (std::shared_ptr<platform::SceneObject> instance = std::exchange(object, nullptr))
        KoGemPieceView::ReturnOrDestroy(*instance);
}

// On success the slot holds the object and the returned raw pointer is good for as long as the
// slot keeps it. Without a template, an instance or an animator the result is null and the slot is
// left as it was.
KoRocketAnimator* KoStateCheckingReelLaser::CreateRocket(platform::Vector3 from, platform::Vector3 towards,
                                                         std::shared_ptr<platform::SceneObject>& slot) {
    const KoReelView::ObjectTemplate& rocketTemplate = _puzzleReelView->ReelRocketTemplate();
    if (!rocketTemplate) return nullptr;
    platform::SceneObject* parent = _puzzleReelView->GetSceneObject();
    std::shared_ptr<platform::SceneObject> instance;
    std::shared_ptr<VoTemplatePoolManager> pools = VoTemplatePoolManager::Find();
    // Taken from the pool when there is one and the template allows it, otherwise created anew;
    // ReturnOrDestroy is used for both kinds afterwards.
    if (pools && rocketTemplate->GetComponent<VoPoolableTemplate>())
        instance = pools->GetFromPool(rocketTemplate, parent);
    else
        instance = platform::Instantiate(*rocketTemplate, parent);
    if (!instance) return nullptr;
    instance->SetActive(true);
    instance->SetPosition(from);
    const platform::Vector3 up = towards - from;
    // Turns the rocket's upward axis towards the target: straight up is 0 degrees, and a target
    // directly to the right gives -90, a clockwise quarter turn.
    instance->SetRotation(platform::Quaternion::Euler({0.0f, 0.0f, std::atan2(-up.x, up.y) * RadToDeg}));
    KoRocketAnimator* rocket = instance->GetComponent<KoRocketAnimator>().get();
    if (rocket == nullptr) {
        KoGemPieceView::ReturnOrDestroy(*instance);
        return nullptr;
    }
    slot = std::move(instance);
    return rocket;
}

void KoStateCheckingReelLaser::StartStarFlashes() {
    const int width = Logic().Reels().Dimensions().X;
    for (const StarFlash& flash :
         StarFlashes(width, _missingLeft, _missingRight, _puzzleReelView->GlowStaggerInterval)) {
        // Column and delay reach the coroutine through these two members, which the next pass
        // overwrites. The body must therefore have run up to its first yield by the time StartLoop
        // returns.
        _reelIndex = flash.Column;
        _reelStarDelay = flash.Delay;
        StartLoop(VoCoroutine([life = Ref()] { return DelayedStarFlash(life); }), StarFlashLoopName, true);
    }
}

VoCoroutineSequence KoStateCheckingReelLaser::DelayedStarFlash(VoStateRef life) {
    Self* self = Live(life);
    if (self == nullptr) co_return;
    // Copied before the wait, since the members will belong to another slot by the time it ends.
    const int column = self->_reelIndex;
    const float delay = self->_reelStarDelay;
    co_yield VoYield::WaitForSeconds(delay);
    if ((self = Live(life)) == nullptr) co_return;
    // Tested after the delay: a slot that holds a gem at that moment does not flash.
    if (self->Logic().Reels().GetGemAt(column, 0, 0) != nullptr) co_return;
    KoBoardSquareAnimator* slot = self->_puzzleReelView->GetSquareAnimator(column, 0, 0);
    if (slot == nullptr) co_return;
    const bool boosted = self->_isDouble;
    Release(slot->StartState(boosted ? SquareState::ReelLaserGlowBoosted : SquareState::ReelLaserGlow, 0.0f));
    // The glow is followed by its hiding state and then by the resting look, which is Boosted for
    // a double laser and Visible for a single one.
    slot->QueueState(boosted ? SquareState::ReelLaserHideGlowBoosted : SquareState::ReelLaserHideGlow);
    slot->QueueState(boosted ? SquareState::Boosted : SquareState::Visible);
}

VoCoroutineSequence KoStateCheckingReelLaser::DelayedSlideRocket(VoStateRef life) {
    Self* self = Live(life);
    if (self == nullptr) co_return;
    // Target and delay are copied before the wait, but the rocket is read after it: if it has been
    // given back by then, the pointer is null and nothing slides.
    const platform::Vector3 target = self->_beamTargetPosition2;
    const float delay = self->_delay2;
    co_yield VoYield::WaitForSeconds(delay);
    if ((self = Live(life)) == nullptr) co_return;
    SlideRocket(self->_rocket2, target);
}

// The whole shot in order: aim, centre the laser, blink, form the rockets, fly, hand over the
// results, land, then wait for the matches to finish.
VoCoroutineSequence KoStateCheckingReelLaser::WaitForAnimations(VoStateRef life) {
    Self* self = Live(life);
    if (self == nullptr) co_return;
    // A laser that hit nothing skips the show and lets the pieces drop.
    if (self->_matchingResults == nullptr || self->_matchingResults->GetNumberOfResultingActions() == 0) {
        co_yield VoStateYield::StartState(std::make_shared<KoStateDroppingPieces>());
        co_return;
    }
    KoBoardView& board = *self->_puzzleBoardView;
    KoReelView& reels = *self->_puzzleReelView;
    const bool isDouble = self->_isDouble;
    KoReelLaserAnimator* laser1 = (isDouble ? reels.DoubleReelLaser1 : reels.ReelLaser).Get();
    KoReelLaserAnimator* laser2 = reels.DoubleReelLaser2.Get();

    KoMoveResults* beam1 = self->_matchingResults->ResultingAction(0);
    KoMoveResults* beam2 = isDouble ? self->_matchingResults->ResultingAction(1) : nullptr;
    const VoPointInt3d target1 = BeamTarget(beam1, {0, 0, 0});
    // A second beam with nothing to aim at follows the first.
    const VoPointInt3d target2 = isDouble ? BeamTarget(beam2, target1) : target1;
    self->_target1 = target1;
    self->_target2 = target2;
    // The blink order looks both targets up by index, so a second target that the logic did not
    // list is added first.
    if (isDouble && IndexOf(self->_possibleTargets, target2) < 0) self->_possibleTargets.push_back(target2);
    const platform::Vector3 position1 = board.GetAlignerForPoint(target1);
    const platform::Vector3 position2 = isDouble ? board.GetAlignerForPoint(target2) : platform::Vector3{};

    int top = 0;
    int bottom = 0;
    board.MeasureMissingSquares(self->Logic().Board(), self->_missingLeft, self->_missingRight, top, bottom);
    const int width = self->Logic().Reels().Dimensions().X;
    platform::SceneObject* laserObject = laser1 != nullptr ? laser1->GetSceneObject() : nullptr;
    // Centres the laser over the columns that are present, changing x alone. Centre columns at x 1
    // and 2 put it at 1.5. With no column present it stays where it is.
    if (laserObject != nullptr && width - (self->_missingLeft + self->_missingRight) > 0) {
        const CentreColumns centre = LaserCentreColumns(width, self->_missingLeft, self->_missingRight);
        const float x = (reels.GetAlignerForPoint(VoPointInt2d(centre.Left, 0)).x +
                         reels.GetAlignerForPoint(VoPointInt2d(centre.Right, 0)).x) /
                        2.0f;
        platform::Vector3 at = laserObject->GetPosition();
        at.x = x;
        laserObject->SetPosition(at);
    }

    KoBoardSquareAnimator* square1 = board.GetSquareAnimator(target1);
    // Without a square at the target the blinks follow each other with no pause.
    const float period = square1 != nullptr ? square1->LaserTargetTempPeriod : 0.0f;
    Points first;
    Points second;
    CalculateBlinkOrder(reels.GlowRepetitions, self->_possibleTargets, target1, target2, isDouble, first, second);

    // Stops one short of the end, because the last entry is the real target and is lit separately
    // below. A list of 4 gives three temporary blinks. Writing i + 1 keeps an empty list from
    // wrapping round.
    for (std::size_t i = 0; i + 1 < first.size(); ++i) {
        if ((self = Live(life)) == nullptr) co_return;
        self->StartStarFlashes();
        Start(self->_puzzleBoardView->GetSquareAnimator(first[i]), SquareState::LaserTargetTemporary);
        if (isDouble && i < second.size())
            Start(self->_puzzleBoardView->GetSquareAnimator(second[i]), SquareState::LaserTargetTemporary);
        co_yield VoYield::WaitForSeconds(period);
    }

    if ((self = Live(life)) == nullptr) co_return;
    KoBoardSquareAnimator* square2 = isDouble ? self->_puzzleBoardView->GetSquareAnimator(target2) : nullptr;
    // Both beams can end on one square, for instance when the second had no aim of its own. The
    // flag then keeps it from being handled once per beam.
    const bool identical = isDouble && square2 == square1;
    if (isDouble && !identical) Start(square2, SquareState::LaserTarget);
    self->StartStarFlashes();
    co_yield VoYield::WaitForSeconds(self->_puzzleReelView->RocketFormationDelay);

    if ((self = Live(life)) == nullptr) co_return;
    if (!identical) Start(square1, SquareState::LaserTarget);
    if (laser1 != nullptr) {
        laser1->SetBeamTarget(position1);
        Release(laser1->StartState(LaserState::Firing, 0.0f));
    }
    if (isDouble && laser2 != nullptr) {
        laser2->SetBeamTarget(position2);
        Release(laser2->StartState(LaserState::Firing, 0.0f));
    }
    const platform::Vector3 origin = laserObject != nullptr ? laserObject->GetPosition() : platform::Vector3{};
    self->_laserPosition = origin;
    self->_rocket1 = self->CreateRocket(origin, position1, self->_rocketObject1);
    // Taken while the rocket still stands at the origin, before its slide.
    const float t1 = FlightTime(self->_rocket1, position1);
    if (isDouble) {
        self->_rocket2 = self->CreateRocket(origin, position2, self->_rocketObject2);
        if (self->_rocket2 != nullptr)
            Release(self->_rocket2->StartState(RocketState::Created, t1 + SecondRocketDelay));
    }
    // Yielded so that the flight starts after the rocket has formed.
    if (self->_rocket1 != nullptr) co_yield self->_rocket1->StartState(RocketState::Created, 0.0f);

    if ((self = Live(life)) == nullptr) co_return;
    if (self->_rocket1 != nullptr) {
        Release(self->_rocket1->StartState(RocketState::Flying, 0.0f));
        PrepareSlider(self->_rocket1);
        SlideRocket(self->_rocket1, position1);
    }
    // The flight time is added to the beam's results before the controller gets them, as the
    // pointer must not be used after the hand-over.
    beam1->DeltaTime += t1;
    self->_beamDelay1 = t1;
    // Stays equal to t1 if there is no second rocket, which makes the second landing wait zero.
    float t2 = t1;
    if (self->_rocket2 != nullptr && beam2 != nullptr) {
        self->_rocket2->QueueState(RocketState::Flying);
        PrepareSlider(self->_rocket2);
        // t2 ends up as the second landing time, counted from the first launch. With t1 0.4, a
        // flight of 0.6 and a launch gap of 0.2, the slide starts at 0.6 and t2 is 1.2, so the
        // last wait is 0.8.
        t2 = FlightTime(self->_rocket2, position2) + t1;
        beam2->DeltaTime += t2;
        self->_beamDelay2 = t2;
        t2 += SecondRocketDelay;
        // Both members must be set before the loop below starts, as DelayedSlideRocket reads them
        // at its beginning.
        self->_beamTargetPosition2 = position2;
        self->_delay2 = t1 + SecondRocketDelay;
        self->StartLoop(VoCoroutine([life] { return DelayedSlideRocket(life); }), SlideRocketLoopName, true);
    }
    // The results leave this state here: the member is emptied in the same step, so the destructor
    // does not dispose what the controller works on.
    self->_matchController =
        KoMatchController::Create(std::exchange(self->_matchingResults, nullptr), nullptr, self->_puzzleBoardView,
                                  self->_puzzleHudView, self->_controller, nullptr);
    co_yield VoYield::WaitForSeconds(t1);

    if ((self = Live(life)) == nullptr) co_return;
    // The impact has to start before ReturnRocket, which clears the pointer it is played on.
    LandBeam(laser1, self->_rocket1);
    self->ReturnRocket(self->_rocket1, self->_rocketObject1);
    // A square shared by both beams is cleaned up once, when the second one lands.
    if (!identical) CleanUpSquare(square1);
    if (isDouble) {
        co_yield VoYield::WaitForSeconds(t2 - t1);
        if ((self = Live(life)) == nullptr) co_return;
        LandBeam(laser2, self->_rocket2);
        self->ReturnRocket(self->_rocket2, self->_rocketObject2);
        CleanUpSquare(square2);
    }
    // Holds the state until the controller has played enough of the hits; without a controller the
    // turn goes on at once.
    for (;;) {
        if ((self = Live(life)) == nullptr) co_return;
        if (self->_matchController == nullptr || self->_matchController->IsReadyToAdvance()) break;
        co_yield VoYield::Continue();
    }
    co_yield VoStateYield::StartState(std::make_shared<KoStateDroppingPieces>());
}
