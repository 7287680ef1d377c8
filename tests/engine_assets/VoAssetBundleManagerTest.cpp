/*
 * Drives the bundle manager through lookup, loading and unloading, with bundle files that the
 * fixture puts in the in-app, staging or downloaded place. A manifest is installed first, in the
 * test body or in SetUp, because ids, paths, dependencies and hints come from it. Tests then put
 * files down, call the manager by id or by info, and run frames where the load is asynchronous.
 * Results are read from the bundle object the manager keeps for each file name, from counted log
 * lines and from recorded asserts. That object holds the loaded and loading state between calls,
 * so the order of load, unload and file changes within a test matters.
 */
#include "engine/assets/VoAssetBundleManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/engine_assets/BundleTestSupport.h"

namespace {

using namespace bundle_test;
namespace fs = std::filesystem;

// A null list gives no ids, so a comparison with expected names fails as a plain mismatch and the
// null pointer is not followed.
std::vector<std::string> Ids(const VoAssetBundleInfoList* list) {
    std::vector<std::string> ids;
    if (list != nullptr)
        for (const auto& entry : list->BundleInfoList) ids.push_back(entry->IdText());
    return ids;
}

class LocationTest : public BundleFixture {};

TEST_F(LocationTest, PathsOfTheThreePlacesAndTheServer) {
    Manifest(Entry("Map01", R"("Hash": "H")"));
    VoAssetBundle& bundle = Bundle("Map01");
    // The file name is the id, an underscore and the hash: Map01 with hash H becomes Map01_H.uab.
    // An entry without a hash is just Map01.uab, as the next test shows.
    EXPECT_EQ(bundle.InAppPath.GetPath(), "BuildArtifacts/AssetBundles/Android/Map01_H.uab");
    EXPECT_EQ(bundle.DownloadedStagingPath.GetPath(),
              (fs::path(platform::Application::GetTemporaryCachePath()) / "AssetBundles/Map01_H.uab").string());
    EXPECT_EQ(bundle.DownloadedPath.GetPath(), DownloadedFile("Map01_H.uab"));
    EXPECT_EQ(bundle.RemotePath(), "AssetBundles/Android/Map01_H.uab");
    EXPECT_EQ(bundle.RemotePathDirectory(), "AssetBundles/Android");
    EXPECT_EQ(Manager().GetBundle(Info("Map01")), &bundle);  // one object per file name
}

TEST_F(LocationTest, TheDownloadedCopyIsPreferred) {
    Manifest(Entry("Map01", R"("IncludedInApp": true)"));
    InApp("Map01.uab", Contents("Map01", "in-app"));
    Downloaded("Map01.uab", Contents("Map01", "downloaded"));
    Manager().LoadFromCache(std::optional<std::string>("Map01"), true);
    EXPECT_EQ(Text("Map01"), "downloaded");
    // The choice of path may be logged more than once during one load, so this asks for at least
    // one line. The load itself must appear exactly once.
    EXPECT_GE(LogCount("Runtime Asset Bundle path is downloaded path: " + DownloadedFile("Map01.uab")), 1);
    EXPECT_EQ(LogCount("AssetBundles: Loading (sync): Map01.uab from path: " + DownloadedFile("Map01.uab")), 1);

    fs::remove(DownloadedFile("Map01.uab"));
    // A bundle that is already loaded is not loaded again, so it has to be unloaded before the
    // removed file can make a difference. The next load then chooses its path anew and falls back
    // to the in-app copy.
    Manager().UnloadAllBundles(false);
    Manager().LoadFromCache(Info("Map01"), true);
    EXPECT_EQ(Text("Map01"), "in-app");
}

TEST_F(LocationTest, AStagedFileIsNeverLoadable) {
    Manifest(Entry("Extra"));
    Staged("Extra.uab", Contents("Extra"));
    // The only file is in staging, where downloads wait for promotion. It does not count as
    // available, even when dependencies are left out of the question.
    EXPECT_FALSE(Manager().CanBundleBeLoaded(Info("Extra"), false));
    try {
        // With true the lookup throws when neither loadable place has the file, and the message
        // names the downloaded path, not the staged one. With false it returns the in-app path
        // without that file being there.
        Bundle("Extra").GetLoadPath(true);
        FAIL() << "expected the not-found error";
    } catch (const VoFileNotFoundException& error) {
        EXPECT_EQ(std::string(error.what()), "Asset Bundle not found! path " + DownloadedFile("Extra.uab"));
    }
    EXPECT_EQ(Bundle("Extra").GetLoadPath(false), Bundle("Extra").InAppPath);
}

TEST_F(LocationTest, ABundleMissingUntilItsDownloadIsPromotedLoadsOnceItIsThere) {
    Manifest(Entry("Extra") + ", " + Entry("Later"));
    EXPECT_THROW(Manager().LoadFromCache(Info("Extra"), true), VoFileNotFoundException);
    // The asynchronous call throws at once as well, before there is anything to wait for. Neither
    // bundle may be left marked as loading, since a bundle in that state is not started again.
    EXPECT_THROW(Manager().LoadFromCacheAsync(Info("Later"), true), VoFileNotFoundException);
    EXPECT_FALSE(Bundle("Extra").IsLoading());
    EXPECT_FALSE(Bundle("Later").IsLoading());
    EXPECT_TRUE(Asserted("Requested asset bundle or one of its dependencies is not available for loading : Extra"));

    // The same bundle objects are used after the files appear, so an earlier miss must not be
    // remembered.
    Downloaded("Extra.uab", Contents("Extra"));
    Downloaded("Later.uab", Contents("Later"));
    Manager().LoadFromCache(Info("Extra"), true);
    EXPECT_TRUE(Bundle("Extra").IsLoaded());
    auto done = Await(Manager().LoadFromCacheAsync(Info("Later"), true));
    // Await gives a flag that turns true once the wait ends, and the load moves on only while
    // frames run.
    Frame(3);
    EXPECT_TRUE(*done);
    EXPECT_TRUE(Bundle("Later").IsLoaded());
}

TEST_F(LocationTest, AnUnknownIdIsAnError) {
    Manifest(Entry("A"));
    for (const auto& [id, text] : std::vector<std::pair<std::optional<std::string>, std::string>>{
             {"nope", "nope"}, {"", "\"\""}, {std::nullopt, "[null]"}}) {
        try {
            Manager().LoadFromCache(id, true);
            FAIL() << text;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Asset Bundle does not exist: name=" + text);
        }
    }
}

// A (missing) needs B (present), B needs C (missing); D is in-app and its
// file is not in the package; E and F need each other.
class ClosureTest : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        // G depends on an id that has no manifest entry, which makes the walk from G raise an
        // error. That differs from a known bundle whose file is missing, which is merely listed.
        Manifest(Entry("A", R"("Dependencies": ["B"])") + ", " + Entry("B", R"("Dependencies": ["C"])") + ", " +
                 Entry("C") + ", " + Entry("D", R"("IncludedInApp": true)") + ", " +
                 Entry("E", R"("Dependencies": ["F"])") + ", " + Entry("F", R"("Dependencies": ["E"])") + ", " +
                 Entry("G", R"("Dependencies": ["Nowhere"])"));
        Downloaded("B.uab", Contents("B"));
    }
};

