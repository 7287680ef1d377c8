/*
 * Makes board pieces from level records, copies them for templates and lookahead games, and
 * updates their summary tags as colour and powerup tags come and go. A record's piece starts as
 * whatever the factory makes for its prototype, then takes the record's counters and lists. Copies
 * share the mix lists by pointer but own their tag set. Lookahead copying runs through a
 * KoCopyContext that pairs each original with its copy, so a link leads to the linked piece's
 * copy. The copy constructor and ReuseAsCopyOf both list the fields by hand, so a new field has to
 * be considered in both.
 */
#include "game/puzzle/board/KoGem.h"

#include <type_traits>

#include "engine/core/base/VoAssert.h"
#include "game/config/KoConfigGem.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFactory.h"

namespace {

using Tag = KoGemPiece::Tag;

// Wild is left out on purpose of this list: the code below removes it separately and gives it its
// own weight when counting.
constexpr Tag kColors[] = {Tag::Blue, Tag::Green, Tag::Purple, Tag::Red, Tag::Yellow, Tag::Orange};

}  // namespace

// A bit's index is the tag's numeric value, so walking the bits upward gives the ascending order
// and the cast restores the tag.
std::vector<KoGemPiece::Tag> KoGemPiece::TagSet::ToVector() const {
    std::vector<Tag> tags;
    for (std::size_t i = 0; i < Capacity; ++i) {
        if (_bits.test(i)) tags.push_back(static_cast<Tag>(i));
    }
    return tags;
}

// One empty list per thread for every piece without mixes: a piece never
// writes through it. Per thread, not per process: every piece made copies
// the pointer, and one count shared by the simulator's workers would bounce
// its cache line between them on every piece. A piece that outlives its
// thread still holds its list (the count keeps it).
KoGemPiece::MixNames KoGemPiece::EmptyMixNames() {
    thread_local const MixNames empty = std::make_shared<const std::vector<std::string>>();
    return empty;
}

KoGemPiece::MixDelays KoGemPiece::EmptyMixDelays() {
    thread_local const MixDelays empty = std::make_shared<const std::vector<int>>();
    return empty;
}

// Going through AddTag runs the colour recount as well; with no colour held it counts 0, so
// neither Colored nor Monocolored is set.
KoGemPiece::KoGemPiece() { AddTag(Tag::Colorless); }

// ResidualSpread, ResidualIntensification and _mark are absent from this list, so they start from
// their default initialisers instead of the source's values. LinkedPiece is copied as a plain
// pointer and still names the source's linked piece.
KoGemPiece::KoGemPiece(const KoGemPiece& source)
    : DebugIdentifier(source.DebugIdentifier),
      GemMixIndex(source.GemMixIndex),
      GemMixDelays(source.GemMixDelays),
      GemMixNames(source.GemMixNames),
      ExtraHits(source.ExtraHits),
      MaxExtraHits(source.MaxExtraHits),
      Paused(source.Paused),
      SpreadSpeed(source.SpreadSpeed),
      IntensificationSpeed(source.IntensificationSpeed),
      TimeUntilAction(source.TimeUntilAction),
      ResetTime(source.ResetTime),
      LinkedPiece(source.LinkedPiece),
      PossibleColors(source.PossibleColors),
      GroupSize(source.GroupSize),
      SpawnedBehavior(source.SpawnedBehavior),
      MatchSpreadBehavior(source.MatchSpreadBehavior),
      HitByBurstBehavior(source.HitByBurstBehavior),
      SuperwildSpreadBehavior(source.SuperwildSpreadBehavior),
      DamagedBehavior(source.DamagedBehavior),
      ChompedBehavior(source.ChompedBehavior),
      FullyMatchedBehavior(source.FullyMatchedBehavior),
      SpreadFromMatchBehavior(source.SpreadFromMatchBehavior),
      RevealedBehavior(source.RevealedBehavior),
      SpaceBelowBehavior(source.SpaceBelowBehavior),
      DiagonalSpaceBelowBehavior(source.DiagonalSpaceBelowBehavior),
      AtBottomBehavior(source.AtBottomBehavior),
      MatchSizeBehavior(source.MatchSizeBehavior),
      BurstSizeBehavior(source.BurstSizeBehavior),
      MatchInSquareBehavior(source.MatchInSquareBehavior),
      CanCoverBehavior(source.CanCoverBehavior),
      CoveredBehavior(source.CoveredBehavior),
      CanSpreadBehavior(source.CanSpreadBehavior),
      CanHammerBehavior(source.CanHammerBehavior),
      ColoredBehavior(source.ColoredBehavior),
      CanSpinAwayBehavior(source.CanSpinAwayBehavior),
      CanShootBehavior(source.CanShootBehavior),
      FindOpenSquareBehavior(source.FindOpenSquareBehavior),
      TurnElapsedBehavior(source.TurnElapsedBehavior),
      LinkedGemDestroyedBehavior(source.LinkedGemDestroyedBehavior),
      LevelStartBehavior(source.LevelStartBehavior),
      _tags(source._tags) {
    DamageSources.Assign(source.DamageSources);
    DamageSourceProjectiles.Assign(source.DamageSourceProjectiles);
}

