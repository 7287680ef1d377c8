#pragma once
// Pushes a panel out of the unsafe strip it reaches into, once, when it
// wakes: down by the whole top inset, or up by the whole bottom inset.

#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Ref.h"

class VoOffsetBySafeArea : public VoComponent {
public:
    // The safe strip of the phone the game was laid out for, in pixels.
    static constexpr int YMiniPhoneX = 102;
    static constexpr int YMaxiPhoneX = 2304;

    // Uses the constants above instead of the screen's safe area.
    bool _force = false;

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override {}

private:
    platform::Ref<platform::RectTransform> _rectTransform;
};
