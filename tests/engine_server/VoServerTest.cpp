/*
 * Tests how VoServer lists, merges and finishes requests, with no network involved. TestRequest
 * stands in for a real transport: starting it raises a counter, and the test supplies the answer
 * itself. An answer is only stored at first; the manager's next frame step runs the callbacks,
 * which write one line each to a shared trace. The order of that trace shows the order in which
 * requests and their duplicates ended.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ServerRequestTestSupport.h"
#include "engine/server/VoServer.h"
#include "engine/server/VoServerRequest.h"

namespace {

// The smallest response that will do: it carries a text and never counts as an error.
struct TestResponse final : IVoServerResponse {
    explicit TestResponse(std::string text) : text(std::move(text)) {}
    bool IsError() const override { return false; }
    std::string ErrorMessage() const override { return {}; }
    std::string text;
};

// A request whose transport is the test: it answers with Answer, from any thread.
class TestRequest final : public VoServerRequestT<TestResponse> {
public:
    // The base is built before _key, so the callback reads _key when it is called and not when it
    // is made. It keeps a reference to trace, which must outlive the request.
    TestRequest(std::string key, std::vector<std::string>& trace)
        : VoServerRequestT([this, &trace](std::shared_ptr<TestResponse> response, bool wasOptimized) {
              // Gives lines such as "a1 sent A" for a request sent itself and "a2 merged A" for an
              // attached duplicate.
              trace.push_back(_key + (wasOptimized ? " merged " : " sent ") + (response ? response->text : "none"));
          }),
          _key(std::move(key)) {}

    void Answer(const std::string& text) { SetResponse(std::make_shared<TestResponse>(text)); }
    // Cancelling is an ordinary answer with the reason as its text, so it takes the same path
    // through the manager.
    void Cancel(const std::optional<std::string>& reason) override { Answer(reason.value_or("Cancelled")); }
    std::string GetSummaryString() const override { return "Test: " + _key; }
    // A request of another type is never equal. For this type the first letter decides: a1 and a2
    // are duplicates, a1 and b1 are not.
    bool CheckIsDuplicate(const VoServerRequest& other) const override {
        const auto* test = dynamic_cast<const TestRequest*>(&other);
        return test != nullptr && test->_key.substr(0, 1) == _key.substr(0, 1);
    }
    // Shows whether the manager really sent the request; a merged one stays at 0.
    int starts = 0;

protected:
    void StartRequestInternal() override { ++starts; }

private:
    std::string _key;
};

class VoServerTest : public servertest::ServerRequestTest {
protected:
    std::shared_ptr<TestRequest> Make(const std::string& key) { return std::make_shared<TestRequest>(key, trace); }
    // Throws the returned wait away, for tests that step frames themselves.
    static void Start(const std::shared_ptr<VoServerRequest>& request) {
        VoServer::Instance().StartRequest(request)->Dispose();
    }
    std::vector<std::string> trace;
};

// Keys with the same first letter count as equal.
TEST_F(VoServerTest, DuplicatesAttachToTheFirstEqualListedRequest) {
    auto a1 = Make("a1");
    auto a2 = Make("a2");
    auto b1 = Make("b1");
    auto a3 = Make("a3");
    EXPECT_EQ(a1->Duration(), TimeSpan::Zero());
    // a1 and b1 are listed and sent; a2 and a3 find a1 already listed and attach to it, even
    // though b1 came in between.
    for (const auto& request : {a1, a2, b1, a3}) Start(request);
    EXPECT_EQ(a1->starts, 1);
    EXPECT_EQ(a2->starts + a3->starts, 0);
    EXPECT_EQ(b1->starts, 1);
    EXPECT_EQ(a1->DuplicatesCount(), 2);
    // Duplicates hang on their first request and take no place in the list.
    EXPECT_EQ(VoServer::Instance().EditorOnly_GetRequests().size(), 2u);

    // A response from another thread waits for the manager's step.
    std::thread([&] { a1->Answer("A"); }).join();
    EXPECT_EQ(a1->State(), VoServerRequestState::InProgress);
    EXPECT_EQ(a2->Response(), nullptr);
    platform::FrameDriver::RunFrame(0.02f);
    // The first request is called before its duplicates, and those follow in the order they were
    // started.
    EXPECT_EQ(trace, (std::vector<std::string>{"a1 sent A", "a2 merged A", "a3 merged A"}));
    EXPECT_EQ(a2->Response(), a1->Response());
    EXPECT_EQ(b1->State(), VoServerRequestState::InProgress);
    EXPECT_GE(a1->Duration().Ticks(), 0);

    // Once a1 has left the list, an equal request is sent again.
    auto a4 = Make("a4");
    Start(a4);
    EXPECT_EQ(a4->starts, 1);
    // a4 is answered before b1 on purpose, so that the order of answers and the order of the list
    // differ.
    a4->Answer("A4");
    b1->Answer("B");
    Frame();
    // Ended in list order: b1 was listed before a4.
    EXPECT_EQ(trace[trace.size() - 2], "b1 sent B");
    EXPECT_EQ(trace.back(), "a4 sent A4");
}

TEST_F(VoServerTest, ADuplicateOfAnAnsweredRequestFinishesWithItsResponse) {
    auto a1 = Make("a1");
    Start(a1);
    // The answer is stored but no frame has run, so a1 is still listed and a2 can still attach to
    // it.
    a1->Answer("early");
    auto a2 = Make("a2");
    Start(a2);
    EXPECT_TRUE(a2->WasOptimized());
    Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"a1 sent early", "a2 merged early"}));
}

TEST_F(VoServerTest, StartingTwiceIsAnAssertionAndSendsNothing) {
    auto a1 = Make("a1");
    Start(a1);
    // The second start still returns a wait that can be disposed, so a caller needs no null check
    // after the assertion.
    Start(a1);
    EXPECT_EQ(a1->starts, 1);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions[0], "Request has already been started.");
    a1->Answer("x");
    Frame();
    // One line in the trace: the request was not listed twice and its callback ran once.
    EXPECT_EQ(trace.size(), 1u);
}

TEST_F(VoServerTest, WaitsEndWhenEveryRequestHasFinished) {
    // With no requests there is nothing to wait for, and the wait ends within one frame.
    auto empty = Await(VoServer::Instance().StartRequests({}));
    Frame();
    EXPECT_TRUE(*empty);

    auto a1 = Make("a1");
    auto b1 = Make("b1");
    auto both = Await(VoServer::Instance().StartRequests({a1, b1}));
    // a2 merges with a1, so this wait ends with a1's answer although a2 is never answered itself.
    auto one = Await(VoServer::Instance().StartRequest(Make("a2")));
    Frame();
    EXPECT_FALSE(*both);
    a1->Answer("A");
    // Two frames, so that the request can finish in one and the wait can notice it in the next.
    Frame();
    Frame();
    EXPECT_TRUE(*one);
    EXPECT_FALSE(*both);
    b1->Answer("B");
    Frame();
    Frame();
    EXPECT_TRUE(*both);
    EXPECT_TRUE(assertions.empty());
}

TEST_F(VoServerTest, AFailingCallbackDoesNotStrandItsDuplicates) {
    // Its callback throws whatever fail throws. It counts every request as a duplicate, so the
    // third one below attaches to the first.
    struct Throwing final : VoServerRequestT<TestResponse> {
        explicit Throwing(std::function<void()> fail)
            : VoServerRequestT([fail](std::shared_ptr<TestResponse>, bool) { fail(); }) {}
        void Answer() { SetResponse(std::make_shared<TestResponse>("x")); }
        void Cancel(const std::optional<std::string>&) override {}
        std::string GetSummaryString() const override { return "Throwing"; }
        bool CheckIsDuplicate(const VoServerRequest&) const override { return true; }
        void StartRequestInternal() override {}
    };
    // An int is not a std::exception, so the second row needs a handler that catches every type.
    const std::vector<std::pair<const char*, std::function<void()>>> failures = {
        {"a standard error", [] { throw std::runtime_error("boom"); }},
        {"any other thrown value", [] { throw 7; }},
    };
    for (const auto& [name, fail] : failures) {
        SCOPED_TRACE(name);
        auto first = std::make_shared<Throwing>(fail);
        auto second = Make("z");
        Start(first);
        auto third = std::make_shared<Throwing>(fail);
        Start(third);
        EXPECT_TRUE(third->WasOptimized());
        first->Answer();
        Frame();
        // The callback of first threw, and third was still finished. Its own callback throws too,
        // and that must not leave it in progress either.
        EXPECT_EQ(third->State(), VoServerRequestState::Finished);
        // A new request still goes through, so the manager's step has survived the exception and
        // its list is usable.
        Start(second);
        second->Answer("done");
        Frame();
        EXPECT_EQ(trace.back(), "z sent done");
    }
}

}  // namespace
