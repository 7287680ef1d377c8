/*
 * Forwards the map's and start-up screens' analytics calls to KoAnalytics. The custom placement
 * and the current map's placement name go through static functions; the other events fetch the
 * shared instance on each call and are dropped while it is null. Nothing is stored or queued here,
 * so an event sent before the instance exists is not sent later.
 */
#include "game/meta/KoMetaAnalytics.h"

#include "engine/core/base/VoDebug.h"
#include "game/backend/KoAnalytics.h"

void KoMetaAnalytics::Bind() {
    // A second call keeps the object from the first. Replacing a bound one takes
    // KoMetaServices::SetAnalytics.
    if (KoMetaServices::Analytics() == nullptr) KoMetaServices::SetAnalytics(std::make_shared<KoMetaAnalytics>());
}

void KoMetaAnalytics::LogCustomPlacement(const std::string& placementName) {
    KoAnalytics::LogCustomPlacement(placementName);
}

void KoMetaAnalytics::DownloadStart(const std::string& location, const KoDownloadCriteria& criteria,
                                    const std::shared_ptr<VoAssetBundleInfoList>& missingBundles) {
    // KoAnalytics receives plain pointers here, and a null missingBundles goes through as a null
    // pointer.
    if (std::shared_ptr<KoAnalytics> analytics = KoAnalytics::Instance())
        analytics->DownloadStart(location, &criteria, missingBundles.get());
}

void KoMetaAnalytics::LogTitleScreenShown() {
    if (std::shared_ptr<KoAnalytics> analytics = KoAnalytics::Instance()) analytics->LogTitleScreenShown();
}

void KoMetaAnalytics::LogPlayerAuthenticated() {
    if (std::shared_ptr<KoAnalytics> analytics = KoAnalytics::Instance()) analytics->LogPlayerAuthenticated();
}

void KoMetaAnalytics::LogDownloadComplete(bool success) {
    if (std::shared_ptr<KoAnalytics> analytics = KoAnalytics::Instance()) analytics->LogDownloadComplete(success);
}

std::string KoMetaAnalytics::GetPlacementNameForCurrentMap() { return KoAnalytics::GetPlacementNameForCurrentMap(); }

void KoMetaAnalytics::LevelStartedFrom(const std::string& source) {
    std::shared_ptr<KoAnalytics> analytics = KoAnalytics::Instance();
    // This return comes before the source check, so without an instance even an unknown source
    // leaves no error in the log.
    if (!analytics) return;
    if (source == PlayButtonSource) {
        analytics->LogStartLevelFromPlayButton();
    } else if (source == TodoSource) {
        analytics->LogStartLevelFromToDo();
    } else {
        VoDebug::LogError("KoMetaAnalytics - a level started from the unknown source '{0}' is not sent", source);
    }
}

void KoMetaAnalytics::FtueStepStart(const std::string& step, int order, int subOrder) {
    if (std::shared_ptr<KoAnalytics> analytics = KoAnalytics::Instance())
        analytics->FtueStepStart(step, order, subOrder);
}

void KoMetaAnalytics::FtueStepComplete() {
    if (std::shared_ptr<KoAnalytics> analytics = KoAnalytics::Instance()) analytics->LogFtueStepComplete();
}
