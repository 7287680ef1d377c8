#pragma once
// Pools of object-template instances by template tag. A scene component: it
// registers itself in the service registry from its wake until its
// destruction, owns one VoTemplatePool per tag and parks returned instances
// under its "TemplatePool" container. Returns are asynchronous: a returned
// instance is reset by the return loop and becomes available again with its
// whole batch, one frame after the batch's resets have ended, never in the
// frame of the return. Main thread only.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/scenes/VoComponent.h"
#include "engine/core/spawning/VoTemplatePool.h"

class VoPoolableTemplate;

class VoTemplatePoolManager : public VoComponent {
public:
    struct PooledTemplate {
        std::shared_ptr<platform::SceneObject> Template;
        int NumToPool = 0;
    };

    static constexpr int TemplateQueueBatchSize = 50;

    // Settings of the scene component.
    bool enablePooling = true;
    // Megabytes of device memory below which LowMaxPoolSize caps the pools.
    int lowMemoryLimit = 0;
    std::vector<PooledTemplate> templatesToPool;

    VoTemplatePoolManager();
    ~VoTemplatePoolManager() override;

    // Makes sure the template's tag has a pool, pre-creates numToPool
    // instances in it and pools its auto-pooled spawn-point templates.
    // Throws std::invalid_argument (after an assertion naming the template)
    // for a template without a VoPoolableTemplate at its root.
    VoTemplatePool* CreateTemplatePool(const std::shared_ptr<platform::SceneObject>& templateRoot, int numToPool,
                                       int autoPoolMax);
    // An instance of the template, under parent when one is given (local
    // position zero, the template root's local scale and rotation). Its active
    // state is not changed. Throws as CreateTemplatePool does.
    std::shared_ptr<platform::SceneObject> GetFromPool(const std::shared_ptr<platform::SceneObject>& templateRoot,
                                                       platform::SceneObject* parent);
    // Parks the instance and queues it for the return loop; with pooling off
    // destroys it. Throws std::invalid_argument for an instance without a
    // VoPoolableTemplate.
    void ReturnToPool(const std::shared_ptr<platform::SceneObject>& instance);
    // Hides the parked instances.
    void DisablePoolContainer();

    // The pool of a tag, or null.
    VoTemplatePool* GetPool(const std::string& tag) const;
    // The "TemplatePool" object; null before the wake and once destroyed.
    platform::SceneObject* PoolContainer() const;
    // Returned instances not yet taken into a batch, and those in the current batch.
    int ReturnQueueCount() const noexcept { return static_cast<int>(_returnQueue.size()); }
    int BatchCount() const noexcept { return static_cast<int>(_batch.size()); }

    // The manager registered in the service registry, or null.
    static std::shared_ptr<VoTemplatePoolManager> Find();

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override {}
    void OnDestroy() override;

private:
    // The pool maximum of step 4 of pool creation; autoPoolMax above 0 stands in
    // for the automatic size of spawn-point templates.
    int ChooseMaxSize(const VoPoolableTemplate& poolable, int numToPool, int autoPoolMax, bool forSpawnPoint,
                      bool& isFixed) const;
    VoTemplatePool* CreatePool(const std::shared_ptr<VoPoolableTemplate>& poolable, int numToPool, int maxSize,
                               bool isFixed);
    void PoolSpawnPointTemplates(const platform::SceneObject& templateRoot, int numToPool, int autoPoolMax);
    // Puts an instance into the pool of its tag; without a pool it is destroyed.
    void PutIntoPool(const VoPoolableTemplate& poolable);

    static VoCoroutineSequence ProcessReturnToPoolQueue(std::weak_ptr<VoTemplatePoolManager> weak);
    static VoCoroutineSequence ResetTemplate(std::weak_ptr<VoTemplatePoolManager> weak);

    std::weak_ptr<platform::SceneObject> _container;
    std::map<std::string, std::unique_ptr<VoTemplatePool>> _pools;
    std::deque<std::shared_ptr<VoPoolableTemplate>> _returnQueue;
    std::vector<std::shared_ptr<VoPoolableTemplate>> _batch;
    VoLoopHandlePtr _returnLoop;
    // Handed from the return loop to the first step of a reset loop.
    std::shared_ptr<VoPoolableTemplate> _currentInstance;
    int _getDepth = 0;
};
