#pragma once
// Enables or disables a control of the puzzle screen (or gives it back to
// the game) at a phase of play.

#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoConfigEventPayload.h"
#include "game/puzzle/level/KoEventPayloadEnableUI.h"
#include "game/puzzle/logic/KoGameLogic.h"

class KoConfigEventPayloadEnableUI : public KoConfigEventPayload {
public:
    VO_FIELD(VoStringBackedEnum<KoEventPayloadEnableUI::UIType>, Element, KoEventPayloadEnableUI::UIType::SpinButton,
             VoEnumType::Sequential);
    // The squares of SpecificBoardSquares.
    VO_FIELD(VoList<KoConfigPointInt2d>, BoardSquares, VoValidityChecks::Optional);
    VO_FIELD(VoStringBackedEnum<KoGameLogic::UIElementState>, NewState, KoGameLogic::UIElementState::Programmatic,
             VoEnumType::Sequential);
    VO_FIELD(VoStringBackedEnum<KoEventPayloadEnableUI::Phase>, Phase, KoEventPayloadEnableUI::Phase::WaitForAction,
             VoEnumType::Sequential);

    KoConfigEventPayloadEnableUI() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;
};
