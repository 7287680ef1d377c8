// The match controller's rockets and impact pushes.

#include <cmath>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoSlider.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoMatchController.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoRocketAnimator.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Vector2.h"

namespace {

using Tag = KoGemPiece::Tag;
using ProjectileType = KoMatchController::ProjectileType;
using RocketState = KoRocketAnimator::AnimationState;

// Rocket start, end, impact and blocked times are absolute values compared against this clock, not
// durations.
float Now() noexcept { return static_cast<float>(platform::Time::GetTime()); }
void Unwaited(VoYieldRef<> wait) { VoYieldInstruction::DisposeChain(wait.Get()); }

// Tells the four straight rockets from other projectiles, which QueueRockets flies at half the
// speed.
bool IsRocket(ProjectileType direction) {
    return direction == ProjectileType::RocketUp || direction == ProjectileType::RocketDown ||
           direction == ProjectileType::RocketLeft || direction == ProjectileType::RocketRight;
}

// The cell next to (1, 1) in the direction; rows grow downward.
VoPointInt2d NeighbourOfOneOne(ProjectileType direction) {
    // Starting from (1, 1) keeps all four neighbours at coordinates of zero or more. The default
    // serves RocketLeft and any direction not listed.
    switch (direction) {
        case ProjectileType::RocketUp: return {1, 0};
        case ProjectileType::RocketDown: return {1, 2};
        case ProjectileType::RocketRight: return {2, 1};
        default: return {0, 1};
    }
}

// What the burst loop needs of its destroyed result, copied at its start so
// the loop never reads the tree after it has been released.
struct BurstArguments {
    float delay = 0.0f;
    VoPointInt3d centre;
    // The combined flag matters only together with areaBurst, where it changes or removes the area
    // push.
    bool areaBurst = false, combined = false, rocketBurst = false;
    // Directions and offsets are parallel lists, cut to the same length when filled, so one index
    // is valid in both.
    std::vector<ProjectileType> directions;
    std::vector<VoPointInt3d> offsets;
};

// Board step (dx, dy) on screen, y up.
platform::Vector2 ScreenStepOf(int dx, int dy) { return {static_cast<float>(dx), static_cast<float>(-dy)}; }

}  // namespace

// ---- rockets ----