TEST_F(ClosureTest, MissingEntriesInDepthFirstPreOrder) {
    // A has no file and is listed first. B has one and is not listed, but the walk still goes
    // through it and finds C, so the result is A, C.
    EXPECT_EQ(Ids(Manager().AddBundleToListIfMissing(nullptr, Info("A")).get()), (std::vector<std::string>{"A", "C"}));
    // B is present itself, yet its missing dependency C is enough to create a list.
    EXPECT_EQ(Manager().AddBundleToListIfMissing(nullptr, Info("B")).get() != nullptr, true);
    Downloaded("C.uab", Contents("C"));
    EXPECT_EQ(Manager().AddBundleToListIfMissing(nullptr, Info("B")), nullptr);  // nothing missing, no list
    auto given = std::make_unique<VoAssetBundleInfoList>();
    given->Add(Info("C"));
    // A list passed in is extended and handed back. C stays at the front although its file is
    // there by now, and A is added behind it, which gives C, A.
    EXPECT_EQ(Ids(Manager().AddBundleToListIfMissing(std::move(given), Info("A")).get()),
              (std::vector<std::string>{"C", "A"}));
    // Asking with dependencies needs a file for the whole closure: A fails on its own missing
    // file, while B passes now that B and C are both present.
    EXPECT_FALSE(Manager().CanBundleBeLoaded(Info("A"), true));
    EXPECT_TRUE(Manager().CanBundleBeLoaded(std::optional<std::string>("B"), true));
}

