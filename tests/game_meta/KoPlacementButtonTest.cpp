// The map's placement buttons: who sees a button and when, its validation,
// and the HUD updater that creates, refreshes, counts taps on and removes
// the buttons of the placement-buttons file.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/values/VoJson.h"
#include "game/backend/KoPlayerDataServices.h"
#include "game/config/KoGameConfig.h"
#include "game/meta/KoPlacementButton.h"
#include "game/meta/KoPlacementButtonTimersUpdater.h"
#include "platform/engine/UI.h"
#include "tests/game_meta/KoEventTestSupport.h"

namespace {

// Adds a clock the test can move and a placement-buttons file it can rewrite midway.
class KoPlacementButtonTest : public KoMetaFixture {
protected:
    void SetUp() override {
        KoMetaFixture::SetUp();
        // The lambda reads the member `now` on each call, so assigning to `now` moves time for all
        // code under test. It replaces the base fixture's clock, and the base teardown removes it
        // while the fixture still exists.
        KoPlayerDataServices::SetClock([this] { return now; });
        // Overwrites the base fixture's table with one that knows "g-pb", the reference through
        // which the main config below reaches the placement-buttons file.
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({"LookupTable": {
            "g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig",
            "g-pb": "Assets/StreamingAssets/Config/PlacementButtons.voconfig"},
            "ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"}})");
        folders.Packaged("Config/PelloraConfig.voconfig", R"({"MainPathMaxLevel": 40, "PlacementButtons": "g-pb"})");
        // Starts with an empty list; the call also drops loaded copies, so the two files written
        // above are the ones read next.
        Buttons({});
    }

    // A record running 2024-05-01 to 2024-05-08 with the given extra members.
    static std::string Record(const std::string& id, const std::string& extra = "") {
        // Extra members come after the default ones. A test can thus repeat a key such as
        // "_endTimeUtc" to change the window, relying on the later value winning.
        return R"({"PlacementId": ")" + id +
               R"(", "_startTimeUtc": "2024-05-01T00:00:00Z", "_endTimeUtc": "2024-05-08T00:00:00Z")" +
               (extra.empty() ? "" : ", " + extra) + "}";
    }
    // A parse error fails the test but still returns a record, left undecoded, so callers can
    // dereference the result without a null check.
    static std::shared_ptr<KoPlacementButton> Decoded(const std::string& json) {
        auto record = std::make_shared<KoPlacementButton>();
        VoJsonParseResult parsed = VoJson::Parse(json);
        EXPECT_NE(parsed.Value, nullptr) << parsed.Error;
        if (parsed.Value) record->Decode(*parsed.Value, VoValueSource::Downloaded);
        return record;
    }
    // Rewrites the placement-buttons file and drops the loaded copy.
    void Buttons(const std::vector<std::string>& records) {
        std::string list;
        for (const std::string& record : records) list += (list.empty() ? "" : ",") + record;
        folders.Packaged("Config/PlacementButtons.voconfig", R"({"CurrentPlacementButtons": [)" + list + "]}");
        // Loaded assets and parsed JSON nodes are cached separately, and both must go; a copy left
        // in either could hide the text just written.
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    }
    VoDictionary<VoInt>& Taps() { return *Player().PlacementButtonTaps; }
    // Gives -1 for an id with no entry, which tells "never counted" apart from a count that was
    // set back to 0.
    int TapsOf(const std::string& id) { return Taps().ContainsKey(id) ? Taps().Item(id).Value() : -1; }
    // Changes the value in place when the id has an entry and adds one only when it has none, so a
    // test may call it repeatedly for one id.
    void SetTaps(const std::string& id, int count) {
        if (Taps().ContainsKey(id)) {
            Taps().Item(id).SetValue(count);
        } else {
            Taps().Add(id, std::make_shared<VoInt>(count), VoValueSource::UnsavedChanges, true);
        }
    }

    // Midnight on 3 May lies inside the default window of Record, with exactly five days left.
    DateTime now = DateTime(2024, 5, 3, DateTimeKind::Utc);
};

