// Rewarded video over the advertising SDK stand-in: initialisation from the
// game config and the player's segment, availability per placement, the
// grants of gold and consumables with their analytics, game time and sound
// while an ad plays, and the showing state's outcomes on a state machine
// (reward dialog, straight back, error dialog, closed without a reward,
// bad data).

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/states/VoStateMachine.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoRewardedVideoManager.h"
#include "game/backend/KoStateShowingRewardedVideo.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/puzzle/KoPuzzleController.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "platform/ads/RewardedVideoAds.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Time.h"
#include "platform/native/NativeLayer.h"
#include "tests/game_backend/BackendTestWorld.h"
#include "tests/game_backend/KoPlayerTestSupport.h"

namespace {

using Manager = KoRewardedVideoManager;
using Reward = Manager::Reward;

// The switch and the app key let the manager set up by SetUp initialise; the first test expects
// this same key to arrive at the SDK. The second test swaps this text for one with the switch off.
constexpr const char* VideoConfig = R"({"MaxLives": 5, "MinutesToNextLife": 30,
    "AdMediationAndroidAppKey": "ad-key-1", "EnableRewardedVideoAndroid": true,
    "ContinueLevels": [{}, {}, {}]})";

// Records what it was resumed with; pushes the video state when asked.
class OpenerState final : public VoState {
public:
    OpenerState() : VoState("Opener") {}
    VoYieldInstruction* DoStart(const std::string&, const std::any&) override { return VoYield::ContinueImmediately(); }
    // Keeps what the state above handed back when it popped. An empty value is recorded too, so
    // the tests can tell "came back with nothing" from "has not come back yet".
    VoYieldInstruction* DoResume(const std::string&, const std::any& data) override {
        resumed.push_back(data);
        return VoYield::ContinueImmediately();
    }
    std::vector<std::any> resumed;
};

// A dialog that records its data and closes when told.
class FakeDialog final : public VoState {
public:
    // Starts a loop that polls the close flag, so a test that sets the flag must run frames before
    // the dialog leaves the machine.
    explicit FakeDialog(std::string name) : VoState(name) {}
    VoYieldInstruction* DoStart(const std::string&, const std::any& data) override {
        received = data;
        StartLoop(VoUpdateLoop([this]() -> VoYieldInstruction* {
                      if (close) return VoStateYield::PopState();
                      return VoYield::Continue();
                  }),
                  "Close");
        return VoYield::ContinueImmediately();
    }
    // Stays empty unless the state is started with data; the reward dialog test reads the granted
    // reward from here.
    std::any received;
    bool close = false;
};

class KoRewardedVideoTest : public KoPlayerRecordFixture {
protected:
    // The order matters: the config is replaced and its caches dropped, the SDK is reset and the
    // player's level count set, all before the first call for the manager. That call comes last
    // because the manager reads the config and builds the player's segment when it initialises.
    void SetUp() override {
        EnsureBackendTestWorld();
        KoPlayerRecordFixture::SetUp();
        folders.Packaged("Config/PelloraConfig.voconfig", VideoConfig);
        ReloadConfig();
        sdk().Reset();
        sdk().SetAvailable(true);
        native::NativeLayer::Instance().Reset();
        platform::Time::SetTimeScale(1.0f);
        VoSoundManager::Instance()->MuteMaster(false);
        // Captures the fixture and keeps both the texts and the dialog, so a test can check the
        // wording and close the dialog by hand. TearDown removes the factory before the fixture
        // goes away.
        KoFlowStates::SetErrorDialogFactory([this](const std::string& title, const std::string& message) {
            errorTexts = {title, message};
            errorDialog = std::make_shared<FakeDialog>("Error Dialog");
            return errorDialog;
        });
        KoStateShowingRewardedVideo::SetVideoRewardDialogFactory([this] {
            rewardDialog = std::make_shared<FakeDialog>("Video Reward Dialog");
            return rewardDialog;
        });
        ASSERT_NE(KoPlayerManager::Data(), nullptr);
        // Comes back as the segment's level in the first test, so it has to be set before the
        // manager exists.
        KoPlayerManager::Data()->PuzzlesCompleted->SetValue(12);
        manager = Manager::Instance();
    }
    // Takes the machine down first, so no state runs while the rest is dismantled. The controller
    // loses its bare pointer to the logic before it leaves the globals, since the fixture owns the
    // logic and frees it later.
    void TearDown() override {
        machine.reset();
        if (controller) {
            controller->Logic = nullptr;
            controller->RemoveFromGlobals();
        }
        // Asks for the live manager instead of using the fixture's pointer, because the test with
        // the switched-off config destroys the first manager and makes another. Destroying the
        // live one lets the next SetUp initialise from its own config.
        if (auto live = Manager::LiveInstance()) platform::DestroyImmediate(live->GetSceneObject());
        KoStateShowingRewardedVideo::SetVideoRewardDialogFactory(nullptr);
        KoFlowStates::SetErrorDialogFactory(nullptr);
        platform::Time::SetTimeScale(1.0f);
        native::NativeLayer::Instance().Reset();
        KoPlayerRecordFixture::TearDown();
    }

