#pragma once
// What pieces need of the gem definition table: a new piece of a prototype,
// with its kind's tags and behaviour slots, owned by the given arena. The
// table implements it; tests hand in their own.

#include "game/puzzle/board/KoDefinitionTableGems.h"

class KoGemArena;
class KoGemPiece;

class KoGemFactory {
public:
    virtual ~KoGemFactory() = default;
    virtual KoGemPiece* MakeGem(KoDefinitionTableGems::Prototype prototype, KoGemArena& arena) const = 0;
};
