#pragma once
// The list of config archives and config files to fetch from the CDN folder
// "Config": each entry is a file name there.

#include <string>
#include <vector>

#include "engine/config/VoClientConfigFile.h"
#include "engine/config/VoField.h"
#include "engine/config/VoList.h"
#include "engine/config/values/VoString.h"

class VoConfigDownloads : public VoClientConfigFile {
public:
    static constexpr const char* SingletonKey = "ConfigDownloads";

    // Entries in file order. Ordered sets are not built yet: a duplicate
    // entry is dropped where the list is read (Entries).
    VO_FIELD(VoList<VoReadOnlyString>, Configs, VoValidityChecks::Optional);

    VoConfigDownloads();
    VoConfigDownloads(const std::string& fileNameWithoutExtension, const std::string& relativeFolders);

    // The entries, each once, in list order; empty and missing texts skipped.
    std::vector<std::string> Entries() const;
};
