/*
 * Maps dialog ids to new dialog states, and the data those states return to hub signals.
 * MakeHubDialog and Classify work the same way: they try their own entries first, then
 * KoMapHudDialogs, then KoMapTaskDialogs, whose answer is final. The KoShippedMapHub methods below
 * them forward account and network questions to the account services and read the build number
 * from the app config.
 */
#include "game/dialogs/KoMapHubDialogs.h"

#include "engine/config/appconfig/VoAppConfig.h"
#include "game/config/KoDialogScenes.h"
#include "game/dialogs/KoAccountServices.h"
#include "game/dialogs/KoAuthOfferDialogs.h"
#include "game/dialogs/KoConfirmDialog.h"
#include "game/dialogs/KoDialogTokens.h"
#include "game/dialogs/KoDownloadFailedDialog.h"
#include "game/dialogs/KoLivesDialog.h"
#include "game/dialogs/KoLumoAdkSelectionDialog.h"
#include "game/dialogs/KoMapHudDialogs.h"
#include "game/dialogs/KoMapTaskDialogs.h"
#include "game/dialogs/KoPromoDialogs.h"
#include "game/dialogs/KoRewardDialogs.h"
#include "game/dialogs/KoStartPuzzleDialog.h"
#include "game/dialogs/KoStoryDialogs.h"
#include "game/meta/KoFlowSwitches.h"
#include "game/meta/KoStateDownloadWall.h"
#include "game/meta/KoStateSwitchGameScreen.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"

std::shared_ptr<VoState> KoMapHubDialogs::MakeHubDialog(KoHubDialog dialog) {
    switch (dialog) {
        // The constructor asserts that conflicts are waiting, so
        // AreAdkConflictsWaitingToBeResolved should be true before this dialog is requested.
        case KoHubDialog::AdkSelection: return std::make_shared<KoStateLumoAdkSelectionDialog>();
        case KoHubDialog::AuthReward: return std::make_shared<KoStateAuthRewardDialog>();
        case KoHubDialog::DownloadFailed: return std::make_shared<KoStateDownloadFailedDialog>();
        case KoHubDialog::AuthOffer: return std::make_shared<KoStateAuthOfferDialog>();
        case KoHubDialog::PromoReward: return std::make_shared<KoStatePromoRewardDialog>();
        case KoHubDialog::StartPuzzle: return std::make_shared<KoStateStartPuzzleDialog>();
        case KoHubDialog::StartHardPuzzle:
            // Uses the same state class as the normal start dialog with another scene, so both
            // return the same action token and Classify reports StartPuzzleAction for either.
            return std::make_shared<KoStateStartPuzzleDialog>(
                KoDialogSceneOf(&KoDialogScenes::StartHardPuzzleDialog, "StartHardPuzzleDialog"));
        case KoHubDialog::Lives: return std::make_shared<KoStateLivesDialog>();
        case KoHubDialog::ComingSoon: return std::make_shared<KoStateComingSoonDialog>();
        case KoHubDialog::DailyBonus: return std::make_shared<KoStateDailyBonusDialog>();
        // The back key: asks whether to quit the game.
        case KoHubDialog::Confirm: return std::make_shared<KoStateConfirmDialog>();
        // Ids not listed above leave the switch for the two helper sets. Because of this default,
        // a newly added id also ends up there unless it gets a case of its own.
        default: break;
    }
    // A null from this set means the id is not one of its own, and the request moves on to the
    // task dialogs.
    if (std::shared_ptr<VoState> state = KoMapHudDialogs::MakeHubDialog(dialog)) return state;
    return KoMapTaskDialogs::MakeHubDialog(dialog);
}

KoHubSignal KoMapHubDialogs::Classify(const std::any& data) {
    struct Token {
        const KoSentinel* token;
        KoHubSignal signal;
    };
    // The table is filled on the first call, not at program start, so the token pointers defined
    // in other source files have normally been set by then. A new result token needs a row here or
    // handling in one of the helper sets, or it comes back as None.
    static const Token tokens[] = {
        {KoStateDownloadWall::DownloadMapFailedObject, KoHubSignal::DownloadMapFailed},
        {KoStateDownloadWall::DownloadPuzzleFailedObject, KoHubSignal::DownloadPuzzleFailed},
        {KoStateDownloadWall::DownloadPuzzleSuccessObject, KoHubSignal::DownloadPuzzleSuccess},
        {KoStateAuthOfferDialog::AuthOfferLogin, KoHubSignal::AuthOfferLogin},
        {KoStateLumoAdkSelectionDialog::UpdatedPlayerData, KoHubSignal::UpdatedPlayerData},
        {KoStateDownloadFailedDialog::RetryMapDownload, KoHubSignal::RetryMapDownload},
        {KoStateDownloadFailedDialog::RetryPuzzleDownload, KoHubSignal::RetryPuzzleDownload},
        {KoStateStartPuzzleDialog::ActionButtonPressed, KoHubSignal::StartPuzzleAction},
        {KoStateComingSoonDialog::ActionButtonPressed, KoHubSignal::ComingSoonAction},
        {KoStateDailyBonusDialog::ActionButtonPressed, KoHubSignal::DailyBonusAction},
        {KoStateDailyBonusDialog::CancelButtonPressed, KoHubSignal::DailyBonusCancel},
        {KoStateConfirmDialog::ActionButtonPressed, KoHubSignal::ConfirmAction},
    };
    for (const Token& entry : tokens) {
        // The first matching row decides. Data popped by the ADK selection after a switch, for
        // example, matches its UpdatedPlayerData row and returns the signal of the same name.
        if (KoIsToken(data, entry.token)) return entry.signal;
    }
    // A level left without a life: the map opens the lives dialog first.
    if (KoPuzzleSentinels::IsOutOfLives(data)) return KoHubSignal::OutOfLives;
    // A level won with a star: the map may open the to-do list.
    if (KoIsPuzzleSentinel(data, KoPuzzleSentinels::NewStarObject)) return KoHubSignal::NewStar;
    // None means the HUD set did not recognise the data, so the task set is asked last and its
    // result, None included, is returned as it is.
    if (KoHubSignal signal = KoMapHudDialogs::Classify(data); signal != KoHubSignal::None) return signal;
    return KoMapTaskDialogs::Classify(data);
}

// Lets the hub pass this data on without depending on the coming-soon dialog's class.
std::any KoMapHubDialogs::OutOfLevelsData() { return KoStateComingSoonDialog::OutOfLevelsObject; }

std::shared_ptr<VoState> KoShippedMapHub::MakeSwitchToSplash() { return KoMakeSwitchToFreshSplash(); }

// The account dialogs' services: the selection dialog takes its conflicts from there.
bool KoShippedMapHub::AreAdkConflictsWaitingToBeResolved() {
    return KoAccountServices::Get().AreAdkConflictsWaitingToBeResolved();
}

bool KoShippedMapHub::IsAuthenticated() { return KoAccountServices::Get().IsAuthenticated(); }

bool KoShippedMapHub::IsNetworkAvailable() { return KoAccountServices::Get().IsNetworkAvailable(); }

int KoShippedMapHub::AppBuildNumber() {
    std::shared_ptr<VoAppConfig> config = VoAppConfig::Instance();
    // A missing config gives 0, which a caller cannot tell apart from a configured build number of
    // 0.
    return config ? config->BuildNumber->Value() : 0;
}
