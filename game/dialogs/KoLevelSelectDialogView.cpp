/*
 * Gives a panel of buttons consecutive level numbers around the current level and narrows them by
 * a search text. DoAwake collects the panel's buttons; PopulateLevelNames picks the mode, labels
 * them and records the first and last level shown, which SnapToLevel turns into a scroll position.
 * OnLevelSearch walks the level numbers of the current mode, so it relies on an earlier
 * PopulateLevelNames. A match without a button gets one from SearchCreateButton, and ClearSearch
 * takes these out again. The object names set by LabelAndName tie a button to its level, since
 * lookups go by name.
 */
#include "game/dialogs/KoLevelSelectDialogView.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "engine/core/base/VoAssert.h"
#include "engine/presentation/VoCulture.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "platform/engine/Color.h"
#include "platform/engine/SceneObject.h"

namespace {

using Mode = KoLevelSelectDialogView::LevelModes;

// Lowering with the invariant culture keeps search results the same whatever language the device
// is set to.
std::string Lower(const std::string& text) { return VoCulture::Invariant()->ToLower(text); }

// An integer as a whole text reads, blanks around it allowed.
std::optional<int> ParseInt(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus, so the plus is dropped by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both checks are needed: "12a" parses as 12 without an error but stops before the end, while
    // a number too large for int reports an error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

platform::Text* FirstText(const VoButton& button) {
    platform::SceneObject* object = button.GetSceneObject();
    return object ? object->GetComponentInChildren<platform::Text>(true).get() : nullptr;
}

// A button on the object itself wins over one further down, so a nested button is taken when the
// root has none.
std::shared_ptr<VoButton> ButtonOn(const platform::SceneObject& object) {
    if (auto button = object.GetComponent<VoButton>()) return button;
    return object.GetComponentInChildren<VoButton>(true);
}

// The test or shelf level keys of the game config; null without a config.
const VoList<VoString>* Keys(Mode mode) {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (!config) return nullptr;
    // Anything but Test yields the shelf keys. Main has no key list here and takes its names from
    // MainLevelName.
    return mode == Mode::Test ? &*config->TestLevelKeys : &*config->ShelfLevelKeys;
}

int KeyCount(Mode mode) {
    const VoList<VoString>* keys = Keys(mode);
    return keys ? keys->Count() : 0;
}

std::string LevelKey(Mode mode, int levelNum) {
    const VoList<VoString>* keys = Keys(mode);
    // Levels count from 1 and the list from 0, so level 1 reads item 0 and level Count() reads the
    // last one. Numbers outside that range give an empty key.
    if (keys == nullptr || levelNum < 1 || levelNum > keys->Count()) return {};
    const VoString* key = keys->Item(levelNum - 1);
    return key ? key->Value().value_or(std::string()) : std::string();
}

// Looks the level up in the config table under a key such as "Level12". A missing config, entry,
// asset or name gives an empty string, and the search can then still find the level by its number.
std::string MainLevelName(int levelNum) {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (!config) return {};
    const std::string key = "Level" + std::to_string(levelNum);
    if (!config->LevelTable->ContainsKey(key)) return {};
    auto& asset = config->LevelTable->Item(key);
    if (asset.IsNullReference()) return {};
    std::shared_ptr<KoConfigLevel> level = asset.Value();
    return level ? level->LevelName->Value().value_or(std::string()) : std::string();
}

constexpr platform::Color kUnselectedFilter{251.0f / 255.0f, 232.0f / 255.0f, 199.0f / 255.0f, 1.0f};

}  // namespace

// -- labels and names -------------------------------------------------------------------------

std::string KoLevelSelectDialogView::CreateMainLevelButtonString(int levelNum) {
    return std::to_string(levelNum) + ": " + KoProgressSpot::SpotFromLevelNumber(levelNum).GetConfigFileName();
}

std::string KoLevelSelectDialogView::CreateTestLevelButtonString(int levelNum) {
    return "Test " + std::to_string(levelNum) + ": " +
           KoProgressSpot::SpotFromTestLevelNumber(levelNum).GetConfigFileName();
}

std::string KoLevelSelectDialogView::CreateShelfLevelButtonString(int levelNum) {
    return "Shelf " + std::to_string(levelNum) + ": " +
           KoProgressSpot::SpotFromShelfLevelNumber(levelNum).GetConfigFileName();
}

// The prefix differs by mode, so level 3 of the test list and level 3 of the main path never share
// an object name. LevelNumberOf reads the number back, which works because the prefixes hold no
// digits, spaces or underscores.
std::string KoLevelSelectDialogView::ButtonName(LevelModes mode, int levelNum) {
    switch (mode) {
        case LevelModes::Test: return "TestLevelButton" + std::to_string(levelNum);
        case LevelModes::Shelf: return "ShelfLevelButton" + std::to_string(levelNum);
        case LevelModes::Main: break;
    }
    return "LevelButton" + std::to_string(levelNum);
}

std::string KoLevelSelectDialogView::ButtonLabel(LevelModes mode, int levelNum) {
    switch (mode) {
        case LevelModes::Test: return CreateTestLevelButtonString(levelNum);
        case LevelModes::Shelf: return CreateShelfLevelButtonString(levelNum);
        case LevelModes::Main: break;
    }
    return CreateMainLevelButtonString(levelNum);
}

// "ShelfLevelButton7" keeps "7" and gives 7. A name without digits keeps nothing readable and
// gives none, and so does one with two separate numbers, as "1 2" does not parse to its end.
std::optional<int> KoLevelSelectDialogView::LevelNumberOf(const std::string& objectName) {
    std::string kept;
    for (char c : objectName) {
        if ((c >= '0' && c <= '9') || c == ' ' || c == '_') kept.push_back(c);
    }
    return ParseInt(kept);
}

// -- wake-up ----------------------------------------------------------------------------------

void KoLevelSelectDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    VoAssert::IsNotNull(_levelButtonPanel.get(), "_levelButtonPanel is not set.", {}, {}, {}, this);
    VoAssert::IsNotNull(_levelButtonTemplate.get(), "_levelButtonTemplate is not set.", {}, {}, {}, this);
    VoAssert::IsNotNull(_mainPathFilterButton.get(), "_mainPathFilterButton is not set.", {}, {}, {}, this);
    VoAssert::IsNotNull(_testFilterButton.get(), "_testFilterButton is not set.", {}, {}, {}, this);
    VoAssert::IsNotNull(_shelfFilterButton.get(), "_shelfFilterButton is not set.", {}, {}, {}, this);
    VoAssert::IsNotNull(_loadLevelToggle.get(), "_loadLevelToggle is not set.", {}, {}, {}, this);
    VoAssert::IsNotNull(_loadLevelToggleText.get(), "_loadLevelToggleText is not set.", {}, {}, {}, this);
    VoAssert::IsNotNull(_levelSearchButton.get(), "_levelSearchButton is not set.", {}, {}, {}, this);
    VoAssert::IsNotNull(_clearSearchButton.get(), "_clearSearchButton is not set.", {}, {}, {}, this);
    for (const auto& button : {_mainPathFilterButton, _testFilterButton, _shelfFilterButton, _loadLevelToggle,
                               _levelSearchButton, _clearSearchButton}) {
        RegisterButton(button);
    }
    // The lists are rebuilt from the panel, so entries from before must not remain. The children's
    // order becomes the order in which PopulateLevelNames hands out level numbers.
    _levelButtons.clear();
    _levelButtonsDict.clear();
    _searchCreatedButtons.clear();
    if (!_levelButtonPanel) return;
    for (const auto& child : _levelButtonPanel->GetChildren()) {
        if (auto button = ButtonOn(*child)) _levelButtons.push_back(std::move(button));
    }
}

