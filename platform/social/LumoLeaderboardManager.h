#pragma once
// Leaderboards held by the native layer: reading and refreshing them,
// submitting scores, pages of scores (global, friends, around the player) and
// the player's high score and positions. Paging arguments and scores pass as
// floats. Reads throw LumoFormatError for a text that is not what they read.
//
//   LumoLeaderboardManager::SubmitScoreByKey("weekly", 1500, done);

#include <optional>
#include <string>
#include <vector>

#include "platform/social/LumoCallbacks.h"

class LumoLeaderboardManager {
public:
    using Text = std::optional<std::string>;
    using Scores = std::vector<LumoScore>;

    static std::vector<LumoLeaderboard> Leaderboards();
    static void UpdateLeaderboards(LumoCompletionCallback callback);
    static LumoLeaderboard GetLeaderboardByKey(const Text& leaderboardkey);
    static void UpdateLeaderboardByKey(const Text& leaderboardKey, LumoCompletionCallback callback);
    static void SubmitScoreByKey(const Text& leaderboardKey, float score, LumoCompletionCallback callback);
    static void UpdateGlobalScoresByKey(const Text& leaderboardKey, float page, float pageSize,
                                        LumoCompletionCallback callback);
    static Scores GetGlobalScoresByKey(const Text& leaderboardKey, float page, float pageSize);
    static Scores GetFriendsScoresByKey(const Text& leaderboardKey, float page, float pageSize);
    static void UpdateFriendsScoresByKey(const Text& leaderboardKey, float page, float pageSize,
                                         LumoCompletionCallback callback);
    static void UpdateMyGlobalScoresByKey(const Text& leaderboardKey, float pageSize, LumoCompletionCallback callback);
    static Scores GetMyGlobalScoresByKey(const Text& leaderboardKey, float pageSize);
    static Scores GetMyFriendsScoresByKey(const Text& leaderboardKey, float pageSize);
    static void UpdateMyFriendsScoresByKey(const Text& leaderboardKey, float pageSize, LumoCompletionCallback callback);
    static Scores GetMyGlobalScoresAdjacentByKey(const Text& leaderboardKey, float adjacent);
    static void UpdateMyGlobalScoresAdjacentByKey(const Text& leaderboardKey, float adjacent,
                                                  LumoCompletionCallback callback);
    static Scores GetMyFriendsScoresAdjacentByKey(const Text& leaderboardKey, float adjacent);
    static void UpdateMyFriendsScoresAdjacentByKey(const Text& leaderboardKey, float adjacent,
                                                   LumoCompletionCallback callback);
    // 0 for an absent native text.
    static float GetHighScoreByKey(const Text& leaderboardKey);
    static float GetFriendsPositionByKey(const Text& leaderboardKey);
    static float GetGlobalPositionByKey(const Text& leaderboardKey);
};
