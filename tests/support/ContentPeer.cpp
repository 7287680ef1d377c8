#include "ContentPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

struct ContentFile {
    std::string bytes;
    std::string tag;
    // For a pattern file: its size; -1 for a file of bytes.
    std::int64_t patternSize = -1;

    std::int64_t Size() const { return patternSize >= 0 ? patternSize : static_cast<std::int64_t>(bytes.size()); }
    void CopyTo(std::int64_t offset, std::size_t count, char* out) const {
        if (patternSize < 0) {
            std::copy_n(bytes.data() + offset, count, out);
            return;
        }
        for (std::size_t i = 0; i < count; ++i)
            out[i] = ContentPeer::PatternByte(offset + static_cast<std::int64_t>(i));
    }
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// "bytes=<first>-[<last>]"; false when it is not of that form.
bool ParseRange(const std::string& value, std::int64_t& first, std::optional<std::int64_t>& last) {
    const std::string prefix = "bytes=";
    if (Lower(value.substr(0, prefix.size())) != prefix) return false;
    const std::string range = value.substr(prefix.size(), value.find(',') - prefix.size());
    const std::size_t dash = range.find('-');
    if (dash == std::string::npos || dash == 0) return false;
    try {
        first = std::stoll(range.substr(0, dash));
        if (dash + 1 < range.size()) last = std::stoll(range.substr(dash + 1));
    } catch (...) {
        return false;
    }
    return first >= 0;
}

bool SendAll(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

void PrintTo(const ContentFault& fault, std::ostream* out) {
    const char* separator = "";
    auto field = [&](const char* name, const auto& value) {
        *out << separator << name << " " << value;
        separator = ", ";
    };
    auto optional = [&](const char* name, const auto& value) {
        if (value) field(name, *value);
    };
    *out << "ContentFault{";
    optional("status", fault.status);
    optional("statusLine", fault.statusLine);
    optional("statusForRanges", fault.statusForRanges);
    if (fault.ignoreRange) field("ignoreRange", "yes");
    if (fault.delayBeforeHeaders.count() != 0) field("delayBeforeHeaders ms", fault.delayBeforeHeaders.count());
    if (fault.held) field("held", "yes");
    optional("stallAfter", fault.stallAfter);
    if (fault.pauseAfter) {
        field("pauseAfter", *fault.pauseAfter);
        field("pauseFor ms", fault.pauseFor.count());
    }
    optional("closeAfter", fault.closeAfter);
    if (fault.noLength) field("noLength", "yes");
    optional("rangeStartsAt", fault.rangeStartsAt);
    optional("announcedLength", fault.announcedLength);
    optional("secondLength", fault.secondLength);
    if (fault.rawReply) field("rawReply bytes", fault.rawReply->size());
    for (const std::string& header : fault.extraHeaders) field("header", header);
    if (fault.trickleBytes) {
        field("trickleBytes", *fault.trickleBytes);
        field("trickleEvery ms", fault.trickleEvery.count());
    }
    *out << "}";
}

struct ContentPeer::Impl {
    int listenSocket = -1;
    int port = 0;
    std::thread acceptor;

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    int connections = 0;
    // Requests being answered at once, and the most seen.
    int serving = 0;
    int peakServing = 0;
    std::map<std::string, std::shared_ptr<const ContentFile>, std::less<>> files;
    int fileCount = 0;
    std::map<std::string, ContentFault, std::less<>> faults;
    // Paths whose held replies may go.
    std::set<std::string, std::less<>> released;
    std::map<std::string, std::vector<ContentRequest>, std::less<>> requests;

    // Waits up to the duration; false when the peer stops meanwhile.
    bool Sleep(std::chrono::milliseconds duration) {
        std::unique_lock<std::mutex> lock(mutex);
        return !changed.wait_for(lock, duration, [this] { return stopping; });
    }

    // Until the path is released; false when the peer stops meanwhile.
    bool WaitForRelease(const std::string& path) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stopping || released.count(path) != 0; });
        return !stopping;
    }

    // Until the client hangs up or the peer stops.
    void Hold(int socket) {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping) return;
            }
            pollfd descriptor{socket, POLLIN, 0};
            if (::poll(&descriptor, 1, 20) > 0) {
                char byte = 0;
                if (::recv(socket, &byte, 1, MSG_DONTWAIT) <= 0) return;
            }
        }
    }

    void Accept() {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping) return;
            }
            pollfd descriptor{listenSocket, POLLIN, 0};
            if (::poll(&descriptor, 1, 20) <= 0) continue;
            const int socket = ::accept4(listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket < 0) continue;
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++connections;
            }
            std::thread([this, socket] {
                ServeCounted(socket);
                ::shutdown(socket, SHUT_RDWR);
                ::close(socket);
                std::lock_guard<std::mutex> lock(mutex);
                --connections;
                changed.notify_all();
            }).detach();
        }
    }

    // The request head, or none when the client sent none within two seconds.
    std::optional<std::string> ReadHead(int socket) {
        std::string head;
        char buffer[4096];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (head.find("\r\n\r\n") == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline || head.size() > 65536) return std::nullopt;
            pollfd descriptor{socket, POLLIN, 0};
            if (::poll(&descriptor, 1, 20) <= 0) continue;
            const ssize_t count = ::recv(socket, buffer, sizeof(buffer), 0);
            if (count <= 0) return std::nullopt;
            head.append(buffer, static_cast<std::size_t>(count));
        }
        return head.substr(0, head.find("\r\n\r\n") + 2);
    }

    // A request counts from its head until its answer begins: a client can
    // finish a transfer only after that, so a request it sends next never
    // meets the one before in the count, however late this thread runs.
    void ServeCounted(int socket) {
        const std::optional<std::string> head = ReadHead(socket);
        if (!head) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            peakServing = std::max(peakServing, ++serving);
        }
        bool counted = true;
        Serve(socket, *head, &counted);
        if (counted) AnswerBegins(counted);
    }

    void AnswerBegins(bool& counted) {
        std::lock_guard<std::mutex> lock(mutex);
        --serving;
        counted = false;
    }

    void Serve(int socket, const std::string& headText, bool* counted = nullptr) {
        const std::optional<std::string> head = headText;
        ContentRequest request;
        const std::size_t lineEnd = head->find("\r\n");
        const std::string line = head->substr(0, lineEnd);
        const std::size_t space1 = line.find(' ');
        const std::size_t space2 = line.find(' ', space1 + 1);
        if (space1 == std::string::npos || space2 == std::string::npos) return;
        request.method = line.substr(0, space1);
        request.target = line.substr(space1 + 1, space2 - space1 - 1);
        for (std::size_t position = lineEnd + 2; position < head->size();) {
            const std::size_t end = head->find("\r\n", position);
            const std::string header = head->substr(position, end - position);
            position = end + 2;
            const std::size_t colon = header.find(':');
            if (colon == std::string::npos) continue;
            const std::string name = Lower(header.substr(0, colon));
            if (name != "range" && name != "if-range") continue;
            std::size_t valueStart = colon + 1;
            while (valueStart < header.size() && header[valueStart] == ' ') ++valueStart;
            (name == "range" ? request.range : request.ifRange) = header.substr(valueStart);
        }
        std::string path = request.target;
        if (Lower(path.substr(0, 7)) == "http://") {
            const std::size_t slash = path.find('/', 7);
            path = slash == std::string::npos ? "/" : path.substr(slash);
        }
        path = path.substr(0, path.find('?'));

        std::shared_ptr<const ContentFile> file;
        ContentFault fault;
        {
            std::lock_guard<std::mutex> lock(mutex);
            requests[path].push_back(request);
            if (auto found = files.find(path); found != files.end()) file = found->second;
            if (auto found = faults.find(path); found != faults.end()) fault = found->second;
        }
        if (fault.delayBeforeHeaders.count() > 0 && !Sleep(fault.delayBeforeHeaders)) return;
        if (fault.held && !WaitForRelease(path)) return;
        if (counted != nullptr) AnswerBegins(*counted);
        if (fault.rawReply) {
            SendAll(socket, fault.rawReply->data(), fault.rawReply->size());
            return;
        }

        std::optional<int> fixedStatus = fault.status;
        if (!fixedStatus && fault.statusForRanges && !request.range.empty()) fixedStatus = fault.statusForRanges;
        if (fixedStatus || file == nullptr) {
            const int status = fixedStatus.value_or(404);
            const std::string body = "status " + std::to_string(status);
            std::string reply = "HTTP/1.1 " + std::to_string(status) + " Peer\r\nContent-Type: text/plain\r\n";
            if (status == 416 && file != nullptr)
                reply += "Content-Range: bytes */" + std::to_string(file->Size()) + "\r\n";
            reply += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            SendAll(socket, reply.data(), reply.size());
            return;
        }

        const std::int64_t size = file->Size();
        std::int64_t first = 0;
        std::int64_t count = size;
        std::string status = "200 OK";
        std::string extra;
        std::int64_t askedFirst = 0;
        std::optional<std::int64_t> askedLast;
        const bool rangeAllowed = request.ifRange.empty() || request.ifRange == file->tag;
        if (!request.range.empty() && !fault.ignoreRange && rangeAllowed &&
            ParseRange(request.range, askedFirst, askedLast)) {
            if (askedFirst >= size || (askedLast && *askedLast < askedFirst)) {
                const std::string reply = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
                                          std::to_string(size) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                SendAll(socket, reply.data(), reply.size());
                return;
            }
            const std::int64_t last = std::min(askedLast.value_or(size - 1), size - 1);
            first = std::clamp<std::int64_t>(fault.rangeStartsAt.value_or(askedFirst), 0, last);
            count = last - first + 1;
            status = "206 Partial Content";
            extra = "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                    std::to_string(size) + "\r\n";
        }
        if (fault.statusLine) status = *fault.statusLine;
        std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\n" + extra;
        if (!file->tag.empty()) reply += "ETag: " + file->tag + "\r\n";
        for (const std::string& line : fault.extraHeaders) reply += line + "\r\n";
        if (fault.announcedLength) {
            reply += "Content-Length: " + std::to_string(*fault.announcedLength) + "\r\n";
            count = std::min(count, *fault.announcedLength);
        } else if (!fault.noLength) {
            reply += "Content-Length: " + std::to_string(count) + "\r\n";
        }
        if (fault.secondLength) reply += "Content-Length: " + std::to_string(*fault.secondLength) + "\r\n";
        reply += "Connection: close\r\n\r\n";
        if (!SendAll(socket, reply.data(), reply.size()) || request.method == "HEAD") return;

        std::int64_t limit = count;
        if (fault.stallAfter) limit = std::min(limit, *fault.stallAfter);
        if (fault.closeAfter) limit = std::min(limit, *fault.closeAfter);
        char buffer[16384];
        for (std::int64_t sent = 0; sent < limit;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping) return;
            }
            std::int64_t until = limit;
            if (fault.pauseAfter && sent < *fault.pauseAfter) until = std::min(until, *fault.pauseAfter);
            if (fault.pauseAfter && sent == *fault.pauseAfter && sent > 0 && !Sleep(fault.pauseFor)) return;
            std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(sizeof(buffer), until - sent));
            if (fault.trickleBytes) {
                if (sent > 0 && !Sleep(fault.trickleEvery)) return;
                piece = static_cast<std::size_t>(
                    std::min<std::int64_t>(static_cast<std::int64_t>(piece), *fault.trickleBytes));
            }
            file->CopyTo(first + sent, piece, buffer);
            if (!SendAll(socket, buffer, piece)) return;
            sent += static_cast<std::int64_t>(piece);
        }
        if (fault.stallAfter && *fault.stallAfter < count &&
            !(fault.closeAfter && *fault.closeAfter <= *fault.stallAfter)) {
            Hold(socket);
        }
    }
};

