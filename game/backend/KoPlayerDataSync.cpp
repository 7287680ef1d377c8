#include "game/backend/KoPlayerDataSync.h"

#include <boost/json.hpp>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "engine/config/containers/VoItemCounter.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoRandomGuid.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/server/VoServerHttpResponse.h"
#include "game/backend/KoBackEndTime.h"
#include "game/backend/KoGameServer.h"
#include "game/backend/KoGameServerRecords.h"
#include "game/backend/KoHlvSdk.h"
#include "game/backend/KoHlvSdkLogin.h"
#include "game/backend/KoLumoRecords.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoServerSettingsConfig.h"
#include "game/config/KoGameConfig.h"

namespace {

constexpr const char* Prefix = "Player Data Sync: ";

std::mutex& ObserverLock() {
    static std::mutex lock;
    return lock;
}
KoPlayerDataSync::FileStepObserver& Observer() {
    static KoPlayerDataSync::FileStepObserver observer;
    return observer;
}

void SyncLog(const std::string& message) { VoDebug::LogProd("{0}", message); }
void SyncLogError(const std::string& message) { VoDebug::LogError("{0}", message); }

std::string ErrorText(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {}
    return "unknown error";
}

std::optional<std::string> TextOf(const VoString& value) {
    if (value.IsNullOrUndefined()) return std::nullopt;
    return value.Value();
}

std::optional<int> IntOf(const VoInt& value) {
    if (value.IsNullOrUndefined()) return std::nullopt;
    return value.Value();
}

std::string ReadText(const VoEngineFilePath& path) {
    std::string text = VoFileUtils::LoadTextFile(path);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text;
}

KoHlvSdkLogin* SocialLogin() {
    KoHlvSdk* sdk = KoHlvSdk::TryGetInstance();
    return sdk != nullptr ? sdk->SdkLogin.get() : nullptr;
}

std::string StateInfo() {
    const KoHlvSdkLogin* login = SocialLogin();
    return login != nullptr ? login->GetStateInfo() : std::string("[no social login]");
}

TimeSpan TimeBetweenSyncRequests() {
    try {
        if (std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance()) {
            if (!config->ServerSettings->IsNullReference()) {
                if (auto settings = config->ServerSettings->Value()) return settings->TimeBetweenSyncRequests->Value();
            }
        }
    } catch (const std::exception& error) {
        SyncLogError(std::string(Prefix) + "No server settings: " + error.what());
    }
    return TimeSpan::FromMinutes(1);
}

// Whether the record holds the id of the cached request: it is saved with
// that id right after the request is cached, and keeps it until the reply
// is promoted.
bool IsTakenInByRecord(const KoPlayerData& data, const std::string& requestText) {
    boost::system::error_code error;
    const boost::json::value node = boost::json::parse(requestText, error);
    const boost::json::object* request = error ? nullptr : node.if_object();
    const boost::json::value* id = request != nullptr ? request->if_contains("syncPlayerDataId") : nullptr;
    // A text that cannot be read is sent as it is: the server answers it.
    if (id == nullptr || !id->is_string()) return true;
    const std::optional<std::string> held = TextOf(*data.SyncPlayerDataId);
    return held && *held == std::string_view(id->as_string());
}

bool DeleteCachedRequest(KoPlayerData& data, bool verbose) {
    const bool deleted = data.DeleteCachedSyncRequest(verbose);
    if (deleted) KoPlayerDataSync::NotifyFileStep("delete cached request");
    return deleted;
}

// Renames the cached request to the first free ".corrupt" name beside it
// (an earlier copy is never replaced) and returns that path; throws when the
// rename fails.
std::string KeepCachedRequestAside(const KoPlayerData& data) {
    const std::string path = data.SyncRequestCachePath().GetPath();
    const std::string aside = VoPlayerData::NextCorruptCopyPath(path);
    VoFileUtils::MoveFile(path, aside, true);
    return aside;
}

// A folder, a pipe or a device where a sync file goes is no file to read,
// and no file could be written over it: it goes aside whole, under the first
// free ".corrupt" name, and the sync goes on as without the file. So does a
// link that cannot be followed (a loop, a name too long): it would stop every
// sync. False when it is there and stays (said why).
bool KeepNonFileAside(const VoEngineFilePath& file, const std::string& what) {
    const std::string path = file.GetPath();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found || std::filesystem::is_regular_file(status)) return true;
    if (error) {
        std::error_code linkError;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, linkError)) && !linkError) error.clear();
    }
    if (error) {
        SyncLogError(std::string(Prefix) + "The " + what + " cannot be looked up at path=" + path +
                     ".  Error=" + error.message());
        return false;
    }
    const std::string aside = VoPlayerData::NextCorruptCopyPath(path);
    std::filesystem::rename(path, aside, error);
    if (error) {
        SyncLogError(std::string(Prefix) + "The " + what + " at path=" + path +
                     " is not a file and could not be set aside.  Error=" + error.message());
        return false;
    }
    SyncLogError(std::string(Prefix) + "The " + what + " is not a file; it is kept aside at path=" + aside + ".");
    return true;
}

