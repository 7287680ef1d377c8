/*
 * Tests drive the map hub state KoStateMainMap and check which state it switches to next, with
 * what data and in what mode. Some tests call DoStart, DoResume or a button handler directly and
 * read the returned instruction chain through Take, which also frees it. Others give the state to
 * a VoStateMachine, advance simulated time with RunFrames and look at the active state.
 * MainMapTest installs a recording hub and wall as the services the state asks for dialogs and
 * downloads, and builds HUD views around fake buttons. Player data, config files and those
 * recorders are the shared inputs, so a test arranges them before it starts the state.
 */
#include "KoMetaTestSupport.h"
#include "game/meta/KoPlacementButtonTimersUpdater.h"
#include "tests/game_meta/KoEventTestSupport.h"

#include <functional>

#include "engine/config/values/VoJson.h"
#include "engine/core/states/VoStateMachine.h"
#include "engine/presentation/VoButton.h"
#include "engine/presentation/VoMusicGroup.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/meta/KoChest.h"
#include "game/meta/KoMapAmbience.h"
#include "game/meta/KoMapCamera.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoMetaAnalytics.h"
#include "game/meta/KoStateMainMap.h"
#include "game/meta/KoStateSwitchGameScreen.h"
#include "game/meta/KoTaskEventObjects.h"
#include "game/scenes/KoMapFixtures.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"

namespace {

using EventType = KoTaskEvent::TaskEventType;
using Signal = KoHubSignal;

const char* DialogName(KoHubDialog dialog) {
    // The table is indexed by the enum's numeric value, so its order has to follow KoHubDialog. A
    // dialog inserted in the enum needs its name at the same position here, or the names after it
    // shift by one and tests expect the wrong dialog.
    static const char* names[] = {"AdkSelection", "AuthReward",  "DownloadFailed", "Lives",     "Todo",
                                  "DailyBonus",   "EventStart",  "EventEnd",       "AuthOffer", "ComingSoon",
                                  "Confirm",      "Shop",        "Stars",          "Options",   "RelicCollection",
                                  "PromoReward",  "StartPuzzle", "StartHardPuzzle"};
    return names[static_cast<int>(dialog)];
}

// A dialog that records its start and closes by itself a frame later.
class ClosingDialog final : public VoState {
public:
    // The list of opened names is held by reference, so it has to outlive the dialog. RecordingHub
    // owns both the list and a share in each dialog it makes.
    ClosingDialog(std::string name, std::vector<std::string>& opened, std::any result)
        : VoState(name), _opened(opened), _result(std::move(result)) {}
    VoYieldInstruction* DoStart(const std::string&, const std::any&) override {
        // The name is recorded before the wait, so the list shows the order in which dialogs
        // started, even if one is torn down before it closes.
        _opened.push_back(GetName());
        // The popped result arrives as the data of the DoResume call on the state underneath,
        // which is how a test plays a player's answer.
        return VoYield::WaitForFrames(1) + VoStateYield::PopState(_result);
    }

private:
    std::vector<std::string>& _opened;
    std::any _result;
};

// Signals are the data itself: a boxed KoHubSignal.
class RecordingHub final : public IKoMapHubNeighbours {
public:
    std::shared_ptr<VoState> MakeDialog(KoHubDialog dialog) override {
        const std::string name = std::string("Hub.") + DialogName(dialog);
        // Closing dialogs suit tests that need the map back afterwards. The other kind stays open,
        // so a test can find it as the machine's active state.
        if (closeDialogs) return Keep(std::make_shared<ClosingDialog>(name, opened, closeWith));
        return Keep(std::make_shared<RecordingDialogState>(name));
    }
    // States that no machine ran are disposed by the test.
    std::shared_ptr<VoState> Keep(std::shared_ptr<VoState> made) {
        states.push_back(made);
        return made;
    }
    // A share is kept in every dialog and splash state made, so each lives as long as the hub,
    // even after a machine or a chain has let go of it.
    std::vector<std::shared_ptr<VoState>> states;
    KoHubSignal Classify(const std::any& data) override {
        // The pointer form of any_cast gives null for another type instead of throwing, so
        // sentinels, strings, task sequences and empty data all classify as None.
        const auto* signal = std::any_cast<KoHubSignal>(&data);
        return signal ? *signal : KoHubSignal::None;
    }
    // The value is a plain marker: the play button test checks that it reaches the coming-soon
    // dialog unchanged.
    std::any OutOfLevelsData() override { return std::string("OutOfLevels"); }
    std::shared_ptr<VoState> MakeSwitchToSplash() override {
        return Keep(std::make_shared<RecordingDialogState>("Splash"));
    }
    bool AreAdkConflictsWaitingToBeResolved() override { return adkConflicts; }
    bool IsAuthenticated() override { return authenticated; }
    bool IsNetworkAvailable() override { return network; }
    // The download retry test expects this same number in the criteria handed to the wall.
    int AppBuildNumber() override { return 77; }
    std::string CurrentDeepLink() override { return link; }
    // Emptying the link is how the hub reports that it has taken it. The deep link tests check for
    // that even when the link is refused.
    void ClearDeepLink() override { link.clear(); }
    // Quitting is only counted, so the test process goes on and the code after the quit request
    // can be checked too.
    void QuitApplication() override { ++quits; }

    // The defaults describe a quiet start: no account conflict, nobody signed in, the network up
    // and dialogs that stay open. A test changes just the condition it is about.
    bool adkConflicts = false, authenticated = false, network = true, closeDialogs = false;
    std::any closeWith;  // what a closing dialog hands back
    std::string link;
    int quits = 0;
    std::vector<std::string> opened;
};

class RecordingWall final : public IKoMapTransitions {
public:
    // The curtain closes without taking time, so no test has to allow frames for it.
    VoYieldInstruction* AnimateCurtainClosed() override { return VoYield::ContinueImmediately(); }
    std::shared_ptr<VoAssetBundleInfoList> GetMissingBundles(const KoDownloadCriteria& criteria) override {
        // Both numbers are packed into one integer: puzzle 2 with adventure 0 is recorded as 2 *
        // 100 + 0 = 200.
        asked.push_back(criteria.Puzzle * 100 + criteria.Adventure);
        // Null means nothing has to be downloaded. A list that exists sends the hub to the wall
        // even when it is empty, which is why tests simply assign a new empty one.
        return missing;
    }
    std::shared_ptr<VoState> MakeSwitchToDownloadWall(const KoDownloadCriteria& criteria) override {
        build = criteria.BuildNumber;
        auto made = std::make_shared<RecordingDialogState>("Wall");
        states.push_back(made);
        return made;
    }
    std::shared_ptr<VoState> MakeSwitchToMapSetup() override { return nullptr; }
    // Left null by default, so the play button opens the start dialog directly unless a test sets
    // a list.
    std::shared_ptr<VoAssetBundleInfoList> missing;
    std::vector<int> asked;
    int build = 0;
    std::vector<std::shared_ptr<VoState>> states;
};

// Keeps the state it answers to and its interactable flag.
class FakeButton final : public IKoViewButton {
public:
    void SetInputManager(const VoStateRef& state) override { manager = state; }
    VoStateRef GetInputManager() const override { return manager; }
    bool GetInteractable() const override { return interactable; }
    void SetInteractable(bool on) override { interactable = on; }
    // There is no scene object behind this button, so code under test has to recognise it by the
    // button itself.
    platform::SceneObject* ButtonObject() const override { return nullptr; }

    VoStateRef manager;
    bool interactable = true;
};

// What an instruction chain switches to.
struct Switch {
    // The name stays empty when the chain switches to no state, or starts one without a state
    // object. Tests compare with "" to say that nothing was opened.
    std::string name;
    std::any data;
    VoStartStateMode mode = VoStartStateMode::Push;
};

// Takes over the chain: the caller must not use it, or the state it would have started, after this
// call. Tests that need to look at the chain's own instructions inspect it first and dispose it
// themselves.
Switch Take(VoYieldInstruction* chain) {
    Switch result;
    // The name, data and mode are copied out while the chain is still alive, because the start
    // instruction goes away together with it.
    if (VoStartState* start = SwitchOf(chain)) {
        result = {start->State ? start->State->GetName() : "", start->DataForNextState, start->Mode};
        // No machine runs it.
        if (start->State) start->State->Dispose();
    }
    // Disposed on every path, also when the chain held no switch, so a caller that ignores the
    // result still leaks nothing.
    VoYieldInstruction::DisposeChain(chain);
    return result;
}

bool IsSentinel(const std::any& data, const KoMainMapSentinelPtr& sentinel) {
    return KoStateMainMap::Is(data, sentinel);
}

// The members are public because the lambdas in the StartCase table are not part of the class and
// yet arrange the map through them. The hub state under test is `state`; further ones come from
// NewHub and are disposed here as well.
class MainMapTest : public KoMetaFixture {
public:
    void SetUp() override {
        KoMetaFixture::SetUp();
        // Writes the plain config. A test that needs other settings calls Configure again, then
        // Reload, before it starts a state.
        Configure("");
        // The services are replaced before a view is built or a state is started, so both find the
        // recorders from their first call on.
        KoMetaServices::SetHub(hub);
        KoMetaServices::SetTransitions(wall);
        bottomHud = MakeHudView<KoMapBottomHudView>("BottomHud", [this](KoMapBottomHudView& hud) {
            hud._startPuzzleButton = playButton;
            hud._todoButton = todoButton;
        });
        mainHud = MakeHudView<KoMainHudView>("MainHud", [this](KoMainHudView& hud) {
            hud._optionsButton = optionsButton;
            hud._buyLivesButton = livesButton;
        });
        // The controller sits on an object of its own and is made first, because the camera view
        // below is handed a pointer to it while it is filled in.
        auto cameraObject = MakeObject("MapCamera");
        auto controller = cameraObject->AddComponent<KoMapCameraController>();
        cameraView = MakeHudView<KoMapCameraView>("CameraView", [&](KoMapCameraView& view) {
            view._cameraController = controller;
            view._cameraScrollButton = scrollButton;
        });
    }

