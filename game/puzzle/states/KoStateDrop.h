#pragma once
// The drop after every step that opens gaps: the rules let groups fall and
// refill the board, and their flat list of timed steps is replayed here.
// Steps of one group that continue each other join into one slide; each
// slide is timed to land when its last step ends, even when its frame comes
// late; a landing plays the cleanup of its direction and puts the view back
// into the grid. New pieces fall in from above or grow out of their maker.
// A goal's recount among the steps is shown on its goal item once the
// pieces have landed. Matching at the bottom follows.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateDroppingPieces>());
//
// Main thread only.

#include <any>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"

class KoGemGroup;
class KoGemGroupView;
class KoMoveResults;

class KoStateDroppingPieces : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "KoStateDroppingPieces";
    static constexpr const char* LoopName = "Drop Gems";
    // The drop speed of created pieces, world units per second.
    static constexpr float CreationSpeed = 10.0f;
    // A slide whose landing time has passed still takes this long.
    static constexpr float ShortestSlideTime = 0.0001f;

    // One entry of the drop's event queue: a slide (with actions) or a landing.
    struct TimingEvent {
        float Time = 0.0f;
        float EndTime = 0.0f;
        const KoGemGroup* Gem = nullptr;
        KoGemGroupView* GemView = nullptr;
        KoMoveResults* FirstActionToAnimate = nullptr;
        KoMoveResults* LastActionToAnimate = nullptr;
        bool Diagonal = false;
        bool Left = false;
        bool WasReadyForCombo = false;
        bool MakerStart = false;
        bool MakerStop = false;
    };

    KoStateDroppingPieces();
    ~KoStateDroppingPieces() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    // A quit confirmed while the player can play again first clears the
    // drop's views that are out of the grid and returns them to their pool.
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    // Switches the ready-for-combo display on, leaving pieces already ready
    // alone; its wait.
    virtual VoYieldRef<> ActivateReadyForCombo();
    // The state after the drop: matching at the bottom.
    virtual VoYieldRef<> NextState();

    // The landing time of one step: its travel between the aligners at its
    // speed after its start from the root; 0 without geometry. A speed that
    // is not positive gives no travel time (logged).
    float GetEndTime(const KoMoveResults* step) const;
    // The queue index of the slide the step continues, or -1.
    int GetIndexOfPredecessorEvent(const std::vector<TimingEvent>& queue, const KoMoveResults* step) const;
    // Some event of the queue moves that view.
    static bool GetDroppingStatus(const KoGemGroupView* view, const std::vector<TimingEvent>& queue);
    // Plays the ready-for-combo cleanup on every ready piece that lost its
    // last tappable neighbour; a view of the queue (on its way) counts as the
    // group of its first event and pairs only with views on their way too.
    VoYieldRef<> DeactivateReadyForCombo(const std::vector<TimingEvent>& queue);
    // The queue of the drop's steps, joined into slides, with the maker flags.
    std::vector<TimingEvent> BuildEventQueue();

    const std::vector<TimingEvent>& Events() const noexcept { return _events; }
    // The slides started and landings played so far, for tests and logs.
    int SlidesStarted() const noexcept { return _slidesStarted; }
    int Landings() const noexcept { return _landings; }
    // The slide time and speed of the last slide started.
    float LastSlideTime() const noexcept { return _lastSlideTime; }
    float LastSlideSpeed() const noexcept { return _lastSlideSpeed; }

protected:
    explicit KoStateDroppingPieces(std::string_view name);
    // The drop's result tree, now the state's: the rules' drop.
    virtual KoMoveResults* TakeDropResults();

private:
    struct Geometry {
        VoPointInt3d Start;
        VoPointInt3d End;
        float Speed = 0.0f;
    };
    static bool GeometryOf(const KoMoveResults* step, Geometry& geometry);
    static VoPointInt3d DirectionOf(const Geometry& geometry);
    static VoCoroutineSequence DropGems(VoStateRef life);
    void ProcessSlide(std::size_t index, float elapsed, VoYieldRef<>& completelyDoneSliding);
    void ProcessLanding(const TimingEvent& event);
    void ShowGoalProgress();
    void Remember(KoGemGroupView* view, const KoGemGroup* group);

    KoMoveResults* _dropResults = nullptr;
    std::set<KoGemGroupView*> _detachedViews;
    // The group each of those views shows.
    std::map<KoGemGroupView*, const KoGemGroup*> _groupOfView;
    std::vector<TimingEvent> _events;
    // The drop's goal-progress results (the tree's), shown after the landings.
    std::vector<const KoMoveResults*> _goalProgress;
    int _slidesStarted = 0;
    int _landings = 0;
    float _lastSlideTime = 0.0f;
    float _lastSlideSpeed = 0.0f;
};
