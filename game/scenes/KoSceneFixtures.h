#pragma once
// The game's scenes as fixtures: one builder per scene file that the game
// config names (its screens, its map screens and its dialog scenes), each
// registered with the engine under the scene's path. A builder makes the
// scene's root objects and their views; the scene manager registers the
// views by type when the scene activates. Tests and the host use the same
// fixtures.
//
//     KoSceneFixtures::Install();                                   // after the game config loads
//     KoSceneFixtures::AddRoot("Splash", "SplashView", [](platform::SceneObject& root) {
//         root.AddComponent<KoAppSplashView>(...);
//     });
//
// Fixtures are named after their scene file ("Splash", "Map1",
// "PuzzleRollup"); for the game screens and dialogs that is the entry name
// of the game config. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class SceneObject;
}

struct KoSceneFixtureInfo {
    std::string Name;
    std::string Path;
    // "Screens", "MapScreens" or "Dialogs", and the entry that lists the scene.
    std::string Source;
    std::string Entry;
};

class KoSceneFixtures {
public:
    using RootBuilder = std::function<void(platform::SceneObject& root)>;
    using Observer = std::function<void(const std::string& event)>;

    // Root objects every screen with a curtain holds.
    static constexpr const char* TransitionRootName = "ScreenTransition";
    static constexpr const char* TransitionCameraRootName = "ScreenTransitionCamera";
    // Objects of the splash, title and forced-update views.
    static constexpr const char* PlayButtonName = "PlayButton";
    static constexpr const char* ConnectButtonName = "ConnectButton";
    static constexpr const char* UpdateButtonName = "UpdateButton";

    KoSceneFixtures() = delete;

    // Registers a builder for every scene the game config's screens, map
    // screens and dialog scenes list. Installing again re-reads the config.
    static void Install();
    static const std::vector<KoSceneFixtureInfo>& Installed();
    // The installed fixture of that name, or null.
    static const KoSceneFixtureInfo* Find(const std::string& name);

    // Adds a root made by the builder to the named fixture's scenes built from
    // now on. Roots are built in the order they were added; one named after a
    // map screen's own root (KoMapFixtures) takes that root's place.
    static void AddRoot(const std::string& fixtureName, std::string rootName, RootBuilder builder);
    // Hears "built <name>" when a fixture's scene is filled and
    // "destroyed <name>" when its scene goes; null to stop.
    static void SetObserver(Observer observer);

    // Forgets added roots, the observer and what was installed (the built-in roots stay).
    static void Reset();
};
