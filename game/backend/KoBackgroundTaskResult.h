#pragma once
// The outcome of a background task: a stored exception marks a failure and
// carries its message; no exception is a success.

#include <exception>
#include <memory>
#include <optional>
#include <string>

class KoBackgroundTaskResult {
public:
    explicit KoBackgroundTaskResult(std::exception_ptr exception = nullptr);
    virtual ~KoBackgroundTaskResult() = default;

    static std::shared_ptr<KoBackgroundTaskResult> Success();
    // A failure whose exception carries the message.
    static std::shared_ptr<KoBackgroundTaskResult> Failure(const std::string& message);

    // Asserts that none is set yet, then stores it.
    void SetException(std::exception_ptr exception);
    const std::exception_ptr& TaskException() const noexcept { return _exception; }
    bool IsError() const noexcept { return _exception != nullptr; }
    // None without an exception.
    std::optional<std::string> ErrorMessage() const;

    // "Error : " and the message, or "Success".
    virtual std::string ToString() const;

private:
    std::exception_ptr _exception;
};