TEST_F(ClosureTest, CyclesAreWalkedOnceAndBadEntriesRaise) {
    // E leads to F and F leads back to E. An id already visited ends that branch, so the walk
    // stops and lists both once.
    EXPECT_EQ(Ids(Manager().AddBundleToListIfMissing(nullptr, Info("E")).get()), (std::vector<std::string>{"E", "F"}));
    try {
        // A bundle the manifest marks as in-app is expected in the package. Its absence raises an
        // error naming the in-app path, where another bundle would just be reported as not
        // loadable.
        Manager().CanBundleBeLoaded(Info("D"), false);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Expected in-app bundle does not exist! BuildArtifacts/AssetBundles/Android/D.uab");
    }
    EXPECT_THROW(Manager().AddBundleToListIfMissing(nullptr, Info("G")), VoKeyNotFoundException);
}

TEST_F(ClosureTest, SyncLoadFollowsDependenciesAndStopsAtLoadedBundles) {
    Downloaded("A.uab", Contents("A"));
    Downloaded("C.uab", Contents("C"));
    Downloaded("E.uab", Contents("E"));
    Downloaded("F.uab", Contents("F"));
    // With false as the second argument only A is loaded, and its dependency B is left alone.
    Manager().LoadFromCache(Info("A"), false);
    EXPECT_TRUE(Bundle("A").IsLoaded());
    EXPECT_FALSE(Bundle("B").IsLoaded());
    // Puts everything back to unloaded, because a loaded A would keep the next call from reaching
    // B and C.
    Manager().UnloadAllBundles(false);

    Manager().LoadFromCache(Info("A"), true);
    for (const char* id : {"A", "B", "C"}) EXPECT_TRUE(Bundle(id).IsLoaded()) << id;
    // C is reached through B and not directly from A, so this line shows that dependencies of
    // dependencies are loaded, and only once.
    EXPECT_EQ(LogCount("AssetBundles: Start load due to dependency (sync): C.uab"), 1);

    Manager().UnloadBundle(Info("B"), false, false);
    Manager().LoadFromCache(Info("A"), true);  // A is loaded: B stays unloaded
    EXPECT_FALSE(Bundle("B").IsLoaded());

    Manager().LoadFromCache(Info("E"), true);
    EXPECT_TRUE(Bundle("E").IsLoaded());
    EXPECT_TRUE(Bundle("F").IsLoaded());
    // The path from F back to E must not open E's file a second time. A count of 1 shows that the
    // cycle was cut before the platform call.
    EXPECT_EQ(platform::AssetBundle::GetOpenCount("E"), 1);
}

