#pragma once
// Gzip (RFC 1952) streams over another stream, which the caller owns and
// closes; closing a gzip stream leaves it open. Damaged or cut-short gzip data
// is a VoIOException, never a quiet end of input: a truncated download must
// not read as a complete one.

#include <memory>
#include <vector>

#include "engine/core/files/VoStream.h"

struct z_stream_s;

class VoGzipInputStream final : public VoStream {
public:
    explicit VoGzipInputStream(VoStream& source);
    ~VoGzipInputStream() override;

    bool CanRead() const override { return !_closed; }
    bool CanSeek() const override { return false; }
    bool CanWrite() const override { return false; }
    std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
    void Close() override;

private:
    bool FillInput();

    VoStream* _source;
    std::unique_ptr<z_stream_s> _zip;
    std::vector<std::uint8_t> _input;
    bool _memberEnded = false;
    bool _finished = false;
    bool _closed = false;
};

class VoGzipOutputStream final : public VoStream {
public:
    explicit VoGzipOutputStream(VoStream& target);
    // Does not write the trailer: a stream dropped without Close is incomplete.
    ~VoGzipOutputStream() override;

    bool CanRead() const override { return false; }
    bool CanSeek() const override { return false; }
    bool CanWrite() const override { return !_closed; }
    void Flush() override;
    void Write(const std::uint8_t* buffer, std::size_t count) override;
    // Writes the rest of the compressed data and the trailer.
    void Close() override;

private:
    void Deflate(int flush);

    VoStream* _target;
    std::unique_ptr<z_stream_s> _zip;
    std::vector<std::uint8_t> _output;
    bool _closed = false;
};
