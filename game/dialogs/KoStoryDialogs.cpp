/*
 * Runs three story dialogs as states that read the std::any they are pushed with, set up their
 * view and hand a result back through CloseDialog. The museum intro and the name entry carry the
 * task sequence from DoStart to CloseDialog; the coming-soon notice returns which of its buttons
 * was pressed. Work that may run later holds a VoStateRef and looks the state up again, since the
 * state may be gone by then. A typed name must pass the text and banned-word checks before it
 * reaches the player data.
 */
#include "game/dialogs/KoStoryDialogs.h"

#include <cctype>

#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoBannedWords.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoReferenceRead.h"
#include "game/dialogs/KoDialogWaits.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoStateMainMap.h"
#include "game/meta/KoTaskSequence.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "platform/engine/SceneObject.h"

namespace {

const KoSentinel outOfLevelsObject{"OutOfLevelsObject"};

// The pointer form of any_cast gives null instead of throwing when the data holds something else.
// The type must match exactly: a raw KoTaskSequence pointer also ends up as null here.
std::shared_ptr<KoTaskSequence> SequenceOf(const std::any& data) {
    const auto* sequence = std::any_cast<std::shared_ptr<KoTaskSequence>>(&data);
    return sequence != nullptr ? *sequence : nullptr;
}

// Characters of valid UTF-8 text; -1 for bytes that are not, or that hold a
// control character (C0, DEL or C1).
int CountPrintableCharacters(const std::string& text) {
    int count = 0;
    // i moves by the bytes of one character while count moves by one, so "é" (C3 A9) adds 2 to i
    // and 1 to count.
    for (size_t i = 0; i < text.size(); ++count) {
        const auto lead = static_cast<unsigned char>(text[i]);
        uint32_t code = 0;
        size_t length = 0;
        // The high bits of the lead byte give the sequence length, and the remaining bits start
        // the code point. A stray continuation byte (80 to BF) or a lead of F8 and above fits no
        // case and fails.
        if (lead < 0x80)
            code = lead, length = 1;
        else if ((lead & 0xE0) == 0xC0)
            code = lead & 0x1F, length = 2;
        else if ((lead & 0xF0) == 0xE0)
            code = lead & 0x0F, length = 3;
        else if ((lead & 0xF8) == 0xF0)
            code = lead & 0x07, length = 4;
        else
            return -1;
        // Has to come before the loop below, which would otherwise read past the end when the text
        // stops in the middle of a character.
        if (i + length > text.size()) return -1;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return -1;
            // Each continuation byte adds six bits: for C3 A9 the lead leaves 3, and (3 << 6) |
            // 0x29 is 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // Smallest code point that needs each length, indexed by length. It refuses overlong
        // forms: C0 80 decodes to 0, which is below 0x80 for two bytes. The next test also refuses
        // surrogates and values past the Unicode range.
        static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
        // Tested on the decoded value, not on the bytes, so a two-byte control such as C2 85
        // (U+0085) is caught as well.
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return -1;
        i += length;
    }
    return count;
}

// A view can be marked destroyed while a shared pointer still keeps its memory, so a successful
// lock alone does not mean it can be used.
template <class T>
std::shared_ptr<T> LiveView(const std::weak_ptr<T>& view) {
    auto locked = view.lock();
    return locked && !locked->IsDestroyed() ? locked : nullptr;
}

// The callers have already started both transitions, so this only gathers their waits into one. An
// argument is null when its HUD is gone.
VoYieldInstruction* Chain(VoYieldInstruction* first, VoYieldInstruction* second) {
    KoWaitGroup waits;
    waits.Add(first);
    waits.Add(second);
    return waits.Take();
}

}  // namespace

std::string KoLowerAscii(std::string text) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which the
    // bytes of non-ASCII characters would be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// -- museum intro ---------------------------------------------------------------------------

KoStateMuseumIntroDialog::KoStateMuseumIntroDialog()
    : KoDialogState(Name, KoDialogSceneOf(&KoDialogScenes::MuseumIntroDialog, "MuseumIntroDialog")) {}

VoYieldInstruction* KoStateMuseumIntroDialog::DoStart(const std::string& previousStateName,
                                                      const std::any& dataFromPrevState) {
    _sequence = SequenceOf(dataFromPrevState);
    VoAssert::IsNotNull(_sequence.get(), "Expected a task sequence.", {}, {}, {}, this);
    VoStateRef life = Ref();
    StartLoop(VoCoroutine([life] { return RunMainAnimation(life); }), MainAnimationLoopName);
    return KoDialogState::DoStart(previousStateName, dataFromPrevState);
}

// Static and given only the reference, so it never relies on a this that may have died. Neither
// self nor view is touched after the yield.
VoCoroutineSequence KoStateMuseumIntroDialog::RunMainAnimation(VoStateRef life) {
    auto* self = static_cast<KoStateMuseumIntroDialog*>(life.Get());
    KoMuseumIntroDialogView* view = self != nullptr ? self->DialogView() : nullptr;
    if (view == nullptr) co_return;
    co_yield view->PlayMainAnimation();
}

