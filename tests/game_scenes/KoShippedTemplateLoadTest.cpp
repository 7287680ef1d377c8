// The views of the shipped game: every template the view tables name loads
// as a piece view with a hit for each extra hit a shipped piece takes, the
// templates of the other records load as the fixtures of their kind, and
// assets of the same bundle that no record names stay missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/values/VoValueFactory.h"
#include "engine/core/scenes/VoAssetBundleLoader.h"
#include "game/config/KoConfigCollectableFriends.h"
#include "game/config/KoConfigCollectableRelics.h"
#include "game/config/KoConfigConvoReactions.h"
#include "game/config/KoConfigFriendData.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoConfigViewTable.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoGameTypes.h"
#include "game/config/KoLoadingTipsConfig.h"
#include "game/dialogs/KoTodoDialogItemViews.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/views/KoGemAnimator.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/scenes/KoPuzzleSceneFixtures.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/PackagedContent.h"
#include "platform/engine/Playables.h"
#include "platform/engine/SceneObject.h"

namespace {

// Loads the templates and assets that the shipped config names through the bundle loader installed
// by KoPuzzleSceneFixtures, and checks the component or name of what comes back. The piece tests
// go once over the view tables themselves and once over what each level asks of the master table.
// SetUp clears the caches of config and assets before it installs the loader, so nothing loaded by
// an earlier test can answer. TearDown unloads the assets before it removes the loader.
class KoShippedTemplateLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        KoRegisterGameTypes();
        VoValueFactory::ResetForTests();
        platform::PackagedContent::ResetRoots();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        VoAssetDatabase::UnloadAllAssets();
        KoPuzzleSceneFixtures::InstallShippedPieceViews();
    }
    void TearDown() override {
        VoAssetDatabase::UnloadAllAssets();
        VoAssetBundleLoader::Install(nullptr);
        VoValueFactory::ResetForTests();
    }
};

TEST_F(KoShippedTemplateLoadTest, EveryTemplateOfTheViewTablesIsAPieceViewOfTheShippedLook) {
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    int templates = 0;
    // The lambda returns nothing, so a failed ASSERT leaves only the lambda: the bad template is
    // reported by name and the loops go on with the next one.
    auto expectPieceView = [&templates](VoTemplateAsset& asset, const std::string& what) {
        ++templates;
        ASSERT_TRUE(asset.CanBeLoaded()) << what;
        std::shared_ptr<platform::SceneObject> root = asset.Value();
        ASSERT_NE(root, nullptr) << what;
        std::shared_ptr<KoGemPieceView> view = root->GetComponent<KoGemPieceView>();
        ASSERT_NE(view, nullptr) << what;
        // Every view has the same number of animators, whatever piece it is for;
        // HideUnusedDamageFrames is set so that hits a piece does not take stay out of sight.
        EXPECT_EQ(view->GetNumberOfAnimators(), KoPuzzleSceneFixtures::ShippedPieceViewHits) << what;
        EXPECT_TRUE(view->HideUnusedDamageFrames) << what;
        // Playing its states keeps nothing behind: a long session plays thousands of them.
        for (const auto& animator : view->Animators) {
            ASSERT_NE(animator.Get(), nullptr) << what;
            platform::SceneObject& hit = *animator.Get()->GetSceneObject();
            // Goes through every state by its number, so a state added to the enum is covered as
            // long as StateCount grows with it.
            for (int i = 0; i < KoGemPieceAnimator::StateCount; ++i) {
                const auto clip = std::dynamic_pointer_cast<platform::AnimationClip>(
                    animator.Get()->Data(static_cast<KoGemPieceAnimator::AnimationState>(i)).Animation);
                ASSERT_NE(clip, nullptr) << what;
                // Sampling at time 0 applies the state to the hit once, without a graph or a
                // frame. The check after the loop then wants the hit's list of played states to be
                // empty.
                clip->SampleAnimation(hit, 0.0f);
            }
            EXPECT_TRUE(KoPuzzleSceneFixtures::PieceStatesPlayed(hit).empty()) << what;
        }
    };
    for (KoConfigViewTable* table : {config->MasterViewTable.get(), config->LightWeightViewTable.get()}) {
        for (int i = 0; i < table->Entries->Count(); ++i) {
            KoConfigViewTableEntry* entry = table->Entries->Item(i);
            expectPieceView(*entry->Template, entry->GetSummaryString());
        }
        // The fallback stands outside the entries, so each table adds one more template to the
        // count.
        expectPieceView(*table->FallbackAsset, "fallback");
    }
    // Guards against tables that load empty or nearly so, for which the loops would have little to
    // check.
    EXPECT_GT(templates, 40);
}