    void TearDown() override {
        // States go before the base fixture takes down what they run on. A test may already have
        // disposed `state` itself, so Dispose has to accept a second call.
        for (auto& made : hubStates) made->Dispose();
        state->Dispose();
        KoMetaFixture::TearDown();
    }
    // For tests that need a second visit to the map with state of its own. The returned pointer
    // shares ownership with hubStates, so TearDown finds and disposes it.
    std::shared_ptr<KoStateMainMap> NewHub() { return hubStates.emplace_back(std::make_shared<KoStateMainMap>()); }

    // The game config with three levels, two promo links keyed "spring" and one keyed "winter".
    void Configure(const std::string& extra, const std::string& springSecond = R"([{"_type": "Hammer"}])",
                   const std::string& promos = R"(["g-p1", "g-p2", "g-p3"])") {
        // `extra` is a run of JSON members without braces. The comma before it is added only when
        // there is something to add, since a trailing comma would make the object invalid.
        WriteConfig(R"("LevelTable": {"Level1": "g-l1", "Level2": "g-l2", "Level3": "g-l3"},
                       "PromoURIs": )" +
                    promos + R"(, "Boosts": ["StartBomb"], "GameScreens": "g-screens")" +
                    (extra.empty() ? std::string() : ", " + extra));
        // Config files name each other by asset id, and this table turns an id into a path. An id
        // used in the config needs an entry here. The table's paths start with
        // Assets/StreamingAssets, while the files below are written relative to that folder.
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({"LookupTable": {
            "g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig",
            "g-stars": "Assets/StreamingAssets/Config/StarCostOverrides.voconfig",
            "g-locked": "Assets/StreamingAssets/Config/LockedContent.voconfig",
            "g-map1": "Assets/StreamingAssets/Config/Maps/MapMeadow.voconfig",
            "g-l1": "Assets/StreamingAssets/Config/Puzzles/Level1.voconfig",
            "g-l2": "Assets/StreamingAssets/Config/Puzzles/Level2.voconfig",
            "g-l3": "Assets/StreamingAssets/Config/Puzzles/Level3.voconfig",
            "g-screens": "Assets/StreamingAssets/Config/Screens.voconfig",
            "g-p1": "Assets/StreamingAssets/Config/PromoA.voconfig",
            "g-p2": "Assets/StreamingAssets/Config/PromoB.voconfig",
            "g-p3": "Assets/StreamingAssets/Config/PromoC.voconfig",
            "g-pb": "Assets/StreamingAssets/Config/PlacementButtons.voconfig"},
            "ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"}})");
        folders.Packaged("Config/Screens.voconfig", "{}");
        folders.Packaged("Config/Puzzles/Level1.voconfig", "{}");
        // The one hard level. The flag shows up in the start dialog only for the test that also
        // turns on UseHardLevelSettings.
        folders.Packaged("Config/Puzzles/Level2.voconfig", R"({"IsHard": true})");
        folders.Packaged("Config/Puzzles/Level3.voconfig", "{}");
        // This config and the next share the key "spring", so a single link has two rewards to
        // grant and opens two reward dialogs.
        folders.Packaged("Config/PromoA.voconfig",
                         R"({"_uri": "spring", "_rewards": [{"_type": "Gold", "_quantity": 50}]})");
        // `springSecond` is inserted as raw JSON and must be a complete array of rewards.
        folders.Packaged("Config/PromoB.voconfig", R"({"_uri": "spring", "_rewards": )" + springSecond + "}");
        folders.Packaged("Config/PromoC.voconfig", R"({"_uri": "winter", "_rewards": [{"_type": "StartBomb"}]})");
    }

    static void Reload() {
        // Rewritten files are not seen while the loaded assets or the parsed JSON are cached, so
        // both caches are dropped. Call it after the last file is written and before the state
        // that should read them starts.
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    }

    // The object is created inactive, the fields are filled, and only then is it switched on, so
    // the view already has its buttons when it wakes. Activating it earlier would let it wake with
    // empty fields.
    template <class View, class Fill>
    std::shared_ptr<View> MakeHudView(const std::string& name, Fill fill) {
        auto object = MakeObject(name, false);
        auto view = object->AddComponent<View>();
        fill(*view);
        object->SetActive(true);
        return view;
    }

    // A map of one day with one task of cost 1.
    void OneTaskMap(int stars = 0) {
        Day({Task(Data("a"))});
        // The stars decide whether the task can be paid: with 0 the cost of 1 is out of reach,
        // with 3 it is covered. Start cases use this to turn the to-do dialog on or off.
        Player().Stars->SetValue(stars);
        SetUpMap();
    }
    void NoLives() {
        Player().Lives->SetValue(0);
        // Zero lives alone could be topped up by the clock. A next life due an hour after the
        // test's start time lies beyond the few seconds these tests simulate.
        Player().TimeOfNextLife->SetValue(KoTestStartTime() + TimeSpan::FromHours(1));
    }
    // Calls the state's hook without a machine, so the returned chain is examined but not run.
    // Whatever a test sees afterwards was done by DoStart itself.
    Switch Start(std::any data = {}) { return Take(state->DoStart("Map Setup", data)); }
    // `from` is the name of the state that closed. It matters for some results: updated player
    // data is acted on only when it comes from the account selection dialog.
    Switch Resume(std::any data, const std::string& from = "Some Dialog") { return Take(state->DoResume(from, data)); }

    std::shared_ptr<RecordingHub> hub = std::make_shared<RecordingHub>();
    std::shared_ptr<RecordingWall> wall = std::make_shared<RecordingWall>();
    // Five of these are wired into views. The last one belongs to no view and stands for a button
    // the hub does not know.
    std::shared_ptr<FakeButton> playButton = std::make_shared<FakeButton>(),
                                todoButton = std::make_shared<FakeButton>(),
                                optionsButton = std::make_shared<FakeButton>(),
                                livesButton = std::make_shared<FakeButton>(),
                                scrollButton = std::make_shared<FakeButton>(),
                                otherButton = std::make_shared<FakeButton>();
    std::shared_ptr<KoMapBottomHudView> bottomHud;
    std::shared_ptr<KoMainHudView> mainHud;
    std::shared_ptr<KoMapCameraView> cameraView;
    // Constructed together with the fixture object, so before SetUp has installed the services and
    // written the config.
    std::shared_ptr<KoStateMainMap> state = std::make_shared<KoStateMainMap>();
    std::vector<std::shared_ptr<KoStateMainMap>> hubStates;
};

// -- start ----------------------------------------------------------------------------------------

struct StartCase {
    // Becomes part of the test's name, so it must be unique in the suite and made of letters,
    // digits and underscores.
    const char* label;
    // Gets the running fixture, since player data and the map can be arranged only after SetUp.
    std::function<void(MainMapTest&)> arrange;
    // A function rather than a value, so that a sentinel is fetched when the case runs and not
    // when the table is built.
    std::function<std::any()> data;
    std::string expected;  // the pushed state; "" for none
    // The default accepts any data, for cases where only the chosen dialog matters.
    std::function<bool(const std::any&)> checkData = [](const std::any&) { return true; };
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.label; }

class MainMapStartTest : public MainMapTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MainMapStartTest, OpensAtMostTheFirstPendingDialog) {
    const StartCase& c = GetParam();
    // Arranging comes first: DoStart picks its dialog from the player data and the map as they are
    // at that moment.
    c.arrange(*this);
    Switch pushed = Start(c.data());
    EXPECT_EQ(pushed.name, c.expected);
    // Runs also when nothing was pushed, in which case it sees empty data.
    EXPECT_TRUE(c.checkData(pushed.data));
}

const std::function<std::any()> NoData = [] { return std::any(); };
std::function<std::any()> SignalData(Signal s) {
    // The signal is boxed with its exact enum type, because Classify unboxes precisely that type.
    return [s] { return std::any(s); };
}
std::function<bool(const std::any&)> Sentinel(const KoMainMapSentinelPtr& (*get)()) {
    // Keeps the accessor and calls it at check time. The comparison is with the sentinel object
    // KoStateMainMap hands out.
    return [get](const std::any& data) { return IsSentinel(data, get()); };
}

