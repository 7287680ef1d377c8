/*
 * Supplies gem view tests with a working path from a piece to its template, and with the models
 * and views to use on it. SetUp installs a bundle loader that serves templates from a map;
 * AddTemplate fills that map, and LayViewTable writes the lookup and config files whose guids lead
 * to its paths. A template is found only if both were done for the same guid. The remaining
 * builders create piece templates, group views and model objects, the models staying owned by the
 * fixture for the whole test.
 */
#pragma once
// Fixture of the gem group and piece views: the state animators' world, a
// game config whose master view table names the test's templates, a bundle
// loader that hands those templates out, and builders of piece and group
// view templates as the content authors them.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StateAnimatorTestSupport.h"
#include "engine/core/scenes/VoAssetBundleLoader.h"
#include "engine/core/scenes/VoMasterSpriteFader.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemSquishController.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Rigidbody2D.h"
#include "platform/engine/UI.h"

// Bundles as the views see them: "views" loads, with the templates the test put in it.
class TemplateBundles : public IVoAssetBundleLoader {
public:
    // Keyed by the full asset path, such as "Assets/Views/g-gem.template", not by guid.
    std::map<std::string, std::shared_ptr<platform::SceneObject>> templates;
    // Set by tests of the shipped view table, which names a template of its
    // own per piece kind: every board template the test did not put in is
    // the one at this path.
    std::string shippedBoardStandIn;

    // No scene is ever offered by this loader, so the scene calls below have nothing to do.
    bool HasBundleWithScene(const std::string&) override { return false; }
    std::string SceneBundleFileName(const std::string&) override { return {}; }
    void LoadSceneBundle(const std::string&) override {}
    VoYieldRef<> LoadSceneBundleAsync(const std::string&) override { return {}; }
    void LoadFromCache(const std::optional<std::string>&, bool) override {}
    // Any other bundle is refused, which is what makes the "g-ghost" entry of the lookup table
    // impossible to load.
    bool CanBundleBeLoaded(const std::string& bundleId, bool) override { return bundleId == "views"; }
    // The path is tried as it stands first, and the shared board template is used only for paths
    // under "Assets/Views/Board/" that are not in the map. The bundle is checked last: a known
    // path asked of "ghosts" still gives null. The requested type is ignored, and repeated calls
    // hand out the same stored object, not a copy.
    std::shared_ptr<platform::EngineObject> LoadAsset(const std::string& bundleId, const std::string& assetPath,
                                                      TypeTest, const std::type_info&) override {
        auto found = templates.find(assetPath);
        if (found == templates.end() && !shippedBoardStandIn.empty() && assetPath.starts_with("Assets/Views/Board/"))
            found = templates.find(shippedBoardStandIn);
        return bundleId == "views" && found != templates.end() ? found->second : nullptr;
    }
};

// How a piece view template is built.
struct PieceLook {
    // Used both as the root object's name and as its pool tag. Tests set fields by designated
    // initializers, which must follow the order of declaration here.
    std::string name = "Gem";
    // One animator and one grouped visual per hit.
    int hits = 1;
    bool hideUnusedDamageFrames = false;
    // When false the root has no poolable tag component at all.
    bool poolable = true;
    // When false the view's progress meter, cooldown meter and meter canvas all stay unset.
    bool meters = true;
    float multiplierDirect = 1.0f;
    // In seconds; copied to the view together with the hit multiplier above.
    float delayBeforeDestroying = 2.0f;
    // Blue and red colour indicators, in and out in 0.25 s each.
    bool indicators = false;
};

class GemViewsTest : public StateAnimatorTest {
protected:
    // Deliberately unfinished JSON: it stops inside the LookupTable object, so LayViewTable can
    // append ",key: value" pairs and then close both open braces.
    static constexpr const char* kLookupHead = R"({"ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"},
        "LookupTable": {"g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig")";

    void SetUp() override {
        StateAnimatorTest::SetUp();
        KoRegisterGameTypes();
        auto loader = std::make_unique<TemplateBundles>();
        // The raw pointer is taken before the move, because ownership passes to Install and the
        // tests still need to add templates.
        bundles = loader.get();
        VoAssetBundleLoader::Install(std::move(loader));
    }
    void TearDown() override {
        // The installed loader is given up here, so `bundles` must not be used from this point on.
        VoAssetBundleLoader::Install(nullptr);
        StateAnimatorTest::TearDown();
    }

