/*
 * Turns the one number that callers read and set into changes of separate stored parts, and moves
 * amounts between those parts as records go out and answers come back. Reads sum the parts in
 * Total and saturate in Value; SetValue works back from the unsaturated sum to the part that must
 * change. An upload Encode and a downloaded DecodeInternal form a pair: the first leaves the
 * folded amount in AppliedOffset, the second clears it, after restoring it if a process-wide flag
 * is set.
 */
#include "engine/config/containers/VoItemCounter.h"

#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValidator.h"

#include "engine/core/base/VoNumberConversions.h"
#include "engine/core/base/VoSaturate.h"
#include "engine/core/reflection/VoTypeRegistry.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

// One flag for all counters in the process, so while it is set a downloaded decode of any counter
// restores its fold.
std::atomic<bool> gReapplyLastAppliedOffset{false};

int32_t Saturate(int64_t value) noexcept { return VoSaturateToInt32(value); }

int32_t ValueOf(const VoInt* child) noexcept { return child != nullptr ? child->Value() : 0; }

}  // namespace

VoItemCounter::VoItemCounter(VoValidityChecks checks) : VoDictionary<>(checks) {}

VoItemCounter::VoItemCounter(int32_t seedValue, VoValidityChecks checks) : VoDictionary<>(checks) {
    Seed->SetDefault(seedValue, true);
    SetSource(VoValueSource::CodeDefault);
}

int32_t VoItemCounter::GetSeed() const { return ValueOf(Seed.get()); }
int32_t VoItemCounter::GetBank() const { return ValueOf(Bank.get()); }
int32_t VoItemCounter::GetOffset() const { return ValueOf(Offset.get()); }
int32_t VoItemCounter::GetAppliedOffset() const { return ValueOf(AppliedOffset.get()); }

// Widening the first operand makes the whole sum 64-bit; three 32-bit parts cannot overflow it.
int64_t VoItemCounter::Total() const noexcept { return int64_t{GetBank()} + GetSeed() + GetOffset(); }

int32_t VoItemCounter::Value() const { return Saturate(Total()); }

void VoItemCounter::SetValue(int32_t total) {
    const int32_t clamped = Clamp(total);
    // Measured from the unsaturated sum: with Bank 2147483647 and Offset 10, setting 2147483647
    // gives a delta of -10, where Value() would give 0 and leave the excess in place.
    int64_t delta = int64_t{clamped} - Total();
    const int32_t seed = GetSeed();
    if (delta < 0 && seed > 0) {
        // With Seed 10 and Bank 5, setting 8 gives -7 + 10 = 3, which is the seed left over.
        // Setting 2 gives -13 + 10 = -3, so the seed empties and -3 goes on to the offset.
        delta += seed;
        if (delta >= 0) {
            Seed->SetValue(static_cast<int32_t>(delta));
            return;
        }
        Seed->SetValue(0);
    }
    // What the offset cannot hold goes to the bank, so the total is the one set.
    const int64_t offset = int64_t{GetOffset()} + delta;
    const int32_t held = Saturate(offset);
    Offset->SetValue(held);
    if (held != offset) Bank->SetValue(Saturate(int64_t{GetBank()} + (offset - held)));
}

int32_t VoItemCounter::Clamp(int32_t total) {
    // Reset first, so a total within range also wipes the amount recorded by an earlier call.
    _clampedAmount = 0;
    const double maximum = Validator()->MaxValue();
    const double minimum = Validator()->MinValue();
    const double value = total;
    if (value > maximum) {
        const int32_t bound = VoClampToInt32(maximum);
        // Positive above the maximum, negative below the minimum: a total of 130 against a maximum
        // of 100 records 30.
        _clampedAmount = Saturate(int64_t{total} - bound);
        return bound;
    }
    if (value < minimum) {
        const int32_t bound = VoClampToInt32(minimum);
        _clampedAmount = Saturate(int64_t{total} - bound);
        return bound;
    }
    return total;
}

std::string VoItemCounter::GetDebugString() const {
    return "Seed=" + std::to_string(GetSeed()) + "; Bank=" + std::to_string(GetBank()) +
           "; Offset=" + std::to_string(GetOffset()) + "; Total=" + std::to_string(Value());
}

std::string VoItemCounter::ToString() const { return std::to_string(Value()); }

