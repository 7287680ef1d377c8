#pragma once
// Every family of effect behaviours (damage, bursts, hits, match spread,
// space below, spawning, spreading, turn rules), for the gem table that puts
// them in their slots and for tests that look at them.

#include "game/puzzle/behaviours/KoBurstBehaviors.h"
#include "game/puzzle/behaviours/KoCanSpreadBehaviors.h"
#include "game/puzzle/behaviours/KoDamagedBehaviors.h"
#include "game/puzzle/behaviours/KoHitByBurstBehaviors.h"
#include "game/puzzle/behaviours/KoMatchSpreadBehaviors.h"
#include "game/puzzle/behaviours/KoSpaceBelowBehaviors.h"
#include "game/puzzle/behaviours/KoSpawnBehaviors.h"
#include "game/puzzle/behaviours/KoTurnElapsedBehaviors.h"
#include "game/puzzle/board/IKoBehaviors.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
