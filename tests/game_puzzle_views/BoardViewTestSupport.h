/*
 * Builds in memory the content a board view needs, so that tests can wake a KoBoardView and
 * inspect its cells. SetUp lays a one-entry view table on top of the gem view fixture;
 * MakeBoardView then wires containers, aligners, buttons and templates under an inactive root and
 * switches it on last. PlainBoard supplies model boards whose pieces, groups and arena belong to
 * the fixture, while the static helpers read squares, buttons and containers back out of the view.
 * The derived fixture turns from the laid files to the packaged ones but still gets its templates
 * from the same bundle loader.
 */
#pragma once
// Fixture of the board view: a board view scene as the content lays it out
// (a centering container with a grid of aligners one unit apart, rows going
// down, off-board aligners above each column, a collider button per cell),
// square templates whose animators pose every state, a pooled gem group
// template with its body on a child, rocket templates, highlights and markers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GemViewsTestSupport.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/presentation/Vo2DColliderButton.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/views/KoBoardButtonTraits.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoListBasedAnimator.h"
#include "game/puzzle/views/KoRocketAnimator.h"
#include "platform/engine/PackagedContent.h"

class BoardViewTest : public GemViewsTest {
protected:
    // MakeBoardView lays exactly this grid, 7 by 8 or 56 cells, whatever size of board a test
    // passes to PlainBoard.
    static constexpr int kColumns = 7;
    static constexpr int kRows = 8;

    // The base must run first: it installs the bundle loader that AddTemplate writes into. The
    // same guid serves as entry and as fallback, so a piece that matches no entry resolves to this
    // template too.
    void SetUp() override {
        GemViewsTest::SetUp();
        // Every piece shows "Gem" (one hit) unless a rule says otherwise.
        AddTemplate("g-gem", PieceTemplate({.name = "Gem"}));
        LayViewTable(R"({"Class": "c", "Name": "Gem", "PluralName": "Gems", "Template": "g-gem"})", {"g-gem"}, "g-gem");
    }

    // A template whose root carries a poolable tag and what `build` adds.
    static std::shared_ptr<platform::SceneObject> Pooled(const std::string& name,
                                                         std::function<void(platform::SceneObject&)> build = nullptr) {
        // Both arguments are captured by value, so the builder does not depend on the caller's
        // locals. The tag equals the object name, which gives each differently named template its
        // own tag.
        return platform::MakeTemplate([name, build] {
            auto root = platform::SceneObject::Create(name);
            root->AddComponent<VoPoolableTemplate>()->Tag = name;
            if (build) build(*root);
            return root;
        });
    }

    std::shared_ptr<platform::SceneObject> SquareTemplate(const std::string& name) {
        // The root is off while its parts are added and is switched on only when every state and
        // marker is filled in, so the animator does not wake half wired.
        return platform::MakeTemplate([name] {
            auto root = platform::SceneObject::Create(name);
            root->SetActive(false);
            auto square = root->AddComponent<KoBoardSquareAnimator>();
            // This child carries the template's name into whatever is made from it; SquareKind
            // looks for it to tell, say, an even top square from an odd one.
            platform::SceneObject::Create("Kind " + name, *root);
            auto still =
                std::make_shared<platform::AnimationClip>("square", 0.25f, false, [](platform::SceneObject&, float) {});
            // Every state gets the same clip, which moves nothing and lasts 0.25 s, so a state can
            // be entered and timed without altering the square.
            for (int i = 0; i < KoBoardSquareAnimator::StateCount; ++i)
                square->Data(static_cast<KoBoardSquareAnimator::AnimationState>(i)) = {still, {}};
            // Each marker gets an object of its own, so a test can see one hint switched without
            // the others following.
            for (auto* marker : {&square->_blueHint, &square->_greenHint, &square->_purpleHint, &square->_redHint,
                                 &square->_orangeHint, &square->_yellowHint, &square->_wildHint,
                                 &square->_colorlessHint, &square->_tappingHand})
                *marker = platform::SceneObject::Create("Hint", *root);
            root->SetActive(true);
            return root;
        });
    }

