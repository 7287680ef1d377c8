#pragma once
// The views of the event dialogs: the start of an event (its picture and
// description by type), its end (completed or expired picture, and the
// description for how far the player got) and the rewards of an event level
// (up to three prizes revealed by one of three animators). The dialog
// states that open them set them up when they activate the view:
//
//     startView->SetEventType(config ? config->Type->Value() : EventType::None);
//     endView->SetEventData(type, KoEventEndDialogView::ResultFor(progress, config->NumEventLevels->Value()));
//     rewardsView->AddPrize(item.Type(), item.Quantity());  ...  co_yield rewardsView->AnimatePrizes();

#include <memory>
#include <string>
#include <vector>

#include "engine/config/text/VoDisplayText.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/core/scenes/VoSceneView.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/meta/KoMetaServices.h"
#include "game/meta/KoViewButtonList.h"

class VoYieldInstruction;
namespace platform {
class Text;
}  // namespace platform

class KoEventStartDialogView : public VoSceneView {
public:
    using EventType = KoConfigGameEvent::EventType;

    struct EventStartInfo {
        EventType Type = EventType::None;
        std::shared_ptr<platform::SceneObject> Image;
        VoDisplayText DescriptionHeader;
        VoDisplayText DescriptionBody;
    };

    std::shared_ptr<platform::Text> DescriptionHeaderLabel;
    std::shared_ptr<platform::Text> DescriptionBodyLabel;
    std::vector<EventStartInfo> EventInfos;

    // Shows the pictures of that type and hides the others; the labels take
    // the texts of the last matching entry.
    void SetEventType(EventType type);

protected:
    void DoAwake() override;
};

class KoEventEndDialogView : public VoSceneView {
public:
    using EventType = KoConfigGameEvent::EventType;
    VO_NESTED_ENUM(EventProgressResult, "Quorvalen.Game.Meta", NoProgress = 0, LessThanHalfProgress = 1,
                   MoreThanHalfProgress = 2, MaxProgress = 3);

    struct EventEndDescription {
        EventProgressResult Result = EventProgressResult::NoProgress;
        VoDisplayText DescriptionHeader;
        VoDisplayText DescriptionBody;
    };
    struct EventEndInfo {
        EventType Type = EventType::None;
        std::shared_ptr<platform::SceneObject> CompletedImage;
        std::shared_ptr<platform::SceneObject> ExpiredImage;
        std::vector<EventEndDescription> Descriptions;

        // The texts for the result; the first description's when none matches.
        std::string GetDescriptionHeader(EventProgressResult result) const;
        std::string GetDescriptionBody(EventProgressResult result) const;

    private:
        const EventEndDescription* Find(EventProgressResult result) const;
    };

    std::shared_ptr<platform::Text> DescriptionHeaderLabel;
    std::shared_ptr<platform::Text> DescriptionBodyLabel;
    std::vector<EventEndInfo> EventInfos;

    // How far an event got: all its levels, more than half (integer half),
    // some, or none.
    static EventProgressResult ResultFor(int progress, int numEventLevels);
    // The completed picture for MaxProgress, the expired one otherwise.
    void SetEventData(EventType type, EventProgressResult result);

protected:
    void DoAwake() override;
};

class KoEventRewardsDialogView : public VoSceneView {
public:
    static constexpr const char* TooManyPrizesMessage = "Can't display more than 3 prizes";
    static constexpr const char* NoPrizesMessage = "No prizes set";

    // Authored samples for previewing the dialog; nothing in the game reads them.
    struct TestReward {
        ConsumableType Type = ConsumableType::Gold;
        int Quantity = 0;
    };

    std::shared_ptr<IKoConsumablePrizeView> PrizeView1;
    std::shared_ptr<IKoConsumablePrizeView> PrizeView2;
    std::shared_ptr<IKoConsumablePrizeView> PrizeView3;
    std::shared_ptr<IKoInOutAnimator> PrizeAnimator1;
    std::shared_ptr<IKoInOutAnimator> PrizeAnimator2;
    std::shared_ptr<IKoInOutAnimator> PrizeAnimator3;
    std::shared_ptr<IKoButton> OpenButton;
    std::shared_ptr<platform::SceneObject> NPCTemplatePosition;
    std::shared_ptr<platform::SceneObject> ClosedRewardTemplatePosition;
    std::shared_ptr<platform::SceneObject> OpenRewardTemplatePosition;
    std::vector<TestReward> TestEventRewards;
    std::vector<TestReward> TestEventRewards2;
    std::vector<TestReward> TestEventRewards3;

    // Fills the first empty prize slot; the amount shows when positive.
    void AddPrize(ConsumableType type, int quantity);
    // Reveals the filled slots with the animator for their count.
    VoYieldInstruction* AnimatePrizes();

protected:
    void DoAwake() override;
};
