#include "engine/core/spawning/VoTemplatePoolManager.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoSpawnTemplate.h"
#include "platform/engine/Device.h"

namespace {

// Spawn points that spawn their own template would nest for ever.
constexpr int MaxGetDepth = 32;

std::shared_ptr<VoPoolableTemplate> RequirePoolable(const platform::SceneObject* object, const char* what) {
    auto poolable = object != nullptr ? object->GetComponent<VoPoolableTemplate>() : nullptr;
    if (VoAssert::IsNotNull(poolable.get(), "{0} has no VoPoolableTemplate at its root: {1}", what, object))
        return poolable;
    throw std::invalid_argument(std::string(what) + " has no VoPoolableTemplate at its root: " +
                                (object != nullptr ? object->GetName() : std::string("[null]")));
}

// Single precision, as the sizes are given; clamped into int.
int CeilCount(int numToPool, float perParent) {
    const float product = static_cast<float>(numToPool) * perParent;
    if (!(product > 0.0f)) return 0;
    const float rounded = std::ceil(product);
    return rounded >= 2147483520.0f ? 2147483647 : static_cast<int>(rounded);
}

int Twice(int count) { return count > 1073741823 ? 2147483647 : count * 2; }

}  // namespace

VoTemplatePoolManager::VoTemplatePoolManager() { _batch.reserve(TemplateQueueBatchSize); }

VoTemplatePoolManager::~VoTemplatePoolManager() = default;

std::shared_ptr<VoTemplatePoolManager> VoTemplatePoolManager::Find() {
    VoGlobals& globals = VoGlobals::Instance();
    if (!globals.Contains<VoTemplatePoolManager>()) return nullptr;
    auto manager = globals.Get<VoTemplatePoolManager>();
    return manager && !manager->IsDestroyed() ? manager : nullptr;
}

void VoTemplatePoolManager::DoValidate() {
    for (const auto& entry : templatesToPool) {
        VoAssert::IsTrue(entry.Template != nullptr, "VoTemplatePoolManager: a templatesToPool entry has no template.",
                         {}, {}, {}, this);
        VoAssert::IsTrue(entry.NumToPool > 0, "VoTemplatePoolManager: NumToPool of {0} must be positive, got {1}.",
                         entry.Template, entry.NumToPool, {}, this);
    }
}

void VoTemplatePoolManager::DoAwake() {
    platform::SceneObject* self = GetSceneObject();
    if (self == nullptr) return;
    auto container = platform::SceneObject::Create("TemplatePool", self->GetScene());
    container->SetPosition({-1000.0f, -1000.0f, 0.0f});
    container->SetParent(self, true);
    _container = container;
    VoGlobals::Instance().Set<VoTemplatePoolManager>(WeakSelf<VoTemplatePoolManager>().lock());
    for (const auto& entry : std::vector(templatesToPool)) {
        if (!entry.Template) continue;
        CreateTemplatePool(entry.Template, entry.NumToPool, 0);
    }
}

void VoTemplatePoolManager::OnDestroy() {
    // Only this manager's own entry: a newer manager may have replaced it.
    VoGlobals& globals = VoGlobals::Instance();
    if (globals.Contains<VoTemplatePoolManager>() && globals.Get<VoTemplatePoolManager>().get() == this)
        globals.Remove<VoTemplatePoolManager>();
    _returnLoop.reset();
}

platform::SceneObject* VoTemplatePoolManager::PoolContainer() const {
    auto container = _container.lock();
    return container && !container->IsDestroyed() ? container.get() : nullptr;
}

VoTemplatePool* VoTemplatePoolManager::GetPool(const std::string& tag) const {
    auto it = _pools.find(tag);
    return it == _pools.end() ? nullptr : it->second.get();
}

int VoTemplatePoolManager::ChooseMaxSize(const VoPoolableTemplate& poolable, int numToPool, int autoPoolMax,
                                         bool forSpawnPoint, bool& isFixed) const {
    isFixed = true;
    if (platform::Device::GetSystemMemorySize() < lowMemoryLimit && poolable.LowMaxPoolSize >= 1)
        return poolable.LowMaxPoolSize;
    if (poolable.MaxPoolSize >= 1) return poolable.MaxPoolSize;
    if (forSpawnPoint && autoPoolMax > 0) return autoPoolMax;
    isFixed = false;
    return Twice(numToPool);
}

