// Wrapper operations that shape their arguments or results: the JSON texts
// of lists and dictionaries, the customer-support button's rectangle, the
// policy listener, the inventory and product dictionaries, the list form of
// restore, the key-and-value event form, and the console-log filter.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
#include <boost/json.hpp>

#include "platform/engine/Screen.h"
#include "platform/sdk/HlvUtilities.h"
#include "platform/sdk/LogManager.h"
#include "platform/sdk/hlvCommon.h"
#include "platform/sdk/hlvGameReporting.h"
#include "platform/sdk/hlvManager.h"
#include "platform/sdk/hlvPurchaseAndroid.h"
#include "tests/platform_sdk/SdkTestFixture.h"

namespace {

namespace javaclass = native::javaclass;
using native::NativeValue;
using Text = std::optional<std::string>;
using TextList = std::optional<std::vector<std::string>>;

class WrapperShapeTest : public SdkTest {};

TEST_F(WrapperShapeTest, ListsAndDictionariesBecomeFlatValidJson) {
    EXPECT_EQ(HlvUtilities::ConvertArrayOfStringsToJsonString(std::nullopt), std::nullopt);
    EXPECT_EQ(HlvUtilities::ConvertArrayOfStringsToJsonString(std::vector<std::string>{}), Text("[]"));
    EXPECT_EQ(HlvUtilities::ConvertArrayOfStringsToJsonString(std::vector<std::string>{"a"}), Text(R"(["a"])"));
    EXPECT_EQ(HlvUtilities::ConvertArrayOfStringsToJsonString(std::vector<std::string>{"a", "b"}),
              Text(R"(["a","b"])"));
    EXPECT_EQ(HlvUtilities::ConvertDictionaryOfStringsToJsonString(std::nullopt), std::nullopt);
    EXPECT_EQ(HlvUtilities::ConvertDictionaryOfStringsToJsonString(HlvStringDictionary{}), Text("{}"));
    EXPECT_EQ(HlvUtilities::ConvertDictionaryOfStringsToJsonString(HlvStringDictionary{{"k", "v"}}),
              Text(R"({"k":"v"})"));
    EXPECT_EQ(
        HlvUtilities::ConvertDictionaryOfStringsToJsonString(HlvStringDictionary{{"b", "1"}, {"a", std::nullopt}}),
        Text(R"({"b":"1","a":""})"));

    // Quotes, backslashes and control characters are escaped: the texts parse back.
    const std::string hostile = "q\"b\\s/\n\t\x01 \xC3\xA9";
    const Text list = HlvUtilities::ConvertArrayOfStringsToJsonString(std::vector<std::string>{hostile});
    EXPECT_EQ(boost::json::parse(*list).as_array().at(0).as_string(), hostile);
    const Text dictionary =
        HlvUtilities::ConvertDictionaryOfStringsToJsonString(HlvStringDictionary{{hostile, hostile}});
    EXPECT_EQ(boost::json::parse(*dictionary).as_object().at(hostile).as_string(), hostile);
}

TEST_F(WrapperShapeTest, CustomerSupportButtonFromScreenFractions) {
    platform::Screen::SetSize(800, 600);
    hlvManager::showCcsButtonWithPercent(0.5f, 0.25f, 0.1f, 0.1f, "shop");
    hlvManager::showCcsButtonWithPercent(0.0f, 1.0f, 0.0f, 1.0f, std::nullopt);
    const auto calls = layer.CallsTo(javaclass::HlvManager, "showCcsButton");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (native::NativeArgs{NativeValue::FloatArray(std::vector<float>{400, 150, 80, 60}),
                                                 NativeValue::String("shop")}));
    EXPECT_EQ(calls[1].args, (native::NativeArgs{NativeValue::FloatArray(std::vector<float>{0, 600, 0, 600}),
                                                 NativeValue::NullString()}));

