// Looking up 10,000 display texts through the localisation manager (German
// current, so each key is found in the German table) beside a plain hash
// map of the same keys and texts. Prints the time per lookup of both and
// their ratio.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/presentation/VoLocalizationManager.h"
#include "engine/presentation/VoPresentationTypes.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/PackagedContent.h"

namespace {

// Also the number of lookups in one pass, by which both the item counts and the final times are
// worked out.
constexpr int kTexts = 10000;

struct Fixture {
    std::filesystem::path root;
    std::vector<std::string> keys;
    std::unordered_map<std::string, std::string> plain;
    std::unique_ptr<VoLocalizationManager> manager;

    Fixture() {
        // The order matters: types, folders, the German device language and the three files are
        // all in place before the manager is created and told to load.
        VoRegisterPresentationTypes();
        root = std::filesystem::temp_directory_path() / ("quorv-display-text-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "streaming" / "Config");
        platform::ApplicationSettings settings;
        settings.rootFolder = root.string();
        platform::Application::Configure(settings);
        platform::PackagedContent::SetStreamingAssetsRoot(root / "streaming");
        // Starts from the current device settings so that only the language changes.
        platform::DeviceInfoSettings device = platform::DeviceInfo::Get();
        device.systemLanguage = "German";
        platform::DeviceInfo::Configure(device);

        std::string english = "{\"Text\": {";
        std::string german = "{\"Text\": {";
        for (int i = 0; i < kTexts; ++i) {
            // For i = 100 the key is "Screen3.Item.[100].Label", since 100 % 97 = 3. The screen
            // names repeat, but the index makes every key distinct, so the map ends up with all
            // 10,000.
            const std::string key = "Screen" + std::to_string(i % 97) + ".Item.[" + std::to_string(i) + "].Label";
            const std::string text = "Gegenstand Nummer " + std::to_string(i);
            keys.push_back(key);
            plain.emplace(key, text);
            // A comma goes before each entry but the first, which leaves none trailing. The
            // closing braces are added when the files are written.
            if (i > 0) {
                english.push_back(',');
                german.push_back(',');
            }
            english.append("\"").append(key).append("\": \"Item number ").append(std::to_string(i)).append("\"");
            german.append("\"").append(key).append("\": \"").append(text).append("\"");
        }
        Write("Config/DisplayText_en-US.voconfig", english + "}}");
        Write("Config/DisplayText_de-DE.voconfig", german + "}}");
        // The LanguageId values are the suffixes of the two text files above.
        Write("Config/LocalizationConfig.voconfig",
              R"({"Languages": [{"LangaugeCode": "en", "Language": 10, "LanguageId": "en-US"},
                                {"LangaugeCode": "de", "Language": 15, "LanguageId": "de-DE"}]})");
        manager = std::make_unique<VoLocalizationManager>();
        // Loads the tables now, so that no measured lookup has to pay for it.
        manager->EnsureTextIsLoaded();
        // Lookups in an order unrelated to the tables'.
        std::reverse(keys.begin(), keys.end());
    }
    ~Fixture() {
        // The error code keeps remove_all from throwing, which in a destructor would end the
        // program.
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    // The stream is closed on return, so each file is complete before the manager is created.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream out(root / "streaming" / relative, std::ios::binary);
        out << text;
    }

    std::size_t ManagerPass() const {
        // Summing the lengths gives each text a use and the pass a result, which callers hand to
        // DoNotOptimize. A key without a text adds 0.
        std::size_t length = 0;
        for (const std::string& key : keys) {
            std::optional<std::string> text = manager->LocalizedTextForKey(key, std::nullopt, true);
            length += text ? text->size() : 0;
        }
        return length;
    }

    std::size_t PlainPass() const {
        std::size_t length = 0;
        for (const std::string& key : keys) {
            auto at = plain.find(key);
            // Copies the text into an optional string, the form in which ManagerPass receives its
            // own, so the map is not favoured by handing out a mere reference.
            std::optional<std::string> text = at != plain.end() ? std::optional<std::string>(at->second) : std::nullopt;
            length += text ? text->size() : 0;
        }
        return length;
    }
};

Fixture& Shared() {
    // Built on the first call and shared by both benchmarks and main. Callers fetch it before they
    // start timing, so the setup is not measured.
    static Fixture fixture;
    return fixture;
}

void BM_DisplayTextLookup(benchmark::State& state) {
    const Fixture& fixture = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(fixture.ManagerPass());
    // One iteration looks up every key, so 100 iterations count as 1,000,000 items and the
    // console's rate is in lookups.
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_DisplayTextLookup)->Unit(benchmark::kMicrosecond);

void BM_HashMapLookup(benchmark::State& state) {
    const Fixture& fixture = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(fixture.PlainPass());
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_HashMapLookup)->Unit(benchmark::kMicrosecond);

// Best of a few passes, so that one slow pass does not skew the ratio.
template <class Pass>
double BestSecondsPerLookup(Pass pass) {
    // Starts far above any real pass, in seconds, so the first run replaces it. A best pass of
    // 0.0005 s gives 0.0005 / 10,000, or 50 ns per lookup.
    double best = 1e9;
    for (int run = 0; run < 20; ++run) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(pass());
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(stop - start).count());
    }
    return best / kTexts;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The printed ratio comes from passes timed here, after the library's run, and does not use
    // the library's own figures.
    const Fixture& fixture = Shared();
    const double manager = BestSecondsPerLookup([&] { return fixture.ManagerPass(); });
    const double plain = BestSecondsPerLookup([&] { return fixture.PlainPass(); });
    std::printf("display text lookup: %.1f ns, hash map: %.1f ns, ratio %.2f\n", manager * 1e9, plain * 1e9,
                manager / plain);
    return 0;
}