VoTemplatePool* VoTemplatePoolManager::CreatePool(const std::shared_ptr<VoPoolableTemplate>& poolable, int numToPool,
                                                  int maxSize, bool isFixed) {
    // Pre-creation may wake spawn points that create pools of their own meanwhile.
    auto pool = std::make_unique<VoTemplatePool>(poolable, PoolContainer(), numToPool, maxSize, isFixed);
    auto& slot = _pools[poolable->Tag];
    if (!slot) slot = std::move(pool);
    return slot.get();
}

VoTemplatePool* VoTemplatePoolManager::CreateTemplatePool(const std::shared_ptr<platform::SceneObject>& templateRoot,
                                                          int numToPool, int autoPoolMax) {
    auto poolable = RequirePoolable(templateRoot.get(), "Template");
    if (!enablePooling) {
        if (!GetPool(poolable->Tag)) CreatePool(poolable, 0, 0, true);
    } else if (VoTemplatePool* existing = GetPool(poolable->Tag)) {
        existing->PoolTemplates(PoolContainer(), numToPool);
    } else {
        bool isFixed = false;
        const int maxSize = ChooseMaxSize(*poolable, numToPool, 0, false, isFixed);
        CreatePool(poolable, numToPool, maxSize, isFixed);
    }
    PoolSpawnPointTemplates(*templateRoot, numToPool, autoPoolMax);
    return GetPool(poolable->Tag);
}

void VoTemplatePoolManager::PoolSpawnPointTemplates(const platform::SceneObject& templateRoot, int numToPool,
                                                    int autoPoolMax) {
    // Only the template's own spawn points; theirs are not followed.
    for (const auto& spawn : templateRoot.GetComponentsInChildren<VoSpawnTemplate>(true)) {
        if (!spawn->Template) continue;
        auto poolable = spawn->Template->GetComponent<VoPoolableTemplate>();
        if (!poolable || !poolable->AutoPoolTemplate) continue;
        if (!enablePooling) {
            if (!GetPool(poolable->Tag)) CreatePool(poolable, 0, 0, true);
            continue;
        }
        const int count = CeilCount(numToPool, spawn->InstancesPooledPerParent);
        if (VoTemplatePool* existing = GetPool(poolable->Tag)) {
            existing->PoolTemplates(PoolContainer(), count);
            continue;
        }
        bool isFixed = false;
        const int maxSize = ChooseMaxSize(*poolable, numToPool, autoPoolMax, true, isFixed);
        CreatePool(poolable, count, maxSize, isFixed);
    }
}

std::shared_ptr<platform::SceneObject> VoTemplatePoolManager::GetFromPool(
    const std::shared_ptr<platform::SceneObject>& templateRoot, platform::SceneObject* parent) {
    auto poolable = RequirePoolable(templateRoot.get(), "Template");
    if (_getDepth >= MaxGetDepth) {
        VoDebug::LogError("Template {0} spawns itself too deeply; no instance is made.", templateRoot->GetName());
        return nullptr;
    }
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(++d) {}
        ~Depth() { --depth; }
    } depth(_getDepth);

    VoTemplatePool* pool = GetPool(poolable->Tag);
    if (pool == nullptr) pool = CreateTemplatePool(templateRoot, 1, 0);
    if (pool == nullptr) return nullptr;
    auto instance = pool->Get();
    if (!instance) return nullptr;
    if (parent != nullptr && !parent->IsDestroyed()) {
        instance->SetParent(parent, true);
        instance->SetLocalPosition(platform::Vector3::Zero());
        instance->SetLocalScale(templateRoot->GetLocalScale());
        instance->SetLocalRotation(templateRoot->GetLocalRotation());
    }
    return instance;
}