    // Drops the loaded assets and the parsed JSON together. A test that rewrites the config after
    // the manager has read it would otherwise risk being served the earlier content.
    static void ReloadConfig() {
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    }
    static ads::RewardedVideoAds& sdk() { return ads::RewardedVideoAds::Instance(); }

    // With the default step, four frames make one second of game time at time scale 1. While an ad
    // holds the scale at 0, frames still run but game time does not move.
    static void Frames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) platform::FrameDriver::RunFrame(dt);
    }

    // The opener on a machine, then the video state pushed over it.
    void Show(std::any data) {
        // A new opener for each call starts with an empty resume list, which BackWithToken and
        // BackWithNothing depend on: they accept exactly one resume.
        opener = std::make_shared<OpenerState>();
        // The new machine is built before the assignment destroys the old one. Tests that show
        // several videos in a loop reset the machine first, so that the previous states are gone
        // before the next round.
        machine = std::make_unique<VoStateMachine>("Video_Test_Machine", opener);
        Frames(1);
        video = std::make_shared<KoStateShowingRewardedVideo>();
        // The loop holds its own copy of the data. The flag is set before the push is yielded, so
        // when the loop runs again it stops instead of pushing a second video.
        opener->StartLoop(VoUpdateLoop([this, data, pushed = false]() mutable -> VoYieldInstruction* {
                              if (pushed) return VoYield::Stop();
                              pushed = true;
                              return VoStateYield::PushState(video, data);
                          }),
                          "Push");
        Frames(2);
    }
    // The state expects a list of exactly two values, the placement as a string and then whether
    // the reward dialog is wanted. Shorter, longer or differently typed data is covered by the
    // last test.
    static std::any Data(const std::string& placement, bool showDialog) {
        return std::vector<std::any>{placement, showDialog};
    }
    // Demands a single resume, so a state that returned twice would fail here even if both results
    // were tokens.
    bool BackWithToken() const {
        return opener->resumed.size() == 1 && KoStateShowingRewardedVideo::IsComplete(opener->resumed[0]);
    }
    // An opener that has not been resumed also fails this check, because the list must hold one
    // entry whose value is empty.
    bool BackWithNothing() const { return opener->resumed.size() == 1 && !opener->resumed[0].has_value(); }

    // A running level without a board: its analytics data and continues.
    void EnterLevel() {
        // The fixture keeps ownership of the logic and the controller only gets its address.
        // Registering in the globals is what lets the reward analytics find the running level.
        logic = std::make_unique<KoGameLogic>();
        controller = platform::SceneObject::Create("Puzzle", platform::World::GetActiveScene())
                         ->AddComponent<KoPuzzleController>();
        controller->Logic = logic.get();
        controller->RegisterInGlobals();
    }

    std::shared_ptr<Manager> manager;
    std::unique_ptr<VoStateMachine> machine;
    std::shared_ptr<OpenerState> opener;
    std::shared_ptr<KoStateShowingRewardedVideo> video;
    std::shared_ptr<FakeDialog> errorDialog, rewardDialog;
    std::vector<std::string> errorTexts;
    std::unique_ptr<KoGameLogic> logic;
    std::shared_ptr<KoPuzzleController> controller;
};