TEST_F(ClosureTest, SyncLoadOfACycleWithADamagedFileEnds) {
    Downloaded("E.uab", Contents("E"));
    // The file exists, so the availability check lets it through and the failure comes only when
    // the platform opens it. It ends in an assert, not an exception, and E stays loaded without
    // its dependency.
    std::ofstream(DownloadedFile("F.uab")) << "damaged";
    Manager().LoadFromCache(Info("E"), true);
    EXPECT_TRUE(Bundle("E").IsLoaded());
    EXPECT_FALSE(Bundle("F").IsLoaded());
    // The loading mark has to be cleared after a failure too, or later loads of F would be taken
    // for loads in flight.
    EXPECT_FALSE(Bundle("F").IsLoading());
    EXPECT_TRUE(Asserted("Could not load asset bundle from path: " + DownloadedFile("F.uab")));
}

TEST_F(ClosureTest, AsyncLoadStartsEveryLoadAndWaitsForThemAll) {
    Downloaded("A.uab", Contents("A"));
    Downloaded("C.uab", Contents("C"));
    // Two frames per load keep the bundles in flight long enough to look at the state between
    // start and finish.
    platform::AssetBundle::SetAsyncLoadFrames(2);
    VoYieldRef<> chain = Manager().LoadFromCacheAsync(Info("A"), true);
    // All three loads are started inside the call, before any frame has run, and not one after the
    // other.
    for (const char* id : {"A", "B", "C"}) EXPECT_TRUE(Bundle(id).IsLoading()) << id;

    // In flight: a second async load does not wait, a sync load does nothing.
    VoYieldRef<> again = Manager().LoadFromCacheAsync(Info("A"), true);
    EXPECT_TRUE(VoYieldInstruction::IsOnlyContinueImmediately(again.Get()));
    // This chain is not awaited, so it is disposed by hand.
    VoYieldInstruction::DisposeChain(again.Get());
    Bundle("B").LoadFromCache();
    EXPECT_FALSE(Bundle("B").IsLoaded());

    auto done = Await(chain);
    Frame(1);
    // One frame is less than the two that a load takes, so the wait must still be open. Three more
    // frames are enough to end it.
    EXPECT_FALSE(*done);
    Frame(3);
    EXPECT_TRUE(*done);
    for (const char* id : {"A", "B", "C"}) {
        EXPECT_TRUE(Bundle(id).IsLoaded()) << id;
        EXPECT_FALSE(Bundle(id).IsLoading()) << id;
    }
    // Two asynchronous requests and one synchronous one reached B while it was loading, yet its
    // file was opened for loading once.
    EXPECT_EQ(LogCount("AssetBundles: Loading (async): B.uab from path: " + DownloadedFile("B.uab")), 1);
    EXPECT_EQ(LogCount("AssetBundles: Finished loading asset bundle: C.uab"), 1);
}

TEST_F(ClosureTest, AnAsyncLoadWhoseWaitIsDroppedStillFinishes) {
    Downloaded("C.uab", Contents("C"));
    // Dropping the chain gives up the waiting only. The load goes on with the frames and must
    // still set the loaded state and clear the loading state.
    VoYieldInstruction::DisposeChain(Manager().LoadFromCacheAsync(Info("C"), true).Get());
    Frame(2);
    EXPECT_TRUE(Bundle("C").IsLoaded());
    EXPECT_FALSE(Bundle("C").IsLoading());
}

TEST_F(ClosureTest, ADamagedFileLoadedAsyncEndsUnloadedAndIsTriedAgain) {
    std::ofstream(DownloadedFile("C.uab")) << "damaged";
    auto done = Await(Manager().LoadFromCacheAsync(Info("C"), true));
    Frame(3);
    // A failed load also ends the wait, so a caller sees completion and has to ask IsLoaded for
    // the outcome.
    EXPECT_TRUE(*done);
    EXPECT_FALSE(Bundle("C").IsLoaded());
    EXPECT_FALSE(Bundle("C").IsLoading());
    EXPECT_TRUE(Asserted("Bundle is null after loading completed."));

    // A good file replaces the damaged one. The second try works only because the failure left the
    // bundle neither loaded nor loading.
    Downloaded("C.uab", Contents("C"));
    done = Await(Manager().LoadFromCacheAsync(Info("C"), true));
    Frame(3);
    EXPECT_TRUE(Bundle("C").IsLoaded());
}

