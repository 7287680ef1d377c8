#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ConfigFileTestSupport.h"
#include "VoValueTestSupport.h"
#include "engine/config/appconfig/VoClientConfigFileAsset.h"
#include "engine/config/assets/VoSceneAsset.h"
#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/scenes/VoSceneView.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneLoading.h"
#include "platform/engine/World.h"

namespace {

using platform::SceneObject;

class TestShopConfig : public VoClientConfigFile {
public:
    VO_FIELD(VoReadonlyInt, Price, 0);
    TestShopConfig(const std::string& name, const std::string& folders) : VoClientConfigFile(name, folders) {}
};

class TestPriceList : public VoClientConfigFile {
public:
    VO_FIELD(VoReadonlyInt, Count, 0);
    TestPriceList(const std::string& name, const std::string& folders) : VoClientConfigFile(name, folders) {}
};

class TestClip : public platform::EngineObject {
public:
    explicit TestClip(std::string name) : EngineObject(std::move(name)) {}
};

struct MapView : VoSceneView {};

using ShopRef = VoClientConfigFileAsset<TestShopConfig>;
using PriceListRef = VoClientConfigFileAsset<TestPriceList>;
using ClipRef = VoAssetBundleAsset<TestClip>;

// The scene manager keeps its scenes for the run: each test gets a new map path.
std::string AssetTable(const std::string& mapPath) {
    return R"({"LookupTable": {
        "g-map": ")" +
           mapPath + R"(",
        "g-shop": "Assets/StreamingAssets/Config/Shop.voconfig",
        "g-click": "sounds:Assets/Audio/Click.wav",
        "g-clack": "sounds:Assets/Audio/Clack.wav",
        "g-theme": "music:Assets/Audio/Theme.wav",
        "g-loose": "Assets/Audio/Loose.wav",
        "g-gem": "views:Assets/Views/Gem.template",
        "g-rocket": "views:Assets/Views/Rocket.template",
        "g-ghost": "views:Assets/Views/Ghost.template",
        "g-bundled-scene": "sounds:Assets/Scenes/Level.scene",
        "g-packaged-scene": "Assets/StreamingAssets/Scenes/Map.scene"
    }, "KeyedAssets": {"MapByKey": "g-map"}})";
}

boost::json::value Parse(const std::string& text) { return *VoJson::Parse(text).Value; }

// A reference decoded from the GUID text, as a config layer sets it.
template <class Ref>
std::shared_ptr<Ref> Make(std::optional<std::string> guid, VoValidityChecks checks = VoValidityChecks::Default) {
    auto reference = std::make_shared<Ref>(checks);
    if (guid) reference->Decode(boost::json::value(guid->c_str()), VoValueSource::AppBundle);
    return reference;
}

std::optional<std::string> Validate(VoValue& reference) {
    reference.UpdateValidStatus(true);
    if (reference.IsValid()) return std::nullopt;
    return reference.GetValidationMessage(true);
}

// Fresh folders, the table above, an empty engine and asset database, and
// assertion failures collected instead of only logged.
class ClientAssetTest : public ::testing::Test {
protected:
    ClientAssetTest() {
        static int maps = 0;
        mapPath = "Assets/Scenes/Map" + std::to_string(++maps) + ".scene";
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", AssetTable(mapPath));
        folders.Packaged("Config/Shop.voconfig", R"({"Price": 5})");
        platform::World::Reset();
        platform::SceneLoading::Reset();
        VoDynamicClassFactory::Register();
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        scene = platform::World::CreateScene("Main");
        VoMasterLoopRunner::Instance();
    }
    ~ClientAssetTest() override {
        VoAssert::SetFailureHook(nullptr);
        platform::World::Reset();
        platform::SceneLoading::Reset();
    }

    static void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) platform::FrameDriver::RunFrame(0.02f);
    }
    // Yields the instruction from a loop on the master runner; true once done.
    static std::shared_ptr<bool> Await(VoYieldInstruction* instruction) {
        auto done = std::make_shared<bool>(false);
        VoCoroutine body = [instruction, done]() -> VoCoroutineSequence {
            co_yield instruction;
            *done = true;
            co_yield VoYield::Stop();
        };
        VoMasterLoopRunner::Instance().StartLoop(std::move(body), "Await");
        return done;
    }
    static bool RunUntil(const std::shared_ptr<bool>& done, int maxFrames = 20) {
        for (int i = 0; i < maxFrames && !*done; ++i) Frame();
        return *done;
    }

    LookupTableFolders folders;  // its table is replaced by AssetTable above
    std::string mapPath;
    std::shared_ptr<platform::Scene> scene;
    std::vector<std::string> assertions;
};

