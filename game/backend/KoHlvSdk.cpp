/*
 * Joins the game to the platform SDK: it subscribes to notifications, answers questions about the
 * social user, opens SDK screens and turns JSON payloads into app data key records and deep links.
 * Creation runs Initialize, which registers the observers, the policy listener and the start-up
 * login task; from then on the SDK drives the handlers. Most handlers only log, while payload and
 * deferred link notifications end in ParseDeepLink and the policy answer ends in the data-usage
 * limit. Login state lives in the tracker behind SdkLogin, which uses the static parsing and
 * observer functions here and is activated by KoHlvSdkInitializer.
 */
#include "game/backend/KoHlvSdk.h"

#include <boost/json.hpp>

#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/containers/VoJsonList.h"
#include "engine/config/values/VoJson.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoBgTaskHlv.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoServerSettingsManager.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/SceneObject.h"
#include "platform/sdk/EngineMessageHandler.h"
#include "platform/sdk/hlvGameReporting.h"
#include "platform/sdk/hlvLumo.h"
#include "platform/sdk/hlvManager.h"
#include "platform/social/LumoSocial.h"
#include "platform/social/LumoUsersManager.h"

namespace {

bool NonEmpty(const std::optional<std::string>& text) { return text.has_value() && !text->empty(); }

// Folds null and empty text into null, so callers have one case to test: "" gives null, "abc"
// comes back unchanged.
std::optional<std::string> NullIfEmpty(std::optional<std::string> text) {
    return NonEmpty(text) ? std::move(text) : std::nullopt;
}

std::string WithNotification(const std::string& message, const std::string& notification) {
    std::string line = "KoHlvSdk - " + message;
    if (!notification.empty()) line += "  notification = " + notification;
    return line;
}

// The text of a JSON value: a string as it is, null as none, anything else
// as its JSON text.
std::optional<std::string> JsonText(const boost::json::value& value) {
    if (value.is_null()) return std::nullopt;
    if (const boost::json::string* text = value.if_string()) return std::string(text->c_str(), text->size());
    return VoJson::Write(value);
}

using Method = void (KoHlvSdk::*)(const std::string&);
// One observed notification. The method stays null in the PlatformObservers table, because the
// handlers are private members that a free function cannot name; Initialize supplies them from its
// own array.
struct Observer {
    const char* name;
    Method method;
};

}  // namespace

// -- settings -----------------------------------------------------------------

KoHlvSdkSettings::KoHlvSdkSettings() : LumoAppId(LumoSettings::General::ApplicationID()) {
    VoAssert::IsTrue(NonEmpty(LumoAppId), "The social SDK's application id is not set");
}

std::string KoHlvSdkSettings::BundleIdentifier() const { return platform::DeviceInfo::Get().applicationIdentifier; }

// -- creation -----------------------------------------------------------------

KoHlvSdk::KoHlvSdk() : SdkSettings(std::make_unique<KoHlvSdkSettings>()), SdkLogin(std::make_unique<KoHlvSdkLogin>()) {
    // The server environments pass the same application id to the back-end services.
    KoServerSettingsManager::SetLumoAppIdSource([] { return KoHlvSdk::Instance().SdkSettings->LumoAppId; });
}

KoHlvSdk::~KoHlvSdk() = default;

namespace {

// The notifications the glue observes, in registration order (the policy
// listener goes in between, see Initialize).
const std::vector<Observer>& PlatformObservers() {
    static const std::vector<Observer> observers = {
        {"HLVPROMODASHBOARD_NOTIFICATION_MAINMENU", nullptr},
        {"HLV_NOTIFICATION_PLACEMENT_CONTENT_OPENED", nullptr},
        {"HLV_NOTIFICATION_PLACEMENT_CONTENT_CLOSED", nullptr},
        {"HLV_NOTIFICATION_PLACEMENT_PAYLOAD", nullptr},
        {"HLVPROMODASHBOARD_NOTIFICATION_CONTINUE", nullptr},
        {"HLVPROMODASHBOARD_NOTIFICATION_APPLICATION_RESUMED", nullptr},
    };
    return observers;
}

}  // namespace