// What the puzzle entry prepares for each shipped level (its mixes, patterns,
// goals and the powerups play makes) are views of their own, never the
// fallback, and each is a piece view.
TEST_F(KoShippedTemplateLoadTest, EveryViewAShippedLevelNeedsIsAPieceViewOfItsOwn) {
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    const KoConfigViewTable& table = *config->MasterViewTable;
    // Templates are compared with the fallback by guid and not by pointer, so an entry that names
    // the same asset is caught as well.
    const std::string fallback = table.FallbackAsset->Guid().value_or("");
    int levels = 0;
    for (const std::string& key : config->LevelTable->Keys()) {
        SCOPED_TRACE(key);
        std::shared_ptr<KoConfigLevel> level = config->LevelTable->Item(key).Value();
        ASSERT_NE(level, nullptr);
        ++levels;
        // A new logic for each level, so no piece of the level before can add to the templates
        // asked for.
        KoGameLogic logic;
        logic.LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromConfigLevel(level)),
                        KoGameLogic::Settings{});
        // GetTemplates takes this as an argument of its own; the test uses only the map it
        // returns, from template to count.
        int boardSquaresNeeded = 0;
        const std::map<VoTemplateAsset*, int> templates = table.GetTemplates(logic, boardSquaresNeeded);
        // A level that loaded without pieces would give a small map and pass the loop below
        // unnoticed.
        EXPECT_GT(templates.size(), 10u);
        for (const auto& [asset, count] : templates) {
            EXPECT_NE(asset->Guid().value_or(""), fallback) << "a piece of " << key << " falls back";
            std::shared_ptr<platform::SceneObject> root = asset->Value();
            ASSERT_NE(root, nullptr) << asset->Guid().value_or("");
            EXPECT_NE(root->GetComponent<KoGemPieceView>(), nullptr) << asset->Guid().value_or("");
        }
    }
    // The number is exact, so adding or removing a shipped level means changing it here.
    EXPECT_EQ(levels, 5);
}

// The relic book's entries are collectable views; the friends' conversation
// figures, the reaction icons and the loading tips plain objects.
TEST_F(KoShippedTemplateLoadTest, TheOtherRecordsTemplatesLoadAsTheFixturesOfTheirKind) {
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    // Two lists, as two things are asked: entries must carry a KoRelicBookCollectableView, figures
    // need only a root named after their file.
    std::vector<std::pair<std::string, VoTemplateAsset*>> entries;
    std::vector<std::pair<std::string, VoTemplateAsset*>> figures;
    std::shared_ptr<KoConfigCollectableRelics> relics = config->CollectableRelics->Value();
    ASSERT_NE(relics, nullptr);
    for (VoTemplateAsset* asset :
         {relics->UncollectedRelic.get(), relics->CollectedRelic.get(), relics->ClaimRelic.get(),
          relics->UnlockedRelic.get(), relics->LockedRelic.get(), relics->NextRelic.get()})
        entries.emplace_back("relic entry", asset);
    std::shared_ptr<KoConfigCollectableFriends> friends = config->CollectableFriends->Value();
    ASSERT_NE(friends, nullptr);
    for (int i = 0; i < friends->CollectableFriends->Count(); ++i)
        figures.emplace_back("friend", friends->CollectableFriends->Item(i)->Value()->ConversationTemplate.get());
    std::shared_ptr<KoConfigConvoReactions> reactions = config->ConvoReactionIcons->Value();
    ASSERT_NE(reactions, nullptr);
    figures.emplace_back("reaction", reactions->Exclamation.get());
    figures.emplace_back("reaction", reactions->QuestionMark.get());
    std::shared_ptr<KoLoadingTipsConfig> tips = config->LoadingTips->Value();
    ASSERT_NE(tips, nullptr);
    for (int i = 0; i < tips->PuzzleLoadingTips->Count(); ++i)
        figures.emplace_back("loading tip", tips->PuzzleLoadingTips->Item(i));

    for (const auto& [what, asset] : entries) {
        std::shared_ptr<platform::SceneObject> root = asset->Value();
        ASSERT_NE(root, nullptr) << what << " " << asset->Guid().value_or("");
        EXPECT_NE(root->GetComponent<KoRelicBookCollectableView>(), nullptr) << what;
    }
    // The two reaction icons are there in any case, so 4 means that friends and loading tips
    // together add at least two.
    ASSERT_GE(figures.size(), 4u);
    for (const auto& [what, asset] : figures) {
        std::shared_ptr<platform::SceneObject> root = asset->Value();
        ASSERT_NE(root, nullptr) << what << " " << asset->Guid().value_or("");
        EXPECT_EQ(root->GetName(), std::filesystem::path(asset->AssetPath().GetPath()).stem().string()) << what;
    }
}

TEST_F(KoShippedTemplateLoadTest, AssetsNoShippedRecordNamesStayMissing) {
    // A path the "views" bundle does not have gives null even though the fixtures are installed,
    // so they do not make up an object for just any name.
    EXPECT_EQ(VoAssetBundleLoader::Get().LoadAsset("views", "Assets/Views/Nowhere/Nothing.template", nullptr,
                                                   typeid(platform::SceneObject)),
              nullptr);
    // Bundles the manager does not know stay unknown, but for the pictures of "ui" and the clips of "music".
    EXPECT_FALSE(VoAssetBundleLoader::Get().CanBundleBeLoaded("nowhere", true));
    EXPECT_TRUE(VoAssetBundleLoader::Get().CanBundleBeLoaded("ui", true));
    EXPECT_TRUE(VoAssetBundleLoader::Get().CanBundleBeLoaded("music", true));
    const std::shared_ptr<platform::EngineObject> clip =
        VoAssetBundleLoader::Get().LoadAsset("music", "Assets/Audio/Meadow.ogg", nullptr, typeid(platform::AudioClip));
    ASSERT_NE(clip, nullptr);
    // The clip is named after its file: "Assets/Audio/Meadow.ogg" becomes "Meadow".
    EXPECT_EQ(clip->GetName(), "Meadow");
}

}  // namespace
