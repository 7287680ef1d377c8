#pragma once
// One layer of a gem group. Its tags are the game's vocabulary: filters,
// content records, behaviours and goals all speak of pieces through them,
// and config files store them by member name.

#include "engine/core/VoEnumDescription.h"

class KoGemPiece {
public:
    // Values are fixed by stored content; 18, 19, 20 and 57 are unused.
    VO_NESTED_ENUM(Tag, "Quorvalen.Game.Puzzle",
        Obstacle = 0, BasicGem = 1, Treasure = 2, Tutorial = 45, Container = 50, HBurst = 15, VBurst = 16,
        ABurst = 17, Stone = 24, Ring = 30, SuperwildBlue = 25, SuperwildGreen = 26, SuperwildPurple = 27,
        SuperwildRed = 28, SuperwildYellow = 29, SuperwildOrange = 31, Diamond = 32, CrateTreasure = 33,
        Chest = 36, MissingReel = 39, MissingSquare = 41, Boulder = 43, Chain = 44, Highlighted = 46,
        Shaded = 47, Pointout = 48, BarrelTreasure = 51, Charm = 52, Crown = 53, Totem = 54, Grass = 55,
        Steel = 58, CrateEmpty = 59, BarrelEmpty = 60, Ice = 61, Vault = 63, Chalice = 64, IceMaker = 65,
        GoldenFrog = 66, FrogMaker = 67, Vines = 68, VineMaker = 69, Lock = 70, Tile = 71, Wall = 72,
        Artifact = 77, Chomper = 79, Debris = 82, Lava = 83, LavaMaker = 87, Ruby = 88, MineCart = 89,
        BarrelMystery = 91, Maker = 93, CantCover = 3, DontMoveDown = 4, Burst = 21, Superwild = 23,
        Tappable = 22, Automatch = 34, MatchAtBottom = 35, SplashImmune = 37, BlockBursts = 38,
        Invincible = 40, CombinedBurst = 42, BigGem = 56, Spreader = 62, Damaged = 78, JustMade = 49,
        FromBoardDrop = 92, Covered = 81, Hammered = 90, Top = 73, Bottom = 74, Left = 75, Right = 76,
        Stealthy = 80, SkinVariant1 = 84, SkinVariant2 = 85, SkinVariant3 = 86, Colorless = 5, Blue = 6,
        Green = 7, Purple = 8, Red = 9, Yellow = 10, Orange = 11, Wild = 12, Colored = 13, Monocolored = 14
    );

    // Blue to Orange.
    static constexpr bool IsColor(Tag tag) noexcept { return InRange(tag, 6, 11); }
    // Colorless, the six colours and Wild.
    static constexpr bool IsColorRelated(Tag tag) noexcept { return InRange(tag, 5, 12); }
    // The three bursts and the six superwild colours.
    static constexpr bool IsPowerupRelated(Tag tag) noexcept {
        return InRange(tag, 15, 17) || InRange(tag, 25, 29) || tag == Tag::SuperwildOrange;
    }

private:
    static constexpr bool InRange(Tag tag, int low, int high) noexcept {
        const int value = static_cast<int>(tag);
        return value >= low && value <= high;
    }
};
