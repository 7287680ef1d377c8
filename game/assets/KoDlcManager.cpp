/*
 * Matches the bundle manifest against a player's build, adventure and puzzle, and totals the
 * bundles that do not ship inside the app. A lookup walks the manifest, turns each entry's
 * metadata into a typed record, and passes the entries that qualify to the asset bundle manager,
 * which builds the list. Records are cached by bundle id and nothing here clears them, so a
 * changed entry under the same id keeps its old record. The three totals are computed together,
 * with -1 meaning not computed yet.
 */
#include "game/assets/KoDlcManager.h"

#include <boost/json.hpp>

#include "engine/assets/VoAssetBundleManager.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoLockedSingleton.h"

// Each part brings its own leading space, so build 12 with puzzle 3 gives " BuildNumber: 12
// Puzzle: 3".
std::string KoDownloadCriteria::ToString() const {
    std::string text;
    if (BuildNumber > 0) text += " BuildNumber: " + std::to_string(BuildNumber);
    if (Adventure > 0) text += " Adventure: " + std::to_string(Adventure);
    if (Puzzle > 0) text += " Puzzle: " + std::to_string(Puzzle);
    return text.empty() ? "No criteria" : text;
}

bool KoAssetBundleMetaData::InitializeFromDictionary(VoDictionary<VoValue>& values) {
    // The untyped values are encoded to one JSON node and decoded again, which is how they reach
    // this record's typed fields.
    const std::optional<boost::json::value> node = values.Encode(VoValueSource::Any);
    if (!node) return false;
    Decode(*node, VoValueSource::Downloaded);
    // A value that could not be decoded (the wrong JSON type) counts as
    // invalid too: its default would make the bundle needed by every build.
    return IsValid() && VoConfigLayerLoader::FirstDecodeFailure(*this) == nullptr;
}

// One passing test is enough. An undefined Adventure or Puzzle passes its test, so the build range
// decides alone only when both are an explicit 0.
bool KoAssetBundleMetaData::DoesMeetCriteria(const KoDownloadCriteria& criteria) const {
    return IsDownloadRequiredForBuildNumber(criteria) || IsDownloadRequiredForAdventure(criteria) ||
           IsDownloadRequiredForPuzzle(criteria);
}

// The range includes MinBuild and excludes MaxBuild: with 100 and 200, builds 100 and 199 pass
// while 99 and 200 do not.
bool KoAssetBundleMetaData::IsDownloadRequiredForBuildNumber(const KoDownloadCriteria& criteria) const {
    const int build = criteria.BuildNumber;
    const bool minDefined = !MinBuild->IsUndefined();
    const bool maxDefined = !MaxBuild->IsUndefined();
    // An explicit 0 for both limits switches the build test off for every build.
    if (minDefined && MinBuild->Value() == 0 && maxDefined && MaxBuild->Value() == 0) return false;
    if (minDefined && MinBuild->Value() > 0 && build > 0 && build < MinBuild->Value()) return false;
    // A missing or non-positive maximum means no upper limit.
    if (!maxDefined || MaxBuild->Value() < 1) return true;
    // A build below 1 counts as unknown and is not held against either limit.
    if (build < 1) return true;
    return build < MaxBuild->Value();
}

namespace {

// Undefined means needed from the start and 0 means not needed on this ground. Otherwise the
// player must have got there: with first 5, reaching 4 fails and 5 passes.
bool RequiredFrom(const VoReadonlyInt& first, int reached) {
    if (first.IsUndefined()) return true;
    if (first.Value() == 0) return false;
    return reached >= first.Value();
}

}  // namespace

bool KoAssetBundleMetaData::IsDownloadRequiredForAdventure(const KoDownloadCriteria& criteria) const {
    return RequiredFrom(*Adventure, criteria.Adventure);
}

bool KoAssetBundleMetaData::IsDownloadRequiredForPuzzle(const KoDownloadCriteria& criteria) const {
    return RequiredFrom(*Puzzle, criteria.Puzzle);
}