// Each row pairs extra record members with a player set-up, a time and the expected answer, so a
// new rule needs only new rows.
TEST_F(KoPlacementButtonTest, IsActiveTable) {
    struct Case {
        const char* name;
        std::string extra;
        // Runs after the player reset, so it describes the whole difference from a fresh player.
        std::function<void()> player;
        DateTime at;
        bool active;
    };
    const DateTime start(2024, 5, 1, DateTimeKind::Utc);
    const DateTime end(2024, 5, 8, DateTimeKind::Utc);
    const DateTime mid(2024, 5, 3, DateTimeKind::Utc);
    auto none = [] {};
    // Returns a function instead of setting the level at once, because the value must be written
    // when the row runs, after the reset.
    auto puzzles = [this](int n) { return [this, n] { Player().PuzzlesCompleted->SetValue(n); }; };
    auto spent = [this](int count, float amount) {
        return [this, count, amount] {
            Player().IapPurchaseCount->SetValue(count);
            Player().IapPurchaseAmount->SetValue(amount);
        };
    };
    // The limits differ in how they treat equality. The window includes both its start and its
    // end. A minimum level of 5 needs 5 puzzles done, and a maximum of 5 still admits 5 but not 6.
    // Three taps of 3 keep the button and the fourth hides it, whereas the dollar limit must be
    // exceeded: 10.0 fails against 10 and 10.01 passes. Limits of 0, a negative minimum level and
    // an empty product id count as not set.
    const Case cases[] = {
        {"plain, inside the window", "", none, mid, true},
        {"at the start", "", none, start, true},
        {"a tick before the start", "", none, start - TimeSpan(1), false},
        {"at the end", "", none, end, true},
        {"a second after the end", "", none, end + TimeSpan(0, 0, 1), false},
        {"product not bought", R"("_productId": "starter")", none, mid, true},
        {"product bought", R"("_productId": "starter")",
         [this] { Player().PurchasedOneTimeIAPs->SetCompleted("starter"); }, mid, false},
        {"empty product id", R"("_productId": "")", none, mid, true},
        {"min level 0 ignored", R"("_minPuzzleLevel": 0)", puzzles(0), mid, true},
        {"min level -3 ignored", R"("_minPuzzleLevel": -3)", puzzles(0), mid, true},
        {"min level 5, 4 done", R"("_minPuzzleLevel": 5)", puzzles(4), mid, false},
        {"min level 5, 5 done", R"("_minPuzzleLevel": 5)", puzzles(5), mid, true},
        {"max level 5, 6 done", R"("_maxPuzzleLevel": 5)", puzzles(6), mid, false},
        {"max level 5, 5 done", R"("_maxPuzzleLevel": 5)", puzzles(5), mid, true},
        {"max level 0 ignored", R"("_maxPuzzleLevel": 0)", puzzles(9), mid, true},
        {"task not complete", R"("_requiredTaskId": "bridge")",
         [this] { Player().UpdateTaskState("bridge", "Active"); }, mid, false},
        {"task never seen", R"("_requiredTaskId": "bridge")", none, mid, false},
        {"task complete", R"("_requiredTaskId": "bridge")", [this] { Player().UpdateTaskState("bridge", "Complete"); },
         mid, true},
        {"3 taps of 3", R"("_numTaps": 3)", [this] { SetTaps("a", 3); }, mid, true},
        {"4 taps of 3", R"("_numTaps": 3)", [this] { SetTaps("a", 4); }, mid, false},
        {"tap limit 0 ignored", R"("_numTaps": 0)", [this] { SetTaps("a", 40); }, mid, true},
        {"spender over 10: 10.0", R"("_spenderType": "Spender", "_dollarsSpent": 10)", spent(2, 10.0f), mid, false},
        {"spender over 10: 10.01", R"("_spenderType": "Spender", "_dollarsSpent": 10)", spent(2, 10.01f), mid, true},
        {"spender, any amount, none", R"("_spenderType": "Spender")", spent(0, 0.0f), mid, false},
        {"spender, any amount, one", R"("_spenderType": "Spender")", spent(1, 0.99f), mid, true},
        {"spender, amount 0 ignored", R"("_spenderType": "Spender", "_dollarsSpent": 0)", spent(1, 0.5f), mid, true},
        {"non-spender without purchases", R"("_spenderType": "NonSpender")", spent(0, 0.0f), mid, true},
        {"non-spender with a purchase", R"("_spenderType": "NonSpender")", spent(1, 1.0f), mid, false},
        {"both", R"("_spenderType": "Both")", spent(3, 30.0f), mid, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, a purchase, task state or tap count from one row would carry over and
        // decide the next.
        VoPlayerManager::Instance().ResetForTests();
        c.player();
        now = c.at;
        // The id is "a" in every row because the tap rows store their counts under that id.
        EXPECT_EQ(Decoded(Record("a", c.extra))->IsActive(), c.active);
    }
}

// Shows that IsActive also writes: asked after the window's end, it sets the tap count of its own
// id to 0.
TEST_F(KoPlacementButtonTest, AWindowThatEndedClearsItsTaps) {
    auto record = Decoded(Record("a", R"("_numTaps": 3)"));
    SetTaps("a", 4);
    SetTaps("b", 2);
    // This is the exact end, which still belongs to the window, so the answer below comes from 4
    // taps against a limit of 3 and the count is kept.
    now = DateTime(2024, 5, 8, DateTimeKind::Utc);
    EXPECT_FALSE(record->IsActive());  // over the limit
    EXPECT_EQ(TapsOf("a"), 4);
    // One second more puts the clock past the end, and the next query does the clearing.
    now = now + TimeSpan(0, 0, 1);
    EXPECT_FALSE(record->IsActive());
    // The entry stays with value 0; had it been removed, TapsOf would give -1.
    EXPECT_EQ(TapsOf("a"), 0);
    EXPECT_EQ(TapsOf("b"), 2);
    // A later window of the same id starts afresh.
    auto next = Decoded(R"({"PlacementId": "a", "_startTimeUtc": "2024-06-01T00:00:00Z",
                           "_endTimeUtc": "2024-06-08T00:00:00Z", "_numTaps": 3})");
    now = DateTime(2024, 6, 2, DateTimeKind::Utc);
    // The old count of 4 would have kept this window hidden from its first day, as the limit is
    // again 3.
    EXPECT_TRUE(next->IsActive());
}