    // Differs from MakeGroupView in the base: this one is a template with a pool tag, and its body
    // sits on the "Physics" child instead of the root, so moving the body is not the same as
    // moving the group object.
    std::shared_ptr<platform::SceneObject> GroupTemplate() {
        return platform::MakeTemplate([] {
            auto object = platform::SceneObject::Create("GemGroup");
            object->SetActive(false);
            object->AddComponent<VoPoolableTemplate>()->Tag = "GemGroup";
            auto pieces = platform::SceneObject::Create("Pieces", *object);
            auto physics = platform::SceneObject::Create("Physics", *object);
            auto view = object->AddComponent<KoGemGroupView>();
            auto fader = object->AddComponent<VoMasterSpriteFader>();
            auto slider = object->AddComponent<VoSlider>();
            auto animator = object->AddComponent<KoGemGroupAnimator>();
            auto fade =
                std::make_shared<platform::AnimationClip>("fade", 1.0f, false, [](platform::SceneObject&, float) {});
            // The four fades share one clip of 1 s that changes nothing, so only the state and its
            // timing can be observed.
            for (auto state :
                 {KoGemGroupAnimator::AnimationState::FadingIn, KoGemGroupAnimator::AnimationState::FadingOut,
                  KoGemGroupAnimator::AnimationState::FadingInReels,
                  KoGemGroupAnimator::AnimationState::FadingOutReels})
                animator->Data(state) = {fade, {}};
            animator->SetGroupView(view);
            animator->SetMasterSlider(slider);
            view->Animator = animator;
            view->GemSquishController = object->AddComponent<KoGemSquishController>();
            auto body = physics->AddComponent<platform::Rigidbody2D>();
            // Without gravity the body does not fall by itself between frames.
            body->SetGravityScale(0.0f);
            view->BurstPhysics = body;
            view->SetChildRoot(pieces);
            view->SetSpriteFader(fader);
            object->SetActive(true);
            return object;
        });
    }

    std::shared_ptr<platform::SceneObject> RocketTemplate(const std::string& name) {
        // Pooled has already named and tagged the root when this builder runs. The root goes off
        // only for the wiring of slider and clips, and is on again before Pooled returns it.
        return Pooled(name, [](platform::SceneObject& root) {
            root.SetActive(false);
            auto slider = root.AddComponent<VoSlider>();
            auto rocket = root.AddComponent<KoRocketAnimator>();
            rocket->SetMasterSlider(slider);
            auto still =
                std::make_shared<platform::AnimationClip>("rocket", 0.25f, false, [](platform::SceneObject&, float) {});
            // The loop fills states 0 to 3 by number, so a state added to the rocket animator
            // beyond these would have no clip here.
            for (int i = 0; i < 4; ++i) rocket->Data(static_cast<KoRocketAnimator::AnimationState>(i)) = {still, {}};
            root.SetActive(true);
        });
    }

    // The board view, woken; `configure` runs before the wake.
    std::shared_ptr<KoBoardView> MakeBoardView(const std::function<void(KoBoardView&)>& configure = nullptr) {
        // Each call makes a new pool manager and replaces the fixture's pointer, so after a second
        // call `pools` refers to the later view's manager only.
        pools = MakePoolManager();
        auto root = platform::SceneObject::Create("BoardView", scene.get());
        // Nothing on the root may wake before the fields below are set; SetActive(true) at the end
        // is the point where the view first sees its content.
        root->SetActive(false);
        auto view = root->AddComponent<KoBoardView>();
        view->_poolManager = pools;
        auto centering = platform::SceneObject::Create("Centering", *root);
        view->_centering = centering;
        view->_gemViewParent = platform::SceneObject::Create("Gems", *centering);
        view->_fakeGemViewParent = platform::SceneObject::Create("FakeGems", *centering);
        view->_backgroundParent = platform::SceneObject::Create("Backgrounds", *centering);
        auto aligners = platform::SceneObject::Create("Aligners", *centering);
        auto buttons = platform::SceneObject::Create("Buttons", *centering);
        for (int x = 0; x < kColumns; ++x) {
            KoBoardView::ObjectRow column;
            KoBoardView::ButtonRow buttonColumn;
            for (int y = 0; y < kRows; ++y) {
                auto aligner = platform::SceneObject::Create("Aligner", *aligners);
                // Rows go down, so y is negated: cell (2, 3) sits at (2, -3, 0) relative to the
                // aligners' parent.
                aligner->SetLocalPosition({static_cast<float>(x), -static_cast<float>(y), 0.0f});
                column._aligner.push_back(aligner);
                auto buttonObject = platform::SceneObject::Create("Cell", *buttons);
                auto traits = buttonObject->AddComponent<KoBoardButtonTraits>();
                // The button carries its own cell coordinates; they must match its place in
                // _cellButtons, where the column is the outer index and the row the inner one.
                traits->X = x;
                traits->Y = y;
                buttonColumn._button.push_back(buttonObject->AddComponent<Vo2DColliderButton>());
            }
            // The finished column is copied into the view, so this has to come after the row loop;
            // entries added to the local later would not reach the view.
            view->_boardAligners.push_back(column);
            view->_cellButtons.push_back(buttonColumn);
            auto above = platform::SceneObject::Create("OffBoard", *aligners);
            // One unit above row 0, which lies at y = 0, so a piece entering column x starts one
            // cell higher than the top row.
            above->SetLocalPosition({static_cast<float>(x), 1.0f, 0.0f});
            view->_offBoardAligners.push_back(above);
        }
        view->_gemGroupTemplate = GroupTemplate();
        view->_boardSquareTopTemplateEven = SquareTemplate("TopEven");
        view->_boardSquareMiddleTemplateEven = SquareTemplate("MiddleEven");
        view->_boardSquareBottomTemplateEven = SquareTemplate("BottomEven");
        view->_boardSquareTopTemplateOdd = SquareTemplate("TopOdd");
        view->_boardSquareMiddleTemplateOdd = SquareTemplate("MiddleOdd");
        view->_boardSquareBottomTemplateOdd = SquareTemplate("BottomOdd");
        view->_upRocketTemplate = RocketTemplate("RocketUp");
        view->_downRocketTemplate = RocketTemplate("RocketDown");
        view->_leftRocketTemplate = RocketTemplate("RocketLeft");
        view->_rightRocketTemplate = RocketTemplate("RocketRight");
        view->_redXTemplate = Pooled("RedX");
        view->_columnHighlightTemplate = Pooled("ColumnHighlight");
        // Only red and colorless have a highlight. A test that needs another tag must add it
        // through `configure`.
        view->_boardSquareHighlights = {{KoGemPiece::Tag::Red, Pooled("RedHighlight")},
                                        {KoGemPiece::Tag::Colorless, Pooled("PlainHighlight")}};
        // Last chance to change or clear a field before the wake; a change made after the call
        // comes too late for anything the view reads while waking.
        if (configure) configure(*view);
        root->SetActive(true);
        return view;
    }

