// Server requests against peers that misbehave: replies that are no HTTP,
// replies far larger than any answer, BSON nested beyond any reader, clocks
// at the end of the calendar; and callers that leave a merged request.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "KelmbridgeTestSupport.h"
#include "ServerRequestTestSupport.h"
#include "engine/server/VoBsonDocument.h"
#include "engine/server/VoCertificateTrust.h"
#include "engine/server/VoKelmbridgeConfigService.h"
#include "engine/server/VoServer.h"
#include "engine/server/VoServerHttpRequest.h"
#include "engine/server/VoTransferLimits.h"
#include "tests/support/ContentPeer.h"
#include "tests/support/HostileBson.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/PeakMemory.h"

namespace {

using Type = VoServerHttpRequest::RequestType;

// Sends malformed, oversized or extreme input through three layers and checks that each ends in a
// defined result. ServerHostilePeerTest starts requests on the shared VoServer and steps frames
// until they finish, with Seen recording what the callback received. BsonHostileTest hands bytes
// straight to the parser, and BackendHostileTest goes through a backend session, its clock and the
// certificate hook.
struct Seen {
    int calls = 0;
    std::shared_ptr<VoServerHttpResponse> response;
    bool wasOptimized = false;
};

// The callback writes through a reference, so the Seen must outlive the request. Calls are counted
// to expose a callback that runs twice.
std::shared_ptr<VoServerHttpRequest> Get(const std::string& url, Seen& seen) {
    return std::make_shared<VoServerHttpRequest>(
        url, Type::GET, VoHttpHeaders{}, std::nullopt, std::optional<std::string>(),
        [&seen](std::shared_ptr<VoServerHttpResponse> response, bool wasOptimized) {
            ++seen.calls;
            seen.response = std::move(response);
            seen.wasOptimized = wasOptimized;
        });
}

class ServerHostilePeerTest : public servertest::ServerRequestTest {
protected:
    // Disposing the returned handle does not stop the request, which is then stepped to its end. A
    // failed ASSERT leaves just this helper, so the tests check the response for null before using
    // it.
    void Run(const std::shared_ptr<VoServerHttpRequest>& request) {
        VoServer::Instance().StartRequest(request)->Dispose();
        ASSERT_TRUE(FramesUntil([&] { return Finished(request); }));
    }

