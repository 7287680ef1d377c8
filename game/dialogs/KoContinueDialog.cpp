/*
 * Prepares the continue offer's view: it checks the scene references on waking and lays out the
 * up-sell nodes for the bursts that come with continuing. UpdateUpSell reads the burst list from
 * the level settings, switches the second and third node on or off, and has AddIcon create a
 * picture in each node used. AddIcon gets its template from IconTemplateFor. Most accessors treat
 * a destroyed object like one that was never set, so the code tests for null before using them.
 */
#include "game/dialogs/KoContinueDialog.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/presentation/VoTextKeySuggestion.h"
#include "game/config/KoContinueLevel.h"

namespace {

using Prototype = KoDefinitionTableGems::Prototype;

std::shared_ptr<IVoTextKeySuggestion> ItemKey(const std::string& key) {
    auto suggestion = std::make_shared<VoTextKeySuggestion>();
    suggestion->SetItemKey(key);
    return suggestion;
}

void SetActive(platform::SceneObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

}  // namespace

VoDisplayTextInfoList KoGoalsNeededTextChoices::GetDisplayTextInfo() {
    VoDisplayTextInfoList infos;
    // A text for which no info is created is left out, so the list can hold fewer than three
    // entries.
    for (auto [text, key] : {std::pair{&Many, "Many"}, std::pair{&Some, "Some"}, std::pair{&Few, "Few"}})
        if (auto info = CreateDisplayTextInfo(*text, ItemKey(key))) infos.push_back(std::move(info));
    return infos;
}

// The reference is to the view's own member, so it must not be kept beyond the life of the view.
const std::shared_ptr<VoAudioClip>& KoContinueDialog::ContinueAudio() const {
    VoAssert::IsNotNull(_parts.ContinueAudio.get(), "Expected object to not be null.", {}, {}, {}, this);
    return _parts.ContinueAudio;
}

void KoContinueDialog::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    const void* required[] = {GoldAmountLabel(),  GoldDisplayLabel(),       MirelAnimator(),
                              GoalsNeededLabel(), GoalsNeededTextChoices(), NumberOfExtraTurnsLabel(),
                              ExtraTurnsLabel(),  ExtraTurnTextChoices(),   WatchVideoContainer(),
                              WatchVideoButton()};
    // Accessors that go through Live return null for destroyed objects too, so this check covers
    // those as well as references that were never set.
    for (const void* reference : required)
        VoAssert::IsTrue(reference != nullptr, "Expected object to not be null.", {}, {}, {}, this);
    if (Live(_parts.WatchVideoButton) != nullptr) RegisterButton(_parts.WatchVideoButton);
}

// The default case also serves as the fallback for prototypes that are not bursts, such as the
// AnyBasicGem that UpdateUpSell uses for a missing item.
platform::SceneObject* KoContinueDialog::IconTemplateFor(Prototype prototype) const noexcept {
    switch (prototype) {
        case Prototype::ABurst: return _parts.ABurstTemplate.get();
        case Prototype::HBurst: return _parts.HBurstTemplate.get();
        case Prototype::VBurst: return _parts.VBurstTemplate.get();
        default: return _parts.SuperwildTemplate.get();
    }
}

void KoContinueDialog::AddIcon(Prototype prototype, platform::SceneObject* destination) {
    platform::SceneObject* icon = IconTemplateFor(prototype);
    if (!VoAssert::IsNotNull(icon, "Expected object to not be null.", {}, {}, {}, this)) return;
    // A failed instantiation is logged and goes no further, so the offer still opens, just without
    // this icon.
    try {
        platform::Instantiate(*icon, destination);
    } catch (const std::exception& error) {
        VoDebug::LogError("The continue view's burst icon cannot be instantiated: {0}", error.what(), {}, {}, this);
    }
}

void KoContinueDialog::UpdateUpSell(const KoContinueLevel& settings) {
    const auto& bursts = *settings.AddedBursts;
    // A null or undefined list counts as no bursts and takes the case 0 layout.
    const int count = bursts.IsNullOrUndefined() ? 0 : bursts.Count();
    auto burst = [&bursts](int index) {
        const auto* item = bursts.Item(index);
        return item != nullptr ? item->Value() : Prototype::AnyBasicGem;
    };
    switch (count) {
        case 0:
            SetActive(UpSellNodeContainer2(), false);
            SetActive(UpSellNodeContainer3(), false);
            // The turns node takes the centre place.
            if (UpSellNodeContainer1() != nullptr && UpSellNodeContainer2() != nullptr)
                UpSellNodeContainer1()->SetPosition(UpSellNodeContainer2()->GetPosition());
            break;
        case 1:
            SetActive(UpSellNodeContainer2(), true);
            SetActive(UpSellNodeContainer3(), false);
            AddIcon(burst(0), UpsellIconDestination2());
            break;
        // With two bursts, item 0 goes to the second node and item 1 to the third; the first node
        // is left for the turns.
        case 2:
            SetActive(UpSellNodeContainer2(), true);
            SetActive(UpSellNodeContainer3(), true);
            AddIcon(burst(0), UpsellIconDestination2());
            AddIcon(burst(1), UpsellIconDestination3());
            break;
        default: break;
    }
}
