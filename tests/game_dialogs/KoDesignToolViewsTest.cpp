// The testers' design-tool views: the debug panel's registration and
// captions, the level picker's window, search and scrolling, the map picker
// and the language picker.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/states/VoStateMachine.h"
#include "engine/presentation/VoLocalizationLanguagesConfig.h"
#include "engine/presentation/VoLocalizationManager.h"
#include "game/dialogs/KoDebugDialogView.h"
#include "game/dialogs/KoLanguageSelectDialogView.h"
#include "game/dialogs/KoLevelSelectDialogView.h"
#include "game/dialogs/KoMapSelectDialogView.h"
#include "game/dialogs/KoStateLanguageSelect.h"
#include "platform/engine/EventSystem.h"
#include "tests/game_meta/KoMetaTestSupport.h"

namespace {

// Builds views the way a scene would, on an inactive object whose parts are assigned first and
// which is then activated. The helpers read back button names and captions, which is how most
// tests here see the result.
class KoDesignToolViewsTest : public KoMetaFixture {
protected:
    void SetUp() override {
        KoMetaFixture::SetUp();
        // The languages config is a cached singleton. Unloading it before and after each test
        // makes every test read its own file and leaves nothing for the next one.
        VoLocalizationLanguagesConfig::Unload();
    }
    void TearDown() override {
        VoLocalizationLanguagesConfig::Unload();
        KoMetaFixture::TearDown();
    }

    // Two languages, "en" at index 0 and "de" at index 1. Call it before anything reads the
    // languages config, since a loaded copy would hide the new file.
    void WriteLanguages() {
        folders.Packaged("Config/LocalizationConfig.voconfig",
                         R"({"Languages": [{"LangaugeCode": "en", "Language": 10, "LanguageId": "en"},
                                           {"LangaugeCode": "de", "Language": 15, "LanguageId": "de"}]})");
    }
    std::shared_ptr<KoLanguageSelectDialogView> LanguagePicker() {
        // Created inactive so that the panel and the button template are in place when
        // SetActive(true) wakes the view, which makes its buttons from them.
        auto root = MakeObject("LanguageSelect", false);
        auto view = root->AddComponent<KoLanguageSelectDialogView>(KoTwoButtonDialogView::References{});
        view->_languageButtonPanel = platform::SceneObject::Create("Panel", *root);
        view->_languageButtonTemplate = ButtonTemplate();
        root->SetActive(true);
        return view;
    }

    // A button with a caption below it.
    template <class T = VoButton>
    std::shared_ptr<T> Control(platform::SceneObject& parent, const std::string& name,
                               const std::string& caption = "") {
        auto object = platform::SceneObject::Create(name, parent);
        auto control = object->AddComponent<T>();
        // The caption sits on a child object, so a view has to look below the control to find its
        // text.
        platform::SceneObject::Create(name + "Label", *object)->AddComponent<platform::Text>()->SetText(caption);
        return control;
    }
    static std::shared_ptr<platform::SceneObject> ButtonTemplate() {
        return platform::MakeTemplate([] {
            auto root = platform::SceneObject::Create("Button");
            root->AddComponent<VoButton>();
            platform::SceneObject::Create("Label", *root)->AddComponent<platform::Text>();
            return root;
        });
    }
    static std::vector<std::string> ButtonNames(const VoSceneView& view) {
        std::vector<std::string> names;
        for (const auto& button : view.Buttons()) {
            // A missing button gives "?" instead of being left out, so the positions of the others
            // in the list stay comparable.
            platform::SceneObject* object = button ? button->GetButtonSceneObject() : nullptr;
            names.push_back(object ? object->GetName() : "?");
        }
        return names;
    }
    static std::string Label(const std::shared_ptr<platform::SceneObject>& object) {
        auto text = object->GetComponentInChildren<platform::Text>(true);
        return text ? text->GetText() : "?";
    }
};

// -- debug panel ----------------------------------------------------------------------------

