// The social-login tasks: the start-up login handed out once, UI sign-in,
// login errors, logout waiting for the next user, and the profile screen.

#include "game/backend/KoBgTaskHlv.h"
#include "tests/game_backend/KoHlvSdkTestSupport.h"

namespace {

using native::javaclass::HlvLumo;

class KoBgTaskHlvTest : public KoHlvSdkTest {
protected:
    void StepBackEnd() {
        if (VoYieldInstruction* next = KoBackEnd::Instance().MonitorLoop()) next->Dispose();
    }
};

TEST_F(KoBgTaskHlvTest, TheStartUpTaskIsCompleteOnceTheLoginEndedBeforeItsStart) {
    const std::shared_ptr<KoBgTaskHlvLogin> startUp = Sdk().FrontEndLoginTask();
    EXPECT_EQ(startUp->LoginType, KoHlvSdkLogin::LoginType::Start);
    LogInAtStartUp();
    ASSERT_NE(startUp->Result(), nullptr);
    EXPECT_FALSE(startUp->Result()->IsError());
    KoBackEnd::Instance().StartTask(startUp);
    EXPECT_TRUE(startUp->IsComplete());
    EXPECT_EQ(CallCount(HlvLumo, "presentSignIn"), 0u);

    // Every later request: a Restart login complete from the start, which never logs in.
    const std::shared_ptr<KoBgTaskHlvLogin> later = Sdk().FrontEndLoginTask();
    EXPECT_NE(later, startUp);
    EXPECT_EQ(later->LoginType, KoHlvSdkLogin::LoginType::Restart);
    ASSERT_NE(later->Result(), nullptr);
    EXPECT_EQ(later->Result()->ToString(), "HLV Login Status : Done");
    EXPECT_EQ(later->SummaryString, "HLV SDK Login");
    KoBackEnd::Instance().StartTask(later);
    EXPECT_TRUE(later->IsComplete());
    StepBackEnd();
    EXPECT_EQ(KoBackEnd::Instance().TaskCount(), 0u);
}

TEST_F(KoBgTaskHlvTest, AUiLoginEndsWithTheNewUser) {
    LogInAtStartUp();
    auto login = std::make_shared<KoBgTaskHlvLogin>();
    login->LoginType = KoHlvSdkLogin::LoginType::Ui;
    login->UiTag = "options";
    KoBackEnd::Instance().StartTask(login);
    EXPECT_EQ(CallCount(HlvLumo, "presentSignIn"), 1u);
    StepBackEnd();
    EXPECT_FALSE(login->IsComplete());
    SdkUser("u2", true);
    TokenAnswer("tok-2");
    Notify("HLV_LUMO_USER_DID_LOGIN");
    ASSERT_NE(login->Result(), nullptr);
    EXPECT_FALSE(login->Result()->IsError());
    StepBackEnd();
    EXPECT_EQ(KoBackEnd::Instance().TaskCount(), 0u);
    EXPECT_EQ(Login().LumoUserData()->CurrentLumoId, "u2");
}

// The sign-in screen closed without a login: the tracker raises no change
// event, so the UI login ends on the cancel itself, as a failure. Waiting
// for the next change would keep the caller's button off and then report the
// old user as a new login.
TEST_F(KoBgTaskHlvTest, ACancelledUiLoginEndsAsACancelledLogin) {
    LogInAtStartUp();
    int changes = 0;
    const int listener = Login().AddLumoLoginStatusChange([&changes](KoHlvSdkLogin&) { ++changes; });
    auto login = std::make_shared<KoBgTaskHlvLogin>();
    login->LoginType = KoHlvSdkLogin::LoginType::Ui;
    KoBackEnd::Instance().StartTask(login);
    Notify("HLV_LUMO_SIGN_IN_CANCELLED");
    EXPECT_EQ(changes, 0) << "a cancel raises no change event";
    EXPECT_FALSE(Login().CheckState(LumoState::LoggingIn));
    ASSERT_NE(login->Result(), nullptr);
    EXPECT_EQ(login->Result()->ToString(), "HLV Login Error : Lumo login cancelled");
    StepBackEnd();
    EXPECT_TRUE(login->IsComplete());
    EXPECT_EQ(KoBackEnd::Instance().TaskCount(), 0u);
    // A later change leaves the outcome alone.
    Sdk().GetNewLumoToken();
    EXPECT_TRUE(login->Result()->IsError());
    Login().RemoveLumoLoginStatusChange(listener);
}

// The start-up login is the SDK's own: a cancelled sign-in screen is not its end.
TEST_F(KoBgTaskHlvTest, ACancelledSignInScreenDoesNotEndTheStartUpLogin) {
    const std::shared_ptr<KoBgTaskHlvLogin> startUp = Sdk().FrontEndLoginTask();
    KoBackEnd::Instance().StartTask(startUp);
    Notify("HLV_LUMO_SIGN_IN_CANCELLED");
    StepBackEnd();
    EXPECT_EQ(startUp->Result(), nullptr);
    EXPECT_FALSE(startUp->IsComplete());
}

TEST_F(KoBgTaskHlvTest, ALoginErrorEndsTheLoginTaskWithItsMessage) {
    const std::shared_ptr<KoBgTaskHlvLogin> startUp = Sdk().FrontEndLoginTask();
    KoBackEnd::Instance().StartTask(startUp);
    Notify("HLV_LUMO_USER_LOGIN_ERROR");
    ASSERT_NE(startUp->Result(), nullptr);
    EXPECT_EQ(startUp->Result()->ErrorMessage(), "Lumo login error");
    EXPECT_EQ(startUp->Result()->ToString(), "HLV Login Error : Lumo login error");
}

TEST_F(KoBgTaskHlvTest, ALogoutEndsOnTheNextUsersLoginNotOnTheLogoutItself) {
    LogInAtStartUp();
    auto logout = std::make_shared<KoBgTaskHlvLogout>();
    KoBackEnd::Instance().StartTask(logout);
    EXPECT_EQ(CallCount(HlvLumo, "logoutCurrentUser"), 1u);
    Notify("HLV_LUMO_USER_DID_LOGOUT");
    StepBackEnd();
    EXPECT_EQ(logout->Result(), nullptr);
    EXPECT_EQ(KoBackEnd::Instance().TaskCount(), 1u);

    SdkUser("guest-7");
    TokenAnswer("tok-g");
    Notify("HLV_LUMO_USER_DID_LOGIN");
    ASSERT_NE(logout->Result(), nullptr);
    EXPECT_FALSE(logout->Result()->IsError());
    StepBackEnd();
    EXPECT_EQ(KoBackEnd::Instance().TaskCount(), 0u);
}

TEST_F(KoBgTaskHlvTest, AProfileRequestWithoutALoginFailsAndOpensNothing) {
    const auto profile = Sdk().PresentProfile(std::nullopt, nullptr);
    ASSERT_NE(profile->Result(), nullptr);
    EXPECT_EQ(profile->Result()->ErrorMessage(),
              "Attempt to present the current user profile, but no user is logged in");
    EXPECT_EQ(CallCount(HlvLumo, "presentProfile"), 0u);
    EXPECT_EQ(KoBackEnd::Instance().TaskCount(), 0u);
}

TEST_F(KoBgTaskHlvTest, TheProfileTaskWaitsForTheAccountSwitchToEnd) {
    LogInAtStartUp();
    int completed = 0;
    const auto profile = Sdk().PresentProfile(std::string("options"), [&completed](KoBackgroundTask&) { ++completed; });
    ASSERT_EQ(CallCount(HlvLumo, "presentProfileWithOrigin"), 1u);
    EXPECT_EQ(layer.CallsTo(HlvLumo, "presentProfileWithOrigin")[0].args.at(0).AsString(), "options");
    EXPECT_EQ(profile->State(), KoBackgroundTask::TaskState::Active);

    Notify("HLV_LUMO_USER_DID_LOGOUT");
    Notify("HLV_LUMO_PROFILE_SUCCEEDED");
    EXPECT_EQ(profile->Result(), nullptr);
    EXPECT_TRUE(Logged("KoBgTaskHlvProfile - Logged out but not logged back in yet"));
    SdkUser("u3", true);
    TokenAnswer("tok-3");
    Notify("HLV_LUMO_USER_DID_LOGIN");
    ASSERT_NE(profile->Result(), nullptr);
    EXPECT_FALSE(profile->Result()->IsError());
    EXPECT_FALSE(profile->IsListening());
    StepBackEnd();
    EXPECT_EQ(completed, 1);
}

TEST_F(KoBgTaskHlvTest, AFailedProfileScreenCarriesTheSdkText) {
    LogInAtStartUp();
    const auto profile = Sdk().PresentProfile(std::nullopt, nullptr);
    EXPECT_EQ(CallCount(HlvLumo, "presentProfile"), 1u);
    Notify("HLV_LUMO_PROFILE_FAILED_WITH_ERROR", "network down");
    ASSERT_NE(profile->Result(), nullptr);
    EXPECT_EQ(profile->Result()->ErrorMessage(), "network down");
}

// The task's handlers point at it: whichever native call fails while they
// are added or removed, none is left behind for a notification to reach
// after the task is gone.
TEST_F(KoBgTaskHlvTest, AFailedNativeObserverCallLeavesNoHandlerOfAGoneProfileTask) {
    using native::javaclass::NotificationCenterEngineWrapper;
    LogInAtStartUp();
    // The second name of the task that the native side is told of fails to register.
    layer.PushReply(NotificationCenterEngineWrapper, "AddObserver", native::NativeValue::Void());
    layer.FailNext(NotificationCenterEngineWrapper, "AddObserver", "observer table full");
    EXPECT_THROW(Sdk().PresentProfile(std::nullopt, nullptr), std::exception);
    for (const char* name : KoBgTaskHlvProfile::Notifications) Notify(name, "late");

    // The first name the task gives up fails to unregister when the screen ends.
    std::weak_ptr<KoBgTaskHlvProfile> gone;
    {
        const auto profile = Sdk().PresentProfile(std::nullopt, nullptr);
        gone = profile;
        layer.FailNext(NotificationCenterEngineWrapper, "RemoveObserver", "observer table locked");
        Notify("HLV_LUMO_PROFILE_SUCCEEDED");
        ASSERT_NE(profile->Result(), nullptr);
        StepBackEnd();
    }
    ASSERT_TRUE(gone.expired());
    for (const char* name : KoBgTaskHlvProfile::Notifications) Notify(name, "late");
}

}  // namespace
