#pragma once
// A client config file that exists once: T (the deriving class) is created
// on first use, loaded in layers and kept by the asset database until its
// caches are emptied or the singleton is unloaded.

#include <memory>
#include <string>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoClientConfigFile.h"

template <class T>
class VoSingletonClientConfigFile : public VoClientConfigFile, public IVoSingletonClientConfigFile {
public:
    VoSingletonClientConfigFile(const std::string& key, VoValidityChecks checks, const std::string& folderName)
        : VoClientConfigFile(key, checks, folderName) {}

    // The loaded instance; throws VoAssetDatabaseException when T cannot be made.
    static std::shared_ptr<T> Instance() { return VoAssetDatabase::GetSingletonClientConfigFile<T>(false); }
    // The next Instance loads the files anew.
    static void Unload() { VoAssetDatabase::UnloadSingletonClientConfigFile<T>(); }
    static void Touch() { (void)Instance(); }
};
