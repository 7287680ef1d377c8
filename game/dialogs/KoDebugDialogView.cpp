/*
 * Wakes the debug panel in three passes over hand-written tables. The first asserts the controls
 * the panel must have, the second registers the buttons and toggles for clicks, and the third
 * looks up the caption inside each control that has one and stores it in the view. The passes read
 * the scene references, so these must be set before DoAwake runs. A control added to the view's
 * field list also needs its entries here, since the tables are not generated from that list.
 */
#include "game/dialogs/KoDebugDialogView.h"

#include <string>

#include "engine/core/base/VoAssert.h"

namespace {

// A scene reference as the wake-up sees it.
struct Control {
    // Points at a string literal holding the field's own name, which the assertion message begins
    // with.
    const char* Name;
    // Not owned. The view's shared pointers keep the control alive while the table is in use, and
    // null stands for a reference that is not set.
    const platform::Component* Component;
};

// Turns a typed reference into a table row. The pointer converts to the common component base, so
// buttons, toggles, texts and input fields fit in one array, and a type that does not derive from
// that base fails to compile. Null passes through for the assertion to find.
template <class T>
Control Of(const char* name, const std::shared_ptr<T>& control) {
    return {name, control.get()};
}

}  // namespace

// The base wake-up runs before this view adds its own controls. The assertions come before
// registration, so an unset required control is named by its field first.
void KoDebugDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();

    // The hammer, laser and event-reward controls are optional in the panel.
    const Control required[] = {
        Of("_addStarsButton", _addStarsButton),
        Of("_clearStarsButton", _clearStarsButton),
        Of("_clearGoldButton", _clearGoldButton),
        Of("_clearBoostsButton", _clearBoostsButton),
        Of("_refreshBoostsButton", _refreshBoostsButton),
        Of("_clearTricksButton", _clearTricksButton),
        Of("_refreshTricksButton", _refreshTricksButton),
        Of("_softResetButton", _softResetButton),
        Of("_hardResetButton", _hardResetButton),
        Of("_resetAdventureButton", _resetAdventureButton),
        Of("_altSoundsButton", _altSoundsButton),
        Of("_dynamicLevelMusic", _dynamicLevelMusic),
        Of("_mapSelectButton", _mapSelectButton),
        Of("_languageSelectButton", _languageSelectButton),
        Of("_showPuzzleCheats", _showPuzzleCheats),
        Of("_showCurrentState", _showCurrentState),
        Of("_enableDUR", _enableDUR),
        Of("_showMapCheatsButton", _showMapCheatsButton),
        Of("_goToPuzzleButton", _goToPuzzleButton),
        Of("_goToNextMapButton", _goToNextMapButton),
        Of("_playTaskCompleteSequencesButton", _playTaskCompleteSequencesButton),
        Of("_skipIntroSequencesButton", _skipIntroSequencesButton),
        Of("_tutorialArrowsButton", _tutorialArrowsButton),
        Of("_allTasksCostOneStarButton", _allTasksCostOneStarButton),
        Of("_levelSelectButton", _levelSelectButton),
        Of("_refillLivesButton", _refillLivesButton),
        Of("_emptyLivesButton", _emptyLivesButton),
        Of("_addLivesButton", _addLivesButton),
        Of("_triggerUnlimitedLivesButton", _triggerUnlimitedLivesButton),
        Of("_taskTutorialButton", _taskTutorialButton),
        Of("_triggerCrashButton", _triggerCrashButton),
        Of("_triggerDayCompleteButton", _triggerDayCompleteButton),
        Of("_triggerDayComplete2Button", _triggerDayComplete2Button),
        Of("_triggerDayComplete3Button", _triggerDayComplete3Button),
        Of("_triggerEventStartButton", _triggerEventStartButton),
        Of("_triggerEventEndButton", _triggerEventEndButton),
        Of("_triggerDailyBonusButton", _triggerDailyBonusButton),
        Of("_incrementCurrentDayButton", _incrementCurrentDayButton),
        Of("_addCoinsButton", _addCoinsButton),
        Of("_triggerDownloadFailed", _triggerDownloadFailed),
        Of("_clearRewardsButton", _clearRewardsButton),
        Of("_repeatMapTutorials", _repeatMapTutorials),
        Of("_openAuthOfferDialogButton", _openAuthOfferDialogButton),
        Of("_openAuthRewardDialogButton", _openAuthRewardDialogButton),
        Of("_forceLogoutButton", _forceLogoutButton),
        Of("_unlockRelicsFriendsButton", _unlockRelicsFriendsButton),
        Of("_showFakeRewardedVideoButton", _showFakeRewardedVideoButton),
        Of("_triggerLumoSelectionDialogButton", _triggerLumoSelectionDialogButton),
        Of("_triggerRelicClaimDialogButton", _triggerRelicClaimDialogButton),
        Of("_triggerOutOfLivesRVDialogButton", _triggerOutOfLivesRVDialogButton),
        Of("_proxyServerSubmitButton", _proxyServerSubmitButton),
        Of("_forceUpdateButton", _forceUpdateButton),
        Of("_DeepLinkTestButton", _DeepLinkTestButton),
        Of("_proxyServerValueDisplay", _proxyServerValueDisplay),
        Of("_proxyServerInputField", _proxyServerInputField),
        Of("_deepLinkInputField", _deepLinkInputField),
    };
    // Covers 56 controls: 53 buttons and toggles, the proxy value text and the two input fields.
    // For an unset _addStarsButton the message reads "_addStarsButton is not set."
    for (const Control& control : required) {
        VoAssert::IsNotNull(control.Component, std::string(control.Name) + " is not set.", {}, {}, {}, this);
    }

    // A missing control is reported by the registration itself.
    const std::shared_ptr<IVoButton> buttons[] = {
        _addStarsButton,
        _clearStarsButton,
        _clearGoldButton,
        _clearBoostsButton,
        _refreshBoostsButton,
        _clearTricksButton,
        _refreshTricksButton,
        _softResetButton,
        _hardResetButton,
        _resetAdventureButton,
        _altSoundsButton,
        _dynamicLevelMusic,
        _mapSelectButton,
        _languageSelectButton,
        _showPuzzleCheats,
        _showCurrentState,
        _enableDUR,
        _showMapCheatsButton,
        _goToPuzzleButton,
        _goToNextMapButton,
        _playTaskCompleteSequencesButton,
        _skipIntroSequencesButton,
        _allTasksCostOneStarButton,
        _hammersFullyMatchButton,
        _reelLaserAlwaysProgressesGoalButton,
        _tutorialArrowsButton,
        _levelSelectButton,
        _refillLivesButton,
        _emptyLivesButton,
        _addLivesButton,
        _taskTutorialButton,
        _triggerCrashButton,
        _triggerDayCompleteButton,
        _triggerDayComplete2Button,
        _triggerDayComplete3Button,
        _triggerDailyBonusButton,
        _triggerEventStartButton,
        _triggerEventEndButton,
        _triggerEventRewardsButton,
        _triggerEventRewards2Button,
        _triggerEventRewards3Button,
        _addCoinsButton,
        _incrementCurrentDayButton,
        _triggerDownloadFailed,
        _clearRewardsButton,
        _repeatMapTutorials,
        _openAuthOfferDialogButton,
        _openAuthRewardDialogButton,
        _forceLogoutButton,
        _unlockRelicsFriendsButton,
        _showFakeRewardedVideoButton,
        _proxyServerSubmitButton,
        _triggerUnlimitedLivesButton,
        _forceUpdateButton,
        _triggerLumoSelectionDialogButton,
        _triggerRelicClaimDialogButton,
        _triggerOutOfLivesRVDialogButton,
        _DeepLinkTestButton,
    };
    // Takes the 53 required buttons and toggles plus the five optional ones, 58 in all. The array
    // holds them as IVoButton, so both kinds go through the same call, and an optional control
    // that is not set is handed over as null too.
    for (const std::shared_ptr<IVoButton>& button : buttons) RegisterButton(button);

    // Pairs a caption field of the view with the control whose text fills it. The field is a
    // pointer to member, so one loop can assign 17 different fields.
    struct Caption {
        std::shared_ptr<platform::Text> KoDebugDialogView::*Text;
        // May be null, as with the optional hammer and laser buttons.
        const platform::Component* From;
    };
    // The proxy value display and the two Lumo texts have no row here, so they keep whatever the
    // scene gave them.
    const Caption captions[] = {
        {&KoDebugDialogView::_showPuzzleCheatsText, _showPuzzleCheats.get()},
        {&KoDebugDialogView::_showCurrentStateText, _showCurrentState.get()},
        {&KoDebugDialogView::_enableDURText, _enableDUR.get()},
        {&KoDebugDialogView::_showMapCheatsText, _showMapCheatsButton.get()},
        {&KoDebugDialogView::_goToPuzzleButtonText, _goToPuzzleButton.get()},
        {&KoDebugDialogView::_goToNextMapText, _goToNextMapButton.get()},
        {&KoDebugDialogView::_playTaskCompleteText, _playTaskCompleteSequencesButton.get()},
        {&KoDebugDialogView::_skipIntroSequencesButtonText, _skipIntroSequencesButton.get()},
        {&KoDebugDialogView::_tutorialArrowsButtonText, _tutorialArrowsButton.get()},
        {&KoDebugDialogView::_allTasksCostOneStarButtonText, _allTasksCostOneStarButton.get()},
        {&KoDebugDialogView::_hammersFullyMatchText, _hammersFullyMatchButton.get()},
        {&KoDebugDialogView::_reelLaserAlwaysProgressesGoalText, _reelLaserAlwaysProgressesGoalButton.get()},
        {&KoDebugDialogView::_altSoundsText, _altSoundsButton.get()},
        {&KoDebugDialogView::_dynamicLevelMusicText, _dynamicLevelMusic.get()},
        {&KoDebugDialogView::_currentDayText, _incrementCurrentDayButton.get()},
        {&KoDebugDialogView::_repeatMapTutorialsText, _repeatMapTutorials.get()},
        {&KoDebugDialogView::_showFakeRewardedVideoText, _showFakeRewardedVideoButton.get()},
    };
    for (const Caption& caption : captions) {
        // The lookup is made only for a control that exists. With no hammer button the text is
        // null, and HammersFullyMatchText() then returns null.
        platform::Text* text = caption.From != nullptr ? GetTextComponent(caption.From) : nullptr;
        // The lookup gives a bare pointer, so shared_from_this joins the ownership the text
        // already has; a new shared_ptr built from the bare pointer would delete the text a second
        // time. This needs a text that is already held by a shared_ptr. The cast brings the result
        // back to the text type. The field is assigned in either case, so a caption set in the
        // scene is replaced, by null if the control has no text.
        this->*caption.Text =
            text != nullptr ? std::static_pointer_cast<platform::Text>(text->shared_from_this()) : nullptr;
    }
}
