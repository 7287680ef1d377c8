/*
 * Fills a scene with the object tree and view of the dialog that an entry name selects. Build
 * offers the name to the account, task, notice and continue builders in turn, then tries its own
 * chain of names; a name that matches nothing there falls out at the end. A builder typically
 * makes a root named after the entry, hangs the controls below it and passes them to the view as
 * AddComponent arguments, so the parts have to exist before the view. The fixture animators and
 * goal list record the calls made on them, and their transitions finish after a short wait.
 */
#include "game/scenes/KoDialogFixtures.h"

#include <memory>

#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoPlayableAnimator.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoAuthOfferDialogs.h"
#include "game/dialogs/KoBuyPowerupDialog.h"
#include "game/dialogs/KoConfirmDialog.h"
#include "game/dialogs/KoContinueDialog.h"
#include "game/dialogs/KoConversationDialogView.h"
#include "game/dialogs/KoDownloadFailedDialog.h"
#include "game/dialogs/KoErrorDialog.h"
#include "game/dialogs/KoLivesDialog.h"
#include "game/dialogs/KoLumoAdkSelectionDialog.h"
#include "game/dialogs/KoOptionsDialog.h"
#include "game/dialogs/KoPlayableAnimatorSeam.h"
#include "game/dialogs/KoPromoDialogs.h"
#include "game/dialogs/KoShopDialogView.h"
#include "game/dialogs/KoStartPuzzleDialogView.h"
#include "game/dialogs/KoStoryDialogs.h"
#include "game/dialogs/KoWaitDialog.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/scenes/KoContinueDialogFixtures.h"
#include "game/scenes/KoFixtureInOutAnimator.h"
#include "game/scenes/KoNoticeDialogFixtures.h"
#include "game/scenes/KoRollupFixtures.h"
#include "game/scenes/KoTaskDialogFixtures.h"
#include "platform/engine/Playables.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"

