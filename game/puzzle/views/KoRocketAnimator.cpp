#include "game/puzzle/views/KoRocketAnimator.h"

void KoRocketAnimator::DoAwake() {
    KoStateAnimator::DoAwake();
    VoSlider* slider = MasterSlider();
    if (!VoAssert::IsNotNull(slider, "Empty 'MasterSlider' field in inspector", {}, {}, {}, this)) return;
    // Constant speed unless a caller asks for easing.
    slider->SetEaseIn(false);
    slider->SetEaseOut(false);
}
