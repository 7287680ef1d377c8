#pragma once
// A content server on the loopback interface for download tests: serves a
// table of files with byte ranges, and fails on purpose per path. Unlike the
// routed LoopbackPeer it writes the reply itself, byte by byte, so that it can
// stall or hang up in the middle of a body and send lengths and ranges that
// do not match.
//
//   testsupport::ContentPeer peer;
//   peer.AddFile("/a.uab", testsupport::PatternBytes(100));
//   peer.SetFault("/a.uab", {.stallAfter = 40});
//   request->DownloadFileAsync(peer.Url("/a.uab"), path);
//   EXPECT_EQ(peer.Requests("/a.uab").at(0).range, "bytes=40-100");
//
// A GET with "Range: bytes=<first>-[<last>]" (and an If-Range that matches
// the file's tag, when it carries one) gets 206 with Content-Range
// (the last byte clamped to the file), or 416 with "bytes */<length>" when the
// first byte lies at or past the end. Every reply closes its connection.
// A request in absolute form ("GET http://host/path"), as a client sends it
// to a proxy, is served by its path. Unknown paths get 404.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct ContentFault {
    // Answer with this status and the body "status <n>" instead of the file.
    std::optional<int> status = std::nullopt;
    // Answer with this status line ("404 Not Found") and the file as its body.
    std::optional<std::string> statusLine = std::nullopt;
    // Answer requests that carry a Range with this status instead (416 with
    // "Content-Range: bytes */<length>").
    std::optional<int> statusForRanges = std::nullopt;
    // Answer 200 with the whole file whatever range is asked.
    bool ignoreRange = false;
    // Wait this long before the status line.
    std::chrono::milliseconds delayBeforeHeaders{0};
    // Hold the status line until the test calls Release(path) (or the peer
    // stops), so that a reply comes only after what the test did meanwhile.
    bool held = false;
    // Send this many body bytes, then nothing more until the client hangs up
    // or the peer stops.
    std::optional<std::int64_t> stallAfter = std::nullopt;
    // After this many body bytes, wait pauseFor before the rest, so that the
    // client reads the body in two parts.
    std::optional<std::int64_t> pauseAfter = std::nullopt;
    std::chrono::milliseconds pauseFor{100};
    // Send this many body bytes, then close the connection.
    std::optional<std::int64_t> closeAfter = std::nullopt;
    // No Content-Length: the end of the body is the end of the connection.
    bool noLength = false;
    // Answer a range request from this byte instead of the one asked, with a
    // Content-Range that says so.
    std::optional<std::int64_t> rangeStartsAt = std::nullopt;
    // Announce this Content-Length whatever the body holds (the body still
    // ends at the file's end, or at the announced length when that is less).
    std::optional<std::int64_t> announcedLength = std::nullopt;
    // A second Content-Length header with this value.
    std::optional<std::int64_t> secondLength = std::nullopt;
    // Send these bytes and close, in place of any HTTP reply.
    std::optional<std::string> rawReply = std::nullopt;
    // Header lines added to the reply ("Name: value").
    std::vector<std::string> extraHeaders = {};
    // Send the body in pieces of this many bytes, one every trickleEvery.
    std::optional<std::int64_t> trickleBytes = std::nullopt;
    std::chrono::milliseconds trickleEvery{100};
};

// The fields that differ from a fault-free reply, for a test's parameter
// (printed as bytes it would show padding and the strings' pointers).
void PrintTo(const ContentFault& fault, std::ostream* out);

struct ContentRequest {
    std::string method;
    // As it arrived: a path, or an absolute address through a proxy.
    std::string target;
    // The Range and If-Range headers; empty without one.
    std::string range;
    std::string ifRange;
};

class ContentPeer {
public:
    ContentPeer();
    // Waits for the connections still being served.
    ~ContentPeer();
    ContentPeer(const ContentPeer&) = delete;
    ContentPeer& operator=(const ContentPeer&) = delete;

    int Port() const noexcept;
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(std::string_view path) const;

    void AddFile(const std::string& path, std::string bytes);
    // A file of that many bytes of PatternBytes' pattern, made as it is sent,
    // so that files of several GiB cost nothing.
    void AddPatternFile(const std::string& path, std::int64_t size);
    // Every file is served with the entity tag "<n>" (n counts the files
    // added) unless another is set; a request whose If-Range differs from it
    // gets the whole file. An empty tag sends none.
    void SetFileTag(const std::string& path, std::string tag);
    std::string FileTag(const std::string& path) const;
    // Setting a fault closes the path's gate again for a held reply.
    void SetFault(const std::string& path, ContentFault fault);
    void ClearFault(const std::string& path);
    // Lets the held replies of the path go, those waiting and those to come.
    void Release(const std::string& path);

    // What reached the path so far (the path without its query), in order.
    std::vector<ContentRequest> Requests(std::string_view path) const;
    int RequestCount(std::string_view path) const;
    // The most requests (of any path) waiting for their answer at once.
    int PeakConcurrentRequests() const;

    // The pattern byte at an offset of a pattern file.
    static char PatternByte(std::int64_t offset) noexcept { return static_cast<char>('a' + offset % 26); }

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace testsupport