class KoDebugDialogViewTest : public KoDesignToolViewsTest {
protected:
    // A panel with every control, captions named after their control.
    std::shared_ptr<KoDebugDialogView> Panel(const std::vector<std::string>& missing = {}) {
        // Names in missing are left null, as if the scene had no such control. The object is
        // activated last, so the view meets the finished set of fields when it wakes.
        auto root = MakeObject("DebugPanel", false);
        auto view = root->AddComponent<KoDebugDialogView>(KoTwoButtonDialogView::References{});
        // Works for every field type: T comes from the field's own pointer type. Buttons and
        // toggles get a caption child, anything else is a bare component on its own object.
        auto make = [&](const std::string& name, auto& field) {
            if (std::find(missing.begin(), missing.end(), name) != missing.end()) return;
            using T = typename std::remove_reference_t<decltype(field)>::element_type;
            if constexpr (std::is_same_v<T, VoButton> || std::is_same_v<T, VoToggle>) {
                field = Control<T>(*root, name, name + " caption");
            } else {
                field = platform::SceneObject::Create(name, *root)->AddComponent<T>();
            }
        };
// Goes through the view's own field list, so a field added there gets its control here too. The
// field's name doubles as the object's name, which is what the tests compare.
#define KO_TEST_MAKE(Type, field, Property) make(#field, view->field);
        KO_DEBUG_DIALOG_FIELDS(KO_TEST_MAKE)
#undef KO_TEST_MAKE
        root->SetActive(true);
        return view;
    }
};

TEST_F(KoDebugDialogViewTest, RegistersEveryControlInOrderAndTakesTheCaptions) {
    auto view = Panel();
    EXPECT_TRUE(assertions.empty());
    const std::vector<std::string> names = ButtonNames(*view);
    // The total and a few sampled positions pin the order: a control added, dropped or moved
    // shifts the indexes after it and fails one of the checks.
    ASSERT_EQ(names.size(), 58u);
    EXPECT_EQ(names[0], "_addStarsButton");
    EXPECT_EQ(names[10], "_altSoundsButton");
    EXPECT_EQ(names[11], "_dynamicLevelMusic");
    EXPECT_EQ(names[23], "_hammersFullyMatchButton");
    EXPECT_EQ(names[35], "_triggerDailyBonusButton");
    EXPECT_EQ(names[51], "_proxyServerSubmitButton");
    EXPECT_EQ(names[52], "_triggerUnlimitedLivesButton");
    EXPECT_EQ(names[57], "_DeepLinkTestButton");

    struct Caption {
        platform::Text* text;
        const char* control;
    };
    // Panel names each caption after its control, so a text taken from the wrong control shows up
    // as a wrong name.
    const Caption captions[] = {
        {view->ShowPuzzleCheatsText(), "_showPuzzleCheats"},
        {view->EnableDURText(), "_enableDUR"},
        {view->PlayTaskCompleteText(), "_playTaskCompleteSequencesButton"},
        {view->AltSoundsText(), "_altSoundsButton"},
        {view->DynamicLeveLMusicText(), "_dynamicLevelMusic"},
        {view->CurrentDayText(), "_incrementCurrentDayButton"},
        {view->ShowFakeRewardedVideoText(), "_showFakeRewardedVideoButton"},
    };
    for (const Caption& c : captions) {
        SCOPED_TRACE(c.control);
        ASSERT_NE(c.text, nullptr);
        EXPECT_EQ(c.text->GetText(), std::string(c.control) + " caption");
    }
    // Left as the scene has them.
    EXPECT_EQ(view->ProxyServerValueDisplay()->GetSceneObject()->GetName(), "_proxyServerValueDisplay");
    EXPECT_EQ(view->LumoIdText()->GetSceneObject()->GetName(), "_lumoIdText");
}

