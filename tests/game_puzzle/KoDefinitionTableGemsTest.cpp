// The gem definition table: every kind's tags and shared slot strategies
// against the catalogue, the out-of-range answer, chains, the combined
// powerup decision and the one table under concurrent first use.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/puzzle/behaviours/KoConstantBehaviors.h"
#include "game/puzzle/behaviours/KoDefinitionTableGems.h"
#include "game/puzzle/behaviours/KoEffectBehaviors.h"
#include "game/puzzle/behaviours/KoGemFactory.h"
#include "game/puzzle/behaviours/KoSimpleBehaviors.h"
#include "game/puzzle/board/KoGemArena.h"

// Failures name the tags rather than dumping bytes.
static void PrintTo(const KoGemPiece::TagSet& tags, std::ostream* out) {
    for (KoGemPiece::Tag tag : tags.ToVector()) *out << VoEnumToText(tag) << ' ';
}

namespace {

using Tag = KoGemPiece::Tag;
using TagSet = KoGemPiece::TagSet;
using Prototype = KoDefinitionTableGems::Prototype;
using InternalPrototype = KoDefinitionTableGems::InternalPrototype;

struct CatalogueRow {
    int Value;
    const char* Name;
    const char* Tags;
    const char* Slots;
};

// The catalogue: value, member, every tag of the made
// piece (derived ones included) and the slots that differ from the defaults.
const CatalogueRow kPrototypeRows[] = {
    {0, "BlueNormal", "BasicGem, Blue, Colored, Monocolored",
     "MatchSpread `_colorful`; Colored `_coloredGem`; HitByBurst `_burstBasicGem` when `SuperwildsAffectAdjacent` is "
     "true"},
    {1, "GreenNormal", "BasicGem, Green, Colored, Monocolored",
     "MatchSpread `_colorful`; Colored `_coloredGem`; HitByBurst `_burstBasicGem` when `SuperwildsAffectAdjacent` is "
     "true"},
    {2, "OrangeNormal", "BasicGem, Orange, Colored, Monocolored",
     "MatchSpread `_colorful`; Colored `_coloredGem`; HitByBurst `_burstBasicGem` when `SuperwildsAffectAdjacent` is "
     "true"},
    {3, "PurpleNormal", "BasicGem, Purple, Colored, Monocolored",
     "MatchSpread `_colorful`; Colored `_coloredGem`; HitByBurst `_burstBasicGem` when `SuperwildsAffectAdjacent` is "
     "true"},
    {4, "RedNormal", "BasicGem, Red, Colored, Monocolored",
     "MatchSpread `_colorful`; Colored `_coloredGem`; HitByBurst `_burstBasicGem` when `SuperwildsAffectAdjacent` is "
     "true"},
    {5, "YellowNormal", "BasicGem, Yellow, Colored, Monocolored",
     "MatchSpread `_colorful`; Colored `_coloredGem`; HitByBurst `_burstBasicGem` when `SuperwildsAffectAdjacent` is "
     "true"},
    {6, "Wild", "Wild, Colored",
     "MatchSpread `_colorful`; Colored `_coloredGem`; HitByBurst `_burstBasicGem` when `SuperwildsAffectAdjacent` is "
     "true"},
    {7, "BarrelMystery", "CantCover, Colorless, Container, BarrelMystery",
     "MatchSpread `_obstacleSpread`; SuperwildSpread `_superwildSpreadObstacle`; Damaged `_removeHit`; FullyMatched "
     "`_destroySelf`; MatchSize and BurstSize `_dontCountSize`; CanCover `_cantCover`; CanSpread `_noVinesOrLava`; "
     "Colored `_nonColoredGem`"},
    {8, "BarrelTreasure", "CantCover, Colorless, Container, BarrelTreasure",
     "MatchSpread `_obstacleSpread`; SuperwildSpread `_superwildSpreadObstacle`; Damaged `_removeHit`; FullyMatched "
     "`_destroySelf`; MatchSize and BurstSize `_dontCountSize`; CanCover `_cantCover`; CanSpread `_noVinesOrLava`; "
     "Colored `_nonColoredGem`"},
    {9, "Chest", "CantCover, Colorless, MatchAtBottom, Chest, Container",
     "MatchSpread `_noSpread`; HitByBurst `_burstImmunePass`; FullyMatched `_destroySelf`; AtBottom `_matchAtBottom`; "
     "MatchSize and BurstSize `_dontCountSize`; CanCover `_cantCover`; CanSpread `_noVinesOrLava`; CanHammer "
     "`_cantHammer`; Colored `_nonColoredGem`"},
    {10, "CrateTreasure", "CantCover, DontMoveDown, Colorless, CrateTreasure, Container",
     "MatchSpread `_obstacleSpread`; SuperwildSpread `_superwildSpreadObstacle`; Damaged `_removeHit`; SpaceBelow and "
     "DiagonalSpaceBelow `_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; CanCover `_cantCover`; "
     "CanSpread `_noVinesOrLava`; Colored `_nonColoredGem`"},
    {11, "Debris", "Treasure, Colorless, BigGem, Debris", "Spawned `_spawnDebris`"},
    {12, "Maker", "CantCover, Colorless, BlockBursts, Invincible, Container, Maker",
     "MatchSpread `_noSpread`; HitByBurst `_burstImmuneBlock`; Damaged none; FullyMatched none; SpaceBelow "
     "`_spaceBelowMaker`; DiagonalSpaceBelow `_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; CanCover "
     "`_cantCover`; CanSpread `_noVinesOrIceOrLava`; CanHammer `_cantHammer`; Colored `_nonColoredGem`; TurnElapsed "
     "`_turnMaker`"},
    {13, "MineCart", "Colorless, Container, BigGem, MineCart", "Spawned `_spawnMineCart`"},
    {14, "VaultOrdered", "CantCover, DontMoveDown, Colorless, Container, Vault",
     "Spawned `_spawnSetFirstColor`; MatchSpread `_colorfulObstacle`; HitByBurst `_superwildOnly`; Damaged "
     "`_nextColor`; SpaceBelow and DiagonalSpaceBelow `_spaceBelowFixed`; BurstSize `_dontCountSize`; CanCover "
     "`_cantCover`; CanSpread `_noVinesOrIce`; Colored `_coloredGem`"},
    {15, "VaultRandom", "CantCover, DontMoveDown, Colorless, Container, Vault",
     "Spawned `_spawnSetRandomColor`; MatchSpread `_colorfulObstacle`; HitByBurst `_superwildOnly`; Damaged "
     "`_randomColor`; SpaceBelow and DiagonalSpaceBelow `_spaceBelowFixed`; BurstSize `_dontCountSize`; CanCover "
     "`_cantCover`; CanSpread `_noVinesOrIce`; Colored `_coloredGem`"},
    {16, "VaultSemiRandom", "CantCover, DontMoveDown, Colorless, Container, Vault",
     "Spawned `_spawnSetFirstColor`; MatchSpread `_colorfulObstacle`; HitByBurst `_superwildOnly`; Damaged "
     "`_randomColor`; SpaceBelow and DiagonalSpaceBelow `_spaceBelowFixed`; BurstSize `_dontCountSize`; CanCover "
     "`_cantCover`; CanSpread `_noVinesOrIce`; Colored `_coloredGem`"},
    {17, "BarrelEmpty", "Obstacle, CantCover, Colorless, BarrelEmpty",
     "MatchSpread `_obstacleSpread`; SuperwildSpread `_superwildSpreadObstacle`; Damaged `_removeHit`; FullyMatched "
     "`_destroySelf`; MatchSize and BurstSize `_dontCountSize`; CanCover `_cantCover`; CanSpread `_noVinesOrLava`; "
     "Colored `_nonColoredGem`"},
    {18, "Boulder", "Obstacle, CantCover, Colorless, BlockBursts, Boulder",
     "MatchSpread `_obstacleSpread`; HitByBurst `_burstDamageBlock`; SuperwildSpread `_superwildSpreadObstacle`; "
     "Damaged `_removeHit`; FullyMatched `_destroySelf`; MatchSize and BurstSize `_dontCountSize`; CanCover "
     "`_cantCover`; CanSpread `_noVinesOrIceOrLava`; Colored `_nonColoredGem`"},
    {19, "Chain", "Obstacle, CantCover, DontMoveDown, Colorless, Chain",
     "MatchSpread `_transparentObstacle`; Damaged `_removeHit`; SpaceBelow and DiagonalSpaceBelow `_spaceBelowFixed`; "
     "MatchSize none; BurstSize `_dontCountSize`; CanCover `_cantCover`; CanSpread `_noVinesOrLava`"},
    {20, "Chomper", "Obstacle, DontMoveDown, Colorless, Invincible, Chomper",
     "MatchSpread `_noSpread`; HitByBurst `_burstImmunePass`; Damaged none; SpaceBelow and DiagonalSpaceBelow "
     "`_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; CanHammer `_cantHammer`; Colored `_nonColoredGem`; "
     "TurnElapsed `_chomp`"},
    {21, "ChomperStealth", "Obstacle, DontMoveDown, Colorless, Invincible, Chomper, Stealthy",
     "MatchSpread `_noSpread`; HitByBurst `_burstImmunePass`; Damaged none; SpaceBelow and DiagonalSpaceBelow "
     "`_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; CanHammer `_cantHammer`; Colored `_nonColoredGem`; "
     "TurnElapsed `_chomp`"},
    {22, "CrateEmpty", "Obstacle, CantCover, DontMoveDown, Colorless, CrateEmpty",
     "MatchSpread `_obstacleSpread`; SuperwildSpread `_superwildSpreadObstacle`; Damaged `_removeHit`; SpaceBelow and "
     "DiagonalSpaceBelow `_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; CanCover `_cantCover`; "
     "CanSpread `_noVinesOrLava`; Colored `_nonColoredGem`"},
    {23, "Grass", "Obstacle, DontMoveDown, Colorless, Grass",
     "MatchSpread `_noSpread`; HitByBurst `_burstImmunePass`; Damaged `_removeHit`; SpaceBelow and DiagonalSpaceBelow "
     "`_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; MatchInSquare `_inSquareDamageGrass`; Colored "
     "`_nonColoredGem`"},
    {24, "Ice", "Obstacle, CantCover, DontMoveDown, Colorless, Ice, Spreader",
     "MatchSpread `_transparentFragileObstacle`; SuperwildSpread `_superwildSpreadObstacle`; Damaged `_stopIce`; "
     "Chomped `_chompStopIce`; SpaceBelow and DiagonalSpaceBelow `_spaceBelowFixed`; MatchSize none; BurstSize "
     "`_dontCountSize`; CanCover `_cantCover`; CanSpread `_compareIce`; TurnElapsed `_turnSpreadIce`"},
    {25, "IceMaker", "Obstacle, CantCover, DontMoveDown, Colorless, BlockBursts, Invincible, IceMaker",
     "MatchSpread `_obstacleSpread`; HitByBurst `_burstDamageBlock`; SuperwildSpread `_superwildSpreadObstacle`; "
     "Damaged `_stopIceMaker`; Chomped `_chompStopIceMaker`; FullyMatched none; SpaceBelow and DiagonalSpaceBelow "
     "`_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; CanCover `_cantCover`; CanSpread "
     "`_noVinesOrIceOrLava`; CanHammer `_cantHammer`; Colored `_nonColoredGem`; TurnElapsed `_turnIceMaker`"},
    {26, "Lava", "Obstacle, CantCover, DontMoveDown, Colorless, Spreader, Lava",
     "Spawned `_spawnSetRandomLavaSkin`; MatchSpread `_obstacleSpread`; SuperwildSpread `_superwildSpreadObstacle`; "
     "Damaged `_stopLava`; Chomped `_chompStopLava`; SpaceBelow and DiagonalSpaceBelow `_spaceBelowFixed`; MatchSize "
     "none; BurstSize `_dontCountSize`; CanCover `_cantCover`; CanSpread `_compareLava`; Colored `_nonColoredGem`; "
     "TurnElapsed `_turnSpreadLava`"},
    {27, "LavaMaker", "Obstacle, CantCover, DontMoveDown, Colorless, BlockBursts, Invincible, LavaMaker",
     "MatchSpread `_obstacleSpread`; HitByBurst `_burstDamageBlock`; SuperwildSpread `_superwildSpreadObstacle`; "
     "Damaged `_stopLavaMaker`; Chomped `_chompStopLavaMaker`; FullyMatched none; SpaceBelow and DiagonalSpaceBelow "
     "`_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; CanCover `_cantCover`; CanSpread "
     "`_noVinesOrIceOrLava`; CanHammer `_cantHammer`; Colored `_nonColoredGem`; TurnElapsed `_turnLavaMaker`"},
    {28, "Lock", "Obstacle, DontMoveDown, Colorless, BlockBursts, Lock",
     "MatchSpread `_noSpread`; HitByBurst `_burstImmuneBlock`; Damaged `_removeHit`; Revealed `_revealedDamage`; "
     "SpaceBelow and DiagonalSpaceBelow `_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; Covered "
     "`_lockCovered`; CanSpread `_noVinesOrIce`; Colored `_nonColoredGem`"},
    {29, "MissingReel", "Obstacle, Colorless, MissingReel, Invincible",
     "CanSpinAway `_spinAwayBehaviorCant`; CanShoot `_shootBehaviorCant`"},
    {30, "MissingSquare", "Obstacle, CantCover, Colorless, Invincible, MissingSquare",
     "MatchSpread `_noSpread`; HitByBurst `_burstImmunePass`; SpaceBelow `_spaceBelowMissing`; DiagonalSpaceBelow "
     "`_spaceBelowFixed`; AtBottom `_skipBottom`; CanCover `_cantCover`; CanSpread `_noVinesOrIceOrLava`; CanHammer "
     "`_cantHammer`; Colored `_nonColoredGem`; FindOpenSquare `_openSquareBehaviorMissing`"},
    {31, "Steel", "Obstacle, CantCover, DontMoveDown, Colorless, BlockBursts, Invincible, Steel",
     "MatchSpread `_noSpread`; HitByBurst `_burstImmuneBlock`; Damaged none; FullyMatched none; SpaceBelow and "
     "DiagonalSpaceBelow `_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; CanCover `_cantCover`; "
     "CanSpread `_noVinesOrIceOrLava`; CanHammer `_cantHammer`; Colored `_nonColoredGem`"},
    {32, "Stone", "Obstacle, CantCover, DontMoveDown, Colorless, Stone, BlockBursts",
     "MatchSpread `_obstacleSpread`; HitByBurst `_burstDamageBlock`; SuperwildSpread `_superwildSpreadObstacle`; "
     "Damaged `_removeHit`; SpaceBelow and DiagonalSpaceBelow `_spaceBelowFixed`; MatchSize and BurstSize "
     "`_dontCountSize`; CanCover `_cantCover`; CanSpread `_noVinesOrIceOrLava`; Colored `_nonColoredGem`"},
    {33, "Vines", "Obstacle, CantCover, DontMoveDown, Colorless, Spreader, Vines",
     "MatchSpread `_transparentObstacle`; Damaged `_stopVines`; Chomped `_chompStopVines`; SpaceBelow and "
     "DiagonalSpaceBelow `_spaceBelowFixed`; MatchSize none; BurstSize `_dontCountSize`; CanCover `_cantCover`; "
     "CanSpread `_compareVines`; TurnElapsed `_turnSpreadVines`"},
    {34, "VineMaker", "Obstacle, CantCover, DontMoveDown, Colorless, BlockBursts, Invincible, VineMaker",
     "MatchSpread `_obstacleSpread`; HitByBurst `_burstDamageBlock`; SuperwildSpread `_superwildSpreadObstacle`; "
     "Damaged `_stopVineMaker`; Chomped `_chompStopVineMaker`; FullyMatched none; SpaceBelow and DiagonalSpaceBelow "
     "`_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; CanCover `_cantCover`; CanSpread "
     "`_noVinesOrIceOrLava`; CanHammer `_cantHammer`; Colored `_nonColoredGem`; TurnElapsed `_turnSpreadVines`"},
    {35, "Wall", "Obstacle, CantCover, DontMoveDown, Colorless, Wall",
     "MatchSpread `_noSpread`; SuperwildSpread `_superwildSpreadObstacle`; Damaged `_removeHit`; FullyMatched "
     "`_destroyWalls`; SpaceBelow and DiagonalSpaceBelow `_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; "
     "CanCover `_cantCover`; CanSpread `_noVinesOrIceOrLava`; Colored `_nonColoredGem`; LevelStart `_startWall`"},
    {36, "Artifact", "Treasure, Colorless, Automatch, BigGem, Artifact",
     "Damaged none; Revealed `_revealedMatch`; SpaceBelow and DiagonalSpaceBelow none; MatchSize none; BurstSize "
     "`_dontCountSize`; CanCover none; CanHammer none; Colored `_nonColoredGem`"},
    {37, "Chalice", "Treasure, Colorless, Automatch, Chalice",
     "Damaged none; Revealed `_revealedMatch`; SpaceBelow and DiagonalSpaceBelow none; MatchSize none; BurstSize "
     "`_dontCountSize`; CanCover none; CanHammer none; Colored `_nonColoredGem`"},
    {38, "Charm", "Treasure, Colorless, Automatch, Charm",
     "Damaged none; Revealed `_revealedMatch`; SpaceBelow and DiagonalSpaceBelow none; MatchSize none; BurstSize "
     "`_dontCountSize`; CanCover none; CanHammer none; Colored `_nonColoredGem`"},
    {39, "Crown", "Treasure, Colorless, Automatch, Crown",
     "Damaged none; Revealed `_revealedMatch`; SpaceBelow and DiagonalSpaceBelow none; MatchSize none; BurstSize "
     "`_dontCountSize`; CanCover none; CanHammer none; Colored `_nonColoredGem`"},
    {40, "Diamond", "Treasure, Colorless, Diamond, Automatch",
     "Damaged none; Revealed `_revealedMatch`; SpaceBelow and DiagonalSpaceBelow none; MatchSize none; BurstSize "
     "`_dontCountSize`; CanCover none; CanHammer none; Colored `_nonColoredGem`"},
    {41, "FrogMaker", "DontMoveDown, Colorless, FrogMaker",
     "MatchSpread `_noSpread`; HitByBurst `_burstImmunePass`; Damaged none; FullyMatched none; SpaceBelow and "
     "DiagonalSpaceBelow `_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; CanHammer `_cantHammer`; "
     "CanSpinAway none; CanShoot none; TurnElapsed `_makeFrogs`; LinkedGemDestroyed `_resetTimer`; LevelStart "
     "`_startFrogs`"},
    {42, "GoldenFrog", "Treasure, CantCover, Colorless, GoldenFrog",
     "MatchSpread `_transparentObstacle`; HitByBurst `_burstParentBased`; SuperwildSpread none; Damaged `_removeHit`; "
     "Chomped `_chompRunLink`; SpaceBelow and DiagonalSpaceBelow none; MatchSize none; BurstSize `_dontCountSize`; "
     "CanCover `_cantCover`; CanSpread `_noVinesCheckBelowNoLava`; TurnElapsed `_turnHop`"},
    {43, "Ring", "Treasure, Colorless, Ring, Automatch",
     "SuperwildSpread none; Damaged none; FullyMatched `_destroyAndPass`; SpaceBelow and DiagonalSpaceBelow none; "
     "MatchSize none; BurstSize `_dontCountSize`; CanCover none; CanSpread `_noVinesCheckBelowNoLava`; CanHammer none; "
     "Colored `_coloredGem`"},
    {44, "Ruby", "Treasure, Colorless, Automatch, Ruby",
     "Damaged none; Revealed `_revealedMatch`; SpaceBelow and DiagonalSpaceBelow none; MatchSize none; BurstSize "
     "`_dontCountSize`; CanCover none; CanHammer none; Colored `_nonColoredGem`"},
    {45, "Tile", "Treasure, DontMoveDown, Colorless, Spreader, Tile",
     "MatchSpread `_noSpread`; HitByBurst `_burstImmunePass`; Damaged none; SpreadFromMatch `_spreadTiles`; SpaceBelow "
     "and DiagonalSpaceBelow `_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; Colored `_nonColoredGem`"},
    {46, "Totem", "Treasure, Colorless, Totem, BigGem", "Spawned `_spawnTotems`"},
    {47, "ABurst", "Colorless, ABurst, Burst, Tappable",
     "HitByBurst `_burstFireBurst`; Damaged `_aBurstAffect`; CanSpread `_noVinesOrLava`; CanHammer `_cantHammer`; "
     "Colored `_nonColoredGem`"},
    {48, "HBurst", "Colorless, HBurst, Burst, Tappable",
     "HitByBurst `_burstFireBurst`; Damaged `_hBurstAffect`; CanSpread `_noVinesOrLava`; CanHammer `_cantHammer`; "
     "Colored `_nonColoredGem`"},
    {49, "VBurst", "Colorless, VBurst, Burst, Tappable",
     "HitByBurst `_burstFireBurst`; Damaged `_vBurstAffect`; CanSpread `_noVinesOrLava`; CanHammer `_cantHammer`; "
     "Colored `_nonColoredGem`"},
    {50, "BlueSuperwild", "Colorless, Tappable, Superwild, SuperwildBlue",
     "HitByBurst `_burstFireBurst`; Damaged `_superwildAffect`; CanSpread `_noVinesOrLava`; CanHammer `_cantHammer`; "
     "Colored `_nonColoredGem`"},
    {51, "GreenSuperwild", "Colorless, Tappable, Superwild, SuperwildGreen",
     "HitByBurst `_burstFireBurst`; Damaged `_superwildAffect`; CanSpread `_noVinesOrLava`; CanHammer `_cantHammer`; "
     "Colored `_nonColoredGem`"},
    {52, "PurpleSuperwild", "Colorless, Tappable, Superwild, SuperwildPurple",
     "HitByBurst `_burstFireBurst`; Damaged `_superwildAffect`; CanSpread `_noVinesOrLava`; CanHammer `_cantHammer`; "
     "Colored `_nonColoredGem`"},
    {53, "RedSuperwild", "Colorless, Tappable, Superwild, SuperwildRed",
     "HitByBurst `_burstFireBurst`; Damaged `_superwildAffect`; CanSpread `_noVinesOrLava`; CanHammer `_cantHammer`; "
     "Colored `_nonColoredGem`"},
    {54, "YellowSuperwild", "Colorless, Tappable, Superwild, SuperwildYellow",
     "HitByBurst `_burstFireBurst`; Damaged `_superwildAffect`; CanSpread `_noVinesOrLava`; CanHammer `_cantHammer`; "
     "Colored `_nonColoredGem`"},
    {55, "OrangeSuperwild", "Colorless, Tappable, Superwild, SuperwildOrange",
     "HitByBurst `_burstFireBurst`; Damaged `_superwildAffect`; CanSpread `_noVinesOrLava`; CanHammer `_cantHammer`; "
     "Colored `_nonColoredGem`"},
    {56, "AnyBasicGem", "BasicGem, Wild, Colored", "Colored `_coloredGem`"},
    {57, "TutorialShaded", "Colorless, Tutorial, Shaded",
     "HitByBurst none; Damaged none; FullyMatched none; Revealed none; SpaceBelow and DiagonalSpaceBelow none; "
     "MatchSize and BurstSize none; CanCover none; CanHammer none; CanSpinAway none; CanShoot none"},
    {58, "TutorialHighlighted", "Colorless, Tutorial, Highlighted",
     "HitByBurst none; Damaged none; FullyMatched none; Revealed none; SpaceBelow and DiagonalSpaceBelow none; "
     "MatchSize and BurstSize none; CanCover none; CanHammer none; CanSpinAway none; CanShoot none"},
    {59, "TutorialPointout", "Colorless, Tutorial, Pointout",
     "HitByBurst none; Damaged none; FullyMatched none; Revealed none; SpaceBelow and DiagonalSpaceBelow none; "
     "MatchSize and BurstSize none; CanCover none; CanHammer none; CanSpinAway none; CanShoot none"},
    {60, "TutorialVBurst", "Colorless, VBurst, Burst, Tappable, Tutorial",
     "HitByBurst `_burstFireBurst`; Damaged `_vBurstAffect`; CanSpread `_noVinesOrLava`; CanHammer `_cantHammer`; "
     "Colored `_nonColoredGem`"},
};

const CatalogueRow kInternalRows[] = {
    {0, "TotemTopLeft", "Treasure, Colorless, Automatch, BigGem, Totem",
     "Damaged none; FullyMatched `_destroySelf`; Revealed `_revealedMatch`; SpaceBelow and DiagonalSpaceBelow none; "
     "MatchSize none; BurstSize `_dontCountSize`; MatchInSquare `_inSquareCheckForGrass`; CanCover none; CanHammer "
     "none; Colored `_nonColoredGem`"},
    {1, "TotemRemainder", "Colorless, Automatch, BigGem", "as `TotemTopLeft`"},
    {2, "DebrisTopLeft", "CantCover, DontMoveDown, Colorless, Container, BigGem, Debris",
     "MatchSpread `_obstacleSpread`; HitByBurst `_burstDamageOnceBlock`; SuperwildSpread "
     "`_superwildSpreadObstacleOnce`; Damaged `_removeHitOnce`; SpaceBelow and DiagonalSpaceBelow `_spaceBelowFixed`; "
     "MatchSize and BurstSize `_dontCountSize`; CanCover `_cantCover`; CanSpread `_noVinesOrIceOrLava`; Colored "
     "`_nonColoredGem`; TurnElapsed `_clearHitOnce`"},
    {3, "DebrisRemainder", "CantCover, DontMoveDown, Colorless, Container, BigGem",
     "MatchSpread `_obstacleSpread`; HitByBurst `_burstReferToMaster`; SuperwildSpread "
     "`_superwildSpreadReferToMaster`; Damaged `_damageReferToMaster`; SpaceBelow and DiagonalSpaceBelow "
     "`_spaceBelowFixed`; MatchSize and BurstSize `_dontCountSize`; CanCover `_cantCover`; CanSpread "
     "`_noVinesOrIceOrLava`; Colored `_nonColoredGem`"},
    {4, "MineCartTopLeft", "CantCover, DontMoveDown, Colorless, Container, BigGem, MineCart",
     "as `DebrisTopLeft`, except HitByBurst `_burstDamageOncePass` and Damaged `_makeRubies`"},
    {5, "MineCartRemainder", "CantCover, DontMoveDown, Colorless, Container, BigGem", "as `DebrisRemainder`"},
};

std::map<std::string, const KoBehavior*> FieldsByName(const KoDefinitionTableGems::SharedBehaviors& b) {
    return {
        {"_burstDamagePass", b._burstDamagePass},
        {"_burstImmunePass", b._burstImmunePass},
        {"_burstDamageBlock", b._burstDamageBlock},
        {"_burstImmuneBlock", b._burstImmuneBlock},
        {"_burstParentBased", b._burstParentBased},
        {"_burstFireBurst", b._burstFireBurst},
        {"_burstBasicGem", b._burstBasicGem},
        {"_superwildOnly", b._superwildOnly},
        {"_burstReferToMaster", b._burstReferToMaster},
        {"_burstDamageOnceBlock", b._burstDamageOnceBlock},
        {"_burstDamageOncePass", b._burstDamageOncePass},
        {"_superwildSpreadObstacle", b._superwildSpreadObstacle},
        {"_superwildSpreadImmune", b._superwildSpreadImmune},
        {"_superwildSpreadObstacleOnce", b._superwildSpreadObstacleOnce},
        {"_superwildSpreadReferToMaster", b._superwildSpreadReferToMaster},
        {"_removeHitOnce", b._removeHitOnce},
        {"_damageReferToMaster", b._damageReferToMaster},
        {"_removeHit", b._removeHit},
        {"_nextColor", b._nextColor},
        {"_randomColor", b._randomColor},
        {"_fullyMatch", b._fullyMatch},
        {"_superwildAffect", b._superwildAffect},
        {"_hBurstAffect", b._hBurstAffect},
        {"_vBurstAffect", b._vBurstAffect},
        {"_aBurstAffect", b._aBurstAffect},
        {"_wideABurst", b._wideABurst},
        {"_wideVBurst", b._wideVBurst},
        {"_wideHBurst", b._wideHBurst},
        {"_plusBurst", b._plusBurst},
        {"_widePlusBurst", b._widePlusBurst},
        {"_wholeBoardBurst", b._wholeBoardBurst},
        {"_spreadBursts", b._spreadBursts},
        {"_makeRubies", b._makeRubies},
        {"_stopIce", b._stopIce},
        {"_stopVines", b._stopVines},
        {"_stopIceMaker", b._stopIceMaker},
        {"_stopVineMaker", b._stopVineMaker},
        {"_stopLava", b._stopLava},
        {"_stopLavaMaker", b._stopLavaMaker},
        {"_chompRunLink", b._chompRunLink},
        {"_chompStopIce", b._chompStopIce},
        {"_chompStopLava", b._chompStopLava},
        {"_chompStopVines", b._chompStopVines},
        {"_chompStopLavaMaker", b._chompStopLavaMaker},
        {"_chompStopIceMaker", b._chompStopIceMaker},
        {"_chompStopVineMaker", b._chompStopVineMaker},
        {"_transparentObstacle", b._transparentObstacle},
        {"_transparentFragileObstacle", b._transparentFragileObstacle},
        {"_colorful", b._colorful},
        {"_colorfulObstacle", b._colorfulObstacle},
        {"_obstacleSpread", b._obstacleSpread},
        {"_noSpread", b._noSpread},
        {"_destroySelf", b._destroySelf},
        {"_destroyAndPass", b._destroyAndPass},
        {"_destroyAndSquare", b._destroyAndSquare},
        {"_destroyWalls", b._destroyWalls},
        {"_spreadTiles", b._spreadTiles},
        {"_revealedMatch", b._revealedMatch},
        {"_revealedDoNothing", b._revealedDoNothing},
        {"_revealedDamage", b._revealedDamage},
        {"_spaceBelowDrop", b._spaceBelowDrop},
        {"_spaceBelowFixed", b._spaceBelowFixed},
        {"_spaceBelowMissing", b._spaceBelowMissing},
        {"_spaceBelowMaker", b._spaceBelowMaker},
        {"_countSize", b._countSize},
        {"_dontCountSize", b._dontCountSize},
        {"_canCover", b._canCover},
        {"_cantCover", b._cantCover},
        {"_defaultCovered", b._defaultCovered},
        {"_lockCovered", b._lockCovered},
        {"_canHammer", b._canHammer},
        {"_cantHammer", b._cantHammer},
        {"_matchAtBottom", b._matchAtBottom},
        {"_skipBottom", b._skipBottom},
        {"_coloredGem", b._coloredGem},
        {"_nonColoredGem", b._nonColoredGem},
        {"_shootBehaviorCan", b._shootBehaviorCan},
        {"_shootBehaviorCant", b._shootBehaviorCant},
        {"_spinAwayBehaviorCan", b._spinAwayBehaviorCan},
        {"_spinAwayBehaviorCant", b._spinAwayBehaviorCant},
        {"_openSquareBehaviorMissing", b._openSquareBehaviorMissing},
        {"_inSquareDamageGrass", b._inSquareDamageGrass},
        {"_inSquareCheckForGrass", b._inSquareCheckForGrass},
        {"_spawnTotems", b._spawnTotems},
        {"_spawnDebris", b._spawnDebris},
        {"_spawnMineCart", b._spawnMineCart},
        {"_spawnSetFirstColor", b._spawnSetFirstColor},
        {"_spawnSetRandomColor", b._spawnSetRandomColor},
        {"_spawnSetRandomLavaSkin", b._spawnSetRandomLavaSkin},
        {"_turnDoNothing", b._turnDoNothing},
        {"_turnSpreadIce", b._turnSpreadIce},
        {"_turnSpreadVines", b._turnSpreadVines},
        {"_turnSpreadLava", b._turnSpreadLava},
        {"_turnIceMaker", b._turnIceMaker},
        {"_turnLavaMaker", b._turnLavaMaker},
        {"_turnHop", b._turnHop},
        {"_turnMaker", b._turnMaker},
        {"_makeFrogs", b._makeFrogs},
        {"_chomp", b._chomp},
        {"_clearHitOnce", b._clearHitOnce},
        {"_noVinesOrLava", b._noVinesOrLava},
        {"_noVinesCheckBelowNoLava", b._noVinesCheckBelowNoLava},
        {"_noVinesOrIce", b._noVinesOrIce},
        {"_noVinesOrIceOrLava", b._noVinesOrIceOrLava},
        {"_compareLava", b._compareLava},
        {"_compareIce", b._compareIce},
        {"_compareVines", b._compareVines},
        {"_startFrogs", b._startFrogs},
        {"_startWall", b._startWall},
        {"_resetTimer", b._resetTimer},
    };
}

// The 26 slots of a piece, in declaration order.
std::vector<std::pair<std::string, const KoBehavior*>> SlotsOf(const KoGemPiece& p) {
    return {
        {"Spawned", p.SpawnedBehavior},
        {"MatchSpread", p.MatchSpreadBehavior},
        {"HitByBurst", p.HitByBurstBehavior},
        {"SuperwildSpread", p.SuperwildSpreadBehavior},
        {"Damaged", p.DamagedBehavior},
        {"Chomped", p.ChompedBehavior},
        {"FullyMatched", p.FullyMatchedBehavior},
        {"SpreadFromMatch", p.SpreadFromMatchBehavior},
        {"Revealed", p.RevealedBehavior},
        {"SpaceBelow", p.SpaceBelowBehavior},
        {"DiagonalSpaceBelow", p.DiagonalSpaceBelowBehavior},
        {"AtBottom", p.AtBottomBehavior},
        {"MatchSize", p.MatchSizeBehavior},
        {"BurstSize", p.BurstSizeBehavior},
        {"MatchInSquare", p.MatchInSquareBehavior},
        {"CanCover", p.CanCoverBehavior},
        {"Covered", p.CoveredBehavior},
        {"CanSpread", p.CanSpreadBehavior},
        {"CanHammer", p.CanHammerBehavior},
        {"Colored", p.ColoredBehavior},
        {"CanSpinAway", p.CanSpinAwayBehavior},
        {"CanShoot", p.CanShootBehavior},
        {"FindOpenSquare", p.FindOpenSquareBehavior},
        {"TurnElapsed", p.TurnElapsedBehavior},
        {"LinkedGemDestroyed", p.LinkedGemDestroyedBehavior},
        {"LevelStart", p.LevelStartBehavior},
    };
}

const KoDefinitionTableGems& Table() { return KoDefinitionTableGems::Instance(); }

TagSet ParseTags(const std::string& text) {
    TagSet tags;
    std::regex word(R"(\w+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it) {
        auto tag = VoEnumParse<Tag>(it->str());
        EXPECT_TRUE(tag.has_value()) << it->str();
        if (tag) tags.Add(*tag);
    }
    return tags;
}

using SlotMap = std::map<std::string, std::string>;  // slot -> field name, "" for empty

SlotMap Defaults(bool internal) {
    SlotMap slots;
    for (const auto& [name, behavior] : SlotsOf(KoGemPiece())) slots[name] = "";
    slots["Damaged"] = "_fullyMatch";
    slots["FullyMatched"] = "_destroyAndSquare";
    slots["SpaceBelow"] = slots["DiagonalSpaceBelow"] = "_spaceBelowDrop";
    slots["MatchSize"] = slots["BurstSize"] = "_countSize";
    slots["CanCover"] = "_canCover";
    slots["CanHammer"] = "_canHammer";
    slots["Revealed"] = "_revealedDoNothing";
    slots["HitByBurst"] = "_burstDamagePass";
    slots["CanSpinAway"] = "_spinAwayBehaviorCan";
    slots["CanShoot"] = "_shootBehaviorCan";
    slots["TurnElapsed"] = "_turnDoNothing";
    slots["SuperwildSpread"] = internal ? "_superwildSpreadObstacle" : "_superwildSpreadImmune";
    slots["Covered"] = "_defaultCovered";
    return slots;
}

// Applies "Slot `_field`; Slot and Slot none; ..." to the slots; a part
// ending in "when ..." applies only when the condition flag is set.
void ApplySlots(const std::string& text, bool condition, SlotMap& slots) {
    std::regex part(R"((\w+)(?: and (\w+))? (none|`(_\w+)`)( when)?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), part); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[5].matched && !condition) continue;
        const std::string value = m[3] == "none" ? "" : m[4].str();
        for (int group : {1, 2}) {
            if (!m[group].matched) continue;
            ASSERT_TRUE(slots.count(m[group].str())) << m[group].str();
            slots[m[group].str()] = value;
        }
    }
}

SlotMap Expected(const CatalogueRow& row, const CatalogueRow* rows, std::size_t count, bool internal, bool condition) {
    SlotMap slots = Defaults(internal);
    std::string text = row.Slots;
    std::smatch as;
    if (std::regex_search(text, as, std::regex(R"(^as `(\w+)`)"))) {
        for (std::size_t i = 0; i < count; ++i) {
            if (as[1] == rows[i].Name) ApplySlots(rows[i].Slots, condition, slots);
        }
        text = as.suffix();
    }
    ApplySlots(text, condition, slots);
    return slots;
}

void ExpectPiece(const KoGemPiece& piece, const CatalogueRow& row, const SlotMap& expected) {
    const auto fields = FieldsByName(Table().Behaviors());
    EXPECT_EQ(piece.GetAllTags(), ParseTags(row.Tags)) << row.Name;
    EXPECT_EQ(piece.DebugIdentifier, row.Name);
    for (const auto& [slot, behavior] : SlotsOf(piece)) {
        const std::string& field = expected.at(slot);
        const KoBehavior* want = field.empty() ? nullptr : fields.at(field);
        EXPECT_EQ(behavior, want) << row.Name << " slot " << slot << " expected " << (field.empty() ? "none" : field);
    }
}

TEST(KoDefinitionTableGemsTest, EveryPrototypeHasItsTagsAndSharedSlots) {
    constexpr std::size_t count = std::size(kPrototypeRows);
    ASSERT_EQ(count, 61u);
    for (bool adjacent : {false, true}) {
        KoGemArena arena;
        for (const CatalogueRow& row : kPrototypeRows) {
            SCOPED_TRACE(std::string(row.Name) + (adjacent ? " with superwilds affecting adjacent" : ""));
            KoGemPiece* piece = Table().MakeGem(static_cast<Prototype>(row.Value), arena, adjacent);
            ExpectPiece(*piece, row, Expected(row, kPrototypeRows, count, false, adjacent));
            // Made afresh each time; the slots stay the table's objects.
            KoGemPiece* again = Table().MakeGem(static_cast<Prototype>(row.Value), arena, adjacent);
            EXPECT_NE(again, piece);
            EXPECT_EQ(again->DamagedBehavior, piece->DamagedBehavior);
            EXPECT_EQ(again->ExtraHits, 0);
            EXPECT_EQ(again->TimeUntilAction, 0);
        }
    }
}

TEST(KoDefinitionTableGemsTest, EveryBigObjectPartHasItsTagsAndSharedSlots) {
    constexpr std::size_t count = std::size(kInternalRows);
    ASSERT_EQ(count, 6u);
    KoGemArena arena;
    for (const CatalogueRow& row : kInternalRows) {
        SCOPED_TRACE(row.Name);
        KoGemPiece* piece = Table().MakeGem(static_cast<InternalPrototype>(row.Value), arena);
        ExpectPiece(*piece, row, Expected(row, kInternalRows, count, true, false));
    }
}

TEST(KoDefinitionTableGemsTest, ValuesOutsideTheEnumKeepTheDefaults) {
    KoGemArena arena;
    const auto fields = FieldsByName(Table().Behaviors());
    const CatalogueRow plain{99, "99", "BasicGem, Colorless", ""};
    ExpectPiece(*Table().MakeGem(static_cast<Prototype>(99), arena, true), plain, Defaults(false));
    const CatalogueRow negative{-1, "-1", "BasicGem, Colorless", ""};
    ExpectPiece(*Table().MakeGem(static_cast<Prototype>(-1), arena, false), negative, Defaults(false));
    const CatalogueRow part{6, "6", "BasicGem, Colorless", ""};
    ExpectPiece(*Table().MakeGem(static_cast<InternalPrototype>(6), arena), part, Defaults(true));
}

TEST(KoDefinitionTableGemsTest, EveryFieldIsItsOwnObjectWithItsClass) {
    const auto fields = FieldsByName(Table().Behaviors());
    ASSERT_EQ(fields.size(), 110u);
    std::set<const KoBehavior*> distinct;
    for (const auto& [name, behavior] : fields) {
        ASSERT_NE(behavior, nullptr) << name;
        EXPECT_TRUE(distinct.insert(behavior).second) << name << " shares an object";
    }
    const auto& b = Table().Behaviors();
    EXPECT_EQ(b._burstDamagePass->Id(), KoBehaviorId::HitByBurstBehaviorMatchAndPass);
    EXPECT_EQ(b._makeRubies->Id(), KoBehaviorId::DamagedBehaviorSpawnGem);
    EXPECT_EQ(b._destroyWalls->Id(), KoBehaviorId::FullyMatchedBehaviorUpdateNeighborTags);
    EXPECT_EQ(b._noVinesOrIceOrLava->Id(), KoBehaviorId::CanSpreadBehaviorMultiple);
    EXPECT_EQ(b._resetTimer->Id(), KoBehaviorId::LinkedGemDestroyedBehaviorResetTimer);
}

TEST(KoDefinitionTableGemsTest, ChainsAreBuiltLinkByLink) {
    const auto& b = Table().Behaviors();
    struct DamageChain {
        const IKoDamagedBehavior* Head;
        Tag First, Second;
        KoBehaviorId Last;
        bool Stun;
    };
    for (const DamageChain& c :
         {DamageChain{b._stopIce, Tag::Ice, Tag::IceMaker, KoBehaviorId::DamagedBehaviorRemoveHit, false},
          DamageChain{b._stopVines, Tag::Vines, Tag::VineMaker, KoBehaviorId::DamagedBehaviorRemoveHit, false},
          DamageChain{b._stopLava, Tag::Lava, Tag::LavaMaker, KoBehaviorId::DamagedBehaviorRemoveHit, false},
          DamageChain{b._stopIceMaker, Tag::Ice, Tag::IceMaker, KoBehaviorId::DamagedBehaviorInfiniteHits, true},
          DamageChain{b._stopVineMaker, Tag::Vines, Tag::VineMaker, KoBehaviorId::DamagedBehaviorInfiniteHits, true},
          DamageChain{b._stopLavaMaker, Tag::Lava, Tag::LavaMaker, KoBehaviorId::DamagedBehaviorInfiniteHits, true}}) {
        const auto& head = static_cast<const KoDamagedBehaviorStopSpread&>(*c.Head);
        ASSERT_EQ(head.Id(), KoBehaviorId::DamagedBehaviorStopSpread);
        EXPECT_EQ(head.SpreaderTag(), c.First);
        EXPECT_EQ(head.AddStunResults(), c.Stun);
        ASSERT_EQ(head.NextBehaviorToRun()->Id(), KoBehaviorId::DamagedBehaviorStopSpread);
        const auto& second = static_cast<const KoDamagedBehaviorStopSpread&>(*head.NextBehaviorToRun());
        EXPECT_EQ(second.SpreaderTag(), c.Second);
        EXPECT_EQ(second.AddStunResults(), c.Stun);
        EXPECT_EQ(second.NextBehaviorToRun()->Id(), c.Last);
        EXPECT_NE(second.NextBehaviorToRun(), b._removeHit);
    }
    struct ChompChain {
        const IKoChompedBehavior* Head;
        Tag First;
        bool HasSecond;
        bool Stun;
    };
    for (const ChompChain& c :
         {ChompChain{b._chompStopIce, Tag::Ice, true, false}, ChompChain{b._chompStopVines, Tag::Vines, true, false},
          ChompChain{b._chompStopLava, Tag::Lava, false, false}, ChompChain{b._chompStopIceMaker, Tag::Ice, true, true},
          ChompChain{b._chompStopVineMaker, Tag::Vines, true, true},
          ChompChain{b._chompStopLavaMaker, Tag::Lava, true, true}}) {
        const auto& head = static_cast<const KoChompedBehaviorStopSpread&>(*c.Head);
        EXPECT_EQ(head.SpreaderTag(), c.First);
        EXPECT_EQ(head.AddStunResults(), c.Stun);
        EXPECT_EQ(head.NextBehaviorToRun() != nullptr, c.HasSecond);
        if (head.NextBehaviorToRun() != nullptr) {
            const auto& second = static_cast<const KoChompedBehaviorStopSpread&>(*head.NextBehaviorToRun());
            EXPECT_EQ(second.NextBehaviorToRun(), nullptr);
            EXPECT_EQ(second.AddStunResults(), c.Stun);
        }
    }
    const auto& rubies = static_cast<const KoDamagedBehaviorSpawnGem&>(*b._makeRubies);
    EXPECT_EQ(rubies.GemToSpawn(), Prototype::Ruby);
    EXPECT_EQ(rubies.NextBehavior()->Id(), KoBehaviorId::DamagedBehaviorRemoveHitOnce);
    EXPECT_NE(rubies.NextBehavior(), b._removeHitOnce);
    const auto& walls = static_cast<const KoFullyMatchedBehaviorUpdateNeighborTags&>(*b._destroyWalls);
    EXPECT_EQ(walls.NextBehavior().Id(), KoBehaviorId::FullyMatchedBehaviorDestroySelfAndSquare);
    EXPECT_NE(&walls.NextBehavior(), b._destroyAndSquare);
    const auto& totems = static_cast<const KoSpawnBehaviorPlaceBigObjectPieces&>(*b._spawnTotems);
    EXPECT_EQ(totems.TopLeft(), InternalPrototype::TotemTopLeft);
    EXPECT_EQ(totems.Remainder(), InternalPrototype::TotemRemainder);
    const auto& spread = static_cast<const KoCanSpreadBehaviorMultiple&>(*b._compareVines);
    ASSERT_EQ(spread.Behaviors().size(), 3u);
    EXPECT_EQ(spread.Behaviors()[1]->Id(), KoBehaviorId::CanSpreadBehaviorCompareVines);
    EXPECT_TRUE(static_cast<const KoHitByBurstBehaviorDamageIfUnique&>(*b._burstDamageOnceBlock).StopSpreading());
    EXPECT_FALSE(static_cast<const KoHitByBurstBehaviorDamageIfUnique&>(*b._burstDamageOncePass).StopSpreading());
}

TEST(KoDefinitionTableGemsTest, FactoryCarriesTheConfigFlag) {
    KoGemArena arena;
    const auto& b = Table().Behaviors();
    EXPECT_EQ(KoDefinitionTableGems::Factory(true).MakeGem(Prototype::RedNormal, arena)->HitByBurstBehavior,
              b._burstBasicGem);
    EXPECT_EQ(KoDefinitionTableGems::Factory(false).MakeGem(Prototype::RedNormal, arena)->HitByBurstBehavior,
              b._burstDamagePass);
}

KoGemPiece* Powerup(KoGemArena& arena, Prototype prototype) { return Table().MakeGem(prototype, arena, false); }

TEST(KoDefinitionTableGemsTest, CombinedPowerupDecision) {
    const auto& b = Table().Behaviors();
    struct Case {
        const char* Name;
        std::vector<Prototype> Components;
        const char* Tags;
        const IKoDamagedBehavior* Damaged;
        const IKoFullyMatchedBehavior* FullyMatched;
    };
    const Case cases[] = {
        {"two superwilds, the later colour",
         {Prototype::RedSuperwild, Prototype::BlueSuperwild},
         "Colorless, Tappable, CombinedBurst, Superwild, SuperwildBlue",
         b._wholeBoardBurst,
         b._destroyAndSquare},
        {"superwild and rocket",
         {Prototype::HBurst, Prototype::GreenSuperwild},
         "Colorless, Tappable, CombinedBurst, Superwild, SuperwildGreen, HBurst, Burst",
         b._spreadBursts,
         b._destroySelf},
        {"superwild and every burst",
         {Prototype::OrangeSuperwild, Prototype::ABurst, Prototype::VBurst},
         "Colorless, Tappable, CombinedBurst, Superwild, SuperwildOrange, ABurst, VBurst, Burst",
         b._spreadBursts,
         b._destroySelf},
        {"three bursts",
         {Prototype::ABurst, Prototype::HBurst, Prototype::HBurst},
         "Colorless, Tappable, CombinedBurst, HBurst, ABurst, VBurst, Burst",
         b._widePlusBurst,
         b._destroyAndSquare},
        {"H and V",
         {Prototype::HBurst, Prototype::VBurst},
         "Colorless, Tappable, CombinedBurst, HBurst, VBurst, Burst",
         b._plusBurst,
         b._destroyAndSquare},
        {"two H",
         {Prototype::HBurst, Prototype::HBurst},
         "Colorless, Tappable, CombinedBurst, HBurst, VBurst, Burst",
         b._plusBurst,
         b._destroyAndSquare},
        {"area and H",
         {Prototype::ABurst, Prototype::HBurst},
         "Colorless, Tappable, CombinedBurst, HBurst, ABurst, Burst",
         b._wideHBurst,
         b._destroyAndSquare},
        {"area and V",
         {Prototype::VBurst, Prototype::ABurst},
         "Colorless, Tappable, CombinedBurst, VBurst, ABurst, Burst",
         b._wideVBurst,
         b._destroyAndSquare},
        {"two areas",
         {Prototype::ABurst, Prototype::ABurst},
         "Colorless, Tappable, CombinedBurst, ABurst, Burst",
         b._wideABurst,
         b._destroyAndSquare},
        {"a single area",
         {Prototype::ABurst},
         "Colorless, Tappable, CombinedBurst",
         b._fullyMatch,
         b._destroyAndSquare},
        {"a lone superwild",
         {Prototype::PurpleSuperwild},
         "Colorless, Tappable, CombinedBurst",
         b._fullyMatch,
         b._destroyAndSquare},
        {"nothing", {}, "Colorless, Tappable, CombinedBurst", b._fullyMatch, b._destroyAndSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        KoGemArena arena;
        std::vector<const KoGemPiece*> components;
        for (Prototype prototype : c.Components) components.push_back(Powerup(arena, prototype));
        const TagSet before = components.empty() ? TagSet{} : components.front()->GetAllTags();
        KoGemPiece* combined = Table().MakeCombinedGem(components, arena);
        EXPECT_EQ(combined->GetAllTags(), ParseTags(c.Tags));
        EXPECT_EQ(combined->DamagedBehavior, c.Damaged);
        EXPECT_EQ(combined->FullyMatchedBehavior, c.FullyMatched);
        EXPECT_EQ(combined->DebugIdentifier, "MixedBurst");
        EXPECT_EQ(combined->BurstSizeBehavior, nullptr);
        EXPECT_EQ(combined->TurnElapsedBehavior, nullptr);
        EXPECT_EQ(combined->AtBottomBehavior, nullptr);
        EXPECT_EQ(combined->CanHammerBehavior, b._cantHammer);
        EXPECT_EQ(combined->SuperwildSpreadBehavior, b._superwildSpreadObstacle);
        EXPECT_EQ(combined->ColoredBehavior, b._nonColoredGem);
        if (!components.empty()) {
            EXPECT_EQ(components.front()->GetAllTags(), before);
        }
    }
}

// Eight threads race on the first Instance call; exits 0 when every one got
// the same complete table.
int RaceOnFirstUse() {
    std::vector<const KoDefinitionTableGems*> seen(8, nullptr);
    std::vector<const IKoDamagedBehavior*> slots(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < 8; ++i) {
        threads.emplace_back([i, &seen, &slots] {
            const KoDefinitionTableGems& table = KoDefinitionTableGems::Instance();
            seen[i] = &table;
            KoGemArena arena;
            slots[i] = table.MakeGem(Prototype::IceMaker, arena, false)->DamagedBehavior;
        });
    }
    for (std::thread& thread : threads) thread.join();
    const KoDefinitionTableGems& table = KoDefinitionTableGems::Instance();
    for (std::size_t i = 0; i < 8; ++i) {
        if (seen[i] != &table || slots[i] != table.Behaviors()._stopIceMaker) return 1;
    }
    return 0;
}

TEST(KoDefinitionTableGemsDeathTest, InstanceIsMadeOnceUnderConcurrentFirstUse) {
    // The threadsafe style runs the body in a freshly started process, so
    // the table there really is made by the racing threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RaceOnFirstUse()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
