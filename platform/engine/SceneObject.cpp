/*
 * Holds the tree of scene objects and works out world transforms by walking it. Children and scene
 * roots are owned through shared pointers going down, while parents are raw pointers going up, so
 * a structural change edits the sibling list, the back-pointer and the state derived from the
 * chain together. Transform reads follow cached links that jump over identity ancestors; changes
 * of structure or identity only mark those links stale, and the next read repairs them. Because
 * const reads write that cache and a shared step counter, without locks, even reads must stay on
 * one thread. Values that are not finite leave the shortcut and are computed again through every
 * level.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <tuple>
#include <vector>

#include "platform/engine/FrameSteps.h"
#include "platform/engine/GlmBridge.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/World.h"

namespace platform {

using glmbridge::FromGlm;
using glmbridge::ToGlm;

namespace {
// A run of identity levels acts on a finite point or rotation as this many
// of them: each level only turns some negative zeros positive and leaves
// every other component as it is, so the run settles within as many levels
// as there are components.
constexpr uint8_t IdentityRunCap = 8;
// HasIdentityLocal compares against these same values, so a replayed identity level does the
// arithmetic of a real one.
constexpr Vector3 IdentityPosition{0.0f, 0.0f, 0.0f};
constexpr Quaternion IdentityRotation = Quaternion::Identity();
constexpr Vector3 IdentityScale{1.0f, 1.0f, 1.0f};

uint64_t g_levelsWalked = 0;

// Compares bit patterns, since == calls -0.0f and 0.0f equal. A position of -0.0f acts differently
// from 0.0f: added to a point of -0.0f it keeps the negative sign, where 0.0f turns it positive.
bool SameBits(float a, float b) noexcept { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameBits(Vector3 a, Vector3 b) noexcept { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

// Guards the capped runs: with an infinite component even an identity rotation computes 0 *
// infinity, which is NaN, so leaving levels out could change the result.
bool Finite(const glm::vec3& v) noexcept { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::quat& q) noexcept {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// One level of each walk: from a level's local space to its parent's, back,
// and a rotation under the parent's.
glm::vec3 ToParent(Vector3 position, Quaternion rotation, Vector3 scale, const glm::vec3& point) noexcept {
    ++g_levelsWalked;
    // Scale first, then rotation, then position. Without rotation, position 1 and scale 2 take a
    // point at 3 to 1 + 2 * 3 = 7.
    return ToGlm(position) + ToGlm(rotation) * (ToGlm(scale) * point);
}
Vector3 FromParent(Vector3 position, Quaternion rotation, Vector3 scale, Vector3 point) noexcept {
    ++g_levelsWalked;
    // Undoes ToParent in the opposite order: position, rotation, then scale. The 7 from that
    // example comes back as (7 - 1) / 2 = 3.
    const glm::vec3 unrotated = glm::inverse(ToGlm(rotation)) * (ToGlm(point) - ToGlm(position));
    return Vector3::InverseScale(FromGlm(unrotated), scale);
}
glm::quat UnderParent(Quaternion parentRotation, const glm::quat& rotation) noexcept {
    ++g_levelsWalked;
    // The parent's rotation stands on the left so that it applies after the child's; quaternion
    // products do not commute.
    return ToGlm(parentRotation) * rotation;
}

// std::make_shared needs a public constructor and SceneObject's is protected. This type adds no
// state.
struct MakeableSceneObject : SceneObject {
    explicit MakeableSceneObject(std::string name) : SceneObject(std::move(name)) {}
};

// Whether object is ancestor or below it. Walks up from object and through
// ancestor's subtree in turn, so the answer costs the shorter of the two.
bool IsInside(const SceneObject* object, const SceneObject& ancestor) {
    // A null object stands for a move to the scene root, which can never form a cycle.
    if (object == nullptr) return false;
    std::vector<const SceneObject*> below{&ancestor};
    for (const SceneObject* up = object; up != nullptr; up = up->GetParent()) {
        if (up == &ancestor) return true;
        // The whole subtree has been seen without meeting object. For a childless ancestor this
        // comes in the second round, however deep object lies.
        if (below.empty()) return false;
        const SceneObject* next = below.back();
        below.pop_back();
        if (next == object) return true;
        for (const auto& child : next->GetChildren()) below.push_back(child.get());
    }
    return false;
}

// The chain from an object up, nearest first, gathered without recursion so
// that deep chains cannot overflow the call stack; most fit the buffer.
class ChainUp {
public:
    // next picks the link to follow: _transformAbove for the shortened chain, _parent for every
    // level. The start object itself is index 0.
    template <class Next>
    ChainUp(const SceneObject* start, Next next) {
        for (const SceneObject* level = start; level != nullptr; level = next(*level), ++_depth) {
            if (_depth < _near.size()) {
                _near[_depth] = level;
            } else {
                // The 33rd level copies the first 32 over, so from then on _far alone holds the
                // whole chain and At needs no split index.
                if (_far.empty()) _far.assign(_near.begin(), _near.end());
                _far.push_back(level);
            }
        }
    }
    size_t Depth() const noexcept { return _depth; }
    // _far is empty exactly while the chain fits the buffer. i must be below Depth().
    const SceneObject& At(size_t i) const noexcept { return *(_far.empty() ? _near[i] : _far[i]); }

private:
    std::array<const SceneObject*, 32> _near{};
    std::vector<const SceneObject*> _far;
    size_t _depth = 0;
};
}  // namespace

std::shared_ptr<SceneObject> SceneObject::Create(std::string name, Scene* scene) {
    if (scene != nullptr && scene->IsDestroyed()) throw std::invalid_argument("Create in a destroyed scene: " + name);
    std::shared_ptr<SceneObject> object = std::make_shared<MakeableSceneObject>(std::move(name));
    // Without a scene the member defaults already describe the object: active, not dying, no root
    // scene. So nothing has to be derived or announced.
    if (scene != nullptr) {
        // Comes before the first link is written, as in SetParent, SetSiblingIndex, SetActive and
        // Attach. Changes that touch no scene skip it.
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
    // _scene stays null because only roots carry it; UpdateChain derives the scene from the
    // parent.
    object->_parent = &parent;
    parent._children.push_back(object);
    World::UpdateChain(*object);
    World::HierarchyChanged();
    return object;
}

SceneObject::~SceneObject() { World::ReleaseParts(*this); }

bool SceneObject::IsInsideTemplateAsset() const noexcept {
    const Scene* scene = GetScene();
    // Destroyed objects have no scene either, so they must be ruled out before a null scene can
    // mean a template.
    return !IsDestroyed() && (scene == nullptr || scene->IsTemplateAsset());
}

std::shared_ptr<SceneObject> SceneObject::GetChild(int index) const noexcept {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

// The list that owns this object. Null for an object with neither parent nor scene, such as a
// template root, which only outside holders keep alive.
std::vector<std::shared_ptr<SceneObject>>* SceneObject::SiblingList() noexcept {
    if (_parent != nullptr) return &_parent->_children;
    if (_scene != nullptr) return &_scene->_roots;
    return nullptr;
}

std::shared_ptr<SceneObject> SceneObject::DetachFromOwner() {
    // Taken before the erase, because the list entry may be the last owner. The caller must keep
    // the result until the object is owned again.
    std::shared_ptr<SceneObject> self = std::static_pointer_cast<SceneObject>(shared_from_this());
    // Runs while the object is still linked at its old place; SetParent calls it again at the new
    // one.
    if (_mayHoldFrameListeners) World::FrameListenersMoved(*this);
    // From the back: pools park and take back their latest instances last.
    if (auto* siblings = SiblingList()) {
        auto it = std::find(siblings->rbegin(), siblings->rend(), self);
        // Turns the reverse iterator into a forward one to the same element: for the last of
        // three, next(it).base() is index 2. The erase keeps the order of the others.
        if (it != siblings->rend()) siblings->erase(std::next(it).base());
    }
    World::HierarchyChanged();
    _parent = nullptr;
    _scene = nullptr;
    // The subtree's links may still point at ancestors it has just left, so no walk may use them
    // before a refresh.
    StaleTransformLinks(true);
    return self;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (IsDestroyed()) throw std::logic_error("SetParent on destroyed object " + GetName());
    if (parent != nullptr && parent->IsDestroyed())
        throw std::invalid_argument("SetParent of " + GetName() + " under a destroyed parent");
    // Must come before any change: a cycle would make the walks up the parents endless.
    if (IsInside(parent, *this))
        throw std::invalid_argument("SetParent of " + GetName() + " under itself or its own descendant");
    // Also covers a root given a null parent, so for a template root that call does nothing rather
    // than throw below.
    if (parent == _parent) return;
    Scene* scene = GetScene();
    if (parent == nullptr && scene == nullptr)
        throw std::logic_error("SetParent: template object " + GetName() + " cannot become a root");
    if (scene != nullptr || (parent != nullptr && parent->GetScene() != nullptr)) detail::BeforeLifecycleChange();

    // World values depend on the old ancestors, so they are read before the object is detached.
    const Vector3 worldPosition = GetPosition();
    const Quaternion worldRotation = GetRotation();
    const Vector3 worldScale = GetLossyScale();
    // What the liveness of the subtree's objects depends on beyond their own flags.
    const auto chain = [this] { return std::tuple(_activeInHierarchy, _chainDying, _rootScene); };
    // Copies of the derived values, taken before the move for the comparison at the end.
    const auto chainBefore = chain();

    // self keeps the object alive while no list owns it.
    std::shared_ptr<SceneObject> self = DetachFromOwner();
    if (parent != nullptr) {
        _parent = parent;
        parent->_children.push_back(self);
    } else {
        _scene = scene;
        scene->_roots.push_back(self);
    }
    StaleTransformLinks(true);
    World::UpdateChain(*this);
    // The _mayHold flags must be set on every ancestor of an object that has them, and the
    // ancestors have just changed.
    World::MarkHolders(*this);
    if (_mayHoldFrameListeners) World::FrameListenersMoved(*this);
    if (worldPositionStays) {
        // Converts through the new parent. World position 5 under an unrotated parent at 1 with
        // scale 2 becomes local 2, and world scale 6 becomes local 3.
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        SetLocalScale(_parent ? Vector3::InverseScale(worldScale, _parent->GetLossyScale()) : worldScale);
    }
    // A move within the live hierarchy (or within a parked one) changes no
    // component's liveness: the walk of the subtree would find nothing to do.
    if (chain() != chainBefore || detail::InLifecycleCallbacks()) World::RefreshSubtree(*this);
}

int SceneObject::GetSiblingIndex() const noexcept {
    // The cast is needed only because SiblingList returns a mutable list; nothing is written here.
    auto* siblings = const_cast<SceneObject*>(this)->SiblingList();
    if (siblings == nullptr) return 0;
    auto it = std::find_if(siblings->begin(), siblings->end(), [this](const auto& s) { return s.get() == this; });
    return static_cast<int>(it - siblings->begin());
}

void SceneObject::SetSiblingIndex(int index) {
    auto* siblings = SiblingList();
    if (siblings == nullptr) return;
    const int from = GetSiblingIndex();
    // The list holds at least this object, so the upper bound is never below 0. Index 9 among four
    // siblings becomes 3.
    const int to = std::clamp(index, 0, static_cast<int>(siblings->size()) - 1);
    if (from == to) return;
    if (GetScene() != nullptr) detail::BeforeLifecycleChange();
    auto first = siblings->begin();
    World::HierarchyChanged();
    if (_mayHoldFrameListeners) World::FrameListenersMoved(*this);
    // Shifts the siblings in between by one and keeps their order. In A B C D, moving B from 1 to
    // 3 gives A C D B; moving D from 3 to 1 gives A D B C.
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
    // An empty path never enters the loop and gives null. "a/" finds a, because nothing is left
    // after the slash, while "/a" first looks for a child with an empty name.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Takes the first child of that name and never goes back: with two children called a,
        // "a/b" is searched only under the first.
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
    // Stored even under an inactive parent, where it takes effect once the ancestors are active.
    _activeSelf = active;
    // What the liveness of the subtree's objects depends on beyond their own flags.
    const auto chain = [this] { return std::tuple(_activeInHierarchy, _chainDying, _rootScene); };
    // _activeSelf is already new here, but the derived values keep the old state until UpdateChain
    // runs.
    const auto chainBefore = chain();
    World::UpdateChain(*this);
    // Under an inactive parent the flag changes no component's liveness.
    if (!IsDestroyed() && (chain() != chainBefore || detail::InLifecycleCallbacks())) World::RefreshSubtree(*this);
}

void SceneObject::SetLocalPosition(Vector3 position) noexcept {
    // Must be read before the write. Descendants' links depend only on whether this level is the
    // identity, not on its values: moving from x = 1 to x = 2 marks nothing stale, moving from 0
    // to 1 does.
    const bool wasIdentity = HasIdentityLocal();
    _localPosition = position;
    LocalTransformWritten(wasIdentity);
}

void SceneObject::SetLocalRotation(Quaternion rotation) noexcept {
    const bool wasIdentity = HasIdentityLocal();
    _localRotation = rotation;
    LocalTransformWritten(wasIdentity);
}

void SceneObject::SetLocalScale(Vector3 scale) noexcept {
    const bool wasIdentity = HasIdentityLocal();
    _localScale = scale;
    LocalTransformWritten(wasIdentity);
}

// Strict on purpose: -0.0f in the position, or the negated identity quaternion, counts as a real
// level and is walked in full.
bool SceneObject::HasIdentityLocal() const noexcept {
    return SameBits(_localPosition, IdentityPosition) && SameBits(_localScale, IdentityScale) &&
           SameBits(_localRotation.x, IdentityRotation.x) && SameBits(_localRotation.y, IdentityRotation.y) &&
           SameBits(_localRotation.z, IdentityRotation.z) && SameBits(_localRotation.w, IdentityRotation.w);
}

void SceneObject::RefreshTransformLinks() const noexcept {
    if (!_transformLinksStale) return;
    // Up to the first fresh ancestor, leaving in each stale one the child the
    // walk came from; then down again, each from its parent.
    const SceneObject* from = nullptr;
    // Can stop at the first fresh level, because a fresh object has no stale ancestor.
    for (const SceneObject* level = this; level != nullptr && level->_transformLinksStale; level = level->_parent) {
        level->_transformAbove = from;
        from = level;
    }
    while (from != nullptr) {
        // Read first, since the branches below overwrite the field that holds the way back down.
        const SceneObject* next = from->_transformAbove;
        const SceneObject* parent = from->_parent;
        // For a chain R, A, B, C from the root, with only A and B identity: A gets R with run 0, B
        // gets R with run 1, and C gets R with run 2.
        if (parent == nullptr || !parent->HasIdentityLocal()) {
            from->_transformAbove = parent;
            from->_identityRunAbove = 0;
        } else {
            from->_transformAbove = parent->_transformAbove;
            // The sum is formed as int and then capped, so a run of 8 stays 8 and the byte cannot
            // wrap.
            from->_identityRunAbove = std::min<uint8_t>(parent->_identityRunAbove + 1, IdentityRunCap);
        }
        from->_transformLinksStale = false;
        from = next;
    }
}

void SceneObject::StaleTransformLinks(bool includeSelf) noexcept {
    // Relies on the rule that everything below a stale object is stale. Whoever clears the flag
    // must first clear it on all ancestors, as RefreshTransformLinks does.
    if (_transformLinksStale) return;  // and so is every descendant
    if (includeSelf) _transformLinksStale = true;
    // Depth first through the fresh ones; each object's cursor stands in for a stack.
    SceneObject* object = this;
    _markCursor = 0;
    for (;;) {
        // The cursor is reset when an object is entered and moves past each child before
        // descending, so the climb back resumes at the next sibling.
        if (object->_markCursor < object->_children.size()) {
            SceneObject* child = object->_children[object->_markCursor++].get();
            if (child->_transformLinksStale) continue;
            child->_transformLinksStale = true;
            child->_markCursor = 0;
            object = child;
        } else if (object == this) {
            // Back at the start with no children left. The walk never climbs past this object, so
            // it also works after DetachFromOwner has cleared _parent.
            return;
        } else {
            object = object->_parent;
        }
    }
}

void SceneObject::SetPosition(Vector3 position) noexcept {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

Quaternion SceneObject::GetRotation() const noexcept {
    RefreshTransformLinks();
    glm::quat rotation = ToGlm(_localRotation);
    if (!Finite(rotation)) return GetRotationEveryLevel();
    for (const SceneObject* level = this;; level = level->_transformAbove) {
        // Replays the identity levels between this level and the next real one, so that signs of
        // zero come out as in the full walk.
        for (uint8_t i = 0; i < level->_identityRunAbove; ++i) rotation = UnderParent(IdentityRotation, rotation);
        const SceneObject* up = level->_transformAbove;
        if (up == nullptr) break;
        rotation = UnderParent(up->_localRotation, rotation);
        // Starts over from the local rotation rather than continuing, since the levels left out
        // would matter to a value that is not finite.
        if (!Finite(rotation)) return GetRotationEveryLevel();
    }
    return FromGlm(rotation);
}

Quaternion SceneObject::GetRotationEveryLevel() const noexcept {
    glm::quat rotation = ToGlm(_localRotation);
    for (const SceneObject* up = _parent; up != nullptr; up = up->_parent)
        rotation = UnderParent(up->_localRotation, rotation);
    return FromGlm(rotation);
}

void SceneObject::SetRotation(Quaternion rotation) noexcept {
    // Takes the parent's world rotation off the left, so that parent * local gives the requested
    // world rotation again.
    SetLocalRotation(_parent ? FromGlm(glm::inverse(ToGlm(_parent->GetRotation())) * ToGlm(rotation)) : rotation);
}

Vector3 SceneObject::GetLossyScale() const noexcept {
    // A unit scale multiplies every value to itself: the runs need no more.
    RefreshTransformLinks();
    glm::vec3 scale = ToGlm(_localScale);
    // No finite check is needed, unlike in the other walks: infinity and NaN times 1 stay what
    // they are.
    for (const SceneObject* up = _transformAbove; up != nullptr; up = up->_transformAbove) {
        ++g_levelsWalked;
        scale *= ToGlm(up->_localScale);
    }
    return FromGlm(scale);
}

Vector3 SceneObject::TransformPoint(Vector3 localPoint) const noexcept {
    RefreshTransformLinks();
    glm::vec3 point = ToGlm(localPoint);
    // Starts with this object's own transform, so localPoint is in its space. GetPosition
    // therefore asks the parent to transform the local position.
    for (const SceneObject* level = this; level != nullptr; level = level->_transformAbove) {
        point = ToParent(level->_localPosition, level->_localRotation, level->_localScale, point);
        for (uint8_t i = 0; i < level->_identityRunAbove; ++i)
            point = ToParent(IdentityPosition, IdentityRotation, IdentityScale, point);
        if (!Finite(point)) return TransformPointEveryLevel(localPoint);
    }
    return FromGlm(point);
}

Vector3 SceneObject::TransformPointEveryLevel(Vector3 localPoint) const noexcept {
    glm::vec3 point = ToGlm(localPoint);
    for (const SceneObject* level = this; level != nullptr; level = level->_parent)
        point = ToParent(level->_localPosition, level->_localRotation, level->_localScale, point);
    return FromGlm(point);
}

Vector3 SceneObject::InverseTransformPoint(Vector3 worldPoint) const noexcept {
    if (!Finite(ToGlm(worldPoint))) return InverseTransformPointEveryLevel(worldPoint);
    RefreshTransformLinks();
    // From the root down.
    const ChainUp chain(this, [](const SceneObject& level) { return level._transformAbove; });
    Vector3 point = worldPoint;
    // Counts down with an unsigned index: a depth of 3 visits 2, 1, 0, ending at this object.
    for (size_t i = chain.Depth(); i-- > 0;) {
        const SceneObject& level = chain.At(i);
        // The run lies above its level, so coming from the root it is undone before the level
        // itself, the reverse of TransformPoint.
        for (uint8_t run = 0; run < level._identityRunAbove; ++run)
            point = FromParent(IdentityPosition, IdentityRotation, IdentityScale, point);
        point = FromParent(level._localPosition, level._localRotation, level._localScale, point);
        if (!Finite(ToGlm(point))) return InverseTransformPointEveryLevel(worldPoint);
    }
    return point;
}

Vector3 SceneObject::InverseTransformPointEveryLevel(Vector3 worldPoint) const noexcept {
    // Follows _parent and so needs no fresh links.
    const ChainUp chain(this, [](const SceneObject& level) -> const SceneObject* { return level._parent; });
    Vector3 point = worldPoint;
    for (size_t i = chain.Depth(); i-- > 0;) {
        const SceneObject& level = chain.At(i);
        point = FromParent(level._localPosition, level._localRotation, level._localScale, point);
    }
    return point;
}

void SceneObject::LookAt(Vector3 worldPoint, Vector3 worldUp) noexcept {
    const Vector3 direction = worldPoint - GetPosition();
    // A point at the object's own position gives no direction to face, so the rotation stays as it
    // is.
    if (direction.Normalized() == Vector3::Zero()) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void SceneObject::Attach(const std::shared_ptr<Component>& component, uint8_t frameCallbacks) {
    if (GetScene() != nullptr) detail::BeforeLifecycleChange();
    component->_sceneObject = this;
    component->_frameCallbacks = frameCallbacks;
    _components.push_back(component);
    World::HierarchyChanged();
    // Components that override no frame callback leave the listener flags alone, so walks for
    // listeners can pass over subtrees without any.
    if (component->_frameCallbacks != 0) {
        World::MarkFrameListeners(this);
        World::FrameListenersMoved(*this);
    }
    // Comes last, when the component knows its object and stands in the list, so whatever this
    // sets off finds it attached.
    World::RefreshComponent(*component);
}

void SceneObject::VisitTree(bool includeInactive, const std::function<bool(const SceneObject&)>& visit) const {
    // Depth first with an explicit stack, so deep trees cannot overflow the call stack.
    if (!includeInactive && !GetActiveInHierarchy()) return;
    // Holds plain pointers, so visit must not add, remove or destroy objects of the tree.
    std::vector<const SceneObject*> stack{this};
    while (!stack.empty()) {
        const SceneObject* object = stack.back();
        stack.pop_back();
        // Ends the whole walk, not just this branch; GetComponentInChildren stops this way at its
        // first hit.
        if (!visit(*object)) return;
        // Pushed in reverse so the first child is popped first: children A, B go on as B, A.
        // Testing each child's own flag is enough, since its ancestors have passed already, and an
        // inactive child drops its whole subtree.
        for (auto it = object->_children.rbegin(); it != object->_children.rend(); ++it)
            if (includeInactive || (*it)->_activeSelf) stack.push_back(it->get());
    }
}

std::shared_ptr<SceneObject> MakeTemplate(SceneObject::TemplateFactory factory) {
    if (!factory) throw std::invalid_argument("MakeTemplate without a factory");
    // Shared so that Instantiate can keep the factory alive during its call, even if the template
    // goes.
    auto shared = std::make_shared<const SceneObject::TemplateFactory>(std::move(factory));
    std::shared_ptr<SceneObject> root = (*shared)();
    // A root that already had a parent or a scene would have an owner, and its objects could be
    // live.
    if (root == nullptr || root->IsDestroyed() || root->GetParent() != nullptr || root->GetScene() != nullptr)
        throw std::invalid_argument("template factory must return a new root object without scene");
    // Only the root receives the factory, so children of a template cannot be instantiated on
    // their own.
    root->_templateFactory = std::move(shared);
    return root;
}

std::shared_ptr<SceneObject> Instantiate(const SceneObject& original, SceneObject* parent) {
    if (!original._templateFactory)
        throw std::invalid_argument("Instantiate: " + original.GetName() + " is not a template");
    if (parent != nullptr && parent->IsDestroyed())
        throw std::invalid_argument("Instantiate " + original.GetName() + " under a destroyed parent");
    // The active scene matters only without a parent; otherwise the copy takes the parent's scene.
    Scene* scene = parent ? nullptr : World::GetActiveScene();
    if (parent == nullptr && scene == nullptr)
        throw std::logic_error("Instantiate " + original.GetName() + ": no parent and no active scene");
    const auto factory = original._templateFactory;  // the factory may drop the template
    // Builds a new tree instead of copying the stored one, so later changes to the template's
    // objects do not show in its instances.
    std::shared_ptr<SceneObject> copy = (*factory)();
    if (copy == nullptr || copy->IsDestroyed() || copy->GetParent() != nullptr || copy->GetScene() != nullptr)
        throw std::logic_error("template factory of " + original.GetName() + " must return a new root object");
    World::AttachNew(copy, parent, scene);
    return copy;
}

// The count only grows, so the cost of one walk is the difference between two readings.
uint64_t detail::TransformLevelsWalked() noexcept { return g_levelsWalked; }

}  // namespace platform
