#pragma once
// A scripted native session for the social login and the publisher SDK glue:
// a clean native stand-in and notification centre, a manual clock, the glue
// rebuilt as at start-up, and helpers that deliver the SDK's notifications
// and social replies the way the native side would.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/loops/VoYieldInstruction.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoHlvSdk.h"
#include "game/backend/KoHlvSdkLogin.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Preferences.h"
#include "platform/native/NativeClock.h"
#include "platform/native/NativeLayer.h"
#include "platform/sdk/NativeMessageDelivery.h"
#include "platform/sdk/NotificationCenter.h"
#include "platform/social/LumoSocial.h"
#include "tests/game_backend/BackendTestWorld.h"
#include "tests/game_backend/KoPlayerTestSupport.h"

class KoHlvSdkTest : public ::testing::Test {
protected:
    using LumoState = KoHlvSdkLogin::LumoState;

    void SetUp() override {
        EnsureBackendTestWorld();
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        layer.Reset();
        layer.SetSocialSetting("LumoSettings.General.ApplicationID", "app-1");
        NotificationCenter::Instance().Clear();
        native::NativeClock::SetManual(KoTestStartTime().Ticks());
        log = std::make_shared<platform::CapturingLogSink>();
        previousSink = platform::PlatformLog::SetSink(log);
        LumoSocial::Initialize(nullptr);
        // The reset stand-in forgot where engine messages go.
        NativeMessageDelivery::Install();
        KoBackEnd::Instance().ClearTasksForTests();
        KoHlvSdk::Instance().ResetForTests();
        // What Init does, without the monitor loop: tests step it themselves.
        KoHlvSdk::Instance().SdkLogin->InstallHlvNotificationListeners();
        layer.ClearCalls();
    }
    void TearDown() override {
        KoBackEnd::Instance().ClearTasksForTests();
        KoHlvSdk::Instance().ResetForTests();
        NotificationCenter::Instance().Clear();
        platform::PlatformLog::SetSink(previousSink);
        native::NativeClock::UseSystemTime();
        layer.Reset();
    }

    KoHlvSdk& Sdk() { return KoHlvSdk::Instance(); }
    KoHlvSdkLogin& Login() { return *KoHlvSdk::Instance().SdkLogin; }

    // One frame of the tracker's monitor loop.
    void Step() {
        if (VoYieldInstruction* next = Login().MonitorLoop()) next->Dispose();
    }

    // One notification as the native side delivers it.
    static void Notify(const std::string& name, const std::string& arg = std::string()) {
        NotificationCenter::Instance().HandleNativeMessage(
            boost::json::serialize(boost::json::object{{"name", name}, {"arg", arg}}));
    }

    // What the SDK says of the current user from now on.
    void SdkUser(const std::optional<std::string>& id, bool authenticated = false) {
        layer.SetReply(native::javaclass::HlvLumo, "currentLumoId", native::NativeValue::String(id));
        layer.SetReply(native::javaclass::HlvLumo, "isCurrentAuthenticated", native::NativeValue::Bool(authenticated));
        layer.SetReply(native::javaclass::HlvLumo, "isLastGuest", native::NativeValue::Bool(true));
    }
    // The answer of the next access-token fetches.
    void TokenAnswer(const std::string& token, const std::string& error = std::string()) {
        layer.SetReply(native::javaclass::CustomLumoSocialStatics, "LumoUsersManagerFetchAccessToken",
                       native::NativeLayer::SocialAnswer({token, error}));
    }

    std::size_t CallCount(const char* className, const char* method) const {
        return layer.CallsTo(className, method).size();
    }

    // Start-up login of user u1: the login notification, the token reply and
    // the ADK fetch that the monitor then starts and the SDK answers.
    void LogInAtStartUp(const std::string& adkNotification = R"({"currentAppDataKey":"adk-1"})") {
        SdkUser("u1");
        TokenAnswer("tok-1");
        Notify("HLV_LUMO_USER_DID_LOGIN");
        layer.DeliverEngineMessages();
        Step();
        Notify("LUMO_ADK_DELEGATE_FETCH_CURRENT_SUCCEEDED", adkNotification);
    }

    bool Logged(const std::string& text) const {
        for (const std::string& line : log->Texts()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    native::NativeLayer& layer = native::NativeLayer::Instance();
    std::shared_ptr<platform::CapturingLogSink> log;
    std::shared_ptr<platform::LogSink> previousSink;
};
