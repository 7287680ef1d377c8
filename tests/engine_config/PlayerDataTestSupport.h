/*
 * Provides a save record, a creator that makes players with that record type, and a fixture that
 * connects both to the global player manager. PlayerFolders installs empty preferences and the
 * creator before a test runs and takes them out again afterwards. The manager and the preferences
 * are shared by the whole process, so two of these fixtures should not be alive together.
 */
#pragma once
// A small save record and main class for the player tests, standing in for
// the game's own.

#include "engine/config/containers/VoItemCounter.h"
#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/containers/VoJsonList.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/files/VoPlayerData.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/core/app/VoPlayerManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Preferences.h"

#include "ConfigFileTestSupport.h"

#include <filesystem>
#include <memory>
#include <string>

class StandInSaveRecord : public VoPlayerData {
public:
    explicit StandInSaveRecord(const std::string& playerId)
        : VoPlayerData(playerId, VoValidityChecks::Optional, PlayerDataFolderName) {}

    VO_FIELD(VoItemCounter, Gold, 100, VoValidityChecks::Positive);
    VO_FIELD(VoInt, Level, 1);
    // Marked as not synchronised, like the two Device collections below, so tests have such fields
    // beside ordinary ones.
    VO_FIELD(VoString, DeviceNote, "none", VoFieldSyncDisabled{});
    VO_FIELD(VoJsonDictionary, Stats);
    VO_FIELD(VoInt, Coins, 0);
    VO_FIELD(VoJsonDictionary, DeviceStats, VoValidityChecks::Optional, VoFieldSyncDisabled{});
    VO_FIELD(VoJsonList, DeviceDays, VoValidityChecks::Optional, VoFieldSyncDisabled{});
};

class StandInMain : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<StandInSaveRecord>());
    }
};

// The first value of the tree whose decode failed, or null.
inline const VoValue* FirstDecodeError(VoValue& value) { return VoConfigLayerLoader::FirstDecodeFailure(value); }

// Fresh folders, in-memory preferences and the test main class.
class PlayerFolders : public ConfigFolders {
public:
    PlayerFolders() {
        preferences = std::make_shared<platform::MemoryPreferencesStore>();
        platform::Preferences::SetStore(preferences);
        // The manager is given the address of a member, so the destructor must clear it before
        // that member is gone.
        VoPlayerManager::SetMain(&main);
        // Runs last, once the new preferences and creator are in place.
        VoPlayerManager::Instance().ResetForTests();
    }
    ~PlayerFolders() {
        VoPlayerManager::Instance().ResetForTests();
        VoPlayerManager::SetMain(nullptr);
        // Leaves an empty store behind, so later tests do not see this one's values.
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
    }

    static std::filesystem::path SaveFile(const std::string& playerId) {
        return std::filesystem::path(platform::Application::GetPersistentDataPath()) / "PlayerData" /
               (playerId + ".voconfig");
    }

    StandInMain main;
    std::shared_ptr<platform::MemoryPreferencesStore> preferences;
};