    testsupport::ContentPeer content;
    testsupport::LoopbackPeer peer;
};

TEST_F(ServerHostilePeerTest, AReplyThatIsNoHttpIsAnUnknownResponse) {
    content.AddFile("/garbage", "x");
    content.SetFault("/garbage", {.rawReply = std::string("SSH-2.0-not a web server\r\n\r\n")});
    Seen seen;
    Run(Get(content.Url("/garbage"), seen));
    ASSERT_NE(seen.response, nullptr);
    EXPECT_TRUE(seen.response->IsError());
    EXPECT_EQ(seen.response->ErrorMessage(), "Unknown response");
    // No status line could be read, so the status stays 0.
    EXPECT_EQ(seen.response->HttpStatus(), 0);
}

// 2 GiB made as it is sent: the request ends at the reply bound (16 MiB by
// default) and the process never holds the reply.
TEST_F(ServerHostilePeerTest, ATwoGibibyteReplyEndsAtTheReplyBound) {
    // The fixture's 300 ms could end the transfer first; with 20 seconds the size bound is what
    // stops it.
    SetTimeout(TimeSpan::FromSeconds(20));
    content.AddPatternFile("/huge", std::int64_t{2} << 30);
    testsupport::PeakMemory peak;
    Seen seen;
    Run(Get(content.Url("/huge"), seen));
    ASSERT_NE(seen.response, nullptr);
    EXPECT_TRUE(seen.response->IsError());
    EXPECT_EQ(seen.response->ErrorMessage(), "The reply is larger than the limit of 16777216 bytes");
    // The bound is 16 * 1024 * 1024 = 16777216 bytes. Allowing 128 MiB of growth leaves room for
    // buffers, yet is far below the 2 GiB offered.
    EXPECT_LT(peak.GrowthBytes(), std::int64_t{128} << 20) << peak.GrowthBytes();
}

TEST_F(ServerHostilePeerTest, ACancelledDuplicateLeavesAtOnceAndTheRequestGoesOnForTheOthers) {
    SetTimeout(TimeSpan::FromSeconds(10));
    Seen first;
    Seen second;
    Seen third;
    auto a = Get(peer.Url("/slow/400"), first);
    auto b = Get(peer.Url("/slow/400"), second);
    auto c = Get(peer.Url("/slow/400"), third);
    // All three start before a frame runs, so the later two find the first one pending and join
    // it.
    for (const auto& request : {a, b, c}) VoServer::Instance().StartRequest(request)->Dispose();
    ASSERT_TRUE(b->WasOptimized());
    b->Cancel();
    // Two frames take about 10 ms, so the cancelled caller hears back while the first is still
    // waiting.
    Frame();
    Frame();
    EXPECT_EQ(second.calls, 1);
    ASSERT_NE(second.response, nullptr);
    EXPECT_EQ(second.response->ErrorMessage(), "Cancelled");
    EXPECT_TRUE(second.wasOptimized);
    EXPECT_EQ(first.calls, 0);

    ASSERT_TRUE(FramesUntil([&] { return Finished(a) && Finished(c); }));
    EXPECT_FALSE(first.response->IsError());
    // Compares pointers: the remaining callers share one response object.
    EXPECT_EQ(third.response, first.response);
    // The shared reply must not reach the cancelled caller a second time or replace its
    // "Cancelled" response.
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(b->Response()->ErrorMessage(), "Cancelled");
    EXPECT_EQ(peer.RequestCount("/slow/400"), 1);
}

TEST(BsonHostileTest, CodeWithScopeNestedTenThousandDeepIsRefusedWithAReason) {
    const std::string bytes = testsupport::NestedCodeWithScope(10000);
    // Makes sure the nesting was really built: over 170000 bytes is more than 17 for each of the
    // 10000 levels.
    EXPECT_GT(bytes.size(), 170000u);
    std::string error;
    EXPECT_FALSE(VoBsonDocument::Parse(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &error));
    // The refusal names the element kind, not the depth.
    EXPECT_EQ(error, "BSON element kind CodeWithScope is not accepted (key a)");
}

class BackendHostileTest : public servertest::KelmbridgeTest {};

TEST_F(BackendHostileTest, ADeeplyNestedReplyIsRefusedOnTheWorkerWithAReason) {
    peer.SetReplyDocument("loadItems", testsupport::NestedCodeWithScope(10000));
    auto session = server->SetSession("s", 5);
    std::exception_ptr failure;
    session->LoadItemAll([&](auto items, std::exception_ptr error) {
        EXPECT_FALSE(items.has_value());
        failure = error;
    });
    ASSERT_TRUE(UpdateUntil([&] { return static_cast<bool>(failure); }));
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        // Searches for the reason instead of comparing the whole message, which may carry more
        // text around it.
        EXPECT_NE(std::string(error.what()).find("BSON element kind CodeWithScope is not accepted"), std::string::npos)
            << error.what();
    }
}

TEST_F(BackendHostileTest, AServerClockAtTheEndOfTheCalendarReadsWithoutThrowing) {
    auto session = server->SetSession("s", 5);
    // Leaves a single tick before the end. The 2 ms sleep is worth 20000 ticks, so the sum would
    // pass MaxTicks and the clock must stop there.
    session->setGameTime(DateTime(DateTime::MaxTicks - 1, DateTimeKind::Utc));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(session->gameTime().Ticks(), DateTime::MaxTicks);
}

TEST_F(BackendHostileTest, OnlyAServiceThatAllowsUntrustedCertificatesIsHandedToTheTrustList) {
    std::vector<std::string> trusted;
    // The hook is global and captures a local vector, so it has to be removed before this test
    // returns.
    VoCertificateTrust::Install([&](const std::string& url) { trusted.push_back(url); });
    for (const bool allow : {false, true}) {
        VoKelmbridgeSettings settings("quorv", peer.Address(), allow, nullptr);
        // Constructing the service is enough to trigger the hook. Of the two passes, just the one
        // with allow set to true may add the address.
        VoKelmbridgeConfigService service(settings, "device-1", std::nullopt, 0);
    }
    VoCertificateTrust::Install(nullptr);
    EXPECT_EQ(trusted, std::vector<std::string>{peer.Address()});
}

}  // namespace
