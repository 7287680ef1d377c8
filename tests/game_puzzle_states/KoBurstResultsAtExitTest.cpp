// Burst results still read by a match controller when the process ends: the
// state that holds them dies with the world, during static destruction, after
// the loop runner's own statics are gone. They must be disposed there without
// reaching for (or making) a loop runner.

#include "KoPuzzleStatesTestSupport.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "game/puzzle/states/KoStateCreatingBursts.h"
#include "game/puzzle/views/KoMatchController.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Stands for a turn state left on the state machine: it holds the results
// until the world tears it down.
class KoHoldsBurstResults : public platform::Component {
public:
    ~KoHoldsBurstResults() override { KoDisposeBurstResults(std::exchange(Results, nullptr), Controller); }

    KoMoveResults* Results = nullptr;
    std::shared_ptr<KoPuzzleController> Controller;
};

class KoBurstResultsAtExitTest : public KoPuzzleStatesTest {};

TEST_F(KoBurstResultsAtExitTest, ResultsReadWhenTheProcessEndsAreDisposedWithoutALoopRunner) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The world is not torn down when the process ends, so what it holds is
    // never freed: only a use after free fails the run, not those leaks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    EXPECT_EXIT(
        {
            // A burst state is made before it holds results, as in play.
            std::make_shared<KoStateCreatingBursts>().reset();
            KoMoveResults* bursts =
                KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntryReason::CreatingBurst);
            std::shared_ptr<KoPuzzleController> controller = VoGlobals::Instance().Get<KoPuzzleController>();
            // A match controller still reading them, as one mid-animation is.
            KoMatchController::Create(nullptr, bursts, nullptr, nullptr, controller, nullptr);
            auto holder = platform::SceneObject::Create("Holder", &platform::World::GetPersistentScene())
                              ->AddComponent<KoHoldsBurstResults>();
            holder->Results = bursts;
            holder->Controller = controller;
            // Only the world holds them now (exit leaves locals alive).
            holder.reset();
            controller.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