void KoMatchController::QueueRockets(KoMoveResultsGemPieceDestroyed* destroyed, float delay) {
    if (destroyed == nullptr) return;
    const KoGemPiece* piece = destroyed->DestroyedGemPiece();
    // Every burst except a superwild pushes its surroundings. This happens before the direction
    // check below, so an area burst that launches no projectiles still pushes.
    if (piece != nullptr && piece->HasTag(Tag::Burst) && !piece->HasTag(Tag::Superwild)) {
        // RunBurstPhysics takes no arguments and its loop reads these two members, so both must be
        // set before the call.
        _burstPhysicsDelay = delay;
        _burstPhysicsResults = destroyed;
        RunBurstPhysics();
    }
    if (!destroyed->BurstDirections) return;
    KoBoardView* board = _puzzleBoardView.Get();
    auto controller = _controller.lock();
    if (board == nullptr || controller == nullptr || controller->Logic == nullptr) return;
    const std::vector<ProjectileType>& directions = *destroyed->BurstDirections;
    for (std::size_t k = 0; k < directions.size(); ++k) {
        // Ids, directions and offsets belong together by index. An entry lacking an id or offset
        // is reported and skipped, and the remaining projectiles still launch.
        const bool hasId = destroyed->BurstIDs && k < destroyed->BurstIDs->size();
        const bool hasOffset = destroyed->BurstOriginOffsets && k < destroyed->BurstOriginOffsets->size();
        if (!VoAssert::IsTrue(hasId && hasOffset, "A projectile without an id or an origin offset.")) continue;
        const int id = (*destroyed->BurstIDs)[k];
        const ProjectileType direction = directions[k];
        const VoPointInt3d origin = destroyed->FinalPosition + (*destroyed->BurstOriginOffsets)[k];
        // A burst at the edge can have an origin outside the board; that projectile is dropped
        // before anything is spawned for it.
        if (!controller->Logic->Board().IsPointOnBoard(origin)) continue;
        KoRocketAnimator* rocket = board->SpawnRocket(id, direction);
        if (rocket == nullptr) continue;
        // The position must be set before the destination is computed, since the destination is
        // measured from it.
        rocket->GetSceneObject()->SetPosition(board->GetAlignerForPoint(origin));
        const float speed = IsRocket(direction) ? 20.0f : 10.0f;
        if (VoSlider* slider = rocket->MasterSlider()) {
            // Easing is switched off so that the rocket moves at constant speed and its flight
            // matches the end time computed from distance and speed.
            slider->SlideSpeed = speed;
            slider->SetEaseIn(false);
            slider->SetEaseOut(false);
        }
        // Taking the difference between two cell positions gives the direction as the board lays
        // it out on screen, including the flip between downward rows and upward y. Normalizing
        // removes the cell size, so TravelDistance alone sets the length.
        const platform::Vector3 unit =
            (board->GetAlignerForPoint(NeighbourOfOneOne(direction)) - board->GetAlignerForPoint(VoPointInt2d(1, 1)))
                .Normalized();
        const platform::Vector3 destination = rocket->GetSceneObject()->GetPosition() + unit * rocket->TravelDistance;
        Unwaited(rocket->StartState(RocketState::Created, delay));
        const float start = Now() + delay;
        // With a travel distance of 10 and a delay of 0.2, a rocket at speed 20 ends 0.7 seconds
        // from now, and another projectile at speed 10 ends after 1.2 seconds.
        const float end = start + rocket->TravelDistance / speed;
        // A record may already exist under this id. It is then updated field by field rather than
        // replaced, which keeps its impact times, blocked time and state.
        auto found = _activeRockets.find(id);
        if (found != _activeRockets.end()) {
            RocketData& record = found->second;
            record.Animator = std::static_pointer_cast<KoRocketAnimator>(rocket->shared_from_this());
            record.StartTime = start;
            record.EndTime = end;
            record.Destination = destination;
            record.ProjectileType = direction;
        } else {
            _activeRockets.emplace(id, RocketData(rocket, start, end, destination, direction));
        }
    }
}

// Moves each rocket through Spawning and Travelling, and through PlayingBlockedAnimation if it is
// blocked. The state checks run in sequence, so a rocket can start and be handled as travelling
// within one call. Rockets still in progress hold the flags.
void KoMatchController::AdvanceRockets(Flags& flags) {
    KoBoardView* board = _puzzleBoardView.Get();
    const float now = Now();
    // The ids are copied first because entries are erased from the map during the walk.
    std::vector<int> keys;
    keys.reserve(_activeRockets.size());
    for (const auto& entry : _activeRockets) keys.push_back(entry.first);
    for (int id : keys) {
        auto found = _activeRockets.find(id);
        if (found == _activeRockets.end()) continue;
        RocketData& record = found->second;
        // A record whose animator was never set is still waiting for QueueRockets to supply the
        // rocket, so it is kept. This differs from the null rocket below, whose record is erased.
        if (!record.Animator.IsSet()) continue;
        KoRocketAnimator* rocket = record.Animator.Get();
        // Erasing ends the life of the record reference as well, so nothing may use the record
        // after this call. The entry goes even when there is no board left to destroy the rocket
        // on.
        auto finish = [&] {
            if (board != nullptr) board->DestroyRocket(id);
            _activeRockets.erase(found);
        };
        // A rocket that is gone (its view torn down) has nothing left to show.
        if (rocket == nullptr) {
            _activeRockets.erase(found);
            continue;
        }
        if (record.CurrentState == RocketData::State::Spawning) {
            if (now >= record.StartTime) {
                record.CurrentState = RocketData::State::Travelling;
                // The slide begins only once the start time is reached, so a delayed rocket stays
                // at its origin until then.
                if (VoSlider* slider = rocket->MasterSlider())
                    slider->SlideTo(platform::Vector2{record.Destination.x, record.Destination.y});
                Unwaited(rocket->StartState(RocketState::Flying, 0.0f));
            } else {
                // A rocket still waiting holds the same flags as one in flight.
                flags.Hold(true, true, false);
                continue;
            }
        }
        if (record.CurrentState == RocketData::State::Travelling) {
            // The end is tested first, so impacts still pending at that moment are not played.
            if (now >= record.EndTime) {
                finish();
                continue;
            }
            // Only the front entry is tested and at most one impact is played per call, so the
            // times must be in ascending order. If two are due at once, the second plays on the
            // next call.
            if (!record.ImpactTimes.empty() && now >= record.ImpactTimes.front()) {
                record.ImpactTimes.erase(record.ImpactTimes.begin());
                Unwaited(rocket->StartState(RocketState::Impact, 0.0f));
                // Flying is queued behind the impact so that the rocket returns to its flight
                // animation afterwards.
                rocket->QueueState(RocketState::Flying);
                flags.Hold(true, true, false);
            } else if (record.BlockedTime > 0.0f && now >= record.BlockedTime) {
                // A blocked time of zero or less means the rocket is not blocked. An impact that
                // is due goes first, and the block is then handled on a later call.
                Unwaited(rocket->StartState(RocketState::Blocked, 0.0f));
                if (VoSlider* slider = rocket->MasterSlider()) slider->StopSliding();
                // Leaving Travelling also takes the rocket out of reach of its end time; from here
                // the animation decides when it is finished.
                record.CurrentState = RocketData::State::PlayingBlockedAnimation;
            } else {
                flags.Hold(true, true, false);
            }
        }
        // Reached in the same call that blocked the rocket, so the flags are held without a gap.
        // The hold here is narrower than in flight, with the second argument false.
        if (record.CurrentState == RocketData::State::PlayingBlockedAnimation) {
            if (rocket->IsAnimating())
                flags.Hold(true, false, false);
            else
                finish();
        }
    }
}

