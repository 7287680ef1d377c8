/*
 * Builds the game's analytics events as JSON objects and hands them to the reporting SDK and to an
 * optional sink. An event method gets the common groups from AttachGenericPayloads, adds its own,
 * and passes the payload to CheckHeartbeatAndLogEvent, or directly to LogEvent when no heartbeat
 * may come first. Tutorial steps, downloads and puzzle loads span two calls: the start call stores
 * state in members that the finishing call reads, so the order matters. Session times and frame
 * rates are collected from application events and the end of each frame.
 */
#include "game/backend/KoAnalytics.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <functional>
#include <numeric>
#include <utility>

#include "engine/assets/VoAssetBundleInfo.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/appconfig/VoEnabledABTests.h"
#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/containers/VoJsonList.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/values/VoJson.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/server/VoServerEnvConfig.h"
#include "game/assets/KoDlcManager.h"
#include "game/backend/KoBackEndTime.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/meta/KoGameEventUtil.h"
#include "game/puzzle/KoPuzzleController.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/sdk/hlvGameReporting.h"

namespace {

// Holds the one sink shared by the whole process. It is null until SetSink is called, and the
// function-local static makes it exist before its first use.
std::shared_ptr<IKoAnalyticsSink>& Sink() {
    static std::shared_ptr<IKoAnalyticsSink> sink;
    return sink;
}

// Every bit of the tag must be in the mask, not just one: tag 6 against mask 4 leaves 4, which is
// not 6, so it is not selected.
bool Selected(uint64_t mask, uint64_t tag) { return (mask & tag) == tag; }

// Every time in this file is read through here, so starts and ends come from one clock and can be
// subtracted.
DateTime Now() { return KoBackEndTime::UtcNow(); }

// The counts and amounts this file adds travel as decimal strings, not as JSON numbers, so whoever
// reads the events has to parse them.
std::string Decimal(int64_t value) { return std::to_string(value); }

std::string FormatN2(double value) { return VoStringExtensions::FormatSafe("{0:N2}", value); }

std::string LowerAscii(std::string text) {
    // The cast to unsigned char is required: std::tolower has undefined behaviour for negative
    // values other than EOF, and a plain char holding a non-ASCII byte can be negative.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whole seconds, rounded to nearest with ties to even.
int64_t RoundedSeconds(TimeSpan span) { return static_cast<int64_t>(std::nearbyint(span.TotalSeconds())); }

// One group of the payload: facts that cannot be read are logged and left
// out, so one missing service does not lose the event.
class Group {
public:
    explicit Group(uint64_t mask) : _mask(mask), _dictionary(std::make_shared<VoJsonDictionary>()) {}

    // The reader is called inside Put, so it runs only for a selected tag, and an exception from
    // it leaves the key unset instead of stopping the event.
    void Text(uint64_t tag, const char* key, const std::function<std::string()>& read) {
        Put(tag, key, [&] { _dictionary->SetString(key, read()); });
    }
    // A null result from the reader omits the key without logging; an empty dictionary is still
    // written.
    void Dictionary(uint64_t tag, const char* key, const std::function<std::shared_ptr<VoJsonDictionary>()>& read) {
        Put(tag, key, [&] {
            std::shared_ptr<VoJsonDictionary> value = read();
            if (value) _dictionary->SetDictionary(key, value.get());
        });
    }
    void List(uint64_t tag, const char* key, const std::function<std::shared_ptr<VoJsonList>()>& read) {
        Put(tag, key, [&] {
            std::shared_ptr<VoJsonList> value = read();
            if (value) _dictionary->SetList(key, value.get());
        });
    }
    // Adds the group to the payload when it holds a key.
    void AddTo(VoJsonDictionary& payload, const char* name) const {
        // A group whose facts were all unselected or unreadable does not appear in the payload at
        // all, so readers of the event must not expect each group name.
        if (_dictionary->Count() > 0) payload.SetDictionary(name, _dictionary.get());
    }

private:
    // The common path for all three kinds of fact. The tag is tested before anything is read, so
    // unselected facts cost no lookup and log no errors.
    void Put(uint64_t tag, const char* key, const std::function<void()>& write) {
        if (!Selected(_mask, tag)) return;
        try {
            write();
        } catch (const std::exception& error) {
            VoDebug::LogError("KoAnalytics - {0} left out: {1}", std::string(key), std::string(error.what()));
        }
    }

    uint64_t _mask;
    std::shared_ptr<VoJsonDictionary> _dictionary;
};

// Turns a missing player record into an exception. Inside a Group reader that means one logged,
// omitted key; a caller outside a Group needs its own try block, as OnSessionEnded has.
KoPlayerData& PlayerData() {
    KoPlayerData* data = KoPlayerManager::Data();
    if (data == nullptr) throw std::runtime_error("no player record");
    return *data;
}

// Throws on text that does not parse, on JSON that is not an array, and on elements that fail to
// decode. Thus "{}" is refused, while "[]" gives an empty list that is still sent.
std::shared_ptr<VoJsonList> ParseList(const std::string& json) {
    const VoJsonParseResult parsed = VoJson::Parse(json);
    if (!parsed.Ok() || !parsed.Value->is_array()) throw std::runtime_error("not a JSON list: " + parsed.Error);
    auto list = std::make_shared<VoJsonList>();
    list->Decode(*parsed.Value, VoValueSource::Downloaded);
    if (list->DecodeException() != nullptr) throw std::runtime_error(list->DecodeException()->message);
    return list;
}

}  // namespace

// These three dictionaries are created once and then updated in place. A key keeps its value until
// it is set again, which is what carries the start call's facts over to the completion call.
KoAnalytics::KoAnalytics()
    : _currentLevelAttempts(std::make_shared<VoJsonDictionary>()),
      _currentFtueStep(std::make_shared<VoJsonDictionary>()),
      _currentDownload(std::make_shared<VoJsonDictionary>()) {}

KoAnalytics::~KoAnalytics() = default;

// Replaces the previous sink. Passing null turns the second destination off, since LogEvent tests
// for it.
void KoAnalytics::SetSink(std::shared_ptr<IKoAnalyticsSink> sink) { Sink() = std::move(sink); }

// -- sending ------------------------------------------------------------------

void KoAnalytics::LogEvent(const std::string& eventName, int32_t level, VoJsonDictionary& additionalDetails) {
    // Nothing thrown while encoding or sending leaves this method, so game code can log an event
    // without guarding the call.
    try {
        std::optional<boost::json::value> node = additionalDetails.Encode(VoValue::EncodeRuntimeState);
        // A payload that encodes to nothing is sent as an empty object, so the receivers still get
        // valid JSON.
        const std::string json = VoJson::Write(node ? *node : boost::json::value(boost::json::object()));
        (void)hlvGameReporting::logCustomEventSerialized(eventName, 0, level, eventName, std::string(), std::string(),
                                                         json);
        // The sink receives the same text as the SDK, after it. The local shared pointer keeps the
        // sink alive during Send even if SetSink replaces it meanwhile.
        if (const std::shared_ptr<IKoAnalyticsSink> sink = Sink()) sink->Send(eventName, json);
    } catch (const std::exception& error) {
        VoDebug::LogException(&error);
    } catch (...) {
        VoDebug::LogException(std::current_exception());
    }
}

void KoAnalytics::CheckHeartbeatAndLogEvent(const std::string& eventName, int32_t level,
                                            VoJsonDictionary& additionalDetails) {
    // The heartbeat goes out ahead of the event that found it due. LogSessionHeartbeat sends
    // through LogEvent and not through this method, so the two cannot call each other in a loop.
    if (Now() >= _timeOfNextHeartbeat) LogSessionHeartbeat();
    LogEvent(eventName, level, additionalDetails);
}

// A clock set back since the session started counts as no time played.
int64_t KoAnalytics::SessionSeconds() const { return std::max<int64_t>(RoundedSeconds(Now() - _sessionStartTime), 0); }

// Builds the sections env, pstat, pstat_ext, inv and abtest from whatever the mask selects. A mask
// holding only GameVersion gives a payload with just env, and in it just version. Each fact fails
// on its own, so the caller gets a usable payload even without a player record.
std::shared_ptr<VoJsonDictionary> KoAnalytics::AttachGenericPayloads(uint64_t tags) {
    auto payload = std::make_shared<VoJsonDictionary>();

    Group env(tags);
    env.Text(GameEnvironment, "environment", [] { return VoServerEnvConfig::Instance()->GetEnv().value_or(""); });
    env.Text(GameVersion, "version", [] { return VoAppConfig::Instance()->GetLongBundleVersion(); });
    // Before the first finished sample the three getters return 0, so the figures are sent as
    // zeros and not left out.
    env.Dictionary(Fps, "fps", [this] {
        auto fps = std::make_shared<VoJsonDictionary>();
        fps->SetString("min", FormatN2(GetMinFps()));
        fps->SetString("max", FormatN2(GetMaxFps()));
        fps->SetString("avg", FormatN2(GetAverageFps()));
        return fps;
    });
    env.AddTo(*payload, "env");

    Group pstat(tags);
    pstat.Text(Authenticated, "authenticated", [] { return KoPlayerManager::IsAuthenticated() ? "true" : "false"; });
    pstat.Text(HighestLevel, "highest_level",
               [] { return Decimal(KoProgressSpot::LastCompletedMainSequenceSpot().LevelNumber()); });
    pstat.Text(HighestTask, "highest_task", [] { return Decimal(PlayerData().GetNumCompletedTasks()); });
    // The stored seconds are widened to 64 bits before the addition, so a large stored total
    // cannot overflow the sum.
    pstat.Text(PlayedTime, "total_gameplay_seconds",
               [this] { return Decimal(int64_t{PlayerData().PlayedTime->Value()} + SessionSeconds()); });
    pstat.Dictionary(CurrentLevelAttempts, "current_attempts", [this] { return _currentLevelAttempts; });
    // The events arrive as JSON text and are parsed back, so that they are nested as a real list
    // and not as a quoted string.
    pstat.List(GameEvents, "game_events", [] { return ParseList(KoGameEventUtil::GetEventAnalytics()); });
    pstat.AddTo(*payload, "pstat");

    Group ext(tags);
    ext.Text(TotalFriends, "total_friends", [] { return Decimal(PlayerData().TotalFriends->Value()); });
    ext.Dictionary(PowerupsUsed, "power_ups_used", [] { return PlayerData().GetPowerupsUsed(); });
    ext.Text(GoldSpent, "coins_spent", [] { return Decimal(PlayerData().GetGoldSpent()); });
    ext.Text(StarsSpent, "stars_spent", [] { return Decimal(PlayerData().StarsSpent->Value()); });
    ext.Text(LivesPurchaseCount, "lives_purchased", [] { return Decimal(PlayerData().GetLivesPurchaseCount()); });
    ext.Text(PowerupPurchaseCount, "power_up_purchases",
             [] { return Decimal(PlayerData().GetPowerupPurchaseCount()); });
    ext.Text(IapPurchaseCount, "iap_purchases", [] { return Decimal(PlayerData().GetIapPurchaseCount()); });
    ext.Dictionary(LevelPlays, "level_plays", [] { return PlayerData().GetLevelPlays(); });
    ext.AddTo(*payload, "pstat_ext");

    Group inv(tags);
    inv.Text(Gold, "coins", [] { return Decimal(PlayerData().GetGold()); });
    inv.Text(Stars, "stars", [] { return Decimal(PlayerData().Stars->Value()); });
    inv.Text(Lives, "lives", [] { return Decimal(PlayerData().GetLivesForAnalytics()); });
    inv.Dictionary(Powerups, "power_ups", [] { return PlayerData().GetPowerupTotals(); });
    inv.AddTo(*payload, "inv");

    // Handled outside Group because the section exists only when there is at least one segment.
    // The try block gives it the same treatment as the other facts: log it and go on.
    if (Selected(tags, SegmentNames)) {
        try {
            const std::shared_ptr<VoEnabledABTests> tests = VoEnabledABTests::Instance();
            if (tests && tests->SegmentCount() >= 1) {
                VoJsonDictionary abtest;
                abtest.SetString("segment_name", tests->SegmentIdsAsCsv());
                payload->SetDictionary("abtest", &abtest);
            }
        } catch (const std::exception& error) {
            VoDebug::LogError("KoAnalytics - abtest left out: {0}", std::string(error.what()));
        }
    }
    return payload;
}

// -- session ------------------------------------------------------------------

void KoAnalytics::DoAwake() {
    // Frame counting starts whether or not a live application is found; only the session events
    // depend on one.
    StartFpsCounter();
    if (const std::shared_ptr<VoApplication> application = VoApplication::LiveInstance()) {
        // One handler serves both launch and session start, so whichever arrives last sets the
        // start time. It captures nothing and looks up the live instance when it runs, so an event
        // arriving after this object is gone does nothing.
        auto started = [](VoApplication&, const VoEventArgs&) {
            if (const auto analytics = KoAnalytics::LiveInstance()) analytics->OnSessionStarted();
        };
        _launchedToken = application->SubscribeApplicationLaunched(started);
        _sessionStartedToken = application->SubscribeSessionStarted(started);
        _sessionEndedToken = application->SubscribeSessionEnded([](VoApplication&, const VoEventArgs&) {
            if (const auto analytics = KoAnalytics::LiveInstance()) analytics->OnSessionEnded();
        });
        // Set only once all three tokens are held, so OnDestroy knows whether there is anything to
        // undo.
        _subscribed = true;
    }
}

void KoAnalytics::OnDestroy() {
    if (!_subscribed) return;
    // Cleared before the work, which makes a second OnDestroy a no-op. If the application is
    // already gone, the tokens are simply abandoned.
    _subscribed = false;
    if (const std::shared_ptr<VoApplication> application = VoApplication::LiveInstance()) {
        application->UnsubscribeApplicationLaunched(_launchedToken);
        application->UnsubscribeSessionStarted(_sessionStartedToken);
        application->UnsubscribeSessionEnded(_sessionEndedToken);
    }
}

void KoAnalytics::OnSessionStarted() { _sessionStartTime = Now(); }

void KoAnalytics::OnSessionEnded() {
    // Without a valid player neither the play time is stored nor the session end event sent.
    if (!VoPlayerManager::Instance().IsPlayerValid()) return;
    try {
        KoPlayerData& data = PlayerData();
        const int64_t total = int64_t{data.PlayedTime->Value()} + SessionSeconds();
        // The sum is made in 64 bits and capped, because the field holds 32: 2147483640 stored
        // plus 60 played is kept as 2147483647 and does not wrap to a negative number.
        data.PlayedTime->SetValue(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
    } catch (const std::exception& error) {
        // Failing to store the play time is only logged, and the session end event is still sent.
        VoDebug::LogException(&error);
    }
    LogSessionEnd();
}

void KoAnalytics::LogSessionHeartbeat() {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(FullTags());
    // The next heartbeat is counted from now, not from when this one was due, so a long quiet
    // stretch gives one heartbeat and not a burst. It is set before sending, so a send that fails
    // is not retried by the next event.
    _timeOfNextHeartbeat = Now() + _heartbeatInterval;
    LogEvent(SessionHeartbeatEvent, EventLevel, *payload);
}

void KoAnalytics::LogSessionEnd() {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(FullTags());
    try {
        // The level data needs a registered controller, game logic in it, and a non-null result
        // from that logic. If a link is missing, or one throws, the event goes out without this
        // section.
        if (KoPuzzleController::IsRegistered()) {
            const std::shared_ptr<KoPuzzleController> controller = VoGlobals::Instance().Get<KoPuzzleController>();
            if (const KoGameLogic* logic = controller ? controller->GameLogic() : nullptr) {
                if (std::shared_ptr<VoJsonDictionary> levelData = logic->GetLevelAnalyticsData())
                    payload->SetDictionary("level_data", levelData.get());
            }
        }
    } catch (const std::exception& error) {
        VoDebug::LogError("KoAnalytics - level_data left out: {0}", std::string(error.what()));
    }
    // Sent directly, so no heartbeat is squeezed in before the end of a session.
    LogEvent(SessionEndEvent, EventLevel, *payload);
}

// -- frame rate -----------------------------------------------------------------

void KoAnalytics::StartFpsCounter() {
    // Drops old samples and the partly filled second, so a restart does not mix frame rates from
    // before and after.
    _fpsData.clear();
    _frames = 0;
    _deltaTime = 0.0f;
    _fpsCounterRunning = true;
}

void KoAnalytics::OnEndOfFrame() {
    if (_fpsCounterRunning) CountFpsFrame(platform::Time::GetDeltaTime());
}

// Gathers frames until at least one second has built up; the next call turns them into a sample.
// With frames of 0.25 s, four calls reach 4 frames and 1.0 s, and the fifth stores 4 / 1.0 = 4 and
// resets. That fifth frame only closes the sample and is not counted itself. The division is
// reached only with a divisor of at least 1.
void KoAnalytics::CountFpsFrame(float deltaTime) {
    if (_deltaTime < 1.0f) {
        ++_frames;
        _deltaTime += deltaTime;
        return;
    }
    const float sample = static_cast<float>(_frames) / _deltaTime;
    _frames = 0;
    _deltaTime = 0.0f;
    // Keeps a sliding window: once SecondsToAverage samples are held, the oldest goes before the
    // new one is added.
    if (_fpsData.size() >= static_cast<std::size_t>(SecondsToAverage)) _fpsData.pop_front();
    _fpsData.push_back(sample);
}

float KoAnalytics::GetMinFps() const {
    // The empty test is needed because min_element returns the end iterator for an empty range,
    // which must not be dereferenced.
    return _fpsData.empty() ? 0.0f : *std::min_element(_fpsData.begin(), _fpsData.end());
}

float KoAnalytics::GetMaxFps() const {
    return _fpsData.empty() ? 0.0f : *std::max_element(_fpsData.begin(), _fpsData.end());
}

float KoAnalytics::GetAverageFps() const {
    if (_fpsData.empty()) return 0.0f;
    // The 0.0 start value makes accumulate add in double; a float start would round at each step.
    // Samples of 30 and 60 give 90, and so an average of 45.
    const double sum = std::accumulate(_fpsData.begin(), _fpsData.end(), 0.0);
    return static_cast<float>(sum / static_cast<double>(_fpsData.size()));
}

// -- tutorial steps ---------------------------------------------------------------

void KoAnalytics::FtueStepStart(const std::string& stepId, int32_t order, int32_t suborder) {
    _currentFtueStep->SetString("step", LowerAscii(stepId));
    // Kept as round-trip text because it is both sent with the event and parsed back at completion
    // to work out the duration.
    _currentFtueStep->SetString("start_ts", Now().ToRoundTripString());
    _currentFtueStep->SetString("order", Decimal(order));
    _currentFtueStep->SetString("suborder", Decimal(suborder));
    // Both counters start again with each step, so a step that was begun but not completed leaves
    // no interactions behind for the next one.
    _ftueInteractions = 0;
    _validInteractions = 0;
    _trackInteractions = true;
}

void KoAnalytics::Update() {
    if (!_trackInteractions) return;
    // In one frame either touches or the mouse is counted, not both. Two fingers landing together
    // add 2; a finger held down adds 0 and also keeps the mouse from being looked at.
    if (platform::Input::GetTouchCount() > 0) {
        _ftueInteractions += platform::Input::GetTouchesBeganCount();
    } else if (platform::Input::GetMouseButtonDown(0)) {
        ++_ftueInteractions;
    }
}

void KoAnalytics::LogValidInteraction() {
    // Calls outside a running step are ignored, so they cannot raise the valid count before a step
    // starts or after it completes.
    if (_trackInteractions) ++_validInteractions;
}

void KoAnalytics::LogFtueStepComplete() {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(ShortTags());
    // Input stops counting here, before the totals are written below.
    _trackInteractions = false;
    // A step never started has no start: it goes without a duration.
    const std::optional<std::string> start = _currentFtueStep->GetString("start_ts", std::nullopt);
    // A start text that is present but cannot be parsed takes the same path as a missing one: an
    // error is logged and the event is still sent.
    if (const std::optional<DateTime> started = start ? DateTime::TryParseRoundTrip(*start) : std::nullopt) {
        const double milliseconds = (Now() - *started).TotalMilliseconds();
        const double duration = milliseconds * static_cast<double>(0.1f);
        _currentFtueStep->SetString("duration", VoStringExtensions::FormatSafe("{0:N0}", duration));
    } else {
        VoDebug::LogError("KoAnalytics - ftue step completed without a start: {0}", start.value_or("<none>"));
    }
    _currentFtueStep->SetString("dialogue_recall", "0");
    _currentFtueStep->SetString("interactions", Decimal(_ftueInteractions));
    _currentFtueStep->SetString("valid_interactions", Decimal(_validInteractions));
    // What remains after the valid ones: 8 interactions with 5 valid give "3". Widening one side
    // first keeps the subtraction in 64 bits.
    _currentFtueStep->SetString("invalid_interactions", Decimal(int64_t{_ftueInteractions} - _validInteractions));
    payload->SetDictionary("ftue", _currentFtueStep.get());
    CheckHeartbeatAndLogEvent(FtueStepEvent, EventLevel, *payload);
}

// -- downloads --------------------------------------------------------------------

void KoAnalytics::DownloadStart(const std::string& location, const KoDownloadCriteria* criteria,
                                const VoAssetBundleInfoList* bundleList) {
    _currentDownload->SetString("type", location);
    _currentDownload->SetString("start_ts", Now().ToRoundTripString());
    if (criteria != nullptr) {
        _currentDownload->SetString("build_number", Decimal(criteria->BuildNumber));
        _currentDownload->SetString("adventure", Decimal(criteria->Adventure));
        _currentDownload->SetString("puzzle", Decimal(criteria->Puzzle));
    }
    // Null entries are skipped. The key is written even without a list, so names from an earlier
    // download do not stay behind.
    VoJsonList names;
    if (bundleList != nullptr) {
        for (const auto& bundle : bundleList->BundleInfoList) {
            if (bundle) names.AddString(bundle->IdText());
        }
    }
    _currentDownload->SetList("bundle_names", &names);
}

void KoAnalytics::LogDownloadComplete(bool success) {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(ShortTags());
    const std::string now = Now().ToRoundTripString();
    // Just one of the two keys gets the time and the other gets "0", so the pair also tells
    // whether the download succeeded.
    _currentDownload->SetString("fail_ts", success ? std::string("0") : now);
    _currentDownload->SetString("end_ts", success ? now : std::string("0"));
    payload->SetDictionary("download", _currentDownload.get());
    CheckHeartbeatAndLogEvent(DownloadCompleteEvent, EventLevel, *payload);
}

// -- puzzle load ------------------------------------------------------------------

void KoAnalytics::PuzzleLoadStart() { _puzzleLoadStartTime = Now(); }

// Must follow PuzzleLoadStart. The result stays until the next stop, so GetPuzzleLoadTime reports
// the last finished load even while another is running.
void KoAnalytics::PuzzleLoadStop() { _puzzleLoadTime = Now() - _puzzleLoadStartTime; }

std::string KoAnalytics::GetPuzzleLoadTime() const {
    const double seconds = _puzzleLoadTime.TotalSeconds();
    // A value that is not finite is reported as zero, so the text is still a number.
    return FormatN2(std::isfinite(seconds) ? seconds : 0.0);
}

// -- level attempts -----------------------------------------------------------------

void KoAnalytics::IncrementLevelAttempts(const VoJsonDictionary* levelData) {
    // Counts consecutive attempts at one level. Level 7 after another level stores attempt 1,
    // level 7 again makes it 2, and level 8 goes back to 1. Missing level data or a missing number
    // gives an empty level name, which is compared like any other.
    const std::string level =
        levelData != nullptr ? levelData->GetString("level_num", std::string()).value_or("") : std::string();
    const std::string current = _currentLevelAttempts->GetString("current_level", std::string("0")).value_or("0");
    if (level == current) {
        const std::string attempt = _currentLevelAttempts->GetString("current_attempt", std::string("0")).value_or("0");
        int64_t value = 0;
        try {
            // std::stoll throws on text without a leading number and on values out of range; both
            // restart the count, so this attempt is stored as 1.
            value = std::stoll(attempt);
        } catch (const std::exception&) {
            value = 0;
        }
        _currentLevelAttempts->SetString("current_attempt", Decimal(value + 1));
    } else {
        _currentLevelAttempts->SetString("current_level", level);
        _currentLevelAttempts->SetString("current_attempt", "1");
    }
}

// -- placements ---------------------------------------------------------------------

void KoAnalytics::LogCustomPlacement(const std::string& placementId) {
    // Goes straight to the SDK: no payload is built, no heartbeat is checked, and the sink does
    // not see it.
    hlvGameReporting::logCustomPlacement(placementId);
}

std::string KoAnalytics::GetPlacementNameForCurrentMap() {
    KoPlayerData* data = KoPlayerManager::Data();
    VoGameScreenAsset* screen = data != nullptr ? data->GetCurrentMapScreen() : nullptr;
    // No player record and no current map both end in an empty name, so callers have to accept
    // one.
    if (screen == nullptr) return std::string();
    std::optional<std::string> error;
    const VoEngineFilePath path = VoAssetDatabase::GuidToAssetPath(screen->Guid(), true, error);
    // The first ten characters are cut off without checking what they are: "0123456789Harbor"
    // gives "harbor", and a name of exactly ten characters gives an empty string.
    const std::string name = path.FileName().value_or(std::string());
    // Names shorter than the prefix give nothing.
    return name.size() > 10 ? LowerAscii(name.substr(10)) : std::string();
}

// -- the event catalogue --------------------------------------------------------------

void KoAnalytics::LogTitleScreenShown() {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(FullTags());
    // Sent without the heartbeat check, so this event does not set one off.
    LogEvent(TitleScreenShownEvent, EventLevel, *payload);
}

// The shared path of the level events. Null level data leaves out level_data but still sends the
// event.
void KoAnalytics::LogLevelEvent(const std::string& eventName, const VoJsonDictionary* levelData) {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(MapTags());
    if (levelData != nullptr) payload->SetDictionary("level_data", levelData);
    CheckHeartbeatAndLogEvent(eventName, EventLevel, *payload);
}

void KoAnalytics::LogLevelStart(const VoJsonDictionary* levelData) {
    // The count is raised before the payload is built, because AttachGenericPayloads reads the
    // same dictionary; the other way round the event would carry the previous attempt.
    IncrementLevelAttempts(levelData);
    LogLevelEvent(LevelStartEvent, levelData);
}

void KoAnalytics::LogLevelComplete(const VoJsonDictionary* levelData) { LogLevelEvent(LevelCompleteEvent, levelData); }

void KoAnalytics::LogLevelFail(const VoJsonDictionary* levelData) { LogLevelEvent(LevelFailEvent, levelData); }

void KoAnalytics::LogLevelRestart(const VoJsonDictionary* levelData) {
    // A restart counts as a new attempt, as a start does. Completing, failing or abandoning a
    // level leaves the count alone.
    IncrementLevelAttempts(levelData);
    LogLevelEvent(LevelRestartEvent, levelData);
}

void KoAnalytics::LogLevelAbandon(const VoJsonDictionary* levelData) { LogLevelEvent(LevelAbandonEvent, levelData); }

void KoAnalytics::LogOutOfSpins(const VoJsonDictionary* levelData) { LogLevelEvent(OutOfSpinsEvent, levelData); }

void KoAnalytics::LogBadSpinLimitReached(const VoJsonDictionary* levelData) {
    LogLevelEvent(BadSpinLimitReachedEvent, levelData);
}

void KoAnalytics::LogCustomEvent(const std::string& eventName, const VoJsonDictionary* levelData) {
    // The caller's event name is passed on unchanged, and the attempt count is not touched.
    LogLevelEvent(eventName, levelData);
}

void KoAnalytics::LogPowerupAdded(const std::string& powerupName, int amount, const std::string& location,
                                  const std::string& levelKey, bool isFree, const VoJsonDictionary* levelData) {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(MapTags());
    VoJsonDictionary powerUp;
    powerUp.SetString("name", powerupName);
    // Additions and removals use the same keys and tell themselves apart by this value. The amount
    // is sent as given, with no sign added.
    powerUp.SetString("action", "gain");
    powerUp.SetString("value", Decimal(amount));
    powerUp.SetString("free", isFree ? "1" : "0");
    powerUp.SetString("location", location);
    powerUp.SetString("level_key", levelKey);
    payload->SetDictionary("power_up", &powerUp);
    if (levelData != nullptr) payload->SetDictionary("level_data", levelData);
    CheckHeartbeatAndLogEvent(PowerupAddedEvent, EventLevel, *payload);
}

void KoAnalytics::LogPowerupRemoved(const std::string& powerupName, int amount, const std::string& location,
                                    const std::string& levelKey, const VoJsonDictionary* levelData) {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(MapTags());
    VoJsonDictionary powerUp;
    powerUp.SetString("name", powerupName);
    powerUp.SetString("action", "loss");
    powerUp.SetString("value", Decimal(amount));
    // Removal has no notion of free, so a fixed "0" keeps the key set equal to that of an
    // addition.
    powerUp.SetString("free", "0");
    powerUp.SetString("location", location);
    powerUp.SetString("level_key", levelKey);
    payload->SetDictionary("power_up", &powerUp);
    if (levelData != nullptr) payload->SetDictionary("level_data", levelData);
    CheckHeartbeatAndLogEvent(PowerupRemovedEvent, EventLevel, *payload);
}

void KoAnalytics::LogCurrencyAdded(const std::string& currencyType, int amount, const std::string& location,
                                   int transactionId, const VoJsonDictionary* levelData,
                                   const VoJsonDictionary* purchaseData) {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(MapTags());
    VoJsonDictionary currency;
    currency.SetString("name", currencyType);
    currency.SetString("tid", Decimal(transactionId));
    currency.SetString("action", "gain");
    currency.SetString("value", Decimal(amount));
    currency.SetString("location", location);
    // Gains and losses are sent under the same event name, so the power-up keys, which only a loss
    // fills in, are present here as empty strings.
    currency.SetString("power_up_name", "");
    currency.SetString("power_up_value", "");
    payload->SetDictionary("currency", &currency);
    if (levelData != nullptr) payload->SetDictionary("level_data", levelData);
    // The purchase section is attached only when the caller has purchase data, so its absence
    // marks currency gained some other way.
    if (purchaseData != nullptr) payload->SetDictionary("purchase", purchaseData);
    CheckHeartbeatAndLogEvent(CurrencyActionEvent, EventLevel, *payload);
}

void KoAnalytics::LogCurrencyRemoved(const std::string& currencyType, int amount, const std::string& location,
                                     const std::string& powerupName, int powerupQuantity, int transactionId,
                                     const VoJsonDictionary* levelData) {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(MapTags());
    VoJsonDictionary currency;
    currency.SetString("name", currencyType);
    currency.SetString("tid", Decimal(transactionId));
    currency.SetString("action", "loss");
    currency.SetString("value", Decimal(amount));
    currency.SetString("location", location);
    currency.SetString("power_up_name", powerupName);
    // The quantity of the power-up is separate from value above, which is the amount of currency
    // given up.
    currency.SetString("power_up_value", Decimal(powerupQuantity));
    payload->SetDictionary("currency", &currency);
    if (levelData != nullptr) payload->SetDictionary("level_data", levelData);
    CheckHeartbeatAndLogEvent(CurrencyActionEvent, EventLevel, *payload);
}

void KoAnalytics::LogToDoMenuOpened(const std::string& page) {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(MapTags());
    VoJsonDictionary toDo;
    toDo.SetString("page", page);
    payload->SetDictionary("to_do", &toDo);
    CheckHeartbeatAndLogEvent(ToDoViewEvent, EventLevel, *payload);
}

void KoAnalytics::LogStartLevelFromToDo() {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(ShortTags());
    CheckHeartbeatAndLogEvent(LevelStartTaskEvent, EventLevel, *payload);
}

void KoAnalytics::LogStartLevelFromPlayButton() {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(ShortTags());
    CheckHeartbeatAndLogEvent(LevelStartPlayEvent, EventLevel, *payload);
}

namespace {

// Shared by the continue and skip events so that both describe a dialogue alike. The id is
// lowered, so ids that differ only in ASCII case are reported as one.
void AddDialogue(VoJsonDictionary& payload, const std::string& dialogueId, int dialogueStep) {
    VoJsonDictionary dialogue;
    dialogue.SetString("dialog_id", LowerAscii(dialogueId));
    dialogue.SetString("dialog_step", std::to_string(dialogueStep));
    payload.SetDictionary("dialogue", &dialogue);
}

}  // namespace

void KoAnalytics::LogDialogueContinue(const std::string& dialogueId, int dialogueStep) {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(ShortTags());
    AddDialogue(*payload, dialogueId, dialogueStep);
    CheckHeartbeatAndLogEvent(DialoguePlayEvent, EventLevel, *payload);
}

void KoAnalytics::LogDialogueSkip(const std::string& dialogueId, int dialogueStep) {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(ShortTags());
    AddDialogue(*payload, dialogueId, dialogueStep);
    CheckHeartbeatAndLogEvent(DialogueSkipEvent, EventLevel, *payload);
}

void KoAnalytics::LogPlayerAuthenticated() {
    std::shared_ptr<VoJsonDictionary> payload = AttachGenericPayloads(ShortTags());
    CheckHeartbeatAndLogEvent(PlayerAuthenticatedEvent, EventLevel, *payload);
}
