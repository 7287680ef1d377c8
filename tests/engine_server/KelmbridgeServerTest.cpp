// The backend transport against the backend peer: endpoints, non-session
// calls, reply decoding and every fault, the request cache, time-outs and
// the callback queue.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "KelmbridgeTestSupport.h"
#include "engine/server/CallbackQueue.h"
#include "engine/server/VoBsonWriter.h"

namespace {

using namespace Kelmbridge;
using servertest::PartsOf;
using testsupport::BackendFault;
using testsupport::Delay;
using testsupport::Fault;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class KelmbridgeServerTest : public servertest::KelmbridgeTest {};

TEST_F(KelmbridgeServerTest, EndpointsFollowTheAddressUnchanged) {
    // The address is joined to the path as it stands, so a trailing slash in it shows up as a
    // double slash further down.
    KelmbridgeServer plain("https://kb.test", "g", "d");
    EXPECT_EQ(plain.EndpointSession(), "https://kb.test/v1/session");
    EXPECT_EQ(plain.EndpointSessionSecure(), "https://kb.test/v1/session/secure");
    EXPECT_EQ(plain.EndpointNonSession(), "https://kb.test/v1/nonsession");
    EXPECT_EQ(plain.EndpointNonSessionSecure(), "https://kb.test/v1/nonsession/secure");
    KelmbridgeServer slash("https://kb.test/", "g", "d");
    EXPECT_EQ(slash.EndpointSession(), "https://kb.test//v1/session");

    std::optional<DateTime> time;
    // An error stores a default DateTime, so the wait for a value ends on a failure too.
    server->Ping([&](DateTime at, std::exception_ptr error) { time = error ? DateTime() : at; }, true);
    server->Ping([](DateTime, std::exception_ptr) {}, false);
    ASSERT_TRUE(UpdateUntil([&] { return peer.Answered() == 2; }));
    // The peer having answered does not mean that the callback has run, hence a second wait for
    // the value itself.
    ASSERT_TRUE(UpdateUntil([&] { return time.has_value(); }));
    // A tick is 100 nanoseconds, so the peer's milliseconds are multiplied by 10000 and added to
    // the ticks of the Unix epoch.
    EXPECT_EQ(time->Ticks(), DateTime::UnixEpochTicks + testsupport::BackendPeer::GameTimeMs * 10000);
    const auto requests = peer.Requests();
    std::vector<std::string> endpoints = {requests[0].endpoint, requests[1].endpoint};
    // The two pings are sent without waiting in between and may reach the peer in either order.
    // The checks on the first request below hold for both of them.
    std::sort(endpoints.begin(), endpoints.end());
    EXPECT_EQ(endpoints, (std::vector<std::string>{"/v1/nonsession", "/v1/nonsession/secure"}));
    EXPECT_EQ(requests[0].contentType, "application/octet-stream");
    EXPECT_EQ(requests[0].keys, std::vector<std::string>{"api"});
}

TEST_F(KelmbridgeServerTest, NonSessionConfigLoadSendsTheGameNameAndKeepsTheOrder) {
    // Listed against alphabetical order, so that sorting by id anywhere on the way would show.
    peer.SetConfigs({{"b-config", R"({"b": 1})"}, {"a-config", R"({"a": 2})"}});
    std::optional<std::vector<GameConfiguration>> all;
    std::optional<std::vector<GameConfiguration>> picked;
    server->LoadConfigurationAll([&](auto configs, std::exception_ptr error) {
        EXPECT_FALSE(error);
        all = std::move(configs);
    });
    server->LoadConfigurationIdsSince(std::vector<std::string>{"a-config"}, DateTime(2024, 1, 2),
                                      [&](auto configs, std::exception_ptr) { picked = std::move(configs); });
    ASSERT_TRUE(UpdateUntil([&] { return all && picked; }));
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ(*(*all)[0].id, "b-config");
    EXPECT_EQ(*(*all)[1].value, R"({"a": 2})");
    ASSERT_EQ(picked->size(), 1u);
    EXPECT_EQ(*(*picked)[0].id, "a-config");
    // Both loads went out without a session, and neither may leave an entry in the resend cache.
    EXPECT_EQ(server->CachedRequestCount(), 0u);

    for (const auto& request : peer.Requests()) {
        EXPECT_EQ(request.endpoint, "/v1/nonsession");
        EXPECT_EQ(Body(request).Find("gameName")->AsString(), "quorv");
        // Picks out the filtered load by its extra keys instead of by its position, since the
        // arrival order is not fixed.
        if (request.keys.size() > 2) {
            EXPECT_EQ(request.keys, (std::vector<std::string>{"api", "gameName", "configIds", "since"}));
        }
    }
}

TEST_F(KelmbridgeServerTest, AFailedNonSessionConfigLoadCallsBackOnceWithTheError) {
    peer.SetFault("loadConfig", Fault(BackendFault::ServiceError, 17, "no such game"));
    int calls = 0;
    std::exception_ptr failure;
    server->LoadConfigurationAll([&](auto configs, std::exception_ptr error) {
        ++calls;
        EXPECT_FALSE(configs.has_value());
        failure = error;
    });
    ASSERT_TRUE(UpdateUntil([&] { return calls > 0; }));
    // Further updates would deliver a second callback if one had been queued.
    for (int i = 0; i < 5; ++i) server->Update();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(PartsOf(failure).code, 17);
    EXPECT_EQ(PartsOf(failure).message, "no such game");
}

// Every fault reaches the caller once, as an error and without a result. A
// reply that arrived takes the request out of the cache; a transport failure
// keeps it there, so that it can be resent.
struct FaultCase {
    // Becomes the test name suffix, so it must be unique among the cases and made of characters
    // that GoogleTest accepts in names.
    const char* name;
    BackendFault fault;
    // True when no usable HTTP answer arrived. It also decides whether the request is expected to
    // stay in the cache and be resent.
    bool transport;
    // Compared for failures that are not transport failures; the transport rows leave it at 0.
    int code;
    // Has to occur somewhere in the message, so the wording around it is free to change.
    const char* messagePart;
};

class KelmbridgeFaultTest : public servertest::KelmbridgeTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(KelmbridgeFaultTest, ReachesTheCallbackOnceAndLeavesTheCache) {
    const FaultCase& fault = GetParam();
    // The same code and text are set for every case. ReplyError passes on the text but reports
    // code 0, while ServiceError passes on both.
    peer.SetFault("loadItems", Fault(fault.fault, 4601, "service says no"));
    // Differs from the 0 a new session starts with, so the checks at the end can tell whether the
    // number was stored.
    peer.SetPlaySessionNum(9);
    auto session = server->SetSession("s-1", 77);
    int calls = 0;
    std::exception_ptr failure;
    const int32_t id = session->LoadItemIds({"gold"}, [&](auto items, std::exception_ptr error) {
        // The same callback serves the failed send and the later resend, so the call count decides
        // which outcome to expect.
        if (++calls > 1) {
            // The resend after a transport failure.
            EXPECT_TRUE(items.has_value());
            EXPECT_FALSE(error);
            return;
        }
        EXPECT_FALSE(items.has_value());
        failure = error;
    });
    // A positive id is what makes the request eligible for the cache and for ResendRequest.
    EXPECT_GT(id, 0);
    ASSERT_TRUE(UpdateUntil([&] { return calls > 0; }));
    for (int i = 0; i < 5; ++i) server->Update();
    EXPECT_EQ(calls, 1);
    const servertest::ErrorParts parts = PartsOf(failure);
    EXPECT_EQ(parts.transport, fault.transport) << parts.message;
    if (!fault.transport) {
        EXPECT_EQ(parts.code, fault.code);
    }
    EXPECT_NE(parts.message.find(fault.messagePart), std::string::npos) << parts.message;
    if (fault.transport) {
        EXPECT_EQ(server->CachedRequestCount(), 1u);
        // Has to come before the resend, which is expected to get a normal answer.
        peer.ClearFaults();
        server->ResendRequest(id);
        ASSERT_TRUE(UpdateUntil([&] { return calls > 1; }));
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(server->CachedRequestCount(), 0u);
        EXPECT_EQ(session->playSessionNum.load(), 9);
        return;
    }
    EXPECT_EQ(server->CachedRequestCount(), 0u);
    // The answer removed the entry, so the id is unknown now even though the answer was an error.
    EXPECT_THROW(server->ResendRequest(id), std::out_of_range);
    // Only a reply the transport decoded as a success carries the
    // play-session number into the session; the call's own reading comes later.
    const bool transportSuccess =
        fault.fault == BackendFault::MissingReplyKey || fault.fault == BackendFault::WrongReplyType;
    // With MissingReplyKey the callback gets an error, yet the session holds 9, because the
    // envelope was read before the items were looked up. With ServiceError it stays 0.
    EXPECT_EQ(session->playSessionNum.load(), transportSuccess ? 9 : 0);
}

// The line between the two kinds is whether a complete answer arrived. TruncatedBson did arrive
// and leaves the cache although it cannot be read; CloseAfterHeaders counts as a transport failure
// and stays for a resend.
INSTANTIATE_TEST_SUITE_P(
    Faults, KelmbridgeFaultTest,
    ::testing::Values(FaultCase{"Http500", BackendFault::HttpStatus500, true, 0, "500"},
                      FaultCase{"CloseBeforeHeaders", BackendFault::CloseBeforeHeaders, true, 0, ""},
                      FaultCase{"CloseAfterHeaders", BackendFault::CloseAfterHeaders, true, 0, ""},
                      FaultCase{"TruncatedBson", BackendFault::TruncatedBson, false, 0, "not a readable BSON"},
                      FaultCase{"MissingReplyKey", BackendFault::MissingReplyKey, false, 0, "items"},
                      FaultCase{"WrongReplyType", BackendFault::WrongReplyType, false, 0, "loadItems"},
                      FaultCase{"ServiceError", BackendFault::ServiceError, false, 4601, "service says no"},
                      FaultCase{"ReplyError", BackendFault::ReplyError, false, 0, "service says no"},
                      FaultCase{"NoReply", BackendFault::NoReply, false, 0, "does not contain a reply"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KelmbridgeServerTest, FailureRepliesDecodeCodeMessageAndDetails) {
    peer.SetFault("loadConfig", Fault(BackendFault::ServiceError, 4601, "pending", {{"a", "x"}, {"b", "y"}}));
    std::exception_ptr serviceError;
    server->LoadConfigurationAll([&](auto, std::exception_ptr error) { serviceError = error; });
    ASSERT_TRUE(UpdateUntil([&] { return static_cast<bool>(serviceError); }));
    const servertest::ErrorParts service = PartsOf(serviceError);
    // The 4601 set on the peer is the value of this named constant.
    EXPECT_EQ(service.code, KelmbridgeRequestException::ErrorCode_RequestIDPending);
    EXPECT_EQ(service.message, "pending");
    // Details are flattened into one line per pair, a dash, the key, an equals sign and the value,
    // each ended by a newline.
    EXPECT_EQ(service.details, "- a= x\n- b= y\n");
    EXPECT_EQ(ErrorText(serviceError),
              "Kelmbridge.KelmbridgeRequestException(4601): pending; Details: - a= x\n- b= y\n");

    // Replaces the fault set above for the same call, so the second load meets an error inside the
    // reply instead.
    peer.SetFault("loadConfig", Fault(BackendFault::ReplyError, 0, "reply says no"));
    std::exception_ptr replyError;
    server->LoadConfigurationAll([&](auto, std::exception_ptr error) { replyError = error; });
    ASSERT_TRUE(UpdateUntil([&] { return static_cast<bool>(replyError); }));
    EXPECT_EQ(PartsOf(replyError).code, 0);
    // Missing details are reported as no value, which the text form below prints as (None).
    EXPECT_FALSE(PartsOf(replyError).details.has_value());
    EXPECT_EQ(ErrorText(replyError), "Kelmbridge.KelmbridgeRequestException(0): reply says no; Details: (None)");
}

TEST_F(KelmbridgeServerTest, TheReplyHandlerStillSeesTheReplyDocumentBesideAReplyError) {
    peer.SetFault("ping", Fault(BackendFault::ReplyError, 0, "M"));
    // The optional tells whether the handler has run, and the bool inside it what the handler saw.
    std::optional<bool> hadDocument;
    // Uses the raw send, whose handler gets the document together with the error; the typed calls
    // in these tests pass no result beside an error.
    server->SendNonSessionRequest(KelmbridgeServer::CreateNonSessionRequest("ping"),
                                  [&](std::optional<VoBsonDocument> reply, std::exception_ptr error) {
                                      EXPECT_TRUE(error);
                                      hadDocument = reply.has_value() && reply->Contains("error");
                                  });
    ASSERT_TRUE(UpdateUntil([&] { return hadDocument.has_value(); }));
    EXPECT_TRUE(*hadDocument);
}

TEST_F(KelmbridgeServerTest, PlaySessionNumIsStoredOnlyIntoAnInstalledSessionFromASuccess) {
    peer.SetPlaySessionNum(7);
    int pings = 0;
    // No session is installed yet, so the 7 in this reply has nowhere to go.
    server->Ping([&](DateTime, std::exception_ptr) { ++pings; }, false);
    ASSERT_TRUE(UpdateUntil([&] { return pings == 1; }));
    auto session = server->SetSession("s", 5);
    // The number is not remembered for later: a session installed after the reply starts at 0.
    EXPECT_EQ(session->playSessionNum.load(), 0);
    // This ping is still a non-session call, yet its successful reply updates the session that is
    // installed by now.
    server->Ping([&](DateTime, std::exception_ptr) { ++pings; }, false);
    ASSERT_TRUE(UpdateUntil([&] { return pings == 2; }));
    EXPECT_EQ(session->playSessionNum.load(), 7);
}

TEST_F(KelmbridgeServerTest, ASilentServiceTimesOutAfterTheServerRequestTimeout) {
    // Longer than the 2500 ms allowed below, so the failure has to come from the client's own
    // time-out and not from the late answer.
    peer.SetFault("loadItems", Delay(3000));
    auto session = server->SetSession("s", 5);
    std::exception_ptr failure;
    const auto started = std::chrono::steady_clock::now();
    session->LoadItemAll([&](auto, std::exception_ptr error) { failure = error; });
    // The request is in the cache as soon as it is sent, before any answer or failure.
    EXPECT_EQ(server->CachedRequestCount(), 1u);
    ASSERT_TRUE(UpdateUntil([&] { return static_cast<bool>(failure); }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
    // Any other exception type passes this handler and fails the test.
    try {
        std::rethrow_exception(failure);
    } catch (const KelmbridgeTransportException& error) {
        EXPECT_EQ(error.kind, platform::HttpErrorKind::Timeout);
    }
    // Kept for a resend.
    EXPECT_EQ(server->CachedRequestCount(), 1u);
}

TEST_F(KelmbridgeServerTest, ResendPostsTheCachedBodyAgainAndTheCallerHearsOnce) {
    // Neither the slow first answer nor the resend's may time out.
    SetTimeout(TimeSpan::FromSeconds(10));
    peer.SetFault("loadItems", Delay(250, 1));
    auto session = server->SetSession("s", 5);
    int calls = 0;
    std::optional<std::size_t> count;
    const int32_t id = session->LoadItemIds({"gold"}, [&](auto items, std::exception_ptr error) {
        ++calls;
        EXPECT_FALSE(error) << ErrorText(error);
        if (items) count = items->size();
    });
    // Waits until the peer has received the first post, so the resend happens while that one is
    // still unanswered.
    ASSERT_TRUE(UpdateUntil([&] { return peer.RequestCount() == 1; }));
    session->ResendRequest(id);
    ASSERT_TRUE(UpdateUntil([&] { return calls > 0; }));
    // Lets the second answer come in before the extra updates, so a duplicate delivery would be
    // counted.
    ASSERT_TRUE(Settled());
    for (int i = 0; i < 5; ++i) server->Update();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(count, 1u);
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The cached bytes are posted again unchanged, not built anew.
    EXPECT_EQ(requests[0].body, requests[1].body);
    EXPECT_EQ(server->CachedRequestCount(), 0u);
    try {
        server->ResendRequest(id);
        ADD_FAILURE() << "an answered request was resent";
    } catch (const std::out_of_range& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot find request " + std::to_string(id) + " in cache of recently-sent requests.");
    }
}

TEST_F(KelmbridgeServerTest, RequestsWithoutAPositiveIdAreDeliveredButNeverCached) {
    int delivered = 0;
    VoBsonWriter plain = KelmbridgeServer::CreateNonSessionRequest("ping");
    EXPECT_EQ(server->SendNonSessionRequest(plain, [&](auto, std::exception_ptr) { ++delivered; }), 0);
    EXPECT_EQ(server->CachedRequestCount(), 0u);

    auto session = server->SetSession("s", 5);
    // Makes the session hand out 0 for the next request, the same id that the non-session send
    // above returned.
    session->NextRequestID = 0;
    EXPECT_EQ(session->LoadItemAll([&](auto, std::exception_ptr) { ++delivered; }), 0);
    EXPECT_EQ(server->CachedRequestCount(), 0u);
    // Nothing is stored under 0, so a resend by that id fails like one for an unknown request.
    EXPECT_THROW(server->ResendRequest(0), std::out_of_range);
    // Lacking an id rules out a resend but not the answer: both callbacks still run.
    ASSERT_TRUE(UpdateUntil([&] { return delivered == 2; }));
}

TEST_F(KelmbridgeServerTest, DelayedAnswersArriveInTheOrderTheyComeBack) {
    // A time-out far past the delay, and a delay far past a ping's answer on a
    // loaded machine under a thread checker.
    SetTimeout(TimeSpan::FromSeconds(10));
    peer.SetFault("loadConfig", Delay(600));
    std::vector<std::string> order;
    server->LoadConfigurationAll([&](auto configs, std::exception_ptr error) {
        EXPECT_FALSE(error) << ErrorText(error);
        order.push_back("loadConfig");
    });
    // Sent second but answered at once, while the configuration load is held back for 600 ms;
    // callbacks follow the order of the answers, not of the sends.
    server->Ping([&](DateTime, std::exception_ptr) { order.push_back("ping"); }, false);
    ASSERT_TRUE(UpdateUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"ping", "loadConfig"}));
}

TEST_F(KelmbridgeServerTest, ABurstOfMoreThan256AnswersBetweenTwoUpdatesLosesNone) {
    // Requests queue for a connection longer than a short time-out allows.
    SetTimeout(TimeSpan::FromSeconds(20));
    auto session = server->SetSession("s", 5);
    // Above the 256 callbacks that CallbackQueue::Queue accepts, so the burst would lose answers
    // if replies were held to that limit.
    constexpr int Burst = 300;
    int delivered = 0;
    // Counts successes only, so reaching 300 also shows that no ping failed.
    for (int i = 0; i < Burst; ++i) session->Ping([&](std::exception_ptr error) { delivered += error ? 0 : 1; });
    // Waits without running callbacks, so the replies pile up in the queue, as the next two checks
    // confirm.
    ASSERT_TRUE(Settled());
    EXPECT_EQ(server->QueuedReplyCount(), static_cast<std::size_t>(Burst));
    EXPECT_EQ(delivered, 0);
    // A single update has to drain the whole backlog.
    server->Update();
    EXPECT_EQ(delivered, Burst);
    EXPECT_EQ(peer.Answered(), Burst);
    EXPECT_EQ(server->CachedRequestCount(), 0u);
}

TEST_F(KelmbridgeServerTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    std::vector<std::string> logged;
    CallbackQueue::LogErrorDelegate previous = CallbackQueue::errorLogger;
    CallbackQueue::errorLogger = [&](const std::string& line) { logged.push_back(line); };
    std::vector<std::string> order;
    server->Ping([&](DateTime, std::exception_ptr) { throw std::runtime_error("boom"); }, false);
    // Settling between the two pings puts the throwing callback ahead in the queue, so the second
    // one running shows that the exception did not end the round.
    ASSERT_TRUE(Settled());
    server->Ping([&](DateTime, std::exception_ptr) { order.push_back("second"); }, false);
    ASSERT_TRUE(Settled());
    server->Update();
    CallbackQueue::errorLogger = previous;
    EXPECT_EQ(order, std::vector<std::string>{"second"});
    // The log line names the call that the callback belonged to and carries the exception's own
    // text.
    EXPECT_EQ(logged, std::vector<std::string>{"Kelmbridge Server callback \"ping\" threw exception: boom"});
}

TEST(CallbackQueueTest, RunsInQueueOrderAtTheNextProcessAndBoundsQueue) {
    CallbackQueue queue;
    // Each thread's callbacks, tagged thread * 1000 + index.
    std::vector<int> order;
    std::vector<std::thread> threads;
    // Four threads with 64 callbacks each fill the queue to exactly 256.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&queue, &order, t] {
            // The threads only queue; the pushes into order happen later, on the thread that calls
            // Process, so the vector needs no lock.
            for (int i = 0; i < 64; ++i) queue.Queue([&order, tag = t * 1000 + i] { order.push_back(tag); });
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(order.empty());
    try {
        // The limit is reported to the caller by an exception instead of by dropping the callback.
        queue.Queue([] {});
        ADD_FAILURE() << "the 257th callback was queued";
    } catch (const std::length_error& error) {
        EXPECT_EQ(std::string(error.what()), "Maximum pending callback size exceeded");
    }
    // Replies are never refused; a callback's own queueing waits a round.
    queue.QueueReply([&] { queue.Queue([&] { order.push_back(-1); }); });
    // Runs the 256 callbacks and the reply. The reply queues the -1 during this round, so order
    // holds 256 entries afterwards and not 257.
    queue.Process();
    ASSERT_EQ(order.size(), 256u);
    for (int t = 0; t < 4; ++t) {
        std::vector<int> mine;
        for (int tag : order) {
            // The tag gives back its thread: 2005 / 1000 is 2, for index 5. How the threads
            // interleave is open, so order is checked within each thread only.
            if (tag / 1000 == t) mine.push_back(tag);
        }
        EXPECT_EQ(mine.size(), 64u);
        EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
    }
    queue.Process();
    EXPECT_EQ(order.back(), -1);
    // The earlier rounds emptied the queue, so there is room again after the refusal.
    EXPECT_NO_THROW(queue.Queue([] {}));
}

TEST(KelmbridgeHashTest, DeviceIdHashesAreStableSignedDecimals) {
    // The product starts at 1.
    const std::string empty = KelmbridgeServer::HashDeviceId("");
    // The cast to a signed type means that a hash with its top bit set is printed as a negative
    // number.
    EXPECT_EQ(empty, std::to_string(static_cast<int32_t>(1u ^ 0x4B656C6Du)));
    EXPECT_EQ(KelmbridgeServer::HashDeviceId("abc"), KelmbridgeServer::HashDeviceId("abc"));
    // 1 * 'a' * 'b' * 'c' before the constant.
    EXPECT_EQ(KelmbridgeServer::HashDeviceId("abc"),
              std::to_string(static_cast<int32_t>((97u * 98u * 99u) ^ 0x4B656C6Du)));
    EXPECT_NE(KelmbridgeServer::HashGameCenterId(""), empty);
    // Code units, not bytes: U+00E9 is one unit.
    EXPECT_EQ(KelmbridgeServer::HashDeviceId("\xC3\xA9"), std::to_string(static_cast<int32_t>(0xE9u ^ 0x4B656C6Du)));
}

}  // namespace
