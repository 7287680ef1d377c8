#pragma once
// A stream that hashes every byte read through it or written through it, so
// that a file's hash comes out of reading or writing it once. Seeking moves
// the wrapped stream without touching the hash.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/VoStream.h"

enum class VoHashAlgorithmKind { MD5, SHA1, SHA256 };

class VoHashStream final : public VoStream {
public:
    enum class StringFormat { Hexadecimal = 0, Base64 = 1 };

    // The wrapped stream stays the caller's; Close closes it too.
    VoHashStream(VoStream& stream, VoHashAlgorithmKind kind);
    ~VoHashStream() override;

    bool CanRead() const override { return _stream->CanRead(); }
    bool CanSeek() const override { return _stream->CanSeek(); }
    bool CanWrite() const override { return _stream->CanWrite(); }
    std::int64_t Length() const override { return _stream->Length(); }
    std::int64_t Position() const override { return _stream->Position(); }
    void SetPosition(std::int64_t position) override { _stream->SetPosition(position); }
    void Flush() override { _stream->Flush(); }
    std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, VoSeekOrigin origin) override { return _stream->Seek(offset, origin); }
    void SetLength(std::int64_t length) override { _stream->SetLength(length); }
    void Write(const std::uint8_t* buffer, std::size_t count) override;
    void Close() override;

    // Finishes the hash; the digest of every byte that went through.
    std::vector<std::uint8_t> GetHash();
    // Throws VoNotSupportedException for a format outside the enum.
    std::string GetStringHash(StringFormat format);

private:
    struct Digest;

    VoStream* _stream;
    std::unique_ptr<Digest> _digest;
    bool _closed = false;
};
