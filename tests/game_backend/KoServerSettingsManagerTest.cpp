// The six server environments: their table, their registration, and the
// build switch that keeps untrusted certificates and plain HTTP out of
// production builds.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/base/VoAssert.h"
#include "engine/server/VoServerEnvConfig.h"
#include "engine/server/VoServerSettingsManager.h"
#include "game/backend/KoServerSettingsManager.h"
#include "tests/game_backend/FreshProcessTestSupport.h"

namespace {

using Settings = KoServerSettingsManager::KoServerSettings;

class KoServerSettingsManagerTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The environment records are built once a
    // process and keep what they read then, so the key and the app id source must be in place
    // before a record is asked for.
    static void SetUpTestSuite() {
        ::setenv("QUORV_PROMO_CODE_SHARED_KEY_PROD", "0123456789abcdef0123456789abcdef", 1);
        KoServerSettingsManager::SetLumoAppIdSource([] { return std::optional<std::string>("lumo-app-1"); });
    }
    // Starts each test with an empty registration table, since registering twice throws. The empty
    // hook takes assertion failure messages for the length of a test.
    void SetUp() override {
        VoServerSettingsManager::ClearForTests();
        VoAssert::SetFailureHook([](const std::string&) {});
    }
    void TearDown() override {
        VoServerSettingsManager::ClearForTests();
        // The environment config is shared by the whole process, and one test switches it to PROD.
        // Making the value undefined again keeps that choice from reaching later tests.
        VoServerEnvConfig::Instance()->Env->SetAsUndefined(VoValueSource::CodeDefault);
        VoAssert::SetFailureHook(nullptr);
    }
};

TEST_F(KoServerSettingsManagerTest, TheSixEnvironmentsFollowTheTable) {
    // The records are built once a process, with the key and app id set up
    // for this suite; in a process where another suite built them first they
    // hold that suite's.
    InFreshProcess([] {
        // Both paths are endings of an address, not whole addresses, so the rows say nothing about
        // the hosts.
        struct Row {
            VoServerEnv env;
            const char* gameId;
            bool untrusted;
            const char* gameServerPath;
            const char* cdnPath;
        };
        const Row rows[] = {
            {VoServerEnv::LOCAL, "Zintabell_QA1", true, "/java272/", "/"},
            {VoServerEnv::TEST, "Zintabell_QA1", true, "/java271/", "/assets/java271/"},
            {VoServerEnv::DEV, "Zintabell", true, "/java272/", "/assets/java272/"},
            {VoServerEnv::QA, "Zintabell_QA3", true, "/java273/", "/assets/java273/"},
            {VoServerEnv::STAGE, "Zintabell", true, "/java27/", "/assets/java27/"},
            {VoServerEnv::PROD, "Zintabell", false, "/java27/", "/assets/java27/"},
        };
        // A missing address counts as no match. The length is compared first because the
        // subtraction is unsigned and would wrap round for an address shorter than the path.
        const auto endsWith = [](const std::optional<std::string>& url, const std::string& path) {
            return url && url->size() >= path.size() && url->compare(url->size() - path.size(), path.size(), path) == 0;
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(VoServerSettingsManager::EnumToString(row.env));
            const std::shared_ptr<Settings> settings = KoServerSettingsManager::ForEnv(row.env);
            ASSERT_NE(settings, nullptr);
            EXPECT_EQ(settings->Kelmbridge->GameId, row.gameId);
            // The table's flag only counts where the build allows it; in a production build every
            // row is expected to be false.
            EXPECT_EQ(settings->Kelmbridge->AllowUntrustedCertificate,
                      row.untrusted && KoServerSettingsManager::AllowsUntrustedCertificates());
            EXPECT_EQ(settings->Kelmbridge->Hlv->LumoAppId, "lumo-app-1");
            EXPECT_TRUE(endsWith(settings->GameServer->ServerUrl, row.gameServerPath));
            // LOCAL is let through whatever its fallback address is, so its path in the table is
            // not enforced.
            EXPECT_TRUE(endsWith(settings->DownloadableAssetsFallback()->ServerUrl, row.cdnPath) ||
                        row.env == VoServerEnv::LOCAL);
            if (row.env != VoServerEnv::LOCAL) {
                EXPECT_TRUE(endsWith(settings->DownloadableAssets()->ServerUrl, row.cdnPath));
                // The fallback CDN is the web host of the tier's game server.
                const std::string gameServer = *settings->GameServer->ServerUrl;
                const std::string host = gameServer.substr(0, gameServer.find('/', 8));
                // Searching backwards from position 0 can only match at the very start, so this
                // asks whether the fallback address begins with that host.
                EXPECT_EQ(settings->DownloadableAssetsFallback()->ServerUrl->rfind(host, 0), 0u);
            }
            // The backend address carries no path.
            EXPECT_EQ(settings->Kelmbridge->ServerUrl->find('/', 8), std::string::npos);
        }
        // NONE has no record and gives null instead of falling back to one of the six.
        EXPECT_EQ(KoServerSettingsManager::ForEnv(VoServerEnv::NONE), nullptr);
    });
}

