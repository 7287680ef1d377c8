/*
 * Builds one address record for each of six environments and hands them to the engine's settings
 * registry. The records sit in one table that is built as a whole the first time one of them is
 * asked for. The social app id is read during that build, so its source has to be installed
 * before. Every address passes CheckedAddress on its way into a record, which drops plain HTTP in
 * a production build. A game-server address given from outside is kept apart from the table, under
 * the same mutex as the app id source.
 */
#include "game/backend/KoServerSettingsManager.h"

#include <array>
#include <mutex>
#include <typeinfo>

#include "engine/core/base/VoDebug.h"
#include "engine/server/VoServerEnvConfig.h"
#include "engine/server/VoServerSecrets.h"
#include "engine/server/VoServerSettingsManager.h"

namespace {

// Deployment hosts. Hosts named alike are one host; the fallback CDN of each
// remote tier is the web host that also serves its game server.
constexpr const char* IntegrationBackend = "https://integration.kelmbridge.quorv.example";
constexpr const char* StagingBackend = "https://staging.kelmbridge.quorv.example";
constexpr const char* ProductionBackend = "https://kelmbridge.quorv.example";
constexpr const char* LocalDownloads = "http://downloads.lan.quorv.example";
constexpr const char* LocalDownloadsSecond = "http://downloads2.lan.quorv.example";
constexpr const char* QaCdn = "https://cdn.qa.quorv.example";
constexpr const char* QaWeb = "https://web.qa.quorv.example";
constexpr const char* StagingCdn = "https://cdn.staging.quorv.example";
constexpr const char* StagingWeb = "https://web.staging.quorv.example";
constexpr const char* ProductionCdn = "https://cdn.quorv.example";
constexpr const char* ProductionWeb = "https://web.quorv.example";
constexpr const char* IntegrationApi = "http://api.integration.quorv.example";
constexpr const char* StagingApi = "https://api.staging.quorv.example";
constexpr const char* ProductionApi = "https://api.quorv.example";

// The host constants end without a slash and each path starts with one, so plain joining leaves
// exactly one between them.
std::string At(const char* host, const char* path) { return std::string(host) + path; }

// env picks the promo-code key and nothing else; the game id, the addresses and the certificate
// flag come from the other arguments. A record made with a mismatched env would have the expected
// addresses but another environment's key.
std::shared_ptr<KoServerSettingsManager::KoServerSettings> Make(VoServerEnv env, const char* gameId,
                                                                const char* backend, bool untrusted, std::string cdn,
                                                                std::string fallback, std::string gameServer,
                                                                std::string promo) {
    return std::make_shared<KoServerSettingsManager::KoServerSettings>(
        gameId, backend, untrusted, std::move(cdn), std::move(fallback), std::move(gameServer), std::move(promo),
        VoServerSecrets::PromoCodeSharedKey(env));
}

// The local environment's record, downloading bundles from the two addresses.
std::shared_ptr<KoServerSettingsManager::KoServerSettings> MakeLocal(std::string downloads,
                                                                     std::string downloadsSecond) {
    // Shares the game server and promo service with the DEV record and the game id with the TEST
    // record; only the bundle addresses are its own.
    return Make(VoServerEnv::LOCAL, "Zintabell_QA1", IntegrationBackend, true, std::move(downloads),
                std::move(downloadsSecond), At(QaWeb, "/java272/"), At(IntegrationApi, "/"));
}

// Slot order is LOCAL, TEST, DEV, QA, STAGE, PROD. ForEnv computes the slot from the enum value
// and the named accessors use fixed numbers, so adding or moving an environment means changing all
// of them together.
struct Records {
    std::array<std::shared_ptr<KoServerSettingsManager::KoServerSettings>, 6> byEnv;
};

const Records& AllRecords() {
    // A function-local static is initialised once, and other threads wait until that is done. The
    // app id source runs inside this initialiser, so it must not ask for a record itself:
    // re-entering the initialiser is undefined behaviour.
    static const Records records = [] {
        Records built;
        built.byEnv[0] = MakeLocal(At(LocalDownloads, "/"), At(LocalDownloadsSecond, "/"));
        built.byEnv[1] =
            Make(VoServerEnv::TEST, "Zintabell_QA1", IntegrationBackend, true, At(QaCdn, "/assets/java271/"),
                 At(QaWeb, "/assets/java271/"), At(QaWeb, "/java271/"), At(IntegrationApi, "/"));
        built.byEnv[2] = Make(VoServerEnv::DEV, "Zintabell", IntegrationBackend, true, At(QaCdn, "/assets/java272/"),
                              At(QaWeb, "/assets/java272/"), At(QaWeb, "/java272/"), At(IntegrationApi, "/"));
        built.byEnv[3] = Make(VoServerEnv::QA, "Zintabell_QA3", StagingBackend, true, At(QaCdn, "/assets/java273/"),
                              At(QaWeb, "/assets/java273/"), At(QaWeb, "/java273/"), At(StagingApi, "/"));
        built.byEnv[4] = Make(VoServerEnv::STAGE, "Zintabell", StagingBackend, true, At(StagingCdn, "/assets/java27/"),
                              At(StagingWeb, "/assets/java27/"), At(StagingWeb, "/java27/"), At(StagingApi, "/"));
        built.byEnv[5] =
            Make(VoServerEnv::PROD, "Zintabell", ProductionBackend, false, At(ProductionCdn, "/assets/java27/"),
                 At(ProductionWeb, "/assets/java27/"), At(ProductionWeb, "/java27/"), At(ProductionApi, "/"));
        return built;
    }();
    return records;
}

// Guards both the app id source and the given game-server address. Being a function-local static,
// it exists at its first use whatever the start-up order of other statics.
std::mutex& SourceMutex() {
    static std::mutex mutex;
    return mutex;
}

KoServerSettingsManager::LumoAppIdSource& Source() {
    static KoServerSettingsManager::LumoAppIdSource source;
    return source;
}

std::optional<std::string>& GivenGameServer() {
    static std::optional<std::string> address;
    return address;
}

// The settings pointers of a record include public members that its users can reset, so a null one
// prints as "[null]" instead of being dereferenced.
std::string Text(const std::shared_ptr<VoServerSettings>& settings) {
    return settings ? settings->ToString() : "[null]";
}

bool IsPlainHttp(const std::string& url) {
    static constexpr std::string_view scheme = "http://";
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the cast to unsigned char first.
        if (static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))) != scheme[i]) return false;
    }
    return true;
}

}  // namespace

