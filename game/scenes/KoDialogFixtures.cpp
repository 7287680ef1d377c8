#include "game/scenes/KoDialogFixtures.h"

#include <memory>

#include "game/dialogs/KoConfirmDialog.h"
#include "game/dialogs/KoDownloadFailedDialog.h"
#include "game/dialogs/KoErrorDialog.h"
#include "game/dialogs/KoStartPuzzleDialogView.h"
#include "game/dialogs/KoWaitDialog.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"
#include "engine/core/loops/VoYield.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/scenes/KoFixtureInOutAnimator.h"
#include "game/scenes/KoTaskDialogFixtures.h"

namespace {

std::shared_ptr<VoUIText> Label(platform::SceneObject& parent, const char* name) {
    return platform::SceneObject::Create(name, parent)->AddComponent<VoUIText>();
}

std::shared_ptr<VoButton> Button(platform::SceneObject& parent, const char* name) {
    auto object = platform::SceneObject::Create(name, parent);
    platform::SceneObject::Create("Label", *object)->AddComponent<platform::Text>();
    return object->AddComponent<VoButton>();
}

KoTwoButtonDialogView::References TwoButtons(platform::SceneObject& root) {
    return {Label(root, "Title"), Label(root, "Body"), Button(root, "ActionButton"), Button(root, "CancelButton"),
            platform::SceneObject::Create("InvisibleCancelButton", root)->AddComponent<VoInvisibleButton>()};
}

std::shared_ptr<platform::SceneObject> Root(const std::string& entry, platform::Scene& scene) {
    return platform::SceneObject::Create(entry + "View", &scene);
}

std::shared_ptr<platform::SceneObject> Hidden(const std::string& name, platform::SceneObject& parent) {
    auto object = platform::SceneObject::Create(name, parent);
    object->SetActive(false);
    return object;
}

std::shared_ptr<KoFixtureInOutAnimator> InOut(const std::string& name, platform::SceneObject& parent) {
    return platform::SceneObject::Create(name, parent)->AddComponent<KoFixtureInOutAnimator>();
}

std::shared_ptr<platform::SceneObject> Icon(const std::string& name) {
    return platform::MakeTemplate([name] { return platform::SceneObject::Create(name); });
}

// The slots' locked buttons lie inside their locked icons: a slot's locked
// button is active exactly while the slot shows locked.
void BuildStartPuzzle(const std::string& entry, platform::Scene& scene) {
    auto root = Root(entry, scene);
    KoTwoButtonDialogView::References buttons = TwoButtons(*root);
    Label(*buttons.ActionButton->GetSceneObject(), "PlayText");
    KoStartPuzzleDialogView::Parts parts;
    parts.GoalList = platform::SceneObject::Create("GoalList", *root)->AddComponent<KoFixtureGoalList>();
    parts.LevelNumberText = Label(*root, "LevelNumberText");
    parts.HardLevelNumberText = Label(*root, "HardLevelNumberText");
    parts.LevelNumberTextChoices =
        platform::SceneObject::Create("LevelNumberTextChoices", *root)->AddComponent<KoLevelNumberTextChoices>();
    parts.LevelNumberTextChoices->StandardLevel.SetEnglishText("Level {0}");
    parts.LevelNumberTextChoices->HardLevel.SetEnglishText("Hard Level {0}");
    parts.HardModeAnimator = InOut("HardModeAnimator", *root);
    parts.DoubleCoinsIcon = Hidden("DoubleCoinsIcon", *root);
    parts.StartBurstTemplate = Icon("StartBurstIcon");
    parts.StartBombTemplate = Icon("StartBombIcon");
    parts.StartRocketsTemplate = Icon("StartRocketsIcon");
    parts.StartSuperwildTemplate = Icon("StartSuperwildIcon");
    parts.DoubleLaserTemplate = Icon("DoubleLaserIcon");
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        KoStartPuzzleDialogView::Slot& slot = parts.Slots[static_cast<size_t>(k - 1)];
        auto slotRoot = platform::SceneObject::Create("Boost" + n, *root);
        auto toggle = platform::SceneObject::Create("Boost" + n + "Button", *slotRoot);
        slot.Button = toggle->AddComponent<VoToggle>();
        slot.IconSpot = platform::SceneObject::Create("BoostIconSpot" + n, *toggle);
        slot.CountBubble = platform::SceneObject::Create("Boost" + n + "CountBubble", *toggle);
        slot.CountLabel = platform::SceneObject::Create("Boost" + n + "CountLabel", *slot.CountBubble)
                              ->AddComponent<platform::Text>();
        slot.PlusIcon = platform::SceneObject::Create("Boost" + n + "PlusIcon", *toggle);
        slot.LockedIcon = Hidden("Boost" + n + "LockedIcon", *slotRoot);
        slot.LockedButton =
            platform::SceneObject::Create("Boost" + n + "LockedButton", *slot.LockedIcon)->AddComponent<VoButton>();
        slot.Animator =
            platform::SceneObject::Create("Boost" + n + "Animator", *slotRoot)->AddComponent<KoFixtureOneStateAnimator>();
        slot.RecTag = Hidden("Boost" + n + "RecTag", *slotRoot);
        parts.PointOutBoostAnimators[static_cast<size_t>(k - 1)] = InOut("PointOutBoostAnimator" + n, *root);
    }
    parts.AltCanvasContainer = Hidden("AltCanvasContainer", *root);
    parts.NewBoostPanel = platform::SceneObject::Create("NewBoostPanel", *parts.AltCanvasContainer);
    parts.StartBurstTutorializationAnimator = InOut("StartBurstTutorializationAnimator", *root);
    parts.StartSuperwildTutorializationAnimator = InOut("StartSuperwildTutorializationAnimator", *root);
    parts.StartBombTutorializationAnimator = InOut("StartBombTutorializationAnimator", *root);
    parts.StartRocketsTutorializationAnimator = InOut("StartRocketsTutorializationAnimator", *root);
    parts.DoubleLaserTutorializationAnimator = InOut("DoubleLaserTutorializationAnimator", *root);
    parts.ShowingRetryLifeLossAnimator = InOut("ShowingRetryLifeLossAnimator", *root);
    root->AddComponent<KoStartPuzzleDialogView>(std::move(buttons), std::move(parts));
}

}  // namespace