namespace {

std::shared_ptr<VoUIText> Label(platform::SceneObject& parent, const char* name) {
    return platform::SceneObject::Create(name, parent)->AddComponent<VoUIText>();
}

// The button's own text is a plain Text child named "Label". A dialog whose view drives the
// wording adds a VoUIText as a second child, as BuildStartPuzzle does with "PlayText".
std::shared_ptr<VoButton> Button(platform::SceneObject& parent, const char* name) {
    auto object = platform::SceneObject::Create(name, parent);
    platform::SceneObject::Create("Label", *object)->AddComponent<platform::Text>();
    return object->AddComponent<VoButton>();
}

// Items in braces are evaluated from left to right, so the children come out as Title, Body,
// ActionButton, CancelButton, InvisibleCancelButton on any compiler. As arguments in ordinary call
// parentheses their order would be unspecified.
KoTwoButtonDialogView::References TwoButtons(platform::SceneObject& root) {
    return {Label(root, "Title"), Label(root, "Body"), Button(root, "ActionButton"), Button(root, "CancelButton"),
            platform::SceneObject::Create("InvisibleCancelButton", root)->AddComponent<VoInvisibleButton>()};
}

// Appends "View" to the entry, so "ShopDialog" gives "ShopDialogView". The root is left active, so
// there is no later waking step: a view has to receive its parts when it is added.
std::shared_ptr<platform::SceneObject> Root(const std::string& entry, platform::Scene& scene) {
    return platform::SceneObject::Create(entry + "View", &scene);
}

// Objects created below a hidden one stay out of sight with it, whatever their own active flag
// says, until it is shown.
std::shared_ptr<platform::SceneObject> Hidden(const std::string& name, platform::SceneObject& parent) {
    auto object = platform::SceneObject::Create(name, parent);
    object->SetActive(false);
    return object;
}

std::shared_ptr<KoFixtureInOutAnimator> InOut(const std::string& name, platform::SceneObject& parent) {
    return platform::SceneObject::Create(name, parent)->AddComponent<KoFixtureInOutAnimator>();
}

// The name is captured by value because callers pass literals: the string made from one is gone
// once the call returns, while the template may still need the name.
std::shared_ptr<platform::SceneObject> Icon(const std::string& name) {
    return platform::MakeTemplate([name] { return platform::SceneObject::Create(name); });
}

// The slots' locked buttons lie inside their locked icons: a slot's locked
// button is active exactly while the slot shows locked.
void BuildStartPuzzle(const std::string& entry, platform::Scene& scene) {
    // Serves both the normal and the hard entry. The trees differ in the root's name alone; the
    // two level-number labels and the hard-mode animator are made in either case.
    auto root = Root(entry, scene);
    KoTwoButtonDialogView::References buttons = TwoButtons(*root);
    Label(*buttons.ActionButton->GetSceneObject(), "PlayText");
    KoStartPuzzleDialogView::Parts parts;
    parts.GoalList = platform::SceneObject::Create("GoalList", *root)->AddComponent<KoFixtureGoalList>();
    parts.LevelNumberText = Label(*root, "LevelNumberText");
    parts.HardLevelNumberText = Label(*root, "HardLevelNumberText");
    parts.LevelNumberTextChoices =
        platform::SceneObject::Create("LevelNumberTextChoices", *root)->AddComponent<KoLevelNumberTextChoices>();
    parts.LevelNumberTextChoices->StandardLevel.SetEnglishText("Level {0}");
    parts.LevelNumberTextChoices->HardLevel.SetEnglishText("Hard Level {0}");
    parts.HardModeAnimator = InOut("HardModeAnimator", *root);
    parts.DoubleCoinsIcon = Hidden("DoubleCoinsIcon", *root);
    parts.StartBurstTemplate = Icon("StartBurstIcon");
    parts.StartBombTemplate = Icon("StartBombIcon");
    parts.StartRocketsTemplate = Icon("StartRocketsIcon");
    parts.StartSuperwildTemplate = Icon("StartSuperwildIcon");
    parts.DoubleLaserTemplate = Icon("DoubleLaserIcon");
    // Object names count from 1 and the arrays from 0: k = 2 makes "Boost2" and "Boost2Button" and
    // fills Slots[1] and PointOutBoostAnimators[1]. The bound of 3 must not exceed the size of
    // either array.
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        KoStartPuzzleDialogView::Slot& slot = parts.Slots[static_cast<size_t>(k - 1)];
        auto slotRoot = platform::SceneObject::Create("Boost" + n, *root);
        // The icon spot, count bubble and plus icon lie below the toggle and disappear with it.
        // The locked icon, animator and tag are its siblings under the slot root, so they can be
        // shown while the toggle is hidden.
        auto toggle = platform::SceneObject::Create("Boost" + n + "Button", *slotRoot);
        slot.Button = toggle->AddComponent<VoToggle>();
        slot.IconSpot = platform::SceneObject::Create("BoostIconSpot" + n, *toggle);
        slot.CountBubble = platform::SceneObject::Create("Boost" + n + "CountBubble", *toggle);
        // The label lies inside the bubble, so hiding the bubble hides the number as well.
        slot.CountLabel = platform::SceneObject::Create("Boost" + n + "CountLabel", *slot.CountBubble)
                              ->AddComponent<platform::Text>();
        slot.PlusIcon = platform::SceneObject::Create("Boost" + n + "PlusIcon", *toggle);
        slot.LockedIcon = Hidden("Boost" + n + "LockedIcon", *slotRoot);
        slot.LockedButton =
            platform::SceneObject::Create("Boost" + n + "LockedButton", *slot.LockedIcon)->AddComponent<VoButton>();
        slot.Animator = platform::SceneObject::Create("Boost" + n + "Animator", *slotRoot)
                            ->AddComponent<KoFixtureOneStateAnimator>();
        slot.RecTag = Hidden("Boost" + n + "RecTag", *slotRoot);
        // This animator hangs from the dialog's root, not from the slot, so hiding a slot does not
        // hide it.
        parts.PointOutBoostAnimators[static_cast<size_t>(k - 1)] = InOut("PointOutBoostAnimator" + n, *root);
    }
    // The overlay dims the dialog under a boost tutorial; the panel the
    // tutorial's boost moves to lies above it, not in it, so the boost stays
    // shown (and can be tapped again) once the overlay goes.
    parts.AltCanvasContainer = Hidden("AltCanvasContainer", *root);
    parts.NewBoostPanel = platform::SceneObject::Create("NewBoostPanel", *root);
    parts.StartBurstTutorializationAnimator = InOut("StartBurstTutorializationAnimator", *root);
    parts.StartSuperwildTutorializationAnimator = InOut("StartSuperwildTutorializationAnimator", *root);
    parts.StartBombTutorializationAnimator = InOut("StartBombTutorializationAnimator", *root);
    parts.StartRocketsTutorializationAnimator = InOut("StartRocketsTutorializationAnimator", *root);
    parts.DoubleLaserTutorializationAnimator = InOut("DoubleLaserTutorializationAnimator", *root);
    parts.ShowingRetryLifeLossAnimator = InOut("ShowingRetryLifeLossAnimator", *root);
    // Both structs are moved into the view, so whatever still has to be read from them must be
    // read before this. The event bars built next get a scene root of their own and are not
    // children of the dialog.
    root->AddComponent<KoStartPuzzleDialogView>(std::move(buttons), std::move(parts));
    // The running events' bars, which the dialog shows at rest.
    KoRollupFixtures::BuildEventProgress(
        *platform::SceneObject::Create(KoDialogFixtures::EventProgressRootName, &scene));
}

template <class T>
std::shared_ptr<T> On(const std::string& name, platform::SceneObject& parent) {
    return platform::SceneObject::Create(name, parent)->AddComponent<T>();
}

