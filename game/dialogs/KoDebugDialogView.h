/*
 * Declares the debug panel's view from a single macro list of 80 scene references: 56 buttons, two
 * toggles, 20 texts and two input fields. The list is expanded twice inside the class, once into
 * read-only accessors and once into the shared pointers they read, so a field and its accessor
 * cannot drift apart. The scene fills the fields after construction, and DoAwake then checks them,
 * registers the clickable ones and looks up 17 of the texts. Code outside the view reaches the
 * controls through the accessors, which give null for a reference that is not set.
 */
#pragma once
// The scene view of the testers' design and cheat panel: buttons, toggles,
// captions and input fields for progress, currency, lives, sound variants,
// dialog triggers, tutorials, the network proxy and a deep-link test. The
// view only presents and registers its controls; a state made its
// controller receives their clicks (none is, in the player's build).
//
//     view->SetController(debugState);  // clicks of AddStarsButton() etc. now reach it

#include <memory>

#include "engine/presentation/VoButton.h"
#include "engine/presentation/VoToggle.h"
#include "game/dialogs/KoTwoButtonDialogView.h"
#include "platform/engine/InputField.h"
#include "platform/engine/UI.h"

// Every scene reference in declaration order: type, field, read-only property.
#define KO_DEBUG_DIALOG_FIELDS(X)                                                            \
    X(VoButton, _addStarsButton, AddStarsButton)                                             \
    X(VoButton, _clearStarsButton, ClearStarsButton)                                         \
    X(VoButton, _clearGoldButton, ClearGoldButton)                                           \
    X(VoButton, _clearBoostsButton, ClearBoostsButton)                                       \
    X(VoButton, _refreshBoostsButton, RefreshBoostsButton)                                   \
    X(VoButton, _clearTricksButton, ClearTricksButton)                                       \
    X(VoButton, _refreshTricksButton, RefreshTricksButton)                                   \
    X(VoButton, _softResetButton, SoftResetButton)                                           \
    X(VoButton, _hardResetButton, HardResetButton)                                           \
    X(VoButton, _resetAdventureButton, ResetAdventureButton)                                 \
    X(VoToggle, _altSoundsButton, AltSoundsButton)                                           \
    X(platform::Text, _altSoundsText, AltSoundsText)                                         \
    X(VoToggle, _dynamicLevelMusic, DynamicLevelMusic)                                       \
    X(platform::Text, _dynamicLevelMusicText, DynamicLeveLMusicText)                         \
    X(VoButton, _mapSelectButton, MapSelectButton)                                           \
    X(VoButton, _languageSelectButton, LanguageSelectButton)                                 \
    X(VoButton, _showPuzzleCheats, ShowPuzzleCheats)                                         \
    X(platform::Text, _showPuzzleCheatsText, ShowPuzzleCheatsText)                           \
    X(VoButton, _showCurrentState, ShowCurrentState)                                         \
    X(platform::Text, _showCurrentStateText, ShowCurrentStateText)                           \
    X(VoButton, _enableDUR, EnableDUR)                                                       \
    X(platform::Text, _enableDURText, EnableDURText)                                         \
    X(VoButton, _showMapCheatsButton, ShowMapCheatsButton)                                   \
    X(platform::Text, _showMapCheatsText, ShowMapCheatsText)                                 \
    X(VoButton, _goToPuzzleButton, GoToPuzzleButton)                                         \
    X(platform::Text, _goToPuzzleButtonText, GoToPuzzleButtonText)                           \
    X(VoButton, _goToNextMapButton, GoToNextMapButton)                                       \
    X(platform::Text, _goToNextMapText, GoToNextMapText)                                     \
    X(VoButton, _playTaskCompleteSequencesButton, PlayTaskCompleteSequencesButton)           \
    X(platform::Text, _playTaskCompleteText, PlayTaskCompleteText)                           \
    X(VoButton, _skipIntroSequencesButton, SkipIntroSequencesButton)                         \
    X(platform::Text, _skipIntroSequencesButtonText, SkipIntroSequencesButtonText)           \
    X(VoButton, _tutorialArrowsButton, TutorialArrowsButton)                                 \
    X(platform::Text, _tutorialArrowsButtonText, TutorialArrowsButtonText)                   \
    X(VoButton, _allTasksCostOneStarButton, AllTasksCostOneStarButton)                       \
    X(platform::Text, _allTasksCostOneStarButtonText, AllTasksCostOneStarButtonText)         \
    X(VoButton, _hammersFullyMatchButton, HammersFullyMatchButton)                           \
    X(platform::Text, _hammersFullyMatchText, HammersFullyMatchText)                         \
    X(VoButton, _reelLaserAlwaysProgressesGoalButton, ReelLaserAlwaysProgressesGoalButton)   \
    X(platform::Text, _reelLaserAlwaysProgressesGoalText, ReelLaserAlwaysProgressesGoalText) \
    X(VoButton, _levelSelectButton, LevelSelectButton)                                       \
    X(VoButton, _refillLivesButton, RefillLivesButton)                                       \
    X(VoButton, _emptyLivesButton, EmptyLivesButton)                                         \
    X(VoButton, _addLivesButton, AddLivesButton)                                             \
    X(VoButton, _triggerUnlimitedLivesButton, TriggerUnlimitedLivesButton)                   \
    X(VoButton, _taskTutorialButton, TaskTutorialButton)                                     \
    X(VoButton, _triggerCrashButton, TriggerCrashButton)                                     \
    X(VoButton, _triggerDayCompleteButton, TriggerDayCompleteButton)                         \
    X(VoButton, _triggerDayComplete2Button, TriggerDayComplete2Button)                       \
    X(VoButton, _triggerDayComplete3Button, TriggerDayComplete3Button)                       \
    X(VoButton, _triggerEventStartButton, TriggerEventStartButton)                           \
    X(VoButton, _triggerEventEndButton, TriggerEventEndButton)                               \
    X(VoButton, _triggerEventRewardsButton, TriggerEventRewardsButton)                       \
    X(VoButton, _triggerEventRewards2Button, TriggerEventRewards2Button)                     \
    X(VoButton, _triggerEventRewards3Button, TriggerEventRewards3Button)                     \
    X(VoButton, _triggerDailyBonusButton, TriggerDailyBonusButton)                           \
    X(VoButton, _incrementCurrentDayButton, IncrementCurrentDayButton)                       \
    X(platform::Text, _currentDayText, CurrentDayText)                                       \
    X(VoButton, _addCoinsButton, AddCoinsButton)                                             \
    X(VoButton, _triggerDownloadFailed, TriggerDownloadFailed)                               \
    X(VoButton, _clearRewardsButton, ClearRewardsButton)                                     \
    X(platform::Text, _repeatMapTutorialsText, RepeatMapTutorialsText)                       \
    X(VoButton, _repeatMapTutorials, RepeatMapTutorials)                                     \
    X(VoButton, _openAuthOfferDialogButton, OpenAuthOfferDialogButton)                       \
    X(VoButton, _openAuthRewardDialogButton, OpenAuthRewardDialogButton)                     \
    X(VoButton, _forceLogoutButton, ForceLogoutButton)                                       \
    X(VoButton, _unlockRelicsFriendsButton, UnlockRelicsFriendsButton)                       \
    X(VoButton, _showFakeRewardedVideoButton, ShowFakeRewardedVideoButton)                   \
    X(platform::Text, _showFakeRewardedVideoText, ShowFakeRewardedVideoText)                 \
    X(VoButton, _triggerLumoSelectionDialogButton, TriggerLumoSelectionDialogButton)         \
    X(VoButton, _triggerRelicClaimDialogButton, TriggerRelicClaimDialogButton)               \
    X(VoButton, _triggerOutOfLivesRVDialogButton, TriggerOutOfLivesRVDialogButton)           \
    X(platform::Text, _proxyServerValueDisplay, ProxyServerValueDisplay)                     \
    X(platform::InputField, _proxyServerInputField, ProxyServerInputField)                   \
    X(VoButton, _proxyServerSubmitButton, ProxyServerSubmitButton)                           \
    X(VoButton, _forceUpdateButton, ForceUpdateButton)                                       \
    X(platform::Text, _lumoIdText, LumoIdText)                                               \
    X(platform::Text, _lumoAdkText, LumoAdkText)                                             \
    X(platform::InputField, _deepLinkInputField, DeepLinkInputField)                         \
    X(VoButton, _DeepLinkTestButton, DeepLinkTestButton)