bool DeleteStagedResponse(KoPlayerData& data, bool verbose) {
    const bool deleted = data.DeleteStagedSyncResponse(verbose);
    if (deleted) KoPlayerDataSync::NotifyFileStep("delete staged response");
    return deleted;
}

// Clears the counters' reapply flag when the promotion ends, however it ends.
struct ReapplyScope {
    ReapplyScope() { VoItemCounter::SetReapplyLastAppliedOffsetDuringDecode(true); }
    ~ReapplyScope() { VoItemCounter::SetReapplyLastAppliedOffsetDuringDecode(false); }
    ReapplyScope(const ReapplyScope&) = delete;
    ReapplyScope& operator=(const ReapplyScope&) = delete;
};

void OnSyncReply(const std::shared_ptr<VoServerHttpResponse>& response, const VoEngineFilePath& responseCachePath);

// The server's player data without the record's device-only values: the
// device never uploads them, so a copy that names them does not set them.
boost::json::value WithoutDeviceOnlyValues(KoPlayerData& data, boost::json::value node) {
    const boost::json::object* object = node.if_object();
    if (object == nullptr) return node;
    boost::json::object kept;
    for (const auto& member : *object) {
        const VoValue* child = data.FindChild(member.key());
        if (child != nullptr && child->SyncIsDisabledSelf()) continue;
        kept.emplace(member.key(), member.value());
    }
    return kept;
}

// A counter total the server's copy puts outside the counter's range (a
// decode keeps what it read) is clamped as a change of the counter clamps it:
// no holding below zero.
void ClampCounters(VoValue& value) {
    if (auto* counter = dynamic_cast<VoItemCounter*>(&value)) {
        const int32_t total = counter->Value();
        if (counter->Clamp(total) != total) counter->SetValue(total);
        return;
    }
    if (value.ContainerKind() == VoContainerKind::None) return;
    value.AsContainer().IterateChildren([](VoValue* child) {
        if (child != nullptr) ClampCounters(*child);
        return true;
    });
}

// The values of the record that hold a decode failure.
std::set<const VoValue*> DecodeFailures(KoPlayerData& data) { return VoConfigLayerLoader::AllDecodeFailures(data); }

// The first decode failure of the record not among those it held before,
// with its message; empty when there is none.
std::string NewDecodeFailure(KoPlayerData& data, const std::set<const VoValue*>& before) {
    const VoValue* failed = VoConfigLayerLoader::FirstDecodeFailure(
        data, [&before](const VoValue& value) { return before.contains(&value); });
    if (failed == nullptr) return {};
    const VoDecodeError* error = failed->DecodeException();
    return failed->KeyPath() + (error != nullptr ? ": " + error->message : std::string());
}

// What keeps the server's copy in a reply from decoding whole into a new
// record of the current player; empty when it does, or when there is none.
std::string ServerCopyFailure(const KoGsSyncResponseData& reply) {
    const std::optional<std::string> escaped = TextOf(*reply.escapedPlayerDataJson);
    if (!escaped || escaped->empty()) return {};
    const std::optional<std::string> text = reply.GetUnescapedPlayerData();
    if (!text) return "the player data cannot be unescaped";
    KoPlayerData scratch(VoPlayerManager::Instance().CurrentPlayer().PlayerId());
    scratch.SetMergeRule(VoMergeRule::Replace);
    KoPlayerDataSync::DecodeServerCopy(scratch, *text);
    std::string failure = NewDecodeFailure(scratch, {});
    if (failure.empty()) {
        scratch.Validate(VoValidationMode::Fix, true);
        failure = NewDecodeFailure(scratch, {});
    }
    return failure;
}

