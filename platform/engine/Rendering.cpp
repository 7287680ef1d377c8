// Materials, renderers, render settings, cameras, particle systems, the draw
// log and the frame's render step.

#include <algorithm>
#include <stdexcept>

#include "platform/engine/AnimationClock.h"
#include "platform/engine/Camera.h"
#include "platform/engine/DrawLog.h"
#include "platform/engine/FrameSteps.h"
#include "platform/engine/GlmBridge.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace platform {

using glmbridge::FromGlm;
using glmbridge::ToGlm;

namespace {

// The state shared by the classes below. Cameras and particle systems register themselves here
// while enabled, and the GL calls build up draw commands here that are tagged with the camera and
// material current at the time.
struct RenderState {
    Color sky = RenderSettings::DefaultSky;
    Color equator = RenderSettings::DefaultEquator;
    Color ground = RenderSettings::DefaultGround;
    int ambientWrites = 0;

    // Raw pointers that own nothing: OnDisable and the destructor both remove the entry, so a dead
    // object is not left behind.
    std::vector<Camera*> cameras;            // live, in enabling order
    std::vector<ParticleSystem*> particles;  // live

    std::vector<DrawCommand> drawLog;
    std::string currentCamera;
    std::string currentMaterial;
    Color glColor;
    // Counts open PushMatrix calls only; no matrices are stored.
    int matrixDepth = 0;
    bool orthographic = false;
    bool drawing = false;
    // The command being filled between Begin and End; it reaches the log only at End.
    DrawCommand pending;
};

// Never destroyed: cameras and particle systems that statics still hold at
// exit leave its lists in their destructors.
RenderState& State() {
    static RenderState* const state = new RenderState();
    return *state;
}

}  // namespace

// Material and renderers.

std::shared_ptr<Material> Material::Clone(std::string name) const {
    // Values are copied one by one, so a field added to Material must be added here too or clones
    // will lose it.
    auto copy = std::make_shared<Material>(std::move(name));
    copy->_color = _color;
    copy->_mainTextureOffset = _mainTextureOffset;
    return copy;
}

bool Material::SetPass(int pass) const {
    // Only pass 0 exists. Any other number leaves the current material as it was.
    if (pass != 0) return false;
    State().currentMaterial = GetName();
    return true;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _sharedMaterial = std::move(material);
    // The next GetMaterial then copies the new shared material. A reference taken earlier from
    // GetMaterial no longer refers to this renderer's material.
    _ownMaterial.reset();
}

Material& Renderer::GetMaterial() {
    // The copy is made once, so later edits to the shared material do not show up in it.
    if (!_ownMaterial) {
        _ownMaterial = _sharedMaterial ? _sharedMaterial->Clone(_sharedMaterial->GetName() + " (Instance)")
                                       : std::make_shared<Material>("Default-Material (Instance)");
    }
    return *_ownMaterial;
}

