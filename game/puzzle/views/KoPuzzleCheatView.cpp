/*
 * Keeps the panel's finish mode in the stored preferences and shows it on a label, and creates the
 * shared coroutine helper on first request. The two halves share no state: each toggle reads the
 * mode back from the preferences, while the helper sits in one function-local reference.
 */
#include "game/puzzle/views/KoPuzzleCheatView.h"

#include <string>

#include "game/puzzle/views/KoCoroutineHelper.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

// -- cheat view -----------------------------------------------------------------------------------

KoPuzzleCheatView::FinishMode KoPuzzleCheatView::GetPuzzleFinishMode() {
    const int32_t stored = platform::Preferences::GetInt(FinishModePrefsKey, 0);
    switch (stored) {
        case static_cast<int32_t>(FinishMode::Repeat): return FinishMode::Repeat;
        case static_cast<int32_t>(FinishMode::Next): return FinishMode::Next;
        default: return FinishMode::Default;
    }
}

void KoPuzzleCheatView::TogglePuzzleFinishMode() {
    if (!_debugFinishModeLabel) return;
    // The step starts from the stored number, not from the label's text, so an unknown number such
    // as 7 counts as Default and moves on to Repeat.
    FinishMode next = FinishMode::Default;
    switch (GetPuzzleFinishMode()) {
        case FinishMode::Default: next = FinishMode::Repeat; break;
        case FinishMode::Repeat: next = FinishMode::Next; break;
        case FinishMode::Next: next = FinishMode::Default; break;
    }
    platform::Preferences::SetInt(FinishModePrefsKey, static_cast<int32_t>(next));
    UpdateFinishModeLabel(next);
}

void KoPuzzleCheatView::UpdateFinishModeLabel(FinishMode mode) {
    platform::Text* label = _debugFinishModeLabel.Get();
    if (label == nullptr) return;
    const char* name = mode == FinishMode::Next ? "Next" : mode == FinishMode::Repeat ? "Repeat" : "Default";
    label->SetText(std::string("Finish: ") + name);
}

// -- routine host ---------------------------------------------------------------------------------

namespace {
platform::Ref<KoCoroutineHelper>& StoredHelper() {
    static platform::Ref<KoCoroutineHelper> helper;
    return helper;
}
}  // namespace

KoCoroutineHelper* KoCoroutineHelper::Instance() {
    // Once the reference yields null, a new helper is made and takes its place, so ask here on
    // each use instead of keeping the pointer.
    if (KoCoroutineHelper* live = StoredHelper().Get()) return live;
    platform::Scene* scene = platform::World::GetActiveScene();
    // Without an active scene the helper's object is placed in the persistent one.
    if (scene == nullptr) scene = &platform::World::GetPersistentScene();
    auto object = platform::SceneObject::Create(ObjectName, scene);
    auto helper = object->AddComponent<KoCoroutineHelper>();
    StoredHelper() = helper;
    return helper.get();
}