// Saves the promoted record; when that fails the cached request must stay,
// so that it is resent and its answer taken in again.
bool SaveBeforeForgettingTheRequest() {
    try {
        KoPlayerManager::CurrentPlayer().SaveIfDirty();
        return true;
    } catch (const std::exception& error) {
        SyncLogError(std::string(Prefix) + "Could not save the promoted player data.  Error=" + error.what());
        return false;
    }
}

}  // namespace

// -- test seam -------------------------------------------------------------------------

void KoPlayerDataSync::SetFileStepObserverForTests(FileStepObserver observer) {
    std::lock_guard<std::mutex> lock(ObserverLock());
    Observer() = std::move(observer);
}

void KoPlayerDataSync::NotifyFileStep(std::string_view step) {
    FileStepObserver observer;
    {
        std::lock_guard<std::mutex> lock(ObserverLock());
        observer = Observer();
    }
    if (observer) observer(step);
}

void KoPlayerDataSync::DecodeServerCopy(KoPlayerData& data, const std::string& json) {
    std::optional<VoDecodeError> failure;
    if (std::optional<boost::json::value> node = VoValue::DecodeJson(json, data.KeyPath(), failure)) {
        data.Decode(WithoutDeviceOnlyValues(data, std::move(*node)), VoValueSource::Downloaded);
    } else {
        data.SetDecodeException(failure ? failure : VoDecodeError{"unknown", "Unknown failure"});
    }
}

// -- the record's side -------------------------------------------------------------------

bool KoPlayerData::HasSyncedWithServer() const {
    return ResetId->Value() != -1 && !PrevPlayerDataId->IsNullOrUndefined();
}

std::shared_ptr<KoGsSyncRequestData> KoPlayerData::CreateCachedSyncRequest(bool changesOnly) {
    if (!HasSyncedWithServer()) {
        changesOnly = false;
        SyncLog(std::string(Prefix) + "Create first sync request and send full changes.");
    } else {
        SyncLog(std::string(Prefix) + "Create sync request with changesOnly=" + (changesOnly ? "True" : "False"));
    }
    std::string newId;
    std::shared_ptr<KoGsSyncRequestData> request;
    try {
        newId = VoRandomGuid::NewText();
        const VoValueSource mask = changesOnly ? VoValueSource::RequiresUpload : VoValueSource::ForceUploadAll;
        const std::string playerDataJson = ToJsonString(0, mask);
        request = std::make_shared<KoGsSyncRequestData>(
            newId, playerDataJson, changesOnly ? VoSyncAction::merge : VoSyncAction::replace,
            TextOf(*PrevPlayerDataId).value_or(std::string()), ResetId->Value());
        const std::string requestText = request->ToRequestJson();
        SyncLog(std::string(Prefix) + "Created new sync request and cached to path=" +
                SyncRequestCachePath().GetPath() + "\nData=" + requestText);
        DeleteCachedRequest(*this, false);
        WriteCachedSyncRequest(requestText, true);
    } catch (const std::exception& error) {
        SyncLogError(std::string("Could not generate or cache a sync request.  Error=") + error.what());
        throw;
    }
    try {
        SyncLog(std::string(Prefix) + "Saving local player data");
        SyncPlayerDataId->SetValue(newId);
        Save(MainPath(), VoValueSource::Any, false, true);
        SetDidPersistData(VoValueSource::AppBundle);
    } catch (const std::exception& error) {
        // The id stays: the record in memory holds the request's folded
        // counters, so the cached request is still the one to send, and the
        // next save that goes through stores both. A record read back from
        // the file instead lacks the id and builds a new request.
        SyncLogError(std::string(Prefix) +
                     "Could not save player data during sync request generation.  Error=" + error.what());
        throw;
    }
    return request;
}

void KoPlayerData::HandleSyncResponse(const std::optional<std::string>& prevPlayerDataId, std::optional<int> resetId) {
    SyncPlayerDataId->SetAsUndefined(VoValueSource::UnsavedChanges);
    if (prevPlayerDataId) {
        PrevPlayerDataId->SetValue(*prevPlayerDataId);
    } else {
        PrevPlayerDataId->SetAsUndefined(VoValueSource::UnsavedChanges);
    }
    ResetId->SetValue(resetId.value_or(-1));
}

