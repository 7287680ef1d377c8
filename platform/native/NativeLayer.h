#pragma once
// The in-process stand-in of the SDKs' native layer. Bindings reach it only
// through NativeClass (NativeBridge.h); tests drive it here: what each static
// method answers, which call fails, what the native side posts, and what was
// called with which arguments.
//
//   native::NativeLayer& layer = native::NativeLayer::Instance();
//   layer.Reset();
//   layer.PushReply(native::javaclass::HlvLumo, "currentLumoId", native::NativeValue::String("u1"));
//   layer.FailNext(native::javaclass::HlvPurchase, "beginPurchase", "billing gone");
//   layer.SetReply(native::javaclass::HlvLumo, "presentSignIn",
//                  native::NativeLayer::Notify("HLV_LUMO_SIGN_IN_SUCCEEDED", ""));
//   layer.SetReply(native::javaclass::CustomLumoSocialStatics, "LumoUsersManagerFetchAccessToken",
//                  native::NativeLayer::SocialAnswer({"token-1", ""}));
//   ... run the game ...
//   layer.CallsTo(native::javaclass::HlvLumo, "presentSignIn").size();
//
// An answer is chosen in this order: the next scripted step of the method
// (PushReply, FailNext; each used once), the method's standing reply
// (SetReply), the stand-in's own behaviour (below), the zero value of the
// result type. A scripted value of another type than the method's result
// fails the call with ClassCastException.
//
// Once StartStore ran, the billing class answers as the phone's store does
// (NativeStore.h).
//
// Its own behaviour: the reporting module's log calls are appended to the
// event record file when one is set (a boolean result answers whether it was
// written); device facts answer hlvUDID, availableDiskSpace and
// getFileSystemFreeStorageBytes (both the free storage), getAppstoreName,
// isInitialized, isLumoInitialized, LumoSocialIsInitialized and the
// internet checks (an alert is counted when one is asked for while
// offline); the publisher settings answer the hlvSettings reads (the caller's
// default when a key is not set); the social settings answer
// LumoSettingsGetSetting and take LumoSettingsSetSetting; once
// StartSocialGuest ran, the social SDK answers for its guest (below); the notification
// runner and wrapper keep the handler object's name and the observed names;
// scheduleNotification answers the id it replaces (or a new one).
//
// Messages. Notifications are queued by PostNotification (a JSON object with
// "name" and "arg") and delivered during FlushNotificationQueue to the
// handler object named by setEngineMessageHandlerObjectName, method
// "HandleNativeMessage", when their name is observed at that time (others
// are dropped and listed in DroppedNotifications); raw texts
// (QueueRawNotification) are delivered as they are. Engine messages
// (SendEngineMessage, SocialAnswer) go to their object and method during
// FlushMessageQueue or DeliverEngineMessages. Delivery runs on the thread
// that flushes, through the sink the binding installs; without a sink or a
// handler name the queue waits. Posting is allowed from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/NativeCatalogue.h"
#include "platform/native/NativeStore.h"
#include "platform/native/NativeValue.h"

namespace native {

// Where a social SDK call wants its reply: the three texts it passed together.
struct NativeReplyAddress {
    std::string objectName;
    std::string handler;
    std::string requestId;
};

struct NativeCall {
    std::uint64_t sequence = 0;
    std::string className;
    std::string method;
    NativeArgs args;
    NativeType resultType = NativeType::Void;
    // The call raised a scripted failure.
    bool failed = false;

    // The first argument "LumoSocialManager" followed by two more texts.
    std::optional<NativeReplyAddress> ReplyAddress() const;
    // "Class.method(args)" for test messages.
    std::string ToString() const;
};

class NativeLayer;
using NativeResponder = std::function<NativeValue(const NativeCall& call, NativeLayer& layer)>;

// One scripted answer: a value, a responder that computes it (and may post
// messages), or a failure.
class NativeReply {
public:
    NativeReply(NativeValue value);  // NOLINT: a value is the usual answer
    static NativeReply With(NativeResponder responder);
    static NativeReply Fail(std::string message, std::string exceptionClass = "java.lang.RuntimeException");

private:
    friend class NativeLayer;
    NativeReply() = default;
    std::optional<NativeValue> _value;
    NativeResponder _responder;
    std::optional<std::string> _failure;
    std::string _exceptionClass;
};

struct NativeDeviceFacts {
    std::string deviceId = "3f1c0b6e-5a2d-4e8f-9b71-0c4d2e6a8f13";
    std::int64_t availableDiskSpace = 8LL * 1024 * 1024 * 1024;
    std::string appstoreName = "GooglePlay";
    bool sdkInitialized = true;
    bool lumoInitialized = true;
    bool internetReachable = true;
};

struct NativeMessage {
    std::string objectName;
    std::string method;
    std::string text;
    bool operator==(const NativeMessage&) const = default;
};

// Delivers one message to a method of a named scene object; main thread.
using NativeMessageSink = std::function<void(const NativeMessage& message)>;

// Told what went wrong with a file of the stand-in while the game runs;
// called with no lock of the stand-in held.
using NativeProblemSink = std::function<void(const std::string& problem)>;

class NativeLayer {
public:
    static NativeLayer& Instance();

    NativeLayer();
    ~NativeLayer();
    NativeLayer(const NativeLayer&) = delete;
    NativeLayer& operator=(const NativeLayer&) = delete;

    // Back to the start: no script, log, messages, observers, settings or sink;
    // default facts.
    void Reset();

