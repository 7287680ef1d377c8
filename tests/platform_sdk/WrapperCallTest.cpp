// Every available wrapper operation against the native stand-in's call log:
// one call on the module's class, the Java method name, the arguments in
// order with their Java types, the answer handed back unchanged, the handle
// released also when the native side throws. Unavailable operations throw
// before any native call.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/VoExceptions.h"
#include "platform/sdk/hlvGameReporting.h"
#include "platform/sdk/hlvLocalNotificationManager.h"
#include "platform/sdk/hlvLumo.h"
#include "platform/sdk/hlvManager.h"
#include "platform/sdk/hlvPurchase.h"
#include "platform/sdk/hlvPurchaseAndroid.h"
#include "platform/sdk/hlvRating.h"
#include "platform/sdk/hlvReporting.h"
#include "platform/sdk/hlvSettings.h"
#include "platform/sdk/hlvSimplePurchase.h"
#include "platform/sdk/hlvUnavailableModules.h"
#include "platform/sdk/hlvUtils.h"
#include "tests/platform_sdk/SdkTestFixture.h"

namespace {

namespace javaclass = native::javaclass;
using native::NativeArgs;
using native::NativeValue;
using Text = std::optional<std::string>;

// Turns a literal into a present Java string. S("") is an empty string, not a missing one, and
// rows such as "currentLumoId empty" and "currentLumoId null" rely on that difference. Never pass
// a null pointer here, because std::string cannot be built from one; use Null() for a missing
// string.
NativeValue S(const char* text) { return NativeValue::String(std::string(text)); }
// Stands for a Java string that is null, used both as an expected argument and as an answer. As an
// answer it has to compare equal to what BoxText makes of an empty optional, or the rows with a
// null reply could not pass.
NativeValue Null() { return NativeValue::NullString(); }
NativeValue Z(bool value) { return NativeValue::Bool(value); }
// 32-bit and 64-bit integers have separate helpers because a row also states the width the Java
// side receives. The button index 4 is I(4), while a notification id is J(7).
NativeValue I(std::int32_t value) { return NativeValue::Int(value); }
// Several rows use values that do not fit in 32 bits, so that a wrapper narrowing them would be
// noticed. For example 1LL << 40 is 1099511627776, and its low 32 bits are all zero, so a
// truncated user id would arrive as 0.
NativeValue J(std::int64_t value) { return NativeValue::Long(value); }
// Used where the Java parameter is a float: setPlayerSpend(3) is given an integer literal and must
// arrive as 3.0f.
NativeValue F(float value) { return NativeValue::Float(value); }
// The values compared through this helper, 0.5 and 2.25, have exact binary forms, so plain
// equality is enough and no tolerance is needed.
NativeValue D(double value) { return NativeValue::Double(value); }
// Has two roles: in a row's answer it says that no reply is to be queued, and as the result of
// Void() it is what that answer is compared with.
NativeValue V() { return NativeValue::Void(); }

// One wrapper operation with everything expected of it. Rows are filled by position, and the first
// three fields share a type, so swapping label, class and method still compiles and only shows up
// when the tests run.
struct Row {
    // Names the row in failure output and is not compared with anything. Overloads add their
    // parameters, as in "startPurchase(id)", so that a failure can be told apart.
    const char* label;
    // Together with the method name this is also the key under which a reply or a failure is
    // queued, so a wrong value here affects the set-up as well as the check.
    const char* javaClass;
    // The Java name, which need not match the C++ one: showCcsButtonWithPixels calls
    // showCcsButton, isAuthenticated calls isCurrentAuthenticated, and logCustomEventSerialized
    // calls logCustomEvent.
    const char* method;
    // The complete argument list in call order. Overloads that share a Java name are told apart
    // only by this list, so an operation without parameters needs an explicit empty one.
    NativeArgs args;
    // What the native side answers (void for none); the wrapper must hand it back.
    NativeValue answer;
    // Runs the wrapper and boxes what it returned. Two tests invoke it, once with a reply and once
    // with a failure queued, so it must be repeatable and keep no state between runs.
    std::function<NativeValue()> call;
};

// The wrapper's result, boxed as the native type it came as.
template <class F>
std::function<NativeValue()> Returns(F f, NativeValue (*box)(decltype(f()))) {
    // Both captures are copies because the closure outlives this call and is stored in the row.
    // The type of box is derived from what f returns, so a mismatched pair does not compile: a
    // wrapper returning a 32-bit integer cannot be combined with BoxLong. That pins the C++ return
    // type as well as the value.
    return [f, box] { return box(f()); };
}
NativeValue BoxBool(bool v) { return Z(v); }
// Kept apart from BoxLong so that getInteger and getLong are each tied to their own width through
// the parameter type that Returns demands.
NativeValue BoxInt(std::int32_t v) { return I(v); }
NativeValue BoxLong(std::int64_t v) { return J(v); }
NativeValue BoxDouble(double v) { return D(v); }
// Keeps the three cases of a text result distinct: a missing value stays null, "" stays an empty
// string, and anything else passes through. Rows with an out parameter call it directly, since
// their text is not the return value.
NativeValue BoxText(Text v) { return NativeValue::String(std::move(v)); }
template <class F>
std::function<NativeValue()> Void(F f) {
    // f is captured by copy for the same lifetime reason as in Returns. Handing back V() lets
    // operations without a result go through the same comparison as the others, where void is
    // matched against void.
    return [f] {
        f();
        return V();
    };
}

// Builds the table afresh on every call, so the two tests that loop over it share no rows. To
// cover a new forwarding operation, add a row here and both the success and the failure test pick
// it up.
std::vector<Row> Rows() {
    const char* M = javaclass::HlvManager;
    // Serves the rows of both hlvPurchase and hlvPurchaseAndroid, because the two C++ classes call
    // the same Java class.
    const char* P = javaclass::HlvPurchase;
    const char* G = javaclass::HlvGameReporting;
    const char* L = javaclass::HlvLumo;
    const char* N = javaclass::HlvLocalNotificationManager;
    const char* R = javaclass::HlvRating;
    return {
        // hlvManager
        {"userID", M, "userID", {}, J(77), Returns([] { return hlvManager::userID(); }, BoxLong)},
        {"setUserID", M, "setUserID", {J(1LL << 40)}, V(), Void([] { hlvManager::setUserID(1LL << 40); })},
        {"sessionCount", M, "sessionCount", {}, J(3), Returns([] { return hlvManager::sessionCount(); }, BoxLong)},
        {"isInitialLaunch",
         M,
         "isInitialLaunch",
         {},
         Z(true),
         Returns([] { return hlvManager::isInitialLaunch(); }, BoxBool)},
        {"isInitialized",
         M,
         "isInitialized",
         {},
         Z(false),
         Returns([] { return hlvManager::isInitialized(); }, BoxBool)},
        {"showMoreGames", M, "showMoreGames", {}, V(), Void([] { hlvManager::showMoreGames(); })},
        {"showSupport", M, "showSupport", {}, V(), Void([] { hlvManager::showSupport(); })},
        {"showPrivacy", M, "showPrivacy", {}, V(), Void([] { hlvManager::showPrivacy(); })},
        {"showTerms", M, "showTerms", {}, V(), Void([] { hlvManager::showTerms(); })},
        {"showWebBrowser", M, "showWebBrowser", {S("https://a.example/")}, V(), Void([] {
             hlvManager::showWebBrowser("https://a.example/");
         })},
        {"removeWebBrowser", M, "removeWebBrowser", {}, V(), Void([] { hlvManager::removeWebBrowser(); })},
        {"checkForInternetConnection",
         M,
         "checkForInternetConnection",
         {},
         Z(false),
         Returns([] { return hlvManager::checkForInternetConnection(); }, BoxBool)},
        {"checkForInternetConnectionAndAlert",
         M,
         "checkForInternetConnectionAndAlert",
         {Z(false)},
         Z(false),
         Returns([] { return hlvManager::checkForInternetConnectionAndAlert(false); }, BoxBool)},
        {"startBranding",
         M,
         "startBranding",
         {},
         Z(true),
         Returns([] { return hlvManager::startBranding(); }, BoxBool)},
        {"launchSDKByURLScheme",
         M,
         "launchSDKByURLScheme",
         {S("hlv://x")},
         Z(true),
         Returns([] { return hlvManager::launchSDKByURLScheme("hlv://x"); }, BoxBool)},
        {"hideCcsButton", M, "hideCcsButton", {}, V(), Void([] { hlvManager::hideCcsButton(); })},
        {"isShowingCcsButton",
         M,
         "isShowingCcsButton",
         {},
         Z(true),
         Returns([] { return hlvManager::isShowingCcsButton(); }, BoxBool)},
        {"showCcsButton(rect)",
         M,
         "showCcsButton",
         {NativeValue::FloatArray(std::vector<float>{1, 2, 3, 4})},
         V(),
         Void([] { hlvManager::showCcsButton(hlvUtils::hlvRect(1, 2, 3, 4)); })},
        {"showCcsButton(rect, location)",
         M,
         "showCcsButton",
         {NativeValue::FloatArray(std::vector<float>{1, 2, 3, 4}), S("shop")},
         V(),
         Void([] { hlvManager::showCcsButton(hlvUtils::hlvRect(1, 2, 3, 4), "shop"); })},
        {"showCcsButtonWithPixels",
         M,
         "showCcsButton",
         {NativeValue::FloatArray(std::vector<float>{5, 6, 70, 80}), S("")},
         V(),
         Void([] { hlvManager::showCcsButtonWithPixels(5, 6, 70, 80, ""); })},
        {"didAcceptPolicyControl",
         M,
         "didAcceptPolicyControl",
         {S("THIRDPARTYTARGETEDADVERTISING")},
         Z(true),
         Returns([] { return hlvManager::didAcceptPolicyControl("THIRDPARTYTARGETEDADVERTISING"); }, BoxBool)},
        {"setLimitEventAndDataUsage", M, "setLimitEventAndDataUsage", {Z(true)}, V(), Void([] {
             hlvManager::setLimitEventAndDataUsage(true);
         })},
        // hlvSettings: key, then the default.
        {"getBoolean",
         javaclass::HlvSettings,
         "getBoolean",
         {S("k"), Z(true)},
         Z(false),
         Returns([] { return hlvSettings::getBoolean("k", true); }, BoxBool)},
        {"getDouble",
         javaclass::HlvSettings,
         "getDouble",
         {S("k"), D(0.5)},
         D(2.25),
         Returns([] { return hlvSettings::getDouble("k", 0.5); }, BoxDouble)},
        {"getInteger",
         javaclass::HlvSettings,
         "getInteger",
         {S("k"), I(-3)},
         I(9),
         Returns([] { return hlvSettings::getInteger("k", -3); }, BoxInt)},
        {"getLong",
         javaclass::HlvSettings,
         "getLong",
         {S("k"), J(1LL << 33)},
         J(5),
         Returns([] { return hlvSettings::getLong("k", 1LL << 33); }, BoxLong)},
        {"getString",
         javaclass::HlvSettings,
         "getString",
         {S("game_service_token"), S("")},
         S("tok"),
         Returns([] { return hlvSettings::getString("game_service_token", ""); }, BoxText)},
        {"getString null",
         javaclass::HlvSettings,
         "getString",
         {S("game_service_token"), S("")},
         Null(),
         Returns([] { return hlvSettings::getString("game_service_token", ""); }, BoxText)},
        // hlvUtils
        {"hlvUDID",
         javaclass::HlvUtils,
         "hlvUDID",
         {},
         S("dev-1"),
         Returns([] { return hlvUtils::hlvUDID(); }, BoxText)},
        // hlvPurchase
        {"acquireProductInformation()",
         P,
         "acquireProductInformation",
         {},
         Z(true),
         Returns([] { return hlvPurchase::acquireProductInformation(); }, BoxBool)},
        {"acquireProductInformation(id)",
         P,
         "acquireProductInformation",
         {S("p1")},
         Z(true),
         Returns([] { return hlvPurchase::acquireProductInformation("p1"); }, BoxBool)},
        {"acquireProductInformationForProducts",
         P,
         "acquireProductInformationForProducts",
         {S(R"(["a","b"])")},
         Z(true),
         Returns(
             [] {
                 // A list crosses to Java as one string argument holding a JSON array, here
                 // ["a","b"], and not as several arguments. The following row passes no list at
                 // all and expects the text [] instead of null.
                 return hlvPurchase::acquireProductInformationForProducts(std::vector<std::string>{"a", "b"});
             },
             BoxBool)},
        {"acquireProductInformationForProducts none",
         P,
         "acquireProductInformationForProducts",
         {S("[]")},
         Z(false),
         Returns([] { return hlvPurchase::acquireProductInformationForProducts(std::nullopt); }, BoxBool)},
        {"canStartPurchase()",
         P,
         "canStartPurchase",
         {},
         Z(true),
         Returns([] { return hlvPurchase::canStartPurchase(); }, BoxBool)},
        {"canStartPurchase(id)",
         P,
         "canStartPurchase",
         {S("p1")},
         Z(true),
         Returns([] { return hlvPurchase::canStartPurchase("p1"); }, BoxBool)},
        {"finishPurchase(id)", P, "finishPurchase", {S("p1")}, V(), Void([] { hlvPurchase::finishPurchase("p1"); })},
        {"isPurchaseActive()",
         P,
         "isPurchaseActive",
         {},
         Z(true),
         Returns([] { return hlvPurchase::isPurchaseActive(); }, BoxBool)},
        {"isPurchaseActive(id)",
         P,
         "isPurchaseActive",
         {S("p1")},
         Z(true),
         Returns([] { return hlvPurchase::isPurchaseActive("p1"); }, BoxBool)},
        {"isRestoreActive",
         P,
         "isRestoreActive",
         {},
         Z(true),
         Returns([] { return hlvPurchase::isRestoreActive(); }, BoxBool)},
        {"productInformation(out)",
         P,
         "productInformation",
         {},
         S(R"({"p":1})"),
         [] {
             // The out parameter starts with a value that differs from the queued reply. If the
             // wrapper returned without writing to it, "stale" would be boxed and the comparison
             // with {"p":1} would fail.
             Text json = "stale";
             // The returned flag has to be checked here, since the row has a single answer and
             // that is taken by the text. When a failure is queued, the exception leaves the
             // lambda from inside this line and nothing below it runs.
             EXPECT_TRUE(hlvPurchase::productInformation(json));
             return BoxText(json);
         }},
        {"productInformation(id, out) null",
         P,
         "productInformation",
         {S("p1")},
         Null(),
         [] {
             // Starting from a non-null value shows that a null reply clears the out parameter. A
             // wrapper that wrote only non-null replies would leave "stale" behind and fail
             // against Null().
             Text json = "stale";
             // The flag is expected to be true although the reply is null, so callers cannot use
             // it to tell whether any text came back.
             EXPECT_TRUE(hlvPurchase::productInformation("p1", json));
             return BoxText(json);
         }},
        {"purchaseActivityInProgress",
         P,
         "purchaseActivityInProgress",
         {},
         Z(true),
         Returns([] { return hlvPurchase::purchaseActivityInProgress(); }, BoxBool)},
        {"startPurchase()", P, "startPurchase", {}, V(), Void([] { hlvPurchase::startPurchase(); })},
        {"startPurchase(id)", P, "startPurchase", {S("p1")}, V(), Void([] { hlvPurchase::startPurchase("p1"); })},
        {"startPurchase(details)",
         P,
         "startPurchase",
         {S("p1"), S("d1"), Null(), S("d3"), S(R"({"k":"v"})")},
         V(),
         Void([] {
             // The missing detail in the middle must keep its place as a null between "d1" and
             // "d3"; dropping it would shift the later arguments. The dictionary travels as JSON
             // text in the fifth position.
             hlvPurchase::startPurchase("p1", "d1", std::nullopt, "d3", HlvStringDictionary{{"k", "v"}});
         })},
        {"startPurchase(no details)", P, "startPurchase", {S("p1"), S(""), S(""), S(""), Null()}, V(), Void([] {
             // Empty details stay empty strings, whereas a missing dictionary becomes a null
             // argument and not "{}". Lists behave differently: a missing list is sent as "[]".
             hlvPurchase::startPurchase("p1", "", "", "", std::nullopt);
         })},
        {"startService()",
         P,
         "startService",
         {},
         Z(true),
         Returns([] { return hlvPurchase::startService(); }, BoxBool)},
        {"startService(ref error)",
         P,
         "startService",
         {},
         Z(false),
         [] {
             // Seeded so that any write to the reference parameter becomes visible.
             Text error = "as passed";
             // The reply is false here on purpose: even when the service does not start, the
             // wrapper is expected to report that through the return value only.
             const bool started = hlvPurchase::startService(error);
             // The text must come back exactly as it went in, so callers get no error description
             // from this overload. The line is reached only when the native call returns normally.
             EXPECT_EQ(error, Text("as passed"));
             return Z(started);
         }},
        // hlvPurchaseAndroid
        {"getAppstoreName",
         P,
         "getAppstoreName",
         {},
         S("Store"),
         Returns([] { return hlvPurchaseAndroid::getAppstoreName(); }, BoxText)},
        {"setupService", P, "setupService", {}, V(), Void([] { hlvPurchaseAndroid::setupService(); })},
        {"startUsingService",
         P,
         "startUsingService",
         {},
         Z(true),
         Returns([] { return hlvPurchaseAndroid::startUsingService(); }, BoxBool)},
        {"resumeUsingService", P, "resumeUsingService", {}, V(), Void([] {
             hlvPurchaseAndroid::resumeUsingService();
         })},
        {"reportPurchaseCompletedSuccessfully", P, "reportPurchaseCompletedSuccessfully", {S("rcpt")}, V(), Void([] {
             hlvPurchaseAndroid::reportPurchaseCompletedSuccessfully("rcpt");
         })},
        {"getCurrentUser",
         P,
         "getCurrentUser",
         {},
         S("u"),
         Returns([] { return hlvPurchaseAndroid::getCurrentUser(); }, BoxText)},
        {"setCurrentUser", P, "setCurrentUser", {S("u")}, V(), Void([] { hlvPurchaseAndroid::setCurrentUser("u"); })},
        {"stopUsingService", P, "stopUsingService", {}, V(), Void([] { hlvPurchaseAndroid::stopUsingService(); })},
        {"cleanupService", P, "cleanupService", {}, V(), Void([] { hlvPurchaseAndroid::cleanupService(); })},
        {"beginPurchase()",
         P,
         "beginPurchase",
         {},
         Z(true),
         Returns([] { return hlvPurchaseAndroid::beginPurchase(); }, BoxBool)},
        {"beginPurchase(id)",
         P,
         "beginPurchase",
         {S("quorv.gold")},
         Z(true),
         Returns([] { return hlvPurchaseAndroid::beginPurchase("quorv.gold"); }, BoxBool)},
        {"completePurchase(id)", P, "completePurchase", {S("p1")}, V(), Void([] {
             // This overload returns nothing, while the one with a payload returns a bool. Both
             // use the Java name completePurchase, and the number of arguments separates them.
             hlvPurchaseAndroid::completePurchase("p1");
         })},
        {"completePurchase(id, payload)",
         P,
         "completePurchase",
         {S("p1"), S("pl")},
         Z(true),
         Returns([] { return hlvPurchaseAndroid::completePurchase("p1", "pl"); }, BoxBool)},
        {"restorePurchase()", P, "restorePurchase", {}, V(), Void([] { hlvPurchaseAndroid::restorePurchase(); })},
        {"restorePurchase(id)", P, "restorePurchase", {S("p1")}, V(), Void([] {
             // Shares its Java name with the overload without parameters, whose row expects an
             // empty argument list; the id is the only thing that tells the two calls apart.
             hlvPurchaseAndroid::restorePurchase("p1");
         })},
        {"consumePurchase", P, "consumePurchase", {S("p1")}, V(), Void([] {
             hlvPurchaseAndroid::consumePurchase("p1");
         })},
        {"postCurrentInventory",
         P,
         "postCurrentInventory",
         {},
         Z(true),
         Returns([] { return hlvPurchaseAndroid::postCurrentInventory(); }, BoxBool)},
        {"defineConsumableSKUs", P, "defineConsumableSKUs", {S(R"(["a","b"])")}, V(), Void([] {
             // The same encoding as for product ids: two entries become the single string
             // ["a","b"], with the order kept.
             hlvPurchaseAndroid::defineConsumableSKUs(std::vector<std::string>{"a", "b"});
         })},
        {"defineConsumableSKUs empty", P, "defineConsumableSKUs", {S("[]")}, V(), Void([] {
             hlvPurchaseAndroid::defineConsumableSKUs(std::vector<std::string>{});
         })},
        {"defineConsumableSKUs none", P, "defineConsumableSKUs", {S("[]")}, V(), Void([] {
             // A missing list and an empty one give the same argument, "[]", so the Java side
             // cannot tell them apart and never sees a null here.
             hlvPurchaseAndroid::defineConsumableSKUs(std::nullopt);
         })},
        {"finishPurchase(sku)", P, "finishPurchase", {S("sku")}, V(), Void([] {
             // Expects the same Java class and method as hlvPurchase::finishPurchase with an id;
             // only the C++ class differs. The hlvPurchase overload without parameters is not
             // forwarded and appears in the table of throwing operations below.
             hlvPurchaseAndroid::finishPurchase("sku");
         })},
        // hlvGameReporting
        {"logMainMenuShown", G, "logMainMenuShown", {}, V(), Void([] { hlvGameReporting::logMainMenuShown(); })},
        {"logRateMenuCanceled", G, "logRateMenuCanceled", {}, V(), Void([] {
             // Easily confused with logRateMainMenuCanceled, which makes no native call and is
             // listed among the throwing operations.
             hlvGameReporting::logRateMenuCanceled();
         })},
        {"logOptionsShown", G, "logOptionsShown", {}, V(), Void([] { hlvGameReporting::logOptionsShown(); })},
        {"logPurchaseMainMenuShown", G, "logPurchaseMainMenuShown", {}, V(), Void([] {
             hlvGameReporting::logPurchaseMainMenuShown();
         })},
        {"logPurchaseMainMenuClosed", G, "logPurchaseMainMenuClosed", {}, V(), Void([] {
             hlvGameReporting::logPurchaseMainMenuClosed();
         })},
        {"logPurchasePayWallShown", G, "logPurchasePayWallShown", {S("pw")}, V(), Void([] {
             hlvGameReporting::logPurchasePayWallShown("pw");
         })},
        {"logPurchasePayWallClosed", G, "logPurchasePayWallClosed", {S("pw")}, V(), Void([] {
             hlvGameReporting::logPurchasePayWallClosed("pw");
         })},
        {"logIAPbuttontapped", G, "logIAPbuttontapped", {I(4)}, V(), Void([] {
             // The index goes across as a 32-bit integer, unlike the level and mini game rows that
             // follow, where identifiers are strings even when they look like numbers.
             hlvGameReporting::logIAPbuttontapped(4);
         })},
        {"logLevelStart", G, "logLevelStart", {S("12")}, V(), Void([] { hlvGameReporting::logLevelStart("12"); })},
        {"logLevelFinished", G, "logLevelFinished", {S("12")}, V(), Void([] {
             // The level is text, so "12" must arrive as a string and not as the number 12.
             hlvGameReporting::logLevelFinished("12");
         })},
        {"logMiniGameStart", G, "logMiniGameStart", {S("m")}, V(), Void([] {
             hlvGameReporting::logMiniGameStart("m");
         })},
        {"logMiniGameSkipped", G, "logMiniGameSkipped", {S("m")}, V(), Void([] {
             hlvGameReporting::logMiniGameSkipped("m");
         })},
        {"logMiniGameFinished", G, "logMiniGameFinished", {S("m")}, V(), Void([] {
             hlvGameReporting::logMiniGameFinished("m");
         })},
        {"logAchievementEarned", G, "logAchievementEarned", {S("a")}, V(), Void([] {
             hlvGameReporting::logAchievementEarned("a");
         })},
        {"logGameHintRequested", G, "logGameHintRequested", {}, V(), Void([] {
             hlvGameReporting::logGameHintRequested();
         })},
        {"logGameCompleted", G, "logGameCompleted", {}, V(), Void([] { hlvGameReporting::logGameCompleted(); })},
        {"logCustomEventSerialized",
         G,
         "logCustomEvent",
         {S("e"), J(0), J(5), S("e"), S(""), S(""), S(R"({"m":3})")},
         Z(true),
         Returns([] { return hlvGameReporting::logCustomEventSerialized("e", 0, 5, "e", "", "", R"({"m":3})"); },
                 BoxBool)},
        {"logCustomEvent(dictionary)",
         G,
         "logCustomEvent",
         {S("e"), J(1), J(2), S("a"), S("b"), S("c"), S("{}")},
         Z(false),
         Returns([] { return hlvGameReporting::logCustomEvent("e", 1, 2, "a", "b", "c", HlvStringDictionary{}); },
                 BoxBool)},
        {"logCustomEvent(no dictionary)",
         G,
         "logCustomEvent",
         {S("e"), J(1), J(2), S("a"), S("b"), S("c"), Null()},
         Z(true),
         Returns([] { return hlvGameReporting::logCustomEvent("e", 1, 2, "a", "b", "c", std::nullopt); }, BoxBool)},
        {"logCustomEvent(keys, values)",
         G,
         "logCustomEvent",
         {S("e"), J(1), J(2), S("a"), S("b"), S("c"), S(R"({"a":"x","b":"y"})")},
         Z(true),
         Returns(
             [] {
                 // Keys and values are paired by position: "a" goes with "x" and "b" with "y",
                 // giving {"a":"x","b":"y"}. The third value has no key and is dropped without an
                 // error. In the rows before this one, an empty dictionary is sent as "{}" and a
                 // missing one as null, so the two remain distinguishable.
                 return hlvGameReporting::logCustomEvent("e", 1, 2, "a", "b", "c", std::vector<std::string>{"a", "b"},
                                                         std::vector<std::string>{"x", "y", "ignored"});
             },
             BoxBool)},
        {"logCustomPlacement", G, "logCustomPlacement", {S("level_5_complete")}, V(), Void([] {
             hlvGameReporting::logCustomPlacement("level_5_complete");
         })},
        {"preloadCustomPlacement", G, "preloadCustomPlacement", {S("p")}, V(), Void([] {
             hlvGameReporting::preloadCustomPlacement("p");
         })},
        {"logMobileAppTrackingCustomEvent",
         G,
         "logMobileAppTrackingCustomEvent",
         {S("museum_welcome_complete")},
         V(),
         Void([] { hlvGameReporting::logMobileAppTrackingCustomEvent("museum_welcome_complete"); })},
        {"setPlayerSpend", G, "setPlayerSpend", {F(3.0f)}, V(), Void([] { hlvGameReporting::setPlayerSpend(3); })},
        {"setLastLevelPlayed", G, "setLastLevelPlayed", {S("41")}, V(), Void([] {
             hlvGameReporting::setLastLevelPlayed("41");
         })},
        {"logRewardedVideoSeenWithProviderVideoLocation",
         G,
         "logRewardedVideoSeenWithProvider",
         {S("net"), S("place")},
         V(),
         Void([] { hlvGameReporting::logRewardedVideoSeenWithProviderVideoLocation("net", "place"); })},
        {"logRewardedVideoSeenWithProvider", G, "logRewardedVideoSeenWithProvider", {S("net")}, V(), Void([] {
             // Reaches the same Java method as the row above, only without the location. The
             // second argument is left out altogether and not filled with null or an empty string.
             hlvGameReporting::logRewardedVideoSeenWithProvider("net");
         })},
        // hlvReporting
        {"getLumoId",
         javaclass::HlvReporting,
         "getLumoId",
         {},
         S("lumo-1"),
         Returns([] { return hlvReporting::getLumoId(); }, BoxText)},
        // hlvLumo
        {"currentLumoId", L, "currentLumoId", {}, S("u1"), Returns([] { return hlvLumo::currentLumoId(); }, BoxText)},
        {"currentLumoId null",
         L,
         "currentLumoId",
         {},
         Null(),
         Returns([] { return hlvLumo::currentLumoId(); }, BoxText)},
        {"currentLumoId empty",
         L,
         "currentLumoId",
         {},
         S(""),
         Returns([] { return hlvLumo::currentLumoId(); }, BoxText)},
        {"isAuthenticated",
         L,
         "isCurrentAuthenticated",
         {},
         Z(true),
         Returns([] { return hlvLumo::isAuthenticated(); }, BoxBool)},
        {"isCurrentGuest",
         L,
         "isCurrentGuest",
         {},
         Z(true),
         Returns([] { return hlvLumo::isCurrentGuest(); }, BoxBool)},
        {"lastLumoId", L, "lastLumoId", {}, S("u0"), Returns([] { return hlvLumo::lastLumoId(); }, BoxText)},
        {"isLastGuest", L, "isLastGuest", {}, Z(true), Returns([] { return hlvLumo::isLastGuest(); }, BoxBool)},
        {"logoutCurrentUser", L, "logoutCurrentUser", {}, V(), Void([] { hlvLumo::logoutCurrentUser(); })},
        {"presentSignIn", L, "presentSignIn", {}, V(), Void([] { hlvLumo::presentSignIn(); })},
        {"presentProfile", L, "presentProfile", {}, V(), Void([] { hlvLumo::presentProfile(); })},
        {"isLumoInitialized",
         L,
         "isLumoInitialized",
         {},
         Z(false),
         Returns([] { return hlvLumo::isLumoInitialized(); }, BoxBool)},
        {"performCrossAppLogin", L, "performCrossAppLogin", {}, V(), Void([] { hlvLumo::performCrossAppLogin(); })},
        {"currentLumoDisplayName",
         L,
         "currentLumoDisplayName",
         {},
         S("Ann"),
         Returns([] { return hlvLumo::currentLumoDisplayName(); }, BoxText)},
        {"changeLumoDisplayName", L, "changeLumoDisplayName", {S("Bea")}, V(), Void([] {
             hlvLumo::changeLumoDisplayName("Bea");
         })},
        {"fetchCurrentAppDataKey", L, "fetchCurrentAppDataKey", {}, V(), Void([] {
             hlvLumo::fetchCurrentAppDataKey();
         })},
        {"selectLumoAppDataKey", L, "selectLumoAppDataKey", {S("adk|1 ")}, V(), Void([] {
             // The separator character and the trailing space are deliberate parts of the value: a
             // key that was split or trimmed on its way to Java would no longer match the expected
             // argument.
             hlvLumo::selectLumoAppDataKey("adk|1 ");
         })},
        {"isCurrentAuthenticated",
         L,
         "isCurrentAuthenticated",
         {},
         Z(true),
         Returns([] { return hlvLumo::isCurrentAuthenticated(); }, BoxBool)},
        {"isCurrentPersonalized",
         L,
         "isCurrentPersonalized",
         {},
         Z(true),
         Returns([] { return hlvLumo::isCurrentPersonalized(); }, BoxBool)},
        {"presentNewsletterSignup", L, "presentNewsletterSignup", {}, V(), Void([] {
             hlvLumo::presentNewsletterSignup();
         })},
        {"presentNewsletterSignupWithOrigin", L, "presentNewsletterSignupWithOrigin", {S("o")}, V(), Void([] {
             // The variants with an origin have Java names of their own here, unlike the purchase
             // calls, where one Java name covers several argument lists.
             hlvLumo::presentNewsletterSignupWithOrigin("o");
         })},
        {"presentProfileWithOrigin", L, "presentProfileWithOrigin", {S("map")}, V(), Void([] {
             hlvLumo::presentProfileWithOrigin("map");
         })},
        {"presentSignInWithOrigin", L, "presentSignInWithOrigin", {S("o")}, V(), Void([] {
             hlvLumo::presentSignInWithOrigin("o");
         })},
        // Local notifications: the replace id before the time; ids widen with their sign.
        {"cancelNotification", N, "cancelNotification", {J(-1)}, V(), Void([] {
             // The cast makes the id a 32-bit value, so the wrapper has to widen it. With the sign
             // kept, -1 arrives as -1; filling the upper half with zeros would give 4294967295 and
             // name a different notification.
             hlvLocalNotificationManager::cancelNotification(static_cast<std::int32_t>(-1));
         })},
        {"scheduleNotification(replace)",
         N,
         "scheduleNotification",
         {S("T"), S("C"), I(17), J(7), J(1718000000000LL), Z(true)},
         J(99),
         Returns(
             [] { return hlvLocalNotificationManager::scheduleNotification("T", "C", 17, 7, 1718000000000LL, true); },
             BoxLong)},
        {"scheduleNotification",
         N,
         "scheduleNotification",
         {S("T"), S("C"), I(17), J(1718000000000LL), Z(false)},
         J(5),
         Returns([] { return hlvLocalNotificationManager::scheduleNotification("T", "C", 17, 1718000000000LL, false); },
                 BoxLong)},
        // Rating and disk space.
        {"canShowMainMenuRateButton",
         R,
         "canShowMainMenuRateButton",
         {},
         Z(true),
         Returns([] { return hlvRating::canShowMainMenuRateButton(); }, BoxBool)},
        {"mainMenuGiveFeedback", R, "mainMenuGiveFeedback", {}, V(), Void([] { hlvRating::mainMenuGiveFeedback(); })},
        {"mainMenuRateApp", R, "mainMenuRateApp", {}, V(), Void([] { hlvRating::mainMenuRateApp(); })},
        {"userDidSignificantEvent", R, "userDidSignificantEvent", {}, V(), Void([] {
             hlvRating::userDidSignificantEvent();
         })},
        {"enableRatingsPrompt", R, "enableRatingsPrompt", {}, V(), Void([] { hlvRating::enableRatingsPrompt(); })},
        {"disableRatingsPrompt", R, "disableRatingsPrompt", {}, V(), Void([] { hlvRating::disableRatingsPrompt(); })},
        {"availableDiskSpace",
         javaclass::HlvDiskUtils,
         "availableDiskSpace",
         {},
         J(1LL << 35),
         Returns([] { return hlvDiskUtils::availableDiskSpace(); }, BoxLong)},
    };
}

// Adds nothing to the base fixture; it exists to group the three tests below under their own suite
// name.
class WrapperCallTest : public SdkTest {};

// Works through the table row by row: clear the log, queue the reply, run the wrapper, then
// compare the logged call and the boxed result with the row. The rows are independent of each
// other, so their order does not matter.
TEST_F(WrapperCallTest, EveryRowMakesOneCallAndHandsBackTheAnswer) {
    for (const Row& row : Rows()) {
        // All rows share the same assertion lines, so without the label a failure would not say
        // which operation it belongs to.
        SCOPED_TRACE(row.label);
        // The check for exactly one call depends on starting from an empty log; entries from the
        // previous row would otherwise be counted too.
        layer.Reset();
        // The reply must be queued before the wrapper runs, under the class and method the row
        // expects. Void rows queue nothing, as there is no value to hand back.
        if (row.answer.Type() != native::NativeType::Void) layer.PushReply(row.javaClass, row.method, row.answer);
        const NativeValue result = row.call();
        const std::vector<native::NativeCall> calls = layer.Calls();
        // This one is fatal because the next lines index the first entry, which does not exist if
        // no call was logged. A failure here ends the whole test, so the remaining rows are not
        // run.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].className, row.javaClass);
        EXPECT_EQ(calls[0].method, row.method);
        // Compares number, order and content of the arguments in one go, and prints the logged
        // call on a mismatch because the expected list alone would not show what was sent.
        EXPECT_EQ(calls[0].args, row.args) << calls[0].ToString();
        EXPECT_EQ(result, row.answer);
        // Checked after the wrapper has returned, when a handle opened for the call must have been
        // given back. A leak is reported against the row that caused it.
        EXPECT_EQ(layer.OpenHandleCount(), 0u);
    }
}

// Uses the same table but ignores the answers: each operation is made to fail, and the error has
// to reach the caller without leaving a handle open.
TEST_F(WrapperCallTest, ANativeFailureReachesTheCallerAfterTheHandleIsReleased) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.label);
        layer.Reset();
        // The failure is bound to the expected class and method, so a wrapper calling anything
        // else would not trigger it and would be reported as "no error".
        layer.FailNext(row.javaClass, row.method, "java side threw");
        try {
            // The result is dropped because no normal return is expected. In rows with their own
            // lambda body, the exception also skips the checks that follow the wrapper call.
            row.call();
            // Reached only if the wrapper swallowed the failure or never triggered it. It is not
            // fatal, so the handle and call checks below still run for this row.
            ADD_FAILURE() << "no error";
        } catch (const native::NativeError& error) {
            // The queued text arrives with the Java exception class in front of it, and the
            // wrapper must pass that message on unchanged. Only NativeError is caught, so an
            // exception translated into an unrelated type would escape the loop and fail the test.
            EXPECT_STREQ(error.what(), "java.lang.RuntimeException: java side threw");
        }
        // Placed after the try block so that the stack has already been unwound; a handle released
        // only on the normal path would still be counted here.
        EXPECT_EQ(layer.OpenHandleCount(), 0u);
        // The failed call is logged as well, and exactly once, which rules out a second attempt
        // after an error.
        EXPECT_EQ(layer.Calls().size(), 1u);
    }
}

