#pragma once
// The list of config archives and config files to fetch from the CDN folder
// "Config": each entry is a file name there.

#include <string>
#include <vector>

#include "engine/config/appconfig/VoOrderedSet.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"

// One file name in the CDN folder; its own text is its key in the set.
class VoConfigDownloadUrl : public VoReadOnlyString, public IVoKeyedItem {
public:
    VoConfigDownloadUrl() : VoReadOnlyString(VoValidityChecks::Default) {}
    VoConfigDownloadUrl(const std::string& fileName, VoValidityChecks checks, std::string folderName)
        : VoReadOnlyString(Text(fileName), checks), _folderName(std::move(folderName)) {}
    VoConfigDownloadUrl(const std::string& fileName, std::string folderName)
        : VoConfigDownloadUrl(fileName, VoValidityChecks::Default, std::move(folderName)) {}

    std::string GetItemKey() const override { return ToString(); }
    const std::string& FolderName() const noexcept { return _folderName; }

private:
    std::string _folderName;
};

class VoConfigDownloads : public VoClientConfigFile {
public:
    static constexpr const char* SingletonKey = "ConfigDownloads";

    VO_FIELD(VoOrderedSet<VoConfigDownloadUrl>, Configs, VoValidityChecks::Optional);

    VoConfigDownloads();
    VoConfigDownloads(const std::string& fileNameWithoutExtension, const std::string& relativeFolders);

    // The entries in set order, empty and missing texts skipped. A duplicate
    // fails the set's validation; it is still fetched only once.
    std::vector<std::string> Entries() const;
};
