/*
 * Turns gem pieces into view templates and works out how many instances of each a level should
 * prepare. The level's mixes, patterns, highlight slides and event conditions are walked in turn;
 * a tally resolves their pieces through the table's own rules and counts them by GUID, apart for
 * each source. A fixed set of bursts, superwilds and combinations is added on top. The last step
 * merges the counts, taking maxima within the board and within the reels, and adding those two and
 * the goals together.
 */
#include "game/config/KoConfigViewTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "game/config/KoConfigHilightSlide.h"
#include "game/config/KoConfigPattern.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/board/KoPattern.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoEventPayloadHilight.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"

bool KoConfigViewTableEntry::FitsPlace(VoPointInt2d positionInGroup, VoPointInt2d groupSize) const {
    const bool atCorner = positionInGroup == VoPointInt2d(0, 0);
    if (atCorner != TopLeftCorner->Value()) return false;
    const int width = DimensionsX->Value();
    const int height = DimensionsY->Value();
    // One non-zero side switches the size test on, and then both sides must agree: a 2 by 2 rule
    // rejects a 3 by 3 group, and a rule with 2 and 0 does not fit a group 2 wide and 1 high.
    if ((width != 0 || height != 0) && groupSize != VoPointInt2d(width, height)) return false;
    return true;
}

void KoConfigViewTable::AddTemplateToDictionary(VoTemplateAsset* asset, std::map<std::string, int>& cacheCounts,
                                                std::map<std::string, VoTemplateAsset*>& guidDictionary, int count) {
    if (asset == nullptr) return;
    const std::string guid = asset->Guid().value_or(std::string());
    cacheCounts[guid] += count;
    guidDictionary.emplace(guid, asset);
}

VoTemplateAsset* KoConfigViewTable::Fallback() const {
    VoAssert::AssertIsTrue(FallbackAsset->CanBeLoaded(), "The view table's fallback template cannot be loaded.");
    return FallbackAsset.get();
}

// ---- the templates of a level ---------------------------------------------------

namespace {

using Prototype = KoDefinitionTableGems::Prototype;
using Tag = KoGemPiece::Tag;
using Counts = std::map<std::string, int>;

// The counts of GetTemplates, by template GUID; the first template met for a
// GUID stands for it.
class TemplateTally {
public:
    explicit TemplateTally(const KoConfigViewTable& table) : _table(table) {}

    // Pieces that the table shows by the same template share a key. The key is returned, not
    // counted here, because each caller adds to its own tally by its own rule.
    std::string Note(const KoGemPiece& piece, VoPointInt2d position, VoPointInt2d size) {
        VoTemplateAsset* asset = _table.GetTemplate(piece, position, size);
        const std::string guid = asset != nullptr ? asset->Guid().value_or(std::string()) : std::string();
        if (asset != nullptr) Templates.emplace(guid, asset);
        return guid;
    }
    std::string Note(const KoGemPiece& piece, const KoGemGroup& group) {
        return Note(piece, group.PositionInGroup, group.GroupSize);
    }

    // Groups of a pattern's board in the walk order of the counts.
    template <class Visit>
    static void ForEachGroup(const KoPattern& pattern, Visit&& visit) {
        const KoBoard& board = pattern.Gems();
        for (int x = 0; x < board.Dimensions().X; ++x) {
            for (int y = 0; y < board.Dimensions().Y; ++y) {
                for (const KoBoard::GemGroupWithZ& entry : board.GetGemsInSquare(x, y)) {
                    if (!VoAssert::AssertIsNotNull(entry.Gem, "A pattern square holds groups.")) continue;
                    visit(entry.Z, *entry.Gem);
                }
            }
        }
    }