bool KoLevelSelectDialogView::IsRegistered(const std::shared_ptr<VoButton>& button) const {
    // Converting to IVoButton first makes both sides of the comparison the same base pointer.
    const IVoButton* wanted = button.get();
    return std::any_of(Buttons().begin(), Buttons().end(),
                       [wanted](const std::shared_ptr<IVoButton>& listed) { return listed.get() == wanted; });
}

// PopulateLevelNames runs over the same buttons at each call, so a plain RegisterButton there
// would list them again.
void KoLevelSelectDialogView::RegisterOnce(const std::shared_ptr<VoButton>& button) {
    if (!IsRegistered(button)) RegisterButton(button);
}

void KoLevelSelectDialogView::LabelAndName(VoButton& button, LevelModes mode, int levelNum) {
    const std::string label = ButtonLabel(mode, levelNum);
    if (platform::Text* text = FirstText(button)) text->SetText(label);
    if (platform::SceneObject* object = button.GetSceneObject()) object->SetName(ButtonName(mode, levelNum));
    // The lowered label is the lookup text. The dictionary is a plain vector that keeps
    // duplicates, which is why PopulateLevelNames empties it before labelling.
    _levelButtonsDict.emplace_back(Lower(label), std::static_pointer_cast<VoButton>(button.shared_from_this()));
}

int KoLevelSelectDialogView::ListSize(LevelModes mode) const {
    switch (mode) {
        case LevelModes::Test: return KeyCount(Mode::Test);
        case LevelModes::Shelf: return KeyCount(Mode::Shelf);
        case LevelModes::Main: break;
    }
    // This count is set by PopulateLevelNames("Main") and is 0 until then, while the test and
    // shelf sizes are read from the config at each call.
    return numMainPathLevels;
}

// -- the list ---------------------------------------------------------------------------------