    // A board of plain red gems at layer 0, in the test's arena.
    KoBoard& PlainBoard(int columns = kColumns, int rows = kRows) {
        // Boards are held by pointer, so the returned reference stays valid when a later call
        // makes the vector grow.
        boards.push_back(std::make_unique<KoBoard>(columns, rows, arena));
        KoBoard& board = *boards.back();
        // Every cell gets a new piece in a new group, so no two cells share state; the default
        // size makes 56 of each.
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < rows; ++y) board.InsertGemAt(&Group({Piece({KoGemPiece::Tag::Red})}), x, y, 0);
        return board;
    }

    static std::string SquareState(KoBoardView& view, int x, int y) {
        KoBoardSquareAnimator* square = view.GetSquareAnimator(x, y, 0);
        return square != nullptr ? square->GetCurrentAnimationName() : "<none>";
    }
    // The template a square was made from.
    static std::string SquareKind(KoBoardView& view, int x, int y) {
        // There must be a square at the cell, unlike in SquareState. "Kind " has five characters,
        // so "Kind TopEven" comes back as "TopEven".
        for (const auto& child : view.GetSquareAnimator(x, y, 0)->GetSceneObject()->GetChildren())
            if (child->GetName().rfind("Kind ", 0) == 0) return child->GetName().substr(5);
        return "<none>";
    }
    static bool ButtonActive(const KoBoardView& view, int x, int y) {
        // Tells the button object's own flag, so a button under a switched-off parent still counts
        // as active.
        return view._cellButtons[static_cast<std::size_t>(x)][y].Get()->GetSceneObject()->GetActiveSelf();
    }
    // Live children of a container (destroys land at the end of the frame).
    static int LiveChildren(const platform::Ref<platform::SceneObject>& parent) {
        // An object destroyed in this frame may still be listed under its parent, so counting the
        // list itself would give too many.
        int count = 0;
        for (const auto& child : parent.Get()->GetChildren()) count += child && !child->IsDestroyed() ? 1 : 0;
        return count;
    }

    // Members are destroyed in reverse order, so the boards go before the arena they were built
    // on, and the base's groups and pieces outlive both.
    KoGemArena arena;
    std::vector<std::unique_ptr<KoBoard>> boards;
    std::shared_ptr<VoTemplatePoolManager> pools;
};

// The same on the shipped content, with the views bundle's two board templates.
class ShippedContentBoardViewTest : public BoardViewTest {
protected:
    // The order matters. The base lays its own small table first; the roots are then reset, and
    // only after that are loaded assets and cached JSON dropped, so the next read cannot be
    // answered from the base's table.
    void SetUp() override {
        BoardViewTest::SetUp();
        platform::PackagedContent::ResetRoots();
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        // The two templates have different names, so a test can tell from the object whether the
        // board piece or the fallback was used.
        bundles->templates["Assets/Views/Board/Gem.template"] = PieceTemplate({.name = "BoardGem"});
        bundles->templates["Assets/Views/Board/Fallback.template"] = PieceTemplate({.name = "BoardFallback"});
        bundles->shippedBoardStandIn = "Assets/Views/Board/Gem.template";
    }
    // The asset database is reached through static calls and is not part of the fixture, so it is
    // emptied here, while the bundle loader is still installed.
    void TearDown() override {
        VoAssetDatabase::UnloadAllAssets();
        BoardViewTest::TearDown();
    }
};
