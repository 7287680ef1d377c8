#pragma once
// Replacing a file so that a crash or power loss leaves either the old or
// the new content, never a mix: write a hidden temporary sibling, flush it,
// rename it over the target, then flush the folder so the rename itself is
// on storage.
//
// Temporary names carry the process id and a random per-process tag, so a
// leftover of a killed process never collides with a later writer that got
// the same process id. The first write of a process to a target removes
// such leftovers from its folder.
//
//     platform::AtomicFile::Write("/data/save.json", text);

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class AtomicFile {
public:
    // Writes head then body. Throws std::filesystem::filesystem_error; on
    // failure the target is unchanged and no temporary is left.
    static void Write(const std::filesystem::path& target, std::string_view body, std::string_view head = {});

    // produce fills the (already created, empty) temporary, e.g. by copying
    // over it; the rest is as Write.
    using Producer = std::function<void(const std::filesystem::path& temporary)>;
    static void Replace(const std::filesystem::path& target, const Producer& produce);

    // Flushes the folder's entries (renames, creations) to storage where the
    // platform allows; a failure is logged with the system's reason and
    // never thrown.
    static void SyncFolder(const std::filesystem::path& folder) noexcept;

    // Whether name is a temporary of this writer (of any process).
    static bool IsTemporaryName(std::string_view name);

    // Removes what killed writers left in target's folder, as a first write
    // of the process to target does, for a file that may not be written
    // again for long: only temporaries of this writer whose process is gone
    // (or that are too old for any write), never another file. Errors are
    // ignored.
    static void RemoveLeftoversBeside(const std::filesystem::path& target) noexcept;

    // Test seam: sees each step in order ("sync file", "rename", "sync folder")
    // with the path it applies to. Null removes it.
    using StepObserver = std::function<void(std::string_view step, const std::filesystem::path& path)>;
    static void SetStepObserverForTests(StepObserver observer);
};

}  // namespace platform
