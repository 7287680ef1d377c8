#pragma once
// The view table: an ordered list of rules that maps a gem piece, at its
// square within its group, to the object template that shows it and to its
// display names, with a fallback template for pieces that no rule fits. The
// main config holds two, MasterViewTable and LightWeightViewTable; the board
// views ask for templates, goal texts for names.
//
// Lookups take any piece type with HasTag(KoGemPiece::Tag), so the table
// needs nothing of the rules model beyond the tag enum.

#include <map>
#include <string>

#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoPointInt2d.h"
#include "game/puzzle/board/KoGem.h"

class KoGameLogic;
class KoProgressSpot;

class KoConfigViewTableEntry : public VoDictionary<> {
public:
    using Tag = KoGemPiece::Tag;

    // A label for designers; nothing reads it.
    VO_FIELD(VoReadOnlyString, Class, VoValidityChecks::NotEmpty);
    VO_FIELD(VoReadOnlyString, Name, VoValidityChecks::NotEmpty);
    VO_FIELD(VoReadOnlyString, PluralName, VoValidityChecks::NotEmpty);
    VO_FIELD(VoList<VoStringBackedEnum<Tag>>, RequiredTags, VoValidityChecks::Optional);
    VO_FIELD(VoList<VoStringBackedEnum<Tag>>, ForbiddenTags, VoValidityChecks::Optional);
    // True: fits only the square at (0, 0) of a group; false: only the others.
    VO_FIELD(VoReadOnlyBool, TopLeftCorner, true, VoValidityChecks::Default);
    // While both are 0 the rule fits any group size.
    VO_FIELD(VoReadonlyInt, DimensionsX, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, DimensionsY, 0, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, Template, VoValidityChecks::NotEmpty);

    // Corner, then size, then required and forbidden tags in list order; a
    // tag both required and forbidden makes the rule fit nothing.
    template <class Piece>
    bool Matches(const Piece& piece, VoPointInt2d positionInGroup, VoPointInt2d groupSize) const {
        if (!FitsPlace(positionInGroup, groupSize)) return false;
        for (int i = 0; i < RequiredTags->Count(); ++i) {
            const VoStringBackedEnum<Tag>* tag = RequiredTags->Item(i);
            if (tag != nullptr && !piece.HasTag(tag->Value())) return false;
        }
        for (int i = 0; i < ForbiddenTags->Count(); ++i) {
            const VoStringBackedEnum<Tag>* tag = ForbiddenTags->Item(i);
            if (tag != nullptr && piece.HasTag(tag->Value())) return false;
        }
        return true;
    }

    // The corner and size tests of Matches.
    bool FitsPlace(VoPointInt2d positionInGroup, VoPointInt2d groupSize) const;

    std::string GetSummaryString() const override { return Name->Value().value_or(std::string()); }
};

class KoConfigViewTable : public VoDictionary<> {
public:
    static constexpr const char* UnknownPieceName = "<unknown piece name>";

    VO_FIELD(VoList<KoConfigViewTableEntry>, Entries, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, FallbackAsset, VoValidityChecks::NotEmpty);

    // The template of the first fitting rule whose template can be loaded;
    // else FallbackAsset, after asserting that it can be loaded. Never null.
    template <class Piece>
    VoTemplateAsset* GetTemplate(const Piece& piece, VoPointInt2d positionInGroup, VoPointInt2d groupSize) const {
        for (int i = 0; i < Entries->Count(); ++i) {
            KoConfigViewTableEntry* entry = Entries->Item(i);
            if (entry != nullptr && entry->Matches(piece, positionInGroup, groupSize) &&
                entry->Template->CanBeLoaded()) {
                return entry->Template.get();
            }
        }
        return Fallback();
    }

    // The template of a piece on its square of a gem group. A piece that
    // rides a square of a multi-square object without being one of its
    // pieces (a golden frog hopped on, a cover added later) is shown as the
    // one-square piece it is.
    template <class Piece, class Group>
    VoTemplateAsset* GetTemplateInGroup(const Piece& piece, const Group& group) const {
        const bool multiSquare = group.GroupSize.X > 1 || group.GroupSize.Y > 1;
        if (multiSquare && piece.GroupSize != group.GroupSize)
            return GetTemplate(piece, VoPointInt2d(0, 0), VoPointInt2d(1, 1));
        return GetTemplate(piece, group.PositionInGroup, group.GroupSize);
    }

    // The name of the first rule that fits the piece as a one-square piece,
    // whether or not its template loads; "<unknown piece name>" when none does.
    template <class Piece>
    std::string GetNameForGemPiece(const Piece& piece, bool plural) const {
        for (int i = 0; i < Entries->Count(); ++i) {
            const KoConfigViewTableEntry* entry = Entries->Item(i);
            if (entry == nullptr || !entry->Matches(piece, VoPointInt2d(0, 0), VoPointInt2d(1, 1))) continue;
            const VoReadOnlyString& name = plural ? *entry->PluralName : *entry->Name;
            return name.Value().value_or(std::string());
        }
        return UnknownPieceName;
    }

    // Every template a loaded level can need, with the number of instances
    // to prepare, and the number of gem-group views the board needs.
    std::map<VoTemplateAsset*, int> GetTemplates(const KoGameLogic& logic, int& boardSquaresNeeded) const;
    // The same for the spot's level, loaded into a logic of its own (not
    // really playing). Throws when the spot names no level.
    std::map<VoTemplateAsset*, int> GetTemplates(const KoProgressSpot& spot, int& boardSquaresNeeded) const;

    // Adds count to the template's GUID in cacheCounts (from 0 when absent)
    // and keeps the first template met for each GUID in guidDictionary.
    static void AddTemplateToDictionary(VoTemplateAsset* asset, std::map<std::string, int>& cacheCounts,
                                        std::map<std::string, VoTemplateAsset*>& guidDictionary, int count);

private:
    VoTemplateAsset* Fallback() const;
};
