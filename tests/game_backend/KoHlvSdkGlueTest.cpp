// The publisher SDK glue: deep links, ADK notification parsing, the policy
// listener, the live social-user queries and the first scene's initializer.

#include "game/backend/KoHlvSdkNotifications.h"
#include "game/backend/KoServerSettingsManager.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/sdk/EngineMessageHandler.h"
#include "tests/game_backend/KoHlvSdkTestSupport.h"

namespace {

using native::javaclass::HlvLumo;
using native::javaclass::HlvManager;
using Text = std::optional<std::string>;

class KoHlvSdkGlueTest : public KoHlvSdkTest {};

TEST_F(KoHlvSdkGlueTest, OnlyTheGamesSchemeWithOneRemainderIsStored) {
    struct Case {
        Text link;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"quistmarrows://map/3", "map/3"},
        {"quistmarrows://", "keep"},       // one piece
        {"quistmarrows://a://b", "keep"},  // three pieces
        {"QUISTMARROWS://map/3", "keep"},  // the scheme is case-sensitive
        {"otherscheme://map/3", "keep"},
        {"", "keep"},
        {std::nullopt, "keep"},
        {"://quistmarrows://level", "level"},  // empty pieces are dropped
    };
    for (const Case& c : cases) {
        // The starting value goes in through the same parser, which also overwrites what the row
        // before stored.
        KoHlvSdk::ParseDeepLink(std::string("quistmarrows://keep"));
        KoHlvSdk::ParseDeepLink(c.link);
        EXPECT_EQ(KoHlvSdk::CurrentDeepLink(), c.stored) << c.link.value_or("<null>");
    }
    // Clearing leaves an empty string, which reads the same as no link having arrived.
    KoHlvSdk::ClearDeepLink();
    EXPECT_EQ(KoHlvSdk::CurrentDeepLink(), "");
}

