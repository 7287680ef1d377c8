#include "platform/engine/SceneObject.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/engine/FrameSteps.h"
#include "platform/engine/GlmBridge.h"
#include "platform/engine/World.h"

namespace platform {

using glmbridge::FromGlm;
using glmbridge::ToGlm;

namespace {
struct MakeableSceneObject : SceneObject {
    explicit MakeableSceneObject(std::string name) : SceneObject(std::move(name)) {}
};

// Whether object is ancestor or below it. Walks up from object and through
// ancestor's subtree in turn, so the answer costs the shorter of the two.
bool IsInside(const SceneObject* object, const SceneObject& ancestor) {
    if (object == nullptr) return false;
    std::vector<const SceneObject*> below{&ancestor};
    for (const SceneObject* up = object; up != nullptr; up = up->GetParent()) {
        if (up == &ancestor) return true;
        if (below.empty()) return false;
        const SceneObject* next = below.back();
        below.pop_back();
        if (next == object) return true;
        for (const auto& child : next->GetChildren()) below.push_back(child.get());
    }
    return false;
}
}  // namespace

std::shared_ptr<SceneObject> SceneObject::Create(std::string name, Scene* scene) {
    if (scene != nullptr && scene->IsDestroyed()) throw std::invalid_argument("Create in a destroyed scene: " + name);
    std::shared_ptr<SceneObject> object = std::make_shared<MakeableSceneObject>(std::move(name));
    if (scene != nullptr) {
        detail::BeforeLifecycleChange();
        object->_scene = scene;
        scene->_roots.push_back(object);
        World::UpdateChain(*object);
        World::HierarchyChanged();
    }
    return object;
}

std::shared_ptr<SceneObject> SceneObject::Create(std::string name, SceneObject& parent) {
    if (parent.IsDestroyed()) throw std::invalid_argument("Create under destroyed parent: " + name);
    std::shared_ptr<SceneObject> object = std::make_shared<MakeableSceneObject>(std::move(name));
    if (parent.GetScene() != nullptr) detail::BeforeLifecycleChange();
    object->_parent = &parent;
    parent._children.push_back(object);
    World::UpdateChain(*object);
    World::HierarchyChanged();
    return object;
}

SceneObject::~SceneObject() { World::ReleaseParts(*this); }

bool SceneObject::IsInsideTemplateAsset() const noexcept {
    const Scene* scene = GetScene();
    return !IsDestroyed() && (scene == nullptr || scene->IsTemplateAsset());
}

std::shared_ptr<SceneObject> SceneObject::GetChild(int index) const noexcept {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

std::vector<std::shared_ptr<SceneObject>>* SceneObject::SiblingList() noexcept {
    if (_parent != nullptr) return &_parent->_children;
    if (_scene != nullptr) return &_scene->_roots;
    return nullptr;
}

std::shared_ptr<SceneObject> SceneObject::DetachFromOwner() {
    std::shared_ptr<SceneObject> self = std::static_pointer_cast<SceneObject>(shared_from_this());
    if (_mayHoldFrameListeners) World::FrameListenersMoved(*this);
    if (auto* siblings = SiblingList()) std::erase(*siblings, self);
    World::HierarchyChanged();
    _parent = nullptr;
    _scene = nullptr;
    return self;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (IsDestroyed()) throw std::logic_error("SetParent on destroyed object " + GetName());
    if (parent != nullptr && parent->IsDestroyed())
        throw std::invalid_argument("SetParent of " + GetName() + " under a destroyed parent");
    if (IsInside(parent, *this))
        throw std::invalid_argument("SetParent of " + GetName() + " under itself or its own descendant");
    if (parent == _parent) return;
    Scene* scene = GetScene();
    if (parent == nullptr && scene == nullptr)
        throw std::logic_error("SetParent: template object " + GetName() + " cannot become a root");
    if (scene != nullptr || (parent != nullptr && parent->GetScene() != nullptr)) detail::BeforeLifecycleChange();

    const Vector3 worldPosition = GetPosition();
    const Quaternion worldRotation = GetRotation();
    const Vector3 worldScale = GetLossyScale();

    std::shared_ptr<SceneObject> self = DetachFromOwner();
    if (parent != nullptr) {
        _parent = parent;
        parent->_children.push_back(self);
    } else {
        _scene = scene;
        scene->_roots.push_back(self);
    }
    World::UpdateChain(*this);
    World::MarkHolders(*this);
    if (_mayHoldFrameListeners) World::FrameListenersMoved(*this);
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        _localScale = _parent ? Vector3::InverseScale(worldScale, _parent->GetLossyScale()) : worldScale;
    }
    World::RefreshSubtree(*this);
}

int SceneObject::GetSiblingIndex() const noexcept {
    auto* siblings = const_cast<SceneObject*>(this)->SiblingList();
    if (siblings == nullptr) return 0;
    auto it = std::find_if(siblings->begin(), siblings->end(), [this](const auto& s) { return s.get() == this; });
    return static_cast<int>(it - siblings->begin());
}

void SceneObject::SetSiblingIndex(int index) {
    auto* siblings = SiblingList();
    if (siblings == nullptr) return;
    const int from = GetSiblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(siblings->size()) - 1);
    if (from == to) return;
    if (GetScene() != nullptr) detail::BeforeLifecycleChange();
    auto first = siblings->begin();
    World::HierarchyChanged();
    if (_mayHoldFrameListeners) World::FrameListenersMoved(*this);
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else if (to < from)
        std::rotate(first + to, first + from, first + from + 1);
}

void SceneObject::SetAsLastSibling() {
    if (auto* siblings = SiblingList()) SetSiblingIndex(static_cast<int>(siblings->size()) - 1);
}