// Together the cases pin down an order. A login result or a download result decides first; after a
// new star the to-do dialog beats the daily bonus, and the bonus beats the login offer. Where the
// order matters, a case leaves the lower dialog pending as well, so a wrong order shows up as a
// different name.
INSTANTIATE_TEST_SUITE_P(
    Priority, MainMapStartTest,
    ::testing::Values(
        StartCase{"LoginRewardAfterLogin", [](MainMapTest&) {},
                  [] { return std::any(KoStateMainMap::SuccessfulLogin()); }, "Hub.AuthReward",
                  [](const std::any& d) { return !d.has_value(); }},
        StartCase{"LoginWithoutOfferOpensNothing",
                  [](MainMapTest& t) {
                      (void)t;
                      // Turning off login offers also turns off the reward after a login, so the
                      // same data as in the case before opens nothing.
                      KoPlayerManager::Data()->SetAllowAuthOffer(false);
                  },
                  [] { return std::any(KoStateMainMap::SuccessfulLogin()); }, ""},
        StartCase{"FailedMapDownload", [](MainMapTest&) {}, SignalData(Signal::DownloadMapFailed), "Hub.DownloadFailed",
                  [](const std::any& d) { return std::any_cast<Signal>(d) == Signal::DownloadMapFailed; }},
        StartCase{"FailedPuzzleDownload", [](MainMapTest&) {}, SignalData(Signal::DownloadPuzzleFailed),
                  "Hub.DownloadFailed"},
        StartCase{"DownloadedPuzzleOpensStartPuzzle", [](MainMapTest&) {}, SignalData(Signal::DownloadPuzzleSuccess),
                  "Hub.StartPuzzle", Sentinel(&KoStateMainMap::CustomTransitionsObject)},
        StartCase{"OutOfLivesOpensLives", [](MainMapTest&) {}, SignalData(Signal::OutOfLives), "Hub.Lives",
                  Sentinel(&KoStateMainMap::CustomTransitionsObject)},
        StartCase{"NewStarWithTenCompletedOpensTodo",
                  [](MainMapTest& t) {
                      // Three stars cover the task, so between this case and the next only the
                      // number of completed puzzles differs.
                      t.OneTaskMap(3);
                      // Ten is the last count at which a new star opens the to-do dialog; the next
                      // case uses eleven and gets the daily bonus.
                      KoPlayerManager::Data()->PuzzlesCompleted->SetValue(10);
                      // The bonus is pending as well, which shows that the to-do dialog is chosen
                      // ahead of it.
                      KoPlayerManager::Data()->DailyBonusAvailableFromServer->SetValue(true);
                  },
                  SignalData(Signal::NewStar), "Hub.Todo", Sentinel(&KoStateMainMap::CustomTransitionsObject)},
        StartCase{"NewStarWithElevenCompletedFallsToDailyBonus",
                  [](MainMapTest& t) {
                      t.OneTaskMap(3);
                      KoPlayerManager::Data()->PuzzlesCompleted->SetValue(11);
                      KoPlayerManager::Data()->DailyBonusAvailableFromServer->SetValue(true);
                  },
                  SignalData(Signal::NewStar), "Hub.DailyBonus"},
        StartCase{"NewStarWithoutAffordableTaskSkipsTodo",
                  [](MainMapTest& t) {
                      // Without a star the task cannot be paid, so the to-do dialog is passed over
                      // although three completed puzzles are within its limit. No bonus is set,
                      // which leaves the login offer.
                      t.OneTaskMap(0);
                      KoPlayerManager::Data()->PuzzlesCompleted->SetValue(3);
                      KoPlayerManager::Data()->SetRemainingAuthOfferPopupCount(1);
                  },
                  SignalData(Signal::NewStar), "Hub.AuthOffer"},
        StartCase{"DailyBonusBeatsTheLoginOffer",
                  [](MainMapTest& t) {
                      t.OneTaskMap(0);
                      KoPlayerManager::Data()->PuzzlesCompleted->SetValue(6);
                      // The offer could appear too, so the expected bonus proves the order and not
                      // just the absence of an offer.
                      KoPlayerManager::Data()->SetRemainingAuthOfferPopupCount(1);
                      KoPlayerManager::Data()->DailyBonusAvailableFromServer->SetValue(true);
                  },
                  SignalData(Signal::NewStar), "Hub.DailyBonus"},
        StartCase{"LoginOfferNeedsANewStar",
                  [](MainMapTest& t) {
                      t.OneTaskMap(0);
                      // An appearance is left, but the start carries no new-star signal, so
                      // nothing is opened.
                      KoPlayerManager::Data()->SetRemainingAuthOfferPopupCount(1);
                  },
                  NoData, ""},
        StartCase{"NothingPending", [](MainMapTest&) {}, NoData, ""}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.label); });

TEST_F(MainMapTest, AccountConflictsComeBeforeEverything) {
    // Three dialogs compete here: the conflict, the login reward from the start data and the daily
    // bonus set below.
    hub->adkConflicts = true;
    Player().DailyBonusAvailableFromServer->SetValue(true);
    Player().PuzzlesCompleted->SetValue(6);
    EXPECT_EQ(Start(std::any(KoStateMainMap::SuccessfulLogin())).name, "Hub.AdkSelection");
}

TEST_F(MainMapTest, DownloadResultsHideTheBottomHudsTransition) {
    EXPECT_EQ(Start(std::any(Signal::DownloadPuzzleFailed)).name, "Hub.DownloadFailed");
    // The chain was freed without being run, so the flag must have been cleared by DoStart itself.
    EXPECT_FALSE(state->ShowingBottomHud());
}

TEST_F(MainMapTest, TheLoginOfferUsesUpOneAutomaticAppearance) {
    OneTaskMap(0);
    Player().SetRemainingAuthOfferPopupCount(1);
    EXPECT_EQ(Start(std::any(Signal::NewStar)).name, "Hub.AuthOffer");
    // The count drops from 1 to 0 when the offer is chosen, not when its dialog closes, since no
    // dialog ran here.
    EXPECT_EQ(Player().GetRemainingAuthOfferPopupCount(), 0);

    // A second visit with a count of 0 gets nothing for the same signal.
    auto again = NewHub();
    EXPECT_EQ(Take(again->DoStart("Map Setup", std::any(Signal::NewStar))).name, "");

    // The count is put back to 1, so that being signed in is the only reason left for showing no
    // offer.
    Player().SetRemainingAuthOfferPopupCount(1);
    hub->authenticated = true;
    auto signedIn = NewHub();
    EXPECT_EQ(Take(signedIn->DoStart("Map Setup", std::any(Signal::NewStar))).name, "");
}

TEST_F(MainMapTest, DayOneIntroPlaysBeforeAnyBonusOrEvent) {
    Day({Task(Data("a"))});
    auto conversation = std::make_shared<KoShowDialog>();
    // The intro sequence has to be on the map view before SetUpMap. Its single event opens the
    // to-do dialog.
    conversation->_dialogToShow = KoShowDialog::DialogToShow::ToDo;
    view->IntroSequence = std::make_shared<KoTaskSequence>();
    view->IntroSequence->_taskEvents = {KoTaskEvent{EventType::ShowDialog, conversation}};
    view->IntroFriendToUnlock = "otter";
    SetUpMap();
    // Six completed puzzles and an available bonus would open the daily bonus on an ordinary
    // start, so the intro has something to win against.
    Player().PuzzlesCompleted->SetValue(6);
    Player().DailyBonusAvailableFromServer->SetValue(true);

    Switch pushed = Start();
    EXPECT_EQ(pushed.name, "Todo");  // the intro's first event, from the task dialogs
    EXPECT_TRUE(state->ShowingIntroSequence());
    EXPECT_TRUE(Player().IsFriendCollected("otter"));
    // The friend is collected by the intro but still counts as not looked at.
    EXPECT_FALSE(Player().HasFriendBeenViewedInRB("otter"));
    EXPECT_EQ(metaAnalytics->placements, (std::vector<std::string>{"map_meadow_start"}));

    // The intro ends by storing the adventure as started; the next start has no intro.
    state->FinishTaskSequence(*view->IntroSequence);
    // The stored state is what marks the intro as played. Had the sequence ended without it, the
    // player would see the intro on each visit.
    EXPECT_EQ(Player().GetAdventureState("meadow"), "InProgress");
}

// What the bottom HUD's intro slide did while the map came in.
struct SlideRun {
    bool slideShown = false, textShown = false;
    std::string text;
    // Two copies of one growing trace, so `after` also contains whatever is in `beforeWaitEnds`.
    std::vector<std::string> beforeWaitEnds, after;
};

class MainMapIntroTest : public MainMapTest {
protected:
    // The day-one intro, with its slide shown for the given wait.
    void DayOneIntro(float slideWait) {
        // Has to run before the state starts, because the intro is chosen in DoStart.
        Day({Task(Data("a"))});
        auto dialog = std::make_shared<KoShowDialog>();
        dialog->_dialogToShow = KoShowDialog::DialogToShow::ToDo;
        view->IntroSequence = std::make_shared<KoTaskSequence>();
        view->IntroSequence->_taskEvents = {KoTaskEvent{EventType::ShowDialog, dialog}};
        // Zero means the slide is not shown at all, not that it is shown without a pause.
        view->IntroSlideWaitDuration = slideWait;
        view->_introSlide.SetEnglishText("Day One");
        SetUpMap();
    }

    // Frames last 0.1 s, so the slide is looked at after 0.3 s and the trace is copied at 1.3 s
    // and 2.3 s. With a wait of 1.0 the slide moves at about 0.5 + 1.0 = 1.5 s, which falls
    // between the two copies. A wait much shorter or longer would need other frame counts.
    SlideRun RunIntoTheMap(bool intro, float wait) {
        SlideRun run;
        std::vector<std::string> trace;
        // The slide's parts are put in place before the machine starts, since the state shows them
        // while the map comes in.
        bottomHud->_transitionSlide = MakeObject("Slide");
        bottomHud->_transitionText = MakeObject("SlideText")->AddComponent<platform::Text>();
        bottomHud->_slideAnimator = std::make_shared<RecordingInOut>("Slide", trace);
        bottomHud->_slideTextAnimator = std::make_shared<RecordingInOut>("SlideText", trace);
        if (intro) {
            DayOneIntro(wait);
        } else {
            // Wait and text are set here as well, so only the missing intro sequence can keep the
            // slide hidden.
            view->IntroSlideWaitDuration = wait;
            view->_introSlide.SetEnglishText("Day One");
        }
        VoStateMachine machine("M", state);
        RunFrames(3, 0.1f);
        // Read early, while the slide should still cover the map.
        run.slideShown = bottomHud->TransitionSlide()->GetActiveSelf();
        run.textShown = bottomHud->TransitionSlideText()->GetSceneObject()->GetActiveSelf();
        run.text = bottomHud->TransitionSlideText()->GetText();
        // 0.5 s before the curtain opens, then the slide's wait.
        RunFrames(10, 0.1f);
        run.beforeWaitEnds = trace;
        RunFrames(10, 0.1f);
        run.after = trace;
        return run;
    }
};

