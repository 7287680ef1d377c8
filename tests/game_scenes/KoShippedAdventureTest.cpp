// The first map's adventure as the game ships it: every star-cost override
// names a task of it and sets that task's cost, and the first day's tasks
// cost no more stars than the shipped levels give.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/values/VoValueFactory.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoGameTypes.h"
#include "game/config/KoStarCostOverrides.h"
#include "game/meta/KoTask.h"
#include "game/scenes/KoMapFixtures.h"
#include "platform/engine/PackagedContent.h"
#include "platform/engine/Scene.h"

namespace {

// Builds the "Map1" scene on freshly reset config and assets and compares the star costs of its
// tasks with the override table and the level count. SetUp keeps a plain pointer to the scene's
// KoTaskControllerView, from which both tests read the tasks, so it is valid only while scene is
// held. TearDown lets the scene go before it unloads the assets and resets the value factory.
class KoShippedAdventureTest : public ::testing::Test {
protected:
    void SetUp() override {
        KoRegisterGameTypes();
        VoValueFactory::ResetForTests();
        platform::PackagedContent::ResetRoots();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        VoAssetDatabase::UnloadAllAssets();
        scene = std::make_shared<platform::Scene>("Map1");
        KoMapFixtures::Build(*scene, nullptr);
        for (const auto& root : scene->GetRootObjects())
            if (auto view = root->GetComponent<KoTaskControllerView>()) tasks = view.get();
        ASSERT_NE(tasks, nullptr);
    }
    void TearDown() override {
        scene.reset();
        VoAssetDatabase::UnloadAllAssets();
        VoValueFactory::ResetForTests();
    }

    std::shared_ptr<platform::Scene> scene;
    KoTaskControllerView* tasks = nullptr;
};

TEST_F(KoShippedAdventureTest, EveryStarCostOverrideSetsTheCostOfAShippedTask) {
    // Keyed by save id, the key the overrides use; of two tasks sharing an id only the later one
    // would be kept.
    std::map<std::string, KoTask*> bySaveId;
    for (const auto& day : tasks->TaskLists)
        for (const auto& task : day->Tasks()) bySaveId[task->TaskData()->TaskSaveID()] = task.get();
    std::shared_ptr<KoStarCostOverrides> overrides = KoGameConfig::Instance()->StarCostOverrides->Value();
    ASSERT_NE(overrides, nullptr);
    // With an empty table the loop below would pass without checking anything.
    ASSERT_GT(overrides->StarCosts->Count(), 0);
    for (const std::string& id : overrides->StarCosts->Keys()) {
        ASSERT_TRUE(bySaveId.contains(id)) << "no shipped task " << id;
        const int cost = overrides->StarCosts->Item(id).Value();
        // TaskData holds the task's own cost, GetStarCost the cost in force. With an own cost of 1
        // and an override of 2, the first check sees 1 against 2 and the second 2 against 2.
        EXPECT_NE(bySaveId[id]->TaskData()->StarCost(), cost) << id << ": the override changes nothing";
        EXPECT_EQ(bySaveId[id]->GetStarCost(), cost) << id;
    }
}

TEST_F(KoShippedAdventureTest, TheFirstDaysTasksCostNoMoreStarsThanTheShippedLevelsGive) {
    ASSERT_FALSE(tasks->TaskLists.empty());
    int stars = 0;
    for (const auto& task : tasks->TaskLists[0]->Tasks()) stars += task->GetStarCost();
    // A sum of zero would meet the upper bound without proving anything.
    EXPECT_GT(stars, 0);
    // One star a won level.
    EXPECT_LE(stars, static_cast<int>(KoGameConfig::Instance()->LevelTable->Keys().size()));
}

}  // namespace
