/*
 * Builds the out-of-spins continue dialog in code, as a tree of scene objects under one root.
 * Build creates the labels, buttons and containers, collects them in two structs, and hands both
 * to a KoContinueDialog added to the root at the end. The order matters where one part hangs under
 * another: the action button must exist before its gold label, and a container before its content.
 */
#include "game/scenes/KoContinueDialogFixtures.h"

#include <memory>

#include "game/dialogs/KoContinueDialog.h"
#include "game/scenes/KoDialogFixtures.h"
#include "game/scenes/KoFixtureInOutAnimator.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

namespace {

using platform::SceneObject;

std::shared_ptr<VoUIText> Label(SceneObject& parent, const char* name) {
    return SceneObject::Create(name, parent)->AddComponent<VoUIText>();
}

// The caption is a child object with a plain platform Text, and the returned button sits on the
// parent.
std::shared_ptr<VoButton> Button(SceneObject& parent, const char* name) {
    auto object = SceneObject::Create(name, parent);
    SceneObject::Create("Label", *object)->AddComponent<platform::Text>();
    return object->AddComponent<VoButton>();
}

// The name is captured by value because callers pass literals: the string built from one is gone
// once this call ends, so the factory needs its own copy.
std::shared_ptr<SceneObject> Icon(const std::string& name) {
    return platform::MakeTemplate([name] { return SceneObject::Create(name); });
}

}  // namespace

// An unknown entry returns before anything is created, so the scene is left untouched and the
// caller can tell it was not handled.
bool KoContinueDialogFixtures::Build(const std::string& entry, platform::Scene& scene) {
    if (entry != "PuzzleOutOfSpins") return false;
    auto root = SceneObject::Create(entry + "View", &scene);
    // Filled by position, so the order must match the fields of References. Braces also evaluate
    // from left to right, which fixes the order in which the children are created.
    KoTwoButtonDialogView::References buttons{
        Label(*root, "Title"), Label(*root, "Body"), Button(*root, "ActionButton"), Button(*root, "CancelButton"),
        SceneObject::Create("InvisibleCancelButton", *root)->AddComponent<VoInvisibleButton>()};

    KoContinueDialog::Parts parts;
    parts.GoalList = SceneObject::Create("GoalList", *root)->AddComponent<KoFixtureGoalList>();
    parts.ContinueAudio = std::make_shared<VoAudioClip>();
    // Placed under the action button, so this line needs the buttons struct before it is moved
    // from below.
    parts.GoldAmountLabel = Label(*buttons.ActionButton->GetSceneObject(), "GoldAmount");
    parts.GoldDisplayLabel = Label(*root, "GoldDisplay");
    parts.MirelAnimator = SceneObject::Create("Character", *root)->AddComponent<KoFixtureInOutAnimator>();
    parts.WatchVideoContainer = SceneObject::Create("WatchVideoContainer", *root);
    // Parented to its container, so switching the container off hides the button with it.
    parts.WatchVideoButton = Button(*parts.WatchVideoContainer, "WatchVideoButton");
    parts.GoalsNeededLabel = Label(*root, "GoalsNeeded");
    parts.GoalsNeededTextChoices =
        SceneObject::Create("GoalsNeededTextChoices", *root)->AddComponent<KoGoalsNeededTextChoices>();
    parts.GoalsNeededTextChoices->Many.SetEnglishText(ManyGoalsText);
    parts.GoalsNeededTextChoices->Some.SetEnglishText(SomeGoalsText);
    parts.GoalsNeededTextChoices->Few.SetEnglishText(FewGoalsText);
    parts.NumberOfExtraTurnsLabel = Label(*root, "NumberOfExtraTurns");
    parts.ExtraTurnsLabel = Label(*root, "ExtraTurns");
    parts.ExtraTurnTextChoices =
        SceneObject::Create("ExtraTurnTextChoices", *root)->AddComponent<KoExtraTurnLabelTextChoices>();
    parts.ExtraTurnTextChoices->SingularFormat.SetEnglishText(SingularTurnText);
    parts.ExtraTurnTextChoices->PluralFormat.SetEnglishText(PluralTurnText);
    parts.UpSellNodeContainer1 = SceneObject::Create("UpSellNode1", *root);
    parts.UpSellNodeContainer2 = SceneObject::Create("UpSellNode2", *root);
    // The destinations of nodes 2 and 3 are children of their own containers and follow them when
    // they move or are hidden; node 1 is given none.
    parts.UpsellIconDestination2 = SceneObject::Create("IconDestination2", *parts.UpSellNodeContainer2);
    parts.UpSellNodeContainer3 = SceneObject::Create("UpSellNode3", *root);
    parts.UpsellIconDestination3 = SceneObject::Create("IconDestination3", *parts.UpSellNodeContainer3);
    // The four icons are templates and are not attached to the root, unlike the other objects
    // built here.
    parts.ABurstTemplate = Icon("ABurstIcon");
    parts.VBurstTemplate = Icon("VBurstIcon");
    parts.HBurstTemplate = Icon("HBurstIcon");
    parts.SuperwildTemplate = Icon("SuperwildIcon");
    // Comes last because both structs are moved from and must not be read afterwards, and because
    // the dialog receives its parts complete.
    root->AddComponent<KoContinueDialog>(std::move(buttons), std::move(parts));
    return true;
}
