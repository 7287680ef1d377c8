/*
 * Keeps one transition camera and its background reachable from static code. Waking an instance
 * stores both in function-local weak pointers, and the static switch then works on that pair
 * without needing an instance. The pair is weak, so it never keeps a closed scene's objects alive.
 */
#include "game/meta/KoScreenTransitionCamera.h"

#include "engine/core/base/VoAssert.h"
#include "platform/engine/Camera.h"
#include "platform/engine/SceneObject.h"

namespace {
std::weak_ptr<platform::Camera>& SingletonCamera() {
    static std::weak_ptr<platform::Camera> camera;
    return camera;
}
std::weak_ptr<platform::SceneObject>& SingletonBackground() {
    static std::weak_ptr<platform::SceneObject> background;
    return background;
}
}  // namespace

void KoScreenTransitionCamera::DoAwake() {
    std::shared_ptr<platform::Camera> camera = _camera.lock();
    if (!VoAssert::IsNotNull(camera.get(), "KoScreenTransitionCamera needs its camera.")) return;
    SingletonCamera() = camera;
    camera->SetEnabled(true);
    SingletonBackground() = _background;
}

void KoScreenTransitionCamera::SetCameraEnabled(bool enabled) {
    std::shared_ptr<platform::Camera> camera = SingletonCamera().lock();
    // A lock that succeeds is not enough: the engine object may already be destroyed while someone
    // still shares the pointer.
    if (!camera || camera->IsDestroyed()) return;
    if (camera->GetEnabled() != enabled) camera->SetEnabled(enabled);
    if (enabled) return;
    std::shared_ptr<platform::SceneObject> background = SingletonBackground().lock();
    if (background && !background->IsDestroyed() && background->GetActiveSelf()) background->SetActive(false);
}