// The intro music plays on the application's runner: it goes on to the
// dynamic music after its length even when the hub is gone meanwhile.
TEST_F(MainMapIntroTest, IntroMusicOutlivesTheHub) {
    // A wait of zero leaves the slide out; this test is about the music alone.
    DayOneIntro(0.0f);
    sound->introSeconds = 2.0f;
    // The chain is thrown away unrun, so the music that follows cannot depend on it.
    Take(state->DoStart("Map Setup", {}));
    EXPECT_TRUE(state->ShowingIntroSequence());
    // One second in, half of the two-second intro, so the dynamic music must not have begun.
    RunFrames(10, 0.1f);
    EXPECT_EQ(sound->music, (std::vector<std::string>{"Intro"}));
    state->Dispose();
    // Another 1.5 s brings the total to 2.5 s, past the intro's end, with the hub already
    // disposed.
    RunFrames(15, 0.1f);
    EXPECT_EQ(sound->music, (std::vector<std::string>{"Intro", "Resume"}));
}

// With the intro and a slide wait, the slide and its text show while the
// map comes in; after the wait the text slides in, then the slide.
TEST_F(MainMapIntroTest, IntroSlideShowsWithTheIntroAndSlidesInAfterItsWait) {
    SlideRun run = RunIntoTheMap(true, 1.0f);
    EXPECT_TRUE(run.slideShown);
    EXPECT_TRUE(run.textShown);
    EXPECT_EQ(run.text, "Day One");
    EXPECT_TRUE(run.beforeWaitEnds.empty());
    // The order matters: the text is asked to slide in before the slide is.
    EXPECT_EQ(run.after, (std::vector<std::string>{"SlideText.In", "Slide.In"}));
}

TEST_F(MainMapIntroTest, NoIntroSlideWhenItsWaitIsZero) {
    SlideRun run = RunIntoTheMap(true, 0.0f);
    EXPECT_FALSE(run.slideShown);
    EXPECT_FALSE(run.textShown);
    EXPECT_TRUE(run.after.empty());
}

TEST_F(MainMapIntroTest, NoIntroSlideOnALaterVisit) {
    SlideRun run = RunIntoTheMap(false, 1.0f);
    EXPECT_FALSE(run.slideShown);
    EXPECT_FALSE(run.textShown);
    EXPECT_TRUE(run.after.empty());
}

// A chest's button opens that chest and no other.
TEST_F(MainMapTest, ChestButtonsOpenTheirOwnChest) {
    std::vector<std::string> trace;
    std::vector<std::shared_ptr<KoChest>> chests;
    for (const char* name : {"ChestA", "ChestB"}) {
        auto object = MakeObject(name, false);
        auto chest = object->AddComponent<KoChest>();
        chest->_chestId = name;
        chest->_chestOpen = std::make_shared<RecordingClip>(std::string(name) + ".Open", trace);
        // The button sits on a child of the chest's object and exists before the object is
        // switched on, so it can be found when the chest and its view wake.
        platform::SceneObject::Create("Collider", *object)->AddComponent<VoButton>();
        object->SetActive(true);
        chests.push_back(chest);
    }
    auto chestView = MakeHudView<KoChestView>("Chests", [&](KoChestView& v) { v._treasureChests = chests; });
    // Stops the test here if a button is missing, because the next step takes the second one by
    // index.
    ASSERT_EQ(chestView->ChestButtons().size(), 2u);
    Start();

    // Opening a chest happens on the map itself, so the click leads to no other state.
    EXPECT_EQ(Take(state->DoProcessButtonClick(chestView->ChestButtons()[1].get())).name, "");
    EXPECT_FALSE(chests[0]->IsOpening());
    EXPECT_TRUE(chests[1]->IsOpening());
    // One frame lets the opening clip start. The trace is shared by both chests, so a clip played
    // by the wrong one would appear in it.
    RunFrames(1, 0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"ChestB.Open.Play"}));
}

// A tap on a chest reaches the hub, and the chest buttons are off with the rest of the map's input.
TEST_F(MainMapTest, ChestButtonsAnswerToTheHub) {
    auto object = MakeObject("Chest", false);
    auto chest = object->AddComponent<KoChest>();
    chest->_chestId = "Chest";
    auto button = platform::SceneObject::Create("Collider", *object)->AddComponent<VoButton>();
    object->SetActive(true);
    auto chestView = MakeHudView<KoChestView>("Chests", [&](KoChestView& v) { v._treasureChests = {chest}; });
    Start();

    // The view was made before the start, and it is the start that points its buttons at the hub.
    EXPECT_EQ(button->GetInputManager().Get(), state.get());
    state->DisableMapInput();
    EXPECT_FALSE(button->GetInteractable());
    state->EnableMapInput();
    EXPECT_TRUE(button->GetInteractable());
}

TEST_F(MainMapTest, TaskBookTutorialWaitsInsteadOfADialog) {
    OneTaskMap(2);
    // An adventure already in progress has no day-one intro, which would otherwise come first.
    Player().UpdateAdventureState("meadow", "InProgress");
    // One completed puzzle with two stars in hand is the situation in which the tutorial appears.
    Player().PuzzlesCompleted->SetValue(1);
    Player().DailyBonusAvailableFromServer->SetValue(true);
    Player().PuzzlesCompleted->SetValue(1);
    // The tutorial is shown rather than the daily bonus (not available below level 5 anyway) or nothing.
    VoStateMachine machine("M", state);
    // Three simulated seconds carry the state through its opening; the tutorial belongs to the
    // running map and not to a pushed dialog.
    RunFrames(30, 0.1f);
    EXPECT_TRUE(bottomHud->ShowingTaskTutorial());
    EXPECT_EQ(metaAnalytics->ftue, (std::vector<std::string>{"00_task_tutorial"}));
    // The play button is the map's view button, and it is off while the tutorial shows.
    EXPECT_FALSE(playButton->interactable);
    // While it shows, other buttons do nothing of the hub's own.
    EXPECT_EQ(Take(state->DoProcessButtonClick(optionsButton.get())).name, "");

    // The to-do button hides it and opens the to-do dialog on the tutorial page.
    state->OnButtonClick(todoButton);
    // The click is only queued. The frames let the state hide the tutorial and then push the
    // dialog.
    RunFrames(30, 0.1f);
    EXPECT_FALSE(bottomHud->ShowingTaskTutorial());
    ASSERT_NE(machine.ActiveState(), nullptr);
    EXPECT_EQ(machine.ActiveState()->GetName(), "Hub.Todo");
}

TEST_F(MainMapTest, MapStartedWithoutADialogShowsTheMapAndOpensPlacements) {
    hub->link = "";
    // The camera view's ambience control starts with the music.
    auto ambienceObject = MakeObject("Ambience");
    auto source = ambienceObject->AddComponent<platform::AudioSource>();
    source->SetClip(std::make_shared<platform::AudioClip>("Birds", 10.0f));
    source->SetLoop(true);
    auto ambience = ambienceObject->AddComponent<KoAmbienceControl>();
    // Sources in this list wait for the ambience control instead of playing on their own, so the
    // check below that the source plays shows that the map started it.
    ambience->delayPlayAudioSources = {source};
    cameraView->ambienceControl = ambience;
    VoStateMachine machine("M", state);
    RunFrames(30, 0.1f);
    // The hub is still on top, so no dialog was opened. That is the condition for the map_screen
    // placement.
    EXPECT_EQ(machine.ActiveState(), state.get());
    EXPECT_EQ(metaAnalytics->placements, (std::vector<std::string>{"map_screen"}));
    // No cue was saved for this map, so the music starts from cue 0.
    EXPECT_EQ(sound->music, (std::vector<std::string>{"Play(0)"}));
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(MainMapTest, PlacementButtonClicksAreLoggedAndCounted) {
    hub->link = "";
    // The asset id given here is listed in the lookup table for all tests, but only this config
    // refers to it.
    Configure(R"("PlacementButtons": "g-pb")");
    folders.Packaged("Config/PlacementButtons.voconfig", R"({"CurrentPlacementButtons": [{"PlacementId": "spring_sale",
        "_startTimeUtc": "2024-01-01T00:00:00Z", "_endTimeUtc": "2025-01-01T00:00:00Z"}]})");
    // Both files are written first. Reloading between the two could cache the button list before
    // it exists.
    Reload();
    // Kept inactive until containers, template and registry are filled in, as the updater uses
    // them once it wakes.
    auto object = MakeObject("Placements", false);
    auto updater = object->AddComponent<KoPlacementButtonTimersUpdater>();
    updater->LeftDynamicButtonContainer = platform::SceneObject::Create("Left", *object);
    updater->RightDynamicButtonContainer = platform::SceneObject::Create("Right", *object);
    // One template serves both sides. Each copy gets its own timer view with a recording button,
    // which lets the test read the input manager it was given.
    updater->LeftButtonTemplate = updater->RightButtonTemplate = platform::MakeTemplate([] {
        auto root = platform::SceneObject::Create("Placement");
        root->AddComponent<KoEventTimerView>()->Button =
            platform::SceneObject::Create("Button", *root)->AddComponent<RecordingButton>();
        return root;
    });
    updater->TextChoices = object->AddComponent<KoEventTimerTextChoices>();
    updater->MainHud = std::make_shared<RecordingButtonRegistry>();
    mainHud->_placementButtonTimersUpdater = updater;
    object->SetActive(true);
    VoStateMachine machine("M", state);
    RunFrames(30, 0.1f);
    // A button is shown only when the placement's time window contains the test's clock. The size
    // is asserted because the next line takes the first entry.
    ASSERT_EQ(updater->ShownButtons().size(), 1u);
    // The cast holds because the template above creates exactly this button type.
    auto* button = static_cast<RecordingButton*>(updater->ShownButtons()[0].second->Button.get());
    EXPECT_EQ(button->inputManager.Get(), state.get());

    // Starting the map has logged a placement of its own, which must not be counted with the
    // click's.
    metaAnalytics->placements.clear();
    EXPECT_EQ(Take(state->DoProcessButtonClick(button)).name, "");
    EXPECT_EQ(metaAnalytics->placements, (std::vector<std::string>{"spring_sale"}));
    // Taps are counted per placement id, and one click makes one.
    EXPECT_EQ(Player().PlacementButtonTaps->Item("spring_sale").Value(), 1);
    // A button the hub does not know is no placement.
    EXPECT_EQ(Take(state->DoProcessButtonClick(otherButton.get())).name, "");
    EXPECT_EQ(metaAnalytics->placements.size(), 1u);
}

