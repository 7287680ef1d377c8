#pragma once
// The stand-in's own small files, kept in the data folder.

#include <string>
#include <string_view>

namespace native {

// Writes all of `text` to the open file, going on after interruptions;
// false once a write fails or writes nothing (a full disk).
bool WriteAll(int fd, std::string_view text);

// Flushes the folder that holds the file, so that what was just renamed or
// linked into it is on storage: empty when it is (or the file system cannot
// flush folders), else what failed, with the system's reason.
std::string SyncFolderOf(const std::string& file);

// Written whole or not at all: a temporary file in the same folder (made
// with its parents), flushed, then renamed over the old one, and the folder
// flushed. False, with the temporary file gone and errno set by the step
// that failed, when any step up to the rename fails. A folder that could not
// be flushed leaves the file in place and says why in `unsynced` (else
// cleared). Each write has a temporary
// of its own, so writers of one file in two processes never mix their bytes.
bool WriteFileWhole(const std::string& file, const std::string& text, std::string& unsynced);

enum class CreateResult { Created, Exists, Failed };

// As WriteFileWhole, but only where no file is yet: of two processes that
// create one file at once, exactly one makes it and the other sees it there.
// Failed leaves errno set by the step that failed.
CreateResult CreateFileWhole(const std::string& file, const std::string& text, std::string& unsynced);

// Removes the temporaries that killed writes of the file left: those of
// processes no longer running, and those older than ten minutes (of an
// earlier process whose id is in use again).
void RemoveLeftoverTemporaries(const std::string& file);

// Where a damaged file goes aside: the first free one of "<file>.corrupt",
// "<file>.corrupt.1", ... (up to .100), so a file kept aside earlier, which
// may be the only trace of what it held, is never written over.
std::string FreeAsideName(const std::string& file);

// The text without the UTF-8 byte-order mark an editor may put first.
std::string_view WithoutByteOrderMark(std::string_view text);

}  // namespace native
