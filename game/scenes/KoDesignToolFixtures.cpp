/*
 * Builds the object trees of four tester dialogs in code and returns their views. The builders
 * share one path: Root makes an inactive object with the common title and buttons and adds the
 * view, the builder then assigns the view's own fields directly, and last the root is activated.
 * The order matters because the fields are filled after the view is added, and activation is what
 * wakes it. The returned view is the caller's handle to the controls.
 */
#include "game/scenes/KoDesignToolFixtures.h"

#include <string>
#include <type_traits>

#include "game/dialogs/KoDebugDialogView.h"
#include "game/dialogs/KoLanguageSelectDialogView.h"
#include "game/dialogs/KoLevelSelectDialogView.h"
#include "game/dialogs/KoMapSelectDialogView.h"
#include "platform/engine/SceneObject.h"

namespace {

// Puts the control on a child of the parent and its caption one level lower. The name serves
// twice: "SearchButton" names the object and is also the text its caption shows.
template <class T>
std::shared_ptr<T> Control(platform::SceneObject& parent, const std::string& name) {
    auto object = platform::SceneObject::Create(name, parent);
    auto control = object->AddComponent<T>();
    platform::SceneObject::Create("Caption", *object)->AddComponent<platform::Text>()->SetText(name);
    return control;
}

// The caption's text is left unset here, unlike in Control, and an Image sits on the same object
// as the button.
std::shared_ptr<platform::SceneObject> ButtonTemplate() {
    return platform::MakeTemplate([] {
        auto root = platform::SceneObject::Create("Button");
        root->AddComponent<platform::Image>();
        root->AddComponent<VoButton>();
        platform::SceneObject::Create("Caption", *root)->AddComponent<platform::Text>();
        return root;
    });
}

// A dialog root with title, body, close and cancel buttons, not yet awake.
template <class View>
std::pair<std::shared_ptr<platform::SceneObject>, std::shared_ptr<View>> Root(platform::Scene& scene,
                                                                              const std::string& name) {
    auto root = platform::SceneObject::Create(name, &scene);
    // Inactive before the view is added, so that adding the view does not wake it while its own
    // fields are still unassigned.
    root->SetActive(false);
    // Title, action and cancel are the references filled here; the others keep their defaults.
    KoTwoButtonDialogView::References references;
    references.TitleText = platform::SceneObject::Create("Title", *root)->AddComponent<VoUIText>();
    references.ActionButton = Control<VoButton>(*root, "ActionButton");
    references.CancelButton = Control<VoButton>(*root, "CancelButton");
    auto view = root->AddComponent<View>(references);
    return {root, view};
}

}  // namespace

std::shared_ptr<KoDebugDialogView> KoDesignToolFixtures::BuildDebugPanel(platform::Scene& scene) {
    auto [root, view] = Root<KoDebugDialogView>(scene, "DebugDialog");
    // Chooses by the type the field points to: buttons and toggles get a caption through Control,
    // other components go on a bare object. The parent comes in by init-capture because root is a
    // structured binding, which C++17 lambdas cannot capture by name.
    auto make = [&parent = *root](const char* name, auto& field) {
        using T = typename std::remove_reference_t<decltype(field)>::element_type;
        if constexpr (std::is_same_v<T, VoButton> || std::is_same_v<T, VoToggle>) {
            field = Control<T>(parent, name);
        } else {
            field = platform::SceneObject::Create(name, parent)->AddComponent<T>();
        }
    };
// The field list expands this once per entry, so a field added to that list gets its control here
// without further edits, with the member's name as the object's name.
#define KO_FIXTURE_MAKE(Type, field, Property) make(#field, view->field);
    KO_DEBUG_DIALOG_FIELDS(KO_FIXTURE_MAKE)
#undef KO_FIXTURE_MAKE
    root->SetActive(true);
    return view;
}

std::shared_ptr<KoLevelSelectDialogView> KoDesignToolFixtures::BuildLevelSelect(platform::Scene& scene,
                                                                                int startingButtons) {
    auto [root, view] = Root<KoLevelSelectDialogView>(scene, "LevelSelectDialog");
    view->_levelButtonPanel = platform::SceneObject::Create("LevelButtons", *root);
    view->_levelButtonTemplate = ButtonTemplate();
    // The copies are in the panel before the view wakes. Zero or a negative count leaves the panel
    // empty.
    for (int i = 0; i < startingButtons; ++i) {
        platform::Instantiate(*view->_levelButtonTemplate, view->_levelButtonPanel.get());
    }
    view->_levelButtonsScrollRect = root->AddComponent<platform::ScrollRect>();
    view->_levelSearchInputField = platform::SceneObject::Create("Search", *root)->AddComponent<platform::InputField>();
    view->_mainPathFilterButton = Control<VoButton>(*root, "MainPathFilter");
    view->_testFilterButton = Control<VoButton>(*root, "TestFilter");
    view->_shelfFilterButton = Control<VoButton>(*root, "ShelfFilter");
    for (const auto& filter : {view->_mainPathFilterButton, view->_testFilterButton, view->_shelfFilterButton}) {
        filter->GetSceneObject()->AddComponent<platform::Image>();
    }
    view->_loadLevelToggle = Control<VoButton>(*root, "LoadLevel");
    // The root is still inactive here, so the search is told to include inactive objects. It finds
    // the caption that Control has just made.
    view->_loadLevelToggleText = view->_loadLevelToggle->GetSceneObject()->GetComponentInChildren<platform::Text>(true);
    view->_levelSearchButton = Control<VoButton>(*root, "SearchButton");
    view->_clearSearchButton = Control<VoButton>(*root, "ClearSearch");
    root->SetActive(true);
    return view;
}

std::shared_ptr<KoMapSelectDialogView> KoDesignToolFixtures::BuildMapSelect(platform::Scene& scene) {
    auto [root, view] = Root<KoMapSelectDialogView>(scene, "MapSelectDialog");
    view->_mapButtonPanel = platform::SceneObject::Create("MapButtons", *root);
    view->_mapButtonTemplate = ButtonTemplate();
    root->SetActive(true);
    return view;
}

std::shared_ptr<KoLanguageSelectDialogView> KoDesignToolFixtures::BuildLanguageSelect(platform::Scene& scene) {
    auto [root, view] = Root<KoLanguageSelectDialogView>(scene, "LanguageSelectDialog");
    view->_languageButtonPanel = platform::SceneObject::Create("LanguageButtons", *root);
    view->_languageButtonTemplate = ButtonTemplate();
    view->_languageOverrideText = platform::SceneObject::Create("Override", *root)->AddComponent<platform::Text>();
    root->SetActive(true);
    return view;
}