void KoPlayerData::ResolveAdkConflict(const std::string& selectedAdk, const KoPlayerData& originalPlayer) {
    Adk->SetValue(selectedAdk);
    ResetId->SetValue(originalPlayer.ResetId->Value());
    SyncPlayerDataId->SetValue(VoRandomGuid::NewText());
    PrevPlayerDataId->SetAsUndefined(VoValueSource::UnsavedChanges);
}

void KoPlayerData::EditorOnly_ResetToUnsyncedUser() {
    SyncPlayerDataId->SetAsUndefined(VoValueSource::UnsavedChanges);
    PrevPlayerDataId->SetAsUndefined(VoValueSource::UnsavedChanges);
    ResetId->SetValue(-1);
    TimeOfLastSyncRequest->SetAsUndefined(VoValueSource::UnsavedChanges);
}

// -- the manager's side -----------------------------------------------------------------------

void KoPlayerManager::InstallGameServerHooks() {
    KoGameServer::SetSyncScheduler([] { TrySchedulePlayerDataSync(true, true, false); });
    KoGameServer::SetConflictResolver(
        [](const std::shared_ptr<KoConflictDataResponseEntry>& entry, KoGameServer::ResolutionCallback done) {
            Instance().ResolveAdkConflict(entry, std::move(done));
        });
}

void KoPlayerManager::TrySchedulePlayerDataSync(bool /*dirtyDataOnly*/, bool ignoreThrottle, bool suppressSend) {
    const KoHlvSdkLogin* login = SocialLogin();
    if (!suppressSend && !VoPlayerManager::Instance().IsPlayerValid()) {
        SyncLog(std::string(Prefix) + "Not scheduling because current player is not valid. state = " + StateInfo());
        return;
    }
    if (!Instance().IsLoggedIn()) {
        SyncLog(std::string(Prefix) +
                "Not scheduling because current player is not logged into the game server. state = " + StateInfo());
        return;
    }
    if (login == nullptr || login->HasAdkConflict()) {
        SyncLog(
            std::string(Prefix) +
            "Not scheduling because current player has ADK conflicts that must be resolved. state = " + StateInfo());
        return;
    }
    if (!login->CurrentLumoAdk()) {
        SyncLog(std::string(Prefix) +
                "Not scheduling because current player ADK is invalid (null). state = " + StateInfo());
        return;
    }
    if (ignoreThrottle) {
        SyncLog(std::string(Prefix) + "Ignoring throttle.");
    } else if (!suppressSend && ThrottleSyncRequest()) {
        return;
    }
    KoPlayerData* data = Data();
    if (data == nullptr) return;
    if (!KeepNonFileAside(data->SyncRequestCachePath(), "cached sync request")) return;
    std::optional<std::string> cached;
    if (data->HasCachedSyncRequest()) {
        try {
            cached = ReadText(data->SyncRequestCachePath());
        } catch (const std::exception& error) {
            // Read at every schedule, it would stop every sync that follows:
            // it goes aside for a look, and a new request is built from the
            // record, as for a request the record never took in.
            std::string aside;
            try {
                aside = KeepCachedRequestAside(*data);
            } catch (const std::exception& moveError) {
                SyncLogError(std::string(Prefix) + "Could not read the cached sync request, nor set it aside.  Error=" +
                             error.what() + "; " + moveError.what());
                return;
            }
            SyncLogError(std::string(Prefix) + "Could not read the cached sync request; it is kept aside at path=" +
                         aside + ".  Error=" + error.what());
        }
    }
    if (cached) {
        const std::string& text = *cached;
        if (IsTakenInByRecord(*data, text)) {
            if (suppressSend) {
                SyncLog(std::string(Prefix) + "Suppressing send.");
                return;
            }
            // Only a request the saved record holds goes out: a next start
            // reads the record back from disk, drops a request it does not
            // hold and builds another, which would meet the server's copy of
            // this one and count its earnings again.
            try {
                data->SaveIfDirty();
            } catch (const std::exception& error) {
                SyncLogError(std::string(Prefix) +
                             "Not resending the cached sync request: the player data that holds it could not be "
                             "saved.  Error=" +
                             error.what());
                return;
            }
            SendSyncRequest(text, data->SyncResponseStagingPath(), true);
            return;
        }
        // The record was not saved after this request was cached (the process
        // stopped between the two writes, or the save failed), so the request
        // was never sent. Its counters are folded and the saved record's are
        // not: a reply carrying the server's copy would count those offsets a
        // second time. A new request is built from the record instead.
        SyncLog(std::string(Prefix) + "Discarding a cached sync request that the saved player data never took in.");
        DeleteCachedRequest(*data, true);
    }
    if (data->ForceResyncAllData->Value()) SyncLog(std::string(Prefix) + "Forcing a resend of all data.");
    std::shared_ptr<KoGsSyncRequestData> request;
    try {
        request = data->CreateCachedSyncRequest(false);
    } catch (const std::exception& error) {
        SyncLogError(std::string(Prefix) + "Error generating sync request - " + error.what());
        return;
    }
    data->ForceResyncAllData->SetValue(false);
    if (suppressSend) {
        SyncLog(std::string(Prefix) + "Suppressing send.");
        return;
    }
    SendSyncRequest(*request, data->SyncResponseStagingPath(), false);
}