void KoLevelSelectDialogView::PopulateLevelNames(const std::string& levelFilter) {
    _levelButtonsDict.clear();
    KoProgressSpot spot = KoProgressSpot::NoSpot();
    if (levelFilter == "Main") {
        spot = KoProgressSpot::CurrentMainSequenceSpot();
        numMainPathLevels = KoProgressSpot::GetNumberOfMainPathLevels();
        currentMode = LevelModes::Main;
    } else if (levelFilter == "Test") {
        spot = KoProgressSpot::CurrentTestSequenceSpot();
        numTestLevels = KeyCount(Mode::Test);
        currentMode = LevelModes::Test;
    } else {
        spot = KoProgressSpot::CurrentShelfSequenceSpot();
        numShelfLevels = KeyCount(Mode::Shelf);
        currentMode = LevelModes::Shelf;
    }
    const int count = static_cast<int>(_levelButtons.size());
    const int level = spot.LevelNumber();
    // Puts the current level in the middle unless that would start below level 1. With 10 buttons
    // and level 12, min(5, 11) is 5 and the window runs from 7 to 16; with level 3, min(5, 2) is 2
    // and it starts at 1. A level of 0 also starts at 1, as min(5, -1) is -1.
    const int first = level - std::min(count / 2, level - 1);
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<VoButton>& button = _levelButtons[static_cast<std::size_t>(i)];
        if (!button) continue;
        LabelAndName(*button, currentMode, first + i);
        RegisterOnce(button);
        // Moving the buttons to the end one after another leaves them in ascending level order,
        // whatever order the panel had before.
        if (platform::SceneObject* object = button->GetSceneObject()) object->SetAsLastSibling();
    }
    currentMinimumLevelButtonIndex = first;
    // Without buttons the maximum equals the minimum rather than falling below it, and SnapToLevel
    // treats that as a window of one level.
    currentMaximumLevelButtonIndex = first + std::max(count - 1, 0);
}

// Maps the window onto a position that falls as the level rises: 1 for the lowest level, 0 for the
// highest. In a window from 7 to 16, level 12 gives (16 - 12) / (16 - 7), about 0.44.
// PopulateLevelNames must have set the window first.
void KoLevelSelectDialogView::SnapToLevel(int level) {
    // No layout runs headless: there is nothing to bring up to date first.
    if (!_levelButtonsScrollRect) return;
    const double max = currentMaximumLevelButtonIndex;
    const double min = currentMinimumLevelButtonIndex;
    // A window of one level has no range to scroll through.
    const double position = max == min ? 0.0 : (max - level) / (max - min);
    _levelButtonsScrollRect->SetVerticalNormalizedPosition(static_cast<float>(position));
}

void KoLevelSelectDialogView::SnapToCurrent(LevelModes mode, int level) {
    SnapToLevel(level);
    // The array order has to follow the values of LevelModes, because the index is compared with
    // the mode below.
    VoButton* filters[] = {_mainPathFilterButton.get(), _testFilterButton.get(), _shelfFilterButton.get()};
    for (int i = 0; i < 3; ++i) {
        VoButton* filter = filters[i];
        if (filter == nullptr) continue;
        if (i == static_cast<int>(mode)) {
            // The filter of the list on show cannot be pressed again; the other two are enabled
            // and get the unselected tint.
            filter->SetInteractable(false);
            continue;
        }
        filter->SetInteractable(true);
        if (platform::SceneObject* object = filter->GetSceneObject()) {
            if (auto image = object->GetComponent<platform::Image>()) image->SetColor(kUnselectedFilter);
        }
    }
}

void KoLevelSelectDialogView::SnapToCurrentMainLevel() {
    SnapToCurrent(LevelModes::Main, KoProgressSpot::CurrentMainSequenceSpot().LevelNumber());
}

void KoLevelSelectDialogView::SnapToCurrentTestLevel() {
    SnapToCurrent(LevelModes::Test, KoProgressSpot::CurrentTestSequenceSpot().LevelNumber());
}

void KoLevelSelectDialogView::SnapToCurrentShelfLevel() {
    SnapToCurrent(LevelModes::Shelf, KoProgressSpot::CurrentShelfSequenceSpot().LevelNumber());
}

bool KoLevelSelectDialogView::DoesButtonExistForLevel(int levelNum) {
    if (!_levelButtonPanel) return false;
    // The whole name is compared, so "LevelButton1" does not match "LevelButton12", nor a button
    // labelled for another mode.
    const std::string name = ButtonName(currentMode, levelNum);
    for (const auto& child : _levelButtonPanel->GetChildren()) {
        if (child->GetName() != name) continue;
        child->SetActive(true);
        return true;
    }
    return false;
}

// -- search -----------------------------------------------------------------------------------

