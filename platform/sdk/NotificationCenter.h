#pragma once
// The registry of native-notification observers: the one way the publisher
// SDK's notifications reach the game. The native side hears of a name when
// its first handler is added and when its last one goes; every message the
// native side delivers is parsed here and handed to the name's handlers in
// the order they were added.
//
//   NotificationCenter::Instance().AddObserver(
//       NotificationHandler::Bind<&KoAndroidStore::NOTIFICATION_PURCHASE_SUCCEEDED>(this),
//       hlvCommon::NOTIFICATION_PURCHASE_SUCCEEDED);
//   ...
//   NotificationCenter::Instance().RemoveObserver(
//       NotificationHandler::Bind<&KoAndroidStore::NOTIFICATION_PURCHASE_SUCCEEDED>(this),
//       hlvCommon::NOTIFICATION_PURCHASE_SUCCEEDED);
//
// Two handlers are equal when they call the same operation on the same
// receiver, so a handler is removed by building it again. Main thread only:
// no lock.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NotificationHandler {
public:
    using Callback = std::function<void(const std::string& arg)>;

    // A member operation of a receiver (taking the argument as a string).
    template <auto Method, class T>
    static NotificationHandler Bind(T* receiver) {
        return NotificationHandler(receiver, &OperationTag<Method>::id, std::string(),
                                   [receiver](const std::string& arg) { (receiver->*Method)(arg); });
    }
    // A free function; equal to another of the same function.
    explicit NotificationHandler(void (*function)(const std::string& arg));
    // An operation named by the caller: equal to another of the same receiver and name.
    NotificationHandler(const void* receiver, std::string operation, Callback callback);

    void operator()(const std::string& arg) const { _callback(arg); }
    bool operator==(const NotificationHandler& other) const noexcept;

private:
    template <auto Method>
    struct OperationTag {
        static inline const char id = 0;
    };
    NotificationHandler(const void* receiver, const void* operationTag, std::string operation, Callback callback);

    const void* _receiver = nullptr;
    const void* _operationTag = nullptr;
    void (*_function)(const std::string&) = nullptr;
    std::string _operation;
    Callback _callback;
};

// The handlers of one name, in the order added; one handler may stand twice.
class NotificationHandlerSet {
public:
    void AddHandler(NotificationHandler handler);
    // Removes the first equal handler, if any.
    void RemoveHandler(const NotificationHandler& handler);
    bool IsEmpty() const noexcept { return handlerList.empty(); }
    bool Contains(const NotificationHandler& handler) const;
    // Calls each handler in order. A handler that throws is logged and the
    // next one runs; a handler that changes this set ends this delivery
    // after itself.
    void Raise(const std::string& arg);
    const std::vector<NotificationHandler>& HandlerList() const noexcept { return handlerList; }

private:
    std::vector<NotificationHandler> handlerList;
    std::uint64_t _version = 0;
};

class NotificationCenter {
public:
    // Lifecycle notifications of the native layer.
    static constexpr const char* HLV_NOTIFICATION_APP_RESUME = "hlv_app_resume";
    static constexpr const char* HLV_NOTIFICATION_APP_PAUSE = "hlv_app_pause";
    static constexpr const char* HLV_NOTIFICATION_APP_STOP = "hlv_app_stop";

    static NotificationCenter& Instance();

    // The first handler of a name registers the name natively; a failure of
    // that call reaches the caller and nothing is added.
    void AddObserver(NotificationHandler handler, const std::string& notificationName);
    // Removing the last handler of a name unregisters it natively. A handler
    // that was never added: nothing happens.
    void RemoveObserver(const NotificationHandler& handler, const std::string& notificationName);
    bool HandlerSetHasObserver(const NotificationHandler& handler, const std::string& notificationName) const;

    // One message of the native side. Throws std::invalid_argument for a text
    // that is not a JSON object, a receipt that is not Base64, or an object
    // argument that never closes; no handler runs then.
    void HandleNativeMessage(const std::string& message);
    // The parse step: name is none when the message carries no notification.
    static void GetStringAndArg(const std::string& message, std::optional<std::string>& name, std::string& arg);

    // Forgets every entry without telling the native side (tests).
    void Clear() noexcept { _notifications_by_name.clear(); }

private:
    NotificationCenter() = default;
    // Shared, so a delivery keeps its set alive while a handler removes the name.
    std::map<std::string, std::shared_ptr<NotificationHandlerSet>> _notifications_by_name;
};