void KoHlvSdk::Initialize() {
    // Parallel to PlatformObservers: index 4, for example, joins the CONTINUE notification to
    // OnContinue. A notification added to one table needs its method at the same index in the
    // other, since the loop runs over the names and reads this array without a bounds check.
    const Method methods[] = {&KoHlvSdk::OnMainMenu,
                              &KoHlvSdk::OnPlacementContentOpened,
                              &KoHlvSdk::OnPlacementContentClosed,
                              &KoHlvSdk::OnPlacementPayload,
                              &KoHlvSdk::OnContinue,
                              &KoHlvSdk::OnApplicationResumed};
    const auto& observers = PlatformObservers();
    for (std::size_t i = 0; i < observers.size(); ++i) {
        const Method method = methods[i];
        // RemoveObservers builds this handler again from the same owner and name but with a null
        // callback, so these two must be the same in both places. The method pointer is captured
        // by value because it is local to the loop pass.
        AddNotificationObserver(Name,
                                NotificationHandler(this, observers[i].name,
                                                    [this, method](const std::string& text) { (this->*method)(text); }),
                                observers[i].name);
    }
    Log("PolicyControls - Listener added");
    hlvManager::addPolicyListener(NotificationHandler::Bind<&KoHlvSdk::WillShowPolicies>(this),
                                  NotificationHandler::Bind<&KoHlvSdk::OnPoliciesCompleted>(this));
    AddNotificationObserver(Name, NotificationHandler::Bind<&KoHlvSdk::OnBrandingCompleted>(this),
                            "HLVBRANDING_NOTIFICATION_COMPLETED");
    AddNotificationObserver(Name, NotificationHandler::Bind<&KoHlvSdk::OnDeferredDeepLink>(this),
                            "NOTIFICATION_DEFERREDDEEPLINK_DIDRECEIVEDEFERREDDEEPLINK");
    Log("Last player = " + VoPlayerManager::GetLastPlayerId().value_or(std::string()));
    auto task = std::make_shared<KoBgTaskHlvLogin>();
    task->LoginType = KoHlvSdkLogin::LoginType::Start;
    _hlvStartupLoginTask = std::move(task);
}

void KoHlvSdk::RemoveObservers() {
    for (const Observer& observer : PlatformObservers()) {
        RemoveNotificationObserver(Name, NotificationHandler(this, observer.name, nullptr), observer.name);
    }
    hlvManager::removePolicyListener(NotificationHandler::Bind<&KoHlvSdk::WillShowPolicies>(this),
                                     NotificationHandler::Bind<&KoHlvSdk::OnPoliciesCompleted>(this));
    RemoveNotificationObserver(Name, NotificationHandler::Bind<&KoHlvSdk::OnBrandingCompleted>(this),
                               "HLVBRANDING_NOTIFICATION_COMPLETED");
    RemoveNotificationObserver(Name, NotificationHandler::Bind<&KoHlvSdk::OnDeferredDeepLink>(this),
                               "NOTIFICATION_DEFERREDDEEPLINK_DIDRECEIVEDEFERREDDEEPLINK");
}

// Order matters: the observers go first, so that Initialize does not register them twice, and the
// old tracker drops its own listeners in its destructor when it is replaced. The new tracker has
// no listeners and no monitor loop until its Init is called.
void KoHlvSdk::ResetForTests() {
    RemoveObservers();
    _hlvStartupLoginTask.reset();
    SdkLogin = std::make_unique<KoHlvSdkLogin>();
    SdkSettings = std::make_unique<KoHlvSdkSettings>();
    LimitDataUsage = false;
    ClearDeepLink();
    Initialize();
}