std::string KoAssetBundleMetaData::ToString() const {
    std::string text;
    const std::string name = BundleName->Value().value_or("");
    if (!name.empty()) text += "Bundle: " + name;
    if (!Hints->IsUndefined()) text += "Hints: " + Hints->ToString();
    if (MinBuild->Value() > 0) text += " MinBuild: " + std::to_string(MinBuild->Value());
    if (MaxBuild->Value() > 0) text += " MaxBuild: " + std::to_string(MaxBuild->Value());
    if (Adventure->Value() > 0) text += " MinAdventure: " + std::to_string(Adventure->Value());
    if (Puzzle->Value() > 0) text += " MinPuzzle: " + std::to_string(Puzzle->Value());
    return text;
}

KoDlcManager& KoDlcManager::Instance() { return VoLockedSingleton<KoDlcManager>::Instance(); }

int KoDlcManager::ExternalBundleTotalCount() {
    if (_externalBundleTotalCount == -1) UpdateExternalBundleInfo();
    return _externalBundleTotalCount;
}

std::int64_t KoDlcManager::ExternalBundleTotalCompressedSize() {
    if (_externalBundleTotalCompressedSize == -1) UpdateExternalBundleInfo();
    return _externalBundleTotalCompressedSize;
}

std::int64_t KoDlcManager::ExternalBundleTotalSize() {
    if (_externalBundleTotalSize == -1) UpdateExternalBundleInfo();
    return _externalBundleTotalSize;
}

// Starts from 0 rather than -1, so an empty manifest counts as computed and the getters do not
// walk it again.
void KoDlcManager::UpdateExternalBundleInfo() {
    _externalBundleTotalCount = 0;
    _externalBundleTotalCompressedSize = 0;
    _externalBundleTotalSize = 0;
    auto& bundles = VoAssetBundleManager::Instance().Bundles();
    for (const std::string& key : bundles.Keys()) {
        const auto* info = dynamic_cast<const VoAssetBundleInfo*>(bundles.FindChild(key));
        if (info == nullptr || info->IncludedInApp->Value()) continue;
        ++_externalBundleTotalCount;
        _externalBundleTotalSize += info->FileSize->Value();
        _externalBundleTotalCompressedSize += info->CompressedFileSize->Value();
    }
}

std::shared_ptr<KoAssetBundleMetaData> KoDlcManager::GetAssetBundleMetaData(
    const std::shared_ptr<VoAssetBundleInfo>& entry) {
    if (entry == nullptr) return nullptr;
    const std::string id = entry->IdText();
    if (auto found = _metaDataCache.find(id); found != _metaDataCache.end()) return found->second;
    auto record = std::make_shared<KoAssetBundleMetaData>();
    // A failure is not remembered, so each later lookup of this entry decodes and logs again.
    if (!record->InitializeFromDictionary(*entry->MetaData)) {
        VoDebug::LogError("Meta data invalid for bundle: {0}", entry->FileName());
        return nullptr;
    }
    _metaDataCache.emplace(id, record);
    return record;
}

std::shared_ptr<VoAssetBundleInfoList> KoDlcManager::GetMissingBundlesForDownloadCriteria(
    const KoDownloadCriteria& criteria) {
    VoAssetBundleManager& manager = VoAssetBundleManager::Instance();
    // Stays null until the manager adds something; ownership goes into AddBundleToListIfMissing
    // and comes back on every call.
    std::unique_ptr<VoAssetBundleInfoList> list;
    auto& bundles = manager.Bundles();
    for (const std::string& key : bundles.Keys()) {
        auto entry = std::dynamic_pointer_cast<VoAssetBundleInfo>(bundles.FindSharedChild(key));
        if (entry == nullptr) continue;
        const std::shared_ptr<KoAssetBundleMetaData> meta = GetAssetBundleMetaData(entry);
        // This skip comes before the in-app test, so an in-app bundle with invalid metadata is
        // left out as well.
        if (meta == nullptr) continue;
        if (meta->DoesMeetCriteria(criteria) || entry->IncludedInApp->Value()) {
            list = manager.AddBundleToListIfMissing(std::move(list), entry);
        }
    }
    if (list != nullptr && _externalBundleTotalCount == -1) UpdateExternalBundleInfo();
    return std::shared_ptr<VoAssetBundleInfoList>(std::move(list));
}
