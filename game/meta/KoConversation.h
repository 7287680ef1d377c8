#pragma once
// A story conversation: an authored asset holding the ordered steps that the
// conversation dialog shows one at a time. Each step is a speech bubble of
// the main character (left), of a cast member (right) or an intermission
// narration, optionally with a reaction icon and a new task to announce.
//
//     for (const KoConversationStep& step : conversation->ConversationSteps) ...
//
// Older assets kept plain texts; OnAfterDeserialize brings them forward into
// the display texts.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/config/text/VoDisplayText.h"
#include "engine/config/text/VoLocalizedAssetObject.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/presentation/VoLocalizedSerializableObject.h"
#include "game/meta/KoTaskEventObjects.h"
#include "platform/engine/SerializationCallbacks.h"
#include "platform/engine/Sprite.h"

class KoTaskData;

VO_ENUM(SpeechBubbleDirection, "Quorvalen.Game.Meta", Left = 0, Right = 1, Intermission = 2);
VO_ENUM(ReactionIcons, "Quorvalen.Game.Meta", None = 0, Exclamation = 1, QuestionMark = 2);

class KoConversationStep : public VoLocalizedSerializableObject, public platform::ISerializationCallbackReceiver {
public:
    // Serialised by the engine under these names, in this order.
    SpeechBubbleDirection _bubbleDirection = SpeechBubbleDirection::Left;
    std::optional<std::string> _characterName;
    VoDisplayText _characterNameText;
    std::optional<std::string> _bodyText;
    VoDisplayText _body;
    std::shared_ptr<KoTaskData> _newTask;
    std::shared_ptr<platform::Sprite> _customAvatar;
    float _intermissionDuration = 0.0f;
    ReactionIcons _reactionIcon = ReactionIcons::None;

    SpeechBubbleDirection BubbleDirection() const noexcept { return _bubbleDirection; }
    // The localised texts; the body may hold the player-name token.
    std::string CharacterName() const { return _characterNameText.LocalizedText().value_or(std::string()); }
    std::string BodyText() const { return _body.LocalizedText().value_or(std::string()); }
    KoTaskData* NewTask() const noexcept { return _newTask.get(); }
    const std::shared_ptr<platform::Sprite>& CustomAvatar() const noexcept { return _customAvatar; }
    // 0 or less: the view's default.
    float IntermissionDuration() const noexcept { return _intermissionDuration; }
    ReactionIcons ReactionIcon() const noexcept { return _reactionIcon; }

    // The character name keyed after its English text, and the body keyed
    // "Conv" + "Body" with the step's index.
    VoDisplayTextInfoList GetDisplayTextInfo(platform::EngineObject* parentObject, int indexInParent) override;
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;
};

class KoConversation : public VoLocalizedAssetObject, public IKoConversation {
public:
    std::vector<KoConversationStep> ConversationSteps;

    // The entries of every step in order.
    VoDisplayTextInfoList GetDisplayTextInfo() override;
};