std::shared_ptr<KoBgTaskHlvLogin> KoHlvSdk::FrontEndLoginTask() {
    // The exchange empties the slot as it hands the task out, so a second caller cannot get the
    // same one; from then on each call builds a new Restart task unless SetFrontEndLoginTask has
    // filled the slot again.
    if (_hlvStartupLoginTask) return std::exchange(_hlvStartupLoginTask, nullptr);
    auto task = std::make_shared<KoBgTaskHlvLogin>(std::make_shared<KoBgTaskHlvLoginResult>());
    task->LoginType = KoHlvSdkLogin::LoginType::Restart;
    return task;
}

void KoHlvSdk::SetFrontEndLoginTask(std::shared_ptr<KoBgTaskHlvLogin> task) { _hlvStartupLoginTask = std::move(task); }

// -- notification plumbing ------------------------------------------------------

void KoHlvSdk::AddNotificationObserver(const std::string&, const NotificationHandler& handler,
                                       const std::string& notificationName) {
    // The source is not used: both overloads reach the same center, so an observer added through
    // one can be removed through the other.
    NotificationCenter::Instance().AddObserver(handler, notificationName);
}

void KoHlvSdk::AddNotificationObserver(const NotificationHandler& handler, const std::string& notificationName) {
    NotificationCenter::Instance().AddObserver(handler, notificationName);
}

void KoHlvSdk::RemoveNotificationObserver(const std::string&, const NotificationHandler& handler,
                                          const std::string& notificationName) {
    NotificationCenter::Instance().RemoveObserver(handler, notificationName);
}

void KoHlvSdk::RemoveNotificationObserver(const NotificationHandler& handler, const std::string& notificationName) {
    NotificationCenter::Instance().RemoveObserver(handler, notificationName);
}

// Handlers need one test for all bad input, because each failure gives null. For example {"a":1}
// gives a dictionary, while [1] parses but is no object and gives null; a decoding error recorded
// by the dictionary also gives null.
std::shared_ptr<VoJsonDictionary> KoHlvSdk::NotificationToDictionary(const std::string& notification) {
    if (notification.empty()) return nullptr;
    const VoJsonParseResult parsed = VoJson::Parse(notification);
    if (!parsed.Ok() || !parsed.Value->is_object()) return nullptr;
    auto dictionary = std::make_shared<VoJsonDictionary>();
    dictionary->Decode(*parsed.Value, VoValueSource::Downloaded);
    if (dictionary->DecodeException() != nullptr) return nullptr;
    return dictionary;
}

void KoHlvSdk::Log(const std::string& message, const std::string& notification) {
    // The line goes in as the argument of "{0}", not as the format itself, because a JSON payload
    // is full of braces that could be taken for placeholders.
    VoDebug::LogProd("{0}", WithNotification(message, notification));
}

void KoHlvSdk::LogWarning(const std::string& message, const std::string& notification) {
    VoDebug::WarnProd("{0}", WithNotification(message, notification));
}

void KoHlvSdk::LogError(const std::string& message, const std::string& notification) {
    VoDebug::WarnProd("{0}", WithNotification(message, notification));
}

// -- the social user ------------------------------------------------------------

bool KoHlvSdk::HlvLumoIsInitialized() const { return hlvLumo::isLumoInitialized(); }

// Guard for the readers below. They test it first and stop there when it is false, so the SDK is
// not asked for user data before it is up; HlvLumoIsInitialized asks the same question without
// logging.
bool KoHlvSdk::IsHlvLumoInitializedWithMessage() const {
    const bool initialized = hlvLumo::isLumoInitialized();
    if (!initialized) LogError("Access before hlvLumo is initialized");
    return initialized;
}

bool KoHlvSdk::HlvLumoIsAuthenticated() const {
    return IsHlvLumoInitializedWithMessage() && hlvLumo::isAuthenticated();
}

// False has two meanings: the last user was a guest, or the SDK is not up yet.
bool KoHlvSdk::HlvLumoPreviousWasAuthenticated() const {
    return IsHlvLumoInitializedWithMessage() && !hlvLumo::isLastGuest();
}

