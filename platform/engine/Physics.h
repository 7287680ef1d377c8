#pragma once
// Ray queries against 3-D colliders in the headless engine. There is no 3-D
// simulation: colliders are axis-aligned boxes (the object's world position
// plus the centre, the size times the object's lossy scale; rotation is not
// applied) that only answer rays. Each collider carries the tag and the
// physics layer of the surface it stands for.
//
//     LayerMask::SetLayerName(8, "Walkable");
//     RaycastHit hit;
//     if (Physics::Raycast(origin, down, hit, 50.0f, LayerMask::GetMask({"Walkable"}))) hit.collider->Tag;
//
// A PhysicsRaycaster on a camera's object lets the pointer press colliders.
//
// Main thread only; World::Reset forgets the user layer names and a press.

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

namespace platform {

class BoxCollider : public Component {
public:
    BoxCollider();
    ~BoxCollider() override;

    Vector3 Center = Vector3::Zero();
    Vector3 Size = Vector3::One();
    std::string Tag = "Untagged";
    // 0 to 31.
    int Layer = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    Vector3 point = Vector3::Zero();
    float distance = 0.0f;
};

class LayerMask {
public:
    static constexpr int AllLayers = -1;
    // The built-in names are "Default" (0), "TransparentFX" (1), "Ignore Raycast" (2), "Water" (4) and "UI" (5).
    static void SetLayerName(int layer, std::string name);
    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // Unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
};

class Physics {
public:
    // The nearest enabled collider on a layer of the mask that the ray meets
    // within maxDistance (a start inside a box hits it at distance 0). A zero
    // direction hits nothing.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                        int layerMask = LayerMask::AllLayers);
};

// Lets the pointer press colliders through the camera on its object. When
// the primary pointer (the first touch, else mouse button 0) goes down, a ray
// from the camera through the pointer sends pointer down to the object of
// the nearest collider on a layer of the mask (the event then bubbles as
// EventSystem::Send does); letting go sends up to that object, and a click
// when it is let go over the same object without dragging. Cameras of
// greater depth are asked first; the first hit wins.
class PhysicsRaycaster : public Component {
public:
    int EventMask = LayerMask::AllLayers;
};

}  // namespace platform
