// What the client does with a peer that breaks the rules: replies longer
// than their bound, conflicting lengths, redirects to other servers, and
// bytes that are no HTTP at all.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/http/HttpClient.h"
#include "tests/support/ContentPeer.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/PeakMemory.h"

namespace {

using namespace std::chrono_literals;
using platform::HttpErrorKind;

// The test thread and the callbacks share this through a shared_ptr, so a callback that comes
// after Run has stopped waiting still finds it alive. Run sleeps on changed until done is set.
struct Outcome {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    platform::HttpResult result;
    std::int64_t streamed = 0;
    std::vector<platform::HttpResponseHead> heads;
};

class HttpClientHostilePeerTest : public ::testing::Test {
protected:
    // Starts one transfer and blocks until its completion has come. Streamed bytes and reported
    // heads are copied into the fixture, where each Run overwrites those of the one before; the
    // result itself is returned.
    platform::HttpResult Run(platform::HttpRequest request, bool stream = false) {
        auto outcome = std::make_shared<Outcome>();
        platform::HttpCallbacks callbacks;
        callbacks.onHeaders = [outcome](const platform::HttpResponseHead& head) {
            std::lock_guard<std::mutex> lock(outcome->mutex);
            // Each head reported is kept, not just the last, so a test can tell from the count
            // whether a redirect's own head was passed on. Returning true lets the transfer go on.
            outcome->heads.push_back(head);
            return true;
        };
        // Setting onData is what makes the transfer a streamed one. Without it the body is
        // gathered into result.body and streamed stays 0.
        if (stream) {
            callbacks.onData = [outcome](std::string_view chunk) {
                outcome->streamed += static_cast<std::int64_t>(chunk.size());
                return true;
            };
        }
        callbacks.onComplete = [outcome](platform::HttpResult result) {
            // done changes under the mutex, so the waiter cannot check it, miss the change and
            // then sleep through the notification.
            std::lock_guard<std::mutex> lock(outcome->mutex);
            outcome->result = std::move(result);
            outcome->done = true;
            outcome->changed.notify_all();
        };
        client.Start(std::move(request), std::move(callbacks));
        std::unique_lock<std::mutex> lock(outcome->mutex);
        // The predicate is checked before sleeping, so a completion that came before this line is
        // not missed. The lock is held again once the wait returns and covers the copies below.
        // After 20 s the test is marked as failed, but Run still returns.
        EXPECT_TRUE(outcome->changed.wait_for(lock, 20s, [&] { return outcome->done; }));
        streamed = outcome->streamed;
        heads = outcome->heads;
        return outcome->result;
    }

    static platform::HttpRequest Get(std::string url) {
        platform::HttpRequest request;
        request.url = std::move(url);
        return request;
    }

