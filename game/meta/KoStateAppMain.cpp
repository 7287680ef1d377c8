/*
 * Runs once at launch: walks the loaded textures, unloads those that carry a logo name, then
 * starts the switch to a fresh splash. The address of a file-local sentinel travels along as data,
 * and IsAppMainObject recognises it later.
 */
#include "game/meta/KoStateAppMain.h"

#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoScreens.h"
#include "game/meta/KoFlowNeighbours.h"
#include "game/meta/KoFlowSwitches.h"
#include "game/meta/KoStateSplashScreen.h"
#include "game/meta/KoStateSwitchGameScreen.h"
#include "platform/engine/EngineObject.h"

namespace {
const KoSentinel appMainObject{"AppMainObject"};
}  // namespace

const KoSentinel* const KoStateAppMain::AppMainObject = &appMainObject;

bool KoStateAppMain::IsAppMainObject(const std::any& data) {
    // any_cast needs the exact stored type, a pointer to const KoSentinel. Data of another type,
    // or none, gives null here and counts as no match.
    const auto* sentinel = std::any_cast<const KoSentinel*>(&data);
    return sentinel != nullptr && *sentinel == AppMainObject;
}

VoYieldInstruction* KoStateAppMain::DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) {
    IKoFlowNeighbours& neighbours = KoFlowNeighbours::Get();
    int unloaded = 0;
    for (const auto& texture : neighbours.LoadedTextures()) {
        if (!texture) continue;
        const std::string& name = texture->GetName();
        if (name != LogoTextureNames[0] && name != LogoTextureNames[1]) continue;
        // Logged while the texture is still loaded, since the name is a reference obtained from
        // it.
        VoDebug::LogProd("Destroying splash screen texture: {0}", name);
        neighbours.UnloadAsset(*texture);
        if (++unloaded == 2) break;
    }
    std::shared_ptr<KoStateSwitchGameScreen> sw = KoMakeSwitchToFreshSplash();
    // Logged: without screens there is nothing to switch to.
    if (sw == nullptr) return VoYield::Stop();
    return VoStateYield::StartState(sw, AppMainObject).Get();
}
