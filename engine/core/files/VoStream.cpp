/*
 * Implements the stream base class and two streams on it, one over a POSIX file descriptor and one
 * over a byte vector. The base methods here throw, so a stream overrides just what it supports.
 * Read may return fewer bytes than asked and returns 0 at the end, which ReadFully and copy loops
 * rely on. Both streams keep one position shared by reading and writing, and their methods here,
 * apart from a file's Close, refuse to work once the stream is closed. File errors after opening
 * become a VoIOException with the path and the system's message.
 */
#include "engine/core/files/VoStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace {

[[noreturn]] void ThrowNotSupported(const char* what) {
    throw VoNotSupportedException(std::string("Stream does not support ") + what);
}

// Reads errno, so call it straight after the failed system call, before anything else can change
// it.
[[noreturn]] void ThrowIo(const std::string& what, const std::string& path) {
    throw VoIOException(what + " " + path + ": " + std::strerror(errno));
}

// Positions past this cannot be addressed by a vector or an off_t.
constexpr std::int64_t kMaxMemoryLength = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::int64_t VoStream::Length() const { ThrowNotSupported("Length"); }
std::int64_t VoStream::Position() const { ThrowNotSupported("Position"); }
void VoStream::SetPosition(std::int64_t) { ThrowNotSupported("setting Position"); }
std::size_t VoStream::Read(std::uint8_t*, std::size_t) { ThrowNotSupported("Read"); }
std::int64_t VoStream::Seek(std::int64_t, VoSeekOrigin) { ThrowNotSupported("Seek"); }
void VoStream::SetLength(std::int64_t) { ThrowNotSupported("SetLength"); }
void VoStream::Write(const std::uint8_t*, std::size_t) { ThrowNotSupported("Write"); }

// Repeats Read until count bytes have arrived. A result below count means the stream ended first,
// which is not an error here.
std::size_t VoStream::ReadFully(std::uint8_t* buffer, std::size_t count) {
    std::size_t total = 0;
    while (total < count) {
        const std::size_t read = Read(buffer + total, count - total);
        if (read == 0) break;
        total += read;
    }
    return total;
}

// -- file stream ---------------------------------------------------------------

std::unique_ptr<VoFileStream> VoFileStream::Open(const std::string& path, VoFileMode mode) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case VoFileMode::Read: flags |= O_RDONLY; break;
        // Create empties an existing file. ReadWrite has no O_CREAT, so there the file must
        // already exist.
        case VoFileMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
        case VoFileMode::ReadWrite: flags |= O_RDWR; break;
    }
    int fd;
    do {
        // The mode 0644 matters only when a file is created, and the process umask still applies
        // to it.
        fd = ::open(path.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw std::filesystem::filesystem_error("Could not open file", path,
                                                std::error_code(errno, std::generic_category()));
    }
    struct stat info {};
    // The system lets a directory be opened read-only, so without this check the failure would
    // only show at the first read.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw std::filesystem::filesystem_error("Could not open file", path,
                                                std::make_error_code(std::errc::is_a_directory));
    }
    return std::unique_ptr<VoFileStream>(new VoFileStream(fd, path, mode));
}

VoFileStream::~VoFileStream() {
    // The result of close is dropped here; an explicit Close reports it.
    if (_fd >= 0) ::close(_fd);
}

void VoFileStream::RequireOpen() const {
    if (_fd < 0) throw VoIOException("File stream is closed: " + _path);
}

std::int64_t VoFileStream::Length() const {
    RequireOpen();
    struct stat info {};
    if (::fstat(_fd, &info) != 0) ThrowIo("Could not read the length of", _path);
    return info.st_size;
}

std::int64_t VoFileStream::Position() const {
    RequireOpen();
    // Seeking by 0 from the current position returns it without moving.
    const off_t position = ::lseek(_fd, 0, SEEK_CUR);
    if (position < 0) ThrowIo("Could not read the position in", _path);
    return position;
}

void VoFileStream::SetPosition(std::int64_t position) { Seek(position, VoSeekOrigin::Begin); }

// Write hands its bytes directly to the system and keeps no buffer, so there is nothing to push
// out.
void VoFileStream::Flush() { RequireOpen(); }

std::size_t VoFileStream::Read(std::uint8_t* buffer, std::size_t count) {
    RequireOpen();
    for (;;) {
        const ssize_t read = ::read(_fd, buffer, count);
        // A result of 0 is the end of the file. Only a read interrupted by a signal is repeated.
        if (read >= 0) return static_cast<std::size_t>(read);
        if (errno != EINTR) ThrowIo("Could not read", _path);
    }
}

