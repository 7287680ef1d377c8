// Feeds arbitrary bytes to the player's save record as the file on disk:
// the record loads it, is read and changed, saves, and loads the save again;
// the same bytes then arrive as the server's copy of the record. A crash or a
// sanitizer report is a finding, and so are a save whose bytes are found
// neither in place nor kept aside, a written save that does not load back as
// what was written, and an upload's fold that changes a counter's total.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/config/containers/VoItemCounter.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "fuzz/KoFuzzSilentLog.h"
#include "game/backend/KoPlayerData.h"
#include "game/config/KoGameTypes.h"
#include "platform/engine/Application.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlayer = "local";

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::shared_ptr<KoPlayerData> Load() {
    auto record = std::make_shared<KoPlayerData>(kPlayer);
    record->LoadCombined(VoValidationMode::Fix, false);
    return record;
}

void ReadEverything(KoPlayerData& record) {
    for (int type = -1; type <= 13; ++type) (void)record.GetPowerupTotal(static_cast<ConsumableType>(type));
    (void)record.TutorialFlags->IsCompleted("HammerIntro");
    (void)record.PuzzlesCompleted->Value();
    (void)record.ToString();
}

// The tree with every null member of an object left out.
boost::json::value WithoutNullMembers(const boost::json::value& node) {
    if (const boost::json::object* object = node.if_object()) {
        boost::json::object kept;
        for (const auto& member : *object) {
            if (!member.value().is_null()) kept.emplace(member.key(), WithoutNullMembers(member.value()));
        }
        return kept;
    }
    if (const boost::json::array* array = node.if_array()) {
        boost::json::array kept;
        for (const auto& item : *array) kept.push_back(WithoutNullMembers(item));
        return kept;
    }
    return node;
}

// A number no double holds (1e999) in a member the record keeps as free-form
// JSON is written as null, and a free-form null loads as no member at all:
// the save loads back as written but for those members.
bool LoadsAsWritten(const std::string& loaded, const std::string& written) {
    if (loaded == written) return true;
    boost::system::error_code error;
    const boost::json::value loadedTree = boost::json::parse(loaded, error);
    if (error) return false;
    const boost::json::value writtenTree = boost::json::parse(written, error);
    if (error) return false;
    return WithoutNullMembers(loadedTree) == WithoutNullMembers(writtenTree);
}

// Every item counter's total, in walk order.
void CounterTotals(VoValue& value, std::vector<int32_t>& totals) {
    if (auto* counter = dynamic_cast<VoItemCounter*>(&value)) {
        totals.push_back(counter->Value());
        return;
    }
    if (value.ContainerKind() == VoContainerKind::None) return;
    value.AsContainer().IterateChildren([&](VoValue* child) {
        if (child != nullptr) CounterTotals(*child, totals);
        return true;
    });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ko_fuzz::SilenceLog();
    // In memory where the system has it: every input saves with a flush.
    std::error_code error;
    const fs::path shared("/dev/shm");
    const fs::path base = fs::is_directory(shared, error) ? shared : fs::temp_directory_path();
    platform::ApplicationSettings settings;
    settings.rootFolder = (base / ("quorv-player-fuzz-" + std::to_string(::getpid()))).string();
    platform::Application::Configure(settings);
    static const std::string root = settings.rootFolder;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    });
    KoRegisterGameTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path persistent(platform::Application::GetPersistentDataPath());
    const fs::path folder = persistent / VoPlayerData::PlayerDataFolderName;
    fs::remove_all(folder);
    fs::remove_all(fs::path(platform::Application::GetTemporaryCachePath()) / "PlayerDataTest");
    fs::create_directories(folder);
    const fs::path save = folder / (std::string(kPlayer) + ".voconfig");
    const fs::path aside = save.string() + VoPlayerData::CorruptSuffix;
    {
        std::ofstream out(save, std::ios::binary);
        out << bytes;
    }

    std::shared_ptr<KoPlayerData> record = Load();
    // The bytes stay where they were, or are kept aside whole.
    if (ReadFile(save) != bytes && ReadFile(aside) != bytes) std::abort();
    const bool decodedWhole =
        record->DecodeException() == nullptr && VoConfigLayerLoader::FirstDecodeFailure(*record) == nullptr;
    ReadEverything(*record);

    record->PuzzleAttempts->SetValue(record->PuzzleAttempts->Value() == 7 ? 8 : 7);
    record->TutorialFlags->SetCompleted("FuzzFlag");
    if (!record->SaveIfDirty()) std::abort();
    // A save that did not load whole still has its copy after the next save.
    if (!decodedWhole && ReadFile(aside) != bytes) std::abort();
    // What the save holds on disk (after its byte-order mark). The record in
    // memory may also hold defaults that a save marks persisted but never writes.
    std::string written = ReadFile(save).value_or(std::string());
    if (written.starts_with("\xEF\xBB\xBF")) written.erase(0, 3);

    std::shared_ptr<KoPlayerData> again = Load();
    if (again->DecodeException() != nullptr || VoConfigLayerLoader::FirstDecodeFailure(*again) != nullptr) {
        std::abort();
    }
    if (!LoadsAsWritten(again->ToJsonString(0, VoValueSource::Any), written)) std::abort();
    if (again->PuzzleAttempts->Value() != record->PuzzleAttempts->Value()) std::abort();
    if (!again->TutorialFlags->IsCompleted("FuzzFlag")) std::abort();

    // The same bytes as the server's copy of the record.
    std::optional<VoDecodeError> failure;
    std::optional<boost::json::value> node = VoValue::DecodeJson(bytes, "Fuzz", failure);
    if (node) {
        // An upload folds the counters' offsets and leaves their totals; the
        // first byte's low bit makes the copy the answer of a refused upload.
        std::vector<int32_t> before;
        std::vector<int32_t> after;
        CounterTotals(*again, before);
        (void)again->ToJsonString(0,
                                  (bytes[0] & 1) != 0 ? VoValueSource::RequiresUpload : VoValueSource::ForceUploadAll);
        CounterTotals(*again, after);
        if (before != after) std::abort();
        again->SetMergeRule(VoMergeRule::Replace);
        VoItemCounter::SetReapplyLastAppliedOffsetDuringDecode((bytes[0] & 1) != 0);
        again->Decode(*node, VoValueSource::Downloaded);
        VoItemCounter::SetReapplyLastAppliedOffsetDuringDecode(false);
        again->Validate(VoValidationMode::Fix, false);
        ReadEverything(*again);
        const std::string merged = again->ToJsonString(0, VoValueSource::Any);
        if (!merged.empty() && !VoJson::Parse(merged).Ok()) std::abort();
    }
    return 0;
}
