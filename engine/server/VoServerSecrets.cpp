#include "engine/server/VoServerSecrets.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/base/VoDebug.h"
#include "engine/server/VoServerSettingsManager.h"

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A secrets file is a few short lines; more than this is not one.
constexpr std::uintmax_t kMaxSecretsFileBytes = 1 << 20;

std::string SystemReason() { return std::error_code(errno, std::generic_category()).message(); }

std::optional<VoSecretText> FromFile(const std::string& path, const std::string& name) {
    // Only a plain file of a sensible size is read: a pipe would block the
    // start for ever and a device such as /dev/zero would never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > kMaxSecretsFileBytes || error) {
        // A lookup the system refused (a loop of links, no access) says why.
        VoDebug::WarnProd("Server secrets file is not a readable file of at most {0} bytes: {1}{2}",
                          kMaxSecretsFileBytes, path, error ? " (" + error.message() + ")" : std::string());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        VoDebug::WarnProd("Server secrets file not readable: {0} ({1})", path, SystemReason());
        return std::nullopt;
    }
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // The system's text files may start with a byte-order mark.
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        first = false;
        const std::string text = Trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) continue;
        if (Trimmed(text.substr(0, equals)) != name) continue;
        return VoSecretText(Trimmed(text.substr(equals + 1)));
    }
    // A read that failed part way is no file without the key: said why.
    if (in.bad()) VoDebug::WarnProd("Server secrets file could not be read: {0} ({1})", path, SystemReason());
    return std::nullopt;
}

}  // namespace

std::optional<VoSecretText> VoServerSecrets::Read(const std::string& name) {
    if (const char* value = std::getenv(name.c_str()); value != nullptr && *value != '\0') {
        return VoSecretText(value);
    }
    if (const char* path = std::getenv(SecretsFileVariable); path != nullptr && *path != '\0') {
        return FromFile(path, name);
    }
    return std::nullopt;
}

std::optional<VoSecretText> VoServerSecrets::PromoCodeSharedKey(VoServerEnv env) {
    const std::string name = PromoCodeSharedKeyPrefix + VoServerSettingsManager::EnumToString(env);
    std::optional<VoSecretText> key = Read(name);
    if (!key || key->IsEmpty()) {
        VoDebug::WarnProd("No promo-code shared key for env={0}: set {1} or {2}",
                          VoServerSettingsManager::EnumToString(env), name, SecretsFileVariable);
        return std::nullopt;
    }
    return key;
}
