#pragma once
// Binds the journal, the variant choice and the story dialogs (conversation,
// coming soon, day complete, museum intro, name entry) to the seams through
// which the map hub and the task sequences open them: the task sequences' dialog
// factory (KoMetaServices::Dialogs) and the pieces of the hub's neighbours
// that make its dialogs and tell their results apart. The relic, timed-event
// and star dialogs (KoMapRelicEventDialogs) come along: they are the others
// of the default factory, and the hub's dialogs and signals fall back to them.
//
//     KoMetaServices::SetDialogs(std::make_shared<KoMapTaskDialogs>());
//     // in the hub's neighbours:
//     if (auto state = KoMapTaskDialogs::MakeHubDialog(dialog)) return state;
//     if (KoHubSignal signal = KoMapTaskDialogs::Classify(data); signal != KoHubSignal::None) return signal;

#include <any>
#include <memory>

#include "game/meta/KoMetaServices.h"

class KoMapTaskDialogs final : public IKoTaskDialogs {
public:
    // The kinds these dialogs do not cover are made by the relic and event dialogs.
    KoMapTaskDialogs();
    // ... or by the others given (none when null).
    explicit KoMapTaskDialogs(std::shared_ptr<IKoTaskDialogs> others) : _others(std::move(others)) {}

    std::shared_ptr<VoState> MakeDialogState(KoTaskDialogKind kind) override;

    // The hub's to-do dialog, or the relic and event dialogs' hub dialog;
    // null for the hub's other dialogs.
    static std::shared_ptr<VoState> MakeHubDialog(KoHubDialog dialog);
    // The journal's, the choice's and the event start's results as the hub's
    // signals; None for any other data.
    static KoHubSignal Classify(const std::any& data);

private:
    std::shared_ptr<IKoTaskDialogs> _others;
};
