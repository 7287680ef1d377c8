/*
 * Finds the update view in the forced-update screen, makes this state its controller and shows it,
 * then answers the update button by opening the configured store link. Neither method starts
 * another state, so the screen stays and the button can be pressed again.
 */
#include "game/meta/KoStateForcedUpdate.h"

#include <exception>

#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoScreens.h"
#include "game/meta/KoDownloadWallViews.h"
#include "platform/engine/Runtime.h"

VoYieldInstruction* KoStateForcedUpdate::DoStart(const std::string&, const std::any&) {
    std::shared_ptr<KoScreens> screens = KoGameConfig::Screens();
    if (screens != nullptr) {
        try {
            _forcedUpdateView = static_cast<IVoGameScreen&>(*screens->ForcedUpdate.Shared())
                                    .FindSceneViewInScreen<KoForcedUpdateView>();
        } catch (const std::exception& error) {
            // A failed lookup is logged and leaves the view null; the state still starts.
            VoDebug::LogError("{0}", error.what());
        }
    }
    if (VoAssert::IsNotNull(_forcedUpdateView.get(), "Forced update: no KoForcedUpdateView in its screen.")) {
        _forcedUpdateView->SetController(this);
        _forcedUpdateView->Activate();
    }
    return VoYield::ContinueImmediately().Get();
}

VoYieldInstruction* KoStateForcedUpdate::DoProcessButtonClick(IVoButton* button) {
    // Both pointers are tested first, so a null button never matches a view without an update
    // button. Clicks that do not match go to the base state.
    if (button != nullptr && _forcedUpdateView != nullptr && button == _forcedUpdateView->UpdateButton().get()) {
        if (std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance())
            platform::Runtime::OpenURL(config->AppStoreLinkAndroid->ToString());
        return VoYield::Continue().Get();
    }
    return VoState::DoProcessButtonClick(button);
}
