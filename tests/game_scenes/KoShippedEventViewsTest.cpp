// The shipped timed event as the game shows it without a views bundle: each
// template its file names loads as the fixture of its kind, the start-puzzle
// dialog shows the running event's bar with a picture of each prize level
// still to come, a picture's preview lists that level's prizes, and the
// roll-up's bar plays one fill per level gained, and the map HUD's timer
// shows the event's figure. The "ui" pictures the shipped records name load
// too.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scenes/VoAssetBundleLoader.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/presentation/VoPlayableQueueableAnimator.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigCollectableFriends.h"
#include "game/config/KoConfigCollectableRelics.h"
#include "game/config/KoConfigFriendData.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/config/KoConfigRelicData.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoStartPuzzleDialog.h"
#include "game/meta/KoEventProgressView.h"
#include "game/meta/KoEventTimers.h"
#include "game/meta/KoGameEventUtil.h"
#include "game/scenes/KoDialogFixtures.h"
#include "game/scenes/KoEventFixtures.h"
#include "game/scenes/KoMapFixtures.h"
#include "game/scenes/KoPuzzleSceneFixtures.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/UI.h"
#include "tests/game_dialogs/KoDialogTestSupport.h"

namespace {

using Status = KoGameEventUtil::KoEventStatus;

// Runs the one current event of the shipped config through the views that show it: the
// start-puzzle dialog, the roll-up bar and the map HUD. SetUp installs the shipped piece views on
// top of the dialog test's own set-up and keeps a pointer to the event, from which every expected
// level, prize and template is read. Tests that need a running event call Join first, which writes
// the player's state for it, and only then open the dialog or build the map. Prizes turns the
// reward records into a map that can be compared with what the views show.
class KoShippedEventViewsTest : public KoDialogTest {
protected:
    void SetUp() override {
        KoDialogTest::SetUp();
        KoPuzzleSceneFixtures::InstallShippedPieceViews();
        // The tests below read only this event, so a second current one has to be reported here.
        ASSERT_EQ(Events().CurrentEvents->Count(), 1);
        event = Events().CurrentEvents->Item(0);
        ASSERT_NE(event, nullptr);
    }
    void TearDown() override {
        // Released first, while the bundle loader is still installed and the base fixture still
        // stands.
        machine.reset();
        VoAssetBundleLoader::Install(nullptr);
        KoDialogTest::TearDown();
    }
    static KoConfigGameEvents& Events() { return *KoGameConfig::Instance()->GameEvents->Value(); }
    static KoPlayerData& Player() { return *KoPlayerManager::Data(); }

    // Puts the player into the event with the given progress. A progress of 0 means joined with no
    // level reached yet.
    void Join(int progress) {
        auto state = std::make_shared<KoGameEventUtil::KoEventState>();
        // The state is added first and filled afterwards through the same shared pointer.
        Player().EventState->Add(event->GetItemKey(), state, VoValueSource::UnsavedChanges, true);
        state->Status->SetValue(Status::InProgress);
        state->Progress->SetValue(progress);
    }
    // Opens the start-puzzle dialog for the second level and runs until it takes input.
    KoEventProgressView& OpenStartPuzzle() {
        Player().PuzzlesCompleted->SetValue(1);
        KoOpenerState& opener = StartOpener();
        opener.open = [] { return std::make_shared<KoStateStartPuzzleDialog>(); };
        // Waits at most 60 frames and stops at the first one in which the button takes input, so a
        // dialog that never opens ends in a failed check and not in a hang.
        for (int i = 0; i < 60 && !Interactable("ActionButton"); ++i) Frames(1);
        // EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns a reference.
        EXPECT_TRUE(Interactable("ActionButton"));
        return *VoSceneManager::FindSceneView<KoEventProgressView>();
    }
    // The event's prizes at each of its reward levels.
    std::map<int, std::vector<std::pair<ConsumableType, int>>> Prizes() const {
        // Ordered by level, so begin() is the lowest reward level. Two records of the same level
        // add to one list, in record order.
        std::map<int, std::vector<std::pair<ConsumableType, int>>> prizes;
        for (int i = 0; i < event->RewardLevels->Count(); ++i) {
            const KoConfigGameEvent::KoEventReward* reward = event->RewardLevels->Item(i);
            for (int j = 0; j < reward->Rewards->Count(); ++j)
                prizes[reward->Level->Value()].emplace_back(reward->Rewards->Item(j)->Type(),
                                                            reward->Rewards->Item(j)->Quantity());
        }
        return prizes;
    }

