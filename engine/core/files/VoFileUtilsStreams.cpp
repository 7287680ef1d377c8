// Sizes, hashes and stream copies of VoFileUtils.

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/files/VoGzipStream.h"

namespace fs = std::filesystem;

// Gives 0 for a missing path, a folder or a failed query, so 0 does not prove that an empty file
// exists.
std::int64_t VoFileUtils::FileSize(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return 0;
    const std::uintmax_t size = fs::file_size(path, error);
    // The file can vanish between the two calls, so the second error is checked as well.
    return error ? 0 : static_cast<std::int64_t>(size);
}

std::string VoFileUtils::FileMd5(const std::string& path) {
    std::unique_ptr<VoFileStream> file = VoFileStream::Open(path, VoFileMode::Read);
    // The deleter frees the context even when a read below throws.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        throw VoIOException("Could not start an MD5 hash");
    }
    std::vector<std::uint8_t> buffer(64 * 1024);
    while (const std::size_t read = file->Read(buffer.data(), buffer.size())) {
        EVP_DigestUpdate(context.get(), buffer.data(), read);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    // Two lowercase digits per byte, high half first: 0xAF becomes "af". The 16 bytes of an MD5
    // give 32 characters.
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

// Copies from the input's current position until a read returns 0. Neither stream is rewound,
// flushed or closed.
std::int64_t VoFileUtils::CopyStreamToStream(VoStream& input, VoStream& output) {
    std::vector<std::uint8_t> buffer(CopyStreamBufferSize);
    std::int64_t total = 0;
    while (const std::size_t read = input.Read(buffer.data(), buffer.size())) {
        output.Write(buffer.data(), read);
        total += static_cast<std::int64_t>(read);
    }
    return total;
}

std::int64_t VoFileUtils::CopyStreamToStream(VoStream& input, std::int64_t count, VoStream& output) {
    if (count <= 0) return 0;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(count, CopyStreamBufferSize)));
    std::int64_t total = 0;
    while (total < count) {
        // Never asks for more than is left, so bytes after the counted range stay unread in the
        // input.
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(count - total, buffer.size()));
        const std::size_t read = input.Read(buffer.data(), wanted);
        // The input ended early; the caller sees this as a result below count.
        if (read == 0) break;
        output.Write(buffer.data(), read);
        total += static_cast<std::int64_t>(read);
    }
    return total;
}

// A length of -1 compares the whole spans, sizes included; otherwise only the first length bytes
// count, and both spans must have that many. {1, 2, 3} and {1, 2, 9} are equal for length 2 but
// not for -1.
bool VoFileUtils::ByteArrayCompare(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                   std::int64_t length) {
    if (!VoAssert::IsTrue(length >= -1, "Expected length to be -1 or at least 0.")) return false;
    if (length == -1) return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    const std::size_t n = static_cast<std::size_t>(length);
    if (a.size() < n || b.size() < n) return false;
    return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin());
}

std::unique_ptr<VoStream> VoFileUtils::CreateInputGzipStream(VoStream& stream) {
    return std::make_unique<VoGzipInputStream>(stream);
}

std::unique_ptr<VoStream> VoFileUtils::CreateOutputGzipStream(VoStream& stream) {
    // Close the returned stream while the target is still open, because closing it writes the
    // remaining data there.
    return std::make_unique<VoGzipOutputStream>(stream);
}
