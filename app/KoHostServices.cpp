#include "app/KoHostServices.h"

#include <any>
#include <memory>
#include <string>

#include "engine/core/base/VoDebug.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "game/backend/KoHlvSdk.h"
#include "game/dialogs/KoAccountServices.h"
#include "game/dialogs/KoMapHubDialogs.h"
#include "game/dialogs/KoMapRelicEventDialogs.h"
#include "game/dialogs/KoMapTaskDialogs.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/meta/KoMapServices.h"
#include "game/meta/KoMetaServices.h"
#include "game/meta/KoScreenTransitionView.h"
#include "game/meta/KoStateMainMap.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/native/NativeLayer.h"
#include "platform/sdk/EngineMessageHandler.h"
#include "platform/social/LumoSocial.h"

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
    // The journal's notices (not enough stars, a collectable's info); no
    // rewarded video: this platform has no ad service.
    KoTodoDialogNeighbours::Set(std::make_shared<KoTodoNoticeNeighbours>());
    // The account dialogs use the game's own services.
    KoAccountServices::Set(nullptr);
}

std::string KoHostServices::StartSocialSdk() {
    // The phone's SDK logs its guest in by itself as the app starts.
    std::string problem;
    const std::string guest = native::NativeLayer::Instance().StartSocialGuest(
        platform::Application::GetPersistentDataPath() + "/" + SocialGuestFileName, problem);
    if (!problem.empty()) VoDebug::LogError("The social SDK's guest: {0}", problem);
    // What the first scene's SDK initializer does on a phone (this platform
    // is none, so the initializer itself only activates the social login):
    // native messages reach the game, and the social SDK's replies too.
    EnsureNativeMessageHandler();
    const std::shared_ptr<platform::SceneObject> object =
        platform::SceneObject::Create(SdkInitializerObjectName, &platform::World::GetPersistentScene());
    LumoSocial::Initialize(nullptr);
    object->AddComponent<KoHlvSdkInitializer>();
    return guest;
}

void KoHostServices::EnsureNativeMessageHandler() {
    for (const std::shared_ptr<platform::SceneObject>& object : platform::World::GetPersistentScene().GetRootObjects())
        if (object && object->GetComponent<EngineMessageHandler>()) return;
    const std::shared_ptr<platform::SceneObject> object =
        platform::SceneObject::Create(NativeMessagesObjectName, &platform::World::GetPersistentScene());
    object->AddComponent<EngineMessageHandler>();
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
