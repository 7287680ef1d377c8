#include "game/config/KoGameConfigContentCheck.h"

#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/config/appconfig/VoGameScreenConfig.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/core/files/VoFileUtils.h"
#include "game/config/KoGameConfig.h"
#include "platform/engine/PackagedContent.h"

namespace {

// The first downloaded or test layer on disk; empty when there is none.
std::string LaterLayerOnDisk(const VoClientConfigFile& file) {
    const bool byGuid = file.HasGuidFilePath() && VoFileUtils::FileExists(file.DownloadedPathWithGuid());
    const VoEngineFilePath downloaded = byGuid ? file.DownloadedPathWithGuid() : file.DownloadedPathWithFileName();
    for (const VoEngineFilePath& path : {downloaded, file.TestPath()}) {
        if (!path.IsUnset() && VoFileUtils::FileExists(path)) return path.GetPath();
    }
    return std::string();
}

bool NamesConfigFile(const std::optional<std::string>& guid) {
    std::optional<std::string> error;
    const std::shared_ptr<const VoEngineFilePath> path = VoAssetDatabase::GuidToSharedAssetPath(guid, true, error);
    return !error && path && VoAssetDatabase::IsConfigFilePath(*path);
}

class Checker {
public:
    explicit Checker(KoContentCheckResult& result) : _result(result) {}

    // Validates the file once, however many references name it.
    void File(VoClientConfigFile& file) {
        const std::string path = file.MainPath().GetPath();
        if (!_seen.insert(path).second) return;
        _result.CheckedFiles.push_back(path);
        if (!KoConfigFileIsPresent(file)) {
            Problem(path, "the file is missing");
            return;
        }
        if (const VoValue* failed = VoConfigLayerLoader::FirstDecodeFailure(file)) {
            const VoDecodeError* error = failed->DecodeException();
            Problem(path, failed->KeyPath() + ": " +
                              VoConfigLayerLoader::ErrorExcerpt(error != nullptr ? error->message : std::string()));
            return;
        }
        file.Validate(VoValidationMode::Silent, true);
        if (!file.IsValid()) Problem(path, file.GetValidationMessage(true));
    }

    template <class T>
    std::shared_ptr<T> Reference(VoClientConfigFileAsset<T>& reference, const std::string& owner) {
        if (reference.IsNullReference()) return nullptr;
        std::shared_ptr<T> file;
        try {
            file = reference.Value();
        } catch (const std::exception& error) {
            Problem(owner, reference.KeyPath() + ": " + error.what());
            return nullptr;
        }
        if (file == nullptr) {
            Problem(owner, reference.KeyPath() + ": " + reference.LoadError().value_or("the file could not be loaded"));
            return nullptr;
        }
        // A clip or a scene is no config file: the owner's validation names
        // the reference, and there is no config file beside it to check.
        if (!NamesConfigFile(reference.Guid())) return nullptr;
        File(*file);
        return file;
    }

    template <class List>
    void References(List& list, const std::string& owner) {
        for (int i = 0; i < list.Count(); ++i) {
            if (auto* reference = list.Item(i)) Reference(*reference, owner);
        }
    }

