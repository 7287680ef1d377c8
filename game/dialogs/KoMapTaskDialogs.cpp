/*
 * Creates the journal, variant and story dialogs and translates journal and variant results into
 * hub signals, handing whatever it does not know to the relic and event dialogs. It also holds the
 * program-wide journal neighbours, which Set installs and Get reads. Set has to run before the
 * neighbours are needed, as Get gives null until then.
 */
#include "game/dialogs/KoMapTaskDialogs.h"

#include "game/dialogs/KoConversationDialog.h"
#include "game/dialogs/KoMapRelicEventDialogs.h"
#include "game/dialogs/KoRewardDialogs.h"
#include "game/dialogs/KoStateTodoDialog.h"
#include "game/dialogs/KoStateVariantSelectionDialog.h"
#include "game/dialogs/KoStoryDialogs.h"
#include "game/dialogs/KoTodoDialogNeighbours.h"

KoMapTaskDialogs::KoMapTaskDialogs() : _others(std::make_shared<KoMapRelicEventDialogs>()) {}

std::shared_ptr<VoState> KoMapTaskDialogs::MakeDialogState(KoTaskDialogKind kind) {
    switch (kind) {
        case KoTaskDialogKind::Todo: return std::make_shared<KoStateTodoDialog>();
        case KoTaskDialogKind::VariantSelection: return std::make_shared<KoStateVariantSelectionDialog>();
        case KoTaskDialogKind::Conversation: return std::make_shared<KoStateConversationDialog>();
        case KoTaskDialogKind::ComingSoon: return std::make_shared<KoStateComingSoonDialog>();
        case KoTaskDialogKind::DayComplete: return std::make_shared<KoStateDayCompleteDialog>();
        case KoTaskDialogKind::MuseumIntro: return std::make_shared<KoStateMuseumIntroDialog>();
        case KoTaskDialogKind::NameEntry: return std::make_shared<KoStateNameEntryDialog>();
        // With others given as null, RelicClaim yields null here, while the default constructor's
        // others make it.
        default: return _others ? _others->MakeDialogState(kind) : nullptr;
    }
}

std::shared_ptr<VoState> KoMapTaskDialogs::MakeHubDialog(KoHubDialog dialog) {
    if (dialog == KoHubDialog::Todo) return std::make_shared<KoStateTodoDialog>();
    // Being static, this cannot see _others: even where an object was built with different others,
    // the hub falls back to the relic and event dialogs.
    return KoMapRelicEventDialogs::MakeHubDialog(dialog);
}

KoHubSignal KoMapTaskDialogs::Classify(const std::any& data) {
    if (KoIsToken(data, KoStateTodoDialog::ShowStartPuzzleDialog)) return KoHubSignal::TodoShowStartPuzzle;
    if (KoIsToken(data, KoStateTodoDialog::StartPuzzleFromNewsOffer)) return KoHubSignal::TodoStartPuzzleFromNewsOffer;
    if (KoIsToken(data, KoStateTodoDialog::NewsAuthOfferButtonPressed)) return KoHubSignal::TodoNewsAuthOffer;
    if (KoIsToken(data, KoStateVariantSelectionDialog::CanceledVariantSelection)) {
        return KoHubSignal::CanceledVariantSelection;
    }
    return KoMapRelicEventDialogs::Classify(data);
}

namespace {

// The slot is built on first use, which keeps it valid even for a call made during another file's
// static initialisation.
std::shared_ptr<IKoTodoDialogNeighbours>& InstalledNeighbours() {
    static std::shared_ptr<IKoTodoDialogNeighbours> neighbours;
    return neighbours;
}

}  // namespace

void KoTodoDialogNeighbours::Set(std::shared_ptr<IKoTodoDialogNeighbours> neighbours) {
    InstalledNeighbours() = std::move(neighbours);
}

// Lends a bare pointer while the slot keeps its ownership; a later Set may destroy the object, so
// fetch it anew rather than store it.
IKoTodoDialogNeighbours* KoTodoDialogNeighbours::Get() noexcept { return InstalledNeighbours().get(); }