    layer.ClearCalls();
    const float bad[] = {1.01f, -0.01f, std::numeric_limits<float>::quiet_NaN()};
    for (int place = 0; place < 4; ++place) {
        for (float value : bad) {
            float f[4] = {0.5f, 0.5f, 0.5f, 0.5f};
            f[place] = value;
            try {
                hlvManager::showCcsButtonWithPercent(f[0], f[1], f[2], f[3], "x");
                ADD_FAILURE() << "accepted " << value << " at " << place;
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "percentages must be between 0-1");
            }
        }
    }
    EXPECT_THROW(hlvManager::showCcsButton(std::nullopt, "x"), std::invalid_argument);
    EXPECT_TRUE(layer.Calls().empty());
}

TEST_F(WrapperShapeTest, ButtonBoundsCrossAsFloatAndAnchorNames) {
    layer.PushReply(javaclass::HlvManager, "createCcsButtonBounds",
                    NativeValue::FloatArray(std::vector<float>{1, 2, 3, 4, 5}));
    EXPECT_EQ(
        hlvManager::createCcsButtonBounds(0.1f, hlvUtils::hlvAnchorLocation::RIGHT, hlvUtils::hlvAnchorLocation::TOP),
        hlvUtils::hlvRect(1, 2, 3, 4));
    EXPECT_EQ(layer.Calls().at(0).args,
              (native::NativeArgs{NativeValue::Float(0.1f), NativeValue::String("RIGHT"), NativeValue::String("TOP")}));
    // No array, or too short an array, builds nothing.
    EXPECT_THROW(
        hlvManager::createCcsButtonBounds(0.1f, hlvUtils::hlvAnchorLocation::LEFT, hlvUtils::hlvAnchorLocation::BOTTOM),
        std::runtime_error);
    layer.PushReply(javaclass::HlvManager, "createCcsButtonBounds",
                    NativeValue::FloatArray(std::vector<float>{1, 2, 3}));
    EXPECT_THROW(hlvManager::createCcsButtonBounds(0.1f, hlvUtils::hlvAnchorLocation::CENTER,
                                                   hlvUtils::hlvAnchorLocation::CENTER),
                 std::runtime_error);
    EXPECT_EQ(layer.OpenHandleCount(), 0u);
}

struct PolicyGlue {
    int shown = 0;
    int completed = 0;
    void HLV_POLICY_LISTENER_WILLSHOWPOLICIES(const std::string&) { ++shown; }
    void HLV_POLICY_LISTENER_ONPOLICIESCOMPLETED(const std::string&) { ++completed; }
};

TEST_F(WrapperShapeTest, PolicyListenerGoesThroughTheNotificationCentre) {
    PolicyGlue glue;
    const auto will = NotificationHandler::Bind<&PolicyGlue::HLV_POLICY_LISTENER_WILLSHOWPOLICIES>(&glue);
    const auto done = NotificationHandler::Bind<&PolicyGlue::HLV_POLICY_LISTENER_ONPOLICIESCOMPLETED>(&glue);
    hlvManager::addPolicyListener(will, done);
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"AddObserver", "AddObserver"}));
    EXPECT_TRUE(layer.IsObserved(hlvCommon::HLV_POLICY_LISTENER_WILLSHOWPOLICIES));
    EXPECT_TRUE(layer.IsObserved(hlvCommon::HLV_POLICY_LISTENER_ONPOLICIESCOMPLETED));
    NotificationCenter::Instance().HandleNativeMessage(
        R"({"name":"HLV_POLICY_LISTENER_ONPOLICIESCOMPLETED","arg":""})");
    EXPECT_EQ(glue.completed, 1);

    layer.ClearCalls();
    hlvManager::removePolicyListener(will, done);
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"RemoveObserver", "RemoveObserver", "removePolicyListener"}));
    EXPECT_TRUE(log->Texts().empty());

    // Never added: both console lines, and the native call all the same.
    layer.ClearCalls();
    hlvManager::removePolicyListener(will, done);
    EXPECT_TRUE(
        Logged("No instance of willShowPolicies in the NotificationHandlerSet for: "
               "HLV_POLICY_LISTENER_WILLSHOWPOLICIES"));
    EXPECT_TRUE(
        Logged("No instance of onPoliciesCompleted in the NotificationHandlerSet for: "
               "HLV_POLICY_LISTENER_ONPOLICIESCOMPLETED"));
    EXPECT_EQ(CallNames(), std::vector<std::string>{"removePolicyListener"});
}

