#include "platform/native/NativeCatalogue.h"

#include <unordered_set>

namespace native {

namespace {

// "R" in a parameter list stands for the social SDK's reply address: the
// three texts reply object, handler name and request id.
struct Row {
    const char* name;
    const char* parameters;
    char result;
};

void AddClass(std::vector<NativeMethod>& table, const char* className, std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
        std::string parameters;
        for (const char* code = row.parameters; *code != '\0'; ++code) {
            if (*code == 'R')
                parameters += "SSS";
            else
                parameters += *code;
        }
        table.push_back(NativeMethod{className, row.name, std::move(parameters), row.result});
    }
}

std::vector<NativeMethod> BuildTable() {
    std::vector<NativeMethod> table;
    AddClass(table, javaclass::HlvManager,
             {{"userID", "", 'J'},
              {"setUserID", "J", 'V'},
              {"sessionCount", "", 'J'},
              {"isInitialLaunch", "", 'Z'},
              {"isInitialized", "", 'Z'},
              {"showMoreGames", "", 'V'},
              {"showSupport", "", 'V'},
              {"showPrivacy", "", 'V'},
              {"showTerms", "", 'V'},
              {"showWebBrowser", "S", 'V'},
              {"removeWebBrowser", "", 'V'},
              {"checkForInternetConnection", "", 'Z'},
              {"checkForInternetConnectionAndAlert", "Z", 'Z'},
              {"startBranding", "", 'Z'},
              {"launchSDKByURLScheme", "S", 'Z'},
              {"createCcsButtonBounds", "FSS", '['},
              {"hideCcsButton", "", 'V'},
              {"isShowingCcsButton", "", 'Z'},
              {"showCcsButton", "[", 'V'},
              {"showCcsButton", "[S", 'V'},
              {"removePolicyListener", "", 'V'},
              {"didAcceptPolicyControl", "S", 'Z'},
              {"setLimitEventAndDataUsage", "Z", 'V'}});
    AddClass(table, javaclass::HlvSettings,
             {{"getBoolean", "SZ", 'Z'},
              {"getDouble", "SD", 'D'},
              {"getInteger", "SI", 'I'},
              {"getLong", "SJ", 'J'},
              {"getString", "SS", 'S'}});
    AddClass(table, javaclass::HlvUtils, {{"hlvUDID", "", 'S'}});
    AddClass(table, javaclass::HlvPurchase,
             {{"acquireProductInformation", "", 'Z'},
              {"acquireProductInformation", "S", 'Z'},
              {"acquireProductInformationForProducts", "S", 'Z'},
              {"canStartPurchase", "", 'Z'},
              {"canStartPurchase", "S", 'Z'},
              {"finishPurchase", "S", 'V'},
              {"isPurchaseActive", "", 'Z'},
              {"isPurchaseActive", "S", 'Z'},
              {"isRestoreActive", "", 'Z'},
              {"productInformation", "", 'S'},
              {"productInformation", "S", 'S'},
              {"purchaseActivityInProgress", "", 'Z'},
              {"startPurchase", "", 'V'},
              {"startPurchase", "S", 'V'},
              {"startPurchase", "SSSSS", 'V'},
              {"startService", "", 'Z'},
              {"getAppstoreName", "", 'S'},
              {"setupService", "", 'V'},
              {"startUsingService", "", 'Z'},
              {"resumeUsingService", "", 'V'},
              {"reportPurchaseCompletedSuccessfully", "S", 'V'},
              {"getCurrentUser", "", 'S'},
              {"setCurrentUser", "S", 'V'},
              {"stopUsingService", "", 'V'},
              {"cleanupService", "", 'V'},
              {"beginPurchase", "", 'Z'},
              {"beginPurchase", "S", 'Z'},
              {"completePurchase", "S", 'V'},
              {"completePurchase", "SS", 'Z'},
              {"restorePurchase", "", 'V'},
              {"restorePurchase", "S", 'V'},
              {"consumePurchase", "S", 'V'},
              {"getVolatileInventory", "", 'S'},
              {"postCurrentInventory", "", 'Z'},
              {"defineConsumableSKUs", "S", 'V'}});
    AddClass(table, javaclass::HlvGameReporting,
             {{"logMainMenuShown", "", 'V'},
              {"logRateMenuCanceled", "", 'V'},
              {"logOptionsShown", "", 'V'},
              {"logPurchaseMainMenuShown", "", 'V'},
              {"logPurchaseMainMenuClosed", "", 'V'},
              {"logPurchasePayWallShown", "S", 'V'},
              {"logPurchasePayWallClosed", "S", 'V'},
              {"logIAPbuttontapped", "I", 'V'},
              {"logLevelStart", "S", 'V'},
              {"logLevelFinished", "S", 'V'},
              {"logMiniGameStart", "S", 'V'},
              {"logMiniGameSkipped", "S", 'V'},
              {"logMiniGameFinished", "S", 'V'},
              {"logAchievementEarned", "S", 'V'},
              {"logGameHintRequested", "", 'V'},
              {"logGameCompleted", "", 'V'},
              {"logCustomEvent", "SJJSSSS", 'Z'},
              {"logCustomPlacement", "S", 'V'},
              {"preloadCustomPlacement", "S", 'V'},
              {"logMobileAppTrackingCustomEvent", "S", 'V'},
              {"setPlayerSpend", "F", 'V'},
              {"setLastLevelPlayed", "S", 'V'},
              {"logRewardedVideoSeenWithProvider", "SS", 'V'},
              {"logRewardedVideoSeenWithProvider", "S", 'V'}});
    AddClass(table, javaclass::HlvReporting, {{"getLumoId", "", 'S'}});
    AddClass(table, javaclass::HlvLumo,
             {{"currentLumoId", "", 'S'},
              {"isCurrentAuthenticated", "", 'Z'},
              {"isCurrentGuest", "", 'Z'},
              {"lastLumoId", "", 'S'},
              {"isLastGuest", "", 'Z'},
              {"logoutCurrentUser", "", 'V'},
              {"presentSignIn", "", 'V'},
              {"presentProfile", "", 'V'},
              {"isLumoInitialized", "", 'Z'},
              {"performCrossAppLogin", "", 'V'},
              {"currentLumoDisplayName", "", 'S'},
              {"changeLumoDisplayName", "S", 'V'},
              {"fetchCurrentAppDataKey", "", 'V'},
              {"selectLumoAppDataKey", "S", 'V'},
              {"isCurrentPersonalized", "", 'Z'},
              {"presentNewsletterSignup", "", 'V'},
              {"presentNewsletterSignupWithOrigin", "S", 'V'},
              {"presentProfileWithOrigin", "S", 'V'},
              {"presentSignInWithOrigin", "S", 'V'}});
    AddClass(table, javaclass::HlvLocalNotificationManager,
             {{"cancelNotification", "J", 'V'},
              {"scheduleNotification", "SSIJJZ", 'J'},
              {"scheduleNotification", "SSIJZ", 'J'}});
    AddClass(table, javaclass::HlvRating,
             {{"canShowMainMenuRateButton", "", 'Z'},
              {"mainMenuGiveFeedback", "", 'V'},
              {"mainMenuRateApp", "", 'V'},
              {"userDidSignificantEvent", "", 'V'},
              {"enableRatingsPrompt", "", 'V'},
              {"disableRatingsPrompt", "", 'V'}});
    AddClass(table, javaclass::HlvDiskUtils, {{"availableDiskSpace", "", 'J'}});
    AddClass(table, javaclass::HlvFileUtils, {{"getFileSystemFreeStorageBytes", "", 'J'}});
    AddClass(table, javaclass::NotificationQueueRunner,
             {{"setEngineMessageHandlerObjectName", "S", 'V'}, {"FlushNotificationQueue", "", 'Z'}});
    AddClass(table, javaclass::EngineMessageQueueRunner, {{"FlushMessageQueue", "", 'Z'}});
    AddClass(table, javaclass::NotificationCenterEngineWrapper,
             {{"AddObserver", "S", 'V'}, {"RemoveObserver", "S", 'V'}});
    AddClass(table, javaclass::HalvaneStatics,
             {{"HalvaneInitialize", "R", 'V'},
              {"EnableHalvaneMergePolicy", "", 'V'},
              {"HalvaneShowFindFriendsScene", "R", 'V'},
              {"LumoSocialRegisterDXNEventListener", "R", 'V'},
              {"LumoSocialCheckCrossAppLogin", "R", 'V'}});
    AddClass(table, javaclass::CustomLumoSocialStatics,
             {// Entry and settings.
              {"LumoSettingsGetSetting", "S", 'S'},
              {"LumoSettingsSetSetting", "SS", 'V'},
              {"LumoSocialOnStart", "", 'V'},
              {"LumoSocialOnStop", "", 'V'},
              {"LumoSocialIsInitialized", "", 'Z'},
              {"LumoSocialIsLoggedIn", "", 'Z'},
              {"LumoSocialIsLoggedInAsGuest", "", 'Z'},
              {"LumoSocialIsPersonalized", "", 'Z'},
              {"LumoSocialIsAuthenticated", "", 'Z'},
              {"LumoSocialIsPluginReady", "S", 'Z'},
              {"LumoSocialLoginAsGuest", "R", 'V'},
              {"LumoSocialLogOut", "R", 'V'},
              {"LumoSocialLoginWith", "SR", 'V'},
              {"LumoSocialConnectTo", "SR", 'V'},
              {"LumoSocialCheckReadinessOf", "SR", 'V'},
              {"LumoSocialDisconnectFrom", "SR", 'V'},
              {"LumoSocialSetMergePolicy", "R", 'V'},
              {"LumoSocialMergeDecision", "S", 'V'},
              {"LumoSocialVolatileLumoId", "", 'S'},
              {"LumoSocialGetDXNState", "", 'S'},
              {"LumoSocialNativeLog", "SS", 'V'},
              // Users and app data keys.
              {"LumoUsersManagerGetUserById", "S", 'S'},
              {"LumoUsersManagerUpdateUserById", "SR", 'V'},
              {"LumoUsersManagerCurrent", "", 'S'},
              {"LumoUsersManagerUpdateCurrent", "R", 'V'},
              {"LumoUsersManagerPushUserChanges", "RS", 'V'},
              {"LumoUsersManagerAddCurrentUserObserver", "R", 'V'},
              {"LumoUsersManagerRemoveCurrentUserObserver", "S", 'V'},
              {"LumoPushChangesToCurrentUser", "RS", 'V'},
              {"LumoUsersManagerCheckAccountExists", "SR", 'V'},
              {"LumoUsersManagerCheckThirdPartyAccountExists", "SR", 'V'},
              {"LumoUsersManagerFetchAccessToken", "R", 'V'},
              {"LumoUsersManagerFetchRandomUsersForApplication", "R", 'V'},
              {"LumoUsersManagerFetchRandomUsersForApplication2", "SR", 'V'},
              {"LumoUsersManagerFetchRandomUsersForApplication3", "SFFR", 'V'},
              {"LumoUsersManagerFetchAllIdentities", "R", 'V'},
              {"LumoUsersManagerFetchIdentitiesForApplication", "R", 'V'},
              {"LumoUsersManagerPushProfilePicture", "RS", 'V'},
              {"LumoAppDataKeysManagerSetStateObserver", "R", 'V'},
              {"LumoAppDataKeysManagerLastSelectedKey", "", 'S'},
              {"LumoAppDataKeysManagerFetchCurrentState", "R", 'V'},
              {"LumoAppDataKeysManagerFetchAvailable", "R", 'V'},
              {"LumoAppDataKeysManagerFetchSelected", "R", 'V'},
              {"LumoAppDataKeysManagerFetchUnresolved", "R", 'V'},
              {"LumoAppDataKeysManagerSelectKey", "RS", 'V'},
              {"LumoAppDataKeysManagerDeactivateKey", "RS", 'V'},
              {"LumoAppDataKeysManagerFetchUserKey", "RS", 'V'},
              {"LumoAppDataKeysManagerFetchUserKeySet", "RS", 'V'},
              {"LumoAppDataKeysManagerFetchUserKeySetForContacts", "R", 'V'},
              // Contacts and gifts.
              {"LumoContactsManagerAll", "", 'S'},
              {"LumoContactsManagerUpdateAll", "R", 'V'},
              {"LumoContactsManagerAllUsingThisApplication", "", 'S'},
              {"LumoContactsManagerUpdateAllUsingThisApplication", "R", 'V'},
              {"LumoContactsManagerFacebook", "", 'S'},
              {"LumoContactsManagerUpdateFacebook", "R", 'V'},
              {"LumoContactsManagerAddContactsByUsername", "SR", 'V'},
              {"LumoContactsManagerDeleteContact", "SR", 'V'},
              {"LumoContactsManagerGetAllUsingApplication", "S", 'S'},
              {"LumoContactsManagerUpdateAllUsingApplication", "SR", 'V'},
              {"LumoContactsManagerFetchAllExternal", "FR", 'V'},
              {"LumoContactsManagerFetchExternalFrom", "SFR", 'V'},
              {"LumoGiftsManagerGetGiftTypeByKey", "S", 'S'},
              {"LumoGiftsManagerGiftTypes", "", 'S'},
              {"LumoGiftsManagerUpdateGiftTypes", "R", 'V'},
              {"LumoGiftsManagerGetGiftById", "S", 'S'},
              {"LumoGiftsManagerGetGiftRequestById", "S", 'S'},
              {"LumoGiftsManagerGifts", "", 'S'},
              {"LumoGiftsManagerUpdateGifts", "R", 'V'},
              {"LumoGiftsManagerGiftRequests", "", 'S'},
              {"LumoGiftsManagerUpdateGiftRequests", "R", 'V'},
              {"LumoGiftsManagerSendGiftsToUsersWithKey", "SSR", 'V'},
              {"LumoGiftsManagerAcceptGiftId", "SR", 'V'},
              {"LumoGiftsManagerRejectGiftById", "SR", 'V'},
              {"LumoGiftsManagerRequestGiftWithKey", "SSR", 'V'},
              {"LumoGiftsManagerGrantGiftRequestById", "SR", 'V'},
              {"LumoGiftsManagerIgnoreGiftRequestById", "SR", 'V'},
              {"LumoGiftsManagerSendGifts", "SSR", 'V'},
              // Leaderboards, achievements and sharing.
              {"LumoLeaderboardManagerLeaderboards", "", 'S'},
              {"LumoLeaderboardManagerUpdateLeaderboards", "R", 'V'},
              {"LumoLeaderboardManagerGetLeaderboardByKey", "S", 'S'},
              {"LumoLeaderboardManagerUpdateLeaderboardByKey", "SR", 'V'},
              {"LumoLeaderboardManagerSubmitScoreByKey", "SFR", 'V'},
              {"LumoLeaderboardManagerUpdateGlobalScoresByKey", "SFFR", 'V'},
              {"LumoLeaderboardManagerGetGlobalScoresByKey", "SFF", 'S'},
              {"LumoLeaderboardManagerGetFriendsScoresByKey", "SFF", 'S'},
              {"LumoLeaderboardManagerUpdateFriendsScoresByKey", "SFFR", 'V'},
              {"LumoLeaderboardManagerUpdateMyGlobalScoresByKey", "SFR", 'V'},
              {"LumoLeaderboardManagerGetMyGlobalScoresByKey", "SF", 'S'},
              {"LumoLeaderboardManagerGetMyFriendsScoresByKey", "SF", 'S'},
              {"LumoLeaderboardManagerUpdateMyFriendsScoresByKey", "SFR", 'V'},
              {"LumoLeaderboardManagerGetMyGlobalScoresAdjacentByKey", "SF", 'S'},
              {"LumoLeaderboardManagerUpdateMyGlobalScoresAdjacentByKey", "SFR", 'V'},
              {"LumoLeaderboardManagerGetMyFriendsScoresAdjacentByKey", "SF", 'S'},
              {"LumoLeaderboardManagerUpdateMyFriendsScoresAdjacentByKey", "SFR", 'V'},
              {"LumoLeaderboardManagerGetHighScoreByKey", "S", 'S'},
              {"LumoLeaderboardManagerGetFriendsPositionByKey", "S", 'S'},
              {"LumoLeaderboardManagerGetGlobalPositionByKey", "S", 'S'},
              {"LumoAchievementsManagerGetAchievementByKey", "S", 'S'},
              {"LumoAchievementsManagerAchievements", "", 'S'},
              {"LumoAchievementsManagerUpdateAchievements", "R", 'V'},
              {"LumoAchievementsManagerUnlockAchievement", "SR", 'V'},
              {"LumoSharingManagerPostToFacebook", "SR", 'V'},
              {"LumoSharingManagerPostToFacebookWithImage", "SSR", 'V'},
              {"LumoSharingManagerPostToGooglePlus", "SSR", 'V'},
              {"LumoSharingManagerShareWith", "SSSR", 'V'},
              {"LumoSharingManagerShareWithViaPlugin", "SSSSR", 'V'},
              {"LumoSharingManagerGetExternalIdForShareInstall", "SS", 'S'},
              // Connect controllers.
              {"LumoConnectControllerControllerWithPlugin", "S", 'V'},
              {"LumoConnectControllerSetObserver", "SR", 'V'},
              {"LumoConnectControllerAttemptConnect", "S", 'V'},
              {"LumoConnectControllerAttemptDisconnect", "S", 'V'},
              {"LumoConnectControllerDelete", "S", 'V'},
              {"LumoConnectFriendsControllerControllerWithPlugin", "S", 'V'},
              {"LumoConnectFriendsControllerSetObserver", "SR", 'V'},
              {"LumoConnectFriendsControllerAttemptGetFriends", "S", 'V'},
              {"LumoConnectFriendsControllerAttemptForgetFriends", "S", 'V'},
              {"LumoConnectFriendsControllerDelete", "S", 'V'}});
    return table;
}

}  // namespace

const std::vector<NativeMethod>& NativeCatalogue::All() {
    static const std::vector<NativeMethod> table = BuildTable();
    return table;
}

bool NativeCatalogue::HasClass(std::string_view className) {
    static const std::unordered_set<std::string> classes = [] {
        std::unordered_set<std::string> names;
        for (const NativeMethod& method : All()) names.insert(method.className);
        return names;
    }();
    return classes.count(std::string(className)) > 0;
}

const NativeMethod* NativeCatalogue::Find(std::string_view className, std::string_view name,
                                          std::string_view parameters) {
    for (const NativeMethod& method : All()) {
        if (method.className == className && method.name == name && method.parameters == parameters) return &method;
    }
    return nullptr;
}

std::vector<const NativeMethod*> NativeCatalogue::Overloads(std::string_view className, std::string_view name) {
    std::vector<const NativeMethod*> found;
    for (const NativeMethod& method : All()) {
        if (method.className == className && method.name == name) found.push_back(&method);
    }
    return found;
}

}  // namespace native
