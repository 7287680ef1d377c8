// The command-line host: boots the engine layer on the headless engine and
// steps frames at a fixed rate until the game quits or a limit is reached.

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <exception>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/assets/VoArchiveReader.h"
#include "engine/config/VoApplicationConfigBinding.h"
#include "engine/config/VoGeneratedValueFactory.h"
#include "engine/core/VoApplication.h"
#include "engine/core/VoDebug.h"
#include "game/config/KoGameTypes.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PackagedContent.h"

namespace {

// The per-user data root of the XDG base directory rules.
std::string DefaultDataDir() {
    const char* xdgDataHome = std::getenv("XDG_DATA_HOME");
    if (xdgDataHome != nullptr && *xdgDataHome != '\0') return std::string(xdgDataHome) + "/quorv";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return std::string(home) + "/.local/share/quorv";
    return (std::filesystem::temp_directory_path() / "quorv").string();
}

// Creates every type of the generated factory table by type, as data would.
// The program's own link decides what is registered, so this is checked here
// and not only in a test binary.
int CheckValueFactory() {
    auto* factory = dynamic_cast<VoGeneratedValueFactory*>(VoValueFactory::GetFactory());
    if (factory == nullptr) {
        VoDebug::LogError("No generated value factory is registered");
        return 1;
    }
    int failures = 0;
    for (const VoGeneratedFactoryEntry& entry : factory->Entries()) {
        std::shared_ptr<VoValue> made;
        try {
            made = factory->Get(entry.Type);
        } catch (const std::exception& e) {
            VoDebug::LogError("Creating {0} failed: {1}", entry.Name, e.what());
        }
        if (made == nullptr || std::type_index(typeid(*made)) != entry.Type) {
            VoDebug::LogError("The factory table cannot create {0} (place {1})", entry.Name, entry.Position);
            ++failures;
        }
    }
    VoDebug::LogProd("Created {0} of {1} factory table types by type", factory->Entries().size() - failures,
                     factory->Entries().size());
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Quorv: boots the game on the headless engine and steps its frames"};
    std::string dataDir = DefaultDataDir();
    std::string contentDir = platform::PackagedContent::GetStreamingAssetsRoot().string();
    int fps = 60;
    long long maxFrames = 0;
    double maxSeconds = 0.0;
    app.add_option("--data-dir", dataDir, "Per-user data root (persistent and cache folders)")->capture_default_str();
    app.add_option("--content-dir", contentDir, "Streaming content shipped with the app")->capture_default_str();
    app.add_option("--fps", fps, "Frames per second of the fixed frame step")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    app.add_option("--frames", maxFrames, "Stop after this many frames (0: no limit)")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", maxSeconds, "Stop after this much game time (0: no limit)")
        ->check(CLI::NonNegativeNumber);
    bool checkValueFactory = false;
    // Not for players: the build's check that the program links every table type.
    app.add_flag("--check-value-factory", checkValueFactory, "Create every factory table type and quit")->group("");
    CLI11_PARSE(app, argc, argv);

    platform::ApplicationSettings settings;
    settings.productName = "Quorv";
    settings.rootFolder = dataDir;
    platform::Application::Configure(settings);
    platform::PackagedContent::SetStreamingAssetsRoot(contentDir);

    KoRegisterGameTypes();
    if (checkValueFactory) return CheckValueFactory();
    VoApplicationConfigBinding::Install();
    VoArchiveReader::InstallAsArchiveExtractor();
    VoApplication::OnRuntimeMethodLoad();

    const float dt = 1.0f / static_cast<float>(fps);
    long long frameLimit = std::numeric_limits<long long>::max();
    if (maxFrames > 0) frameLimit = maxFrames;
    if (maxSeconds > 0.0) {
        const double secondsFrames = std::ceil(maxSeconds * fps);
        if (secondsFrames < static_cast<double>(frameLimit)) frameLimit = static_cast<long long>(secondsFrames);
    }

    long long frames = 0;
    while (frames < frameLimit && !platform::FrameDriver::IsQuitRequested()) {
        platform::FrameDriver::RunFrame(dt);
        ++frames;
    }
    // The frame that saw a quit request already ended with the quit callbacks.
    const bool quitByGame = platform::FrameDriver::IsQuitRequested();
    if (!quitByGame) platform::FrameDriver::SendApplicationQuit();
    VoDebug::LogProd("Stopped after {0} frames ({1})", frames, quitByGame ? "the game quit" : "frame limit");
    return 0;
}
