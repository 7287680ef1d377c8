#pragma once
// A developer panel of the puzzle screen: a toggle that slides it in and out,
// debug buttons, read-outs and a finish mode kept in the stored preferences.
// No puzzle state drives it and nothing reads the finish mode: the panel
// stores and shows it only. The fields are set in the scene.

#include <cstdint>
#include <memory>

#include "engine/core/loops/IVoButton.h"
#include "engine/core/scenes/VoSceneView.h"
#include "engine/presentation/VoButton.h"
#include "engine/presentation/VoToggle.h"
#include "game/meta/IKoInOutAnimator.h"
#include "platform/engine/Ref.h"
#include "platform/engine/UI.h"

class KoPuzzleCheatView : public VoSceneView {
public:
    enum class FinishMode : int32_t { Default = 0, Repeat = 1, Next = 2 };
    static constexpr const char* FinishModePrefsKey = "PuzzleFinishMode";

    // The stored mode; Default when absent or not one of the three.
    static FinishMode GetPuzzleFinishMode();
    // Default -> Repeat -> Next -> Default, stored and shown; nothing without the label.
    void TogglePuzzleFinishMode();
    // "Finish: Next", "Finish: Repeat", or "Finish: Default" for any other value.
    void UpdateFinishModeLabel(FinishMode mode);
    void UpdateFinishModeLabel() { UpdateFinishModeLabel(GetPuzzleFinishMode()); }

    platform::Ref<VoToggle> _debugToggleButton;
    std::weak_ptr<IKoInOutAnimator> _debugSliderAnimator;
    platform::Ref<VoButton> _debugLoseButton;
    platform::Ref<VoButton> _debugWinButton;
    platform::Ref<VoButton> _debugLevelSelectButton;
    platform::Ref<VoButton> _debugRestartButton;
    platform::Ref<VoButton> _debugPrevButton;
    platform::Ref<VoButton> _debugNextButton;
    platform::Ref<platform::SceneObject> _debugFPSCounter;
    platform::Ref<platform::Text> _debugStateLabel;
    platform::Ref<platform::Text> _debugDURStateLabel;
    platform::Ref<platform::SceneObject> _debugLevelTimer;
    platform::Ref<VoButton> _debugToggleFinishModeButton;
    platform::Ref<platform::Text> _debugFinishModeLabel;
    platform::Ref<platform::Text> _spinsLabel;

    IVoButton* debugToggleButton() const { return _debugToggleButton.Get(); }
    std::shared_ptr<IKoInOutAnimator> debugSliderAnimator() const { return _debugSliderAnimator.lock(); }
    IVoButton* debugLoseButton() const { return _debugLoseButton.Get(); }
    IVoButton* debugWinButton() const { return _debugWinButton.Get(); }
    IVoButton* debugLevelSelectButton() const { return _debugLevelSelectButton.Get(); }
    IVoButton* debugRestartButton() const { return _debugRestartButton.Get(); }
    IVoButton* debugPrevButton() const { return _debugPrevButton.Get(); }
    IVoButton* debugNextButton() const { return _debugNextButton.Get(); }
    platform::SceneObject* debugFPSCounter() const { return _debugFPSCounter.Get(); }
    platform::Text* debugStateLabel() const { return _debugStateLabel.Get(); }
    platform::Text* debugDURStateLabel() const { return _debugDURStateLabel.Get(); }
    platform::SceneObject* debugLevelTimer() const { return _debugLevelTimer.Get(); }
    IVoButton* debugToggleFinishModeButton() const { return _debugToggleFinishModeButton.Get(); }
    platform::Text* debugFinishModeLabel() const { return _debugFinishModeLabel.Get(); }
    platform::Text* spinsLabel() const { return _spinsLabel.Get(); }

protected:
    // Registers no buttons.
    void DoAwake() override {}
};
