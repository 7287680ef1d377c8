#pragma once
// A particle system whose particles are plain data: tests and effect code
// read them, change them and write them back. It advances in the frame's
// render step by the scaled delta: particles age and move by their velocity,
// and die when their remaining lifetime runs out. A system that does not loop
// stops once its duration is over and its last particle has died.

#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

namespace platform {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
    float startSize = 1.0f;
    Color startColor;
};

class ParticleSystem : public Component {
public:
    ~ParticleSystem() override;
    bool IsPlaying() const noexcept { return _playing; }
    // From the start of the duration; a playing system goes on.
    void Play() noexcept;
    // Stops emitting and playing; the particles are kept unless cleared.
    void Stop(bool clear = false) noexcept;
    void Clear() noexcept { _particles.clear(); }
    // Seconds since Play.
    float GetTime() const noexcept { return _time; }

    float GetDuration() const noexcept { return _duration; }
    void SetDuration(float seconds) noexcept { _duration = seconds; }
    bool GetLoop() const noexcept { return _loop; }
    void SetLoop(bool loop) noexcept { _loop = loop; }
    // Plays when it is first enabled.
    bool GetPlayOnAwake() const noexcept { return _playOnAwake; }
    void SetPlayOnAwake(bool play) noexcept { _playOnAwake = play; }

    void Emit(const Particle& particle) { _particles.push_back(particle); }
    int GetParticleCount() const noexcept { return static_cast<int>(_particles.size()); }
    // Fills buffer with the live particles (resized to their count); returns the count.
    int GetParticles(std::vector<Particle>& buffer) const;
    // The first count particles of the buffer replace the live ones.
    void SetParticles(const std::vector<Particle>& buffer, int count);

    // One simulation step of dt seconds (the render step calls it).
    void Simulate(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Particle> _particles;
    float _time = 0.0f;
    float _duration = 5.0f;
    bool _loop = false;
    bool _playOnAwake = true;
    bool _playing = false;
    bool _playedOnAwake = false;
};

}  // namespace platform
