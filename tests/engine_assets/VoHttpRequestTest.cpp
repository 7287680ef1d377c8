/*
 * Runs VoHttpRequest against a local peer that serves pattern files and can be told, path by path,
 * to delay, stall, cut off or answer with a given status. A test sets the file and the fault
 * first, starts a watched request and waits until it is no longer busy. It then compares three
 * records: what the callbacks left in a Seen object, what is on disk, and which requests the peer
 * received. Much of it guards one rule, that a transfer completes exactly once however it ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>

#include "DownloadTestSupport.h"
#include "engine/server/VoTransferLimits.h"
#include "platform/http/HttpClient.h"

namespace {

using download_test::ReadFile;
using download_test::Seen;
using download_test::WriteFile;
using testsupport::ContentFault;
using testsupport::PatternBytes;

// The ranges asked for this path, one entry per request the peer logged. An empty string stands
// for a request without a range.
std::vector<std::string> Ranges(const testsupport::ContentPeer& peer, const std::string& path) {
    std::vector<std::string> ranges;
    for (const auto& request : peer.Requests(path)) ranges.push_back(request.range);
    return ranges;
}

// A URL path made of a case name.
std::string PathOf(const char* name) {
    // Spaces and commas become dashes, so "416 starts over" gives "/416-starts-over". A path per
    // case also keeps the peer's request logs of the cases apart.
    std::string path = std::string("/") + name;
    for (char& c : path) {
        if (c == ' ' || c == ',') c = '-';
    }
    return path;
}

// Gives null when there is no error or when it is of another type. The pointer is borrowed and
// valid only as long as the error object lives.
const VoWebException* TransportError(const VoHttpRequest::Error& error) {
    return dynamic_cast<const VoWebException*>(error.get());
}

class VoHttpRequestTest : public download_test::DownloadFixture {
protected:
    // Downloads the peer's path into the file and waits until it is no longer busy.
    std::shared_ptr<VoHttpRequest> Fetch(const std::string& path, const std::string& file) {
        // The request reports into the record held in `seen` at this moment. A test making several
        // requests puts a new record there before each call, so that its counts start from zero.
        auto request = download_test::Watched(seen);
        request->DownloadFileAsync(peer.Url(path), file);
        EXPECT_TRUE(download_test::WaitUntilDone(*request));
        return request;
    }

    std::shared_ptr<Seen> seen = std::make_shared<Seen>();
};

TEST_F(VoHttpRequestTest, ResumesAndRestartsAsTheLocalFileAndTheServerRequire) {
    const std::string remote = PatternBytes(100);
    // The validator stored beside the local file: the peer's tag for the
    // file, another version's, or none.
    enum class Version { Same, Other, Unknown };
    struct Case {
        const char* name;
        std::string local;  // absent when empty
        ContentFault fault;
        std::vector<std::string> ranges;  // asked by each request, in order
        // Bytes received and expected in the last progress report. They count the transfer, not
        // the file: resuming a 100-byte file at 40 ends with 60 of 60.
        std::pair<std::int64_t, std::int64_t> lastProgress;
        Version version = Version::Same;
    };
    // The first request carries no range, and its reply gives the length and tag to judge the
    // local file by. A shorter file with the same tag leads to a second request from its end,
    // "bytes=40-100"; the upper number is the file size, one past the last byte, 99. A 416 or a
    // 206 from the wrong offset leads to a third request without a range. A file that is too long
    // or not of the known version is fetched whole by the second request.
    const std::vector<Case> cases = {
        {"no local file", "", {}, {""}, {100, 100}},
        {"partial file resumes", remote.substr(0, 40), {}, {"", "bytes=40-100"}, {60, 60}},
        {"range ignored, file rewritten",
         remote.substr(0, 40),
         {.ignoreRange = true},
         {"", "bytes=40-100"},
         {100, 100}},
        {"416 starts over", std::string(40, 'x'), {.statusForRanges = 416}, {"", "bytes=40-100", ""}, {100, 100}},
        {"longer local file replaced", std::string(150, 'x'), {}, {"", ""}, {100, 100}},
        // The 206 answers from byte 0 where the file ends at 40: appending it
        // would make a file of 140 bytes.
        {"206 from elsewhere not appended",
         std::string(40, 'x'),
         {.rangeStartsAt = 0},
         {"", "bytes=40-100", ""},
         {100, 100}},
        // Bytes of another version, or of none known, are never joined to these.
        {"partial of another version starts over", std::string(40, 'x'), {}, {"", ""}, {100, 100}, Version::Other},
        {"partial of no known version starts over", std::string(40, 'x'), {}, {"", ""}, {100, 100}, Version::Unknown},
        {"full-size file of another version fetched again",
         std::string(100, 'x'),
         {},
         {"", ""},
         {100, 100},
         Version::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(c.name);
        peer.AddFile(path, remote);
        peer.SetFault(path, c.fault);
        const std::string file = Path(c.name);
        if (!c.local.empty()) WriteFile(file, c.local);
        // The tag comes from the peer, so the file must have been added before this. With Unknown
        // no validator file is written at all, which is a different case from a wrong tag.
        if (!c.local.empty() && c.version != Version::Unknown) {
            WriteFile(VoHttpRequest::ValidatorPathFor(file),
                      c.version == Version::Same ? peer.FileTag(path) : "\"old\"");
        }
        seen = std::make_shared<Seen>();

        auto request = Fetch(path, file);
        EXPECT_EQ(request->State(), VoHttpRequestState::Success);
        EXPECT_EQ(seen->completions, 1);
        EXPECT_EQ(seen->result, VoHttpRequestResult::Success);
        EXPECT_EQ(seen->error, nullptr);
        // The unusable local files are filled with 'x', so joining them to the served bytes would
        // show up here.
        EXPECT_EQ(ReadFile(file), remote);
        EXPECT_EQ(Ranges(peer, path), c.ranges);
        // A server that gets If-Range sends the part only if its file still has that tag, and
        // otherwise the whole file. That is why a range must not go out without one.
        for (const auto& sent : peer.Requests(path)) {
            // A range is only ever asked for the version the local bytes are of.
            EXPECT_EQ(sent.ifRange, sent.range.empty() ? "" : peer.FileTag(path));
        }
        EXPECT_FALSE(std::filesystem::exists(VoHttpRequest::ValidatorPathFor(file)));
        // This has to be an ASSERT, since back() on an empty list is undefined.
        ASSERT_FALSE(seen->progress.empty());
        EXPECT_EQ(seen->progress.back(), c.lastProgress);
        // The status is no longer available once the transfer has ended, so 0 is expected here
        // even after a success.
        EXPECT_EQ(request->GetHttpStatusCode(), 0);
    }
}

TEST_F(VoHttpRequestTest, ACompleteLocalFileSucceedsWithoutReadingTheBody) {
    peer.AddFile("/full", PatternBytes(100));
    const std::string file = Path("full");
    WriteFile(file, PatternBytes(100));
    // Length and stored tag both match the peer's file, so one request is enough: its headers show
    // that nothing is left to fetch. No progress is reported, yet both byte counts read 100.
    WriteFile(VoHttpRequest::ValidatorPathFor(file), peer.FileTag("/full"));

    auto request = Fetch("/full", file);
    EXPECT_EQ(seen->completions, 1);
    EXPECT_EQ(seen->result, VoHttpRequestResult::Success);
    EXPECT_TRUE(seen->progress.empty());
    EXPECT_EQ(request->ReceivedBytes(), 100);
    EXPECT_EQ(request->TotalBytes(), 100);
    EXPECT_EQ(peer.RequestCount("/full"), 1);
    EXPECT_EQ(ReadFile(file), PatternBytes(100));
}

TEST_F(VoHttpRequestTest, FailuresEndTheTransferOnceWithTheirError) {
    // Addresses on this port are refused, which gives a failure that never gets an HTTP status.
    testsupport::ClosedPort closed;
    peer.AddFile("/file", PatternBytes(100));
    struct Case {
        const char* name;
        std::string url;
        ContentFault fault;
        VoWebExceptionStatus status;
        int httpStatus;
        std::size_t bytesKept;
        // Requests expected at "/file" for this case, where 1 also means that a failure is not
        // retried. Rows with 0 are not compared.
        int requests;
    };
    const std::vector<Case> cases = {
        {"missing file", peer.Url("/missing"), {}, VoWebExceptionStatus::ProtocolError, 404, 0, 0},
        {"server error", peer.Url("/file"), {.status = 500}, VoWebExceptionStatus::ProtocolError, 500, 0, 1},
        // Without a range asked, a 416 would come again on every restart.
        {"416 without a range", peer.Url("/file"), {.status = 416}, VoWebExceptionStatus::ProtocolError, 416, 0, 1},
        // Statuses below 400 that carry no file: nothing is written as if it were one.
        {"no content", peer.Url("/file"), {.status = 204}, VoWebExceptionStatus::ProtocolError, 204, 0, 1},
        {"moved, no location", peer.Url("/file"), {.status = 301}, VoWebExceptionStatus::ProtocolError, 301, 0, 1},
        {"not modified unasked", peer.Url("/file"), {.status = 304}, VoWebExceptionStatus::ProtocolError, 304, 0, 1},
        {"refused", closed.Url("/file"), {}, VoWebExceptionStatus::ConnectFailure, 0, 0, 0},
        {"closed mid-body", peer.Url("/file"), {.closeAfter = 40}, VoWebExceptionStatus::ReceiveFailure, 0, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.SetFault("/file", c.fault);
        // The peer's count runs on through the cases, so each one compares the difference.
        const int before = peer.RequestCount("/file");
        // A file per case: the 40 bytes left by a broken transfer must not become the start of
        // another case's download.
        const std::string file = Path(std::string(c.name));
        seen = std::make_shared<Seen>();
        auto request = download_test::Watched(seen);
        request->DownloadFileAsync(c.url, file);
        ASSERT_TRUE(download_test::WaitUntilDone(*request));

        EXPECT_EQ(request->State(), VoHttpRequestState::Failed);
        EXPECT_EQ(seen->completions, 1);
        EXPECT_EQ(seen->result, VoHttpRequestResult::Failed);
        // The derived type is needed to read the HTTP status. That is 0 where the failure lies in
        // the connection, as for the body closed after 40 bytes.
        const auto* error = dynamic_cast<const VoHttpTransferException*>(seen->error.get());
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->Status(), c.status);
        EXPECT_EQ(error->HttpStatus(), c.httpStatus);
        EXPECT_EQ(request->DlException(), seen->error);
        // The count matters because the refused address also contains "/file" but never reaches
        // the peer.
        if (c.url.find("/file") != std::string::npos && c.requests > 0) {
            EXPECT_EQ(peer.RequestCount("/file") - before, c.requests);
        }
        // A missing file counts as 0 bytes, so the check holds whether or not an empty file was
        // created.
        EXPECT_EQ(std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0u, c.bytesKept);
        EXPECT_EQ(ReadFile(file), PatternBytes(c.bytesKept));
    }
}

TEST_F(VoHttpRequestTest, AnAddressThatCannotBeRequestedFailsAtOnce) {
    auto request = download_test::Watched(seen);
    request->DownloadFileAsync("not an address", Path("x"));
    // There is no wait before this check: the request has already failed and completed when the
    // call returns.
    EXPECT_FALSE(request->IsBusy());
    EXPECT_EQ(request->State(), VoHttpRequestState::Failed);
    EXPECT_EQ(seen->completions, 1);
    ASSERT_NE(seen->error, nullptr);
    // The address was never requested, so the error is not one of the transport's own type.
    EXPECT_EQ(TransportError(seen->error), nullptr);
}

TEST_F(VoHttpRequestTest, TimeOutsEndTheTransferAndKeepTheBytesReceived) {
    struct Case {
        const char* name;
        ContentFault fault;
        std::size_t bytesKept;
    };
    const std::vector<Case> cases = {
        {"no reply headers", {.delayBeforeHeaders = std::chrono::milliseconds(3000)}, 0},
        {"stall mid-body", {.stallAfter = 40}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(c.name);
        peer.AddFile(path, PatternBytes(100));
        peer.SetFault(path, c.fault);
        seen = std::make_shared<Seen>();
        const std::string file = Path(c.name);
        const auto started = std::chrono::steady_clock::now();

        auto request = Fetch(path, file);
        // The peer holds its headers back for 3000 ms, so ending within 2000 ms shows that the
        // time-out ended the transfer and not the late reply.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2000));
        EXPECT_EQ(seen->completions, 1);
        // The state is the one recorded while the completion ran, so it must be set before the
        // completion is called.
        EXPECT_EQ(seen->stateAtCompletion, VoHttpRequestState::Timeout);
        EXPECT_EQ(seen->result, VoHttpRequestResult::Failed);
        const auto* error = TransportError(seen->error);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->Status(), VoWebExceptionStatus::Timeout);
        EXPECT_STREQ(error->what(), "Timeout");
        EXPECT_FALSE(request->WasCancelled());
        // The 40 bytes that arrived before the stall stay in the file.
        EXPECT_EQ(ReadFile(file), PatternBytes(c.bytesKept));
    }
}

TEST_F(VoHttpRequestTest, ReadsReArmTheReadTimeOut) {
    // Each wait is under its time-out, both together are over either.
    peer.AddFile("/paced", PatternBytes(100));
    // The headers come after 900 ms and the pause after byte 50 lasts another 900 ms. One timer of
    // 1500 ms over the whole 1800 ms would fire during the pause, so success needs the time-out to
    // start anew.
    SetTimeouts(std::chrono::milliseconds(1500), std::chrono::milliseconds(1500));
    peer.SetFault("/paced", {.delayBeforeHeaders = std::chrono::milliseconds(900),
                             .pauseAfter = 50,
                             .pauseFor = std::chrono::milliseconds(900)});
    auto request = Fetch("/paced", Path("paced"));
    EXPECT_EQ(seen->result, VoHttpRequestResult::Success);
    EXPECT_EQ(ReadFile(Path("paced")), PatternBytes(100));
}

TEST_F(VoHttpRequestTest, CancelEndsTheTransferOnceWithItsReason) {
    peer.AddFile("/slow", PatternBytes(100));
    peer.SetFault("/slow", {.delayBeforeHeaders = std::chrono::milliseconds(3000)});
    // The time-outs are longer than the peer's 3000 ms delay, so within this test only the cancel
    // can end the transfer.
    SetTimeouts(std::chrono::milliseconds(5000), std::chrono::milliseconds(5000));
    for (const std::optional<std::string>& reason :
         {std::optional<std::string>(), std::optional<std::string>("Gone")}) {
        seen = std::make_shared<Seen>();
        auto request = download_test::Watched(seen);
        request->DownloadFileAsync(peer.Url("/slow"), Path("slow"));
        EXPECT_TRUE(request->IsBusy());
        request->CancelAsync(reason);

        // Nothing is waited for: CancelAsync itself ends the transfer and runs the completion
        // before it returns.
        EXPECT_FALSE(request->IsBusy());
        EXPECT_TRUE(request->WasCancelled());
        EXPECT_EQ(seen->completions, 1);
        const auto* error = TransportError(seen->error);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->Status(), VoWebExceptionStatus::UnknownError);
        EXPECT_EQ(std::string(error->what()), reason.value_or("Cancelled"));
        // The aborted transfer's late events change nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A second cancel finds the transfer already ended; it must neither complete it again nor
        // replace the reason.
        request->CancelAsync("again");
        EXPECT_EQ(seen->Completions(), 1);
        EXPECT_TRUE(request->WasCancelled());
    }
}

TEST_F(VoHttpRequestTest, ReadBufferAndProgressFollowTheAnnouncedLength) {
    peer.AddFile("/sized", PatternBytes(100));
    peer.AddFile("/unsized", PatternBytes(300000));
    peer.SetFault("/unsized", {.noLength = true});

    auto sized = Fetch("/sized", Path("sized"));
    // The buffer shrinks to the announced 100 bytes. Without a length the request below takes the
    // largest buffer and reports a total of -1, in every progress call too.
    EXPECT_EQ(sized->ReadBufferLength(), 100);

    seen = std::make_shared<Seen>();
    auto unsized = Fetch("/unsized", Path("unsized"));
    EXPECT_EQ(seen->result, VoHttpRequestResult::Success);
    EXPECT_EQ(unsized->ReadBufferLength(), VoHttpRequest::ReadBufferSizeMax);
    EXPECT_EQ(unsized->TotalBytes(), -1);
    ASSERT_FALSE(seen->progress.empty());
    for (const auto& [received, total] : seen->progress) EXPECT_EQ(total, -1);
    EXPECT_EQ(seen->progress.back().first, 300000);
    EXPECT_EQ(ReadFile(Path("unsized")), PatternBytes(300000));
}

TEST_F(VoHttpRequestTest, TextModeDecodesCharactersSplitAcrossReads) {
    struct Case {
        const char* name;
        // Some literals are written in two pieces because a hex escape takes in every hex digit
        // that follows: "\xFFb" would be read as a single escape.
        std::string body;
        std::int64_t pauseAfter;
        std::string text;
    };
    // The pause falls inside a character: "caf\xC3" arrives first and "\xA9!" later, so the
    // decoder must hold the first byte back until the next read. A byte that can never be valid
    // becomes the replacement character EF BF BD. The same goes for a character still incomplete
    // at the end, where the two bytes E2 82 give one replacement.
    const std::vector<Case> cases = {
        {"two-byte split", "caf\xC3\xA9!", 4, "caf\xC3\xA9!"},
        {"three-byte split twice", "\xE2\x82\xAC\xE2\x82\xAC", 2, "\xE2\x82\xAC\xE2\x82\xAC"},
        {"four-byte split", "x\xF0\x9F\x98\x80y", 3, "x\xF0\x9F\x98\x80y"},
        {"invalid byte replaced",
         "a\xFF"
         "b",
         1,
         "a\xEF\xBF\xBD"
         "b"},
        {"cut-off character at the end", "ab\xE2\x82", 3, "ab\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(c.name);
        peer.AddFile(path, c.body);
        // The pause makes the peer's two parts arrive as separate reads; without it the whole body
        // could come in one and nothing would be split.
        peer.SetFault(path, {.pauseAfter = c.pauseAfter, .pauseFor = std::chrono::milliseconds(60)});
        seen = std::make_shared<Seen>();
        auto request = download_test::Watched(seen);
        request->DownLoadStringAsync(peer.Url(path));
        ASSERT_TRUE(download_test::WaitUntilDone(*request));
        EXPECT_EQ(seen->result, VoHttpRequestResult::Success);
        EXPECT_EQ(seen->data, c.text);
        EXPECT_GE(seen->progress.size(), 3u);  // the headers, then at least two reads
    }
}

// Text is held in memory: past its limit the transfer fails instead of growing.
TEST_F(VoHttpRequestTest, TextAndFilesEndAtTheirLimits) {
    peer.AddPatternFile("/big.txt", 5000);
    VoTransferLimits limits;
    limits.MaxTextDownloadBytes = 1000;
    VoTransferLimits::Set(limits);
    auto text = download_test::Watched(seen);
    text->DownLoadStringAsync(peer.Url("/big.txt"));
    EXPECT_TRUE(download_test::WaitUntilDone(*text));
    // The limits are set through a static call and would apply to later tests, so the defaults
    // return before the checks. The ASSERT below could otherwise leave the test with the small
    // limit still in place.
    VoTransferLimits::Set(VoTransferLimits{});
    EXPECT_EQ(seen->result, VoHttpRequestResult::Failed);
    ASSERT_NE(seen->error, nullptr);
    EXPECT_STREQ(seen->error->what(), "The reply is larger than the limit of 1000 bytes");
    EXPECT_LE(seen->data.size(), 1000u);

    seen = std::make_shared<Seen>();
    const std::string file = Path("big.bin");
    auto request = download_test::Watched(seen);
    // One byte less than the file, so the transfer must fail at the very end and still not write
    // past 4999 bytes.
    request->SetMaxBytes(4999);
    request->DownloadFileAsync(peer.Url("/big.txt"), file);
    EXPECT_TRUE(download_test::WaitUntilDone(*request));
    EXPECT_EQ(seen->result, VoHttpRequestResult::Failed);
    EXPECT_LE(std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0u, 4999u);
}

TEST_F(VoHttpRequestTest, RangesAboveTwoGibibytesResume) {
    constexpr std::int64_t size = (std::int64_t{1} << 31) + 100;
    // The local part ends at 2147483688, above the largest signed 32-bit value, 2147483647. An
    // offset narrowed to 32 bits anywhere would therefore give a wrong range or write position.
    constexpr std::int64_t local = size - 60;
    peer.AddPatternFile("/huge", size);
    const std::string file = Path("huge");
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    { std::ofstream(file, std::ios::binary).put('x'); }
    // resize_file needs an existing file, hence the single byte written above in a block of its
    // own, which closes the stream before the size changes.
    std::filesystem::resize_file(file, local);  // sparse: costs no disk
    WriteFile(VoHttpRequest::ValidatorPathFor(file), peer.FileTag("/huge"));

    auto request = Fetch("/huge", file);
    EXPECT_EQ(seen->result, VoHttpRequestResult::Success);
    EXPECT_EQ(Ranges(peer, "/huge"),
              (std::vector<std::string>{"", "bytes=" + std::to_string(local) + "-" + std::to_string(size)}));
    EXPECT_EQ(std::filesystem::file_size(file), static_cast<std::uintmax_t>(size));
    // Start and number of bytes, not start and end: the remaining 60 are what the resumed request
    // asked for.
    EXPECT_EQ(request->Range(), std::make_pair(local, std::int64_t{60}));
    std::ifstream in(file, std::ios::binary);
    in.seekg(local);
    std::string tail(60, '\0');
    in.read(tail.data(), 60);
    // The pattern is indexed by the offset in the whole file, so bytes fetched from a wrong place
    // differ even though there are 60 of them.
    for (int i = 0; i < 60; ++i) ASSERT_EQ(tail[i], testsupport::ContentPeer::PatternByte(local + i)) << i;
    std::filesystem::remove(file);
}

TEST_F(VoHttpRequestTest, AFakeSuccessTouchesNoNetworkAndCallsNothing) {
    auto request = download_test::Watched(seen);
    // Sets the state and both byte counts directly. The watcher is attached and still sees no
    // completion, so a caller must not wait for one.
    request->CreateFakeSuccessResponse(1234);
    EXPECT_FALSE(request->IsBusy());
    EXPECT_EQ(request->State(), VoHttpRequestState::Success);
    EXPECT_EQ(request->ReceivedBytes(), 1234);
    EXPECT_EQ(request->TotalBytes(), 1234);
    EXPECT_EQ(seen->completions, 0);
    EXPECT_EQ(request->DlException(), nullptr);
}

// Cancels, reply and read time-outs and the body's end race each other; the
// completion must run exactly once every time.
TEST_F(VoHttpRequestTest, CompletionRunsOnceWhenEventsRace) {
    SetTimeouts(std::chrono::milliseconds(4), std::chrono::milliseconds(3));
    peer.AddFile("/race", PatternBytes(2000));
    // The fixed seed repeats the same delays and pauses in each run of the test; how the threads
    // interleave still varies.
    std::mt19937 random(43);
    constexpr int Runs = 1000;
    constexpr int Batch = 10;
    int successes = 0;
    int timeouts = 0;
    int cancels = 0;
    std::vector<std::shared_ptr<Seen>> all;
    for (int run = 0; run < Runs; run += Batch) {
        // The fault belongs to the path, so the ten requests of a batch share it. Header delays
        // and pauses of 0 to 4 ms lie around the 4 and 3 ms time-outs, so either side can win.
        peer.SetFault("/race", {.delayBeforeHeaders = std::chrono::milliseconds(random() % 5),
                                .pauseAfter = static_cast<std::int64_t>(random() % 2000),
                                .pauseFor = std::chrono::milliseconds(random() % 5)});
        std::vector<std::shared_ptr<Seen>> seens;
        std::vector<std::shared_ptr<VoHttpRequest>> requests;
        for (int i = 0; i < Batch; ++i) {
            seens.push_back(std::make_shared<Seen>());
            requests.push_back(download_test::Watched(seens.back()));
            // The file names repeat from batch to batch, so a request may find bytes that an
            // earlier one left.
            requests.back()->DownloadFileAsync(peer.Url("/race"), Path("race" + std::to_string(i)));
        }
        // The wait of 0 to 5.999 ms lets the cancels fall before the headers, within the body or
        // after the end. Only the even requests are cancelled, five in a batch.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 6000));
        for (int i = 0; i < Batch; i += 2) requests[i]->CancelAsync(std::nullopt);
        for (int i = 0; i < Batch; ++i) {
            ASSERT_TRUE(download_test::WaitUntilDone(*requests[i]));
            EXPECT_EQ(seens[i]->Completions(), 1) << "run " << run + i;
            // The records are kept beyond their batch, so that a completion arriving later can
            // still be noticed in the second count below.
            all.push_back(seens[i]);
            const VoHttpRequestState state = requests[i]->State();
            successes += state == VoHttpRequestState::Success;
            // Failed is counted together with Timeout. A request ending in a state outside these
            // sums would make the total differ from Runs.
            timeouts += state == VoHttpRequestState::Timeout || state == VoHttpRequestState::Failed;
            cancels += state == VoHttpRequestState::Cancelled;
        }
    }
    // Late events of aborted transfers arrive after the waits above.
    for (int i = 0; i < 500 && platform::HttpClient::Instance().PendingCount() > 0; ++i) {
        // At most 500 waits of 2 ms, about one second, so a transfer that stays pending cannot
        // hang the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->Completions(), 1) << "run " << i;
    EXPECT_EQ(successes + timeouts + cancels, Runs);
    // Only cancels are required to occur. How many transfers succeed or time out depends on the
    // machine's speed, so those numbers are merely recorded.
    EXPECT_GT(cancels, 0);
    RecordProperty("successes", successes);
    RecordProperty("timeouts", timeouts);
}

// The completion runs on the HTTP worker, the time-out timer or the caller
// of a cancel: whatever it throws stays there, and the request is released.
TEST_F(VoHttpRequestTest, ACompletionThatThrowsEndsTheTransferOnEveryThread) {
    SetTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
    peer.AddFile("/whole", PatternBytes(100));
    peer.AddFile("/silent", PatternBytes(100));
    peer.SetFault("/silent", {.delayBeforeHeaders = std::chrono::milliseconds(3000)});
    struct Ending {
        const char* name;
        const char* path;
        bool cancel;
        // What the completion saw.
        VoHttpRequestState state;
    };
    const std::vector<Ending> endings = {
        {"reply", "/whole", false, VoHttpRequestState::Success},
        {"time-out", "/silent", false, VoHttpRequestState::Timeout},
        {"cancel", "/silent", true, VoHttpRequestState::Cancelled},
    };
    // The second one throws an int, which a handler for std::exception alone would let through.
    const std::vector<std::pair<const char*, std::function<void()>>> throws = {
        {"standard error", [] { throw std::runtime_error("completion failed"); }},
        {"other value", [] { throw 7; }},
    };
    for (const Ending& ending : endings) {
        for (const auto& [what, fail] : throws) {
            SCOPED_TRACE(std::string(ending.name) + ", " + what);
            // The counter and the state are shared with the completion, so they stay valid should
            // it run after this turn of the loop has ended.
            auto calls = std::make_shared<std::atomic<int>>(0);
            auto seenState = std::make_shared<std::atomic<VoHttpRequestState>>(VoHttpRequestState::None);
            auto request = std::make_shared<VoHttpRequest>();
            // The request holds its completion, so a completion holding a shared pointer back to
            // the request would keep both alive for good.
            std::weak_ptr<VoHttpRequest> weak = request;
            request->SetOnDownLoadCompleted(
                [calls, seenState, weak, fail = fail](const std::string&, VoHttpRequestResult, const std::string&,
                                                      VoHttpRequest::Error) {
                    ++*calls;
                    if (auto self = weak.lock()) seenState->store(self->State());
                    // The throw comes last, so the call and the state are already recorded when
                    // the exception leaves the completion.
                    fail();
                });
            request->DownloadFileAsync(peer.Url(ending.path), Path(std::string("throwing-") + ending.name));
            if (ending.cancel) {
                // The completion runs inside this call, so an exception that was not caught there
                // would come out here.
                EXPECT_NO_THROW(request->CancelAsync("Gone"));
            }
            ASSERT_TRUE(download_test::WaitUntilDone(*request));
            EXPECT_EQ(seenState->load(), ending.state);
            EXPECT_EQ(calls->load(), 1);
            // Released with its completion: nothing of the transfer is held.
            EXPECT_EQ(request->GetHttpStatusCode(), 0);
        }
    }
}

}  // namespace