TEST_F(WrapperShapeTest, VolatileInventoryReadsBothMapsInDocumentOrder) {
    layer.PushReply(javaclass::HlvPurchase, "getVolatileInventory",
                    NativeValue::String(R"({"mSkuMap":{"z":{"price":"1.99","n":2,"ok":true,"none":null},"a":{}}})"));
    const std::optional<HlvInventory> inventory = hlvPurchaseAndroid::getVolatileInventory();
    ASSERT_TRUE(inventory);
    const HlvInventory expected = {
        {"PurchaseMap", {}},
        {"SkuMap", {{"z", {{"price", "1.99"}, {"n", "2"}, {"ok", "true"}, {"none", std::nullopt}}}, {"a", {}}}},
    };
    EXPECT_EQ(*inventory, expected);

    // A null answer is no inventory; malformed answers fail.
    EXPECT_EQ(hlvPurchaseAndroid::getVolatileInventory(), std::nullopt);
    for (const char* answer : {"[]", "not json", R"({"mPurchaseMap":[]})", R"({"mPurchaseMap":{"k":"v"}})"}) {
        SCOPED_TRACE(answer);
        layer.PushReply(javaclass::HlvPurchase, "getVolatileInventory", NativeValue::String(answer));
        EXPECT_THROW(hlvPurchaseAndroid::getVolatileInventory(), std::runtime_error);
    }
    EXPECT_EQ(layer.OpenHandleCount(), 0u);
}

TEST_F(WrapperShapeTest, AndroidProductInformationIsADictionaryOfTexts) {
    layer.PushReply(javaclass::HlvPurchase, "productInformation",
                    NativeValue::String(R"({"id":"gold","price":0.99,"tags":["a"]})"));
    EXPECT_EQ(hlvPurchaseAndroid::productInformation("gold"),
              (HlvStringDictionary{{"id", "gold"}, {"price", "0.99"}, {"tags", R"(["a"])"}}));
    EXPECT_EQ(layer.Calls().at(0).args, native::NativeArgs{NativeValue::String("gold")});
    layer.PushReply(javaclass::HlvPurchase, "productInformation", NativeValue::String("{}"));
    EXPECT_TRUE(hlvPurchaseAndroid::productInformation().empty());
    // No text, or not an object.
    EXPECT_THROW(hlvPurchaseAndroid::productInformation(), std::runtime_error);
    layer.PushReply(javaclass::HlvPurchase, "productInformation", NativeValue::String("7"));
    EXPECT_THROW(hlvPurchaseAndroid::productInformation("x"), std::runtime_error);
}

TEST_F(WrapperShapeTest, RestoreOfAListCallsOncePerIdAndStopsAtTheFirstFailure) {
    hlvPurchaseAndroid::restorePurchase(TextList(std::vector<std::string>{"a", "b", "c"}));
    auto calls = layer.CallsTo(javaclass::HlvPurchase, "restorePurchase");
    ASSERT_EQ(calls.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].args, native::NativeArgs{NativeValue::String(std::string(1, static_cast<char>('a' + i)))});
    }

    layer.ClearCalls();
    layer.PushReply(javaclass::HlvPurchase, "restorePurchase", NativeValue::Void());
    layer.FailNext(javaclass::HlvPurchase, "restorePurchase", "gone");
    EXPECT_THROW(hlvPurchaseAndroid::restorePurchase(TextList(std::vector<std::string>{"a", "b", "c"})),
                 native::NativeError);
    EXPECT_EQ(layer.Calls().size(), 2u);
    EXPECT_EQ(layer.OpenHandleCount(), 0u);

    layer.ClearCalls();
    EXPECT_THROW(hlvPurchaseAndroid::restorePurchase(TextList()), std::invalid_argument);
    EXPECT_TRUE(layer.Calls().empty());
}

