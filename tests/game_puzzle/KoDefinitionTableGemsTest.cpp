// The gem definition table: the rules every row of the catalogue keeps, the
// out-of-range answer, chains, the combined powerup decision and the one
// table under concurrent first use.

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
#include "game/puzzle/behaviours/KoEffectBehaviors.h"
#include "game/puzzle/behaviours/KoSimpleBehaviors.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFactory.h"

// Failures name the tags rather than dumping bytes.
static void PrintTo(const KoGemPiece::TagSet& tags, std::ostream* out) {
    // The overload stands outside the unnamed namespace because googletest finds PrintTo through
    // the namespace of the argument's type.
    for (KoGemPiece::Tag tag : tags.ToVector()) *out << VoEnumToText(tag) << ' ';
}

namespace {

using Tag = KoGemPiece::Tag;
using TagSet = KoGemPiece::TagSet;
using Prototype = KoDefinitionTableGems::Prototype;
using InternalPrototype = KoDefinitionTableGems::InternalPrototype;

// An expected piece in text form: Name is compared with DebugIdentifier, and ParseTags turns the
// comma-separated Tags into a set.
struct CatalogueRow {
    int Value;
    const char* Name;
    const char* Tags;
    const char* Slots;
};

std::map<std::string, const KoBehavior*> FieldsByName(const KoDefinitionTableGems::SharedBehaviors& b) {
    // Maps each field's name to its object, so an expected slot can be written as text and a
    // failure can name the field. A new field of SharedBehaviors needs a row here and a higher
    // count in the test that expects 110; that count also catches a repeated key, which the map
    // would drop silently.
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
    // The labels are also the keys of the maps built by Defaults, and an unused slot shows up as a
    // null pointer. ExpectPiece walks this list, so a slot missing here would go unchecked.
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

// Turns a list such as "BasicGem, Colorless" into a set of two tags; whatever is not a word
// character separates the names. An unknown name fails the test but is otherwise skipped, so the
// remaining names are still read.
TagSet ParseTags(const std::string& text) {
    TagSet tags;
    // Has to be a named object: the iterators keep a pointer to the regex, which must outlive the
    // loop.
    std::regex word(R"(\w+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it) {
        auto tag = VoEnumParse<Tag>(it->str());
        EXPECT_TRUE(tag.has_value()) << it->str();
        if (tag) tags.Add(*tag);
    }
    return tags;
}

using SlotMap = std::map<std::string, std::string>;  // slot -> field name, "" for empty

// Expected slots of a piece that no prototype has customised. Of the 26 slots, 15 get a field name
// and 11 stay empty, among them Spawned, MatchSpread, Colored and AtBottom.
SlotMap Defaults(bool internal) {
    SlotMap slots;
    // Enters every slot first, so that expected.at() in ExpectPiece finds a key for each one. Only
    // the names are used; the temporary piece is gone once the list has been built.
    for (const auto& [name, behavior] : SlotsOf(KoGemPiece())) slots[name] = "";
    slots["Damaged"] = "_fullyMatch";
    slots["FullyMatched"] = "_destroyAndSquare";
    slots["SpaceBelow"] = slots["DiagonalSpaceBelow"] = "_spaceBelowDrop";
    slots["MatchSize"] = slots["BurstSize"] = "_countSize";
    slots["CanCover"] = "_canCover";
    slots["CanHammer"] = "_canHammer";
    slots["Revealed"] = "_revealedDoNothing";
    // Holds whatever the superwild flag says: the out-of-range test passes true for 99 and still
    // expects this behaviour.
    slots["HitByBurst"] = "_burstDamagePass";
    slots["CanSpinAway"] = "_spinAwayBehaviorCan";
    slots["CanShoot"] = "_shootBehaviorCan";
    slots["TurnElapsed"] = "_turnDoNothing";
    // The one slot whose default differs between public prototypes and internal parts.
    slots["SuperwildSpread"] = internal ? "_superwildSpreadObstacle" : "_superwildSpreadImmune";
    slots["Covered"] = "_defaultCovered";
    return slots;
}

// Compares the tags, the name and all slots with the expected ones. Slots are compared by address,
// so an equal behaviour of the same class held in another field does not pass.
void ExpectPiece(const KoGemPiece& piece, const CatalogueRow& row, const SlotMap& expected) {
    const auto fields = FieldsByName(Table().Behaviors());
    EXPECT_EQ(piece.GetAllTags(), ParseTags(row.Tags)) << row.Name;
    EXPECT_EQ(piece.DebugIdentifier, row.Name);
    for (const auto& [slot, behavior] : SlotsOf(piece)) {
        const std::string& field = expected.at(slot);
        // An empty name stands for an empty slot. A misspelt field name makes at() throw, which
        // fails the test instead of quietly adding an entry.
        const KoBehavior* want = field.empty() ? nullptr : fields.at(field);
        EXPECT_EQ(behavior, want) << row.Name << " slot " << slot << " expected " << (field.empty() ? "none" : field);
    }
}

// Every piece the table makes, named as it was asked for.
struct Made {
    std::string Name;
    // Comes from the arena given to EveryPiece and is not deleted by the tests, so a Made is of
    // use only while that arena lives.
    const KoGemPiece* Piece;
};

// Yields 67 pieces, 61 prototypes followed by 6 internal parts. The flag reaches only the
// prototypes, because the overload for the parts does not take it.
std::vector<Made> EveryPiece(KoGemArena& arena, bool superwildsAffectAdjacent) {
    std::vector<Made> made;
    // Counts through raw values, so it relies on the enum running from 0 to 60 without gaps. A
    // prototype added after 60 is left out of every test using this list until the bound is
    // raised, and the same bound is repeated in the test that makes each prototype twice.
    for (int value = 0; value < 61; ++value) {
        const auto prototype = static_cast<Prototype>(value);
        made.push_back({VoEnumToText(prototype), Table().MakeGem(prototype, arena, superwildsAffectAdjacent)});
    }
    for (int value = 0; value < 6; ++value) {
        const auto part = static_cast<InternalPrototype>(value);
        made.push_back({VoEnumToText(part), Table().MakeGem(part, arena)});
    }
    return made;
}

// Both tags matter: a Tutorial piece that is also Tappable counts as a working powerup, not as a
// mere look.
bool IsTutorialLook(const KoGemPiece& piece) { return piece.HasTag(Tag::Tutorial) && !piece.HasTag(Tag::Tappable); }

TEST(KoDefinitionTableGemsTest, EveryPrototypeIsMadeAfreshUnderItsName) {
    // Both settings of the superwild flag are tried, each with its own arena, since neither may
    // change a name or make a call hand back an earlier piece.
    for (bool adjacent : {false, true}) {
        KoGemArena arena;
        for (int value = 0; value < 61; ++value) {
            const auto prototype = static_cast<Prototype>(value);
            const std::string name = VoEnumToText(prototype);
            SCOPED_TRACE(name);
            // The enumerator's text has to parse back to the same value, because names and
            // prototypes are used interchangeably here.
            ASSERT_EQ(VoEnumParse<Prototype>(name), prototype);
            KoGemPiece* piece = Table().MakeGem(prototype, arena, adjacent);
            EXPECT_EQ(piece->DebugIdentifier, name);
            // Made afresh each time; the slots stay the table's objects.
            KoGemPiece* again = Table().MakeGem(prototype, arena, adjacent);
            // The first piece is still alive in the same arena, so different addresses prove that
            // two pieces exist. The equal DamagedBehavior pointers further down show that
            // behaviours are shared between them, not copied.
            EXPECT_NE(again, piece);
            EXPECT_EQ(again->GetAllTags(), piece->GetAllTags());
            EXPECT_EQ(again->DamagedBehavior, piece->DamagedBehavior);
            // No prototype starts with extra hits or a running timer; whatever needs them has to
            // set them after the piece is made.
            EXPECT_EQ(again->ExtraHits, 0);
            EXPECT_EQ(again->TimeUntilAction, 0);
        }
    }
}

// Only a tutorial look ignores bursts; a tappable powerup fires when hit.
TEST(KoDefinitionTableGemsTest, EveryPieceButATutorialLookAnswersABurst) {
    const auto& b = Table().Behaviors();
    KoGemArena arena;
    for (const auto& [name, piece] : EveryPiece(arena, false)) {
        SCOPED_TRACE(name);
        // A tutorial look is checked for four empty slots and then left, since the rules below
        // would demand a burst answer from it.
        if (IsTutorialLook(*piece)) {
            EXPECT_EQ(piece->HitByBurstBehavior, nullptr);
            EXPECT_EQ(piece->DamagedBehavior, nullptr);
            EXPECT_EQ(piece->SpaceBelowBehavior, nullptr);
            EXPECT_EQ(piece->CanShootBehavior, nullptr);
            continue;
        }
        EXPECT_NE(piece->HitByBurstBehavior, nullptr);
        if (!piece->HasTag(Tag::Tappable)) continue;
        // A tappable piece passes a burst on by firing itself, so it also needs a damage behaviour
        // to run, and the hammer may not be used on it.
        EXPECT_EQ(piece->HitByBurstBehavior, b._burstFireBurst);
        EXPECT_NE(piece->DamagedBehavior, nullptr);
        EXPECT_EQ(piece->CanHammerBehavior, b._cantHammer);
        EXPECT_TRUE(piece->HasTag(Tag::Burst) || piece->HasTag(Tag::Superwild));
    }
}

TEST(KoDefinitionTableGemsTest, EveryColourGemHasAColour) {
    const auto& b = Table().Behaviors();
    static constexpr Tag colours[] = {Tag::Blue, Tag::Green, Tag::Purple, Tag::Red, Tag::Yellow, Tag::Orange};
    for (bool adjacent : {false, true}) {
        KoGemArena arena;
        // Starts again for each flag setting, so the total of 8 has to hold for both and not for
        // their sum.
        int colourGems = 0;
        for (const auto& [name, piece] : EveryPiece(arena, adjacent)) {
            SCOPED_TRACE(name);
            int count = 0;
            for (Tag colour : colours) count += piece->HasTag(colour) ? 1 : 0;
            const bool wild = piece->HasTag(Tag::Wild);
            // Works in one direction only. A piece can be Colorless while its Colored slot is
            // empty, as the defaults for unknown prototypes are.
            if (piece->ColoredBehavior == b._nonColoredGem) {
                EXPECT_TRUE(piece->HasTag(Tag::Colorless));
            }
            // Pieces with neither a colour nor Wild end here; they must not claim to be Colored
            // and are not counted.
            if (count == 0 && !wild) {
                EXPECT_FALSE(piece->HasTag(Tag::Colored));
                continue;
            }
            ++colourGems;
            EXPECT_EQ(piece->ColoredBehavior, b._coloredGem);
            EXPECT_TRUE(piece->HasTag(Tag::Colored));
            EXPECT_FALSE(piece->HasTag(Tag::Colorless));
            // Monocolored means exactly one colour and not wild, so the wild gem must lack it
            // however many colour tags it carries.
            EXPECT_EQ(piece->HasTag(Tag::Monocolored), count == 1 && !wild);
            // A matchable colour gem hands bursts on to the superwilds when the level says so.
            if (piece->MatchSpreadBehavior == b._colorful) {
                // Red made with the flag off gets _burstDamagePass, and with the flag on
                // _burstBasicGem. Colour gems with another match behaviour are left out of this
                // rule.
                EXPECT_EQ(piece->HitByBurstBehavior, adjacent ? b._burstBasicGem : b._burstDamagePass);
            }
        }
        EXPECT_EQ(colourGems, 8);  // six colours, the wild and any basic gem
    }
}

// The tags the rules test in place of a slot say the same as the slot.
TEST(KoDefinitionTableGemsTest, EveryPiecesTagsAgreeWithItsSlots) {
    const auto& b = Table().Behaviors();
    KoGemArena arena;
    for (const auto& [name, piece] : EveryPiece(arena, true)) {
        SCOPED_TRACE(name);
        const KoGemPiece& p = *piece;
        // These are comparisons of two truth values, so they work both ways: a tag without its
        // behaviour fails just as a behaviour without its tag does. Changing one of these slots in
        // the table means changing the tag with it.
        EXPECT_EQ(p.HasTag(Tag::CantCover), p.CanCoverBehavior == b._cantCover);
        EXPECT_EQ(p.HasTag(Tag::DontMoveDown), p.SpaceBelowBehavior == b._spaceBelowFixed);
        // Either of two slots accounts for the tag: matching by passing on, or matching as soon as
        // the piece is revealed.
        EXPECT_EQ(p.HasTag(Tag::Automatch),
                  p.FullyMatchedBehavior == b._destroyAndPass || p.RevealedBehavior == b._revealedMatch);
        EXPECT_EQ(p.HasTag(Tag::MatchAtBottom), p.AtBottomBehavior == b._matchAtBottom);
        // Only these two behaviours go with the tag. A piece using _burstDamageOnceBlock must not
        // carry BlockBursts, although that behaviour stops the spread as well.
        EXPECT_EQ(p.HasTag(Tag::BlockBursts),
                  p.HitByBurstBehavior == b._burstDamageBlock || p.HitByBurstBehavior == b._burstImmuneBlock);
        // Checked from the tag to the slots only, so a piece may act each turn without being a
        // Spreader.
        if (p.HasTag(Tag::Spreader)) {
            EXPECT_TRUE(p.TurnElapsedBehavior != b._turnDoNothing || p.SpreadFromMatchBehavior != nullptr);
        }
        if (p.HasTag(Tag::ABurst) || p.HasTag(Tag::HBurst) || p.HasTag(Tag::VBurst)) {
            EXPECT_TRUE(p.HasTag(Tag::Burst) && p.HasTag(Tag::Tappable));
        }
        if (p.HasTag(Tag::Superwild)) {
            EXPECT_EQ(p.DamagedBehavior, b._superwildAffect);
        }
        // A piece no burst, match or tap can remove is marked so.
        const bool immune = p.HitByBurstBehavior == b._burstImmunePass || p.HitByBurstBehavior == b._burstImmuneBlock;
        if (immune && p.MatchSpreadBehavior == b._noSpread && p.CanCoverBehavior == b._cantCover &&
            p.AtBottomBehavior != b._matchAtBottom) {
            EXPECT_TRUE(p.HasTag(Tag::Invincible));
        }
    }
}

TEST(KoDefinitionTableGemsTest, ValuesOutsideTheEnumKeepTheDefaults) {
    KoGemArena arena;
    const auto fields = FieldsByName(Table().Behaviors());
    // Prototypes end at 60, so 99 has no enumerator. Its name is then the number as text, and the
    // piece has just the two basic tags.
    const CatalogueRow plain{99, "99", "BasicGem, Colorless", ""};
    // The flag is on here, yet the plain defaults are expected: without a known prototype it has
    // no effect.
    ExpectPiece(*Table().MakeGem(static_cast<Prototype>(99), arena, true), plain, Defaults(false));
    // Negative values must take the same path as values that are too large.
    const CatalogueRow negative{-1, "-1", "BasicGem, Colorless", ""};
    ExpectPiece(*Table().MakeGem(static_cast<Prototype>(-1), arena, false), negative, Defaults(false));
    // The parts run from 0 to 5, so 6 is the first value past them. It gets the defaults for
    // internal parts, which differ in SuperwildSpread.
    const CatalogueRow part{6, "6", "BasicGem, Colorless", ""};
    ExpectPiece(*Table().MakeGem(static_cast<InternalPrototype>(6), arena), part, Defaults(true));
}

TEST(KoDefinitionTableGemsTest, EveryFieldIsItsOwnObjectWithItsClass) {
    const auto fields = FieldsByName(Table().Behaviors());
    // Guards the map as well as the table: a row dropped from FieldsByName changes the count.
    ASSERT_EQ(fields.size(), 110u);
    std::set<const KoBehavior*> distinct;
    for (const auto& [name, behavior] : fields) {
        ASSERT_NE(behavior, nullptr) << name;
        // The other tests recognise a behaviour by its address. If two fields shared an object, a
        // piece using the wrong one of them would still pass.
        EXPECT_TRUE(distinct.insert(behavior).second) << name << " shares an object";
    }
    const auto& b = Table().Behaviors();
    // Samples a few fields for their class, because the field name alone does not give it:
    // _burstDamagePass, for one, is a MatchAndPass behaviour.
    EXPECT_EQ(b._burstDamagePass->Id(), KoBehaviorId::HitByBurstBehaviorMatchAndPass);
    EXPECT_EQ(b._makeRubies->Id(), KoBehaviorId::DamagedBehaviorSpawnGem);
    EXPECT_EQ(b._destroyWalls->Id(), KoBehaviorId::FullyMatchedBehaviorUpdateNeighborTags);
    EXPECT_EQ(b._noVinesOrIceOrLava->Id(), KoBehaviorId::CanSpreadBehaviorMultiple);
    EXPECT_EQ(b._resetTimer->Id(), KoBehaviorId::LinkedGemDestroyedBehaviorResetTimer);
}

TEST(KoDefinitionTableGemsTest, ChainsAreBuiltLinkByLink) {
    const auto& b = Table().Behaviors();
    // Describes a chain of three links: two StopSpread behaviours for the tags First and Second,
    // then one with the id Last. For _stopIce that is Ice, IceMaker, RemoveHit without stun; for
    // _stopIceMaker it is Ice, IceMaker, InfiniteHits with stun.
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
        // Fatal, because the cast of the next link is valid only if that link is a StopSpread too.
        ASSERT_EQ(head.NextBehaviorToRun()->Id(), KoBehaviorId::DamagedBehaviorStopSpread);
        const auto& second = static_cast<const KoDamagedBehaviorStopSpread&>(*head.NextBehaviorToRun());
        EXPECT_EQ(second.SpreaderTag(), c.Second);
        EXPECT_EQ(second.AddStunResults(), c.Stun);
        EXPECT_EQ(second.NextBehaviorToRun()->Id(), c.Last);
        // The closing link belongs to the chain itself and is not the shared _removeHit object, so
        // comparing a slot with that field never matches the inside of a chain.
        EXPECT_NE(second.NextBehaviorToRun(), b._removeHit);
    }
    // Chomp chains have one or two links and no closing behaviour. Only _chompStopLava has a
    // single link; the other five go on to a second.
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
        // Settles whether a second link exists before the branch below looks into it, so a chain
        // that is too short or too long is reported here.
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
    // As with the damage chains, the nested behaviour is an object of its own, not the one in the
    // field of the same kind.
    EXPECT_NE(rubies.NextBehavior(), b._removeHitOnce);
    const auto& walls = static_cast<const KoFullyMatchedBehaviorUpdateNeighborTags&>(*b._destroyWalls);
    EXPECT_EQ(walls.NextBehavior().Id(), KoBehaviorId::FullyMatchedBehaviorDestroySelfAndSquare);
    // The next behaviour comes back as a reference here, so its address is taken for the
    // comparison.
    EXPECT_NE(&walls.NextBehavior(), b._destroyAndSquare);
    const auto& totems = static_cast<const KoSpawnBehaviorPlaceBigObjectPieces&>(*b._spawnTotems);
    EXPECT_EQ(totems.TopLeft(), InternalPrototype::TotemTopLeft);
    EXPECT_EQ(totems.Remainder(), InternalPrototype::TotemRemainder);
    const auto& spread = static_cast<const KoCanSpreadBehaviorMultiple&>(*b._compareVines);
    // Fatal because the next line reads element 1, the middle one of the three.
    ASSERT_EQ(spread.Behaviors().size(), 3u);
    EXPECT_EQ(spread.Behaviors()[1]->Id(), KoBehaviorId::CanSpreadBehaviorCompareVines);
    // The two fields have the same class and differ only in this flag, so mixing them up would not
    // show in their ids.
    EXPECT_TRUE(static_cast<const KoHitByBurstBehaviorDamageIfUnique&>(*b._burstDamageOnceBlock).StopSpreading());
    EXPECT_FALSE(static_cast<const KoHitByBurstBehaviorDamageIfUnique&>(*b._burstDamageOncePass).StopSpreading());
}

TEST(KoDefinitionTableGemsTest, FactoryCarriesTheConfigFlag) {
    KoGemArena arena;
    const auto& b = Table().Behaviors();
    // The flag is given once to the factory instead of on each call. The factory is a temporary
    // that lasts to the end of the statement, which is long enough to read the slot.
    EXPECT_EQ(KoDefinitionTableGems::Factory(true).MakeGem(Prototype::RedNormal, arena)->HitByBurstBehavior,
              b._burstBasicGem);
    EXPECT_EQ(KoDefinitionTableGems::Factory(false).MakeGem(Prototype::RedNormal, arena)->HitByBurstBehavior,
              b._burstDamagePass);
}

// Fixes the superwild flag to off for the component pieces; the cases below differ only in their
// prototypes and order.
KoGemPiece* Powerup(KoGemArena& arena, Prototype prototype) { return Table().MakeGem(prototype, arena, false); }

TEST(KoDefinitionTableGemsTest, CombinedPowerupDecision) {
    const auto& b = Table().Behaviors();
    // The order of Components counts: of two superwilds the later one gives the colour, so Red
    // then Blue ends as SuperwildBlue.
    struct Case {
        const char* Name;
        std::vector<Prototype> Components;
        const char* Tags;
        const IKoDamagedBehavior* Damaged;
        const IKoFullyMatchedBehavior* FullyMatched;
    };
    // Superwilds are weighed first: two clear the whole board, one together with bursts spreads
    // those bursts and destroys only itself. Without a superwild, three bursts make the wide plus,
    // two line bursts the plus, and an area burst widens its partner. Tags follow the result, not
    // the parts: two HBursts also gain VBurst. A single component or none falls back to
    // _fullyMatch without any burst tag.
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
        // A copy of the first component's tags, taken before combining, to show later that the
        // components are left unchanged. The list may be empty, and front() is not allowed then.
        const TagSet before = components.empty() ? TagSet{} : components.front()->GetAllTags();
        KoGemPiece* combined = Table().MakeCombinedGem(components, arena);
        EXPECT_EQ(combined->GetAllTags(), ParseTags(c.Tags));
        EXPECT_EQ(combined->DamagedBehavior, c.Damaged);
        EXPECT_EQ(combined->FullyMatchedBehavior, c.FullyMatched);
        EXPECT_EQ(combined->DebugIdentifier, "MixedBurst");
        // BurstSize and TurnElapsed are filled in the ordinary defaults, so a combined piece has
        // to clear them on purpose.
        EXPECT_EQ(combined->BurstSizeBehavior, nullptr);
        EXPECT_EQ(combined->TurnElapsedBehavior, nullptr);
        EXPECT_EQ(combined->AtBottomBehavior, nullptr);
        EXPECT_EQ(combined->CanHammerBehavior, b._cantHammer);
        // The obstacle behaviour, as for internal parts, and not the immune one that public
        // prototypes get by default.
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
    // Sized before any thread starts, so each thread writes only its own element, nothing is
    // reallocated, and no lock is needed.
    std::vector<const KoDefinitionTableGems*> seen(8, nullptr);
    std::vector<const IKoDamagedBehavior*> slots(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < 8; ++i) {
        // The index is captured by value because the loop variable moves on while the thread runs;
        // the two vectors are shared by reference.
        threads.emplace_back([i, &seen, &slots] {
            const KoDefinitionTableGems& table = KoDefinitionTableGems::Instance();
            seen[i] = &table;
            KoGemArena arena;
            // Making a piece checks that the table is complete and not merely at the same address.
            // The behaviour belongs to the table, so the pointer stays good after the thread's
            // arena is gone.
            slots[i] = table.MakeGem(Prototype::IceMaker, arena, false)->DamagedBehavior;
        });
    }
    // All threads must have finished before the results are read; joining also makes their writes
    // visible here.
    for (std::thread& thread : threads) thread.join();
    const KoDefinitionTableGems& table = KoDefinitionTableGems::Instance();
    for (std::size_t i = 0; i < 8; ++i) {
        // One differing table or one wrong slot is enough for exit code 1, which the death test
        // reports as a failure.
        if (seen[i] != &table || slots[i] != table.Behaviors()._stopIceMaker) return 1;
    }
    return 0;
}

// Googletest runs suites whose names end in DeathTest ahead of the others, so the name is more
// than a label.
TEST(KoDefinitionTableGemsDeathTest, InstanceIsMadeOnceUnderConcurrentFirstUse) {
    // The threadsafe style runs the body in a freshly started process, so
    // the table there really is made by the racing threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process hands its result back only through its exit status, so the return value
    // goes to std::exit. A statement that simply returned would count as a failure to exit.
    EXPECT_EXIT(std::exit(RaceOnFirstUse()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
