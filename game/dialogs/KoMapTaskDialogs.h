#pragma once
// Binds the journal and the variant choice to the seams through which the
// map hub and the task sequences open them: the task sequences' dialog
// factory (KoMetaServices::Dialogs) and the pieces of the hub's neighbours
// that make its to-do dialog and tell the two dialogs' results apart.
//
//     KoMetaServices::SetDialogs(std::make_shared<KoMapTaskDialogs>(otherDialogs));
//     // in the hub's neighbours:
//     if (dialog == KoHubDialog::Todo) return KoMapTaskDialogs::MakeHubDialog(dialog);
//     if (KoHubSignal signal = KoMapTaskDialogs::Classify(data); signal != KoHubSignal::None) return signal;

#include <any>
#include <memory>

#include "game/meta/KoMetaServices.h"

class KoMapTaskDialogs final : public IKoTaskDialogs {
public:
    // The kinds these dialogs do not cover are made by the others, when given.
    explicit KoMapTaskDialogs(std::shared_ptr<IKoTaskDialogs> others = nullptr) : _others(std::move(others)) {}

    std::shared_ptr<VoState> MakeDialogState(KoTaskDialogKind kind) override;

    // The hub's to-do dialog; null for the hub's other dialogs.
    static std::shared_ptr<VoState> MakeHubDialog(KoHubDialog dialog);
    // The journal's and the choice's results as the hub's signals; None for any other data.
    static KoHubSignal Classify(const std::any& data);

private:
    std::shared_ptr<IKoTaskDialogs> _others;
};
