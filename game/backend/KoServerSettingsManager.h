#pragma once
// The server addresses of the six environments a build can talk to, from a
// developer's machine to production, registered with the engine's settings
// registry at back-end start-up; the rest of the game reads the current
// environment's record from the registry:
//
//   KoServerSettingsManager::Intialize();
//   auto settings = std::dynamic_pointer_cast<KoServerSettingsManager::KoServerSettings>(
//       VoServerSettingsManager::GetCurrentSettings());
//
// Hosts are deployment values kept in one table in the source; the
// promo-code keys are secrets read from outside the repository
// (VoServerSecrets). A production build (QUORV_PRODUCTION_BUILD) accepts no
// untrusted certificate and no plain HTTP address in any environment.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/server/VoServerEnv.h"
#include "engine/server/VoServerSettings.h"

class KoServerSettingsManager {
public:
    KoServerSettingsManager() = delete;

    // One environment's server addresses.
    class KoServerSettings : public IVoServerSettings {
    public:
        // Takes the social app id from the SDK settings (SetLumoAppIdSource).
        KoServerSettings(std::string kelmbridgeGameId, std::string kelmbridgeUrl, bool acceptUntrustedCertificates,
                         std::string downloadableAssetsUrl, std::string downloadableAssetsFallbackUrl,
                         std::string gameServerUrl, std::string promoCodeServiceUrl,
                         std::optional<VoSecretText> promoCodeSharedKey);

        std::shared_ptr<VoKelmbridgeSettings> Kelmbridge;
        std::shared_ptr<VoServerSettings> GameServer;
        std::shared_ptr<VoPromoCodeServiceSettings> PromoCodeService;
        const std::shared_ptr<VoServerSettings>& DownloadableAssets() const noexcept { return _downloadableAssets; }
        const std::shared_ptr<VoServerSettings>& DownloadableAssetsFallback() const noexcept {
            return _downloadableAssetsFallback;
        }

        // For logs; the shared key never appears.
        std::string ToString() const;

    private:
        std::shared_ptr<VoServerSettings> _downloadableAssets;
        std::shared_ptr<VoServerSettings> _downloadableAssetsFallback;
    };

    using LumoAppIdSource = std::function<std::optional<std::string>()>;

    // Registers the six records, loads the environment config and checks the
    // current record's type (std::bad_cast for another). A second call is
    // refused by the registry (std::invalid_argument).
    static void Intialize();

    // Built once, on first use.
    static const std::shared_ptr<KoServerSettings>& Local();
    static const std::shared_ptr<KoServerSettings>& Test();
    static const std::shared_ptr<KoServerSettings>& Dev();
    static const std::shared_ptr<KoServerSettings>& QA();
    static const std::shared_ptr<KoServerSettings>& Stage();
    static const std::shared_ptr<KoServerSettings>& Prod();
    // None for NONE.
    static std::shared_ptr<KoServerSettings> ForEnv(VoServerEnv env);

    // A game-server address given from outside (the host's command line) in
    // place of the current environment's; none gives the environment's back.
    // Set before the game-server client is made: it reads the address once.
    static void SetGameServerAddress(std::optional<std::string> url);
    // The given address, else none.
    static std::optional<std::string> GivenGameServerAddress();
    // Registers the environment "HOST": the local environment's record with
    // url as both asset-bundle download addresses, for a build whose server
    // config names that environment.
    static void AddHostEnvironment(const std::string& url);

    // Where the social app id comes from; the publisher SDK glue installs its
    // settings' id here. Without a source the id is none.
    static void SetLumoAppIdSource(LumoAppIdSource source);
    static std::optional<std::string> LumoAppId();

    // False in a production build.
    static constexpr bool AllowsUntrustedCertificates() noexcept { return !ProductionBuild; }
    static constexpr bool AllowsPlainHttp() noexcept { return !ProductionBuild; }
    // The address, or none (with an error) for plain HTTP in a production build.
    static std::optional<std::string> CheckedAddress(const std::string& url);

#if defined(QUORV_PRODUCTION_BUILD)
    static constexpr bool ProductionBuild = true;
#else
    static constexpr bool ProductionBuild = false;
#endif
};