std::string VoItemCounter::GetSummaryString() const {
    if (IsNullOrUndefined()) return "0";
    return std::to_string(Value());
}

std::optional<boost::json::value> VoItemCounter::Encode(VoValueSource sourceMask) {
    _clampedAmount = 0;
    if (EncodingForUpload(sourceMask)) {
        int64_t offset = GetOffset();
        // Must be stored before the offset is zeroed below, and holds the full offset, including
        // any share the seed absorbs.
        AppliedOffset->SetValue(GetOffset());
        const int32_t seed = GetSeed();
        if (offset < 0 && seed > 0) {
            offset += seed;
            // Seed 10, Bank 50, Offset -15: the seed drops to 0, the remaining -5 makes the bank
            // 45, and the total stays 45. With Offset -4 the seed becomes 6 and the bank is
            // untouched.
            Seed->SetValue(static_cast<int32_t>(std::max<int64_t>(offset, 0)));
            offset = std::min<int64_t>(offset, 0);
        }
        Bank->SetValue(Saturate(GetBank() + offset));
        Offset->SetValue(0);
        SetSkipEncode(Offset.get());
    }
    return VoDictionary<>::Encode(sourceMask);
}

void VoItemCounter::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    _clampedAmount = 0;
    bool bankGiven = true;
    if (node.is_number()) {
        // A bare number is the bank.
        Bank->Decode(node, source);
        AddSource(source);
    } else {
        VoDictionary<>::DecodeInternal(node, source);
        // A null or other non-object node also counts as an answer without a bank.
        bankGiven = node.is_object() && node.as_object().contains("Bank");
    }
    // Only the server's answer settles the last upload. The device's own file
    // keeps the applied offset, so that an answer that arrives after a restart
    // (the request resent, or a reply staged) still finds what was folded.
    if (HasAny(source, VoValueSource::Downloaded)) {
        if (ReapplyLastAppliedOffsetDuringDecode()) {
            const int32_t applied = GetAppliedOffset();
            // An answer without a bank leaves the held one, which holds the
            // fold: the fold goes back to the offset, not on top of it.
            if (!bankGiven) Bank->SetValue(Saturate(int64_t{GetBank()} - applied));
            // Added to the offset, not assigned, so changes made since the upload survive. With
            // Bank 100 and Offset 20 folded to 120, a refusal without a bank gives 100 + 20 again.
            Offset->SetValue(Saturate(int64_t{GetOffset()} + applied));
        }
        // Cleared whether or not it was restored, so a later answer cannot apply the same fold
        // twice.
        AppliedOffset->SetValue(0);
    }
    // Called only to record the clamp amount; the result is dropped and the decoded parts stay as
    // they are.
    Clamp(Value());
}

bool VoItemCounter::ReapplyLastAppliedOffsetDuringDecode() noexcept { return gReapplyLastAppliedOffset.load(); }

void VoItemCounter::SetReapplyLastAppliedOffsetDuringDecode(bool reapply) noexcept {
    gReapplyLastAppliedOffset.store(reapply);
}

// Comparisons use the saturated totals, so two counters past the same 32-bit bound compare as
// level.
bool operator>(const VoItemCounter& a, const VoItemCounter& b) { return a.Value() > b.Value(); }
bool operator<(const VoItemCounter& a, const VoItemCounter& b) { return a.Value() < b.Value(); }
bool operator>=(const VoItemCounter& a, const VoItemCounter& b) { return a.Value() >= b.Value(); }
bool operator<=(const VoItemCounter& a, const VoItemCounter& b) { return a.Value() <= b.Value(); }
bool operator>(const VoItemCounter& a, double b) { return static_cast<double>(a.Value()) > b; }
bool operator<(const VoItemCounter& a, double b) { return static_cast<double>(a.Value()) < b; }
bool operator>=(const VoItemCounter& a, double b) { return static_cast<double>(a.Value()) >= b; }
bool operator<=(const VoItemCounter& a, double b) { return static_cast<double>(a.Value()) <= b; }
bool operator>(double a, const VoItemCounter& b) { return a > static_cast<double>(b.Value()); }
bool operator<(double a, const VoItemCounter& b) { return a < static_cast<double>(b.Value()); }
bool operator>=(double a, const VoItemCounter& b) { return a >= static_cast<double>(b.Value()); }
bool operator<=(double a, const VoItemCounter& b) { return a <= static_cast<double>(b.Value()); }