// -- resume ---------------------------------------------------------------------------------------

TEST_F(MainMapTest, ResumeDispatchesEachResult) {
    // All rows run against the same state and the same recorders, one after the other. The checks
    // behind the loop therefore see the sum of all rows: one logged placement, from the daily
    // bonus, and one level start, from the to-do dialog.
    struct Case {
        const char* label;
        std::any data;
        // Two rows differ in this field alone. Updated player data leads to the splash screen when
        // it comes from the account selection dialog and is ignored from elsewhere.
        std::string from;
        std::string expected;
        std::function<bool(const Switch&)> check;
    };
    // Replace means the hub leaves the stack, where a pushed dialog would later return to it. The
    // inner check is captured by value because the returned lambda outlives this call.
    auto replaceWith = [](std::function<bool(const std::any&)> data) {
        return [data](const Switch& s) { return s.mode == VoStartStateMode::Replace && data(s.data); };
    };
    auto none = [](const std::any& d) { return !d.has_value(); };
    auto any = [](const Switch&) { return true; };
    // The last row passes a string, which classifies as None, so it stands for a dialog whose
    // answer asks for nothing.
    const std::vector<Case> cases = {
        {"login", Signal::OptionsLogin, "Options Dialog", "Splash",
         replaceWith(Sentinel(&KoStateMainMap::SuccessfulLogin))},
        {"logout", Signal::OptionsLogout, "Options Dialog", "Splash",
         replaceWith([](const std::any& d) { return std::any_cast<Signal>(d) == Signal::OptionsLogout; })},
        {"offer login", Signal::AuthOfferLogin, "Auth Offer", "Splash",
         replaceWith(Sentinel(&KoStateMainMap::SuccessfulLogin))},
        {"account chosen", Signal::UpdatedPlayerData, "KoStateLumoAdkSelectionDialog", "Splash", replaceWith(none)},
        {"account data from elsewhere", Signal::UpdatedPlayerData, "Other", "", any},
        {"to-do play", Signal::TodoShowStartPuzzle, "Todo Dialog", "Hub.StartPuzzle",
         [](const Switch& s) { return IsSentinel(s.data, KoStateMainMap::CustomTransitionsObject()); }},
        {"coming soon", Signal::ComingSoonAction, "Coming Soon", "Hub.StartPuzzle",
         [](const Switch& s) { return IsSentinel(s.data, KoStateMainMap::ComingSoonObject()); }},
        {"news offer", Signal::TodoStartPuzzleFromNewsOffer, "Todo Dialog", "Hub.StartPuzzle",
         [none](const Switch& s) { return none(s.data); }},
        {"event start", Signal::EventStartAction, "Event Start", "Hub.StartPuzzle", any},
        {"news log-in offer", Signal::TodoNewsAuthOffer, "Todo Dialog", "Hub.AuthOffer", any},
        {"daily bonus", Signal::DailyBonusAction, "Daily Bonus", "", any},
        {"anything else", std::string("whatever"), "Stars Dialog", "", any},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share the same assertions.
        SCOPED_TRACE(c.label);
        Switch s = Resume(c.data, c.from);
        EXPECT_EQ(s.name, c.expected);
        EXPECT_TRUE(c.check(s));
    }
    EXPECT_EQ(metaAnalytics->placements, (std::vector<std::string>{"daily_reward_collected"}));
    EXPECT_EQ(metaAnalytics->levelStarts, (std::vector<std::string>{"todo"}));
}

TEST_F(MainMapTest, PlayInTheStartDialogOnlyStartsTheWayOut) {
    VoYieldInstruction* chain = state->DoResume("Start Puzzle Dialog", std::any(Signal::StartPuzzleAction));
    // The resume itself switches to nothing. Leaving for the puzzle happens while the machine goes
    // on running the hub, which a later test follows to its end.
    EXPECT_TRUE(VoYieldInstruction::IsOnlyContinueImmediately(chain));
    VoYieldInstruction::DisposeChain(chain);
}

TEST_F(MainMapTest, ResultsThatStartALevelAskForLivesFirst) {
    NoLives();
    Switch todo = Resume(Signal::TodoShowStartPuzzle, "Todo Dialog");
    EXPECT_EQ(todo.name, "Hub.Lives");
    // The lives dialog gets the data the start dialog would have had, so the transition stays the
    // same. The event's route carries none in either case.
    EXPECT_TRUE(IsSentinel(todo.data, KoStateMainMap::CustomTransitionsObject()));
    Switch news = Resume(Signal::EventStartAction, "Event Start");
    EXPECT_EQ(news.name, "Hub.Lives");
    EXPECT_FALSE(news.data.has_value());
    // A level start is logged only when the start dialog opens, not when the missing life stops
    // it.
    EXPECT_TRUE(metaAnalytics->levelStarts.empty());
}

TEST_F(MainMapTest, ConfirmedQuitQuitsAndTheResumeGoesOn) {
    // A pending bonus shows that the resume carries on after the quit request, which the fake hub
    // merely counts.
    Player().PuzzlesCompleted->SetValue(6);
    Player().DailyBonusAvailableFromServer->SetValue(true);
    EXPECT_EQ(Resume(Signal::ConfirmAction, "Confirm Dialog").name, "Hub.DailyBonus");
    EXPECT_EQ(hub->quits, 1);
}

TEST_F(MainMapTest, DownloadRetriesAskForTheRightContent) {
    // Two completed puzzles make puzzle 3 the next one, and map index 1 makes adventure 2 the next
    // map. The log entries below read as adventure then puzzle: "0:3" for the puzzle retry and
    // "2:0" for the map retry, each with the other number at zero.
    Player().PuzzlesCompleted->SetValue(2);
    Player().MapScreenIndex->SetValue(1);
    wall->missing = std::make_shared<VoAssetBundleInfoList>();
    Switch puzzle = Resume(Signal::RetryPuzzleDownload, "Download Failed Dialog");
    EXPECT_EQ(puzzle.name, "Wall");
    EXPECT_EQ(puzzle.mode, VoStartStateMode::Replace);
    EXPECT_EQ(wall->build, 77);
    Switch map = Resume(Signal::RetryMapDownload, "Download Failed Dialog");
    EXPECT_EQ(map.name, "Wall");
    EXPECT_EQ(metaAnalytics->downloads,
              (std::vector<std::string>{"download_failed_dialog:0:3", "download_failed_dialog:2:0"}));

    // The list of missing bundles is still set, so the lost network alone sends the player back to
    // the failure dialog instead of the wall.
    hub->network = false;
    EXPECT_EQ(Resume(Signal::RetryPuzzleDownload, "Download Failed Dialog").name, "Hub.DownloadFailed");
}

// -- task sequences -------------------------------------------------------------------------------

class MainMapSequenceTest : public MainMapTest {
protected:
    // Task "a" whose sequence holds the events, paid for and being played.
    std::shared_ptr<KoTaskSequence> PlayingTask(std::vector<KoTaskEvent> events) {
        auto task = Task(Data("a"));
        task->_taskSequence = std::make_shared<KoTaskSequence>();
        task->_taskSequence->_taskEvents = std::move(events);
        // Task b depends on a, so the day still has work left when a completes.
        Day({task, Task(Data("b", 1, {task->_taskData}))});
        // Exactly the price of the task, so paying leaves no star. A star seen afterwards has been
        // given back.
        Player().Stars->SetValue(1);
        KoTaskManager& manager = SetUpMap();
        // The hub is started before the task is paid, and its chain is dropped because these tests
        // resume it by hand.
        Take(state->DoStart("Map Setup", {}));
        EXPECT_TRUE(manager.PayForTask(*task));
        // Paying and playing are separate steps. A resume with the sequence needs both, in this
        // order.
        manager.BeginProcessingTaskSequence(task.get());
        return task->_taskSequence;
    }
    std::string TaskState() { return Player().GetTaskState("a"); }
    static KoTaskEvent Show(KoShowDialog::DialogToShow dialog) {
        // A fresh event object for each call, so two events with the same dialog remain separate
        // entries in a sequence.
        auto show = std::make_shared<KoShowDialog>();
        show->_dialogToShow = dialog;
        return KoTaskEvent{EventType::ShowDialog, show};
    }
};

TEST_F(MainMapSequenceTest, WelcomeFinishesTheSequenceAtOnce) {
    auto sequence = PlayingTask({Show(KoShowDialog::DialogToShow::Welcome)});
    Switch pushed = Resume(sequence, "Todo Dialog");
    EXPECT_EQ(pushed.name, "ComingSoon");
    // The sequence is already complete, so it is not passed on. Compare the next test, where the
    // dialog receives it.
    EXPECT_FALSE(pushed.data.has_value());
    EXPECT_EQ(TaskState(), "Complete");
}

TEST_F(MainMapSequenceTest, OtherDialogsHandTheSequenceOn) {
    // Two events take three resumes: the first plays the first dialog, the second plays the other,
    // and the third finds no event left and completes the task.
    auto sequence = PlayingTask({Show(KoShowDialog::DialogToShow::ToDo), Show(KoShowDialog::DialogToShow::ToDo)});
    Switch pushed = Resume(sequence, "Todo Dialog");
    EXPECT_EQ(pushed.name, "Todo");
    // The dialog is given the sequence itself so that it can hand it back on closing. Without that
    // the hub could not tell which event comes next.
    EXPECT_EQ(std::any_cast<std::shared_ptr<KoTaskSequence>>(pushed.data), sequence);
    EXPECT_NE(TaskState(), "Complete");
    // Plays the second event; only its side effect on the sequence matters here.
    Take(state->DoResume("Todo", sequence));
    // Ended: completed, and the hub resumes as after any ended sequence.
    EXPECT_EQ(Resume(sequence, "Todo").name, "");
    EXPECT_EQ(TaskState(), "Complete");
}

