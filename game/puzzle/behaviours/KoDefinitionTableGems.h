#pragma once
// The catalogue of piece kinds: the one place that knows which tags and
// behaviours a prototype's piece gets. Config files and patterns name
// prototypes by member name.

#include "engine/core/VoEnumDescription.h"

class KoDefinitionTableGems {
public:
    // Normal gems in alphabetical colour order; superwilds in the order of
    // the colour tags.
    VO_NESTED_ENUM(Prototype, "Quorvalen.Game.Puzzle",
        BlueNormal = 0, GreenNormal = 1, OrangeNormal = 2, PurpleNormal = 3, RedNormal = 4, YellowNormal = 5,
        Wild = 6, BarrelMystery = 7, BarrelTreasure = 8, Chest = 9, CrateTreasure = 10, Debris = 11,
        Maker = 12, MineCart = 13, VaultOrdered = 14, VaultRandom = 15, VaultSemiRandom = 16, BarrelEmpty = 17,
        Boulder = 18, Chain = 19, Chomper = 20, ChomperStealth = 21, CrateEmpty = 22, Grass = 23, Ice = 24,
        IceMaker = 25, Lava = 26, LavaMaker = 27, Lock = 28, MissingReel = 29, MissingSquare = 30, Steel = 31,
        Stone = 32, Vines = 33, VineMaker = 34, Wall = 35, Artifact = 36, Chalice = 37, Charm = 38, Crown = 39,
        Diamond = 40, FrogMaker = 41, GoldenFrog = 42, Ring = 43, Ruby = 44, Tile = 45, Totem = 46,
        ABurst = 47, HBurst = 48, VBurst = 49, BlueSuperwild = 50, GreenSuperwild = 51, PurpleSuperwild = 52,
        RedSuperwild = 53, YellowSuperwild = 54, OrangeSuperwild = 55, AnyBasicGem = 56, TutorialShaded = 57,
        TutorialHighlighted = 58, TutorialPointout = 59, TutorialVBurst = 60
    );
};
