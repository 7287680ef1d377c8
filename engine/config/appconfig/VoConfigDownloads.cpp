#include "engine/config/appconfig/VoConfigDownloads.h"

#include <string>
#include <unordered_set>

#include "engine/core/reflection/VoTypeRegistry.h"

VoConfigDownloads::VoConfigDownloads() : VoConfigDownloads(SingletonKey, ClientConfigFolderName) {}

VoConfigDownloads::VoConfigDownloads(const std::string& fileNameWithoutExtension, const std::string& relativeFolders)
    : VoClientConfigFile(fileNameWithoutExtension, VoValidityChecks::Default, relativeFolders) {}

std::vector<std::string> VoConfigDownloads::Entries() const {
    std::vector<std::string> entries;
    std::unordered_set<std::string> seen;
    for (int i = 0; i < Configs->Count(); ++i) {
        const VoConfigDownloadUrl* item = Configs->Item(i);
        if (item == nullptr || !item->Value() || item->Value()->empty()) continue;
        if (seen.insert(*item->Value()).second) entries.push_back(*item->Value());
    }
    return entries;
}
