// The gem group and piece views: views built from the game config's view
// table, hits and meters set up from the piece, draw orders, the nested
// chain when pieces leave it, forces, delayed removal, skins, and removal
// without a pool manager.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GemViewsTestSupport.h"
#include "game/puzzle/views/KoGemSkinSelector.h"

namespace {

using Tag = KoGemPiece::Tag;
using platform::SceneObject;

constexpr const char* kRedAndBlue =
    R"({"Class": "c", "Name": "Red", "PluralName": "Reds", "RequiredTags": ["Red"], "Template": "g-red"},)"
    R"({"Class": "c", "Name": "Blue", "PluralName": "Blues", "RequiredTags": ["Blue"], "Template": "g-blue"},)"
    R"({"Class": "c", "Name": "Ghost", "PluralName": "Ghosts", "RequiredTags": ["Green"], "Template": "g-ghost"})";

class KoGemGroupViewTest : public GemViewsTest {
protected:
    // Red pieces show "Red" (three hits), blue ones "Blue" (two), others the fallback (one).
    void LayDefaultTable(bool poolable = true) {
        AddTemplate("g-red", PieceTemplate({.name = "Red", .hits = 3, .poolable = poolable}));
        AddTemplate("g-blue", PieceTemplate({.name = "Blue", .hits = 2, .poolable = poolable}));
        AddTemplate("g-fallback", PieceTemplate({.name = "Fallback", .hits = 1, .poolable = poolable}));
        LayViewTable(kRedAndBlue, {"g-red", "g-blue", "g-fallback"}, "g-fallback");
    }
    static std::string TemplateName(const KoGemPieceView& view) {
        std::string name = view.GetSceneObject()->GetName();
        return name.substr(0, name.find(' '));
    }
};

TEST_F(KoGemGroupViewTest, EveryPieceIsShownByTheTableAndAnUnloadableOrMissingViewFallsBack) {
    MakePoolManager();
    LayDefaultTable();
    auto view = MakeGroupView();
    KoGemGroup& group = Group({Piece({Tag::Red}), Piece({Tag::Blue}), Piece({Tag::Green}), Piece({Tag::Yellow})});
    view->RenderGem(group);
    ASSERT_EQ(view->GetNumberOfPieces(), 4);
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) names.push_back(TemplateName(*view->GetViewForPieceIndex(i)));
    EXPECT_EQ(names, (std::vector<std::string>{"Red", "Blue", "Fallback", "Fallback"}));
    // The green rule's template cannot be loaded; yellow has no rule.
    EXPECT_EQ(LogCountOf("showing the fallback view"), 2);
    // Each view hangs under the one above it.
    EXPECT_EQ(view->GetViewForPieceIndex(0)->GetSceneObject()->GetParent(), view->ChildRoot());
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(view->GetViewForPieceIndex(i)->GetSceneObject()->GetParent(),
                  view->GetViewForPieceIndex(i - 1)->ChildRoot.Get());
    EXPECT_EQ(view->GetViewForPiece(group.GetPieceAt(1)), view->GetViewForPieceIndex(1));
    EXPECT_EQ(view->GetViewForPieceIndex(0)->GroupedVisuals[0].Get()->GetSortingLayerName(), "Resting Gems");
    EXPECT_TRUE(TakeAssertions().empty());
}

}  // namespace
