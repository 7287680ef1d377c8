#pragma once
// The game's choice of downloadable bundles: each manifest entry's MetaData
// is a KoAssetBundleMetaData (a build-number range and the first adventure
// and puzzle that need the bundle); KoDlcManager answers which bundles the
// player's criteria need (plus every in-app bundle), with their
// dependencies, that are not present yet. Main thread, except the creation
// of the instance.

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/VoAssetBundleInfo.h"
#include "engine/assets/VoDlcManager.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoEnum.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"

// Where the player is.
class KoDownloadCriteria {
public:
    virtual ~KoDownloadCriteria() = default;
    std::int32_t BuildNumber = 0;
    std::int32_t Adventure = 0;
    std::int32_t Puzzle = 0;
    // "No criteria" when none is positive.
    virtual std::string ToString() const;
};

class KoAssetBundleMetaData : public VoDictionary<VoValue> {
public:
    VO_FIELD(VoReadOnlyString, BundleName, VoValidityChecks::Default);
    VO_FIELD(VoEnum<VoAssetBundleHints>, Hints, VoEnumType::Flags, VoValidityChecks::Optional);
    VO_FIELD(VoReadonlyInt, MinBuild, 0, VoValidityChecks::Optional);
    VO_FIELD(VoReadonlyInt, MaxBuild, std::numeric_limits<std::int32_t>::max(), VoValidityChecks::Optional);
    VO_FIELD(VoReadonlyInt, Adventure, 0, VoValidityChecks::Optional);
    VO_FIELD(VoReadonlyInt, Puzzle, 0, VoValidityChecks::Optional);

    KoAssetBundleMetaData() : VoDictionary(VoValidityChecks::NotEmpty) {}

    // The values decoded as Downloaded; false when they give nothing or the record is invalid.
    bool InitializeFromDictionary(VoDictionary<VoValue>& values);
    bool DoesMeetCriteria(const KoDownloadCriteria& criteria) const;
    bool IsDownloadRequiredForBuildNumber(const KoDownloadCriteria& criteria) const;
    bool IsDownloadRequiredForAdventure(const KoDownloadCriteria& criteria) const;
    bool IsDownloadRequiredForPuzzle(const KoDownloadCriteria& criteria) const;
    std::string ToString() const override;
};

class KoDlcManager : public VoDlcManager {
public:
    // Created on first use under its own lock.
    static KoDlcManager& Instance();

    int ExternalBundleTotalCount();
    std::int64_t ExternalBundleTotalCompressedSize();
    std::int64_t ExternalBundleTotalSize();
    void UpdateExternalBundleInfo();

    // Null for a null entry or invalid metadata (logged; not cached).
    std::shared_ptr<KoAssetBundleMetaData> GetAssetBundleMetaData(const std::shared_ptr<VoAssetBundleInfo>& entry);
    // Null when nothing is missing.
    std::shared_ptr<VoAssetBundleInfoList> GetMissingBundlesForDownloadCriteria(const KoDownloadCriteria& criteria);

    KoDlcManager() = default;

private:
    std::int32_t _externalBundleTotalCount = -1;
    std::int64_t _externalBundleTotalCompressedSize = -1;
    std::int64_t _externalBundleTotalSize = -1;
    std::map<std::string, std::shared_ptr<KoAssetBundleMetaData>> _metaDataCache;
};