// Both notification names lead to the same stored link. A payload without deepLinkString and one
// that is not JSON are ignored, so "event/9" survives both, and the next good payload replaces it.
TEST_F(KoHlvSdkGlueTest, PayloadNotificationsCarryTheDeepLink) {
    Notify("HLV_NOTIFICATION_PLACEMENT_PAYLOAD", R"({"deepLinkString":"quistmarrows://event/9"})");
    EXPECT_EQ(KoHlvSdk::CurrentDeepLink(), "event/9");
    Notify("HLV_NOTIFICATION_PLACEMENT_PAYLOAD", R"({"other":"quistmarrows://map"})");
    Notify("NOTIFICATION_DEFERREDDEEPLINK_DIDRECEIVEDEFERREDDEEPLINK", "not json");
    EXPECT_EQ(KoHlvSdk::CurrentDeepLink(), "event/9");
    Notify("NOTIFICATION_DEFERREDDEEPLINK_DIDRECEIVEDEFERREDDEEPLINK", R"({"deepLinkString":"quistmarrows://shop"})");
    EXPECT_EQ(KoHlvSdk::CurrentDeepLink(), "shop");
}

TEST_F(KoHlvSdkGlueTest, AdkNotificationsParseAndMergeIntoTheHeldRecord) {
    using List = std::vector<std::string>;
    // A row gives the notification text and the record held before it; a list of nullopt means the
    // parsed record must have a null list pointer, not an empty list.
    struct Case {
        const char* label;
        std::string notification;
        std::shared_ptr<KoLumoAdkInfo> held;
        Text current;
        Text previous;
        std::optional<List> list;
    };
    const auto heldList = std::make_shared<List>(List{"x"});
    const auto held = std::make_shared<KoLumoAdkInfo>(std::string("c1"), std::string("p1"), nullptr);
    const auto heldConflict = std::make_shared<KoLumoAdkInfo>(std::nullopt, std::nullopt, heldList);
    // The rows fix the order of precedence. A non-empty "exception" discards the notification's
    // own keys and gives the held ones back; a held key beats a differing new one, so c1 stays
    // against c2; a held list beats a new one, so {"x"} stays against {"y"}. Gaps in the held
    // record are filled from the notification.
    const std::vector<Case> cases = {
        {"fresh", R"({"currentAppDataKey":"c","previousAppDataKey":"p","unresolvedKeys":["a","b"]})", nullptr, "c", "p",
         List{"a", "b"}},
        {"empty keys are none", R"({"currentAppDataKey":"","unresolvedKeys":[]})", nullptr, std::nullopt, std::nullopt,
         std::nullopt},
        {"unreadable", "{not json", nullptr, std::nullopt, std::nullopt, std::nullopt},
        {"exception", R"({"exception":"boom","currentAppDataKey":"c"})", held, "c1", "p1", std::nullopt},
        {"empty exception", R"({"exception":"","currentAppDataKey":"c1"})", nullptr, "c1", std::nullopt, std::nullopt},
        {"only keys", R"({"unresolvedKeys":["k1","k2"]})", held, "c1", "p1", List{"k1", "k2"}},
        {"conflicting current", R"({"currentAppDataKey":"c2","previousAppDataKey":"p1"})", held, "c1", "p1",
         std::nullopt},
        {"held list stays", R"({"unresolvedKeys":["y"],"currentAppDataKey":"c"})", heldConflict, "c", std::nullopt,
         List{"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::shared_ptr<KoLumoAdkInfo> parsed = KoHlvSdk::ParseAdkNotification(c.notification, c.held);
        ASSERT_NE(parsed, nullptr);
        // The parser hands back a new record even when its content equals the held one, so the
        // held record can be compared with it afterwards.
        EXPECT_NE(parsed, c.held);
        EXPECT_EQ(parsed->CurrentAdk, c.current);
        EXPECT_EQ(parsed->PreviousAdk, c.previous);
        if (c.list) {
            ASSERT_NE(parsed->UnresolvedAdks, nullptr);
            EXPECT_EQ(*parsed->UnresolvedAdks, *c.list);
        } else {
            EXPECT_EQ(parsed->UnresolvedAdks, nullptr);
        }
    }
    // The merged record shares the held list object.
    EXPECT_EQ(KoHlvSdk::ParseAdkNotification("{}", heldConflict)->UnresolvedAdks, heldList);
    // This line was logged by the "conflicting current" row: the differing key is reported, not
    // adopted.
    EXPECT_TRUE(Logged("Unexpected current ADK change notification.  Current=c1  Updated=c2"));
}

// The limit is the opposite of the player's answer: accepting targeted advertising gives
// setLimitEventAndDataUsage(false), refusing gives true. The native call and the LimitDataUsage
// field must agree in both passes.
TEST_F(KoHlvSdkGlueTest, PolicyCompletionSetsTheDataUsageLimit) {
    for (const bool accepted : {true, false}) {
        // Calls are cleared in each pass so that the counts of one below belong to that pass
        // alone.
        layer.ClearCalls();
        layer.SetReply(HlvManager, "didAcceptPolicyControl", native::NativeValue::Bool(accepted));
        Notify("HLV_POLICY_LISTENER_ONPOLICIESCOMPLETED", "[\"THIRDPARTYTARGETEDADVERTISING\"]");
        const auto asked = layer.CallsTo(HlvManager, "didAcceptPolicyControl");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].args.at(0).AsString(), "THIRDPARTYTARGETEDADVERTISING");
        const auto set = layer.CallsTo(HlvManager, "setLimitEventAndDataUsage");
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(set[0].args.at(0).AsBool(), !accepted);
        EXPECT_EQ(Sdk().LimitDataUsage, !accepted);
    }
    // True is logged by the second pass, where the policy was refused.
    EXPECT_TRUE(Logged("KoHlvSdk - limiting event and data usage=True"));
}

// The replies are scripted after the glue was rebuilt in SetUp, so matching answers show that the
// queries ask the SDK at call time. A last user who was no guest counts as authenticated, and an
// empty id is turned into no id.
TEST_F(KoHlvSdkGlueTest, SocialUserQueriesReadTheSdkLive) {
    layer.SetReply(HlvLumo, "isLastGuest", native::NativeValue::Bool(false));
    layer.SetReply(HlvLumo, "lastLumoId", native::NativeValue::String(""));
    layer.SetReply(HlvLumo, "currentLumoId", native::NativeValue::String("u9"));
    EXPECT_TRUE(Sdk().HlvLumoPreviousWasAuthenticated());
    EXPECT_EQ(Sdk().HlvLumoPreviousLumoId(), std::nullopt);
    EXPECT_EQ(Sdk().HlvLumoCurrentLumoId(), "u9");
    EXPECT_EQ(Login().CurrentLumoId(), "u9");

    // The scripted replies are still in place here. Only the initialized fact changes, so the
    // false and the missing id come from the check made before the SDK is asked.
    native::NativeDeviceFacts facts;
    facts.lumoInitialized = false;
    layer.SetFacts(facts);
    EXPECT_FALSE(Sdk().HlvLumoPreviousWasAuthenticated());
    EXPECT_EQ(Sdk().HlvLumoCurrentLumoId(), std::nullopt);
    EXPECT_TRUE(Logged("KoHlvSdk - Access before hlvLumo is initialized"));
}

TEST_F(KoHlvSdkGlueTest, TheSettingsHoldTheSocialApplicationId) {
    // The fixture sets "app-1" as a native setting before it resets the glue; the settings object
    // and the server settings manager must both report that value.
    EXPECT_EQ(Sdk().SdkSettings->LumoAppId, "app-1");
    EXPECT_FALSE(Sdk().SdkSettings->BundleIdentifier().empty());
    EXPECT_EQ(KoServerSettingsManager::LumoAppId(), "app-1");
}

TEST_F(KoHlvSdkGlueTest, TheInitializerAttachesTheMessageHandlerOnAPhone) {
    // Device settings are shared by the whole process, so they are saved here and put back at the
    // end for later tests.
    const platform::DeviceInfoSettings saved = platform::DeviceInfo::Get();
    platform::DeviceInfoSettings phone = saved;
    phone.platformName = "Android";
    platform::DeviceInfo::Configure(phone);
    // SetUp already installed the listeners. They are removed first, because otherwise the login
    // below would be heard whether or not the initializer installs them.
    Login().RemoveHlvNotificationListeners();
    auto object = platform::SceneObject::Create("KoHlvSdkInitializer", platform::World::GetActiveScene());
    object->AddComponent<KoHlvSdkInitializer>();
    EXPECT_NE(object->GetComponent<EngineMessageHandler>(), nullptr);
    // The tracker listens again.
    SdkUser("u1");
    Notify("HLV_LUMO_USER_DID_LOGIN");
    EXPECT_TRUE(Login().HasLumoId());
    // The object is destroyed at once, taking the message handler with it, before the saved device
    // settings return.
    platform::DestroyImmediate(object.get());
    platform::DeviceInfo::Configure(saved);
}

}  // namespace

namespace {

// Plain TEST is enough, since decoding a record needs none of the scripted native session.
TEST(KoHlvSdkNotificationTest, PayloadRecordsDecodeTheNotificationText) {
    const KoHlvSdkAdkNotification adk(R"({"currentAppDataKey":"c","unresolvedKeys":["a","b"],"error":3})");
    EXPECT_EQ(adk.currentAppDataKey->Value(), "c");
    EXPECT_EQ(adk.unresolvedKeys->Count(), 2);
    EXPECT_EQ(adk.error->Value(), 3);
    EXPECT_NE(adk.ToString().find("\"currentAppDataKey\":\"c\""), std::string::npos) << adk.ToString();
    // Empty or unreadable text still gives a record whose fields can be dereferenced; they hold
    // their defaults, false and 0.
    const KoHlvSdkLoginNotification login("");
    EXPECT_FALSE(login.loginViaDXN->Value());
    const KoHlvSdkNotification unreadable("not json");
    EXPECT_EQ(unreadable.error->Value(), 0);
}

}  // namespace
