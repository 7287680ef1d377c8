#include "platform/social/LumoLeaderboardManager.h"

#include "platform/native/NativeCatalogue.h"
#include "platform/social/LumoCallbackManager.h"

namespace {

constexpr const char* Statics = native::javaclass::CustomLumoSocialStatics;
constexpr const char* Completion = "ParseLumoCompletionCallback";

using Text = LumoLeaderboardManager::Text;
using Scores = LumoLeaderboardManager::Scores;
using M = LumoCallbackManager;
native::NativeValue S(const Text& text) { return LumoCall::String(text); }
native::NativeValue F(float value) { return LumoCall::Float(value); }

Scores ReadScores(const char* method, native::NativeArgs args) {
    return LumoObject::DeserializeList<LumoScore>(LumoCall::String(Statics, method, std::move(args)));
}

void Update(const char* method, native::NativeArgs before, LumoCompletionCallback callback) {
    const std::string id = M::SetCallback(std::move(callback));
    LumoCall::Async(Statics, method, std::move(before), Completion, id);
}

float ReadFloat(const char* method, const Text& key) {
    return LumoObject::ConvertFloat(LumoCall::String(Statics, method, {S(key)}));
}

}  // namespace

// LumoLeaderboardManager

std::vector<LumoLeaderboard> LumoLeaderboardManager::Leaderboards() {
    return LumoObject::DeserializeList<LumoLeaderboard>(
        LumoCall::String(Statics, "LumoLeaderboardManagerLeaderboards"));
}
void LumoLeaderboardManager::UpdateLeaderboards(LumoCompletionCallback callback) {
    Update("LumoLeaderboardManagerUpdateLeaderboards", {}, std::move(callback));
}
LumoLeaderboard LumoLeaderboardManager::GetLeaderboardByKey(const Text& leaderboardkey) {
    LumoLeaderboard leaderboard;
    leaderboard.Deserialize(
        LumoCall::String(Statics, "LumoLeaderboardManagerGetLeaderboardByKey", {S(leaderboardkey)}));
    return leaderboard;
}
void LumoLeaderboardManager::UpdateLeaderboardByKey(const Text& leaderboardKey, LumoCompletionCallback callback) {
    Update("LumoLeaderboardManagerUpdateLeaderboardByKey", {S(leaderboardKey)}, std::move(callback));
}
void LumoLeaderboardManager::SubmitScoreByKey(const Text& leaderboardKey, float score,
                                              LumoCompletionCallback callback) {
    Update("LumoLeaderboardManagerSubmitScoreByKey", {S(leaderboardKey), F(score)}, std::move(callback));
}
void LumoLeaderboardManager::UpdateGlobalScoresByKey(const Text& leaderboardKey, float page, float pageSize,
                                                     LumoCompletionCallback callback) {
    Update("LumoLeaderboardManagerUpdateGlobalScoresByKey", {S(leaderboardKey), F(page), F(pageSize)},
           std::move(callback));
}
Scores LumoLeaderboardManager::GetGlobalScoresByKey(const Text& leaderboardKey, float page, float pageSize) {
    return ReadScores("LumoLeaderboardManagerGetGlobalScoresByKey", {S(leaderboardKey), F(page), F(pageSize)});
}
Scores LumoLeaderboardManager::GetFriendsScoresByKey(const Text& leaderboardKey, float page, float pageSize) {
    return ReadScores("LumoLeaderboardManagerGetFriendsScoresByKey", {S(leaderboardKey), F(page), F(pageSize)});
}
void LumoLeaderboardManager::UpdateFriendsScoresByKey(const Text& leaderboardKey, float page, float pageSize,
                                                      LumoCompletionCallback callback) {
    Update("LumoLeaderboardManagerUpdateFriendsScoresByKey", {S(leaderboardKey), F(page), F(pageSize)},
           std::move(callback));
}
void LumoLeaderboardManager::UpdateMyGlobalScoresByKey(const Text& leaderboardKey, float pageSize,
                                                       LumoCompletionCallback callback) {
    Update("LumoLeaderboardManagerUpdateMyGlobalScoresByKey", {S(leaderboardKey), F(pageSize)}, std::move(callback));
}
Scores LumoLeaderboardManager::GetMyGlobalScoresByKey(const Text& leaderboardKey, float pageSize) {
    return ReadScores("LumoLeaderboardManagerGetMyGlobalScoresByKey", {S(leaderboardKey), F(pageSize)});
}
Scores LumoLeaderboardManager::GetMyFriendsScoresByKey(const Text& leaderboardKey, float pageSize) {
    return ReadScores("LumoLeaderboardManagerGetMyFriendsScoresByKey", {S(leaderboardKey), F(pageSize)});
}
void LumoLeaderboardManager::UpdateMyFriendsScoresByKey(const Text& leaderboardKey, float pageSize,
                                                        LumoCompletionCallback callback) {
    Update("LumoLeaderboardManagerUpdateMyFriendsScoresByKey", {S(leaderboardKey), F(pageSize)}, std::move(callback));
}
Scores LumoLeaderboardManager::GetMyGlobalScoresAdjacentByKey(const Text& leaderboardKey, float adjacent) {
    return ReadScores("LumoLeaderboardManagerGetMyGlobalScoresAdjacentByKey", {S(leaderboardKey), F(adjacent)});
}
void LumoLeaderboardManager::UpdateMyGlobalScoresAdjacentByKey(const Text& leaderboardKey, float adjacent,
                                                               LumoCompletionCallback callback) {
    Update("LumoLeaderboardManagerUpdateMyGlobalScoresAdjacentByKey", {S(leaderboardKey), F(adjacent)},
           std::move(callback));
}
Scores LumoLeaderboardManager::GetMyFriendsScoresAdjacentByKey(const Text& leaderboardKey, float adjacent) {
    return ReadScores("LumoLeaderboardManagerGetMyFriendsScoresAdjacentByKey", {S(leaderboardKey), F(adjacent)});
}
void LumoLeaderboardManager::UpdateMyFriendsScoresAdjacentByKey(const Text& leaderboardKey, float adjacent,
                                                                LumoCompletionCallback callback) {
    Update("LumoLeaderboardManagerUpdateMyFriendsScoresAdjacentByKey", {S(leaderboardKey), F(adjacent)},
           std::move(callback));
}
float LumoLeaderboardManager::GetHighScoreByKey(const Text& leaderboardKey) {
    return ReadFloat("LumoLeaderboardManagerGetHighScoreByKey", leaderboardKey);
}
float LumoLeaderboardManager::GetFriendsPositionByKey(const Text& leaderboardKey) {
    return ReadFloat("LumoLeaderboardManagerGetFriendsPositionByKey", leaderboardKey);
}
float LumoLeaderboardManager::GetGlobalPositionByKey(const Text& leaderboardKey) {
    return ReadFloat("LumoLeaderboardManagerGetGlobalPositionByKey", leaderboardKey);
}