    void Problem(const std::string& file, const std::string& message) { _result.Problems.push_back({file, message}); }

private:
    KoContentCheckResult& _result;
    std::set<std::string> _seen;
};

void CheckReferences(Checker& check, KoGameConfig& config) {
    const std::string owner = config.MainPath().GetPath();
    check.Reference(*config.ServerSettings, owner);
    check.References(*config.IapProductsTable, owner);
    check.Reference(*config.ErrorStrings, owner);
    check.Reference(*config.DialogScenes, owner);
    if (std::shared_ptr<KoScreens> screens = check.Reference(*config.GameScreens, owner)) {
        for (const std::string& key : screens->Keys()) {
            if (auto* screen = dynamic_cast<VoGameScreenAsset*>(&screens->UntypedItem(key))) {
                check.Reference(*screen, screens->MainPath().GetPath());
            }
        }
    }
    check.References(*config.MapScreens, owner);
    check.Reference(*config.LockedContent, owner);
    check.Reference(*config.LocalNotifications, owner);
    check.References(*config.NewsfeedThreads, owner);
    check.References(*config.DayCompleteRewards, owner);
    check.Reference(*config.GameEvents, owner);
    check.Reference(*config.PlacementButtons, owner);
    if (auto news = check.Reference(*config.NewsPanelSettings, owner)) {
        check.References(*news->NewsPosts, news->MainPath().GetPath());
    }
    check.Reference(*config.AuthOfferSettings, owner);
    if (auto relics = check.Reference(*config.CollectableRelics, owner)) {
        check.References(*relics->CollectableRelics, relics->MainPath().GetPath());
    }
    if (auto friends = check.Reference(*config.CollectableFriends, owner)) {
        check.References(*friends->CollectableFriends, friends->MainPath().GetPath());
    }
    check.Reference(*config.BannedWords, owner);
    check.Reference(*config.ConvoReactionIcons, owner);
    check.Reference(*config.LoadingTips, owner);
    check.Reference(*config.StarCostOverrides, owner);
    check.References(*config.PromoURIs, owner);
    for (auto* rate : {config.SplashRefreshRate.get(), config.MapRefreshRate.get(), config.PuzzleRefreshRate.get(),
                       config.DefaultRefreshRate.get()}) {
        check.Reference(*rate, owner);
    }
    // The game loads a level only when it is played, after the files above:
    // a level that names one of their GUIDs then finds that file cached as
    // its own kind and fails as a level, and so it does here.
    for (const auto& level : config.LevelTable->Values()) check.Reference(*level, owner);
}

// The packaged file's text after its byte-order mark; none when unreadable.
std::optional<std::string> PackagedText(const VoClientConfigFile& file) {
    std::optional<std::string> text = platform::PackagedContent::ReadPackagedFile(file.AppBundlePath().GetPath());
    if (text && std::string_view(*text).starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
    return text;
}

// Whether the packaged file alone parses to an object.
bool PackagedLayerParses(const VoClientConfigFile& file) {
    const std::optional<std::string> body = PackagedText(file);
    if (!body) return false;
    std::optional<VoDecodeError> failure;
    const std::optional<boost::json::value> node = VoValue::DecodeJson(*body, file.KeyPath(), failure);
    return node && !failure && node->is_object();
}

}  // namespace

bool KoConfigFileIsPresent(const VoClientConfigFile& file) {
    return platform::PackagedContent::PackagedFileExists(file.MainPath().GetPath()) || !LaterLayerOnDisk(file).empty();
}

KoContentCheckResult KoCheckGameContent() {
    KoContentCheckResult result;
    Checker check(result);
    std::shared_ptr<KoGameConfig> config;
    try {
        config = KoGameConfig::Instance();
    } catch (const std::exception& error) {
        result.MainConfigUnusable = true;
        check.Problem(std::string(KoGameConfig::DefaultFolder) + "/" + KoGameConfig::SingletonKey + ".voconfig",
                      VoConfigLayerLoader::ErrorExcerpt(error.what()));
        return result;
    }
    const std::string path = config->MainPath().GetPath();
    // A layer that is missing loads as nothing; the main config must exist.
    if (!platform::PackagedContent::PackagedFileExists(path)) {
        result.MainConfigUnusable = true;
        check.Problem(path, "the file is missing");
        return result;
    }
    // An empty file loads as no layer at all: the game would have no screens.
    if (const std::optional<std::string> text = PackagedText(*config); text && text->empty()) {
        result.MainConfigUnusable = true;
        check.Problem(path, "the file is empty");
        return result;
    }
    if (const VoDecodeError* error = config->DecodeException()) {
        // A downloaded or test layer that does not parse leaves the packaged
        // values in place: only a packaged file that does not is unusable.
        const std::string broken = LaterLayerOnDisk(*config);
        if (broken.empty() || !PackagedLayerParses(*config)) {
            result.MainConfigUnusable = true;
            check.Problem(path, VoConfigLayerLoader::ErrorExcerpt(error->message));
            return result;
        }
        check.Problem(broken, VoConfigLayerLoader::ErrorExcerpt(error->message));
    }
    check.File(*config);
    try {
        CheckReferences(check, *config);
    } catch (const std::exception& error) {
        check.Problem(path, error.what());
    }
    return result;
}