// The base constructors are inherited and take none of the controls, so each reference starts as
// null and is filled in afterwards; the fields are public for that reason. Filling one after the
// wake-up is too late, because its button would not be registered and its caption not looked up.
// The 17 captions belong to DoAwake, which overwrites them, while the proxy value display and the
// two Lumo texts stay as the scene set them. The five optional buttons, for hammers, laser and
// event rewards, may stay null, so a caller has to test their accessors before use.
class KoDebugDialogView : public KoTwoButtonDialogView {
public:
    using KoTwoButtonDialogView::KoTwoButtonDialogView;

// Makes one accessor from one row of the list. The row (VoButton, _addStarsButton, AddStarsButton)
// becomes a const noexcept method AddStarsButton() that returns _addStarsButton.get() as a
// VoButton pointer. The caller gets no ownership and must not delete the result or keep it beyond
// the control's life. The method is const, yet the control it returns can still be changed, for
// instance to set a caption's text. The field and accessor names are given separately in each row,
// since one cannot always be derived from the other by a fixed rule.
#define KO_DEBUG_DIALOG_PROPERTY(Type, field, Property) \
    Type* Property() const noexcept { return field.get(); }
    // Expands to 80 accessors. They may name fields declared further down, because member function
    // bodies are compiled as if the whole class were already known. There is no semicolon after
    // the expansion, as each method ends with its own brace, and the field macro below brings its
    // own semicolon. A new row in the list gives both the accessor and the field, but nothing
    // more: a new button also has to be added to the registration table in DoAwake, to the table
    // of required controls if the panel must have it, and to the caption table if it shows a text.
    KO_DEBUG_DIALOG_FIELDS(KO_DEBUG_DIALOG_PROPERTY)
#undef KO_DEBUG_DIALOG_PROPERTY

    // Scene references, set before the view wakes.
#define KO_DEBUG_DIALOG_FIELD(Type, field, Property) std::shared_ptr<Type> field;
    KO_DEBUG_DIALOG_FIELDS(KO_DEBUG_DIALOG_FIELD)
#undef KO_DEBUG_DIALOG_FIELD

protected:
    // The two-button wake-up, then: the required controls asserted, all 58
    // buttons and toggles registered, 17 captions taken from their controls.
    void DoAwake() override;
};
