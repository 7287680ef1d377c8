#pragma once
// The powerup a large match earned is generated on its square while what
// stood there is matched away, then joins the board's grid; the drop
// follows. Without a single created powerup in the burst results the drop
// starts at once.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateCreatingBursts>(), burstResults);  // KoMoveResults*
//
// The state takes over burst results handed to it. Main thread only.

#include <any>
#include <memory>
#include <string>

#include "game/puzzle/states/KoStatePuzzleBase.h"

class KoMatchController;
class KoMoveResults;

class KoStateCreatingBursts final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "KoStateCreatingBursts";
    static constexpr const char* LoopName = "Creating Bursts";

    KoStateCreatingBursts();
    ~KoStateCreatingBursts() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    KoMatchController* MatchController() const noexcept { return _matchController.get(); }

private:
    static VoCoroutineSequence CreatingBursts(VoStateRef life);

    KoMoveResults* _burstResults = nullptr;
    std::shared_ptr<KoMatchController> _matchController;
};

// Disposes burst results once no match controller of the puzzle controller
// still reads them (a match's pieces fly to the new powerup after the match
// is ready to advance) and partController, which replays a part of them, has
// finished; at once without a controller, or once the process has begun to
// end (no frame runs again, and the loop runner may be gone with the statics
// that made it). Null is ignored.
void KoDisposeBurstResults(KoMoveResults* burstResults, const std::shared_ptr<KoPuzzleController>& controller,
                           const std::shared_ptr<KoMatchController>& partController = nullptr);
// Called by each state that holds burst results, before it holds any: from
// then on the end of the process is noticed before the world is torn down.
void KoWatchForProcessEnd();
