#pragma once
// The steps of the frame that live beside their own classes; only the frame
// driver and the world call them.

namespace platform::detail {

void SampleInput();            // Input: the key and pointer state of this frame
void DeliverPointerEvents();   // EventSystem: the queued pointer events
void DeliverPointerPresses();  // Physics: the pointer's presses of colliders
void StepCoroutines();         // Scheduler
void StepTimers();             // Scheduler
void Render();                 // particle systems, cameras' post-render callbacks
void StepAnimators();          // Animator: graphs, timeline players, state machines (order in Playables.h)

// FrameDriver: the hierarchy, the scenes or an active or enabled flag under a
// loaded scene is about to change. A start pass under way takes, while the
// hierarchy is still as it was when the pass began, the list of every
// component that was unstarted then, and goes on through that list.
void BeforeLifecycleChange();

// Back to nothing pending, for World::Reset.
void ResetScheduler() noexcept;
void ResetInput() noexcept;
void ResetPointerEvents() noexcept;
void ResetDrawLog() noexcept;
void ResetPhysics() noexcept;         // Physics2D
void ResetPhysicsQueries() noexcept;  // Physics: the user layer names, a press
void ResetAudio() noexcept;           // log, settings; the audio hook is added again
void ResetAnimation() noexcept;       // graphs, timeline players and animators known to the step

}  // namespace platform::detail
