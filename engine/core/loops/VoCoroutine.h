#pragma once
// The three kinds of loop body, the one type that carries any of them, and
// the generator behind coroutine bodies.
//
// A coroutine body is a callable returning VoCoroutineSequence; each call makes
// a fresh sequence. `co_yield` hands one instruction to the loop per resumption:
//
//     VoCoroutine body = []() -> VoCoroutineSequence {
//         co_yield VoYield::WaitForSeconds(1.0f);
//         co_yield VoYield::Stop();
//     };
//
// Every API that takes a body takes a VoLoopBody, so a lambda of any of the
// three shapes is passed as it is and moved, never copied, down to the loop.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <variant>

class VoYieldInstruction;
class VoCoroutineSequence;

using VoUpdateLoop = std::function<VoYieldInstruction*()>;
using VoSwitchLoop = std::function<VoYieldInstruction*(int32_t caseNumber)>;
using VoCoroutine = std::function<VoCoroutineSequence()>;

// Alternatives in the order of VoLoopBodyKind (index + 1).
using VoLoopBody = std::variant<VoUpdateLoop, VoSwitchLoop, VoCoroutine>;
enum class VoLoopBodyKind : uint8_t { None, Update, Switch, Coroutine };

inline VoLoopBodyKind VoLoopBodyKindOf(const VoLoopBody& body) noexcept {
    return static_cast<VoLoopBodyKind>(body.index() + 1);
}
// False for an empty callable of any kind.
inline bool VoHasLoopBody(const VoLoopBody& body) noexcept {
    return std::visit([](const auto& callable) { return static_cast<bool>(callable); }, body);
}

class VoCoroutineSequence {
public:
    struct promise_type {
        VoYieldInstruction* _current = nullptr;
        std::exception_ptr _exception;

        VoCoroutineSequence get_return_object() noexcept {
            return VoCoroutineSequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        template <class U>
            requires std::convertible_to<U, VoYieldInstruction*> std::suspend_always yield_value(U&& instruction)
        noexcept {
            _current = static_cast<VoYieldInstruction*>(std::forward<U>(instruction));
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { _exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    VoCoroutineSequence() noexcept = default;
    VoCoroutineSequence(VoCoroutineSequence&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    VoCoroutineSequence& operator=(VoCoroutineSequence&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    VoCoroutineSequence(const VoCoroutineSequence&) = delete;
    VoCoroutineSequence& operator=(const VoCoroutineSequence&) = delete;
    ~VoCoroutineSequence() { Reset(); }

    explicit operator bool() const noexcept { return static_cast<bool>(_handle); }
    const void* Address() const noexcept { return _handle ? _handle.address() : nullptr; }

    // Runs the body to its next co_yield. False once it has ended (or when
    // there is none); an exception the body threw is kept for TakeException.
    // Works on a copy of the handle: the owner may move this object elsewhere
    // while the body runs.
    bool MoveNext() {
        Handle handle = _handle;
        if (!handle || handle.done()) {
            return false;
        }
        handle.promise()._current = nullptr;
        handle.resume();
        return !handle.done();
    }
    // The instruction of the last co_yield; the sequence gives up its hold on it.
    VoYieldInstruction* TakeCurrent() noexcept {
        return _handle ? std::exchange(_handle.promise()._current, nullptr) : nullptr;
    }
    std::exception_ptr TakeException() noexcept {
        return _handle ? std::exchange(_handle.promise()._exception, nullptr) : nullptr;
    }
    void Reset() noexcept {
        if (_handle) {
            std::exchange(_handle, {}).destroy();
        }
    }

private:
    explicit VoCoroutineSequence(Handle handle) noexcept : _handle(handle) {}
    Handle _handle;
};
