/*
 * Builds a small packaged content set on disk, with a lookup table, main config, bundle manifest
 * and one bundle file, so that event code loads its views through the asset system while the
 * objects it gets are test doubles. KoEventFixture writes that content in SetUp and registers a
 * loader that turns the bundle's text payloads into object factories. Those factories run without
 * a fixture pointer, so they share state with the test through the static world(). Tests steer the
 * code by rewriting the events file with Events, moving now and seeding player records with
 * SetState, then read the traces and fields the doubles kept.
 */
#pragma once
// The timed events' test world: the map fixture's player record with a main
// config that names an events file the tests rewrite, a clock the tests set,
// a views bundle whose templates build timers, characters, bars and reward
// pictures with recording doubles, and the doubles of buttons, prize views
// and animators.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/VoAssetBundleHooks.h"
#include "engine/assets/VoAssetBundleManager.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "game/backend/KoPlayerDataServices.h"
#include "game/meta/KoEventProgressView.h"
#include "game/meta/KoEventTimers.h"
#include "game/meta/KoGameEventUtil.h"
#include "game/meta/KoMetaServices.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/UI.h"
#include "tests/game_meta/KoMetaTestSupport.h"

// A button on its own object.
class RecordingButton final : public platform::Component, public IKoButton {
public:
    void SetInputManager(const VoStateRef& state) override { inputManager = state; }
    platform::SceneObject* ButtonObject() const override { return GetSceneObject(); }
    bool Interactable() const override { return interactable; }
    void SetInteractable(bool value) override { interactable = value; }
    VoStateRef inputManager;
    bool interactable = true;
};

// Holds shared ownership of registered buttons in call order. Registering the same button twice
// leaves two entries, and one deregistration erases both.
class RecordingButtonRegistry final : public IKoButtonRegistry {
public:
    void RegisterButton(const std::shared_ptr<IKoButton>& button) override { buttons.push_back(button); }
    void DeregisterButton(const std::shared_ptr<IKoButton>& button) override {
        std::erase(buttons, button);
        // An empty reference replaces the state the button was given, so a test can tell a
        // detached button from one still bound. This also happens for a button that was not in the
        // list.
        button->SetInputManager(VoStateRef());
    }
    std::vector<std::shared_ptr<IKoButton>> buttons;
};

// Writes what is asked of it into a shared trace under its name.
class RecordingInOut final : public IKoInOutAnimator {
public:
    // The trace is kept by reference and must outlive the animator. Several animators can write to
    // one vector, which then shows the order of calls across them, such as "Panel.In" followed by
    // "Panel.Out".
    RecordingInOut(std::string name, std::vector<std::string>& trace) : _name(std::move(name)), _trace(trace) {}
    VoYieldRef<> StartTransitionIn() override {
        _trace.push_back(_name + ".In");
        return VoYield::ContinueImmediately();
    }
    VoYieldRef<> StartTransitionOut() override {
        _trace.push_back(_name + ".Out");
        return VoYield::ContinueImmediately();
    }
    void SetToInBeginning() override { _trace.push_back(_name + ".SetToInBeginning"); }
    void SetToOutBeginning() override { _trace.push_back(_name + ".SetToOutBeginning"); }
    // Accepted without a trace entry, so expected traces list just the transitions and the two
    // SetTo calls.
    void SetSkipEngineFramesOnStart(int) override {}

private:
    std::string _name;
    std::vector<std::string>& _trace;
};

class RecordingPrizeView final : public IKoConsumablePrizeView {
public:
    bool ImageSet() const override { return image.has_value(); }
    void SetImage(ConsumableType type) override { image = type; }
    void SetText(const std::string& value) override { text = value; }
    // Clears the picture and the text but leaves shown as it was; visibility changes through
    // SetShown alone.
    void Reset() override {
        image.reset();
        text.clear();
    }
    void SetShown(bool value) override { shown = value; }
    std::optional<ConsumableType> image;
    std::string text;
    bool shown = true;
};

class RecordingQueueAnimator final : public IKoQueueableAnimator {
public:
    std::optional<KoPlayableAnimation> AddAnimation(const std::string& name,
                                                    const std::shared_ptr<platform::EngineObject>&) override {
        added.push_back(name);
        // The handle's number is the count after the push: the first animation gets 1, the second
        // 2. Adding a name again yields a new number rather than the earlier one.
        return KoPlayableAnimation{name, static_cast<int32_t>(added.size())};
    }
    VoYieldInstruction* StartAnimation(const KoPlayableAnimation& animation, float, bool applyFirstFrame) override {
        // The suffix records applyFirstFrame: a clip named "A" is traced as "A.Start" when it is
        // true and "A.StartLate" when false. The float argument is not recorded.
        trace.push_back(animation.Name + (applyFirstFrame ? ".Start" : ".StartLate"));
        return VoYield::ContinueImmediately();
    }
    void QueueAnimation(const KoPlayableAnimation& animation) override { trace.push_back(animation.Name + ".Queue"); }
    std::vector<std::string> added;
    std::vector<std::string> trace;
};

