/*
 * Makes the shop and options dialogs for the map hub and turns the options dialog's two result
 * tokens into hub signals. Neither function keeps state, and a null state or None lets the caller
 * try its other sources.
 */
#include "game/dialogs/KoMapHudDialogs.h"

#include "game/dialogs/KoDialogTokens.h"
#include "game/dialogs/KoOptionsDialog.h"
#include "game/dialogs/KoShopDialog.h"

std::shared_ptr<VoState> KoMapHudDialogs::MakeHubDialog(KoHubDialog dialog) {
    switch (dialog) {
        case KoHubDialog::Shop: return std::make_shared<KoStateShopDialog>();
        case KoHubDialog::Options: return std::make_shared<KoStateOptionsDialog>();
        default: return nullptr;
    }
}

KoHubSignal KoMapHudDialogs::Classify(const std::any& data) {
    if (KoIsToken(data, KoStateOptionsDialog::Login)) return KoHubSignal::OptionsLogin;
    if (KoIsToken(data, KoStateOptionsDialog::Logout)) return KoHubSignal::OptionsLogout;
    return KoHubSignal::None;
}