// Null covers both an SDK that is not up and an empty id; CreateNewCurrentLumoUser in the login
// tracker turns either into "local".
KoHlvSdk::Text KoHlvSdk::HlvLumoCurrentLumoId() const {
    return IsHlvLumoInitializedWithMessage() ? NullIfEmpty(hlvLumo::currentLumoId()) : std::nullopt;
}

KoHlvSdk::Text KoHlvSdk::HlvLumoPreviousLumoId() const {
    return IsHlvLumoInitializedWithMessage() ? NullIfEmpty(hlvLumo::lastLumoId()) : std::nullopt;
}

// The social layer's key names; nothing in the game reads these two.
KoHlvSdk::Text KoHlvSdk::HlvLumoCurrentLumoDisplayName() const {
    return IsHlvLumoInitializedWithMessage() ? NullIfEmpty(std::string(LumoUsersManager::displayName)) : std::nullopt;
}

KoHlvSdk::Text KoHlvSdk::HlvLumoCurrentLumoUsername() const {
    return IsHlvLumoInitializedWithMessage() ? NullIfEmpty(std::string(LumoUsersManager::username)) : std::nullopt;
}

bool KoHlvSdk::IsLoggedIntoLumo() const { return SdkLogin->IsReadyToLogin(); }

// Starts no request itself: it drops the current token, and the tracker's monitor loop fetches the
// next one when its checks allow.
void KoHlvSdk::GetNewLumoToken() { SdkLogin->InvalidateAccessToken(); }

// -- screens --------------------------------------------------------------------

std::shared_ptr<KoBgTaskHlvProfile> KoHlvSdk::PresentProfile(const Text& uiTag, TaskCompletion onComplete) {
    // Without a login no screen opens and no task is started. The caller gets a task built with a
    // failure result, and onComplete is not passed on, so the returned task is the place to look
    // for the error.
    if (!SdkLogin->IsReadyToLogin()) {
        return std::make_shared<KoBgTaskHlvProfile>(
            KoBackgroundTaskResult::Failure("Attempt to present the current user profile, but no user is logged in"));
    }
    if (uiTag.has_value()) {
        hlvLumo::presentProfileWithOrigin(uiTag);
    } else {
        hlvLumo::presentProfile();
    }
    auto task = std::make_shared<KoBgTaskHlvProfile>();
    KoBackEnd::Instance().StartTask(task, std::move(onComplete));
    return task;
}

void KoHlvSdk::ShowPrivacy() { hlvManager::showPrivacy(); }

void KoHlvSdk::ShowTerms() { hlvManager::showTerms(); }

void KoHlvSdk::ShowSupport() {
    // The player data can be null; support still opens then, with both numbers at 0. They are set
    // before showSupport: 3 purchases and 41 puzzles go out as 3.0 and "41".
    KoPlayerData* data = KoPlayerManager::Data();
    const int purchases = data != nullptr ? data->GetIapPurchaseCount() : 0;
    const int puzzles = data != nullptr ? data->PuzzlesCompleted->Value() : 0;
    hlvGameReporting::setPlayerSpend(static_cast<float>(purchases));
    hlvGameReporting::setLastLevelPlayed(std::to_string(puzzles));
    hlvManager::showSupport();
}

// -- ADK notifications ------------------------------------------------------------