// What the templates of the views bundle build, kept for the test to read.
struct KoEventTemplateWorld {
    // Clips of each bar made: Idle for levels 0..9, Fill for these levels.
    std::vector<int> fillLevels = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Shared by the panel animators of all rewards built in a test, so entries from different
    // rewards are interleaved in call order under the one name "Panel".
    std::vector<std::string> panelTrace;
};

// Base for event tests. SetUp leaves events enabled with an empty event list, so a test adds what
// it needs through Events and SetState.
class KoEventFixture : public KoMetaFixture {
protected:
    void SetUp() override {
        KoMetaFixture::SetUp();
        // The static outlives a single test, so it is put back to defaults here. Assigning in
        // place keeps the object at the same address, which the animators' references to
        // panelTrace depend on.
        world() = KoEventTemplateWorld();
        platform::AssetBundle::Reset();
        VoAssetBundleManager::Instance().ResetForTests();
        VoAssetBundleHooks::ConnectToStartup();
        RegisterTemplates();
        // Ids map to asset paths, and a "views:" prefix names the bundle that holds the asset.
        // "g-ghost" has an entry here but no matching asset in the bundle written below, which
        // gives tests an id that is known yet cannot be loaded.
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({"LookupTable": {
            "g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig",
            "g-events": "Assets/StreamingAssets/Config/GameEvents.voconfig",
            "g-bar": "views:Assets/Views/Events/Bar.template",
            "g-npc": "views:Assets/Views/Events/Npc.template",
            "g-reward": "views:Assets/Views/Events/Reward.template",
            "g-ghost": "views:Assets/Views/Events/Ghost.template"},
            "ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"}})");
        folders.Packaged("Config/PelloraConfig.voconfig", R"({"MainPathMaxLevel": 40, "GameEvents": "g-events"})");
        folders.Packaged("BuildArtifacts/AssetBundleManifest.voconfig",
                         R"({"Build": 7, "Platform": "Android", "AllBundles": {"views": {"Id": "views"}}})");
        // The manifest names the bundle and this puts its file in the persistent data folder, so
        // no download is needed. The last string of each asset is the payload that the loader in
        // RegisterTemplates compares to choose a factory.
        platform::BundleFile::Write(
            (std::filesystem::path(platform::Application::GetPersistentDataPath()) / "AssetBundles" / "views.uab")
                .string(),
            {"views",
             {},
             {},
             {{"Assets/Views/Events/Bar.template", "Template", "Bar"},
              {"Assets/Views/Events/Npc.template", "Template", "Npc"},
              {"Assets/Views/Events/Reward.template", "Template", "Reward"}}});
        // The lambda reads the member at each call, so assigning now in the middle of a test moves
        // the clock without installing it again.
        KoPlayerDataServices::SetClock([this] { return now; });
        // Writes the first version of the file that "g-events" points to.
        Events(R"("EventsEnabled": true)", {});
    }
    void TearDown() override {
        VoAssetBundleManager::Instance().ResetForTests();
        platform::AssetBundle::Reset();
        KoMetaFixture::TearDown();
    }

    static KoEventTemplateWorld& world() {
        static KoEventTemplateWorld instance;
        return instance;
    }

    // A 10-level Event1 running 2024-05-01 00:00 to 2024-05-08 00:00 with the given members.
    static std::string Event(const std::string& id, const std::string& extra = "") {
        // The extra text is a fragment of JSON members without a leading comma, since one is
        // inserted when the text is not empty.
        return R"({"Id": ")" + id + R"(", "Type": "Event1", "StartTimeUTC": "2024-05-01T00:00:00Z",
            "EndTimeUTC": "2024-05-08T00:00:00Z", "NumEventLevels": 10, "ProgressBarTemplate": "g-bar",
            "ProgressNPCTemplate": "g-npc", "MapTimerNPCTemplate": "g-npc")" +
               (extra.empty() ? "" : ", " + extra) + "}";
    }
    // Rewrites the events file and drops the loaded copy.
    void Events(const std::string& switches, const std::vector<std::string>& events) {
        std::string list;
        for (const std::string& event : events) list += (list.empty() ? "" : ",") + event;
        // The switches are JSON members without braces and must not be empty, because a comma
        // follows them. With "EventsEnabled": true and no events the file reads {"EventsEnabled":
        // true, "CurrentEvents": []}.
        folders.Packaged("Config/GameEvents.voconfig", "{" + switches + R"(, "CurrentEvents": [)" + list + "]}");
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    }

    using Status = KoGameEventUtil::KoEventStatus;
    // Null when the player has no record for the id; SetState and StatusOf both rely on this.
    KoGameEventUtil::KoEventState* State(const std::string& id) { return Player().EventState->GetValue(id, nullptr); }
    // Creates the record on first use and overwrites it afterwards. Leaving out progress sets it
    // back to 0, so pass the current value when changing the status alone.
    void SetState(const std::string& id, Status status, int progress = 0) {
        if (!State(id)) {
            Player().EventState->Add(id, std::make_shared<KoGameEventUtil::KoEventState>(),
                                     VoValueSource::UnsavedChanges, true);
        }
        State(id)->Status->SetValue(status);
        State(id)->Progress->SetValue(progress);
    }
    // Gives the enum name as text, or "absent" without a record, so a missing record fails a
    // comparison readably instead of dereferencing null.
    std::string StatusOf(const std::string& id) {
        auto* state = State(id);
        return state ? std::string(VoEnumNameOf(state->Status->Value())) : "absent";
    }
    // Counts matching lines, not occurrences: a line containing the text twice adds one.
    int LogCount(const std::string& text) const {
        int count = 0;
        for (const std::string& line : log->Texts()) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // Two days into the window that Event writes, with five days left until its end on 8 May.
    DateTime now = DateTime(2024, 5, 3, DateTimeKind::Utc);

private:
    static void RegisterTemplates() {
        platform::AssetBundle::RegisterAssetType("Template", [](const std::string& bytes) {
            if (bytes == "Npc") {
                return platform::MakeTemplate([] { return platform::SceneObject::Create("Npc"); });
            }
            if (bytes == "Reward") return platform::MakeTemplate(MakeReward);
            // Any payload other than "Npc" and "Reward" builds a bar.
            return platform::MakeTemplate(MakeBar);
        });
    }
    static std::shared_ptr<platform::SceneObject> MakeBar() {
        auto root = platform::SceneObject::Create("Bar");
        auto timerObject = platform::SceneObject::Create("Timer", *root);
        auto timer = timerObject->AddComponent<KoEventTimerView>();
        timer->TimeRemaining = timerObject->AddComponent<platform::Text>();
        timer->NPCTemplatePosition = platform::SceneObject::Create("NpcAt", *timerObject);
        auto bar = root->AddComponent<KoEventProgressAnimator>();
        bar->Timer = timer;
        for (int level = 0; level < 10; ++level) {
            bar->AnimationInfos.push_back({KoEventProgressAnimator::AnimationType::Idle, level, nullptr});
        }
        // Read when the bar is built, so a test must change fillLevels before then. Removing 3,
        // for example, gives a bar that has an Idle entry for level 3 but no Fill entry.
        for (int level : world().fillLevels) {
            bar->AnimationInfos.push_back({KoEventProgressAnimator::AnimationType::Fill, level, nullptr});
        }
        // Reward positions are named from 1 and slots from 0: index 0 makes "RewardAt1" and
        // "Slot0".
        for (int i = 0; i < 10; ++i) {
            bar->RewardLevelPositions.push_back(
                platform::SceneObject::Create("RewardAt" + std::to_string(i + 1), *root));
            bar->ProgressObjects.push_back(platform::SceneObject::Create("Slot" + std::to_string(i), *root));
        }
        bar->BackgroundObjectPuzzleStart = platform::SceneObject::Create("StartBackground", *root);
        bar->BackgroundObjectRollUp = platform::SceneObject::Create("RollUpBackground", *root);
        bar->BackgroundSizePerLevel = 40;
        bar->BackgroundPaddingSize = 20;
        bar->BackgroundObjectPuzzleStart->AddComponent<platform::RectTransform>();
        // Each bar gets its own animator, so its trace covers that bar alone, unlike the shared
        // panelTrace.
        bar->Animator = std::make_shared<RecordingQueueAnimator>();
        return root;
    }
    static std::shared_ptr<platform::SceneObject> MakeReward() {
        auto root = platform::SceneObject::Create("Reward");
        auto view = root->AddComponent<KoEventProgressBarRewardView>();
        view->RewardPreviewButton = platform::SceneObject::Create("Preview", *root)->AddComponent<RecordingButton>();
        view->RewardsPanelAnimator = std::make_shared<RecordingInOut>("Panel", world().panelTrace);
        // Iterates over the addresses of the three members so that each receives a separate double
        // and keeps its own picture and text.
        for (auto* slot : {&view->PrizeView1, &view->PrizeView2, &view->PrizeView3}) {
            *slot = std::make_shared<RecordingPrizeView>();
        }
        view->BackgroundObject = platform::SceneObject::Create("PanelBackground", *root);
        // Three different scales let a test tell from the background's width how many prizes the
        // view laid out.
        view->OnePrizeBackgroundScaleX = 1.0f;
        view->TwoPrizeBackgroundScaleX = 1.5f;
        view->ThreePrizeBackgroundScaleX = 2.0f;
        return root;
    }
};
