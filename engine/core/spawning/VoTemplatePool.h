#pragma once
// The pool of one template tag: a last-in-first-out stack of instances. It is
// registered among all object pools, so VoObjectPool::ClearAll disposes it too.
//
// Ownership: the pool holds the instances on its stack (they also sit in the
// scene, under the manager's container); an instance handed out belongs to
// the caller until it is returned. Main thread only.

#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "engine/core/pools/VoObjectPool.h"
#include "platform/engine/SceneObject.h"

class VoPoolableTemplate;

class VoTemplatePool : public VoObjectPoolBase {
public:
    // Pre-creates numToPool instances under parent.
    VoTemplatePool(std::shared_ptr<VoPoolableTemplate> pooledTemplate, platform::SceneObject* parent, int numToPool,
                   int maxSize, bool isMaxSizeFixed);
    ~VoTemplatePool() override;

    // The template's root component; null once the pool is disposed.
    const std::shared_ptr<VoPoolableTemplate>& PooledTemplate() const noexcept { return _pooledTemplate; }
    bool IsMaxSizeFixed() const noexcept { return _isMaxSizeFixed; }

    // Instantiates up to count instances under parent and pushes them; a fixed
    // maximum stops at MaxSize instances on the stack.
    void PoolTemplates(platform::SceneObject* parent, int count);
    // Pops an instance, or makes a new one at the scene root when the stack is
    // empty. Instances destroyed while on the stack are dropped. Null, with an
    // assertion, once the pool is disposed.
    std::shared_ptr<platform::SceneObject> Get();
    // Pushes the instance unless it is missing, destroyed or already on the
    // stack; an instance the pool has no room for is destroyed.
    void Put(const std::shared_ptr<platform::SceneObject>& instance);
    bool Contains(const platform::SceneObject* instance) const;

    int Count() const override { return static_cast<int>(_stack.size()); }
    const std::type_info& PooledType() const override { return typeid(platform::SceneObject); }
    // Pops every instance and destroys those that still exist.
    void ClearObjects() override;
    // Forgets the template, clears the objects and zeroes the counters.
    void DisposePool() override;
    // "platform::SceneObject (<template>):\nPooled   = N ..."
    std::string ToStatsString() const override;

private:
    std::shared_ptr<platform::SceneObject> Instantiate(platform::SceneObject* parent);

    std::shared_ptr<VoPoolableTemplate> _pooledTemplate;
    std::string _templateName;
    bool _isMaxSizeFixed;
    std::vector<std::shared_ptr<platform::SceneObject>> _stack;
    // The stack's members, for the duplicate test of Put.
    std::unordered_set<const platform::SceneObject*> _onStack;
};
