/*
 * Registers a builder with the scene loader for each scene that the configured screens, map
 * screens and dialogs name, so that loading such a path fills the scene with fixture objects.
 * Install collects the scenes and Register hands each one to the loader; Build runs later, on each
 * load, and picks the parts by the scene's source and entry. Extra roots and the observer sit in
 * one shared registry and are read at build time, so a root counts from the next build after it is
 * added.
 */
#include "game/scenes/KoSceneFixtures.h"

#include <algorithm>
#include <exception>
#include <map>
#include <utility>

#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/assets/VoSceneAsset.h"
#include "engine/core/base/VoDebug.h"
#include "game/config/KoDialogScenes.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoScreens.h"
#include "game/meta/KoAppSplashView.h"
#include "game/meta/KoDownloadWallViews.h"
#include "game/meta/KoScreenTransitionCamera.h"
#include "game/meta/KoScreenTransitionView.h"
#include "game/scenes/KoDialogFixtures.h"
#include "game/scenes/KoFixtureInOutAnimator.h"
#include "game/scenes/KoMapFixtures.h"
#include "game/scenes/KoSceneButton.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoading.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

namespace {

struct AddedRoot {
    std::string Name;
    KoSceneFixtures::RootBuilder Build;
};

// Added roots are keyed by scene name, not by path or entry, so two scenes with the same file name
// share them. Their order in the list is the order they are built in.
struct Registry {
    std::vector<KoSceneFixtureInfo> installed;
    std::map<std::string, std::vector<AddedRoot>> added;
    KoSceneFixtures::Observer observer;
};

Registry& TheRegistry() {
    // Created on first use, so it is ready even for a call made during static initialisation. No
    // lock guards its contents.
    static Registry registry;
    return registry;
}

// Calls the stored observer in place, without a copy, so an observer must not call SetObserver or
// Reset from inside its own call.
void Notify(const std::string& event) {
    if (const auto& observer = TheRegistry().observer) observer(event);
}

// On the scene's first root: reports the scene going.
class KoFixtureSceneMarker final : public platform::Component {
public:
    // Keeps its own copy of the name, since the report comes when the scene goes and the installed
    // list may have been replaced by then.
    explicit KoFixtureSceneMarker(std::string name) : _name(std::move(name)) {}
    void OnDestroy() override { Notify("destroyed " + _name); }

private:
    std::string _name;
};

// The screens whose states look the curtain up.
bool HasCurtain(const KoSceneFixtureInfo& info) {
    if (info.Source == "MapScreens") return true;
    if (info.Source != "Screens") return false;
    // The prefix covers all four puzzle entries, PuzzleHardWithCheats included, but not
    // LoadingPuzzleToMap, which starts with another word.
    return info.Entry == "Splash" || info.Entry.starts_with("Puzzle") || info.Entry == "DownloadWall";
}

void BuildCurtain(platform::SceneObject& root) {
    auto curtain = platform::SceneObject::Create("Curtain", root)->AddComponent<KoFixtureInOutAnimator>();
    auto splash = platform::SceneObject::Create("SplashOpening", root)->AddComponent<KoFixtureInOutAnimator>();
    root.AddComponent<KoScreenTransitionView>(curtain, splash);
}

void BuildTransitionCamera(platform::SceneObject& root) {
    auto camera = root.AddComponent<platform::Camera>();
    auto background = platform::SceneObject::Create("Background", root);
    root.AddComponent<KoScreenTransitionCamera>(camera, background);
}

std::shared_ptr<KoSceneButton> BuildButton(const char* name, platform::SceneObject& parent) {
    return platform::SceneObject::Create(name, parent)->AddComponent<KoSceneButton>();
}

void BuildSplashView(platform::SceneObject& root) {
    KoAppSplashView::Parts parts;
    parts.LoadingText = platform::SceneObject::Create("LoadingText", root)->AddComponent<platform::Text>();
    parts.LoadingMessageTips = {"Match three gems of a colour to clear them.", "Stars open new tasks on the map."};
    parts.LogoParadeAnimator =
        platform::SceneObject::Create("LogoParade", root)->AddComponent<KoFixtureInOutAnimator>();
    // The title's buttons come on screen with the main animation.
    std::shared_ptr<platform::SceneObject> main = platform::SceneObject::Create("MainAnimation", root);
    std::shared_ptr<platform::SceneObject> title = platform::SceneObject::Create("Title", *main);
    parts.MainAnimation = main->AddComponent<KoFixtureInOutAnimator>(1, title);
    // No start-up sound: the shipped content has no audio mixer to play it.
    parts.ProgressSlider = platform::SceneObject::Create("ProgressSlider", root)->AddComponent<platform::Slider>();
    parts.LoadingBar = platform::SceneObject::Create("LoadingBar", root);
    // Both buttons hang under Title, the object given to the main animation, so switching it on or
    // off takes them along.
    parts.PlayButton = BuildButton(KoSceneFixtures::PlayButtonName, *title);
    parts.ConnectButton = BuildButton(KoSceneFixtures::ConnectButtonName, *title);
    // The view takes its parts through the constructor, so every one must exist before it is
    // added.
    root.AddComponent<KoAppSplashView>(std::move(parts));
}

void BuildDownloadWallView(platform::SceneObject& root) {
    auto slider = platform::SceneObject::Create("ProgressBar", root)->AddComponent<platform::Slider>();
    auto cancel = BuildButton("CancelDownloadButton", root);
    root.AddComponent<KoDownloadWallView>(slider, cancel);
}

void BuildForcedUpdateView(platform::SceneObject& root) {
    root.AddComponent<KoForcedUpdateView>(BuildButton(KoSceneFixtures::UpdateButtonName, root));
}

void Build(const KoSceneFixtureInfo& info, platform::Scene& scene) {
    // Made before any other root, which keeps the marker first in the scene.
    platform::SceneObject::Create(info.Name, &scene)->AddComponent<KoFixtureSceneMarker>(info.Name);
    if (HasCurtain(info)) BuildCurtain(*platform::SceneObject::Create(KoSceneFixtures::TransitionRootName, &scene));
    if (info.Source == "Screens" && info.Entry == "Splash")
        BuildTransitionCamera(*platform::SceneObject::Create(KoSceneFixtures::TransitionCameraRootName, &scene));
    if (info.Source == "Dialogs") KoDialogFixtures::Build(info.Entry, scene);
    if (info.Source == "Screens" && info.Entry == "Splash")
        BuildSplashView(*platform::SceneObject::Create("SplashView", &scene));
    if (info.Source == "Screens" && info.Entry == "DownloadWall")
        BuildDownloadWallView(*platform::SceneObject::Create("DownloadWallView", &scene));
    // A root added under the name of a map root takes its place.
    if (info.Source == "MapScreens") {
        // Indexing makes an empty list for a scene with no added roots; the test below then
        // answers false for every name.
        const std::vector<AddedRoot>& roots = TheRegistry().added[info.Name];
        KoMapFixtures::Build(scene, [&roots](const std::string& name) {
            return std::any_of(roots.begin(), roots.end(),
                               [&name](const AddedRoot& root) { return root.Name == name; });
        });
    }
    if (info.Source == "Screens" && info.Entry == "ForcedUpdate")
        BuildForcedUpdateView(*platform::SceneObject::Create("ForcedUpdateView", &scene));
    // A copy: a builder may add roots to other fixtures.
    const std::vector<AddedRoot> added = TheRegistry().added[info.Name];
    // A root that a builder adds to this same scene is not in the copy and appears only at the
    // next build.
    for (const AddedRoot& root : added) root.Build(*platform::SceneObject::Create(root.Name, &scene));
    // Sent after the last builder, so the observer finds the scene complete; a builder that throws
    // leaves this report out.
    Notify("built " + info.Name);
}

void Register(std::vector<KoSceneFixtureInfo>& out, std::string source, std::string entry,
              const std::shared_ptr<VoScene>& scene) {
    if (!scene) {
        VoDebug::LogError("Scene fixture {0} {1} names no scene", source, entry);
        return;
    }
    // The first entry to name a path wins, and its source and entry decide what Build creates. If
    // Puzzle and PuzzleHard named the same scene, it would be registered once, as Puzzle.
    for (const KoSceneFixtureInfo& known : out)
        if (known.Path == scene->Path()) return;
    KoSceneFixtureInfo info{platform::SceneLoading::NameFromPath(scene->Path()), scene->Path(), std::move(source),
                            std::move(entry)};
    // The lambda keeps its own copy of the info, because the list grows and is later moved away.
    // The copy has to be taken before the move below empties the local.
    platform::SceneLoading::RegisterScene(info.Path, [info](platform::Scene& built) { Build(info, built); });
    out.push_back(std::move(info));
}

// A screen whose scenes cannot be listed (a reference to a file that is no
// scene) gets no fixtures: switching to it names the fault.
void RegisterScreen(std::vector<KoSceneFixtureInfo>& out, const std::string& source, const std::string& entry,
                    IVoGameScreen* screen) {
    // An entry the config leaves empty is passed over without an error.
    if (screen == nullptr) return;
    // The catch stays inside this call, so one faulty screen does not stop Install from
    // registering the rest.
    try {
        for (const auto& scene : screen->ToList()) Register(out, source, entry, scene);
    } catch (const std::exception& error) {
        VoDebug::LogError("Scene fixture {0} {1}: {2}", source, entry, error.what());
    }
}

}  // namespace