std::shared_ptr<SceneObject> SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    std::shared_ptr<SceneObject> found;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        auto it = std::find_if(current->_children.begin(), current->_children.end(),
                               [name](const auto& child) { return child->GetName() == name; });
        if (it == current->_children.end()) return nullptr;
        found = *it;
        current = found.get();
    }
    return found;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    if (GetScene() != nullptr) detail::BeforeLifecycleChange();
    _activeSelf = active;
    World::UpdateChain(*this);
    if (!IsDestroyed()) World::RefreshSubtree(*this);
}

void SceneObject::SetPosition(Vector3 position) noexcept {
    _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
}

Quaternion SceneObject::GetRotation() const noexcept {
    glm::quat rotation = ToGlm(_localRotation);
    for (const SceneObject* up = _parent; up != nullptr; up = up->_parent)
        rotation = ToGlm(up->_localRotation) * rotation;
    return FromGlm(rotation);
}

void SceneObject::SetRotation(Quaternion rotation) noexcept {
    _localRotation = _parent ? FromGlm(glm::inverse(ToGlm(_parent->GetRotation())) * ToGlm(rotation)) : rotation;
}

Vector3 SceneObject::GetLossyScale() const noexcept {
    glm::vec3 scale = ToGlm(_localScale);
    for (const SceneObject* up = _parent; up != nullptr; up = up->_parent) scale *= ToGlm(up->_localScale);
    return FromGlm(scale);
}

Vector3 SceneObject::TransformPoint(Vector3 localPoint) const noexcept {
    glm::vec3 point = ToGlm(localPoint);
    for (const SceneObject* level = this; level != nullptr; level = level->_parent)
        point = ToGlm(level->_localPosition) + ToGlm(level->_localRotation) * (ToGlm(level->_localScale) * point);
    return FromGlm(point);
}

Vector3 SceneObject::InverseTransformPoint(Vector3 worldPoint) const noexcept {
    // From the root down, without recursion, so deep chains cannot overflow
    // the call stack. Most chains fit the buffer on the stack.
    std::array<const SceneObject*, 32> near{};
    std::vector<const SceneObject*> far;
    size_t depth = 0;
    for (const SceneObject* level = this; level != nullptr; level = level->_parent, ++depth) {
        if (depth < near.size()) {
            near[depth] = level;
        } else {
            if (far.empty()) far.assign(near.begin(), near.end());
            far.push_back(level);
        }
    }
    const SceneObject* const* chain = far.empty() ? near.data() : far.data();
    Vector3 point = worldPoint;
    for (size_t i = depth; i-- > 0;) {
        const SceneObject& level = *chain[i];
        const glm::vec3 unrotated =
            glm::inverse(ToGlm(level._localRotation)) * (ToGlm(point) - ToGlm(level._localPosition));
        point = Vector3::InverseScale(FromGlm(unrotated), level._localScale);
    }
    return point;
}

void SceneObject::LookAt(Vector3 worldPoint, Vector3 worldUp) noexcept {
    const Vector3 direction = worldPoint - GetPosition();
    if (direction.Normalized() == Vector3::Zero()) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void SceneObject::Attach(const std::shared_ptr<Component>& component, uint8_t frameCallbacks) {
    if (GetScene() != nullptr) detail::BeforeLifecycleChange();
    component->_sceneObject = this;
    component->_frameCallbacks = frameCallbacks;
    _components.push_back(component);
    World::HierarchyChanged();
    if (component->_frameCallbacks != 0) {
        World::MarkFrameListeners(this);
        World::FrameListenersMoved(*this);
    }
    World::RefreshComponent(*component);
}

void SceneObject::VisitTree(bool includeInactive, const std::function<bool(const SceneObject&)>& visit) const {
    // Depth first with an explicit stack, so deep trees cannot overflow the call stack.
    if (!includeInactive && !GetActiveInHierarchy()) return;
    std::vector<const SceneObject*> stack{this};
    while (!stack.empty()) {
        const SceneObject* object = stack.back();
        stack.pop_back();
        if (!visit(*object)) return;
        for (auto it = object->_children.rbegin(); it != object->_children.rend(); ++it)
            if (includeInactive || (*it)->_activeSelf) stack.push_back(it->get());
    }
}

std::shared_ptr<SceneObject> MakeTemplate(SceneObject::TemplateFactory factory) {
    if (!factory) throw std::invalid_argument("MakeTemplate without a factory");
    auto shared = std::make_shared<const SceneObject::TemplateFactory>(std::move(factory));
    std::shared_ptr<SceneObject> root = (*shared)();
    if (root == nullptr || root->IsDestroyed() || root->GetParent() != nullptr || root->GetScene() != nullptr)
        throw std::invalid_argument("template factory must return a new root object without scene");
    root->_templateFactory = std::move(shared);
    return root;
}

std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, SceneObject* parent) {
    if (!original._templateFactory)
        throw std::invalid_argument("Instantiate: " + original.GetName() + " is not a template");
    if (parent != nullptr && parent->IsDestroyed())
        throw std::invalid_argument("Instantiate " + original.GetName() + " under a destroyed parent");
    Scene* scene = parent ? nullptr : World::GetActiveScene();
    if (parent == nullptr && scene == nullptr)
        throw std::logic_error("Instantiate " + original.GetName() + ": no parent and no active scene");
    const auto factory = original._templateFactory;  // the factory may drop the template
    std::shared_ptr<SceneObject> copy = (*factory)();
    if (copy == nullptr || copy->IsDestroyed() || copy->GetParent() != nullptr || copy->GetScene() != nullptr)
        throw std::logic_error("template factory of " + original.GetName() + " must return a new root object");
    World::AttachNew(copy, parent, scene);
    return copy;
}

}  // namespace platform