// -- resolution and validation ------------------------------------------------

struct RefCase {
    const char* name;
    std::function<std::shared_ptr<VoValue>()> make;
    // What the reference's own check reports, then what a load leaves.
    std::optional<std::string> customError;
    std::optional<std::string> loadError;
};

void PrintTo(const RefCase& c, std::ostream* out) { *out << c.name; }

class ReferenceCheckTest : public ClientAssetTest, public ::testing::WithParamInterface<RefCase> {};

template <class Ref>
std::optional<std::string> LoadErrorOf(VoValue& value) {
    auto& reference = static_cast<Ref&>(value);
    reference.Value();
    return reference.LoadError();
}

TEST_P(ReferenceCheckTest, ReportsTheResolutionAndLoadErrors) {
    const RefCase& c = GetParam();
    std::shared_ptr<VoValue> reference = c.make();
    EXPECT_EQ(reference->DoCustomValidation(), c.customError);
    std::optional<std::string> loadError;
    if (auto* shop = dynamic_cast<ShopRef*>(reference.get())) loadError = LoadErrorOf<ShopRef>(*shop);
    if (auto* clip = dynamic_cast<ClipRef*>(reference.get())) loadError = LoadErrorOf<ClipRef>(*clip);
    if (auto* view = dynamic_cast<VoTemplateAsset*>(reference.get())) loadError = LoadErrorOf<VoTemplateAsset>(*view);
    if (auto* scene = dynamic_cast<VoSceneAsset*>(reference.get())) loadError = LoadErrorOf<VoSceneAsset>(*scene);
    EXPECT_EQ(loadError, c.loadError);
    // After a load the reference's own check still comes first.
    if (c.customError) {
        EXPECT_EQ(reference->DoCustomValidation(), c.customError);
    }
}

const char* const NotInBundle =
    "Asset is not inside of an asset bundle or is in a bundle that is not marked as AllowDynamicContentLoading in "
    "the scheme.";
const char* const UnknownGuid = "Asset doesn't exist in Quorvalen asset database for GUID: \"g-missing\"";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceCheckTest,
    ::testing::Values(RefCase{"EmptyWithDefaultChecks", [] { return Make<ShopRef>(""); }, std::nullopt, std::nullopt},
                      RefCase{"EmptyNotEmpty", [] { return Make<ShopRef>("", VoValidityChecks::NotEmpty); },
                              "Invalid asset GUID: [null]", "Invalid asset GUID: [null]"},
                      RefCase{"UnknownConfigGuid", [] { return Make<ShopRef>("g-missing"); }, UnknownGuid, UnknownGuid},
                      RefCase{"ConfigOutsidePackagedContent", [] { return Make<ShopRef>("g-loose"); },
                              "Asset must be inside StreamingAssets or Resources.", std::nullopt},
                      RefCase{"BundleWithoutPrefix", [] { return Make<ClipRef>("g-loose"); }, NotInBundle,
                              "Asset is not assigned to an asset bundle."},
                      RefCase{"BundleUnknownGuid", [] { return Make<ClipRef>("g-missing"); },
                              "Asset path is not valid.", "Asset is not assigned to an asset bundle."},
                      RefCase{"BundleToAScene", [] { return Make<ClipRef>("g-bundled-scene"); },
                              "Asset cannot be a scene.", "Asset Bundle does not exist: name=sounds"},
                      RefCase{"BundleNotRegistered", [] { return Make<ClipRef>("g-theme"); }, std::nullopt,
                              "Asset Bundle does not exist: name=music"},
                      RefCase{"TemplateToASound", [] { return Make<VoTemplateAsset>("g-click"); },
                              "Asset is not a template.", "Asset Bundle does not exist: name=sounds"},
                      RefCase{"SceneInPackagedContent", [] { return Make<VoSceneAsset>("g-packaged-scene"); },
                              "Scene file must be in an Asset folder (ie, not StreamingAssets, Resources, etc.)",
                              std::nullopt},
                      RefCase{"SceneToASound", [] { return Make<VoSceneAsset>("g-click"); },
                              "File must be a engine scene", std::nullopt},
                      // The scene rule looks at the (unset) path first; loading reports the GUID.
                      RefCase{"SceneUnknownGuid", [] { return Make<VoSceneAsset>("g-missing"); },
                              "File must be a engine scene", UnknownGuid}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientAssetTest, EmptyReferenceValidatesAndLoadsNothing) {
    auto empty = Make<ShopRef>("");
    EXPECT_EQ(Validate(*empty), std::nullopt);
    EXPECT_EQ(empty->Value(), nullptr);
    EXPECT_EQ(empty->LoadError(), std::nullopt);
    EXPECT_TRUE(empty->IsNullReference());
    EXPECT_TRUE(empty->AssetPath().IsUnset());

    auto required = Make<ShopRef>("", VoValidityChecks::NotEmpty);
    EXPECT_EQ(Validate(*required), "Cannot be empty");
    // Reading it asserts: there is nothing to load.
    EXPECT_EQ(required->ValueNotNull(), nullptr);
    ASSERT_FALSE(assertions.empty());
    EXPECT_NE(assertions.front().find("Cannot load null asset reference."), std::string::npos);
}

