#pragma once
// The map's and the start-up screens' analytics calls, sent as the game's
// analytics events (KoAnalytics). The game's main class binds it when it is
// made, unless something else (a test's recorder) is bound already:
//
//     KoMetaAnalytics::Bind();
//     if (IKoMetaAnalytics* analytics = KoMetaServices::Analytics()) analytics->LevelStartedFrom("todo");
//
// Main thread only.

#include <memory>
#include <string>

#include "game/meta/KoMetaServices.h"

class KoMetaAnalytics final : public IKoMetaAnalytics {
public:
    // The sources of LevelStartedFrom.
    static constexpr const char* PlayButtonSource = "play_button";
    static constexpr const char* TodoSource = "todo";

    // Installs one in KoMetaServices when none is bound.
    static void Bind();

    void LogCustomPlacement(const std::string& placementName) override;
    void DownloadStart(const std::string& location, const KoDownloadCriteria& criteria,
                       const std::shared_ptr<VoAssetBundleInfoList>& missingBundles) override;
    void LogTitleScreenShown() override;
    void LogPlayerAuthenticated() override;
    void LogDownloadComplete(bool success) override;
    std::string GetPlacementNameForCurrentMap() override;
    // An unknown source is logged and sends nothing.
    void LevelStartedFrom(const std::string& source) override;
    void FtueStepStart(const std::string& step, int order, int subOrder) override;
    void FtueStepComplete() override;
};