// Post-load steps and unloading by hints.
class HintsTest : public BundleFixture {
protected:
    void SetUp() override {
        BundleFixture::SetUp();
        // Scene and Android both carry 10, the sum of the values given to Preload and Warm, and
        // yet end up neither preloaded nor warmed. They show that the kind of bundle can overrule
        // its hints.
        Manifest(Entry("Plain") + ", " + Entry("Preload", R"("Hints": 2)") + ", " + Entry("Mounted", R"("Hints": 3)") +
                 ", " + Entry("Retain", R"("Hints": 4)") + ", " + Entry("Warm", R"("Hints": 8)") + ", " +
                 Entry("Scene", R"("Hints": 10, "ScenePath": "Assets/Scenes/S.scene")") + ", " +
                 Entry("Android", R"("Hints": 10)") + ", " + Entry("Parent", R"("Dependencies": ["Plain"])"));
        for (const char* id : {"Plain", "Preload", "Mounted", "Retain", "Warm", "Android", "Parent"})
            Downloaded(std::string(id) + ".uab", Contents(id));
        // The scene path is part of the contents, which makes this a streamed scene bundle that
        // refuses asset lookups.
        Downloaded("Scene.uab", Contents("Scene", "s", {"Assets/Scenes/S.scene"}));
    }
    // Parent is left out on purpose: it depends on Plain and is needed only by the test of
    // unloading with dependencies.
    static void LoadAll() {
        for (const char* id : {"Plain", "Preload", "Mounted", "Retain", "Warm", "Scene", "Android"})
            Manager().LoadFromCache(Info(id), true);
    }
};

TEST_F(HintsTest, PostLoadStepsFollowTheHints) {
    LoadAll();
    struct Expect {
        const char* id;
        bool preloaded;
        bool warmed;
    };
    for (const Expect& e :
         {Expect{"Plain", false, false}, Expect{"Preload", true, false}, Expect{"Retain", true, false},
          Expect{"Warm", false, true}, Expect{"Scene", false, false}, Expect{"Android", false, false}}) {
        VoAssetBundle& bundle = Bundle(e.id);
        EXPECT_TRUE(bundle.IsLoaded()) << e.id;
        EXPECT_EQ(bundle.LoadedAssets() != nullptr, e.preloaded) << e.id;
        EXPECT_EQ(bundle.ShaderVariantCollections() != nullptr, e.warmed) << e.id;
        // Asks the platform bundle itself, so that the wrapper's record of warmed collections is
        // checked against the real state of the collection. A bundle without collections counts as
        // not warmed.
        auto collections = bundle.Bundle()->LoadAllAssets<platform::ShaderVariantCollection>();
        const bool warmedUp = !collections.empty() && collections[0]->IsWarmedUp();
        EXPECT_EQ(warmedUp, e.warmed) << e.id;
    }
    EXPECT_EQ(Bundle("Preload").LoadedAssets()->size(), 2u);
    EXPECT_EQ(LogCount("AssetBundles: Preloading all assets in bundle: Preload.uab"), 1);
    // Scene reaches the finished log line and Android does not, although neither is preloaded or
    // warmed. Its load therefore ends at an earlier point.
    EXPECT_EQ(LogCount("Finished loading asset bundle: Android.uab"), 0);
    EXPECT_EQ(LogCount("Finished loading asset bundle: Scene.uab"), 1);
}

