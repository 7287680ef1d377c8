#include "app/KoBackgrounding.h"

#include <charconv>
#include <filesystem>
#include <ostream>
#include <string>

#include "app/KoHostClock.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/app/VoPlayerManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerDataServices.h"
#include "game/backend/KoPlayerManager.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PlatformLog.h"

std::optional<KoBackgroundTrip> KoBackgroundTrip::Parse(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view part, long long& value) {
        const char* end = part.data() + part.size();
        const auto [at, error] = std::from_chars(part.data(), end, value);
        return !part.empty() && error == std::errc() && at == end && value >= 0;
    };
    KoBackgroundTrip trip;
    long long seconds = 0;
    // Frames count from 1: the first trip can come after the first frame.
    if (!number(text.substr(0, colon), trip.AfterFrame) || trip.AfterFrame < 1 ||
        !number(text.substr(colon + 1), seconds) ||
        seconds > std::chrono::duration_cast<std::chrono::seconds>(MostAway).count())
        return std::nullopt;
    trip.Away = std::chrono::seconds(seconds);
    return trip;
}

namespace {

// The error lines the main thread logs while it lives (the saves run there;
// other threads' lines, which may come at any time, are not heard).
class SavedErrors {
public:
    explicit SavedErrors(std::vector<std::string>& errors) {
        _subscription = platform::PlatformLog::Subscribe(
            [&errors](const std::string& text, const std::string&, platform::LogLevel level) {
                if (level == platform::LogLevel::Error && VoApplication::IsMainThread()) errors.push_back(text);
            });
    }
    ~SavedErrors() { platform::PlatformLog::Unsubscribe(_subscription); }
    SavedErrors(const SavedErrors&) = delete;
    SavedErrors& operator=(const SavedErrors&) = delete;

private:
    int _subscription = 0;
};

// Whether an error names the file, its folder, or the temporary sibling a
// replacing write of it goes through (".<name>.tmp...").
bool NamesFile(const std::vector<std::string>& errors, const std::string& path) {
    const std::filesystem::path file(path);
    const std::string folder = file.parent_path().string();
    const std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".tmp")).string();
    for (const std::string& text : errors)
        if (text.find("[" + path + "]") != std::string::npos || text.find("[" + folder + "]") != std::string::npos ||
            text.find("[" + temporary) != std::string::npos)
            return true;
    return false;
}

}  // namespace

void KoBackgrounding::Background(long long frame, std::chrono::milliseconds away) {
    *_out << "quorv: frame " << frame << ": background for " << away.count() / 1000 << " s" << std::endl;
    auto fault = [&](const std::string& what) {
        ++_faults;
        *_out << "quorv: frame " << frame << ": background fault: " << what << std::endl;
    };
    std::vector<std::string> errors;
    {
        const SavedErrors heard(errors);
        platform::FrameDriver::SendApplicationFocus(false);
        platform::FrameDriver::SendApplicationPause(true);
    }
    // Only a record the game loaded: reading it would load one on demand.
    KoPlayerData* record = VoPlayerManager::Instance().IsPlayerValid() ? KoPlayerManager::Data() : nullptr;
    // The phone may end a paused game at any time: what was played is on disk,
    // unless the data folder refused it (a full or read-only disk), which the
    // game logs and keeps the changes for its next save.
    if (record != nullptr && record->IsFromSource(VoValueSource::UnsavedChanges)) {
        if (NamesFile(errors, record->MainPath().GetPath()))
            *_out << "quorv: frame " << frame
                  << ": background: the paused game's record could not be saved (the log says why)" << std::endl;
        else
            fault("the paused game's record has unsaved changes");
    }
    // Whether the lives are due to be full on return, by the time they were due before leaving.
    const bool livesDue = record != nullptr && _clock != nullptr && !record->AreLivesUnlimited() &&
                          record->GetDateTimeUntilLivesFullUtc() <=
                              KoPlayerDataServices::UtcNow() + TimeSpan(away.count() * TimeSpan::TicksPerMillisecond);
    if (_clock != nullptr) _clock->Skip(away);
    platform::FrameDriver::SendApplicationPause(false);
    platform::FrameDriver::SendApplicationFocus(true);
    if (livesDue && VoPlayerManager::Instance().IsPlayerValid() && KoPlayerManager::Data() == record) {
        record->GetLives();
        if (!record->HasFullLives())
            fault("the lives are " + std::to_string(record->Lives->Value()) + " after " +
                  std::to_string(away.count() / 1000) + " s away, which should have filled them");
    }
}