// Initialisation has already happened in SetUp, so these checks look at what that one call for the
// manager left in the SDK.
TEST_F(KoRewardedVideoTest, InitialisesTheSdkOnceWithThePlayersSegment) {
    EXPECT_TRUE(manager->AreAdsInitialized());
    EXPECT_EQ(manager->GetSceneObject()->GetName(), "_RewardedVideoManager");
    EXPECT_TRUE(sdk().IsInitialized());
    EXPECT_EQ(sdk().AppKey(), "ad-key-1");
    EXPECT_EQ(sdk().AdUnits(), std::vector<std::string>{ads::RewardedVideoAds::RewardedVideoAdUnit});
    EXPECT_TRUE(sdk().TracksNetworkState());
    EXPECT_FALSE(sdk().IntegrationValidated());
    ASSERT_TRUE(sdk().Segment().has_value());
    // The creation date is sent as milliseconds since the Unix epoch: the epoch's ticks are
    // subtracted and the rest divided by the ticks in a millisecond. An install one second after
    // the epoch would give 1000.
    const DateTime install = KoPlayerManager::Data()->GetInstallDate();
    EXPECT_EQ(sdk().Segment()->userCreationDate,
              (install.Ticks() - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond);
    EXPECT_EQ(sdk().Segment()->paying, 0);
    EXPECT_EQ(sdk().Segment()->level, 12);
    EXPECT_EQ(sdk().ListenerCount(), 1u);

    // The SDK receives the opposite of the argument: true is stored as consent false, and false as
    // consent true.
    manager->UpdateConsentStatus(true);
    EXPECT_EQ(sdk().Consent(), false);
    manager->UpdateConsentStatus(false);
    EXPECT_EQ(sdk().Consent(), true);
    EXPECT_EQ(Manager::Instance(), manager);
}

TEST_F(KoRewardedVideoTest, AnAdIsAvailableOnlyWhenInitialisedPresentAndNotCapped) {
    EXPECT_TRUE(manager->IsAdAvailable(Manager::ContinuePlacement));
    // A cap belongs to one placement: continue is refused while the to-do placement stays
    // available. A missing ad, set below, refuses the to-do placement too.
    sdk().SetCapped(Manager::ContinuePlacement, true);
    EXPECT_FALSE(manager->IsAdAvailable(Manager::ContinuePlacement));
    EXPECT_TRUE(manager->IsAdAvailable(Manager::ToDoPlacement));
    sdk().SetAvailable(false);
    EXPECT_FALSE(manager->IsAdAvailable(Manager::ToDoPlacement));

    // Switched off in the config: never initialised, nothing reaches the SDK.
    platform::DestroyImmediate(manager->GetSceneObject());
    // The old manager is destroyed and the SDK reset before the config is replaced, so whatever
    // the SDK shows afterwards was caused by the new manager alone.
    manager.reset();
    sdk().Reset();
    // An ad is made available again, so the refusal below comes from the config switch and not
    // from a lack of ads.
    sdk().SetAvailable(true);
    folders.Packaged("Config/PelloraConfig.voconfig", R"({"MaxLives": 5, "EnableRewardedVideoAndroid": false,
        "ContinueLevels": [{}]})");
    ReloadConfig();
    std::shared_ptr<Manager> off = Manager::Instance();
    EXPECT_FALSE(off->AreAdsInitialized());
    EXPECT_FALSE(sdk().IsInitialized());
    EXPECT_FALSE(off->IsAdAvailable(Manager::ToDoPlacement));
    // Both calls are made on the uninitialised manager on purpose; it must swallow them, leaving
    // no shown placement and no consent value in the SDK.
    off->PlayAd(Manager::ToDoPlacement);
    off->UpdateConsentStatus(false);
    EXPECT_TRUE(sdk().ShownPlacements().empty());
    EXPECT_FALSE(sdk().Consent().has_value());
}