// A dialog with one text field, whose changes the scene binds to the view.
template <class View>
void BuildEntryDialog(const std::string& entry, platform::Scene& scene, const char* fieldName) {
    // Used for the name and the promo code dialogs. A View has to accept the common buttons and
    // the field in that order and to offer InputChanged.
    auto root = Root(entry, scene);
    auto field = On<platform::InputField>(fieldName, *root);
    auto view = root->AddComponent<View>(TwoButtons(*root), field);
    // The listener lives in the field, so it holds the view weakly and does not keep it alive.
    // Both checks are needed: the pointer may have expired, or the view may be destroyed while
    // something still holds a pointer to it. In either case the change is ignored.
    field->AddValueChangedListener([weak = std::weak_ptr<View>(view)](const std::string&) {
        if (auto live = weak.lock(); live && !live->IsDestroyed()) live->InputChanged();
    });
}

// The name is the one thing set on the sprite, which is enough to tell one default picture from
// another.
std::shared_ptr<platform::Sprite> NamedSprite(const std::string& name) {
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->SetName(name);
    return sprite;
}

// Each panel: its root with the panel transition the view plays, and one
// in-and-out animator of its own.
void BuildConversation(const std::string& entry, platform::Scene& scene) {
    auto root = Root(entry, scene);
    KoConversationDialogView::Panels panels;
    // Creates one side's root and writes it through the reference, so that the lines after the
    // call can hang children on it. For "Left" it makes "LeftRoot", which carries the panel
    // transition, and below it "LeftTransition", which is added to that side's list of animators.
    auto panel = [&root](const std::string& side, std::shared_ptr<platform::SceneObject>& panelRoot,
                         KoConversationDialogView::Animators& transitions) {
        panelRoot = platform::SceneObject::Create(side + "Root", *root);
        panelRoot->AddComponent<KoFixturePanelTransition>();
        transitions.push_back(On<KoFixtureCountingAnimator>(side + "Transition", *panelRoot));
    };
    // Has to come before the labels below, which dereference the root it fills in. The same holds
    // for the right and intermission panels.
    panel("Left", panels.LeftRoot, panels.LeftTransitions);
    panels.LeftNameText = Label(*panels.LeftRoot, "LeftNameText");
    panels.LeftBodyText = Label(*panels.LeftRoot, "LeftBodyText");
    panels.LeftAvatarImage = On<platform::Image>("LeftAvatarImage", *panels.LeftRoot);
    panels.LeftReactionParent = platform::SceneObject::Create("LeftReactionParent", *panels.LeftRoot);
    panels.LeftReactionAnimator = On<KoFixtureCountingAnimator>("LeftReactionAnimator", *panels.LeftRoot);
    panels.LeftSkipButton = Button(*panels.LeftRoot, "LeftSkipButton");
    panels.LeftNextButton = On<VoInvisibleButton>("LeftNextButton", *panels.LeftRoot);
    panels.DefaultMirelImage = NamedSprite("Mirel");
    panel("Right", panels.RightRoot, panels.RightTransitions);
    panels.RightNameText = Label(*panels.RightRoot, "RightNameText");
    panels.RightBodyText = Label(*panels.RightRoot, "RightBodyText");
    // The right side has an empty anchor object at the point where the left side has an avatar
    // image.
    panels.FriendTemplateAnchor = platform::SceneObject::Create("FriendTemplateAnchor", *panels.RightRoot);
    panels.RightReactionParent = platform::SceneObject::Create("RightReactionParent", *panels.RightRoot);
    panels.RightReactionAnimator = On<KoFixtureCountingAnimator>("RightReactionAnimator", *panels.RightRoot);
    panels.RightSkipButton = Button(*panels.RightRoot, "RightSkipButton");
    panels.RightNextButton = On<VoInvisibleButton>("RightNextButton", *panels.RightRoot);
    panel("Intermission", panels.IntermissionRoot, panels.IntermissionTransitions);
    panels.IntermissionText = On<platform::Text>("IntermissionText", *panels.IntermissionRoot);
    panels.DefaultIntermissionDuration = 2.0f;
    // The task animator, icon and description hang from the dialog's root, outside the three
    // panels, so hiding a panel leaves them as they are.
    panels.TaskAnimator = On<KoFixtureCountingAnimator>("TaskAnimator", *root);
    panels.TaskIcon = On<platform::Image>("TaskIcon", *root);
    panels.TaskDescription = Label(*root, "TaskDescription");
    panels.TaskAudio = std::make_shared<VoAudioClip>();
    panels.DefaultTaskIcon = NamedSprite("DefaultTaskIcon");
    // No title, body or cancel buttons: the panels have their own.
    root->AddComponent<KoConversationDialogView>(KoTwoButtonDialogView::References{}, std::move(panels));
}