// ---- impact physics ----

void KoMatchController::PushView(VoPointInt3d position, float x, float y, int category) const {
    // Positions off the board and cells without a view are ignored, which lets the impact loops
    // push neighbours without checking the edges themselves. The category must be the integer
    // value of a KoForceCategory.
    KoBoardView* board = _puzzleBoardView.Get();
    auto controller = _controller.lock();
    if (board == nullptr || controller == nullptr || controller->Logic == nullptr) return;
    if (!controller->Logic->Board().IsPointOnBoard(position)) return;
    if (KoGemGroupView* view = board->GetViewForPosition(position))
        view->ApplyForce(platform::Vector2{x, y}, static_cast<KoForceCategory>(category));
}

// The lambda holds a shared pointer, so the controller outlives the loop; it must itself be owned
// by a shared pointer for this to work.
void KoMatchController::RunBurstPhysics() {
    VoMasterLoopRunner::Instance().StartLoop(
        VoCoroutine([self = shared_from_this()] { return BurstPhysicsLoop(self); }), BurstPhysicsLoopName, true,
        VoLoopPhase::Update);
}

// Pushes the views around a burst after its delay. Everything taken from the members and the
// result is copied before the first yield, because a later burst can overwrite the members during
// the wait.
VoCoroutineSequence KoMatchController::BurstPhysicsLoop(std::shared_ptr<KoMatchController> self) {
    BurstArguments burst;
    burst.delay = self->_burstPhysicsDelay;
    const KoMoveResultsGemPieceDestroyed* event = self->_burstPhysicsResults;
    if (!VoAssert::IsNotNull(event, "Burst physics without a destroyed result.")) co_return;
    const KoGemPiece* piece = event->DestroyedGemPiece();
    burst.centre = event->FinalPosition;
    burst.areaBurst = piece != nullptr && piece->HasTag(Tag::ABurst);
    burst.combined = piece != nullptr && piece->HasTag(Tag::CombinedBurst);
    burst.rocketBurst = piece != nullptr && (piece->HasTag(Tag::HBurst) || piece->HasTag(Tag::VBurst));
    if (event->BurstDirections && event->BurstOriginOffsets) {
        // Cutting both lists to the shorter length keeps them parallel: three directions with two
        // offsets leave two pairs.
        const std::size_t count = std::min(event->BurstDirections->size(), event->BurstOriginOffsets->size());
        burst.directions.assign(event->BurstDirections->begin(),
                                event->BurstDirections->begin() + static_cast<long>(count));
        burst.offsets.assign(event->BurstOriginOffsets->begin(),
                             event->BurstOriginOffsets->begin() + static_cast<long>(count));
    }
    co_yield VoYield::WaitForSeconds(burst.delay);

    // Looked up after the wait rather than before it, since the board view or the controller may
    // have gone in the meantime.
    KoBoardView* board = self->_puzzleBoardView.Get();
    auto controller = self->_controller.lock();
    if (board == nullptr || controller == nullptr || controller->Logic == nullptr) co_return;
    const KoBoard& rules = controller->Logic->Board();
    // A plain area burst pushes with factor 1 and a combined one with 1.5. An area burst combined
    // with a rocket stays at 0, so it skips the area push and leaves the work to the rocket part
    // below.
    float factor = 0.0f;
    if (burst.areaBurst) {
        if (!burst.combined)
            factor = 1.0f;
        else if (!burst.rocketBurst)
            factor = 1.5f;
    }
    if (factor > 0.0f) {
        const platform::Vector3 centre = board->GetAlignerForPoint(burst.centre);
        for (int dx = -3; dx <= 3; ++dx) {
            // Limits the cells to a diamond where the horizontal and vertical distances add up to
            // at most 3. At dx = 2 the reach is 1, so dy runs from -1 to 1. Without the centre
            // this gives 24 cells.
            const int reach = 3 - std::abs(dx);
            for (int dy = -reach; dy <= reach; ++dy) {
                const VoPointInt3d q(burst.centre.X + dx, burst.centre.Y + dy, 0);
                if (!rules.IsPointOnBoard(q) || (dx == 0 && dy == 0)) continue;
                KoGemGroupView* view = board->GetViewForPosition(q);
                if (view == nullptr) continue;
                // Distances 1 and 2 form the inner 12 cells, pushed as direct; the 12 cells at
                // distance 3 form the rim and are pushed as indirect.
                const bool inner = std::abs(dx) + std::abs(dy) < 3;
                if (inner) {
                    bool beingDestroyed = false;
                    // An inner cell whose piece has a destroyed event among the current matches is
                    // left alone. Rim cells are pushed without this search.
                    for (const MatchProgressData& record : self->_allMatches)
                        beingDestroyed = beingDestroyed || (record.DestroyedEvent != nullptr &&
                                                            record.DestroyedEvent->FinalPosition == q);
                    if (beingDestroyed) continue;
                }
                // The normalized vector gives every cell the same strength whatever its distance;
                // only the direction and the category vary.
                const platform::Vector3 away = (board->GetAlignerForPoint(q) - centre).Normalized();
                const float scale = PhysicsPowerScale * PhysicsAreaScale * factor;
                view->ApplyForce(platform::Vector2{away.x * scale, away.y * scale},
                                 inner ? KoForceCategory::Direct : KoForceCategory::Indirect);
            }
        }
    }
    // The delay is 0 because this loop has already waited. The direct push is skipped, so each
    // origin cell itself stays still and only the cells beside it are moved.
    if (burst.rocketBurst) {
        for (std::size_t k = 0; k < burst.directions.size(); ++k)
            self->RunRocketImpactPhysics(burst.directions[k], burst.centre + burst.offsets[k], 0.0f, true);
    }
}