// Unset references that must be set report one error text; what one of them
// goes on to record stays its own.
TEST_F(ClientAssetTest, UnsetRequiredReferencesKeepTheirErrorsApart) {
    const char* const unset = "Invalid asset GUID: [null]";
    auto loaded = Make<ShopRef>("", VoValidityChecks::NotEmpty);
    auto other = Make<ShopRef>("", VoValidityChecks::NotEmpty);
    auto built = std::make_shared<ShopRef>(VoValidityChecks::NotEmpty);
    for (const auto& reference : {loaded, other, built}) {
        EXPECT_EQ(reference->DoCustomValidation(), unset);
        EXPECT_EQ(reference->LoadError(), std::nullopt);
    }

    EXPECT_EQ(loaded->Value(), nullptr);
    EXPECT_EQ(loaded->LoadError(), unset);
    EXPECT_EQ(other->LoadError(), std::nullopt);
    EXPECT_EQ(built->LoadError(), std::nullopt);

    loaded->SetGuid("g-shop");
    EXPECT_EQ(loaded->DoCustomValidation(), std::nullopt);
    EXPECT_EQ(loaded->LoadError(), std::nullopt);
    loaded->SetGuid(std::nullopt);
    EXPECT_EQ(loaded->DoCustomValidation(), unset);
    EXPECT_EQ(loaded->LoadError(), std::nullopt);

    // Forgetting the errors of one leaves the others'.
    other->RemoveFromCache();
    EXPECT_EQ(other->DoCustomValidation(), std::nullopt);
    EXPECT_EQ(built->DoCustomValidation(), unset);
    EXPECT_EQ(loaded->DoCustomValidation(), unset);
}

TEST_F(ClientAssetTest, SettingAGuidClearsTheOldErrorsAndResolvesAtOnce) {
    auto reference = Make<ShopRef>("g-missing");
    EXPECT_EQ(reference->ValueNotNull(), nullptr);
    ASSERT_TRUE(reference->LoadError());
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("Pointed to file could not be loaded for guid g-missing. Error=Asset doesn't exist "
                                 "in Quorvalen asset database for GUID: \"g-missing\""),
              std::string::npos)
        << assertions[0];

    reference->SetGuid("g-shop");
    EXPECT_EQ(reference->LoadError(), std::nullopt);
    EXPECT_EQ(reference->DoCustomValidation(), std::nullopt);
    EXPECT_EQ(reference->AssetPath().FolderType(), VoEngineFolderTypes::StreamingAssets);
    EXPECT_EQ(reference->AssetPath().FileName(), "Shop");
    EXPECT_TRUE(reference->IsFromSource(VoValueSource::UnsavedChanges));
    EXPECT_EQ(reference->GetItemKey(), "g-shop");

    // A default GUID is resolved by the constructor.
    auto byDefault = std::make_shared<ShopRef>(std::string("g-shop"), VoValidityChecks::Default);
    EXPECT_EQ(byDefault->AssetPath().FileName(), "Shop");
    EXPECT_EQ(byDefault->Value()->Price->Value(), 5);
}

// -- loading and sharing ------------------------------------------------------