std::int64_t VoFileStream::Seek(std::int64_t offset, VoSeekOrigin origin) {
    RequireOpen();
    const int whence = origin == VoSeekOrigin::Begin ? SEEK_SET : origin == VoSeekOrigin::Current ? SEEK_CUR : SEEK_END;
    // The system accepts a position past the end of a file; a later write there leaves a gap that
    // reads as zeros.
    const off_t position = ::lseek(_fd, offset, whence);
    if (position < 0) ThrowIo("Could not seek in", _path);
    return position;
}

void VoFileStream::SetLength(std::int64_t length) {
    RequireOpen();
    if (!CanWrite()) ThrowNotSupported("SetLength on a read-only file");
    // Shrinking cuts off the tail and growing adds zeros. The position stays where it was, even
    // past the new end.
    if (::ftruncate(_fd, length) != 0) ThrowIo("Could not set the length of", _path);
}

void VoFileStream::Write(const std::uint8_t* buffer, std::size_t count) {
    RequireOpen();
    if (!CanWrite()) ThrowNotSupported("Write on a read-only file");
    // The system may take only part of the bytes, so the loop goes on with the rest.
    while (count > 0) {
        const ssize_t written = ::write(_fd, buffer, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowIo("Could not write", _path);
        }
        buffer += written;
        count -= static_cast<std::size_t>(written);
    }
}

void VoFileStream::Close() {
    if (_fd < 0) return;
    const int fd = _fd;
    // Cleared before the close, so that a failure cannot lead to a second close of a number that
    // may by then belong to another file.
    _fd = -1;
    if (::close(fd) != 0 && errno != EINTR) ThrowIo("Could not close", _path);
}

// -- memory stream -------------------------------------------------------------

void VoMemoryStream::RequireOpen() const {
    if (_closed) throw VoIOException("Memory stream is closed");
}

std::int64_t VoMemoryStream::Length() const {
    RequireOpen();
    return static_cast<std::int64_t>(_bytes.size());
}

std::int64_t VoMemoryStream::Position() const {
    RequireOpen();
    return static_cast<std::int64_t>(_position);
}

void VoMemoryStream::SetPosition(std::int64_t position) { Seek(position, VoSeekOrigin::Begin); }

std::size_t VoMemoryStream::Read(std::uint8_t* buffer, std::size_t count) {
    RequireOpen();
    // Seek allows positions past the end; reading there gives 0, just as at the end.
    if (_position >= _bytes.size()) return 0;
    const std::size_t read = std::min(count, _bytes.size() - _position);
    std::memcpy(buffer, _bytes.data() + _position, read);
    _position += read;
    return read;
}

std::int64_t VoMemoryStream::Seek(std::int64_t offset, VoSeekOrigin origin) {
    RequireOpen();
    const std::int64_t base = origin == VoSeekOrigin::Begin     ? 0
                              : origin == VoSeekOrigin::Current ? static_cast<std::int64_t>(_position)
                                                                : static_cast<std::int64_t>(_bytes.size());
    // Tests by subtraction so that a huge offset cannot overflow the sum. From base 100 an offset
    // of 2147483647 is refused, since 100 is more than the 0 left. Accepted positions run from 0
    // to 2147483647.
    if ((offset > 0 && base > kMaxMemoryLength - offset) || base + offset < 0) {
        throw VoIOException("Seek outside the memory stream");
    }
    _position = static_cast<std::size_t>(base + offset);
    return base + offset;
}

void VoMemoryStream::SetLength(std::int64_t length) {
    RequireOpen();
    if (length < 0 || length > kMaxMemoryLength) throw VoIOException("Memory stream length out of range");
    _bytes.resize(static_cast<std::size_t>(length));
    // Shrinking pulls the position back to the new end: position 10 with length 4 becomes 4.
    // Growing fills the new bytes with zeros.
    _position = std::min(_position, _bytes.size());
}

void VoMemoryStream::Write(const std::uint8_t* buffer, std::size_t count) {
    RequireOpen();
    if (count == 0) return;
    // Seek, SetLength and this check keep the position within the limit, so the subtraction cannot
    // wrap.
    if (count > static_cast<std::size_t>(kMaxMemoryLength) - _position) throw VoIOException("Memory stream is full");
    // Grows only when the write passes the end, and zeros fill any gap: with 4 bytes and position
    // 6, writing 2 gives 8 bytes, of which numbers 4 and 5 are zero.
    if (_position + count > _bytes.size()) _bytes.resize(_position + count);
    std::memcpy(_bytes.data() + _position, buffer, count);
    _position += count;
}
