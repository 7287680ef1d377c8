/*
 * Drives HTTP requests through the VoServer singleton against a loopback peer and checks what the
 * caller gets back. A test builds a request, hands it to StartRequest and steps frames until it is
 * finished; the request's callback stores its result in a Seen that the test owns. Covered are
 * replies, errors, time-outs and cancellation, the headers and body as sent, and the merging of
 * equal requests into one exchange. Starting only records a request, so frames must run before a
 * result can be expected. The hash test starts nothing and compares request objects directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ServerRequestTestSupport.h"
#include "engine/server/VoServer.h"
#include "engine/server/VoServerHttpRequest.h"
#include "platform/engine/Time.h"
#include "tests/support/LoopbackPeer.h"

namespace {

using Type = VoServerHttpRequest::RequestType;

// What one request's callback saw.
struct Seen {
    // Counted rather than flagged, so that a callback run twice is noticed.
    int calls = 0;
    std::shared_ptr<VoServerHttpResponse> response;
    // True when the response came from an equal request that was already listed, so this one was
    // not sent itself.
    bool wasOptimized = false;
    // Stays -1 until the callback runs; two requests with the same number here ended in the same
    // frame.
    int frame = -1;
};

// The callback keeps a reference to seen, so seen has to outlive the request's run. The optional
// parts default to absent, which is not the same as an empty text.
std::shared_ptr<VoServerHttpRequest> MakeRequest(const std::string& url, Seen& seen, Type type = Type::GET,
                                                 VoHttpHeaders headers = {},
                                                 std::optional<std::string> contentType = std::nullopt,
                                                 std::optional<std::string> text = std::nullopt) {
    return std::make_shared<VoServerHttpRequest>(
        url, type, std::move(headers), std::move(contentType), std::move(text),
        [&seen](std::shared_ptr<VoServerHttpResponse> response, bool wasOptimized) {
            ++seen.calls;
            seen.response = std::move(response);
            seen.wasOptimized = wasOptimized;
            seen.frame = platform::Time::GetFrameCount();
        });
}

// Adds a loopback peer to the shared request fixture. The peer is a member, so each test gets a
// new one with its own request counts.
class VoServerHttpRequestTest : public servertest::ServerRequestTest {
protected:
    // Starts the request, disposing the wait, and steps frames until it ends.
    void Run(const std::shared_ptr<VoServerHttpRequest>& request) {
        VoServer::Instance().StartRequest(request)->Dispose();
        // ASSERT_TRUE returns from Run alone; the calling test goes on after it.
        ASSERT_TRUE(FramesUntil([&] { return Finished(request); }));
    }

    testsupport::LoopbackPeer peer;
};

// Runs one request per row, one after the other, and checks the rules that hold for every outcome
// next to the values of that row.
TEST_F(VoServerHttpRequestTest, OutcomesAgainstThePeers) {
    testsupport::ClosedPort closed;
    struct Case {
        const char* name;
        std::function<std::shared_ptr<VoServerHttpRequest>(Seen&)> make;
        // Cancels after one frame, when the request has already been started.
        bool cancelInFlight;
        bool isError;
        std::string errorMessage;  // checked when not empty
        // 0 stands for no HTTP answer, as after a cancellation or a refused connection; a time-out
        // is reported as 408 although the peer sent nothing.
        int status;
        std::optional<std::string> data;
    };
    const VoHttpHeaders headers = {{"X-Session", "s1"}, {"X-Device", "d1"}, {"X-Build", "87"}};
    const std::vector<Case> cases = {
        {"GET", [&](Seen& s) { return MakeRequest(peer.Url("/echo"), s, Type::GET, headers); }, false, false, "", 200,
         std::nullopt},
        {"POST",
         [&](Seen& s) {
             return MakeRequest(peer.Url("/echo"), s, Type::POST, headers, "application/json", "{\"a\":1}");
         },
         false, false, "", 200, std::nullopt},
        {"404", [&](Seen& s) { return MakeRequest(peer.Url("/status/404"), s); }, false, true, "", 404, "status 404"},
        {"hang", [&](Seen& s) { return MakeRequest(peer.Url("/hang"), s); }, false, true, "Timeout", 408, std::nullopt},
        {"cancel", [&](Seen& s) { return MakeRequest(peer.Url("/hang"), s); }, true, true, "Cancelled", 0,
         std::nullopt},
        {"closed port", [&](Seen& s) { return MakeRequest(closed.Url("/echo"), s); }, false, true, "", 0, std::nullopt},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        Seen seen;
        auto request = item.make(seen);
        const auto started = std::chrono::steady_clock::now();
        VoServer::Instance().StartRequest(request)->Dispose();
        // The frame comes first so that the cancellation meets a request under way and not one
        // that the manager has yet to step.
        if (item.cancelInFlight) {
            Frame();
            request->Cancel();
        }
        ASSERT_TRUE(FramesUntil([&] { return Finished(request); }));
        const auto elapsed = std::chrono::steady_clock::now() - started;
        ASSERT_EQ(seen.calls, 1);
        ASSERT_NE(seen.response, nullptr);
        // The callback and the request hand out the same response object, not two equal ones.
        EXPECT_EQ(seen.response, request->Response());
        EXPECT_FALSE(seen.wasOptimized);
        EXPECT_EQ(seen.response->IsError(), item.isError) << seen.response->ErrorMessage();
        // An error has a message and a success has none, so either one may be used to tell them
        // apart.
        EXPECT_EQ(seen.response->IsError(), !seen.response->ErrorMessage().empty());
        if (!item.errorMessage.empty()) {
            EXPECT_EQ(seen.response->ErrorMessage(), item.errorMessage);
        }
        EXPECT_EQ(seen.response->HttpStatus(), item.status);
        if (item.data.has_value()) {
            EXPECT_EQ(seen.response->DataAsString(), item.data);
        }
        // The lower bound shows that the request really waited before it gave up. The 2 second
        // bound below holds for every row, so a hanging peer can't hold the caller for long.
        if (item.status == 408) {
            EXPECT_GE(elapsed, std::chrono::milliseconds(280));
        }
        EXPECT_LT(elapsed, std::chrono::seconds(2));
        // Headers exist just where the peer answered: for 200 and 404, but neither for 0 nor for
        // the 408 made on this side.
        EXPECT_EQ(seen.response->Headers().has_value(), item.status != 0 && item.status != 408);
        if (item.status == 0 || item.status == 408) {
            EXPECT_EQ(seen.response->Data(), nullptr);
        }
    }
}

TEST_F(VoServerHttpRequestTest, HeadersGoOutInOrderWithTheBodyAndContentType) {
    // The names are deliberately out of alphabetical order: a sorted container on the way would
    // give X-Alpha, X-Mid, X-Zeta and fail the comparison.
    const VoHttpHeaders headers = {{"X-Zeta", "1"}, {"X-Alpha", "2"}, {"X-Mid", "3"}};
    for (Type type : {Type::GET, Type::POST}) {
        SCOPED_TRACE(ToString(type));
        Seen seen;
        auto request = type == Type::GET ? MakeRequest(peer.Url("/echo"), seen, type, headers)
                                         : MakeRequest(peer.Url("/echo"), seen, type, headers, "application/json",
                                                       std::string("{\"player\":7}"));
        Run(request);
        ASSERT_FALSE(seen.response->IsError()) << seen.response->ErrorMessage();
        // The peer sends back the request it received as text, so the checks below see what went
        // over the wire. A reply without data is parsed as empty text.
        const auto echoed = testsupport::ParseEcho(seen.response->DataAsString().value_or(""));
        ASSERT_TRUE(echoed.has_value());
        EXPECT_EQ(echoed->method, ToString(type));
        std::vector<std::string> ours;
        // Other headers in the echo are passed over; what counts is the relative order of the X-
        // names.
        for (const auto& name : echoed->HeaderNames()) {
            if (name.rfind("X-", 0) == 0) ours.push_back(name);
        }
        EXPECT_EQ(ours, (std::vector<std::string>{"X-Zeta", "X-Alpha", "X-Mid"}));
        if (type == Type::POST) {
            EXPECT_EQ(echoed->body, "{\"player\":7}");
            EXPECT_EQ(echoed->Header("Content-Type"), "application/json");
            // The body {"player":7} is 12 bytes long: two braces, eight for the quoted name, the
            // colon and the digit.
            EXPECT_EQ(echoed->Header("Content-Length"), "12");
        } else {
            EXPECT_EQ(echoed->body, "");
        }
        // With an Expect header a client may hold the body back until the server agrees, which
        // would cost an extra round trip.
        EXPECT_FALSE(echoed->Header("Expect").has_value());
    }
}

TEST_F(VoServerHttpRequestTest, MalformedAddressEndsOnTheNextUpdateStep) {
    Seen seen;
    auto request = MakeRequest("not a url", seen);
    VoServer::Instance().StartRequest(request)->Dispose();
    // Recorded at once, acted on only in the manager's step.
    EXPECT_EQ(request->State(), VoServerRequestState::InProgress);
    // No response is set yet although the address can't be used: even an early failure is
    // delivered in the frame step, so a caller never gets its callback from within StartRequest.
    EXPECT_EQ(request->Response(), nullptr);
    platform::FrameDriver::RunFrame(0.02f);
    ASSERT_EQ(request->State(), VoServerRequestState::Finished);
    ASSERT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.response->IsError());
    EXPECT_FALSE(seen.response->ErrorMessage().empty());
    // No connection was made, so there is no HTTP status to report.
    EXPECT_EQ(seen.response->HttpStatus(), 0);
}

// The slow path keeps the first request in flight while the second one starts, which is what lets
// them merge.
TEST_F(VoServerHttpRequestTest, EqualGetsInFlightReachThePeerOnce) {
    Seen first;
    Seen second;
    auto a = MakeRequest(peer.Url("/slow/100"), first);
    auto b = MakeRequest(peer.Url("/slow/100"), second);
    VoServer::Instance().StartRequest(a)->Dispose();
    VoServer::Instance().StartRequest(b)->Dispose();
    // Merging is decided inside StartRequest, before a frame has run.
    EXPECT_TRUE(b->WasOptimized());
    EXPECT_EQ(a->DuplicatesCount(), 1);
    ASSERT_TRUE(FramesUntil([&] { return Finished(a) && Finished(b); }));
    EXPECT_EQ(peer.RequestCount("/slow/100"), 1);
    // Both callbacks get the same response object, so a change to it through one would show in the
    // other.
    EXPECT_EQ(first.response, second.response);
    EXPECT_FALSE(first.wasOptimized);
    EXPECT_TRUE(second.wasOptimized);
    // The duplicate is finished in the same frame as the request it is attached to, not one later.
    EXPECT_EQ(first.frame, second.frame);
    EXPECT_FALSE(first.response->IsError());
}

TEST_F(VoServerHttpRequestTest, RequestsThatMayNotMergeAreAllSent) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<VoServerHttpRequest>(Seen&)> make;
        // Calls DoNotOptimize on the second request before it starts.
        bool optOut;
    };
    const std::vector<Case> cases = {
        {"DoNotOptimize", [&](Seen& s) { return MakeRequest(peer.Url("/slow/100"), s); }, true},
        // Each text body gets a buffer of its own, so the hashes differ.
        {"equal text bodies",
         [&](Seen& s) { return MakeRequest(peer.Url("/slow/100"), s, Type::POST, {}, "application/json", "{}"); },
         false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // The peer counts over the whole test, so each row looks at the increase: the second row
        // starts from 2 and ends at 4.
        const int before = peer.RequestCount("/slow/100");
        Seen first;
        Seen second;
        auto a = item.make(first);
        auto b = item.make(second);
        if (item.optOut) {
            // Returns the request itself, so the call can be chained. Setting it on the later
            // request is enough to keep the two apart.
            EXPECT_EQ(b->DoNotOptimize(), b);
        }
        VoServer::Instance().StartRequest(a)->Dispose();
        VoServer::Instance().StartRequest(b)->Dispose();
        EXPECT_FALSE(b->WasOptimized());
        ASSERT_TRUE(FramesUntil([&] { return Finished(a) && Finished(b); }));
        EXPECT_EQ(peer.RequestCount("/slow/100") - before, 2);
        EXPECT_NE(first.response, second.response);
    }
}

// Two addresses whose request hashes collide must still get their own replies.
TEST_F(VoServerHttpRequestTest, EqualHashesWithDifferentFieldsAreNotMerged) {
    // Both requests must be answered, not timed out, however loaded the machine.
    SetTimeout(TimeSpan::FromSeconds(10));
    // The header hash sums one term per pair, so swapping two values keeps
    // it while the requests differ, whatever the peer's address.
    Seen first;
    // Kept apart from first so that a reply given to the wrong request would show.
    Seen second;
    auto a = MakeRequest(peer.Url("/echo"), first, Type::GET, {{"X-Left", "1"}, {"X-Right", "2"}});
    auto b = MakeRequest(peer.Url("/echo"), second, Type::GET, {{"X-Left", "2"}, {"X-Right", "1"}});
    // The test depends on this collision. With different hashes the requests would be kept apart
    // by the hash alone and the comparison of fields would go untested.
    ASSERT_EQ(a->GetHashCode(), b->GetHashCode());
    // The fields are compared as well as the hash: X-Left is 1 in one request and 2 in the other.
    EXPECT_FALSE(b->CheckIsDuplicate(*a));
    VoServer::Instance().StartRequest(a)->Dispose();
    VoServer::Instance().StartRequest(b)->Dispose();
    EXPECT_FALSE(b->WasOptimized());
    ASSERT_TRUE(FramesUntil([&] { return Finished(a) && Finished(b); }));
    EXPECT_EQ(peer.RequestCount("/echo"), 2);
    EXPECT_NE(first.response, second.response);
}

// Pins down the hash arithmetic and the equality that merging relies on. The two have to agree:
// requests that count as duplicates must also have equal hashes, as with ab and ba.
TEST_F(VoServerHttpRequestTest, HashFollowsTheFieldsThatMakeARequest) {
    const VoHttpHeaders ab = {{"A", "1"}, {"B", "2"}};
    const VoHttpHeaders ba = {{"B", "2"}, {"A", "1"}};
    const VoHttpHeaders other = {{"A", "1"}, {"B", "3"}};
    EXPECT_EQ(VoServerHttpRequest::HeaderHash({}), 0);
    EXPECT_EQ(VoServerHttpRequest::HeaderHash(ab), VoServerHttpRequest::HeaderHash(ba));
    EXPECT_NE(VoServerHttpRequest::HeaderHash(ab), VoServerHttpRequest::HeaderHash(other));

    // One Seen serves all requests here because none is started and so no callback runs.
    Seen s;
    const std::string url = "http://127.0.0.1:1/x";
    // No content type, headers or body: 17 x 23^5 + the address alone.
    const std::uint32_t expected = 109417831u + static_cast<std::uint32_t>(VoServerHttpRequest::TextHash(url));
    EXPECT_EQ(MakeRequest(url, s)->GetHashCode(), static_cast<std::int32_t>(expected));
    // 279841 is 23^4. POST adds 1 to the type field, which is then multiplied by 23 once for each
    // of the four fields folded in after it.
    const std::uint32_t posted = expected + 279841u;
    auto post = MakeRequest(url, s, Type::POST);
    EXPECT_EQ(post->GetHashCode(), static_cast<std::int32_t>(posted));

    // Header order plays no part in equality, though it is kept when the request is sent.
    EXPECT_TRUE(MakeRequest(url, s, Type::GET, ab)->CheckIsDuplicate(*MakeRequest(url, s, Type::GET, ba)));
    EXPECT_FALSE(MakeRequest(url, s, Type::GET, ab)->CheckIsDuplicate(*MakeRequest(url, s, Type::GET, other)));
    EXPECT_FALSE(MakeRequest(url, s, Type::GET)->CheckIsDuplicate(*post));
    // An absent content type differs from a given one, even when there is no body.
    EXPECT_FALSE(MakeRequest(url, s, Type::GET, {}, "text/plain")->CheckIsDuplicate(*MakeRequest(url, s)));
    // Both requests share this one buffer, which makes their bodies equal; text bodies get
    // separate buffers and so do not merge.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2});
    auto withBytes = [&] {
        // No callback is passed, as these requests are never started.
        return std::make_shared<VoServerHttpRequest>(url, Type::POST, VoHttpHeaders{}, std::nullopt, bytes, nullptr);
    };
    EXPECT_TRUE(withBytes()->CheckIsDuplicate(*withBytes()));
}

TEST_F(VoServerHttpRequestTest, CancelAfterTheCallbackChangesNothing) {
    Seen seen;
    auto request = MakeRequest(peer.Url("/echo"), seen);
    Run(request);
    auto response = request->Response();
    // The request is finished, so this must neither run the callback again nor replace a
    // successful response with a cancelled one.
    request->Cancel("late");
    Frame();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(request->Response(), response);
    EXPECT_FALSE(response->IsError());
}

// Cancelling a request also ends the duplicates attached to it, with the same response and the
// same reason.
TEST_F(VoServerHttpRequestTest, CancelReasonAndDuplicatesShareIt) {
    Seen first;
    Seen second;
    auto a = MakeRequest(peer.Url("/hang"), first);
    auto b = MakeRequest(peer.Url("/hang"), second);
    VoServer::Instance().StartRequest(a)->Dispose();
    VoServer::Instance().StartRequest(b)->Dispose();
    Frame();
    a->Cancel("player left");
    ASSERT_TRUE(FramesUntil([&] { return Finished(a) && Finished(b); }));
    EXPECT_EQ(first.response->ErrorMessage(), "player left");
    EXPECT_EQ(second.response, first.response);
    // No late time-out replaces the cancellation.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    // A time-out that fired during the sleep would be delivered by this step, so the checks must
    // come after it.
    Frame();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(a->Response()->ErrorMessage(), "player left");
}

TEST_F(VoServerHttpRequestTest, NoTimeoutWhenTheSettingIsZeroOrLess) {
    // 9000 ticks is more than zero and still sets no time-out: such a short span is treated like
    // zero and does not end the request at once.
    for (TimeSpan timeout : {TimeSpan::Zero(), TimeSpan::FromMilliseconds(-5), TimeSpan::FromTicks(9000)}) {
        SCOPED_TRACE(timeout.ToString());
        SetTimeout(timeout);
        Seen seen;
        auto request = MakeRequest(peer.Url("/hang"), seen);
        VoServer::Instance().StartRequest(request)->Dispose();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < until) Frame();
        // Still running after 400 ms of real time, so the setting has neither ended it at once nor
        // fallen back to the short time-out of the other tests.
        EXPECT_EQ(request->State(), VoServerRequestState::InProgress);
        // The peer never answers this path, so the request is ended by hand before seen, which its
        // callback refers to, goes out of scope.
        request->Cancel();
        ASSERT_TRUE(FramesUntil([&] { return Finished(request); }));
        EXPECT_EQ(seen.response->ErrorMessage(), "Cancelled");
    }
}

}  // namespace
