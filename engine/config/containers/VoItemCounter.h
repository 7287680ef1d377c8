#pragma once
// An amount the player owns in a save record that syncs with a server. The
// total is split so that changes on two devices merge without loss: a seed
// (starting grant, spent first, merged by Min), a bank (what the server
// confirmed) and an offset (local changes not yet uploaded). An upload
// encoding folds the offset into the bank and remembers it as the applied
// offset, which a refused upload puts back (ReapplyLastAppliedOffsetDuringDecode).
// The applied offset is kept in the device's file and cleared only by a
// downloaded decode.
//
// The parts add up in 64 bits and the total saturates at the 32-bit bounds,
// so parts that a record or a server pushed past them never wrap the total.

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoInt.h"

#include <atomic>
#include <cstdint>
#include <string>

class VoItemCounter : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Seed, VoValidityChecks::Optional | VoValidityChecks::Positive, VoMergeRule::Min);
    VO_FIELD(VoInt, Bank, 0, VoMergeRule::Replace);
    VO_FIELD(VoInt, Offset, 0, VoFieldSyncDisabled{});
    VO_FIELD(VoInt, AppliedOffset, 0, VoFieldSyncDisabled{});

    explicit VoItemCounter(VoValidityChecks checks = VoValidityChecks::Default);
    VoItemCounter(int32_t seedValue, VoValidityChecks checks);

    // Bank + Seed + Offset, saturated to 32 bits.
    int32_t Value() const;
    // Spends from the seed first; everything else goes through the offset
    // (and into the bank only for what the offset's 32 bits cannot hold).
    void SetValue(int32_t total);

    // The total limited to the validator's range; records ClampedAmount.
    int32_t Clamp(int32_t total);
    int32_t ClampedAmount() const noexcept { return _clampedAmount; }
    bool PossibleExploit() const noexcept { return _clampedAmount != 0; }
    void DebugOnly_SetCampedAmountForTesting(int32_t amount) noexcept { _clampedAmount = amount; }

    int32_t GetSeed() const;
    int32_t GetBank() const;
    int32_t GetOffset() const;
    int32_t GetAppliedOffset() const;

    std::string GetDebugString() const;
    std::string ToString() const override;
    std::string GetSummaryString() const override;

    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    // The text of Encode's own form, not the record's member by member.
    bool WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) override {
        return VoValue::WriteJson(writer, sourceMask);
    }
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;

    // Set by the synchronisation only while it decodes a refused answer.
    static bool ReapplyLastAppliedOffsetDuringDecode() noexcept;
    static void SetReapplyLastAppliedOffsetDuringDecode(bool reapply) noexcept;

private:
    int64_t Total() const noexcept;

    int32_t _clampedAmount = 0;
};

bool operator>(const VoItemCounter& a, const VoItemCounter& b);
bool operator<(const VoItemCounter& a, const VoItemCounter& b);
bool operator>=(const VoItemCounter& a, const VoItemCounter& b);
bool operator<=(const VoItemCounter& a, const VoItemCounter& b);
bool operator>(const VoItemCounter& a, double b);
bool operator<(const VoItemCounter& a, double b);
bool operator>=(const VoItemCounter& a, double b);
bool operator<=(const VoItemCounter& a, double b);
bool operator>(double a, const VoItemCounter& b);
bool operator<(double a, const VoItemCounter& b);
bool operator>=(double a, const VoItemCounter& b);
bool operator<=(double a, const VoItemCounter& b);
