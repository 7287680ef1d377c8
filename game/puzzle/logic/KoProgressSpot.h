#pragma once
// Names the level being played or offered: a main-sequence level by number,
// a test- or shelf-sequence level by number, or a level config handed over
// directly. Turns that into the level's config and answers the player's
// progress questions about main-sequence levels. Spots are small values
// made only by the factories and never changed afterwards.
//
// Level keys: main level N is "Level" + N, passed through the game config's
// remapping table; test and shelf level N are entry N - 1 of their key
// lists. Every lookup goes through KoGameConfig::Instance; only the
// instance operations of a DirectFromConfig spot touch neither the game
// config nor the player, so the level simulator uses those off the main
// thread.

#include <memory>
#include <string>

#include "engine/core/reflection/VoEnumDescription.h"

class KoConfigLevel;

class KoProgressSpot {
public:
    VO_NESTED_ENUM(GameMode, "Quorvalen.Game.Puzzle", NoSpot = 0, MainSequence = 1, TestSequence = 2,
                   DirectFromConfig = 3, ShelfSequence = 4);

    static constexpr const char* LevelConfigFolderPrefix = "Config/Puzzles/";
    static constexpr const char* ConfigFileSuffix = ".voconfig";

    GameMode Mode() const noexcept { return _gameMode; }
    // 0 for NoSpot and DirectFromConfig spots.
    int LevelNumber() const noexcept;
    // Null when the spot names no level.
    std::shared_ptr<KoConfigLevel> GetConfigLevel() const;
    // The level's file path without "Config/Puzzles/" and ".voconfig"
    // ("World1/Level3"); the level's key in analytics and level lists.
    std::string GetConfigFileName() const;
    bool IsCompleted() const;
    bool IsUnlocked() const;
    // Records the level as the last completed one and starts the attempts at
    // the next afresh; nothing for a spot that is not an uncompleted main
    // level.
    void SetCompleted() const;

    static KoProgressSpot NoSpot() { return KoProgressSpot(); }
    static KoProgressSpot Invalidspot() { return KoProgressSpot(); }
    static KoProgressSpot SpotFromLevelNumber(int levelNumber);
    static KoProgressSpot SpotFromTestLevelNumber(int levelNumber);
    static KoProgressSpot SpotFromShelfLevelNumber(int levelNumber);
    static KoProgressSpot SpotFromConfigLevel(std::shared_ptr<KoConfigLevel> config);
    static KoProgressSpot CurrentMainSequenceSpot();
    static KoProgressSpot LastCompletedMainSequenceSpot();
    static KoProgressSpot CurrentTestSequenceSpot();
    static KoProgressSpot CurrentShelfSequenceSpot();

    static std::shared_ptr<KoConfigLevel> GetConfigDataForMainSequenceLevel(int levelNumber);
    static bool IsValidMainPathLevel(int levelNumber);
    static bool IsValidTestLevel(int levelNumber);
    static bool IsValidShelfLevel(int levelNumber);
    // Consecutive main levels from level 1 on, without loading any.
    static int GetNumberOfMainPathLevels();

private:
    KoProgressSpot() = default;
    KoProgressSpot(int levelNumber, GameMode mode) noexcept : _levelNumber(levelNumber), _gameMode(mode) {}

    static std::string GenerateMainSequenceBaseKey(int levelNumber);
    static std::string RemapKey(const std::string& key);
    static std::shared_ptr<KoConfigLevel> GetConfigDataForTestSequenceLevel(int levelNumber);
    static std::shared_ptr<KoConfigLevel> GetConfigDataForShelfSequenceLevel(int levelNumber);

    int _levelNumber = 0;
    GameMode _gameMode = GameMode::NoSpot;
    std::shared_ptr<KoConfigLevel> _configForDirect;
};
