#pragma once
// The relic dialogs:
// - claim: shows the relic a story task has just earned and hands the task
//   sequence back (Escape as the action button does); opened without a
//   sequence it takes the map HUDs out while it shows;
// - relic book: every relic of the config in book order, collected ones with
//   their name and a new-marker until the book has been closed once, locked
//   ones without, and a preview of the first locked relic; it scrolls so that
//   the last collected relic in book order is in view. An entry's info button
//   opens the collectable info (collected) or the boost-locked notice
//   (locked);
// - collectable info: the title, picture and description of one relic or
//   friend, found by the name its entry shows.
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateRelicClaimDialog>(),
//                                      std::vector<std::any>{std::string("lantern"), sequence});
//
// Main thread only.

#include <map>
#include <memory>
#include <string>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoTextField.h"
#include "game/config/KoConfigCollectableRelics.h"
#include "game/dialogs/KoDialogState.h"
#include "game/dialogs/KoTodoDialogView.h"
#include "platform/engine/UILayout.h"

class KoConfigRelicData;
class KoMainHudView;
class KoMapBottomHudView;
class KoTaskSequence;

class KoRelicClaimDialogView final : public KoTwoButtonDialogView {
public:
    KoRelicClaimDialogView(References buttons, std::shared_ptr<platform::SceneObject> templateParent,
                           std::shared_ptr<VoAudioClip> relicDialogSfx)
        : KoTwoButtonDialogView(std::move(buttons)),
          _templateParent(std::move(templateParent)),
          _relicDialogSfx(std::move(relicDialogSfx)) {}

    platform::SceneObject* TemplateParent() const noexcept { return _templateParent.get(); }
    const std::shared_ptr<VoAudioClip>& RelicDialogSfx() const noexcept { return _relicDialogSfx; }

protected:
    void DoAwake() override;

private:
    std::shared_ptr<platform::SceneObject> _templateParent;
    std::shared_ptr<VoAudioClip> _relicDialogSfx;
};

class KoStateRelicClaimDialog final : public KoTwoButtonDialogState<KoRelicClaimDialogView> {
public:
    static constexpr const char* Name = "Relic Claim Dialog";

    KoStateRelicClaimDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    // Escape hands the sequence back, as the action button does.
    VoYieldInstruction* DoProcessKeys() override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    const std::string& RelicId() const noexcept { return _relicId; }
    // The entry shown for the relic; null when the config has no such relic.
    KoRelicBookCollectableView* ClaimedEntry() const noexcept { return _claimedEntry.get(); }

protected:
    void ActivateDialogView(KoRelicClaimDialogView& view) override;
    VoYieldInstruction* StartCustomInTransitions() override;
    VoYieldInstruction* StartCustomOutTransitions() override;

private:
    std::shared_ptr<KoTaskSequence> _sequence;
    std::string _relicId;
    std::shared_ptr<KoConfigCollectableRelics> relics;
    std::weak_ptr<KoMainHudView> _mainHud;
    std::weak_ptr<KoMapBottomHudView> _bottomHud;
    std::shared_ptr<KoRelicBookCollectableView> _claimedEntry;
};

class KoRelicCollectionDialogView final : public KoTwoButtonDialogView {
public:
    struct Parts {
        std::shared_ptr<platform::SceneObject> NextRelic;
        // Carries the grid layout.
        std::shared_ptr<platform::SceneObject> RelicsContainer;
        std::shared_ptr<platform::ScrollRect> RelicScrollRect;
        std::shared_ptr<VoTextField> LockedRelicText;
    };

    KoRelicCollectionDialogView(References buttons, Parts parts)
        : KoTwoButtonDialogView(std::move(buttons)), _parts(std::move(parts)) {}

    platform::SceneObject* NextRelic() const noexcept { return _parts.NextRelic.get(); }
    platform::SceneObject* RelicsContainer() const noexcept { return _parts.RelicsContainer.get(); }
    platform::ScrollRect* RelicScrollRect() const noexcept { return _parts.RelicScrollRect.get(); }
    const std::shared_ptr<VoTextField>& LockedRelicText() const noexcept { return _parts.LockedRelicText; }

