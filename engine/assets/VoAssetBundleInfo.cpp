/*
 * Describes one bundle of the manifest, derives its file name, dependency ids and kind from the
 * stored values, and groups such entries in a list. The values have to be set first; file names
 * and dependency ids are then worked out on first use and cached. Id and hash feed
 * FileNameWithoutExtension, which feeds FileName and through it the list's log and text. The list
 * holds its entries by pointer and adds up their sizes.
 */
#include "engine/assets/VoAssetBundleInfo.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "engine/assets/VoAssetBundleUtils.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/files/VoPlainFileName.h"

namespace {
// "_" and a 32-character hash.
constexpr std::size_t HashSuffixLength = 33;
}  // namespace

VoAssetBundleInfo::VoAssetBundleInfo() : VoAssetBundleInfo(VoValidityChecks::Default) {}

VoAssetBundleInfo::VoAssetBundleInfo(VoValidityChecks checks) : VoDictionary(checks) {}

VoAssetBundleInfo::VoAssetBundleInfo(const std::optional<std::string>& id, const std::optional<std::string>& hash,
                                     const std::optional<std::string>& scenePath, const VoDictionaryBase* metaData,
                                     const std::vector<std::string>* dependencyIds, bool includedInApp,
                                     bool allowDynamicLoadingOfAssets, VoAssetBundleHints hints, int fileSize,
                                     std::uint32_t crc, const std::optional<std::string>& md5)
    : VoAssetBundleInfo() {
    VoAssert::IsTrue(id.has_value(), "Expected object to not be null.");
    VoAssert::IsTrue(hash.has_value(), "Expected object to not be null.");
    const VoValueSource source = VoValueSource::AppBundle;
    // The id is stored without its hash, since FileNameWithoutExtension adds it again:
    // "levels_ab12" with hash "ab12" is kept as "levels" and gives "levels_ab12", not
    // "levels_ab12_ab12".
    Id->SetValueInternal(BareBundleId(id.value_or(std::string()), hash.value_or(std::string())), source);
    Hash->SetValueInternal(hash, source);
    ScenePath->SetValueInternal(scenePath, source);
    IncludedInApp->SetValueInternal(includedInApp, source);
    AllowDynamicLoadingOfAssets->SetValueInternal(allowDynamicLoadingOfAssets, source);
    Hints->SetValueInternal(hints, source);
    FileSize->SetValueInternal(fileSize, source);
    // A double holds every 32-bit whole number exactly, so no bit of the checksum is lost.
    _crc->SetValueInternal(static_cast<double>(crc), source);
    Md5->SetValueInternal(md5, source);
    if (metaData != nullptr) {
        // Through the encoded form: the copy shares no value objects with the source.
        if (std::optional<boost::json::value> node =
                const_cast<VoDictionaryBase*>(metaData)->Encode(VoValueSource::Any))
            MetaData->Decode(*node, source);
    }
    Dependencies->SetToDefault(source);
    if (dependencyIds != nullptr) {
        for (const std::string& dependency : *dependencyIds) {
            auto item = std::make_shared<VoReadOnlyString>(VoValidityChecks::NotEmpty);
            item->SetValueInternal(dependency, source);
            Dependencies->AddChild(std::move(item), source);
        }
    }
    SetDidPersistData(source);
}

std::string VoAssetBundleInfo::IdText() const { return Id->Value().value_or(std::string()); }

std::optional<std::string> VoAssetBundleInfo::DoCustomValidation() const {
    const std::string id = IdText();
    // An empty id passes; only one that is present but unusable as a file name is turned down.
    if (!id.empty() && !VoIsPlainFileName(id)) return "Bundle id is not a plain file name: " + id;
    return std::nullopt;
}

const std::string& VoAssetBundleInfo::FileNameWithoutExtension() const {
    // Worked out once and kept: later changes to Id or Hash do not show, so the name should first
    // be asked for after both are set.
    if (!_fileNameWithoutExtension) {
        _fileNameWithoutExtension =
            IsAppendHashToFilename() ? IdText() + "_" + Hash->Value().value_or(std::string()) : IdText();
    }
    return *_fileNameWithoutExtension;
}

const std::string& VoAssetBundleInfo::FileName() const {
    if (!_fileName) _fileName = FileNameWithoutExtension() + FileExtension;
    return *_fileName;
}

const std::vector<std::string>& VoAssetBundleInfo::BundleDependencies() const {
    if (!_bundleDependencies) {
        std::vector<std::string> ids;
        for (int i = 0; i < Dependencies->Count(); ++i) {
            const VoReadOnlyString* item = Dependencies->Item(i);
            // A null or valueless item still adds an empty string, so index i here is item i of
            // Dependencies.
            ids.push_back(item != nullptr ? item->Value().value_or(std::string()) : std::string());
        }
        _bundleDependencies = std::move(ids);
    }
    return *_bundleDependencies;
}