TEST_F(KoRewardedVideoTest, GoldInALevelCarriesTheLevelsDataAndReportsTheAd) {
    EnterLevel();
    const int gold = KoPlayerManager::Data()->GetGold();
    std::vector<Reward> told;
    // The listener refers to a local list, so it is removed right after the reward. The fixture's
    // address serves as the key for adding and removing it.
    manager->RewardedVideoRewarded().Add(this, [&](const Reward& reward) { told.push_back(reward); });
    sdk().Reward(Manager::ContinuePlacement, "Gold", 50);
    manager->RewardedVideoRewarded().Remove(this);

    EXPECT_EQ(KoPlayerManager::Data()->GetGold(), gold + 50);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (Reward{{ConsumableType::Gold, 50}}));
    ASSERT_FALSE(analytics->events.empty());
    // The last event is the one the reward has just produced. The reference points into the
    // recorder's list, so it is read before anything else could be recorded.
    const boost::json::value& event = analytics->events.back().second;
    EXPECT_EQ(event.at("currency").at("location"), "rewarded_video");
    EXPECT_EQ(event.at("currency").at("value"), "50");
    // Present because EnterLevel registered a controller; the whole event is printed if the field
    // is missing.
    EXPECT_TRUE(event.as_object().contains("level_data")) << boost::json::serialize(event);
    const auto calls = native::NativeLayer::Instance().CallsTo(native::javaclass::HlvGameReporting,
                                                               "logRewardedVideoSeenWithProvider");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].args.size(), 2u);
    EXPECT_EQ(calls[0].args[0].AsString(), std::string(ads::RewardedVideoAds::ProviderName));
    EXPECT_EQ(calls[0].args[1].AsString(), std::string("continue"));
}

TEST_F(KoRewardedVideoTest, AHammerOutsideALevelIsFreeWithContinueTokenOne) {
    const int hammers = KoPlayerManager::Data()->GetPowerupTotal(ConsumableType::Hammer);
    sdk().Reward(Manager::ToDoPlacement, "Hammer", 1);
    EXPECT_EQ(KoPlayerManager::Data()->GetPowerupTotal(ConsumableType::Hammer), hammers + 1);
    ASSERT_FALSE(analytics->events.empty());
    // With no controller registered the event still goes out, but its level key is an empty
    // string.
    const boost::json::value& powerUp = analytics->events.back().second.at("power_up");
    EXPECT_EQ(powerUp.at("location"), "rewarded_video");
    EXPECT_EQ(powerUp.at("free"), "1");
    EXPECT_EQ(powerUp.at("level_key"), "");

    // A name that is no member (case counts) grants and reports nothing.
    const std::size_t events = analytics->events.size();
    // Reward names must match exactly. The counts taken beforehand show that the lower-case name
    // changes neither the inventory, the analytics nor the native report, which stays at the
    // single call made for the valid hammer.
    sdk().Reward(Manager::ToDoPlacement, "hammer", 1);
    EXPECT_EQ(KoPlayerManager::Data()->GetPowerupTotal(ConsumableType::Hammer), hammers + 1);
    EXPECT_EQ(analytics->events.size(), events);
    EXPECT_EQ(native::NativeLayer::Instance()
                  .CallsTo(native::javaclass::HlvGameReporting, "logRewardedVideoSeenWithProvider")
                  .size(),
              1u);
}

