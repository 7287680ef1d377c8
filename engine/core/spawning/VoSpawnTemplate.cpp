#include "engine/core/spawning/VoSpawnTemplate.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"

namespace {

VoCoroutineSequence DelayedReturn(std::weak_ptr<VoSpawnTemplate> weak) {
    co_yield VoYield::WaitForSeconds(VoSpawnTemplate::ReturnToPoolDelay);
    // A spawn point destroyed meanwhile cancels the call.
    if (auto spawn = VoLockLive(weak)) spawn->ReturnToPool();
    co_yield VoYield::Stop();
}

}  // namespace

void VoSpawnTemplate::DoValidate() {
    VoAssert::IsTrue(Template != nullptr, "VoSpawnTemplate needs a Template: {0}", GetSceneObject());
}

void VoSpawnTemplate::OnEnable() {
    platform::SceneObject* self = GetSceneObject();
    if (!Template || self == nullptr || self->GetChildCount() > 0) return;
    if (!Template->GetComponent<VoPoolableTemplate>()) {
        auto instance = platform::Instantiate(*Template, self);
        instance->SetLocalPosition(platform::Vector3::Zero());
        instance->SetLocalScale(Template->GetLocalScale());
        instance->SetLocalRotation(Template->GetLocalRotation());
        return;
    }
    if (auto manager = VoTemplatePoolManager::Find()) spawnedInstance = manager->GetFromPool(Template, self);
}

void VoSpawnTemplate::OnDisable() {
    if (!returnToPoolOnDisable) return;
    auto instance = spawnedInstance.lock();
    platform::SceneObject* self = GetSceneObject();
    if (IsNullOrDestroyed(instance.get()) || self == nullptr || self->GetChildCount() < 1) return;
    if (!VoTemplatePoolManager::Find()) return;
    // On the master runner: this component's own loops pause while it is disabled.
    std::weak_ptr<VoSpawnTemplate> weak = WeakSelf<VoSpawnTemplate>();
    VoCoroutine body = [weak] { return DelayedReturn(weak); };
    VoMasterLoopRunner::Instance().StartLoop(std::move(body), "VoSpawnTemplate->ReturnToPool");
}

void VoSpawnTemplate::ReturnToPool() {
    auto instance = spawnedInstance.lock();
    if (IsNullOrDestroyed(instance.get())) return;
    if (auto manager = VoTemplatePoolManager::Find()) manager->ReturnToPool(instance);
}
