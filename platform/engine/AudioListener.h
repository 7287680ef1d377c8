#pragma once
// The ear of the scene: sounds are heard where its object is. The headless
// engine only counts the live ones.

#include "platform/engine/Component.h"

namespace platform {

class AudioListener : public Component {
public:
    ~AudioListener() override;
    // Live, enabled listeners.
    static int GetCount() noexcept;
    // The one enabled last that is still live; null without one.
    static AudioListener* GetActive() noexcept;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
