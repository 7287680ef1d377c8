#pragma once
// The talk bubble of tutorial levels: a text label, an optional continue
// button and ten slide states (in and out from each side, or a replace).
// The tutorial bubble manager places it against a screen element and slides
// it in and out:
//
//     bubble->SetText("Tap the spin button!");
//     bubble->AlignTo(target, KoTutorialBubble::AlignmentOrigin::MidBottom);
//     VoYieldInstruction::DisposeChain(bubble->StartState(KoTutorialBubble::AnimationState::LeftIn, 0.0f));
//
// Main thread only.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/scenes/VoUIText.h"
#include "engine/presentation/VoInvisibleButton.h"
#include "engine/presentation/VoSlider.h"
#include "game/puzzle/views/KoStateAnimator.h"
#include "game/puzzle/views/KoTutorialBubbleTypes.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

struct KoTutorialBubbleStates {
    enum class State : int32_t {
        TopIn = 0,
        TopOut = 1,
        BottomIn = 2,
        BottomOut = 3,
        LeftIn = 4,
        LeftOut = 5,
        RightIn = 6,
        RightOut = 7,
        ReplaceIn = 8,
        ReplaceOut = 9,
    };
    static constexpr KoStateRegistration Registration = KoStateRegistration::Eager;
    static constexpr std::array<KoStateRow, 10> Rows{{
        {"TopIn", "TopInTransition", "TopInTransitionAudio", "Empty 'TopIn' field in inspector"},
        {"TopOut", "TopOutTransition", "TopOutTransitionAudio", "Empty 'TopOut' field in inspector"},
        {"BottomIn", "BottomInTransition", "BottomInTransitionAudio", "Empty 'BottomIn' field in inspector"},
        {"BottomOut", "BottomOutTransition", "BottomOutTransitionAudio", "Empty 'BottomOut' field in inspector"},
        {"LeftIn", "LeftInTransition", "LeftInTransitionAudio", "Empty 'LeftIn' field in inspector"},
        {"LeftOut", "LeftOutTransition", "LeftOutTransitionAudio", "Empty 'LeftOut' field in inspector"},
        {"RightIn", "RightInTransition", "RightInTransitionAudio", "Empty 'RightIn' field in inspector"},
        {"RightOut", "RightOutTransition", "RightOutTransitionAudio", "Empty 'RightOut' field in inspector"},
        {"ReplaceIn", "ReplaceInTransition", "ReplaceInTransitionAudio", "Empty 'ReplaceIn' field in inspector"},
        {"ReplaceOut", "ReplaceOutTransition", "ReplaceOutTransitionAudio", "Empty 'ReplaceOut' field in inspector"},
    }};
};

class KoTutorialBubble : public KoStateAnimator<KoTutorialBubbleStates> {
public:
    using AnimationState = State;

    // The point of the bubble that is placed on the target.
    VO_NESTED_ENUM(AlignmentOrigin, "Quorvalen.Game.Puzzle", Center = 0, MidTop = 1, MidBottom = 2);

    // Set in the scene; the first three are required.
    platform::Ref<VoUIText> MainText;
    platform::Ref<VoInvisibleButton> ContinueButton;
    platform::Ref<platform::RectTransform> BubbleRect;
    // The area the bubble must stay within.
    platform::Ref<platform::RectTransform> ScreenRect;

    // Found or added on the bubble's object when it wakes; the bubble's own
    // code does not use it.
    VoSlider* MasterSlider() const noexcept { return _masterSlider.Get(); }

    void SetText(const std::string& text);
    // Moves the bubble vertically so that its anchor point sits on the target
    // (the horizontal place is the scene's), then back inside ScreenRect.
    void AlignTo(platform::Vector3 target, AlignmentOrigin anchor);

    // The in and out state of a slide direction; BottomIn and BottomOut for
    // a value outside the enum.
    static State InStateFor(TalkBubbleDirection direction) noexcept;
    static State OutStateFor(TalkBubbleDirection direction) noexcept;

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override {}

private:
    platform::Ref<VoSlider> _masterSlider;
};
