#pragma once
// The templates the shipped records name in the "views" bundle, other than
// the piece views, as fixtures for the game that ships no views bundle: the
// timed events' (KoEventFixtures), the relic book's entries (relics' and friends'), the friends'
// conversation figures, the conversation reaction icons and the loading
// tips. Which one a path gets follows from the record field that names it.
// Main thread only.

#include <memory>
#include <string>

class KoGameConfig;

namespace platform {
class SceneObject;
}

class KoShippedViewFixtures {
public:
    KoShippedViewFixtures() = delete;

    // A fresh template for the asset path; null for a path no such field names.
    static std::shared_ptr<platform::SceneObject> TemplateFor(const KoGameConfig& config, const std::string& assetPath);
};