TEST_F(ClientAssetTest, ReferencesToOneGuidShareOneLoadedObject) {
    auto first = Make<ShopRef>("g-shop");
    auto second = Make<ShopRef>("g-shop");
    EXPECT_FALSE(second->Loaded());
    std::shared_ptr<TestShopConfig> shop = first->Value();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->Price->Value(), 5);
    EXPECT_TRUE(second->Loaded());
    EXPECT_EQ(second->Value(), shop);
    EXPECT_EQ(static_cast<std::shared_ptr<TestShopConfig>>(*second), shop);

    // Dropped from the cache, the next read loads the file again.
    first->RemoveFromCache();
    EXPECT_FALSE(second->Loaded());
    EXPECT_NE(second->Value(), shop);
}

// Resolved paths are the lookup table's own: every reference to a GUID reads
// the same one, and a reference pointed elsewhere leaves the others as they were.
TEST_F(ClientAssetTest, ReferencesToOneGuidShareItsResolvedPath) {
    auto first = Make<ShopRef>("g-shop");
    auto second = Make<ShopRef>("g-shop");
    EXPECT_EQ(&first->AssetPath(), &second->AssetPath());
    EXPECT_EQ(first->AssetPath().GetPath(), second->AssetPath().GetPath());

    second->SetGuid("g-missing");
    EXPECT_TRUE(second->AssetPath().IsUnset());
    EXPECT_EQ(first->AssetPath().FileName(), "Shop");
    second->SetGuid("g-shop");
    EXPECT_EQ(&first->AssetPath(), &second->AssetPath());

    // A bundle reference finds its bundle location when first asked, from the
    // same table entry as a plain reference to that GUID.
    auto clip = Make<ClipRef>("g-click");
    auto plain = Make<ShopRef>("g-click");
    EXPECT_TRUE(clip->Path().IsUnset());
    EXPECT_FALSE(clip->CanBeLoaded());
    EXPECT_EQ(&clip->Path(), &plain->AssetPath());
    EXPECT_EQ(clip->Path().AssetBundleName(), "sounds");
    clip->SetGuid("g-clack");
    EXPECT_TRUE(clip->Path().IsUnset());
    EXPECT_EQ(plain->AssetPath().FileName(), "Click");
}

// No bundle manager is connected here, so no bundle is known; bundle files
// and their assets are tested with the manager (engine_assets).
TEST_F(ClientAssetTest, BundleReferenceToAnUnknownBundleLoadsNothing) {
    auto sound = Make<ClipRef>("g-click");
    EXPECT_FALSE(sound->CanBeLoaded());
    EXPECT_EQ(sound->Value(), nullptr);
    EXPECT_EQ(sound->LoadError(), "Asset Bundle does not exist: name=sounds");
    EXPECT_TRUE(sound->Path().IsUnset());  // cleared after the failed load

    // A location set from outside that names no bundle loads nothing.
    sound->SetPath(VoEngineFilePath(VoEngineFolderTypes::ScenePath, "Assets/Audio", "Click", ".wav"));
    EXPECT_FALSE(sound->CanBeLoaded());
    EXPECT_EQ(sound->Value(), nullptr);
    EXPECT_EQ(sound->LoadError(), "Asset is not assigned to an asset bundle.");
}

// -- scenes -------------------------------------------------------------------

TEST_F(ClientAssetTest, SceneReferenceSharesTheManagersSceneAndWaitsInALoop) {
    platform::SceneLoading::RegisterScene(
        mapPath, [](platform::Scene& loaded) { SceneObject::Create("MapRoot", &loaded)->AddComponent<MapView>(); }, 2);
    auto first = Make<VoSceneAsset>("g-map");
    auto second = Make<VoSceneAsset>("g-map");
    EXPECT_EQ(first->DoCustomValidation(), std::nullopt);
    std::shared_ptr<VoScene> map = first->Value();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map, VoSceneManager::Get(mapPath));
    EXPECT_EQ(second->Value(), map);
    EXPECT_FALSE(first->Loaded());  // scenes are not cached in the asset database
    EXPECT_FALSE(VoAssetDatabase::GetAsset("g-map"));

    ASSERT_TRUE(RunUntil(Await(map->LoadAssetBundlesSync())));
    ASSERT_TRUE(RunUntil(Await(map->LoadSceneAsync(true, true))));
    ASSERT_EQ(map->State(), VoSceneState::Active);
    EXPECT_NE(second->FindSceneView<MapView>(), nullptr);
}