VoYieldInstruction* KoStateMuseumIntroDialog::DoProcessButtonClick(IVoButton* button) {
    KoMuseumIntroDialogView* view = DialogView();
    if (view == nullptr || button == nullptr || button != view->DismissEarlyButton())
        return VoYield::ContinueImmediately();
    // The animation is stopped and the buttons are disabled before closing, so that a second tap
    // during the way out does not ask to close again.
    view->StopMainAnimation();
    view->DisableButtons();
    return CloseDialog(_sequence);
}

// -- name entry -----------------------------------------------------------------------------

void KoNameEntryDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    VoAssert::IsNotNull(_nameInputField.get(), "Expected object to not be null.", {}, {}, {}, this);
}

void KoNameEntryDialogView::EnableButtons() {
    VoSceneView::EnableButtons();
    // Must come last: the call above enables every button, including the action button, which has
    // to stay off while the field is empty.
    InputChanged();
}

void KoNameEntryDialogView::InputChanged() {
    IVoButton* action = ActionButton();
    if (!VoAssert::IsNotNull(action, "Expected object to not be null.", {}, {}, {}, this)) return;
    action->SetInteractable(_nameInputField && !_nameInputField->GetText().empty());
}

KoStateNameEntryDialog::KoStateNameEntryDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::NameEntryDialog, "NameEntryDialog")) {}

VoYieldInstruction* KoStateNameEntryDialog::DoStart(const std::string& previousStateName,
                                                    const std::any& dataFromPrevState) {
    _sequence = SequenceOf(dataFromPrevState);
    VoAssert::IsNotNull(_sequence.get(), "Expected a task sequence.", {}, {}, {}, this);
    // Opens the analytics step that SubmitName completes; a refused name leaves it open.
    if (auto analytics = KoAnalytics::Instance()) analytics->FtueStepStart(FtueStep, 1, 0);
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateNameEntryDialog::ActivateDialogView(KoNameEntryDialogView& view) {
    view.Activate();
    platform::InputField* field = view.NameInputField();
    if (field == nullptr) return;
    field->ActivateInputField();
    // The listener is stored in the field, which may outlive this state, so it captures the
    // reference and not this.
    VoStateRef life = Ref();
    field->AddValueChangedListener([life](const std::string& text) {
        if (auto* self = static_cast<KoStateNameEntryDialog*>(life.Get())) self->NameTextChanged(text);
    });
}

void KoStateNameEntryDialog::NameTextChanged(const std::string& text) {
    KoNameEntryDialogView* view = DialogView();
    platform::InputField* field = view != nullptr ? view->NameInputField() : nullptr;
    // Only changes made while the field has focus are remembered. This is the text that
    // DoProcessKeys puts back on Escape.
    if (field != nullptr && field->IsFocused()) _savedInputText = text;
}

bool KoStateNameEntryDialog::IsNameValid(const std::string& name) {
    const int length = CountPrintableCharacters(name);
    // Malformed text comes back as -1. A name of 24 characters passes and one of 25 fails, however
    // many bytes they take; an empty name counts 0 and passes.
    if (length < 0 || length > MaxNameLength) {
        VoDebug::WarnProd(BannedNameWarning);
        return false;
    }
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    std::shared_ptr<KoBannedWords> banned = config ? KoValueOrNone(*config->BannedWords) : nullptr;
    // Without a config or a banned-words list, any name that passed the length and text check is
    // accepted.
    if (!banned) return true;
    const VoList<VoString>& list = *banned->BlackList;
    for (int i = 0; i < list.Count(); ++i) {
        const VoString* entry = list.Item(i);
        if (entry == nullptr || !entry->Value()) continue;
        // An entry matches anywhere in the name, so "bad" would refuse "sinbad". The search is
        // case-sensitive, so callers pass the name already lowered.
        if (name.find(*entry->Value()) != std::string::npos) {
            VoDebug::WarnProd(BannedNameWarning);
            return false;
        }
    }
    return true;
}

VoYieldInstruction* KoStateNameEntryDialog::SubmitName() {
    KoNameEntryDialogView* view = DialogView();
    platform::InputField* field = view != nullptr ? view->NameInputField() : nullptr;
    if (field == nullptr) return VoYield::ContinueImmediately();
    const std::string typed = field->GetText();
    // Only the check sees the lowered copy. "Anna" is tested as "anna" but stored as typed.
    if (!IsNameValid(KoLowerAscii(typed))) {
        field->SetText(std::string());
        field->ActivateInputField();
        // Brings the action button in line with the field that was just emptied, while the dialog
        // stays open for another try.
        view->InputChanged();
        return VoYield::ContinueImmediately();
    }
    // With no player data the name is not stored, yet the dialog still closes and the sequence
    // goes on.
    if (KoPlayerData* player = KoPlayerManager::Data()) player->SetPlayerName(typed);
    if (auto analytics = KoAnalytics::Instance()) analytics->LogFtueStepComplete();
    return CloseDialog(_sequence);
}

VoYieldInstruction* KoStateNameEntryDialog::DoProcessKeys() {
    if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, true)) {
        KoNameEntryDialogView* view = DialogView();
        if (platform::InputField* field = view != nullptr ? view->NameInputField() : nullptr)
            field->SetText(_savedInputText);
        // Returns without calling the base, so Escape restores the text here and does not reach
        // the base key handling.
        return VoYield::ContinueImmediately();
    }
    return KoTwoButtonDialogState::DoProcessKeys();
}

