/*
 * Damages copies of well-formed replies with a fixed pseudo-random sequence and hands them to the
 * shared harness, which runs the record readers on whatever still parses. The undamaged seeds go
 * through first, so a malformed seed stops the test before the random rounds start. One Sequence
 * object runs through the whole loop, so the edits of a round depend on the draws of the rounds
 * before it. The harness reports trouble by crashing or aborting; the test itself only counts how
 * many damaged replies pass validation.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KelmbridgeReplyHarness.h"
#include "engine/server/VoBsonWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// splitmix64: a fixed sequence, so a failing round can be replayed.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : _state(seed) {}
    // Unsigned arithmetic wraps at 64 bits, so the overflowing sums and products are well defined
    // and give the same values on every platform.
    std::uint64_t Next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Returns 0 to bound - 1. A bound of 0 gives 0 without a draw, so it does not advance the
    // sequence.
    std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : static_cast<std::size_t>(Next() % bound); }

private:
    std::uint64_t _state;
};

VoBsonWriter Item(const char* id) {
    VoBsonWriter d;
    d.AppendString("itemId", id).AppendInt32("amount", 3).AppendDateTimeMilliseconds("updatedAt", 1600000000000);
    d.AppendNull("rechargeNext");
    return d;
}

// The type code and the bytes are written independently, so the caller has to pass a pair that
// belongs together.
VoBsonWriter Data(int32_t code, Bytes bytes) {
    VoBsonWriter d;
    d.AppendString("keyId", "k").AppendInt32("dataType", code).AppendBinary("data", bytes);
    d.AppendDateTimeMilliseconds("updatedAt", 1600000000000);
    return d;
}

// Replies shaped like the service's, covering every record.
std::vector<Bytes> Seeds() {
    // These two arrays go into both the player and the result, so the same records are met under
    // two different parents.
    VoBsonWriter items = VoBsonWriter::Array();
    items.AppendDocument(Item("gold")).AppendDocument(Item("lives"));
    VoBsonWriter data = VoBsonWriter::Array();
    data.AppendDocument(Data(10, {1, 0, 0, 0})).AppendDocument(Data(3, {'{', '}'})).AppendDocument(Data(8, {'A', 0}));

    VoBsonWriter player;
    player.AppendInt32("accountId", 4).AppendString("hvid", "h").AppendArray("data", data).AppendArray("items", items);

    VoBsonWriter action;
    action.AppendString("operation", "add").AppendString("operand1", "gold").AppendString("operand2", "5");
    VoBsonWriter actions = VoBsonWriter::Array();
    actions.AppendDocument(action);
    VoBsonWriter set;
    set.AppendString("name", "starter").AppendArray("actionList", actions).AppendString("metaData", "m");
    VoBsonWriter cost;
    cost.AppendString("itemName", "gold").AppendInt32("amount", 10);
    VoBsonWriter costs = VoBsonWriter::Array();
    costs.AppendDocument(cost);
    VoBsonWriter purchase;
    purchase.AppendString("sku", "s").AppendArray("virtualItemCosts", costs);
    VoBsonWriter productAction;
    productAction.AppendString("googleProductId", "g")
        .AppendDocument("purchase", purchase)
        .AppendDocument("actionSet", set);
    VoBsonWriter product;
    product.AppendString("hvsku", "p")
        .AppendDateTimeMilliseconds("validUntil", 0)
        .AppendDocument("defaultAction", productAction);

    VoBsonWriter result;
    result.AppendString("actionSet", "starter").AppendDateTimeMilliseconds("updatedAt", 5).AppendArray("items", items);
    result.AppendArray("data", data);

    VoBsonWriter config;
    config.AppendString("configId", "c").AppendString("config", "{}").AppendString("segmentID", "s");
    config.AppendDateTimeMilliseconds("updatedAt", 5)
        .AppendInt32("configIdNum", 1)
        .AppendString("configValueName", "v");
    VoBsonWriter configs = VoBsonWriter::Array();
    configs.AppendDocument(config);

    VoBsonWriter rule;
    rule.AppendString("itemName", "lives").AppendInt32("amount", 1).AppendDouble("periodMS", 60000);
    VoBsonWriter info;
    info.AppendInt32("itemId", 1).AppendInt32("min", 0).AppendInt32("max", 5).AppendDocument("rechargeInfo", rule);

    VoBsonWriter reply;
    reply.AppendDocument("player", player).AppendDocument("product", product).AppendDocument("result", result);
    // 1 << 40 does not fit 32 bits, so the harness's Int32 conversion also meets an integer
    // outside its range.
    reply.AppendArray("configs", configs).AppendDocument("info", info).AppendInt64("big", 1LL << 40);
    // The deepest records, such as a cost in reply, product, defaultAction, purchase,
    // virtualItemCosts, sit six levels below the envelope, within the harness's nesting limit of
    // 8.
    VoBsonWriter envelope;
    envelope.AppendDocument("reply", reply).AppendInt32("playSessionNum", 7);
    return {envelope.Bytes(), player.Bytes(), product.Bytes(), result.Bytes()};
}

void Mutate(Bytes& bytes, Sequence& next) {
    // Entries are one byte wide, so sizeof is also the entry count used as the bound of the draw
    // below.
    static const std::uint8_t interesting[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x0A,
                                               0x10, 0x12, 0x7F, 0x80, 0xC0, 0xFE, 0xFF};
    const int edits = 1 + static_cast<int>(next.Below(4));
    // A truncation at offset 0 empties the reply; the loop then ends, since no offset is left to
    // edit.
    for (int i = 0; i < edits && !bytes.empty(); ++i) {
        const std::size_t at = next.Below(bytes.size());
        switch (next.Below(6)) {
            case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << next.Below(8)); break;
            case 1: bytes[at] = interesting[next.Below(sizeof interesting)]; break;
            case 2:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(next.Next()));
                break;
            case 3: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
            case 4: bytes.resize(at); break;
            default: {
                // The offset is below the size, so at least one byte remains. With 20 bytes and an
                // offset of 18 the length is 1 or 2, and the slice cannot run past the end.
                const std::size_t length = next.Below(std::min<std::size_t>(16, bytes.size() - at)) + 1;
                // Copied out first, because a vector must not be given a range of its own elements
                // to insert.
                Bytes slice(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(next.Below(bytes.size())), slice.begin(),
                             slice.end());
                break;
            }
        }
    }
    // Mostly keep the outer length right, so edits reach the elements inside.
    if (bytes.size() >= 5 && next.Below(4) != 0) {
        const auto size = static_cast<std::uint32_t>(bytes.size());
        // BSON lengths are little-endian: a size of 300 is written as 44, 1, 0, 0.
        for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    }
}

TEST(KelmbridgeReplyMutationTest, MutatedRepliesNeverCrashTheReaders) {
    const std::vector<Bytes> seeds = Seeds();
    for (const Bytes& seed : seeds) {
        ASSERT_TRUE(VoBsonDocument::Parse(seed));
        KelmbridgeReplyHarness::DecodeReply(seed.data(), seed.size());
    }
    constexpr int kRounds = 4000;
    Sequence next(0x5EED);
    int accepted = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Takes the seeds in turn, 1000 rounds for each of the four, and copies because Mutate
        // edits in place.
        Bytes bytes = seeds[static_cast<std::size_t>(round) % seeds.size()];
        Mutate(bytes, next);
        // Parsed here as well, because DecodeReply returns 0 for refused and accepted replies
        // alike.
        if (VoBsonDocument::Parse(bytes)) ++accepted;
        KelmbridgeReplyHarness::DecodeReply(bytes.data(), bytes.size());
    }
    // Enough rounds get past validation to exercise the readers themselves.
    EXPECT_GT(accepted, kRounds / 20);
}

}  // namespace