TEST_F(HintsTest, AssetLookupsAssertAndReturnNull) {
    Manager().LoadFromCache(Info("Plain"), true);
    Manager().LoadFromCache(Info("Scene"), true);
    // The path exists, but as a text asset. An asset of another type than the one asked for is
    // reported as not found.
    EXPECT_EQ(Bundle("Plain").LoadAsset<platform::AudioMixer>("Assets/Plain.txt"), nullptr);
    EXPECT_TRUE(Asserted("Could not find asset \"Assets/Plain.txt\" in asset bundle Plain"));
    EXPECT_EQ(Bundle("Scene").LoadAsset<platform::TextAsset>("Assets/Scene.txt"), nullptr);
    EXPECT_TRUE(Asserted("Cannot load asset from a streamed scene asset bundle: Scene"));
    // Warm has a file but was not loaded in this test. A lookup does not load the bundle on
    // demand; it asserts and returns null, or an empty list when all assets are asked for.
    EXPECT_EQ(Bundle("Warm").LoadAsset<platform::TextAsset>("Assets/Warm.txt"), nullptr);
    EXPECT_TRUE(Asserted("Cannot load asset from an unloaded asset bundle: Warm"));
    EXPECT_TRUE(Bundle("Warm").LoadAllAssets().empty());
    EXPECT_TRUE(Asserted("Cannot load all assets from an unloaded asset bundle: Warm"));
}

TEST_F(HintsTest, AutomaticUnloadSparesMountedBundlesForcedUnloadDoesNot) {
    LoadAll();
    Manager().AutoUnloadAllBundles(false);
    EXPECT_FALSE(Bundle("Plain").IsLoaded());
    EXPECT_FALSE(Bundle("Preload").IsLoaded());
    // Being spared has two degrees. Mounted stays open but gives up its preloaded assets, while
    // Retain keeps the bundle and the assets.
    EXPECT_TRUE(Bundle("Mounted").IsLoaded());
    EXPECT_EQ(Bundle("Mounted").LoadedAssets(), nullptr);  // its preloaded assets go
    EXPECT_TRUE(Bundle("Retain").IsLoaded());
    EXPECT_NE(Bundle("Retain").LoadedAssets(), nullptr);
    Manager().UnloadAllBundles(false);
    EXPECT_FALSE(Bundle("Mounted").IsLoaded());
    EXPECT_FALSE(Bundle("Retain").IsLoaded());
    // Checks the platform's own list too, so a bundle forgotten by the manager but still open
    // would show up.
    EXPECT_TRUE(platform::AssetBundle::GetAllLoadedAssetBundles().empty());
    LoadAll();  // every bundle loads again
    EXPECT_TRUE(Bundle("Plain").IsLoaded());
}

TEST_F(HintsTest, UnloadKeepsOrDestroysTakenObjects) {
    Manager().LoadFromCache(Info("Parent"), true);
    auto kept = Bundle("Parent").LoadAsset<platform::TextAsset>("Assets/Parent.txt");
    // Plain was loaded as a dependency of Parent, so its assets can be taken without loading it by
    // name.
    auto destroyed = Bundle("Plain").LoadAsset<platform::TextAsset>("Assets/Plain.txt");
    // With both flags false only Parent goes: the object taken from it lives on and Plain stays
    // loaded.
    Manager().UnloadBundle(Info("Parent"), false, false);
    EXPECT_FALSE(kept->IsDestroyed());
    EXPECT_TRUE(Bundle("Plain").IsLoaded());
    EXPECT_EQ(LogCount("AssetBundles: Unload bundle: Parent; Including objects=False; Including dependencies=False"),
              1);

    Manager().LoadFromCache(Info("Parent"), true);
    // With both flags true the unload reaches Plain and destroys the object taken from it earlier.
    // The test's handle can still be asked whether its object was destroyed.
    Manager().UnloadBundle(std::optional<std::string>("Parent"), true, true);
    EXPECT_FALSE(Bundle("Plain").IsLoaded());
    EXPECT_TRUE(destroyed->IsDestroyed());
    EXPECT_EQ(LogCount("Unload bundle: Plain; Including objects=True; Including dependencies=True"), 1);
}

}  // namespace
