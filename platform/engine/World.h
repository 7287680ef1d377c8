#pragma once
// The loaded scenes, the active scene, the persistent scene of objects kept
// across loads, and the engine's object lifecycle (wake, enable, destroy).
// Main thread only.

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace platform {

class World {
public:
    using ComponentList = std::vector<std::shared_ptr<Component>>;
    // The callbacks a frame sends to every live component.
    enum class FrameCallback { FixedUpdate, Update, OnGUI, LateUpdate, OnEndOfFrame, Count };
    // For each frame callback, the components (in hierarchy order) whose
    // class may override it: the frame walks these, not the thousands whose
    // callback is the empty base one. Holders keep the lists they got.
    struct FrameCallbackLists {
        std::array<ComponentList, static_cast<size_t>(FrameCallback::Count)> Overriding;
    };
    // The frame callbacks the frame's walks send the component: one bit each,
    // in FrameCallback order.
    static uint8_t FrameCallbacksOf(const Component& component) noexcept;
    // Reports an exception thrown by a component callback; the engine goes on.
    using ExceptionHandler = std::function<void(Component& component, const char* callback, std::exception_ptr error)>;

    // A new loaded scene owned by the world until UnloadScene.
    static std::shared_ptr<Scene> CreateScene(std::string name);
    // Destroys the scene's objects at once and takes it off the loaded list.
    static void UnloadScene(Scene& scene);
    // Loaded scenes in load order; the persistent scene is not among them.
    static std::vector<Scene*> GetLoadedScenes();
    static Scene* GetLoadedScene(std::string_view name);
    static Scene* GetActiveScene() noexcept;
    // False, with nothing changed, for a scene that is not loaded or is the persistent one.
    static bool SetActiveScene(Scene* scene);
    // Holds the roots given to DontDestroyOnLoad; made on first use.
    static Scene& GetPersistentScene();
    static constexpr std::string_view PersistentSceneName = "DontDestroyOnLoad";

    // The first object active in the hierarchy with this name, searching the
    // loaded scenes in order, then the persistent scene.
    static std::shared_ptr<SceneObject> Find(std::string_view name);

    // Null restores the default, which writes to standard error.
    static void SetExceptionHandler(ExceptionHandler handler);
    // Runs one callback of an engine part, reporting an exception through the
    // handler instead of letting it unwind the frame.
    template <class Call>
    static void Invoke(Component& component, const char* callback, Call&& call) {
        try {
            call();
        } catch (...) {
            ReportException(component, callback, std::current_exception());
        }
    }
    static void ReportException(Component& component, const char* callback, std::exception_ptr error);

    // Back to an empty world for the next test: destroys every object at once
    // (with callbacks), releases the world's scenes and pending destroys and
    // operations, clears the quit flags and resets the clock. Scenes owned by
    // callers stay loaded, emptied.
    static void Reset();

private:
    friend class Scene;
    friend class SceneObject;
    friend class Component;
    friend class FrameDriver;
    friend class Scheduler;
    friend void Destroy(SceneObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(SceneObject*);
    friend void DestroyImmediate(Component*);
    friend bool DontDestroyOnLoad(SceneObject&);
    friend std::shared_ptr<SceneObject> Instantiate(const SceneObject&, SceneObject*);

    static bool MoveToPersistent(SceneObject& object);
    // Puts a new tree under parent, or at the root of scene, and wakes it.
    static void AttachNew(const std::shared_ptr<SceneObject>& object, SceneObject* parent, Scene* scene);

    static void RegisterScene(Scene& scene);
    static void UnregisterScene(Scene& scene);

    // Brings the components of the subtree in line with whether they are live:
    // Awake and OnEnable for those that became live, OnDisable for those that stopped.
    static void RefreshSubtree(SceneObject& root);
    static void RefreshComponent(Component& component);
    // Not destroyed, the object and every ancestor active and not dying, under a loaded scene.
    static bool IsLive(const SceneObject& object) noexcept;
    // Derives the object's chain state (SceneObject::_activeInHierarchy and
    // the rest) from its parent's, or its own scene for a root, and then its
    // descendants' wherever that changed theirs: the cost is what changed.
    static void UpdateChain(SceneObject& object);
    // The object's chain state alone; true when it changed.
    static bool DeriveChain(SceneObject& object) noexcept;

    static void QueueDestroy(std::shared_ptr<EngineObject> object);
    static void FlushDestroys();
    static void TearDownObject(SceneObject& object, bool callbacks);
    static void TearDownComponent(Component& component, bool callbacks);
    // For an object being freed: its parts must not keep pointers to it.
    static void ReleaseParts(SceneObject& object) noexcept;
    // The same for a subtree that never lived, allocating nothing (depth first).
    static void ReleaseSubtree(SceneObject& object) noexcept;

    // Every component of the loaded and persistent scenes, in hierarchy order.
    // Rebuilt only after the hierarchy changed, so a steady frame walks it
    // without allocating; holders keep the list they got while it is rebuilt.
    static std::shared_ptr<const ComponentList> SnapshotComponents();
    // Rebuilt, like the snapshot, only after the hierarchy changed.
    // Rebuilt only when a component that overrides a frame callback joins,
    // leaves or moves within the loaded hierarchy; the walk skips subtrees
    // that hold none.
    static std::shared_ptr<const FrameCallbackLists> SnapshotFrameCallbacks();
    static void AppendFrameCallbacks(SceneObject& object, FrameCallbackLists& lists);
    // Set the flag on object and up the chain, stopping at the first object
    // that has it (whose ancestors have it too).
    static void MarkFrameListeners(SceneObject* object) noexcept;
    static void MarkUnstarted(SceneObject* object) noexcept;
    // A subtree that holds frame listeners or unstarted components came under
    // its parent: the parent's chain holds them too.
    static void MarkHolders(const SceneObject& object) noexcept;
    // The frame-callback components of object's subtree joined, left or moved:
    // the lists are stale when the subtree is in a loaded scene.
    static void FrameListenersMoved(const SceneObject& object) noexcept;
    // The components live and enabled and not yet started, in hierarchy
    // order: the ones the start pass starts while nothing changes. Skips
    // subtrees that hold none.
    static ComponentList CollectStartable();
    static void AppendStartable(SceneObject& object, ComponentList& components);
    // Every component of the loaded and persistent scenes not yet started or
    // in alsoTaken (sorted), in hierarchy order: what the start pass goes on
    // with once its Starts change the hierarchy. Walks every object.
    static ComponentList CollectUnstarted(const std::vector<const Component*>& alsoTaken);
    // Any change of scenes, roots, children, sibling order or components.
    static void HierarchyChanged() noexcept;
    // Loaded scenes came or went.
    static void ScenesChanged() noexcept;
};

}  // namespace platform