bool VoAssetBundleInfo::IsAppendHashToFilename() const {
    // A manifest bundle keeps its plain id as its file name, even when it has a hash.
    if (IsManifestBundle()) return false;
    const std::optional<std::string>& hash = Hash->Value();
    return hash.has_value() && !hash->empty();
}

bool VoAssetBundleInfo::IsManifestBundle() const {
    return VoAssetBundleUtils::IsSupportedManifestBundleId(Id->Value());
}

std::uint32_t VoAssetBundleInfo::Crc() const {
    // The tool writes whole numbers within 32 bits; anything else is clamped.
    const double crc = _crc->Value();
    // Written as a negated test so that NaN, which fails the comparison, gives 0 along with zero
    // and negative values.
    if (!(crc > 0)) return 0;
    // Casting a double beyond the target's range is undefined in C++, so the limit comes first:
    // 5000000000 gives 4294967295, while 12.7 passes and is cut to 12.
    if (crc >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(crc);
}

bool VoAssetBundleInfo::IsStreamingSceneBundle() const {
    const std::optional<std::string>& path = ScenePath->Value();
    return path.has_value() && !path->empty();
}

// Null and empty paths mean the same here: an entry without a scene matches both. Two paths that
// are set must be equal character for character.
bool VoAssetBundleInfo::MatchesScenePath(const std::optional<std::string>& scenePath) const {
    const std::optional<std::string>& own = ScenePath->Value();
    if (own.has_value() && scenePath.has_value() && *own == *scenePath) return true;
    return !IsStreamingSceneBundle() && (!scenePath.has_value() || scenePath->empty());
}

std::string VoAssetBundleInfo::BareBundleId(const std::string& id, const std::string& hash) {
    if (hash.empty()) return id;
    const std::size_t at = id.find(hash);
    // At position 0 nothing stands before the hash and at - 1 would wrap round, so the id is
    // returned whole. Otherwise the one character before the hash goes too: in "ui_ab12" the hash
    // "ab12" is found at 3, which leaves "ui".
    if (at == std::string::npos || at < 1) return id;
    return id.substr(0, at - 1);
}

std::string VoAssetBundleInfo::PathToBundleId(const std::string& bundlePath) {
    const std::string name = std::filesystem::path(bundlePath).stem().string();
    // For "packs/town_" plus 32 hash characters and an extension, the stem has 37 characters and
    // the first 4, "town", are kept. A stem of 33 or fewer is returned whole, as cutting it would
    // leave no id.
    if (name.size() > HashSuffixLength) return name.substr(0, name.size() - HashSuffixLength);
    return name;
}

std::string VoAssetBundleInfo::ToString() const {
    std::string text = IdText() + " (" + Hash->Value().value_or(std::string()) + ") [" +
                       (IncludedInApp->Value() ? "in-app" : "external") + "] Size: " + FileSize->ToString() + " ";
    if (Dependencies->Count() > 0) text += "Dep: " + std::to_string(Dependencies->Count());
    return text;
}

// ---- list ----

const VoAssetBundleInfoList::Entry& VoAssetBundleInfoList::Get(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("Index was out of range: " + std::to_string(index));
    return BundleInfoList[static_cast<std::size_t>(index)];
}

namespace {
template <class Read>
std::int64_t Sum(const std::vector<VoAssetBundleInfoList::Entry>& entries, Read read) {
    // Summed in 64 bits: two files of 1500000000 bytes make 3000000000, more than a 32-bit int
    // holds.
    std::int64_t total = 0;
    for (const auto& entry : entries) total += read(*entry);
    return total;
}
}  // namespace

std::int64_t VoAssetBundleInfoList::Size() const {
    return Sum(BundleInfoList, [](const VoAssetBundleInfo& entry) { return entry.FileSize->Value(); });
}

std::int64_t VoAssetBundleInfoList::CompressedSize() const {
    return Sum(BundleInfoList, [](const VoAssetBundleInfo& entry) { return entry.CompressedFileSize->Value(); });
}

// Compares pointers, so two entries with the same values count as different.
bool VoAssetBundleInfoList::Contains(const VoAssetBundleInfo* entry) const {
    return std::any_of(BundleInfoList.begin(), BundleInfoList.end(),
                       [entry](const Entry& held) { return held.get() == entry; });
}

void VoAssetBundleInfoList::Add(Entry entry) {
    // Null is kept out because Sum, Log and ToString use the entries unchecked; a repeated pointer
    // is dropped so that its size counts once.
    if (!entry || Contains(entry.get())) return;
    BundleInfoList.push_back(std::move(entry));
}

void VoAssetBundleInfoList::Log() const {
    VoDebug::LogUnchecked("Initiating download of file group:");
    for (const auto& entry : BundleInfoList) VoDebug::LogUnchecked("  " + entry->FileName());
}

std::string VoAssetBundleInfoList::ToString() const {
    std::string text;
    for (const auto& entry : BundleInfoList) {
        if (!text.empty()) text += ", ";
        text += entry->FileName();
    }
    return text;
}
