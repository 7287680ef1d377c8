#include "game/scenes/KoDialogFixtures.h"

#include <memory>

#include "game/dialogs/KoConfirmDialog.h"
#include "game/dialogs/KoDownloadFailedDialog.h"
#include "game/dialogs/KoErrorDialog.h"
#include "game/dialogs/KoWaitDialog.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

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

}  // namespace

void KoDialogFixtures::Build(const std::string& entry, platform::Scene& scene) {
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
    } else if (entry == "DownloadFailedDialog") {
        auto root = Root(entry, scene);
        root->AddComponent<KoDownloadFailedDialogView>(TwoButtons(*root));
    }
}
