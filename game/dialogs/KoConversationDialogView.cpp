/*
 * Shows the active step of a story conversation in one of three panels and swaps the friend on the
 * right. The three text setters go through SetActive, which stores the step and panel and then
 * calls RefreshDisplayText, where the labels are written. DoAwake has to come first, since it
 * registers the panel buttons and fetches the friend config that SetFriendTemplate searches. The
 * step is kept as a bare pointer and read again at each refresh.
 */
#include "game/dialogs/KoConversationDialogView.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigCollectableFriends.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoReferenceRead.h"
#include "game/meta/KoConversation.h"
#include "game/meta/KoTask.h"
#include "platform/engine/SceneObject.h"

std::string KoReplacePlayerName(std::string text, const std::string& playerName) {
    const std::string token = KoPlayerData::PlayerNameStringKey;
    // The search resumes after the inserted name, so a name that itself holds the token is not
    // expanded again and the loop ends. With the token at index 6 and the name "Ann", it goes on
    // from index 9.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + playerName.size()))
        text.replace(at, token.size(), playerName);
    return text;
}

namespace {

// Without player data or a stored name this is empty, and the tokens then simply vanish from the
// text.
std::string CurrentPlayerName() {
    const KoPlayerData* player = KoPlayerManager::Data();
    return player != nullptr ? player->PlayerName->Value().value_or(std::string()) : std::string();
}

template <class T>
void Require(const T& reference, KoConversationDialogView* view) {
    VoAssert::IsNotNull(reference.get(), "Expected object to not be null.", {}, {}, {}, view);
}

}  // namespace

KoConversationDialogView::KoConversationDialogView(References buttons, Panels panels)
    : KoTwoButtonDialogView(std::move(buttons)), _panels(std::move(panels)) {}

KoConversationDialogView::~KoConversationDialogView() = default;

// Transition lists, the intermission duration and the music number are not checked, as an empty
// list or a plain number is a valid setting.
void KoConversationDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    Require(_panels.LeftRoot, this);
    Require(_panels.LeftNameText, this);
    Require(_panels.LeftBodyText, this);
    Require(_panels.LeftAvatarImage, this);
    Require(_panels.LeftReactionParent, this);
    Require(_panels.LeftReactionAnimator, this);
    Require(_panels.LeftSkipButton, this);
    Require(_panels.LeftNextButton, this);
    Require(_panels.DefaultMirelImage, this);
    Require(_panels.RightRoot, this);
    Require(_panels.RightNameText, this);
    Require(_panels.RightBodyText, this);
    Require(_panels.FriendTemplateAnchor, this);
    Require(_panels.RightReactionParent, this);
    Require(_panels.RightReactionAnimator, this);
    Require(_panels.RightSkipButton, this);
    Require(_panels.RightNextButton, this);
    Require(_panels.IntermissionRoot, this);
    Require(_panels.IntermissionText, this);
    Require(_panels.TaskAnimator, this);
    Require(_panels.TaskIcon, this);
    Require(_panels.TaskDescription, this);
    Require(_panels.TaskAudio, this);
    Require(_panels.DefaultTaskIcon, this);
    for (const std::shared_ptr<IVoButton>& button :
         {std::shared_ptr<IVoButton>(_panels.LeftSkipButton), std::shared_ptr<IVoButton>(_panels.LeftNextButton),
          std::shared_ptr<IVoButton>(_panels.RightSkipButton), std::shared_ptr<IVoButton>(_panels.RightNextButton)})
        if (button) RegisterButton(button);
    // Without a game config the friend list stays null, and SetFriendTemplate then reports each
    // friend as not found.
    if (std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance())
        _friendsConfig = KoValueOrNone(*config->CollectableFriends);
}

// Both fields are set before the refresh, because it reads the step and the panel type from them.
void KoConversationDialogView::SetActive(const KoConversationStep& step, ActiveDialogType type) {
    _activeStep = &step;
    _activeType = type;
    RefreshDisplayText();
}

void KoConversationDialogView::SetLeftDialogText(const KoConversationStep& step) {
    SetActive(step, ActiveDialogType::Left);
}
void KoConversationDialogView::SetRightDialogText(const KoConversationStep& step) {
    SetActive(step, ActiveDialogType::Right);
}
void KoConversationDialogView::SetIntermissionText(const KoConversationStep& step) {
    SetActive(step, ActiveDialogType::Intermission);
}
// No refresh here: the label keeps its text until RefreshDisplayText runs.
void KoConversationDialogView::SetTaskDescription(const KoConversationStep& step) { _activeStep = &step; }

void KoConversationDialogView::RefreshDisplayText() {
    if (_activeStep == nullptr) return;
    const KoConversationStep& step = *_activeStep;
    const std::string body = KoReplacePlayerName(step.BodyText(), CurrentPlayerName());
    switch (_activeType) {
        case ActiveDialogType::Intermission:
            if (_panels.IntermissionText) _panels.IntermissionText->SetText(body);
            break;
        case ActiveDialogType::Left:
            if (_panels.LeftNameText) _panels.LeftNameText->SetText(step.CharacterName());
            if (_panels.LeftBodyText) _panels.LeftBodyText->SetText(body);
            break;
        case ActiveDialogType::Right:
            if (_panels.RightNameText) _panels.RightNameText->SetText(step.CharacterName());
            if (_panels.RightBodyText) _panels.RightBodyText->SetText(body);
            break;
    }
    // Runs for each panel type. A step without a new task leaves the earlier description in place,
    // while a task without a description clears it.
    if (KoTaskData* task = step.NewTask(); task != nullptr && _panels.TaskDescription)
        _panels.TaskDescription->SetText(task->Description().value_or(std::string()));
}

void KoConversationDialogView::SetFriendTemplate(const std::string& friendId) {
    // The old template goes first, so each early return or failure below leaves the panel with no
    // friend, not with the previous speaker.
    if (_currentFriendTemplate) {
        platform::Destroy(_currentFriendTemplate.get());
        _currentFriendTemplate.reset();
    }
    std::shared_ptr<KoConfigFriendData> found;
    if (_friendsConfig) {
        const auto& friends = *_friendsConfig->CollectableFriends;
        for (int i = 0; i < friends.Count() && !found; ++i) {
            auto* reference = friends.Item(i);
            // A file of another type under the GUID is no friend: the steps go on.
            std::shared_ptr<KoConfigFriendData> data = reference != nullptr ? KoValueOrNone(*reference) : nullptr;
            // The first match ends the loop, so among entries with the same ID the earliest in the
            // list wins.
            if (data && data->FriendId->Value() == friendId) found = data;
        }
    }
    if (!found) {
        VoDebug::LogError("[KoConversationDialogView] Unable to locate friend config for friend ID: {0}", friendId, {},
                          {}, this);
        return;
    }
    if (found->ConversationTemplate->IsNullReference()) {
        VoDebug::LogError(
            "[KoConversationDialogView] The friend {0} has no conversation template: correct the friend config.",
            friendId, {}, {}, this);
        return;
    }
    // A failed instantiation is logged and not passed on, so the conversation can continue with
    // the template pointer still null.
    try {
        _currentFriendTemplate = found->ConversationTemplate->Instantiate(_panels.FriendTemplateAnchor.get());
    } catch (const std::exception& error) {
        VoDebug::LogError("[KoConversationDialogView] The conversation template of {0} cannot be made: {1}", friendId,
                          error.what(), {}, this);
    }
}
