// The command-line host: checks the shipped content, boots the game on the
// headless engine and steps frames at a fixed rate until the game quits or a
// limit is reached, printing each state switch and a summary at the end,
// then tears the game down from whatever state it stopped in.
// A start-up that creates no main class ends the host at once with exit
// code 2 and a line naming the application config and what is wrong; a
// missing or unreadable game config ends it with exit code 3 and a line
// naming that file. A screen that cannot be shown ends it with exit code 5.

#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <typeindex>
#include <boost/json/value.hpp>

#include "app/KoDesignTools.h"
#include "app/KoHostClock.h"
#include "app/KoHostRun.h"
#include "app/KoHostServices.h"
#include "app/KoHostStore.h"
#include "app/KoLevelCheck.h"
#include "app/KoLevelPlay.h"
#ifdef QUORV_CHEAT_BUILD
#include "app/KoBackgrounding.h"
#include "app/KoInputScript.h"
#include "app/KoMonkeyPlayer.h"
#include "app/KoStartRecord.h"
#include "app/KoViewCheck.h"
#endif
#include "app/KoTextContentCheck.h"
#include "engine/assets/VoArchiveReader.h"
#include "engine/assets/VoAssetBundleHooks.h"
#include "engine/assets/VoDownloadService.h"
#include "engine/assets/VoNetwork.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/appconfig/VoApplicationConfigBinding.h"
#include "engine/config/files/VoArchive.h"
#include "engine/config/files/VoAssetDatabaseLookupTable.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/manager/VoConfigManager.h"
#include "engine/config/manager/VoConfigService.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/config/values/VoJson.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "engine/core/states/VoStateMachine.h"
#include "engine/presentation/VoLocalizationManager.h"
#include "engine/presentation/VoSoundManager.h"
#include "engine/server/VoServerEnvConfig.h"
#include "engine/server/VoServerSettings.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoServerSettingsManager.h"
#include "game/config/KoGameConfigContentCheck.h"
#include "game/config/KoGameTypes.h"
#include "game/dialogs/KoFlowDialogs.h"
#include "game/meta/KoMain.h"
#include "game/meta/KoStateSwitchGameScreen.h"
#include "game/scenes/KoPuzzleSceneFixtures.h"
#include "game/scenes/KoSceneFixtures.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/FileBytes.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PackagedContent.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Random.h"
#include "platform/http/HttpClient.h"
#include "platform/native/NativeLayer.h"
#include "platform/social/LumoSocial.h"