// A negative count becomes 0; cast straight to size_t it would ask for a huge vector. Points below
// the new count keep their values.
void LineRenderer::SetPositionCount(int count) { _positions.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vector3 position) noexcept {
    if (index >= 0 && index < GetPositionCount()) _positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const noexcept {
    return index >= 0 && index < GetPositionCount() ? _positions[static_cast<size_t>(index)] : Vector3::Zero();
}

// Render settings.

Color RenderSettings::GetAmbientSkyColor() noexcept { return State().sky; }
Color RenderSettings::GetAmbientEquatorColor() noexcept { return State().equator; }
Color RenderSettings::GetAmbientGroundColor() noexcept { return State().ground; }
void RenderSettings::SetAmbientSkyColor(Color color) noexcept {
    State().sky = color;
    ++State().ambientWrites;
}
void RenderSettings::SetAmbientEquatorColor(Color color) noexcept {
    State().equator = color;
    ++State().ambientWrites;
}
void RenderSettings::SetAmbientGroundColor(Color color) noexcept {
    State().ground = color;
    ++State().ambientWrites;
}
int RenderSettings::GetAmbientWriteCount() noexcept { return State().ambientWrites; }
void RenderSettings::Reset() noexcept {
    RenderState& state = State();
    state.sky = DefaultSky;
    state.equator = DefaultEquator;
    state.ground = DefaultGround;
    state.ambientWrites = 0;
}

// Camera.

float Camera::GetAspect() const noexcept {
    return static_cast<float>(Screen::GetWidth()) / static_cast<float>(Screen::GetHeight());
}

Rect Camera::GetPixelRect() const noexcept {
    return Rect{0.0f, 0.0f, static_cast<float>(Screen::GetWidth()), static_cast<float>(Screen::GetHeight())};
}

namespace {

// World point in the camera's own frame: position and rotation only, scale ignored.
glm::vec3 ToCameraSpace(const Camera& camera, Vector3 world) {
    const SceneObject* object = camera.GetSceneObject();
    if (object == nullptr) return ToGlm(world);
    // The position is subtracted before the rotation is undone; the other order would turn the
    // world origin instead of the offset from the camera.
    return glm::inverse(ToGlm(object->GetRotation())) * (ToGlm(world) - ToGlm(object->GetPosition()));
}

}  // namespace

Vector3 Camera::WorldToViewportPoint(Vector3 world) const noexcept {
    const glm::vec3 local = ToCameraSpace(*this, world);
    const float halfHeight = _orthographicSize;
    const float halfWidth = _orthographicSize * GetAspect();
    // A zero size would divide by zero below, so every point maps to the centre of the view.
    if (halfHeight == 0.0f) return {0.5f, 0.5f, local.z};
    // The orthographic size is half the view height. With size 5 and aspect 2 the half width is
    // 10, so a point 5 to the right lands at 5 / 20 + 0.5 = 0.75. The third value is the depth
    // along the camera's z axis.
    return {local.x / (2.0f * halfWidth) + 0.5f, local.y / (2.0f * halfHeight) + 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const noexcept {
    const Vector3 viewport = WorldToViewportPoint(world);
    const Rect pixels = GetPixelRect();
    return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const noexcept {
    const Rect pixels = GetPixelRect();
    const float halfHeight = _orthographicSize;
    const float halfWidth = _orthographicSize * GetAspect();
    // Runs WorldToScreenPoint backwards: on a 1000-pixel-wide screen with half width 10, x = 750
    // gives (0.75 - 0.5) * 20 = 5. The z passed in is taken as depth in front of the camera.
    const glm::vec3 local{((screen.x - pixels.x) / pixels.width - 0.5f) * 2.0f * halfWidth,
                          ((screen.y - pixels.y) / pixels.height - 0.5f) * 2.0f * halfHeight, screen.z};
    const SceneObject* object = GetSceneObject();
    if (object == nullptr) return FromGlm(local);
    return FromGlm(ToGlm(object->GetPosition()) + ToGlm(object->GetRotation()) * local);
}

// Torn down without callbacks (at exit), a camera still leaves the list.
Camera::~Camera() { std::erase(State().cameras, this); }
void Camera::OnEnable() { State().cameras.push_back(this); }
void Camera::OnDisable() { std::erase(State().cameras, this); }

Camera* Camera::GetMain() noexcept {
    // Takes the first match in list order, and Render reorders that list by depth, so with several
    // main cameras the answer can change after a frame. Disabled cameras are not in the list.
    for (Camera* camera : State().cameras)
        if (camera->_main) return camera;
    return nullptr;
}

std::vector<Camera*> Camera::GetAllCameras() {
    std::vector<Camera*> cameras = State().cameras;
    // Sorts a copy, so the shared list keeps its order and the caller may enable or disable
    // cameras while walking the result.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->_depth < b->_depth; });
    return cameras;
}

// Particle system.

void ParticleSystem::Play() noexcept {
    // Playing again while already playing does not restart the clock; only a stopped system starts
    // from zero.
    if (!_playing) _time = 0.0f;
    _playing = true;
}

void ParticleSystem::Stop(bool clear) noexcept {
    // Without clear, the remaining particles keep moving and ageing in Simulate until their
    // lifetimes run out.
    _playing = false;
    if (clear) Clear();
}

int ParticleSystem::GetParticles(std::vector<Particle>& buffer) const {
    buffer.assign(_particles.begin(), _particles.end());
    return GetParticleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& buffer, int count) {
    // Bounded by both the buffer and the count: 10 asked from a buffer of 4 stores 4, and a
    // negative count stores none.
    const size_t n = std::min(buffer.size(), static_cast<size_t>(std::max(0, count)));
    _particles.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
}

// Ages and moves the existing particles and removes the expired ones, even when the system is
// stopped; only the playing clock depends on _playing. No particles are emitted here.
void ParticleSystem::Simulate(float dt) {
    for (Particle& particle : _particles) {
        particle.remainingLifetime -= dt;
        particle.position = particle.position + particle.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
    if (!_playing) return;
    _time += dt;
    // A non-looping system ends only when its duration has passed and its last particle is gone. A
    // looping one plays until Stop.
    if (!_loop && _time >= _duration && _particles.empty()) _playing = false;
}

void ParticleSystem::OnEnable() {
    State().particles.push_back(this);
    // Applies to the first enabling only, so disabling and enabling again does not restart a
    // system that was stopped.
    if (_playOnAwake && !_playedOnAwake) {
        _playedOnAwake = true;
        Play();
    }
}

ParticleSystem::~ParticleSystem() { std::erase(State().particles, this); }
void ParticleSystem::OnDisable() { std::erase(State().particles, this); }

// Draw log and GL.

const std::vector<DrawCommand>& DrawLog::GetCommands() noexcept { return State().drawLog; }
void DrawLog::Clear() noexcept { State().drawLog.clear(); }

void GL::PushMatrix() { ++State().matrixDepth; }

void GL::PopMatrix() {
    RenderState& state = State();
    if (state.matrixDepth == 0) throw std::logic_error("GL::PopMatrix without PushMatrix");
    // Closing the outermost push also ends orthographic mode, so a LoadOrtho lasts until its
    // matching pop.
    if (--state.matrixDepth == 0) state.orthographic = false;
}

void GL::LoadOrtho() noexcept { State().orthographic = true; }
void GL::Color(platform::Color color) noexcept { State().glColor = color; }

void GL::Begin(int mode) {
    RenderState& state = State();
    if (state.drawing) throw std::logic_error("GL::Begin inside Begin");
    state.drawing = true;
    // Camera, material, projection and colour are captured here. SetPass, LoadOrtho and Color must
    // come before Begin; called later, they affect only the next Begin.
    state.pending = DrawCommand{
        state.currentCamera, state.currentMaterial, Time::GetFrameCount(), mode, state.orthographic, state.glColor, {}};
}

void GL::Vertex3(float x, float y, float z) {
    RenderState& state = State();
    if (!state.drawing) throw std::logic_error("GL::Vertex3 outside Begin");
    state.pending.vertices.push_back({x, y, z});
}

void GL::End() {
    RenderState& state = State();
    if (!state.drawing) throw std::logic_error("GL::End without Begin");
    state.drawing = false;
    // The moved-from pending command is replaced whole by the next Begin. A command without
    // vertices is logged as well.
    state.drawLog.push_back(std::move(state.pending));
}

namespace detail {

// Runs one frame: particles advance first, even when there is no camera, then the cameras are
// visited from lowest to highest depth, each calling OnPostRender on its own object's components.
void Render() {
    RenderState& state = State();
    const float dt = AnimationClock::GetDeltaTime();
    // By index: a system's owner may go while others run.
    for (size_t i = 0; i < state.particles.size(); ++i) state.particles[i]->Simulate(dt);
    if (state.cameras.empty()) return;
    // Depth order in place (insertion sort keeps equal depths in enabling order
    // and allocates nothing); by index, since callbacks may enable or disable cameras.
    auto& cameras = state.cameras;
    // The strict comparison never swaps equal depths: depths 2, 0, 0 become 0, 0, 2 with the two
    // zeros in their former order.
    for (size_t i = 1; i < cameras.size(); ++i)
        for (size_t j = i; j > 0 && cameras[j]->GetDepth() < cameras[j - 1]->GetDepth(); --j)
            std::swap(cameras[j], cameras[j - 1]);
    for (size_t i = 0; i < cameras.size(); ++i) {
        Camera* camera = cameras[i];
        SceneObject* object = camera->GetSceneObject();
        if (camera->IsDestroyed() || !camera->IsActiveAndEnabled() || object == nullptr) continue;
        // The list holds raw pointers, so these keep the camera and its object alive if a callback
        // destroys them.
        auto keepCamera = camera->shared_from_this();
        auto keepObject = object->shared_from_this();
        state.currentCamera = object->GetName();
        for (size_t c = 0; c < object->GetComponents().size(); ++c) {
            // Copied rather than referenced, because a callback may change the component list
            // while this component is still running. The size is read again on each pass for the
            // same reason.
            std::shared_ptr<Component> component = object->GetComponents()[c];
            if (!component->IsDestroyed() && component->IsActiveAndEnabled())
                World::Invoke(*component, "OnPostRender", [&] { component->OnPostRender(); });
        }
        // Clears what a callback left open, such as an unmatched PushMatrix or Begin, so it cannot
        // affect the next camera. An unfinished command is dropped, while the GL colour carries
        // over.
        state.currentCamera.clear();
        state.currentMaterial.clear();
        state.matrixDepth = 0;
        state.orthographic = false;
        state.drawing = false;
    }
}

// Goes further than DrawLog::Clear by also resetting the GL state, colour included. Registered
// cameras, particle systems and ambient settings stay.
void ResetDrawLog() noexcept {
    RenderState& state = State();
    state.drawLog.clear();
    state.currentCamera.clear();
    state.currentMaterial.clear();
    state.matrixDepth = 0;
    state.orthographic = false;
    state.drawing = false;
    state.glColor = Color{};
}

}  // namespace detail

}  // namespace platform
