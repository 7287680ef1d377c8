/*
 * Builds the four design-tool views in one scene and reports their buttons as text, then
 * optionally tries a language switch. The views are built and printed in a fixed order, and
 * without a language option the run ends there with 0. With one, a small state machine hosts the
 * language state while frames are run by hand around a simulated click. Failures go to the error
 * stream and come back as 1.
 */
#include "app/KoDesignTools.h"

#include <exception>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/core/states/VoStateMachine.h"
#include "engine/presentation/VoLocalizationManager.h"
#include "game/dialogs/KoDebugDialogView.h"
#include "game/dialogs/KoLanguageSelectDialogView.h"
#include "game/dialogs/KoLevelSelectDialogView.h"
#include "game/dialogs/KoMapSelectDialogView.h"
#include "game/dialogs/KoStateLanguageSelect.h"
#include "game/scenes/KoDesignToolFixtures.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// Skips empty entries and buttons without an object, and with shownOnly also those hidden by
// themselves or a parent. Each name brings its own leading space, so two buttons print as "view: 2
// buttons: A B".
void PrintButtons(std::ostream& out, const char* view, const VoSceneView& scene, bool shownOnly = false) {
    int count = 0;
    std::string names;
    for (const auto& button : scene.Buttons()) {
        platform::SceneObject* object = button ? button->GetButtonSceneObject() : nullptr;
        if (object == nullptr || (shownOnly && !object->GetActiveInHierarchy())) continue;
        names += " " + object->GetName();
        ++count;
    }
    out << view << ": " << count << " buttons:" << names << "\n";
}

std::string LanguageId(const VoLocalizationManager& manager) {
    const auto& language = manager.CurrentLanguageInfo();
    return language ? language->Id() : std::string("none");
}

int Run(const KoDesignToolOptions& options, std::ostream& out, std::ostream& err) {
    std::shared_ptr<platform::Scene> scene = platform::World::CreateScene("DesignTools");

    auto debug = KoDesignToolFixtures::BuildDebugPanel(*scene);
    PrintButtons(out, "debug panel", *debug);

    auto levels = KoDesignToolFixtures::BuildLevelSelect(*scene);
    levels->PopulateLevelNames("Main");
    levels->SnapToCurrentMainLevel();
    // The search comes after the list is filled and before the print, so the printed buttons
    // reflect it.
    if (!options.LevelSearch.empty()) levels->OnLevelSearch(options.LevelSearch);
    PrintButtons(out, "level select", *levels, true);

    auto maps = KoDesignToolFixtures::BuildMapSelect(*scene);
    PrintButtons(out, "map select", *maps);

    auto languages = KoDesignToolFixtures::BuildLanguageSelect(*scene);
    PrintButtons(out, "language select", *languages);
    if (!options.Language) return 0;

    VoLocalizationManager& manager = VoLocalizationManager::Instance();
    out << "language: " << LanguageId(manager) << "\n";
    platform::SceneObject* target = nullptr;
    // The number is appended as it stands, so -1 looks for a name ending in "-1".
    const std::string wanted =
        std::string(KoLanguageSelectDialogView::ButtonNamePrefix) + std::to_string(*options.Language);
    for (const auto& child : languages->_languageButtonPanel->GetChildren()) {
        if (child->GetName() == wanted) target = child.get();
    }
    if (target == nullptr) {
        err << "quorv: design-tools: no language button " << wanted << "\n";
        return 1;
    }
    auto state = std::make_shared<KoStateLanguageSelect>(languages);
    VoStateMachine machine("Design Tools", state);
    // Frames run on both sides of the click: first so the machine can enter the state, then so the
    // switch can take effect before the language is read again.
    platform::FrameDriver::RunFrames(2, kFrame);
    platform::PointerEventData click;
    platform::EventSystem::Send(*target, platform::PointerEventKind::Click, click);
    platform::FrameDriver::RunFrames(2, kFrame);
    out << "clicked " << wanted << ": " << LanguageId(manager) << "\n";
    state->Dispose();
    return 0;
}

}  // namespace

// Turns a standard exception into a message and 1; what was printed before it stays in the output.
int KoRunDesignTools(const KoDesignToolOptions& options, std::ostream& out, std::ostream& err) {
    try {
        return Run(options, out, err);
    } catch (const std::exception& error) {
        err << "quorv: design-tools: " << error.what() << "\n";
        return 1;
    }
}
