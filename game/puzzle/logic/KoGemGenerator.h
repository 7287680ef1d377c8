#pragma once
// Fills gem orders: one gem per ordered square, each drawn from the first
// active mix of the order's list that yields one, the finished set shuffled
// unless a mix forbids it. Every drawn gem is announced as an emission
// result that the level's scripted events see.
//
//   KoGemGenerator generator(game);              // game: a KoGemGenerator::Host
//   for (auto& [mixNames, form] : board.GetGemOrders())
//       generator.FillGemOrder(*form, *mixNames, 1.0f);
//
// The draws are part of the rules: per square one float draw for each active
// mix with a positive weight sum, up to the first that yields; after all
// squares, gem count - 1 integer draws for the shuffle.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/VoPointInt3d.h"

class KoGemArena;
class KoGemGroup;
class KoGemMix;
class KoGemOrderForm;
class KoMoveResults;
class VoRandomGenerator;

class KoGemGenerator {
public:
    // What the generator needs of the game that owns it.
    class Host {
    public:
        virtual ~Host() = default;
        // The level's mix of that name, or null.
        virtual KoGemMix* GetNamedMix(std::string_view name) = 0;
        // The game's one random source.
        virtual VoRandomGenerator& Random() = 0;
        // Where the drawn gems are made: the arena of the game's boards.
        virtual KoGemArena& Arena() = 0;
        // The level's events see every emission result (the result stays the caller's).
        virtual void ProcessMoveResults(KoMoveResults* results) = 0;
        // An emission of a form being filled, gem the group it announces;
        // followsLast when the form's last emission was processed and since
        // then only gems were added to the form.
        virtual void ProcessOrderEmission(KoMoveResults* emission, const KoGemGroup* /*gem*/, bool /*followsLast*/) {
            ProcessMoveResults(emission);
        }
        // Named in the errors of content faults.
        virtual std::string LevelName() const { return {}; }
    };

    explicit KoGemGenerator(Host& logic) noexcept : _logic(&logic) {}

    // Fills an empty form whose squares are set.
    void FillGemOrder(KoGemOrderForm& form, const std::vector<std::string>& mixNames, float wildBias);
    // One gem, or null (and a null emission result) when no mix yields one.
    // A gem from a mix that may not shuffle clears canShuffle. The position
    // takes no part in the draw.
    KoGemGroup* GenerateOneGem(VoPointInt3d position, const std::vector<std::string>& mixNames, bool& canShuffle,
                               KoMoveResults*& emissionResult, float wildBias);

private:
    // GenerateOneGem over the list's mixes looked up already (null for a
    // name the level lacks, logged when the walk reaches it).
    KoGemGroup* GenerateFrom(std::span<KoGemMix* const> mixes, const std::vector<std::string>& mixNames,
                             bool& canShuffle, KoMoveResults*& emissionResult, float wildBias);

    Host* _logic;
};
