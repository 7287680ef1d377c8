/*
 * Completes background tasks from what the social login reports: status changes of the tracker,
 * named notifications and the callback of a logout. Login and logout share one status listener
 * that turns an id or an error into the task's result; the logout starts it after the SDK's logout
 * has succeeded. The profile task collects notifications into flags and a held result, and
 * finishes when both allow it. The registered handlers hold plain pointers to their task, so they
 * have to be removed before it is destroyed.
 */
#include "game/backend/KoBgTaskHlv.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/core/base/VoDebug.h"
#include "game/backend/KoHlvSdk.h"

namespace {

// Looked up at each call because the tracker can be replaced; SdkLogin must be set.
KoHlvSdkLogin& Tracker() { return *KoHlvSdk::Instance().SdkLogin; }

void LogWithPrefix(const char* prefix, const std::string& message, const std::string& notification) {
    std::string line = std::string(prefix) + message;
    if (!notification.empty()) line += "  notification = " + notification;
    // The text is an argument, not the format, so braces inside a notification print unchanged.
    VoDebug::LogProd("{0}", line);
}

}  // namespace

std::string KoBgTaskHlvLoginResult::ToString() const {
    if (IsError()) return "HLV Login Error : " + ErrorMessage().value_or(std::string());
    return "HLV Login Status : Done";
}

// -- the shared listener ---------------------------------------------------------

KoBgTaskHlvStatusListener::~KoBgTaskHlvStatusListener() { StopListening(); }

void KoBgTaskHlvStatusListener::Listen(KoBackgroundTask& task) {
    // 0 stands for not listening, -1 for a registration under way, a positive number for a
    // registered listener; a second Listen is ignored.
    if (_listenerId != 0) return;
    KoBackgroundTask* target = &task;
    // The id is stored before a pending change can arrive through the call.
    _listenerId = -1;
    _tracker = &Tracker();
    const int id = Tracker().AddLumoLoginStatusChange(
        [this, target](KoHlvSdkLogin& login) { OnLoginStatusChanged(*target, login); });
    if (_listenerId == -1) _listenerId = id;
}

void KoBgTaskHlvStatusListener::StopListening() {
    if (_listenerId <= 0) {
        _listenerId = 0;
        return;
    }
    // The id is cleared first, so a repeated stop, such as the destructor's after
    // StopTaskInternal, finds nothing to remove.
    const int id = std::exchange(_listenerId, 0);
    // An id counts only within the tracker that issued it; in a replacement the same number could
    // be someone else's listener.
    if (_tracker == &Tracker()) Tracker().RemoveLumoLoginStatusChange(id);
}

void KoBgTaskHlvStatusListener::OnLoginStatusChanged(KoBackgroundTask& task, KoHlvSdkLogin& login) {
    if (task.Result() != nullptr) return;
    // An id wins over an error; with neither the task goes on waiting for the next change.
    if (login.HasLumoId()) {
        task.SetResult(std::make_shared<KoBgTaskHlvLoginResult>());
    } else if (login.HasLumoError()) {
        task.SetResult(
            std::make_shared<KoBgTaskHlvLoginResult>(std::make_exception_ptr(std::runtime_error("Lumo login error"))));
    }
}

// -- login ----------------------------------------------------------------------

KoBgTaskHlvLogin::KoBgTaskHlvLogin(std::shared_ptr<KoBackgroundTaskResult> result) {
    SummaryString = "HLV SDK Login";
    if (result) {
        // Logged before the move below empties the pointer.
        Log("Using completed login result : " + result->ToString());
        SetResult(std::move(result));
    } else {
        Listen(*this);
    }
}

KoBgTaskHlvLogin::~KoBgTaskHlvLogin() {
    // The handler points at this task: it goes with it.
    try {
        // The removal can throw, and an exception leaving a destructor would end the program. The
        // status listener is removed afterwards by its own base-class destructor.
        StopListeningForCancel();
    } catch (const std::exception& error) {
        VoDebug::LogException(&error);
    }
}

void KoBgTaskHlvLogin::StartTaskInternal() {
    if (Result() == nullptr) {
        // Registered before Login, so a cancel raised during that call is heard.
        if (LoginType == KoHlvSdkLogin::LoginType::Ui) ListenForCancel();
        Tracker().Login(LoginType, UiTag);
    }
    KoBackgroundTask::StartTaskInternal();
}

void KoBgTaskHlvLogin::StopTaskInternal() {
    StopListening();
    StopListeningForCancel();
    KoBackgroundTask::StopTaskInternal();
}

void KoBgTaskHlvLogin::ListenForCancel() {
    KoHlvSdk::AddNotificationObserver(
        Name, NotificationHandler(this, SignInCancelled, [this](const std::string& text) { OnSignInCancelled(text); }),
        SignInCancelled);
    _listeningForCancel = true;
}

void KoBgTaskHlvLogin::StopListeningForCancel() {
    if (!_listeningForCancel) return;
    _listeningForCancel = false;
    // The handler is named by the same task and notification as in ListenForCancel; no function is
    // passed for the removal.
    KoHlvSdk::RemoveNotificationObserver(Name, NotificationHandler(this, SignInCancelled, nullptr), SignInCancelled);
}