std::shared_ptr<KoLumoAdkInfo> KoHlvSdk::ParseAdkNotification(const std::string& notification,
                                                              const std::shared_ptr<KoLumoAdkInfo>& held) {
    // Builds a new record and leaves held untouched. SetLumoAdkInfo compares the result with the
    // record it holds, so changing held in place would hide the change and no status event would
    // go out.
    Text current;
    Text previous;
    KoLumoAdkInfo::AdkList list;
    // Read from the JSON itself: nested lists decoded into a free-form
    // dictionary are plain lists that its accessors do not see.
    const VoJsonParseResult parsed = notification.empty() ? VoJsonParseResult{} : VoJson::Parse(notification);
    const boost::json::object* fields = parsed.Ok() ? parsed.Value->if_object() : nullptr;
    // An exception that is null or "" counts as none; any other, an object included, makes the
    // code ignore the keys beside it. The result is then a copy of held, or an empty record if
    // nothing was held.
    const boost::json::value* exception = fields != nullptr ? fields->if_contains("exception") : nullptr;
    const bool carriesException = exception != nullptr && NonEmpty(JsonText(*exception));
    if (fields != nullptr && !carriesException) {
        if (const boost::json::value* key = fields->if_contains("currentAppDataKey")) current = JsonText(*key);
        if (const boost::json::value* key = fields->if_contains("previousAppDataKey")) previous = JsonText(*key);
        const boost::json::value* keys = fields->if_contains("unresolvedKeys");
        // An empty array leaves the list null. This matters because SetLumoAdkInfo takes a list
        // that is not null for a conflict, even one without entries.
        if (keys != nullptr && keys->is_array() && !keys->as_array().empty()) {
            list = std::make_shared<std::vector<std::string>>();
            for (const boost::json::value& entry : keys->as_array()) list->push_back(JsonText(entry).value_or(""));
        }
    }
    // Without this an empty key would fill the slot in the merge and block a real one that comes
    // later.
    current = NullIfEmpty(std::move(current));
    previous = NullIfEmpty(std::move(previous));
    if (!held) return std::make_shared<KoLumoAdkInfo>(std::move(current), std::move(previous), std::move(list));

    auto merged = std::make_shared<KoLumoAdkInfo>(held->CurrentAdk, held->PreviousAdk, held->UnresolvedAdks);
    // The merge only fills gaps. With "k1" held and "k2" arriving, the error is logged and "k1"
    // stays; with no key held, "k2" is taken. A key gives way to another only after the held
    // record has been dropped, as the select and logout handlers do.
    if (current) {
        if (!merged->CurrentAdk) {
            merged->CurrentAdk = current;
        } else if (*merged->CurrentAdk != *current) {
            VoDebug::LogError("{0}", "Unexpected current ADK change notification.  Current=" + *merged->CurrentAdk +
                                         "  Updated=" + *current);
        }
    }
    if (previous) {
        if (!merged->PreviousAdk) {
            merged->PreviousAdk = previous;
        } else if (*merged->PreviousAdk != *previous) {
            VoDebug::LogError("{0}", "Unexpected previous ADK change notification.  Current=" + *merged->PreviousAdk +
                                         "  Updated=" + *previous);
        }
    }
    // A held conflict list is kept even if the new one differs; the new list counts only when none
    // is held.
    if (!merged->HasUnresolvedAdks() && list && !list->empty()) merged->UnresolvedAdks = list;
    return merged;
}

// -- deep links -------------------------------------------------------------------

std::string& KoHlvSdk::CurrentDeepLinkStore() {
    // Lives in the function rather than in the instance, so the static deep link calls work
    // without creating the glue.
    static std::string link;
    return link;
}

std::string KoHlvSdk::CurrentDeepLink() { return CurrentDeepLinkStore(); }

void KoHlvSdk::ClearDeepLink() { CurrentDeepLinkStore().clear(); }

void KoHlvSdk::ParseDeepLink(const Text& deepLink) {
    if (!NonEmpty(deepLink)) return;
    std::vector<std::string> pieces;
    const std::string& text = *deepLink;
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find("://", start);
        const std::string piece = text.substr(start, found == std::string::npos ? std::string::npos : found - start);
        if (!piece.empty()) pieces.push_back(piece);
        if (found == std::string::npos) break;
        // Steps over the three characters of "://". If the text ends there, start equals its
        // length, for which substr gives an empty piece instead of throwing.
        start = found + 3;
    }
    if (pieces.size() == 2 && pieces[0] == DeepLinkScheme) CurrentDeepLinkStore() = pieces[1];
}