VoYieldInstruction* KoStateNameEntryDialog::DoProcessButtonClick(IVoButton* button) {
    KoNameEntryDialogView* view = DialogView();
    if (view != nullptr && button != nullptr && button == view->ActionButton()) return SubmitName();
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

// -- coming soon ----------------------------------------------------------------------------

const KoSentinel* const KoStateComingSoonDialog::OutOfLevelsObject = &outOfLevelsObject;

void KoComingSoonDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    VoAssert::IsNotNull(_descriptionText.get(), "Expected object to not be null.", {}, {}, {}, this);
}

KoStateComingSoonDialog::KoStateComingSoonDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::ComingSoonDialog, "ComingSoonDialog")) {}

VoYieldInstruction* KoStateComingSoonDialog::DoStart(const std::string& previousStateName,
                                                     const std::any& dataFromPrevState) {
    std::shared_ptr<KoMainHudView> top = KoMainHudView::Find();
    std::shared_ptr<KoMapBottomHudView> bottom = KoMapBottomHudView::Find();
    VoAssert::IsNotNull(top.get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(bottom.get(), "Expected object to not be null.", {}, {}, {}, this);
    // Weak references, so the dialog does not prolong the life of the HUDs; both transition
    // methods check them again through LiveView.
    _topHud = top;
    _bottomHud = bottom;
    // These flags are set before the base DoStart because StartCustomInTransitions and
    // ActivateDialogView read them. The out-of-levels token sets both: the HUDs go out and the
    // play button is hidden. Other data leaves both false.
    if (KoStateMainMap::Is(dataFromPrevState, KoStateMainMap::CustomTransitionsObject()) ||
        KoIsToken(dataFromPrevState, KoDialogOpenerTokens::CustomTransitionsObject)) {
        _fromHudButton = true;
    } else if (KoIsToken(dataFromPrevState, OutOfLevelsObject)) {
        _fromHudButton = true;
        _fromLevelButton = true;
    }
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateComingSoonDialog::ActivateDialogView(KoComingSoonDialogView& view) {
    view.Activate();
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    // A missing config gives 0, which counts as no level left.
    const int maxLevel = config ? config->MainPathMaxLevel->Value() : 0;
    const KoProgressSpot spot = KoProgressSpot::CurrentMainSequenceSpot();
    // With a maximum of 40, a player at level 40 keeps the play button and one at 41 loses it. A
    // spot outside the main sequence, or coming from the level button, hides it whatever the
    // numbers say.
    const bool noLevelLeft = maxLevel < 1 || spot.Mode() != KoProgressSpot::GameMode::MainSequence ||
                             maxLevel < spot.LevelNumber() || _fromLevelButton;
    IVoButton* action = view.ActionButton();
    if (platform::SceneObject* object = action != nullptr ? action->GetButtonSceneObject() : nullptr;
        object && noLevelLeft)
        object->SetActive(false);
}

VoYieldInstruction* KoStateComingSoonDialog::DoProcessButtonClick(IVoButton* button) {
    KoComingSoonDialogView* view = DialogView();
    if (view != nullptr && button != nullptr) {
        if (button == view->ActionButton()) {
            // Set before CloseDialog, since StartCustomOutTransitions reads it; after the play
            // button the HUDs stay out.
            _skipHudRestore = true;
            return CloseDialog(ActionButtonPressed);
        }
        if (button == view->CancelButton()) return CloseDialog(CancelButtonPressed);
    }
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

VoYieldInstruction* KoStateComingSoonDialog::StartCustomInTransitions() {
    if (!_fromHudButton) return VoYield::ContinueImmediately();
    std::shared_ptr<KoMapBottomHudView> bottom = LiveView(_bottomHud);
    std::shared_ptr<KoMainHudView> top = LiveView(_topHud);
    // Started in its own statement so that the bottom HUD goes before the top one; the way out
    // uses the reverse order.
    VoYieldInstruction* bottomOut = bottom ? bottom->StartOutTransition() : nullptr;
    return Chain(bottomOut, top ? top->StartOutTransition() : nullptr);
}

VoYieldInstruction* KoStateComingSoonDialog::StartCustomOutTransitions() {
    // Only the play button's flag is looked at here, so any other close starts the HUDs' in
    // transitions, whatever _fromHudButton says.
    if (_skipHudRestore) return VoYield::ContinueImmediately();
    std::shared_ptr<KoMainHudView> top = LiveView(_topHud);
    std::shared_ptr<KoMapBottomHudView> bottom = LiveView(_bottomHud);
    VoYieldInstruction* topIn = top ? top->StartInTransition() : nullptr;
    return Chain(topIn, bottom ? bottom->StartInTransition() : nullptr);
}