void KoBgTaskHlvLogin::OnSignInCancelled(const std::string& notification) {
    Log(SignInCancelled, notification);
    if (Result() != nullptr) return;
    SetResult(
        std::make_shared<KoBgTaskHlvLoginResult>(std::make_exception_ptr(std::runtime_error("Lumo login cancelled"))));
}

void KoBgTaskHlvLogin::Log(const std::string& message, const std::string& notification) {
    LogWithPrefix("KoBgTaskHlvLogin - ", message, notification);
}

// -- logout ---------------------------------------------------------------------

KoBgTaskHlvLogout::KoBgTaskHlvLogout() : _alive(std::make_shared<KoBgTaskHlvLogout*>(this)) {
    SummaryString = "Logout Player from Lumo";
}

KoBgTaskHlvLogout::~KoBgTaskHlvLogout() = default;

void KoBgTaskHlvLogout::StartTaskInternal() {
    KoBackgroundTask::StartTaskInternal();
    // Held weakly: a shared copy in the callback would keep the marker alive after the task and
    // defeat the check.
    std::weak_ptr<KoBgTaskHlvLogout*> alive = _alive;
    Tracker().Logout([alive](std::exception_ptr error) {
        if (const auto self = alive.lock()) (*self)->OnLogoutComplete(std::move(error));
    });
}

void KoBgTaskHlvLogout::OnLogoutComplete(std::exception_ptr error) {
    if (error) {
        SetResult(std::make_shared<KoBackgroundTaskResult>(std::move(error)));
        return;
    }
    // Listening starts here because an earlier status change could still find the old user's id
    // and complete the logout too soon.
    Listen(*this);
}

void KoBgTaskHlvLogout::StopTaskInternal() {
    StopListening();
    KoBackgroundTask::StopTaskInternal();
}

// -- profile --------------------------------------------------------------------

KoBgTaskHlvProfile::KoBgTaskHlvProfile(std::shared_ptr<KoBackgroundTaskResult> result)
    : KoBackgroundTask(std::move(result)) {
    SummaryString = "HLV User Profile UI monitor";
    AddListeners();
}

KoBgTaskHlvProfile::~KoBgTaskHlvProfile() {
    // The handlers point at this task: they go with it.
    if (_listening) {
        try {
            RemoveListeners();
        } catch (const std::exception& error) {
            VoDebug::LogException(&error);
        }
    }
}

void KoBgTaskHlvProfile::AddListeners() {
    Log("Adding notification listeners");
    try {
        for (const char* name : Notifications) {
            KoHlvSdk::AddNotificationObserver(
                Name,
                NotificationHandler(this, name, [this, name](const std::string& text) { OnNotification(name, text); }),
                name);
        }
    } catch (...) {
        // The task is not made: the handlers added so far must not outlive it.
        try {
            RemoveListeners();
        } catch (const std::exception& error) {
            VoDebug::LogException(&error);
        }
        // Rethrows the failure of the add, not one met during the clean-up, which was logged
        // above.
        throw;
    }
    _listening = true;
}

void KoBgTaskHlvProfile::RemoveListeners() {
    Log("Removing notification listeners");
    // Cleared before the work, so the destructor does not repeat a removal that failed.
    _listening = false;
    // Every handler goes, also when the native side fails for one name (the
    // centre drops the handler before it tells the native side); the first
    // failure is passed on after.
    std::exception_ptr failure;
    for (const char* name : Notifications) {
        try {
            KoHlvSdk::RemoveNotificationObserver(Name, NotificationHandler(this, name, nullptr), name);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void KoBgTaskHlvProfile::OnNotification(const std::string& name, const std::string& notification) {
    Log(name, notification);
    if (name == "HLV_LUMO_PROFILE_FAILED_WITH_ERROR") {
        _result = KoBackgroundTaskResult::Failure(notification);
    } else if (name == "HLV_LUMO_PROFILE_SUCCEEDED" || name == "HLV_LUMO_PROFILE_CANCELLED") {
        // Closing the screen by cancelling is a normal end, not a failure.
        _result = KoBackgroundTaskResult::Success();
    } else if (name == "HLV_LUMO_USER_DID_LOGOUT") {
        LoggedOut = true;
    } else if (name == "HLV_LUMO_USER_DID_LOGIN") {
        _loggedIn = true;
    }
    CheckForCompletion();
}

void KoBgTaskHlvProfile::CheckForCompletion() {
    // Example: a logout followed by a succeeded profile leaves the result held; the login that
    // follows sets _loggedIn and completes the task. The flags are not cleared, so login and
    // logout may come in either order.
    if (LoggedOut && !_loggedIn) {
        Log("Logged out but not logged back in yet");
        return;
    }
    if (_result == nullptr) {
        Log("Waiting for profile display completion");
        return;
    }
    Log("Profile display complete");
    // Set before the removal, which can rethrow a native failure.
    SetResult(_result);
    RemoveListeners();
}

void KoBgTaskHlvProfile::Log(const std::string& message, const std::string& notification) {
    LogWithPrefix("KoBgTaskHlvProfile - ", message, notification);
}
