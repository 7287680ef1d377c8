// The command-line host: sets up the process facts of the headless engine and
// reports what it initialised.

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/VoApplication.h"
#include "engine/core/VoDebug.h"
#include "platform/engine/Application.h"

namespace {

// The per-user data root of the XDG base directory rules.
std::string DefaultDataDir() {
    const char* xdgDataHome = std::getenv("XDG_DATA_HOME");
    if (xdgDataHome != nullptr && *xdgDataHome != '\0') return std::string(xdgDataHome) + "/quorv";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return std::string(home) + "/.local/share/quorv";
    return (std::filesystem::temp_directory_path() / "quorv").string();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Quorv: headless engine host"};
    std::string dataDir = DefaultDataDir();
    app.add_option("--data-dir", dataDir, "Per-user data root")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    VoApplication::SetLaunchTime(std::chrono::system_clock::now());
    VoApplication::RecordMainThread();

    platform::ApplicationSettings settings;
    settings.productName = "Quorv";
    settings.rootFolder = dataDir;
    platform::Application::Configure(settings);

    VoDebug::LogProd("Initialised {0}", VoApplication::ProductName());
    VoDebug::LogProd("Data folder: {0}", platform::Application::GetDataPath());
    VoDebug::LogProd("Persistent data folder: {0}", VoApplication::persistentDataPath());
    VoDebug::LogProd("Temporary cache folder: {0}", VoApplication::temporaryCachePath());
    return 0;
}
