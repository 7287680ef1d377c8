/*
 * Lets a player flip through the variants of a map object and then plays the accepted one. Waking
 * turns the authored animations into registered clips, stored in slots that share the variant's
 * index, so it has to run before a preview or presentation can play. SelectionChanged starts a
 * preview and remembers its variant in PreviousSelection. The next call reads that field to know
 * what to undo, and PresentSelectedVariant clears it once the choice is made. Skins switch sets of
 * scene objects as well as clips, while actions work through clips alone.
 */
#include "game/meta/KoVariantSelection.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoOneShotTracks.h"
#include "game/meta/KoTaskSequence.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Sprite.h"

// -- KoVariantSelection -----------------------------------------------------------------------

std::string KoVariantSelection::ObjectName() const {
    // The scene object's name leads a content author to the right place in the map; the
    // component's own name stands in when there is no owner.
    const platform::SceneObject* owner = GetSceneObject();
    return owner ? owner->GetName() : GetName();
}

void KoVariantSelection::StopActive(bool rewind) {
    StopActiveAnimation(false);
    // Nothing to rewind before the first animation started.
    if (rewind && CurrentAnimation().IsValid()) SetActiveAnimationToBeginning();
}

// Both tests are needed: a slot whose data held no animation stays an empty record, and a filled
// record may still be unknown to this animator. Either way the caller gets an instruction that
// continues at once, so a coroutine yielding it goes on instead of waiting for a clip that never
// starts.
VoYieldInstruction* KoVariantSelection::StartClip(const VoPlayableAnimation& clip) {
    if (!clip.IsValid() || !HasAnimation(clip)) {
        VoDebug::LogError("{0} has no animation registered for this variant.", ObjectName(), {}, {}, this);
        return VoYield::ContinueImmediately();
    }
    return StartAnimation(clip, 0.0f, true);
}

VoPlayableAnimation KoVariantSelection::Register(const std::string& name, const VoPlayableAnimationData& data) {
    if (!data.HasAnimation()) return VoPlayableAnimation();
    return AddAnimation(name, data);
}

// A custom sequence is optional, so null passes. The error text is written only on failure, which
// is why the callers clear it themselves after their last check.
bool KoVariantSelection::ValidateCustomSequence(const std::shared_ptr<KoTaskSequence>& sequence, int variant,
                                                std::string& error) {
    if (sequence == nullptr) return true;
    std::string sequenceError;
    if (sequence->Validate(sequenceError)) return true;
    error = "Custom sequence validation failed with the following error on variant " + std::to_string(variant) +
            " of " + ObjectName() + ": \n" + sequenceError;
    return false;
}

VoYieldInstruction* KoVariantSelection::PresentSelectedVariant(int index) {
    StopActive(true);
    // With -1 stored, the next SelectionChanged skips its clean-up branch, so it neither hides the
    // presented variant nor stops its clip.
    PreviousSelection = -1;
    // With three clips, index 5 or -2 gives clip 0. An empty list gives 0 as well, so the
    // emptiness test below must come before the element is read.
    const int clip = IndexRule(index, static_cast<int>(PresentSelectionClips.size()));
    if (PresentSelectionClips.empty()) return VoYield::ContinueImmediately();
    return StartClip(PresentSelectionClips[static_cast<size_t>(clip)]);
}

// -- KoSkinSelection --------------------------------------------------------------------------

bool KoSkinSelection::EditorValidate(std::string& error) {
    const std::string on = ObjectName();
    // Each of these returns uses the comma operator: the message is assigned to error first, then
    // false is returned. The checks stop at the first fault, so an author sees one message at a
    // time.
    if (_skinSelectionId.empty()) return error = "Empty 'Skin Selection Id' field on " + on, false;
    if (!_selectionChanged.HasAnimation()) return error = "Empty 'Selection Changed' animation on " + on, false;
    if (!_previewSelection.HasAnimation()) return error = "Empty 'Preview Selection' animation on " + on, false;
    for (int i = 0; i < Count(); ++i) {
        const SkinVariant& variant = _skinVariants[static_cast<size_t>(i)];
        if (variant.VariantId.empty()) return error = "Empty 'Variant Id' field on " + on, false;
        if (variant.IconSprite == nullptr) return error = "Empty 'Icon Sprite' field on " + on, false;
        if (variant.VariantObjects.empty()) return error = "Empty 'Variant Objects' array on " + on, false;
        if (!variant.PresentSelection.HasAnimation()) {
            return error = "Empty 'Present Selection' animation on " + on, false;
        }
        if (!ValidateCustomSequence(variant.CustomSequence, i, error)) return false;
    }
    // Removes text the caller may have left in the string from an earlier check.
    error.clear();
    return true;
}