// A config reference or key naming the scene's GUID reads a blank config, its
// own each time it asks; the scene still loads by its reference, in either order.
TEST_F(ClientAssetTest, AConfigReadOfASceneLeavesTheSceneToItsReferences) {
    platform::SceneLoading::RegisterScene(mapPath, [](platform::Scene&) {});
    auto config = Make<ShopRef>("g-map");
    auto other = Make<ShopRef>("g-map");
    auto map = Make<VoSceneAsset>("g-map");
    EXPECT_EQ(config->DoCustomValidation(), "Asset must be inside StreamingAssets or Resources.");

    std::shared_ptr<TestShopConfig> blank = config->Value();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->Price->Value(), 0);
    EXPECT_FALSE(VoAssetDatabase::GetAsset("g-map"));
    EXPECT_FALSE(config->Loaded());
    EXPECT_EQ(other->Value(), blank);
    std::optional<std::string> error;
    EXPECT_EQ(VoAssetDatabase::GetConfigFileForKey<TestShopConfig>(std::string("MapByKey"), error), blank);
    EXPECT_EQ(error, std::nullopt);
    std::shared_ptr<VoScene> scene;
    ASSERT_NO_THROW(scene = map->Value());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->Path(), mapPath);
    EXPECT_EQ(config->Value(), blank);

    // Dropped with the GUID, by type and with the cache: the next read makes
    // another, and the scene is what it was.
    config->RemoveFromCache();
    std::shared_ptr<TestShopConfig> again = other->Value();
    EXPECT_NE(again, blank);
    VoAssetDatabase::UnloadAllAssetsOfType<TestShopConfig>();
    EXPECT_NE(other->Value(), again);
    VoAssetDatabase::UnloadAllAssets();
    EXPECT_EQ(map->Value(), scene);
    EXPECT_NE(VoAssetDatabase::GetConfigFileForKey<TestShopConfig>(std::string("MapByKey"), error), nullptr);
    EXPECT_NO_THROW(EXPECT_EQ(map->Value(), scene));
    EXPECT_TRUE(assertions.empty()) << assertions.front();
}

// A file cached first as one config type stays that type's: read first as
// another type after the cache is emptied, it still loads for its own readers.
TEST_F(ClientAssetTest, AConfigFileReadAsAnotherTypeAfterACleanStaysItsOwnTypes) {
    auto shop = Make<ShopRef>("g-shop");
    auto wrong = Make<PriceListRef>("g-shop");
    std::shared_ptr<TestShopConfig> first = shop->Value();
    ASSERT_NE(first, nullptr);
    EXPECT_THROW(wrong->Value(), VoAssetDatabaseException);  // the caller's error, as before

    VoAssetDatabase::UnloadAllAssets();
    std::shared_ptr<TestPriceList> list = wrong->Value();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(wrong->Loaded());
    EXPECT_EQ(wrong->Value(), list);
    std::shared_ptr<TestShopConfig> again;
    ASSERT_NO_THROW(again = shop->Value());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Price->Value(), 5);
    EXPECT_TRUE(shop->Loaded());
    EXPECT_EQ(Make<ShopRef>("g-shop")->Value(), again);
    EXPECT_EQ(wrong->Value(), list);
}

// -- config files and patch commands -----------------------------------------

TEST_F(ClientAssetTest, CreateConfigFileCommandPointsTheReferenceAtTheNewFile) {
    auto reference = Make<ShopRef>("g-shop");
    ASSERT_EQ(reference->Value()->Price->Value(), 5);
    reference->Decode(Parse(R"({"_classId": "CommandSet", "Commands": [{"_type": "CreateConfigFile",
                                  "_value": {"Guid": "g-fresh", "Content": {"Price": 9}}}]})"),
                      VoValueSource::Downloaded);
    ASSERT_EQ(reference->DecodeException(), nullptr) << reference->DecodeException()->message;
    EXPECT_EQ(reference->Guid(), "g-fresh");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(platform::Application::GetPersistentDataPath()) /
                                        "Config" / "g-fresh.voconfig"));
    EXPECT_TRUE(reference->Loaded());  // loaded at once
    std::shared_ptr<TestShopConfig> fresh = reference->Value();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Price->Value(), 9);
    EXPECT_EQ(reference->DoCustomValidation(), std::nullopt);

    // A GUID that is not a plain file name writes nothing and fails the decode.
    reference->Decode(Parse(R"({"_classId": "CommandSet", "Commands": [{"_type": "CreateConfigFile",
                                  "_value": {"Guid": "../escape", "Content": {"Price": 1}}}]})"),
                      VoValueSource::Downloaded);
    EXPECT_NE(reference->DecodeException(), nullptr);
    EXPECT_EQ(reference->Guid(), "g-fresh");
}

}  // namespace