// Starts the push for one rocket passing or striking a cell. The arguments travel to
// RocketImpactLoop through members, so all four are set before the loop starts. A projectile of
// type Other pushes nothing.
void KoMatchController::RunRocketImpactPhysics(ProjectileType direction, VoPointInt3d position, float delay,
                                               bool skipDirectForce) {
    if (direction == ProjectileType::Other) return;
    _rocketImpactDirection = direction;
    _rocketImpactPosition = position;
    _rocketImpactDelay = delay;
    _rocketSkipDirectForce = skipDirectForce;
    VoMasterLoopRunner::Instance().StartLoop(
        VoCoroutine([self = shared_from_this()] { return RocketImpactLoop(self); }), RocketImpactLoopName, true,
        VoLoopPhase::Update);
}

VoCoroutineSequence KoMatchController::RocketImpactLoop(std::shared_ptr<KoMatchController> self) {
    // Copied before the wait, because the next impact reuses the same members.
    const ProjectileType direction = self->_rocketImpactDirection;
    const VoPointInt3d p = self->_rocketImpactPosition;
    const float delay = self->_rocketImpactDelay;
    const bool skipDirect = self->_rocketSkipDirectForce;
    co_yield VoYield::WaitForSeconds(delay);

    constexpr float direct = PhysicsPowerScale * PhysicsRocketDirectScale;
    constexpr float indirect = PhysicsPowerScale * PhysicsRocketIndirectScale;
    const int directCategory = static_cast<int>(KoForceCategory::Direct);
    const int indirectCategory = static_cast<int>(KoForceCategory::Indirect);
    if (!skipDirect) {
        // Screen direction with y up, so RocketUp is positive y although board rows grow downward.
        // The struck cell is pushed along the flight.
        platform::Vector2 unit;
        switch (direction) {
            case ProjectileType::RocketUp: unit = {0.0f, 1.0f}; break;
            case ProjectileType::RocketDown: unit = {0.0f, -1.0f}; break;
            case ProjectileType::RocketLeft: unit = {-1.0f, 0.0f}; break;
            case ProjectileType::RocketRight: unit = {1.0f, 0.0f}; break;
            default: break;
        }
        self->PushView(p, unit.x * direct, unit.y * direct, directCategory);
    }
    // The two cells beside the flight path are pushed away from it. For a vertical rocket at (4,
    // 5), the view at (3, 5) goes left and the one at (5, 5) goes right.
    if (direction == ProjectileType::RocketUp || direction == ProjectileType::RocketDown) {
        self->PushView(VoPointInt3d(p.X - 1, p.Y, p.Z), -indirect, 0.0f, indirectCategory);
        self->PushView(VoPointInt3d(p.X + 1, p.Y, p.Z), indirect, 0.0f, indirectCategory);
    } else if (direction == ProjectileType::RocketLeft || direction == ProjectileType::RocketRight) {
        // For a horizontal rocket at (4, 5), row 4 lies above on screen and is pushed up with
        // positive y, while row 6 is pushed down.
        self->PushView(VoPointInt3d(p.X, p.Y - 1, p.Z), 0.0f, indirect, indirectCategory);
        self->PushView(VoPointInt3d(p.X, p.Y + 1, p.Z), 0.0f, -indirect, indirectCategory);
    }
}

