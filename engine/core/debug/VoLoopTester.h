#pragma once
// Demonstration component: counts up on a text label, one count per delay,
// with one loop of the body kind chosen in the editor.

#include <cstdint>
#include <memory>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/scenes/VoComponent.h"
#include "engine/core/scenes/VoUIText.h"

class VoYieldInstruction;

class VoLoopTester : public VoComponent {
public:
    enum class LoopType : int32_t { Update = 0, Switch = 1, Coroutine = 2 };

    static constexpr float MinDelay = 1.0f;
    static constexpr float MaxDelay = 5.0f;

    // Editor fields.
    float DelaySeconds = 1.0f;
    std::weak_ptr<VoUIText> DisplayTextComponent;
    LoopType Type = LoopType::Update;

    // The display text, asserted present; null when missing.
    VoUIText* DisplayText() const;
    int32_t Counter() const noexcept { return _counter; }

    // Editor reset: one second, and the text label on the same object.
    void Reset();

protected:
    void DoValidate() override;
    // Throws VoArgumentOutOfRangeException for a loop type outside 0 to 2.
    void DoAwake() override;
    void DoStart() override {}

private:
    void Count();
    static VoCoroutineSequence CountForever(std::weak_ptr<VoLoopTester> weak);

    int32_t _counter = 0;
};
