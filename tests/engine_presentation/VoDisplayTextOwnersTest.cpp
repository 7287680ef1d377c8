/*
 * Tests the components and objects that own a display text: how a text field finds and writes its
 * label, what the scene-saving and editor hooks do to it, and what owners report to translation
 * tooling. The fixture writes two small tables, makes a manager with German current and registers
 * it globally, so a key such as Shop.Title resolves to "Laden" until a test switches to English.
 * Most field tests build an inactive object first and activate it later, because waking is what
 * triggers the first write. The reporting test works through the type registry, where it registers
 * its own info type halfway through.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PresentationFrameSupport.h"
#include "PresentationTestSupport.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "engine/core/scenes/VoSceneView.h"
#include "engine/core/scenes/VoUIText.h"
#include "engine/presentation/VoDisplayTextContainer.h"
#include "engine/presentation/VoLocalizationManager.h"
#include "engine/presentation/VoLocalizedSceneView.h"
#include "engine/presentation/VoLocalizedSerializableObject.h"
#include "engine/presentation/VoTextField.h"
#include "engine/presentation/VoTextKeySuggestion.h"
#include "platform/engine/TextMesh.h"
#include "platform/engine/UI.h"

namespace {

using platform::SceneObject;
using Source = VoDisplayTextFieldSource;
using Text = std::optional<std::string>;

// Builds one entry of the languages list: ("de", 15, "de-DE") gives {"LangaugeCode": "de",
// "Language": 15, "LanguageId": "de-DE"}. The arguments go in unescaped, so they must not contain
// quotes.
std::string Language(const std::string& code, int language, const std::string& id) {
    return R"({"LangaugeCode": ")" + code + R"(", "Language": )" + std::to_string(language) + R"(, "LanguageId": ")" +
           id + R"("})";
}

// English and German tables, German current; the manager is registered as
// the tables display texts resolve through.
class DisplayTextOwnersTest : public PresentationFrameTest {
protected:
    void SetUp() override {
        PresentationFrameTest::SetUp();
        // Comes before the manager because it sets the device language and clears the static
        // caches, and the table files need its folder.
        folders = std::make_unique<PresentationFolders>("German");
        folders->Packaged("Config/DisplayText_en-US.voconfig",
                          R"({"Text": {"Shop.Title": "Shop", "Menu.Play": "Play"}})");
        folders->Packaged("Config/DisplayText_de-DE.voconfig",
                          R"({"Text": {"Shop.Title": "Laden", "Menu.Play": "Spielen"}})");
        auto languages = std::make_shared<VoLocalizationLanguagesConfig>();
        // The languages are decoded straight from this string and handed to the manager, so no
        // languages file has to be packaged. The tables do come from the files written above.
        languages->DecodeJson(
            R"({"Languages": [)" + Language("en", 10, "en-US") + "," + Language("de", 15, "de-DE") + "]}",
            VoValueSource::AppBundle);
        manager = std::make_shared<VoLocalizationManager>(languages);
        IVoLocalization::Register(manager);
    }
    // Undoes SetUp backwards: first nothing can resolve through the manager any more, then the
    // manager goes, and last the folder and caches it reads from.
    void TearDown() override {
        IVoLocalization::Register(nullptr);
        manager.reset();
        folders.reset();
        PresentationFrameTest::TearDown();
    }

    // Changes the manager's language only; labels already written keep their text until their
    // field is refreshed.
    void SpeakEnglish() { manager->SetCurrentLanguageInfo(manager->DefaultLanguageInfo()); }

    // An inactive object with a rich-text label showing "old" and a text
    // field on it; activating it wakes the field.
    std::shared_ptr<VoTextField> LabelledField(std::shared_ptr<SceneObject>& object,
                                               std::optional<VoDisplayText> displayText, Source source) {
        // The object is handed out through the reference parameter because the caller has to
        // activate it and read its label. Text and source are set while it is inactive, so the
        // field already has both when it wakes.
        object = SceneObject::Create("Label", scene.get());
        object->SetActive(false);
        object->AddComponent<VoUIText>()->SetText("old");
        auto field = object->AddComponent<VoTextField>();
        field->SetDisplayText(std::move(displayText));
        field->SetSource(source);
        return field;
    }

    // Held by pointer so that SetUp and TearDown decide when the folder guard starts and ends,
    // rather than the fixture's construction.
    std::unique_ptr<PresentationFolders> folders;
    std::shared_ptr<VoLocalizationManager> manager;
};

// -- VoTextField -------------------------------------------------------------

struct WakeCase {
    // Becomes the last part of the test name, so it must be unique among the cases and hold only
    // letters, digits or underscores.
    const char* name;
    Source source;
    bool withDisplayText;
    // The label's text after waking, where "old" means that the field left it alone.
    std::string shown;
};

class TextFieldWakeTest : public DisplayTextOwnersTest, public ::testing::WithParamInterface<WakeCase> {};

// A localized field writes on waking even when it has no display text: it then clears the label to
// "" instead of keeping "old". The other two sources keep "old" although a text with a valid key
// is present.
TEST_P(TextFieldWakeTest, OnlyALocalizedFieldIsWrittenWhenItWakes) {
    const WakeCase& c = GetParam();
    std::shared_ptr<SceneObject> object;
    std::optional<VoDisplayText> text;
    if (c.withDisplayText) text.emplace("Shop", "Shop.Title", "tf-0000000000000001");
    auto field = LabelledField(object, text, c.source);
    // Checked before activation: being initialized depends on having a display text, not on having
    // woken or on the source.
    EXPECT_EQ(field->Initialized(), c.withDisplayText);
    object->SetActive(true);
    EXPECT_EQ(object->GetComponent<VoUIText>()->GetText(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Sources, TextFieldWakeTest,
                         ::testing::Values(WakeCase{"Localize", Source::Localize, true, "Laden"},
                                           WakeCase{"LocalizeWithoutText", Source::Localize, false, ""},
                                           WakeCase{"Dynamic", Source::Dynamic, true, "old"},
                                           WakeCase{"IgnoreNotUserFacing", Source::IgnoreNotUserFacing, true, "old"}),
                         [](const ::testing::TestParamInfo<WakeCase>& info) { return std::string(info.param.name); });

TEST_F(DisplayTextOwnersTest, AViewsActivationWritesTheTextOnceAndALanguageChangeWaitsForARefresh) {
    // The view gathers its children when its object first wakes.
    auto root = SceneObject::Create("Menu", scene.get());
    root->SetActive(false);
    root->AddComponent<VoSceneView>();
    auto label = SceneObject::Create("Play", *root);
    label->SetActive(false);
    label->AddComponent<platform::Text>()->SetText("old");
    auto field = label->AddComponent<VoTextField>();
    field->SetDisplayText(VoDisplayText("Play", "Menu.Play"));
    root->SetActive(true);
    root->GetComponent<VoSceneView>()->Activate();
    EXPECT_EQ(label->GetComponent<platform::Text>()->GetText(), "Spielen");

    // The switch alone leaves the German text in place, since the field does not follow language
    // changes by itself; "Play" appears only after the explicit refresh.
    SpeakEnglish();
    EXPECT_EQ(label->GetComponent<platform::Text>()->GetText(), "Spielen");
    field->RefreshTextField();
    EXPECT_EQ(label->GetComponent<platform::Text>()->GetText(), "Play");
}

TEST_F(DisplayTextOwnersTest, TheTextComponentIsFoundSetOrMissing) {
    // The rich-text label comes before the UI text on the same object.
    auto both = SceneObject::Create("Both", scene.get());
    // Added before the rich-text label on purpose: the label still wins, so the choice goes by
    // type and not by the order of the components.
    auto uiText = both->AddComponent<platform::Text>();
    auto label = both->AddComponent<VoUIText>();
    auto field = both->AddComponent<VoTextField>();
    field->SetTextField("one");
    EXPECT_EQ(label->GetText(), "one");
    EXPECT_EQ(uiText->GetText(), "");
    EXPECT_EQ(field->TextComponent(), label);

    // A destroyed label is looked for again; the UI text takes over.
    platform::DestroyImmediate(label.get());
    field->SetTextField("two");
    EXPECT_EQ(uiText->GetText(), "two");
    EXPECT_EQ(field->GetDisplayText(), "two");

    // A text mesh is written but reports no shown text.
    auto world = SceneObject::Create("World", scene.get());
    auto mesh = world->AddComponent<platform::TextMesh>();
    auto meshField = world->AddComponent<VoTextField>();
    // The mesh is assigned explicitly here, whereas the fields above find their component on their
    // own object.
    meshField->SetTextComponent(mesh);
    meshField->SetDisplayText(VoDisplayText("Shop", "Shop.Title"));
    meshField->RefreshTextField();
    EXPECT_EQ(mesh->GetText(), "Laden");
    EXPECT_EQ(meshField->GetDisplayText(), std::nullopt);

    // Without any text component nothing happens.
    auto bare = SceneObject::Create("Bare", scene.get());
    auto bareField = bare->AddComponent<VoTextField>();
    // With nothing to write to, the text is dropped: it is not kept in the field, as the empty
    // result below shows.
    bareField->SetTextField("lost");
    EXPECT_EQ(bareField->TextComponent(), nullptr);
    EXPECT_EQ(bareField->GetDisplayText(), std::nullopt);
}

TEST_F(DisplayTextOwnersTest, SceneSavingHooksStoreALocalizedFieldEmpty) {
    std::shared_ptr<SceneObject> object;
    auto field = LabelledField(object, VoDisplayText("Shop", "Shop.Title"), Source::Localize);
    object->SetActive(true);
    // The sub-mesh child must be removed by the hook before saving, while the plain Icon child has
    // to stay. That is why one child is expected afterwards and it is compared with `icon`.
    SceneObject::Create("SubMesh", *object)->AddComponent<VoUITextSubMesh>();
    auto icon = SceneObject::Create("Icon", *object);

    field->EditorOnly_OnBeforeSceneSave();
    EXPECT_EQ(object->GetComponent<VoUIText>()->GetText(), "");
    ASSERT_EQ(object->GetChildCount(), 1);
    EXPECT_EQ(object->GetChild(0), icon);
    field->EditorOnly_OnAfterSceneSave();
    // The hook after saving puts back the English text, "Shop", although German is current and
    // waking had shown "Laden".
    EXPECT_EQ(object->GetComponent<VoUIText>()->GetText(), "Shop");

    // A dynamic field is saved as it is.
    field->SetSource(Source::Dynamic);
    // A dynamic text is content set at run time, so the hook must not empty it as it does a
    // localized one.
    field->SetTextField("42");
    field->EditorOnly_OnBeforeSceneSave();
    EXPECT_EQ(object->GetComponent<VoUIText>()->GetText(), "42");
}

TEST_F(DisplayTextOwnersTest, EditorInitializationAndMismatchFollowTheComponentsText) {
    std::shared_ptr<SceneObject> object;
    auto field = LabelledField(object, std::nullopt, Source::Dynamic);
    object->SetActive(true);
    // The field has no display text yet, so even without force one is made from the label's
    // current "old".
    field->EditorOnly_TryInitialize(false);
    ASSERT_TRUE(field->Initialized());
    EXPECT_EQ(field->DisplayText()->EnglishText(), "old");

    field->SetTextField("new");
    // Now a display text exists, so without force it keeps "old" although the label shows "new".
    // The later call with true is what overwrites it.
    field->EditorOnly_TryInitialize(false);
    EXPECT_EQ(field->DisplayText()->EnglishText(), "old");
    // German is current: the component shows no English text to compare.
    EXPECT_EQ(field->EditorOnly_GetEnglishTextFromField(), std::nullopt);
    // No comparable English text counts as no mismatch, so a German label is not reported for
    // differing from "old".
    EXPECT_FALSE(field->EditorOnly_IsMismatch());

    SpeakEnglish();
    EXPECT_EQ(field->EditorOnly_GetEnglishTextFromField(), "new");
    EXPECT_TRUE(field->EditorOnly_IsMismatch());
    // Forcing takes the label's "new" as the English text, after which both sides agree and the
    // mismatch ends.
    field->EditorOnly_TryInitialize(true);
    EXPECT_EQ(field->DisplayText()->EnglishText(), "new");
    EXPECT_FALSE(field->EditorOnly_IsMismatch());
}

// -- the other owners -----------------------------------------------------------

class CaptionView : public VoLocalizedSceneView {
public:
    // Returns a list with one entry for the caption. That entry is null as long as no info type is
    // registered, so callers have to check the entry and not just the list's size.
    VoDisplayTextInfoList GetDisplayTextInfo() override {
        auto suggestion = std::make_shared<VoTextKeySuggestion>();
        suggestion->SetItemKey("Caption");
        return {CreateDisplayTextInfo(caption, suggestion)};
    }
    VoDisplayText caption{"Caption"};
};

class Step : public VoLocalizedSerializableObject {
public:
    // The index is that of this object within its parent's list and ends up in the suggested key:
    // index 3 gives "[3]" before "Body".
    VoDisplayTextInfoList GetDisplayTextInfo(platform::EngineObject* parent, int index) override {
        auto suggestion = std::make_shared<VoTextKeySuggestion>();
        suggestion->SetIndex(index);
        suggestion->SetItemKey("Body");
        return {CreateDisplayTextInfo(body, suggestion, parent)};
    }
    VoDisplayText body{"Hello"};
};

// Stands in for the translation tooling's info type, found by its name.
class VoDisplayTextInfo : public IVoDisplayTextInfo {
public:
    // The three constructors differ in the type of the owner and must match the signatures
    // registered in the test below, since the reports are created through the registry.
    VoDisplayTextInfo(IVoDisplayText* text, std::shared_ptr<IVoTextKeySuggestion> suggestion, VoTextChoices* owner)
        : Text(text), Suggestion(std::move(suggestion)), Owner(owner) {}
    VoDisplayTextInfo(IVoDisplayText* text, std::shared_ptr<IVoTextKeySuggestion> suggestion,
                      VoLocalizedSceneView* owner)
        : Text(text), Suggestion(std::move(suggestion)), Owner(owner) {}
    VoDisplayTextInfo(IVoDisplayText* text, std::shared_ptr<IVoTextKeySuggestion> suggestion,
                      platform::EngineObject* parent, VoLocalizedSerializableObject* owner)
        : Text(text), Suggestion(std::move(suggestion)), Owner(owner), Parent(parent) {}
    IVoDisplayText* Text;
    std::shared_ptr<IVoTextKeySuggestion> Suggestion;
    // An untyped address, stored after the pointer was converted to the owner's base type. With
    // several bases that address can differ from the object's own, so the checks cast to the same
    // base before comparing.
    const void* Owner;
    platform::EngineObject* Parent = nullptr;
};

TEST_F(DisplayTextOwnersTest, OwnersReportTheirTextsToTheToolingOnly) {
    auto object = SceneObject::Create("Owner", scene.get());
    auto container = object->AddComponent<VoDisplayTextContainer>();
    container->DisplayText().SetTextKey("Shop.Title");
    EXPECT_EQ(container->Text(), "Laden");
    EXPECT_EQ(container->LocalizationFlags(), VoLocalizationFlags::Localize);
    container->SetLocalizationFlags(VoLocalizationFlags::IgnoreNotUserFacing);
    EXPECT_EQ(container->LocalizationFlags(), VoLocalizationFlags::IgnoreNotUserFacing);
    auto view = object->AddComponent<CaptionView>();
    Step step;

    // Without the tooling the reports are empty.
    if (VoTypeRegistry::Instance().FindModule(VoModuleNames::EditorEngine) == nullptr) {
        // The list itself still has its entry and only the record in it is null; an empty list
        // would make at() throw.
        EXPECT_EQ(container->GetDisplayTextInfo().at(0), nullptr);
        EXPECT_EQ(view->GetDisplayTextInfo().at(0), nullptr);
        EXPECT_EQ(step.GetDisplayTextInfo(object.get(), 0).at(0), nullptr);
    }
    // A static local runs its initializer once per process, so repeating the test does not
    // register the type a second time.
    static const bool registered = [] {
        VoTypeList types(VoModuleNames::EditorEngine, "Quorvalen.Engine.Editor");
        types.Add<VoDisplayTextInfo, void>()
            .Constructor<IVoDisplayText*, std::shared_ptr<IVoTextKeySuggestion>, VoTextChoices*>()
            .Constructor<IVoDisplayText*, std::shared_ptr<IVoTextKeySuggestion>, VoLocalizedSceneView*>()
            .Constructor<IVoDisplayText*, std::shared_ptr<IVoTextKeySuggestion>, platform::EngineObject*,
                         VoLocalizedSerializableObject*>()
            .Implements<IVoDisplayTextInfo>();
        return true;
    }();
    (void)registered;

    // The cast to a reference throws if the record has another type, and the dereference needs a
    // non-null record, so each use follows a null check.
    auto info = [](const std::shared_ptr<IVoDisplayTextInfo>& record) -> VoDisplayTextInfo& {
        return dynamic_cast<VoDisplayTextInfo&>(*record);
    };
    VoDisplayTextInfoList reports = container->GetDisplayTextInfo();
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_NE(reports[0], nullptr);
    EXPECT_EQ(info(reports[0]).Text, &container->DisplayText());
    EXPECT_EQ(info(reports[0]).Owner, static_cast<VoTextChoices*>(container.get()));
    auto* suggestion = dynamic_cast<VoTextKeySuggestion*>(info(reports[0]).Suggestion.get());
    ASSERT_NE(suggestion, nullptr);
    // The container adds no item key of its own, unlike the view and the step, which name
    // "Caption" and "Body".
    EXPECT_EQ(suggestion->ItemKey(), "");

    reports = view->GetDisplayTextInfo();
    ASSERT_NE(reports.at(0), nullptr);
    EXPECT_EQ(info(reports[0]).Text, &view->caption);
    EXPECT_EQ(info(reports[0]).Owner, static_cast<VoLocalizedSceneView*>(view.get()));

    reports = step.GetDisplayTextInfo(object.get(), 3);
    ASSERT_NE(reports.at(0), nullptr);
    EXPECT_EQ(info(reports[0]).Owner, static_cast<VoLocalizedSerializableObject*>(&step));
    EXPECT_EQ(info(reports[0]).Parent, object.get());
    auto* composed = dynamic_cast<VoTextKeySuggestion*>(info(reports[0]).Suggestion.get());
    ASSERT_NE(composed, nullptr);
    // The prefix is set from outside after the report was made. The parts are then joined by dots:
    // "Conversation", "[3]" and "Body" become "Conversation.[3].Body".
    composed->SetTypePrefix("Conversation");
    EXPECT_EQ(composed->GetSuggestion(), "Conversation.[3].Body");
}

// Absent and empty texts are separate inputs here, so all three members are optional strings.
struct UpgradeCase {
    Text english;
    Text legacy;
    Text upgraded;
};

// GoogleTest finds this function by argument lookup and uses it to describe a case. An absent text
// prints as "(null)", which keeps it apart from an empty one.
void PrintTo(const UpgradeCase& c, std::ostream* out) {
    *out << c.english.value_or("(null)") << " + " << c.legacy.value_or("(null)");
}

class UpgradeForWWLTest : public ::testing::TestWithParam<UpgradeCase> {};

// The legacy text is taken when the English one is absent or empty, so "" + "Old" gives "Old"
// while "New" + "Old" stays "New". The key is never touched.
TEST_P(UpgradeForWWLTest, ALegacyTextFillsOnlyAnEmptyEnglishText) {
    const UpgradeCase& c = GetParam();
    VoDisplayText text(c.english, "Key");
    VoLocalizedSerializableObject::UpgradeForWWL(text, c.legacy);
    EXPECT_EQ(text.EnglishText(), c.upgraded);
    EXPECT_EQ(text.TextKey(), "Key");
}

// The last two cases pin down that nothing is invented when both texts are missing: empty stays
// empty and absent stays absent.
INSTANTIATE_TEST_SUITE_P(Cases, UpgradeForWWLTest,
                         ::testing::Values(UpgradeCase{std::nullopt, "Old", "Old"}, UpgradeCase{"", "Old", "Old"},
                                           UpgradeCase{"New", "Old", "New"}, UpgradeCase{"", "", ""},
                                           UpgradeCase{std::nullopt, std::nullopt, std::nullopt}));

}  // namespace
