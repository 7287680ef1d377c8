#pragma once
// Scene objects of the headless engine: a named node with an active flag, a
// local transform, ordered children and components. The scene owns its roots,
// an object owns its children and components; parents are plain back-pointers
// that are cleared before the parent goes.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Vector3.h"

namespace platform {

class SceneObject : public EngineObject {
public:
    // Builds the object tree of a template: a fresh root with no scene.
    using TemplateFactory = std::function<std::shared_ptr<SceneObject>()>;

    // A new root object in the given scene (a template object when scene is null).
    static std::shared_ptr<SceneObject> Create(std::string name, Scene* scene = nullptr);
    // A new object under the given parent, in the parent's scene.
    static std::shared_ptr<SceneObject> Create(std::string name, SceneObject& parent);
    // A template tree dropped by its last holder takes its parts with it: children
    // and components still held elsewhere read destroyed and point at nothing.
    ~SceneObject() override;

    // Hierarchy.
    SceneObject* GetParent() const noexcept { return _parent; }
    // The scene of the hierarchy root; null for template objects and destroyed ones.
    Scene* GetScene() const noexcept { return _rootScene; }
    // Part of a stored template rather than of a loaded scene.
    bool IsInsideTemplateAsset() const noexcept;
    const std::vector<std::shared_ptr<SceneObject>>& GetChildren() const noexcept { return _children; }
    int GetChildCount() const noexcept { return static_cast<int>(_children.size()); }
    // Null when the index is out of range.
    std::shared_ptr<SceneObject> GetChild(int index) const noexcept;
    // Moves this object under parent (last sibling), or to the root of its scene
    // when parent is null. With worldPositionStays the world position, rotation
    // and scale are kept, else the local ones. Throws std::invalid_argument for a
    // destroyed parent or one inside this object, std::logic_error for a destroyed
    // object or a template object without parent that would be left unowned.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    // Index among the parent's children, or among the scene's roots.
    int GetSiblingIndex() const noexcept;
    // Clamped to the sibling range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by a "child/grandchild" path of names, inactive ones included; null when absent.
    std::shared_ptr<SceneObject> Find(std::string_view path) const;

    // Active flags.
    bool GetActiveSelf() const noexcept { return _activeSelf; }
    // This object and every ancestor are active.
    bool GetActiveInHierarchy() const noexcept { return _activeInHierarchy; }
    void SetActive(bool active);

    // Transform, local to the parent. Angles are Euler degrees (Quaternion.h).
    Vector3 GetLocalPosition() const noexcept { return _localPosition; }
    void SetLocalPosition(Vector3 position) noexcept;
    Quaternion GetLocalRotation() const noexcept { return _localRotation; }
    void SetLocalRotation(Quaternion rotation) noexcept;
    Vector3 GetLocalEulerAngles() const noexcept { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) noexcept { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 GetLocalScale() const noexcept { return _localScale; }
    void SetLocalScale(Vector3 scale) noexcept;
    // World space.
    Vector3 GetPosition() const noexcept { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }
    void SetPosition(Vector3 position) noexcept;
    Quaternion GetRotation() const noexcept;
    void SetRotation(Quaternion rotation) noexcept;
    Vector3 GetEulerAngles() const noexcept { return GetRotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) noexcept { SetRotation(Quaternion::Euler(degrees)); }
    // Product of the scales up the hierarchy (exact without rotated non-uniform parents).
    Vector3 GetLossyScale() const noexcept;
    // Local point to world point through every scale, rotation and position up the hierarchy.
    Vector3 TransformPoint(Vector3 localPoint) const noexcept;
    // The inverse; a zero scale maps to 0 on that axis rather than infinity.
    Vector3 InverseTransformPoint(Vector3 worldPoint) const noexcept;
    // Directions turn with the world rotation only.
    Vector3 TransformDirection(Vector3 localDirection) const noexcept { return GetRotation() * localDirection; }
    Vector3 InverseTransformDirection(Vector3 worldDirection) const noexcept {
        return GetRotation().Inverse() * worldDirection;
    }
    Vector3 GetForward() const noexcept { return TransformDirection(Vector3::Forward()); }
    Vector3 GetUp() const noexcept { return TransformDirection(Vector3::Up()); }
    Vector3 GetRight() const noexcept { return TransformDirection(Vector3::Right()); }
    // Turns the object so that its forward (+z) points at the world point and
    // its up is as near to worldUp as that allows; nothing when the point is
    // where the object is.
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::Up()) noexcept;

