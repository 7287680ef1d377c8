// Single downloads against two content peers, the priority queue, and the
// download service's slots.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DownloadServiceTestSupport.h"
#include "DownloadTestSupport.h"
#include "engine/assets/PriorityQueue.h"

namespace {

using download_test::DownloadServiceFixture;
namespace fs = std::filesystem;

// The fixture supplies the primary and fallback peers, and its completions counter is what the
// tests below wait on while they run frames.
class VoDownloadTest : public DownloadServiceFixture {};

// Equals the "/cdn" base joined with the queued relative path, so one constant serves both for
// registering the file on each peer and for checking RemoteFilePath.
const char kPath[] = "/cdn/AssetBundles/Android/x.uab";

TEST_F(VoDownloadTest, SoftFailuresGoTwiceToThePrimaryThenTwiceToTheFallbackAtTheSamePath) {
    primary.AddFile(kPath, "x");
    primary.SetFault(kPath, {.status = 500});
    fallback.AddFile(kPath, "x");
    fallback.SetFault(kPath, {.status = 503});
    // The fallback address carries a path of its own on purpose. FallbackUrl() keeps just scheme,
    // host and port, so the request to the fallback reuses the primary's full path and
    // "/elsewhere/deep" drops out.
    auto download = Queue("AssetBundles/Android/x.uab", primary.Url("/cdn"), fallback.Url("/elsewhere/deep"));
    EXPECT_EQ(download->RemoteFilePath, kPath);
    EXPECT_EQ(download->FallbackUrl(), "http://127.0.0.1:" + std::to_string(fallback.Port()));
    ASSERT_TRUE(FramesUntil([&] { return completions == 1; }));

    EXPECT_EQ(primary.RequestCount(kPath), 2);
    EXPECT_EQ(fallback.RequestCount(kPath), 2);
    EXPECT_EQ(download->Attempts, 4);
    EXPECT_TRUE(download->IsError());
    // The two peers fail with different codes so that this shows whose answer is kept: 503 comes
    // from the fallback, which served attempts 3 and 4.
    EXPECT_EQ(download->GetHttpStatusCode(), 503);
    EXPECT_EQ(LogCount("(Using FALLBACK URL:http://127.0.0.1:" + std::to_string(fallback.Port()) + ")"), 2);
    EXPECT_EQ(LogCount("VoDownload: Download failed  Attempts: 4"), 1);
    EXPECT_FALSE(fs::exists(download->StagedPath()));
}

TEST_F(VoDownloadTest, HardFailuresAndTheirFallback) {
    struct Case {
        const char* name;
        bool primaryHasFile;
        bool withFallback;
        bool fallbackHasFile;
        bool closedPrimary;
        int primaryRequests;
        int fallbackRequests;
        int attempts;
        bool error;
    };
    // Unlike a 500, a 404 is not repeated on the same peer: with a fallback the count is 1 + 1 = 2
    // attempts, without one it stays at 1. A refused connection also ends after one attempt, and
    // no peer sees a request.
    const Case cases[] = {
        {"404 moves to the fallback at once", false, true, true, false, 1, 1, 2, false},
        {"404 on both ends after two attempts", false, true, false, false, 1, 1, 2, true},
        {"404 without a fallback ends at once", false, false, false, false, 1, 0, 1, true},
        {"connection failure without a fallback", false, false, false, true, 0, 0, 1, true},
    };
    int port = 0;
    {
        // The inner scope destroys this peer before the cases run, leaving a port number that was
        // just in use but no longer has this listener behind it.
        testsupport::ContentPeer closed;
        port = closed.Port();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's index gives each case its own path, so request counts and staged files from
        // one case cannot leak into the next. The subtraction works because c is a reference into
        // the array; a copy would break it.
        const std::string path = std::string("/f/") + std::to_string(&c - cases) + ".bin";
        if (c.primaryHasFile) primary.AddFile(path, "p");
        if (c.fallbackHasFile) fallback.AddFile(path, "fallback bytes");
        const std::string url = c.closedPrimary ? "http://127.0.0.1:" + std::to_string(port) : primary.Url("");
        // The counter is shared by the whole fixture, so without this reset the second case would
        // see completions == 1 before its download had finished.
        completions = 0;
        auto download = Queue(path.substr(1), url, c.withFallback ? std::optional(fallback.Url("")) : std::nullopt);
        ASSERT_TRUE(FramesUntil([&] { return completions == 1; }));
        EXPECT_EQ(primary.RequestCount(path), c.primaryRequests);
        EXPECT_EQ(fallback.RequestCount(path), c.fallbackRequests);
        EXPECT_EQ(download->Attempts, c.attempts);
        EXPECT_EQ(download->IsError(), c.error);
        if (!c.error) {
            EXPECT_EQ(download_test::ReadFile(download->StagedPath()), "fallback bytes");
        }
    }
}

TEST_F(VoDownloadTest, NoRetriesMakesOneAttemptAndLogsItsFailureTwice) {
    AppSettings(R"("DownloadRetries": 0)");
    primary.AddFile("/a.bin", "a");
    primary.SetFault("/a.bin", {.status = 500});
    auto download = Queue("a.bin", primary.Url("/"));
    ASSERT_TRUE(FramesUntil([&] { return completions == 1; }));
    EXPECT_EQ(primary.RequestCount("/a.bin"), 1);
    EXPECT_EQ(download->Attempts, 1);
    // The single failure is reported once as an attempt and once as the final result; the two
    // search texts differ, so neither line is counted for the other.
    EXPECT_EQ(LogCount("VoDownload: Download attempt failed."), 1);
    EXPECT_EQ(LogCount("VoDownload: Download failed "), 1);
}

TEST_F(VoDownloadTest, ATimeOutIsRetriedAndTheRetryResumesTheFile) {
    primary.AddPatternFile("/big.bin", 1000);
    // The peer stops after 400 of 1000 bytes, which leaves progress near 0.4. The wait below uses
    // 0.3 as its threshold, so it ends while the first attempt is still stalled.
    primary.SetFault("/big.bin", {.stallAfter = 400});
    auto download = Queue("big.bin", primary.Url(""));
    ASSERT_TRUE(FramesUntil([&] { return primary.RequestCount("/big.bin") == 1 && download->Progress() > 0.3f; }));
    // The fault has to go while the first request is hanging; otherwise the second attempt would
    // stall too. The running attempt still times out, which makes Attempts 2.
    primary.ClearFault("/big.bin");
    ASSERT_TRUE(FramesUntil([&] { return completions == 1; }));
    EXPECT_FALSE(download->IsError());
    EXPECT_EQ(download->Attempts, 2);
    // The transfer learns the length first, then asks for the rest.
    EXPECT_EQ(primary.Requests("/big.bin").back().range, "bytes=400-1000");
    // The 400 bytes from the first attempt plus the 600 resumed ones. Starting over on top of the
    // partial file would give a different size.
    EXPECT_EQ(fs::file_size(download->StagedPath()), 1000u);
    EXPECT_FLOAT_EQ(download->Progress(), 1.0f);
}

TEST_F(VoDownloadTest, AStagedFileIsUsedWithoutARequest) {
    // The staged name is the last path segment alone: "Config/pack.voa" is looked up as
    // "Downloaded/pack.voa". The peer has no such file, so a request would end in an error instead
    // of success.
    download_test::WriteFile(Cache("Downloaded/pack.voa"), "staged");
    auto download = Queue("Config/pack.voa", primary.Url(""));
    ASSERT_TRUE(FramesUntil([&] { return completions == 1; }));
    EXPECT_EQ(primary.RequestCount("/Config/pack.voa"), 0);
    EXPECT_FALSE(download->IsError());
    EXPECT_FLOAT_EQ(download->Progress(), 1.0f);
    EXPECT_EQ(download->ExpectedSize(), 6);
    // Extra frames give the service a chance to report the same download a second time, which it
    // must not do.
    Frame(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(VoDownloadTest, CancellingAQueuedDownloadAnswersAtOnceAndNeverStartsIt) {
    auto download = Queue("never.bin", primary.Url(""));
    download->Cancel("Not wanted");
    // No frame has run since Queue, so the completion is delivered from inside Cancel itself.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(download->GetErrorMessage(), "Not wanted");
    EXPECT_EQ(VoDownloadService::Instance().PendingCount(), 0);
    Frame(5);
    EXPECT_EQ(primary.RequestCount("/never.bin"), 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(VoDownloadTest, AnAddressNamingNoPlainFileFetchesNothing) {
    auto download = Queue("Config/..", primary.Url(""));
    ASSERT_TRUE(FramesUntil([&] { return completions == 1; }));
    EXPECT_TRUE(download->IsError());
    EXPECT_EQ(download->Attempts, 1);
}

TEST_F(VoDownloadTest, TheServiceRunsAtMostTheConfiguredNumberAtOnceStartingOnePerFrame) {
    AppSettings(R"("MaxSimultaneousDownloads": 2)");
    for (int i = 0; i < 6; ++i) {
        const std::string path = "/s" + std::to_string(i) + ".bin";
        primary.AddPatternFile(path, 200);
        // The delay holds each request open for 60 ms so that the first download is still active
        // when the second frame starts another.
        primary.SetFault(path, {.delayBeforeHeaders = std::chrono::milliseconds(60)});
        Queue(path.substr(1), primary.Url(""));
    }
    auto& service = VoDownloadService::Instance();
    Frame();
    EXPECT_EQ(service.ActiveCount(), 1);
    Frame();
    EXPECT_EQ(service.ActiveCount(), 2);
    int most = 0;
    ASSERT_TRUE(FramesUntil([&] {
        // Sampled on each check, because a limit exceeded only briefly would not show in the final
        // count.
        most = std::max(most, service.ActiveCount());
        return completions == 6;
    }));
    EXPECT_EQ(most, 2);
    EXPECT_LE(primary.PeakConcurrentRequests(), 2);
    EXPECT_EQ(service.ActiveCount(), 0);
}

// -- priority queue -----------------------------------------------------------

struct Item {
    VoDownloadPriority priority;
    std::string name;
    // Only the priority is compared, so items of equal priority yield 0 whatever their names, and
    // their order is left to the queue.
    int CompareTo(const Item& other) const { return static_cast<int>(priority) - static_cast<int>(other.priority); }
    std::string ToString() const { return name; }
};

// Empties the queue while recording the order. Count is tested first because Dequeue throws on an
// empty queue; afterwards the same queue can be filled again.
std::string Drain(PriorityQueue<std::shared_ptr<Item>>& queue) {
    std::string order;
    while (queue.Count() > 0) order += queue.Dequeue()->name;
    return order;
}

std::shared_ptr<Item> Make(const char* name, VoDownloadPriority priority = VoDownloadPriority::Normal) {
    return std::make_shared<Item>(Item{priority, name});
}

TEST(PriorityQueueTest, OrderOfEqualAndMixedPriorities) {
    PriorityQueue<std::shared_ptr<Item>> queue(4);
    EXPECT_EQ(queue.ToString(), "count = 0");
    // Five items go into a queue built with capacity 4, so it also has to grow.
    for (const char* name : {"A", "B", "C", "D", "E"}) queue.Enqueue(Make(name));
    EXPECT_EQ(queue.ToString(), "A B C D E count = 5");
    // Equal priorities do not leave in arrival order. After A is taken, the last element moves to
    // the front and stays there since nothing outranks it: E B C D, then D B C, then C B, then B.
    EXPECT_EQ(Drain(queue), "AEDCB");

    for (const char* name : {"a", "b", "c"}) queue.Enqueue(Make(name));
    queue.Enqueue(Make("H", VoDownloadPriority::Highest));
    queue.Enqueue(Make("x", VoDownloadPriority::High));
    queue.Enqueue(Make("y", VoDownloadPriority::High));
    const std::string order = Drain(queue);
    // Just the first three are checked: the rest are the Normal items, whose order among
    // themselves depends on the moves inside the queue.
    EXPECT_EQ(order.substr(0, 3), "Hxy");
    EXPECT_THROW(queue.Dequeue(), std::out_of_range);
    EXPECT_THROW(queue.Peek(), std::out_of_range);
}

TEST(PriorityQueueTest, RemoveTakesTheSameObjectAndKeepsTheOrder) {
    PriorityQueue<std::shared_ptr<Item>> queue;
    auto b = Make("b", VoDownloadPriority::High);
    // Same name and priority as b but a separate object, so a removal that went by CompareTo or by
    // content would wrongly take b.
    const auto lookalike = Make("b", VoDownloadPriority::High);
    for (auto item :
         {Make("n1"), b, Make("h", VoDownloadPriority::Highest), Make("l", VoDownloadPriority::Low), Make("n2")}) {
        queue.Enqueue(item);
    }
    queue.Remove(lookalike);
    EXPECT_EQ(queue.Count(), 5);
    queue.Remove(b);
    EXPECT_EQ(queue.Count(), 4);
    EXPECT_EQ(queue.Peek()->name, "h");
    const std::string order = Drain(queue);
    // n1 and n2 tie, so only the ends are fixed: the highest item first and the lowest last, even
    // after a removal from the middle.
    EXPECT_EQ(order.front(), 'h');
    EXPECT_EQ(order.back(), 'l');
}

}  // namespace