void KoGemPiece::ReuseAsCopyOf(const KoGemPiece& source) {
    // Field for field the template constructor above.
    DebugIdentifier = source.DebugIdentifier;
    GemMixIndex = source.GemMixIndex;
    GemMixDelays = source.GemMixDelays;
    GemMixNames = source.GemMixNames;
    ExtraHits = source.ExtraHits;
    MaxExtraHits = source.MaxExtraHits;
    Paused = source.Paused;
    SpreadSpeed = source.SpreadSpeed;
    IntensificationSpeed = source.IntensificationSpeed;
    // The slot still holds the values of its previous piece, so the zeros that a newly constructed
    // piece gets from its initialisers must be written here.
    ResidualSpread = 0.0f;
    ResidualIntensification = 0.0f;
    TimeUntilAction = source.TimeUntilAction;
    ResetTime = source.ResetTime;
    LinkedPiece = source.LinkedPiece;
    // Nearly every piece has no colours to pick from: an empty list is
    // emptied rather than assigned.
    if (source.PossibleColors.empty())
        PossibleColors.clear();
    else
        PossibleColors = source.PossibleColors;
    DamageSources.Assign(source.DamageSources);
    DamageSourceProjectiles.Assign(source.DamageSourceProjectiles);
    GroupSize = source.GroupSize;
    SpawnedBehavior = source.SpawnedBehavior;
    MatchSpreadBehavior = source.MatchSpreadBehavior;
    HitByBurstBehavior = source.HitByBurstBehavior;
    SuperwildSpreadBehavior = source.SuperwildSpreadBehavior;
    DamagedBehavior = source.DamagedBehavior;
    ChompedBehavior = source.ChompedBehavior;
    FullyMatchedBehavior = source.FullyMatchedBehavior;
    SpreadFromMatchBehavior = source.SpreadFromMatchBehavior;
    RevealedBehavior = source.RevealedBehavior;
    SpaceBelowBehavior = source.SpaceBelowBehavior;
    DiagonalSpaceBelowBehavior = source.DiagonalSpaceBelowBehavior;
    AtBottomBehavior = source.AtBottomBehavior;
    MatchSizeBehavior = source.MatchSizeBehavior;
    BurstSizeBehavior = source.BurstSizeBehavior;
    MatchInSquareBehavior = source.MatchInSquareBehavior;
    CanCoverBehavior = source.CanCoverBehavior;
    CoveredBehavior = source.CoveredBehavior;
    CanSpreadBehavior = source.CanSpreadBehavior;
    CanHammerBehavior = source.CanHammerBehavior;
    ColoredBehavior = source.ColoredBehavior;
    CanSpinAwayBehavior = source.CanSpinAwayBehavior;
    CanShootBehavior = source.CanShootBehavior;
    FindOpenSquareBehavior = source.FindOpenSquareBehavior;
    TurnElapsedBehavior = source.TurnElapsedBehavior;
    LinkedGemDestroyedBehavior = source.LinkedGemDestroyedBehavior;
    LevelStartBehavior = source.LevelStartBehavior;
    // Taken over as a whole, not tag by tag through AddTag, which would drop or add other tags
    // along the way.
    _tags = source._tags;
}

// Order matters: the prototype's piece comes first, the record's counters overwrite its defaults,
// and the lists are appended last. A list missing from the record leaves the prototype's own list
// in place.
KoGemPiece* KoGemPiece::MakeFromConfig(const KoConfigGemPiece& config, const KoGemFactory& gems, KoGemArena& arena) {
    KoGemPiece* piece = gems.MakeGem(config.Prototype->Value(), arena);
    // Without a piece from the factory the result is null, so callers have to be ready for that.
    if (!VoAssert::AssertIsNotNull(piece, "No piece for prototype {0}.", VoEnumToText(config.Prototype->Value())))
        return nullptr;
    piece->ExtraHits = config.ExtraHits->Value();
    // The record has no separate maximum here: the starting hits are also the most, so a record
    // with 2 extra hits gives 2 and 2.
    piece->MaxExtraHits = piece->ExtraHits;
    piece->SpreadSpeed = config.SpreadSpeed->Value();
    piece->IntensificationSpeed = config.IntensificationSpeed->Value();
    piece->TimeUntilAction = config.TimeUntilAction->Value();
    piece->ResetTime = config.ResetTime->Value();

    // Names and delays are read per index: a null entry keeps its place so
    // the two lists stay aligned.
    if (!config.MixNames->IsNullOrUndefined()) {
        // The current list is const and may be shared with other pieces, so the record's names are
        // added to a private copy.
        std::vector<std::string> names(piece->GemMixNames->begin(), piece->GemMixNames->end());
        for (int i = 0; i < config.MixNames->Count(); ++i) {
            const KoPieceMixName* name = config.MixNames->Item(i);
            names.push_back(name != nullptr ? name->Value().value_or(std::string()) : std::string());
        }
        // Only this piece's pointer moves to the new list; other holders of the old one see no
        // change.
        piece->GemMixNames = std::make_shared<const std::vector<std::string>>(std::move(names));
    }
    if (!config.GemMixDelays->IsNullOrUndefined()) {
        std::vector<int> delays(piece->GemMixDelays->begin(), piece->GemMixDelays->end());
        for (int i = 0; i < config.GemMixDelays->Count(); ++i) {
            const VoReadonlyInt* delay = config.GemMixDelays->Item(i);
            delays.push_back(delay != nullptr ? delay->Value() : 0);
        }
        piece->GemMixDelays = std::make_shared<const std::vector<int>>(std::move(delays));
        const std::vector<int>& all = *piece->GemMixDelays;
        // The first delay serves as the starting timer only when the record's own timer is below
        // 1. With delays 3, 5 a timer of 0 becomes 3, while a timer of 2 stays 2; a first delay of
        // 0 changes nothing. This relies on TimeUntilAction having been set above.
        if (piece->TimeUntilAction < 1 && !all.empty() && all.front() > 0) piece->TimeUntilAction = all.front();
    }
    if (!config.PossibleColors->IsNullOrUndefined()) {
        for (int i = 0; i < config.PossibleColors->Count(); ++i) {
            // A null colour is skipped, not kept as a placeholder as in the mix lists, so later
            // colours move up.
            if (const auto* color = config.PossibleColors->Item(i)) piece->PossibleColors.push_back(color->Value());
        }
    }
    return piece;
}

