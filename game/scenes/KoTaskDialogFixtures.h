#pragma once
// The scenes of the map's task dialogs: the journal (to-do rows, tabs with
// their pages, locked buttons, one news post, a relic and a friend entry,
// the tutorial and check-off animators) and the variant choice (three
// variant toggles with their icon images). Objects are named as tests and
// the scripted player find them: "RelicBookTab", "TodoTab", "NewsTab",
// "PostsTab", "RelicsTab", "FriendsTab"; "RelicBookLockedButton",
// "NewsLockedButton", "PostsLockedButton", "RelicsLockedButton",
// "FriendsLockedButton" (hidden: every page open); "NewsLinkButton",
// "NewsOfferButton", "NewsEventButton" inside "NewsItem"; "RelicCollected",
// "FriendCollected"; "VariantButton0".."VariantButton2" and "VariantImage0"..

#include <string>

namespace platform {
class Scene;
}

class KoTaskDialogFixtures {
public:
    KoTaskDialogFixtures() = delete;

    // Fills the scene of the entry "TodoDialog" or "VariantSelectionDialog";
    // false, leaving it alone, for any other entry.
    static bool Build(const std::string& entry, platform::Scene& scene);
};