    // Members are destroyed last to first, so the client goes before the two peers and its
    // transfers never outlive the servers they talk to.
    testsupport::ContentPeer content;
    testsupport::LoopbackPeer peer;
    platform::HttpClient client;
    std::int64_t streamed = 0;
    std::vector<platform::HttpResponseHead> heads;
};

// Runs four cases: length announced or not, body streamed or gathered. Each sends 4096 bytes
// against a bound of 1000 and must end in the same error with the same text.
TEST_F(HttpClientHostilePeerTest, AReplyPastItsBoundEndsWithAClearError) {
    content.AddPatternFile("/announced", 4096);
    content.AddPatternFile("/unannounced", 4096);
    // With no length in the head, the client can find the excess only by counting the bytes as
    // they come.
    content.SetFault("/unannounced", {.noLength = true});
    for (const char* path : {"/announced", "/unannounced"}) {
        for (const bool stream : {false, true}) {
            SCOPED_TRACE(std::string(path) + (stream ? " streamed" : " gathered"));
            platform::HttpRequest request = Get(content.Url(path));
            request.maxBodyBytes = 1000;
            const platform::HttpResult result = Run(std::move(request), stream);
            EXPECT_EQ(result.error, HttpErrorKind::TransferFailure);
            EXPECT_EQ(result.errorMessage, "The reply is larger than the limit of 1000 bytes");
            EXPECT_TRUE(result.body.empty());
            // In a streamed run, bytes within the bound may already have been handed on when the
            // excess is found, so this is an upper limit and not zero.
            EXPECT_LE(streamed, 1000);
        }
    }
    // The bound is inclusive: 4096 bytes under a bound of 4096 arrive whole.
    platform::HttpRequest exact = Get(content.Url("/announced"));
    exact.maxBodyBytes = 4096;
    EXPECT_EQ(Run(std::move(exact)).body.size(), 4096u);
}

// A reply of 2 GiB, made as it is sent, under a bound of 16 MiB: the
// transfer ends early and the process never holds more than the bound.
TEST_F(HttpClientHostilePeerTest, ATwoGibibyteReplyCostsNoMoreThanItsBound) {
    // The shift is done in 64 bits because 2 << 30 is 2147483648, one more than a 32-bit int can
    // hold.
    content.AddPatternFile("/huge", std::int64_t{2} << 30);
    content.SetFault("/huge", {.noLength = true});
    // Made before the request, so that growth is measured from the state before the transfer.
    testsupport::PeakMemory peak;
    platform::HttpRequest request = Get(content.Url("/huge"));
    request.maxBodyBytes = 16 << 20;
    const platform::HttpResult result = Run(std::move(request));
    EXPECT_EQ(result.errorMessage, "The reply is larger than the limit of 16777216 bytes");
    // 128 MiB is eight times the bound but a sixteenth of the reply. That leaves room for buffers
    // and their regrowth, and still fails if the reply is gathered.
    EXPECT_LT(peak.GrowthBytes(), std::int64_t{128} << 20) << peak.GrowthBytes();
}

// An error reply in place of a streamed file: the status is the error, and
// of its body (here 512 MiB) only the start is held, whatever the file's bound.
TEST_F(HttpClientHostilePeerTest, AStreamedTransfersErrorBodyIsNotGathered) {
    content.AddPatternFile("/missing", std::int64_t{512} << 20);
    content.SetFault("/missing", {.statusLine = "404 Not Found"});
    testsupport::PeakMemory peak;
    platform::HttpRequest request = Get(content.Url("/missing"));
    // The bound of 1 GiB is twice the body, so it is not what cuts the body short. The error body
    // has a limit of its own, 65536 bytes, checked below.
    request.maxBodyBytes = std::int64_t{1} << 30;
    const platform::HttpResult result = Run(std::move(request), true);
    EXPECT_EQ(result.error, HttpErrorKind::HttpStatus);
    EXPECT_EQ(result.status, 404);
    ASSERT_EQ(result.body.size(), 64u * 1024);
    // The pattern begins with "abc", so this shows that the part held is the start of the body and
    // not its end.
    EXPECT_EQ(result.body.substr(0, 3), "abc");
    // Neither callback was called: a reply with an error status reaches the caller through the
    // result alone.
    EXPECT_EQ(streamed, 0);
    EXPECT_TRUE(heads.empty());
    EXPECT_LT(peak.GrowthBytes(), std::int64_t{128} << 20) << peak.GrowthBytes();
}

// The body has 100 bytes and the second length says 50. Believing either one would give a body of
// 100 or 50 bytes, so the result must be an error with no body at all. The kind of error is left
// open.
TEST_F(HttpClientHostilePeerTest, ConflictingLengthsAreAnError) {
    content.AddFile("/twice", std::string(100, 'x'));
    content.SetFault("/twice", {.secondLength = 50});
    const platform::HttpResult result = Run(Get(content.Url("/twice")));
    EXPECT_TRUE(result.IsError());
    EXPECT_TRUE(result.body.empty());
}

TEST_F(HttpClientHostilePeerTest, ABodyCutShortIsAnError) {
    content.AddFile("/cut", std::string(1000, 'x'));
    // The peer closes after 400 of 1000 bytes. Without a check against the length, the short body
    // would pass for a whole one.
    content.SetFault("/cut", {.closeAfter = 400});
    const platform::HttpResult result = Run(Get(content.Url("/cut")));
    EXPECT_EQ(result.error, HttpErrorKind::TransferFailure);
}

TEST_F(HttpClientHostilePeerTest, BytesThatAreNoHttpReplyAreToldApart) {
    content.AddFile("/garbage", "x");
    content.SetFault("/garbage", {.rawReply = std::string("\x16\x03\x01 this is no reply\r\n\r\nat all")});
    const platform::HttpResult garbage = Run(Get(content.Url("/garbage")));
    EXPECT_TRUE(garbage.IsError());
    // notHttp is a flag beside the error kind, for a peer that answered with something other than
    // HTTP.
    EXPECT_TRUE(garbage.notHttp) << garbage.errorMessage;

    // The same path now gives a proper 500. That is an error as well, but the peer did speak HTTP,
    // so the flag must stay false.
    content.SetFault("/garbage", {.status = 500});
    const platform::HttpResult status = Run(Get(content.Url("/garbage")));
    EXPECT_EQ(status.error, HttpErrorKind::HttpStatus);
    EXPECT_FALSE(status.notHttp);
}

// A line of blanks inside the head continues the header line before it; only
// an empty line ends the head.
TEST_F(HttpClientHostilePeerTest, ALineOfBlanksDoesNotEndTheHead) {
    content.AddFile("/folded", "x");
    for (const char* blanks : {" ", "\t", "  \t "}) {
        SCOPED_TRACE(std::string("blanks \"") + blanks + "\"");
        // Were the head to end at the blanks, Content-Length and ETag would be read as body. The
        // body must be "hello" and the length 5, which proves both lines were still taken as
        // headers.
        content.SetFault("/folded", {.rawReply = "HTTP/1.1 200 OK\r\nX-Note: a\r\n" + std::string(blanks) +
                                                 "\r\nContent-Length: 5\r\nETag: \"v2\"\r\n\r\nhello"});
        const platform::HttpResult result = Run(Get(content.Url("/folded")));
        EXPECT_FALSE(result.IsError()) << result.errorMessage;
        EXPECT_EQ(result.body, "hello");
        ASSERT_EQ(heads.size(), 1u);
        EXPECT_EQ(heads[0].contentLength, 5);
        // The three are X-Note, Content-Length and ETag: the line of blanks adds no fourth header
        // of its own.
        EXPECT_EQ(heads[0].headers.size(), 3u);
        EXPECT_EQ(heads[0].headers.back(), (std::pair<std::string, std::string>("ETag", "\"v2\"")));
    }
}

// Session headers and credentials go only to the server asked.
TEST_F(HttpClientHostilePeerTest, RedirectsStayWithTheServerAsked) {
    testsupport::LoopbackPeer other;
    const std::string sameHost = peer.Url("/echo");
    const std::string otherPort = other.Url("/echo");
    // Host and port are those of the first peer, so the scheme alone differs.
    const std::string otherScheme = "https://127.0.0.1:" + std::to_string(peer.Port()) + "/echo";
    // Both names reach this machine and the port is the same. The refusal shows that host names
    // are compared, not the addresses behind them.
    const std::string otherHost = "http://localhost:" + std::to_string(peer.Port()) + "/echo";
    struct Case {
        const char* name;
        std::string location;
        bool followed;
    };
    const Case cases[] = {
        {"same server, relative", "/echo", true}, {"same server, absolute", sameHost, true},
        {"another port", otherPort, false},       {"another scheme", otherScheme, false},
        {"another host name", otherHost, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/go" + std::to_string(index++);
        // The location is copied into the handler because the peer belongs to the fixture and
        // keeps its routes longer than the cases array lives.
        peer.Route(path, [location = c.location](const testsupport::PeerRequest&, testsupport::PeerReply& reply) {
            reply.status = 302;
            reply.headers = {{"Location", location}};
        });
        // The peer is shared by all the cases and the two followed ones raise this count, so each
        // case compares with the count before it.
        const int echoedBefore = peer.RequestCount("/echo");
        platform::HttpRequest request = Get(peer.Url(path));
        // The test does not look for these headers being stripped. It demands that a refused
        // redirect sends no request at all.
        request.headers = {{"Authorization", "Bearer secret"}, {"X-Session-Id", "s-1"}};
        const platform::HttpResult result = Run(std::move(request));
        if (c.followed) {
            EXPECT_FALSE(result.IsError()) << result.errorMessage;
            EXPECT_EQ(peer.RequestCount("/echo"), echoedBefore + 1);
        } else {
            EXPECT_EQ(result.error, HttpErrorKind::TransferFailure);
            EXPECT_EQ(result.errorMessage, "The server redirected to another scheme, host or port: refused");
            EXPECT_EQ(peer.RequestCount("/echo"), echoedBefore);
            EXPECT_EQ(other.RequestCount("/echo"), 0);
        }
    }
}

// The transport follows a Location of every 3xx reply, "Not Modified" too:
// such a reply is held to the same server as any redirect.
TEST_F(HttpClientHostilePeerTest, ANotModifiedReplyWithALocationStaysWithTheServerAsked) {
    testsupport::LoopbackPeer other;
    peer.Route("/elsewhere",
               [location = other.Url("/echo")](const testsupport::PeerRequest&, testsupport::PeerReply& reply) {
                   reply.status = 304;
                   reply.headers = {{"Location", location}};
               });
    platform::HttpRequest request = Get(peer.Url("/elsewhere"));
    request.headers = {{"X-Session-Id", "s-1"}};
    const platform::HttpResult away = Run(std::move(request));
    EXPECT_EQ(away.errorMessage, "The server redirected to another scheme, host or port: refused");
    EXPECT_EQ(other.RequestCount("/echo"), 0);
    // The head of the refused reply is not reported either, so the caller never sees the 304 as an
    // answer.
    EXPECT_TRUE(heads.empty());

    // The same status with a relative Location stays on this server and is followed. Only the
    // final head, the 200 from /echo, is reported; the 304 on the way is not.
    peer.Route("/here", [](const testsupport::PeerRequest&, testsupport::PeerReply& reply) {
        reply.status = 304;
        reply.headers = {{"Location", "/echo"}};
    });
    const platform::HttpResult here = Run(Get(peer.Url("/here")));
    EXPECT_FALSE(here.IsError()) << here.errorMessage;
    EXPECT_EQ(peer.RequestCount("/echo"), 1);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].status, 200);
}

// A header line that starts as a status line does is still a header line of
// the head it is in: the redirect it belongs to is checked like any other.
TEST_F(HttpClientHostilePeerTest, AHeaderLikeAStatusLineKeepsTheRedirectChecked) {
    testsupport::LoopbackPeer other;
    content.AddFile("/posing", "x");
    // The line "HTTP/1.1: 200 OK" is a header whose name is "HTTP/1.1". Taking it for a new status
    // line would replace the 302 with a 200, and the Location before it would go unchecked.
    content.SetFault("/posing", {.rawReply = "HTTP/1.1 302 Found\r\nLocation: " + other.Url("/echo") +
                                             "\r\nHTTP/1.1: 200 OK\r\nContent-Length: 0\r\n\r\n"});
    const platform::HttpResult result = Run(Get(content.Url("/posing")));
    EXPECT_EQ(result.errorMessage, "The server redirected to another scheme, host or port: refused");
    EXPECT_EQ(other.RequestCount("/echo"), 0);
    EXPECT_TRUE(heads.empty());
}

}  // namespace