    // Components. Throws std::logic_error on a destroyed object.
    template <class T, class... Args>
    std::shared_ptr<T> AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
        if (IsDestroyed()) throw std::logic_error("AddComponent on destroyed object " + GetName());
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        Attach(component, FrameCallbacksOverriddenBy<T>());
        return component;
    }
    const std::vector<std::shared_ptr<Component>>& GetComponents() const noexcept { return _components; }
    template <class T>
    std::shared_ptr<T> GetComponent() const {
        for (const auto& component : _components)
            if (auto typed = Cast<T>(component)) return typed;
        return nullptr;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> GetComponents() const {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& component : _components)
            if (auto typed = Cast<T>(component)) found.push_back(std::move(typed));
        return found;
    }
    // This object first, then its descendants depth first; inactive objects only when asked.
    template <class T>
    std::shared_ptr<T> GetComponentInChildren(bool includeInactive = false) const {
        std::shared_ptr<T> found;
        VisitTree(includeInactive, [&found](const SceneObject& object) {
            found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<std::shared_ptr<T>> found;
        VisitTree(includeInactive, [&found](const SceneObject& object) {
            for (auto& typed : object.GetComponents<T>()) found.push_back(std::move(typed));
            return true;
        });
        return found;
    }

    // The root of a stored template made by MakeTemplate.
    bool IsTemplateRoot() const noexcept { return _templateFactory != nullptr; }

protected:
    explicit SceneObject(std::string name) : EngineObject(std::move(name)) {}

private:
    friend class World;
    friend std::shared_ptr<SceneObject> MakeTemplate(TemplateFactory factory);
    friend std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, SceneObject* parent);

    template <class T>
    static std::shared_ptr<T> Cast(const std::shared_ptr<Component>& component) {
        if (component->IsDestroyed()) return nullptr;
        return std::dynamic_pointer_cast<T>(component);
    }
    // frameCallbacks: those the component's class overrides (FrameCallbacksOverriddenBy).
    void Attach(const std::shared_ptr<Component>& component, uint8_t frameCallbacks);
    // Calls visit on this object and its descendants in pre-order until it returns false.
    void VisitTree(bool includeInactive, const std::function<bool(const SceneObject&)>& visit) const;
    // Takes this object out of its parent's children or its scene's roots.
    std::shared_ptr<SceneObject> DetachFromOwner();

    // The transform walks step over ancestors whose local transform is the
    // identity (zero position, no rotation, unit scale, each bit for bit):
    // deep chains of plain holder objects cost what their other levels cost.
    bool HasIdentityLocal() const noexcept;
    // Brings _transformAbove and _identityRunAbove in line with the chain,
    // and those of every stale ancestor first. No allocation, no recursion.
    void RefreshTransformLinks() const noexcept;
    // Marks the links of the subtree stale (below this object only, or this
    // object too), skipping what is stale already. No allocation.
    void StaleTransformLinks(bool includeSelf) noexcept;
    // After a write of the local transform that was the identity or not.
    void LocalTransformWritten(bool wasIdentity) noexcept {
        if (wasIdentity != HasIdentityLocal()) StaleTransformLinks(false);
    }
    // The walks as written, level by level: for values that are not finite.
    Vector3 TransformPointEveryLevel(Vector3 localPoint) const noexcept;
    Vector3 InverseTransformPointEveryLevel(Vector3 worldPoint) const noexcept;
    Quaternion GetRotationEveryLevel() const noexcept;
    std::vector<std::shared_ptr<SceneObject>>* SiblingList() noexcept;

    SceneObject* _parent = nullptr;
    Scene* _scene = nullptr;  // roots only
    std::vector<std::shared_ptr<SceneObject>> _children;
    std::vector<std::shared_ptr<Component>> _components;
    // Set on this object and every ancestor when a component of the subtree
    // overrides a frame callback, or is live and enabled and has not started;
    // cleared by the walks that find the subtree holds none. Whenever the
    // subtree holds one, the flag is set here and up the chain.
    bool _mayHoldFrameListeners = false;
    bool _mayHoldUnstarted = false;
    bool _activeSelf = true;
    bool _dying = false;  // being destroyed: no longer live, nothing wakes under it
    // Derived from the parent chain and kept in line with it by
    // World::UpdateChain at every change of parent, scene, active or dying
    // flag: every flag of the chain active, one of the chain dying, the
    // scene of the hierarchy root.
    bool _activeInHierarchy = true;
    bool _chainDying = false;
    Scene* _rootScene = nullptr;
    Vector3 _localPosition = Vector3::Zero();
    Quaternion _localRotation = Quaternion::Identity();
    Vector3 _localScale = Vector3::One();
    // The nearest ancestor whose local transform is not the identity (null
    // when there is none) and how many identity ones lie between, capped at
    // IdentityRunCap: a longer run acts as that many. Valid only while
    // _transformLinksStale is false; a stale object has only stale
    // descendants. While links are refreshed, _transformAbove holds the child
    // the walk came up from, and while a subtree is marked _markCursor holds
    // the next child to visit.
    mutable const SceneObject* _transformAbove = nullptr;
    mutable bool _transformLinksStale = true;
    mutable uint8_t _identityRunAbove = 0;
    uint32_t _markCursor = 0;
    std::shared_ptr<const TemplateFactory> _templateFactory;
};

namespace detail {
// Levels of the hierarchy the transform walks have stepped through so far,
// identity levels stepped over as one: the cost of the walks, for tests.
uint64_t TransformLevelsWalked() noexcept;
}  // namespace detail

// Destroys the object (with its children) or the component at the end of the
// current frame: OnDisable and OnDestroy run then, and every holder sees it destroyed.
// Null and already destroyed ones are ignored.
void Destroy(SceneObject* object);
void Destroy(Component* component);
// The same once delay seconds of game time have passed (checked in the
// frame's Update step); at once for a delay of 0 or less.
void Destroy(SceneObject* object, float delay);
// The same at once, for tests and teardown.
void DestroyImmediate(SceneObject* object);
void DestroyImmediate(Component* component);

// Keeps a root object across scene loads by moving it to the persistent scene.
// False, with nothing changed, for child, template and destroyed objects.
bool DontDestroyOnLoad(SceneObject& object);

// A stored template: calls the factory once for the template's own objects,
// which never wake. Throws std::invalid_argument when the factory gives no fresh root.
std::shared_ptr<SceneObject> MakeTemplate(SceneObject::TemplateFactory factory);
// A new copy of a template, made by its factory, under parent or (without one)
// at the root of the active scene; it wakes there as any new object does.
// Throws std::invalid_argument for an object that is not a template root and
// std::logic_error when there is no parent and no active scene.
std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, SceneObject* parent = nullptr);

}  // namespace platform