TEST(KoRewardedVideoContinues, TheContinueTokenNumberStopsAtTheLastContinueLevel) {
    // The number is the continues used plus one, held between 1 and the number of levels. With 3
    // levels, 1 used gives 2, while 7 used would give 8 and stops at 3. A negative count gives 1,
    // and so does an empty level list.
    const struct {
        int used, levels, number;
    } cases[] = {{0, 3, 1}, {1, 3, 2}, {2, 3, 3}, {7, 3, 3}, {-1, 3, 1}, {4, 1, 1}, {4, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(Manager::ContinueTokenNumber(c.used, c.levels), c.number) << c.used << " of " << c.levels;
}

TEST_F(KoRewardedVideoTest, TimeStopsAndSoundIsMutedWhileTheAdPlays) {
    // No reward dialog is asked for, so after the ad the state must go straight back to the
    // opener.
    Show(Data(Manager::ContinuePlacement, false));
    EXPECT_EQ(sdk().ShownPlacements(), std::vector<std::string>{"continue"});
    sdk().Open();
    EXPECT_EQ(platform::Time::GetTimeScale(), 0.0f);
    EXPECT_TRUE(VoSoundManager::Instance()->IsMasterHeldSilent());
    // Game time stands still: the state's waits do not end.
    Frames(20);
    EXPECT_EQ(machine->ActiveState(), video.get());
    // The reward arrives while time is still stopped, and the close then restores it. Only after
    // that can the frames below move the state on.
    sdk().Reward(Manager::ContinuePlacement, "Gold", 25);
    sdk().Close();
    EXPECT_EQ(platform::Time::GetTimeScale(), 1.0f);
    EXPECT_FALSE(VoSoundManager::IsMasterMuted());
    Frames(4);
    EXPECT_TRUE(BackWithToken());
    EXPECT_EQ(rewardDialog, nullptr);
    EXPECT_EQ(machine->ActiveState(), opener.get());

    // A player who muted the game is still muted after an ad.
    VoSoundManager::Instance()->MuteMaster(true);
    // This second ad closes without a reward. Just the player's own mute is checked, so no frames
    // are needed after the close.
    Show(Data(Manager::ContinuePlacement, false));
    sdk().Open();
    EXPECT_EQ(platform::Time::GetTimeScale(), 0.0f);
    sdk().Close();
    EXPECT_TRUE(VoSoundManager::IsMasterMuted());
}

// The ad silences the sound without storing it as the player's setting: a
// run killed while the ad plays starts with the sound the player had (the
// stored settings are what its restart reads), where a stored mute would
// stay for good, the options offering no way to unmute the master.
TEST_F(KoRewardedVideoTest, AKillWhileTheAdPlaysLeavesTheStoredSoundAsThePlayerSetIt) {
    for (const bool mutedBefore : {false, true}) {
        SCOPED_TRACE(mutedBefore ? "muted before the ad" : "sound on before the ad");
        machine.reset();
        // Sets the player's own choice before the ad and, with it, the stored value that the later
        // checks compare against.
        VoSoundManager::Instance()->MuteMaster(mutedBefore);
        Show(Data(Manager::ContinuePlacement, false));
        sdk().Open();
        EXPECT_EQ(platform::Time::GetTimeScale(), 0.0f);
        EXPECT_TRUE(VoSoundManager::Instance()->IsMasterHeldSilent());
        // The hold and the stored setting are separate: during the ad the master is held silent
        // while the preference still reads 0 for a player with sound on, and 1 for one who had
        // muted it.
        EXPECT_EQ(platform::Preferences::GetInt(VoSoundManager::MasterMuteKey, 0), mutedBefore ? 1 : 0);
        sdk().Close();
        EXPECT_FALSE(VoSoundManager::Instance()->IsMasterHeldSilent());
        EXPECT_EQ(platform::Preferences::GetInt(VoSoundManager::MasterMuteKey, 0), mutedBefore ? 1 : 0);
    }
}

// An "opened" that comes again after the ad closed or failed, or with no ad
// asked for, is no ad playing: game time and sound go on.
TEST_F(KoRewardedVideoTest, AnOpenedWithNoAdPlayingStopsNothing) {
    // No ad has been asked for at this point, so the event must leave the time scale at 1.
    sdk().Open();
    EXPECT_EQ(platform::Time::GetTimeScale(), 1.0f);
    EXPECT_FALSE(VoSoundManager::Instance()->IsMasterHeldSilent());
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed" : "closed");
        machine.reset();
        // Cleared so that the check after a failure finds the dialog of this round and not one
        // left from an earlier round.
        errorDialog.reset();
        Show(Data(Manager::ContinuePlacement, false));
        sdk().Open();
        if (fails) {
            sdk().FailShow("playback interrupted");
        } else {
            sdk().Reward(Manager::ContinuePlacement, "Gold", 25);
            sdk().Close();
        }
        // Repeats the event before the state has had a frame to react, so the refusal cannot
        // depend on the state having left the machine.
        sdk().Open();
        EXPECT_EQ(platform::Time::GetTimeScale(), 1.0f);
        EXPECT_FALSE(VoSoundManager::Instance()->IsMasterHeldSilent());
        // The stray event must not disturb the outcome either: the failed ad still leads through
        // the error dialog to nothing, and the closed one still returns its token.
        Frames(4);
        if (fails) {
            ASSERT_NE(errorDialog, nullptr);
            errorDialog->close = true;
            Frames(4);
            EXPECT_TRUE(BackWithNothing());
        } else {
            EXPECT_TRUE(BackWithToken());
        }
        EXPECT_EQ(machine->ActiveState(), opener.get());
    }
}

// An SDK that reports one ad's reward twice, or an amount below one, grants
// nothing more: one ad, one positive reward.
TEST_F(KoRewardedVideoTest, OneAdGrantsOnePositiveReward) {
    KoPlayerData& player = *KoPlayerManager::Data();
    // Counts the native reports of ads seen. The grant and the report go together, so a refused
    // reward must leave this number unchanged as well.
    auto seen = [] {
        return native::NativeLayer::Instance()
            .CallsTo(native::javaclass::HlvGameReporting, "logRewardedVideoSeenWithProvider")
            .size();
    };
    const int gold = player.GetGold();
    Show(Data(Manager::ContinuePlacement, false));
    sdk().Open();
    sdk().Reward(Manager::ContinuePlacement, "Gold", 25);
    sdk().Reward(Manager::ContinuePlacement, "Gold", 25);
    sdk().Close();
    Frames(4);
    EXPECT_TRUE(BackWithToken());
    EXPECT_EQ(player.GetGold(), gold + 25);
    EXPECT_EQ(seen(), 1u);
    // Late, after the state is gone: still the same ad.
    sdk().Reward(Manager::ContinuePlacement, "Gold", 25);
    EXPECT_EQ(player.GetGold(), gold + 25);

    const int hammers = player.GetPowerupTotal(ConsumableType::Hammer);
    const struct {
        const char* name;
        int amount;
    } bad[] = {{"Gold", 0}, {"Gold", -50}, {"Gold", -2147483647 - 1}, {"Hammer", -3}, {"Hammer", 0}};
    for (const auto& c : bad) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.amount));
        machine.reset();
        Show(Data(Manager::ContinuePlacement, false));
        sdk().Open();
        sdk().Reward(Manager::ContinuePlacement, c.name, c.amount);
        sdk().Close();
        // Twice the frames of the rewarded case. A refused reward counts as none, so the state
        // first waits its extra second for a late one; eight frames give two seconds.
        Frames(8);
        EXPECT_TRUE(BackWithNothing());
        EXPECT_EQ(player.GetGold(), gold + 25);
        EXPECT_EQ(player.GetPowerupTotal(ConsumableType::Hammer), hammers);
        EXPECT_EQ(seen(), 1u);
    }
    // The next ad's reward is granted again.
    machine.reset();
    Show(Data(Manager::ContinuePlacement, false));
    // Showing the next ad opens the way for a new grant, and the reward alone is enough for it:
    // neither an open nor a close comes before the check.
    sdk().Reward(Manager::ContinuePlacement, "Hammer", 2);
    EXPECT_EQ(player.GetPowerupTotal(ConsumableType::Hammer), hammers + 2);
}

