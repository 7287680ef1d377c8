#pragma once
// Base of the process-wide manager components: one instance of T, made on
// first use on a root scene object of its own that is kept across scene loads.
// Main thread only.

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

template <class T>
class VoSingletonComponent : public platform::Component {
public:
    // The live instance; when there is none (or the engine destroyed it) a new
    // scene object is made and a T added to it. Never null.
    static std::shared_ptr<T> Instance() {
        if (auto live = LiveInstance()) return live;
        platform::Scene* scene = platform::World::GetActiveScene();
        if (scene == nullptr) scene = &platform::World::GetPersistentScene();
        auto sceneObject =
            platform::SceneObject::Create(platform::ShortTypeName(platform::TypeNameOf(typeid(T))), scene);
        // The component's wake stores it already; storing again covers an engine
        // that defers the wake.
        auto added = sceneObject->template AddComponent<T>();
        if (!LiveInstance()) Stored() = added;
        return added;
    }

    // Makes sure the singleton exists.
    static void Touch() { (void)Instance(); }

    // The stored instance when it is alive, else null; never creates one.
    static std::shared_ptr<T> LiveInstance() {
        auto stored = Stored().lock();
        return stored && !stored->IsDestroyed() ? stored : nullptr;
    }

    virtual std::string GetSingletonSceneObjectName() const = 0;

protected:
    VoSingletonComponent() {
        static_assert(std::is_base_of_v<VoSingletonComponent<T>, T>, "T must derive from VoSingletonComponent<T>");
    }

    virtual void DoAwake() = 0;

    void Awake() override {
        if (auto live = LiveInstance()) {
            if (live.get() != static_cast<const platform::Component*>(this)) {
                platform::Destroy(GetSceneObject());
                VoDebug::WarnProd("Attempted to add multiple {0} singletons.",
                                  platform::ShortTypeName(platform::TypeNameOf(typeid(T))), {}, {}, this);
            }
            return;
        }
        auto self = std::dynamic_pointer_cast<T>(shared_from_this());
        if (!VoAssert::IsNotNull(self.get(), "Singleton instance missing.")) return;
        Stored() = self;
        // The engine's do-not-save flags have no counterpart in the headless
        // engine: nothing is saved with a scene or unloaded behind our back.
        platform::SceneObject* sceneObject = GetSceneObject();
        if (sceneObject != nullptr) {
            const std::string name = GetSingletonSceneObjectName();
            if (sceneObject->GetName() != name) sceneObject->SetName(name);
            if (sceneObject->GetParent() != nullptr) {
                VoDebug::LogError(
                    "Singleton behaviours must be on root SceneObjects so KeepAcrossSceneLoads can be set on "
                    "them.  Type={0}",
                    GetTypeName());
            }
            platform::DontDestroyOnLoad(*sceneObject);
        }
        DoAwake();
    }

private:
    static std::weak_ptr<T>& Stored() {
        static std::weak_ptr<T> instance;
        return instance;
    }
};
