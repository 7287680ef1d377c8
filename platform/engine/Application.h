#pragma once
// Process and device facts of the headless engine, set once by Configure.

#include <string>

namespace platform {

struct ApplicationSettings {
    std::string productName = "Quorv";
    // Folder under which the data, persistent and cache folders lie. Empty: a
    // "quorv" folder in the system's temporary directory.
    std::string rootFolder;
    bool isEditor = false;
    bool isDevelopmentBuild = false;
};

class Application {
public:
    // Sets the facts and creates the persistent and cache folders.
    static void Configure(const ApplicationSettings& settings);

    static std::string GetProductName();
    static std::string GetDataPath();            // <root>/data
    static std::string GetPersistentDataPath();  // <root>/persistent
    static std::string GetTemporaryCachePath();  // <root>/cache
    static bool IsEditor();
    static bool IsDevelopmentBuild();

    // The engine's main thread: the one that started the application.
    static void RecordMainThread() noexcept;
    static bool IsMainThread() noexcept;
    static void ForgetMainThread() noexcept;
};

}  // namespace platform
