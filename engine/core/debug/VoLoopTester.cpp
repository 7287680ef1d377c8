/*
 * Runs the same counter in one of three loop styles, chosen by Type on awake: a plain update body,
 * a numbered switch body or a coroutine. Each style calls Count, which raises the counter and
 * shows it on the label, and then waits DelaySeconds. The loops hold only a weak reference to the
 * component and lock it anew on each run, so they end once it is gone.
 */
#include "engine/core/debug/VoLoopTester.h"

#include <stdexcept>
#include <string>

#include "engine/core/base/VoArgumentOutOfRangeException.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"

VoUIText* VoLoopTester::DisplayText() const {
    auto text = VoLockLive(DisplayTextComponent);
    VoAssert::IsNotNull(text.get(), "Missing display text.", {}, {}, {}, this);
    // The local lock ends on return, so the pointer does not keep the label alive: use it at once
    // and don't store it.
    return text.get();
}

void VoLoopTester::Reset() {
    DelaySeconds = 1.0f;
    platform::SceneObject* sceneObject = GetSceneObject();
    // Without a scene object the label reference is cleared.
    DisplayTextComponent = sceneObject != nullptr ? sceneObject->GetComponent<VoUIText>() : nullptr;
}

void VoLoopTester::DoValidate() {
    VoAssert::IsNotNull(VoLockLive(DisplayTextComponent).get(), "Missing display text.", {}, {}, {}, this);
    VoAssert::AssertRange(DelaySeconds, MinDelay, MaxDelay, {}, {}, {}, {}, this);
}

void VoLoopTester::Count() {
    ++_counter;
    // The counter goes up even when the label is missing; only the display is skipped.
    if (VoUIText* text = DisplayText()) text->SetText(std::to_string(_counter));
}

// Takes the reference by value: the sequence's frame must not point into the
// lambda that made it.
VoCoroutineSequence VoLoopTester::CountForever(std::weak_ptr<VoLoopTester> weak) {
    for (;;) {
        VoYieldInstruction* wait = nullptr;
        {
            // Not held across the suspension: the component may go meanwhile.
            auto self = VoLockLive(weak);
            if (!self) co_return;
            self->Count();
            // Read anew on each pass, so a changed delay takes effect from the next wait.
            wait = VoYield::WaitForSeconds(self->DelaySeconds);
        }
        co_yield wait;
    }
}

void VoLoopTester::DoAwake() {
    _counter = 0;
    // Capturing a shared pointer or a bare this instead would keep the component alive or leave
    // the loop with a dangling pointer.
    std::weak_ptr<VoLoopTester> weak = WeakSelf<VoLoopTester>();
    switch (Type) {
        case LoopType::Update:
            StartLoop(VoUpdateLoop([weak]() -> VoYieldInstruction* {
                          auto self = VoLockLive(weak);
                          // A null instruction is what the body returns when there is no component
                          // left to count on.
                          if (!self) return nullptr;
                          self->Count();
                          return VoYield::WaitForSeconds(self->DelaySeconds);
                      }),
                      "SimpleLoopExample", false, VoLoopPhase::Update);
            return;
        case LoopType::Switch:
            StartLoop(VoSwitchLoop([weak](int32_t caseNumber) -> VoYieldInstruction* {
                          auto self = VoLockLive(weak);
                          if (!self) return nullptr;
                          switch (caseNumber) {
                              // Case 0 counts and moves on to case 1, which asks for the delay
                              // together with the return to case 0: one count per round trip.
                              case 0: self->Count(); return VoYield::SwitchCase(1);
                              case 1: return VoYield::WaitForSeconds(self->DelaySeconds) + VoYield::SwitchCase(0);
                              default:
                                  throw std::runtime_error("Unexpected state=" + std::to_string(caseNumber) +
                                                           "; Context=" + VoDebug::ParamToString(self.get()));
                          }
                      }),
                      "SwitchLoopExample", false, VoLoopPhase::Update);
            return;
        case LoopType::Coroutine:
            StartLoop(VoCoroutine([weak] { return CountForever(weak); }), "CoroutineLoopExample", false,
                      VoLoopPhase::Update);
            return;
    }
    // Each named type has returned above, so this is reached only by a number outside the enum,
    // such as 3.
    throw VoArgumentOutOfRangeException("loopType", std::to_string(static_cast<int32_t>(Type)));
}
