// The gem view table: first fitting entry in list order, by corner, size
// and tags; names ignore position and size; fallbacks; the entries' display
// texts and their upgrade from plain names.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/views/KoDefinitionTableGemViews.h"

namespace {

using Tag = KoGemPiece::Tag;

// The name does triple duty: it labels the template object, is the singular text and, with an "s"
// appended, the plural, so "blue" yields "blue" and "blues". Tests can tell entries apart by
// template pointer or by name.
std::shared_ptr<GemViewDefinition> View(std::vector<Tag> required, std::vector<Tag> forbidden, bool topLeft, int x,
                                        int y, const char* name, bool withTemplate = true) {
    auto view = std::make_shared<GemViewDefinition>();
    view->RequiredTags = std::move(required);
    view->ForbiddenTags = std::move(forbidden);
    view->TopLeftCorner = topLeft;
    view->DimensionsX = x;
    view->DimensionsY = y;
    // Without a template the entry still has its tags and names, which lets a test show that the
    // lookups pass it over.
    if (withTemplate) view->TemplateToUse = platform::SceneObject::Create(name);
    view->_nameOfGemText = VoDisplayText(std::string(name));
    view->_nameOfGemTextPlural = VoDisplayText(std::string(name) + "s");
    return view;
}

TEST(KoDefinitionTableGemViewsTest, FirstFittingEntryWins) {
    KoDefinitionTableGemViews table;
    table.FallbackPieceView = platform::SceneObject::Create("fallback");
    // Fits the blue piece and stands first in the list, yet neither its template nor its name may
    // be the answer below.
    auto untemplated = View({Tag::Blue}, {}, true, 0, 0, "untemplated", false);
    auto superwild = View({Tag::Blue}, {}, true, 0, 0, "blue superwild");
    // Replaces the Blue requirement, so this entry asks for Superwild alone and the plain blue
    // piece does not fit it.
    superwild->RequiredTags = {Tag::Superwild};
    auto blue = View({Tag::Blue}, {Tag::Superwild}, true, 0, 0, "blue");
    // The 2 by 3 here has to match the size asked for, while 0 by 0 sets no size: blue fits a 1 by
    // 1 piece and totemRest a 2 by 3 one.
    auto totemCorner = View({Tag::Totem}, {}, true, 2, 3, "totem corner");
    auto totemRest = View({Tag::BigGem}, {}, false, 0, 0, "totem rest");
    // The order is part of the test, since the first fit wins. The null entry has to be stepped
    // over, not end the search.
    table.GemViews = {untemplated, nullptr, superwild, blue, totemCorner, totemRest};

    KoGemArena arena;
    const auto& gems = KoDefinitionTableGems::Instance();
    KoGemPiece* bluePiece = gems.MakeGem(KoDefinitionTableGems::Prototype::BlueNormal, arena, false);
    KoGemPiece* totem = gems.MakeGem(KoDefinitionTableGems::InternalPrototype::TotemTopLeft, arena);
    KoGemPiece* red = gems.MakeGem(KoDefinitionTableGems::Prototype::RedNormal, arena, false);

    // No piece gives no template at all; the fallback is kept for a piece that no entry fits.
    EXPECT_EQ(table.GetTemplateForGemPiece(nullptr, {0, 0}, {1, 1}), nullptr);
    EXPECT_EQ(table.GetTemplateForGemPiece(bluePiece, {0, 0}, {1, 1}), blue->TemplateToUse);
    // Not the top-left square: only entries for the other squares apply.
    EXPECT_EQ(table.GetTemplateForGemPiece(bluePiece, {1, 0}, {1, 1}), table.FallbackPieceView);
    EXPECT_EQ(table.GetTemplateForGemPiece(totem, {0, 0}, {2, 3}), totemCorner->TemplateToUse);
    // Width and height are not interchangeable: 3 by 2 misses the 2 by 3 corner entry, and
    // totemRest is not for the top-left square, so only the fallback remains.
    EXPECT_EQ(table.GetTemplateForGemPiece(totem, {0, 0}, {3, 2}), table.FallbackPieceView);
    EXPECT_EQ(table.GetTemplateForGemPiece(totem, {1, 2}, {2, 3}), totemRest->TemplateToUse);
    EXPECT_EQ(table.GetTemplateForGemPiece(red, {0, 0}, {1, 1}), table.FallbackPieceView);

    // A missing piece gives no name, while a piece without an entry gets the placeholder text
    // checked at the end.
    EXPECT_EQ(table.GetNameForGemPiece(nullptr, false), std::nullopt);
    EXPECT_EQ(table.GetNameForGemPiece(bluePiece, false), "blue");
    EXPECT_EQ(table.GetNameForGemPiece(bluePiece, true), "blues");
    // The corner entry comes first whatever the square.
    EXPECT_EQ(table.GetNameForGemPiece(totem, false), "totem corner");
    EXPECT_EQ(table.GetNameForGemPiece(red, false), "<unknown piece name>");
}

// Stands in for the translation tooling's info type, found by its name.
class VoDisplayTextInfo : public IVoDisplayTextInfo {
public:
    VoDisplayTextInfo(IVoDisplayText* text, std::shared_ptr<IVoTextKeySuggestion> suggestion,
                      platform::EngineObject* parent, VoLocalizedSerializableObject* owner)
        : Text(text), Suggestion(std::move(suggestion)), Parent(parent), Owner(owner) {}
    // Kept as the raw pointer that was passed in, so the test can check it refers to the entry's
    // own text and not to a copy.
    IVoDisplayText* Text;
    std::shared_ptr<IVoTextKeySuggestion> Suggestion;
    platform::EngineObject* Parent;
    VoLocalizedSerializableObject* Owner;
};

TEST(KoDefinitionTableGemViewsTest, EntriesReportBothNamesKeyedByTheirEnglishText) {
    // A function-local static registers the type once per process, even if the test is run
    // repeatedly.
    static const bool registered = [] {
        VoTypeList types(VoModuleNames::EditorEngine, "Quorvalen.Engine.Editor");
        types.Add<VoDisplayTextInfo, void>()
            .Constructor<IVoDisplayText*, std::shared_ptr<IVoTextKeySuggestion>, platform::EngineObject*,
                         VoLocalizedSerializableObject*>()
            .Implements<IVoDisplayTextInfo>();
        return true;
    }();
    (void)registered;

    KoDefinitionTableGemViews table;
    auto blue = View({Tag::Blue}, {}, true, 0, 0, "Blue Gem");
    auto unnamed = View({Tag::Red}, {}, true, 0, 0, "");
    unnamed->_nameOfGemText = VoDisplayText(std::string());
    table.GemViews = {blue, nullptr, unnamed};

    const VoDisplayTextInfoList infos = table.GetDisplayTextInfo();
    // Two entries with two texts each make four; the null entry adds none. The check is fatal
    // because the loop below indexes the four expected rows by the same counter.
    ASSERT_EQ(infos.size(), 4u);
    struct Expected {
        IVoDisplayText* text;
        VoLocalizedSerializableObject* owner;
        const char* key;
        bool full;
    };
    // A key is a prefix plus the English text without its space: "Blue Gem" gives GemName.BlueGem.
    // With no text only the prefix is left, and the suggestion does not count as full.
    const Expected expected[] = {{&blue->_nameOfGemText, blue.get(), "GemName.BlueGem", true},
                                 {&blue->_nameOfGemTextPlural, blue.get(), "GemNamePlural.BlueGems", true},
                                 {&unnamed->_nameOfGemText, unnamed.get(), "GemName.", false},
                                 {&unnamed->_nameOfGemTextPlural, unnamed.get(), "GemNamePlural.s", true}};
    for (std::size_t i = 0; i < infos.size(); ++i) {
        SCOPED_TRACE(i);
        auto* info = dynamic_cast<VoDisplayTextInfo*>(infos[i].get());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Text, expected[i].text);
        EXPECT_EQ(info->Owner, expected[i].owner);
        // The table is the parent of every text, while the owner is the single entry that holds
        // it.
        EXPECT_EQ(info->Parent, &table);
        ASSERT_NE(info->Suggestion, nullptr);
        EXPECT_EQ(info->Suggestion->GetSuggestion(), expected[i].key);
        EXPECT_EQ(info->Suggestion->HasFullKeySuggestion(), expected[i].full);
    }
}

TEST(KoDefinitionTableGemViewsTest, PlainNamesOfOlderAssetsFillOnlyEmptyDisplayTexts) {
    GemViewDefinition view;
    view._nameOfGem = "Lava";
    view._nameOfGemPlural = "Lavas";
    // Already filled, so the plain plural "Lavas" must not replace it; the singular text is left
    // empty and takes "Lava".
    view._nameOfGemTextPlural = VoDisplayText(std::string("Pools of lava"));
    view.OnAfterDeserialize();
    EXPECT_EQ(view._nameOfGemText.EnglishText(), "Lava");
    EXPECT_EQ(view._nameOfGemTextPlural.EnglishText(), "Pools of lava");
}

}  // namespace
