/*
 * Turns an event's type, result or prizes into what its dialogs show, by walking authored entries
 * and switching their pictures and labels. The start and end views visit every entry on each call,
 * so pictures of other types are hidden in the same pass. The end view picks its texts by the
 * result bucket worked out from progress and level count. The rewards view keeps no count: whether
 * a slot has its image decides both where the next prize goes and which animator reveals them, so
 * prizes must be added before the reveal.
 */
#include "game/meta/KoEventDialogViews.h"

#include <string>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

namespace {

// A text with no localization becomes an empty string, which blanks the label instead of leaving
// its earlier words.
std::string Localized(const VoDisplayText& text) { return text.LocalizedText().value_or(std::string()); }

void SetActive(const std::shared_ptr<platform::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void SetLabel(const std::shared_ptr<platform::Text>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}

}  // namespace

// -- KoEventStartDialogView -----------------------------------------------------------------

void KoEventStartDialogView::DoAwake() { VoAssert::IsTrue(!EventInfos.empty(), "EventInfos is empty."); }

// A type with no entry hides every picture but leaves both labels with their previous texts.
void KoEventStartDialogView::SetEventType(EventType type) {
    for (const EventStartInfo& info : EventInfos) {
        if (info.Type != type) {
            SetActive(info.Image, false);
            continue;
        }
        SetActive(info.Image, true);
        SetLabel(DescriptionHeaderLabel, Localized(info.DescriptionHeader));
        SetLabel(DescriptionBodyLabel, Localized(info.DescriptionBody));
    }
}

// -- KoEventEndDialogView -------------------------------------------------------------------

const KoEventEndDialogView::EventEndDescription* KoEventEndDialogView::EventEndInfo::Find(
    EventProgressResult result) const {
    for (const EventEndDescription& description : Descriptions) {
        if (description.Result == result) return &description;
    }
    // Null comes back just for an empty list, and both getters turn it into an empty string.
    return Descriptions.empty() ? nullptr : &Descriptions.front();
}

std::string KoEventEndDialogView::EventEndInfo::GetDescriptionHeader(EventProgressResult result) const {
    const EventEndDescription* description = Find(result);
    return description ? Localized(description->DescriptionHeader) : std::string();
}

std::string KoEventEndDialogView::EventEndInfo::GetDescriptionBody(EventProgressResult result) const {
    const EventEndDescription* description = Find(result);
    return description ? Localized(description->DescriptionBody) : std::string();
}

void KoEventEndDialogView::DoAwake() {
    VoAssert::IsTrue(!EventInfos.empty(), "EventInfos is empty.");
    for (const EventEndInfo& info : EventInfos) {
        VoAssert::IsTrue(!info.Descriptions.empty(), "An end info has no descriptions.");
    }
}

// The tests run from the highest bucket down and the first that holds wins, so their order
// matters. With 5 levels the half is 5 / 2 = 2: progress 5 is MaxProgress, 3 and 4 are
// MoreThanHalfProgress, 1 and 2 LessThanHalfProgress, and 0 NoProgress. With 4 levels, progress 2
// is exactly half and still LessThanHalfProgress.
KoEventEndDialogView::EventProgressResult KoEventEndDialogView::ResultFor(int progress, int numEventLevels) {
    if (progress >= numEventLevels) return EventProgressResult::MaxProgress;
    if (progress > numEventLevels / 2) return EventProgressResult::MoreThanHalfProgress;
    if (progress > 0) return EventProgressResult::LessThanHalfProgress;
    return EventProgressResult::NoProgress;
}

void KoEventEndDialogView::SetEventData(EventType type, EventProgressResult result) {
    for (const EventEndInfo& info : EventInfos) {
        if (info.Type != type) {
            SetActive(info.CompletedImage, false);
            SetActive(info.ExpiredImage, false);
            continue;
        }
        const bool completed = result == EventProgressResult::MaxProgress;
        SetActive(info.CompletedImage, completed);
        SetActive(info.ExpiredImage, !completed);
        SetLabel(DescriptionHeaderLabel, info.GetDescriptionHeader(result));
        SetLabel(DescriptionBodyLabel, info.GetDescriptionBody(result));
    }
}

// -- KoEventRewardsDialogView ---------------------------------------------------------------

void KoEventRewardsDialogView::DoAwake() {
    VoAssert::IsNotNull(PrizeView1.get(), "PrizeView1 is not set.");
    VoAssert::IsNotNull(PrizeView2.get(), "PrizeView2 is not set.");
    VoAssert::IsNotNull(PrizeView3.get(), "PrizeView3 is not set.");
    VoAssert::IsNotNull(PrizeAnimator1.get(), "PrizeAnimator1 is not set.");
    VoAssert::IsNotNull(PrizeAnimator2.get(), "PrizeAnimator2 is not set.");
    VoAssert::IsNotNull(PrizeAnimator3.get(), "PrizeAnimator3 is not set.");
    VoAssert::IsNotNull(OpenButton.get(), "OpenButton is not set.");
    VoAssert::IsNotNull(NPCTemplatePosition.get(), "NPCTemplatePosition is not set.");
    VoAssert::IsNotNull(ClosedRewardTemplatePosition.get(), "ClosedRewardTemplatePosition is not set.");
    VoAssert::IsNotNull(OpenRewardTemplatePosition.get(), "OpenRewardTemplatePosition is not set.");
}

// An image marks a slot as taken, so three calls fill slots 1, 2 and 3, and a fourth changes
// nothing and logs the error. A null slot is passed over.
void KoEventRewardsDialogView::AddPrize(ConsumableType type, int quantity) {
    for (IKoConsumablePrizeView* view : {PrizeView1.get(), PrizeView2.get(), PrizeView3.get()}) {
        if (view == nullptr || view->ImageSet()) continue;
        view->SetImage(type);
        if (quantity > 0) view->SetText(std::to_string(quantity));
        return;
    }
    VoDebug::LogError(TooManyPrizesMessage);
}

VoYieldInstruction* KoEventRewardsDialogView::AnimatePrizes() {
    if (!PrizeView1 || !PrizeView1->ImageSet()) {
        VoDebug::LogError(NoPrizesMessage);
        return VoYield::ContinueImmediately();
    }
    // Slots fill from the first, so the highest filled one tells the count. The third is tested
    // before the second, because with three prizes both are filled.
    IKoInOutAnimator* animator = PrizeAnimator1.get();
    if (PrizeView3 && PrizeView3->ImageSet()) {
        animator = PrizeAnimator3.get();
    } else if (PrizeView2 && PrizeView2->ImageSet()) {
        animator = PrizeAnimator2.get();
    }
    // The caller yields on the result, so a missing animator still hands back an instruction, one
    // that lets it go on at once.
    return animator ? animator->StartTransitionIn() : VoYield::ContinueImmediately();
}