KoGemPiece* KoGemPiece::MakeCopyForAI(KoCopyContext& copies) const {
    if (KoGemPiece* known = copies.Find(this)) return known;
    KoGemPiece* copy = copies.Arena().NewPiece(*this);
    // Entered before the link is followed: links have no cycles, but a
    // second visit must still find this copy.
    copies.Add(this, copy);
    // The new copy still points at the original's linked piece. Without this step the lookahead
    // game would reach into the game it was copied from.
    if (LinkedPiece != nullptr) copy->LinkedPiece = LinkedPiece->MakeCopyForAI(copies);
    return copy;
}

// Adding a tag already held changes nothing, not even the summaries. Otherwise a colour-related
// tag replaces the earlier one: Red added to a Blue piece removes Blue, leaving Red with Colored
// and Monocolored.
void KoGemPiece::AddTag(Tag tag) {
    if (_tags.Has(tag)) return;
    const bool colorChange = IsColorRelated(tag);
    if (colorChange) {
        _tags.Remove(Tag::Colorless);
        for (Tag color : kColors) _tags.Remove(color);
        _tags.Remove(Tag::Wild);
    }
    if (IsPowerupRelated(tag)) {
        for (Tag color : kColors) _tags.Remove(color);
        _tags.Remove(Tag::Wild);
        _tags.Remove(Tag::Colored);
        _tags.Add(Tag::Colorless);
        _tags.Add(Tag::Tappable);
        // The family tag follows the specific one: ABurst (17) brings Burst, SuperwildRed (28)
        // brings Superwild.
        _tags.Add(IsBurst(tag) ? Tag::Burst : Tag::Superwild);
    }
    _tags.Add(tag);
    // Must follow the add, because the recount reads the stored bits and would otherwise miss the
    // new colour.
    if (colorChange) RecomputeColorSummary();
}

void KoGemPiece::ClearTag(Tag tag) {
    // A tag that was not held ends the call here, so the family and summary tags below stay
    // untouched.
    if (!_tags.Remove(tag)) return;
    if (IsColorRelated(tag)) {
        // The recount runs for its effect on Colored and Monocolored as well as for its result.
        // Clearing the last colour brings Colorless back; clearing Colorless itself on a piece
        // without colours therefore puts it straight back.
        if (RecomputeColorSummary() == 0) _tags.Add(Tag::Colorless);
    }
    // Colours that were dropped when the powerup tag was added do not return here.
    if (IsPowerupRelated(tag)) {
        _tags.Remove(Tag::Tappable);
        _tags.Remove(IsBurst(tag) ? Tag::Burst : Tag::Superwild);
    }
}

// Reads only the six colour tags and Wild, so a superwild's colour, such as SuperwildBlue, does
// not count.
int KoGemPiece::RecomputeColorSummary() {
    int count = 0;
    for (Tag color : kColors) count += _tags.Has(color) ? 1 : 0;
    // Wild stands for all six colours, which keeps a wild piece from passing as single-coloured:
    // Blue alone counts 1 and is Monocolored, Wild alone counts 6 and is only Colored.
    if (_tags.Has(Tag::Wild)) count += 6;
    if (count == 1)
        _tags.Add(Tag::Monocolored);
    else
        _tags.Remove(Tag::Monocolored);
    if (count >= 1)
        _tags.Add(Tag::Colored);
    else
        _tags.Remove(Tag::Colored);
    return count;
}