void BuildDayComplete(const std::string& entry, platform::Scene& scene) {
    auto root = Root(entry, scene);
    KoDayCompleteDialogView::Parts parts;
    parts.GoldLabel = Label(*root, "GoldLabel");
    parts.PrizeView1 = On<KoFixtureConsumablePrizeView>("PrizeView1", *root);
    parts.PrizeView2 = On<KoFixtureConsumablePrizeView>("PrizeView2", *root);
    parts.Display1PrizeAnimator = On<KoFixtureCountingAnimator>("Display1PrizeAnimator", *root);
    parts.Display2PrizesAnimator = On<KoFixtureCountingAnimator>("Display2PrizesAnimator", *root);
    parts.Display3PrizesAnimator = On<KoFixtureCountingAnimator>("Display3PrizesAnimator", *root);
    parts.OpenChestButton = Button(*root, "OpenChestButton");
    // The common buttons are created while this call's arguments are evaluated, after the dialog's
    // own parts, so they come last among the root's children. Other builders that call TwoButtons
    // in the argument list get the same order.
    root->AddComponent<KoDayCompleteDialogView>(TwoButtons(*root), std::move(parts));
}

// One card per configured bonus day, with a picture per prize of the day.
void BuildDailyBonus(const std::string& entry, platform::Scene& scene) {
    auto root = Root(entry, scene);
    std::vector<KoDailyBonusDialogView::PrizeView> cards;
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    // Without a game config there are no days, and the view is added with an empty list of cards.
    const int days = config ? config->DailyBonusRewards->Count() : 0;
    for (int day = 0; day < days; ++day) {
        const VoList<KoConsumable>* prizes = config->DailyBonusRewards->Item(day);
        const std::string n = std::to_string(day);
        KoDailyBonusDialogView::PrizeView card;
        // Card names count from 0 like the days. Day 0 with two prizes gives "Card0" with the
        // children "Card0Cover", "Card0Prize0", "Card0Prize1" and "Card0Opener".
        auto cardRoot = platform::SceneObject::Create("Card" + n, *root);
        // The cover is a sibling of the prize pictures, not their parent, so it can be switched
        // off while they stay visible.
        card._prizeCard = platform::SceneObject::Create("Card" + n + "Cover", *cardRoot);
        // A day whose prize list is null still gets its card, with a cover and an opener but no
        // pictures, so the cards keep matching the days by index.
        for (int k = 0; k < (prizes != nullptr ? prizes->Count() : 0); ++k)
            card._prizeImageViews.push_back(
                On<KoFixturePrizeImageView>("Card" + n + "Prize" + std::to_string(k), *cardRoot));
        card._prizeOpenAnimator = On<KoFixtureCountingAnimator>("Card" + n + "Opener", *cardRoot);
        cards.push_back(std::move(card));
    }
    root->AddComponent<KoDailyBonusDialogView>(TwoButtons(*root), std::move(cards));
}

// The account dialogs: options, account-data selection, promo codes, sign-in offer and reward.
bool BuildAccountDialog(const std::string& entry, platform::Scene& scene) {
    // A matching branch builds its dialog and ends in true, which stops Build from asking the
    // other builders. An unknown entry reaches the last else before a root has been made, so the
    // scene is left as it was.
    if (entry == "OptionsDialog") {
        auto root = Root(entry, scene);
        KoOptionsDialogView::Parts parts;
        parts.LoginButton = Button(*root, "LoginButton");
        // This text lies below the button beside the plain "Label" that Button made, so the login
        // button has two text children.
        parts.LoginButtonText = Label(*parts.LoginButton->GetSceneObject(), "LoginButtonText");
        parts.ProfileButton = Button(*root, "ProfileButton");
        parts.PromoButton = Button(*root, "PromoButton");
        parts.LogoutButton = Button(*root, "LogoutButton");
        parts.SupportButton = Button(*root, "SupportButton");
        parts.TermsOfUseButton = Button(*root, "TermsOfUseButton");
        parts.PrivacyPolicyButton = Button(*root, "PrivacyPolicyButton");
        parts.ResetProgressButton = Button(*root, "ResetProgressButton");
        parts.DebugMenuButton = Button(*root, "DebugMenuButton");
        parts.VersionText = On<platform::Text>("VersionText", *root);
        parts.LumoIdText = On<platform::Text>("LumoIdText", *root);
        parts.PlayerNameText = Label(*root, "PlayerNameText");
        parts.ToggleMusicButton = On<VoToggle>("ToggleMusicButton", *root);
        parts.ToggleSoundButton = On<VoToggle>("ToggleSoundButton", *root);
        root->AddComponent<KoOptionsDialogView>(TwoButtons(*root), std::move(parts));
    } else if (entry == "LumoAdkSelectionDialog") {
        auto root = Root(entry, scene);
        // The panel starts empty: the dialog supplies a place for the profile entries and a
        // template for one of them, but no entries.
        auto panel = platform::SceneObject::Create("ButtonPanel", *root);
        // The lambda captures nothing, so an entry can be built without the dialog's root or this
        // function's locals. The item's parts are made first and then moved into its view.
        auto profileTemplate = platform::MakeTemplate([] {
            auto item = platform::SceneObject::Create("ProfileEntry");
            KoLumoSelectionItemView::Parts parts;
            parts.ProfileName = Label(*item, "ProfileName");
            parts.LastUpdatedText = Label(*item, "LastUpdatedText");
            parts.LumoIdText = Label(*item, "LumoIdText");
            parts.GoldAmount = Label(*item, "GoldAmount");
            parts.LevelNumber = Label(*item, "LevelNumber");
            parts.ActiveSaveText = Label(*item, "ActiveSaveText");
            // Switches off the label's whole object, so an entry starts without the active-save
            // mark until something turns it on.
            parts.ActiveSaveText->GetSceneObject()->SetActive(false);
            parts.LoadProfileButton = Button(*item, "LoadProfileButton");
            item->AddComponent<KoLumoSelectionItemView>(std::move(parts));
            return item;
        });
        root->AddComponent<KoLumoAdkSelectionDialogView>(TwoButtons(*root), panel, profileTemplate);
    } else if (entry == "PromoEntryDialog") {
        BuildEntryDialog<KoPromoEntryDialogView>(entry, scene, "PromoInputField");
    } else if (entry == "PromoRewardDialog") {
        auto root = Root(entry, scene);
        KoPromoRewardDialogView::PrizeSlots slots;
        // The list keeps the order of the names, so slots[0] is "PrizeSlot1". The view gets three
        // slots, however many prizes a code gives.
        for (const char* name : {"PrizeSlot1", "PrizeSlot2", "PrizeSlot3"})
            slots.push_back(On<KoFixturePrizeImageView>(name, *root));
        root->AddComponent<KoPromoRewardDialogView>(TwoButtons(*root), std::move(slots));
    } else if (entry == "AuthenticationOfferDialog") {
        auto root = Root(entry, scene);
        // The children in this order on any compiler: the last argument's first.
        auto gold = Label(*root, "GoldAmountText");
        auto connect = Button(*root, "ConnectForGoldButton");
        root->AddComponent<KoAuthOfferDialogView>(TwoButtons(*root), connect, gold);
    } else if (entry == "AuthRewardDialog") {
        auto root = Root(entry, scene);
        // The animator and the gold label are made in statements of their own, which fixes their
        // order. Of the arguments below, TwoButtons alone still creates children.
        auto animator = InOut("RewardAnimator", *root);
        auto gold = Label(*root, "GoldAmountText");
        root->AddComponent<KoAuthRewardDialogView>(TwoButtons(*root), gold, animator);
    } else {
        return false;
    }
    return true;
}