void VoTemplatePoolManager::ReturnToPool(const std::shared_ptr<platform::SceneObject>& instance) {
    if (IsNullOrDestroyed(instance.get())) return;
    if (!enablePooling) {
        platform::Destroy(instance.get());
        return;
    }
    auto poolable = RequirePoolable(instance.get(), "Instance");
    if (platform::SceneObject* container = PoolContainer()) instance->SetParent(container, true);
    _returnQueue.push_back(std::move(poolable));
    if (_returnLoop) {
        if (_returnLoop->Stopped()) _returnLoop->Start();
        return;
    }
    auto weak = WeakSelf<VoTemplatePoolManager>();
    VoCoroutine body = [weak] { return ProcessReturnToPoolQueue(weak); };
    _returnLoop =
        StartLoop(std::move(body), "Process Return To Pool Queue", false, VoLoopPhase::Update).CreateHandlePtr();
}

void VoTemplatePoolManager::DisablePoolContainer() {
    if (platform::SceneObject* container = PoolContainer()) container->SetActive(false);
}

void VoTemplatePoolManager::PutIntoPool(const VoPoolableTemplate& poolable) {
    platform::SceneObject* object = poolable.GetSceneObject();
    if (IsNullOrDestroyed(object)) return;
    auto instance = std::static_pointer_cast<platform::SceneObject>(object->shared_from_this());
    if (VoTemplatePool* pool = GetPool(poolable.Tag)) {
        pool->Put(instance);
        return;
    }
    VoDebug::WarnProd("No template pool for tag {0}; the returned instance is destroyed.", poolable.Tag, {}, {},
                      object);
    platform::Destroy(object);
}

VoCoroutineSequence VoTemplatePoolManager::ProcessReturnToPoolQueue(std::weak_ptr<VoTemplatePoolManager> weak) {
    for (;;) {
        VoYieldRef<> chain;
        {
            auto self = VoLockLive(weak);
            if (!self) co_return;
            while (static_cast<int>(self->_batch.size()) < TemplateQueueBatchSize && !self->_returnQueue.empty()) {
                self->_batch.push_back(std::move(self->_returnQueue.front()));
                self->_returnQueue.pop_front();
            }
            chain = VoYield::ContinueImmediately();
            for (const auto& instance : self->_batch) {
                // The reset loop's immediate first step takes it from here.
                self->_currentInstance = instance;
                VoCoroutine reset = [weak] { return ResetTemplate(weak); };
                chain = chain + VoYield::WaitForLoop(std::move(reset), "Reset Template", true);
            }
            self->_currentInstance.reset();
        }
        co_yield chain;
        co_yield VoYield::Continue();
        auto self = VoLockLive(weak);
        if (!self) co_return;
        for (const auto& instance : std::exchange(self->_batch, {})) self->PutIntoPool(*instance);
        self->_batch.reserve(TemplateQueueBatchSize);
        if (self->_returnQueue.empty()) co_return;
    }
}

VoCoroutineSequence VoTemplatePoolManager::ResetTemplate(std::weak_ptr<VoTemplatePoolManager> weak) {
    std::shared_ptr<VoPoolableTemplate> instance;
    if (auto self = VoLockLive(weak)) instance = std::exchange(self->_currentInstance, nullptr);
    co_yield VoYield::Continue();
    if (!instance || instance->IsDestroyed()) co_return;
    const auto spawnPoints = instance->SpawnedTemplates();
    for (auto it = spawnPoints.rbegin(); it != spawnPoints.rend(); ++it) {
        auto spawn = VoLockLive(*it);
        if (!spawn || spawn->GetSceneObject() == nullptr) continue;
        platform::SceneObject& point = *spawn->GetSceneObject();
        if (point.GetChildCount() > 1) {
            VoDebug::LogError("VoSpawnTemplate on {0} has more than one child object! This is unsupported.",
                              point.GetName());
            continue;
        }
        if (point.GetChildCount() == 0) continue;
        auto self = VoLockLive(weak);
        if (!self) co_return;
        auto child = point.GetChild(0);
        if (auto childPoolable = child->GetComponent<VoPoolableTemplate>()) {
            if (platform::SceneObject* container = self->PoolContainer()) child->SetParent(container, true);
            childPoolable->ResetPooledObjects();
            self->PutIntoPool(*childPoolable);
        } else {
            platform::Destroy(child.get());
        }
        self.reset();
        co_yield VoYield::Continue();
    }
    instance->ResetPooledObjects();
}
