// Loading tips, the local notifications with their unique-id rule, and the
// legacy-text upgrade and display-text reports of the three data assets.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/reflection/VoTypeRegistry.h"
#include "engine/presentation/VoTextKeySuggestion.h"
#include "game/config/KoAdventureData.h"
#include "game/config/KoLoadingTipData.h"
#include "game/config/KoLoadingTipsConfig.h"
#include "game/config/KoLocalNotifications.h"
#include "game/config/KoPowerupData.h"
#include "tests/game_config/KoGemContentTestSupport.h"

namespace {

// Builds small inputs in memory and compares what the config and asset classes make of them with
// exact values and strings. The notification tests share one name table, which serves both as the
// expected field order and as the source of keys for generated JSON. The asset tests fill
// serialised fields directly and run the deserialise hook where legacy text has to move before it
// is read. The report tests register a record type with the type registry first, then read the
// suggested keys out of the records that the assets return.
class KoLoadingTipsAndNotificationsTest : public KoGemContentTest {};

// The order matters: the field walk compares entry i with the i-th declared field, and the JSON
// builder gives id i to entry i. A new notification has to be added here at the same place as in
// its class.
const char* const kNames[] = {"WelcomeOnboardingCampaignD1",
                              "WelcomeOnboardingCampaignD3",
                              "WelcomeOnboardingCampaignD7",
                              "WelcomeOnboardingCampaignD10",
                              "WelcomeOnboardingCampaignD14",
                              "WelcomeOnboardingCampaignD20",
                              "WelcomeOnboardingCampaignD30",
                              "LivesRefilled",
                              "Continue",
                              "StarsToExplore",
                              "DailyLoginBonusD2Reminder",
                              "DailyLoginBonusD7Reminder",
                              "Event1EndReminder24",
                              "Event1EndReminder12",
                              "Event1EndReminder2"};

// The file with the given ids on its first notifications; the others keep none.
std::string Notifications(const std::vector<std::optional<int>>& ids) {
    // Ids are matched to names by position, so the list may hold at most fifteen entries. For {4,
    // 9} the result has D1 with Id 4 and D3 with Id 9, and the other thirteen names are absent
    // from the JSON.
    std::string json = "{";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) json += ",";
        json += std::string("\"") + kNames[i] + "\":{\"IconName\":\"icon\"";
        // An empty optional still writes the notification with its icon, but leaves the Id key
        // out.
        if (ids[i]) json += ",\"Id\":" + std::to_string(*ids[i]);
        json += "}";
    }
    return json + "}";
}

TEST_F(KoLoadingTipsAndNotificationsTest, NotificationsAreFifteenInOrder) {
    KoLocalNotifications file;
    EXPECT_EQ(file.Key(), "LocalNotifications");
    EXPECT_EQ(file.FolderName(), "Config");
    // A fatal assertion, so that a wrong number of children stops the test before the walk below
    // starts indexing kNames.
    ASSERT_EQ(file.Children().size(), std::size(kNames));
    int i = 0;
    for (const VoFieldBase* field = file.DeclaredFields(); field != nullptr; field = field->Next(), ++i) {
        EXPECT_STREQ(field->Key(), kNames[i]);
        // The walk sees fields through their untyped base, so the cast both checks the declared
        // type and gives access to the notification's own members.
        auto* notification = dynamic_cast<VoLocalNotification*>(field->UntypedValue());
        ASSERT_NE(notification, nullptr);
        EXPECT_TRUE(notification->Id->IsUndefined());
        // AutoDismiss reads as true before anything is decoded, while Id and TriggerTime have no
        // value until a file sets them.
        EXPECT_TRUE(notification->AutoDismiss->Value());
        EXPECT_TRUE(notification->TriggerTime->IsUndefined());
    }
    KoLocalNotifications named("Reminders", "Other");
    EXPECT_EQ(named.Key(), "Reminders");
    EXPECT_EQ(named.FolderName(), "Other");
}