TEST_F(MainMapSequenceTest, GoToPuzzleEntersLevelOneOnlyBeforeTheFirstWin) {
    auto sequence = PlayingTask({KoTaskEvent{EventType::GoToPuzzle, nullptr}});
    // The chain is kept instead of given to Take, because its first instruction is what is
    // checked.
    VoYieldInstruction* chain = state->DoResume("Todo Dialog", sequence);
    // The task is complete before the chain has run, so progress is stored even though the player
    // is about to leave the map.
    EXPECT_EQ(TaskState(), "Complete");
    EXPECT_NE(dynamic_cast<VoYield::VoContinueYieldInstruction*>(VoYieldInstruction::Peek(chain)), nullptr);
    VoYieldInstruction::DisposeChain(chain);
}

TEST_F(MainMapSequenceTest, GoToPuzzleAfterAWinEndsTheSequence) {
    auto sequence = PlayingTask({KoTaskEvent{EventType::GoToPuzzle, nullptr}});
    // With a win already made, the same event leads to no level: the task completes and the hub
    // stays on the map.
    Player().PuzzlesCompleted->SetValue(3);
    VoYieldInstruction* chain = state->DoResume("Todo Dialog", sequence);
    EXPECT_EQ(TaskState(), "Complete");
    // Has to come before Take, which disposes the chain.
    EXPECT_EQ(dynamic_cast<VoYield::VoContinueYieldInstruction*>(VoYieldInstruction::Peek(chain)), nullptr);
    EXPECT_EQ(Take(chain).name, "");
}

TEST_F(MainMapSequenceTest, GoToNextMapLeavesUnlessTasksAreLocked) {
    auto sequence = PlayingTask({KoTaskEvent{EventType::GoToNextMap, nullptr}});
    // The mode is changed after the task was paid and begun, so the lock is met only when the
    // event is carried out.
    state->TaskManager()->SetCurrentTaskMode(KoTaskManager::TaskMode::Lock);
    // The map stays; a locked mode hands the task back with its star.
    EXPECT_EQ(Resume(sequence, "Todo Dialog").name, "");
    EXPECT_EQ(TaskState(), "Active");
    // The star spent by PayForTask is back, and with the task active again the player can pay for
    // it later.
    EXPECT_EQ(Stars(), 1);
    EXPECT_EQ(Player().GetProgressAdventureNumber(), 1);
}

TEST_F(MainMapSequenceTest, GoToNextMapSwitchesToTheNextMap) {
    auto sequence = PlayingTask({KoTaskEvent{EventType::AdvanceToNextMap, nullptr}});
    Switch s = Resume(sequence, "Todo Dialog");
    EXPECT_EQ(s.name, "Show Next Map");
    // The hub does not remain underneath, because the map it shows is being left.
    EXPECT_EQ(s.mode, VoStartStateMode::Replace);
    EXPECT_EQ(TaskState(), "Complete");
}

// -- buttons and keys -----------------------------------------------------------------------------

// The HUDs' buttons answer to the map once it started, and again whenever it
// enables its input (a HUD that woke after the start lists its buttons
// late); its input switches turn them off and on.
TEST_F(MainMapTest, HudButtonsAnswerToTheMapAndFollowItsInput) {
    Take(state->DoStart("Map Setup", {}));
    const std::vector<FakeButton*> buttons = {playButton.get(), todoButton.get(), optionsButton.get(),
                                              livesButton.get()};
    for (FakeButton* button : buttons) EXPECT_EQ(button->manager.Get(), state.get());
    state->DisableMapInput();
    for (FakeButton* button : buttons) {
        EXPECT_FALSE(button->interactable);
        // The reference is cleared on purpose, so EnableMapInput has to assign it again and not
        // just switch the button on.
        button->manager = VoStateRef();
    }
    state->EnableMapInput();
    for (FakeButton* button : buttons) {
        EXPECT_TRUE(button->interactable);
        EXPECT_EQ(button->manager.Get(), state.get());
    }
}

// With the game's own binding in place of the recorder, the map's events
// are sent as the game's analytics events.
TEST_F(MainMapTest, BoundAnalyticsSendsTheMapsEvents) {
    // Takes the fixture's recorder away, since Bind leaves a binding that is already there alone.
    KoMetaServices::SetAnalytics(nullptr);
    KoMetaAnalytics::Bind();
    ASSERT_NE(dynamic_cast<KoMetaAnalytics*>(KoMetaServices::Analytics()), nullptr);
    // A binding already there is kept.
    KoMetaAnalytics* bound = dynamic_cast<KoMetaAnalytics*>(KoMetaServices::Analytics());
    KoMetaAnalytics::Bind();
    EXPECT_EQ(KoMetaServices::Analytics(), bound);

    Take(state->DoStart("Map Setup", {}));
    Player().PuzzlesCompleted->SetValue(0);
    // Drops the events sent by the start, so the list below contains those of the click alone.
    analytics->events.clear();
    EXPECT_EQ(Take(state->DoProcessButtonClick(playButton.get())).name, "Hub.StartPuzzle");
    std::vector<std::string> sent;
    for (const auto& event : analytics->events) sent.push_back(event.first);
    EXPECT_EQ(sent, (std::vector<std::string>{"level_start_play"}));

    analytics->events.clear();
    // A known source becomes its own event name. The unknown one sends no event and leaves one
    // line in the log instead.
    KoMetaServices::Analytics()->LevelStartedFrom("todo");
    KoMetaServices::Analytics()->LevelStartedFrom("nowhere");
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].first, "level_start_task");
    int unknown = 0;
    for (const std::string& line : log->Texts()) unknown += line.find("unknown source 'nowhere'") != std::string::npos;
    EXPECT_EQ(unknown, 1);
}

TEST_F(MainMapTest, PlayButtonOpensTheLevelOrSaysWhyNot) {
    Take(state->DoStart("Map Setup", {}));
    // Default MainPathMaxLevel of this config is 40 but only three levels exist.
    Player().PuzzlesCompleted->SetValue(0);
    // No completed puzzle means level 1 is next, and it exists in the level table.
    Switch first = Take(state->DoProcessButtonClick(playButton.get()));
    EXPECT_EQ(first.name, "Hub.StartPuzzle");
    EXPECT_FALSE(first.data.has_value());
    EXPECT_EQ(metaAnalytics->levelStarts, (std::vector<std::string>{"play_button"}));

    Player().PuzzlesCompleted->SetValue(3);  // level 4 does not exist
    Switch past = Take(state->DoProcessButtonClick(playButton.get()));
    EXPECT_EQ(past.name, "Hub.ComingSoon");
    // The hub's marker comes through unchanged, which tells the coming-soon dialog why it was
    // opened.
    EXPECT_EQ(std::any_cast<std::string>(past.data), "OutOfLevels");

    // Level 1 is available again, so the missing life is the only obstacle left.
    Player().PuzzlesCompleted->SetValue(0);
    NoLives();
    EXPECT_EQ(Take(state->DoProcessButtonClick(playButton.get())).name, "Hub.Lives");
}

TEST_F(MainMapTest, PlayButtonHonoursTheMainPathEnd) {
    // The next level is the completed count plus one, and it must not exceed the configured end.
    // With an end of 2, one completed gives level 2, which opens. Two completed give level 3,
    // which is refused although the level table contains it. An end of 0 refuses even level 1.
    struct Case {
        const char* config;
        int completed;
        std::string expected;
    };
    for (const Case& c :
         {Case{R"("MainPathMaxLevel": 0)", 0, "Hub.ComingSoon"}, Case{R"("MainPathMaxLevel": 2)", 1, "Hub.StartPuzzle"},
          Case{R"("MainPathMaxLevel": 2)", 2, "Hub.ComingSoon"}}) {
        SCOPED_TRACE(c.config + std::to_string(c.completed));
        // The order is fixed: write the config, drop the caches, then start a new state that reads
        // it.
        Configure(c.config);
        Reload();
        Player().PuzzlesCompleted->SetValue(c.completed);
        auto hubState = NewHub();
        Take(hubState->DoStart("Map Setup", {}));
        EXPECT_EQ(Take(hubState->DoProcessButtonClick(playButton.get())).name, c.expected);
    }
}

TEST_F(MainMapTest, PlayButtonDownloadsMissingBundlesFirst) {
    Take(state->DoStart("Map Setup", {}));
    // One completed puzzle makes puzzle 2 the wanted one, which the wall records as 200.
    Player().PuzzlesCompleted->SetValue(1);
    wall->missing = std::make_shared<VoAssetBundleInfoList>();
    Switch s = Take(state->DoProcessButtonClick(playButton.get()));
    EXPECT_EQ(s.name, "Wall");
    EXPECT_EQ(wall->asked, (std::vector<int>{200}));
    EXPECT_EQ(metaAnalytics->downloads, (std::vector<std::string>{"start_puzzle_dialog:0:2"}));
}

TEST_F(MainMapTest, HardLevelsUseTheHardStartDialog) {
    Configure(R"("UseHardLevelSettings": true)");
    Reload();
    Take(state->DoStart("Map Setup", {}));
    // The next level is 2, whose file carries the hard flag. With two completed it is level 3,
    // which does not, so the ordinary dialog returns under the same setting.
    Player().PuzzlesCompleted->SetValue(1);
    EXPECT_EQ(Take(state->DoProcessButtonClick(playButton.get())).name, "Hub.StartHardPuzzle");
    Player().PuzzlesCompleted->SetValue(2);
    EXPECT_EQ(Take(state->DoProcessButtonClick(playButton.get())).name, "Hub.StartPuzzle");
}

