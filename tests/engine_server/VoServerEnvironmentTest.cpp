/*
 * Tests how the server environment is named, how settings are registered for it and where the
 * promo-code key comes from. Server.voconfig supplies an environment name, VoServerEnvConfig keeps
 * it as one shared object, and the settings manager uses the name to look up the settings
 * registered for it. The config object and the registry are static, so the fixture clears the
 * registry around each test, and a test that rewrites the file calls Unload before reading again.
 * The secrets tests use environment variables and files in the temp folder, and also check what
 * reaches the log.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/app/VoApplication.h"
#include "engine/core/base/VoAssert.h"
#include "engine/server/VoServerEnvConfig.h"
#include "engine/server/VoServerSecrets.h"
#include "engine/server/VoServerSettings.h"
#include "engine/server/VoServerSettingsManager.h"
#include "tests/engine_config/ConfigFileTestSupport.h"
#include "tests/engine_config/VoValueTestSupport.h"

namespace {

// Collects the assertion failures composed while it lives.
class Asserts {
public:
    Asserts() {
        // There is one hook for the whole process and it points at this object. The destructor
        // sets it to null and does not bring back an earlier hook, so two of these must not
        // overlap.
        VoAssert::SetFailureHook([this](const std::string& message) { messages.push_back(message); });
    }
    ~Asserts() { VoAssert::SetFailureHook(nullptr); }
    std::vector<std::string> messages;
};

// A registry and config folders of their own for each test.
class ServerEnvironmentTest : public ::testing::Test {
protected:
    ServerEnvironmentTest() { VoServerSettingsManager::ClearForTests(); }
    ~ServerEnvironmentTest() override { VoServerSettingsManager::ClearForTests(); }

    // Only writes the file. A config that is already loaded keeps its old value until Unload or a
    // separate LoadFromFile.
    void WriteEnv(const std::string& json) const { folders.Packaged("BuildArtifacts/Server.voconfig", json); }

    ConfigFolders folders;
};

TEST_F(ServerEnvironmentTest, ConfigNamesTheEnvironment) {
    WriteEnv(R"({"Env": "PROD"})");
    auto config = VoServerEnvConfig::Instance();
    EXPECT_EQ(config->Key(), "Server");
    EXPECT_EQ(config->AppBundlePath().GetPath(), "BuildArtifacts/Server.voconfig");
    // The file as a whole may be missing, but an Env that is checked must not be empty.
    EXPECT_EQ(config->Checks(), VoValidityChecks::Optional);
    EXPECT_EQ(config->Env->Checks(), VoValidityChecks::NotEmpty);
    EXPECT_EQ(config->GetEnv(), "PROD");
    // Instance hands out the same object on every call here, so holders share one config.
    EXPECT_EQ(VoServerEnvConfig::Instance(), config);
    // A fresh load reads the file again into a new instance.
    auto loaded = VoServerEnvConfig::LoadFromFile(VoValidationMode::Silent, false);
    EXPECT_NE(loaded, config);
    EXPECT_EQ(loaded->GetEnv(), "PROD");
}

// The launch statistics of the application name the environment.
TEST_F(ServerEnvironmentTest, StartUpNamesTheEnvironmentInTheLaunchStatistics) {
    WriteEnv(R"({"Env": "QA"})");
    // The hooks belong to the whole process; they are saved here and put back at the end, so later
    // tests do not see this environment.
    const VoApplicationHooks saved = VoApplication::Hooks();
    VoServerEnvConfig::ConnectToStartup();
    const VoApplicationHooks hooks = VoApplication::Hooks();
    // Calling an empty std::function would throw, so the test stops here if the hook was not
    // connected.
    ASSERT_TRUE(static_cast<bool>(hooks.ServerEnvironment));
    EXPECT_EQ(hooks.ServerEnvironment(), "QA");
    VoApplication::SetHooks(saved);
}

TEST_F(ServerEnvironmentTest, MissingEnvReadsAsStoredOnADeviceAndThrowsInTheEditor) {
    // No file has been written yet, so Env is undefined and reads as no value, without an
    // exception.
    auto config = VoServerEnvConfig::Instance();
    EXPECT_TRUE(config->Env->IsUndefined());
    EXPECT_EQ(config->GetEnv(), std::nullopt);

    ConfigFolders editor(true);
    WriteEnv(R"({"Env": ""})");
    // Loads afresh because Instance would return the object made above, from before the file
    // existed.
    auto empty = VoServerEnvConfig::LoadFromFile(VoValidationMode::Silent, false);
    try {
        empty->GetEnv();
        // Reached only if GetEnv did not throw; it keeps that from passing as success.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "VoServerEnvConfig.Env is null or empty. Reapply your selected scheme in the Quorvalen window.");
    }
}

TEST_F(ServerEnvironmentTest, CreateConfigWritesTheFileOverAnOldOne) {
    WriteEnv(R"({"Env": "PROD", "Extra": 1})");
    auto created = VoServerEnvConfig::CreateConfig("QA");
    EXPECT_EQ(created->GetEnv(), "QA");
    // The value in the returned object comes from code and not from reading the file back; the
    // last check covers the reading.
    EXPECT_EQ(created->Env->Source(), VoValueSource::CodeDefault);
    const std::string text = ConfigFolders::Read(folders.root / "streaming" / "BuildArtifacts" / "Server.voconfig");
    EXPECT_NE(text.find("\"Env\": \"QA\""), std::string::npos) << text;
    // The old file is replaced as a whole. Merging would have kept Extra.
    EXPECT_EQ(text.find("Extra"), std::string::npos);
    EXPECT_EQ(VoServerEnvConfig::LoadFromFile(VoValidationMode::Silent, false)->GetEnv(), "QA");
}

TEST_F(ServerEnvironmentTest, RegistryKeysSettingsByMemberName) {
    auto prod = std::make_shared<VoServerSettings>("https://prod.example");
    VoServerSettingsManager::AddSetting(VoServerEnv::PROD, prod);
    // Registered by enum value and found by text: both forms lead to the same entry, whose key is
    // the member's name.
    EXPECT_EQ(VoServerSettingsManager::GetSettings("PROD"), prod);
    EXPECT_EQ(VoServerSettingsManager::GetSettings(VoServerEnv::PROD), prod);
    EXPECT_TRUE(VoServerSettingsManager::HasSettings("PROD"));
    EXPECT_FALSE(VoServerSettingsManager::HasSettings(VoServerEnv::QA));
    // A name can be registered once. The second attempt throws and, as the next check shows,
    // leaves the first settings in place.
    EXPECT_THROW(VoServerSettingsManager::AddSetting("PROD", std::make_shared<VoServerSettings>("x")),
                 std::invalid_argument);
    EXPECT_EQ(VoServerSettingsManager::GetSettings("PROD"), prod);

    // Listed in the order of the enum's numeric values, since the loop compares each value with
    // its index: NONE is 0 and PROD is 6. Inserting or moving a member has to be matched here.
    const std::vector<std::pair<VoServerEnv, std::string>> names = {
        {VoServerEnv::NONE, "NONE"}, {VoServerEnv::LOCAL, "LOCAL"}, {VoServerEnv::TEST, "TEST"},
        {VoServerEnv::DEV, "DEV"},   {VoServerEnv::QA, "QA"},       {VoServerEnv::STAGE, "STAGE"},
        {VoServerEnv::PROD, "PROD"}};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(names[i].first), i);
        EXPECT_EQ(VoServerSettingsManager::EnumToString(names[i].first), names[i].second);
    }
}

struct RegistryMisuse {
    const char* name;
    std::function<void()> call;
    // The complete message, compared exactly. GetSettings and HasSettings word a missing name
    // differently.
    std::string assertion;
};

TEST_F(ServerEnvironmentTest, MisuseReportsAnAssertionAndRegistersNothing) {
    auto settings = std::make_shared<VoServerSettings>("u");
    const std::vector<RegistryMisuse> cases = {
        {"AddWithoutName", [&] { VoServerSettingsManager::AddSetting(std::nullopt, settings); },
         "Expected value to not be null."},
        {"AddWithEmptyName", [&] { VoServerSettingsManager::AddSetting("", settings); },
         "Expected value to not be empty."},
        {"AddWithoutSettings", [&] { VoServerSettingsManager::AddSetting("DEV", nullptr); },
         "Expected object to not be null."},
        {"GetWithoutName", [] { EXPECT_FALSE(VoServerSettingsManager::GetSettings(std::nullopt)); },
         "Invalid server env (null or empty)"},
        {"GetEmptyName", [] { EXPECT_FALSE(VoServerSettingsManager::GetSettings("")); },
         "Invalid server env (null or empty)"},
        {"GetUnregistered", [] { EXPECT_FALSE(VoServerSettingsManager::GetSettings("STAGE")); },
         "Assertion Failed: No server settings found for env=STAGE"},
        {"HasWithoutName", [] { EXPECT_FALSE(VoServerSettingsManager::HasSettings(std::nullopt)); },
         "Expected value to not be null."},
    };
    for (const RegistryMisuse& c : cases) {
        // A new collector for each case, so the count below covers that one call.
        Asserts asserts;
        c.call();
        // Stops on any other count, because the next line reads the first message.
        ASSERT_EQ(asserts.messages.size(), 1u) << c.name;
        EXPECT_EQ(asserts.messages[0], c.assertion) << c.name;
    }
    // DEV was passed with null settings above; the refused call must not leave a name without
    // settings behind.
    EXPECT_FALSE(VoServerSettingsManager::HasSettings("DEV"));
}

TEST_F(ServerEnvironmentTest, CurrentSettingsFollowTheEnvConfig) {
    auto qa = std::make_shared<VoServerSettings>("https://qa.example");
    VoServerSettingsManager::AddSetting(VoServerEnv::QA, qa);
    {
        // No Env: no current settings; only the lookup asserts.
        Asserts asserts;
        // Asking whether settings exist is quiet; only fetching them asserts. Callers can
        // therefore test first without raising a report.
        EXPECT_FALSE(VoServerSettingsManager::HasCurrentSettings());
        EXPECT_TRUE(asserts.messages.empty());
        EXPECT_FALSE(VoServerSettingsManager::GetCurrentSettings());
        EXPECT_EQ(asserts.messages, std::vector<std::string>{"Invalid server env (null or empty)"});
    }
    // Drops the shared config object; without this the rewritten file would not be looked at.
    VoServerEnvConfig::Unload();
    WriteEnv(R"({"Env": "DEV"})");
    {
        Asserts asserts;
        EXPECT_FALSE(VoServerSettingsManager::HasCurrentSettings());
        EXPECT_TRUE(asserts.messages.empty());
        // The name is valid this time but nothing is registered for it, so the message differs
        // from the one for a missing name.
        EXPECT_FALSE(VoServerSettingsManager::GetCurrentSettings());
        EXPECT_EQ(asserts.messages, std::vector<std::string>{"Assertion Failed: No server settings found for env=DEV"});
    }
    VoServerEnvConfig::Unload();
    WriteEnv(R"({"Env": "QA"})");
    EXPECT_TRUE(VoServerSettingsManager::HasCurrentSettings());
    EXPECT_EQ(VoServerSettingsManager::GetCurrentSettings(), qa);
}

TEST(ServerSettingsTest, TextForms) {
    auto hlv = std::make_shared<VoHlvSdkSettings>("app-1");
    // Covers the spelling of absent values: a missing text prints as [null], while a missing Hlv
    // object leaves nothing after "Hlv=". The promo-code settings print just the URL, so the
    // secret passed to them stays out of the text.
    const std::vector<std::pair<std::shared_ptr<VoServerSettings>, std::string>> cases = {
        {std::make_shared<VoServerSettings>("https://a"), "URL=https://a"},
        {std::make_shared<VoServerSettings>(std::nullopt), "URL=[null]"},
        {std::make_shared<VoPromoCodeServiceSettings>("https://promo", VoSecretText("not-for-logs")),
         "URL=https://promo"},
        {std::make_shared<VoKelmbridgeSettings>("game", "https://k", false, hlv),
         "GameId=game URL=https://k Hlv=LumoAppId=app-1 Force trust=False"},
        {std::make_shared<VoKelmbridgeSettings>(std::nullopt, std::nullopt, true, nullptr),
         "GameId=[null] URL=[null] Hlv= Force trust=True"},
    };
    for (const auto& [settings, text] : cases) EXPECT_EQ(settings->ToString(), text);
    EXPECT_EQ(VoHlvSdkSettings(std::nullopt).ToString(), "LumoAppId=[null]");
}

// -- the promo-code key comes from outside the repository -----------------------

class ScopedVariable {
public:
    // Keeps only the pointer to the name, so the name must outlive this object; the value is
    // copied by setenv. The destructor removes the variable and does not restore an earlier value.
    ScopedVariable(const char* name, const std::string& value) : _name(name) { ::setenv(name, value.c_str(), 1); }
    ~ScopedVariable() { ::unsetenv(_name); }

private:
    const char* _name;
};

TEST(ServerSecretsTest, KeyFromTheEnvironmentFirstThenTheSecretsFile) {
    LogCapture log;
    // The process id in the name keeps test processes running side by side from sharing a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quorv-secrets-" + std::to_string(::getpid()));
    {
        // The inner block closes the stream, so the text is on disk before the first lookup.
        std::ofstream out(file);
        // Starts with a byte order mark, followed by a comment line, one entry with spaces around
        // the equals sign and one without; the mark and the spaces must not end up in a key.
        out << "\xEF\xBB\xBF# deployment secrets\n"
            << "QUORV_PROMO_CODE_SHARED_KEY_QA = qa-from-file\n"
            << "QUORV_PROMO_CODE_SHARED_KEY_PROD=prod-from-file\n";
    }
    ScopedVariable fileVariable(VoServerSecrets::SecretsFileVariable, file.string());
    ScopedVariable prodVariable("QUORV_PROMO_CODE_SHARED_KEY_PROD", "prod-from-env");

    // PROD is set in both places with different values, which shows that the environment wins over
    // the file.
    EXPECT_EQ(VoServerSecrets::PromoCodeSharedKey(VoServerEnv::PROD), VoSecretText("prod-from-env"));
    EXPECT_EQ(VoServerSecrets::PromoCodeSharedKey(VoServerEnv::QA), VoSecretText("qa-from-file"));
    // DEV is in neither source: the result is empty, and the warning checked below comes from this
    // call.
    EXPECT_EQ(VoServerSecrets::PromoCodeSharedKey(VoServerEnv::DEV), std::nullopt);
    std::filesystem::remove(file);

    // The warning names the variable; no key reaches the log.
    EXPECT_TRUE(LogHas(log, "No promo-code shared key for env=DEV: set QUORV_PROMO_CODE_SHARED_KEY_DEV"));
    // Each sample key contains "from-", so this one search would find any of them in the log.
    for (const std::string& line : log.sink->Texts()) {
        EXPECT_EQ(line.find("from-"), std::string::npos) << line;
    }
}

// The file the variable names is no plain file: read as none, at once.
TEST(ServerSecretsTest, ASecretsFileThatIsNoPlainFileHoldsNoKey) {
    const std::filesystem::path pipe =
        std::filesystem::temp_directory_path() / ("quorv-secrets-pipe-" + std::to_string(::getpid()));
    // Clears a leftover from an earlier run; mkfifo fails if the name is taken.
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Each path would go wrong if simply opened and read: a pipe without a writer blocks,
    // /dev/zero never ends, and "/" is a directory.
    for (const std::string& path : {pipe.string(), std::string("/dev/zero"), std::string("/")}) {
        LogCapture log;
        ScopedVariable fileVariable(VoServerSecrets::SecretsFileVariable, path);
        ::unsetenv("QUORV_PROMO_CODE_SHARED_KEY_QA");
        // The variable for QA was just removed, because a key found there would be returned
        // without the file mattering.
        EXPECT_EQ(VoServerSecrets::PromoCodeSharedKey(VoServerEnv::QA), std::nullopt) << path;
        EXPECT_TRUE(LogHas(log, "Server secrets file is not a readable file")) << path;
    }
    std::filesystem::remove(pipe);
}

// A plain file whose read fails: no key, and the log says why.
TEST(ServerSecretsTest, ASecretsFileWhoseReadFailsNamesTheReason) {
    const std::filesystem::path link =
        std::filesystem::temp_directory_path() / ("quorv-secrets-unreadable-" + std::to_string(::getpid()));
    std::filesystem::remove(link);
    // On Linux this counts as a plain file and opens, but reading at address 0, which is not
    // mapped, fails with EIO. That gets past the check for plain files and reaches the read error.
    std::filesystem::create_symlink("/proc/self/mem", link);
    ::unsetenv("QUORV_PROMO_CODE_SHARED_KEY_QA");
    {
        LogCapture log;
        ScopedVariable fileVariable(VoServerSecrets::SecretsFileVariable, link.string());
        EXPECT_EQ(VoServerSecrets::PromoCodeSharedKey(VoServerEnv::QA), std::nullopt);
        // The system's own text for the error is built here instead of written out, since its
        // wording depends on the C library.
        EXPECT_TRUE(LogHas(log, "Server secrets file could not be read: " + link.string() + " (" +
                                    std::error_code(EIO, std::generic_category()).message() + ")"));
    }
    // A link to itself: the system cannot even say what it is.
    std::filesystem::remove(link);
    // Following this link never ends, so even asking for the file's type fails, with ELOOP. The
    // log must give that reason too.
    std::filesystem::create_symlink(link, link);
    {
        LogCapture log;
        ScopedVariable fileVariable(VoServerSecrets::SecretsFileVariable, link.string());
        EXPECT_EQ(VoServerSecrets::PromoCodeSharedKey(VoServerEnv::QA), std::nullopt);
        EXPECT_TRUE(
            LogHas(log, link.string() + " (" + std::error_code(ELOOP, std::generic_category()).message() + ")"));
    }
    // Removes the link itself; its target is not followed.
    std::filesystem::remove(link);
}

TEST(ServerSecretsTest, NoSourceMeansNoKey) {
    ::unsetenv(VoServerSecrets::SecretsFileVariable);
    ::unsetenv("QUORV_PROMO_CODE_SHARED_KEY_LOCAL");
    // Both variables were removed above, so a value set on the machine running the test cannot
    // supply a key.
    EXPECT_EQ(VoServerSecrets::PromoCodeSharedKey(VoServerEnv::LOCAL), std::nullopt);
}

}  // namespace
