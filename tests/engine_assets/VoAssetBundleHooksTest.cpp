// Scenes and asset references reaching bundle files through the bundle
// manager, as the host connects them at start-up.

#include "engine/assets/VoAssetBundleHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/assets/VoAssetBundleAsset.h"
#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/core/scenes/VoAssetBundleLoader.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/scenes/VoSceneView.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "tests/engine_assets/BundleTestSupport.h"

namespace {

using namespace bundle_test;
using platform::SceneObject;

// Keeps the bytes its factory was given, so a test can tell which file an asset came from: "click
// downloaded" and "click in-app" are the same asset path read from two copies of the bundle.
class TestClip : public platform::EngineObject {
public:
    explicit TestClip(std::string bytes) : _bytes(std::move(bytes)) {}
    const std::string& Bytes() const noexcept { return _bytes; }

private:
    std::string _bytes;
};
// Holds nothing. It gives a reference a type other than TestClip, to be tried on a GUID whose clip
// is already in the asset database.
class TestTexture : public platform::EngineObject {};
struct LevelView : VoSceneView {};

using ClipRef = VoAssetBundleAsset<TestClip>;

// A value reads "bundle Id:asset path", split at the colon. "g-ghost" is listed here although the
// views bundle built further down has no such asset, and "g-missing" is left out of the table, so
// the two fail at different stages.
const char* const kLookupTable = R"({"LookupTable": {
    "g-click": "sounds:Assets/Audio/Click.wav",
    "g-clack": "sounds:Assets/Audio/Clack.wav",
    "g-theme": "music:Assets/Audio/Theme.wav",
    "g-mixer": "audio:Assets/Audio/Main.mixer",
    "g-gem": "views:Assets/Views/Gem.template",
    "g-rocket": "views:Assets/Views/Rocket.template",
    "g-ghost": "views:Assets/Views/Ghost.template"
}})";

// The scene manager keeps its scenes for the run: each use gets a new path.
std::string NewScenePath(const std::string& stem) {
    // The counter is shared by all callers in the process, so a stem used twice still gives two
    // paths: "Level" may become Level3.scene in one run of a test and Level4.scene in the next.
    static int counter = 0;
    return "Assets/Scenes/" + stem + std::to_string(++counter) + ".scene";
}

// The origin ends up in the bytes of both clips, so the packaged and the downloaded copy can share
// names and paths and still be told apart. The file itself also names "common" as its dependency,
// in line with the manifest entry used with it.
platform::BundleFileContents Sounds(const std::string& origin) {
    return {"sounds",
            {"common"},
            {},
            {{"Assets/Audio/Click.wav", "TestClip", "click " + origin},
             {"Assets/Audio/Clack.wav", "TestClip", "clack " + origin}}};
}

platform::BundleFileContents Music() { return {"music", {}, {}, {{"Assets/Audio/Theme.wav", "TestClip", "theme"}}}; }

// A bundle that lists one scene and no assets. The path has to be the one in the manifest entry's
// ScenePath, since a scene finds its bundle by path.
platform::BundleFileContents SceneBundle(const std::string& name, const std::string& scenePath,
                                         std::vector<std::string> dependencies = {}) {
    return {name, std::move(dependencies), {scenePath}, {}};
}

// The manager connected as the host does it, test asset types, the lookup
// table above; the loader that knows no bundle is put back afterwards.
class HooksTest : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        VoAssetBundleHooks::ConnectToStartup();
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", kLookupTable);
        // The name registered here must match the type string in the bundle contents, as in Sounds
        // and Music. The factory receives the stored bytes and passes them on unchanged.
        platform::AssetBundle::RegisterAssetType(
            "TestClip", [](const std::string& bytes) { return std::make_shared<TestClip>(bytes); });
    }
    void TearDown() override {
        // What Install sets belongs to the class and not to this fixture, so it would carry over
        // into the next test. It is undone before the base fixture is torn down, the reverse of
        // the order in SetUp.
        VoAssetBundleLoader::Install(nullptr);
        BundleFixture::TearDown();
    }

    // Builds a new reference object per call. Two references made for one GUID therefore have
    // nothing in common but what the asset database gives them.
    template <class Ref = ClipRef>
    static std::shared_ptr<Ref> Make(const std::string& guid) {
        auto reference = std::make_shared<Ref>(VoValidityChecks::Default);
        reference->SetGuid(guid);
        return reference;
    }
    static std::string Bytes(const std::shared_ptr<TestClip>& clip) { return clip ? clip->Bytes() : "<none>"; }

    // A scene whose single root carries a LevelView.
    static std::shared_ptr<VoScene> RegisteredScene(const std::string& stem) {
        const std::string path = NewScenePath(stem);
        // The path is registered with the platform before the scene manager is asked for it. The
        // LevelView on the root lets a test prove that the scene's content was really built.
        platform::SceneLoading::RegisterScene(
            path, [](platform::Scene& scene) { SceneObject::Create("Root", &scene)->AddComponent<LevelView>(); });
        return VoSceneManager::Get(path);
    }
    // The flag is tested before each frame, so a request that is already finished costs no frame.
    // After maxFrames it gives up and returns false, which turns a stuck load into a failed
    // assertion in place of an endless loop.
    static bool RunUntil(const std::shared_ptr<bool>& done, int maxFrames = 20) {
        for (int i = 0; i < maxFrames && !*done; ++i) Frame();
        return *done;
    }
    bool Logged(const std::string& text) const { return LogCount(text) > 0; }
};

