/*
 * Loads a level and checks the rules that span its tables. Decoding fills the fields first and
 * then removes event payloads of unknown kind, while conditions of unknown kind stay and are
 * listed by UnknownConditionKinds. DoCustomValidation runs numbered rules in order and returns the
 * first failure; along the way it gathers the prototypes used by patterns and mixes, which the
 * last rules compare. Later rules lean on earlier ones having passed, so their order matters.
 */
#include "game/config/KoConfigLevel.h"

#include <array>
#include <set>

#include "engine/core/base/VoDebug.h"

using Prototype = KoDefinitionTableGems::Prototype;

// The validator is created on the first call and never deleted here, so the one object serves
// every later call. WinRateRange works the same way.
std::shared_ptr<const VoValidator> KoConfigLevel::SpinRange() {
    static const VoValidator* const range = new VoValidator(int32_t{2}, int32_t{15});
    return VoValidator::Lasting(range);
}

std::shared_ptr<const VoValidator> KoConfigLevel::WinRateRange() {
    static const VoValidator* const range = new VoValidator(int32_t{0}, int32_t{100});
    return VoValidator::Lasting(range);
}

namespace {

bool Defined(const VoValue& value) { return !value.IsNullOrUndefined(); }

// Drops the entries of a union list whose type id names no kind.
template <class Union>
void DropUnknown(VoList<Union>& list, const std::string& level, const std::string& event, const char* what) {
    // Runs from the back so that a removal shifts only entries already visited. The logged index
    // is therefore the position in the list as loaded: with unknown entries at 1 and 3, the log
    // names 3 and then 1. Null entries are dropped too, logged with type "[none]".
    for (int i = list.Count() - 1; i >= 0; --i) {
        const Union* entry = list.Item(i);
        if (entry != nullptr && entry->IsValueTypeValid()) continue;
        const std::string type =
            entry != nullptr && Defined(entry->ValueTypeId()) ? *entry->ValueTypeId().Value() : std::string("[none]");
        VoDebug::LogError("Level " + level + ": event " + event + " skips " + what + " {0} of unknown type '{1}'", i,
                          type);
        list.RemoveAtInternal(i, list.Source());
    }
}

// The mixes the names point to, null names skipped.
template <class Visit>
void ForNamedMixes(const VoList<KoPieceMixName>& names, const VoEditableDictionary<KoConfigGemMix>& table,
                   Visit&& visit) {
    for (int i = 0; i < names.Count(); ++i) {
        const KoPieceMixName* name = names.Item(i);
        if (name == nullptr || !Defined(*name)) continue;
        // A name without a mix in the table gives the nullptr fallback and is passed over
        // silently; reporting such names is the job of rules 2 and 3. A mix named twice is visited
        // twice, which makes no difference to callers that collect into sets.
        if (const KoConfigGemMix* mix = table.GetValue(*name->Value(), nullptr)) visit(*mix);
    }
}

// The defined prototypes of the pieces of the mix's groups.
std::set<Prototype> MixColours(const KoConfigGemMix& mix) {
    // Gathers every prototype, not just colours; rule 4 picks out the colours itself. Undefined
    // parts are skipped rather than reported because rule 4 runs before the mixes are checked in
    // rules 7 and 8.
    std::set<Prototype> found;
    if (!Defined(*mix.MixElements)) return found;
    for (int j = 0; j < mix.MixElements->Count(); ++j) {
        const KoConfigGemMixElement* element = mix.MixElements->Item(j);
        if (element == nullptr || !Defined(*element->GemGroup) || !Defined(*element->GemGroup->Pieces)) continue;
        const auto& pieces = *element->GemGroup->Pieces;
        for (int k = 0; k < pieces.Count(); ++k) {
            const KoConfigGemPiece* piece = pieces.Item(k);
            if (piece != nullptr && Defined(*piece->Prototype)) found.insert(piece->Prototype->Value());
        }
    }
    return found;
}

}  // namespace

void KoConfigLevel::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    // The base decode has to come first: the clean-up reads the event table and the level name
    // that it fills.
    VoClientConfigFile::DecodeInternal(node, source);
    DropUnknownEntries();
}

