#pragma once
// One talk bubble of a tutorial level: a localisable text, an optional
// continue button, where the bubble sits and the slides it enters and
// leaves by. The "TalkBubble" event payload holds one; the tutorial bubble
// presenter shows it. A bubble without text is a hide action: the bubble on
// screen leaves and none comes.
//
//   {"Text": "Tap the spin button!", "ShowContinueButton": true,
//    "AlignmentTarget": "SpinButton", "YOffset": 1.5, "AlignmentAnchor": "MidBottom",
//    "OutTransition": "Right", "InTransition": "Left"}

#include <memory>
#include <optional>
#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/text/IVoTextKeySuggestion.h"
#include "engine/config/text/VoDisplayString.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoConfigPointInt2d.h"
#include "game/puzzle/views/KoTutorialBubble.h"

class KoConfigTalkBubble : public VoDictionary<> {
public:
    VO_FIELD(VoDisplayString, Text, "", VoValidityChecks::Optional);
    VO_FIELD(VoBool, ShowContinueButton, false, VoValidityChecks::Default);
    VO_FIELD(VoStringBackedEnum<TalkBubbleTarget>, AlignmentTarget, TalkBubbleTarget::Center, VoEnumType::Sequential);
    // Read for the board and reel square targets only.
    VO_FIELD(KoConfigPointInt2d, AlignmentGridSquare, 0, 0, VoValidityChecks::Optional);
    // Added to the target's position.
    VO_FIELD(VoFloat, XOffset, 0.0f, VoValidityChecks::Default);
    VO_FIELD(VoFloat, YOffset, 0.0f, VoValidityChecks::Default);
    VO_FIELD(VoStringBackedEnum<KoTutorialBubble::AlignmentOrigin>, AlignmentAnchor,
             KoTutorialBubble::AlignmentOrigin::Center, VoEnumType::Sequential);
    // The new record's out-slide moves the bubble already on screen.
    VO_FIELD(VoStringBackedEnum<TalkBubbleDirection>, OutTransition, TalkBubbleDirection::Right,
             VoEnumType::Sequential);
    VO_FIELD(VoStringBackedEnum<TalkBubbleDirection>, InTransition, TalkBubbleDirection::Left, VoEnumType::Sequential);

    KoConfigTalkBubble() : VoDictionary(VoValidityChecks::Optional) {}

    // For the content editor only; the game never calls it.
    void EditorOnly_Initialize() { Text->SetKeySuggestionDelegate(&TextKeySuggestionDelegate); }
    // Bubble texts get no suggested key.
    static std::shared_ptr<IVoTextKeySuggestion> TextKeySuggestionDelegate() { return nullptr; }

    // A hide action cannot show a continue button.
    std::optional<std::string> DoCustomValidation() const override {
        if (Text->IsEmpty() && ShowContinueButton->Value())
            return std::string("Can't show a continue button for a hide bubble action.");
        return VoDictionary::DoCustomValidation();
    }
};
