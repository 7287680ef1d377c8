#pragma once
// The variant choice of a task sequence's VariantSelection event, pushed over
// the map hub with the running sequence. The player previews variants with
// the toggles; accept saves a skin choice, presents the variant during the
// way out, splices the variant's custom sequence into the running one and
// pops with the sequence; cancel (button or Escape, unless the selection
// hides it) refunds the task's stars, puts the task back to Active and pops
// with CanceledVariantSelection. An accepted choice cannot be cancelled.
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateVariantSelectionDialog>(), sequence);

#include <any>
#include <memory>
#include <string>

#include "game/dialogs/KoDialogState.h"
#include "game/dialogs/KoVariantSelectionDialogView.h"

class KoMainHudView;
class KoMapBottomHudView;
class KoTaskManager;
class KoTaskSequence;
class KoVariantSelection;

class KoStateVariantSelectionDialog final : public KoTwoButtonDialogState<KoVariantSelectionDialogView> {
private:
    static inline const KoSentinel _canceledVariantSelection{"CanceledVariantSelection"};

public:
    static constexpr const char* StateName = "Showing Variant Selection";
    static constexpr const char* PresentLoopName = "Present Selection and Pop State";
    static constexpr const char* CancelLoopName = "Cancel Selection and Pop State";
    static constexpr const KoSentinel* CanceledVariantSelection = &_canceledVariantSelection;

    KoStateVariantSelectionDialog();

    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& data) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;
    VoYieldInstruction* DoProcessKeys() override;

    // Refunds and resets the task the choice belongs to and leaves; nothing
    // for a choice of no task's own sequence, or once the choice is accepted.
    VoYieldInstruction* AttemptCancellation();

    int CurrentSelection() const noexcept { return _currentSelection; }

protected:
    void ActivateDialogView(KoVariantSelectionDialogView& view) override;
    VoYieldInstruction* StartCustomInTransitions() override;
    VoYieldInstruction* StartCustomOutTransitions() override;

private:
    static KoStateVariantSelectionDialog* Live(const VoStateRef& life);
    static VoCoroutineSequence PresentSelectionAndPopState(VoStateRef life);
    static VoCoroutineSequence CancelSelectionAndPopState(VoStateRef life);
    VoYieldInstruction* Accept();

    KoTaskManager* _taskManager = nullptr;
    std::shared_ptr<KoTaskSequence> _sequence;
    // The map object, kept alive while the dialog shows its variants.
    std::shared_ptr<KoVariantSelection> _variantSelection;
    std::shared_ptr<KoMainHudView> _mapHud;
    std::shared_ptr<KoMapBottomHudView> _mapBottomHud;
    bool _showingSelectionTutorial = false;
    bool _selectedFirstVariant = false;
    bool _cancelingVariantSelection = false;
    bool _allowCancel = true;
    int32_t _currentSelection = 0;
};
