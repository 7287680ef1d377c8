#pragma once
// Bounds on what a peer may send and what a download may write: every reply,
// download and archive comes from outside, and an unbounded one ends the
// process. Process-wide settings, read when a transfer or an extraction
// starts; the host or a test may replace them at any time.
//
//   VoTransferLimits limits = VoTransferLimits::Current();
//   limits.MaxFileDownloadBytes = 8 << 20;
//   VoTransferLimits::Set(limits);

#include <cstdint>

struct VoTransferLimits {
    static constexpr std::int64_t MiB = 1024 * 1024;

    // A game-server or backend reply, held whole in memory.
    std::int64_t MaxServerReplyBytes = 16 * MiB;
    // A download in text mode, held whole in memory.
    std::int64_t MaxTextDownloadBytes = 16 * MiB;
    // A file download of each kind, streamed to disk.
    std::int64_t MaxBundleDownloadBytes = 1024 * MiB;
    std::int64_t MaxFileDownloadBytes = 64 * MiB;

    // What one archive may extract in all, and per byte of the archive file
    // (an archive smaller than a MiB counts as one MiB for the ratio).
    std::int64_t MaxExtractedBytes = 256 * MiB;
    std::int64_t MaxExtractionRatio = 200;
    // An entry name of an archive: its length in bytes and its folder depth.
    std::int64_t MaxArchiveNameLength = 1024;
    std::int64_t MaxArchiveNameDepth = 32;

    static VoTransferLimits Current();
    static void Set(const VoTransferLimits& limits);
};