// A missing control can raise two messages: one that names the unset field and one from
// registering a null button. An optional button raises only the second, a required input field
// only the first because it is no button, and an optional text neither.
TEST_F(KoDebugDialogViewTest, OptionalControlsAreNotAssertedButTheirRegistrationIs) {
    struct Case {
        const char* missing;
        std::vector<std::string> assertionsFor;  // fragments, in order
    };
    const Case cases[] = {
        {"_hammersFullyMatchButton", {"Expected object to not be null."}},
        {"_triggerEventRewards3Button", {"Expected object to not be null."}},
        {"_addStarsButton", {"_addStarsButton is not set.", "Expected object to not be null."}},
        {"_deepLinkInputField", {"_deepLinkInputField is not set."}},
        {"_lumoAdkText", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // Messages pile up in the fixture, so each case starts from an empty list.
        assertions.clear();
        auto view = Panel({c.missing});
        // Must stop the test on a mismatch, since the loop below uses the same index for both
        // lists.
        ASSERT_EQ(assertions.size(), c.assertionsFor.size());
        for (std::size_t i = 0; i < assertions.size(); ++i) {
            EXPECT_NE(assertions[i].find(c.assertionsFor[i]), std::string::npos) << assertions[i];
        }
        // Destroyed at once, so that no panel of an earlier case is around when the next one is
        // built.
        platform::DestroyImmediate(view->GetSceneObject());
    }
    // A caption whose control is missing stays empty.
    auto view = Panel({"_hammersFullyMatchButton"});
    EXPECT_EQ(view->HammersFullyMatchText(), nullptr);
    // One fewer than the full 58: the missing button leaves no null entry behind.
    EXPECT_EQ(view->Buttons().size(), 57u);
}

TEST_F(KoDebugDialogViewTest, WithoutAControllerAClickDoesNothing) {
    auto view = Panel();
    auto* button = view->AddStarsButton();
    // Before SetController a button has no input manager, so the click below has nobody to go to
    // and must be dropped without an assertion.
    EXPECT_FALSE(button->GetInputManager());
    platform::PointerEventData click;
    platform::EventSystem::Send(*button->GetSceneObject(), platform::PointerEventKind::Click, click);
    RunFrames(2, 0.1f);
    EXPECT_TRUE(assertions.empty());

    auto state = std::make_shared<RecordingDialogState>("Cheats");
    // Hands the state to controls that are already registered; two from different parts of the
    // panel stand as samples.
    view->SetController(state.get());
    EXPECT_EQ(view->ShowMapCheatsButton()->GetInputManager().Get(), state.get());
    EXPECT_EQ(view->DynamicLevelMusic()->GetInputManager().Get(), state.get());
    state->Dispose();
}

// -- level picker ---------------------------------------------------------------------------

class KoLevelSelectViewTest : public KoDesignToolViewsTest {
protected:
    // Writes a whole content set of 130 main levels, one test level with a file and a few keys
    // without one. The range goes past 100 so that number searches find matches far outside a
    // window of ten buttons.
    void SetUp() override {
        KoDesignToolViewsTest::SetUp();
        std::string table, lookup;
        for (int n = 1; n <= 130; ++n) {
            const std::string id = std::to_string(n);
            // Builds entries such as "Level7": "g-l7". The comma comes before every entry but the
            // first here, while lookup starts each entry with one because its text follows the
            // g-main entry.
            table += (n > 1 ? "," : "") + ("\"Level" + id + "\": \"g-l" + id + "\"");
            lookup += ",\"g-l" + id + "\": \"Assets/StreamingAssets/Config/Puzzles/Level" + id + ".voconfig\"";
            // Only levels 7 and 21 have "cross" in their names, and only 7 has "harbour"; the name
            // searches count on that.
            const std::string name = n == 7 ? "Harbour Crossing" : n == 21 ? "Crossroads" : "Meadow " + id;
            folders.Packaged("Config/Puzzles/Level" + id + ".voconfig", R"({"LevelName": ")" + name + "\"}");
        }
        lookup += R"(,"g-t1": "Assets/StreamingAssets/Config/Puzzles/Test1.voconfig")";
        folders.Packaged("Config/Puzzles/Test1.voconfig", R"({"LevelName": "Test one"})");
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig",
                         R"({"LookupTable": {"g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig")" +
                             lookup + R"(}, "ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"}})");
        // Just "TestOne" has an entry in the level table. The two bonus keys and "Shelved" have
        // none, so these lists can only be shown and searched by key.
        folders.Packaged(
            "Config/PelloraConfig.voconfig",
            R"({"MainPathMaxLevel": 130, "LevelTable": {)" + table +
                R"(, "TestOne": "g-t1"}, "TestLevelKeys": ["TestOne", "Bonus_Rocks", "Bonus_Ice"], "ShelfLevelKeys": ["Shelved"]})");
        // Both caches are dropped after the files are written; otherwise a config read earlier
        // would still be served.
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    }
    // A panel of ten starting buttons.
    std::shared_ptr<KoLevelSelectDialogView> Picker(int startingButtons = 10) {
        // The number of starting buttons sets the size of the window, since filling a list reuses
        // them. As in the other helpers, activation comes after all the parts are assigned.
        auto root = MakeObject("LevelSelect", false);
        auto view = root->AddComponent<KoLevelSelectDialogView>(KoTwoButtonDialogView::References{});
        view->_levelButtonPanel = platform::SceneObject::Create("Panel", *root);
        for (int i = 0; i < startingButtons; ++i) Control(*view->_levelButtonPanel, "Start" + std::to_string(i));
        view->_levelButtonTemplate = ButtonTemplate();
        view->_levelButtonsScrollRect = root->AddComponent<platform::ScrollRect>();
        view->_levelSearchInputField = root->AddComponent<platform::InputField>();
        view->_mainPathFilterButton = Control(*root, "Main");
        view->_testFilterButton = Control(*root, "Test");
        view->_shelfFilterButton = Control(*root, "Shelf");
        // The filters get an image because the picker shows the chosen list through its colour.
        for (auto* filter : {&view->_mainPathFilterButton, &view->_testFilterButton, &view->_shelfFilterButton}) {
            (*filter)->GetSceneObject()->AddComponent<platform::Image>();
        }
        view->_loadLevelToggle = Control(*root, "Load");
        view->_loadLevelToggleText = root->AddComponent<platform::Text>();
        view->_levelSearchButton = Control(*root, "Search");
        view->_clearSearchButton = Control(*root, "Clear");
        root->SetActive(true);
        return view;
    }
    // Names of the shown panel children, in order.
    static std::vector<std::string> Shown(const KoLevelSelectDialogView& view) {
        std::vector<std::string> names;
        // Hidden buttons stay in the panel, so only active children count, in the order in which
        // the panel holds them.
        for (const auto& child : view.levelButtonPanel()->GetChildren()) {
            if (child->GetActiveSelf()) names.push_back(child->GetName());
        }
        return names;
    }
    static std::vector<std::string> Names(const std::string& prefix, std::vector<int> levels) {
        std::vector<std::string> names;
        for (int level : levels) names.push_back(prefix + std::to_string(level));
        return names;
    }
};