KoServerSettingsManager::KoServerSettings::KoServerSettings(std::string kelmbridgeGameId, std::string kelmbridgeUrl,
                                                            bool acceptUntrustedCertificates,
                                                            std::string downloadableAssetsUrl,
                                                            std::string downloadableAssetsFallbackUrl,
                                                            std::string gameServerUrl, std::string promoCodeServiceUrl,
                                                            std::optional<VoSecretText> promoCodeSharedKey) {
    // The app id is fixed here, and a source installed later does not reach a record already
    // built. LumoAppId locks the source mutex, so no record may be built while that mutex is held.
    auto hlv = std::make_shared<VoHlvSdkSettings>(KoServerSettingsManager::LumoAppId());
    // Untrusted certificates need both the record's flag and a build that allows them. PROD passes
    // false and so refuses them in every build; the other five records lose the flag only in a
    // production build.
    Kelmbridge = std::make_shared<VoKelmbridgeSettings>(std::move(kelmbridgeGameId), CheckedAddress(kelmbridgeUrl),
                                                        acceptUntrustedCertificates && AllowsUntrustedCertificates(),
                                                        std::move(hlv));
    GameServer = std::make_shared<VoServerSettings>(CheckedAddress(gameServerUrl));
    PromoCodeService = std::make_shared<VoPromoCodeServiceSettings>(CheckedAddress(promoCodeServiceUrl),
                                                                    std::move(promoCodeSharedKey));
    _downloadableAssets = std::make_shared<VoServerSettings>(CheckedAddress(downloadableAssetsUrl));
    _downloadableAssetsFallback = std::make_shared<VoServerSettings>(CheckedAddress(downloadableAssetsFallbackUrl));
}

std::string KoServerSettingsManager::KoServerSettings::ToString() const {
    return "Kelmbridge: " + Text(Kelmbridge) + "\nDownloads CDN: " + Text(_downloadableAssets) +
           "\nDownloads Fallback: " + Text(_downloadableAssetsFallback) + "\nGame Server: " + Text(GameServer) +
           "\nPromo Code Service: " + Text(PromoCodeService);
}