TEST_F(KoServerSettingsManagerTest, IntializeRegistersOnceAndTheCurrentEnvironmentReadsItsRecord) {
    KoServerSettingsManager::Intialize();
    for (VoServerEnv env : {VoServerEnv::LOCAL, VoServerEnv::TEST, VoServerEnv::DEV, VoServerEnv::QA,
                            VoServerEnv::STAGE, VoServerEnv::PROD}) {
        // Compares pointers, so the registered settings must be the very record that ForEnv hands
        // out and not an equal copy.
        EXPECT_EQ(VoServerSettingsManager::GetSettings(env), KoServerSettingsManager::ForEnv(env));
    }
    // A second registration is refused.
    EXPECT_THROW(KoServerSettingsManager::Intialize(), std::invalid_argument);

    // The current settings follow the environment's name given as text; the lookup works here
    // because the registration above has filled the table.
    VoServerEnvConfig::Instance()->Env->SetValue("PROD");
    EXPECT_EQ(VoServerSettingsManager::GetCurrentSettings(), KoServerSettingsManager::Prod());
}

TEST_F(KoServerSettingsManagerTest, TheLogTextNeverShowsTheSharedKey) {
    // The records are built once a process, with the key and app id set up
    // for this suite; in a process where another suite built them first they
    // hold that suite's.
    InFreshProcess([] {
        const std::shared_ptr<Settings> prod = KoServerSettingsManager::Prod();
        ASSERT_TRUE(prod->PromoCodeService->SharedKey.has_value());
        // Shows that the record really holds the key. Without this, the search below would also
        // pass for a record with no key at all.
        EXPECT_EQ(prod->PromoCodeService->SharedKey->Reveal(), "0123456789abcdef0123456789abcdef");
        const std::string text = prod->ToString();
        // The key is one sixteen-character run repeated, and the search is for a single run, so a
        // text that printed only half of the key would fail too.
        EXPECT_EQ(text.find("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(text.rfind("Kelmbridge: GameId=Zintabell URL=", 0), 0u) << text;
        // The leading line breaks require each of these entries to start a line of its own; their
        // order is not checked.
        for (const char* part : {"\nDownloads CDN: URL=", "\nDownloads Fallback: URL=", "\nGame Server: URL=",
                                 "\nPromo Code Service: URL=", "Force trust=False"}) {
            EXPECT_NE(text.find(part), std::string::npos) << part;
        }
    });
}

TEST_F(KoServerSettingsManagerTest, OnlyBuildsThatAreNotProductionBuildsAllowPlainHttpAndUntrustedCertificates) {
    // Built directly, outside the table, with untrusted certificates requested and a mix of plain
    // and encrypted addresses, so one record covers both what is dropped and what is kept.
    const Settings local("g", "https://backend.test", true, "http://cdn.test/", "https://cdn2.test/",
                         "https://gs.test/", "http://promo.test/", std::nullopt);
    if (KoServerSettingsManager::ProductionBuild) {
        EXPECT_FALSE(local.Kelmbridge->AllowUntrustedCertificate);
        EXPECT_EQ(local.DownloadableAssets()->ServerUrl, std::nullopt);
        EXPECT_EQ(local.PromoCodeService->ServerUrl, std::nullopt);
        // The scheme is recognised whatever its case, so capital letters do not get a plain
        // address through.
        EXPECT_EQ(KoServerSettingsManager::CheckedAddress("HTTP://x.test/"), std::nullopt);
    } else {
        EXPECT_TRUE(local.Kelmbridge->AllowUntrustedCertificate);
        EXPECT_EQ(local.DownloadableAssets()->ServerUrl, "http://cdn.test/");
        EXPECT_EQ(local.PromoCodeService->ServerUrl, "http://promo.test/");
    }
    // Stands outside the branches because an encrypted address is kept unchanged in both kinds of
    // build.
    EXPECT_EQ(local.DownloadableAssetsFallback()->ServerUrl, "https://cdn2.test/");
    // PROD refuses untrusted certificates in every build.
    EXPECT_FALSE(KoServerSettingsManager::Prod()->Kelmbridge->AllowUntrustedCertificate);
}

}  // namespace