// -- scenes -------------------------------------------------------------------

TEST_F(HooksTest, ScreenSceneLoadsItsBundleAndDependenciesAsynchronously) {
    auto scene = RegisteredScene("Screen");
    // The hash makes the expected file name Screen_H1.uab. Common has no "IncludedInApp", so its
    // file is put in the downloaded folder while Screen's lies in the package: one request has to
    // gather files from both places.
    Manifest(Entry("Screen", R"("Hash": "H1", "IncludedInApp": true, "Dependencies": ["Common"], "ScenePath": ")" +
                                 scene->Path() + "\"") +
             ", " + Entry("Common"));
    InApp("Screen_H1.uab", SceneBundle("Screen", scene->Path(), {"Common"}));
    Downloaded("Common.uab", Contents("Common"));
    // With two frames per load, the single Frame() after the request still finds both bundles
    // loading. A shorter load could finish before the intermediate state is checked.
    platform::AssetBundle::SetAsyncLoadFrames(2);

    auto bundles = Await(scene->LoadAssetBundlesAsync());
    Frame();
    EXPECT_EQ(scene->State(), VoSceneState::LoadingAssetBundles);
    EXPECT_EQ(LogCount("Load scene's asset bundle (if not already loaded): \"Screen_H1.uab\""), 1);
    EXPECT_TRUE(Bundle("Screen").IsLoading());
    EXPECT_TRUE(Bundle("Common").IsLoading());  // every load of the closure starts at once
    ASSERT_TRUE(RunUntil(bundles));
    EXPECT_EQ(scene->State(), VoSceneState::AssetBundlesLoaded);
    ASSERT_TRUE(Bundle("Screen").IsLoaded());
    EXPECT_EQ(Bundle("Screen").Bundle()->GetAllScenePaths(), std::vector<std::string>{scene->Path()});
    EXPECT_TRUE(Bundle("Common").IsLoaded());
    EXPECT_EQ(LogCount("AssetBundles: Loading (async): Common.uab from path: " + DownloadedFile("Common.uab")), 1);

    // A second bundle request passes at once; the scene then loads as usual.
    auto again = Await(scene->LoadAssetBundlesAsync());
    Frame();
    EXPECT_TRUE(*again);
    auto load = Await(scene->LoadSceneAsync(true, false));
    ASSERT_TRUE(RunUntil(load));
    EXPECT_EQ(scene->State(), VoSceneState::Active);
    // Neither the second bundle request nor the scene load opened the file again, so the count
    // stays at one.
    EXPECT_EQ(platform::AssetBundle::GetOpenCount("Screen"), 1);
    EXPECT_TRUE(assertions.empty());
}

TEST_F(HooksTest, DialogSceneLoadsItsBundleInTheFirstStepPreferringTheDownloadedCopy) {
    auto scene = RegisteredScene("Dialog");
    // The entry is marked as in-app and a copy exists in both folders, so either could serve. The
    // path in the log line checked below shows that the downloaded one was taken.
    Manifest(Entry("Dialog", R"("IncludedInApp": true, "ScenePath": ")" + scene->Path() + "\""));
    InApp("Dialog.uab", SceneBundle("Dialog", scene->Path()));
    Downloaded("Dialog.uab", SceneBundle("Dialog", scene->Path()));
    platform::AssetBundle::SetAsyncLoadFrames(5);  // not used: the load is synchronous

    auto bundles = Await(scene->LoadAssetBundlesSync());
    Frame();
    // One frame has run. An asynchronous load would still be waiting here, as it is set to take
    // five.
    EXPECT_TRUE(*bundles);
    EXPECT_EQ(scene->State(), VoSceneState::AssetBundlesLoaded);
    EXPECT_TRUE(Bundle("Dialog").IsLoaded());
    EXPECT_EQ(LogCount("AssetBundles: Loading (sync): Dialog.uab from path: " + DownloadedFile("Dialog.uab")), 1);

    auto load = Await(scene->LoadSceneAndActivateInOneFrame(false));
    ASSERT_TRUE(RunUntil(load));
    EXPECT_EQ(scene->State(), VoSceneState::Active);
    EXPECT_NE(scene->FindSceneView<LevelView>(), nullptr);
}