void KoFixtureGoalList::SetGoal(KoGameEvent& goalEvent) {
    Items.clear();
    for (const auto& condition : goalEvent.GetConditionEnumerator()) {
        const KoGemGroup* gem = condition ? condition->GetGemForCondition() : nullptr;
        const KoGemPiece* top = gem != nullptr && gem->GetPieceCount() > 0 ? gem->GetPieceAt(0) : nullptr;
        Items.push_back(top != nullptr ? std::optional<std::string>(top->DebugIdentifier) : std::nullopt);
    }
}

std::optional<std::string> KoFixtureGoalList::GetGoalItemPieceViewName(int index) const {
    if (index < 0 || index >= static_cast<int>(Items.size())) return std::nullopt;
    return Items[static_cast<size_t>(index)];
}

VoYieldRef<> KoFixtureOneStateAnimator::StartAnimation(float startDelay) {
    const double now = platform::Time::GetTime();
    Starts.emplace_back(now, startDelay);
    _endTime = now + startDelay + _seconds;
    return VoYield::WaitForSeconds(startDelay + _seconds);
}

bool KoFixtureOneStateAnimator::IsAnimating() const { return platform::Time::GetTime() < _endTime; }

void KoDialogFixtures::Build(const std::string& entry, platform::Scene& scene) {
    if (KoTaskDialogFixtures::Build(entry, scene)) return;
    if (entry == "WaitDialog") {
        auto root = Root(entry, scene);
        root->AddComponent<KoWaitDialogView>(platform::SceneObject::Create("Spinner", *root));
    } else if (entry == "ErrorDialog") {
        auto root = Root(entry, scene);
        root->AddComponent<KoErrorDialogView>(Label(*root, "Title"), Label(*root, "Body"), Button(*root, "CloseButton"));
    } else if (entry == "ConfirmDialog") {
        auto root = Root(entry, scene);
        KoTwoButtonDialogView::References buttons = TwoButtons(*root);
        auto choices = platform::SceneObject::Create("TextChoices", *root)->AddComponent<KoConfirmDialogTextChoices>();
        // The English texts of the kinds whose wording the game shows.
        choices->QuitGameTitle.SetEnglishText("Quit Game?");
        choices->QuitGameQuitBtn.SetEnglishText("Quit");
        choices->QuitGameCancelBtn.SetEnglishText("Continue");
        choices->QuitPuzzleTitle.SetEnglishText("Quit Puzzle?");
        choices->QuitPuzzleQuitBtn.SetEnglishText("Quit");
        choices->QuitPuzzleCancelBtn.SetEnglishText("Continue");
        choices->LogoutTitle.SetEnglishText("Log Out?");
        choices->LogoutQuitBtn.SetEnglishText("Yes");
        choices->LogoutCancelBtn.SetEnglishText("No");
        KoConfirmDialogView::Texts texts{buttons.TitleText, buttons.BodyText,
                                         Label(*buttons.ActionButton->GetSceneObject(), "QuitText"),
                                         Label(*buttons.CancelButton->GetSceneObject(), "CancelText"), choices};
        root->AddComponent<KoConfirmDialogView>(std::move(buttons), std::move(texts));
    } else if (entry == "StartPuzzleDialog" || entry == "StartHardPuzzleDialog") {
        BuildStartPuzzle(entry, scene);
    } else if (entry == "DownloadFailedDialog") {
        auto root = Root(entry, scene);
        root->AddComponent<KoDownloadFailedDialogView>(TwoButtons(*root));
    }
}
