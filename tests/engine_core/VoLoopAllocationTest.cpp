// Stepping loops in the steady state allocates nothing. Allocations are
// counted through the sanitizer allocator's hooks, which see every malloc
// (operator new included) without replacing the global operator new.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "LoopTestSupport.h"
#include "engine/core/loops/VoLoopController.h"
#include "engine/core/loops/VoYield.h"

// The weak declaration lets the program link without the sanitizer runtime; the address is then
// null and must be checked before the call.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*)) __attribute__((weak));

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

// Runs inside malloc, so it must not allocate itself; it touches nothing but two atomics.
void CountMalloc(const volatile void*, std::size_t) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
void IgnoreFree(const volatile void*) {}

bool InstallHooks() {
    // The static makes the installation happen once, and && keeps the call from going through a
    // null address.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                  __sanitizer_install_malloc_and_free_hooks(&CountMalloc, &IgnoreFree) != 0;
    return installed;
}

class LoopAllocationTest : public LoopFixture {};

TEST_F(LoopAllocationTest, ThousandLoopsOverHundredFramesAllocateNothing) {
    if (!InstallHooks()) GTEST_SKIP() << "needs the sanitizer allocator (Debug build)";

    VoLoopController controller("Steady", false);
    VoLoopController child("Child", false);
    // Frames are driven through the parent alone. Of the 1000 loops counted below, 750 are added
    // to controller and 250 to child.
    controller.AddChild(&child);
    for (int i = 0; i < 250; ++i) {
        controller.AddLoop(VoUpdateLoop([] { return VoYield::Continue(); }), "Update");
        controller.AddLoop(VoSwitchLoop([](int32_t caseNumber) -> VoYieldInstruction* {
                               if (caseNumber == 0) return VoYield::SwitchCase(1);
                               return VoYield::Continue();
                           }),
                           "Switch");
        controller.AddLoop(VoCoroutine([]() -> VoCoroutineSequence {
                               for (;;) co_yield VoYield::Continue();
                           }),
                           "Coroutine");
        child.AddLoop(VoUpdateLoop([] { return VoYield::WaitForSeconds(0.05f) + VoYield::Continue(); }), "Waits");
    }
    ASSERT_EQ(controller.CountWithChildren(), 1000);
    // Warm-up: the instruction pools reach their working size.
    for (int frame = 0; frame < 5; ++frame) Frame(controller, 0.02f);

    // The counter sees a plain new.
    g_counting = true;
    // Proves the hook is live: if it never fired, the zero expected below would mean nothing.
    auto probe = std::make_unique<int>(1);
    g_counting = false;
    ASSERT_GE(g_allocations.load(), 1);

    // Drops the probe's count so that only the 100 measured frames remain.
    g_allocations = 0;
    g_counting = true;
    for (int frame = 0; frame < 100; ++frame) Frame(controller, 0.02f);
    // Counting stops before the checks, so anything they allocate is left out.
    g_counting = false;

    EXPECT_EQ(g_allocations.load(), 0);
    // The loops must still be there, so the zero does not come from loops that ended early.
    EXPECT_EQ(controller.CountWithChildren(), 1000);
}

}  // namespace
