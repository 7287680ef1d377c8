/*
 * Runs real transfers against servers on the loopback address and checks what the client reports
 * through its callbacks. A test builds a request, hands it to Start with the callbacks of a
 * Recorder, waits for the completion that the client's worker delivers, and then reads the
 * Recorder under its mutex. The fixture's Run wraps this for gathered replies; tests that stream,
 * abort or check certificates drive the steps themselves. The later tests deal with lifetime:
 * aborts racing completions, when a transfer counts as finished, and destroying the client or
 * leaving the process while transfers run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/HttpClient.h"
#include "platform/http/IntervalTimer.h"
#include "tests/support/ContentPeer.h"
#include "tests/support/LoopbackPeer.h"

namespace {

using namespace std::chrono_literals;
using platform::HttpErrorKind;

// Collects what a transfer reports, from the worker thread.
struct Recorder {
    std::mutex mutex;
    std::condition_variable changed;
    int completions = 0;
    platform::HttpResult result;
    std::vector<platform::HttpResponseHead> heads;
    std::string streamed;

    // The callback holds a plain pointer to this Recorder, which must stay alive and at its
    // address until the completion has come. Only onComplete is set, so the body is gathered;
    // tests that stream add their callbacks to the returned object.
    platform::HttpCallbacks Callbacks() {
        platform::HttpCallbacks callbacks;
        callbacks.onComplete = [this](platform::HttpResult outcome) {
            std::lock_guard<std::mutex> lock(mutex);
            // A count rather than a flag, so that a second completion shows up as 2.
            ++completions;
            result = std::move(outcome);
            changed.notify_all();
        };
        return callbacks;
    }
    // Returns false if the limit passes first. A completion that came before the call is seen at
    // once, because the predicate is checked before sleeping.
    bool WaitDone(std::chrono::milliseconds limit = 5s) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, limit, [this] { return completions > 0; });
    }
};

platform::HttpRequest Request(std::string url, std::string method = "GET") {
    platform::HttpRequest request;
    request.url = std::move(url);
    request.method = std::move(method);
    return request;
}

class HttpClientTest : public ::testing::Test {
protected:
    platform::HttpResult Run(platform::HttpRequest request) {
        Recorder recorder;
        client.Start(std::move(request), recorder.Callbacks());
        // Once this holds, the callback is done with the local Recorder, which can then go out of
        // scope. The result is copied out under the lock before that.
        EXPECT_TRUE(recorder.WaitDone());
        std::lock_guard<std::mutex> lock(recorder.mutex);
        EXPECT_EQ(recorder.completions, 1);
        return recorder.result;
    }

    testsupport::LoopbackPeer peer;
    // Declared after the peer so that it is destroyed first, while the server its transfers use is
    // still there.
    platform::HttpClient client;
};

// Our headers go out in the order given, after the ones the client adds itself.
TEST_F(HttpClientTest, SendsMethodHeadersInOrderAndBody) {
    struct Case {
        const char* method;
        std::string body;
    };
    // The 2 MiB body (2097152 bytes) is there to show that a large upload arrives whole, with its
    // exact length in Content-Length.
    const std::vector<Case> cases = {
        {"GET", ""}, {"POST", "{\"a\":1}"}, {"POST", std::string(2 << 20, 'x')}, {"PUT", "p"}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.method + std::string(" ") + std::to_string(item.body.size()));
        platform::HttpRequest request = Request(peer.Url("/echo"), item.method);
        request.headers = {{"X-Zulu", "1"}, {"X-Alpha", "2"}, {"X-Mike", "three"}};
        // The GET gets no Content-Type here, so the check further down shows that the client adds
        // none of its own.
        if (item.method != std::string("GET")) request.headers.emplace_back("Content-Type", "application/json");
        request.body = item.body;
        const platform::HttpResult result = Run(request);
        ASSERT_FALSE(result.IsError()) << result.errorMessage;
        EXPECT_EQ(result.status, 200);
        const auto echoed = testsupport::ParseEcho(result.body);
        ASSERT_TRUE(echoed.has_value());
        EXPECT_EQ(echoed->method, item.method);
        std::vector<std::string> ours;
        for (const std::string& name : echoed->HeaderNames()) {
            // Headers that the client adds itself are skipped, which leaves the three given here.
            if (name.rfind("X-", 0) == 0) ours.push_back(name);
        }
        // The names are not in alphabetical order, so a client that sorted its headers would fail
        // here.
        EXPECT_EQ(ours, (std::vector<std::string>{"X-Zulu", "X-Alpha", "X-Mike"}));
        EXPECT_EQ(echoed->Header("X-Mike"), "three");
        // "Expect: 100-continue" would make the client wait for an interim answer before it sends
        // a large body.
        EXPECT_FALSE(echoed->Header("Expect").has_value());
        if (item.method == std::string("GET")) {
            EXPECT_FALSE(echoed->Header("Content-Type").has_value());
        } else {
            EXPECT_EQ(echoed->Header("Content-Type"), "application/json");
            EXPECT_EQ(echoed->Header("Content-Length"), std::to_string(item.body.size()));
        }
        // Compared inside EXPECT_TRUE so that a failure does not print two bodies of 2 MiB.
        EXPECT_TRUE(echoed->body == item.body);
    }
}

// A line break in a header's name or value would start headers of its own.
TEST_F(HttpClientTest, AHeaderThatWouldSplitItsLineIsLeftOut) {
    platform::HttpRequest request = Request(peer.Url("/echo"), "POST");
    // Five bad headers stand between two good ones: CR LF in a value, a lone LF, a lone CR, a NUL,
    // and CR LF in a name. The length 3 is given for the NUL case because a plain literal would
    // end at the NUL.
    request.headers = {
        {"X-Before", "1"}, {"X-Lang", "de-DE\r\nX-Injected: yes"},         {"X-Lf", "a\nX-Injected: yes"},
        {"X-Cr", "a\rb"},  {std::string("X-Nul"), std::string("a\0X", 3)}, {"X-Name\r\nX-Injected", "yes"},
        {"X-After", "2"}};
    const platform::HttpResult result = Run(request);
    ASSERT_FALSE(result.IsError()) << result.errorMessage;
    const auto echoed = testsupport::ParseEcho(result.body);
    ASSERT_TRUE(echoed.has_value());
    std::vector<std::string> ours;
    for (const std::string& name : echoed->HeaderNames()) {
        if (name.rfind("X-", 0) == 0) ours.push_back(name);
    }
    // A bad header is dropped whole, not cut at the break, and the request still goes out. X-After
    // proves that the headers behind the bad ones are kept.
    EXPECT_EQ(ours, (std::vector<std::string>{"X-Before", "X-After"}));
}

TEST_F(HttpClientTest, FailuresCarryTheirClass) {
    testsupport::ClosedPort closed;
    struct Case {
        const char* name;
        platform::HttpRequest request;
        HttpErrorKind error;
        int status;
        std::string body;
    };
    // Two separate limits against the same silent path: idleTimeout is for a stretch without data,
    // timeout for the whole transfer. Both must end in the same error kind.
    platform::HttpRequest idle = Request(peer.Url("/hang"));
    idle.idleTimeout = 200ms;
    platform::HttpRequest total = Request(peer.Url("/hang"));
    total.timeout = 200ms;
    // A status of 0 means that no reply came, and then no body is expected. The two status cases
    // keep the body the peer sent with the error.
    const std::vector<Case> cases = {
        {"404 keeps its reply", Request(peer.Url("/status/404")), HttpErrorKind::HttpStatus, 404, "status 404"},
        {"500 on POST", Request(peer.Url("/status/500"), "POST"), HttpErrorKind::HttpStatus, 500, "status 500"},
        {"silence", idle, HttpErrorKind::Timeout, 0, ""},
        {"whole transfer", total, HttpErrorKind::Timeout, 0, ""},
        {"closed port", Request(closed.Url("/echo")), HttpErrorKind::ConnectFailure, 0, ""},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const auto started = std::chrono::steady_clock::now();
        const platform::HttpResult result = Run(item.request);
        EXPECT_EQ(result.error, item.error) << result.errorMessage;
        EXPECT_FALSE(result.errorMessage.empty());
        EXPECT_EQ(result.status, item.status);
        EXPECT_EQ(result.body, item.body);
        // 2 s is ten times the limit of 200 ms, yet below the 5 s WaitDone allows. It shows that
        // the limits set above ended the transfer and not some longer default.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
        if (item.status != 0) {
            // An error reply keeps its headers too, not only its status and body.
            const bool tagged = std::any_of(result.headers.begin(), result.headers.end(), [&](const auto& header) {
                return header.first == "X-Peer-Status" && header.second == std::to_string(item.status);
            });
            EXPECT_TRUE(tagged);
        }
    }
}

TEST_F(HttpClientTest, AddressesItCannotSendAreRefusedAtStart) {
    for (const char* url : {"", "not a url", "ftp://127.0.0.1/file", "http://"}) {
        SCOPED_TRACE(url);
        // The refusal is thrown to the caller of Start and does not come through a callback, so no
        // callbacks are needed here.
        EXPECT_THROW(client.Start(Request(url), {}), std::invalid_argument);
    }
    // A refused start leaves nothing behind in the client.
    EXPECT_EQ(client.PendingCount(), 0u);
}

TEST_F(HttpClientTest, StreamsTheBodyAfterTheHeaders) {
    Recorder recorder;
    platform::HttpCallbacks callbacks = recorder.Callbacks();
    std::vector<std::size_t> chunkSizes;
    callbacks.onHeaders = [&](const platform::HttpResponseHead& head) {
        std::lock_guard<std::mutex> lock(recorder.mutex);
        recorder.heads.push_back(head);
        return true;
    };
    callbacks.onData = [&](std::string_view chunk) {
        // The callbacks run on the client's worker, so heads, streamed and chunkSizes are all
        // touched under the Recorder's mutex.
        std::lock_guard<std::mutex> lock(recorder.mutex);
        // Every chunk comes after the headers.
        EXPECT_EQ(recorder.heads.size(), 1u);
        recorder.streamed.append(chunk);
        chunkSizes.push_back(chunk.size());
        return true;
    };
    client.Start(Request(peer.Url("/bytes/300000")), callbacks);
    ASSERT_TRUE(recorder.WaitDone());
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_FALSE(recorder.result.IsError()) << recorder.result.errorMessage;
    ASSERT_EQ(recorder.heads.size(), 1u);
    EXPECT_EQ(recorder.heads[0].status, 200);
    EXPECT_EQ(recorder.heads[0].contentLength, 300000);
    // Compared inside EXPECT_TRUE so that a failure does not print 300000 bytes twice.
    EXPECT_TRUE(recorder.streamed == testsupport::PatternBytes(300000));
    // More than one chunk shows that the body was handed on as it came, not gathered first and
    // passed over in one piece.
    EXPECT_GT(chunkSizes.size(), 1u);
    // Streamed bytes are not kept a second time in the result.
    EXPECT_TRUE(recorder.result.body.empty());
}

// An error reply is never streamed: its body stays with the error.
TEST_F(HttpClientTest, ErrorRepliesAreNotStreamed) {
    Recorder recorder;
    platform::HttpCallbacks callbacks = recorder.Callbacks();
    int calls = 0;
    // Both callbacks raise one counter, and ++calls > 0 is true, so a wrong call would be counted
    // without cancelling the transfer and hiding the status.
    callbacks.onHeaders = [&](const platform::HttpResponseHead&) { return ++calls > 0; };
    callbacks.onData = [&](std::string_view) { return ++calls > 0; };
    client.Start(Request(peer.Url("/status/416")), callbacks);
    ASSERT_TRUE(recorder.WaitDone());
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(recorder.result.status, 416);
    EXPECT_EQ(recorder.result.body, "status 416");
}

// Three ways to stop a transfer, all ending in Cancelled: false from onHeaders, false from onData,
// and Abort from another thread.
TEST_F(HttpClientTest, StoppingFromACallbackOrAbortingCancels) {
    {
        Recorder recorder;
        platform::HttpCallbacks callbacks = recorder.Callbacks();
        callbacks.onHeaders = [](const platform::HttpResponseHead&) { return false; };
        client.Start(Request(peer.Url("/bytes/1000")), callbacks);
        ASSERT_TRUE(recorder.WaitDone());
        EXPECT_EQ(recorder.result.error, HttpErrorKind::Cancelled);
    }
    {
        Recorder recorder;
        platform::HttpCallbacks callbacks = recorder.Callbacks();
        callbacks.onData = [](std::string_view) { return false; };
        client.Start(Request(peer.Url("/bytes/1000")), callbacks);
        ASSERT_TRUE(recorder.WaitDone());
        EXPECT_EQ(recorder.result.error, HttpErrorKind::Cancelled);
    }
    {
        Recorder recorder;
        auto transfer = client.Start(Request(peer.Url("/hang")), recorder.Callbacks());
        // Gives the transfer time to get under way, so that the abort meets a running one.
        std::this_thread::sleep_for(50ms);
        transfer->Abort();
        // A second Abort must change nothing. The pause after the completion leaves time for a
        // wrong second completion to arrive before the count is checked.
        transfer->Abort();
        ASSERT_TRUE(recorder.WaitDone());
        std::this_thread::sleep_for(50ms);
        std::lock_guard<std::mutex> lock(recorder.mutex);
        EXPECT_EQ(recorder.result.error, HttpErrorKind::Cancelled);
        EXPECT_EQ(recorder.result.errorMessage, "Cancelled");
        EXPECT_EQ(recorder.completions, 1);
    }
}

TEST_F(HttpClientTest, AtMostFiveConnectionsPerHost) {
    std::mutex mutex;
    int inFlight = 0;
    int most = 0;
    peer.Route("/busy", [&](const testsupport::PeerRequest&, testsupport::PeerReply& reply) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // most keeps the highest number of handlers that were running at once.
            most = std::max(most, ++inFlight);
        }
        // The lock is released before this sleep. Held through it, the handlers would run one
        // after another and most would never pass 1. The sleep itself makes the requests overlap.
        std::this_thread::sleep_for(150ms);
        std::lock_guard<std::mutex> lock(mutex);
        --inFlight;
        reply.body = "done";
    });
    // Held by pointer because the callbacks keep each Recorder's address, which must not change as
    // the vector grows.
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (int i = 0; i < 9; ++i) {
        recorders.push_back(std::make_unique<Recorder>());
        client.Start(Request(peer.Url("/busy")), recorders.back()->Callbacks());
    }
    for (auto& recorder : recorders) {
        ASSERT_TRUE(recorder->WaitDone());
        EXPECT_FALSE(recorder->result.IsError()) << recorder->result.errorMessage;
    }
    // An exact check: fewer than five would mean that the client holds back more than it has to.
    // With nine requests, four have to wait for a free connection.
    EXPECT_EQ(most, 5);
    EXPECT_EQ(peer.RequestCount("/busy"), 9);
}

// The peer stands in for a proxy: it sees the absolute address as the path.
TEST_F(HttpClientTest, SendsThroughTheProxyWhenOneIsSet) {
    client.SetProxy(peer.Url(""));
    // The .invalid ending is reserved and never resolves, so a reply of any kind proves that the
    // proxy was used. The 404 comes from the peer, which has no route under the absolute address.
    const platform::HttpResult proxied = Run(Request("http://game.invalid/echo"));
    EXPECT_EQ(peer.RequestCount("http://game.invalid/echo"), 1);
    EXPECT_EQ(proxied.status, 404);
    client.SetProxy("");
    const platform::HttpResult direct = Run(Request("http://game.invalid/echo"));
    // Without the proxy the client has to find the host itself, and a name that does not resolve
    // counts as a connect failure.
    EXPECT_EQ(direct.error, HttpErrorKind::ConnectFailure);
}

TEST(HttpClientTlsTest, SelfSignedPeerIsATrustFailureUnlessTheValidatorAccepts) {
    testsupport::TlsLoopbackPeer peer;
    platform::HttpClient client;
    {
        Recorder recorder;
        client.Start(Request(peer.Url("/echo")), recorder.Callbacks());
        ASSERT_TRUE(recorder.WaitDone());
        EXPECT_EQ(recorder.result.error, HttpErrorKind::TrustFailure) << recorder.result.errorMessage;
        // The transfer ended during the TLS handshake, before any HTTP reply, hence no status.
        EXPECT_EQ(recorder.result.status, 0);
    }
    std::mutex mutex;
    std::vector<platform::TlsPeerCheck> seen;
    client.SetTlsValidator([&](const platform::TlsPeerCheck& check) {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(check);
        // Equality, not a bit test: a chain error alone is accepted, but one joined by a name
        // mismatch gives another value and is refused.
        return check.policyErrors == platform::TlsPolicyChainErrors;
    });
    {
        Recorder recorder;
        client.Start(Request(peer.Url("/echo")), recorder.Callbacks());
        ASSERT_TRUE(recorder.WaitDone());
        EXPECT_FALSE(recorder.result.IsError()) << recorder.result.errorMessage;
        EXPECT_EQ(recorder.result.status, 200);
    }
    {
        // "localhost" is on the certificate too; another name is not.
        Recorder recorder;
        std::string url = "https://localhost:" + std::to_string(peer.Port()) + "/echo";
        platform::HttpRequest request = Request(url);
        // Replaces the first validator, which would have accepted this certificate. The trust
        // failure below therefore also shows that the new one is in use.
        client.SetTlsValidator([&](const platform::TlsPeerCheck& check) {
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(check);
            return false;
        });
        client.Start(request, recorder.Callbacks());
        ASSERT_TRUE(recorder.WaitDone());
        EXPECT_EQ(recorder.result.error, HttpErrorKind::TrustFailure);
    }
    std::lock_guard<std::mutex> lock(mutex);
    // One check for each of the two transfers made with a validator; the first transfer ran before
    // one was set.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].host, "127.0.0.1");
    EXPECT_EQ(seen[0].url, peer.Url("/echo"));
    ASSERT_FALSE(seen[0].chain.empty());
    EXPECT_FALSE(seen[0].chain[0].information.empty());
    EXPECT_EQ(seen[1].host, "localhost");
    // Only the chain error is reported, so the name "localhost" did match. The transfer failed
    // because the validator said no.
    EXPECT_EQ(seen[1].policyErrors, platform::TlsPolicyChainErrors);
}

TEST(HttpClientTlsTest, HostNameMismatchIsAPolicyError) {
    testsupport::TlsLoopbackPeer peer("other.test");
    platform::HttpClient client;
    // Atomic because the validator writes it while the test thread waits.
    std::atomic<std::uint32_t> errors{0};
    client.SetTlsValidator([&](const platform::TlsPeerCheck& check) {
        errors = check.policyErrors;
        return false;
    });
    Recorder recorder;
    client.Start(Request(peer.Url("/echo")), recorder.Callbacks());
    ASSERT_TRUE(recorder.WaitDone());
    EXPECT_EQ(recorder.result.error, HttpErrorKind::TrustFailure);
    // Both faults arrive together in one value, so a validator can see the name mismatch even
    // where the chain is bad as well.
    EXPECT_EQ(errors.load(), platform::TlsPolicyNameMismatch | platform::TlsPolicyChainErrors);
}

// Aborts race completions on purpose: every transfer still completes once.
TEST(HttpClientRaceTest, CompletionExactlyOnceUnderRacingAborts) {
    testsupport::LoopbackPeer peer;
    platform::HttpClient client;
    constexpr int Count = 1000;
    // Given its full size at once, because atomics cannot be moved when a vector grows.
    std::vector<std::atomic<int>> completions(Count);
    std::atomic<int> total{0};
    std::atomic<int> cancelled{0};
    std::atomic<int> succeeded{0};
    std::vector<std::shared_ptr<platform::HttpTransfer>> transfers;
    // The fixed seed repeats the same choices in every run; only the timing of the threads
    // differs.
    std::mt19937 random(40);
    for (int i = 0; i < Count; ++i) {
        platform::HttpCallbacks callbacks;
        // With onData set the bodies are streamed, so an abort can also fall between two chunks.
        callbacks.onData = [](std::string_view) { return true; };
        // i is captured by value because the loop moves on; the counters are shared by reference.
        // total is raised last, so once it reaches Count the other counters are complete too.
        callbacks.onComplete = [&, i](platform::HttpResult result) {
            completions[i].fetch_add(1);
            if (result.error == HttpErrorKind::Cancelled) cancelled.fetch_add(1);
            if (!result.IsError()) succeeded.fetch_add(1);
            total.fetch_add(1);
        };
        transfers.push_back(client.Start(Request(peer.Url(i % 2 == 0 ? "/echo" : "/bytes/20000")), callbacks));
        // About half the steps abort something, and a quarter of those first wait up to 499
        // microseconds. The target is drawn from all transfers started so far, so it may be
        // queued, running, finished or already aborted.
        if (random() % 2 == 0) {
            if (random() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 500));
            transfers[random() % transfers.size()]->Abort();
        }
    }
    // Some transfers must have finished on their own before the rest are cut
    // off, however loaded the machine is.
    const auto firstDeadline = std::chrono::steady_clock::now() + 20s;
    while (succeeded.load() == 0 && std::chrono::steady_clock::now() < firstDeadline) {
        std::this_thread::sleep_for(1ms);
    }
    // This also hits transfers that have finished, where Abort must not bring a second completion.
    for (auto& transfer : transfers) transfer->Abort();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (total.load() < Count && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    // Time for a surplus completion to arrive, which the checks below would then count.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(total.load(), Count);
    // The total alone could hide one transfer completing twice and another not at all, so each is
    // checked.
    for (int i = 0; i < Count; ++i) ASSERT_EQ(completions[i].load(), 1) << "transfer " << i;
    // Both outcomes must have occurred, or the run did not test a race between them.
    EXPECT_GT(cancelled.load(), 0);
    EXPECT_GT(succeeded.load(), 0);
    EXPECT_EQ(client.PendingCount(), 0u);
}

// A transfer counts as unfinished until its completion has returned: at zero,
// what the completions handed on is there for whoever waited.
TEST_F(HttpClientTest, ATransferIsUnfinishedUntilItsCompletionReturns) {
    // entered tells the test that the worker is inside the completion; open lets the worker leave
    // it. It is shared by pointer so that the completion can use it even after the test body has
    // returned.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    // Opened however the test ends, so the worker never stays in the completion.
    struct Opener {
        std::shared_ptr<Gate> gate;
        // A failed ASSERT returns from the test body early. This destructor runs then too, before
        // the fixture destroys the client.
        ~Opener() {
            std::lock_guard<std::mutex> lock(gate->mutex);
            gate->open = true;
            gate->changed.notify_all();
        }
    } opener{gate};
    platform::HttpCallbacks callbacks;
    callbacks.onComplete = [gate](platform::HttpResult) {
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->entered = true;
        gate->changed.notify_all();
        // The wait gives the mutex back, which is what lets the test see entered and later set
        // open.
        gate->changed.wait(lock, [&gate] { return gate->open; });
    };
    EXPECT_EQ(client.UnfinishedCount(), 0u);
    client.Start(Request(peer.Url("/echo")), callbacks);
    // The count rises within Start itself, and it cannot drop yet because the gate is still
    // closed.
    EXPECT_EQ(client.UnfinishedCount(), 1u);
    {
        std::unique_lock<std::mutex> lock(gate->mutex);
        ASSERT_TRUE(gate->changed.wait_for(lock, 20s, [&gate] { return gate->entered; }));
    }
    // Here the two counts part: the transfer is no longer pending once its completion has been
    // entered, but stays unfinished until that returns.
    EXPECT_EQ(client.PendingCount(), 0u);
    EXPECT_EQ(client.UnfinishedCount(), 1u);
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->open = true;
        gate->changed.notify_all();
    }
    // The count drops only after the completion has returned, so the completion cannot signal it
    // and the test has to poll.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (client.UnfinishedCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(client.UnfinishedCount(), 0u);
    // A refused start is never counted.
    EXPECT_THROW(client.Start(Request("not a url"), {}), std::invalid_argument);
    EXPECT_EQ(client.UnfinishedCount(), 0u);
}

// Transfers still running when the client goes away complete as cancelled.
TEST(HttpClientShutdownTest, DestroyingTheClientCancelsWhatRuns) {
    testsupport::LoopbackPeer peer;
    // Declared before the client, so the completion made while the client is destroyed still has a
    // Recorder to write to.
    Recorder recorder;
    {
        platform::HttpClient client;
        client.Start(Request(peer.Url("/hang")), recorder.Callbacks());
        std::this_thread::sleep_for(30ms);
    }
    std::lock_guard<std::mutex> lock(recorder.mutex);
    // There is no wait before this check: the completion must have been delivered by the time the
    // client's destructor returns.
    EXPECT_EQ(recorder.completions, 1);
    EXPECT_EQ(recorder.result.error, HttpErrorKind::Cancelled);
}

// The process's client keeps delivering a reply while the process exits: a
// transfer callback that starts a timer then must still find the timer
// thread. An exit handler registered between the client and the first timer
// holds the exit there while the rest of the body arrives.
[[noreturn]] void ExitWhileAReplyStartsTimers() {
    // Left to the process's end, as the game's own peers are.
    auto* peer = new testsupport::ContentPeer();
    peer->AddPatternFile("/a.bin", 200);
    // The peer sends 20 of the 200 bytes, pauses for 200 ms and then sends the rest. The pause
    // ends well within the 600 ms that the exit handler sleeps.
    peer->SetFault("/a.bin", {.pauseAfter = 20, .pauseFor = 200ms});
    platform::HttpClient& client = platform::HttpClient::Instance();
    // Exit runs handlers and static destructors in reverse order of registration. What the first
    // timer registers below is undone first, then comes this sleep, and what the client registered
    // before goes last. Moving this line, or starting a timer before it, would lose that order.
    std::atexit([] { std::this_thread::sleep_for(600ms); });
    // Never deleted, like firstData below, because the callback goes on using both while the
    // process exits. One hour is long enough that the timer does not fire during the test.
    auto* timer = new platform::IntervalTimer(1h);
    timer->Start();
    auto* firstData = new std::atomic<bool>(false);
    platform::HttpCallbacks callbacks;
    callbacks.onData = [timer, firstData](std::string_view) {
        // Runs for each chunk: first while the process is still running normally, then for the
        // rest of the body during exit, which is the start under test.
        timer->Start();
        firstData->store(true);
        return true;
    };
    platform::HttpRequest request;
    request.url = peer->Url("/a.bin");
    client.Start(std::move(request), std::move(callbacks));
    while (!firstData->load()) std::this_thread::sleep_for(1ms);
    // The first chunk has been taken, so the transfer is in the middle of its body. This thread
    // now runs the exit handlers while the client's worker goes on.
    std::exit(0);
}

TEST(HttpClientShutdownTest, ATimerStartedByATransferAtExitFindsTheTimerThread) {
    // In this style the child process starts the test program anew and runs only this test. No
    // other test has then created the client or a timer before it, and the order of registration
    // holds.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A crash during the child's exit would end it with another status than 0.
    EXPECT_EXIT(ExitWhileAReplyStartsTimers(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
