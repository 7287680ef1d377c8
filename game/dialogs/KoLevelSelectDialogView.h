#pragma once
// The testers' level picker: a panel of level buttons for the main path,
// the test levels or the shelf levels, labelled around the list's current
// level, filtered by a search text and scrolled to a level. A state that
// uses it tells the buttons apart by their object names ("LevelButton12",
// "TestLevelButton3", "ShelfLevelButton7"), which the view sets.
//
//     view->PopulateLevelNames("Main");    // labels the panel around the current level
//     view->SnapToCurrentMainLevel();
//     view->OnLevelSearch("12");           // shows 12, 112, 120..., creating missing buttons
//     view->ClearSearch();

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/presentation/VoButton.h"
#include "game/dialogs/KoTwoButtonDialogView.h"
#include "platform/engine/InputField.h"
#include "platform/engine/ScrollRect.h"
#include "platform/engine/UI.h"

class KoLevelSelectDialogView : public KoTwoButtonDialogView {
public:
    enum class LevelModes { Main = 0, Test = 1, Shelf = 2 };

    using KoTwoButtonDialogView::KoTwoButtonDialogView;

    const std::vector<std::shared_ptr<VoButton>>& levelButtons() const noexcept { return _levelButtons; }
    const std::vector<std::pair<std::string, std::shared_ptr<VoButton>>>& levelButtonsDict() const noexcept {
        return _levelButtonsDict;
    }
    const std::vector<std::shared_ptr<VoButton>>& searchCreatedButtons() const noexcept {
        return _searchCreatedButtons;
    }
    platform::SceneObject* levelButtonPanel() const noexcept { return _levelButtonPanel.get(); }
    platform::SceneObject* levelButtonTemplate() const noexcept { return _levelButtonTemplate.get(); }
    platform::ScrollRect* levelButtonsScrollRect() const noexcept { return _levelButtonsScrollRect.get(); }
    platform::InputField* levelSearchInputField() const noexcept { return _levelSearchInputField.get(); }
    VoButton* mainPathFilterButton() const noexcept { return _mainPathFilterButton.get(); }
    VoButton* testFilterButton() const noexcept { return _testFilterButton.get(); }
    VoButton* shelfFilterButton() const noexcept { return _shelfFilterButton.get(); }
    VoButton* loadLevelToggle() const noexcept { return _loadLevelToggle.get(); }
    VoButton* levelSearchButton() const noexcept { return _levelSearchButton.get(); }
    VoButton* clearSearchButton() const noexcept { return _clearSearchButton.get(); }
    platform::Text* loadLevelToggleText() const noexcept { return _loadLevelToggleText.get(); }

    // "Main", "Test", or anything else for the shelf list.
    void PopulateLevelNames(const std::string& levelFilter);
    void OnLevelSearch(const std::string& searchStr);
    void ClearSearch();
    void SnapToLevel(int level);
    void SnapToCurrentMainLevel();
    void SnapToCurrentTestLevel();
    void SnapToCurrentShelfLevel();
    // True, with the button shown, when a panel child is named for the level in the current mode.
    bool DoesButtonExistForLevel(int levelNum);
    void NotifyStateThatScrolling() noexcept { isScrolling = true; }
    void SearchCreateButton(LevelModes levelMode, int levNum);

    static std::string CreateMainLevelButtonString(int levelNum);
    static std::string CreateTestLevelButtonString(int levelNum);
    static std::string CreateShelfLevelButtonString(int levelNum);
    // The object name of the button for a level: "LevelButton", "TestLevelButton" or "ShelfLevelButton" and n.
    static std::string ButtonName(LevelModes mode, int levelNum);
    static std::string ButtonLabel(LevelModes mode, int levelNum);
    // The level an object name carries: its digits, spaces and underscores
    // read as an integer; none when they do not read as one.
    static std::optional<int> LevelNumberOf(const std::string& objectName);

    int loadMoreCount = 5;
    int currentMinimumLevelButtonIndex = 0;
    int currentMaximumLevelButtonIndex = 0;
    bool isScrolling = false;
    int numMainPathLevels = 0;
    int numShelfLevels = 0;
    int numTestLevels = 0;
    bool searching = false;
    LevelModes currentMode = LevelModes::Main;

    // Scene references, set before the view wakes.
    std::shared_ptr<platform::SceneObject> _levelButtonPanel;
    std::shared_ptr<platform::SceneObject> _levelButtonTemplate;
    std::shared_ptr<platform::ScrollRect> _levelButtonsScrollRect;
    std::shared_ptr<platform::InputField> _levelSearchInputField;
    std::shared_ptr<VoButton> _mainPathFilterButton, _testFilterButton, _shelfFilterButton;
    std::shared_ptr<VoButton> _loadLevelToggle;
    std::shared_ptr<VoButton> _levelSearchButton, _clearSearchButton;
    std::shared_ptr<platform::Text> _loadLevelToggleText;

protected:
    void DoAwake() override;

private:
    bool IsRegistered(const std::shared_ptr<VoButton>& button) const;
    void RegisterOnce(const std::shared_ptr<VoButton>& button);
    void LabelAndName(VoButton& button, LevelModes mode, int levelNum);
    int ListSize(LevelModes mode) const;
    void SnapToCurrent(LevelModes mode, int level);

    std::vector<std::shared_ptr<VoButton>> _levelButtons;
    std::vector<std::pair<std::string, std::shared_ptr<VoButton>>> _levelButtonsDict;
    std::vector<std::shared_ptr<VoButton>> _searchCreatedButtons;
};
