#pragma once
// The scene views of the puzzle's continue offer and of its out-of-lives
// dialog with a rewarded video. Their states belong to the turn pipeline;
// the shop refreshes the continue view's gold label when it is opened over it.
//
//     view.UpdateUpSell(continueLevel);   // the turns node and up to two burst icons
//
// The references are set in the scene before the view wakes. Main thread only.

#include <memory>

#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoTextChoices.h"
#include "game/dialogs/KoStartPuzzleDialogView.h"
#include "game/dialogs/KoTwoButtonDialogView.h"
#include "game/meta/IKoInOutAnimator.h"
#include "game/meta/KoEventTimers.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"

class KoContinueLevel;

// How far the goals still are: many, some or few goals needed.
class KoGoalsNeededTextChoices : public VoTextChoices {
public:
    VoDisplayText Many;
    VoDisplayText Some;
    VoDisplayText Few;

    VoDisplayTextInfoList GetDisplayTextInfo() override;

protected:
    void DoValidate() override {}
};

class KoContinueDialog : public KoTwoButtonDialogView {
public:
    struct Parts {
        std::shared_ptr<IKoGoalList> GoalList;
        std::shared_ptr<VoAudioClip> ContinueAudio;
        std::shared_ptr<VoUIText> GoldAmountLabel, GoldDisplayLabel;
        std::shared_ptr<IKoInOutAnimator> MirelAnimator;
        std::shared_ptr<platform::SceneObject> WatchVideoContainer;
        std::shared_ptr<VoButton> WatchVideoButton;
        std::shared_ptr<VoUIText> GoalsNeededLabel;
        std::shared_ptr<KoGoalsNeededTextChoices> GoalsNeededTextChoices;
        std::shared_ptr<VoUIText> NumberOfExtraTurnsLabel, ExtraTurnsLabel;
        std::shared_ptr<KoExtraTurnLabelTextChoices> ExtraTurnTextChoices;
        std::shared_ptr<platform::SceneObject> UpSellNodeContainer1, UpSellNodeContainer2, UpsellIconDestination2,
            UpSellNodeContainer3, UpsellIconDestination3;
        // Template roots of the burst icons.
        std::shared_ptr<platform::SceneObject> ABurstTemplate, VBurstTemplate, HBurstTemplate, SuperwildTemplate;
    };

    KoContinueDialog(References references, Parts parts)
        : KoTwoButtonDialogView(std::move(references)), _parts(std::move(parts)) {}

    IKoGoalList* GoalList() const noexcept { return _parts.GoalList.get(); }
    VoUIText* GoldAmountLabel() const noexcept { return Live(_parts.GoldAmountLabel); }
    VoUIText* GoldDisplayLabel() const noexcept { return Live(_parts.GoldDisplayLabel); }
    IKoInOutAnimator* MirelAnimator() const noexcept { return _parts.MirelAnimator.get(); }
    platform::SceneObject* WatchVideoContainer() const noexcept { return Live(_parts.WatchVideoContainer); }
    IVoButton* WatchVideoButton() const noexcept { return Live(_parts.WatchVideoButton); }
    VoUIText* GoalsNeededLabel() const noexcept { return Live(_parts.GoalsNeededLabel); }
    KoGoalsNeededTextChoices* GoalsNeededTextChoices() const noexcept { return Live(_parts.GoalsNeededTextChoices); }
    VoUIText* NumberOfExtraTurnsLabel() const noexcept { return Live(_parts.NumberOfExtraTurnsLabel); }
    VoUIText* ExtraTurnsLabel() const noexcept { return Live(_parts.ExtraTurnsLabel); }
    KoExtraTurnLabelTextChoices* ExtraTurnTextChoices() const noexcept { return Live(_parts.ExtraTurnTextChoices); }
    // Asserted set.
    const std::shared_ptr<VoAudioClip>& ContinueAudio() const;
    platform::SceneObject* UpSellNodeContainer1() const noexcept { return Live(_parts.UpSellNodeContainer1); }
    platform::SceneObject* UpSellNodeContainer2() const noexcept { return Live(_parts.UpSellNodeContainer2); }
    platform::SceneObject* UpsellIconDestination2() const noexcept { return Live(_parts.UpsellIconDestination2); }
    platform::SceneObject* UpSellNodeContainer3() const noexcept { return Live(_parts.UpSellNodeContainer3); }
    platform::SceneObject* UpsellIconDestination3() const noexcept { return Live(_parts.UpsellIconDestination3); }

    // Lays out the up-sell for the continue step's added bursts (0, 1 or 2;
    // more changes nothing).
    void UpdateUpSell(const KoContinueLevel& settings);
    // The icon template of a burst prototype: the area, horizontal or vertical
    // burst's, the superwild's for any other.
    platform::SceneObject* IconTemplateFor(KoDefinitionTableGems::Prototype prototype) const noexcept;

protected:
    void DoAwake() override;

private:
    template <class T>
    static T* Live(const std::shared_ptr<T>& object) noexcept {
        return object && !object->IsDestroyed() ? object.get() : nullptr;
    }
    void AddIcon(KoDefinitionTableGems::Prototype prototype, platform::SceneObject* destination);

    Parts _parts;
};

// The out-of-lives dialog that offers a rewarded video: a two-button view.
class KoOutOfLivesRVDialogView : public KoTwoButtonDialogView {
public:
    using KoTwoButtonDialogView::KoTwoButtonDialogView;
};
