#include "engine/core/spawning/VoTemplatePool.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/spawning/VoPoolableTemplate.h"

VoTemplatePool::VoTemplatePool(std::shared_ptr<VoPoolableTemplate> pooledTemplate, platform::SceneObject* parent,
                               int numToPool, int maxSize, bool isMaxSizeFixed)
    : VoObjectPoolBase(maxSize), _pooledTemplate(std::move(pooledTemplate)), _isMaxSizeFixed(isMaxSizeFixed) {
    if (_pooledTemplate && _pooledTemplate->GetSceneObject() != nullptr)
        _templateName = _pooledTemplate->GetSceneObject()->GetName();
    PoolTemplates(parent, numToPool);
}

// The instances go with the scene they sit in; the pool only lets go of them.
VoTemplatePool::~VoTemplatePool() = default;

std::shared_ptr<platform::SceneObject> VoTemplatePool::Instantiate(platform::SceneObject* parent) {
    platform::SceneObject* templateRoot = _pooledTemplate ? _pooledTemplate->GetSceneObject() : nullptr;
    if (!VoAssert::IsNotNull(templateRoot, "Template pool has no template (disposed?): {0}", _templateName))
        return nullptr;
    return platform::Instantiate(*templateRoot, parent);
}

void VoTemplatePool::PoolTemplates(platform::SceneObject* parent, int count) {
    for (int i = 0; i < count; ++i) {
        if (_isMaxSizeFixed && Count() >= MaxSize()) return;
        CountCreated();
        auto instance = Instantiate(parent);
        if (!instance) return;
        _onStack.insert(instance.get());
        _stack.push_back(std::move(instance));
    }
}

std::shared_ptr<platform::SceneObject> VoTemplatePool::Get() {
    while (!_stack.empty()) {
        auto instance = std::move(_stack.back());
        _stack.pop_back();
        _onStack.erase(instance.get());
        if (instance->IsDestroyed()) continue;  // destroyed behind the pool's back
        CountSaved();
        return instance;
    }
    CountCreated();
    return Instantiate(nullptr);
}

void VoTemplatePool::Put(const std::shared_ptr<platform::SceneObject>& instance) {
    if (IsNullOrDestroyed(instance.get()) || Contains(instance.get())) return;
    if (Count() < MaxSize()) {
        CountRepooled();
        _onStack.insert(instance.get());
        _stack.push_back(instance);
        return;
    }
    CountOverflow();
    platform::Destroy(instance.get());
}

bool VoTemplatePool::Contains(const platform::SceneObject* instance) const {
    if (IsNullOrDestroyed(instance)) return false;
    return _onStack.contains(instance);
}

void VoTemplatePool::ClearObjects() {
    auto instances = std::move(_stack);
    _stack.clear();
    _onStack.clear();
    for (const auto& instance : instances) platform::Destroy(instance.get());
}

void VoTemplatePool::DisposePool() {
    _pooledTemplate.reset();
    ClearObjects();
    ClearStats();
}

std::string VoTemplatePool::ToStatsString() const {
    return platform::TypeNameOf(PooledType()) + " (" + _templateName + "):\nPooled   = " + std::to_string(Count()) +
           "\nCreated  = " + std::to_string(CreatedCount()) + "\nSaved    = " + std::to_string(SavedCount()) +
           "\nRepooled = " + std::to_string(RepooledCount()) + "\nLeaked   = " + std::to_string(Leaked()) +
           "\nOverflow = " + std::to_string(OverflowCount());
}