// ---- the shop, lives, buy-powerup and boost-locked dialogs ----------------------

std::shared_ptr<platform::SceneObject> Sized(const std::string& name, platform::SceneObject& parent, float height) {
    // The width is 600 for whatever is made here, so the height is the one measure in which the
    // shop's rows differ.
    auto object = platform::SceneObject::Create(name, parent);
    object->AddComponent<platform::RectTransform>()->SetSizeDelta({600.0f, height});
    return object;
}

// The list is 1000 high: the more-offers button (100), two bundles (300
// each) and two gold packs (150 each) fill it exactly.
void BuildShop(const std::string& entry, platform::Scene& scene) {
    auto root = Root(entry, scene);
    KoShopDialogView::Parts parts;
    parts.GoldDisplayText = Label(*root, "GoldDisplayText");
    // By the heights given above, 100 + 2 x 300 + 2 x 150 = 1000. The button with three bundles
    // comes to 100 + 3 x 300 = 1000 too, so a change to one height constant alters how many offers
    // fit the viewport.
    auto viewport = Sized("PurchaseViewsViewport", *root, KoDialogFixtures::ShopViewportHeight);
    parts.PurchaseViewsViewport = viewport->GetComponent<platform::RectTransform>();
    parts.PurchaseViewsContainer = platform::SceneObject::Create("PurchaseViewsContainer", *viewport);
    // Put together by hand because Button makes an object without a RectTransform, and this one
    // needs a height. It lies in the same container as the bundles and so counts toward the height
    // of the list.
    auto more = Sized("MoreOffersButton", *parts.PurchaseViewsContainer, KoDialogFixtures::ShopMoreOffersHeight);
    platform::SceneObject::Create("Label", *more)->AddComponent<platform::Text>();
    parts.MoreOffersButton = more->AddComponent<VoButton>();
    parts.GoldPurchaseViewTemplate = platform::MakeTemplate([] {
        auto pack = platform::SceneObject::Create("GoldPack");
        // The size is set inside the template, so a pack made from it already has its height and
        // can be counted against the viewport.
        pack->AddComponent<platform::RectTransform>()->SetSizeDelta({600.0f, KoDialogFixtures::ShopGoldPackHeight});
        // The children in this order on any compiler: the last argument's first.
        auto buy = Button(*pack, "BuyButton");
        auto price = Label(*pack, "Price");
        auto goldValue = Label(*pack, "GoldValue");
        pack->AddComponent<KoShopGoldPurchaseView>(goldValue, price, buy);
        return pack;
    });
    // Three bundle rows are placed in the container up front, whereas gold packs are supplied as a
    // template alone.
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        auto object = Sized("Bundle" + n, *parts.PurchaseViewsContainer, KoDialogFixtures::ShopBundleHeight);
        KoShopBundlePurchaseView::Parts bundle;
        bundle.TitleText = Label(*object, "Title");
        bundle.BundlePrice = Label(*object, "Price");
        bundle.GoldAmount = Label(*object, "GoldAmount");
        bundle.HammerAmount = Label(*object, "HammerAmount");
        bundle.ShifterAmount = Label(*object, "ShifterAmount");
        // Each start boost's amount lies inside a display object of its own, so hiding the display
        // removes the boost from the row. The gold, hammer and shifter amounts hang directly from
        // the bundle.
        bundle.StartBurstDisplay = platform::SceneObject::Create("StartBurstDisplay", *object);
        bundle.StartBurstAmount = Label(*bundle.StartBurstDisplay, "StartBurstAmount");
        bundle.StartSuperwildDisplay = platform::SceneObject::Create("StartSuperwildDisplay", *object);
        bundle.StartSuperwildAmount = Label(*bundle.StartSuperwildDisplay, "StartSuperwildAmount");
        bundle.DoubleLaserDisplay = platform::SceneObject::Create("DoubleLaserDisplay", *object);
        bundle.DoubleLaserAmount = Label(*bundle.DoubleLaserDisplay, "DoubleLaserAmount");
        bundle.StartRocketsDisplay = platform::SceneObject::Create("StartRocketsDisplay", *object);
        bundle.StartRocketsAmount = Label(*bundle.StartRocketsDisplay, "StartRocketsAmount");
        bundle.StartBombDisplay = platform::SceneObject::Create("StartBombDisplay", *object);
        bundle.StartBombAmount = Label(*bundle.StartBombDisplay, "StartBombAmount");
        bundle.CtaButton = Button(*object, "BuyButton");
        auto view = object->AddComponent<KoShopBundlePurchaseView>(std::move(bundle));
        // Assigned after the view is added, as the constructor takes just the parts. Bundle 1
        // takes ShopBundleProductIds[0] and bundle 3 takes index 2, so the array needs at least
        // three ids. They are in place before the shop view receives the list.
        view->ProductId = KoDialogFixtures::ShopBundleProductIds[k - 1];
        parts.BundlePurchaseViews.push_back(view);
    }
    root->AddComponent<KoShopDialogView>(TwoButtons(*root), std::move(parts));
}

