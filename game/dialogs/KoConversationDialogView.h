#pragma once
// The conversation dialog's view: three panels (the main character on the
// left with an avatar, a cast member on the right shown by the friend's own
// conversation template, an intermission narration across the screen) and
// the new-task announcement. The dialog state picks the panel and the view
// writes the active step's texts, the player's name in place of its token.
//
//     view.SetLeftDialogText(step);         // active step, Left; texts written
//     view.SetFriendTemplate("mira");       // the friend's template under its anchor
//
// The references are set in the scene before the view wakes. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/presentation/VoAudioClip.h"
#include "game/dialogs/KoTwoButtonDialogView.h"
#include "game/meta/IKoInOutAnimator.h"
#include "platform/engine/Sprite.h"

class KoConfigCollectableFriends;
class KoConversationStep;

class KoConversationDialogView : public KoTwoButtonDialogView {
public:
    enum class ActiveDialogType { Left = 0, Right = 1, Intermission = 2 };
    using Animators = std::vector<std::shared_ptr<IKoInOutAnimator>>;

    // Set in the scene by its author.
    struct Panels {
        std::shared_ptr<platform::SceneObject> LeftRoot;
        Animators LeftTransitions;
        std::shared_ptr<VoUIText> LeftNameText, LeftBodyText;
        std::shared_ptr<platform::Image> LeftAvatarImage;
        std::shared_ptr<platform::SceneObject> LeftReactionParent;
        std::shared_ptr<IKoInOutAnimator> LeftReactionAnimator;
        std::shared_ptr<VoButton> LeftSkipButton;
        std::shared_ptr<VoInvisibleButton> LeftNextButton;
        std::shared_ptr<platform::Sprite> DefaultMirelImage;

        std::shared_ptr<platform::SceneObject> RightRoot;
        Animators RightTransitions;
        std::shared_ptr<VoUIText> RightNameText, RightBodyText;
        std::shared_ptr<platform::SceneObject> FriendTemplateAnchor;
        std::shared_ptr<platform::SceneObject> RightReactionParent;
        std::shared_ptr<IKoInOutAnimator> RightReactionAnimator;
        std::shared_ptr<VoButton> RightSkipButton;
        std::shared_ptr<VoInvisibleButton> RightNextButton;

        std::shared_ptr<platform::SceneObject> IntermissionRoot;
        Animators IntermissionTransitions;
        std::shared_ptr<platform::Text> IntermissionText;
        float DefaultIntermissionDuration = 2.0f;

        std::shared_ptr<IKoInOutAnimator> TaskAnimator;
        std::shared_ptr<platform::Image> TaskIcon;
        std::shared_ptr<VoUIText> TaskDescription;
        std::shared_ptr<VoAudioClip> TaskAudio;
        int NewTaskDynamicMusic = 0;
        std::shared_ptr<platform::Sprite> DefaultTaskIcon;
    };

    KoConversationDialogView(References buttons, Panels panels);
    ~KoConversationDialogView() override;

    platform::SceneObject* LeftRoot() const noexcept { return _panels.LeftRoot.get(); }
    const Animators& LeftTransitions() const noexcept { return _panels.LeftTransitions; }
    VoUIText* LeftNameText() const noexcept { return _panels.LeftNameText.get(); }
    VoUIText* LeftBodyText() const noexcept { return _panels.LeftBodyText.get(); }
    platform::Image* LeftAvatarImage() const noexcept { return _panels.LeftAvatarImage.get(); }
    platform::SceneObject* LeftReactionParent() const noexcept { return _panels.LeftReactionParent.get(); }
    IKoInOutAnimator* LeftReactionAnimator() const noexcept { return _panels.LeftReactionAnimator.get(); }
    IVoButton* LeftSkipButton() const noexcept { return _panels.LeftSkipButton.get(); }
    IVoButton* LeftNextButton() const noexcept { return _panels.LeftNextButton.get(); }
    const std::shared_ptr<platform::Sprite>& DefaultMirelImage() const noexcept { return _panels.DefaultMirelImage; }

    platform::SceneObject* RightRoot() const noexcept { return _panels.RightRoot.get(); }
    const Animators& RightTransitions() const noexcept { return _panels.RightTransitions; }
    VoUIText* RightNameText() const noexcept { return _panels.RightNameText.get(); }
    VoUIText* RightBodyText() const noexcept { return _panels.RightBodyText.get(); }
    platform::SceneObject* FriendTemplateAnchor() const noexcept { return _panels.FriendTemplateAnchor.get(); }
    platform::SceneObject* RightReactionParent() const noexcept { return _panels.RightReactionParent.get(); }
    IKoInOutAnimator* RightReactionAnimator() const noexcept { return _panels.RightReactionAnimator.get(); }
    IVoButton* RightSkipButton() const noexcept { return _panels.RightSkipButton.get(); }
    IVoButton* RightNextButton() const noexcept { return _panels.RightNextButton.get(); }

    platform::SceneObject* IntermissionRoot() const noexcept { return _panels.IntermissionRoot.get(); }
    const Animators& IntermissionTransitions() const noexcept { return _panels.IntermissionTransitions; }
    platform::Text* IntermissionText() const noexcept { return _panels.IntermissionText.get(); }
    float DefaultIntermissionDuration() const noexcept { return _panels.DefaultIntermissionDuration; }

    IKoInOutAnimator* TaskAnimator() const noexcept { return _panels.TaskAnimator.get(); }
    platform::Image* TaskIcon() const noexcept { return _panels.TaskIcon.get(); }
    VoUIText* TaskDescription() const noexcept { return _panels.TaskDescription.get(); }
    const std::shared_ptr<VoAudioClip>& TaskAudio() const noexcept { return _panels.TaskAudio; }
    int NewTaskDynamicMusic() const noexcept { return _panels.NewTaskDynamicMusic; }
    void SetNewTaskDynamicMusic(int value) noexcept { _panels.NewTaskDynamicMusic = value; }
    const std::shared_ptr<platform::Sprite>& DefaultTaskIcon() const noexcept { return _panels.DefaultTaskIcon; }

    platform::SceneObject* CurrentFriendTemplate() const noexcept { return _currentFriendTemplate.get(); }
    const KoConversationStep* ActiveStep() const noexcept { return _activeStep; }
    ActiveDialogType ActiveType() const noexcept { return _activeType; }

    // The step stays owned by its conversation, which outlives the dialog.
    void SetLeftDialogText(const KoConversationStep& step);
    void SetRightDialogText(const KoConversationStep& step);
    void SetIntermissionText(const KoConversationStep& step);
    // The active step, for its task description; nothing else changes.
    void SetTaskDescription(const KoConversationStep& step);
    // Replaces the friend template shown in the right panel.
    void SetFriendTemplate(const std::string& friendId);
    void RefreshDisplayText() override;

protected:
    void DoAwake() override;

private:
    void SetActive(const KoConversationStep& step, ActiveDialogType type);

    Panels _panels;
    std::shared_ptr<KoConfigCollectableFriends> _friendsConfig;
    std::shared_ptr<platform::SceneObject> _currentFriendTemplate;
    const KoConversationStep* _activeStep = nullptr;
    ActiveDialogType _activeType = ActiveDialogType::Left;
};

// The text with every player-name token replaced by the name.
std::string KoReplacePlayerName(std::string text, const std::string& playerName);