TEST_F(HooksTest, SceneInNoBundlePassesTheBundleStepAtOnce) {
    auto scene = RegisteredScene("Loose");
    // The manifest is not empty, but its one entry names a different scene. The lookup by scene
    // path finds nothing, and the step counts as passed, not as failed.
    Manifest(Entry("Other", R"("ScenePath": "Assets/Scenes/Other.scene")"));
    auto bundles = Await(scene->LoadAssetBundlesAsync());
    Frame();
    EXPECT_TRUE(*bundles);
    EXPECT_EQ(scene->State(), VoSceneState::AssetBundlesLoaded);
    EXPECT_EQ(LogCount("Load scene's asset bundle"), 0);
}

// The scene's bundle is not downloaded yet: the bundle step fails with the
// bundle's not-found error, the scene is unloaded again (a load request is
// refused), and once the download is promoted a new request loads it.
class MissingSceneBundleTest : public HooksTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MissingSceneBundleTest, FailsUntilTheFileIsThereThenLoads) {
    const bool async = GetParam();
    auto scene = RegisteredScene("Level");
    Manifest(Entry("Level", R"("ScenePath": ")" + scene->Path() + "\""));
    // A staged file does not count as present: the bundle is looked for in the downloaded folder,
    // and the error text names the path there.
    Staged("Level.uab", SceneBundle("Level", scene->Path()));
    auto request = [&] { return async ? scene->LoadAssetBundlesAsync() : scene->LoadAssetBundlesSync(); };

    auto failed = Await(request());
    // The flag says that the request has ended, not that it succeeded, so it turns true for the
    // failing load as well. The outcome has to be read from the scene's state.
    ASSERT_TRUE(RunUntil(failed));
    EXPECT_TRUE(Logged("Asset Bundle not found! path " + DownloadedFile("Level.uab")));
    EXPECT_TRUE(Asserted("Requested asset bundle or one of its dependencies is not available for loading : Level"));
    EXPECT_EQ(scene->State(), VoSceneState::Unloaded);
    // No load may be left pending after the failure, because the same scene and bundle are
    // requested again below.
    EXPECT_FALSE(Bundle("Level").IsLoading());
    EXPECT_THROW(scene->LoadSceneAndActivateInOneFrame(false), std::runtime_error);

    // Nothing is reset between the two requests. The same scene object is asked again, which shows
    // that an earlier failure is not remembered once the file is there.
    Downloaded("Level.uab", SceneBundle("Level", scene->Path()));
    auto loaded = Await(request());
    ASSERT_TRUE(RunUntil(loaded));
    EXPECT_EQ(scene->State(), VoSceneState::AssetBundlesLoaded);
    EXPECT_TRUE(Bundle("Level").IsLoaded());
}