void BuildLives(const std::string& entry, platform::Scene& scene) {
    auto root = Root(entry, scene);
    // The items fill the fields of Parts by position, and several share a type, so two swapped
    // labels would still compile. A field inserted in the middle needs its item at the same place
    // here. Evaluation runs from left to right, which also fixes the order of the children.
    KoLivesDialogView::Parts parts{Label(*root, "LivesTitle"),   Label(*root, "LivesDescription"),
                                   Label(*root, "RefillCost"),   Label(*root, "LivesAmount"),
                                   Label(*root, "LivesTimer"),   Button(*root, "RefillButton"),
                                   Hidden("InfinityIcon", *root)};
    root->AddComponent<KoLivesDialogView>(TwoButtons(*root), std::move(parts));
}

// One powerup info per tool and start boost, each with its own image and a
// purchase quantity of 3 ("<Type>Image", name "<Type>", "<Type> description").
void BuildBuyPowerup(const std::string& entry, platform::Scene& scene) {
    auto root = Root(entry, scene);
    KoBuyPowerupDialogView::Parts parts;
    parts.TitleLabel = Label(*root, "PowerupTitle");
    parts.UnlockPowerupText =
        platform::SceneObject::Create("UnlockPowerupText", *root)->AddComponent<VoDisplayTextContainer>();
    parts.UnlockPowerupText->DisplayText().SetEnglishText("New Powerup!");
    parts.DescriptionLabel = Label(*root, "PowerupDescription");
    parts.QuantityLabel = Label(*root, "Quantity");
    parts.GoldCostLabel = Label(*root, "GoldCost");
    parts.GoldDisplayPanel = platform::SceneObject::Create("GoldDisplayPanel", *root);
    parts.GoldDisplayLabel = Label(*parts.GoldDisplayPanel, "GoldDisplay");
    // The coin panel starts shown and the continue panel hidden.
    parts.CoinTextPanel = platform::SceneObject::Create("CoinTextPanel", *root);
    parts.ContinueTextPanel = Hidden("ContinueTextPanel", *root);
    for (ConsumableType type :
         {ConsumableType::Hammer, ConsumableType::Shifter, ConsumableType::StartBurst, ConsumableType::StartSuperwild,
          ConsumableType::StartRockets, ConsumableType::StartBomb, ConsumableType::DoubleLaser}) {
        const std::string name = VoEnumToText(type);
        // A new data object per type, so changing one powerup's texts or quantity does not touch
        // the others. The images start hidden, which leaves it to the view to show the one it
        // needs.
        auto data = std::make_shared<KoPowerupData>();
        data->_nameText.SetEnglishText(name);
        data->_descriptionText.SetEnglishText(name + " description");
        data->_purchaseQuantity = 3;
        parts.PowerupInfos.push_back({type, Hidden(name + "Image", *root), data});
    }
    root->AddComponent<KoBuyPowerupDialogView>(TwoButtons(*root), std::move(parts));
}