TEST_F(MainMapTest, HudButtonsOpenTheirDialogsAndStopScrolling) {
    Take(state->DoStart("Map Setup", {}));
    EXPECT_EQ(Take(state->DoProcessButtonClick(optionsButton.get())).name, "Hub.Options");
    EXPECT_EQ(Take(state->DoProcessButtonClick(livesButton.get())).name, "Hub.Lives");
    EXPECT_EQ(Take(state->DoProcessButtonClick(todoButton.get())).name, "Hub.Todo");

    KoMapCameraController* controller = cameraView->CameraController();
    // Pressing the scroll button leaves the camera free to move, while a press on another button
    // holds it still. This happens on the press, before a click is known.
    Take(state->DoProcessButtonPointerDown(scrollButton.get()));
    EXPECT_TRUE(controller->GetEnabled());
    Take(state->DoProcessButtonPointerDown(optionsButton.get()));
    EXPECT_FALSE(controller->GetEnabled());
}

// The map screen's own camera view in place of the test's: a finger on the
// map reaches its scroll button through the camera's raycast.
class MainMapDragTest : public MainMapTest {
public:
    void SetUp() override {
        MainMapTest::SetUp();
        // A fixed size makes the finger's pixels predictable: height 250 is the middle, and 100 px
        // are a tenth of the width.
        platform::Screen::SetSize(1000, 500);
        // The test's own camera view has to go first, so that the lookup by type finds the one
        // from the map screen.
        platform::DestroyImmediate(cameraView->GetSceneObject());
        // The filter is true for every name except the two camera roots, which singles out the
        // parts this test needs beside the fixture's own HUD views.
        KoMapFixtures::Build(*scene, [](const std::string& name) {
            return name != KoMapFixtures::CameraRootName && name != KoMapFixtures::CameraViewRootName;
        });
    }
    void TearDown() override {
        // The screen size is shared by the whole test process, so it is put back for the tests
        // that follow.
        platform::Screen::Reset();
        MainMapTest::TearDown();
    }
    static platform::PointerFrame Finger(float x) { return {.touches = {{0, {x, 250.0f}}}}; }
    // A finger put on the map, held still, moved 100 px left and lifted.
    static void Drag() {
        // The script covers four frames and five are run, so the last one has no finger on the
        // screen, which is the lift.
        platform::Input::PlayPointerScript({Finger(500), Finger(500), Finger(500), Finger(400)});
        RunFrames(5, 0.1f);
    }
};

TEST_F(MainMapDragTest, AFingerOnTheMapPressesTheScrollButtonAndDragsTheCamera) {
    VoStateMachine machine("M", state);
    // Two seconds take the map through its opening; before that its input may still be off.
    RunFrames(20, 0.1f);
    auto view = KoMapCameraView::Find();
    ASSERT_NE(view, nullptr);
    KoMapCameraController* controller = view->CameraController();
    ASSERT_TRUE(controller->GetEnabled());
    platform::SceneObject* camera = controller->GetSceneObject();

    // A HUD button's press stops scrolling: the finger that follows still
    // presses the scroll button, which lets the camera move again.
    state->OnButtonPointerDown(optionsButton);
    RunFrames(1, 0.1f);
    ASSERT_FALSE(controller->GetEnabled());
    // Taken after the press has stopped the controller, so the difference below comes from the
    // drag alone.
    const float x = camera->GetPosition().x;
    Drag();
    EXPECT_TRUE(controller->GetEnabled());
    // The finger moves left, so the camera moves right and x grows. The bound works out at 0.1 *
    // 14 * 2 = 2.8 units, less a small margin for rounding.
    EXPECT_GT(camera->GetPosition().x, x + 0.1f * 14.0f * 2.0f - 1e-4f);

    // Under a dialog the map's buttons take nothing: the finger does not move it.
    state->OnButtonClick(optionsButton);
    RunFrames(2, 0.1f);
    ASSERT_EQ(machine.ActiveState()->GetName(), "Hub.Options");
    // Six more seconds pass before the position is taken, so movement left over from the first
    // drag cannot be mistaken for an effect of the second.
    RunFrames(60, 0.1f);
    const platform::Vector3 under = camera->GetPosition();
    Drag();
    EXPECT_EQ(camera->GetPosition(), under);
}

TEST_F(MainMapTest, BackKeyAsksToQuit) {
    VoStateMachine machine("M", state);
    // The key is sent only after the map has opened and is the active state.
    RunFrames(20, 0.1f);
    platform::Input::PlayKeyScript({{platform::KeyCode::Escape}});
    RunFrames(2, 0.1f);
    ASSERT_NE(machine.ActiveState(), nullptr);
    EXPECT_EQ(machine.ActiveState()->GetName(), "Hub.Confirm");
    auto* confirm = dynamic_cast<RecordingDialogState*>(machine.ActiveState());
    // The cast succeeds because the hub's dialogs stay open here. The recorded start data shows
    // that the dialog was opened by the back key.
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(IsSentinel(confirm->started, KoStateMainMap::AndroidBackButtonPressed()));
}

// -- deep links -----------------------------------------------------------------------------------