TEST_F(KoPlacementButtonTest, Validation) {
    struct Case {
        const char* name;
        std::string json;
        // No value means the record is valid; otherwise this is the exact text expected.
        std::optional<std::string> message;
    };
    // Equal minimum and maximum levels are accepted, as they still admit one level. A maximum
    // alone is accepted too, so a missing minimum is not compared as a larger number.
    const Case cases[] = {
        {"fine", Record("a", R"("_minPuzzleLevel": 2, "_maxPuzzleLevel": 2)"), std::nullopt},
        {"start after end",
         R"({"PlacementId": "a", "_startTimeUtc": "2024-05-09T00:00:00Z", "_endTimeUtc": "2024-05-08T00:00:00Z"})",
         "Start time is after end time."},
        {"max below min", Record("a", R"("_minPuzzleLevel": 5, "_maxPuzzleLevel": 4)"),
         "_minPuzzleLevel is greater than _maxPuzzleLevel"},
        {"only a max", Record("a", R"("_maxPuzzleLevel": 4)"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decoded(c.json)->DoCustomValidation(), c.message);
    }
}

// Builds the HUD updater with templates, containers and recording doubles in place, but leaves it
// asleep until a test has written its records and calls Wake.
class KoPlacementUpdaterTest : public KoPlacementButtonTest {
protected:
    void SetUp() override {
        KoPlacementButtonTest::SetUp();
        texts = MakeObject("Texts")->AddComponent<KoEventTimerTextChoices>();
        // The first format is used when days remain; the second pads hours, minutes and seconds to
        // two digits, so ten hours read "10:00:00".
        texts->MultipleDays = VoDisplayText(std::string("{0} days"));
        texts->LessThanADay = VoDisplayText(std::string("{0:D2}:{1:D2}:{2:D2}"));
        // Created inactive so that the updater does not start before the fields below are filled,
        // and so a test can still change one of them.
        auto object = MakeObject("TopHud", false);
        updater = object->AddComponent<KoPlacementButtonTimersUpdater>();
        updater->LeftDynamicButtonContainer = platform::SceneObject::Create("Left", *object);
        updater->RightDynamicButtonContainer = platform::SceneObject::Create("Right", *object);
        updater->LeftButtonTemplate = Template("LeftButton");
        updater->RightButtonTemplate = Template("RightButton");
        updater->TextChoices = texts;
        updater->MainHud = hud;
        updater->SetController(dialog->Ref());
        hudObject = object;
    }
    static std::shared_ptr<platform::SceneObject> Template(const std::string& name) {
        // The builder captures the name by value, so it does not depend on the caller's string
        // when it runs.
        return platform::MakeTemplate([name] {
            auto root = platform::SceneObject::Create(name);
            auto timer = root->AddComponent<KoEventTimerView>();
            timer->TimeRemaining = root->AddComponent<platform::Text>();
            // The button sits on a child object, separate from the timer's root; Children reads
            // the record id from that child's name.
            timer->Button = platform::SceneObject::Create("Button", *root)->AddComponent<RecordingButton>();
            return root;
        });
    }
    void Wake() { hudObject->SetActive(true); }
    // Lists a container's children in sibling order, using the button object's name where there is
    // one, as the updater names it after the placement id. Children without a timer or button
    // appear under their own name.
    std::vector<std::string> Children(const std::shared_ptr<platform::SceneObject>& container) {
        std::vector<std::string> names;
        for (const auto& child : container->GetChildren()) {
            auto timer = child->GetComponent<KoEventTimerView>();
            names.push_back(timer && timer->Button ? timer->Button->ButtonObject()->GetName() : child->GetName());
        }
        return names;
    }
    // Null means the id has no button at present. Fetch the pointer again after running frames,
    // since a pass of the updater may remove the button behind it.
    IKoButton* ButtonOf(const std::string& id) {
        for (const auto& [key, timer] : updater->ShownButtons()) {
            if (key == id) return timer->Button.get();
        }
        return nullptr;
    }

    std::shared_ptr<KoEventTimerTextChoices> texts;
    std::shared_ptr<RecordingButtonRegistry> hud = std::make_shared<RecordingButtonRegistry>();
    std::shared_ptr<RecordingDialogState> dialog = std::make_shared<RecordingDialogState>("Main Map");
    std::shared_ptr<KoPlacementButtonTimersUpdater> updater;
    std::shared_ptr<platform::SceneObject> hudObject;
};

TEST_F(KoPlacementUpdaterTest, ButtonsFollowTheirRecordsOnTheirEdge) {
    // Four records, three of them active on 3 May: "newer" has its end moved to 10:00 that day,
    // and "later" does not start until the 4th.
    Buttons({Record("older"), Record("newer", R"("_endTimeUtc": "2024-05-03T10:00:00Z")"),
             Record("left", R"("Location": "MapScreenLeft")"),
             Record("later", R"("_startTimeUtc": "2024-05-04T00:00:00Z")")});
    Wake();
    EXPECT_TRUE(updater->ShownButtons().empty());  // the loop's first pass is in the next update
    RunFrames(1, 0.1f);
    ASSERT_EQ(updater->ShownButtons().size(), 3u);
    // Created in set order, each in front of those before it.
    EXPECT_EQ(Children(updater->RightDynamicButtonContainer), (std::vector<std::string>{"newer", "older"}));
    EXPECT_EQ(Children(updater->LeftDynamicButtonContainer), (std::vector<std::string>{"left"}));
    EXPECT_EQ(hud->buttons.size(), 3u);
    auto* older = static_cast<RecordingButton*>(ButtonOf("older"));
    // The button's input manager must be the dialog given to SetController in the set-up.
    EXPECT_EQ(older->inputManager.Get(), dialog.get());
    // ShownButtons keeps the order of creation, unlike the containers, so index 0 is "older": 3
    // May to 8 May is 5 days. Index 1 is "newer", with ten hours left.
    EXPECT_EQ(updater->ShownButtons()[0].second->TimeRemaining->GetText(), "5 days");
    EXPECT_EQ(updater->ShownButtons()[1].second->TimeRemaining->GetText(), "10:00:00");

    // The text keeps current; the window of "newer" ends, "later" begins.
    now = DateTime(2024, 5, 4, DateTimeKind::Utc);
    // Six frames of 0.1 seconds make 0.6 seconds, enough for the updater's loop to come round
    // again.
    RunFrames(6, 0.1f);
    // The clock stands exactly on the start of "later", which counts as inside its window, so the
    // button appears at once and in front.
    EXPECT_EQ(Children(updater->RightDynamicButtonContainer), (std::vector<std::string>{"later", "older"}));
    EXPECT_EQ(updater->ShownButtons()[0].second->TimeRemaining->GetText(), "4 days");
    // Still three, because "newer" was taken out of the registry when "later" was added; a
    // leftover would make it four.
    EXPECT_EQ(hud->buttons.size(), 3u);
    EXPECT_EQ(ButtonOf("newer"), nullptr);

    // A record dropped from the file leaves its button in place.
    Buttons({Record("later")});
    // Only records found in the file are refreshed, so "older" is neither updated nor removed once
    // its record is gone.
    RunFrames(6, 0.1f);
    EXPECT_EQ(Children(updater->RightDynamicButtonContainer), (std::vector<std::string>{"later", "older"}));
}

TEST_F(KoPlacementUpdaterTest, TapsCountAndTheFourthOfThreeHidesTheButton) {
    Buttons({Record("promo", R"("_numTaps": 3)")});
    Wake();
    RunFrames(1, 0.1f);
    // The button is present before each of the four taps. Counts 1 to 3 are within the limit and
    // it survives the pass that follows; at 4 the pass removes it.
    for (int tap = 1; tap <= 4; ++tap) {
        SCOPED_TRACE(tap);
        IKoButton* button = ButtonOf("promo");
        ASSERT_NE(button, nullptr);
        // This call is the tap: besides answering, it raises the count stored for the button's id,
        // so it must run once per tap.
        EXPECT_TRUE(updater->IsPlacementButton(button));
        EXPECT_EQ(TapsOf("promo"), tap);
        RunFrames(6, 0.1f);
        EXPECT_EQ(ButtonOf("promo") != nullptr, tap < 4);
    }
    EXPECT_TRUE(hud->buttons.empty());
    // Accepts a container that is already empty as well as one whose child is marked destroyed but
    // still listed.
    EXPECT_TRUE(updater->RightDynamicButtonContainer->GetChildren().empty() ||
                updater->RightDynamicButtonContainer->GetChildren()[0]->IsDestroyed());

    // Other buttons are not placement buttons and count nothing.
    auto stranger = MakeObject("promo2")->AddComponent<RecordingButton>();
    EXPECT_FALSE(updater->IsPlacementButton(stranger.get()));
    EXPECT_FALSE(updater->IsPlacementButton(nullptr));
    // The value -1 shows that no entry was created for the unknown button, not even one of 0.
    EXPECT_EQ(TapsOf("promo2"), -1);
}

TEST_F(KoPlacementUpdaterTest, NoFileNoButtonsAndMissingPartsAreAsserted) {
    folders.Packaged("Config/PelloraConfig.voconfig", R"({"MainPathMaxLevel": 40})");
    // The set-up may have left the earlier config loaded, with its reference to the buttons file,
    // so both caches are dropped by hand; Buttons is not called here.
    VoAssetDatabase::UnloadAllAssets();
    VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    // Taken away before Wake, so the updater meets the gap when it starts.
    updater->TextChoices = nullptr;
    Wake();
    RunFrames(3, 0.1f);
    EXPECT_TRUE(updater->ShownButtons().empty());
    // One message in all after three frames, and the check below makes sure it names the missing
    // part.
    EXPECT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("TextChoices"), std::string::npos);
}

TEST_F(KoPlacementUpdaterTest, AFileOfAnotherTypeShowsNoButtonsAndTheLoopGoesOn) {
    // The reference names the game config itself, loaded as another type.
    folders.Packaged("Config/PelloraConfig.voconfig", R"({"MainPathMaxLevel": 40, "PlacementButtons": "g-main"})");
    // Called after the main config is rewritten, because it also drops the loaded copies and so
    // makes the changed reference take effect.
    Buttons({Record("promo")});
    Wake();
    RunFrames(3, 0.1f);
    EXPECT_TRUE(updater->ShownButtons().empty());
    // The loop goes on: once the reference names the file, its buttons show.
    KoGameConfig::Instance()->PlacementButtons->SetGuid(std::string("g-pb"));
    RunFrames(6, 0.1f);
    EXPECT_EQ(updater->ShownButtons().size(), 1u);
}

}  // namespace
