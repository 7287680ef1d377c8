#pragma once
// Background tasks around the social login, so the game's flows can wait for
// it like for any other work: one login, one logout (complete when the next
// user is known), and the time the SDK's profile screen is shown.
//
//   auto login = std::make_shared<KoBgTaskHlvLogin>();
//   login->LoginType = KoHlvSdkLogin::LoginType::Ui;
//   KoBackEnd::Instance().StartTask(login);

#include <memory>
#include <string>

#include "game/backend/KoBackgroundTask.h"
#include "game/backend/KoBackgroundTaskResult.h"
#include "game/backend/KoHlvSdkLogin.h"

class KoBgTaskHlvLoginResult : public KoBackgroundTaskResult {
public:
    explicit KoBgTaskHlvLoginResult(std::exception_ptr exception = nullptr) : KoBackgroundTaskResult(exception) {}
    std::string ToString() const override;
};

// The login-status listener that the login and logout tasks share.
class KoBgTaskHlvStatusListener {
protected:
    ~KoBgTaskHlvStatusListener();
    void Listen(KoBackgroundTask& task);
    void StopListening();

private:
    void OnLoginStatusChanged(KoBackgroundTask& task, KoHlvSdkLogin& login);
    int _listenerId = 0;
    // The tracker listened to; compared only, never followed once replaced.
    const KoHlvSdkLogin* _tracker = nullptr;
};

class KoBgTaskHlvLogin : public KoBackgroundTask, private KoBgTaskHlvStatusListener {
public:
    static constexpr const char* Name = "KoBgTaskHlvLogin";
    static constexpr const char* SignInCancelled = "HLV_LUMO_SIGN_IN_CANCELLED";

    // With a result the task is complete at once and never logs in; without
    // one it listens from now on, so a login that ends before the start
    // completes it.
    explicit KoBgTaskHlvLogin(std::shared_ptr<KoBackgroundTaskResult> result = nullptr);
    ~KoBgTaskHlvLogin() override;

    KoHlvSdkLogin::LoginType LoginType = KoHlvSdkLogin::LoginType::Restart;
    std::string UiTag = "Unknown";

    void StartTaskInternal() override;
    void StopTaskInternal() override;

    static void Log(const std::string& message, const std::string& notification = std::string());

private:
    // A sign-in through the UI ends when the player closes the SDK's screen
    // without signing in: that raises no change of the social login.
    void ListenForCancel();
    void StopListeningForCancel();
    void OnSignInCancelled(const std::string& notification);

    bool _listeningForCancel = false;
};

class KoBgTaskHlvLogout : public KoBackgroundTask, private KoBgTaskHlvStatusListener {
public:
    static constexpr const char* Name = "KoBgTaskHlvLogout";
    KoBgTaskHlvLogout();
    ~KoBgTaskHlvLogout() override;
    void StartTaskInternal() override;
    void StopTaskInternal() override;

private:
    void OnLogoutComplete(std::exception_ptr error);
    // Lets a logout completion after this task is gone do nothing.
    std::shared_ptr<KoBgTaskHlvLogout*> _alive;
};

class KoBgTaskHlvProfile : public KoBackgroundTask {
public:
    static constexpr const char* Name = "KoBgTaskHlvProfile";
    static constexpr const char* const Notifications[] = {"HLV_LUMO_PROFILE_FAILED_WITH_ERROR",
                                                          "HLV_LUMO_PROFILE_SUCCEEDED", "HLV_LUMO_PROFILE_CANCELLED",
                                                          "HLV_LUMO_USER_DID_LOGIN", "HLV_LUMO_USER_DID_LOGOUT"};

    explicit KoBgTaskHlvProfile(std::shared_ptr<KoBackgroundTaskResult> result = nullptr);
    ~KoBgTaskHlvProfile() override;

    bool LoggedOut = false;
    bool IsListening() const noexcept { return _listening; }

    static void Log(const std::string& message, const std::string& notification = std::string());

private:
    void OnNotification(const std::string& name, const std::string& notification);
    void CheckForCompletion();
    void AddListeners();
    void RemoveListeners();

    bool _loggedIn = false;
    std::shared_ptr<KoBackgroundTaskResult> _result;
    bool _listening = false;
};