TEST_F(KoLoadingTipsAndNotificationsTest, EachNotificationNeedsItsOwnId) {
    struct Case {
        const char* name;
        std::vector<std::optional<int>> ids;
        const char* rule;
    };
    std::vector<std::optional<int>> all;
    for (int id = 1; id <= 15; ++id) all.push_back(id);
    // The duplicate reported is the first one met in field order. In {7, 3, 3, 7} the second 3
    // comes at index 2, before the second 7 at index 3, so 3 is named. A missing id counts as 0:
    // with {5} the other fourteen notifications share 0 and clash. With {4, 9, 4} the repeated 4
    // at index 2 is met before the second missing id at index 4. Hence the valid case has to fill
    // all fifteen.
    const Case cases[] = {
        {"ids 1 to 15", all, ""},
        {"4, 9, 4", {4, 9, 4}, "Each notification must have a unique Id.  Found duplicates of Id=4"},
        {"first repeat wins", {7, 3, 3, 7}, "Each notification must have a unique Id.  Found duplicates of Id=3"},
        {"two without ids", {5}, "Each notification must have a unique Id.  Found duplicates of Id=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for each case keeps ids decoded by an earlier row out of the next one.
        KoLocalNotifications file;
        KoDecode(file, Notifications(c.ids));
        EXPECT_EQ(KoRuleText(file), c.rule);
    }
}

TEST_F(KoLoadingTipsAndNotificationsTest, NotificationFieldsReadTheirRanges) {
    KoLocalNotifications file;
    // The latest time of day is one millisecond short of midnight and has to pass. Scope is given
    // as the number 1, which reads back as PerPlayer.
    KoDecode(file, R"({"LivesRefilled": {"Id": 8, "Title": "Lives!", "Content": "Full again", "TriggerTime": "00:30:00",
        "Scope": 1, "EarliestTimeOfDay": "09:00:00", "LatestTimeOfDay": "23:59:59.9990000",
        "MinTimeBetweenMessages": "04:00:00", "MaxViews": 3, "IconName": "ic_lives", "AutoDismiss": false}})");
    const VoLocalNotification& lives = *file.LivesRefilled;
    EXPECT_EQ(lives.Id->Value(), 8);
    EXPECT_EQ(lives.Title->AsString(), "Lives!");
    EXPECT_EQ(lives.TriggerTime->Value(), TimeSpan::FromMinutes(30));
    EXPECT_EQ(lives.Scope->Value(), SaveDataScope::PerPlayer);
    EXPECT_EQ(lives.MaxViews->Value(), 3);
    EXPECT_FALSE(lives.AutoDismiss->Value());
    file.LivesRefilled->Validate(VoValidationMode::Silent, true);
    EXPECT_TRUE(file.LivesRefilled->IsValid()) << file.LivesRefilled->GetValidationMessage(true);

    // "1.00:00:00" is one whole day, a millisecond more than the value accepted above, and makes
    // the notification invalid.
    KoDecode(file, R"({"LivesRefilled": {"LatestTimeOfDay": "1.00:00:00"}})");
    file.LivesRefilled->Validate(VoValidationMode::Silent, true);
    EXPECT_FALSE(file.LivesRefilled->IsValid());
}

TEST_F(KoLoadingTipsAndNotificationsTest, LoadingTipsListTemplates) {
    KoLoadingTipsConfig tips;
    EXPECT_EQ(tips.Key(), "LoadingTips");
    EXPECT_EQ(tips.FolderName(), "Config");
    // Templates are listed as bare guid strings. Items count from zero, so Item(1) is the second
    // one, "g-tip2".
    KoDecode(tips, R"({"PuzzleLoadingTips": ["g-tip1", "g-tip2"]})");
    ASSERT_EQ(tips.PuzzleLoadingTips->Count(), 2);
    EXPECT_EQ(tips.PuzzleLoadingTips->Item(1)->Guid(), "g-tip2");
}