void BuildBoostLocked(const std::string& entry, platform::Scene& scene) {
    auto root = Root(entry, scene);
    // This view takes no common buttons. Header and body get their wording directly on the labels,
    // and the tap-anywhere button is created in the argument list below, which makes it the root's
    // third child.
    auto header = Label(*root, "Header");
    header->SetText("Boost Locked");
    auto body = Label(*root, "Body");
    body->SetText("Keep playing to unlock this boost.");
    root->AddComponent<KoBoostLockedDialogView>(
        platform::SceneObject::Create("TapAnywhereButton", *root)->AddComponent<VoInvisibleButton>(), header, body);
}

}  // namespace

// Counts the call and clears the out-end mark at once, before the wait begins, so a caller that
// does not wait already sees the new state. The transition itself is a wait of one frame.
VoYieldRef<> KoFixtureCountingAnimator::StartTransitionIn() {
    ++Ins;
    AtOutEnd = false;
    return VoYield::WaitForFrames(1);
}

// Counts the call and waits one frame like the way in, but leaves AtOutEnd as it was.
VoYieldRef<> KoFixtureCountingAnimator::StartTransitionOut() {
    ++Outs;
    return VoYield::WaitForFrames(1);
}

// Keeps the same kind of count as the counting animator, but has no end mark to update. The caller
// gets a one-frame wait to yield on.
VoYieldInstruction* KoFixturePanelTransition::StartTransitionIn() {
    ++Ins;
    return VoYield::WaitForFrames(1);
}

VoYieldInstruction* KoFixturePanelTransition::StartTransitionOut() {
    ++Outs;
    return VoYield::WaitForFrames(1);
}

// Replaces the previous goal's items with one item per condition, in the same order. A condition
// without a gem still adds an empty item, so item indexes match condition indexes: gem, no gem,
// gem gives three items with the middle one empty.
void KoFixtureGoalList::SetGoal(KoGameEvent& goalEvent) {
    Items.clear();
    for (const auto& condition : goalEvent.GetConditionEnumerator()) {
        const KoGemGroup* gem = condition ? condition->GetGemForCondition() : nullptr;
        // The piece count is checked before piece 0 is read, so an empty gem group is treated like
        // a condition without a gem.
        const KoGemPiece* top = gem != nullptr && gem->GetPieceCount() > 0 ? gem->GetPieceAt(0) : nullptr;
        // Stores a copy of the identifier, so the item stays valid if the piece goes away later.
        Items.push_back(top != nullptr ? std::optional<std::string>(top->DebugIdentifier) : std::nullopt);
    }
}

// An index out of range and a goal item without a piece both give an empty result, so a caller
// that has to tell them apart must know the number of goals.
std::optional<std::string> KoFixtureGoalList::GetGoalItemPieceViewName(int index) const {
    if (index < 0 || index >= static_cast<int>(Items.size())) return std::nullopt;
    return Items[static_cast<size_t>(index)];
}

// Records when the call came and with what delay, then sets the end to cover the delay and the
// animation together. Started at 10.0 with a delay of 0.5 and a length of 1.0, it ends at 11.5 and
// the returned wait lasts 1.5 seconds. A second start overwrites the end time but adds another
// record.
VoYieldRef<> KoFixtureOneStateAnimator::StartAnimation(float startDelay) {
    const double now = platform::Time::GetTime();
    Starts.emplace_back(now, startDelay);
    _endTime = now + startDelay + _seconds;
    return VoYield::WaitForSeconds(startDelay + _seconds);
}

// True during the start delay as well as during the animation itself, and false from the exact end
// time on. It compares times, so it does not depend on whether a caller waits on the yield that
// StartAnimation returned.
bool KoFixtureOneStateAnimator::IsAnimating() const { return platform::Time::GetTime() < _endTime; }

// The intro's main clip lasts MuseumIntroSeconds; the early-dismiss button
// covers the screen.
static void BuildMuseumIntro(const std::string& entry, platform::Scene& scene) {
    auto root = Root(entry, scene);
    // The animator sits on the dialog's root beside the view, and the view reaches it through the
    // seam.
    auto animator = root->AddComponent<VoPlayableAnimator>();
    // The seam is given a lookup that makes a new clip for whatever name it is asked for, with the
    // same fixed length, so a clip name cannot fail to resolve here.
    auto seam = std::make_shared<KoPlayableAnimatorSeam>(animator, [](const std::string& animation) {
        return VoPlayableAnimationData(
            std::make_shared<platform::AnimationClip>(animation, KoDialogFixtures::MuseumIntroSeconds), {});
    });
    auto dismiss = platform::SceneObject::Create("DismissEarlyButton", *root)->AddComponent<VoInvisibleButton>();
    root->AddComponent<KoMuseumIntroDialogView>("MuseumIntroClip", seam, dismiss);
}

