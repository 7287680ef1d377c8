/*
 * Streams files into an archive while hashing them. Write gathers a file header and the file's
 * data in memory and hands the result to WriteBlob, which puts a blob header before it. All output
 * passes through one MD5 stream, so GetHash needs no second pass.
 */
#include "engine/assets/VoArchiveWriter.h"

#include "engine/assets/VoArchiveGraph.h"
#include "engine/config/files/VoArchive.h"
#include "engine/core/files/VoFileUtils.h"

namespace {

void CopyExactly(VoStream& source, std::int64_t size, VoStream& target) {
    if (VoFileUtils::CopyStreamToStream(source, size, target) != std::max<std::int64_t>(size, 0)) {
        throw VoIOException("Archive source holds fewer than " + std::to_string(size) + " bytes");
    }
}

}  // namespace

VoArchiveWriter::VoArchiveWriter(VoStream& output) : _output(output, VoHashAlgorithmKind::MD5) {}

void VoArchiveWriter::Write(VoStream& source, std::int64_t size, const std::string& path,
                            const std::optional<std::string>& guid) {
    if (!_headerWritten) {
        VoArchiveGraph::Write(_output, VoArchiveBlobHeader{VoArchiveBlobHeader::VoArchiveId, -1});
        VoArchiveGraph::Write(_output, VoArchiveHeader{VoArchive::CurrentVersion});
        _headerWritten = true;
    }
    // The blob header needs the full size, so file header and data are gathered first; a source
    // that ends early throws before any part of its blob reaches the output.
    VoMemoryStream buffer;
    VoArchiveGraph::Write(buffer, VoArchiveFileHeader{VoFileUtils::UnixPath(path), guid.value_or(std::string()), size});
    CopyExactly(source, size, buffer);
    // Without the rewind the copy would start at the buffer's end and find no bytes.
    buffer.SetPosition(0);
    WriteBlob(buffer, buffer.Length(), VoArchiveBlobHeader::VoArchiveFileId);
}

void VoArchiveWriter::WriteBlob(VoStream& source, std::int64_t size, const std::string& id) {
    VoArchiveGraph::Write(_output, VoArchiveBlobHeader{id, size});
    CopyExactly(source, size, _output);
}

std::string VoArchiveWriter::GetHash() { return _output.GetStringHash(VoHashStream::StringFormat::Hexadecimal); }

void VoArchiveWriter::Close() {
    if (_closed) return;
    _closed = true;
    _output.Close();
}