TEST_F(KoLevelSelectViewTest, WakesWithItsControlsAndStartingButtons) {
    auto view = Picker(3);
    EXPECT_TRUE(assertions.empty());
    // The starting buttons are not registered on waking, so only the six named controls are
    // listed. Filling a list registers the others, which is where the count of 16 in later tests
    // comes from.
    EXPECT_EQ(ButtonNames(*view), (std::vector<std::string>{"Main", "Test", "Shelf", "Load", "Search", "Clear"}));
    EXPECT_EQ(view->levelButtons().size(), 3u);
    EXPECT_FALSE(view->isScrolling);
    view->NotifyStateThatScrolling();
    EXPECT_TRUE(view->isScrolling);
}

// The window starts five below the current level but never below 1, and spans ten buttons. Level
// 40 gives 35 to 44, level 7 gives 2 to 11, and level 3 would give -2 and so becomes 1 to 10.
TEST_F(KoLevelSelectViewTest, WindowAroundTheCurrentLevel) {
    struct Case {
        const char* filter;
        int completed;  // main path; test and shelf levels are set from it
        int first;
        int last;
        std::string prefix;
    };
    const Case cases[] = {
        {"Main", 2, 1, 10, "LevelButton"},      // level 3
        {"Main", 39, 35, 44, "LevelButton"},    // level 40
        {"Main", 0, 1, 10, "LevelButton"},      // level 1
        {"Main", 5, 1, 10, "LevelButton"},      // level 6: half is 5
        {"Main", 6, 2, 11, "LevelButton"},      // level 7
        {"Test", 2, 1, 10, "TestLevelButton"},  // test level 3
        {"Shelf", 0, 1, 10, "ShelfLevelButton"},
    };
    auto view = Picker();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " " + std::to_string(c.completed));
        // The main path stores completed levels and the test list stores the current number, hence
        // the + 1: a value of 2 means level 3 in both.
        Player().PuzzlesCompleted->SetValue(c.completed);
        Player().TestLevelNumber->SetValue(c.completed + 1);
        view->PopulateLevelNames(c.filter);
        EXPECT_EQ(view->currentMinimumLevelButtonIndex, c.first);
        EXPECT_EQ(view->currentMaximumLevelButtonIndex, c.last);
        std::vector<int> levels;
        for (int n = c.first; n <= c.last; ++n) levels.push_back(n);
        // The test list has three keys and the shelf list one, yet all ten buttons are shown: the
        // window isn't cut at the end of a list.
        EXPECT_EQ(Shown(*view), Names(c.prefix, levels));
        EXPECT_EQ(view->levelButtonsDict().size(), 10u);
    }
    // The buttons are registered once however often the list is filled.
    EXPECT_EQ(view->Buttons().size(), 16u);
}