// The first builder to accept the entry ends the search, so an entry name should belong to one
// builder alone; a branch below for a name accepted earlier would not be reached. The caller gets
// no result, so an unknown name passes silently.
void KoDialogFixtures::Build(const std::string& entry, platform::Scene& scene) {
    if (BuildAccountDialog(entry, scene)) return;
    if (KoTaskDialogFixtures::Build(entry, scene)) return;
    if (KoNoticeDialogFixtures::Build(entry, scene)) return;
    if (KoContinueDialogFixtures::Build(entry, scene)) return;
    if (entry == "WaitDialog") {
        // The wait dialog has no buttons or texts; its view gets the spinner object and nothing
        // else.
        auto root = Root(entry, scene);
        root->AddComponent<KoWaitDialogView>(platform::SceneObject::Create("Spinner", *root));
    } else if (entry == "ErrorDialog") {
        auto root = Root(entry, scene);
        // The children in this order on any compiler: the last argument's first.
        auto close = Button(*root, "CloseButton");
        auto body = Label(*root, "Body");
        auto title = Label(*root, "Title");
        root->AddComponent<KoErrorDialogView>(title, body, close);
    } else if (entry == "ConfirmDialog") {
        auto root = Root(entry, scene);
        KoTwoButtonDialogView::References buttons = TwoButtons(*root);
        // The choices component holds the wording per kind of confirmation. Quitting the game,
        // quitting a puzzle and logging out get a title and two button texts each; other kinds
        // keep whatever the component starts with.
        auto choices = platform::SceneObject::Create("TextChoices", *root)->AddComponent<KoConfirmDialogTextChoices>();
        // The English texts of the kinds whose wording the game shows.
        choices->QuitGameTitle.SetEnglishText("Quit Game?");
        choices->QuitGameQuitBtn.SetEnglishText("Quit");
        choices->QuitGameCancelBtn.SetEnglishText("Continue");
        choices->QuitPuzzleTitle.SetEnglishText("Quit Puzzle?");
        choices->QuitPuzzleQuitBtn.SetEnglishText("Quit");
        choices->QuitPuzzleCancelBtn.SetEnglishText("Continue");
        choices->LogoutTitle.SetEnglishText("Log Out?");
        choices->LogoutQuitBtn.SetEnglishText("Yes");
        choices->LogoutCancelBtn.SetEnglishText("No");
        // Must be filled before the next statement moves the buttons away, because it shares the
        // title and body labels with them and hangs its two texts below their buttons.
        KoConfirmDialogView::Texts texts{buttons.TitleText, buttons.BodyText,
                                         Label(*buttons.ActionButton->GetSceneObject(), "QuitText"),
                                         Label(*buttons.CancelButton->GetSceneObject(), "CancelText"), choices};
        root->AddComponent<KoConfirmDialogView>(std::move(buttons), std::move(texts));
    } else if (entry == "StartPuzzleDialog" || entry == "StartHardPuzzleDialog") {
        BuildStartPuzzle(entry, scene);
    } else if (entry == "ConversationDialog") {
        BuildConversation(entry, scene);
    } else if (entry == "NameEntryDialog") {
        BuildEntryDialog<KoNameEntryDialogView>(entry, scene, "NameInputField");
    } else if (entry == "MuseumIntroDialog") {
        BuildMuseumIntro(entry, scene);
    } else if (entry == "ComingSoonDialog") {
        auto root = Root(entry, scene);
        // Made ahead of the common buttons, so the description is the root's first child.
        auto description = Label(*root, "DescriptionText");
        root->AddComponent<KoComingSoonDialogView>(TwoButtons(*root), description);
    } else if (entry == "DayCompleteDialog") {
        BuildDayComplete(entry, scene);
    } else if (entry == "DailyBonusDialog") {
        BuildDailyBonus(entry, scene);
    } else if (entry == "ShopDialog") {
        BuildShop(entry, scene);
    } else if (entry == "LivesDialog") {
        BuildLives(entry, scene);
    } else if (entry == "BuyPowerupDialog") {
        BuildBuyPowerup(entry, scene);
    } else if (entry == "BoostLockedDialog") {
        BuildBoostLocked(entry, scene);
    } else if (entry == "OutOfLivesRVDialog") {
        auto root = Root(entry, scene);
        // The dialog consists of the common title, body and buttons; its view takes no parts of
        // its own. The same is true of the download-failed dialog below.
        root->AddComponent<KoOutOfLivesRVDialogView>(TwoButtons(*root));
    } else if (entry == "DownloadFailedDialog") {
        auto root = Root(entry, scene);
        root->AddComponent<KoDownloadFailedDialogView>(TwoButtons(*root));
    }
}