// Bool() supplies false and true, so the body runs once per loading path, and the names come out
// as Sync and Async.
INSTANTIATE_TEST_SUITE_P(SyncAndAsync, MissingSceneBundleTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Async" : "Sync"); });

// -- asset references ---------------------------------------------------------

TEST_F(HooksTest, ReferenceLoadsFromTheDownloadedBundleBeforeThePackagedOne) {
    // Both sounds files carry the hash H2 in their names and differ in content alone, so the
    // clip's bytes reveal which was opened.
    Manifest(Entry("sounds", R"("Hash": "H2", "IncludedInApp": true, "Dependencies": ["common"])") + ", " +
             Entry("common", R"("IncludedInApp": true)"));
    InApp("sounds_H2.uab", Sounds("in-app"));
    Downloaded("sounds_H2.uab", Sounds("downloaded"));
    InApp("common.uab", Contents("common"));

    auto click = Make("g-click");
    auto again = Make("g-click");
    EXPECT_TRUE(click->CanBeLoaded());
    // No frame is run before this read: Value() opens the bundle, its dependency and the asset
    // within the call.
    EXPECT_EQ(Bytes(click->Value()), "click downloaded");
    EXPECT_EQ(again->Value(), click->Value());  // one object through the asset database
    EXPECT_EQ(click->LoadError(), std::nullopt);
    EXPECT_TRUE(Bundle("common").IsLoaded());  // with its dependencies
    EXPECT_EQ(click->Path().AssetBundleName(), "sounds");
    EXPECT_TRUE(Logged("Runtime Asset Bundle path is downloaded path: " + DownloadedFile("sounds_H2.uab")));

    // Another GUID of the bundle loads its own asset from the same open bundle.
    click->SetGuid("g-clack");
    // This reference object has already delivered "g-click". After SetGuid the next read resolves
    // the new GUID and does not return the clip it held before.
    EXPECT_EQ(Bytes(click->Value()), "clack downloaded");
    EXPECT_EQ(platform::AssetBundle::GetOpenCount("sounds"), 1);

    // The database holds a clip under the GUID: a texture reference to it is a type error.
    EXPECT_THROW(Make<VoAssetBundleAsset<TestTexture>>("g-click")->Value(), VoAssetDatabaseException);

    // Without the download the package's copy serves.
    VoAssetDatabase::UnloadAllAssets();
    // The order matters. The database was emptied first, or the next read could be answered by the
    // cached clip; then the open bundle is let go, and last the file is removed, so the new
    // reference has to search for a copy again.
    Manager().UnloadAllBundles(false);
    std::filesystem::remove(DownloadedFile("sounds_H2.uab"));
    EXPECT_EQ(Bytes(Make("g-click")->Value()), "click in-app");
    EXPECT_TRUE(assertions.empty());
}

TEST_F(HooksTest, BundleLoadedByALoopIsNotOpenedAgainByAReference) {
    Manifest(Entry("music"));
    Downloaded("music.uab", Music());
    // The bundle is opened through the manager before a reference to it exists. The later read of
    // "g-theme" has to find that open bundle, as the count of one confirms.
    auto done = Await(Manager().LoadFromCacheAsync(Info("music"), true));
    ASSERT_TRUE(RunUntil(done));
    EXPECT_EQ(Bytes(Make("g-theme")->Value()), "theme");
    EXPECT_EQ(platform::AssetBundle::GetOpenCount("music"), 1);
}

TEST_F(HooksTest, AppConfigMixerLoadsFromItsBundle) {
    // The factory ignores the bytes and sets no name. The name "Main" expected at the end matches
    // the asset path Assets/Audio/Main.mixer without folder and extension.
    platform::AssetBundle::RegisterAssetType(
        "AudioMixer", [](const std::string&) { return std::make_shared<platform::AudioMixer>(); });
    Manifest(Entry("audio", R"("IncludedInApp": true)"));
    InApp("audio.uab", {"audio", {}, {}, {{"Assets/Audio/Main.mixer", "AudioMixer", ""}}});
    auto config = std::make_shared<VoAppConfig>("Other", "Config");
    // The config member holds just a GUID. Reading its value goes through the lookup table to the
    // "audio" bundle, in the same way as the clip references above.
    config->DecodeJson(R"({"AudioMixer": "g-mixer"})", VoValueSource::AppBundle);
    std::shared_ptr<platform::AudioMixer> mixer = config->AudioMixer->Value();
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->GetName(), "Main");
}

// One way for a reference to end up null. An empty loadError is itself an expectation, namely that
// no error is set, while an empty assertion means that assertions are not checked.
struct MissingCase {
    const char* name;
    const char* manifest;    // entries of the music bundle and what it needs
    // "downloaded" writes a music bundle without assets. The further value
    // "downloaded-with-dependency" writes the full one and leaves its dependency absent.
    const char* file;        // where music.uab lies: "staged", "downloaded" or none
    bool canBeLoadedThrows;  // the presence check itself raises
    // Texts below: "{dl}" stands for the downloaded folder.
    std::optional<std::string> loadError;
    std::optional<std::string> assertion;
};

// GoogleTest picks this up by argument-dependent lookup and prints the case name on a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const MissingCase& c, std::ostream* out) { *out << c.name; }

