/*
 * Checks game screens, which are ordered lists of scenes, in three forms: a config decoded from
 * JSON, a reference that reaches such a config by guid, and a screen built in code. All three are
 * driven through the same steps: load the asset bundles, load the scenes, activate them, and later
 * unload them. The fixture registers scenes with test views and packages a lookup table that turns
 * guids into scene paths. Steps are awaited by running frames, and reported errors gather in a
 * list the tests inspect. Scene state lives in the scene manager, so two screens that name one
 * path see the same scene.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../engine_core/FrameTestSupport.h"
#include "ConfigFileTestSupport.h"
#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/appconfig/VoGameScreenConfig.h"
#include "engine/config/containers/VoConfigUtils.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoValueFactory.h"
#include "engine/core/scenes/VoGameScreen.h"
#include "engine/core/scenes/VoGameScreenSteps.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "platform/engine/SceneObject.h"

namespace {

using platform::SceneObject;

struct MapView : VoSceneView {};
// Derives from MapView so that a search for MapView can be shown to want the exact view type and
// not a subclass.
struct SpecialMapView : MapView {};
struct HudView : VoSceneView {};
struct CurtainView : VoSceneView {};

// The scene manager keeps its scenes for the whole run, so every test gets
// scene paths of its own.
std::string NewScenePath(const std::string& stem) {
    static int counter = 0;
    // The counter is shared by all stems and raised before use, so the first call with Map gives
    // Assets/Scenes/Map1.scene and a following call with Hud gives Assets/Scenes/Hud2.scene.
    return "Assets/Scenes/" + stem + std::to_string(++counter) + ".scene";
}

// Gives each test its own config folders, four registered scenes and a lookup table from guids to
// their paths. Tests use guids that the table leaves out, such as g-nowhere and g-missing, for
// references that cannot be resolved.
class GameScreenTest : public frametest::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        folders = std::make_unique<ConfigFolders>();
        // The scenes are registered before the table is written because their generated paths are
        // spliced into its JSON.
        mapPath = RegisterScene<MapView>("Map");
        hudPath = RegisterScene<HudView>("Hud");
        subclassPath = RegisterScene<SpecialMapView>("Special");
        loadingPath = RegisterScene<CurtainView>("Loading");
        folders->Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({"LookupTable": {
            "g-map": ")" + mapPath + R"(",
            "g-hud": ")" + hudPath + R"(",
            "g-special": ")" + subclassPath + R"(",
            "g-loading": ")" + loadingPath + R"(",
            "g-unregistered": "Assets/Scenes/NeverRegistered.scene",
            "g-bg": "backgrounds:Assets/Templates/Regular.template",
            "g-screen": "Assets/StreamingAssets/Config/Screens/Map.voconfig",
            "g-screen-loading": "Assets/StreamingAssets/Config/Screens/Loading.voconfig"
        }})");
    }
    void TearDown() override {
        // The folders go before the base fixture is torn down, the reverse of the order in SetUp.
        folders.reset();
        FrameFixture::TearDown();
    }

    // A scene whose first root carries a view of type View; a second root has none.
    template <class View>
    static std::string RegisterScene(const std::string& stem) {
        std::string path = NewScenePath(stem);
        platform::SceneLoading::RegisterScene(
            path,
            [](platform::Scene& scene) {
                SceneObject::Create("ViewRoot", &scene)->AddComponent<View>();
                // This root comes second on purpose: the unloading test picks it up as root number
                // 1 and watches it being deactivated and destroyed.
                SceneObject::Create("Plain", &scene);
            },
            2);
        return path;
    }

    // Decodes a config straight from text, without a file. The check on the decode exception
    // covers the form of the JSON only: a guid that points nowhere still decodes, and shows up
    // later when its scene is asked for.
    std::shared_ptr<VoGameScreenConfig> Config(const std::string& json) {
        auto config = std::make_shared<VoGameScreenConfig>("Map", "Config/Screens");
        config->DecodeJson(json, VoValueSource::AppBundle);
        EXPECT_EQ(config->DecodeException(), nullptr);
        return config;
    }

    // Yields the instruction from a loop and steps frames until it has completed.
    void AwaitDone(VoYieldInstruction* instruction) {
        auto done = Await(instruction);
        // The limit of 40 frames turns an instruction that never completes into a failed test
        // instead of an endless loop. The fatal check after it leaves this helper only, so the
        // calling test carries on after such a failure.
        for (int i = 0; i < 40 && !*done; ++i) Frame();
        ASSERT_TRUE(*done);
    }

    // The whole of showing a screen: bundles, scenes, then activation.
    void Show(IVoGameScreen& screen) {
        // Each step needs the state the one before it leaves: bundles loaded, then scenes loaded
        // but not activated, then active. Passing false to the second step is what leaves the
        // activation to the third.
        AwaitDone(VoGameScreenSteps::LoadAssetBundlesAsync(screen));
        AwaitDone(VoGameScreenSteps::LoadScenesAsync(screen, false));
        AwaitDone(VoGameScreenSteps::ActivateScenesAsync(screen));
    }

    // Reads the states in screen order. A reference that resolves to no scene has no entry here,
    // because ToList leaves it out, so later indexes would shift down.
    static std::vector<VoSceneState> States(IVoGameScreen& screen) {
        std::vector<VoSceneState> states;
        for (const auto& scene : screen.ToList()) states.push_back(scene->State());
        return states;
    }

    std::unique_ptr<ConfigFolders> folders;
    // Filled anew by each SetUp. Tests compare against these and not against literal paths, since
    // the numbers in them depend on how many scenes were registered before.
    std::string mapPath, hudPath, subclassPath, loadingPath;
};

// ---- the config file -------------------------------------------------------

TEST_F(GameScreenTest, ConfigReadsItsFieldsInDeclaredOrder) {
    auto config = Config(R"({"Scenes": ["g-map", "g-hud"], "SetFirstSceneActive": false,
                             "PuzzleBackgroundTemplateRegular": "g-bg"})");
    // The JSON names three fields, yet four keys are listed: a declared field that the file leaves
    // out still has its place.
    EXPECT_EQ(config->Keys(),
              (std::vector<std::string>{"Scenes", "SetFirstSceneActive", "PuzzleBackgroundTemplateRegular",
                                        "PuzzleBackgroundTemplateHard"}));
    EXPECT_EQ(config->SceneCount(), 2);
    EXPECT_FALSE(config->SetFirstSceneAsActive());
    EXPECT_EQ(config->PuzzleBackgroundTemplateRegular->Guid(), "g-bg");
    EXPECT_TRUE(config->PuzzleBackgroundTemplateHard->IsNullReference());

    // Scene objects are the manager's: one per path, shared with everyone.
    EXPECT_EQ(config->GetScene(0), VoSceneManager::Get(mapPath));
    EXPECT_EQ(config->GetScene(1), VoSceneManager::Get(hudPath));
    // With two scenes the valid indexes are 0 and 1. An index outside them throws, unlike a valid
    // index whose reference is broken, which gives null.
    EXPECT_THROW(config->GetScene(2), std::out_of_range);
    EXPECT_THROW(config->GetScene(-1), std::out_of_range);

    // The flag is true when the file does not mention it, so the false read above can only have
    // come from the JSON.
    EXPECT_TRUE(Config(R"({"Scenes": ["g-map"]})")->SetFirstSceneAsActive());
}

TEST_F(GameScreenTest, DefaultConstructorUsesTheScreenKeyAndFolder) {
    VoGameScreenConfig config;
    EXPECT_EQ(config.Key(), "Game Screen");
    EXPECT_EQ(config.FolderName(), "Config");
    // Nothing has been decoded, so the list is empty and the flag shows its default.
    EXPECT_EQ(config.SceneCount(), 0);
    EXPECT_TRUE(config.SetFirstSceneAsActive());
}

TEST_F(GameScreenTest, UnresolvableSceneReferenceGivesNullAndItsReason) {
    auto config = Config(R"({"Scenes": ["g-map", "g-nowhere"]})");
    // The index is in range, so this is null and not an exception; the guid is simply not in the
    // lookup table.
    EXPECT_EQ(config->GetScene(1), nullptr);
    // Validation has to be run before the item can be asked for its verdict and message. Silent
    // mode keeps it from adding to the assertions.
    config->Scenes->Item(1)->Validate(VoValidationMode::Silent, true);
    EXPECT_FALSE(config->Scenes->Item(1)->IsValid());
    EXPECT_FALSE(config->Scenes->Item(1)->GetValidationMessage(true).empty());
    // Neither the null result nor the silent validation has reported anything so far, so the
    // single assertion counted below comes from ToList.
    EXPECT_TRUE(assertions.empty());

    // The non-null access reports it, and the list keeps no hole.
    auto scenes = config->ToList();
    // Two references are listed and one resolves, so the result has one scene and no null in
    // second place.
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]->Path(), mapPath);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("Pointed to file could not be loaded for guid g-nowhere. Error="), std::string::npos);
}

TEST_F(GameScreenTest, ToListAppendsAfterWhatTheStoreHolds) {
    auto config = Config(R"({"Scenes": ["g-map", "g-hud"]})");
    auto loading = VoSceneManager::Get(loadingPath);
    IVoGameScreen::SceneList store{loading};
    IVoGameScreen::SceneList& result = config->ToList(store);
    // The caller's own list is filled and handed back by reference, not a copy. What it held stays
    // in front: the loading scene at 0, then the screen's scenes at 1 and 2.
    EXPECT_EQ(&result, &store);
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store[0], loading);
    EXPECT_EQ(store[1]->Path(), mapPath);
    EXPECT_EQ(store[2]->Path(), hudPath);

    auto fresh = config->ToList();
    EXPECT_EQ(fresh.size(), 2u);
    EXPECT_GE(fresh.capacity(), 2u);
}

// One row of the duplicate check. Scene paths are made in SetUp, long after the rows are built, so
// a row can only say map or hud and the test body puts in the real path.
struct DuplicateCase {
    const char* name;
    const char* scenes;     // the JSON array of the Scenes key
    const char* duplicate;  // the path the error names: "map" or "hud" for those scenes, else the text; null passes
};

// GoogleTest finds this overload through the argument's type and prints the case name; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const DuplicateCase& c, std::ostream* out) { *out << c.name; }

// Joins the scene fixture with the parameter, so that the table of guids is in place before a row
// is tried.
class GameScreenValidationTest : public GameScreenTest, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(GameScreenValidationTest, ScenesListedTwiceAreRefused) {
    const DuplicateCase& c = GetParam();
    auto config = Config(std::string(R"({"Scenes": )") + c.scenes + "}");
    std::optional<std::string> error = config->DoCustomValidation();
    // A null text means the row must pass. It has to be handled first, because a std::string
    // cannot be built from a null pointer.
    if (c.duplicate == nullptr) {
        EXPECT_EQ(error, std::nullopt);
        return;
    }
    const std::string named = c.duplicate;
    // For example map becomes the registered path of the Map scene, while [unknown] matches
    // neither word and is kept as it stands.
    const std::string path = named == "map" ? mapPath : named == "hud" ? hudPath : named;
    EXPECT_EQ(error, "Scenes must only be added once in the list. Found duplicates of \"" + path + "\"");
    // The check was called directly above; here it runs as part of the ordinary validation, to
    // show that a duplicate also makes the whole file invalid.
    config->Validate(VoValidationMode::Silent, true);
    EXPECT_FALSE(config->IsValid());
    // Broken references are reported as invalid children ahead of the file's own check.
    if (path != "[unknown]") {
        EXPECT_NE(config->GetValidationMessage(true).find("Found duplicates of"), std::string::npos)
            << config->GetValidationMessage(true);
    }
}

// In FirstEntryWithATwin the list is hud, map, map, hud. The map pair is complete at index 2,
// before the hud pair, but hud at index 0 has a twin at index 3 and stands first, so hud is named.
// Two equal guids that resolve to nothing count as duplicates, while empty and null references may
// repeat. The lambda turns each case name into part of the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameScreenValidationTest,
    ::testing::Values(DuplicateCase{"Distinct", R"(["g-map", "g-hud"])", nullptr},
                      DuplicateCase{"SameSceneTwice", R"(["g-map", "g-hud", "g-map"])", "map"},
                      DuplicateCase{"AdjacentDuplicates", R"(["g-hud", "g-map", "g-map"])", "map"},
                      // The first entry that has a twin anywhere is the one named.
                      DuplicateCase{"FirstEntryWithATwin", R"(["g-hud", "g-map", "g-map", "g-hud"])", "hud"},
                      DuplicateCase{"UnknownGuidTwice", R"(["g-nowhere", "g-nowhere"])", "[unknown]"},
                      DuplicateCase{"EmptyReferencesTwice", R"(["", "", "g-map"])", nullptr},
                      DuplicateCase{"NullReferencesTwice", R"([null, null])", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the reference -----------------------------------------------------------

TEST_F(GameScreenTest, ReferenceIsTheScreenOfItsSharedConfig) {
    // The guid g-screen leads to this file, which has to be packaged before a reference is first
    // used.
    folders->Packaged("Config/Screens/Map.voconfig", R"({"Scenes": ["g-map", "g-hud"], "SetFirstSceneActive": false})");
    auto first = std::make_shared<VoGameScreenAsset>(VoValidityChecks::Default);
    auto second = std::make_shared<VoGameScreenAsset>(VoValidityChecks::Default);
    first->Decode(boost::json::parse(R"("g-screen")"), VoValueSource::AppBundle);
    second->Decode(boost::json::parse(R"("g-screen")"), VoValueSource::AppBundle);

    // Decoding only stores the guid. The scene count on the next line is the first use and loads
    // the file, so these three checks depend on their order: the second reference counts as loaded
    // without having been used, because both share one config.
    EXPECT_FALSE(first->Loaded());
    EXPECT_EQ(first->SceneCount(), 2);
    EXPECT_TRUE(second->Loaded());
    EXPECT_EQ(first->Value(), second->Value());
    // The key is the file's name without its folder and extension.
    EXPECT_EQ(first->Value()->Key(), "Map");
    EXPECT_FALSE(second->SetFirstSceneAsActive());
    EXPECT_EQ(second->GetScene(1)->Path(), hudPath);
    EXPECT_THROW(second->GetScene(2), std::out_of_range);

    IVoGameScreen::SceneList store{VoSceneManager::Get(loadingPath)};
    first->ToList(store);
    ASSERT_EQ(store.size(), 3u);
    // Index 0 is the loading scene the store began with, so the screen's own scenes stand at 1 and
    // 2.
    EXPECT_EQ(store[1]->Path(), mapPath);

    Show(*first);
    // The screen was shown through the first reference and is searched through the second. Both
    // reach the same scene objects, so the view found is the very same one.
    EXPECT_EQ(second->FindSceneViewInScreen<HudView>(), store[2]->FindSceneView<HudView>());
    // The file sets SetFirstSceneActive to false, so showing the screen must not make its first
    // scene the world's active one.
    EXPECT_NE(platform::World::GetActiveScene(), store[1]->GetPeer());
    EXPECT_TRUE(assertions.empty());
}

TEST_F(GameScreenTest, BrokenReferencesReportAndOfferNoScenes) {
    // A null, an empty and an unknown guid differ in the message they report, but must all behave
    // as a screen without scenes.
    struct Case {
        const char* guidJson;
        const char* assertion;
    };
    for (const Case& c :
         {Case{"null", "Cannot load null asset reference."}, Case{R"("")", "Cannot load null asset reference."},
          Case{R"("g-missing")", "Pointed to file could not be loaded for guid g-missing. Error="}}) {
        SCOPED_TRACE(c.guidJson);
        // The list of assertions belongs to the fixture and keeps growing, so it is emptied to
        // make index 0 the first report of this case.
        assertions.clear();
        VoGameScreenAsset screen(VoValidityChecks::Default);
        screen.Decode(boost::json::parse(c.guidJson), VoValueSource::AppBundle);
        EXPECT_EQ(screen.SceneCount(), 0);
        // With no config behind it the reference answers null here, where a loaded screen would
        // throw for an index past its end.
        EXPECT_EQ(screen.GetScene(0), nullptr);
        // False as well, although a config that leaves the flag out answers true: the default of
        // the file is not used when there is no file.
        EXPECT_FALSE(screen.SetFirstSceneAsActive());
        EXPECT_TRUE(screen.ToList().empty());
        EXPECT_THROW(screen.FindSceneViewInScreen<MapView>(), std::runtime_error);
        ASSERT_FALSE(assertions.empty());
        // The first report alone is compared, since the later calls on the same broken reference
        // may report again.
        EXPECT_NE(assertions[0].find(c.assertion), std::string::npos) << assertions[0];
    }
}

// ---- the screen as a shared screen ------------------------------------------------

class ScreenRecord : public VoDictionary<> {
public:
    // Holds the reference as a field, so that the test can reach it both when the JSON names it
    // and when it does not.
    VO_FIELD(VoGameScreenAsset, Screen, VoValidityChecks::Default);
};

// A switch takes the screen as a shared screen: every way a reference is made
// leaves it a link to the pointer that holds it.
TEST_F(GameScreenTest, EveryWayOfMakingAReferenceLetsItShareItself) {
    const auto expectSharesItself = [](const std::shared_ptr<VoValue>& holder, const char* way) {
        SCOPED_TRACE(way);
        auto* screen = dynamic_cast<VoGameScreenAsset*>(holder.get());
        ASSERT_NE(screen, nullptr);
        // The weak link is empty if the object was not handed to its shared pointer in a way that
        // sets it, and locking it then gives null. That is why lock is used first:
        // shared_from_this on such an object would throw.
        const std::shared_ptr<VoGameScreenAsset> self = screen->weak_from_this().lock();
        ASSERT_NE(self, nullptr);
        EXPECT_EQ(self.get(), screen);
        EXPECT_EQ(screen->shared_from_this(), self);
        // Equal addresses do not prove shared ownership. Neither pointer ordering before the other
        // means both use one reference count, so the object lives as long as either of them does.
        EXPECT_FALSE(self.owner_before(holder) || holder.owner_before(self));
    };

    expectSharesItself(std::make_shared<VoGameScreenAsset>(VoValidityChecks::Default), "make_shared");
    expectSharesItself(VoValue::CreateInstanceFromType<VoGameScreenAsset>(), "the factory's table");
    const std::optional<VoValueConstructor> constructor =
        VoValueFactory::GetConstructorForReflection(*VoTypeOf<VoGameScreenAsset>(), false);
    ASSERT_TRUE(constructor);
    expectSharesItself(constructor->Invoke().As<VoGameScreenAsset>(), "the registered constructor");

    auto list = VoConfigUtils::CreateInstance<VoList<VoGameScreenAsset>>();
    list->Decode(boost::json::parse(R"(["g-screen", null])"), VoValueSource::AppBundle);
    // A null in the array still makes an item, so the list holds two reference objects and not
    // one.
    ASSERT_EQ(list->Count(), 2);
    expectSharesItself(list->Items()[0], "a decoded item");
    // Index 2 is one past the last of the two items, so the default item is appended.
    list->InsertDefaultValue(2, VoValueSource::CodeDefault);
    expectSharesItself(list->Items()[2], "a default item");

    // A field the file names is built in its record's block; one it does not
    // name is built when first reached.
    auto named = VoConfigUtils::CreateInstance<ScreenRecord>();
    named->Decode(boost::json::parse(R"({"Screen": "g-screen"})"), VoValueSource::AppBundle);
    expectSharesItself(named->Screen.Shared(), "a decoded field");
    auto waiting = VoConfigUtils::CreateInstance<ScreenRecord>();
    waiting->Decode(boost::json::parse("{}"), VoValueSource::AppBundle);
    expectSharesItself(waiting->Screen.Shared(), "a field built when reached");
    // Looks the same field up by its name on the record, which must give an owner as good as the
    // field's own.
    expectSharesItself(waiting->FindSharedChild("Screen"), "the record's child");
}

// ---- showing a screen ------------------------------------------------------------

TEST_F(GameScreenTest, ScenesLoadTogetherThenActivateTogether) {
    auto screen = Config(R"({"Scenes": ["g-map", "g-hud"]})");
    // The scenes are fetched once and kept, so their states can be read while the steps run on the
    // screen.
    auto map = screen->GetScene(0);
    auto hud = screen->GetScene(1);

    auto bundles = VoGameScreenSteps::LoadAssetBundlesAsync(*screen);
    EXPECT_EQ(map->State(), VoSceneState::Unloaded);  // nothing runs before the yield
    AwaitDone(bundles);
    EXPECT_EQ(States(*screen),
              (std::vector<VoSceneState>{VoSceneState::AssetBundlesLoaded, VoSceneState::AssetBundlesLoaded}));

    // With false the scenes stop just short of activation, which lets all of them switch on
    // together in the next step.
    AwaitDone(VoGameScreenSteps::LoadScenesAsync(*screen, false));
    EXPECT_EQ(States(*screen),
              (std::vector<VoSceneState>{VoSceneState::LoadedButNotActivated, VoSceneState::LoadedButNotActivated}));
    // The views exist in the scene files, but no scene of the screen is active yet.
    try {
        // The exception is caught by hand because its text matters too: it carries the bare name
        // of the view type that was searched for.
        screen->FindSceneViewInScreen<MapView>();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Scene view of type MapView was not found in the screen.");
    }

    AwaitDone(VoGameScreenSteps::ActivateScenesAsync(*screen));
    EXPECT_EQ(States(*screen), (std::vector<VoSceneState>{VoSceneState::Active, VoSceneState::Active}));
    // The JSON leaves the flag out, so the default applies and the first scene becomes the world's
    // active one.
    EXPECT_EQ(platform::World::GetActiveScene(), map->GetPeer());
    EXPECT_EQ(screen->FindSceneViewInScreen<MapView>(), map->FindSceneView<MapView>());
    EXPECT_EQ(screen->FindSceneViewInScreen<HudView>(), hud->FindSceneView<HudView>());
    EXPECT_TRUE(assertions.empty());
}

TEST_F(GameScreenTest, OnlyTheFirstSceneBecomesTheActiveSceneAndOnlyWhenAsked) {
    for (bool firstActive : {true, false}) {
        SCOPED_TRACE(firstActive);
        // Fresh scenes for each pass: the pass before leaves its scenes active in the manager, and
        // a reused path would not start unloaded.
        auto map = VoSceneManager::Get(RegisterScene<MapView>("Map"));
        auto hud = VoSceneManager::Get(RegisterScene<HudView>("Hud"));
        // The first pass makes its map scene the active one. Without this reset the second pass
        // could not show that the main scene is left in place.
        platform::World::SetActiveScene(mainScene.get());
        VoGameScreen screen(map, hud, firstActive);
        Show(screen);
        ASSERT_EQ(States(screen), (std::vector<VoSceneState>{VoSceneState::Active, VoSceneState::Active}));
        EXPECT_EQ(platform::World::GetActiveScene(), firstActive ? map->GetPeer() : mainScene.get());
        EXPECT_NE(platform::World::GetActiveScene(), hud->GetPeer());
    }
}

TEST_F(GameScreenTest, LoadingScreenActivatesAsItLoads) {
    VoGameScreen loading(VoSceneManager::Get(loadingPath), true);
    AwaitDone(VoGameScreenSteps::LoadAssetBundlesAsync(loading));
    // Passing true lets the scene activate as part of loading. No activation step follows, and the
    // scene is active all the same.
    AwaitDone(VoGameScreenSteps::LoadScenesAsync(loading, true));
    EXPECT_EQ(loading.GetScene(0)->State(), VoSceneState::Active);
    EXPECT_NE(loading.FindSceneViewInScreen<CurtainView>(), nullptr);
}

TEST_F(GameScreenTest, SearchSkipsOtherStatesAndSubclassViews) {
    auto special = VoSceneManager::Get(subclassPath);
    auto map = VoSceneManager::Get(mapPath);
    auto hud = VoSceneManager::Get(hudPath);
    // The scene with the subclass view goes first on purpose: a search that accepted subclasses
    // would stop there and return the wrong view.
    VoGameScreen shown(special, map, true);
    Show(shown);

    // The subclass view in scene 0 does not answer for MapView; scene 1 does.
    EXPECT_EQ(shown.FindSceneViewInScreen<MapView>(), map->FindSceneView<MapView>());
    // Asked for by its own type, the view in the first scene is found, so it was passed over above
    // for its type and not for its scene's state.
    EXPECT_NE(shown.FindSceneViewInScreen<SpecialMapView>(), nullptr);
    // An active scene that is not part of the screen is not asked.
    VoGameScreen other(hud, false);
    // The map scene is active at this moment, but it does not belong to this screen.
    EXPECT_THROW(other.FindSceneViewInScreen<MapView>(), std::runtime_error);
    EXPECT_THROW(shown.FindSceneViewInScreen<HudView>(), std::runtime_error);
}

TEST_F(GameScreenTest, LeavingDeactivatesEveryRootBeforeUnloadingInTurn) {
    auto screen = Config(R"({"Scenes": ["g-map", "g-hud"]})");
    Show(*screen);
    // The list holds the scenes themselves, so the unload step can work from it without asking the
    // config again.
    IVoGameScreen::SceneList captured = screen->ToList();
    // Locking keeps the root objects alive past the unload, so that they can still be asked
    // whether they were destroyed.
    auto mapPlain = captured[0]->RootSceneObjects()[1].lock();
    auto hudPlain = captured[1]->RootSceneObjects()[1].lock();

    auto unload = Await(VoGameScreenSteps::UnloadScenesAsync(captured, true));
    Frame();
    // Both screens' roots go dark at once, while the first unload is still pending.
    EXPECT_FALSE(mapPlain->GetActiveSelf());
    EXPECT_FALSE(hudPlain->GetActiveSelf());
    EXPECT_EQ(captured[0]->State(), VoSceneState::Unloading);
    // The second scene's roots are already dark while its state is still Active: scenes are
    // unloaded one after the other, but all of them are hidden first.
    EXPECT_EQ(captured[1]->State(), VoSceneState::Active);
    for (int i = 0; i < 40 && !*unload; ++i) Frame();
    ASSERT_TRUE(*unload);
    EXPECT_EQ(States(*screen), (std::vector<VoSceneState>{VoSceneState::Unloaded, VoSceneState::Unloaded}));
    EXPECT_TRUE(mapPlain->IsDestroyed());
    EXPECT_TRUE(hudPlain->IsDestroyed());
    // Two scenes were unloaded and two clean-ups of unused assets are counted, not one for the
    // whole screen.
    EXPECT_EQ(platform::SceneLoading::GetUnloadUnusedAssetsCount(), 2);

    // The same screen can be shown again from the start.
    Show(*screen);
    EXPECT_EQ(States(*screen), (std::vector<VoSceneState>{VoSceneState::Active, VoSceneState::Active}));
}

TEST_F(GameScreenTest, ScreenWithAMissingSceneIsRefusedBeforeAnythingStarts) {
    auto screen = Config(R"({"Scenes": ["g-map", "g-nowhere"]})");
    auto map = screen->GetScene(0);
    // The steps refuse during the call itself, before there is an instruction to yield, so no
    // awaiting is needed to see the exception.
    EXPECT_THROW(VoGameScreenSteps::LoadAssetBundlesAsync(*screen), std::runtime_error);
    EXPECT_THROW(VoGameScreenSteps::LoadScenesAsync(*screen, false), std::runtime_error);
    EXPECT_THROW(VoGameScreenSteps::ActivateScenesAsync(*screen), std::runtime_error);
    // A few frames would let a load that had been started change the state of the good scene. It
    // stays unloaded, so the missing second scene held back the first as well.
    Frame(3);
    EXPECT_EQ(map->State(), VoSceneState::Unloaded);
}

TEST_F(GameScreenTest, RefusedBundleRequestStopsTheStepCleanly) {
    auto screen = Config(R"({"Scenes": ["g-map", "g-hud"]})");
    // The scenes must be up first, since the refusal is provoked by unloading one of them.
    Show(*screen);
    auto hud = screen->GetScene(1);
    // An unload in progress refuses a new bundle request (error C).
    auto unload = Await(hud->UnloadAsync(false));
    Frame();
    // Confirms the unload is really under way; otherwise the request below would be refused for
    // another reason or not at all.
    ASSERT_EQ(hud->State(), VoSceneState::Unloading);
    try {
        VoGameScreenSteps::LoadAssetBundlesAsync(*screen);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot load a scene that is currently being unloaded."),
                  std::string::npos);
    }
    // The unload that was already running must still reach its end after the refused request.
    for (int i = 0; i < 40 && !*unload; ++i) Frame();
    EXPECT_TRUE(*unload);
}

// ---- the screen built in code ------------------------------------------------------

TEST_F(GameScreenTest, CodeBuiltScreenKeepsItsScenesInArgumentOrder) {
    auto a = VoSceneManager::Get(mapPath);
    auto b = VoSceneManager::Get(hudPath);
    auto c = VoSceneManager::Get(loadingPath);
    VoGameScreen three(a, b, c, false);
    EXPECT_EQ(three.SceneCount(), 3);
    EXPECT_EQ(three.GetScene(2), c);
    EXPECT_THROW(three.GetScene(3), std::out_of_range);
    EXPECT_FALSE(three.SetFirstSceneAsActive());
    // On a screen built in code the flag can be changed after construction.
    three.SetFirstSceneAsActive(true);
    EXPECT_TRUE(three.SetFirstSceneAsActive());

    IVoGameScreen::SceneList store{c};
    three.ToList(store);
    // The store began with c and the screen adds a, b and c, so c appears twice: appending does
    // not remove duplicates.
    EXPECT_EQ(store, (IVoGameScreen::SceneList{c, a, b, c}));
    EXPECT_EQ(VoGameScreen({b, a}, true).ToList(), (IVoGameScreen::SceneList{b, a}));
    EXPECT_TRUE(assertions.empty());

    VoGameScreen empty(IVoGameScreen::SceneList{}, true);
    VoGameScreen withNull(a, nullptr, true);
    // No assertion had been reported up to the check above, so these two come from the two
    // constructors: one for the empty list and one for the null scene.
    ASSERT_EQ(assertions.size(), 2u);
    EXPECT_EQ(empty.SceneCount(), 0);
    // The null is left out of the list, yet the loading step below still refuses the screen, just
    // as it does for a config with a missing scene.
    EXPECT_EQ(withNull.ToList(), (IVoGameScreen::SceneList{a}));
    EXPECT_THROW(VoGameScreenSteps::LoadAssetBundlesAsync(withNull), std::runtime_error);
}

}  // namespace