// -- handlers ---------------------------------------------------------------------

void KoHlvSdk::OnMainMenu(const std::string& notification) {
    Log("HLVPROMODASHBOARD_NOTIFICATION_MAINMENU", notification);
}

void KoHlvSdk::OnPlacementContentOpened(const std::string& notification) {
    Log("HLV_NOTIFICATION_PLACEMENT_CONTENT_OPENED", notification);
}

void KoHlvSdk::OnPlacementContentClosed(const std::string& notification) {
    Log("HLV_NOTIFICATION_PLACEMENT_CONTENT_CLOSED", notification);
}

void KoHlvSdk::OnPlacementPayload(const std::string& notification) {
    Log("HLV_NOTIFICATION_PLACEMENT_PAYLOAD", notification);
    const std::shared_ptr<VoJsonDictionary> payload = NotificationToDictionary(notification);
    // A missing or unusable payload ends here. A null link text is passed on as it is, since
    // ParseDeepLink ignores null and empty text.
    if (payload && payload->ContainsKey("deepLinkString"))
        ParseDeepLink(payload->GetString("deepLinkString", std::nullopt));
}

void KoHlvSdk::OnContinue(const std::string& notification) {
    Log("HLVPROMODASHBOARD_NOTIFICATION_COLDSTART", notification);
}

void KoHlvSdk::OnApplicationResumed(const std::string& notification) {
    Log("HLVPROMODASHBOARD_NOTIFICATION_WARMSTART", notification);
}

void KoHlvSdk::OnBrandingCompleted(const std::string& notification) {
    Log("HLVBRANDING_NOTIFICATION_COMPLETED", notification);
}

void KoHlvSdk::OnDeferredDeepLink(const std::string& notification) {
    Log("NOTIFICATION_DEFERREDDEEPLINK_DIDRECEIVEDEFERREDDEEPLINK", notification);
    const std::shared_ptr<VoJsonDictionary> payload = NotificationToDictionary(notification);
    // Same path as OnPlacementPayload: both write the one stored link, so the later valid link
    // wins.
    if (payload && payload->ContainsKey("deepLinkString"))
        ParseDeepLink(payload->GetString("deepLinkString", std::nullopt));
}

void KoHlvSdk::WillShowPolicies(const std::string& policies) { Log("WillShowPolicies: " + policies); }

// The text is only logged; the answer itself is asked from the SDK. Consent and limit are
// opposites: accepted true gives LimitDataUsage false, and a refusal gives true. The field is set
// first so that the log and the SDK receive the same value.
void KoHlvSdk::OnPoliciesCompleted(const std::string& policies) {
    Log("OnPoliciesCompleted " + policies);
    const bool accepted = hlvManager::didAcceptPolicyControl(std::string(TargetedAdvertisingPolicy));
    LimitDataUsage = !accepted;
    Log(std::string("limiting event and data usage=") + (LimitDataUsage ? "True" : "False"));
    hlvManager::setLimitEventAndDataUsage(LimitDataUsage);
}

// -- the first scene's initializer --------------------------------------------------

void KoHlvSdkInitializer::Awake() {
    const std::string platformName = platform::DeviceInfo::Get().platformName;
    const bool phone = platformName == "IPhonePlayer" || platformName == "Android";
    if (phone && hlvManager::isInitialized()) {
        KoHlvSdk::Log("Creating the native message handler component");
        if (platform::SceneObject* object = GetSceneObject()) object->AddComponent<EngineMessageHandler>();
        LumoSocial::Initialize(nullptr);
    }
    // Stands outside the condition because the tracker's listeners and monitor loop do not depend
    // on a phone. It comes last, after the message handler has been attached, and Instance()
    // creates the glue here if nothing has done so before.
    KoHlvSdk::Instance().SdkLogin->Init();
}
