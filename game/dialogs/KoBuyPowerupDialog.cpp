/*
 * Sells a powerup pack for gold or presents one already granted, and holds a second, smaller
 * dialog that shows a locked message. DoStart settles the type, price and mode, then
 * ActivateDialogView finds the matching powerup data that the purchase needs for its quantity, so
 * no purchase should run before activation. A click on the action button claims, buys or, when the
 * purchase fails, pushes the shop, and DoResume tries the same purchase again after a shop buy.
 * Gold and powerups both change through the shared player data, gold first.
 */
#include "game/dialogs/KoBuyPowerupDialog.h"

#include <algorithm>
#include <cctype>

#include "engine/core/base/VoGlobals.h"
#include "engine/presentation/VoSoundManager.h"
#include "engine/presentation/VoTextField.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoShopDialog.h"
#include "game/puzzle/KoPuzzleController.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"

namespace {

// Price used when there is no game config to ask.
constexpr int kDefaultConsumableCost = 1000;

void SetActive(platform::SceneObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

void SetText(VoUIText* label, std::string text) {
    if (label != nullptr) label->SetText(std::move(text));
}

void Play(const std::shared_ptr<VoAudioClip>& clip) {
    if (clip) VoSoundManager::Instance()->PlayClip(clip, 0.0f);
}

std::string LowerInvariant(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can become.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// ---- the buy-powerup view -------------------------------------------------------

void KoBuyPowerupDialogView::SetPowerupImage(::ConsumableType type) {
    // Visits every entry, so the image of a previous type is switched off as the new one goes on.
    // A type missing from the list leaves all images hidden.
    for (const PowerupInfo& info : _parts.PowerupInfos) SetActive(Live(info.PowerupImage), info.ConsumableType == type);
}

void KoBuyPowerupDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    // The parts have different types, so they are gathered as const void* for a single null check.
    // The getters return null for destroyed objects too, so those also fail the assert. The audio
    // clips are left out because they are optional.
    const void* required[] = {TitleLabel(),       UnlockPowerupText(), DescriptionLabel(),
                              QuantityLabel(),    GoldCostLabel(),     GoldDisplayLabel(),
                              GoldDisplayPanel(), CoinTextPanel(),     ContinueTextPanel()};
    for (const void* reference : required)
        VoAssert::IsTrue(reference != nullptr, "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsTrue(!_parts.PowerupInfos.empty(), "Powerup info list is missing or empty.", {}, {}, {}, this);
}

// ---- the buy-powerup state ------------------------------------------------------

KoStateBuyPowerupDialog::KoStateBuyPowerupDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::BuyPowerupDialog, "BuyPowerupDialog")) {}

VoYieldInstruction* KoStateBuyPowerupDialog::DoStart(const std::string& previousStateName,
                                                     const std::any& dataFromPrevState) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. After the
    // assert, the type then keeps its default, Hammer.
    const auto* type = std::any_cast<ConsumableType>(&dataFromPrevState);
    VoAssert::IsNotNull(type, "Expected a ConsumableType as the buy-powerup dialog's data.", {}, {}, {}, this);
    if (type != nullptr) _consumableType = *type;
    _powerupGoldCost =
        KoGameConfig::Instance() ? KoGameConfig::GetConsumableCost(_consumableType) : kDefaultConsumableCost;
    // The mode depends solely on the opener's name; any other opener gets the buying presentation.
    _unlockingPowerup = previousStateName == AwardingGoldStateName;
    VoGlobals& globals = VoGlobals::Instance();
    // Outside a puzzle the weak pointer stays empty, and purchases then carry no level payload.
    if (globals.Contains<KoPuzzleController>()) _controller = globals.Get<KoPuzzleController>();
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateBuyPowerupDialog::ActivateDialogView(KoBuyPowerupDialogView& view) {
    view.Activate();
    // The first entry of the wanted type wins. If none matches, _powerupData stays null, and a
    // click on the action button in buy mode refuses the sale.
    for (const auto& info : view.PowerupInfos()) {
        if (info.ConsumableType != _consumableType) continue;
        _powerupData = info.PowerupData;
        break;
    }
    VoAssert::IsNotNull(_powerupData.get(), "The buy-powerup view shows no powerup of type {0}.",
                        VoEnumToText(_consumableType), {}, {}, this);
    if (_powerupData) SetText(view.DescriptionLabel(), _powerupData->Description().value_or(std::string()));
    view.SetPowerupImage(_consumableType);

    KoPlayerData* player = KoPlayerManager::Data();
    if (_unlockingPowerup) {
        if (VoDisplayTextContainer* unlockTitle = view.UnlockPowerupText())
            SetText(view.TitleLabel(), unlockTitle->Text());
        SetActive(view.CoinTextPanel(), false);
        SetActive(view.ContinueTextPanel(), true);
        SetActive(view.GoldDisplayPanel(), false);
        // Here the quantity is what the player now owns, while buy mode shows the pack size. With
        // a pack of 3 and 5 owned, this shows 5 and buy mode shows 3.
        if (player != nullptr) SetText(view.QuantityLabel(), std::to_string(player->GetPowerupTotal(_consumableType)));
        // Leaves before the buy labels are filled, which would overwrite the unlock title and
        // quantity.
        return;
    }
    if (_powerupData) {
        SetText(view.TitleLabel(), _powerupData->Name().value_or(std::string()));
        SetText(view.QuantityLabel(), std::to_string(_powerupData->PurchaseQuantity()));
    }
    SetText(view.GoldCostLabel(), KoFormatGold(_powerupGoldCost));
    if (player != nullptr) SetText(view.GoldDisplayLabel(), KoFormatGold(player->GetGold()));
}

VoYieldInstruction* KoStateBuyPowerupDialog::StartCustomInTransitions() {
    if (KoBuyPowerupDialogView* view = DialogView())
        Play(_unlockingPowerup ? view->UnlockDialogAppearAudio() : view->BuyDialogAppearAudio());
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateBuyPowerupDialog::DoProcessButtonClick(IVoButton* button) {
    KoBuyPowerupDialogView* view = DialogView();
    if (view == nullptr || button == nullptr || button != view->ActionButton())
        return KoTwoButtonDialogState::DoProcessButtonClick(button);
    // The powerup was granted before this dialog opened, so claiming just plays a sound and
    // closes; no gold or powerup changes hands.
    if (_unlockingPowerup) {
        Play(view->UnlockDialogClaimAudio());
        return CloseDialog(ActionButtonPressed);
    }
    if (!_powerupData) {
        // Nothing to grant: no gold is taken for it.
        VoDebug::LogError("Buy Powerup Dialog - nothing to sell for {0}", VoEnumToText(_consumableType));
        return VoYield::ContinueImmediately();
    }
    if (AttemptPurchase()) return OnSuccessfulPurchase();
    // Reached when gold is short, and also when there is no player data, since AttemptPurchase
    // returns false for both.
    return VoStateYield::PushState(std::make_shared<KoStateShopDialog>(), KoStateShopDialog::StackedDialogObject);
}

VoYieldInstruction* KoStateBuyPowerupDialog::DoResume(const std::string& previousStateName,
                                                      const std::any& dataFromPrevState) {
    // AttemptPurchase spends gold, so it must stay last in this condition, behind the token and
    // data checks. At a price of 1000, a player with 400 who buys 500 has 900: the attempt fails
    // and the base resume takes over.
    if (KoIsToken(dataFromPrevState, KoStateShopDialog::PurchaseButtonPressed) && _powerupData && AttemptPurchase())
        return OnSuccessfulPurchase();
    return KoTwoButtonDialogState::DoResume(previousStateName, dataFromPrevState);
}

std::shared_ptr<VoJsonDictionary> KoStateBuyPowerupDialog::LevelAnalyticsData() const {
    // The local shared pointer keeps the controller, and with it the raw logic pointer, alive
    // while the payload is built.
    std::shared_ptr<KoPuzzleController> controller = _controller.lock();
    const KoGameLogic* logic = controller ? controller->GameLogic() : nullptr;
    return logic != nullptr ? logic->GetLevelAnalyticsData() : nullptr;
}

bool KoStateBuyPowerupDialog::AttemptPurchase() {
    KoPlayerData* player = KoPlayerManager::Data();
    // Gold equal to the price is enough: at 1000, a player with 1000 can buy and one with 999
    // cannot. The check comes before any change, so a false result leaves the player as they were.
    if (player == nullptr || player->GetGold() < _powerupGoldCost) return false;
    // Falls back to 0 without powerup data, which would charge for nothing; both callers in this
    // class therefore check _powerupData first.
    const int quantity = _powerupData ? _powerupData->PurchaseQuantity() : 0;
    std::shared_ptr<VoJsonDictionary> levelData = LevelAnalyticsData();
    // levelData is passed as a raw pointer, so the local shared pointer has to outlive the call.
    player->RemoveGold(_powerupGoldCost, _consumableType, quantity, PurchaseLocation, 0, levelData.get());
    AwardPowerup();
    return true;
}

void KoStateBuyPowerupDialog::AwardPowerup() {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return;
    const KoProgressSpot spot = KoProgressSpot::CurrentMainSequenceSpot();
    // Labels the grant with the main-path level, such as "level12" for level 12, whether or not a
    // puzzle is running.
    const std::string location = "level" + std::to_string(spot.LevelNumber());
    const std::string levelKey = LowerInvariant(spot.GetConfigFileName());
    std::shared_ptr<VoJsonDictionary> levelData = LevelAnalyticsData();
    player->AddPowerups(_consumableType, _powerupData ? _powerupData->PurchaseQuantity() : 0, location, levelKey, false,
                        levelData.get(), 0);
}

VoYieldInstruction* KoStateBuyPowerupDialog::OnSuccessfulPurchase() {
    KoBuyPowerupDialogView* view = DialogView();
    if (view != nullptr) {
        // Gold is read again because the purchase has just reduced it; the label still shows the
        // earlier amount.
        if (const KoPlayerData* player = KoPlayerManager::Data())
            SetText(view->GoldDisplayLabel(), KoFormatGold(player->GetGold()));
        Play(view->BuyDialogPurchaseAudio());
    }
    // The opener recognises a purchase by receiving the ConsumableType itself, so this value must
    // keep that type.
    return CloseDialog(_consumableType);
}

// ---- the boost-locked dialog ----------------------------------------------------

void KoBoostLockedDialogView::DoAwake() {
    // The base DoAwake is not called, as this view hands the base an empty References. The body
    // text is not asserted, and SetText skips it when null.
    VoAssert::IsNotNull(_tapAnywhereButton.Get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_headerText.Get(), "Expected object to not be null.", {}, {}, {}, this);
    if (auto tap = _tapAnywhereButton.Lock()) RegisterButton(tap);
}

KoStateBoostLockedDialog::KoStateBoostLockedDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::BoostLockedDialog, "BoostLockedDialog")) {}