void KoConfigLevel::DropUnknownEntries() {
    // The name is used only in log lines; a level without one is identified by its key.
    const std::string level = Defined(*LevelName) ? *LevelName->Value() : Key();
    for (const std::string& key : EventTable->Keys()) {
        KoConfigEvent* event = EventTable->GetValue(key, nullptr);
        if (event == nullptr) continue;
        // A condition left out would let its event fire where it never
        // could; it stays, is never met, and fails validation.
        DropUnknown(*event->Payloads, level, key, "payload");
    }
}

std::vector<std::string> KoConfigLevel::UnknownConditionKinds() const {
    std::vector<std::string> found;
    for (const std::string& key : EventTable->Keys()) {
        const KoConfigEvent* event = EventTable->GetValue(key, nullptr);
        if (event == nullptr) continue;
        for (int i = 0; i < event->Conditions->Count(); ++i) {
            const KoConfigEventConditionUnion* entry = event->Conditions->Item(i);
            // Nothing is removed here, so the index in the text matches the condition's place in
            // the list. Null entries are not reported.
            if (entry == nullptr || entry->IsValueTypeValid()) continue;
            const std::string type = Defined(entry->ValueTypeId()) ? *entry->ValueTypeId().Value() : "[none]";
            found.push_back("Event " + key + " has condition " + std::to_string(i) +
                            " of a kind this game does not know: '" + type + "'; the event is never met");
        }
    }
    return found;
}

