#pragma once
// A folder of this test process under the system's temp folder: made empty on
// first use and removed when the process ends.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

inline std::filesystem::path ProcessTempFolder(const std::string& prefix) {
    static std::mutex mutex;
    static std::vector<std::filesystem::path> folders;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
    std::lock_guard<std::mutex> lock(mutex);
    if (folders.empty()) {
        // Runs after everything made from here on has ended (statics end in reverse order).
        std::atexit([] {
            std::error_code ignored;
            for (const std::filesystem::path& made : folders) std::filesystem::remove_all(made, ignored);
        });
    }
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    folders.push_back(folder);
    return folder;
}

}  // namespace testsupport