bool KoPlayerManager::ThrottleSyncRequest() {
    KoPlayerData* data = Data();
    if (data == nullptr) return true;
    // Kept in UTC: the same span as local times, and free of zone changes.
    const DateTime now = KoBackEndTime::UtcNow();
    DateTime last =
        data->TimeOfLastSyncRequest->IsNullOrUndefined() ? DateTime::MinValue() : data->TimeOfLastSyncRequest->Value();
    if (last > now) {
        VoDebug::WarnProd("{0}", std::string("Invalid last sync time"));
        data->TimeOfLastSyncRequest->SetValue(now);
        last = now;
    }
    if (last == DateTime::MinValue()) return false;
    // Measured from the last send, so that an interval as long as a span
    // goes never lands past the last date.
    const TimeSpan interval = TimeBetweenSyncRequests();
    const TimeSpan elapsed = now - last;
    if (elapsed >= interval) return false;
    const TimeSpan remaining = interval - elapsed;
    SyncLog(std::string(Prefix) + "Not scheduling because of throttling.  Time remaining=" + remaining.ToString());
    return true;
}

void KoPlayerManager::SendSyncRequest(const std::string& requestDataJson, const VoEngineFilePath& responseCachePath,
                                      bool resending) {
    KoGameServer& server = KoGameServer::Instance();
    std::string reason;
    if (!server.CanSendToSessionEndpoint(reason)) {
        SyncLog(std::string(Prefix) + "Skipping because " + reason + ".");
        return;
    }
    SyncLog(std::string(Prefix) + (resending ? "Resending previous sync request.\n" : "Sending sync request.\n") +
            requestDataJson);
    if (KoPlayerData* data = Data()) data->TimeOfLastSyncRequest->SetValue(KoBackEndTime::UtcNow());
    server.DoRequest(KoGameServer::RequestType::POST, KoGsSyncRequestData::Endpoint, requestDataJson,
                     [responseCachePath](std::shared_ptr<VoServerHttpResponse> response, bool) {
                         OnSyncReply(response, responseCachePath);
                     });
}

void KoPlayerManager::SendSyncRequest(KoGsSyncRequestData& requestData, const VoEngineFilePath& responseCachePath,
                                      bool resending) {
    std::string reason;
    if (!KoGameServer::Instance().CanSendToSessionEndpoint(reason)) {
        SyncLog(std::string(Prefix) + "Skipping because " + reason + ".");
        return;
    }
    SendSyncRequest(requestData.ToRequestJson(), responseCachePath, resending);
}