namespace {

constexpr int kStartupFailed = 2;
constexpr int kGameConfigUnusable = 3;
constexpr int kLevelNotFinished = 4;
constexpr int kScreenCannotBeShown = 5;
constexpr int kRecordNotSaved = 6;
constexpr int kOutOfMemory = 7;
#ifdef QUORV_CHEAT_BUILD
// The random player saw a fault, or the views differed from the board.
constexpr int kMonkeyFault = 8;
#endif
// Ten minutes of the game's clock at 60 frames a second.
constexpr long long kDefaultLevelFrames = 36000;
// Room a --start-time must leave before the last date the clock holds.
constexpr long long kStartTimeHeadroomDays = 100 * 365;
// The social SDK's application id of this build.
constexpr const char* kSocialAppId = "quorv-headless";
// The reminders' icon in the app package's resources (a resource id as the
// package's build numbers them).
constexpr const char* kNotificationIconName = "ic_notification";
constexpr int kNotificationIconResourceId = 0x7f080001;
// The longest one wait of --wait-for-network.
constexpr std::chrono::seconds kNetworkWait{60};

// Waits (in real time) until every HTTP transfer in flight has ended, by its
// reply, its error or its time-out, and its completion has run: the next
// frame takes them in. False when kNetworkWait ran out first (a transfer sent
// without a time-out to a peer that stalls).
bool WaitForNetwork() {
    const auto deadline = std::chrono::steady_clock::now() + kNetworkWait;
    while (platform::HttpClient::Instance().UnfinishedCount() > 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The per-user data root of the XDG base directory rules.
std::string DefaultDataDir() {
    // A relative one is no root: it would move the record with the current folder.
    const char* xdgDataHome = std::getenv("XDG_DATA_HOME");
    if (xdgDataHome != nullptr && *xdgDataHome == '/') return std::string(xdgDataHome) + "/quorv";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return std::string(home) + "/.local/share/quorv";
    // TMPDIR may name a folder that is not there: the system's own then.
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) temp = "/tmp";
    return (temp / "quorv").string();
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
        const VoValue* value = made.get();
        if (value == nullptr || std::type_index(typeid(*value)) != entry.Type) {
            VoDebug::LogError("The factory table cannot create {0} (place {1})", entry.Name, entry.Position);
            ++failures;
        }
    }
    VoDebug::LogProd("Created {0} of {1} factory table types by type", factory->Entries().size() - failures,
                     factory->Entries().size());

    // Places of layers not built yet stay empty; those are listed, not
    // failed. A wrong number on a registration line fails.
    const VoFactoryTableCheck places = VoGeneratedValueFactory::CheckPlaces(factory->Entries());
    for (const std::string& fault : places.Faults) VoDebug::LogError("{0}", fault);
    for (const VoFactoryTablePlace& place : places.Unfilled) {
        VoDebug::LogProd("Factory table place {0} ({1}) is not filled yet: {2} registers it", place.Position,
                         place.Name, place.Layer);
    }
    VoDebug::LogProd("{0} of {1} factory table places are filled", places.Filled, VoGeneratedValueFactory::PlaceCount);
    failures += static_cast<int>(places.Faults.size());
    return failures == 0 ? 0 : 1;
}

// What kept start-up from creating the main class, as far as the
// application config shows it: the file and what is wrong with it, or the
// exception that stopped start-up where the file is sound.
std::string DescribeAppConfigProblem(const std::string& startupError, const std::string& startupException) {
    std::shared_ptr<VoAppConfig> config;
    try {
        config = VoAppConfig::Instance();
    } catch (const std::exception& error) {
        // Every config file's paths come from the asset lookup table: one
        // that cannot be loaded is what stopped it, named with its reason.
        try {
            (void)VoAssetDatabaseLookupTable::Instance();
        } catch (const std::exception& tableError) {
            return "the asset lookup table could not be loaded: " +
                   VoConfigLayerLoader::ErrorExcerpt(tableError.what());
        }
        return "the config could not be loaded: " + VoConfigLayerLoader::ErrorExcerpt(error.what());
    }
    if (!config) return "the config could not be loaded";
    std::error_code error;
    // The layer that set the main class is the one at fault; the shipped
    // file when no layer above it did.
    const VoConfigLayerOrigin* layer = config->LayerThatSet(config->MainClass->Key());
    const bool shipped = layer == nullptr || layer->Source == VoValueSource::AppBundle;
    const std::filesystem::path path =
        shipped ? std::filesystem::absolute(
                      platform::PackagedContent::GetStreamingAssetsRoot() / config->AppBundlePath().GetPath(), error)
                : std::filesystem::path(layer->Path.GetPath());
    const std::string where = (shipped ? "application config " : "application config layer ") + path.string() + ": ";
    if (!std::filesystem::exists(path, error)) return where + "the file is missing";
    if (!std::filesystem::is_regular_file(path, error)) return where + "it is not a file";
    // The main class's own failure first: it is what stopped start-up.
    const VoValue* failed = config->MainClass->DecodeException() != nullptr
                                ? config->MainClass.get()
                                : VoConfigLayerLoader::FirstDecodeFailure(*config);
    if (failed != nullptr) {
        const VoDecodeError* decodeError = failed->DecodeException();
        return where + failed->KeyPath() + ": " +
               VoConfigLayerLoader::ErrorExcerpt(decodeError != nullptr ? decodeError->message : std::string());
    }
    const std::string mainClass = config->MainClass->Value().value_or("");
    // A sound config whose start-up stopped on another failure names that one.
    if (!mainClass.empty() && !startupException.empty() && !startupException.starts_with("VoMainClassException:"))
        return where + "MainClass '" + mainClass + "' could not be created: " + startupException;
    if (mainClass.empty()) {
        const std::string text = platform::ReadFileBytes(path).value_or(std::string());
        const bool empty = text.empty() || text == "\xEF\xBB\xBF";  // nothing but a byte-order mark
        return where + (empty ? "the file is empty" : "it sets no MainClass");
    }
    return where + "MainClass '" + mainClass + "' names no class that can be created as the main class" +
           (startupError.empty() ? std::string() : " (" + startupError + ")");
}

// The archive reader as the config manager's extractor, which also refuses a
// downloaded set that holds a config file that is no JSON document: promoted,
// it would replace the previous set's file and then not load.
void InstallConfigSetExtractor() {
    VoArchive::SetExtractor([](const std::string& archivePath, const std::string& outputFolder,
                               const VoArchiveReaderOptions& options,
                               std::vector<std::string>& extractedFiles) -> std::optional<std::string> {
        const std::size_t before = extractedFiles.size();
        std::optional<std::string> hash =
            VoArchiveReader::ExtractArchive(archivePath, outputFolder, &options, &extractedFiles);
        if (!hash) return hash;
        for (std::size_t i = before; i < extractedFiles.size(); ++i) {
            const std::filesystem::path file(extractedFiles[i]);
            if (file.extension() != ".voconfig") continue;
            const VoJsonParseResult parsed = VoJson::ReadFile(file.string());
            if (parsed.Ok() && !parsed.Value->is_null()) continue;
            VoDebug::LogError("The downloaded config set is refused: {0} is no JSON document ({1})",
                              file.filename().string(), parsed.Ok() ? std::string("null") : parsed.Error);
            std::error_code ignored;
            for (std::size_t j = before; j < extractedFiles.size(); ++j)
                std::filesystem::remove(extractedFiles[j], ignored);
            extractedFiles.resize(before);
            return std::nullopt;
        }
        return hash;
    });
}

// The remote-config peer until a game-server login installs the backend's:
// no configs, so the downloaded layer is what the CDN's config set holds.
class VoNoRemoteConfigService final : public IVoConfigService {
public:
    std::string Name() const override { return "VoNoRemoteConfigService"; }
    void FetchConfigs(VoOnFetchConfigs callback) override { callback({}, std::nullopt); }
};

// What the game backend does with its environment's downloadable-assets
// addresses: the config manager fetches the config set from them. A set
// staged by an earlier run is promoted now, at start.
void StartConfigDownloads(const std::string& contentUrl, const std::string& fallbackUrl) {
    if (VoConfigService::Instance().Name() == VoNoopConfigService::ServiceName) {
        VoConfigService::Instance().SetService(std::make_shared<VoNoRemoteConfigService>());
    }
    VoConfigManager& manager = VoConfigManager::Instance();
    manager.Cdn = std::make_shared<VoServerSettings>(contentUrl);
    if (!fallbackUrl.empty()) manager.CdnFallback = std::make_shared<VoServerSettings>(fallbackUrl);
    VoConfigManager::Start();
    if (!manager.IsConfigReadyForPromotion()) return;
    manager.PromotePendingConfig();
    // A promotion that went through clears the config-service stage; a
    // refused one (a bad archive, a failed swap) leaves it waiting.
    if (manager.IsConfigServiceReadyForPromotion()) {
        VoDebug::LogProd("{0}", "The downloaded config was not promoted");
        return;
    }
    std::shared_ptr<VoAppConfig> config = VoAppConfig::Instance();
    VoDebug::LogProd("Promoted the downloaded config; application version {0}",
                     config ? config->GetLongBundleVersion() : std::string("(no application config)"));
}

int RunHost(int argc, char** argv) {
    // A write past the file-size limit fails with an error that the save
    // reports (the old file stays), instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Likewise a write to a pipe whose reader went away: the run goes on to
    // its end and fails as for any output that could not be written.
    std::signal(SIGPIPE, SIG_IGN);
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
        ->check(CLI::Validator(
            // Checked before the range, which would call 59.5 out of range.
            [](std::string& text) {
                int value = 0;
                return CLI::detail::lexical_cast(text, value) ? std::string{}
                                                              : "Value " + text + " is not a whole number";
            },
            "INT"))
        ->check(CLI::Range(1, 1000));
    app.add_option("--frames", maxFrames, "Stop after this many frames (0: no limit)")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", maxSeconds, "Stop after this much game time (0: no limit)")
        ->check(CLI::NonNegativeNumber)
        ->check(CLI::Validator(
            // NaN passes every range check, and would read as no limit.
            [](std::string& text) {
                return std::isnan(std::strtod(text.c_str(), nullptr)) ? "Value " + text + " is not a number"
                                                                      : std::string();
            },
            "NUMBER"));
    std::string contentUrl;
    std::string contentFallbackUrl;
    app.add_option("--content-url", contentUrl, "Content server address the config set is downloaded from");
    app.add_option("--content-fallback-url", contentFallbackUrl, "Fallback content server address");
    std::string gameServerUrl;
    app.add_option("--game-server", gameServerUrl,
                   "Game server address the player logs in to and syncs the record with (http or https)");
    bool waitForNetwork = false;
    app.add_flag("--wait-for-network", waitForNetwork,
                 "Step each frame only once the HTTP transfers in flight have ended (replied, failed or timed out)");
    std::string downloadsUrl;
    app.add_option("--downloads-url", downloadsUrl,
                   "Asset-bundle download address of the server environment HOST (http or https)");
    KoAutoPlayOptions autoplay;
    app.add_option("--autoplay", autoplay.Levels, "Play this many levels from the map, then stop (0: stay on the map)")
        ->check(CLI::NonNegativeNumber);
    int runSeed = 0;
    CLI::Option* runSeedOption =
        app.add_option("--seed", runSeed, "Seed of the scripted player's and the game's draws (default: the clock)");
    bool fast = false;
    app.add_flag("--fast", fast, "Play animations at zero length");
    long long levelFrames = kDefaultLevelFrames;
    app.add_option("--level-frames", levelFrames, "Frames a level may take, from the map's play tap back to the map")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    std::string startTime;
    app.add_option("--start-time", startTime,
                   "Start the game's wall clock at this UTC time and move it with the frames' time "
                   "(default: the real clock)");
    std::optional<std::string> deviceLanguage;
    app.add_option("--device-language", deviceLanguage,
                   "The device's system language, as the phone names it (e.g. German; default: English)");
    bool checkValueFactory = false;
    // Not for players: the build's check that the program links every table type.
    app.add_flag("--check-value-factory", checkValueFactory, "Create every factory table type and quit")->group("");
    CLI::App* level = app.add_subcommand("level", "Level tools");
    CLI::App* levelCheck = level->add_subcommand("check", "Load one level file as the start dialog does and print it");
    level->require_subcommand(1);
    std::string levelFile;
    int levelSeed = 1;
    levelCheck->add_option("FILE", levelFile, "The level file (.voconfig)")->required();
    levelCheck->add_option("--seed", levelSeed, "Seed of the attempt's random generator")->capture_default_str();
    CLI::App* levelPlay =
        level->add_subcommand("play", "Play one attempt with random legal actions and print each action");
    KoLevelPlayOptions playOptions;
    levelPlay->add_option("FILE", levelFile, "The level file (.voconfig)")->required();
    levelPlay->add_option("--seed", playOptions.Seed, "Seed of the random play")->capture_default_str();
    levelPlay->add_flag("--trace", playOptions.Trace, "Print every result tree of each action");
    levelPlay
        ->add_option("--max-actions", playOptions.ActionCap, "Stop an attempt after this many actions (0: default)")
        ->check(CLI::NonNegativeNumber);
    CLI::App* levelSimulate =
        level->add_subcommand("simulate", "Play the level many times with random legal actions on worker threads");
    KoLevelSimulateOptions simulateOptions;
    int simulateSeed = 0;
    levelSimulate->add_option("FILE", levelFile, "The level file (.voconfig)")->required();
    levelSimulate->add_option("--runs", simulateOptions.Runs, "Number of runs")
        ->capture_default_str()
        ->check(CLI::Range(0, 10000000));
    levelSimulate->add_option("--threads", simulateOptions.Threads, "Worker threads (0: processors minus one)")
        ->check(CLI::Range(0, 1024));
    CLI::Option* seedOption =
        levelSimulate->add_option("--seed", simulateSeed, "Seed of the master generator (default: the clock)");
    levelSimulate
        ->add_option("--max-actions", simulateOptions.ActionCap, "Stop a run after this many actions (0: default)")
        ->check(CLI::NonNegativeNumber);
#ifdef QUORV_CHEAT_BUILD
    // The testers' build only: the player's program has no path to the design tools.
    KoDesignToolOptions designOptions;
    CLI::App* designTools = app.add_subcommand("design-tools", "Build the testers' design-tool views and print them");
    designTools->add_option("--language", designOptions.Language, "Click this language button (-1: override off)");
    designTools->add_option("--level-search", designOptions.LevelSearch, "Filter the level picker by this text");
    int completedLevels = 0;
    app.add_option("--completed-levels", completedLevels,
                   "At the end of the run, complete the main path's first levels in the record and save it")
        ->check(CLI::NonNegativeNumber);
    bool monkey = false;
    app.add_flag("--monkey", monkey, "Press controls at random (seeded by --seed) and check the record each frame");
    bool monkeyVerbose = false;
    app.add_flag("--monkey-verbose", monkeyVerbose, "Print each of the random player's inputs");
    bool monkeyPuzzles = false;
    app.add_flag("--monkey-puzzles", monkeyPuzzles,
                 "Let the random player favour the top dialog and the start-puzzle dialog's Play, so it plays puzzles");
    std::vector<std::string> backgroundTrips;
    app.add_option("--background", backgroundTrips,
                   "FRAME:SECONDS: after that frame send the game to the background for that long (repeatable; "
                   "the clock moves on only with --start-time)");
    std::string inputScript;
    app.add_option("--input-script", inputScript,
                   "Play the scripted inputs of this file (commands in app/KoInputScript.h); the run stops at its "
                   "end");
    bool checkViews = false;
    app.add_flag("--check-views", checkViews,
                 "Compare the puzzle's views with the game logic's boards and HUD values whenever the puzzle waits "
                 "for the player and as a level ends");
#endif
    CLI11_PARSE(app, argc, argv);

    // Before anything draws: every generator seeded from the shared one follows.
    if (runSeedOption->count() > 0) {
        VoRandomGenerator::SeedSharedGenerator(runSeed);
        platform::Random::InitState(static_cast<uint32_t>(runSeed));
        autoplay.Seed = runSeed;
    } else {
        autoplay.Seed = VoRandomGenerator::GenerateRandomSeed();
    }
    platform::AnimationClock::SetZeroLength(fast);
    // Before anything reads the time: the install date is the first.
    std::unique_ptr<KoHostClock> clock;
    if (!startTime.empty()) {
        const std::optional<DateTime> start = KoHostClock::ParseStart(startTime);
        if (!start) {
            std::cerr << "quorv: --start-time: '" << startTime << "' is not a time (e.g. 2026-01-01T00:00:00Z)"
                      << std::endl;
            return 1;
        }
        // Lives, event timers and offers reach years ahead of the clock: a
        // start near the last date the clock can hold leaves them no room.
        if (start->Ticks() > DateTime::MaxTicks - kStartTimeHeadroomDays * TimeSpan::TicksPerDay) {
            std::cerr << "quorv: --start-time: '" << startTime << "' is too late: it must leave "
                      << kStartTimeHeadroomDays / 365 << " years before 9999-12-31" << std::endl;
            return 1;
        }
        clock = std::make_unique<KoHostClock>(*start);
    }
    if (!gameServerUrl.empty() && !gameServerUrl.starts_with("http://") && !gameServerUrl.starts_with("https://")) {
        std::cerr << "quorv: --game-server: '" << gameServerUrl << "' is not an http or https address" << std::endl;
        return 1;
    }
    if (!downloadsUrl.empty() && !downloadsUrl.starts_with("http://") && !downloadsUrl.starts_with("https://")) {
        std::cerr << "quorv: --downloads-url: '" << downloadsUrl << "' is not an http or https address" << std::endl;
        return 1;
    }
    // A data folder must be a folder (made when missing): saving into a
    // file or nothing would fail at every save.
    {
        std::error_code error;
        if (dataDir.empty() ||
            (std::filesystem::exists(dataDir, error) && !std::filesystem::is_directory(dataDir, error))) {
            std::cerr << "quorv: --data-dir: '" << dataDir << "' is not a folder" << std::endl;
            return 1;
        }
    }

#ifdef QUORV_CHEAT_BUILD
    std::vector<KoBackgroundTrip> trips;
    std::chrono::milliseconds away{0};
    for (const std::string& text : backgroundTrips) {
        const std::optional<KoBackgroundTrip> trip = KoBackgroundTrip::Parse(text);
        if (!trip) {
            std::cerr << "quorv: --background: '" << text << "' is not FRAME:SECONDS (e.g. 600:86400)" << std::endl;
            return 1;
        }
        trips.push_back(*trip);
        // All of them within the room the start time leaves the clock.
        away += trip->Away;
        if (away > KoBackgroundTrip::MostAway) {
            std::cerr << "quorv: --background: the trips add up to more than ten years away" << std::endl;
            return 1;
        }
    }
#endif

    platform::ApplicationSettings settings;
    settings.productName = "Quorv";
    settings.rootFolder = dataDir;
    platform::Application::Configure(settings);
    if (deviceLanguage) {
        platform::DeviceInfoSettings device = platform::DeviceInfo::Get();
        device.systemLanguage = *deviceLanguage;
        platform::DeviceInfo::Configure(device);
    }
    platform::PackagedContent::SetStreamingAssetsRoot(contentDir);
    // The reporting module keeps the analytics events it sends on disk.
    native::NativeLayer::Instance().SetEventRecordFile(platform::Application::GetPersistentDataPath() +
                                                       "/AnalyticsEvents.jsonl");
    native::NativeLayer::Instance().SetEventRecordProblemSink(
        [](const std::string& problem) { VoDebug::LogError("The reporting module: {0}", problem); });
    // The host reads none of the stand-in's logs of calls and messages, which
    // would otherwise grow with every call for as long as the game runs.
    native::NativeLayer::Instance().SetLogLimit(0);

    KoRegisterGameTypes();
    KoRegisterGameFlowTypes();
    // The social SDK's settings that a phone build ships in its native layer.
    if (!native::NativeLayer::Instance().SocialSetting(LumoSettings::General::ApplicationIDKey))
        native::NativeLayer::Instance().SetSocialSetting(LumoSettings::General::ApplicationIDKey, kSocialAppId);
    // The reminders' icon, among the resources the app package ships.
    native::NativeLayer::Instance().SetStaticField(platform::DeviceInfo::Get().applicationIdentifier + ".R$drawable",
                                                   kNotificationIconName,
                                                   native::NativeValue::Int(kNotificationIconResourceId));
    if (checkValueFactory) return CheckValueFactory();
    // Needs only the content folder: the game config's settings and the
    // level file; no application is started.
    if (levelCheck->parsed()) return KoRunLevelCheck(levelFile, levelSeed, std::cout, std::cerr);
    if (levelPlay->parsed()) return KoRunLevelPlay(levelFile, playOptions, std::cout, std::cerr);
    if (levelSimulate->parsed()) {
        if (seedOption->count() > 0) simulateOptions.Seed = simulateSeed;
        return KoRunLevelSimulate(levelFile, simulateOptions, std::cout, std::cerr);
    }
    // A promotion that a crash cut short is completed before any config
    // file is read, so the game starts on one whole downloaded layer.
    VoConfigManager::RecoverInterruptedPromotion();
    VoApplicationConfigBinding::Install();
    InstallConfigSetExtractor();
    VoSoundManager::ConnectToStartup();
    VoServerEnvConfig::ConnectToStartup();
    VoNetwork::ConnectToStartup();
    VoAssetBundleHooks::ConnectToStartup();
    VoDownloadService::ConnectToStartup();
    // The phone's store answers from the game's first call to it.
    KoHostStore::Start();
    // The game-server client takes its address when the back end makes it.
    if (!gameServerUrl.empty()) KoServerSettingsManager::SetGameServerAddress(gameServerUrl);
    if (!downloadsUrl.empty()) KoServerSettingsManager::AddHostEnvironment(downloadsUrl);
    std::string startupError;
    // The first exception start-up logs and goes on from; one that is not the
    // main class's own (a thread that could not start) is what stopped it.
    std::mutex startupExceptionLock;
    std::string startupException;
    const int startupLog = platform::PlatformLog::SubscribeThreaded(
        [&](const std::string& text, const std::string&, platform::LogType type) {
            const std::lock_guard<std::mutex> lock(startupExceptionLock);
            if (type == platform::LogType::Exception && startupException.empty()) startupException = text;
        });
    try {
        VoApplication::OnRuntimeMethodLoad();
    } catch (const std::exception& error) {
        startupError = error.what();
    }
    platform::PlatformLog::Unsubscribe(startupLog);
    // Without a main class there is no game to step: stop here and say why.
    const std::shared_ptr<VoApplication> application = VoApplication::LiveInstance();
    if (!application || application->Main() == nullptr) {
        std::string exception;
        {
            const std::lock_guard<std::mutex> lock(startupExceptionLock);
            exception = startupException;
        }
        const std::string problem = DescribeAppConfigProblem(startupError, exception);
        VoDebug::LogError("Start-up failed: the main class could not be created; {0}", problem);
        std::cerr << "quorv: start-up failed: the main class could not be created; " << problem << std::endl;
        return kStartupFailed;
    }

    if (application->StateMachine() == nullptr) {
        VoDebug::LogError("{0}", "Start-up failed: the application made no state machine");
        std::cerr << "quorv: start-up failed: the application made no state machine" << std::endl;
        return kStartupFailed;
    }

    // Nearly every screen reads the main game config: a missing or unreadable
    // one is named here once, not as a failure in whichever screen reads it
    // first. Problems of the other files are logged and the game goes on.
    const KoContentCheckResult content = KoCheckGameContent();
    if (content.MainConfigUnusable) {
        const KoContentProblem& problem = content.Problems.front();
        std::error_code error;
        const std::filesystem::path path =
            std::filesystem::absolute(platform::PackagedContent::GetStreamingAssetsRoot() / problem.File, error);
        VoDebug::LogError("Start-up failed: the game config could not be loaded; game config {0}: {1}", path.string(),
                          problem.Message);
        std::cerr << "quorv: start-up failed: the game config could not be loaded; game config " << path.string()
                  << ": " << problem.Message << std::endl;
        return kGameConfigUnusable;
    }
    // The languages file and every language's text table, beside the game's files.
    KoContentCheckResult checked = content;
    KoCheckShippedTexts(checked);
    // A file may have several problems (one per broken reference): it counts once.
    std::set<std::string> filesWithProblems;
    for (const KoContentProblem& problem : checked.Problems) {
        VoDebug::LogError("Content file {0} is invalid: {1}", problem.File, problem.Message);
        filesWithProblems.insert(problem.File);
    }
    VoDebug::LogProd("Checked {0} content files: {1} with problems", checked.CheckedFiles.size(),
                     filesWithProblems.size());
    // The device language and its text tables, so that texts resolve from
    // the first screen on; a broken table is named here. A languages file or
    // table whose read fails has nothing to fall back on: the game stops here.
    try {
        VoLocalizationManager::Instance().EnsureTextIsLoaded();
    } catch (const std::exception& error) {
        const std::string problem = VoConfigLayerLoader::ErrorExcerpt(error.what());
        VoDebug::LogError("Start-up failed: the texts could not be loaded; {0}", problem);
        std::cerr << "quorv: start-up failed: the texts could not be loaded; " << problem << std::endl;
        return kGameConfigUnusable;
    }
    // The game's screens and dialogs as scene content of the headless engine.
    KoSceneFixtures::Install();
    // The puzzle screens, and the flow's switch into a level's first state.
    KoPuzzleSceneFixtures::Install();
    // Every board piece with its own view from the shipped view table.
    KoPuzzleSceneFixtures::InstallShippedPieceViews();
    KoFlowDialogs::Install();
    KoHostServices::Install();
#ifdef QUORV_CHEAT_BUILD
    // The design tools run on the booted game (player, texts, config) instead of its frames.
    if (designTools->parsed()) return KoRunDesignTools(designOptions, std::cout, std::cerr);
#endif
    KoHostServices::StartSocialSdk();

    if (!contentUrl.empty()) StartConfigDownloads(contentUrl, contentFallbackUrl);

    const float dt = 1.0f / static_cast<float>(fps);
    long long frameLimit = std::numeric_limits<long long>::max();
    if (maxFrames > 0) frameLimit = maxFrames;
    if (maxSeconds > 0.0) {
        const double secondsFrames = std::ceil(maxSeconds * fps);
        if (secondsFrames < static_cast<double>(frameLimit)) frameLimit = static_cast<long long>(secondsFrames);
    }

    // One line per state switch from the first frame on; the scripted
    // player taps the title and plays the levels asked for.
    KoHostRun run(*application->StateMachine(), autoplay, std::cout);
    const KoAutoPlayer& player = run.Player();
#ifdef QUORV_CHEAT_BUILD
    std::unique_ptr<KoMonkeyPlayer> monkeyPlayer;
    if (monkey)
        monkeyPlayer = std::make_unique<KoMonkeyPlayer>(*application->StateMachine(),
                                                        KoMonkeyOptions{.Seed = autoplay.Seed,
                                                                        .Verbose = monkeyVerbose,
                                                                        .Puzzles = monkeyPuzzles,
                                                                        .Background = true,
                                                                        .FramesPerSecond = fps},
                                                        std::cout);
    std::unique_ptr<KoViewCheck> viewCheck;
    if (checkViews) viewCheck = std::make_unique<KoViewCheck>(*application->StateMachine(), std::cout);
    if (monkeyPlayer || viewCheck)
        run.SetSwitchListener([&monkeyPlayer, &viewCheck](const std::string& next) {
            if (monkeyPlayer) monkeyPlayer->OnSwitch(next);
            if (viewCheck) viewCheck->OnSwitch(next);
        });
    KoBackgrounding backgrounding(clock.get(), std::cout);
    std::unique_ptr<KoInputScript> script;
    if (!inputScript.empty()) {
        std::vector<std::string> lines;
        std::string reason;
        if (!KoInputScript::ReadLines(inputScript, lines, reason)) {
            std::cerr << "quorv: --input-script: '" << inputScript << "' cannot be read (" << reason << ")"
                      << std::endl;
            return 1;
        }
        script =
            std::make_unique<KoInputScript>(*application->StateMachine(), std::move(lines), backgrounding, std::cout);
    }
    // Between frames, as a phone's home key comes.
    auto goAway = [&] {
        // A game that quit in this frame gets no more events.
        if (platform::FrameDriver::IsQuitRequested()) return;
        for (const KoBackgroundTrip& trip : trips)
            if (trip.AfterFrame == run.Frames()) backgrounding.Background(run.Frames(), trip.Away);
        if (script) script->BetweenFrames(run.Frames());
        if (!monkeyPlayer) return;
        if (const std::optional<std::chrono::milliseconds> away = monkeyPlayer->TakeTrip())
            backgrounding.Background(run.Frames(), *away);
    };
#endif
    // The phone brings the game it launched to the foreground: it gains focus
    // before its first frame, and its first session starts.
    platform::FrameDriver::SendApplicationFocus(true);
    std::string stopReason;
    bool levelNotFinished = false;
    bool screenFailed = false;
    while (run.Frames() < frameLimit && !platform::FrameDriver::IsQuitRequested()) {
        // What the frames see of the servers then does not hang on how fast
        // the machine steps them; a wait that ran out is the last.
        if (waitForNetwork && !WaitForNetwork()) {
            waitForNetwork = false;
            VoDebug::LogProd("A transfer outlasted {0} s: the frames no longer wait for the network",
                             static_cast<int>(kNetworkWait.count()));
        }
        platform::FrameDriver::RunFrame(dt);
        run.CountFrame();
#ifdef QUORV_CHEAT_BUILD
        goAway();
        if (script && script->Finished()) {
            stopReason = "the script ended";
            break;
        }
#endif
        // A switch that stopped on a broken screen leaves nothing to step.
        if (const std::optional<std::string>& failure = KoStateSwitchGameScreen::LastScreenFailure()) {
            screenFailed = true;
            stopReason = "a screen cannot be shown";
            std::cerr << "quorv: the game cannot go on: a screen cannot be shown; " << *failure << std::endl;
            break;
        }
        if (autoplay.Levels > 0 && player.AllLevelsPlayed()) {
            stopReason = std::to_string(player.LevelsFinished()) + " levels played";
            break;
        }
        // The wait for a play tap is bounded as a level is: a stalled splash
        // or map ends the run.
        if (autoplay.Levels > 0 && player.WaitingFrames() >= levelFrames) {
            levelNotFinished = true;
            stopReason = "level not started";
            std::cerr << "quorv: level " << player.LevelsFinished() + 1 << " not started within " << levelFrames
                      << " frames; stopped in state " << run.ActiveStateName() << std::endl;
            break;
        }
        if (player.LevelFrames() >= levelFrames) {
            levelNotFinished = true;
            stopReason = "level not finished";
            std::cerr << "quorv: level " << player.LevelIndex() << " not finished within " << levelFrames
                      << " frames; stopped in state " << run.ActiveStateName() << std::endl;
            break;
        }
    }
    // A config download under way is let finish (in real time), so that its
    // set is staged for the next start.
    if (!contentUrl.empty()) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (VoConfigManager::Instance().IsCdnDownloadActive() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::duration<float>(dt));
            platform::FrameDriver::RunFrame(dt);
            run.CountFrame();
        }
    }
    bool recordFailed = false;