TEST_F(WrapperShapeTest, KeyAndValueEventFormRefusesBadPairsBeforeAnyCall) {
    struct Case {
        const char* label;
        TextList keys;
        TextList values;
    };
    const Case bad[] = {
        {"no keys", std::nullopt, std::vector<std::string>{"x"}},
        {"repeated key", std::vector<std::string>{"a", "a"}, std::vector<std::string>{"x", "y"}},
        {"no values", std::vector<std::string>{"a"}, std::nullopt},
        {"too few values", std::vector<std::string>{"a", "b"}, std::vector<std::string>{"x"}},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.label);
        EXPECT_THROW(hlvGameReporting::logCustomEvent("e", 0, 1, "", "", "", c.keys, c.values), std::invalid_argument);
        EXPECT_THROW(hlvGameReporting::logCustomEventImmediately("e", 0, 1, "", "", "", c.keys, c.values),
                     std::invalid_argument);
    }
    EXPECT_TRUE(layer.Calls().empty());

    // No keys to pair: an empty object, values not needed.
    hlvGameReporting::logCustomEvent("e", 0, 1, "", "", "", std::vector<std::string>{}, std::nullopt);
    EXPECT_EQ(layer.Calls().at(0).args.back(), NativeValue::String("{}"));
}

TEST_F(WrapperShapeTest, ConsoleFilterPassesPrioritiesByLevel) {
    using HLVEngineExample::LoggingPriority;
    using HLVEngineExample::LogLevel;
    HLVEngineExample::LogManager manager;
    struct Case {
        LogLevel level;
        LoggingPriority priority;
        bool written;
    };
    const Case cases[] = {
        {LogLevel::Minimal, LoggingPriority::Critical, true},
        {LogLevel::Minimal, LoggingPriority::Default, false},
        {LogLevel::Minimal, LoggingPriority::Low, false},
        {LogLevel::Suppress, LoggingPriority::Critical, false},
        {LogLevel::Default, LoggingPriority::Default, true},
        {LogLevel::Default, LoggingPriority::Low, false},
        {LogLevel::Verbose, LoggingPriority::Low, true},
        {LogLevel::Minimal, static_cast<LoggingPriority>(9), true},
    };
    for (const Case& c : cases) {
        log->Clear();
        manager.CurrentLogLevel = c.level;
        manager.DebugLogToConsole("line", c.priority);
        EXPECT_EQ(log->Texts().size(), c.written ? 1u : 0u)
            << static_cast<int>(c.level) << " " << static_cast<int>(c.priority);
    }
    log->Clear();
    manager.CurrentLogLevel = LogLevel::Verbose;
    manager.DebugLogToConsole("", LoggingPriority::Critical);
    manager.DebugLogToConsole(std::nullopt, LoggingPriority::Critical);
    EXPECT_TRUE(log->Texts().empty());
}

TEST_F(WrapperShapeTest, OlderInternetCheckControlsScriptTheNativeStandIn) {
    HlvNativeStandIn::SetInternetReachable(false);
    EXPECT_FALSE(hlvManager::checkForInternetConnectionAndAlert(true));
    EXPECT_EQ(HlvNativeStandIn::AlertsShown(), 1);
    HlvNativeStandIn::SetFailure("native layer gone");
    EXPECT_THROW(hlvManager::checkForInternetConnectionAndAlert(false), std::runtime_error);
    HlvNativeStandIn::SetFailure(std::nullopt);
    EXPECT_FALSE(hlvManager::checkForInternetConnectionAndAlert(false));
    HlvNativeStandIn::Reset();
    EXPECT_TRUE(hlvManager::checkForInternetConnectionAndAlert(false));
}

}  // namespace