// A refused address becomes none, yet the settings object around it is still made, so readers must
// test the address and not just the pointer. In a production build, filling the table refuses
// five: both downloads and the promo service of LOCAL, and the promo services of TEST and DEV.
std::optional<std::string> KoServerSettingsManager::CheckedAddress(const std::string& url) {
    if (!AllowsPlainHttp() && IsPlainHttp(url)) {
        VoDebug::LogError("KoServerSettingsManager - plain HTTP refused in a production build: {0}", url);
        return std::nullopt;
    }
    return url;
}

// The reference points into the static table, and the record is shared: a change made through it
// is seen by every other holder.
const std::shared_ptr<KoServerSettingsManager::KoServerSettings>& KoServerSettingsManager::Local() {
    return AllRecords().byEnv[0];
}
const std::shared_ptr<KoServerSettingsManager::KoServerSettings>& KoServerSettingsManager::Test() {
    return AllRecords().byEnv[1];
}
const std::shared_ptr<KoServerSettingsManager::KoServerSettings>& KoServerSettingsManager::Dev() {
    return AllRecords().byEnv[2];
}
const std::shared_ptr<KoServerSettingsManager::KoServerSettings>& KoServerSettingsManager::QA() {
    return AllRecords().byEnv[3];
}
const std::shared_ptr<KoServerSettingsManager::KoServerSettings>& KoServerSettingsManager::Stage() {
    return AllRecords().byEnv[4];
}
const std::shared_ptr<KoServerSettingsManager::KoServerSettings>& KoServerSettingsManager::Prod() {
    return AllRecords().byEnv[5];
}

std::shared_ptr<KoServerSettingsManager::KoServerSettings> KoServerSettingsManager::ForEnv(VoServerEnv env) {
    // Relies on the enum values running without gaps from LOCAL in slot order: LOCAL gives 0, and
    // the value three above it gives 3, the QA slot. Values below LOCAL turn negative and values
    // past PROD reach 6 or more; both give null.
    const int index = static_cast<int>(env) - static_cast<int>(VoServerEnv::LOCAL);
    if (index < 0 || index >= 6) return nullptr;
    return AllRecords().byEnv[static_cast<std::size_t>(index)];
}

void KoServerSettingsManager::SetGameServerAddress(std::optional<std::string> url) {
    std::lock_guard<std::mutex> lock(SourceMutex());
    // A refused address is stored as none, so in a production build a plain HTTP address also
    // clears one given earlier.
    GivenGameServer() = url ? CheckedAddress(*url) : std::nullopt;
}

std::optional<std::string> KoServerSettingsManager::GivenGameServerAddress() {
    std::lock_guard<std::mutex> lock(SourceMutex());
    return GivenGameServer();
}

void KoServerSettingsManager::AddHostEnvironment(const std::string& url) {
    // Makes a fresh record instead of changing Local's, whose download addresses stay as they
    // were. The url is taken as given, with no slash added.
    VoServerSettingsManager::AddSetting(std::optional<std::string>("HOST"), MakeLocal(url, url));
}

void KoServerSettingsManager::Intialize() {
    VoServerSettingsManager::AddSetting(VoServerEnv::LOCAL, Local());
    VoServerSettingsManager::AddSetting(VoServerEnv::TEST, Test());
    VoServerSettingsManager::AddSetting(VoServerEnv::DEV, Dev());
    VoServerSettingsManager::AddSetting(VoServerEnv::QA, QA());
    VoServerSettingsManager::AddSetting(VoServerEnv::STAGE, Stage());
    VoServerSettingsManager::AddSetting(VoServerEnv::PROD, Prod());
    (void)VoServerEnvConfig::Instance();
    // A build that names no environment has no current record to check.
    if (!VoServerSettingsManager::HasCurrentSettings()) return;
    const std::shared_ptr<IVoServerSettings> current = VoServerSettingsManager::GetCurrentSettings();
    if (current == nullptr) return;
    // A record of another type is caught at start-up; later on, the same cast would just hand its
    // reader a null pointer. The six records stay registered when this throws.
    if (std::dynamic_pointer_cast<KoServerSettings>(current) == nullptr) throw std::bad_cast();
}

void KoServerSettingsManager::SetLumoAppIdSource(LumoAppIdSource source) {
    std::lock_guard<std::mutex> lock(SourceMutex());
    Source() = std::move(source);
}

std::optional<std::string> KoServerSettingsManager::LumoAppId() {
    // The source is copied under the lock and called after its release, so it may itself use the
    // functions that take this mutex without a deadlock.
    LumoAppIdSource source;
    {
        std::lock_guard<std::mutex> lock(SourceMutex());
        source = Source();
    }
    return source ? source() : std::nullopt;
}