// Pushes the eight cells around the struck one outward and leaves the struck cell itself alone.
// Position and delay reach the loop through members, as for rockets.
void KoMatchController::RunLaserImpactPhysics(VoPointInt3d position, float delay) {
    _laserImpactPosition = position;
    _laserImpactDelay = delay;
    VoMasterLoopRunner::Instance().StartLoop(VoCoroutine([self = shared_from_this()] { return LaserImpactLoop(self); }),
                                             LaserImpactLoopName, true, VoLoopPhase::Update);
}

VoCoroutineSequence KoMatchController::LaserImpactLoop(std::shared_ptr<KoMatchController> self) {
    // Both values are copied before the wait so that a later laser impact cannot change them.
    const VoPointInt3d p = self->_laserImpactPosition;
    const float delay = self->_laserImpactDelay;
    co_yield VoYield::WaitForSeconds(delay);

    const int indirect = static_cast<int>(KoForceCategory::Indirect);
    constexpr float side = PhysicsPowerScale * PhysicsLaserScale;
    // The half applies to each axis. A corner moves along both, so its total push is about 0.71 of
    // a side's.
    constexpr float corner = side * 0.5f;
    static constexpr std::pair<int, int> sides[] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
    static constexpr std::pair<int, int> corners[] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    // The pairs are board steps. For {0, 1}, the cell in the row below, the screen step is (0,
    // -1), so the view is pushed down and away from the impact.
    for (auto [dx, dy] : sides) {
        const platform::Vector2 step = ScreenStepOf(dx, dy);
        self->PushView(VoPointInt3d(p.X + dx, p.Y + dy, p.Z), step.x * side, step.y * side, indirect);
    }
    for (auto [dx, dy] : corners) {
        const platform::Vector2 step = ScreenStepOf(dx, dy);
        self->PushView(VoPointInt3d(p.X + dx, p.Y + dy, p.Z), step.x * corner, step.y * corner, indirect);
    }
}
