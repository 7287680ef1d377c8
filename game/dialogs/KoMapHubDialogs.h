#pragma once
// The game's whole set of the map hub's dialogs and of the results they, a
// level and the download wall hand back: every KoHubDialog is made here and
// every KoHubSignal told apart here, with the shop and options
// (KoMapHudDialogs) and the journal, story, relic and event dialogs
// (KoMapTaskDialogs) folded in. KoShippedMapHub is the hub's neighbours
// around that set; what the platform alone knows (the app link, the quit)
// is left to the one that binds it.
//
//     class KoHostMapHub final : public KoShippedMapHub {
//         std::string CurrentDeepLink() override { return {}; }
//         void ClearDeepLink() override {}
//         void QuitApplication() override { platform::FrameDriver::RequestQuit(); }
//     };
//     KoMetaServices::SetHub(std::make_shared<KoHostMapHub>());

#include <any>
#include <memory>

#include "game/meta/KoMetaServices.h"

class KoMapHubDialogs {
public:
    KoMapHubDialogs() = delete;

    // A new state of the dialog's class; never null for a dialog of the list.
    static std::shared_ptr<VoState> MakeHubDialog(KoHubDialog dialog);
    // The signal the data carries; None for data that is no result of theirs.
    static KoHubSignal Classify(const std::any& data);
    // The coming-soon dialog's no-levels-left data.
    static std::any OutOfLevelsData();
};

// The hub's neighbours with the game's dialogs, the account dialogs' services
// (account conflicts, sign-in state, network) and the app config's build number.
class KoShippedMapHub : public IKoMapHubNeighbours {
public:
    std::shared_ptr<VoState> MakeDialog(KoHubDialog dialog) override { return KoMapHubDialogs::MakeHubDialog(dialog); }
    KoHubSignal Classify(const std::any& data) override { return KoMapHubDialogs::Classify(data); }
    std::any OutOfLevelsData() override { return KoMapHubDialogs::OutOfLevelsData(); }
    std::shared_ptr<VoState> MakeSwitchToSplash() override;
    bool AreAdkConflictsWaitingToBeResolved() override;
    bool IsAuthenticated() override;
    bool IsNetworkAvailable() override;
    int AppBuildNumber() override;
};
