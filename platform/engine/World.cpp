/*
 * Keeps the registry of loaded scenes and takes objects and components through Awake, OnEnable,
 * OnDisable and OnDestroy. When the tree changes, UpdateChain first renews the state each object
 * caches about its ancestors; RefreshComponent then compares that state with the callbacks already
 * delivered and runs the ones that are due. Destroy only queues, while FlushDestroys and
 * DestroyImmediate tear down, running callbacks before any link is cut. WorldState also caches the
 * component lists, rebuilt on demand once a stale flag is set. The may-hold flags on objects let
 * the list walks skip whole branches.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <stdexcept>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/FrameSteps.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Time.h"

namespace platform {

namespace {

struct WorldState;
// False before the world exists and once it is being torn down at exit: scenes
// that go then release their objects without callbacks.
bool g_worldAlive = false;
// Raised only while GetPersistentScene constructs its scene, so that RegisterScene does not make
// that scene the active one.
bool g_creatingPersistent = false;
// Lifecycle refreshes and teardowns under way: their callbacks run inside.
int g_lifecycleDepth = 0;
// Counts the RefreshComponent calls that got past the check for a destroyed or detached component;
// it is read through detail::ComponentRefreshes.
uint64_t g_componentRefreshes = 0;

// A counter rather than a flag, because a callback can start another refresh or teardown inside
// the first. The destructor lowers it even when the scope is left by an exception.
struct LifecycleScope {
    LifecycleScope() noexcept { ++g_lifecycleDepth; }
    ~LifecycleScope() { --g_lifecycleDepth; }
    LifecycleScope(const LifecycleScope&) = delete;
    LifecycleScope& operator=(const LifecycleScope&) = delete;
};

struct WorldState {
    std::vector<Scene*> scenes;  // loaded, in load order, the persistent one included
    // Only the scenes made by CreateScene. A scene the caller owns directly appears in scenes
    // alone, and Reset empties it without unloading it.
    std::vector<std::shared_ptr<Scene>> owned;
    std::shared_ptr<Scene> persistent;
    // Null when no ordinary scene is loaded; RegisterScene, UnregisterScene and SetActiveScene all
    // pass over the persistent one.
    Scene* active = nullptr;
    // Strong references, so a queued object stays valid until FlushDestroys reaches it, even if
    // its owner has let it go.
    std::vector<std::shared_ptr<EngineObject>> pendingDestroys;
    World::ExceptionHandler exceptionHandler;
    std::shared_ptr<const World::ComponentList> snapshot;
    bool snapshotStale = true;
    // Made on demand like the snapshot, and stale with it.
    std::shared_ptr<const World::FrameCallbackLists> frameLists;
    bool frameListsStale = true;

    WorldState() { g_worldAlive = true; }
    ~WorldState() {
        // Lowered before the scenes are released: UnregisterScene then takes its path without
        // callbacks, and the change notices stop touching this half-destroyed state.
        g_worldAlive = false;
        persistent.reset();
        owned.clear();
    }
};

WorldState& State() {
    // Built on first use, which is also the moment g_worldAlive becomes true.
    static WorldState state;
    return state;
}

// Calls visit on the subtree in pre-order, the order of CollectSubtree; a
// false answer skips the object's children. An explicit stack, so that deep
// trees cannot overflow the call stack.
template <typename Visit>
void VisitPreOrder(const SceneObject& root, Visit&& visit) {
    std::vector<const SceneObject*> stack{&root};
    while (!stack.empty()) {
        const SceneObject* object = stack.back();
        stack.pop_back();
        if (!visit(*object)) continue;
        const auto& children = object->GetChildren();
        // Children are pushed last to first so that the first is popped next. A root R with
        // children A and B, where A has a child A1, is visited as R, A, A1, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
}

// Calls visit on the objects of the subtree whose flag is set, in pre-order
// (skipping the children of those without it); visit tells whether the
// object's own components keep the flag. Afterwards the flag stays only where
// the subtree holds an object that keeps it.
template <typename Visit>
void VisitFlagged(SceneObject& root, bool SceneObject::*flag, Visit&& visit) {
    // A clear flag means that nothing below holds what is sought, so the whole subtree is skipped.
    // This relies on the marking functions having flagged the ancestors of each holder.
    if (!(root.*flag)) return;
    std::vector<SceneObject*> stack{&root};
    std::vector<std::pair<SceneObject*, bool>> visited;
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        // The answer is stored for now, because whether the flag may go also depends on the
        // children, which are still to be visited.
        visited.emplace_back(object, visit(*object));
        const auto& children = object->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((**it).*flag) stack.push_back(it->get());
    }
    // Reversed pre-order meets every object after its descendants.
    for (auto it = visited.rbegin(); it != visited.rend(); ++it) {
        // If R has a child A, both flagged, and neither holds anything now, A is settled first and
        // cleared; R then finds no flagged child and is cleared too. Had A kept its flag, R would
        // keep its own, and the next walk could still reach A.
        bool keep = it->second;
        for (const auto& child : it->first->GetChildren()) {
            if (keep) break;
            keep = (*child).*flag;
        }
        it->first->*flag = keep;
    }
}

// Appends the components of the subtree in pre-order, the order of CollectSubtree.
void AppendComponents(const SceneObject& root, World::ComponentList& components) {
    VisitPreOrder(root, [&components](const SceneObject& object) {
        const auto& own = object.GetComponents();
        components.insert(components.end(), own.begin(), own.end());
        return true;
    });
}

// Pre-order, so parents see callbacks before their children.
std::vector<std::shared_ptr<SceneObject>> CollectSubtree(SceneObject& root) {
    // Strong references let callers run callbacks over the list, or cut the tree apart, without an
    // object in it being freed.
    std::vector<std::shared_ptr<SceneObject>> objects;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        objects.push_back(std::static_pointer_cast<SceneObject>(object->shared_from_this()));
        const auto& children = object->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
    return objects;
}

void WriteException(Component& component, const char* callback, std::exception_ptr error) {
    std::string what = "unknown exception";
    // Rethrowing is the way to get at the type behind an exception_ptr. Anything not derived from
    // std::exception keeps the text "unknown exception".
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {}
    std::cerr << "Exception in " << ShortTypeName(component.GetTypeName()) << "." << callback << ": " << what << '\n';
}

}  // namespace

// Leaves the frame lists alone: a change in the tree concerns them only when frame listeners are
// involved, and FrameListenersMoved reports that. The alive check keeps State() from being used
// after it was destroyed at exit.
void World::HierarchyChanged() noexcept {
    if (!g_worldAlive) return;
    State().snapshotStale = true;
}

void World::ScenesChanged() noexcept {
    if (!g_worldAlive) return;
    State().snapshotStale = true;
    State().frameListsStale = true;
}

// Climbs until it meets an object already flagged and stops there, since that object's ancestors
// were flagged when it was. Repeated marking in a deep tree therefore costs little.
void World::MarkFrameListeners(SceneObject* object) noexcept {
    for (; object != nullptr && !object->_mayHoldFrameListeners; object = object->_parent)
        object->_mayHoldFrameListeners = true;
}

void World::MarkUnstarted(SceneObject* object) noexcept {
    for (; object != nullptr && !object->_mayHoldUnstarted; object = object->_parent) object->_mayHoldUnstarted = true;
}

// For a subtree that has just got a new parent: it may carry flags its new ancestors lack, and
// VisitFlagged would stop above it without them.
void World::MarkHolders(const SceneObject& object) noexcept {
    if (object._mayHoldFrameListeners) MarkFrameListeners(object._parent);
    if (object._mayHoldUnstarted) MarkUnstarted(object._parent);
}

// Recomputes the three cached values from the object's own fields and its parent's cache, without
// climbing further, so the parent must be up to date first. An object with _activeSelf set under
// an inactive parent comes out inactive. Returns whether anything changed.
bool World::DeriveChain(SceneObject& object) noexcept {
    const SceneObject* parent = object._parent;
    const bool active = object._activeSelf && (parent == nullptr || parent->_activeInHierarchy);
    const bool dying = object._dying || (parent != nullptr && parent->_chainDying);
    // Only a root's own _scene counts; a child takes the scene its parent has cached.
    Scene* scene = parent != nullptr ? parent->_rootScene : object._scene;
    if (active == object._activeInHierarchy && dying == object._chainDying && scene == object._rootScene) return false;
    object._activeInHierarchy = active;
    object._chainDying = dying;
    object._rootScene = scene;
    return true;
}

void World::UpdateChain(SceneObject& root) {
    // Children depend only on their parent's cached values, so where an object comes out unchanged
    // its subtree is still right and is left out. Switching off the parent of an object that was
    // already inactive stops at that object.
    if (!DeriveChain(root)) return;
    std::vector<SceneObject*> stack;
    for (const auto& child : root._children) stack.push_back(child.get());
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        if (DeriveChain(*object))
            for (const auto& child : object->_children) stack.push_back(child.get());
    }
}

// An object outside a loaded scene adds nothing to the frame lists, so moving it there does not
// force a rebuild.
void World::FrameListenersMoved(const SceneObject& object) noexcept {
    if (!g_worldAlive) return;
    const Scene* scene = object.GetScene();
    if (scene != nullptr && scene->IsLoaded()) State().frameListsStale = true;
}

void World::RegisterScene(Scene& scene) {
    detail::BeforeLifecycleChange();
    WorldState& state = State();
    ScenesChanged();
    state.scenes.push_back(&scene);
    scene._loaded = true;
    // The first scene loaded becomes active; later ones leave the choice as it is.
    if (state.active == nullptr && !g_creatingPersistent) state.active = &scene;
}

void World::UnregisterScene(Scene& scene) {
    if (g_worldAlive) detail::BeforeLifecycleChange();
    ScenesChanged();
    // At exit the registry is going away, so the objects are released without callbacks and the
    // scene list is not touched.
    if (!g_worldAlive) {
        for (auto& root : std::vector(scene._roots)) TearDownObject(*root, false);
        scene._loaded = false;
        return;
    }
    // Works on a copy because tearing down a root detaches it from the scene. Callbacks run only
    // while the scene still counts as loaded, so a second call for the same scene gives none.
    for (auto& root : std::vector(scene._roots)) TearDownObject(*root, scene._loaded);
    if (!scene._loaded) return;
    WorldState& state = State();
    std::erase(state.scenes, &scene);
    scene._loaded = false;
    if (state.active == &scene) {
        // The first remaining scene in load order takes over, the persistent one excepted. With A,
        // the persistent scene and B loaded, unloading an active A makes B active; without B there
        // is no active scene.
        state.active = nullptr;
        for (Scene* other : state.scenes)
            if (other != state.persistent.get()) {
                state.active = other;
                break;
            }
    }
}

std::shared_ptr<Scene> World::CreateScene(std::string name) {
    if (name.empty()) throw std::invalid_argument("a loaded scene needs a name");
    auto scene = std::make_shared<Scene>(std::move(name));
    State().owned.push_back(scene);
    return scene;
}

void World::UnloadScene(Scene& scene) {
    WorldState& state = State();
    if (&scene == state.persistent.get()) throw std::invalid_argument("the persistent scene cannot be unloaded");
    if (!scene.IsLoaded()) return;
    // Holds the scene to the end of the function: erasing it from owned below may drop the last
    // other reference while the lambda still compares against its address.
    auto keep = scene.weak_from_this().lock();  // null for a scene the caller owns directly
    UnregisterScene(scene);
    scene.MarkDestroyed();
    std::erase_if(state.owned, [&scene](const auto& owned) { return owned.get() == &scene; });
}

std::vector<Scene*> World::GetLoadedScenes() {
    std::vector<Scene*> scenes;
    for (Scene* scene : State().scenes)
        if (scene != State().persistent.get()) scenes.push_back(scene);
    return scenes;
}

// When several scenes share the name, the one loaded first is returned.
Scene* World::GetLoadedScene(std::string_view name) {
    for (Scene* scene : GetLoadedScenes())
        if (scene->GetName() == name) return scene;
    return nullptr;
}

Scene* World::GetActiveScene() noexcept { return State().active; }

// Refuses null, a scene that is not loaded and the persistent scene, leaving the active scene as
// it was.
bool World::SetActiveScene(Scene* scene) {
    WorldState& state = State();
    if (scene == nullptr || !scene->IsLoaded() || scene == state.persistent.get()) return false;
    state.active = scene;
    return true;
}

// Made on first request, and again after Reset has dropped the previous one.
Scene& World::GetPersistentScene() {
    WorldState& state = State();
    if (!state.persistent) {
        g_creatingPersistent = true;
        state.persistent = std::make_shared<Scene>(std::string(PersistentSceneName));
        g_creatingPersistent = false;
    }
    return *state.persistent;
}

// Goes through the scenes in load order, the persistent one included, and through each scene's
// roots in order. The first root whose tree yields a match ends the search, so with duplicate
// names the earlier root wins.
std::shared_ptr<SceneObject> World::Find(std::string_view name) {
    for (Scene* scene : std::vector(State().scenes))
        for (const auto& root : scene->_roots) {
            std::shared_ptr<SceneObject> found;
            root->VisitTree(false, [&](const SceneObject& object) {
                if (object.GetName() != name) return true;
                found = std::static_pointer_cast<SceneObject>(const_cast<SceneObject&>(object).shared_from_this());
                return false;
            });
            if (found) return found;
        }
    return nullptr;
}

void World::SetExceptionHandler(ExceptionHandler handler) { State().exceptionHandler = std::move(handler); }

void World::Reset() {
    if (FrameDriver::IsRunningFrame()) throw std::logic_error("World::Reset inside a frame");
    WorldState& state = State();
    // All objects go first, with callbacks, while every scene is still registered. Unloading the
    // owned scenes and the persistent one afterwards also tears down whatever those callbacks
    // created there.
    for (Scene* scene : std::vector(state.scenes))
        for (auto& root : std::vector(scene->_roots)) TearDownObject(*root, true);
    for (auto& scene : std::vector(state.owned)) UnloadScene(*scene);
    if (state.persistent) {
        auto persistent = std::move(state.persistent);
        UnregisterScene(*persistent);
        persistent->MarkDestroyed();
    }
    // The queue and the cached lists hold strong references that would otherwise outlive the
    // reset. The exception handler goes only after the teardowns, so it still hears what their
    // callbacks throw.
    state.pendingDestroys.clear();
    state.exceptionHandler = nullptr;
    state.snapshot.reset();
    state.frameLists.reset();
    ScenesChanged();
    AsyncOperation::ClearPending();
    FrameDriver::ResetQuit();
    FrameDriver::ResetHooks();
    detail::ResetScheduler();
    detail::ResetInput();
    detail::ResetPointerEvents();
    detail::ResetDrawLog();
    detail::ResetPhysics();
    detail::ResetPhysicsQueries();
    detail::ResetAudio();
    detail::ResetAnimation();
    Time::Reset();
}

// Reads only values cached by DeriveChain, so the cost does not grow with depth; any change to
// parent, scene, activity or dying state has to be followed by UpdateChain before this is asked.
bool World::IsLive(const SceneObject& object) noexcept {
    return !object.IsDestroyed() && object._activeInHierarchy && !object._chainDying && object._rootScene != nullptr &&
           object._rootScene->IsLoaded();
}

// Brings one component's callbacks in line with its state. An enabled component on a live object
// gets Awake and OnEnable; switching the object off gives OnDisable, and switching it on again
// gives OnEnable alone, because _awoken stays set. Calling it when nothing changed runs no
// callback.
void World::RefreshComponent(Component& component) {
    if (component.IsDestroyed() || component._sceneObject == nullptr) return;
    LifecycleScope scope;
    ++g_componentRefreshes;
    // A callback may remove the component from its object, so this reference keeps it valid for
    // the checks that follow.
    auto keep = component.shared_from_this();
    auto live = [&component] {
        if (component.IsDestroyed() || component._dying || component._sceneObject == nullptr) return false;
        return IsLive(*component._sceneObject);
    };
    if (!component._awoken && live()) {
        // Each delivered flag is set before its callback, so a refresh started from inside the
        // callback does not deliver it twice. Awake ignores _enabled: a disabled component on a
        // live object wakes but gets no OnEnable.
        component._awoken = true;
        Invoke(component, "Awake", [&component] { component.Awake(); });
    }
    if (component.IsDestroyed()) return;
    // Liveness is asked again, because Awake may have deactivated or destroyed the object.
    const bool shouldBeEnabled = component._enabled && live();
    if (shouldBeEnabled && !component._enableDelivered) {
        component._enableDelivered = true;
        // AppendStartable clears the flag on branches with nothing ready to start, so a component
        // enabled later has to mark its ancestors again or its start would be missed.
        if (!component._started) MarkUnstarted(component._sceneObject);
        FrameDriver::NoteStartPending();
        Invoke(component, "OnEnable", [&component] { component.OnEnable(); });
    } else if (!shouldBeEnabled && component._enableDelivered) {
        component._enableDelivered = false;
        // Scheduled work is stopped before OnDisable runs, so what OnDisable itself schedules is
        // not swept away by this call.
        Scheduler::StopAll(component);
        Invoke(component, "OnDisable", [&component] { component.OnDisable(); });
    }
}

void World::RefreshSubtree(SceneObject& root) {
    // Both lists are copies, because the callbacks may add or remove objects and components during
    // the loop. Parents come before their children.
    for (const auto& object : CollectSubtree(root))
        for (const auto& component : std::vector(object->_components)) RefreshComponent(*component);
}

void World::QueueDestroy(std::shared_ptr<EngineObject> object) { State().pendingDestroys.push_back(std::move(object)); }

void World::FlushDestroys() {
    WorldState& state = State();
    // Callbacks may destroy more; those go in the same flush.
    while (!state.pendingDestroys.empty()) {
        // The batch is moved out first because callbacks may queue more while it is being walked.
        // An object queued twice is harmless: the teardown functions return at once for one
        // already destroyed.
        auto batch = std::move(state.pendingDestroys);
        state.pendingDestroys.clear();
        for (auto& object : batch) {
            if (auto* sceneObject = dynamic_cast<SceneObject*>(object.get()))
                TearDownObject(*sceneObject, true);
            else if (auto* component = dynamic_cast<Component*>(object.get()))
                TearDownComponent(*component, true);
        }
    }
}

void World::TearDownObject(SceneObject& root, bool callbacks) {
    if (root.IsDestroyed()) return;
    LifecycleScope scope;
    // An object without a scene, such as a template, is not part of the running world, so no
    // notice is given.
    if (root.GetScene() != nullptr) detail::BeforeLifecycleChange();
    auto keep = root.shared_from_this();
    // Marking the root is enough: liveness looks at every ancestor, and an object a
    // callback moves out of the subtree is live again where it lands.
    root._dying = true;
    UpdateChain(root);
    if (callbacks) {
        // OnDisable for the whole subtree, then OnDestroy. Callbacks may add
        // components or children; those are handled by the next round.
        // The addresses handled so far, sorted: a subtree's few components
        // are looked up without a hash set's nodes.
        std::vector<const Component*> handled;
        std::vector<std::shared_ptr<Component>> seen;  // keeps handled addresses from being reused
        for (;;) {
            std::vector<std::shared_ptr<Component>> fresh;
            // Nothing runs during the walk: it reads the tree in place.
            VisitPreOrder(root, [&handled, &fresh](const SceneObject& object) {
                for (const auto& component : object._components)
                    if (!std::binary_search(handled.begin(), handled.end(), component.get()))
                        fresh.push_back(component);
                return true;
            });
            if (fresh.empty()) break;
            // The new addresses are sorted behind the old ones and the two runs merged. With 10
            // and 30 handled and 20 and 5 fresh, the tail becomes 5, 20 and the whole 5, 10, 20,
            // 30, which the binary search needs.
            const auto middle = static_cast<std::ptrdiff_t>(handled.size());
            for (const auto& component : fresh) handled.push_back(component.get());
            std::sort(handled.begin() + middle, handled.end());
            std::inplace_merge(handled.begin(), handled.begin() + middle, handled.end());
            seen.insert(seen.end(), fresh.begin(), fresh.end());
            // The root is marked dying, so components still below it count as not live: they get
            // OnDisable if OnEnable was delivered, and no late Awake.
            for (const auto& component : fresh) RefreshComponent(*component);
            // A component that never woke gets no OnDestroy, and one that an earlier callback
            // already destroyed is passed over.
            for (const auto& component : fresh)
                if (component->_awoken && !component->IsDestroyed())
                    Invoke(*component, "OnDestroy", [&component] { component->OnDestroy(); });
        }
    }
    // Collected after the callbacks, so objects they moved out are spared and objects they added
    // are included.
    const auto objects = CollectSubtree(root);
    root.DetachFromOwner();
    HierarchyChanged();
    for (const auto& object : objects) {
        object->MarkDestroyed();
        object->_parent = nullptr;
        object->_scene = nullptr;
        // With parent and scene gone, this also clears the cached root scene, so the object no
        // longer points at a scene that may be freed.
        DeriveChain(*object);
        for (const auto& component : object->_components) {
            component->MarkDestroyed();
            component->_enableDelivered = false;
            component->_sceneObject = nullptr;
        }
    }
    // Clear only after every back-pointer is gone, so nothing points at freed children.
    for (const auto& object : objects) {
        object->_components.clear();
        object->_children.clear();
    }
}

// The single-component counterpart of TearDownObject: the dying mark makes the refresh deliver
// OnDisable, OnDestroy follows if the component ever woke, and only then is it taken off its
// object.
void World::TearDownComponent(Component& component, bool callbacks) {
    if (component.IsDestroyed()) return;
    LifecycleScope scope;
    if (component._sceneObject != nullptr && component._sceneObject->GetScene() != nullptr)
        detail::BeforeLifecycleChange();
    auto keep = component.shared_from_this();
    component._dying = true;
    if (callbacks) {
        RefreshComponent(component);
        if (component._awoken && !component.IsDestroyed())
            Invoke(component, "OnDestroy", [&component] { component.OnDestroy(); });
    }
    // A callback may have torn down the whole object, which has already detached this component.
    if (component.IsDestroyed()) return;
    component.MarkDestroyed();
    component._enableDelivered = false;
    if (SceneObject* object = component._sceneObject) {
        HierarchyChanged();
        if (component._frameCallbacks != 0) FrameListenersMoved(*object);
        // This may drop the last owning reference; keep is what makes the line below valid.
        std::erase_if(object->_components, [&component](const auto& c) { return c.get() == &component; });
        component._sceneObject = nullptr;
    }
}

void World::ReleaseParts(SceneObject& object) noexcept {
    // Only objects that never lived get here: live ones are owned by their
    // scene or parent until torn down, which empties them. So no callbacks.
    for (const auto& child : object._children) {
        // The parent is being freed, so the child is cut loose and its cached state derived as a
        // root's before its own teardown starts.
        child->_parent = nullptr;
        child->StaleTransformLinks(true);
        DeriveChain(*child);
        try {
            TearDownObject(*child, false);
        } catch (const std::bad_alloc&) {
            // No memory for the list of its objects (the failed copy of a
            // template being freed, say): the walk that needs none.
            ReleaseSubtree(*child);
        }
    }
    for (const auto& component : object._components) {
        component->MarkDestroyed();
        component->_sceneObject = nullptr;
    }
}

// Recurses instead of collecting a list, so it needs no memory for one; the call stack grows with
// the depth of the tree. Each child is released completely before the vector that owns it is
// cleared.
void World::ReleaseSubtree(SceneObject& object) noexcept {
    object._dying = true;
    object.MarkDestroyed();
    object._scene = nullptr;
    DeriveChain(object);
    for (const auto& component : object._components) {
        component->MarkDestroyed();
        component->_enableDelivered = false;
        component->_sceneObject = nullptr;
    }
    for (const auto& child : object._children) {
        child->_parent = nullptr;
        child->StaleTransformLinks(true);
        ReleaseSubtree(*child);
    }
    HierarchyChanged();
    object._components.clear();
    object._children.clear();
}

// A rebuild makes a new list and leaves the old one untouched, so a caller still iterating over an
// earlier snapshot is not disturbed. The previous size serves as a guess for the reserve.
std::shared_ptr<const World::ComponentList> World::SnapshotComponents() {
    WorldState& state = State();
    if (state.snapshotStale || !state.snapshot) {
        auto components = std::make_shared<ComponentList>();
        if (state.snapshot) components->reserve(state.snapshot->size());
        for (Scene* scene : state.scenes)
            for (const auto& root : scene->_roots) AppendComponents(*root, *components);
        state.snapshot = std::move(components);
        state.snapshotStale = false;
    }
    return state.snapshot;
}

// FrameCallbacksOverriddenBy gives one bit for each.
static_assert(static_cast<size_t>(World::FrameCallback::Count) == 5);

uint8_t World::FrameCallbacksOf(const Component& component) noexcept { return component._frameCallbacks; }

// Bit i of a component's mask puts it in list i: a mask of 5 (binary 101) adds it to lists 0 and
// 2. Activity is not looked at, so the lists also hold disabled components and need no rebuild
// when one is switched on or off.
void World::AppendFrameCallbacks(SceneObject& root, FrameCallbackLists& lists) {
    VisitFlagged(root, &SceneObject::_mayHoldFrameListeners, [&lists](const SceneObject& object) {
        bool holds = false;
        for (const auto& component : object._components) {
            const unsigned bits = component->_frameCallbacks;
            holds = holds || bits != 0;
            for (size_t i = 0; i < lists.Overriding.size(); ++i)
                if ((bits & (1u << i)) != 0) lists.Overriding[i].push_back(component);
        }
        return holds;
    });
}

std::shared_ptr<const World::FrameCallbackLists> World::SnapshotFrameCallbacks() {
    WorldState& state = State();
    // A stale snapshot goes, so that it keeps no destroyed component alive.
    if (state.snapshotStale) state.snapshot.reset();
    if (state.frameListsStale || !state.frameLists) {
        auto lists = std::make_shared<FrameCallbackLists>();
        for (Scene* scene : state.scenes)
            for (const auto& root : scene->_roots) AppendFrameCallbacks(*root, *lists);
        state.frameLists = std::move(lists);
        state.frameListsStale = false;
    }
    return state.frameLists;
}

// Takes components that have had OnEnable but are not started. An object with only disabled
// unstarted components loses its flag here, and RefreshComponent sets it again when one of them is
// enabled.
void World::AppendStartable(SceneObject& root, ComponentList& components) {
    VisitFlagged(root, &SceneObject::_mayHoldUnstarted, [&components](const SceneObject& object) {
        bool holds = false;
        for (const auto& component : object._components)
            if (!component->_started && component->_enableDelivered && !component->IsDestroyed()) {
                components.push_back(component);
                holds = true;
            }
        return holds;
    });
}

World::ComponentList World::CollectStartable() {
    ComponentList components;
    for (Scene* scene : State().scenes)
        for (const auto& root : scene->_roots) AppendStartable(*root, components);
    return components;
}

// Unlike CollectStartable it also takes components that are not enabled, and it leaves the flags
// alone. alsoTaken must be sorted by address, since it is binary-searched for each started
// component.
World::ComponentList World::CollectUnstarted(const std::vector<const Component*>& alsoTaken) {
    ComponentList components;
    for (Scene* scene : State().scenes)
        for (const auto& root : scene->_roots)
            VisitPreOrder(*root, [&](const SceneObject& object) {
                for (const auto& component : object._components)
                    if (!component->_started || std::binary_search(alsoTaken.begin(), alsoTaken.end(), component.get()))
                        components.push_back(component);
                return true;
            });
    return components;
}

void World::ReportException(Component& component, const char* callback, std::exception_ptr error) {
    const auto& handler = State().exceptionHandler;
    if (handler)
        handler(component, callback, error);
    else
        WriteException(component, callback, error);
}

// Takes effect at the next FlushDestroys; until then the object stays in its scene and keeps its
// state.
void Destroy(SceneObject* object) {
    if (IsNullOrDestroyed(object)) return;
    World::QueueDestroy(object->shared_from_this());
}

void Destroy(Component* component) {
    if (IsNullOrDestroyed(component)) return;
    World::QueueDestroy(component->shared_from_this());
}

void Destroy(SceneObject* object, float delay) {
    if (IsNullOrDestroyed(object)) return;
    // Written as a negation so that NaN is treated like zero or a negative delay and destroys at
    // the next flush.
    if (!(delay > 0.0f)) {
        Destroy(object);
        return;
    }
    const double due = Time::GetTime() + static_cast<double>(delay);
    // Weak, so a pending delay does not keep an object alive that is destroyed some other way.
    std::weak_ptr<EngineObject> weak = object->shared_from_this();
    // The hook needs its own id to remove itself, but the id exists only once AddHook returns, so
    // both share this box, filled in afterwards.
    auto id = std::make_shared<int>(0);
    *id = FrameDriver::AddHook(FrameHook::Update, [weak, due, id]() {
        auto target = weak.lock();
        // At time 10 with a delay of 2.5, due is 12.5: the hook returns on every update before
        // that, and the first one at or past 12.5 removes it and queues the object. If the target
        // has gone earlier, the hook removes itself at its next run.
        if (target != nullptr && !target->IsDestroyed() && Time::GetTime() < due) return;
        FrameDriver::RemoveHook(*id);
        if (target != nullptr) Destroy(static_cast<SceneObject*>(target.get()));
    });
}

// Tears down at once, callbacks included, without waiting for a flush.
void DestroyImmediate(SceneObject* object) {
    if (!IsNullOrDestroyed(object)) World::TearDownObject(*object, true);
}

void DestroyImmediate(Component* component) {
    if (!IsNullOrDestroyed(component)) World::TearDownComponent(*component, true);
}

bool DontDestroyOnLoad(SceneObject& object) { return World::MoveToPersistent(object); }

bool World::MoveToPersistent(SceneObject& object) {
    // Only a root in a loaded scene can move, since a child belongs to its parent rather than to a
    // scene. An object already in the persistent scene counts as success.
    if (object.IsDestroyed() || object.GetParent() != nullptr) return false;
    Scene* scene = object.GetScene();
    if (scene == nullptr || !scene->IsLoaded()) return false;
    Scene& persistent = GetPersistentScene();
    if (scene == &persistent) return true;
    detail::BeforeLifecycleChange();
    // The returned reference owns the object between leaving the old scene and joining the
    // persistent one.
    auto self = object.DetachFromOwner();
    HierarchyChanged();
    self->_scene = &persistent;
    persistent._roots.push_back(std::move(self));
    // Renews the cached root scene through the subtree. No refresh follows: both scenes are
    // loaded, so the move alone does not change which components are live.
    UpdateChain(object);
    if (object._mayHoldFrameListeners) FrameListenersMoved(object);
    return true;
}

// Either parent or scene must be given; with a parent, scene is ignored. Links, cached state and
// flags are all settled before RefreshSubtree runs the first callback, so Awake already sees the
// object in its final place.
void World::AttachNew(const std::shared_ptr<SceneObject>& object, SceneObject* parent, Scene* scene) {
    detail::BeforeLifecycleChange();
    HierarchyChanged();
    if (parent != nullptr) {
        object->_parent = parent;
        parent->_children.push_back(object);
    } else {
        object->_scene = scene;
        scene->_roots.push_back(object);
    }
    object->StaleTransformLinks(true);
    UpdateChain(*object);
    MarkHolders(*object);
    if (object->_mayHoldFrameListeners) FrameListenersMoved(*object);
    RefreshSubtree(*object);
}

namespace detail {
bool InLifecycleCallbacks() noexcept { return g_lifecycleDepth > 0; }
uint64_t ComponentRefreshes() noexcept { return g_componentRefreshes; }
}  // namespace detail

}  // namespace platform
