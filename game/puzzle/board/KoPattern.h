#pragma once
// A small, named arrangement of gem groups drawn by level designers as rows
// of characters, stamped onto the play field or the reels by its operation
// (overwrite, replace, add pieces, delete, delete pieces), optionally only
// where its filter allows. KoBoardResults::ApplyPattern applies it.
//
//   std::shared_ptr<const KoPattern> intro = KoPattern::MakeFromConfig("Intro", record, gems);
//   KoMoveResults* results = KoBoardResults::ApplyPattern(*intro, board, {1, 0}, {0, 0}, 0.0f, false, false, random);
//
// The content board holds template groups only; applying copies them into
// the target board's arena. A pattern never changes once built, so every
// lookahead copy of a game applies the same pattern objects.

#include <memory>
#include <string>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/reflection/VoEnumDescription.h"

class KoBoard;
class KoConfigPattern;
class KoCopyContext;
class KoGemArena;
class KoGemFactory;
class KoGemFilter;

class KoPattern {
public:
    VO_NESTED_ENUM(Operation, "Quorvalen.Game.Puzzle", Overwrite = 0, Replace = 1, AddPieces = 2, Delete = 3,
                   DeletePieces = 4);

    Operation ApplyOperation = Operation::Overwrite;
    // When set, a target layer changes only if its group matches; DeletePieces
    // also chooses pieces by it.
    std::shared_ptr<const KoGemFilter> Filter;
    // Its key in the level's pattern table.
    std::string Name;

    // An empty content board of that size (negative sizes count as 0).
    explicit KoPattern(int columns = 0, int rows = 0);
    ~KoPattern();
    KoPattern(const KoPattern&) = delete;
    KoPattern& operator=(const KoPattern&) = delete;

    // The pattern of a content record. A record that breaks the drawing rules
    // still builds: the board is clipped to the largest board of the rules,
    // and what cannot be placed (unknown symbols, squares past the first
    // row's width) is skipped with a logged error.
    static std::shared_ptr<KoPattern> MakeFromConfig(std::string name, const KoConfigPattern& config,
                                                     const KoGemFactory& gems);

    // Lookahead copies share patterns.
    const KoPattern* MakeCopyForAI(KoCopyContext&) const noexcept { return this; }

    // The content: template groups at their layers; only its squares are used.
    KoBoard& Gems() noexcept { return *_gems; }
    const KoBoard& Gems() const noexcept { return *_gems; }
    // Where the pieces of Gems live (templates are made here).
    KoGemArena& Arena() noexcept { return *_arena; }

private:
    std::unique_ptr<KoGemArena> _arena;
    KoBoard* _gems;
};