    std::map<std::string, VoTemplateAsset*> Templates;
    Counts BoardMix, ReelMix, Pattern, Goal;
    // One entry per slide, kept apart so that the merge can take the largest slide instead of the
    // sum: slides with 3 and 5 of a template ask for 5.
    std::vector<Counts> HilightBoard, HilightReel;

private:
    const KoConfigViewTable& _table;
};

// Such patterns take pieces away, so their groups add nothing to the counts.
bool DeletesOnly(const KoPattern& pattern) {
    return pattern.ApplyOperation == KoPattern::Operation::Delete ||
           pattern.ApplyOperation == KoPattern::Operation::DeletePieces;
}

int Get(const Counts& counts, const std::string& guid) {
    const auto found = counts.find(guid);
    return found != counts.end() ? found->second : 0;
}

// The squares a group covers, as content gives its size, in 64 bits: no
// more than the board has (a larger object cannot be shown anyway), none
// for a negative side.
int GroupSquares(VoPointInt2d size, int boardArea) {
    // Two int sides multiply to less than 2^62, so nothing overflows before the cap. On 81 squares
    // a 2 by 3 group gives 6, a 100 by 100 group 81.
    const std::int64_t squares = std::int64_t{std::max(0, size.X)} * std::int64_t{std::max(0, size.Y)};
    return static_cast<int>(std::min<std::int64_t>(squares, std::max(1, boardArea)));
}

// Adds in 64 bits and clamps, so a total at the int limit stays there; signed overflow would be
// undefined.
int SaturatedSum(int a, int b) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{a} + b, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

std::map<VoTemplateAsset*, int> KoConfigViewTable::GetTemplates(const KoProgressSpot& spot,
                                                                int& boardSquaresNeeded) const {
    KoGameLogic logic;
    logic.LoadLevel(spot);
    return GetTemplates(logic, boardSquaresNeeded);
}

std::map<VoTemplateAsset*, int> KoConfigViewTable::GetTemplates(const KoGameLogic& logic,
                                                                int& boardSquaresNeeded) const {
    const KoLevelDefinition& level = logic.LevelDefinition();
    const VoPointInt2d field = logic.Board().Dimensions();
    const int boardArea = field.X * field.Y;
    const int reelColumns = logic.Reels().Dimensions().X;
    const bool adjacent = logic.GameSettings().SuperwildsAffectAdjacent;
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
    TemplateTally tally(*this);

    boardSquaresNeeded = 0;
    KoGemArena samples;
    // Samples of what makers bring in: a pattern can hold the maker without the frog, ice or
    // vines, so these are looked up in their place.
    const KoGemPiece& frog = *gems.MakeGem(Prototype::GoldenFrog, samples, adjacent);
    const KoGemPiece& ice = *gems.MakeGem(Prototype::Ice, samples, adjacent);
    const KoGemPiece& vines = *gems.MakeGem(Prototype::Vines, samples, adjacent);

    // Shared by board and reel mixes, which differ just in how they count; a missing name list or
    // an element without a group contributes nothing.
    auto walkMixes = [&](const KoLevelDefinition::MixNames& names, auto&& count) {
        if (names == nullptr) return;
        for (const std::string& name : *names) {
            const KoGemMix* mix = level.GetNamedMix(name);
            if (!VoAssert::AssertIsNotNull(mix, "Mix {0} is in the level.", name)) continue;
            for (int i = 0; i < mix->GetElementCount(); ++i) {
                const KoGemGroup* group = mix->GetGemForElement(i);
                if (group == nullptr) continue;
                for (const KoGemPiece* piece : group->Pieces()) {
                    if (piece != nullptr) count(tally.Note(*piece, *group), *mix, i);
                }
            }
        }
    };
    walkMixes(level.BoardMixes(), [&](const std::string& guid, const KoGemMix& mix, int element) {
        // Three boards' worth times the element's share: with 81 squares and a share of 0.25 this
        // is 60.75 + 0.5 = 61.25, which rounds to 61.
        const float weight = 3.0f * static_cast<float>(boardArea) * mix.GetFractionalWeight(element) + 0.5f;
        // Halves go to the even neighbour, as the rounding of the counts always did.
        const int w = static_cast<int>(std::nearbyint(std::clamp(weight, -1.0e9f, 1.0e9f)));
        int& count = tally.BoardMix[guid];
        // Elements sharing a template stop at two boards: with 81 squares, 61 and then 122 more
        // end at 162, not 183.
        count = std::min(count + w, 2 * boardArea);
    });
    walkMixes(level.ReelMixes(), [&](const std::string& guid, const KoGemMix&, int) {
        int& count = tally.ReelMix[guid];
        // Four per piece, but no more than the reel columns: with 5 columns, two pieces sharing a
        // template give 4, then 5.
        count = std::min(count + 4, reelColumns);
    });

    for (int p = 0; p < level.GetNamedPatternCount(); ++p) {
        const KoPattern* pattern = level.GetPattern(p);
        if (pattern == nullptr || DeletesOnly(*pattern)) continue;
        const VoPointInt2d size = pattern->Gems().Dimensions();
        const int squares = size.X * size.Y;
        // A pattern of up to 16 squares counts as if it tiled the board: 2 by 2 on 81 squares
        // gives 81 / 4 = 20. Larger ones count once, and an empty one must not reach the division.
        const int multiplier = squares > 0 && squares <= 16 ? boardArea / squares : 1;
        TemplateTally::ForEachGroup(*pattern, [&](int z, const KoGemGroup& group) {
            const int groupSquares = GroupSquares(group.GroupSize, boardArea);
            const int extra = groupSquares - 1;
            // Only groups with a Z other than 0 are added here; the board's base amount follows at
            // the end.
            if (z != 0) boardSquaresNeeded = SaturatedSum(boardSquaresNeeded, groupSquares);
            for (const KoGemPiece* piece : group.Pieces()) {
                if (piece == nullptr) continue;
                if (piece->HasTag(Tag::FrogMaker) && piece->TimeUntilAction >= 0)
                    tally.Pattern[tally.Note(frog, group)] += multiplier;
                // Assigned, not added: one such maker already asks for a full board, and further
                // ones ask for no more.
                if (piece->HasTag(Tag::IceMaker)) tally.Pattern[tally.Note(ice, group)] = boardArea;
                if (piece->HasTag(Tag::VineMaker)) tally.Pattern[tally.Note(vines, group)] = boardArea;
                int& own = tally.Pattern[tally.Note(*piece, group)];
                // Later additions may push this past the board area; the merge cuts it back.
                own = piece->HasTag(Tag::Spreader) ? boardArea : own + multiplier;
                if (extra >= 1) {
                    // Position (1, 1) stands for every square but the corner, because FitsPlace
                    // only compares the position with (0, 0). A 2 by 2 group at multiplier 20 asks
                    // for 3 * 20 = 60 of these.
                    int& parts = tally.Pattern[tally.Note(*piece, VoPointInt2d(1, 1), group.GroupSize)];
                    parts =
                        SaturatedSum(parts, static_cast<int>(std::min<std::int64_t>(std::int64_t{multiplier} * extra,
                                                                                    std::numeric_limits<int>::max())));
                }
            }
        });
    }

    const KoGemFactory& factory = KoDefinitionTableGems::Factory(adjacent);
    for (int e = 0; e < level.GetNamedEventCount(); ++e) {
        const KoGameEvent* event = level.GetEvent(e);
        if (event == nullptr) continue;
        for (int i = 0; i < event->GetNumberOfPayloads(); ++i) {
            // A cold path, once per level: the payload kinds carry no id.
            const auto* hilight = dynamic_cast<const KoEventPayloadHilight*>(event->GetPayload(i));
            if (hilight == nullptr || hilight->GetSlide() == nullptr) continue;
            // Both lists get an entry even when the slide lacks one of the patterns. The
            // references stay valid because each list grows just once per pass.
            Counts& onBoard = tally.HilightBoard.emplace_back();
            Counts& onReels = tally.HilightReel.emplace_back();
            for (auto [record, counts] : {std::pair{hilight->GetSlide()->BoardPattern.get(), &onBoard},
                                          std::pair{hilight->GetSlide()->ReelPattern.get(), &onReels}}) {
                if (record == nullptr || record->IsNullOrUndefined()) continue;
                const std::shared_ptr<KoPattern> pattern = KoPattern::MakeFromConfig("", *record, factory);
                if (pattern == nullptr || DeletesOnly(*pattern)) continue;
                TemplateTally::ForEachGroup(*pattern, [&, counts = counts](int, const KoGemGroup& group) {
                    for (const KoGemPiece* piece : group.Pieces()) {
                        if (piece != nullptr) ++(*counts)[tally.Note(*piece, group)];
                    }
                });
            }
        }
        // Gems named by conditions are tallied as goals, one for each piece, and enter the total
        // without a cap.
        for (const auto& condition : event->GetConditionEnumerator()) {
            const KoGemGroup* gem = condition != nullptr ? condition->GetGemForCondition() : nullptr;
            if (gem == nullptr) continue;
            for (const KoGemPiece* piece : gem->Pieces()) {
                if (piece != nullptr) ++tally.Goal[tally.Note(*piece, *gem)];
            }
        }
    }

    // Counts into the goal tally, so the fixed amounts are added to what the level's own content
    // needs instead of being absorbed by a maximum.
    auto addFixed = [&](const KoGemPiece* piece, int count) {
        if (piece == nullptr) return;
        AddTemplateToDictionary(GetTemplate(*piece, VoPointInt2d(0, 0), VoPointInt2d(1, 1)), tally.Goal,
                                tally.Templates, count);
    };
    auto make = [&](Prototype prototype) { return gems.MakeGem(prototype, samples, adjacent); };
    auto combined = [&](std::initializer_list<Prototype> parts) {
        std::vector<const KoGemPiece*> pieces;
        for (Prototype part : parts) pieces.push_back(make(part));
        return gems.MakeCombinedGem(pieces, samples);
    };
    addFixed(make(Prototype::HBurst), 6);
    addFixed(make(Prototype::VBurst), 6);
    addFixed(make(Prototype::ABurst), 6);
    for (Prototype superwild : {Prototype::BlueSuperwild, Prototype::GreenSuperwild, Prototype::PurpleSuperwild,
                                Prototype::RedSuperwild, Prototype::YellowSuperwild, Prototype::OrangeSuperwild})
        addFixed(make(superwild), 2);
    addFixed(combined({Prototype::BlueSuperwild, Prototype::BlueSuperwild}), 1);
    addFixed(combined({Prototype::HBurst, Prototype::BlueSuperwild}), 1);
    addFixed(combined({Prototype::VBurst, Prototype::ABurst}), 1);
    addFixed(combined({Prototype::HBurst, Prototype::ABurst}), 1);
    addFixed(combined({Prototype::HBurst, Prototype::VBurst}), 1);
    addFixed(combined({Prototype::ABurst, Prototype::ABurst}), 1);
    addFixed(combined({Prototype::ABurst, Prototype::ABurst, Prototype::ABurst}), 1);

    std::map<VoTemplateAsset*, int> result;
    for (const auto& [guid, asset] : tally.Templates) {
        // Repeated patterns can exceed the board: five groups at multiplier 20 make 100, held to
        // 81 here.
        const int patternPart = std::min(Get(tally.Pattern, guid), boardArea);
        int hilightBoard = 0;
        for (const Counts& counts : tally.HilightBoard) hilightBoard = std::max(hilightBoard, Get(counts, guid));
        int hilightReel = 0;
        for (const Counts& counts : tally.HilightReel) hilightReel = std::max(hilightReel, Get(counts, guid));
        const int boardMix = Get(tally.BoardMix, guid);
        // A mix count above the pattern count stands alone; otherwise the highlights compete with
        // the pattern. With pattern 20 and highlight 70, a mix of 61 gives 61, while a mix of 10
        // gives 70.
        const int boardPart = boardMix > patternPart ? boardMix : std::max(patternPart, hilightBoard);
        const int reelPart = std::max(Get(tally.ReelMix, guid), hilightReel);
        result[asset] += boardPart + Get(tally.Goal, guid) + reelPart;
    }
    // Two boards and one extra row join the groups counted above: a 9 by 9 board adds 9 + 162 =
    // 171.
    boardSquaresNeeded += field.X + 2 * boardArea;
    return result;
}