TEST_F(KoLoadingTipsAndNotificationsTest, LegacyTextsMoveIntoEmptyEnglishTexts) {
    struct Case {
        const char* name;
        std::optional<std::string> legacy;
        std::optional<std::string> english;
        std::optional<std::string> expected;
    };
    // Legacy text moves only when it is not empty and the English text is missing or empty. An
    // existing "New name" therefore survives, and an empty legacy string leaves the English text
    // without a value instead of setting it to "".
    const Case cases[] = {
        {"legacy into empty", "Old name", std::nullopt, "Old name"},
        {"legacy into empty text", "Old name", "", "Old name"},
        {"English kept", "Old name", "New name", "New name"},
        {"no legacy", std::nullopt, std::nullopt, std::nullopt},
        {"empty legacy", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KoAdventureData adventure;
        adventure._adventureName = c.legacy;
        adventure._adventureNameText.SetEnglishText(c.english);
        adventure.OnAfterDeserialize();
        EXPECT_EQ(adventure._adventureNameText.EnglishText(), c.expected);

        KoLoadingTipData tip;
        tip._tipText = c.legacy;
        tip._tip.SetEnglishText(c.english);
        tip.OnAfterDeserialize();
        EXPECT_EQ(tip._tip.EnglishText(), c.expected);

        KoPowerupData powerup;
        powerup._name = c.legacy;
        powerup._nameText.SetEnglishText(c.english);
        powerup._description = c.legacy;
        powerup._descriptionText.SetEnglishText(c.english);
        // One call handles both of the powerup's text pairs, name and description, so both are
        // filled beforehand and checked afterwards.
        powerup.OnAfterDeserialize();
        EXPECT_EQ(powerup._nameText.EnglishText(), c.expected);
        EXPECT_EQ(powerup._descriptionText.EnglishText(), c.expected);
    }
}

TEST_F(KoLoadingTipsAndNotificationsTest, AccessorsGiveTheLocalisedTexts) {
    KoPowerupData powerup;
    powerup._description = "Smashes one piece";
    powerup._purchaseQuantity = 3;
    // Runs the two hooks in the order of a save followed by a load. The description set in the
    // legacy field must then come out of the accessor.
    powerup.OnBeforeSerialize();
    powerup.OnAfterDeserialize();
    EXPECT_EQ(powerup.Description(), "Smashes one piece");
    EXPECT_EQ(powerup.Name(), "");  // no legacy name: stays empty
    EXPECT_EQ(powerup.PurchaseQuantity(), 3);

    KoAdventureData adventure;
    adventure._adventureId = "forest";
    // The English text is set directly here, so the accessor can be read without the deserialise
    // hook. The subtitle is left unset and reads as an empty string.
    adventure._adventureNameText.SetEnglishText("The Forest");
    EXPECT_EQ(adventure.AdventureId(), "forest");
    EXPECT_EQ(adventure.AdventureName(), "The Forest");
    EXPECT_EQ(adventure.AdventureSubTitle(), "");

    KoLoadingTipData tip;
    tip._tipSaveId = "tip_7";
    tip._tipSprite = std::make_shared<platform::Sprite>("Lantern");
    tip._tip.SetEnglishText("Tap twice");
    EXPECT_EQ(tip.TipSaveId(), "tip_7");
    EXPECT_EQ(tip.TipSprite()->GetName(), "Lantern");
    EXPECT_EQ(tip.TipText(), "Tap twice");
    EXPECT_EQ(tip.ExtraTimesTipCanAppear(), 0);
}

// Stands in for the translation tooling's info type, found by its name.
class VoDisplayTextInfo : public IVoDisplayTextInfo {
public:
    // The parameter types and their order must match the Constructor list in the registration
    // below.
    VoDisplayTextInfo(IVoDisplayText* text, std::shared_ptr<IVoTextKeySuggestion> suggestion,
                      VoLocalizedAssetObject* owner)
        : Text(text), Suggestion(std::move(suggestion)), Owner(owner) {}
    // Text and Owner are plain pointers into the asset and do not keep it alive, so a record must
    // not be used after its asset is gone. The suggestion is shared.
    IVoDisplayText* Text;
    std::shared_ptr<IVoTextKeySuggestion> Suggestion;
    VoLocalizedAssetObject* Owner;
};

// The key the tooling would read once it gives the asset its prefix.
std::string KeyUnder(const std::shared_ptr<IVoDisplayTextInfo>& info, const std::string& parentPrefix) {
    // The bracketed results tell apart a record of another type or a null one, a suggestion of
    // another class, and a suggestion that yields no key. A mismatch thus shows up in the compared
    // string instead of as a null access.
    auto* record = dynamic_cast<VoDisplayTextInfo*>(info.get());
    if (record == nullptr) return "(none)";
    auto* composed = dynamic_cast<VoTextKeySuggestion*>(record->Suggestion.get());
    if (composed == nullptr) return "(not composed)";
    composed->SetParentPrefix(parentPrefix);
    composed->SetItemKey("Item");
    return composed->GetSuggestion().value_or("(null)");
}

TEST_F(KoLoadingTipsAndNotificationsTest, DisplayTextReportsCarryTheirKeySuggestions) {
    // The static initialiser runs the registration once per process, even if the test is repeated,
    // and does so before the first report is requested.
    static const bool registered = [] {
        VoTypeList types(VoModuleNames::EditorEngine, "Quorvalen.Engine.Editor");
        types.Add<VoDisplayTextInfo, void>()
            .Constructor<IVoDisplayText*, std::shared_ptr<IVoTextKeySuggestion>, VoLocalizedAssetObject*>()
            .Implements<IVoDisplayTextInfo>();
        return true;
    }();
    (void)registered;

    KoAdventureData adventure;
    VoDisplayTextInfoList infos = adventure.GetDisplayTextInfo();
    ASSERT_EQ(infos.size(), 2u);
    // Compares addresses: the report has to point at the asset's own text member, not at a copy. A
    // record of another type makes the reference cast throw, which fails the test.
    EXPECT_EQ(dynamic_cast<VoDisplayTextInfo&>(*infos[0]).Text, &adventure._adventureNameText);
    EXPECT_EQ(dynamic_cast<VoDisplayTextInfo&>(*infos[1]).Owner, &adventure);
    // The adventure puts its own word before the parent prefix, whose space becomes a dot, and the
    // item key does not appear.
    EXPECT_EQ(KeyUnder(infos[0], "Forest Trail"), "AdventureName.Forest.Trail");
    EXPECT_EQ(KeyUnder(infos[1], "Forest Trail"), "AdventureSubtitle.Forest.Trail");

    KoLoadingTipData tip;
    infos = tip.GetDisplayTextInfo();
    ASSERT_EQ(infos.size(), 1u);
    // The tip's key is the parent prefix alone.
    EXPECT_EQ(KeyUnder(infos[0], "Tips.Lantern"), "Tips.Lantern");

    KoPowerupData powerup;
    infos = powerup.GetDisplayTextInfo();
    ASSERT_EQ(infos.size(), 2u);
    // The powerup does the reverse of the adventure: "Shop" is left out and the item key is
    // appended.
    EXPECT_EQ(KeyUnder(infos[0], "Shop"), "PowerUpName.Item");
    EXPECT_EQ(KeyUnder(infos[1], "Shop"), "PowerUpDesc.Item");
    EXPECT_EQ(dynamic_cast<VoDisplayTextInfo&>(*infos[1]).Text, &powerup._descriptionText);
}

TEST(VoTextKeySuggestionTest, ComposesPrefixesIndexAndItemKey) {
    VoTextKeySuggestion key;
    key.SetTypePrefix("Shop");
    key.SetParentPrefix("Item Panel");
    key.SetPrefix("Title");
    key.SetIndex(2);
    key.SetItemKey("Label");
    // The parts join in a fixed order of type, parent, own prefix, index and item key, with the
    // index in square brackets and the space in "Item Panel" turned into a dot.
    EXPECT_EQ(key.GetSuggestion(), "Shop.Item.Panel.Title.[2].Label");
    EXPECT_TRUE(key.HasFullKeySuggestion());
    key.SetIncludeParentPrefix(false);
    // NotIndexed removes the whole "[2]" part, so no empty segment or double dot remains.
    key.SetIndex(VoTextKeySuggestion::NotIndexed);
    EXPECT_EQ(key.GetSuggestion(), "Shop.Title.Label");
    // A dot is added only where the prefix does not end in one already, so conforming twice gives
    // the same text.
    EXPECT_EQ(VoTextKeySuggestion::ConformPrefix("Dialog"), "Dialog.");
    EXPECT_EQ(VoTextKeySuggestion::ConformPrefix("Dialog."), "Dialog.");
    EXPECT_EQ(VoTextKeySuggestion::ConformKeyName("Main Menu Title"), "Main.Menu.Title");

    VoTextKeySuggestion open;
    open.SetPrefix("Title");
    // A prefix without an item key is not yet a full key.
    EXPECT_FALSE(open.HasFullKeySuggestion());
}

}  // namespace