TEST_F(KoLevelSelectViewTest, LabelsByList) {
    auto view = Picker();
    Player().PuzzlesCompleted->SetValue(0);
    view->PopulateLevelNames("Main");
    // The window starts at 1, so child 6 is level 7. The caption shows the file name, not the
    // level name "Harbour Crossing", and the dictionary holds it in lower case for searches that
    // ignore case.
    EXPECT_EQ(Label(view->levelButtonPanel()->GetChild(6)), "7: Level7");
    EXPECT_EQ(view->levelButtonsDict()[6].first, "7: level7");
    // The key is "TestOne", but the caption takes the name of the config file behind it.
    EXPECT_EQ(KoLevelSelectDialogView::CreateTestLevelButtonString(1), "Test 1: Test1");
    // Past the end of a list the number stays, without a file name.
    EXPECT_EQ(KoLevelSelectDialogView::CreateShelfLevelButtonString(2), "Shelf 2: ");
    EXPECT_EQ(KoLevelSelectDialogView::CreateMainLevelButtonString(131), "131: ");
}

// Level 10 gives the window 5 to 14. Twelve numbers up to 130 contain "12", and only level 12
// itself has a button, so 11 are created and the picker holds 10 + 11 = 21.
TEST_F(KoLevelSelectViewTest, SearchByNumberCreatesTheMissingButtonsInOrder) {
    auto view = Picker();
    Player().PuzzlesCompleted->SetValue(9);  // level 10: buttons 5..14
    view->PopulateLevelNames("Main");
    view->_levelSearchInputField->SetText("12");
    view->OnLevelSearch("12");
    EXPECT_TRUE(view->searching);
    EXPECT_EQ(Shown(*view), Names("LevelButton", {12, 112, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129}));
    EXPECT_EQ(view->searchCreatedButtons().size(), 11u);
    EXPECT_EQ(view->levelButtons().size(), 21u);
    // The created ones sit after the window, in number order.
    const auto& children = view->levelButtonPanel()->GetChildren();
    // Indexes 0 to 9 are the window's own buttons, whether shown or hidden, so the first created
    // one is at 10.
    EXPECT_EQ(children[10]->GetName(), "LevelButton112");
    EXPECT_EQ(Label(children[10]), "112: Level112");
    EXPECT_EQ(view->levelButtonsScrollRect()->GetVerticalNormalizedPosition(), 14.0f / 9.0f);

    // Clearing destroys exactly what the search made and shows everything again.
    std::vector<std::shared_ptr<VoButton>> created = view->searchCreatedButtons();
    view->ClearSearch();
    EXPECT_FALSE(view->searching);
    EXPECT_EQ(view->_levelSearchInputField->GetText(), "");
    EXPECT_EQ(view->levelButtons().size(), 10u);
    EXPECT_EQ(Shown(*view).size(), 10u);
    EXPECT_EQ(view->Buttons().size(), 16u);
    // The picker's own lists shrink at once, but the panel's children are counted only after a
    // frame, when the destruction has taken effect.
    RunFrames(1, 0.1f);
    for (const auto& button : created) EXPECT_TRUE(button->IsDestroyed());
    EXPECT_EQ(view->levelButtonPanel()->GetChildCount(), 10);
    // The ten window buttons must survive, since the next fill uses them again.
    for (const auto& button : view->levelButtons()) EXPECT_FALSE(button->IsDestroyed());
}