void KoLevelSelectDialogView::OnLevelSearch(const std::string& searchStr) {
    // Starts from the full panel: buttons made by the previous search are gone and hidden ones are
    // back, so searches do not add up. An empty search text ends here with the whole panel
    // visible.
    ClearSearch();
    const std::string search = Lower(searchStr);
    if (search.empty() || !_levelButtonPanel) return;
    searching = true;

    std::vector<std::pair<int, std::shared_ptr<platform::SceneObject>>> carried;
    // Hides the children and notes the level each name carries; matches are switched on again
    // below. The loop runs over a copy, so it does not depend on the panel's own list while the
    // children change.
    for (const auto& child : std::vector(_levelButtonPanel->GetChildren())) {
        child->SetActive(false);
        if (const std::optional<int> level = LevelNumberOf(child->GetName())) carried.emplace_back(*level, child);
    }

    // A search that reads as a number is compared with level numbers alone: "7" in a list of 30
    // finds 7, 17 and 27, but not a level 5 whose name contains a 7. Other texts are also looked
    // for in the names.
    const bool byNumberOnly = ParseInt(search).has_value();
    const int size = ListSize(currentMode);
    for (int n = 1; n <= size; ++n) {
        bool match = std::to_string(n).find(search) != std::string::npos;
        if (!match && !byNumberOnly) {
            const std::string name = currentMode == LevelModes::Main   ? MainLevelName(n)
                                     : currentMode == LevelModes::Test ? LevelKey(Mode::Test, n)
                                                                       : LevelKey(Mode::Shelf, n);
            // An empty name cannot match, since the search text is not empty at this point.
            match = Lower(name).find(search) != std::string::npos;
        }
        if (!match) continue;
        const bool hasChild =
            std::any_of(carried.begin(), carried.end(), [n](const auto& entry) { return entry.first == n; });
        if (hasChild) {
            const std::string name = ButtonName(currentMode, n);
            for (const auto& [level, child] : carried) {
                if (child->GetName() == name) child->SetActive(true);
            }
        } else {
            SearchCreateButton(currentMode, n);
        }
    }
    // Level 0 lies before the window, so with more than one level in it the position comes out at
    // 1 or more, the start of the list: 16 / 9 for a window from 7 to 16.
    SnapToLevel(0);
}

void KoLevelSelectDialogView::SearchCreateButton(LevelModes levelMode, int levNum) {
    if (!_levelButtonTemplate || !_levelButtonPanel) return;
    std::shared_ptr<platform::SceneObject> object =
        platform::Instantiate(*_levelButtonTemplate, _levelButtonPanel.get());
    std::shared_ptr<VoButton> button = object ? ButtonOn(*object) : nullptr;
    if (!button) {
        // A copy without a button could be neither labelled nor clicked, so it is destroyed at
        // once instead of staying in the panel.
        VoAssert::IsTrue(false, "The level button template carries no VoButton.", {}, {}, {}, this);
        if (object) platform::Destroy(object.get());
        return;
    }
    _levelButtons.push_back(button);
    // This second list marks the button as temporary, so ClearSearch can tell it from the panel's
    // own buttons.
    _searchCreatedButtons.push_back(button);
    LabelAndName(*button, levelMode, levNum);
    RegisterOnce(button);
    const auto& children = _levelButtonPanel->GetChildren();
    // Places the new object before the first sibling with a higher level: among 7, 9 and 15, a new
    // 12 goes to index 2. Siblings without a readable number are passed over, and with no higher
    // level the object stays last. The loop stops short of the last child, which is the new object
    // itself, and must break after the move because the indices have shifted.
    for (int i = 0; i + 1 < static_cast<int>(children.size()); ++i) {
        const std::optional<int> level = LevelNumberOf(children[static_cast<std::size_t>(i)]->GetName());
        if (level && *level > levNum) {
            object->SetSiblingIndex(i);
            break;
        }
    }
}

void KoLevelSelectDialogView::ClearSearch() {
    if (_levelSearchInputField) _levelSearchInputField->SetText(std::string());
    for (const std::shared_ptr<VoButton>& button : _searchCreatedButtons) {
        // The button leaves the list and the dialog's registration before its object is destroyed,
        // so neither keeps a button whose object is gone.
        std::erase(_levelButtons, button);
        DeregisterButton(button.get());
        if (platform::SceneObject* object = button->GetSceneObject()) {
            // Out of the panel now: a search in this same frame must not find it before it goes.
            object->SetParent(nullptr, false);
            platform::Destroy(object);
        }
    }
    _searchCreatedButtons.clear();
    if (_levelButtonPanel) {
        // Runs after the created buttons have left the panel, so it brings back just those that
        // the search had hidden.
        for (const auto& child : _levelButtonPanel->GetChildren()) child->SetActive(true);
    }
    searching = false;
}
