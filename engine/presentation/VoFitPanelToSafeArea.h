#pragma once
// Fits a panel's anchors to the screen's safe area once, when it wakes; a
// designer may preview a phone's safe area on a screen of that phone's size.

#include <cstdint>

#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector2.h"

enum class SimulatedPhoneType : int32_t { None = 0, iPhoneX = 1, iPhoneXR = 2, iPhoneXS = 3, iPhoneXSMax = 4 };

class VoFitPanelToSafeArea : public VoComponent {
public:
    SimulatedPhoneType phoneToSimulate = SimulatedPhoneType::None;

    // Pixels from the lower left: x, y, width, height.
    platform::Rect _iPhoneXSafeArea{0.0f, 102.0f, 1125.0f, 2202.0f};
    platform::Rect _iPhoneXSSafeArea{0.0f, 102.0f, 1125.0f, 2202.0f};
    platform::Rect _iPhoneXRSafeArea{0.0f, 68.0f, 828.0f, 1636.0f};
    platform::Rect _iPhoneXSMaxSafeArea{0.0f, 102.0f, 1242.0f, 2454.0f};

    // The simulated phone's rectangle, or the screen's safe area.
    platform::Rect SafeArea() const;

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override {}

private:
    platform::Ref<platform::RectTransform> _rectTransform;
};