// Operations without a native counterpart must fail loudly with one fixed exception instead of
// returning a default value, so a caller cannot mistake them for working ones.
TEST_F(WrapperCallTest, UnavailableOperationsThrowWithoutANativeCall) {
    // Declared before the table because two of its lambdas hold a reference to it, so it has to
    // outlive them. Its content is not checked, since both operations are expected to throw.
    Text out;
    // The signature is void for every entry, so any return value is discarded and operations of
    // different types fit in one list. When an operation gains a native call, its entry has to
    // move from here to Rows().
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"hlvManager::setParentViewController", [] { hlvManager::setParentViewController(); }},
        {"hlvManager::isFirstTime", [] { hlvManager::isFirstTime(); }},
        {"hlvManager::stopBranding", [] { hlvManager::stopBranding(); }},
        {"hlvManager::addPauseResumeDelegate", [] { hlvManager::addPauseResumeDelegate(); }},
        {"hlvManager::removePauseResumeDelegate", [] { hlvManager::removePauseResumeDelegate(); }},
        {"hlvManager::isPaused", [] { hlvManager::isPaused(); }},
        {"hlvManager::getDebugDictionary", [&] { hlvManager::getDebugDictionary(out); }},
        {"hlvManager::setDebugDictionary", [] { hlvManager::setDebugDictionary("{}"); }},
        {"hlvUtils::hlvIDFV", [] { hlvUtils::hlvIDFV(); }},
        {"hlvPurchase::finishPurchase()", [] { hlvPurchase::finishPurchase(); }},
        {"hlvPurchase::restorePurchases", [] { hlvPurchase::restorePurchases(); }},
        {"hlvPurchase::deliverablePurchases", [&] { hlvPurchase::deliverablePurchases(out); }},
        {"hlvSimplePurchase::isPurchased", [] { hlvSimplePurchase::isPurchased(); }},
        {"hlvSimplePurchase::startServiceWithDelegate", [] { hlvSimplePurchase::startServiceWithDelegate(); }},
        {"hlvSimplePurchase::showPaywallUIFrom",
         [] { hlvSimplePurchase::showPaywallUIFrom(hlvSimplePurchase::HLVPaywallOrigin::HLVPaywallOriginMainMenu); }},
        {"hlvSimplePurchase::showSubscriptionProfile", [] { hlvSimplePurchase::showSubscriptionProfile(); }},
        {"hlvSimplePurchase::subscriptionProfileButton", [] { hlvSimplePurchase::subscriptionProfileButton(); }},
        {"hlvSimplePurchase::subscriptionProfileButtonImageNormal",
         [] { hlvSimplePurchase::subscriptionProfileButtonImageNormal(); }},
        {"hlvSimplePurchase::subscriptionProfileButtonImageHighlighted",
         [] { hlvSimplePurchase::subscriptionProfileButtonImageHighlighted(); }},
        {"hlvGameReporting::logRateMainMenuCanceled", [] { hlvGameReporting::logRateMainMenuCanceled(); }},
        {"hlvGameReporting::logStrategyGuideRequested", [] { hlvGameReporting::logStrategyGuideRequested(); }},
        {"hlvGameReporting::logContentGateShown", [] { hlvGameReporting::logContentGateShown(); }},
        {"hlvGameReporting::logCustomEventImmediately(dictionary)",
         [] {
             // The explicit dictionary type selects this overload over the one taking two lists.
             // The same arguments given to logCustomEvent would be forwarded to Java; the
             // immediate variant throws.
             hlvGameReporting::logCustomEventImmediately("e", 0, 1, "", "", "", HlvStringDictionary{{"k", "v"}});
         }},
        {"hlvGameReporting::logCustomEventImmediately(keys, values)",
         [] {
             // The overload with separate lists is a function of its own, so it needs its own
             // entry to show that it throws as well.
             hlvGameReporting::logCustomEventImmediately("e", 0, 1, "", "", "", std::vector<std::string>{"k"},
                                                         std::vector<std::string>{"v"});
         }},
        {"hlvGameReporting::logSurveyEvent", [] { hlvGameReporting::logSurveyEvent(); }},
        {"hlvGameReporting::dismissVisiblePlacement", [] { hlvGameReporting::dismissVisiblePlacement(); }},
        {"hlvGameReporting::setSuppressPlacement", [] { hlvGameReporting::setSuppressPlacement(true); }},
        {"hlvReporting::logEvent", [] { hlvReporting::logEvent("e"); }},
        {"hlvReporting::logEventWithParameters(dictionary)",
         [] { hlvReporting::logEventWithParameters("e", HlvStringDictionary{}); }},
        {"hlvReporting::logEventWithParameters(keys, values)",
         [] { hlvReporting::logEventWithParameters("e", std::vector<std::string>{}, std::vector<std::string>{}); }},
        {"hlvReporting::logSingleFireEvent", [] { hlvReporting::logSingleFireEvent("e"); }},
        {"hlvLumo::currentLumoEmail", [] { hlvLumo::currentLumoEmail(); }},
        {"hlvLumo::fetchCurrentLumoProfilePicture", [] { hlvLumo::fetchCurrentLumoProfilePicture(); }},
        {"hlvSplash::setNewsletterSent", [] { hlvSplash::setNewsletterSent(true); }},
        {"hlvSplash::getNewsletterSent", [] { hlvSplash::getNewsletterSent(); }},
        {"hlvSplash::splashMenuImageNormal", [] { hlvSplash::splashMenuImageNormal(); }},
        {"hlvSplash::splashMenuImageHighlighted", [] { hlvSplash::splashMenuImageHighlighted(); }},
        {"hlvAlertUtils::showGenericErrorAlert", [] { hlvAlertUtils::showGenericErrorAlert("t"); }},
        {"hlvAlertUtils::showCustomAlert", [] { hlvAlertUtils::showCustomAlert("t", "m"); }},
        {"hlvAlertUtils::showWithFixedSizeText", [] { hlvAlertUtils::showWithFixedSizeText(); }},
        {"hlvAlertUtils::fixFontSize", [] { hlvAlertUtils::fixFontSize(); }},
        {"hlvLegacyDeviceManager::checkForDeviceGeneration",
         [] { hlvLegacyDeviceManager::checkForDeviceGeneration(); }},
        {"hlvLegacyDeviceManager::checkForDeviceGenerationDisplayAlert",
         [] { hlvLegacyDeviceManager::checkForDeviceGenerationDisplayAlert(true, "t", "m", "ok"); }},
        {"hlvLegacyDeviceManager::commonDeviceNameForIdentifier",
         [] { hlvLegacyDeviceManager::commonDeviceNameForIdentifier("", 64); }},
        {"hlvPushNotificationManager::registerForPushNotifications",
         [] { hlvPushNotificationManager::registerForPushNotifications(); }},
        {"hlvPushNotificationManager::setIconBadgeNumber", [] { hlvPushNotificationManager::setIconBadgeNumber(2); }},
        {"hlvAppManager::launchApp", [] { hlvAppManager::launchApp("b"); }},
        {"hlvAppManager::launchAppWithParams", [] { hlvAppManager::launchAppWithParams("b", "p"); }},
        {"hlvAppManager::isAppInstalled", [] { hlvAppManager::isAppInstalled("b"); }},
        {"hlvAppManager::launchStoreWithApp", [] { hlvAppManager::launchStoreWithApp("a"); }},
        {"hlvAppManager::isHalvaneGamesAppInstalled", [] { hlvAppManager::isHalvaneGamesAppInstalled(); }},
        {"hlvAppManager::launchStoreWithHalvaneGamesApp", [] { hlvAppManager::launchStoreWithHalvaneGamesApp(); }},
        {"hlvAppManager::launchOrInstallHalvaneGamesApp", [] { hlvAppManager::launchOrInstallHalvaneGamesApp(); }},
        {"hlvAppManager::launchHalvaneGamesAppStrategyGuideWithWrappingID",
         [] { hlvAppManager::launchHalvaneGamesAppStrategyGuideWithWrappingID("w"); }},
        {"hlvAppManager::launchHalvaneGamesAppStrategyGuideWithWrappingIDChapterIndexPageIndex",
         [] { hlvAppManager::launchHalvaneGamesAppStrategyGuideWithWrappingIDChapterIndexPageIndex("w", 1, 2); }},
        {"hlvAppManager::openReferralURL", [] { hlvAppManager::openReferralURL("u"); }},
        {"hlvAppManager::cancelCurrentReferral", [] { hlvAppManager::cancelCurrentReferral(); }},
        {"hlvAppManager::launchHalvaneGamesAppWithForum()", [] { hlvAppManager::launchHalvaneGamesAppWithForum(); }},
        {"hlvAppManager::launchHalvaneGamesAppWithForum(id)",
         [] { hlvAppManager::launchHalvaneGamesAppWithForum("f"); }},
    };
    for (const auto& [label, operation] : operations) {
        SCOPED_TRACE(label);
        try {
            operation();
            // Reached when an operation returns quietly. The loop goes on afterwards, so one run
            // reports each operation that failed to throw.
            ADD_FAILURE() << "no error";
        } catch (const VoNotImplementedException& error) {
            // Only this exception type is caught; a NativeError would escape and fail the test,
            // which keeps a native failure from passing as an unavailable operation. The text is
            // compared in full, so changing the exception's message breaks this line.
            EXPECT_STREQ(error.what(), "The method or operation is not implemented.");
        }
    }
    // The log is not cleared inside the loop, so this single check covers all the operations
    // together. It therefore cannot name the culprit; the logged calls have to be inspected for
    // that.
    EXPECT_TRUE(layer.Calls().empty());
    // No handle may remain open either, which would catch an operation that acquired one before
    // throwing.
    EXPECT_EQ(layer.OpenHandleCount(), 0u);
}

}  // namespace
