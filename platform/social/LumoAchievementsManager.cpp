#include "platform/social/LumoAchievementsManager.h"

#include "platform/native/NativeCatalogue.h"
#include "platform/social/LumoCallbackManager.h"

namespace {

constexpr const char* Statics = native::javaclass::CustomLumoSocialStatics;
constexpr const char* Completion = "ParseLumoCompletionCallback";

using Text = LumoObject::Text;
using M = LumoCallbackManager;
native::NativeValue S(const Text& text) { return LumoCall::String(text); }

void Update(const char* method, native::NativeArgs before, LumoCompletionCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, method, std::move(before), Completion, id);
}

}  // namespace

// LumoAchievementsManager

LumoAchievement LumoAchievementsManager::GetAchievementByKey(const Text& key) {
    LumoAchievement achievement;
    achievement.Deserialize(LumoCall::String(Statics, "LumoAchievementsManagerGetAchievementByKey", {S(key)}));
    return achievement;
}
std::vector<LumoAchievement> LumoAchievementsManager::Achievements() {
    return LumoObject::DeserializeList<LumoAchievement>(
        LumoCall::String(Statics, "LumoAchievementsManagerAchievements"));
}
void LumoAchievementsManager::UpdateAchievements(LumoCompletionCallback callback) {
    Update("LumoAchievementsManagerUpdateAchievements", {}, std::move(callback));
}
void LumoAchievementsManager::UnlockAchievement(const Text& achievementKey, LumoCompletionCallback callback) {
    Update("LumoAchievementsManagerUnlockAchievement", {S(achievementKey)}, std::move(callback));
}