    // The entry of the last collected relic in book order; null when none is.
    std::shared_ptr<platform::SceneObject> LastCollectedObj;

    // Makes one entry per relic of the config under the grid (and the
    // first locked relic's preview) and registers their info buttons.
    void PopulateRelics();
    bool IsRelicInfoButton(const IVoButton* button) const;
    // The relic of an entry's info button; empty for any other button.
    std::string GetRelicId(const IVoButton* button) const;
    // The relic's picture when it can be loaded, else the config's default.
    static std::shared_ptr<platform::Texture2D> GetRelicImage(KoConfigRelicData& relic,
                                                              KoConfigCollectableRelics& relics);

protected:
    void DoAwake() override;

private:
    std::shared_ptr<KoRelicBookCollectableView> AddEntry(VoTemplateAsset& entryTemplate, platform::SceneObject* parent);

    Parts _parts;
    std::map<const IVoButton*, std::string> _relicInfoButtons;
};

class KoStateRelicCollectionDialog final : public KoTwoButtonDialogState<KoRelicCollectionDialogView> {
private:
    static inline const KoSentinel _relicInfoPressed{"RelicInfoPressed"};

public:
    // The state's own name; it shows as "Relic Collection Dialog".
    static constexpr const char* Name = "KoStateRelicCollectionDialog";
    static constexpr const char* DisplayName = "Relic Collection Dialog";
    static constexpr const char* ScrollLoopName = "ScrollToLastCollected";
    // How far the scroll view is moved out of sight while the grid lays out.
    static constexpr float HiddenOffset = 10000.0f;
    static constexpr const KoSentinel* RelicInfoPressed = &_relicInfoPressed;

    KoStateRelicCollectionDialog();

    std::string GetName() const override { return DisplayName; }
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;
    // Every collected relic counts as seen in the book from now on.
    void DoStop(const std::string& nextStateName) override;

    // The vertical position that brings the entry at localY (its top edge,
    // negative downwards from the content's top) into view.
    static float ScrollPositionFor(float localY, float cellHeight, float contentHeight, float viewportHeight);

protected:
    void ActivateDialogView(KoRelicCollectionDialogView& view) override;

private:
    static VoCoroutineSequence ScrollToLastCollected(VoStateRef life);
};

class KoCollectableInfoDialogView final : public KoTwoButtonDialogView {
public:
    KoCollectableInfoDialogView(References buttons, std::shared_ptr<VoUIText> title,
                                std::shared_ptr<platform::RawImage> icon, std::shared_ptr<platform::Text> description)
        : KoTwoButtonDialogView(std::move(buttons)),
          _collectableTitleText(std::move(title)),
          _collectableIcon(std::move(icon)),
          _collectableDescriptionText(std::move(description)) {}

    VoUIText* CollectableTitleText() const noexcept { return _collectableTitleText.get(); }
    platform::RawImage* CollectableIcon() const noexcept { return _collectableIcon.get(); }
    platform::Text* CollectableDescriptionText() const noexcept { return _collectableDescriptionText.get(); }

private:
    std::shared_ptr<VoUIText> _collectableTitleText;
    std::shared_ptr<platform::RawImage> _collectableIcon;
    std::shared_ptr<platform::Text> _collectableDescriptionText;
};

class KoStateCollectableInfoDialog final : public KoTwoButtonDialogState<KoCollectableInfoDialogView> {
public:
    static constexpr const char* Name = "Collectable Info Dialog";

    KoStateCollectableInfoDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    // Escape closes with no data.
    VoYieldInstruction* DoProcessKeys() override;

protected:
    void ActivateDialogView(KoCollectableInfoDialogView& view) override;

private:
    bool ShowFriend(KoCollectableInfoDialogView& view, const std::string& name);
    bool ShowRelic(KoCollectableInfoDialogView& view, const std::string& name);

    const KoSentinel* activeTab = nullptr;
    std::shared_ptr<KoRelicBookCollectableView> collectableView;
};