namespace {

void OnSyncReply(const std::shared_ptr<VoServerHttpResponse>& response, const VoEngineFilePath& responseCachePath) {
    auto reply = std::make_shared<KoGsSyncResponseData>(response ? response->ErrorMessage() : std::string());
    std::optional<std::string> body;
    if (response) {
        body = response->DataAsString();
        reply->Decode(*response);
    } else {
        reply->SetError("No response");
    }
    std::string invalid;
    if (!reply->IsDataValid()) {
        invalid = reply->ErrorString().value_or("the reply does not pass its checks");
    } else if (!reply->IsError() && (reply->playerDataId->IsNullOrUndefined() || reply->resetId->IsNullOrUndefined())) {
        // Taking it in would forget which server copy this record holds.
        invalid = "a success reply without playerDataId and resetId";
    }
    if (!invalid.empty()) {
        SyncLogError(std::string(Prefix) + "Invalid JSON sent from server in a sync response.  Error=" + invalid +
                     "; Response=" + body.value_or("[null]"));
        return;
    }
    const std::optional<std::string> errorText = reply->ErrorString();
    KoGameServer* server = KoGameServer::TryGetInstance();
    if (errorText == std::optional<std::string>(KoGsResponseData::ServerErrorInternalError) ||
        (server != nullptr && server->HandleGenericErrorResponse(*reply))) {
        SyncLogError(std::string(Prefix) +
                     "Server returned a fatal error in response to a player data sync request.  Error=" +
                     errorText.value_or(std::string()));
        return;
    }
    KoPlayerData* data = KoPlayerManager::Data();
    if (response && response->IsError()) {
        if (response->HttpStatus() == 400) {
            SyncLogError(std::string(Prefix) + "Server returned a fatal error. The client request was invalid. Error=" +
                         response->ErrorMessage());
            if (data == nullptr) return;
            data->ForceResyncAllData->SetValue(true);
            KoPlayerManager::SaveCurrentPlayer();
            DeleteCachedRequest(*data, true);
            DeleteStagedResponse(*data, true);
            return;
        }
        SyncLogError(std::string(Prefix) + "Server returned a fatal error. Error=" + response->ErrorMessage());
        return;
    }
    if (data == nullptr) return;
    if (!KeepNonFileAside(responseCachePath, "staged sync response")) return;
    try {
        if (VoFileUtils::DeleteFileIfExists(responseCachePath, false)) {
            KoPlayerDataSync::NotifyFileStep("delete staged response");
        }
    } catch (const std::exception& error) {
        SyncLogError(std::string(Prefix) +
                     "Could not delete existing cached sync response data.  Error=" + error.what());
        return;
    }
    try {
        const std::string text = reply->ToJsonString(0, VoValueSource::Any);
        VoDebug::LogProd("Player Data Sync: Success! Caching server response to path={0}\n\n{1}",
                         responseCachePath.GetPath(), text);
        VoFileUtils::EnsureFolderPathExistsForFile(responseCachePath);
        VoFileUtils::WriteTextFile(responseCachePath, text, true);
    } catch (const std::exception& error) {
        SyncLogError(std::string(Prefix) + "Could not cache sync response data to file.  Error=" + error.what());
        return;
    }
    KoPlayerManager::Instance().TryPromotePlayerData(true);
}

}  // namespace

bool KoPlayerManager::TryPromotePlayerData(bool skipUnsafePromotion) {
    if (!VoPlayerManager::Instance().IsPlayerValid()) {
        SyncLog(std::string(Prefix) + "Skipping promote player data because player is not valid.");
        return false;
    }
    KoPlayerData* data = Data();
    if (data == nullptr || !data->HasStagedSyncResponse()) {
        SyncLog(std::string(Prefix) + "Skipping promote player data because there is no server data for playerId=" +
                CurrentPlayer().PlayerId() + ".");
        return false;
    }
    return PromotePlayerDataInternal(*data, skipUnsafePromotion);
}