std::optional<std::string> KoConfigLevel::DoCustomValidation() const {
    // 1. Moves
    if (Defined(*InitialMoves)) {
        const int moves = InitialMoves->Value();
        // MovesNotSet is let through whatever the limits are, so a level can leave its moves unset
        // explicitly as well as by an undefined field.
        if (moves != MovesNotSet && (moves < MinMoves || moves > MaxMoves)) {
            return "If a level has defined initial moves, they must be between 20 and 70. Has " + std::to_string(moves);
        }
    }

    // 2, 3. Mix names
    const bool mixTableDefined = Defined(*GemMixTable);
    // Returns the first name that has no mix. Without a mix table the first defined name already
    // fails; if there are no names at all, the missing table is reported only at rule 7.
    const auto undefinedName = [&](const VoList<KoPieceMixName>& names) -> std::optional<std::string> {
        for (int i = 0; i < names.Count(); ++i) {
            const KoPieceMixName* name = names.Item(i);
            if (name == nullptr || !Defined(*name)) continue;
            if (!mixTableDefined || !GemMixTable->ContainsKey(*name->Value())) return *name->Value();
        }
        return std::nullopt;
    };
    if (auto name = undefinedName(*ReelMixNames)) return "Undefined Reel Mix named: '" + *name + "'";
    if (auto name = undefinedName(*BoardMixNames)) return "Undefined Board Mix named: '" + *name + "'";

    // 4. Every board colour is also in the reels
    std::set<Prototype> reelColours;
    std::set<Prototype> boardColours;
    // Rules 2 and 3 have passed, so each defined name here is a key of a defined table. That is
    // what makes it valid to use the table before rule 7 tests it.
    ForNamedMixes(*ReelMixNames, *GemMixTable, [&](const KoConfigGemMix& mix) { reelColours.merge(MixColours(mix)); });
    ForNamedMixes(*BoardMixNames, *GemMixTable,
                  [&](const KoConfigGemMix& mix) { boardColours.merge(MixColours(mix)); });
    static constexpr std::array kColours = {Prototype::BlueNormal, Prototype::GreenNormal,  Prototype::PurpleNormal,
                                            Prototype::RedNormal,  Prototype::OrangeNormal, Prototype::YellowNormal};
    // The check runs one way and covers only these six prototypes. With blue and red on the board
    // and blue and green in the reels, red fails, while the extra green is allowed. If several are
    // missing, the first in this array is reported.
    for (Prototype colour : kColours) {
        if (boardColours.count(colour) != 0 && reelColours.count(colour) == 0)
            return "Board mix has color " + VoEnumToText(colour) + " but reel mix does not.";
    }

    // 5, 6. Patterns
    if (!Defined(*PatternTable)) return std::string("Undefined pattern table.");
    // Collects prototypes from the patterns now and from the mixes after rule 8, so that rule 9
    // sees the whole level.
    std::set<Prototype> noted;
    for (const std::string& p : PatternTable->Keys()) {
        const KoConfigPattern* pattern = PatternTable->GetValue(p, nullptr);
        if (pattern == nullptr) continue;
        if (!Defined(*pattern->SymbolDefinitions)) return "Undefined symbol definitions in pattern " + p;
        for (const std::string& s : pattern->SymbolDefinitions->Keys()) {
            const auto* squares = pattern->SymbolDefinitions->GetValue(s, nullptr);
            if (squares == nullptr) continue;
            for (int i = 0; i < squares->Count(); ++i) {
                const KoConfigSquareWithZ* square = squares->Item(i);
                if (square == nullptr) continue;
                const std::string where =
                    "square with Z number " + std::to_string(i) + " in symbol " + s + " of pattern " + p;
                if (!Defined(*square->GemGroup) || !Defined(*square->GemGroup->Pieces))
                    return "Undefined gem group in " + where;
                const auto& pieces = *square->GemGroup->Pieces;
                for (int k = 0; k < pieces.Count(); ++k) {
                    const KoConfigGemPiece* piece = pieces.Item(k);
                    // Null patterns, symbol lists and squares are skipped, but a null piece is a
                    // failure. Past this line the prototype can be read without another test.
                    if (piece == nullptr || !Defined(*piece->Prototype))
                        return "Undefined gem piece prototype in piece " + std::to_string(k) + " of gem group in " +
                               where;
                    noted.insert(piece->Prototype->Value());
                }
            }
        }
    }

    // 7, 8. Mixes
    if (!mixTableDefined) return std::string("Undefined mix table.");
    // Kept apart from the pattern prototypes because rule 10 must not be satisfied by a wild that
    // appears only in a pattern. All mixes of the table count, whether or not the reels or the
    // board name them.
    std::set<Prototype> mixPrototypes;
    for (const std::string& m : GemMixTable->Keys()) {
        const KoConfigGemMix* mix = GemMixTable->GetValue(m, nullptr);
        if (mix == nullptr) continue;
        if (!Defined(*mix->MixElements)) return "Undefined mix elements in mix " + m;
        for (int j = 0; j < mix->MixElements->Count(); ++j) {
            const KoConfigGemMixElement* element = mix->MixElements->Item(j);
            if (element == nullptr) continue;
            const std::string where = "mix element number " + std::to_string(j) + " of gem mix " + m;
            if (!Defined(*element->GemGroup)) return "Undefined gem group in " + where;
            if (!Defined(*element->GemGroup->Pieces)) return "Undefined pieces in gem group in " + where;
            const auto& pieces = *element->GemGroup->Pieces;
            for (int k = 0; k < pieces.Count(); ++k) {
                const KoConfigGemPiece* piece = pieces.Item(k);
                if (piece == nullptr || !Defined(*piece->Prototype))
                    return "Undefined gem piece prototype in piece " + std::to_string(k) + " of gem group in " + where;
                mixPrototypes.insert(piece->Prototype->Value());
            }
        }
    }
    // Copied rather than moved, since rule 10 still needs the mix set on its own.
    noted.insert(mixPrototypes.begin(), mixPrototypes.end());

    // 9. Totems stand on the board; dropping obstacles would fall through them.
    if (noted.count(Prototype::Totem) != 0) {
        // The two sides may come from different places: a totem drawn in a pattern and a boulder
        // in a gem mix are enough to fail.
        for (Prototype dropping :
             {Prototype::Boulder, Prototype::BarrelEmpty, Prototype::BarrelMystery, Prototype::Chest}) {
            if (noted.count(dropping) != 0) {
                return std::string(
                    "It is illegal to have both totems and dropping obstacles/containers (such as barrels, boulders, "
                    "or treasures) in a single level.");
            }
        }
    }

    // 10. Wilds come from the mixes only.
    if (mixPrototypes.count(Prototype::Wild) == 0)
        return std::string("It is illegal to have a level with no wilds in any reel piece mix.");

    // Reached only when all ten rules hold, so a failure of a level rule is reported ahead of one
    // from the base check.
    return VoClientConfigFile::DoCustomValidation();
}
