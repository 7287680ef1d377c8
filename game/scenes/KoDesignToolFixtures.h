#pragma once
// Scene content of the testers' design-tool views: each builder makes the
// view's root in the scene with the controls it references (buttons named
// after their fields, each with a caption below it) and wakes it. The host's
// design-tool build and the tests use them; no dialog entry names them.

#include <memory>

class KoDebugDialogView;
class KoLanguageSelectDialogView;
class KoLevelSelectDialogView;
class KoMapSelectDialogView;

namespace platform {
class Scene;
}

class KoDesignToolFixtures {
public:
    KoDesignToolFixtures() = delete;

    static std::shared_ptr<KoDebugDialogView> BuildDebugPanel(platform::Scene& scene);
    static std::shared_ptr<KoLevelSelectDialogView> BuildLevelSelect(platform::Scene& scene, int startingButtons = 10);
    static std::shared_ptr<KoMapSelectDialogView> BuildMapSelect(platform::Scene& scene);
    static std::shared_ptr<KoLanguageSelectDialogView> BuildLanguageSelect(platform::Scene& scene);
};
