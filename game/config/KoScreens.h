#pragma once
// The game screens: each entry refers to the game-screen config file that
// names the scenes of one screen. File "PelloraScreens" in the folder
// "Config", reached through the main config; screen switches read one
// entry each time they open a screen. Only the cheat puzzle is optional:
// the game flow never opens it (nor the hard cheat puzzle).

#include <string>

#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"

class KoScreens : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "PelloraScreens";
    static constexpr const char* DefaultFolder = "Config";

    // Start-up, the return after a sign-in at the title, missing bundles.
    VO_FIELD(VoGameScreenAsset, Splash, VoValidityChecks::Default);
    VO_FIELD(VoGameScreenAsset, Puzzle, VoValidityChecks::Default);
    VO_FIELD(VoGameScreenAsset, PuzzleWithCheats, VoValidityChecks::Optional);
    VO_FIELD(VoGameScreenAsset, PuzzleHard, VoValidityChecks::Default);
    VO_FIELD(VoGameScreenAsset, PuzzleHardWithCheats, VoValidityChecks::Default);
    VO_FIELD(VoGameScreenAsset, LoadingPuzzleToMap, VoValidityChecks::Default);
    VO_FIELD(VoGameScreenAsset, LoadingMapToPuzzle, VoValidityChecks::Default);
    VO_FIELD(VoGameScreenAsset, LoadingMapToMap, VoValidityChecks::Default);
    // Content that the map or a level needs must be downloaded first.
    VO_FIELD(VoGameScreenAsset, DownloadWall, VoValidityChecks::Default);
    // The build is below the game server's minimum build.
    VO_FIELD(VoGameScreenAsset, ForcedUpdate, VoValidityChecks::Default);

    KoScreens(const std::string& key, VoValidityChecks checks, const std::string& folderName)
        : VoClientConfigFile(key, checks, folderName) {}
    KoScreens(const std::string& key, const std::string& folderName)
        : KoScreens(key, VoValidityChecks::Default, folderName) {}
    KoScreens() : KoScreens(DefaultKey, DefaultFolder) {}
};
