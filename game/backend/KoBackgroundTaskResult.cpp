/*
 * Wraps an optional exception pointer as a task's outcome and turns it into text for logs and
 * callers.
 */
#include "game/backend/KoBackgroundTaskResult.h"

#include <stdexcept>

#include "engine/core/base/VoAssert.h"

KoBackgroundTaskResult::KoBackgroundTaskResult(std::exception_ptr exception) : _exception(std::move(exception)) {}

std::shared_ptr<KoBackgroundTaskResult> KoBackgroundTaskResult::Success() {
    return std::make_shared<KoBackgroundTaskResult>();
}

std::shared_ptr<KoBackgroundTaskResult> KoBackgroundTaskResult::Failure(const std::string& message) {
    // The message is wrapped in a runtime_error so that ErrorMessage can read it back through
    // what().
    return std::make_shared<KoBackgroundTaskResult>(std::make_exception_ptr(std::runtime_error(message)));
}

void KoBackgroundTaskResult::SetException(std::exception_ptr exception) {
    VoAssert::IsTrue(_exception == nullptr);
    _exception = std::move(exception);
}

std::optional<std::string> KoBackgroundTaskResult::ErrorMessage() const {
    if (_exception == nullptr) return std::nullopt;
    // An exception_ptr cannot be inspected directly; rethrowing it is how its message is reached.
    try {
        std::rethrow_exception(_exception);
    } catch (const std::exception& error) {
        return std::string(error.what());
    } catch (...) {
        // Reached when the stored object does not derive from std::exception and so has no message
        // to give.
        return std::string("Unknown exception");
    }
}

std::string KoBackgroundTaskResult::ToString() const {
    if (_exception == nullptr) return "Success";
    return "Error : " + ErrorMessage().value_or("");
}