    // The game config's master view table: entries as JSON objects, each
    // template "<guid>" found at "Assets/Views/<guid>.template" in "views".
    void LayViewTable(const std::string& entries, const std::vector<std::string>& loadable,
                      const std::string& fallback) {
        // For "g-gem" the loop appends a pair that maps it to "views:Assets/Views/g-gem.template".
        // Being listed in `loadable` does not create the template; without AddTemplate the loader
        // returns null for it.
        std::string lookup = kLookupHead;
        for (const std::string& guid : loadable)
            lookup += ",\"" + guid + "\": \"views:Assets/Views/" + guid + ".template\"";
        // Present in every table: a guid that resolves to a path in a bundle the loader refuses,
        // for tests of an entry whose template cannot be had.
        lookup += ",\"g-ghost\": \"ghosts:Assets/Views/Ghost.template\"}}";
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", lookup);
        // The entries are pasted in unchecked, so several need commas between them and an empty
        // string gives an empty list.
        folders.Packaged("Config/PelloraConfig.voconfig", R"({"MasterViewTable": {"Entries": [)" + entries +
                                                              R"(], "FallbackAsset": ")" + fallback + "\"}}");
        // The sound manager has read its files already; the tables are read afresh.
        VoAssetDatabase::UnloadAllAssets();
        // Must follow the writing of both files. A test may call this again with another table,
        // and a cached parse would keep the earlier one in force.
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        ProvideMixer();
    }
    // Needs the loader from SetUp. Adding the same guid twice replaces the earlier template.
    void AddTemplate(const std::string& guid, const std::shared_ptr<platform::SceneObject>& root) {
        bundles->templates["Assets/Views/" + guid + ".template"] = root;
    }

    // A stored piece view template.
    std::shared_ptr<platform::SceneObject> PieceTemplate(PieceLook look) {
        // The look is copied, but `this` is captured as well, because MakeHitAnimator hands out
        // the fixture's settings; the builder must therefore not run after the fixture is gone.
        return platform::MakeTemplate([look, this] {
            auto root = platform::SceneObject::Create(look.name);
            if (look.poolable) root->AddComponent<VoPoolableTemplate>()->Tag = look.name;
            auto view = root->AddComponent<KoGemPieceView>();
            view->HideUnusedDamageFrames = look.hideUnusedDamageFrames;
            view->PhysicsMultiplierDirectHit = look.multiplierDirect;
            view->DelayBeforeDestroying = look.delayBeforeDestroying;
            // Animators and GroupedVisuals grow together, so index n in both refers to the same
            // "Hit n" object. With hits = 3 each list has three entries.
            for (int hit = 0; hit < look.hits; ++hit) {
                auto animator = MakeHitAnimator(*root, hit);
                view->Animators.push_back(animator);
                view->GroupedVisuals.push_back(animator->GetSceneObject()->AddComponent<platform::SortingGroup>());
            }
            auto childRoot = platform::SceneObject::Create("ChildRoot");
            childRoot->SetParent(root.get(), false);
            view->ChildRoot = childRoot;
            if (look.indicators) {
                view->BlueIndicator = MakeIndicator(*root, "Blue");
                view->RedIndicator = MakeIndicator(*root, "Red");
            }
            if (look.meters) {
                // Both images and the canvas sit on one object, so switching that object off hides
                // them together.
                auto meter = platform::SceneObject::Create("Meter");
                meter->SetParent(root.get(), false);
                view->ProgressMeter = meter->AddComponent<platform::Image>();
                view->CooldownMeter = meter->AddComponent<platform::Image>();
                view->ProgressMeterCanvas = meter->AddComponent<platform::Canvas>();
            }
            return root;
        });
    }

    // The clips are named after the colour, "Blue in" and "Blue out" for instance, which lets a
    // test tell the indicators apart by clip.
    static std::shared_ptr<KoInOutAnimator> MakeIndicator(platform::SceneObject& root, const std::string& colour) {
        auto object = platform::SceneObject::Create(colour + " Indicator");
        object->SetParent(&root, false);
        auto indicator = object->AddComponent<KoInOutAnimator>();
        indicator->Mode = KoInOutAnimator::TransitionMode::InAndOut;
        auto still = [](const std::string& name) {
            return std::make_shared<platform::AnimationClip>(name, 0.25f, false, [](platform::SceneObject&, float) {});
        };
        indicator->InAnimation = Data(still(colour + " in"));
        indicator->OutAnimation = Data(still(colour + " out"));
        return indicator;
    }

    // Each hit has its own body, physics controller and slider, so one damage frame can be flung
    // or slid while the others stay where they are.
    std::shared_ptr<KoGemPieceAnimator> MakeHitAnimator(platform::SceneObject& root, int hit) {
        auto object = platform::SceneObject::Create("Hit " + std::to_string(hit));
        object->SetParent(&root, false);
        auto body = object->AddComponent<platform::Rigidbody2D>();
        auto physics = object->AddComponent<Ko2DPhysicsController>();
        physics->SetPhysicsBody(body);
        auto slider = object->AddComponent<VoSlider>();
        auto animator = object->AddComponent<KoGemPieceAnimator>();
        animator->SetMasterPhysicsController(physics);
        animator->SetMasterSlider(slider);
        animator->DefaultClip = std::make_shared<VoNoopClip>();
        // All three arcs, and the four slides below, point to the fixture's single settings
        // objects. A test that changes arcSettings changes it for every hit of every piece built
        // here.
        animator->GoalArcSettings = animator->BurstArcSettings = animator->NonGoalArcSettings = arcSettings;
        animator->BurstSliderSettings = animator->GoalSliderSettings = animator->SpinsSliderSettings =
            animator->ComboSliderSettings = slideSettings;
        return animator;
    }

    // A group view on the scene with its animator, fader, squish and body.
    std::shared_ptr<KoGemGroupView> MakeGroupView(const std::string& name = "Group") {
        auto object = platform::SceneObject::Create(name, scene.get());
        object->SetActive(false);
        auto childRoot = platform::SceneObject::Create("Pieces");
        childRoot->SetParent(object.get(), false);
        auto view = object->AddComponent<KoGemGroupView>();
        auto fader = object->AddComponent<VoMasterSpriteFader>();
        auto slider = object->AddComponent<VoSlider>();
        auto animator = object->AddComponent<KoGemGroupAnimator>();
        // Each fade state gets a clip of its own here, all lasting 1 s and changing nothing.
        for (auto fade :
             {KoGemGroupAnimator::AnimationState::FadingIn, KoGemGroupAnimator::AnimationState::FadingOut,
              KoGemGroupAnimator::AnimationState::FadingInReels, KoGemGroupAnimator::AnimationState::FadingOutReels})
            animator->Data(fade) = Data(
                std::make_shared<platform::AnimationClip>("fade", 1.0f, false, [](platform::SceneObject&, float) {}));
        animator->SetGroupView(view);
        animator->SetMasterSlider(slider);
        view->Animator = animator;
        view->GemSquishController = object->AddComponent<KoGemSquishController>();
        view->BurstPhysics = object->AddComponent<platform::Rigidbody2D>();
        view->SetChildRoot(childRoot);
        view->SetSpriteFader(fader);
        object->SetActive(true);
        return view;
    }

    // Every call adds another manager to the scene; nothing here is shared between calls.
    std::shared_ptr<VoTemplatePoolManager> MakePoolManager() {
        auto object = platform::SceneObject::Create("Pools", scene.get());
        return object->AddComponent<VoTemplatePoolManager>();
    }

    // A piece owned by the test, with these tags and hits.
    KoGemPiece* Piece(std::initializer_list<KoGemPiece::Tag> tags, int extraHits = 0, int maxExtraHits = 0,
                      const std::string& id = "P") {
        auto piece = std::make_unique<KoGemPiece>();
        for (KoGemPiece::Tag tag : tags) piece->AddTag(tag);
        piece->ExtraHits = extraHits;
        piece->MaxExtraHits = maxExtraHits;
        piece->DebugIdentifier = id;
        // The piece is held by pointer, so the returned address stays good as more pieces are
        // made.
        pieces.push_back(std::move(piece));
        return pieces.back().get();
    }
    // The members from the top down.
    KoGemGroup& Group(std::initializer_list<KoGemPiece*> members) {
        groups.push_back(std::make_unique<KoGemGroup>());
        // Adding at the current count appends: {A, B} puts A at index 0, the top, and B at 1. The
        // group receives raw pointers, so a piece must live at least as long as its group.
        for (KoGemPiece* piece : members) groups.back()->AddPieceAt(piece, groups.back()->GetPieceCount());
        return *groups.back();
    }

    static std::vector<bool> HitsShown(const KoGemPieceView& view) {
        std::vector<bool> shown;
        // One flag per hit, in the order of Animators. A three-hit view showing only its first
        // frame gives {true, false, false}.
        for (const auto& animator : view.Animators) shown.push_back(animator.Get()->GetSceneObject()->GetActiveSelf());
        return shown;
    }

    // Borrowed from the installed loader and valid only between SetUp and TearDown.
    TemplateBundles* bundles = nullptr;
    std::shared_ptr<Ko2DPhysicsSettings> arcSettings = std::make_shared<Ko2DPhysicsSettings>();
    std::shared_ptr<VoSliderSettings> slideSettings = std::make_shared<VoSliderSettings>();
    std::vector<std::unique_ptr<KoGemPiece>> pieces;
    // Declared after `pieces`, so the groups are destroyed first and never outlast the pieces they
    // refer to.
    std::vector<std::unique_ptr<KoGemGroup>> groups;
};