ContentPeer::ContentPeer() : _impl(std::make_unique<Impl>()) {
    _impl->listenSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_impl->listenSocket < 0) throw std::runtime_error("Cannot open a socket");
    const int yes = 1;
    ::setsockopt(_impl->listenSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(_impl->listenSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(_impl->listenSocket, 128) != 0 ||
        ::getsockname(_impl->listenSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(_impl->listenSocket);
        throw std::runtime_error("Cannot bind a content peer");
    }
    _impl->port = ntohs(address.sin_port);
    Impl* impl = _impl.get();
    _impl->acceptor = std::thread([impl] { impl->Accept(); });
}

ContentPeer::~ContentPeer() {
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        _impl->stopping = true;
    }
    _impl->changed.notify_all();
    _impl->acceptor.join();
    ::close(_impl->listenSocket);
    std::unique_lock<std::mutex> lock(_impl->mutex);
    _impl->changed.wait(lock, [this] { return _impl->connections == 0; });
}

int ContentPeer::Port() const noexcept { return _impl->port; }

std::string ContentPeer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_impl->port) + std::string(path);
}

void ContentPeer::AddFile(const std::string& path, std::string bytes) {
    auto file = std::make_shared<ContentFile>();
    file->bytes = std::move(bytes);
    std::lock_guard<std::mutex> lock(_impl->mutex);
    file->tag = "\"" + std::to_string(++_impl->fileCount) + "\"";
    _impl->files[path] = std::move(file);
}