class MissingBundleTest : public HooksTest, public ::testing::WithParamInterface<MissingCase> {
protected:
    // The parameter cases are built before a fixture has run, so they cannot contain the folder
    // and use a placeholder. The five characters "{dl}/" are replaced together, slash included,
    // since DownloadedFile("") supplies the folder with its own ending. The search restarts from
    // the beginning until no placeholder is left.
    static std::string Expand(std::string text) {
        const std::string folder = DownloadedFile("");
        for (std::size_t at = text.find("{dl}/"); at != std::string::npos; at = text.find("{dl}/"))
            text.replace(at, 5, folder);
        return text;
    }
};

// The reference answers CanBeLoaded false (the game's cue to fall back), or
// the presence check raises for a broken package; reading it gives null with
// the manager's error as its load error, and validation reports it.
TEST_P(MissingBundleTest, ReferenceGivesNullWithTheError) {
    const MissingCase& c = GetParam();
    Manifest(c.manifest);
    const std::string file = c.file;
    if (file == "staged") Staged("music.uab", Music());
    if (file == "downloaded") Downloaded("music.uab", {"music", {}, {}, {}});
    if (file == "downloaded-with-dependency") Downloaded("music.uab", Music());

    auto theme = Make("g-theme");
    if (c.canBeLoadedThrows) {
        EXPECT_THROW(theme->CanBeLoaded(), std::runtime_error);
    } else {
        // True for the bundle that lacks the asset: the check covers the files of the bundle and
        // its dependencies, not what is inside them. A caller can thus get true here and null from
        // Value().
        EXPECT_EQ(theme->CanBeLoaded(), file == "downloaded");
    }
    // Drops whatever the presence check raised, so that the assertions examined below come from
    // reading the value.
    assertions.clear();
    EXPECT_EQ(theme->Value(), nullptr);
    EXPECT_EQ(theme->LoadError(), c.loadError ? std::optional<std::string>(Expand(*c.loadError)) : std::nullopt);
    if (c.assertion) {
        EXPECT_TRUE(Asserted(Expand(*c.assertion))) << testing::PrintToString(assertions);
    }
    // The case without a load error is left out of the validation check, as it has no text to
    // compare.
    if (c.loadError) {
        theme->UpdateValidStatus(true);
        EXPECT_EQ(theme->DoCustomValidation(), Expand(*c.loadError));
    }
}

