/*
 * Checks a counter whose value is the sum of Seed, Bank and Offset. A lower total is taken from
 * the seed first and then from the offset, and a higher one goes to the offset. Encoding for
 * upload folds the offset into the bank and remembers it as AppliedOffset, so that the next
 * downloaded decode can bring it back when the re-apply switch is on. That switch is static and
 * shared by all counters, so the tests turn it off again right after the decode that needs it.
 */
#include "engine/config/containers/VoItemCounter.h"
#include "engine/config/values/VoJsonDom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace {

// The text must be valid JSON, since the parsed value is taken without asking whether there is
// one.
boost::json::value Parse(const std::string& text) { return *VoJson::Parse(text).Value; }

// A counter decoded from the three parts.
std::shared_ptr<VoItemCounter> Counter(int seed, int bank, int offset,
                                       VoValidityChecks checks = VoValidityChecks::Positive) {
    // The seed comes in as the constructor's default. The decoded text names only Bank and Offset,
    // so it leaves the seed alone.
    auto counter = std::make_shared<VoItemCounter>(seed, checks);
    counter->Decode(Parse(R"({"Bank": )" + std::to_string(bank) + R"(, "Offset": )" + std::to_string(offset) + "}"),
                    VoValueSource::AppBundle);
    return counter;
}

TEST(VoItemCounterTest, DecreasesSpendTheSeedFirst) {
    auto counter = Counter(3, 0, 0);
    counter->SetValue(1);
    EXPECT_EQ(counter->GetSeed(), 1);
    EXPECT_EQ(counter->GetOffset(), 0);
    counter->SetValue(0);
    EXPECT_EQ(counter->GetSeed(), 0);

    auto partly = Counter(3, 10, 0);
    ASSERT_EQ(partly->Value(), 13);
    // The change is -5: the seed pays its 3 and the offset takes the other -2. The bank keeps its
    // 10, so the total is 0 + 10 - 2 = 8.
    partly->SetValue(8);
    EXPECT_EQ(partly->GetSeed(), 0);
    EXPECT_EQ(partly->GetOffset(), -2);
    EXPECT_EQ(partly->Value(), 8);

    // Increases never go to the seed.
    auto grown = Counter(3, 0, 0);
    // The rise from 3 to 5 is put in the offset, which leaves the seed at 3.
    grown->SetValue(5);
    EXPECT_EQ(grown->GetSeed(), 3);
    EXPECT_EQ(grown->GetOffset(), 2);
    EXPECT_TRUE(grown->IsFromSource(VoValueSource::UnsavedChanges));
}

// A synchronised root, as the save record is: changes below it need upload.
class SyncedRecord : public VoDictionary<> {
public:
    VO_FIELD(VoItemCounter, Gold, 0, VoValidityChecks::Positive);
    bool SyncEnabled() const override { return true; }
};

TEST(VoItemCounterTest, UploadEncodingFoldsTheOffsetIntoTheBank) {
    SyncedRecord record;
    record.Decode(Parse(R"({"Gold": {"Bank": 10}})"), VoValueSource::AppBundle);
    VoItemCounter* counter = record.Gold.get();
    // The bank holds 10 and the decoded text has no offset, so the whole change of 5 is now in the
    // offset.
    counter->SetValue(15);
    EXPECT_EQ(counter->GetOffset(), 5);

    // Encoding for upload changes the counter itself: the bank becomes 10 + 5 and the offset 0,
    // with the total unchanged. The parts can therefore only be checked after this call.
    const std::string json = counter->ToJsonString(0, VoValueSource::ForceUploadAll);
    EXPECT_EQ(counter->GetBank(), 15);
    EXPECT_EQ(counter->GetOffset(), 0);
    EXPECT_EQ(counter->GetAppliedOffset(), 5);
    EXPECT_EQ(json.find("Offset"), std::string::npos) << json;  // nor AppliedOffset: sync is off for both
    EXPECT_NE(json.find("\"Bank\":15"), std::string::npos) << json;

    // A later save encoding writes the offset again.
    EXPECT_NE(counter->ToJsonString(0, VoValueSource::Any).find("\"Offset\":0"), std::string::npos);
}