// Text that reads as a number is matched against the digits of the level number, anything else
// against names. "7" finds 22 levels, from 7 and 17 over 70 to 79 up to 127, and "CROSS" finds 7
// and 21.
TEST_F(KoLevelSelectViewTest, SearchByNameOnlyForTextThatIsNotANumber) {
    auto view = Picker();
    Player().PuzzlesCompleted->SetValue(0);
    view->PopulateLevelNames("Main");
    struct Case {
        const char* search;
        std::vector<int> levels;
    };
    const Case cases[] = {
        {"CROSS", {7, 21}},  // names, case ignored
        {"harbour", {7}},
        {"7", {7, 17, 27, 37, 47, 57, 67, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 87, 97, 107, 117, 127}},
        {"nowhere", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        // No clear in between: each search has to drop the previous one's created buttons and
        // hidden state by itself, or leftovers would show up in the next result.
        view->OnLevelSearch(c.search);
        EXPECT_EQ(Shown(*view), Names("LevelButton", c.levels));
    }
    // An empty search shows everything.
    view->OnLevelSearch("");
    EXPECT_EQ(Shown(*view).size(), 10u);
    EXPECT_FALSE(view->searching);
    // A search right after another in the same frame works on the fresh panel.
    view->OnLevelSearch("harbour");
    view->OnLevelSearch("Crossroads");
    // Level 7 from the search before must be hidden again, and 21 lies outside the window 1 to 10,
    // so its button has to be created.
    EXPECT_EQ(Shown(*view), Names("LevelButton", {21}));
}

// The keys count from 1 in config order: "TestOne", "Bonus_Rocks", "Bonus_Ice". "bonus" matches
// the second and third by key with case ignored, and "1" matches only the first by its number.
TEST_F(KoLevelSelectViewTest, TestListSearchesItsKeys) {
    auto view = Picker(2);
    view->PopulateLevelNames("Test");
    view->OnLevelSearch("bonus");
    EXPECT_EQ(Shown(*view), Names("TestLevelButton", {2, 3}));
    view->OnLevelSearch("1");
    EXPECT_EQ(Shown(*view), Names("TestLevelButton", {1}));
}

TEST_F(KoLevelSelectViewTest, SnapMarksTheListAndScrolls) {
    auto view = Picker();
    Player().PuzzlesCompleted->SetValue(39);  // window 35..44
    view->PopulateLevelNames("Main");
    view->SnapToCurrentMainLevel();
    // Level 40 in the window 35 to 44 is four buttons above the end out of nine steps: (44 - 40) /
    // (44 - 35) = 4/9.
    EXPECT_FLOAT_EQ(view->levelButtonsScrollRect()->GetVerticalNormalizedPosition(), 4.0f / 9.0f);
    // The chosen list's filter is white and can't be pressed; the others are beige and can.
    EXPECT_FALSE(view->mainPathFilterButton()->GetInteractable());
    EXPECT_TRUE(view->testFilterButton()->GetInteractable());
    const platform::Color beige{251.0f / 255.0f, 232.0f / 255.0f, 199.0f / 255.0f, 1.0f};
    EXPECT_EQ(view->testFilterButton()->GetSceneObject()->GetComponent<platform::Image>()->GetColor(), beige);
    EXPECT_EQ(view->mainPathFilterButton()->GetSceneObject()->GetComponent<platform::Image>()->GetColor(),
              platform::Color::White());
    // Moves the mark to the shelf filter and frees the main one, so just one list is marked at a
    // time.
    view->SnapToCurrentShelfLevel();
    EXPECT_TRUE(view->mainPathFilterButton()->GetInteractable());
    EXPECT_FALSE(view->shelfFilterButton()->GetInteractable());

    // The window is still 35 to 44 from the earlier fill. Snapping scrolls and marks but doesn't
    // refill the list.
    EXPECT_TRUE(view->DoesButtonExistForLevel(44));
    EXPECT_FALSE(view->DoesButtonExistForLevel(45));
}

// The level is read back from an object's name. The dash in "Level-7" is not taken as a minus
// sign, a name without digits gives no level, and neither does 99999999999, which is above the
// largest int, 2147483647.
TEST_F(KoLevelSelectViewTest, ObjectNamesCarryLevels) {
    struct Case {
        const char* name;
        std::optional<int> level;
    };
    const Case cases[] = {
        {"LevelButton12", 12},    {"ShelfLevelButton3", 3},         {"Level-7", 7},
        {"Header", std::nullopt}, {"Level_Button 3", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KoLevelSelectDialogView::LevelNumberOf(c.name), c.level);
    }
}

// -- map and language pickers ---------------------------------------------------------------

TEST_F(KoDesignToolViewsTest, MapPickerMakesNoButtonsButCreatesNamedOnes) {
    auto root = MakeObject("MapSelect", false);
    auto view = root->AddComponent<KoMapSelectDialogView>(KoTwoButtonDialogView::References{});
    view->_mapButtonPanel = platform::SceneObject::Create("Panel", *root);
    view->_mapButtonTemplate = ButtonTemplate();
    root->SetActive(true);
    // Unlike the language picker, this view makes nothing on waking; a button exists only after
    // CreateMapButton is called.
    EXPECT_TRUE(view->Buttons().empty());
    EXPECT_EQ(view->_mapButtonPanel->GetChildCount(), 0);
    // The number goes into both the object name and the caption, while the map's name appears only
    // in the caption.
    auto button = view->CreateMapButton("Harbour", 2);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetSceneObject()->GetName(), "MapButton2");
    EXPECT_EQ(Label(view->_mapButtonPanel->GetChild(0)), "2: Harbour");
}