// The cases fail at successive stages: no manifest entry, no file in place, a dependency absent, a
// packaged file absent, and finally a bundle that opens but lacks the asset. In the last one the
// bundle load itself succeeds, so the load error stays empty and the failure appears as an
// assertion.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingBundleTest,
    ::testing::Values(
        MissingCase{"NotInTheManifest", R"("sounds": {"Id": "sounds"})", "", false,
                    "Asset Bundle does not exist: name=music", std::nullopt},
        MissingCase{"OnlyStaged", R"("music": {"Id": "music"})", "staged", false,
                    "Asset Bundle not found! path {dl}/music.uab",
                    "Requested asset bundle or one of its dependencies is not available for loading : music"},
        MissingCase{"DependencyNotDownloaded",
                    R"("music": {"Id": "music", "Dependencies": ["beats"]}, "beats": {"Id": "beats"})",
                    "downloaded-with-dependency", false, "Asset Bundle not found! path {dl}/beats.uab",
                    "Requested asset bundle or one of its dependencies is not available for loading : music"},
        MissingCase{"InAppFileMissingFromThePackage", R"("music": {"Id": "music", "IncludedInApp": true})", "", true,
                    "Expected in-app bundle does not exist! BuildArtifacts/AssetBundles/Android/music.uab",
                    std::nullopt},
        MissingCase{"AssetNotInTheBundle", R"("music": {"Id": "music"})", "downloaded", false, std::nullopt,
                    "Could not find asset \"Assets/Audio/Theme.wav\" in asset bundle music"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HooksTest, ReferenceFallsBackUntilItsDownloadIsPromoted) {
    Manifest(Entry("music"));
    Staged("music.uab", Music());
    auto theme = Make("g-theme");
    EXPECT_FALSE(theme->CanBeLoaded());
    EXPECT_EQ(theme->Value(), nullptr);

    // The same reference is asked again after its failed read. A null result is not kept, and the
    // earlier load error is gone after the successful read.
    Downloaded("music.uab", Music());
    EXPECT_TRUE(theme->CanBeLoaded());
    EXPECT_EQ(Bytes(theme->Value()), "theme");
    EXPECT_EQ(theme->LoadError(), std::nullopt);
}

// -- templates ----------------------------------------------------------------

class TemplateAssetTest : public HooksTest {
protected:
    void SetUp() override {
        HooksTest::SetUp();
        // The bytes name the template the stand-in's stored file would build.
        platform::AssetBundle::RegisterAssetType("Template", [](const std::string& bytes) {
            // The bytes choose the builder. "Rocket" gets a VoPoolableTemplate, which sends
            // Instantiate to the pool manager, and its tag is the key by which GetPool finds the
            // pool later. Other bytes give the plain Gem.
            if (bytes == "Rocket") {
                return platform::MakeTemplate([] {
                    auto root = SceneObject::Create("Rocket");
                    root->AddComponent<VoPoolableTemplate>()->Tag = "rocket";
                    return root;
                });
            }
            return platform::MakeTemplate([] {
                auto root = SceneObject::Create("Gem");
                // Scale, rotation and position all differ from their defaults, so a copy shows
                // which of them it took over. The rotation has unit length: 0.6 * 0.6 + 0.8 * 0.8
                // = 1.
                root->SetLocalScale({2.0f, 3.0f, 4.0f});
                root->SetLocalRotation(platform::Quaternion{0.0f, 0.0f, 0.6f, 0.8f});
                root->SetLocalPosition({5.0f, 5.0f, 5.0f});
                return root;
            });
        });
        Manifest(Entry("views"));
        Downloaded("views.uab", {"views",
                                 {},
                                 {},
                                 {{"Assets/Views/Gem.template", "Template", "Gem"},
                                  {"Assets/Views/Rocket.template", "Template", "Rocket"}}});
        parent = SceneObject::Create("Board", mainScene.get());
        // The offset parent separates local from world placement. A copy that kept the template's
        // world position (5, 5, 5) would get the local position (-5, 5, 5) and not zero.
        parent->SetLocalPosition({10.0f, 0.0f, 0.0f});
    }

    std::shared_ptr<SceneObject> parent;
};

TEST_F(TemplateAssetTest, PlainTemplateIsCopiedUnderTheParent) {
    auto reference = Make<VoTemplateAsset>("g-gem");
    EXPECT_EQ(reference->DoCustomValidation(), std::nullopt);
    std::shared_ptr<SceneObject> gem = reference->Value();
    ASSERT_NE(gem, nullptr);
    std::shared_ptr<SceneObject> copy = reference->Instantiate(parent.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, gem);
    EXPECT_EQ(copy->GetParent(), parent.get());
    // The position (5, 5, 5) is not taken over: the copy sits at the parent's origin, while scale
    // and rotation follow the template.
    EXPECT_EQ(copy->GetLocalPosition(), platform::Vector3::Zero());
    EXPECT_EQ(copy->GetLocalScale(), gem->GetLocalScale());
    EXPECT_EQ(copy->GetLocalRotation(), gem->GetLocalRotation());
    EXPECT_EQ(reference->Value(), gem);  // the template itself stays cached
}

TEST_F(TemplateAssetTest, PoolableTemplateComesFromThePoolManagerOnly) {
    auto reference = Make<VoTemplateAsset>("g-rocket");
    // Without a pool manager the result is null and a log line. There is neither an exception nor
    // a plain copy, so a caller has to expect null for poolable templates.
    EXPECT_EQ(reference->Instantiate(parent.get()), nullptr);
    EXPECT_TRUE(Logged("No VoTemplatePoolManager found in VoGlobals. Skipping spawn of Rocket."));

    auto holder = SceneObject::Create("Pools", mainScene.get());
    auto manager = holder->AddComponent<VoTemplatePoolManager>();
    ASSERT_EQ(VoTemplatePoolManager::Find(), manager);
    std::shared_ptr<SceneObject> instance = reference->Instantiate(parent.get());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetParent(), parent.get());
    EXPECT_NE(manager->GetPool("rocket"), nullptr);
    // Removes the manager at once, since the first half of this test depends on Find() seeing none
    // and a leftover would break that for a later run.
    platform::DestroyImmediate(holder.get());
}

TEST_F(TemplateAssetTest, UnloadableTemplateThrowsWithItsLoadError) {
    // The views bundle opens, so there is no load error to pass on, and the exception carries the
    // general text.
    auto ghost = Make<VoTemplateAsset>("g-ghost");  // in the lookup table, not in the bundle
    try {
        ghost->Instantiate(parent.get());
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Null template asset");
    }
    // This GUID is not in the lookup table, so resolving it fails before a bundle is involved and
    // the exception repeats that error.
    auto unknown = Make<VoTemplateAsset>("g-missing");
    try {
        unknown->Instantiate(parent.get());
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Asset is not assigned to an asset bundle.");
    }
}

}  // namespace