TEST(MainMapDeepLinkParse, RefusesEveryOtherForm) {
    struct Case {
        std::string link;
        bool accepted;
        KoDeepLink::Kind kind;
        std::string target;
    };
    // Empty parts between slashes are skipped and parts after the second are ignored, so
    // "//promos//spring//extra" is read as promos and spring, while "promos/" has only one part. A
    // space, dots, a question mark or a zero byte in the target refuses the link. The zero byte is
    // given with an explicit length, since the string would otherwise end at it. The long link
    // exceeds the limit by the length of its prefix.
    const std::vector<Case> cases = {
        {"promos/spring", true, KoDeepLink::Kind::Promo, "spring"},
        {"navigation/to_do", true, KoDeepLink::Kind::Navigation, "to_do"},
        {"//promos//spring//extra", true, KoDeepLink::Kind::Promo, "spring"},
        {"promos", false, {}, ""},
        {"promos/", false, {}, ""},
        {"", false, {}, ""},
        {"shop/gold", false, {}, ""},
        {"navigation/to do", false, {}, ""},
        {"navigation/../relics", false, {}, ""},
        {"promos/spring?x=1", false, {}, ""},
        {"navigation/" + std::string(KoStateMainMap::MaxDeepLinkLength, 'a'), false, {}, ""},
        {std::string("navigation/\0news", 15), false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        auto parsed = KoStateMainMap::ParseDeepLink(c.link);
        // Asserted because the lines below read the parsed value; a refused link has nothing more
        // to compare.
        ASSERT_EQ(parsed.has_value(), c.accepted);
        if (!parsed) continue;
        EXPECT_EQ(parsed->LinkKind, c.kind);
        EXPECT_EQ(parsed->Target, c.target);
    }
}

class MainMapDeepLinkTest : public MainMapTest {
protected:
    void SetUp() override {
        MainMapTest::SetUp();
        // Dialogs close by themselves, so the hub is back on the map and ready for the next link
        // within one call of Open.
        hub->closeDialogs = true;
        machine = std::make_unique<VoStateMachine>("M", state);
        // The map has to be open before the first link is set, so that a test sees only what its
        // link caused.
        RunFrames(20, 0.1f);
    }
    void TearDown() override {
        // The machine goes before the base fixture disposes the state it has been running.
        machine.reset();
        MainMapTest::TearDown();
    }
    // Sets a link as if the player had followed one, gives the hub two seconds and returns the
    // names of the dialogs opened, in order. The link must be gone afterwards whatever became of
    // it, or the hub would take it again.
    std::vector<std::string> Open(const std::string& link) {
        hub->opened.clear();
        hub->link = link;
        RunFrames(20, 0.1f);
        EXPECT_EQ(hub->link, "");
        return hub->opened;
    }
    std::unique_ptr<VoStateMachine> machine;
};

TEST_F(MainMapDeepLinkTest, NavigationLinksOpenTheirPage) {
    EXPECT_EQ(Open("navigation/friends"), (std::vector<std::string>{"Hub.Todo"}));
    EXPECT_EQ(Open("navigation/login"), (std::vector<std::string>{"Hub.AuthOffer"}));
    // Without the login offer the link still leads somewhere: the options dialog. Once the player
    // is signed in, it opens nothing.
    Player().SetAllowAuthOffer(false);
    EXPECT_EQ(Open("navigation/login"), (std::vector<std::string>{"Hub.Options"}));
    hub->authenticated = true;
    EXPECT_EQ(Open("navigation/login"), (std::vector<std::string>{}));
    EXPECT_EQ(Open("navigation/elsewhere"), (std::vector<std::string>{}));
    EXPECT_TRUE(LogContains("unknown navigation target elsewhere"));
    EXPECT_EQ(Open("promos"), (std::vector<std::string>{}));
    EXPECT_TRUE(LogContains("fewer than two parts"));
}

TEST_F(MainMapDeepLinkTest, PromoGrantsEachMatchingConfigOnceForItsKey) {
    // Two configs carry this key, and each opens its own reward dialog.
    EXPECT_EQ(Open("promos/spring"), (std::vector<std::string>{"Hub.PromoReward", "Hub.PromoReward"}));
    // The grant is stored under the link's key and not per config, so the second visit below is
    // refused as a whole.
    EXPECT_TRUE(Player().GetRewardStatus("promo:spring"));
    EXPECT_EQ(Open("promos/spring"), (std::vector<std::string>{}));
    EXPECT_TRUE(LogContains("promo spring was granted before"));
    // A boost the game allows.
    EXPECT_EQ(Open("promos/winter"), (std::vector<std::string>{"Hub.PromoReward"}));
}

TEST_F(MainMapDeepLinkTest, PromoWithABoostTheGameDoesNotAllowIsVoid) {
    // The config can change only for a state that has not started, so the machine set up by the
    // fixture is taken down first.
    machine.reset();
    // Only the second of the two "spring" configs is given the refused boost; the first still
    // offers plain gold.
    Configure("", R"([{"_type": "DoubleLaser"}])");
    Reload();
    // TearDown disposes whatever `state` points to at the end, so the one being replaced is
    // disposed here.
    state->Dispose();
    state = std::make_shared<KoStateMainMap>();
    machine = std::make_unique<VoStateMachine>("M", state);
    RunFrames(20, 0.1f);
    // One refused boost voids the whole promo, the gold included, and the key is not marked as
    // granted.
    EXPECT_EQ(Open("promos/spring"), (std::vector<std::string>{}));
    EXPECT_FALSE(Player().GetRewardStatus("promo:spring"));
    EXPECT_TRUE(LogContains("grants a boost the game does not allow"));
}

TEST_F(MainMapDeepLinkTest, APromoLinkNamingAFileOfAnotherTypeIsLeftOutAndLinksAreStillTaken) {
    // The first promo link names the game config itself, loaded as another type.
    machine.reset();
    // The second argument repeats the default, because the list of promo ids comes after it.
    Configure("", R"([{"_type": "Hammer"}])", R"(["g-main", "g-p1", "g-p2", "g-p3"])");
    Reload();
    state->Dispose();
    state = std::make_shared<KoStateMainMap>();
    machine = std::make_unique<VoStateMachine>("M", state);
    RunFrames(20, 0.1f);
    // The entry that cannot be used is first in the list, so both dialogs opening shows that the
    // entries behind it are still read.
    EXPECT_EQ(Open("promos/spring"), (std::vector<std::string>{"Hub.PromoReward", "Hub.PromoReward"}));
    EXPECT_TRUE(Player().GetRewardStatus("promo:spring"));
    EXPECT_EQ(Open("promos/winter"), (std::vector<std::string>{"Hub.PromoReward"}));
}

TEST_F(MainMapDeepLinkTest, TheGrantSurvivesARestart) {
    EXPECT_EQ(Open("promos/spring").size(), 2u);
    // What a restart reads back: the save record.
    auto saved = Player().Encode(VoValueSource::Any);
    ASSERT_TRUE(saved.has_value());
    // Looks in the written save record and not in the live player, since only what is written is
    // there after a restart.
    EXPECT_NE(VoJson::Write(*saved).find("promo:spring"), std::string::npos);
}

// -- music ----------------------------------------------------------------------------------------

TEST_F(MainMapTest, MapMusicStartsFromTheSavedCueUnlessAlreadyPlaying) {
    // Cues are stored per music save key, so this one counts only while the group with that key is
    // current.
    Player().MapMusicCues->SetInt("Meadow", 3);
    EXPECT_EQ(state->GetMusicCue(), 3);
    sound->saveKey = std::nullopt;
    // With no current group, or with one that has no stored cue, the answer is 0, the first cue.
    EXPECT_EQ(state->GetMusicCue(), 0);
    sound->saveKey = "Harbour";
    EXPECT_EQ(state->GetMusicCue(), 0);

    sound->saveKey = "Meadow";
    state->UpdateMapMusic();
    // Marks the music as running, so the second update must leave it alone. A restart would add
    // another entry to the list below.
    sound->beatLoopRunning = true;
    state->UpdateMapMusic();
    EXPECT_EQ(sound->music, (std::vector<std::string>{"Play(3)"}));
}

// Without a sound of its own the map's music, cues and clips are the game's sound manager's.
TEST_F(MainMapTest, TheGamesSoundManagerPlaysTheMapsMusicCuesAndClips) {
    KoMetaServices::SetSound(nullptr);
    // This local hides the fixture's recorder of the same name: from here on `sound` is the game's
    // own sound manager behind the interface.
    IKoMapSound* sound = KoMetaServices::Sound();
    ASSERT_NE(sound, nullptr);
    // A map without music has no cue to select.
    sound->SelectMapMusicCue(1);
    EXPECT_FALSE(LogContains("Music cue refused"));

    auto group = MakeObject("MapMusic")->AddComponent<VoMusicGroup>();
    // The group must not begin by itself, or the checks could not show that UpdateMapMusic started
    // it.
    group->noAutoStart = true;
    group->_saveKey = "Meadow";
    // Four units give cues 0 to 3, so the saved cue 2 and the later cue 3 both exist.
    for (int cue = 0; cue < 4; ++cue)
        group->MusicUnits.emplace_back(std::make_shared<platform::AudioClip>("cue" + std::to_string(cue), 8.0f));
    const std::shared_ptr<VoSoundManager> manager = VoSoundManager::Instance();
    manager->InitializeMusic(group.get());
    // Differs from the default of 0, so clip 2 playing proves that the saved cue was used.
    Player().MapMusicCues->SetInt("Meadow", 2);

    EXPECT_EQ(state->GetMusicCue(), 2);
    state->UpdateMapMusic();
    EXPECT_TRUE(manager->MusicUpdateLoopIsActive());
    EXPECT_EQ(manager->WhichClip(), 2);
    ASSERT_TRUE(manager->StreamedMusicSource()->GetClip());
    EXPECT_EQ(manager->StreamedMusicSource()->GetClip()->GetName(), "cue2");
    EXPECT_TRUE(manager->StreamedMusicSource()->IsPlaying());

    // A task's cue waits for the next beat.
    sound->SelectMapMusicCue(3);
    // The new cue is held as pending and does not cut into the clip that is playing.
    EXPECT_EQ(manager->TempClip(), 3);
    EXPECT_EQ(sound->CurrentMusicGroupSaveKey(), std::optional<std::string>("Meadow"));

    // A task's plain clip plays as a sound of its own.
    auto clip = std::make_shared<platform::AudioClip>("Task complete", 1.0f);
    sound->PlayClip(clip);
    // The counts are asserted because the lines below index into both lists.
    ASSERT_EQ(manager->ActiveClips().size(), 1u);
    ASSERT_EQ(manager->ActiveClips()[0].Sources.size(), 1u);
    EXPECT_EQ(manager->ActiveClips()[0].Sources[0]->GetClip(), clip);
    EXPECT_TRUE(manager->ActiveClips()[0].Sources[0]->IsPlaying());

    sound->ImmediatelyStopMusic();
    // Stopping ends the update loop as well as the source; with the loop still active the music
    // could start again.
    EXPECT_FALSE(manager->MusicUpdateLoopIsActive());
    EXPECT_FALSE(manager->StreamedMusicSource()->IsPlaying());
}

}  // namespace

namespace {

// A dialog that closes at once with a result for the state below.
class PoppingDialog final : public VoState {
public:
    PoppingDialog(std::string name, std::any result) : VoState(std::move(name)), _result(std::move(result)) {}
    VoYieldInstruction* DoStart(const std::string&, const std::any&) override {
        // Like ClosingDialog it waits a frame and pops its result, but it records nothing and its
        // name is chosen by the test.
        return VoYield::WaitForFrames(1) + VoStateYield::PopState(_result);
    }

private:
    std::any _result;
};

// Play in the start dialog, run by a machine: the hub closes, leaves for the
// puzzle and the machine tears down cleanly.
TEST_F(MainMapTest, PlayFromTheStartDialogLeavesThroughTheMachine) {
    hub->link = "";
    // Held by pointer so that it can be destroyed inside the test, once the hub has left, and
    // frames can still run after it.
    auto machine = std::make_unique<VoStateMachine>("M", state);
    RunFrames(30, 0.1f);
    auto dialog = std::make_shared<PoppingDialog>("Start Puzzle Dialog", std::any(Signal::StartPuzzleAction));
    // The dialog is pushed from a loop of the hub, as a click would do, so its result returns to
    // the hub's DoResume. The lambda holds its own share, which keeps the dialog alive until it is
    // pushed.
    state->StartLoop(VoCoroutine([dialog]() -> VoCoroutineSequence { co_yield VoStateYield::PushState(dialog); }),
                     "Open", false, VoLoopPhase::Update);
    // Six seconds leave room for the dialog to pop, the hub to close and the switch to begin.
    RunFrames(60, 0.1f);
    ASSERT_NE(machine->ActiveState(), nullptr);
    EXPECT_EQ(machine->ActiveState()->GetName(), KoStateSwitchGameScreen::StateName);
    machine.reset();
    // A few frames after the teardown would bring out work that still refers to the destroyed
    // machine.
    RunFrames(2, 0.1f);
}

// Play tapped twice in one frame: the dialog the first tap opens answers
// Play, and the tap queued behind it opens no second dialog on the way out.
TEST_F(MainMapTest, PlayTappedTwiceInOneFrameOpensOneDialog) {
    hub->link = "";
    hub->closeDialogs = true;
    // The start dialog answers Play by itself a frame after it opens, so the way out begins while
    // the second tap may still be waiting.
    hub->closeWith = Signal::StartPuzzleAction;
    auto machine = std::make_unique<VoStateMachine>("M", state);
    RunFrames(30, 0.1f);
    // Both taps arrive before any frame runs, so they are queued together and the first one's
    // dialog cannot yet block the second.
    state->OnButtonClick(playButton);
    state->OnButtonClick(playButton);
    RunFrames(60, 0.1f);
    // One entry means the second tap was dropped. Acting on it would have opened another dialog
    // and added its name here.
    EXPECT_EQ(hub->opened, std::vector<std::string>{"Hub.StartPuzzle"});
    ASSERT_NE(machine->ActiveState(), nullptr);
    EXPECT_EQ(machine->ActiveState()->GetName(), KoStateSwitchGameScreen::StateName);
    machine.reset();
    RunFrames(2, 0.1f);
}

}  // namespace
