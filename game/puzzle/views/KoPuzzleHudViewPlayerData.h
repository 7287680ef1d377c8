#pragma once
// What the puzzle HUD and its background read of the player's record: the
// puzzle mode, the current map screen and the tool counts. The shipped
// binding reads the record of KoPlayerManager; tests install their own.
//
//     const IKoPuzzleHudPlayerData& player = IKoPuzzleHudPlayerData::Current();
//     if (player.PuzzleMode() == "Test") ...
//
// Main thread only.

#include <memory>
#include <string>

#include "game/config/KoConsumable.h"

class VoGameScreenAsset;

class IKoPuzzleHudPlayerData {
public:
    virtual ~IKoPuzzleHudPlayerData() = default;
    // "Main", "Test" or "Shelf".
    virtual std::string PuzzleMode() const = 0;
    // None when the player has no map screen.
    virtual VoGameScreenAsset* GetCurrentMapScreen() const = 0;
    virtual int GetPowerupTotal(ConsumableType type) const = 0;

    // The binding in use.
    static const IKoPuzzleHudPlayerData& Current();
    // Replaces the binding; null puts the player's record back.
    static void Install(std::unique_ptr<IKoPuzzleHudPlayerData> binding);
};

// The binding to the current player's record; without a record: mode
// "Main", no map screen, no tools.
class KoPlayerRecordHudData final : public IKoPuzzleHudPlayerData {
public:
    std::string PuzzleMode() const override;
    VoGameScreenAsset* GetCurrentMapScreen() const override;
    int GetPowerupTotal(ConsumableType type) const override;
};
