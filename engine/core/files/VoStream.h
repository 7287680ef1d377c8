#pragma once
// Byte streams of the engine layer: the abstract stream, a file stream and a
// memory stream. Streams that wrap another stream hold it by a plain pointer;
// whoever made the wrapped stream owns it.
//
//     auto file = VoFileStream::Open(path, VoFileMode::Read);
//     std::uint8_t buffer[4096];
//     while (std::size_t n = file->Read(buffer, sizeof buffer)) { ... }
//
// A Read returns 0 only at the end of the input. I/O failures are thrown as
// VoIOException; an operation a stream cannot do is a VoNotSupportedException.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/base/VoExceptions.h"

enum class VoSeekOrigin { Begin, Current, End };

class VoStream {
public:
    virtual ~VoStream() = default;
    VoStream() = default;
    VoStream(const VoStream&) = delete;
    VoStream& operator=(const VoStream&) = delete;

    virtual bool CanRead() const = 0;
    virtual bool CanSeek() const = 0;
    virtual bool CanWrite() const = 0;
    virtual std::int64_t Length() const;
    virtual std::int64_t Position() const;
    virtual void SetPosition(std::int64_t position);
    virtual void Flush() {}
    // Up to count bytes; 0 only at the end of the input.
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t count);
    virtual std::int64_t Seek(std::int64_t offset, VoSeekOrigin origin);
    virtual void SetLength(std::int64_t length);
    // All count bytes, or throws.
    virtual void Write(const std::uint8_t* buffer, std::size_t count);
    // Releases what the stream holds; later calls do nothing.
    virtual void Close() {}

    // Reads until count bytes are in or the input ends; the number read.
    std::size_t ReadFully(std::uint8_t* buffer, std::size_t count);
};

enum class VoFileMode {
    Read,       // an existing file, read only
    Create,     // a new or emptied file, read and write
    ReadWrite,  // an existing file, read and write
};

class VoFileStream final : public VoStream {
public:
    // Throws std::filesystem::filesystem_error when the file cannot be opened.
    static std::unique_ptr<VoFileStream> Open(const std::string& path, VoFileMode mode);
    ~VoFileStream() override;

    bool CanRead() const override { return _fd >= 0; }
    bool CanSeek() const override { return _fd >= 0; }
    bool CanWrite() const override { return _fd >= 0 && _mode != VoFileMode::Read; }
    std::int64_t Length() const override;
    std::int64_t Position() const override;
    void SetPosition(std::int64_t position) override;
    void Flush() override;
    std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, VoSeekOrigin origin) override;
    void SetLength(std::int64_t length) override;
    void Write(const std::uint8_t* buffer, std::size_t count) override;
    void Close() override;

    const std::string& Path() const { return _path; }

private:
    VoFileStream(int fd, std::string path, VoFileMode mode) : _fd(fd), _path(std::move(path)), _mode(mode) {}
    void RequireOpen() const;

    int _fd;
    std::string _path;
    VoFileMode _mode;
};

class VoMemoryStream final : public VoStream {
public:
    VoMemoryStream() = default;
    explicit VoMemoryStream(std::vector<std::uint8_t> bytes) : _bytes(std::move(bytes)) {}
    explicit VoMemoryStream(const std::string& bytes) : _bytes(bytes.begin(), bytes.end()) {}

    bool CanRead() const override { return !_closed; }
    bool CanSeek() const override { return !_closed; }
    bool CanWrite() const override { return !_closed; }
    std::int64_t Length() const override;
    std::int64_t Position() const override;
    void SetPosition(std::int64_t position) override;
    std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, VoSeekOrigin origin) override;
    void SetLength(std::int64_t length) override;
    void Write(const std::uint8_t* buffer, std::size_t count) override;
    void Close() override { _closed = true; }

    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }
    std::string ToString() const { return std::string(_bytes.begin(), _bytes.end()); }

private:
    void RequireOpen() const;

    std::vector<std::uint8_t> _bytes;
    std::size_t _position = 0;
    bool _closed = false;
};