#ifdef QUORV_CHEAT_BUILD
    recordFailed = completedLevels > 0 && KoCompleteLevels(completedLevels, std::cerr) != 0;
#endif
    // The frame that saw a quit request already ended with the quit callbacks.
    const bool quitByGame = platform::FrameDriver::IsQuitRequested();
    if (!quitByGame) platform::FrameDriver::SendApplicationQuit();
    if (quitByGame) stopReason = "the game quit";
    // The quit saved the record; changes still unsaved mean the save failed
    // (a read-only or full data folder): the run must not look like a success.
    const KoPlayerData* record = KoPlayerManager::Data();
    const bool recordUnsaved = record != nullptr && record->IsFromSource(VoValueSource::UnsavedChanges);
    if (recordUnsaved) {
        std::cerr << "quorv: the player's record could not be saved in " << record->MainPath().GetPath()
                  << " (the log says why)" << std::endl;
    }
    if (stopReason.empty()) stopReason = "frame limit";
#ifdef QUORV_CHEAT_BUILD
    int monkeyFaults = 0;
    if (monkeyPlayer) {
        if (!recordUnsaved) monkeyPlayer->CheckSavedRecord();
        monkeyPlayer->PrintSummary();
        monkeyFaults = monkeyPlayer->Faults();
        monkeyPlayer.reset();
    }
    int viewDifferences = 0;
    if (viewCheck) {
        viewCheck->PrintSummary();
        viewDifferences = viewCheck->Differences();
        viewCheck.reset();
    }
    run.SetSwitchListener(nullptr);