void ContentPeer::AddPatternFile(const std::string& path, std::int64_t size) {
    auto file = std::make_shared<ContentFile>();
    file->patternSize = std::max<std::int64_t>(size, 0);
    std::lock_guard<std::mutex> lock(_impl->mutex);
    file->tag = "\"" + std::to_string(++_impl->fileCount) + "\"";
    _impl->files[path] = std::move(file);
}

void ContentPeer::SetFileTag(const std::string& path, std::string tag) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    auto found = _impl->files.find(path);
    if (found == _impl->files.end()) return;
    auto file = std::make_shared<ContentFile>(*found->second);
    file->tag = std::move(tag);
    found->second = std::move(file);
}

std::string ContentPeer::FileTag(const std::string& path) const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    auto found = _impl->files.find(path);
    return found == _impl->files.end() ? std::string() : found->second->tag;
}

void ContentPeer::SetFault(const std::string& path, ContentFault fault) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->faults[path] = fault;
    _impl->released.erase(path);
}

void ContentPeer::ClearFault(const std::string& path) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->faults.erase(path);
}

std::vector<ContentRequest> ContentPeer::Requests(std::string_view path) const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    auto found = _impl->requests.find(path);
    return found == _impl->requests.end() ? std::vector<ContentRequest>() : found->second;
}

void ContentPeer::Release(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        _impl->released.insert(path);
    }
    _impl->changed.notify_all();
}

int ContentPeer::PeakConcurrentRequests() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->peakServing;
}

int ContentPeer::RequestCount(std::string_view path) const { return static_cast<int>(Requests(path).size()); }

}  // namespace testsupport