bool KoPlayerManager::PromotePlayerDataInternal(KoPlayerData& playerData, bool skipUnsafePromotion) {
    SyncLog(std::string(Prefix) +
            "Loading cached response from path=" + playerData.SyncResponseStagingPath().GetPath() + ".");
    std::optional<std::string> text;
    auto reply = std::make_shared<KoGsSyncResponseData>();
    try {
        text = ReadText(playerData.SyncResponseStagingPath());
        reply->DecodeJson(*text, VoValueSource::Downloaded);
        if (const VoDecodeError* error = reply->DecodeException()) throw std::runtime_error(error->message);
        reply->Validate(VoValidationMode::ThrowErrors, true);
    } catch (const std::exception& error) {
        SyncLogError(std::string(Prefix) + "Error decoding cached response during promotion.  Error=" + error.what() +
                     "\nData=" + text.value_or("[null]"));
        DeleteStagedResponse(playerData, true);
        return false;
    }
    bool result = false;
    if (reply->IsError()) {
        const std::string errorText = reply->ErrorString().value_or(std::string());
        const bool anotherDevice = errorText == KoGsSyncResponseData::ServerErrorAnotherDeviceUpdatedFirst;
        const bool accountReset = errorText == KoGsSyncResponseData::ServerErrorAccountWasReset;
        if ((anotherDevice || accountReset) && skipUnsafePromotion) {
            SyncLog(std::string(Prefix) + "Skipping unsafe promotion. Will try again later. Error=" + errorText + ".");
            return false;
        }
        if (anotherDevice) {
            SyncLog(std::string(Prefix) + "Response was error condition: " + errorText);
            ReapplyScope reapply;
            result = Promote(playerData, SyncActionToMergeRule(*reply, VoMergeRule::MergeChildren), *reply);
        } else if (accountReset) {
            SyncLog(std::string(Prefix) + "Response was error condition: " + errorText);
            // The local files go before the copy is read: a copy that cannot
            // become the record leaves them, and the request is sent again.
            if (const std::string failure = ServerCopyFailure(*reply); !failure.empty()) {
                SyncLogError(std::string(Prefix) +
                             "The server's player data did not decode; the local record is kept.  " +
                             VoConfigLayerLoader::ErrorExcerpt(failure));
                DeleteStagedResponse(playerData, true);
                return false;
            }
            CurrentPlayer().ResetPlayerLocally();
            KoPlayerDataSync::NotifyFileStep("delete local files");
            KoPlayerData* fresh = Data();
            if (fresh == nullptr) return false;
            result = Promote(*fresh, VoMergeRule::Replace, *reply);
            // The staged reply went with the local files.
            return result;
        } else {
            SyncLogError(std::string(Prefix) +
                         "Unexpected server error while promoting cached server data. Error=" + errorText);
        }
    } else {
        result = Promote(playerData, SyncActionToMergeRule(*reply, VoMergeRule::MergeChildren), *reply);
    }
    if (KoPlayerData* current = Data()) DeleteStagedResponse(*current, true);
    return result;
}

VoMergeRule KoPlayerManager::SyncActionToMergeRule(const KoGsSyncResponseData& responseData,
                                                   VoMergeRule defaultResult) const {
    if (responseData.action->IsNullOrUndefined()) return defaultResult;
    const VoSyncAction action = responseData.action->Value();
    switch (action) {
        case VoSyncAction::none: return defaultResult;
        case VoSyncAction::merge: return VoMergeRule::MergeChildren;
        case VoSyncAction::replace: return VoMergeRule::Replace;
    }
    SyncLogError("Invalid VoSyncAction=" + std::to_string(static_cast<int>(action)) + "; Using default value.");
    return defaultResult;
}

bool KoPlayerManager::Promote(KoPlayerData& playerData, VoMergeRule mergeRule, KoGsSyncResponseData& response) {
    const std::optional<std::string> playerDataId = TextOf(*response.playerDataId);
    const std::optional<int> resetId = IntOf(*response.resetId);
    const std::optional<std::string> escaped = TextOf(*response.escapedPlayerDataJson);
    if (!escaped || escaped->empty()) {
        VoDebug::LogProd("Player Data Sync: Promote response data, no data changes.  playerDataId={0}; resetId={1}",
                         playerDataId.value_or("[null]"), resetId ? std::to_string(*resetId) : std::string("[null]"));
        playerData.HandleSyncResponse(playerDataId, resetId);
        // The bookkeeping is on disk before the request it answers goes.
        if (SaveBeforeForgettingTheRequest()) DeleteCachedRequest(playerData, true);
        return false;
    }
    const std::optional<std::string> text = response.GetUnescapedPlayerData();
    if (!text) {
        SyncLogError(std::string(Prefix) +
                     "The server's player data cannot be unescaped.  playerDataId=" + playerDataId.value_or("[null]"));
        return false;
    }
    VoDebug::LogProd(
        "Player Data Sync: Promote response data and apply changes.  playerDataId={0}; mergeRule={1}\n"
        "data={2}",
        playerDataId.value_or("[null]"), std::string(VoEnumNameOf(mergeRule)), *text);
    // A failure the record held before (a partly read save) is not the server's.
    std::set<const VoValue*> failedBefore = DecodeFailures(playerData);
    failedBefore.erase(&playerData);
    const VoMergeRule ownRule = playerData.MergeRule();
    playerData.SetMergeRule(mergeRule);
    try {
        KoPlayerDataSync::DecodeServerCopy(playerData, *text);
    } catch (...) {
        playerData.SetMergeRule(ownRule);
        throw;
    }
    playerData.SetMergeRule(ownRule);
    // The server's data must decode whole; what failed is taken before the
    // validation, whose fixes clear the failures of the values they reset.
    std::string failure = NewDecodeFailure(playerData, failedBefore);
    playerData.HandleSyncResponse(playerDataId, resetId);
    // Required device-only values that a fresh record leaves unset (the
    // server never holds them) do not refuse it.
    playerData.Validate(VoValidationMode::Fix, true);
    if (failure.empty()) failure = NewDecodeFailure(playerData, failedBefore);
    if (failure.empty()) {
        ClampCounters(playerData);
        // Saved before the request is forgotten: a kill in between resends it.
        if (SaveBeforeForgettingTheRequest()) DeleteCachedRequest(playerData, true);
        return true;
    }
    SyncLogError(std::string(Prefix) + "The server's player data did not decode; reloading the saved record.  " +
                 VoConfigLayerLoader::ErrorExcerpt(failure));
    DeleteCachedRequest(playerData, true);
    CurrentPlayer().ReloadData();
    return false;
}

