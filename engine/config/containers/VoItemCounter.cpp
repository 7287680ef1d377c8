#include "engine/config/containers/VoItemCounter.h"

#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValidator.h"

#include "engine/core/base/VoNumberConversions.h"
#include "engine/core/reflection/VoTypeRegistry.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<bool> gReapplyLastAppliedOffset{false};

// Signed 32-bit wrap-around, done unsigned so that it is defined.
int32_t WrapAdd(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapSub(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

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

int32_t VoItemCounter::Value() const { return WrapAdd(WrapAdd(GetBank(), GetSeed()), GetOffset()); }

void VoItemCounter::SetValue(int32_t total) {
    const int32_t clamped = Clamp(total);
    int32_t delta = WrapSub(clamped, Value());
    const int32_t seed = GetSeed();
    if (delta < 0 && seed > 0) {
        delta = WrapAdd(delta, seed);
        if (delta >= 0) {
            Seed->SetValue(delta);
            return;
        }
        Seed->SetValue(0);
    }
    Offset->SetValue(WrapAdd(GetOffset(), delta));
}

int32_t VoItemCounter::Clamp(int32_t total) {
    _clampedAmount = 0;
    const double maximum = Validator()->MaxValue();
    const double minimum = Validator()->MinValue();
    const double value = total;
    if (value > maximum) {
        const int32_t bound = VoClampToInt32(maximum);
        _clampedAmount = WrapSub(total, bound);
        return bound;
    }
    if (value < minimum) {
        const int32_t bound = VoClampToInt32(minimum);
        _clampedAmount = WrapSub(total, bound);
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
        int32_t offset = GetOffset();
        AppliedOffset->SetValue(offset);
        const int32_t seed = GetSeed();
        if (offset < 0 && seed > 0) {
            offset = WrapAdd(offset, seed);
            Seed->SetValue(std::max(offset, 0));
            offset = std::min(offset, 0);
        }
        Bank->SetValue(WrapAdd(GetBank(), offset));
        Offset->SetValue(0);
        SetSkipEncode(Offset.get());
    }
    return VoDictionary<>::Encode(sourceMask);
}

void VoItemCounter::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    _clampedAmount = 0;
    if (node.is_number()) {
        // A bare number is the bank.
        Bank->Decode(node, source);
        AddSource(source);
        return;
    }
    VoDictionary<>::DecodeInternal(node, source);
    if (HasAny(source, VoValueSource::Downloaded) && ReapplyLastAppliedOffsetDuringDecode()) {
        Offset->SetValue(WrapAdd(GetOffset(), GetAppliedOffset()));
    }
    AppliedOffset->SetValue(0);
    Clamp(Value());
}

bool VoItemCounter::ReapplyLastAppliedOffsetDuringDecode() noexcept { return gReapplyLastAppliedOffset.load(); }

void VoItemCounter::SetReapplyLastAppliedOffsetDuringDecode(bool reapply) noexcept {
    gReapplyLastAppliedOffset.store(reapply);
}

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
