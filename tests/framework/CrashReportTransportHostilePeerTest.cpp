// The crash reporter's HTTP transport against trackers that answer badly:
// every exchange ends, with an error where the answer is no usable reply.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/server/VoTransferLimits.h"
#include "framework/HttpCrashReportTransport.h"
#include "platform/http/HttpClient.h"
#include "tests/support/LoopbackPeer.h"

namespace fwtest {
namespace {

using namespace Thornvale::UF;

CrashReportHttpResponse WaitFor(const std::shared_ptr<CrashReportExchange>& exchange) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!exchange->IsDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(exchange->IsDone());
    return exchange->Response();
}

// The tracker's answer is held whole in memory: one past the server-reply
// bound is refused as it arrives, never gathered.
TEST(CrashReportTransportHostilePeerTest, AnAnswerPastTheServerReplyBoundIsAnError) {
    const VoTransferLimits saved = VoTransferLimits::Current();
    VoTransferLimits limits = saved;
    limits.MaxServerReplyBytes = 64 * 1024;
    VoTransferLimits::Set(limits);

    testsupport::LoopbackPeer peer;
    platform::HttpClient client;
    HttpCrashReportTransport transport(&client);
    struct Case {
        const char* name;
        std::string path;
        bool refused;
    };
    for (const Case& c : {Case{"within the bound", "/bytes/65536", false}, Case{"a byte past it", "/bytes/65537", true},
                          Case{"sixteen times it", "/bytes/1048576", true}}) {
        SCOPED_TRACE(c.name);
        const CrashReportHttpResponse response = WaitFor(transport.Send({"GET", peer.Url(c.path), {}, ""}));
        if (c.refused) {
            EXPECT_NE(response.error.find("larger than the limit"), std::string::npos) << response.error;
            EXPECT_LE(response.body.size(), 64u * 1024u);
        } else {
            EXPECT_EQ(response.error, "");
            EXPECT_TRUE(response.body == testsupport::PatternBytes(65536)) << response.body.size() << " bytes";
        }
    }
    VoTransferLimits::Set(saved);
}

// Answers cut short or of another kind than the tracker's: an error, never
// a reply taken for an answer.
TEST(CrashReportTransportHostilePeerTest, AnAnswerCutShortIsAnError) {
    testsupport::LoopbackPeer peer;
    peer.Route("/lies", [](const testsupport::PeerRequest&, testsupport::PeerReply& reply) {
        reply.body = "{\"issues\": []}";
        reply.headers.emplace_back("Content-Length", "4000");
    });
    platform::HttpClient client;
    HttpCrashReportTransport transport(&client);
    const CrashReportHttpResponse response = WaitFor(transport.Send({"POST", peer.Url("/lies"), {}, "{}"}));
    EXPECT_FALSE(response.error.empty());
}

}  // namespace
}  // namespace fwtest
