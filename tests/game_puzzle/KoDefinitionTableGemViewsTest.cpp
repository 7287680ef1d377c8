// The gem view table: first fitting entry in list order, by corner, size
// and tags; names ignore position and size; fallbacks.

#include <gtest/gtest.h>

#include <memory>

#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/views/KoDefinitionTableGemViews.h"

namespace {

using Tag = KoGemPiece::Tag;

std::shared_ptr<GemViewDefinition> View(std::vector<Tag> required, std::vector<Tag> forbidden, bool topLeft, int x,
                                        int y, const char* name, bool withTemplate = true) {
    auto view = std::make_shared<GemViewDefinition>();
    view->RequiredTags = std::move(required);
    view->ForbiddenTags = std::move(forbidden);
    view->TopLeftCorner = topLeft;
    view->DimensionsX = x;
    view->DimensionsY = y;
    if (withTemplate) view->TemplateToUse = platform::SceneObject::Create(name);
    view->NameText = VoDisplayText(std::string(name));
    view->NamePluralText = VoDisplayText(std::string(name) + "s");
    return view;
}

TEST(KoDefinitionTableGemViewsTest, FirstFittingEntryWins) {
    KoDefinitionTableGemViews table;
    table.FallbackPieceView = platform::SceneObject::Create("fallback");
    auto untemplated = View({Tag::Blue}, {}, true, 0, 0, "untemplated", false);
    auto superwild = View({Tag::Blue}, {}, true, 0, 0, "blue superwild");
    superwild->RequiredTags = {Tag::Superwild};
    auto blue = View({Tag::Blue}, {Tag::Superwild}, true, 0, 0, "blue");
    auto totemCorner = View({Tag::Totem}, {}, true, 2, 3, "totem corner");
    auto totemRest = View({Tag::BigGem}, {}, false, 0, 0, "totem rest");
    table.GemViews = {untemplated, nullptr, superwild, blue, totemCorner, totemRest};

    KoGemArena arena;
    const auto& gems = KoDefinitionTableGems::Instance();
    KoGemPiece* bluePiece = gems.MakeGem(KoDefinitionTableGems::Prototype::BlueNormal, arena, false);
    KoGemPiece* totem = gems.MakeGem(KoDefinitionTableGems::InternalPrototype::TotemTopLeft, arena);
    KoGemPiece* red = gems.MakeGem(KoDefinitionTableGems::Prototype::RedNormal, arena, false);

    EXPECT_EQ(table.GetTemplateForGemPiece(nullptr, {0, 0}, {1, 1}), nullptr);
    EXPECT_EQ(table.GetTemplateForGemPiece(bluePiece, {0, 0}, {1, 1}), blue->TemplateToUse);
    // Not the top-left square: only entries for the other squares apply.
    EXPECT_EQ(table.GetTemplateForGemPiece(bluePiece, {1, 0}, {1, 1}), table.FallbackPieceView);
    EXPECT_EQ(table.GetTemplateForGemPiece(totem, {0, 0}, {2, 3}), totemCorner->TemplateToUse);
    EXPECT_EQ(table.GetTemplateForGemPiece(totem, {0, 0}, {3, 2}), table.FallbackPieceView);
    EXPECT_EQ(table.GetTemplateForGemPiece(totem, {1, 2}, {2, 3}), totemRest->TemplateToUse);
    EXPECT_EQ(table.GetTemplateForGemPiece(red, {0, 0}, {1, 1}), table.FallbackPieceView);

    EXPECT_EQ(table.GetNameForGemPiece(nullptr, false), std::nullopt);
    EXPECT_EQ(table.GetNameForGemPiece(bluePiece, false), "blue");
    EXPECT_EQ(table.GetNameForGemPiece(bluePiece, true), "blues");
    // The corner entry comes first whatever the square.
    EXPECT_EQ(table.GetNameForGemPiece(totem, false), "totem corner");
    EXPECT_EQ(table.GetNameForGemPiece(red, false), "<unknown piece name>");
    EXPECT_TRUE(table.GetDisplayTextInfo().empty());
}

}  // namespace
