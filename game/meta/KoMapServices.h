#pragma once
// The neighbours of the map screen's set-up, HUDs and camera that are built
// elsewhere: the sound manager, the screen curtain, the main map hub, the
// in/out animators, the HUD's buttons and timers, the publisher's cross-sell
// button, and the camera's touch input and physics raycasts. Each is a narrow
// interface; the screen-wide ones are installed here by their owners (the
// sound manager and the camera's input and raycasts are the game's and the
// engine's own unless others are set), the per-view ones are set on the view
// like any scene reference.
//
//     KoMapServices::SetCurtain(curtain);
//     if (IKoScreenCurtain* curtain = KoMapServices::Curtain()) curtain->SetClosedImmediately();

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/loops/IVoButton.h"
#include "game/meta/IKoInOutAnimator.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

class VoState;
class VoYieldInstruction;

namespace platform {
class SceneObject;
}  // namespace platform

// The sound manager as the map set-up sees it.
class IKoMapSoundManager {
public:
    virtual ~IKoMapSoundManager() = default;
    // The object the listener follows.
    virtual void SetFollowTransform(platform::SceneObject* target) = 0;
    // While set, sounds that animation events trigger stay silent.
    virtual void SetMuteAnimEventSFX(bool mute) = 0;
};

// The screen transition view (curtain) of the loaded screen.
class IKoScreenCurtain {
public:
    virtual ~IKoScreenCurtain() = default;
    virtual void Activate() = 0;
    // Closed at once, without animation.
    virtual void SetClosedImmediately() = 0;
};

// The map set-up's view of the game's sound manager.
class KoShippedMapSoundManager final : public IKoMapSoundManager {
public:
    void SetFollowTransform(platform::SceneObject* target) override;
    void SetMuteAnimEventSFX(bool mute) override;
};

// Makes the main map hub.
class IKoMainMapFactory {
public:
    virtual ~IKoMainMapFactory() = default;
    // A new main map state that will be started with the data.
    virtual std::shared_ptr<VoState> MakeMainMapState(const std::any& data) = 0;
};

// A button of a view: its events go to the input manager; its object is
// shown and hidden by the view.
class IKoViewButton : public IVoButton {
public:
    virtual platform::SceneObject* ButtonObject() const = 0;
};

// The timers of timed events on the top HUD.
class IKoEventTimers {
public:
    virtual ~IKoEventTimers() = default;
    virtual void ShowInteractiveIcons(bool show) = 0;
};

// The publisher SDK's corner cross-sell button. Fractions of the screen;
// the SDK refuses fractions outside 0..1 with an exception.
class IKoCrossSell {
public:
    virtual ~IKoCrossSell() = default;
    virtual void ShowCcsButtonWithPercent(float x, float y, float width, float height, const std::string& location) = 0;
    virtual void HideCcsButton() = 0;
    virtual bool IsShowingCcsButton() = 0;
};

// One touch of the touch screen, in screen pixels.
struct KoTouch {
    platform::Vector2 position;
    platform::Vector2 deltaPosition;
};

// The pointer and touches the map camera reads each frame.
class IKoCameraInput {
public:
    virtual ~IKoCameraInput() = default;
    virtual int TouchCount() const = 0;
    // Null outside 0..TouchCount()-1.
    virtual std::optional<KoTouch> GetTouch(int index) const = 0;
    // Mouse button 0, or the first touch on a touch screen.
    virtual bool PrimaryPointerHeld() const = 0;
    virtual platform::Vector3 PointerPosition() const = 0;
    virtual float MouseScrollWheel() const = 0;
    // Running in the engine's editor with a mouse present.
    virtual bool EditorWithMouse() const = 0;
};

// Raycasts against the colliders of one physics layer.
class IKoCameraRaycaster {
public:
    virtual ~IKoCameraRaycaster() = default;
    // The first hit point along the ray within the distance; none without a hit.
    virtual std::optional<platform::Vector3> Raycast(platform::Vector3 origin, platform::Vector3 direction,
                                                     float maxDistance, const std::string& layerName) = 0;
};

// The camera's pointer and touches from the engine's input: the first touch,
// else mouse button 0, is the primary pointer. Headless there is no editor.
class KoEngineCameraInput final : public IKoCameraInput {
public:
    int TouchCount() const override;
    std::optional<KoTouch> GetTouch(int index) const override;
    bool PrimaryPointerHeld() const override;
    platform::Vector3 PointerPosition() const override;
    float MouseScrollWheel() const override;
    bool EditorWithMouse() const override { return false; }
};

// Raycasts through the engine's physics; a layer no layer is named after hits nothing.
class KoPhysicsCameraRaycaster final : public IKoCameraRaycaster {
public:
    std::optional<platform::Vector3> Raycast(platform::Vector3 origin, platform::Vector3 direction, float maxDistance,
                                             const std::string& layerName) override;
};

class KoMapServices {
public:
    KoMapServices() = delete;

    // The game's sound manager (KoShippedMapSoundManager) unless another was set.
    static IKoMapSoundManager* SoundManager();
    static IKoScreenCurtain* Curtain() noexcept { return _curtain.get(); }
    static IKoMainMapFactory* MainMap() noexcept { return _mainMap.get(); }
    static IKoCrossSell* CrossSell() noexcept { return _crossSell.get(); }
    // The engine's input (KoEngineCameraInput) and physics (KoPhysicsCameraRaycaster) unless others were set.
    static IKoCameraInput* CameraInput();
    static IKoCameraRaycaster* CameraRaycaster();

    static void SetSoundManager(std::shared_ptr<IKoMapSoundManager> s) { _soundManager = std::move(s); }
    static void SetCurtain(std::shared_ptr<IKoScreenCurtain> c) { _curtain = std::move(c); }
    static void SetMainMap(std::shared_ptr<IKoMainMapFactory> m) { _mainMap = std::move(m); }
    static void SetCrossSell(std::shared_ptr<IKoCrossSell> c) { _crossSell = std::move(c); }
    static void SetCameraInput(std::shared_ptr<IKoCameraInput> i) { _cameraInput = std::move(i); }
    static void SetCameraRaycaster(std::shared_ptr<IKoCameraRaycaster> r) { _cameraRaycaster = std::move(r); }
    // Drops every neighbour.
    static void Clear() {
        _soundManager.reset();
        _curtain.reset();
        _mainMap.reset();
        _crossSell.reset();
        _cameraInput.reset();
        _cameraRaycaster.reset();
    }

private:
    static inline std::shared_ptr<IKoMapSoundManager> _soundManager;
    static inline std::shared_ptr<IKoScreenCurtain> _curtain;
    static inline std::shared_ptr<IKoMainMapFactory> _mainMap;
    static inline std::shared_ptr<IKoCrossSell> _crossSell;
    static inline std::shared_ptr<IKoCameraInput> _cameraInput;
    static inline std::shared_ptr<IKoCameraRaycaster> _cameraRaycaster;
};
