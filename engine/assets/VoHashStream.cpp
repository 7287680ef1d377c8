/*
 * Passes reads and writes on to a wrapped stream and feeds the same bytes to an OpenSSL digest.
 * The first request for the hash finishes the digest and stores it; bytes that pass later still
 * reach the wrapped stream but no longer count.
 */
#include "engine/assets/VoHashStream.h"

#include <openssl/evp.h>

#include <optional>

// An empty result means the digest is still open; once set, it also tells Read and Write to stop
// hashing.
struct VoHashStream::Digest {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
    std::optional<std::vector<std::uint8_t>> result;
};

namespace {

const EVP_MD* AlgorithmOf(VoHashAlgorithmKind kind) {
    switch (kind) {
        case VoHashAlgorithmKind::MD5: return EVP_md5();
        case VoHashAlgorithmKind::SHA1: return EVP_sha1();
        case VoHashAlgorithmKind::SHA256: return EVP_sha256();
    }
    throw VoNotSupportedException("Unknown hash algorithm");
}

}  // namespace

VoHashStream::VoHashStream(VoStream& stream, VoHashAlgorithmKind kind)
    : _stream(&stream), _digest(std::make_unique<Digest>()) {
    // The context is tested first, so a failed allocation never reaches OpenSSL's init call.
    if (!_digest->context || EVP_DigestInit_ex(_digest->context.get(), AlgorithmOf(kind), nullptr) != 1) {
        throw VoIOException("Could not start the hash");
    }
}

VoHashStream::~VoHashStream() = default;

std::size_t VoHashStream::Read(std::uint8_t* buffer, std::size_t count) {
    const std::size_t read = _stream->Read(buffer, count);
    // Bytes read after the hash was finished cannot count any more.
    if (read > 0 && !_digest->result) EVP_DigestUpdate(_digest->context.get(), buffer, read);
    return read;
}

void VoHashStream::Write(const std::uint8_t* buffer, std::size_t count) {
    if (count > 0 && !_digest->result) EVP_DigestUpdate(_digest->context.get(), buffer, count);
    _stream->Write(buffer, count);
}

// Only the first call closes the wrapped stream. The digest is left alone, so the hash can still
// be fetched afterwards.
void VoHashStream::Close() {
    if (_closed) return;
    _closed = true;
    _stream->Close();
}

std::vector<std::uint8_t> VoHashStream::GetHash() {
    if (!_digest->result) {
        // A context can be finalized only once, so later calls return the stored result.
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(_digest->context.get(), digest, &length);
        _digest->result.emplace(digest, digest + length);
    }
    return *_digest->result;
}

std::string VoHashStream::GetStringHash(StringFormat format) {
    const std::vector<std::uint8_t> digest = GetHash();
    switch (format) {
        case StringFormat::Hexadecimal: {
            static constexpr char kHex[] = "0123456789abcdef";
            std::string text;
            for (std::uint8_t byte : digest) {
                // High half first: 0xAF becomes "af".
                text += kHex[byte >> 4];
                text += kHex[byte & 0x0F];
            }
            return text;
        }
        case StringFormat::Base64: {
            // Four characters for every three bytes begun, plus the terminating zero that
            // EVP_EncodeBlock writes. A 16-byte MD5 needs 24 + 1; the resize below drops the zero.
            std::string text(4 * ((digest.size() + 2) / 3) + 1, '\0');
            const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), digest.data(),
                                               static_cast<int>(digest.size()));
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
    }
    throw VoNotSupportedException("Hash string format not supported: " + std::to_string(static_cast<int>(format)));
}