TEST(VoItemCounterTest, UploadOfANegativeOffsetSpendsRemainingSeed) {
    // Built without a seed, so the decoded 4 is taken as it is and not merged with a default.
    auto counter = std::make_shared<VoItemCounter>(VoValidityChecks::Default);
    // The total is 4 + 10 - 6 = 8. In the fold the seed pays 4 of the 6 and the bank the remaining
    // 2, while AppliedOffset keeps the full -6.
    counter->Decode(Parse(R"({"Seed": 4, "Bank": 10, "Offset": -6})"), VoValueSource::AppBundle);
    counter->ToJsonString(0, VoValueSource::RequiresUpload);
    EXPECT_EQ(counter->GetSeed(), 0);
    EXPECT_EQ(counter->GetBank(), 8);
    EXPECT_EQ(counter->GetAppliedOffset(), -6);
    EXPECT_EQ(counter->Value(), 8);
}

TEST(VoItemCounterTest, ClampsToTheValidatorRange) {
    auto counter = Counter(0, 0, 0);
    // Positive stops the total at 0. ClampedAmount is what was cut off, with its sign: -4 was
    // asked for and 0 was stored.
    counter->SetValue(-4);
    EXPECT_EQ(counter->Value(), 0);
    EXPECT_EQ(counter->ClampedAmount(), -4);
    EXPECT_TRUE(counter->PossibleExploit());
    // A change within the range clears the clamped amount of the one before, and leaves an offset
    // of 2 for the decode below.
    counter->SetValue(2);
    EXPECT_FALSE(counter->PossibleExploit());

    // A decode leaves the total as decoded and only reports it.
    counter->Decode(Parse(R"({"Bank": -7})"), VoValueSource::Downloaded);
    // The new bank of -7 and the held offset of 2 give -5, which lies 5 below the allowed minimum.
    EXPECT_EQ(counter->Value(), -5);
    EXPECT_EQ(counter->ClampedAmount(), -5);

    // Unbounded without Positive: a change wider than the offset's 32 bits
    // still lands exactly.
    auto unbounded = Counter(0, std::numeric_limits<int32_t>::max(), 0, VoValidityChecks::Default);
    // The change is -4294967295, about twice what a signed 32-bit offset can hold.
    unbounded->SetValue(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(unbounded->Value(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(unbounded->ClampedAmount(), 0);
}

TEST(VoItemCounterTest, PartsPastThe32BitLimitSaturateAndNeverWrap) {
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        int seed, bank, offset;
    };
    // Parts that add up past the limit, as a record or a server can hold them.
    for (const Case& c : {Case{"seed and bank", 1000, max - 500, 0}, Case{"bank and offset", 0, max, max},
                          Case{"all three", max, max, max}}) {
        SCOPED_TRACE(c.name);
        // In the first case the raw sum is 2147484147, which is 500 past the limit, so the value
        // reads as the limit.
        auto counter = Counter(c.seed, c.bank, c.offset);
        EXPECT_EQ(counter->Value(), max);
        // A credit stays at the limit; a spend lands below it, exactly.
        counter->SetValue(max);
        EXPECT_EQ(counter->Value(), max);
        // The spend counts from the limit that Value shows and not from the larger raw sum, so
        // exactly 100 goes even when the three parts add up to three times the limit.
        counter->SetValue(max - 100);
        EXPECT_EQ(counter->Value(), max - 100);
        counter->SetValue(0);
        EXPECT_EQ(counter->Value(), 0);
    }

    // The upload fold keeps the total too.
    auto folded = Counter(0, max - 10, 0);
    folded->SetValue(max);
    ASSERT_EQ(folded->GetOffset(), 10);
    // Encode folds just as ToJsonString does: max - 10 plus 10 reaches the limit exactly.
    folded->Encode(VoValueSource::RequiresUpload);
    EXPECT_EQ(folded->GetBank(), max);
    EXPECT_EQ(folded->Value(), max);
}

TEST(VoItemCounterTest, DecodesBareNumbersAndMergesTheSeedByMin) {
    auto counter = Counter(2, 1, 3);
    // A bare number stands for the bank alone; seed and offset keep what they held.
    counter->Decode(Parse("50"), VoValueSource::Downloaded);
    EXPECT_EQ(counter->GetBank(), 50);
    EXPECT_EQ(counter->GetSeed(), 2);
    EXPECT_EQ(counter->GetOffset(), 3);

    // The smaller seed wins: 5 against the held 2 changes nothing, while the 1 below replaces it.
    // A seed already spent is thus not refilled by a download.
    counter->Decode(Parse(R"({"Seed": 5})"), VoValueSource::Downloaded);
    EXPECT_EQ(counter->GetSeed(), 2);
    counter->Decode(Parse(R"({"Seed": 1})"), VoValueSource::Downloaded);
    EXPECT_EQ(counter->GetSeed(), 1);

    VoItemCounter unseeded(VoValidityChecks::Positive);
    // This counter has no seed yet, so there is nothing to take the minimum with and the 5 is
    // stored.
    unseeded.Decode(Parse(R"({"Seed": 5})"), VoValueSource::Downloaded);
    EXPECT_EQ(unseeded.GetSeed(), 5);

    // Text is neither an object nor a number. The failure is kept in the counter and not thrown.
    unseeded.Decode(Parse(R"("text")"), VoValueSource::Downloaded);
    ASSERT_NE(unseeded.DecodeException(), nullptr);
    EXPECT_NE(unseeded.DecodeException()->message.find("Expected="), std::string::npos);
}

TEST(VoItemCounterTest, RefusedUploadReappliesTheFoldedOffset) {
    for (bool reapply : {true, false}) {
        auto counter = Counter(0, 10, 0);
        counter->SetValue(15);
        // Called for its fold; the text is not needed. The bank is now 15 and the applied offset
        // 5.
        counter->ToJsonString(0, VoValueSource::ForceUploadAll);
        ASSERT_EQ(counter->GetAppliedOffset(), 5);

        VoItemCounter::SetReapplyLastAppliedOffsetDuringDecode(reapply);
        counter->Decode(Parse(R"({"Bank": 20})"), VoValueSource::Downloaded);
        VoItemCounter::SetReapplyLastAppliedOffsetDuringDecode(false);

        // With the switch on, the 5 comes back on top of the new bank of 20. AppliedOffset is
        // cleared either way, so a further decode cannot add it a second time.
        EXPECT_EQ(counter->GetOffset(), reapply ? 5 : 0);
        EXPECT_EQ(counter->GetAppliedOffset(), 0);
        EXPECT_EQ(counter->Value(), reapply ? 25 : 20);
    }
}

// The other device's copy may give the bank as a bare number or leave it out
// (the held bank, which holds the fold, then stays): either way the refused
// amount counts once and goes up again with the next upload.
TEST(VoItemCounterTest, ARefusedUploadCountsTheFoldOnceWhateverFormTheBankTakes) {
    struct Case {
        const char* answer;
        int total;
    };
    for (const Case& c : {Case{R"({"Bank": 20})", 25}, Case{"20", 25}, Case{R"({"Seed": 0})", 15}, Case{"{}", 15}}) {
        SCOPED_TRACE(c.answer);
        auto counter = Counter(0, 10, 0);
        counter->SetValue(15);
        counter->ToJsonString(0, VoValueSource::ForceUploadAll);
        ASSERT_EQ(counter->GetAppliedOffset(), 5);

        VoItemCounter::SetReapplyLastAppliedOffsetDuringDecode(true);
        counter->Decode(Parse(c.answer), VoValueSource::Downloaded);
        VoItemCounter::SetReapplyLastAppliedOffsetDuringDecode(false);
        // For an answer without a bank the total stays 15 with an offset of 5, so the fold must
        // have been taken back out of the held bank, leaving 10. Adding the offset to the folded
        // bank would give 20.
        EXPECT_EQ(counter->Value(), c.total);
        EXPECT_EQ(counter->GetOffset(), 5);
        EXPECT_EQ(counter->GetAppliedOffset(), 0);

        // The returned offset is folded once more, so the bank alone now equals the total, for
        // example 20 + 5 = 25.
        counter->ToJsonString(0, VoValueSource::ForceUploadAll);
        EXPECT_EQ(counter->GetBank(), c.total);
        EXPECT_EQ(counter->Value(), c.total);
    }
}

// The device saved the counter after folding it into a request and was
// restarted before the refusal came: what it folded still comes back.
TEST(VoItemCounterTest, FoldedOffsetSurvivesTheDevicesOwnFile) {
    for (bool reapply : {true, false}) {
        auto counter = Counter(0, 10, 0);
        counter->SetValue(15);
        counter->ToJsonString(0, VoValueSource::ForceUploadAll);
        // The save comes after the fold, so it has to carry the applied offset, which the upload
        // text leaves out. The bank in it already includes the 5.
        const std::string saved = counter->ToJsonString(0, VoValueSource::Any);

        auto restarted = std::make_shared<VoItemCounter>(0, VoValidityChecks::Positive);
        restarted->Decode(Parse(saved), VoValueSource::AppBundle);
        // Decoding the device's own save restores the applied offset without using it up, and it
        // does not count toward the total of 15. The downloaded decode further down is what
        // consumes it.
        EXPECT_EQ(restarted->GetAppliedOffset(), 5) << saved;
        EXPECT_EQ(restarted->Value(), 15);

        VoItemCounter::SetReapplyLastAppliedOffsetDuringDecode(reapply);
        restarted->Decode(Parse(R"({"Bank": 20})"), VoValueSource::Downloaded);
        VoItemCounter::SetReapplyLastAppliedOffsetDuringDecode(false);
        EXPECT_EQ(restarted->Value(), reapply ? 25 : 20);
        EXPECT_EQ(restarted->GetAppliedOffset(), 0);
    }
}

TEST(VoItemCounterTest, ComparisonsAndTexts) {
    // Comparing with the counter's own value tells the strict operators from the inclusive ones.
    // The 4.5 shows that a fraction is not cut off first, since 4 < 4 would be false.
    auto four = Counter(0, 4, 0);
    auto five = Counter(0, 5, 0);
    EXPECT_TRUE(4 <= *four);
    EXPECT_FALSE(4 < *four);
    EXPECT_TRUE(*four >= 4);
    EXPECT_FALSE(*four > 4);
    EXPECT_TRUE(*four < 4.5);
    EXPECT_TRUE(4.5 > *four);
    EXPECT_TRUE(5 >= *four);
    EXPECT_FALSE(5 <= *four);
    EXPECT_TRUE(*four < *five);
    EXPECT_TRUE(*five > *four);
    EXPECT_TRUE(*four <= *five);
    EXPECT_FALSE(*four >= *five);

    auto counter = Counter(1, 2, 3);
    EXPECT_EQ(counter->GetDebugString(), "Seed=1; Bank=2; Offset=3; Total=6");
    EXPECT_EQ(counter->ToString(), "6");
    EXPECT_EQ(counter->GetSummaryString(), "6");

    // Neither seeded nor decoded, so all parts are undefined and the summary still gives a number.
    VoItemCounter undefined(VoValidityChecks::Default);
    EXPECT_EQ(undefined.GetSummaryString(), "0");
}

}  // namespace