void KoSkinSelection::DoValidate() {
    KoVariantSelection::DoValidate();
    VoAssert::IsTrue(!_skinSelectionId.empty(), "Empty 'Skin Selection Id' field in inspector.");
    VoAssert::IsTrue(_selectionChanged.HasAnimation(), "Empty 'Selection Changed' field in inspector.");
    VoAssert::IsTrue(_previewSelection.HasAnimation(), "Empty 'Preview Selection' field in inspector.");
    for (const SkinVariant& variant : _skinVariants) {
        VoAssert::IsTrue(!variant.VariantId.empty(), "Empty 'Variant Id' field in inspector.");
        VoAssert::IsTrue(variant.IconSprite != nullptr, "Empty 'Icon Sprite' field in inspector.");
        VoAssert::IsTrue(!variant.VariantObjects.empty(), "Empty 'Variant Objects' array in inspector");
        // Looks at the single entries too, where EditorValidate only asks that the array is not
        // empty.
        for (const auto& object : variant.VariantObjects) {
            VoAssert::IsTrue(object != nullptr, "Empty 'Variant Object' field in inspector.");
        }
        VoAssert::IsTrue(variant.PresentSelection.HasAnimation(), "Empty 'Present Selection' field in inspector.");
    }
}

void KoSkinSelection::DoAwake() {
    KoVariantSelection::DoAwake();
    _selectionChangedClip = Register("SelectionChanged", _selectionChanged);
    _previewSelectionClip = Register("PreviewSelection", _previewSelection);
    // Stops at the shorter of the two lists. With two variants and three slots, PresentSelection0
    // and PresentSelection1 are registered and slot 2 keeps its empty record.
    for (int i = 0; i < Count() && i < static_cast<int>(PresentSelectionClips.size()); ++i) {
        PresentSelectionClips[static_cast<size_t>(i)] =
            Register("PresentSelection" + std::to_string(i), _skinVariants[static_cast<size_t>(i)].PresentSelection);
    }
}

// The index is used unchecked, so callers must pass one that is already in range. Null entries are
// skipped.
void KoSkinSelection::SetVariantActive(int index, bool active) {
    for (const auto& object : _skinVariants[static_cast<size_t>(index)].VariantObjects) {
        if (object) object->SetActive(active);
    }
}

void KoSkinSelection::SelectionChanged(int index) {
    if (Count() == 0) return;
    // Only the variant previewed last is hidden; the others are left as they are. With three
    // variants, a previous selection of 1 and a call with 7, variant 1 is hidden, 7 becomes 0 and
    // variant 0 is shown.
    if (PreviousSelection >= 0 && PreviousSelection < Count()) {
        SetVariantActive(PreviousSelection, false);
        // The last call may have left its preview clip waiting in the queue; dropping it keeps it
        // from playing after the variant has changed.
        CancelQueuedAnimations();
        StopActive(true);
    }
    index = IndexRule(index, Count());
    // Stored after the range rule, so the next call finds the variant that was really shown and
    // not the raw argument.
    PreviousSelection = index;
    SetVariantActive(index, true);
    // Testing the clip here avoids the error StartClip would log for an empty one. Nothing waits
    // for the change animation, so its instruction is disposed at once; the preview is queued to
    // follow it.
    if (_selectionChangedClip.IsValid()) VoYieldInstruction::DisposeChain(StartClip(_selectionChangedClip));
    if (_previewSelectionClip.IsValid()) QueueAnimation(_previewSelectionClip);
}

std::shared_ptr<platform::Sprite> KoSkinSelection::GetVariantIconSprite(int index) {
    // IndexRule answers 0 even for a count of 0, so an empty list has to be caught before
    // indexing.
    if (Count() == 0) return nullptr;
    return _skinVariants[static_cast<size_t>(IndexRule(index, Count()))].IconSprite;
}

std::string KoSkinSelection::GetVariantId(int index) const {
    if (Count() == 0) return std::string();
    return _skinVariants[static_cast<size_t>(IndexRule(index, Count()))].VariantId;
}

std::shared_ptr<KoTaskSequence> KoSkinSelection::GetCustomSequence(int index) {
    if (Count() == 0) return nullptr;
    return _skinVariants[static_cast<size_t>(IndexRule(index, Count()))].CustomSequence;
}

// Works from ids and leaves PreviousSelection alone. An id that matches no variant hides them all,
// and variants sharing the id are all shown.
void KoSkinSelection::ActivateSelectedVariant(const std::string& id) {
    for (int i = 0; i < Count(); ++i) SetVariantActive(i, _skinVariants[static_cast<size_t>(i)].VariantId == id);
}

void KoSkinSelection::SetCustomSeqeunceToBeginning() {
    for (const SkinVariant& variant : _skinVariants) {
        if (variant.CustomSequence) variant.CustomSequence->Reset();
    }
}

void KoSkinSelection::SetCustomSequenceToEnd(const std::string& variantId) {
    const SkinVariant* chosen = nullptr;
    for (const SkinVariant& variant : _skinVariants) {
        if (variant.VariantId == variantId) {
            chosen = &variant;
        } else if (variant.CustomSequence) {
            variant.CustomSequence->Reset();
        }
    }
    // Done after the loop so that no Reset of another variant's sequence can run after this one
    // has reached its end. For ids a, b, c and a call with b, the sequences of a and c are reset
    // first, then b's is set to its end.
    if (chosen && chosen->CustomSequence) chosen->CustomSequence->SetToEnd();
}

// -- KoActionSelection ------------------------------------------------------------------------

