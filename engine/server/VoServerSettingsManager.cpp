/*
 * Keeps one process-wide map from environment name to settings object, guarded by a mutex. The
 * enum overloads turn the member into its name and go through the string overloads, so both forms
 * share the same keys. Lookups hand out a shared pointer, so an object a caller holds outlives a
 * later clearing of the map. GetSettings and HasSettings assert on a missing name, while
 * HasCurrentSettings tests the configured name itself before it looks it up.
 */
#include "engine/server/VoServerSettingsManager.h"

#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/base/VoAssert.h"
#include "engine/server/VoServerEnvConfig.h"

namespace {

// Filled on the main thread at start-up, but the download task reads it too.
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<IVoServerSettings>> settings;
};

// The local static is built on first use, under the language's thread-safe initialisation, so
// callers do not depend on the order of static initialisation.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::shared_ptr<IVoServerSettings> Find(const std::string& env) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.settings.find(env);
    // The pointer is copied while the lock is still held, so a clear on another thread cannot pull
    // the entry away in between.
    return found == registry.settings.end() ? nullptr : found->second;
}

}  // namespace

void VoServerSettingsManager::AddSetting(const std::optional<std::string>& env,
                                         std::shared_ptr<IVoServerSettings> settings) {
    const bool hasName = VoAssert::IsNotNullOrEmpty(env ? &*env : nullptr);
    const bool hasSettings = VoAssert::IsNotNull(settings.get());
    // Both checks have run by now, so a call lacking a name and settings goes through both. As a
    // null object is not stored, null from Find means the name is unregistered.
    if (!hasName || !hasSettings) return;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // emplace leaves an existing entry alone: a second "PROD" throws and the first one's settings
    // stay registered.
    if (!registry.settings.emplace(*env, std::move(settings)).second) {
        throw std::invalid_argument("An item with the same key has already been added. Key: " + *env);
    }
}

void VoServerSettingsManager::AddSetting(VoServerEnv env, std::shared_ptr<IVoServerSettings> settings) {
    AddSetting(EnumToString(env), std::move(settings));
}

std::string VoServerSettingsManager::EnumToString(VoServerEnv env) { return VoEnumToText(env); }

std::shared_ptr<IVoServerSettings> VoServerSettingsManager::GetSettings(const std::optional<std::string>& env) {
    if (!VoAssert::IsTrue(env && !env->empty(), "Invalid server env (null or empty)")) return nullptr;
    std::shared_ptr<IVoServerSettings> settings = Find(*env);
    VoAssert::IsTrue(settings != nullptr, "No server settings found for env={0}", *env);
    return settings;
}

std::shared_ptr<IVoServerSettings> VoServerSettingsManager::GetSettings(VoServerEnv env) {
    return GetSettings(EnumToString(env));
}

bool VoServerSettingsManager::HasSettings(const std::optional<std::string>& env) {
    if (!VoAssert::IsNotNullOrEmpty(env ? &*env : nullptr)) return false;
    return Find(*env) != nullptr;
}

bool VoServerSettingsManager::HasSettings(VoServerEnv env) { return HasSettings(EnumToString(env)); }

std::shared_ptr<IVoServerSettings> VoServerSettingsManager::GetCurrentSettings() {
    return GetSettings(VoServerEnvConfig::Instance()->GetEnv());
}

bool VoServerSettingsManager::HasCurrentSettings() {
    const std::shared_ptr<VoServerEnvConfig> config = VoServerEnvConfig::Instance();
    const std::optional<std::string>& env = config->Env->Value();
    // GetCurrentSettings would assert on these states; here they simply mean no.
    if (config->Env->IsUndefined() || !env || env->empty()) return false;
    return Find(*env) != nullptr;
}

void VoServerSettingsManager::ClearForTests() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.settings.clear();
}