TEST_F(KoRewardedVideoTest, FromTheToDoListTheRewardDialogShowsFirst) {
    Show(Data(Manager::ToDoPlacement, true));
    sdk().Open();
    sdk().Reward(Manager::ToDoPlacement, "Gold", 40);
    sdk().Close();
    Frames(4);
    ASSERT_NE(rewardDialog, nullptr);
    EXPECT_EQ(machine->ActiveState(), rewardDialog.get());
    // The pointer form of the cast gives null when the dialog received any other type, so a wrong
    // payload fails the assertion below instead of throwing.
    const auto* shown = std::any_cast<Reward>(&rewardDialog->received);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(*shown, (Reward{{ConsumableType::Gold, 40}}));
    // While the dialog is up the opener has not been resumed; it gets the token only once the
    // dialog has closed.
    EXPECT_TRUE(opener->resumed.empty());
    rewardDialog->close = true;
    Frames(4);
    EXPECT_TRUE(BackWithToken());
}

TEST_F(KoRewardedVideoTest, AFailedAdShowsTheErrorDialogAndReturnsNothing) {
    Show(Data(Manager::OutOfLivesPlacement, false));
    // The failure comes without an open, as when no ad could be loaded. The SDK's own reason does
    // not reach the player: the dialog shows a fixed title and message.
    sdk().FailShow("no fill");
    Frames(4);
    ASSERT_NE(errorDialog, nullptr);
    EXPECT_EQ(machine->ActiveState(), errorDialog.get());
    EXPECT_EQ(errorTexts, (std::vector<std::string>{"Error", "The video could not be loaded. Please try again."}));
    errorDialog->close = true;
    Frames(4);
    EXPECT_TRUE(BackWithNothing());
}