VoYieldInstruction* KoStateBoostLockedDialog::DoStart(const std::string& previousStateName,
                                                      const std::any& dataFromPrevState) {
    const VoTextField* field = nullptr;
    // any_cast matches exact types only, so the shared and plain pointer forms need separate
    // tests. At most one succeeds, and a null pointer in either counts as no field.
    if (const auto* shared = std::any_cast<std::shared_ptr<VoTextField>>(&dataFromPrevState)) field = shared->get();
    if (const auto* plain = std::any_cast<VoTextField*>(&dataFromPrevState)) field = *plain;
    if (KoIsToken(dataFromPrevState, KoDialogOpenerTokens::LockedJournalTabPressed)) {
        _todoDialogLockedTab = true;
    } else if (field != nullptr) {
        const VoDisplayText* text = field->DisplayText();
        // A field without text still sets the optional, to an empty string. That keeps it apart
        // from no field at all, where the view's texts are left untouched.
        _overrideText = text != nullptr ? text->LocalizedText().value_or(std::string()) : std::string();
    }
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateBoostLockedDialog::ActivateDialogView(KoBoostLockedDialogView& view) {
    view.Activate();
    // The locked-tab text goes in the header. An override goes in the body instead and clears the
    // header, so the two messages are not shown together.
    if (_todoDialogLockedTab) {
        SetText(view.HeaderText(), LockedTabText);
    } else if (_overrideText) {
        SetText(view.HeaderText(), std::string());
        SetText(view.BodyTextUGUI(), *_overrideText);
    }
}

VoYieldInstruction* KoStateBoostLockedDialog::DoProcessButtonClick(IVoButton* button) {
    KoBoostLockedDialogView* view = DialogView();
    // A tap reports the same result as a cancel, so openers need no separate case for it.
    if (view != nullptr && button != nullptr && button == view->TapAnywhereButton())
        return CloseDialog(CancelButtonPressed);
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}