#endif
    VoDebug::LogProd("Stopped after {0} frames ({1}) in state {2}", run.Frames(), stopReason, run.ActiveStateName());
    run.PrintSummary(stopReason);
    KoHostServices::TearDown();
    if (recordFailed) return 1;
#ifdef QUORV_CHEAT_BUILD
    const int scriptFaults = script ? script->Faults() : 0;
    if (monkeyFaults > 0 || viewDifferences > 0 || backgrounding.Faults() > 0 || scriptFaults > 0) return kMonkeyFault;
#endif
    if (recordUnsaved) return kRecordNotSaved;
    if (screenFailed) return kScreenCannotBeShown;
    return levelNotFinished ? kLevelNotFinished : 0;
}

// Lines that never reached standard output (a full disk, a closed pipe or
// descriptor) make the run a failure: what it printed is its result.
bool StandardOutputFailed() {
    std::cout.flush();
    const bool streamFailed = !std::cout;
    return std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || streamFailed;
}

}  // namespace

int main(int argc, char** argv) {
    int code = 0;
    try {
        code = RunHost(argc, argv);
    } catch (const std::bad_alloc&) {
        // The frame or step that ran out was cut short: nothing more is run
        // or saved, so the record on disk stays as it was last saved.
        std::fputs("quorv: out of memory: the game stopped; the player's record keeps what was saved last\n", stderr);
        std::fflush(nullptr);
        std::_Exit(kOutOfMemory);
    }
    if (StandardOutputFailed()) {
        std::cerr << "quorv: standard output could not be written" << std::endl;
        if (code == 0) code = 1;
    }
    return code;
}
