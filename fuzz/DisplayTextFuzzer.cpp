// Arbitrary bytes as the texts of the game: the first byte picks the file
// (0 the English text table, 1 the German one, 2 the languages file), the
// rest is its JSON text. The tables load through their layers on a German
// device, as the game loads them; every entry is looked up by key and by its
// English text, searched for and formatted as a text with placeholders, and
// a table is written and read back. The languages pick the language and its
// number formats. A crash or a sanitizer report is a finding, and so are a
// reverse lookup that names a key holding another text and a written table
// that does not read back as what was written.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/presentation/VoDisplayTextConfig.h"
#include "engine/presentation/VoLocalizationLanguagesConfig.h"
#include "engine/presentation/VoLocalizationManager.h"
#include "engine/presentation/VoPresentationTypes.h"
#include "engine/presentation/VoSystemLanguage.h"
#include "fuzz/KoFuzzSilentLog.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/PackagedContent.h"
#include "platform/engine/Preferences.h"

namespace {

namespace fs = std::filesystem;

// Entries looked at per table: enough for the shipped tables. A search reads
// every entry: only the first few texts are searched for.
constexpr std::size_t kEntryCap = 80;
constexpr std::size_t kSearchCap = 1;

struct Shipped {
    std::string languages;
    std::string english;
    std::string german;
};

Shipped& Files() {
    static Shipped files;
    return files;
}

fs::path& Root() {
    static fs::path root;
    return root;
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::shared_ptr<VoLocalizationLanguagesConfig> Languages(const std::string& text) {
    auto config = std::make_shared<VoLocalizationLanguagesConfig>();
    config->DecodeJson(text, VoValueSource::AppBundle);
    config->Validate(VoValidationMode::Silent, true);
    return config;
}

// A culture is made once per name and kept: only a bounded set of names is
// formatted with, or a long run would fill memory with cultures.
bool FormatsBounded(const std::string& id) {
    return id.size() <= 2 || id == "en-US" || id == "de-DE" || id == "tr-TR" || id == "ru-RU" || id == "ar-EG";
}

void ReadTable(const VoLocalizationManager& manager, const std::shared_ptr<VoDisplayTextConfig>& table) {
    if (!table || table->Text->IsNullOrUndefined()) return;
    std::size_t seen = 0;
    for (const std::string& key : table->Text->Keys()) {
        if (++seen > kEntryCap) break;
        const std::optional<std::string> text = manager.LocalizedTextForKey(key, std::nullopt, true);
        if (!text) continue;
        // As the event timers and level numbers fill their texts in.
        (void)VoStringExtensions::FormatSafe(*text, 3, 12.5, "Mira");
        const std::optional<std::string> english = manager.EnglishTextForKey(key);
        if (const std::optional<std::string> found = manager.KeyForEnglishText(english)) {
            if (manager.EnglishTextForKey(*found) != english) std::abort();
        }
        (void)manager.GetLocalizedTextMatchingEnglishText(english, true);
        if (seen <= kSearchCap && !text->empty()) {
            const std::string search = text->substr(0, 3);
            (void)manager.FindMatchingEnglishText(search, false);
            (void)table->FindMatchingText(search, false, std::string("tr-TR"));
        }
    }
}

// What a table writes reads back as the same table.
void RoundTrip(const std::shared_ptr<VoDisplayTextConfig>& table) {
    if (!table) return;
    const std::string written = table->ToJsonString(0, VoValueSource::Any);
    if (written.empty()) return;
    auto again = std::make_shared<VoDisplayTextConfig>("DisplayText_en-US", VoClientConfigFile::ClientConfigFolderName);
    again->DecodeJson(written, VoValueSource::AppBundle);
    if (again->DecodeException() != nullptr || VoConfigLayerLoader::FirstDecodeFailure(*again) != nullptr) std::abort();
    if (again->ToJsonString(0, VoValueSource::Any) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ko_fuzz::SilenceLog();
    VoRegisterPresentationTypes();
    Shipped& files = Files();
    files.languages = platform::PackagedContent::ReadPackagedFile("Config/LocalizationConfig.voconfig").value_or("");
    files.english = platform::PackagedContent::ReadPackagedFile("Config/DisplayText_en-US.voconfig").value_or("");
    files.german = platform::PackagedContent::ReadPackagedFile("Config/DisplayText_de-DE.voconfig").value_or("");
    std::error_code error;
    const fs::path shared("/dev/shm");
    Root() = (fs::is_directory(shared, error) ? shared : fs::temp_directory_path()) /
             ("quorv-text-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(Root() / "streaming" / "Config");
    platform::ApplicationSettings settings;
    settings.rootFolder = Root().string();
    platform::Application::Configure(settings);
    platform::PackagedContent::SetStreamingAssetsRoot(Root() / "streaming");
    platform::DeviceInfoSettings device = platform::DeviceInfo::Get();
    device.systemLanguage = "German";
    platform::DeviceInfo::Configure(device);
    platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(Root(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int kind = data[0] % 3;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Shipped& files = Files();
    const fs::path config = Root() / "streaming" / "Config";
    Write(config / "DisplayText_en-US.voconfig", kind == 0 ? text : files.english);
    Write(config / "DisplayText_de-DE.voconfig", kind == 1 ? text : files.german);
    VoConfigLayerLoader::ClearJsonNodeCacheForTests();

    VoLocalizationManager manager(Languages(kind == 2 ? text : files.languages));
    const std::shared_ptr<VoLanguageInfo>& current = manager.CurrentLanguageInfo();
    if (kind == 2) {
        for (int language = 0; language <= static_cast<int>(SystemLanguage::Unknown); ++language)
            (void)manager.GetInfoForSystemLanguage(static_cast<SystemLanguage>(language));
        (void)manager.IsSupportedLanguageId("de-DE");
        (void)manager.ValidateCheatLanguageIndex(1);
        if (current) (void)current->ToString();
        if (!current || FormatsBounded(current->Id())) {
            for (int number : {0, 9999, 10000, -2147483647 - 1}) (void)manager.FormatInt(number);
            for (int precision : {-1, 0, 2, 40}) (void)manager.FormatCurrency(-1234.565, precision);
        }
    }
    try {
        manager.EnsureTextIsLoaded();
    } catch (const std::exception&) {
        // A table that cannot be read, with no earlier one to fall back on.
        return 0;
    }
    if (kind == 2) {
        // The shipped tables, through the languages read.
        (void)manager.LocalizedTextForKey(std::string("Game.Play"), std::nullopt, true);
        (void)manager.KeyForEnglishText(std::string("Play"));
        return 0;
    }
    const std::shared_ptr<VoDisplayTextConfig>& table =
        kind == 0 ? manager.DefaultLanguageTable() : manager.CurrentLanguageTable();
    ReadTable(manager, table);
    RoundTrip(table);
    return 0;
}
