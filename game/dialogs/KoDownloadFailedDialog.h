#pragma once
// Tells that a map or puzzle download failed and offers a retry. The action
// button gives RetryPuzzleDownload after a puzzle download, else
// RetryMapDownload; cancelling gives CancelButtonPressed. Over the map it
// sends the map's bottom HUD out on the way in and back on the way out;
// opened from the splash it shows no cancel button and leaves the HUD alone.

#include <cstdint>
#include <memory>
#include <string>

#include "game/dialogs/KoDialogState.h"
#include "game/dialogs/KoTwoButtonDialogView.h"

class KoMapBottomHudView;

// The download wall's kinds of download.
enum class KoDownloadType : int32_t { Map = 1, Puzzle = 2 };

class KoDownloadFailedDialogView : public KoTwoButtonDialogView {
public:
    using KoTwoButtonDialogView::KoTwoButtonDialogView;
};

class KoStateDownloadFailedDialog final : public KoTwoButtonDialogState<KoDownloadFailedDialogView> {
public:
    static constexpr const char* Name = "Download Failed Dialog";
    static const KoSentinel* const RetryMapDownload;
    static const KoSentinel* const RetryPuzzleDownload;

    KoStateDownloadFailedDialog();

    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    KoDownloadType DownloadType() const noexcept { return _downloadType; }
    bool FromSplash() const noexcept { return _fromSplash; }

protected:
    void ActivateDialogView(KoDownloadFailedDialogView& view) override;
    VoYieldInstruction* StartCustomInTransitions() override;
    VoYieldInstruction* StartCustomOutTransitions() override;

private:
    std::weak_ptr<KoMapBottomHudView> _bottomHud;
    bool _skipHudDismiss = false;
    bool _skipHudShow = false;
    bool _fromSplash = false;
    KoDownloadType _downloadType = KoDownloadType::Map;
};
