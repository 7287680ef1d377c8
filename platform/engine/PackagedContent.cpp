/*
 * Finds and reads files below two configurable folders, one addressed by full relative path and
 * one by a path that lacks its extension. Each call copies the root it needs under a mutex and
 * does its file work after the lock is released, so a slow read does not hold up other threads.
 * Missing files give an empty result without an error, while failed reads also report their
 * reason.
 */
#include "platform/engine/PackagedContent.h"

#include "platform/engine/FileBytes.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#ifndef QUORV_DEFAULT_CONTENT_DIR
// A relative default is resolved against the process's working directory, so the build defines
// this macro when the program starts elsewhere.
#define QUORV_DEFAULT_CONTENT_DIR "content"
#endif

namespace platform {

namespace {

// The order decides which file wins: with both Levels.json and Levels.txt present, Levels.json is
// taken.
constexpr const char* kResourceExtensions[] = {".voconfig", ".json", ".txt", ".bytes", ".xml", ".csv"};

std::filesystem::path DefaultStreamingRoot() { return std::filesystem::path(QUORV_DEFAULT_CONTENT_DIR); }
std::filesystem::path DefaultResourcesRoot() { return DefaultStreamingRoot() / "Resources"; }

// Roots may be read from worker threads (config loading) while a test sets them.
struct Roots {
    std::mutex mutex;
    std::filesystem::path streaming = DefaultStreamingRoot();
    std::filesystem::path resources = DefaultResourcesRoot();
};

Roots& GetRoots() {
    static Roots roots;
    return roots;
}

// The error is dropped, so a candidate whose kind cannot be determined is passed over and the next
// extension is tried.
bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Only a name that is not there is missing; one whose kind cannot be known
// (a link loop, a name too long) is there and cannot be read.
bool IsUnresolvable(const std::error_code& status) {
    return status && status != std::errc::no_such_file_or_directory && status != std::errc::not_a_directory;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::error_code* error) {
    if (error != nullptr) error->clear();
    std::error_code status;
    if (!std::filesystem::is_regular_file(path, status)) {
        if (error != nullptr && IsUnresolvable(status)) *error = status;
        return std::nullopt;
    }
    return ReadFileBytes(path, error);
}

std::optional<std::filesystem::path> FindResourceFile(const std::string& resourcePath) {
    const std::filesystem::path base = PackagedContent::GetResourcesRoot() / resourcePath;
    for (const char* extension : kResourceExtensions) {
        std::filesystem::path candidate = base;
        // Appends to the file name without a separator and keeps any dot already in it:
        // "Config/Levels" becomes "Config/Levels.voconfig".
        candidate += extension;
        if (IsRegularFile(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path PackagedContent::GetStreamingAssetsRoot() {
    Roots& roots = GetRoots();
    std::lock_guard lock(roots.mutex);
    // Returned by value: a reference would be read after the lock is gone. The mutex is not
    // recursive, so no getter may be called while it is held.
    return roots.streaming;
}

void PackagedContent::SetStreamingAssetsRoot(std::filesystem::path root) {
    Roots& roots = GetRoots();
    std::lock_guard lock(roots.mutex);
    // Leaves the resources root as it is; the two are tied together only in their defaults.
    roots.streaming = std::move(root);
}

std::filesystem::path PackagedContent::GetResourcesRoot() {
    Roots& roots = GetRoots();
    std::lock_guard lock(roots.mutex);
    return roots.resources;
}

void PackagedContent::SetResourcesRoot(std::filesystem::path root) {
    Roots& roots = GetRoots();
    std::lock_guard lock(roots.mutex);
    roots.resources = std::move(root);
}

void PackagedContent::ResetRoots() {
    Roots& roots = GetRoots();
    std::lock_guard lock(roots.mutex);
    roots.streaming = DefaultStreamingRoot();
    roots.resources = DefaultResourcesRoot();
}

bool PackagedContent::PackagedFileExists(const std::string& relativePath) {
    std::error_code status;
    // The left side fills status before the right side reads it, since || evaluates in order.
    return std::filesystem::is_regular_file(GetStreamingAssetsRoot() / relativePath, status) || IsUnresolvable(status);
}

std::optional<std::string> PackagedContent::ReadPackagedFile(const std::string& relativePath, std::error_code* error) {
    return ReadWholeFile(GetStreamingAssetsRoot() / relativePath, error);
}

bool PackagedContent::ResourceExists(const std::string& resourcePath) {
    return FindResourceFile(resourcePath).has_value();
}

std::optional<std::string> PackagedContent::LoadResource(const std::string& resourcePath, std::error_code* error) {
    // Cleared here too, because a resource that is not found returns before ReadWholeFile could
    // clear an old error.
    if (error != nullptr) error->clear();
    std::optional<std::filesystem::path> file = FindResourceFile(resourcePath);
    if (!file) return std::nullopt;
    return ReadWholeFile(*file, error);
}

}  // namespace platform