    KoConfigGameEvent* event = nullptr;
};

TEST_F(KoShippedEventViewsTest, EveryTemplateOfTheEventLoadsAsTheFixtureOfItsKind) {
    // Reports a template that cannot be loaded but still returns the value, so the callers check
    // for null themselves. ASSERT is not possible in a lambda that returns something.
    auto root = [](VoTemplateAsset& asset) -> std::shared_ptr<platform::SceneObject> {
        EXPECT_TRUE(asset.CanBeLoaded()) << asset.Guid().value_or("");
        return asset.Value();
    };
    std::shared_ptr<platform::SceneObject> bar = root(*event->ProgressBarTemplate);
    ASSERT_NE(bar, nullptr);
    std::shared_ptr<KoEventProgressAnimator> animator = bar->GetComponent<KoEventProgressAnimator>();
    ASSERT_NE(animator, nullptr);
    // The bar may have more slots than the event has levels, but not fewer; the dialog switches
    // the spare ones off.
    EXPECT_GE(static_cast<int>(animator->ProgressObjects.size()), event->NumEventLevels->Value());
    EXPECT_GE(static_cast<int>(animator->RewardLevelPositions.size()), event->NumEventLevels->Value());
    for (VoTemplateAsset* figure :
         {event->ProgressNPCTemplate.get(), event->RewardNPCTemplate.get(), event->MapTimerNPCTemplate.get()}) {
        // The figures only have to load; no component is asked of them.
        EXPECT_NE(root(*figure), nullptr) << figure->Guid().value_or("");
    }
    ASSERT_GT(event->RewardLevels->Count(), 0);
    for (int i = 0; i < event->RewardLevels->Count(); ++i) {
        KoConfigGameEvent::KoEventReward* reward = event->RewardLevels->Item(i);
        std::shared_ptr<platform::SceneObject> picture = root(*reward->ProgressTemplate);
        ASSERT_NE(picture, nullptr);
        // Of the three templates of a reward level only the progress picture needs a component, as
        // it is the one that holds the prizes and opens the preview.
        EXPECT_NE(picture->GetComponent<KoEventProgressBarRewardView>(), nullptr);
        EXPECT_NE(root(*reward->OpenTemplate), nullptr);
        EXPECT_NE(root(*reward->ClosedTemplate), nullptr);
    }
}

// The bar shows the event's levels at rest, with a picture on each reward
// level above the player's progress holding that level's prizes.
TEST_F(KoShippedEventViewsTest, TheStartPuzzleDialogShowsTheRunningEventsBarWithThePrizesToCome) {
    const auto prizes = Prizes();
    ASSERT_EQ(prizes.size(), 3u);
    const int progress = prizes.begin()->first;  // the first reward level is reached
    Join(progress);
    KoEventProgressView& view = OpenStartPuzzle();

    ASSERT_EQ(view.Bars().size(), 1u);
    EXPECT_EQ(view.Bars()[0].first, event->GetItemKey());
    KoEventProgressAnimator& bar = *view.Bars()[0].second;
    const int levels = event->NumEventLevels->Value();
    // Slots count from 0: with 5 levels, slots 0 to 4 are active and any slot from 5 on is not.
    for (int i = 0; i < static_cast<int>(bar.ProgressObjects.size()); ++i)
        EXPECT_EQ(bar.ProgressObjects[static_cast<std::size_t>(i)]->GetActiveSelf(), i < levels) << "slot " << i;
    // The same template serves the dialog and the roll-up, with a background for each; only the
    // dialog's may be on here.
    EXPECT_TRUE(bar.BackgroundObjectPuzzleStart->GetActiveSelf());
    EXPECT_FALSE(bar.BackgroundObjectRollUp->GetActiveSelf());

    std::map<int, std::vector<std::pair<ConsumableType, int>>> shown;
    for (const auto& [level, picture] : bar.RewardViews()) {
        for (const KoPrizeItem& item : picture->Rewards) shown[level].emplace_back(item.Type, item.Quantity);
        // Levels count from 1 and positions from 0, so the picture of level 3 hangs under position
        // 2.
        EXPECT_EQ(picture->GetSceneObject()->GetParent(),
                  bar.RewardLevelPositions[static_cast<std::size_t>(level - 1)].get());
    }
    auto expected = prizes;
    // The level already reached has no picture any more. Comparing whole maps then catches a
    // missing picture, one too many, and prizes in another order.
    expected.erase(progress);
    EXPECT_EQ(shown, expected);

    // The resting clip is named after the progress, so a progress of 2 rests in "Idle2".
    EXPECT_EQ(bar.GetSceneObject()->GetComponent<VoPlayableQueueableAnimator>()->GetCurrentAnimationName(),
              "Idle" + std::to_string(progress));
    const std::string left = bar.Timer->TimeRemaining->GetText();
    // Only the unit is checked, not the number of days in front of it.
    EXPECT_TRUE(left.ends_with(" days")) << left;
    EXPECT_EQ(bar.Timer->NPCTemplatePosition->GetChildCount(), 1);
}

TEST_F(KoShippedEventViewsTest, TappingAPictureOfTheBarPreviewsItsPrizes) {
    // With a progress of 0 no reward level is reached yet, so every one still has its picture.
    Join(0);
    KoEventProgressView& view = OpenStartPuzzle();
    ASSERT_EQ(view.Bars().size(), 1u);
    const auto& pictures = view.Bars()[0].second->RewardViews();
    // The level with the most prizes.
    const auto& [level, picture] = *pictures.rbegin();
    // The background scale checked at the end is the one for three prizes, so the chosen picture
    // has to hold exactly that many.
    ASSERT_EQ(picture->Rewards.size(), 3u);

    platform::PointerEventData data;
    // The click goes straight to the button's object, without a pointer position or a raycast in
    // this test; the frame after it lets the preview react.
    platform::EventSystem::Send(*picture->RewardPreviewButton->ButtonObject(), platform::PointerEventKind::Click, data);
    Frames(1);

    EXPECT_TRUE(picture->RewardPreviewShowing) << "level " << level;
    std::vector<std::pair<ConsumableType, int>> slots;
    for (const char* name : KoEventFixtures::PrizeViewNames) {
        std::shared_ptr<platform::SceneObject> object =
            picture->GetSceneObject()->Find(std::string(KoEventFixtures::RewardsPanelName) + "/" + name);
        ASSERT_NE(object, nullptr) << name;
        auto slot = object->GetComponent<KoFixtureConsumablePrizeView>();
        ASSERT_NE(slot, nullptr) << name;
        EXPECT_TRUE(slot->Shown) << name;
        ASSERT_TRUE(slot->Image.has_value()) << name;
        // The prize view records the type it drew as Image and the quantity as text. Turned back
        // into a number, the pair has the same form as an entry of Prizes.
        slots.emplace_back(*slot->Image, std::stoi(slot->Text));
    }
    EXPECT_EQ(slots, Prizes().at(level));
    EXPECT_FLOAT_EQ(picture->BackgroundObject->GetLocalScale().x, picture->ThreePrizeBackgroundScaleX);
}

// The roll-up raises the progress by one; a bar asked for more plays each fill in turn.
TEST_F(KoShippedEventViewsTest, TheShippedBarPlaysTheIdleOfTheOldLevelThenOneFillPerLevelGained) {
    // A scene and a parent of the test's own, so the bar plays without a dialog that could start
    // clips on it.
    auto scene = std::make_shared<platform::Scene>("Rollup");
    auto parent = platform::SceneObject::Create("EventProgressContainer", scene.get());
    std::shared_ptr<platform::SceneObject> object = event->ProgressBarTemplate->Instantiate(parent.get());
    ASSERT_NE(object, nullptr);
    auto bar = object->GetComponent<KoEventProgressAnimator>();
    auto clips = object->GetComponent<VoPlayableQueueableAnimator>();
    std::vector<std::string> played;
    // Names are noted when a clip ends, so the list gives the order in which the clips were
    // finished.
    clips->AddAnimationEndedListener(
        [&played](const VoPlayableAnimation& animation, bool) { played.push_back(animation.Name()); });

    // From 2 to 4 is a gain of two levels. A fill is named after the level it starts from: "Fill2"
    // leads from 2 to 3 and "Fill3" from 3 to 4, so there is no "Fill4".
    bar->Play(2, 4);
    // The limit of 120 frames keeps a bar that never comes to rest from hanging the test; the
    // check after the loop reports it.
    for (int i = 0; i < 120 && clips->IsAnimating(); ++i) Frames(1);

    EXPECT_FALSE(clips->IsAnimating());
    EXPECT_EQ(played, (std::vector<std::string>{"Idle2", "Fill2", "Fill3"}));
}

// The map HUD shows a timer with the event's figure while the event runs;
// without the figure the timer is left out.
TEST_F(KoShippedEventViewsTest, TheMapHudShowsTheRunningEventsTimerWithItsFigure) {
    // The player has joined before the map is built, so the HUD finds the event running from its
    // first frame.
    Join(1);
    auto scene = std::make_shared<platform::Scene>("Map1");
    KoMapFixtures::Build(*scene, nullptr);
    std::shared_ptr<platform::SceneObject> hud;
    for (const auto& root : scene->GetRootObjects())
        if (root->GetName() == KoMapFixtures::MainHudRootName) hud = root;
    ASSERT_NE(hud, nullptr);
    // The test switches the HUD root on itself, then gives the timers a few frames to be made.
    hud->SetActive(true);
    Frames(3);

    std::shared_ptr<platform::SceneObject> timers = hud->Find("EventTimers/EventTimersContainer");
    ASSERT_NE(timers, nullptr);
    ASSERT_EQ(timers->GetChildCount(), 1);
    std::shared_ptr<platform::SceneObject> figureAt = timers->GetChild(0)->Find("NpcPosition");
    ASSERT_NE(figureAt, nullptr);
    ASSERT_EQ(figureAt->GetChildCount(), 1);
    // The figure bears the file name of its template without folder and extension, which ties it
    // to this event's record and not just to some figure.
    EXPECT_EQ(figureAt->GetChild(0)->GetName(),
              std::filesystem::path(event->MapTimerNPCTemplate->AssetPath().GetPath()).stem().string());
}

TEST_F(KoShippedEventViewsTest, TheRelicAndFriendPicturesOfTheUiBundleLoad) {
    // Each picture goes with a label for the failure messages. The pointers belong to the config
    // records, which the shared pointers below keep alive.
    std::vector<std::pair<std::string, VoAssetBundleAsset<platform::Texture2D>*>> pictures;
    std::shared_ptr<KoConfigCollectableRelics> relics = KoGameConfig::Instance()->CollectableRelics->Value();
    ASSERT_NE(relics, nullptr);
    pictures.emplace_back("default relic", relics->DefaultImage.get());
    for (int i = 0; i < relics->CollectableRelics->Count(); ++i) {
        std::shared_ptr<KoConfigRelicData> relic = relics->CollectableRelics->Item(i)->Value();
        ASSERT_NE(relic, nullptr);
        pictures.emplace_back("relic " + relic->RelicId->Value().value_or(""), relic->RelicImage.get());
    }
    std::shared_ptr<KoConfigCollectableFriends> friends = KoGameConfig::Instance()->CollectableFriends->Value();
    ASSERT_NE(friends, nullptr);
    for (int i = 0; i < friends->CollectableFriends->Count(); ++i) {
        std::shared_ptr<KoConfigFriendData> pal = friends->CollectableFriends->Item(i)->Value();
        ASSERT_NE(pal, nullptr);
        pictures.emplace_back("friend", pal->FriendImage.get());
    }
    ASSERT_GE(pictures.size(), 3u);
    for (const auto& [what, asset] : pictures) {
        // The bundle is checked before the load, so a record that names another bundle is reported
        // as such and not as a missing picture.
        ASSERT_EQ(asset->AssetPath().AssetBundleName().value_or(""), "ui") << what;
        std::shared_ptr<platform::Texture2D> picture = asset->Value();
        ASSERT_NE(picture, nullptr) << what;
        EXPECT_EQ(picture->GetName(), std::filesystem::path(asset->AssetPath().GetPath()).stem().string()) << what;
    }
}

}  // namespace
