#include "app/KoHostServices.h"

#include <any>
#include <memory>
#include <string>

#include "engine/core/scenes/VoSceneManager.h"
#include "game/dialogs/KoAccountServices.h"
#include "game/dialogs/KoMapHubDialogs.h"
#include "game/dialogs/KoMapTaskDialogs.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/meta/KoMapServices.h"
#include "game/meta/KoMetaServices.h"
#include "game/meta/KoScreenTransitionView.h"
#include "game/meta/KoStateMainMap.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/World.h"

namespace {

class KoHostMainMapFactory final : public IKoMainMapFactory {
public:
    std::shared_ptr<VoState> MakeMainMapState(const std::any&) override { return std::make_shared<KoStateMainMap>(); }
};

// The curtain of whichever screen is loaded when it is asked for.
class KoHostCurtain final : public IKoScreenCurtain {
public:
    void Activate() override {
        if (auto view = Find()) view->Activate();
    }
    void SetClosedImmediately() override {
        if (auto view = Find()) view->SetToClosed();
    }

private:
    static std::shared_ptr<KoScreenTransitionView> Find() {
        if (!VoSceneManager::HasSceneView<KoScreenTransitionView>()) return nullptr;
        return VoSceneManager::FindSceneView<KoScreenTransitionView>();
    }
};

// The account dialogs' services as the host can give them: the game's own,
// except the log-in, which is the game flow's (the splash's too). This build
// has no social sign-in screen: its log-in fails at once, so the options
// dialog's Login shows its failure instead of waiting for a screen that
// never answers.
class KoHostAccountServices final : public KoShippedAccountServices {
public:
    bool IsAuthenticated() override { return KoFlowNeighbours::Get().IsAuthenticated(); }
    std::shared_ptr<KoBackgroundTask> Login(LoginType type, const std::string& uiTag) override {
        return KoFlowNeighbours::Get().Login(static_cast<KoLoginType>(static_cast<int>(type)), uiTag);
    }
};

// The game's hub neighbours, with the headless platform's app link and quit.
class KoHostMapHub final : public KoShippedMapHub {
public:
    // The headless platform opens the game by no app link.
    std::string CurrentDeepLink() override { return {}; }
    void ClearDeepLink() override {}
    void QuitApplication() override { platform::FrameDriver::RequestQuit(); }
};

}  // namespace

void KoHostServices::Install() {
    KoMapServices::SetMainMap(std::make_shared<KoHostMainMapFactory>());
    KoMapServices::SetCurtain(std::make_shared<KoHostCurtain>());
    KoMetaServices::SetHub(std::make_shared<KoHostMapHub>());
    KoMetaServices::SetDialogs(std::make_shared<KoMapTaskDialogs>());
    KoAccountServices::Set(std::make_shared<KoHostAccountServices>());
}

void KoHostServices::TearDown() {
    VoGlobals& globals = VoGlobals::Instance();
    if (globals.Contains<KoPuzzleController>()) {
        if (std::shared_ptr<KoPuzzleController> controller = globals.Get<KoPuzzleController>()) {
            controller->KillAllMatchControllers();
            controller->Logic = nullptr;
            controller->RemoveFromGlobals();
        } else {
            globals.Remove<KoPuzzleController>();
        }
    }
    if (globals.Contains<KoGameLogic>()) globals.Remove<KoGameLogic>();
    platform::World::Reset();
}
