#pragma once
// A map object that offers the player a choice of variants when a task
// sequence reaches its VariantSelection event. The variant-selection dialog
// previews the highlighted variant (SelectionChanged), shows each variant's
// icon, presents the accepted one (PresentSelectedVariant) and splices the
// variant's custom sequence into the running one (GetCustomSequence).
//
//     selection->SelectionChanged(1);                       // preview variant 1
//     co_yield selection->PresentSelectedVariant(1);        // after accept
//     auto custom = selection->GetCustomSequence(1);
//
// Two kinds: KoSkinSelection (each variant a set of map objects; the choice
// is saved under the selection's id and shown again on every map load) and
// KoActionSelection (each variant a preview and a presentation animation;
// the choice is not saved). Every operation that takes a variant index uses
// variant 0 for an index that is negative or not below the variant count.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoPlayableQueueableAnimator.h"
#include "game/meta/KoTaskEventObjects.h"

class KoTaskSequence;
namespace platform {
class SceneObject;
class Sprite;
}  // namespace platform

class KoVariantSelection : public VoPlayableQueueableAnimator {
public:
    static constexpr int PresentSelectionClipCount = 3;

    // The presentation per variant, registered by the concrete kind when it wakes.
    std::vector<VoPlayableAnimation> PresentSelectionClips =
        std::vector<VoPlayableAnimation>(PresentSelectionClipCount);
    // The variant previewed last; -1 for none.
    int32_t PreviousSelection = -1;

    // Authored dialog settings.
    std::string _chooseText;
    std::shared_ptr<VoAudioClip> _customAcceptAudio;
    bool _hideCancel = false;
    bool _showSelectionTutorial = false;

    const std::string& ChooseText() const noexcept { return _chooseText; }
    const std::shared_ptr<VoAudioClip>& CustomAcceptAudio() const noexcept { return _customAcceptAudio; }
    bool HideCancelButton() const noexcept { return _hideCancel; }
    bool ShowSelectionTutorial() const noexcept { return _showSelectionTutorial; }

    virtual void SelectionChanged(int index) = 0;
    virtual std::shared_ptr<platform::Sprite> GetVariantIconSprite(int index) = 0;
    // May be null or empty.
    virtual std::shared_ptr<KoTaskSequence> GetCustomSequence(int index) = 0;
    // Stops and rewinds what plays, forgets the preview and starts the
    // variant's presentation; the wait ends with it.
    virtual VoYieldInstruction* PresentSelectedVariant(int index);

    // The index, or 0 when it is negative or not below the count.
    static int IndexRule(int index, int count) noexcept { return index < 0 || index >= count ? 0 : index; }

protected:
    // Stops the active animation where it is (not at its end) and, when asked, rewinds it.
    void StopActive(bool rewind);
    // Starts a registered clip without delay, first frame at once; a clip
    // that was never registered logs an error and is not waited for.
    VoYieldInstruction* StartClip(const VoPlayableAnimation& clip);
    // Registers the data under the name when it holds an animation; the empty record otherwise.
    VoPlayableAnimation Register(const std::string& name, const VoPlayableAnimationData& data);
    // "Custom sequence validation failed ..." for a custom sequence that does not validate.
    bool ValidateCustomSequence(const std::shared_ptr<KoTaskSequence>& sequence, int variant, std::string& error);
    std::string ObjectName() const;
};

class KoSkinSelection : public KoVariantSelection, public IKoSkinSelection {
public:
    struct SkinVariant {
        // The value saved in the player's record.
        std::string VariantId;
        std::shared_ptr<platform::Sprite> IconSprite;
        std::vector<std::shared_ptr<platform::SceneObject>> VariantObjects;
        VoPlayableAnimationData PresentSelection;
        std::shared_ptr<KoTaskSequence> CustomSequence;
    };

    std::string _skinSelectionId;
    VoPlayableAnimationData _selectionChanged;
    VoPlayableAnimationData _previewSelection;
    std::vector<SkinVariant> _skinVariants = std::vector<SkinVariant>(3);
    VoPlayableAnimation _selectionChangedClip;
    VoPlayableAnimation _previewSelectionClip;

    std::string SkinSelectionId() const override { return _skinSelectionId; }
    bool EditorValidate(std::string& error) override;

    void SelectionChanged(int index) override;
    std::shared_ptr<platform::Sprite> GetVariantIconSprite(int index) override;
    std::string GetVariantId(int index) const;
    std::shared_ptr<KoTaskSequence> GetCustomSequence(int index) override;

    // Every variant's objects are active exactly when its id is this one (the empty id hides all).
    void ActivateSelectedVariant(const std::string& id);
    void SetCustomSeqeunceToBeginning();
    // Resets the custom sequences of the other variants and sets the one of
    // the last variant with this id to its end.
    void SetCustomSequenceToEnd(const std::string& variantId) override;

    // How a task sequence restores the selection.
    std::string VariantIdAt(int index) const override { return GetVariantId(index); }
    void ActivateVariant(const std::string& variantId) override { ActivateSelectedVariant(variantId); }
    void SetCustomSequenceToBeginning(const std::string&) override { SetCustomSeqeunceToBeginning(); }

protected:
    void DoValidate() override;
    void DoAwake() override;

private:
    int Count() const noexcept { return static_cast<int>(_skinVariants.size()); }
    void SetVariantActive(int index, bool active);
};

class KoActionSelection : public KoVariantSelection, public IKoActionSelection {
public:
    struct ActionVariant {
        std::shared_ptr<platform::Sprite> IconSprite;
        // Played while highlighted.
        VoPlayableAnimationData PreviewSelection;
        // Played after the choice.
        VoPlayableAnimationData PresentSelection;
        std::shared_ptr<KoTaskSequence> CustomSequence;
    };

    std::vector<ActionVariant> _actionVariants = std::vector<ActionVariant>(3);
    std::vector<VoPlayableAnimation> _previewSelectionClips =
        std::vector<VoPlayableAnimation>(PresentSelectionClipCount);

    bool EditorValidate(std::string& error) override;

    void SelectionChanged(int index) override;
    std::shared_ptr<platform::Sprite> GetVariantIconSprite(int index) override;
    std::shared_ptr<KoTaskSequence> GetCustomSequence(int index) override;
    VoYieldInstruction* PresentSelectedVariant(int index) override;

    // The first variant's presentation at its first or last frame, and its
    // custom sequence reset or set to its end: action choices are not saved.
    void SetToBeginning() override;
    void SetToEnd() override;

protected:
    void DoValidate() override;
    void DoAwake() override;

private:
    int Count() const noexcept { return static_cast<int>(_actionVariants.size()); }
    // Whether the preview of the variant previewed last leaves its pose (a no-op clip).
    bool PreviousPreviewIsNoop() const;
};
