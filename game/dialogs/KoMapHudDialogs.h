#pragma once
// Binds the shop and the options dialog, which the buy-gold and options
// buttons of the map's top HUD open, to the seam through which the map hub
// makes its dialogs and tells their results apart: the options dialog's
// log-in and log-out send the hub into a fresh splash.
//
//     // in the hub's neighbours:
//     if (auto state = KoMapHudDialogs::MakeHubDialog(dialog)) return state;
//     if (KoHubSignal signal = KoMapHudDialogs::Classify(data); signal != KoHubSignal::None) return signal;

#include <any>
#include <memory>

#include "game/meta/KoMetaServices.h"

class KoMapHudDialogs {
public:
    KoMapHudDialogs() = delete;

    // Shop and Options; null for the hub's other dialogs.
    static std::shared_ptr<VoState> MakeHubDialog(KoHubDialog dialog);
    // The options dialog's Login and Logout as OptionsLogin and OptionsLogout;
    // None for any other data (the shop's results need no answer of the hub's own).
    static KoHubSignal Classify(const std::any& data);
};
