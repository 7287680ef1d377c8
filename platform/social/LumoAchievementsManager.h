#pragma once
// Achievements held by the native layer: reading, refreshing and unlocking
// them. Record reads throw LumoFormatError for a text that is not one.
//
//   LumoAchievementsManager::UnlockAchievement("ach1", done);

#include <optional>
#include <string>
#include <vector>

#include "platform/social/LumoCallbacks.h"

class LumoAchievementsManager {
public:
    using Text = std::optional<std::string>;

    static LumoAchievement GetAchievementByKey(const Text& key);
    static std::vector<LumoAchievement> Achievements();
    static void UpdateAchievements(LumoCompletionCallback callback);
    static void UnlockAchievement(const Text& achievementKey, LumoCompletionCallback callback);
};
