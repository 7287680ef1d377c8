#pragma once
// Process services of the headless engine: the runtime's event for exceptions
// that nothing caught, and opening an address with the system (recorded, as
// the headless engine has no browser).

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Runtime {
public:
    using UnhandledExceptionHandler = std::function<void(const std::exception_ptr& exception)>;

    // Handlers run on the thread whose exception was not caught. Returns an id.
    static int SubscribeUnhandledException(UnhandledExceptionHandler handler);
    static void UnsubscribeUnhandledException(int id);
    static void RaiseUnhandledException(const std::exception_ptr& exception);
    // Runs a thread's body; an exception escaping it raises the event instead
    // of ending the process.
    static void RunThreadBody(const std::function<void()>& body);

    static void OpenURL(const std::string& url);
    static std::vector<std::string> OpenedURLs();

    // Drops the handlers and the opened addresses.
    static void Reset();
};

}  // namespace platform
