/*
 * Passes the map's sound, pointer and raycast calls on to the engine, and builds a default for
 * each of these three services on first request. The accessors fill the same static slots that the
 * setters write, so an implementation set earlier is kept and one set later replaces the default.
 * After Clear, the next request builds a new default.
 */
#include "game/meta/KoMapServices.h"

#include "engine/presentation/VoSoundManager.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics.h"

// The manager is looked up on each call; without an instance the call is dropped, not replayed
// later.
void KoShippedMapSoundManager::SetFollowTransform(platform::SceneObject* target) {
    if (std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance()) sound->SetFollowTransform(target);
}

void KoShippedMapSoundManager::SetMuteAnimEventSFX(bool mute) {
    if (std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance()) sound->muteAnimEventSFX = mute;
}

// The slot keeps ownership, so fetch the pointer again after SetSoundManager or Clear instead of
// storing it.
IKoMapSoundManager* KoMapServices::SoundManager() {
    if (!_soundManager) _soundManager = std::make_shared<KoShippedMapSoundManager>();
    return _soundManager.get();
}

int KoEngineCameraInput::TouchCount() const { return platform::Input::GetTouchCount(); }

std::optional<KoTouch> KoEngineCameraInput::GetTouch(int index) const {
    const std::optional<platform::Touch> touch = platform::Input::GetTouch(index);
    if (!touch) return std::nullopt;
    return KoTouch{touch->position, touch->deltaPosition};
}

bool KoEngineCameraInput::PrimaryPointerHeld() const {
    return platform::Input::GetTouchCount() > 0 || platform::Input::GetMouseButton(0);
}

platform::Vector3 KoEngineCameraInput::PointerPosition() const {
    // Touch 0 comes before the mouse, the same order as in PrimaryPointerHeld; z is 0 for a touch.
    if (const std::optional<platform::Touch> touch = platform::Input::GetTouch(0))
        return platform::Vector3{touch->position.x, touch->position.y, 0.0f};
    return platform::Input::GetMousePosition();
}

float KoEngineCameraInput::MouseScrollWheel() const { return platform::Input::GetMouseScrollWheel(); }

std::optional<platform::Vector3> KoPhysicsCameraRaycaster::Raycast(platform::Vector3 origin,
                                                                   platform::Vector3 direction, float maxDistance,
                                                                   const std::string& layerName) {
    const int mask = platform::LayerMask::GetMask({layerName});
    platform::RaycastHit hit;
    // An empty mask returns before the cast, and hit is read only after a successful one.
    if (mask == 0 || !platform::Physics::Raycast(origin, direction, hit, maxDistance, mask)) return std::nullopt;
    return hit.point;
}

IKoCameraInput* KoMapServices::CameraInput() {
    if (!_cameraInput) _cameraInput = std::make_shared<KoEngineCameraInput>();
    return _cameraInput.get();
}

IKoCameraRaycaster* KoMapServices::CameraRaycaster() {
    if (!_cameraRaycaster) _cameraRaycaster = std::make_shared<KoPhysicsCameraRaycaster>();
    return _cameraRaycaster.get();
}
