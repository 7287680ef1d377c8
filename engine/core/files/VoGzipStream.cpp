/*
 * Decompresses and compresses gzip data on the fly with zlib, each direction through a fixed
 * buffer next to the wrapped stream. Reading refills the input buffer from the source whenever
 * zlib has used it up, and moves through three states: inside a member, between members, finished.
 * Writing feeds the caller's bytes to zlib and passes each filled output buffer to the target.
 * Output must end with Close, while the destructor only releases zlib's state.
 */
#include "engine/core/files/VoGzipStream.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// windowBits + 16: a gzip wrapper rather than zlib's own.
constexpr int kGzipWindowBits = 15 + 16;

// zlib counts in uInt; larger requests are served in pieces.
uInt Clamp(std::size_t count) {
    return static_cast<uInt>(std::min<std::size_t>(count, std::numeric_limits<uInt>::max()));
}

[[noreturn]] void ThrowZip(const char* what, const z_stream& zip, int code) {
    std::string message = std::string(what) + " (zlib " + std::to_string(code);
    if (zip.msg != nullptr) message += std::string(": ") + zip.msg;
    throw VoIOException(message + ")");
}

}  // namespace

// -- input ---------------------------------------------------------------------

VoGzipInputStream::VoGzipInputStream(VoStream& source)
    : _source(&source), _zip(std::make_unique<z_stream>()), _input(kBufferSize) {
    const int code = inflateInit2(_zip.get(), kGzipWindowBits);
    if (code != Z_OK) {
        _closed = true;
        ThrowZip("Could not start gzip decompression", *_zip, code);
    }
}

VoGzipInputStream::~VoGzipInputStream() { Close(); }

void VoGzipInputStream::Close() {
    if (_closed) return;
    // Set before the release so that the destructor's call after an explicit Close does not free
    // the zlib state twice.
    _closed = true;
    inflateEnd(_zip.get());
}

// Overwrites the buffer, so it may only be called once avail_in is 0, as both callers check. False
// means the source has ended.
bool VoGzipInputStream::FillInput() {
    const std::size_t read = _source->Read(_input.data(), _input.size());
    _zip->next_in = _input.data();
    _zip->avail_in = static_cast<uInt>(read);
    return read > 0;
}

std::size_t VoGzipInputStream::Read(std::uint8_t* buffer, std::size_t count) {
    if (_closed) throw VoIOException("Gzip stream is closed");
    if (count == 0 || _finished) return 0;
    _zip->next_out = buffer;
    _zip->avail_out = Clamp(count);
    while (_zip->avail_out > 0) {
        if (_memberEnded) {
            // Concatenated members form one stream; anything else after a
            // member is damage, not padding.
            if (_zip->avail_in == 0 && !FillInput()) {
                _finished = true;
                break;
            }
            // 0x1F is the first byte of a gzip header; inflate checks the rest of it.
            if (_zip->next_in[0] != 0x1F) ThrowZip("Unexpected data after the gzip stream", *_zip, Z_DATA_ERROR);
            // The reset keeps next_in and avail_in, so the next member's bytes that are already
            // buffered are not lost.
            inflateReset(_zip.get());
            _memberEnded = false;
        }
        // Running dry inside a member is an error. An empty source ends up here too, since no
        // member has ended yet.
        if (_zip->avail_in == 0 && !FillInput()) {
            throw VoIOException("Gzip stream ends before its trailer");
        }
        const int code = inflate(_zip.get(), Z_NO_FLUSH);
        if (code == Z_STREAM_END) {
            _memberEnded = true;
            // Hand out what this member gave before looking at the next one.
            if (_zip->avail_out < Clamp(count)) break;
            continue;
        }
        if (code == Z_BUF_ERROR) continue;  // wants more input
        if (code != Z_OK) ThrowZip("Damaged gzip data", *_zip, code);
    }
    // What was asked for minus the space left. This can be less than count.
    return Clamp(count) - _zip->avail_out;
}

// -- output --------------------------------------------------------------------

VoGzipOutputStream::VoGzipOutputStream(VoStream& target)
    : _target(&target), _zip(std::make_unique<z_stream>()), _output(kBufferSize) {
    const int code =
        deflateInit2(_zip.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY);
    if (code != Z_OK) {
        _closed = true;
        ThrowZip("Could not start gzip compression", *_zip, code);
    }
}

VoGzipOutputStream::~VoGzipOutputStream() {
    if (!_closed) deflateEnd(_zip.get());
}

// Runs deflate until nothing is left for this flush mode. With Z_FINISH that is Z_STREAM_END;
// otherwise all input must be used and the output buffer not full, as a full one may hide pending
// data. Z_BUF_ERROR is no failure here: it only says that a round had nothing to do.
void VoGzipOutputStream::Deflate(int flush) {
    for (;;) {
        _zip->next_out = _output.data();
        _zip->avail_out = static_cast<uInt>(_output.size());
        const int code = deflate(_zip.get(), flush);
        if (code == Z_STREAM_ERROR) ThrowZip("Gzip compression failed", *_zip, code);
        const std::size_t produced = _output.size() - _zip->avail_out;
        if (produced > 0) _target->Write(_output.data(), produced);
        if (flush == Z_FINISH ? code == Z_STREAM_END : (_zip->avail_out != 0 && _zip->avail_in == 0)) return;
    }
}

void VoGzipOutputStream::Write(const std::uint8_t* buffer, std::size_t count) {
    if (_closed) throw VoIOException("Gzip stream is closed");
    while (count > 0) {
        const uInt piece = Clamp(count);
        // zlib's next_in is not const by default, but deflate only reads from it.
        _zip->next_in = const_cast<std::uint8_t*>(buffer);
        _zip->avail_in = piece;
        Deflate(Z_NO_FLUSH);
        buffer += piece;
        count -= piece;
    }
}

void VoGzipOutputStream::Flush() {
    if (_closed) return;
    // Pushes out everything written so far, so a reader can decode up to this point; frequent use
    // costs compression.
    Deflate(Z_SYNC_FLUSH);
    _target->Flush();
}

void VoGzipOutputStream::Close() {
    if (_closed) return;
    // next_in may still point into the buffer of the last Write, which belongs to the caller.
    _zip->next_in = nullptr;
    _zip->avail_in = 0;
    try {
        Deflate(Z_FINISH);
    } catch (...) {
        // Frees the zlib state before passing the error on, and marks the stream closed so the
        // destructor does not free it again.
        _closed = true;
        deflateEnd(_zip.get());
        throw;
    }
    _closed = true;
    deflateEnd(_zip.get());
    _target->Flush();
}