    // The bridge: one static call. Throws NativeError as the native side would.
    NativeValue Invoke(std::string_view className, std::string_view method, NativeType result, NativeArgs args);
    // A class of the catalogue, or one whose static fields a test set (the
    // app's own resource classes).
    bool HasClass(std::string_view className) const;
    // A static field a test set; NoSuchFieldError otherwise.
    NativeValue ReadStaticField(std::string_view className, std::string_view field, NativeType type);
    void SetStaticField(std::string_view className, std::string_view field, NativeValue value);

    // Script.
    void PushReply(std::string_view className, std::string_view method, NativeReply reply);
    void FailNext(std::string_view className, std::string_view method, std::string message);
    void SetReply(std::string_view className, std::string_view method, NativeReply reply);
    void ClearScript();
    // Responders for the usual native answers; each answers the zero value.
    static NativeReply Notify(std::string name, std::string arg);
    static NativeReply SocialAnswer(std::vector<std::string> fields);

    // Call log, in call order.
    std::vector<NativeCall> Calls() const;
    std::vector<NativeCall> CallsTo(std::string_view className, std::string_view method) const;
    void ClearCalls();
    // The call log, Delivered and DroppedNotifications keep only their latest
    // `limit` entries (0: none); none keeps all, as after Reset. A long-running
    // process that reads none of them bounds them.
    void SetLogLimit(std::optional<std::size_t> limit);

    NativeDeviceFacts Facts() const;
    void SetFacts(NativeDeviceFacts facts);
    // The reporting module's event queue on disk: each of its "log..." calls
    // (events, placements) is appended to this file as one JSON line,
    // {"method":..., "args":[...]}; none keeps no file. A file that a line
    // would take past `limitBytes` is moved to the path + ".1" first, so the
    // two hold the latest events in at most about twice the limit.
    static constexpr std::uintmax_t DefaultEventRecordBytes = 4u * 1024u * 1024u;
    void SetEventRecordFile(std::optional<std::string> path, std::uintmax_t limitBytes = DefaultEventRecordBytes);
    // Told when an event cannot be written, with the system's reason and the
    // file: the first failure, and the first after each write that went through.
    void SetEventRecordProblemSink(NativeProblemSink sink);
    int AlertsShown() const;
    // The phone's billing service from now on (NativeStore.h): it sells what
    // the catalogue describes and keeps its open purchases in `stateFile`,
    // read here; `problem` says what was wrong with that file, and onProblem
    // hears of a flush of its folder that failed after a purchase was written.
    void StartStore(const std::string& stateFile, NativeStoreCatalogue catalogue, std::string& problem,
                    NativeStoreProblemSink onProblem = {});

    void SetPublisherSetting(const std::string& key, NativeValue value);
    void SetSocialSetting(const std::string& key, std::optional<std::string> value);
    std::optional<std::string> SocialSetting(const std::string& key) const;

    // The social SDK as a phone's SDK starts without a signed-in account: it
    // logs in by itself the guest kept in `stateFile` (NativeSocialGuest.h;
    // made there the first time) and posts HLV_LUMO_USER_DID_LOGIN. From then
    // on the social module answers for that guest: currentLumoId, not
    // authenticated, a guest, no previous user; fetchCurrentAppDataKey posts
    // LUMO_ADK_DELEGATE_FETCH_CURRENT_SUCCEEDED with its key and
    // LumoUsersManagerFetchAccessToken replies with its token; having no UI,
    // presentSignIn posts HLV_LUMO_SIGN_IN_CANCELLED and presentProfile
    // HLV_LUMO_PROFILE_CANCELLED; logoutCurrentUser posts
    // HLV_LUMO_USER_DID_LOGOUT, and the same guest is logged in again.
    // Answers the guest id; `problem` says what was wrong with the file.
    std::string StartSocialGuest(const std::string& stateFile, std::string& problem);

    // Messages.
    void SetMessageSink(NativeMessageSink sink);
    void PostNotification(const std::string& name, const std::string& arg);
    // arg is the text of a JSON object, sent as an object.
    void PostNotificationObject(const std::string& name, const std::string& argObjectJson);
    void QueueRawNotification(std::string text);
    void SendEngineMessage(std::string objectName, std::string method, std::string text);
    // The request id and the fields joined by "|", to the call's reply address.
    // False when the call carries none.
    bool ReplyToSocialCall(const NativeCall& call, const std::vector<std::string>& fields);
    // Delivers the queued engine messages now; how many went out.
    std::size_t DeliverEngineMessages();

    std::string MessageHandlerObjectName() const;
    std::vector<std::string> ObservedNotifications() const;
    bool IsObserved(const std::string& name) const;
    std::vector<NativeMessage> Delivered() const;
    std::vector<std::string> DroppedNotifications() const;
    std::size_t PendingNotificationCount() const;
    std::size_t PendingEngineMessageCount() const;

    // Class handles open now (NativeClass).
    std::size_t OpenHandleCount() const;
    void HandleOpened();
    void HandleReleased();

    struct State;

private:
    NativeValue Builtin(const NativeCall& call);
    // The started social guest's answer to the call, when it has one.
    std::optional<NativeValue> SocialGuestAnswer(const NativeCall& call);
    bool FlushNotifications();
    std::size_t FlushEngineMessages();

    mutable std::mutex _mutex;
    std::unique_ptr<State> _state;
};

}  // namespace native