void KoSceneFixtures::Install() {
    // Collected apart from the registry, so the duplicate check sees this run only and a repeated
    // Install registers every path again.
    std::vector<KoSceneFixtureInfo> installed;
    std::shared_ptr<KoScreens> screens = KoGameConfig::Screens();
    if (screens) {
        // The table holds bare pointers; the screens local keeps their owner alive during the
        // loop. Earlier rows win where two name the same scene.
        const std::pair<const char*, VoGameScreenAsset*> entries[] = {
            {"Splash", screens->Splash.Shared().get()},
            {"Puzzle", screens->Puzzle.Shared().get()},
            {"PuzzleWithCheats", screens->PuzzleWithCheats.Shared().get()},
            {"PuzzleHard", screens->PuzzleHard.Shared().get()},
            {"PuzzleHardWithCheats", screens->PuzzleHardWithCheats.Shared().get()},
            {"LoadingPuzzleToMap", screens->LoadingPuzzleToMap.Shared().get()},
            {"LoadingMapToPuzzle", screens->LoadingMapToPuzzle.Shared().get()},
            {"LoadingMapToMap", screens->LoadingMapToMap.Shared().get()},
            {"DownloadWall", screens->DownloadWall.Shared().get()},
            {"ForcedUpdate", screens->ForcedUpdate.Shared().get()},
        };
        for (const auto& [entry, screen] : entries) {
            // The cheat puzzle is optional.
            if (screen != nullptr && screen->IsUndefined()) continue;
            RegisterScreen(installed, "Screens", entry, screen);
        }
    }
    if (std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance()) {
        const int count = config->MapScreens->Count();
        for (int i = 0; i < count; ++i)
            RegisterScreen(installed, "MapScreens", std::to_string(i), config->MapScreens->Item(i));
    }
    if (std::shared_ptr<KoDialogScenes> dialogs = KoGameConfig::Dialogs()) {
        for (const auto& child : dialogs->Children()) {
            auto* asset = dynamic_cast<VoSceneAsset*>(child.get());
            // Children of other kinds carry no scene and are skipped. For the rest, the child's
            // key is the entry that picks the dialog's fixture.
            if (asset == nullptr) continue;
            try {
                Register(installed, "Dialogs", child->Key(), asset->Value());
            } catch (const std::exception& error) {
                VoDebug::LogError("Scene fixture Dialogs {0}: {1}", child->Key(), error.what());
            }
        }
    }
    // Replaces the former list as a whole; added roots and the observer stay.
    TheRegistry().installed = std::move(installed);
}

const std::vector<KoSceneFixtureInfo>& KoSceneFixtures::Installed() { return TheRegistry().installed; }

// Returns the first match, or null. The pointer leads into the installed list, so it must not be
// kept across an Install or Reset.
const KoSceneFixtureInfo* KoSceneFixtures::Find(const std::string& name) {
    for (const KoSceneFixtureInfo& info : TheRegistry().installed)
        if (info.Name == name) return &info;
    return nullptr;
}

void KoSceneFixtures::AddRoot(const std::string& fixtureName, std::string rootName, RootBuilder builder) {
    // The name is not checked against the installed scenes, and a repeated root name is kept as a
    // second root.
    TheRegistry().added[fixtureName].push_back({std::move(rootName), std::move(builder)});
}

void KoSceneFixtures::SetObserver(Observer observer) { TheRegistry().observer = std::move(observer); }

// Builders already given to the scene loader are not withdrawn: a scene loaded after this is still
// built, but without added roots or reports until they are set again.
void KoSceneFixtures::Reset() {
    Registry& registry = TheRegistry();
    registry.installed.clear();
    registry.added.clear();
    registry.observer = nullptr;
}
