// The static managers' native calls: every operation's class, method,
// argument order and types (the stand-in's catalogue refuses any other), and
// how queries read the native texts back; native failures; the entry object,
// the settings and the older screens.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/social/LumoAchievementsManager.h"
#include "platform/social/LumoAppDataKeysManager.h"
#include "platform/social/LumoConnectController.h"
#include "platform/social/LumoContactsManager.h"
#include "platform/social/LumoGiftsManager.h"
#include "platform/social/LumoLeaderboardManager.h"
#include "platform/social/LumoSharingManager.h"
#include "platform/social/LumoUsersManager.h"
#include "tests/platform_social/SocialTestFixture.h"

namespace {

namespace javaclass = native::javaclass;
using Text = LumoObject::Text;
using TextList = LumoObject::TextList;

// A shared completion callback that does nothing. Most rows below pass it because they check only
// the outgoing call. It is a non-empty function, so the operation has a real callback to register,
// unlike the tests that pass nullptr on purpose.
const LumoCompletionCallback done = [](const Text&) {};

// Builds the three arguments by which an answer finds its way back: the name of the receiving
// scene object, the handler method on it and the request id. R("ParseLumoUsersCallback") gives
// "LumoSocialManager", "ParseLumoUsersCallback", <id> with the first two in quotes. The unquoted
// <id> takes the place of the generated id, which differs from call to call. The parameterised
// test searches for the same mark, so change both together.
std::string R(const std::string& handler) { return "\"LumoSocialManager\", \"" + handler + "\", <id>"; }
// The triple for operations that report only an optional error text. It is a namespace-scope
// string set up at start-up, so it has to stay above the code that concatenates it.
const std::string C = R("ParseLumoCompletionCallback");

// One row of the table: an operation to run and the single native call it must make. The operation
// is a closure, so it runs inside the test body, where the fixture is ready and its own EXPECT
// checks are counted against that row.
struct CallCase {
    // Becomes the last part of the generated test's name, so it must be unique in the table and
    // hold only letters, digits or underscores. That is why the row for an absent list is called
    // FetchUserKeySetAbsent.
    const char* name;
    const char* javaClass;
    std::function<void()> operation;
    std::string expected;  // the call as CallText writes it
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as CallCase. Without it a failing row would be printed as raw bytes instead of by its
// name.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

// Sets only the key and the display name and leaves the rest of the contact unset. The ShareWith
// row relies on this: the text it expects is c1, Bo and then NULL, each followed by the contact
// separator.
LumoContact SharedContact() {
    LumoContact contact;
    contact.key = "c1";
    contact.displayName = "Bo";
    return contact;
}

// Builds the table on first use and hands out the same one afterwards. A new operation needs one
// row here and no new test body, as the suite below is generated from these rows.
const std::vector<CallCase>& CallCases() {
    // The two Java classes that receive the calls in this table. Each row names its class, so an
    // operation that moves to the other one fails even when its method name and arguments stay the
    // same.
    const char* S = javaclass::CustomLumoSocialStatics;
    const char* H = javaclass::HalvaneStatics;
    using U = LumoUsersManager;
    using A = LumoAppDataKeysManager;
    using K = LumoContactsManager;
    using G = LumoGiftsManager;
    using B = LumoLeaderboardManager;
    // In the expected texts strings are quoted, numbers carry an f (25 is written 25f), and an
    // absent string is a bare null, as in the NativeLog row. A quoted "NULL" is something else:
    // real text that the serialisers write for an absent list or field. The callback triple is
    // first in some calls and last in others, so copy its place from the native method and not
    // from a neighbouring row.
    static const std::vector<CallCase> cases = {
        // Entry.
        {"InitializeLumo", H, [] { LumoSocial::InitializeLumo("mod", "fn", "pid-1"); },
         "HalvaneInitialize(\"LumoSocialManager\", \"ParseLumoCompletionCallback\", \"pid-1\")"},
        {"OnStart", S, [] { LumoSocial::OnStart(); }, "LumoSocialOnStart()"},
        {"OnStop", S, [] { LumoSocial::OnStop(); }, "LumoSocialOnStop()"},
        {"EnableDefaultMergePolicy", H, [] { LumoSocial::EnableDefaultMergePolicy(); }, "EnableHalvaneMergePolicy()"},
        {"IsInitialized", S, [] { LumoSocial::IsInitialized(); }, "LumoSocialIsInitialized()"},
        {"IsLoggedIn", S, [] { LumoSocial::IsLoggedIn(); }, "LumoSocialIsLoggedIn()"},
        {"IsLoggedInAsGuest", S, [] { LumoSocial::IsLoggedInAsGuest(); }, "LumoSocialIsLoggedInAsGuest()"},
        {"IsPersonalized", S, [] { LumoSocial::IsPersonalized(); }, "LumoSocialIsPersonalized()"},
        {"IsAuthenticated", S, [] { LumoSocial::IsAuthenticated(); }, "LumoSocialIsAuthenticated()"},
        {"IsPluginReady", S, [] { LumoSocial::IsPluginReady("Twitter"); }, "LumoSocialIsPluginReady(\"Twitter\")"},
        {"LoginAsGuest", S, [] { LumoSocial::LoginAsGuest(done); }, "LumoSocialLoginAsGuest(" + C + ")"},
        {"LogOut", S, [] { LumoSocial::LogOut(done); }, "LumoSocialLogOut(" + C + ")"},
        {"LoginWith", S, [] { LumoSocial::LoginWith(LumoConstants::CONNECT_PLUGIN_FACEBOOK, done); },
         "LumoSocialLoginWith(\"Facebook\", " + C + ")"},
        {"ConnectTo", S, [] { LumoSocial::ConnectTo(LumoConstants::CONNECT_PLUGIN_GPLUS, done); },
         "LumoSocialConnectTo(\"Google+\", " + C + ")"},
        {"CheckReadinessOf", S, [] { LumoSocial::CheckReadinessOf("Twitter", [](bool, const Text&) {}); },
         "LumoSocialCheckReadinessOf(\"Twitter\", " + R("ParseLumoReadinessCallback") + ")"},
        {"DisconnectFrom", S, [] { LumoSocial::DisconnectFrom("Twitter", done); },
         "LumoSocialDisconnectFrom(\"Twitter\", " + C + ")"},
        {"SetMergePolicy", S,
         [] { LumoSocial::SetMergePolicy([](const LumoMergeUser&, const LumoMergeDecisionCallback&) {}); },
         "LumoSocialSetMergePolicy(" + R("ParseLumoMergePolicyCallback") + ")"},
        {"VolatileLumoId", S, [] { LumoSocial::VolatileLumoId(); }, "LumoSocialVolatileLumoId()"},
        {"GetDXNState", S, [] { LumoSocial::GetDXNState(); }, "LumoSocialGetDXNState()"},
        {"NativeLog", S, [] { LumoSocial::NativeLog("tag", std::nullopt); }, "LumoSocialNativeLog(\"tag\", null)"},
        {"ShowFindFriendsScene", H, [] { LumoSocial::ShowFindFriendsScene(nullptr); },
         "HalvaneShowFindFriendsScene(" + R("ParseLumoSceneCallback") + ")"},
        {"ShowFindFriendsScreen", H, [] { LumoSocial::ShowFindFriendsScreen(nullptr); },
         "HalvaneShowFindFriendsScene(" + R("ParseLumoSceneCallback") + ")"},
        {"RegisterDXNEventListener", H, [] { LumoSocial::RegisterDXNEventListener([](const Text&) {}); },
         "LumoSocialRegisterDXNEventListener(" + R("ParseHalvaneDXNListener") + ")"},
        {"CheckCrossAppLogin", H, [] { LumoSocial::CheckCrossAppLogin(done); },
         "LumoSocialCheckCrossAppLogin(" + C + ")"},
        {"GetSetting", S, [] { LumoSettings::General::ApplicationID(); },
         "LumoSettingsGetSetting(\"LumoSettings.General.ApplicationID\")"},
        {"SetSetting", S, [] { LumoSettings::General::SetLogLevel("Verbose"); },
         "LumoSettingsSetSetting(\"LumoSettings.General.LogLevel\", \"Verbose\")"},
        // Users.
        {"GetUserById", S, [] { EXPECT_THROW(U::GetUserById("L1"), LumoFormatError); },
         "LumoUsersManagerGetUserById(\"L1\")"},
        {"UpdateUserById", S, [] { U::UpdateUserById("L1", done); },
         "LumoUsersManagerUpdateUserById(\"L1\", " + C + ")"},
        {"Current", S, [] { EXPECT_FALSE(U::Current()); }, "LumoUsersManagerCurrent()"},
        {"UpdateCurrent", S, [] { U::UpdateCurrent(done); }, "LumoUsersManagerUpdateCurrent(" + C + ")"},
        {"PushUserChanges", S,
         [] {
             // Only the e-mail is set, which fixes its position: the expected text has five
             // fields, a@b is the third, and the four unset ones are written as NULL. The
             // separator also follows the last field, so the text ends with it. The callback
             // triple comes before this payload.
             LumoUserChanges changes;
             changes.email = "a@b";
             U::PushUserChanges(changes, done);
         },
         "LumoUsersManagerPushUserChanges(" + C +
             ", \"NULL<LumoUserChanges>NULL<LumoUserChanges>a@b<LumoUserChanges>NULL<LumoUserChanges>NULL"
             "<LumoUserChanges>\")"},
        {"PushChangesToCurrentUser", S,
         [] {
             // The user is sent as a dictionary of six keys, from displayName to birthdate, with
             // one separator between keys and values alike and none at the end. The id is set here
             // to show that it stays out of the text, while unset fields are still listed with the
             // value NULL.
             LumoUser user;
             user.displayName = "Ann";
             user.lumoId = "not sent";
             U::PushChangesToCurrentUser(user, done);
         },
         "LumoPushChangesToCurrentUser(" + C +
             ", \"displayName<DictLumoString>Ann<DictLumoString>realName<DictLumoString>NULL<DictLumoString>"
             "username<DictLumoString>NULL<DictLumoString>email<DictLumoString>NULL<DictLumoString>gender"
             "<DictLumoString>NULL<DictLumoString>birthdate<DictLumoString>NULL\")"},
        {"CheckAccountExists", S, [] { U::CheckAccountExists("a@b", [](bool, bool, const Text&) {}); },
         "LumoUsersManagerCheckAccountExists(\"a@b\", " + R("ParseLumoAccountExistsCallback") + ")"},
        {"CheckThirdPartyAccountExists", S,
         [] { U::CheckThirdPartyAccountExists("a@b", [](bool, bool, const Text&) {}); },
         "LumoUsersManagerCheckThirdPartyAccountExists(\"a@b\", " + R("ParseLumoAccountExistsCallback") + ")"},
        {"FetchAccessToken", S, [] { U::FetchAccessToken([](const Text&, const Text&) {}); },
         "LumoUsersManagerFetchAccessToken(" + R("ParseLumoAccessTokenCallback") + ")"},
        {"FetchRandomUsersForApplication", S,
         [] { U::FetchRandomUsersForApplication([](const std::vector<LumoUser>&, const Text&) {}); },
         "LumoUsersManagerFetchRandomUsersForApplication(" + R("ParseLumoUsersCallback") + ")"},
        {"FetchRandomUsersForApplication2", S,
         [] { U::FetchRandomUsersForApplication2("app", [](const std::vector<LumoUser>&, const Text&) {}); },
         "LumoUsersManagerFetchRandomUsersForApplication2(\"app\", " + R("ParseLumoUsersCallback") + ")"},
        {"FetchRandomUsersForApplication3", S,
         [] { U::FetchRandomUsersForApplication3("app", 1, 25, [](const std::vector<LumoUser>&, const Text&) {}); },
         "LumoUsersManagerFetchRandomUsersForApplication3(\"app\", 1f, 25f, " + R("ParseLumoUsersCallback") + ")"},
        {"FetchAllIdentities", S, [] { U::FetchAllIdentities([](const std::vector<std::string>&, const Text&) {}); },
         "LumoUsersManagerFetchAllIdentities(" + R("ParseLumoIdentitiesCallback") + ")"},
        {"FetchIdentitiesForApplication", S,
         [] { U::FetchIdentitiesForApplication([](const std::vector<std::string>&, const Text&) {}); },
         "LumoUsersManagerFetchIdentitiesForApplication(" + R("ParseLumoIdentitiesCallback") + ")"},
        {"PushProfilePicture", S, [] { U::PushProfilePicture("https://p", done); },
         "LumoUsersManagerPushProfilePicture(" + C + ", \"https://p\")"},
        // App data keys.
        {"SetStateObserver", S, [] { A::SetStateObserver([](const Text&, const std::vector<std::string>&) {}); },
         "LumoAppDataKeysManagerSetStateObserver(" + R("ParseAppDataKeyStateChange") + ")"},
        {"LastSelectedKey", S, [] { A::LastSelectedKey(); }, "LumoAppDataKeysManagerLastSelectedKey()"},
        {"FetchCurrentState", S,
         [] {
             // This one-off query is answered through ParseAppDataKeyStateCallback, while the
             // observer row above uses ParseAppDataKeyStateChange. The names are close but the
             // callbacks take different arguments, four here and two there, so the handlers cannot
             // be exchanged.
             A::FetchCurrentState(
                 [](const Text&, const std::vector<std::string>&, const std::vector<std::string>&, const Text&) {});
         },
         "LumoAppDataKeysManagerFetchCurrentState(" + R("ParseAppDataKeyStateCallback") + ")"},
        {"FetchAvailable", S, [] { A::FetchAvailable([](const std::vector<std::string>&, const Text&) {}); },
         "LumoAppDataKeysManagerFetchAvailable(" + R("ParseAppDataKeyKeysCallback") + ")"},
        {"FetchSelected", S, [] { A::FetchSelected([](const Text&, const Text&) {}); },
         "LumoAppDataKeysManagerFetchSelected(" + R("ParseAppDataKeySelectedCallback") + ")"},
        {"FetchUnresolved", S, [] { A::FetchUnresolved([](const std::vector<std::string>&, const Text&) {}); },
         "LumoAppDataKeysManagerFetchUnresolved(" + R("ParseAppDataKeyKeysCallback") + ")"},
        {"SelectKey", S, [] { A::SelectKey("adk-1", done); }, "LumoAppDataKeysManagerSelectKey(" + C + ", \"adk-1\")"},
        {"DeactivateKey", S, [] { A::DeactivateKey("adk-1", done); },
         "LumoAppDataKeysManagerDeactivateKey(" + C + ", \"adk-1\")"},
        {"FetchUserKey", S, [] { A::FetchUserKey("L1", [](const Text&, const Text&) {}); },
         "LumoAppDataKeysManagerFetchUserKey(" + R("ParseAppDataKeyCallback") + ", \"L1\")"},
        {"FetchUserKeySet", S,
         [] {
             // List items are joined with the separator between them only, so a and b become
             // a<ListLumoString>b. The next row passes no list at all and expects the text NULL.
             // An empty list is a third case and gives an empty text, as the
             // SendGiftsToUsersWithKey row shows.
             A::FetchUserKeySet(TextList{"a", "b"}, [](const std::vector<LumoAppDataKeyUserPair>&, const Text&) {});
         },
         "LumoAppDataKeysManagerFetchUserKeySet(" + R("ParseAppDataKeySetCallback") + ", \"a<ListLumoString>b\")"},
        {"FetchUserKeySetAbsent", S,
         [] { A::FetchUserKeySet(std::nullopt, [](const std::vector<LumoAppDataKeyUserPair>&, const Text&) {}); },
         "LumoAppDataKeysManagerFetchUserKeySet(" + R("ParseAppDataKeySetCallback") + ", \"NULL\")"},
        {"FetchUserKeySetForContacts", S,
         [] { A::FetchUserKeySetForContacts([](const std::vector<LumoAppDataKeyUserPair>&, const Text&) {}); },
         "LumoAppDataKeysManagerFetchUserKeySetForContacts(" + R("ParseAppDataKeySetCallback") + ")"},
        // Contacts.
        {"All", S, [] { EXPECT_TRUE(K::All().empty()); }, "LumoContactsManagerAll()"},
        {"UpdateAll", S, [] { K::UpdateAll(done); }, "LumoContactsManagerUpdateAll(" + C + ")"},
        {"AllUsingThisApplication", S, [] { K::AllUsingThisApplication(); },
         "LumoContactsManagerAllUsingThisApplication()"},
        {"UpdateAllUsingThisApplication", S, [] { K::UpdateAllUsingThisApplication(done); },
         "LumoContactsManagerUpdateAllUsingThisApplication(" + C + ")"},
        {"Facebook", S, [] { K::Facebook(); }, "LumoContactsManagerFacebook()"},
        {"UpdateFacebook", S, [] { K::UpdateFacebook(done); }, "LumoContactsManagerUpdateFacebook(" + C + ")"},
        {"AddContactsByUsername", S, [] { K::AddContactsByUsername("ann,bo", done); },
         "LumoContactsManagerAddContactsByUsername(\"ann,bo\", " + C + ")"},
        {"DeleteContact", S, [] { K::DeleteContact("uuid", done); },
         "LumoContactsManagerDeleteContact(\"uuid\", " + C + ")"},
        {"GetAllUsingApplication", S, [] { K::GetAllUsingApplication("app"); },
         "LumoContactsManagerGetAllUsingApplication(\"app\")"},
        {"UpdateAllUsingApplication", S, [] { K::UpdateAllUsingApplication("app", done); },
         "LumoContactsManagerUpdateAllUsingApplication(\"app\", " + C + ")"},
        {"FetchAllExternal", S,
         [] {
             // The filter crosses to Java as its numeric value in a float argument:
             // IncludeOnlyUsingApp is sent as 1f, and ExcludeUsingApp in the next row as 2f.
             // Reordering the enumerators would change what the native side receives, and these
             // two rows would catch it.
             K::FetchAllExternal(LumoContactsFilter::LumoContactsFilterIncludeOnlyUsingApp,
                                 [](const std::vector<LumoContact>&, const Text&) {});
         },
         "LumoContactsManagerFetchAllExternal(1f, " + R("ParseLumoContactsCallback") + ")"},
        {"FetchExternalFrom", S,
         [] {
             K::FetchExternalFrom("Facebook", LumoContactsFilter::LumoContactsFilterExcludeUsingApp,
                                  [](const std::vector<LumoContact>&, const Text&) {});
         },
         "LumoContactsManagerFetchExternalFrom(\"Facebook\", 2f, " + R("ParseLumoContactsCallback") + ")"},
        // Gifts.
        {"GetGiftTypeByKey", S, [] { EXPECT_THROW(G::GetGiftTypeByKey("life"), LumoFormatError); },
         "LumoGiftsManagerGetGiftTypeByKey(\"life\")"},
        {"GiftTypes", S, [] { G::GiftTypes(); }, "LumoGiftsManagerGiftTypes()"},
        {"UpdateGiftTypes", S, [] { G::UpdateGiftTypes(done); }, "LumoGiftsManagerUpdateGiftTypes(" + C + ")"},
        {"GetGiftById", S, [] { EXPECT_THROW(G::GetGiftById("g1"), LumoFormatError); },
         "LumoGiftsManagerGetGiftById(\"g1\")"},
        {"GetGiftRequestById", S, [] { EXPECT_THROW(G::GetGiftRequestById("r1"), LumoFormatError); },
         "LumoGiftsManagerGetGiftRequestById(\"r1\")"},
        {"Gifts", S, [] { G::Gifts(); }, "LumoGiftsManagerGifts()"},
        {"UpdateGifts", S, [] { G::UpdateGifts(done); }, "LumoGiftsManagerUpdateGifts(" + C + ")"},
        {"GiftRequests", S, [] { G::GiftRequests(); }, "LumoGiftsManagerGiftRequests()"},
        {"UpdateGiftRequests", S, [] { G::UpdateGiftRequests(done); }, "LumoGiftsManagerUpdateGiftRequests(" + C + ")"},
        {"SendGiftsToUsersWithKey", S,
         [] { G::SendGiftsToUsersWithKey("life", TextList{}, [](const auto&, const auto&, const Text&) {}); },
         "LumoGiftsManagerSendGiftsToUsersWithKey(\"life\", \"\", " + R("ParseLumoGiftResultCallback") + ")"},
        {"AcceptGiftId", S, [] { G::AcceptGiftId("g1", done); }, "LumoGiftsManagerAcceptGiftId(\"g1\", " + C + ")"},
        {"RejectGiftById", S, [] { G::RejectGiftById("g1", done); },
         "LumoGiftsManagerRejectGiftById(\"g1\", " + C + ")"},
        {"RequestGiftWithKey", S,
         [] { G::RequestGiftWithKey("life", std::nullopt, [](const auto&, const auto&, const Text&) {}); },
         "LumoGiftsManagerRequestGiftWithKey(\"life\", \"NULL\", " + R("ParseLumoGiftResultCallback") + ")"},
        {"GrantGiftRequestById", S, [] { G::GrantGiftRequestById("r1", done); },
         "LumoGiftsManagerGrantGiftRequestById(\"r1\", " + C + ")"},
        {"IgnoreGiftRequestById", S, [] { G::IgnoreGiftRequestById("r1", done); },
         "LumoGiftsManagerIgnoreGiftRequestById(\"r1\", " + C + ")"},
        {"SendGifts", S,
         [] {
             // The first argument stays text even when it looks like a number, so "7" is expected
             // in quotes and not as 7f. Here the recipients come before the callback triple, the
             // reverse of FetchUserKeySet.
             G::SendGifts("7", TextList{"u1", "u2"}, [](const auto&, const auto&, const Text&) {});
         },
         "LumoGiftsManagerSendGifts(\"7\", \"u1<ListLumoString>u2\", " + R("ParseLumoGiftResultCallback") + ")"},
        // Leaderboards.
        {"Leaderboards", S, [] { B::Leaderboards(); }, "LumoLeaderboardManagerLeaderboards()"},
        {"UpdateLeaderboards", S, [] { B::UpdateLeaderboards(done); },
         "LumoLeaderboardManagerUpdateLeaderboards(" + C + ")"},
        {"GetLeaderboardByKey", S, [] { EXPECT_THROW(B::GetLeaderboardByKey("w"), LumoFormatError); },
         "LumoLeaderboardManagerGetLeaderboardByKey(\"w\")"},
        {"UpdateLeaderboardByKey", S, [] { B::UpdateLeaderboardByKey("w", done); },
         "LumoLeaderboardManagerUpdateLeaderboardByKey(\"w\", " + C + ")"},
        {"SubmitScoreByKey", S, [] { B::SubmitScoreByKey("w", 1500, done); },
         "LumoLeaderboardManagerSubmitScoreByKey(\"w\", 1500f, " + C + ")"},
        {"UpdateGlobalScoresByKey", S, [] { B::UpdateGlobalScoresByKey("w", 2, 20, done); },
         "LumoLeaderboardManagerUpdateGlobalScoresByKey(\"w\", 2f, 20f, " + C + ")"},
        {"GetGlobalScoresByKey", S, [] { B::GetGlobalScoresByKey("w", 2, 20); },
         "LumoLeaderboardManagerGetGlobalScoresByKey(\"w\", 2f, 20f)"},
        {"GetFriendsScoresByKey", S, [] { B::GetFriendsScoresByKey("w", 0, 10); },
         "LumoLeaderboardManagerGetFriendsScoresByKey(\"w\", 0f, 10f)"},
        {"UpdateFriendsScoresByKey", S, [] { B::UpdateFriendsScoresByKey("w", 0, 10, done); },
         "LumoLeaderboardManagerUpdateFriendsScoresByKey(\"w\", 0f, 10f, " + C + ")"},
        {"UpdateMyGlobalScoresByKey", S, [] { B::UpdateMyGlobalScoresByKey("w", 5, done); },
         "LumoLeaderboardManagerUpdateMyGlobalScoresByKey(\"w\", 5f, " + C + ")"},
        {"GetMyGlobalScoresByKey", S, [] { B::GetMyGlobalScoresByKey("w", 5); },
         "LumoLeaderboardManagerGetMyGlobalScoresByKey(\"w\", 5f)"},
        {"GetMyFriendsScoresByKey", S, [] { B::GetMyFriendsScoresByKey("w", 5); },
         "LumoLeaderboardManagerGetMyFriendsScoresByKey(\"w\", 5f)"},
        {"UpdateMyFriendsScoresByKey", S, [] { B::UpdateMyFriendsScoresByKey("w", 5, done); },
         "LumoLeaderboardManagerUpdateMyFriendsScoresByKey(\"w\", 5f, " + C + ")"},
        {"GetMyGlobalScoresAdjacentByKey", S, [] { B::GetMyGlobalScoresAdjacentByKey("w", 3); },
         "LumoLeaderboardManagerGetMyGlobalScoresAdjacentByKey(\"w\", 3f)"},
        {"UpdateMyGlobalScoresAdjacentByKey", S, [] { B::UpdateMyGlobalScoresAdjacentByKey("w", 3, done); },
         "LumoLeaderboardManagerUpdateMyGlobalScoresAdjacentByKey(\"w\", 3f, " + C + ")"},
        {"GetMyFriendsScoresAdjacentByKey", S, [] { B::GetMyFriendsScoresAdjacentByKey("w", 3); },
         "LumoLeaderboardManagerGetMyFriendsScoresAdjacentByKey(\"w\", 3f)"},
        {"UpdateMyFriendsScoresAdjacentByKey", S, [] { B::UpdateMyFriendsScoresAdjacentByKey("w", 3, done); },
         "LumoLeaderboardManagerUpdateMyFriendsScoresAdjacentByKey(\"w\", 3f, " + C + ")"},
        {"GetHighScoreByKey", S, [] { EXPECT_EQ(B::GetHighScoreByKey("w"), 0.0f); },
         "LumoLeaderboardManagerGetHighScoreByKey(\"w\")"},
        {"GetFriendsPositionByKey", S, [] { B::GetFriendsPositionByKey("w"); },
         "LumoLeaderboardManagerGetFriendsPositionByKey(\"w\")"},
        {"GetGlobalPositionByKey", S, [] { B::GetGlobalPositionByKey("w"); },
         "LumoLeaderboardManagerGetGlobalPositionByKey(\"w\")"},
        // Achievements and sharing.
        {"GetAchievementByKey", S,
         [] { EXPECT_THROW(LumoAchievementsManager::GetAchievementByKey("a"), LumoFormatError); },
         "LumoAchievementsManagerGetAchievementByKey(\"a\")"},
        {"Achievements", S, [] { EXPECT_TRUE(LumoAchievementsManager::Achievements().empty()); },
         "LumoAchievementsManagerAchievements()"},
        {"UpdateAchievements", S, [] { LumoAchievementsManager::UpdateAchievements(done); },
         "LumoAchievementsManagerUpdateAchievements(" + C + ")"},
        {"UnlockAchievement", S, [] { LumoAchievementsManager::UnlockAchievement("ach1", done); },
         "LumoAchievementsManagerUnlockAchievement(\"ach1\", " + C + ")"},
        {"PostToFacebook", S, [] { LumoSharingManager::PostToFacebook("hi", done); },
         "LumoSharingManagerPostToFacebook(\"hi\", " + C + ")"},
        {"PostToFacebookWithImage", S, [] { LumoSharingManager::PostToFacebookWithImage("hi", "img", done); },
         "LumoSharingManagerPostToFacebookWithImage(\"hi\", \"img\", " + C + ")"},
        {"PostToGooglePlus", S, [] { LumoSharingManager::PostToGooglePlus("hi", "https://i", done); },
         "LumoSharingManagerPostToGooglePlus(\"hi\", \"https://i\", " + C + ")"},
        {"ShareWith", S,
         [] {
             // A list of one contact shows the contact's own format without any list separator.
             // The closing <LumoContact> belongs to the contact itself, which ends each of its
             // fields with the separator.
             LumoSharingManager::ShareWith(std::vector<LumoContact>{SharedContact()}, "subj", "msg",
                                           [](const std::vector<LumoShareRequest>&, const Text&) {});
         },
         "LumoSharingManagerShareWith(\"c1<LumoContact>Bo<LumoContact>NULL<LumoContact>\", \"subj\", \"msg\", " +
             R("ParseLumoShareRequestCallback") + ")"},
        {"ShareWithViaPlugin", S,
         [] {
             // An absent contact list is sent as the text NULL, and the plugin name takes the
             // second place, ahead of subject and message.
             LumoSharingManager::ShareWithViaPlugin(std::nullopt, "Twitter", "subj", "msg",
                                                    [](const std::vector<LumoShareRequest>&, const Text&) {});
         },
         "LumoSharingManagerShareWithViaPlugin(\"NULL\", \"Twitter\", \"subj\", \"msg\", " +
             R("ParseLumoShareRequestCallback") + ")"},
        {"GetExternalIdForShareInstall", S, [] { LumoSharingManager::GetExternalIdForShareInstall("app://x", "mail"); },
         "LumoSharingManagerGetExternalIdForShareInstall(\"app://x\", \"mail\")"},
    };
    // A reference to the static table, which lives until the program ends, so callers may keep it.
    return cases;
}

// Joins the social fixture with GoogleTest's parameter access. The framework builds a fresh
// fixture object for each row.
class ManagerCallTest : public SocialTest, public ::testing::WithParamInterface<CallCase> {};

// Runs one row and checks the whole footprint of its call: the class, the method, the arguments,
// the handles left open and the entries left in the callback table.
TEST_P(ManagerCallTest, MakesOneStaticCallWithItsArgumentsInOrder) {
    const CallCase& c = GetParam();
    // Rows whose reply cannot be parsed, such as GetUserById, catch the format error inside their
    // own closure. Any exception that reaches this line is therefore unexpected. The native call
    // has been recorded by then, because parsing starts only after it returns.
    ASSERT_NO_THROW(c.operation());
    const std::vector<native::NativeCall> calls = layer.Calls();
    // This has to be an ASSERT: the lines below index calls[0], which would be out of bounds if
    // the operation had made no call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, c.javaClass);
    EXPECT_FALSE(calls[0].failed);
    EXPECT_EQ(CallText(calls[0]), c.expected);
    // Handles opened to make the call must be released by the time it returns, including in the
    // rows where reading the reply throws.
    EXPECT_EQ(layer.OpenHandleCount(), 0u);
    // An asynchronous operation leaves exactly its entry in the table.
    const std::string id = LastRequestId();
    // Both conditions matter. A query leaves nothing to clean up, and InitializeLumo names a
    // handler but passes "pid-1" where the id would be, so its text has no <id> and its table must
    // be empty. The other rows must hold one entry, which is removed here because no answer is
    // delivered in this test.
    if (!id.empty() && c.expected.find("<id>") != std::string::npos) {
        EXPECT_EQ(Queued(), 1);
        LumoCallbackManager::DeleteCallback(id);
    }
    // Checked for every row: for queries it shows that nothing was registered, and for
    // asynchronous operations that the id sent to Java was the key of the one entry.
    EXPECT_EQ(Queued(), 0);
}

// The last argument turns the row's name into the test's name, so a single operation can be picked
// with a filter ending in /LogOut instead of an index that shifts when rows are added.
INSTANTIATE_TEST_SUITE_P(EveryOperation, ManagerCallTest, ::testing::ValuesIn(CallCases()),
                         [](const ::testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

// The same fixture without a parameter, since the TEST_F cases below take no row from the table.
class LumoManagersTest : public SocialTest {};

TEST_F(LumoManagersTest, AnAsynchronousOperationIsAnsweredThroughItsHandler) {
    // Sets the answer for this method: two fields, a token and an empty error. The answer is held
    // back as an engine message and does not arrive during the call itself.
    layer.SetReply(javaclass::CustomLumoSocialStatics, "LumoUsersManagerFetchAccessToken",
                   native::NativeLayer::SocialAnswer({"tok-1", ""}));
    std::vector<std::string> heard;
    LumoUsersManager::FetchAccessToken([&](const Text& token, const Text& error) {
        // An absent text would show as a question mark and an empty one as nothing. The result
        // "tok-1/" therefore says that the error arrived as an empty text, not as an absent one.
        // Callers have to treat both as success.
        heard.push_back(token.value_or("?") + "/" + error.value_or("?"));
    });
    // The callback must not run inside the call that registers it. It runs when engine messages
    // are delivered, which is the next step.
    EXPECT_TRUE(heard.empty());
    layer.DeliverEngineMessages();
    EXPECT_EQ(heard, std::vector<std::string>{"tok-1/"});
    // Answering a one-off request also takes its entry out of the table, so the test has nothing
    // to delete.
    EXPECT_EQ(Queued(), 0);

    // Four fields for the four callback arguments. The second is empty and must become a list of
    // no items, not a list holding one empty string. The third splits into adk-2 and adk-3, which
    // gives the sizes 0 and 2 in "adk-1:0:2".
    layer.SetReply(javaclass::CustomLumoSocialStatics, "LumoAppDataKeysManagerFetchCurrentState",
                   native::NativeLayer::SocialAnswer({"adk-1", "", "adk-2<ListLumoString>adk-3", ""}));
    LumoAppDataKeysManager::FetchCurrentState([&](const Text& selected, const std::vector<std::string>& rejected,
                                                  const std::vector<std::string>& unresolved, const Text&) {
        heard.push_back(selected.value_or("?") + ":" + std::to_string(rejected.size()) + ":" +
                        std::to_string(unresolved.size()));
    });
    layer.DeliverEngineMessages();
    // Looks at the last element because the token from the first half is still in the list.
    EXPECT_EQ(heard.back(), "adk-1:0:2");
}

TEST_F(LumoManagersTest, ANativeFailureReachesTheCallerAndLeavesTheEntryRegistered) {
    // Makes the next call of this one method fail. The entry is registered before the native call
    // is made, so when that call throws the entry stays behind. The error itself reaches the
    // caller as a NativeError, and the handles are still released.
    layer.FailNext(javaclass::CustomLumoSocialStatics, "LumoSocialLogOut", "gone");
    EXPECT_THROW(LumoSocial::LogOut(done), native::NativeError);
    EXPECT_EQ(layer.OpenHandleCount(), 0u);
    EXPECT_EQ(Queued(), 1);
    const std::string id = LastRequestId();
    // No answer will come for the failed request, so the test takes the entry out by hand.
    LumoCallbackManager::DeleteCallback(id);

    // A query fails in the same way but registers no callback, so only the exception and the
    // handles need checking.
    layer.FailNext(javaclass::CustomLumoSocialStatics, "LumoContactsManagerAll", "gone");
    EXPECT_THROW(LumoContactsManager::All(), native::NativeError);
    EXPECT_EQ(layer.OpenHandleCount(), 0u);
}

// Each pushed reply serves the one call that follows it, so pushes and queries must stay paired
// and in order. A push without its query would be read by a later query of the same method.
TEST_F(LumoManagersTest, QueriesReadTheNativeTextsBack) {
    const char* S = javaclass::CustomLumoSocialStatics;
    LumoUser user;
    user.displayName = "Ann";
    user.lumoId = "L1";
    // For the current user both the text NULL and an empty text mean that nobody is logged in and
    // give an empty optional. A lookup by id returns a plain object and cannot express absence, so
    // the same NULL makes GetUserById throw.
    layer.PushReply(S, "LumoUsersManagerCurrent", native::NativeValue::String("NULL"));
    EXPECT_FALSE(LumoUsersManager::Current());
    layer.PushReply(S, "LumoUsersManagerCurrent", native::NativeValue::String(""));
    EXPECT_FALSE(LumoUsersManager::Current());
    // A round trip: the text written by Serialize must read back as an equal user, including the
    // id, which the push to the current user leaves out.
    layer.PushReply(S, "LumoUsersManagerCurrent", native::NativeValue::String(user.Serialize()));
    EXPECT_EQ(LumoUsersManager::Current(), user);
    layer.PushReply(S, "LumoUsersManagerGetUserById", native::NativeValue::String("NULL"));
    EXPECT_THROW(LumoUsersManager::GetUserById("L1"), LumoFormatError);

    // List queries accept both forms of nothing and return an empty list instead of throwing.
    for (const char* empty : {"NULL", ""}) {
        layer.PushReply(S, "LumoContactsManagerAll", native::NativeValue::String(empty));
        EXPECT_TRUE(LumoContactsManager::All().empty());
        layer.PushReply(S, "LumoAchievementsManagerAchievements", native::NativeValue::String(empty));
        EXPECT_TRUE(LumoAchievementsManager::Achievements().empty());
    }

    LumoGiftType type;
    type.typeKey = "life";
    LumoGift gift;
    gift.giftId = "g1";
    gift.giftType = type;
    // Two gifts joined by the list separator. Each contains a gift type with a format of its own,
    // so this also checks that splitting the list does not cut through the nested object. The
    // second gift is compared because it would be the one damaged by a wrong split.
    layer.PushReply(S, "LumoGiftsManagerGifts",
                    native::NativeValue::String(gift.Serialize() + "<ListLumoGift>" + gift.Serialize()));
    const std::vector<LumoGift> gifts = LumoGiftsManager::Gifts();
    ASSERT_EQ(gifts.size(), 2u);
    EXPECT_EQ(gifts[1], gift);

    // Numbers come back as text: "1500" is read as 1500.0f, while "first" is not a number and
    // throws instead of turning into zero.
    layer.PushReply(S, "LumoLeaderboardManagerGetHighScoreByKey", native::NativeValue::String("1500"));
    EXPECT_EQ(LumoLeaderboardManager::GetHighScoreByKey("w"), 1500.0f);
    layer.PushReply(S, "LumoLeaderboardManagerGetGlobalPositionByKey", native::NativeValue::String("first"));
    EXPECT_THROW(LumoLeaderboardManager::GetGlobalPositionByKey("w"), LumoFormatError);

    LumoScore score;
    score.score = 10;
    // One score without any list separator must read as a list of one item.
    layer.PushReply(S, "LumoLeaderboardManagerGetMyGlobalScoresAdjacentByKey",
                    native::NativeValue::String(score.Serialize()));
    EXPECT_EQ(LumoLeaderboardManager::GetMyGlobalScoresAdjacentByKey("w", 1), std::vector<LumoScore>{score});
}

// The state is matched by exact, case-sensitive text. The lower-case "enabled", an empty text and
// a null string all give None, and none of them throws, unlike the number queries above.
TEST_F(LumoManagersTest, DxnStateMatchesExactly) {
    const std::vector<std::pair<native::NativeValue, LumoDXNState>> cases = {
        {native::NativeValue::String("Enabled"), LumoDXNState::Enabled},
        {native::NativeValue::String("NoPermission"), LumoDXNState::NoPermission},
        {native::NativeValue::String("OptedOut"), LumoDXNState::OptedOut},
        {native::NativeValue::String("enabled"), LumoDXNState::None},
        {native::NativeValue::String(""), LumoDXNState::None},
        {native::NativeValue::NullString(), LumoDXNState::None},
    };
    for (const auto& [reply, state] : cases) {
        layer.PushReply(javaclass::CustomLumoSocialStatics, "LumoSocialGetDXNState", reply);
        // The reply is added to the message because one loop covers all the cases, and the line
        // number alone would not tell which of them failed.
        EXPECT_EQ(LumoSocial::GetDXNState(), state) << reply.ToString();
    }
}

TEST_F(LumoManagersTest, InitializeMakesOneReplyObjectKeptAcrossLoadsAndNeverCallsBack) {
    // The object already exists when the test body starts. Its name matters because answers are
    // addressed to it by name: it is the same "LumoSocialManager" that leads every callback
    // triple. Both components sit on this one object.
    platform::SceneObject* object = LumoSocial::instance();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetName(), "LumoSocialManager");
    EXPECT_NE(object->GetComponent<LumoSocial>(), nullptr);
    EXPECT_NE(object->GetComponent<LumoCallbackManager>(), nullptr);
    // Living in the persistent scene is what keeps the object through scene loads, so that
    // requests still in flight can be answered afterwards.
    EXPECT_EQ(object->GetScene(), &platform::World::GetPersistentScene());

    bool called = false;
    // A second Initialize keeps the existing object, does not run its callback and makes no native
    // call. Code must not wait for this callback before it goes on.
    LumoSocial::Initialize([&](const Text&) { called = true; });
    EXPECT_EQ(LumoSocial::instance(), object);
    EXPECT_FALSE(called);
    EXPECT_TRUE(layer.Calls().empty());

    // Destroyed with the world: the next Initialize makes a new one.
    platform::World::Reset();
    // The static accessor must not keep pointing at the destroyed object. The local pointer from
    // the start of the test is invalid from here on, so only instance() is used below.
    EXPECT_EQ(LumoSocial::instance(), nullptr);
    LumoSocial::Initialize(nullptr);
    EXPECT_NE(LumoSocial::instance(), nullptr);
}

TEST_F(LumoManagersTest, SettingsPassKeysAndValuesUnchanged) {
    LumoSettings::SetSetting("LumoSettings.General.LogLevel", "Verbose");
    EXPECT_EQ(LastCallText(), "LumoSettingsSetSetting(\"LumoSettings.General.LogLevel\", \"Verbose\")");
    // The getter returns what SetSetting stored under the same full key, so the named accessor and
    // the generic setter must agree on the spelling. A setting without a value reads as absent,
    // not as an empty text.
    EXPECT_EQ(LumoSettings::General::LogLevel(), std::string("Verbose"));
    EXPECT_EQ(LumoSettings::Twitter::ConsumerSecret(), std::nullopt);
    // Places the value on the native side without going through the setter, which shows that the
    // getter asks the native layer and does not answer from a copy kept here.
    layer.SetSocialSetting("LumoSettings.General.ApplicationID", "app-1");
    EXPECT_EQ(LumoSettings::General::ApplicationID(), std::string("app-1"));
    // The key constants are C strings, so they are compared by content with EXPECT_STREQ.
    // EXPECT_EQ would compare addresses. Native code looks settings up by these exact texts, so a
    // renamed constant must keep its value.
    EXPECT_STREQ(LumoSettings::WelcomeBackToast::ShowOnPersonalizationKey,
                 "LumoSettings.WelcomeBackToast.ShowOnPersonalization");
    EXPECT_STREQ(LumoSettings::GooglePlus::ClientIDKey, "LumoSettings.GooglePlus.ClientID");
    EXPECT_STREQ(LumoSettings::IOS::UseIDFAForDeviceIDKey, "LumoSettings.IOS.UseIDFAForDeviceID");
}

TEST_F(LumoManagersTest, OlderScenesWarnAndOpenThePublisherScreens) {
    bool called = false;
    LumoSocial::ShowLoginScene(nullptr);
    // The only real callback among the three calls. It is there to show that the older screens
    // drop it: nothing is registered, and it is not run even after engine messages are delivered.
    LumoSocial::ShowAccountInfoScene(
        [&](LumoCallbackResult, const std::optional<HalvaneSignUpData>&, const Text&) { called = true; });
    LumoSocial::ShowSignUpEmailScene(nullptr);
    EXPECT_TRUE(
        Logged("WARNING - LumoSocial.HalvaneShowLoginScene() is deprecated with this version of the HLV SDK. "
               "Using hlvLumo.presentSignIn() instead. "));
    EXPECT_TRUE(
        Logged("WARNING - LumoSocial.ShowAccountInfoScene() is deprecated with this version of the HLV SDK. "
               "Please use hlvLumo.presentProfile() instead"));
    EXPECT_TRUE(
        Logged("WARNING - LumoSocial.HalvaneShowSignUpEmailScene() is deprecated with this version of the "
               "HLV SDK. Please use hlvLumo.presentSignIn() instead"));
    std::vector<std::string> names;
    for (const native::NativeCall& call : layer.Calls()) names.push_back(call.className + "." + call.method);
    const std::string lumo = javaclass::HlvLumo;
    // Login and e-mail sign-up both open the sign-in screen, and account info opens the profile.
    // Order counts, as the list follows the calls as they were made.
    EXPECT_EQ(names,
              (std::vector<std::string>{lumo + ".presentSignIn", lumo + ".presentProfile", lumo + ".presentSignIn"}));
    layer.DeliverEngineMessages();
    EXPECT_FALSE(called);
    EXPECT_EQ(Queued(), 0);

    // The plain helpers.
    EXPECT_FALSE(LumoSocial::HasError(std::nullopt));
    // An empty error text counts as no error, the same as an absent one. LogError follows this
    // rule: it returns true and writes the text only when there is one.
    EXPECT_FALSE(LumoSocial::HasError(std::string("")));
    EXPECT_TRUE(LumoSocial::LogError(std::string("bad")));
    EXPECT_TRUE(Logged("bad"));
    EXPECT_FALSE(LumoSocial::LogError(std::string("")));
    LumoSocial::SetIgnoreFacebookUrls(true);
    // Still the three screen calls from above, so neither the error helpers nor
    // SetIgnoreFacebookUrls reach the native layer.
    EXPECT_EQ(layer.Calls().size(), 3u);
}

// Unlike the older screens, this one registers an entry even when the callback is null, so the
// later answer finds something to take out and no complaint from the callback manager is logged.
TEST_F(LumoManagersTest, FindFriendsWithoutACallbackStillRegistersTheSharedDefault) {
    LumoSocial::ShowFindFriendsScene(nullptr);
    EXPECT_EQ(Queued(), 1);
    // A message is the request id, a bar and then the payload. The payload is empty here, but the
    // bar is still sent.
    Deliver("ParseLumoSceneCallback", LastRequestId() + "|");
    EXPECT_EQ(Queued(), 0);
    EXPECT_FALSE(LoggedStartingWith("LumoCallbackManager:"));
}

// Despite being a listener it is answered like a one-off request: the first event uses up the
// entry, and the second finds none and is only logged. Code that wants further events has to
// register again.
TEST_F(LumoManagersTest, TheAccountLoginListenerIsTakenByTheFirstEvent) {
    std::vector<std::string> events;
    // Had the second event arrived, its absent key would have been recorded as "(none)". The list
    // would then hold two items, so the comparison below also rules that out.
    LumoSocial::RegisterDXNEventListener([&](const Text& key) { events.push_back(key.value_or("(none)")); });
    const std::string id = LastRequestId();
    Deliver("ParseHalvaneDXNListener", id + "|login");
    Deliver("ParseHalvaneDXNListener", id + "|NULL");
    EXPECT_EQ(events, std::vector<std::string>{"login"});
    EXPECT_TRUE(Logged(Missing(id)));
}

// A minimal observer that records what it hears. The users manager writes the request id into it
// when the observer is added and reads it back on removal, so an implementation has to store the
// value faithfully.
struct RecordingObserver : LumoCurrentUserObserver {
    Text id;
    std::vector<std::string> heard;
    Text CallbackId() const override { return id; }
    void CallbackId(const Text& value) override { id = value; }
    // Appends each key separately, so the list shows all changes in order but not how they were
    // grouped into messages.
    void UserChanged(const std::vector<std::string>& keys) override {
        for (const std::string& key : keys) heard.push_back(key);
    }
};

TEST_F(LumoManagersTest, CurrentUserObserversHearEveryChangeUntilRemoved) {
    auto observer = std::make_shared<RecordingObserver>();
    LumoUsersManager::AddCurrentUserObserver(observer);
    // An ASSERT, because the next lines dereference the optional id. It must be the same id that
    // was sent to the native side, or changes would not find the observer.
    ASSERT_TRUE(observer->id);
    EXPECT_EQ(LastRequestId(), *observer->id);
    Deliver("ParseLumoUserChangedCallback", *observer->id + "|displayName");
    // The second message is heard too, so this entry outlives its answers, unlike those of one-off
    // requests. One message can carry several keys, and these two bring the total to three.
    Deliver("ParseLumoUserChangedCallback", *observer->id + "|email<ListLumoString>gender");
    EXPECT_EQ(observer->heard, (std::vector<std::string>{"displayName", "email", "gender"}));

    // Copied before the removal, so that the late message below can be addressed whatever the
    // removal does to the observer's own field.
    const std::string id = *observer->id;
    LumoUsersManager::RemoveCurrentUserObserver(observer);
    EXPECT_EQ(LastCallText(), "LumoUsersManagerRemoveCurrentUserObserver(<id>)");
    EXPECT_EQ(Queued(), 0);
    // A change that was already on its way when the observer was removed. It must be logged and
    // dropped, leaving the count at three.
    Deliver("ParseLumoUserChangedCallback", id + "|email");
    EXPECT_EQ(observer->heard.size(), 3u);
    EXPECT_TRUE(Logged(Missing(id)));

    // Never added: an absent id goes to the native layer and nothing is removed.
    auto stranger = std::make_shared<RecordingObserver>();
    LumoUsersManager::RemoveCurrentUserObserver(stranger);
    EXPECT_EQ(LastCallText(), "LumoUsersManagerRemoveCurrentUserObserver(null)");

    // An observer its owner dropped is not called.
    auto dropped = std::make_shared<RecordingObserver>();
    LumoUsersManager::AddCurrentUserObserver(dropped);
    const std::string droppedId = *dropped->id;
    // Releases the test's only pointer to the observer, which is why the id was copied out first.
    // The change delivered next is addressed to an observer that is gone and must pass without
    // touching it. The entry is then taken out by hand.
    dropped.reset();
    Deliver("ParseLumoUserChangedCallback", droppedId + "|email");
    LumoCallbackManager::DeleteCallback(droppedId);
}

TEST_F(LumoManagersTest, ConnectControllerReportsEveryStateUntilDestroyed) {
    // The constructor already makes a native call that creates the controller for this plugin.
    // Later calls identify it by the plugin name alone, not by a handle.
    LumoConnectController facebook(LumoConstants::CONNECT_PLUGIN_FACEBOOK);
    EXPECT_EQ(LastCallText(), "LumoConnectControllerControllerWithPlugin(\"Facebook\")");
    std::vector<LumoConnectControllerState> states;
    facebook.SetObserver([&](LumoConnectControllerState state) { states.push_back(state); });
    EXPECT_EQ(LastCallText(),
              "LumoConnectControllerSetObserver(\"Facebook\", " + R("ParseLumoConnectControllerCallback") + ")");
    // Read after SetObserver, which is what registers the callback and gives the controller its
    // id. Copied so that it is still at hand after OnDestroy.
    const std::string id = *facebook.processId();
    facebook.AttemptConnect();
    EXPECT_EQ(LastCallText(), "LumoConnectControllerAttemptConnect(\"Facebook\")");
    facebook.AttemptDisconnect();
    EXPECT_EQ(LastCallText(), "LumoConnectControllerAttemptDisconnect(\"Facebook\")");

    // States arrive as numbers: 1 is Connected and 3 is Disconnected. Both reach the observer
    // through the same entry, which stays registered between messages.
    Deliver("ParseLumoConnectControllerCallback", id + "|1");
    Deliver("ParseLumoConnectControllerCallback", id + "|3");
    EXPECT_EQ(states, (std::vector<LumoConnectControllerState>{
                          LumoConnectControllerState::LumoConnectControllerStateConnected,
                          LumoConnectControllerState::LumoConnectControllerStateDisconnected}));

    // Ends the connection on both sides: the native controller is deleted and the callback entry
    // is removed. A state that arrives later is logged as unknown and does not reach the observer.
    facebook.OnDestroy();
    EXPECT_EQ(LastCallText(), "LumoConnectControllerDelete(\"Facebook\")");
    EXPECT_EQ(Queued(), 0);
    Deliver("ParseLumoConnectControllerCallback", id + "|2");
    EXPECT_EQ(states.size(), 2u);
    EXPECT_TRUE(Logged(Missing(id)));
}

// OnDestroy has native work to do only once an observer was set. Without one, each controller's
// sole call is the one from its constructor, as the list of two names shows.
TEST_F(LumoManagersTest, ControllersWithoutAnObserverMakeNoDeleteCall) {
    LumoConnectController twitter(LumoConstants::CONNECT_PLUGIN_TWITTER);
    twitter.OnDestroy();
    LumoConnectFriendsController friends(LumoConstants::CONNECT_PLUGIN_GPLUS);
    friends.OnDestroy();
    std::vector<std::string> names;
    for (const native::NativeCall& call : layer.Calls()) names.push_back(call.method);
    EXPECT_EQ(names, (std::vector<std::string>{"LumoConnectControllerControllerWithPlugin",
                                               "LumoConnectFriendsControllerControllerWithPlugin"}));
}

TEST_F(LumoManagersTest, FriendsControllerAndASecondObserver) {
    LumoConnectFriendsController friends(LumoConstants::CONNECT_PLUGIN_GPLUS);
    std::vector<int> heard;
    friends.SetObserver([&](LumoConnectFriendsControllerState s) { heard.push_back(static_cast<int>(s)); });
    const std::string first = *friends.processId();
    // A second observer gets a new id and does not replace the first entry, so both can still be
    // reached. Adding 10 tells them apart: state 1 sent to the first id is recorded as 1, and
    // state 2 sent to the second as 12.
    friends.SetObserver([&](LumoConnectFriendsControllerState s) { heard.push_back(10 + static_cast<int>(s)); });
    const std::string second = *friends.processId();
    EXPECT_NE(first, second);
    friends.AttemptGetFriends();
    EXPECT_EQ(LastCallText(), "LumoConnectFriendsControllerAttemptGetFriends(\"Google+\")");
    friends.AttemptForgetFriends();
    EXPECT_EQ(LastCallText(), "LumoConnectFriendsControllerAttemptForgetFriends(\"Google+\")");
    Deliver("ParseLumoConnectFriendsControllerCallback", first + "|1");
    Deliver("ParseLumoConnectFriendsControllerCallback", second + "|2");
    EXPECT_EQ(heard, (std::vector<int>{1, 12}));

    // Only the latest entry goes with OnDestroy; the first stays.
    friends.OnDestroy();
    EXPECT_EQ(LastCallText(), "LumoConnectFriendsControllerDelete(\"Google+\")");
    // The controller remembers one id, the latest, so the entry of the earlier observer outlives
    // it and is deleted here by the id saved above.
    EXPECT_EQ(Queued(), 1);
    LumoCallbackManager::DeleteCallback(first);
}

}  // namespace
