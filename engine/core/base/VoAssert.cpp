/*
 * Turns failed checks into one message and hands it to an optional hook. Checks reach AssertFailed
 * through the Fail helpers, which choose between the default text and the caller's. AssertFailed
 * counts the failure for the current thread, formats the text, adds the context and calls the hook
 * if one is set. The hook is shared by all threads behind a mutex, while the failure count is kept
 * per thread.
 */
#include "engine/core/base/VoAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoDiagnosticCounts.h"
#include "engine/core/base/VoStringExtensions.h"

namespace {

struct FailureHook {
    std::mutex mutex;
    std::function<void(const std::string&)> hook;
};

FailureHook& Hook() {
    static FailureHook hook;
    return hook;
}

thread_local std::uint64_t t_failures = 0;

// The view returned points either into arg or into storage, so both must outlive it. Only a value
// that is not already a text fills storage, which spares a copy for plain texts.
std::string_view TextOf(const VoArg& arg, std::string& storage) {
    if (arg.GetKind() == VoArg::Kind::Text) return arg.GetText();
    storage = arg.ToString();
    return storage;
}

}  // namespace

VoAssert::DoubleWrapper& VoAssert::Wrap(double value) noexcept {
    static DoubleWrapper numberWrapper;
    return numberWrapper.Set(value);
}

void VoAssert::SetFailureHook(std::function<void(const std::string&)> hook) {
    FailureHook& state = Hook();
    std::lock_guard lock(state.mutex);
    state.hook = std::move(hook);
}

bool VoAssert::StartsWith(const VoArg& value, const VoArg& prefix, VoArg message, VoArg a0, VoArg a1, VoArg a2,
                          VoArg context) {
    bool passed = false;
    if (!value.IsNull() && !prefix.IsNull()) {
        // Each side needs its own storage because both views are alive during the comparison. An
        // empty prefix matches every present text.
        std::string valueStorage;
        std::string prefixStorage;
        passed = TextOf(value, valueStorage).starts_with(TextOf(prefix, prefixStorage));
    }
    if (!passed) {
        FailValues("Expected string \"{0}\" to start with \"{1}\"", value, prefix, a2, message, a0, a1, a2, context);
    }
    return passed;
}

bool VoAssert::EndsWith(const VoArg& value, const VoArg& suffix, VoArg message, VoArg a0, VoArg a1, VoArg a2,
                        VoArg context) {
    bool passed = false;
    if (!value.IsNull() && !suffix.IsNull()) {
        std::string valueStorage;
        std::string suffixStorage;
        passed = TextOf(value, valueStorage).ends_with(TextOf(suffix, suffixStorage));
    }
    if (!passed) {
        FailValues("Expected string \"{0}\" to end with \"{1}\"", value, suffix, a2, message, a0, a1, a2, context);
    }
    return passed;
}

// The count only grows and covers the calling thread alone, so compare readings taken before and
// after the work of interest.
std::uint64_t VoDiagnosticCounts::AssertFailuresOnThisThread() noexcept { return t_failures; }

bool VoAssert::Approximately(float a, float b) noexcept {
    constexpr float kSmallest = std::numeric_limits<float>::denorm_min() * 8.0f;
    // The tolerance is a millionth of the larger magnitude: 1000000 and 1000000.5 differ by 0.5,
    // under the limit of 1, and count as equal. The floor of eight denormal steps keeps the limit
    // above zero, or the strict comparison would reject 0 against 0.
    return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), kSmallest);
}

void VoAssert::AssertFailed(const VoArg& format, const VoArg& a0, const VoArg& a1, const VoArg& a2,
                            const VoArg& context) {
    ++t_failures;
    std::string f = VoDebug::ParamToString(format);
    std::string message;
    // The text "{0}" decides the layout. A format that holds it gets its arguments filled in;
    // otherwise they are appended, so "Bad state" with 4 and 7 becomes "Bad state, 4, 7".
    if (f.find("{0}") != std::string::npos) {
        message = "Assertion Failed: " + VoStringExtensions::FormatSafe(f, a0, a1, a2);
    } else {
        // An argument is written when it or a later one was given, so each value keeps its
        // position even if an earlier one was left out.
        bool any0 = !a0.IsAbsent() || !a1.IsAbsent() || !a2.IsAbsent();
        bool any1 = !a1.IsAbsent() || !a2.IsAbsent();
        if (!format.IsAbsent() || any0) message = f;
        if (any0) message += ", " + VoDebug::ParamToString(a0);
        if (any1) message += ", " + VoDebug::ParamToString(a1);
        if (!a2.IsAbsent()) message += ", " + VoDebug::ParamToString(a2);
    }
    if (!context.IsNull()) message += " Context=" + VoDebug::ParamToString(context);

    // Shipped behaviour: the message is dropped. Tests may look at it.
    std::function<void(const std::string&)> hook;
    {
        // The hook is copied under the lock and called after its release. It may therefore call
        // SetFailureHook or fail a check itself without locking the same mutex twice.
        FailureHook& state = Hook();
        std::lock_guard lock(state.mutex);
        hook = state.hook;
    }
    if (hook) hook(message);
}

void VoAssert::FailWithDefault(const char* defaultMessage, const VoArg& message, const VoArg& a0, const VoArg& a1,
                               const VoArg& a2, const VoArg& context) {
    if (message.IsNull()) {
        AssertFailed(defaultMessage, a0, a1, a2, context);
    } else {
        AssertFailed(message, a0, a1, a2, context);
    }
}

void VoAssert::FailTyped(const std::string& defaultMessage, const VoArg& message, const VoArg& a0, const VoArg& a1,
                         const VoArg& a2, const VoArg& context) {
    if (message.IsNull()) {
        AssertFailed(defaultMessage, a0, a1, a2, context);
    } else {
        AssertFailed(message, a0, a1, a2, context);
    }
}

void VoAssert::FailValues(const char* defaultMessage, const VoArg& d0, const VoArg& d1, const VoArg& d2,
                          const VoArg& message, const VoArg& a0, const VoArg& a1, const VoArg& a2,
                          const VoArg& context) {
    // The default text gets the checked values d0..d2, and a0..a2 are then not used from here on;
    // a caller's message gets a0..a2 instead.
    if (message.IsNull()) {
        AssertFailed(defaultMessage, d0, d1, d2, context);
    } else {
        AssertFailed(message, a0, a1, a2, context);
    }
}

bool VoAssert::CheckNotNullOrEmpty(bool missing, bool missingOrEmpty, const VoArg& message, const VoArg& a0,
                                   const VoArg& a1, const VoArg& a2, const VoArg& context) {
    // The second flag alone decides the result; the first only picks the wording. Callers must set
    // both for a missing value.
    if (!missingOrEmpty) return true;
    FailWithDefault(missing ? "Expected value to not be null." : "Expected value to not be empty.", message, a0, a1, a2,
                    context);
    return false;
}
