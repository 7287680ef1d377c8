/*
 * Keeps a table of known bundles and models loading as a wait in frames followed by a mark per id.
 * Both load calls gather what is still absent through MissingBundles and end in MarkLoaded, at
 * once for LoadFromCache and on completion for LoadFromCacheAsync. Dependencies are looked up by
 * id when a load is requested, so they must be registered by then. Reset clears the table and the
 * marks together.
 */
#include "platform/engine/BundleRegistry.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "platform/engine/PlatformLog.h"

namespace platform {

namespace {

struct RegistryState {
    std::vector<std::shared_ptr<const BundleInfo>> entries;  // registration order
    std::set<std::string, std::less<>> loaded;
    std::map<std::string, int, std::less<>> loadCounts;
};

RegistryState& State() {
    static RegistryState state;
    return state;
}

// The bundle and (when asked) its dependencies that are not loaded yet, each once.
std::vector<std::shared_ptr<const BundleInfo>> MissingBundles(const BundleInfo& info, bool includeDependencies) {
    std::vector<std::shared_ptr<const BundleInfo>> missing;
    // Starting with the bundle's own id makes cycles end: if A needs B and B needs A, the second A
    // is skipped.
    std::set<std::string, std::less<>> visited{info.Id};
    // The given info is copied and used directly, so this bundle itself need not be registered.
    if (!BundleRegistry::IsLoaded(info.Id)) missing.push_back(std::make_shared<const BundleInfo>(info));
    if (!includeDependencies) return missing;
    std::vector<std::string> pending(info.Dependencies.begin(), info.Dependencies.end());
    while (!pending.empty()) {
        std::string id = std::move(pending.back());
        pending.pop_back();
        if (!visited.insert(id).second) continue;
        auto dependency = BundleRegistry::Find(id);
        if (!dependency) {
            // An unknown dependency is reported and passed over; the rest still loads.
            PlatformLog::Log(LogLevel::Error, "Asset bundle " + info.Id + " depends on unknown bundle " + id + ".");
            continue;
        }
        if (!BundleRegistry::IsLoaded(id)) missing.push_back(dependency);
        // Runs for loaded dependencies too, because a bundle loaded without its dependencies may
        // still have absent ones below it.
        pending.insert(pending.end(), dependency->Dependencies.begin(), dependency->Dependencies.end());
    }
    return missing;
}

void MarkLoaded(const std::vector<std::shared_ptr<const BundleInfo>>& bundles) {
    RegistryState& state = State();
    for (const auto& bundle : bundles)
        if (state.loaded.insert(bundle->Id).second) ++state.loadCounts[bundle->Id];
}

}  // namespace

void BundleRegistry::Register(BundleInfo info) {
    if (info.Id.empty()) throw std::invalid_argument("a bundle needs an id");
    info.LoadFrames = std::max(info.LoadFrames, 1);
    auto& entries = State().entries;
    auto entry = std::make_shared<const BundleInfo>(std::move(info));
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e->Id == entry->Id; });
    // Replacing in place keeps the position, which decides the winner when several bundles list
    // the same scene. Holders of the old entry keep it unchanged, and the loaded mark stays.
    if (it != entries.end()) *it = std::move(entry);
    else entries.push_back(std::move(entry));
}

std::shared_ptr<const BundleInfo> BundleRegistry::Find(std::string_view id) {
    for (const auto& entry : State().entries)
        if (entry->Id == id) return entry;
    return nullptr;
}

bool BundleRegistry::HasBundleWithScene(std::string_view scenePath) { return GetBundleWithScene(scenePath) != nullptr; }

std::shared_ptr<const BundleInfo> BundleRegistry::GetBundleWithScene(std::string_view scenePath) {
    for (const auto& entry : State().entries)
        if (std::find(entry->ScenePaths.begin(), entry->ScenePaths.end(), scenePath) != entry->ScenePaths.end())
            return entry;
    return nullptr;
}

std::shared_ptr<AsyncOperation> BundleRegistry::LoadFromCacheAsync(const BundleInfo& info, bool includeDependencies) {
    auto missing = MissingBundles(info, includeDependencies);
    if (missing.empty()) {
        // With nothing to load the operation is already finished when returned, so the caller
        // waits no frame.
        auto done = AsyncOperation::CreateManual();
        done->FinishLoading();
        return done;
    }
    int frames = 1;
    // Bundles load side by side, so the slowest sets the time: 2, 5 and 3 frames give 5, not 10.
    for (const auto& bundle : missing) frames = std::max(frames, bundle->LoadFrames);
    auto operation = AsyncOperation::CreateForFrames(frames);
    // The list is captured by value and lives as long as the callback. IsLoaded stays false for
    // these bundles until completion, so two overlapping loads can both include one; MarkLoaded
    // counts it once.
    operation->AddCompletedCallback([missing](AsyncOperation&) { MarkLoaded(missing); });
    return operation;
}

void BundleRegistry::LoadFromCache(const BundleInfo& info, bool includeDependencies) {
    MarkLoaded(MissingBundles(info, includeDependencies));
}

bool BundleRegistry::IsLoaded(std::string_view id) { return State().loaded.contains(id); }

int BundleRegistry::GetLoadCount(std::string_view id) {
    const auto& counts = State().loadCounts;
    auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
}

void BundleRegistry::Reset() {
    RegistryState& state = State();
    state.entries.clear();
    state.loaded.clear();
    state.loadCounts.clear();
}

}  // namespace platform