TEST_F(KoDesignToolViewsTest, LanguagePickerHasAnOffButtonAndOnePerLanguage) {
    WriteLanguages();
    auto view = LanguagePicker();
    // The off button comes first and carries index -1, so a language's place in the panel is its
    // index plus one: "de" has index 1 and is child 2.
    EXPECT_EQ(ButtonNames(*view), (std::vector<std::string>{"LangButton-1", "LangButton0", "LangButton1"}));
    EXPECT_EQ(Label(view->_languageButtonPanel->GetChild(0)), "Disable Language Override");
    EXPECT_EQ(Label(view->_languageButtonPanel->GetChild(2)), "de");
    // Here the dash does count as a sign, because -1 stands for switching the override off.
    EXPECT_EQ(KoLanguageSelectDialogView::LanguageIndexOf(view->Buttons()[0].get()), -1);
    EXPECT_EQ(KoLanguageSelectDialogView::LanguageIndexOf(view->Buttons()[2].get()), 1);
}

TEST_F(KoDesignToolViewsTest, LanguageButtonsSwitchTheDisplayLanguage) {
    WriteLanguages();
    auto view = LanguagePicker();
    // Built from the same config that the picker read, so the index in a button's name and the
    // manager's language index mean the same language.
    VoLocalizationManager manager(VoLocalizationLanguagesConfig::Instance());
    ASSERT_EQ(manager.CurrentLanguageInfo()->Id(), "en");
    auto state = std::make_shared<KoStateLanguageSelect>(view, &manager);
    VoStateMachine machine("Design tools", state);
    RunFrames(1, 0.1f);
    // Takes the child's place in the panel, not the language index: 0 is off, 1 is "en", 2 is
    // "de". The frames after the click let the state handle it before the manager is asked.
    auto click = [&](int child) {
        platform::PointerEventData data;
        platform::EventSystem::Send(*view->_languageButtonPanel->GetChild(child), platform::PointerEventKind::Click,
                                    data);
        RunFrames(2, 0.1f);
    };
    click(2);  // de
    EXPECT_EQ(manager.CurrentLanguageInfo()->Id(), "de");
    EXPECT_EQ(manager.GetCheatLanguageIndex(false), 1);
    click(1);  // en
    EXPECT_EQ(manager.CurrentLanguageInfo()->Id(), "en");
    // Back to "de" first. Coming from "en", switching the override off would leave the language
    // unchanged and the check would prove nothing.
    click(2);
    click(0);  // override off: the device's language
    EXPECT_EQ(manager.CurrentLanguageInfo()->Id(), "en");
    // The language alone can't tell an override to "en" from no override, so the stored index is
    // checked as well.
    EXPECT_EQ(manager.GetCheatLanguageIndex(false), VoLocalizationManager::CheatLanguageDisabled);
    state->Dispose();
}

}  // namespace