bool KoPlayerManager::AreAdkConflictsWaitingToBeResolved() const {
    const std::shared_ptr<KoLumoAdkInfo> info = LumoAdkInfo();
    const KoGameServer* server = KoGameServer::TryGetInstance();
    return info != nullptr && info->HasUnresolvedAdks() && server != nullptr && server->HasPlayerDataForConflicts();
}

void KoPlayerManager::ResolveAdkConflict(const std::shared_ptr<KoConflictDataResponseEntry>& conflictEntry,
                                         KoHlvSdkLogin::CompletionCallback callback) {
    KoHlvSdkLogin* login = SocialLogin();
    std::shared_ptr<KoConflictDataResponseEntry> entry = conflictEntry;
    if (!entry) {
        const std::optional<std::string> current = login != nullptr ? login->CurrentLumoAdk() : std::nullopt;
        entry = KoConflictDataResponseEntry::ForAdk(current.value_or(std::string()));
        if (entry == nullptr) {
            if (callback) callback(std::make_exception_ptr(std::runtime_error("The current ADK cannot be selected")));
            return;
        }
    }
    if (login == nullptr) {
        if (callback) callback(std::make_exception_ptr(std::runtime_error("No social login to select the ADK")));
        return;
    }
    // An adopted copy takes the place of the main file: one that does not
    // decode whole would leave the player a record of defaults.
    if (const std::shared_ptr<KoPlayerData> copy = conflictEntry ? conflictEntry->PlayerData() : nullptr) {
        if (const std::string failure = NewDecodeFailure(*copy, {}); !failure.empty()) {
            SyncLogError(std::string(Prefix) + "The server's player data for ADK=" + entry->Adk() +
                         " did not decode; the local record is kept.  " + VoConfigLayerLoader::ErrorExcerpt(failure));
            if (callback) {
                callback(std::make_exception_ptr(std::runtime_error("The server's player data does not decode")));
            }
            return;
        }
    }
    login->SelectAdk(*entry, [conflictEntry, entry, callback = std::move(callback)](std::exception_ptr error) {
        const std::string key = entry->Adk();
        if (error) {
            SyncLogError("Error selecting the ADK = " + key + ": " + ErrorText(error));
        } else if (KoPlayerData* data = Data()) {
            const std::shared_ptr<KoPlayerData> copy = conflictEntry ? conflictEntry->PlayerData() : nullptr;
            const std::optional<std::string> ownAdk = TextOf(*data->Adk);
            if (copy != nullptr && ownAdk != std::optional<std::string>(key)) {
                const VoEngineFilePath mainPath = data->MainPath();
                copy->ResolveAdkConflict(key, *data);
                // The copy goes in place of the main file in one atomic write,
                // before the other local files go: a kill in between keeps one
                // whole record.
                copy->Save(mainPath, VoValueSource::Any, false, true);
                KoPlayerData* current = Data();
                if (current != nullptr) {
                    DeleteCachedRequest(*current, true);
                    DeleteStagedResponse(*current, true);
                }
                CurrentPlayer().ReloadData();
            } else {
                data->Adk->SetValue(key);
                SaveCurrentPlayer();
            }
        }
        if (callback) callback(error);
    });
}