// An ad cut off after it opened reports a failure and no close: game time
// and the sound come back all the same, and the failure is shown.
TEST_F(KoRewardedVideoTest, AnAdThatFailsAfterItOpenedGivesBackTimeAndSound) {
    for (const bool mutedBefore : {false, true}) {
        SCOPED_TRACE(mutedBefore ? "muted before the ad" : "sound on before the ad");
        machine.reset();
        errorDialog.reset();
        VoSoundManager::Instance()->MuteMaster(mutedBefore);
        Show(Data(Manager::OutOfLivesPlacement, false));
        sdk().Open();
        EXPECT_EQ(platform::Time::GetTimeScale(), 0.0f);
        sdk().FailShow("playback interrupted");
        // Time and sound are checked before any frame runs, so they are restored by the failure
        // event itself and do not wait for the error dialog.
        EXPECT_EQ(platform::Time::GetTimeScale(), 1.0f);
        EXPECT_FALSE(VoSoundManager::Instance()->IsMasterHeldSilent());
        // Lifting the hold must not unmute a player who had muted the game, nor mute one who had
        // not.
        EXPECT_EQ(VoSoundManager::IsMasterMuted(), mutedBefore);
        Frames(4);
        ASSERT_NE(errorDialog, nullptr);
        EXPECT_EQ(machine->ActiveState(), errorDialog.get());
        errorDialog->close = true;
        Frames(4);
        EXPECT_TRUE(BackWithNothing());
    }
    // A failure before any ad opened changes neither.
    VoSoundManager::Instance()->MuteMaster(false);
    sdk().FailShow("no fill");
    EXPECT_EQ(platform::Time::GetTimeScale(), 1.0f);
    EXPECT_FALSE(VoSoundManager::Instance()->IsMasterHeldSilent());
}

TEST_F(KoRewardedVideoTest, ClosedWithoutARewardOrBadDataReturnsNothing) {
    // The dialog is asked for, yet it must not appear, since no reward is granted.
    Show(Data(Manager::ContinuePlacement, true));
    sdk().Open();
    sdk().Close();
    // The extra second for a late reward.
    Frames(3);
    EXPECT_TRUE(opener->resumed.empty());
    Frames(6);
    EXPECT_TRUE(BackWithNothing());
    EXPECT_EQ(rewardDialog, nullptr);

    // The cases are no value at all, a bare string, a list with the flag missing, and a list with
    // one value too many.
    for (const std::any& bad :
         {std::any(), std::any(std::string("continue")), std::any(std::vector<std::any>{std::string("continue")}),
          std::any(std::vector<std::any>{std::string("continue"), false, 1})}) {
        machine.reset();
        Show(bad);
        // Checked with just the frames that Show runs, so bad data sends the state back without
        // the wait for a late reward.
        EXPECT_TRUE(BackWithNothing());
    }
    // The single entry is the valid ad at the start of the test; none of the bad data got as far
    // as the SDK.
    EXPECT_EQ(sdk().ShownPlacements().size(), 1u);
    // Every state stopped listening.
    EXPECT_FALSE(manager->RewardedVideoClosed().HasListeners());
    EXPECT_FALSE(manager->RewardedVideoRewarded().HasListeners());
}

}  // namespace