bool KoActionSelection::EditorValidate(std::string& error) {
    const std::string on = ObjectName();
    for (int i = 0; i < Count(); ++i) {
        const ActionVariant& variant = _actionVariants[static_cast<size_t>(i)];
        if (variant.IconSprite == nullptr) return error = "Empty 'Icon Sprite' field on " + on, false;
        if (!variant.PreviewSelection.HasAnimation()) {
            return error = "Empty 'Preview Selection' animation on " + on, false;
        }
        if (!variant.PresentSelection.HasAnimation()) {
            return error = "Empty 'Present Selection' animation on " + on, false;
        }
        if (!ValidateCustomSequence(variant.CustomSequence, i, error)) return false;
    }
    error.clear();
    return true;
}

void KoActionSelection::DoValidate() {
    KoVariantSelection::DoValidate();
    for (const ActionVariant& variant : _actionVariants) {
        VoAssert::IsTrue(variant.IconSprite != nullptr, "Empty 'Icon Sprite' field in inspector.");
        VoAssert::IsTrue(variant.PreviewSelection.HasAnimation(), "Empty 'Preview Selection' field in inspector.");
        VoAssert::IsTrue(variant.PresentSelection.HasAnimation(), "Empty 'Present Selection' field in inspector.");
    }
}

void KoActionSelection::DoAwake() {
    KoVariantSelection::DoAwake();
    // Preview and presentation slots are filled together, so the shortest of the three lists sets
    // the limit and a variant gets both registrations or neither.
    for (int i = 0; i < Count() && i < static_cast<int>(_previewSelectionClips.size()) &&
                    i < static_cast<int>(PresentSelectionClips.size());
         ++i) {
        const ActionVariant& variant = _actionVariants[static_cast<size_t>(i)];
        _previewSelectionClips[static_cast<size_t>(i)] =
            Register("PreviewSelection" + std::to_string(i), variant.PreviewSelection);
        PresentSelectionClips[static_cast<size_t>(i)] =
            Register("PresentSelection" + std::to_string(i), variant.PresentSelection);
    }
}

// Depends on PreviousSelection, so callers must ask before they overwrite it. With no previous
// variant, or a preview without a clip, the answer is false and the active animation is rewound.
bool KoActionSelection::PreviousPreviewIsNoop() const {
    if (PreviousSelection < 0 || PreviousSelection >= Count()) return false;
    const auto& preview = _actionVariants[static_cast<size_t>(PreviousSelection)].PreviewSelection;
    return std::dynamic_pointer_cast<VoNoopClip>(preview.Animation) != nullptr;
}

void KoActionSelection::SelectionChanged(int index) {
    if (Count() == 0) return;
    // Rewinding is skipped after a no-op preview, which has no pose of its own to undo. No queue
    // is cancelled here because this kind starts its previews directly and queues none.
    if (PreviousSelection >= 0 && PreviousSelection < Count()) StopActive(!PreviousPreviewIsNoop());
    index = IndexRule(index, Count());
    PreviousSelection = index;
    const int clip = IndexRule(index, static_cast<int>(_previewSelectionClips.size()));
    if (_previewSelectionClips.empty()) return;
    VoYieldInstruction::DisposeChain(StartClip(_previewSelectionClips[static_cast<size_t>(clip)]));
}

VoYieldInstruction* KoActionSelection::PresentSelectedVariant(int index) {
    // Must come before the reset to -1: afterwards the no-op test would be false every time and
    // the rewind would always happen.
    StopActive(!PreviousPreviewIsNoop());
    PreviousSelection = -1;
    if (PresentSelectionClips.empty()) return VoYield::ContinueImmediately();
    const int clip = IndexRule(index, static_cast<int>(PresentSelectionClips.size()));
    return StartClip(PresentSelectionClips[static_cast<size_t>(clip)]);
}

std::shared_ptr<platform::Sprite> KoActionSelection::GetVariantIconSprite(int index) {
    if (Count() == 0) return nullptr;
    return _actionVariants[static_cast<size_t>(IndexRule(index, Count()))].IconSprite;
}

std::shared_ptr<KoTaskSequence> KoActionSelection::GetCustomSequence(int index) {
    if (Count() == 0) return nullptr;
    return _actionVariants[static_cast<size_t>(IndexRule(index, Count()))].CustomSequence;
}

void KoActionSelection::SetToBeginning() {
    // Variant 0 stands for the whole selection here. Before waking, its clip slot is still empty,
    // so only the custom sequence is moved.
    if (!PresentSelectionClips.empty() && PresentSelectionClips[0].IsValid()) {
        SetAnimationToBeginning(PresentSelectionClips[0]);
    }
    if (!_actionVariants.empty() && _actionVariants[0].CustomSequence) _actionVariants[0].CustomSequence->Reset();
}

void KoActionSelection::SetToEnd() {
    if (!PresentSelectionClips.empty() && PresentSelectionClips[0].IsValid()) {
        SetAnimationToEnd(PresentSelectionClips[0]);
    }
    if (!_actionVariants.empty() && _actionVariants[0].CustomSequence) _actionVariants[0].CustomSequence->SetToEnd();
}
