// The promo-code dialogs over a recording promo-code client: the entry's
// action button and Escape, the redemption table (error codes to messages,
// a reply without rewards, an illegal boost), the code passed on as typed,
// and the reward dialog's grants, slots and HUD slide.

#include "game/backend/KoPromoCodeManager.h"
#include "game/dialogs/KoPromoDialogs.h"
#include "platform/engine/Input.h"
#include "tests/game_config/KoGameTestSupport.h"
#include "tests/game_dialogs/KoAccountDialogsTestSupport.h"

namespace {

using Strings = std::vector<std::string>;
using Code = KoPromoCodeManager::PromoErrorCode;

// Goes through the value system's own factory and JSON decoding, so the quantities and type names
// in a test's JSON are read as configured values. It needs the value types to be registered, so
// call it from inside a running test and not from a static initializer.
KoPromoRewardList Rewards(const std::string& json) {
    auto list = VoValue::CreateInstanceFromType<VoList<KoConsumable>>();
    list->Decode(KoParse(json), VoValueSource::AppBundle);
    return list;
}

// Leaves both error fields as the response's constructor made them; the rewards are all that marks
// this reply as a good one.
std::shared_ptr<KoPromoResponse> Granting(const std::string& json) {
    auto response = std::make_shared<KoPromoResponse>();
    response->Rewards = Rewards(json);
    return response;
}

// Takes the code as a plain int so that a test can pass a number outside the enum, such as 42.
// Rewards stays as constructed.
std::shared_ptr<KoPromoResponse> Failing(std::optional<int> code, std::optional<std::string> message) {
    auto response = std::make_shared<KoPromoResponse>();
    response->ErrorCode = code;
    response->ErrorMessage = std::move(message);
    return response;
}

class KoPromoDialogsTest : public KoAccountDialogTest {
protected:
    // Dereferences the search result at once, so the entry dialog has to be open before this is
    // called.
    platform::InputField& Field() {
        return *platform::World::Find("PromoInputField")->GetComponent<platform::InputField>();
    }
    // Names CancelButton because ActionButton is not interactable while the field is still empty.
    void OpenEntry() { Open<KoStatePromoEntryDialog>({}, "CancelButton"); }
    // The text has to be set first, since that is what enables the button. It does not wait for
    // the reply: callers run on until the error or reward dialog is active.
    void Redeem(const std::string& code) {
        Field().SetText(code);
        PressIn("PromoEntryDialogView", "ActionButton");
    }
    // What the prize slots show, "-" for a hidden one.
    static Strings Slots() {
        Strings shown;
        // The fixed order makes the index in the result the slot number less one, so Slots()[0] is
        // PrizeSlot1.
        for (const char* name : {"PrizeSlot1", "PrizeSlot2", "PrizeSlot3"}) {
            auto object = platform::World::Find(name);
            auto slot = object ? object->GetComponent<KoFixturePrizeImageView>() : nullptr;
            // A missing object, an inactive one and a slot without a prize all read as "-", so a
            // caller can poll this before the dialog has filled anything.
            if (!slot || !object->GetActiveSelf() || !slot->Prize) {
                shown.push_back("-");
                continue;
            }
            // A slot holding Gold and 500 becomes "Gold=500".
            shown.push_back(
                std::string(VoEnumDescriptionOf<ConsumableType>().NameOf(static_cast<int>(slot->Prize->first))) + "=" +
                std::to_string(slot->Prize->second));
        }
        return shown;
    }
};

TEST_F(KoPromoDialogsTest, TheActionButtonWaitsForACode) {
    OpenEntry();
    EXPECT_TRUE(Field().IsFocused());
    EXPECT_FALSE(Interactable("ActionButton"));
    Field().SetText("A");
    EXPECT_TRUE(Interactable("ActionButton"));
    Field().SetText("");
    EXPECT_FALSE(Interactable("ActionButton"));
}

TEST_F(KoPromoDialogsTest, EscapePutsBackTheLastFocusedTextAndKeepsTheDialog) {
    OpenEntry();
    // The field opens focused, so "SPRING" is its text when the focus is taken away. The second
    // SetText reaches an unfocused field, and that is the text Escape throws away.
    Field().SetText("SPRING");
    Field().DeactivateInputField();
    Field().SetText("typed elsewhere");
    platform::Input::PlayKeyScript({{27}});
    Frames(2);
    EXPECT_EQ(Field().GetText(), "SPRING");
    EXPECT_EQ(ActiveName(), KoStatePromoEntryDialog::Name);
}

TEST_F(KoPromoDialogsTest, TheCodeGoesToTheClientExactlyAsTyped) {
    services->promoResponse = Failing(static_cast<int>(Code::InvalidRedemption), "Not Found");
    OpenEntry();
    // The outer spaces, slashes, dots and percent sequence would each come out differently if the
    // dialog trimmed, escaped or normalized the code.
    const std::string typed = " spring/../admin?x=1&y=%2F ";
    Redeem(typed);
    ASSERT_TRUE(RunUntilActiveName("Error Dialog"));
    EXPECT_EQ(services->promoCodes, Strings{typed});
    // The call list holds one entry, so the dialog made a single request and no other account
    // call.
    EXPECT_EQ(services->AccountCalls(), Strings{"RequestPromoCode"});
}

struct RedemptionCase {
    const char* label;
    // Made in the test: the value types are registered there.
    std::function<std::shared_ptr<KoPromoResponse>()> response;
    std::string message;
    // The text expected after "Task result: " in the log. It can differ from the message shown:
    // the illegal boost logs "Success" because the request itself went well.
    std::string loggedResult;
};

class KoPromoRedemptionTest : public KoPromoDialogsTest, public ::testing::WithParamInterface<RedemptionCase> {};

TEST_P(KoPromoRedemptionTest, AFailedRedemptionShowsItsMessageAndKeepsTheCode) {
    services->promoResponse = GetParam().response();
    // Read before the dialog opens, to show afterwards that a failure grants nothing. In the
    // illegal boost case this also covers the 500 gold listed ahead of the bad entry: one bad
    // reward refuses the whole list.
    const int gold = Player().GetGold();
    OpenEntry();
    Redeem("SPRING24");
    ASSERT_TRUE(RunUntilActiveName("Error Dialog"));
    EXPECT_EQ(ErrorShown(), GetParam().message);
    EXPECT_EQ(LogCount("Promo code redemption failed. Task result: " + GetParam().loggedResult), 1);
    EXPECT_EQ(Player().GetGold(), gold);
    // Closing the error must lead back to the entry dialog with the code still in the field and
    // the button live, so the player can try again without typing.
    Press("CloseButton");
    ASSERT_TRUE(RunUntilActiveName(KoStatePromoEntryDialog::Name));
    EXPECT_EQ(Field().GetText(), "SPRING24");
    EXPECT_TRUE(Interactable("ActionButton"));
}

// Code 1 gets kInvalid and code 2 gets kTimedOut. The other rows, including the unknown code 42
// and a reply with neither error nor rewards, fall to kProblem.
const std::string kInvalid = "That promo code does not exist or has already been redeemed.";
const std::string kTimedOut = "The request timed out. Please check your connection and try again.";
const std::string kProblem = "There was a problem with the promo code service. Please try again later.";

// Each label becomes the suffix of a test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, KoPromoRedemptionTest,
    ::testing::Values(
        RedemptionCase{"InvalidRedemption", [] { return Failing(1, "Not Found"); }, kInvalid, "Error : Not Found"},
        RedemptionCase{"Timeout", [] { return Failing(2, "Request Timeout"); }, kTimedOut, "Error : Request Timeout"},
        RedemptionCase{"AccessDenied", [] { return Failing(0, "Forbidden"); }, kProblem, "Error : Forbidden"},
        RedemptionCase{"InvalidResponse", [] { return Failing(3, "Promo code service response failed validation."); },
                       kProblem, "Error : Promo code service response failed validation."},
        RedemptionCase{"CodeOfTheService", [] { return Failing(42, "Teapot"); }, kProblem, "Error : Teapot"},
        RedemptionCase{"NoRewardsKey", [] { return std::make_shared<KoPromoResponse>(); }, kProblem,
                       "Error : Improperly formatted JSON rewards received for promo: SPRING24"},
        RedemptionCase{"IllegalBoost",
                       [] { return Granting(R"([{"_type": "Gold", "_quantity": 500}, {"_type": "StartSuperwild"}])"); },
                       kProblem, "Success"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(KoPromoDialogsTest, ARedeemedCodeGrantsInTheRewardDialogAndClosesTheEntryBehindIt) {
    // Makes the HUD whose slide counters are read below, so it has to come before the dialogs
    // open.
    MakeMapHuds();
    services->promoResponse = Granting(R"([{"_type": "Gold", "_quantity": 500}, {"_type": "Hammer", "_quantity": 2},
                    {"_type": "StartBomb", "_quantity": 1}, {"_type": "Lives", "_quantity": 1}])");
    const int gold = Player().GetGold();
    const int hammers = Player().GetPowerupTotal(ConsumableType::Hammer);
    const int bombs = Player().GetPowerupTotal(ConsumableType::StartBomb);
    OpenEntry();
    Redeem("SPRING24");
    ASSERT_TRUE(RunUntilActiveName(KoStatePromoRewardDialog::Name));
    EXPECT_EQ(Player().GetGold(), gold + 500);
    EXPECT_EQ(Player().GetPowerupTotal(ConsumableType::Hammer), hammers + 2);
    EXPECT_EQ(Player().GetPowerupTotal(ConsumableType::StartBomb), bombs + 1);
    // Every grant names the promo as its source: gold, and the rest as free items.
    EXPECT_EQ(analytics->PayloadsWith("promo_reward"), 4);
    // Four rewards, three slots: all granted, three shown.
    ASSERT_TRUE(RunUntil([&] { return Slots()[0] != "-"; }));
    EXPECT_EQ(Slots(), (Strings{"Gold=500", "Hammer=2", "StartBomb=1"}));
    // Opened from the entry dialog it leaves the map's HUD alone.
    EXPECT_EQ(bottomSlide->Outs, 0);

    // Names the view as well as the button, because the entry dialog has an ActionButton too.
    PressIn("PromoRewardDialogView", "ActionButton");
    // The next active state is the opener and not the entry dialog, which shows that the entry has
    // already gone from the stack.
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    EXPECT_EQ(OpenerResult(), "none");
    EXPECT_EQ(bottomSlide->Ins, 0);
    // Granted once, whatever closed the dialog.
    EXPECT_EQ(Player().GetGold(), gold + 500);
}

TEST_F(KoPromoDialogsTest, TwoTapsInOneFrameRedeemTheCodeOnce) {
    services->promoResponse = Granting(R"([{"_type": "Gold", "_quantity": 500}])");
    const int gold = Player().GetGold();
    OpenEntry();
    Field().SetText("SPRING24");
    // Both taps are queued before the dialog handles the first.
    auto action = platform::World::Find("PromoEntryDialogView")->Find("ActionButton");
    platform::PointerEventData data;
    // Sent straight to the button with no frame in between; running a frame after the first tap
    // would let the dialog react before the second.
    platform::EventSystem::Send(*action, platform::PointerEventKind::Click, data);
    platform::EventSystem::Send(*action, platform::PointerEventKind::Click, data);
    ASSERT_TRUE(RunUntilActiveName(KoStatePromoRewardDialog::Name));
    PressIn("PromoRewardDialogView", "ActionButton");
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    // Gives a second request, had there been one, time to bring up another dialog.
    Frames(10);
    EXPECT_EQ(ActiveName(), "Opener");
    EXPECT_EQ(services->promoCodes, Strings{"SPRING24"});
    EXPECT_EQ(Player().GetGold(), gold + 500);
}

TEST_F(KoPromoDialogsTest, ADeepLinkRewardSlidesTheBottomHudAndHidesUnusedSlots) {
    MakeMapHuds();
    const int gold = Player().GetGold();
    // Hands the rewards straight to the reward dialog with no entry dialog beneath it. Here it
    // does move the HUD: out once on opening and back in once on closing.
    Open<KoStatePromoRewardDialog>(Rewards(R"([{"_type": "Gold", "_quantity": 50}])"), "ActionButton");
    EXPECT_EQ(Player().GetGold(), gold + 50);
    EXPECT_EQ(Slots(), (Strings{"Gold=50", "-", "-"}));
    EXPECT_EQ(bottomSlide->Outs, 1);
    platform::Input::PlayKeyScript({{27}});
    ASSERT_TRUE(RunUntilActiveName("Opener"));
    EXPECT_EQ(OpenerResult(), "CancelButtonPressed");
    EXPECT_EQ(bottomSlide->Ins, 1);
    EXPECT_EQ(Player().GetGold(), gold + 50);
}

TEST_F(KoPromoDialogsTest, RewardsThatWouldTakeOrMeanNothingAreSkipped) {
    const int gold = Player().GetGold();
    Open<KoStatePromoRewardDialog>(
        Rewards(R"([{"_type": "Gold", "_quantity": -400}, {"_type": "Sparkles", "_quantity": 3},
                    {"_type": "Gold", "_quantity": 7}])"),
        "ActionButton");
    // The negative gold and the unknown type are passed over and the last entry still counts, so
    // the change is +7 and not -393. The numbers in the log are positions in the list, starting at
    // 0.
    EXPECT_EQ(Player().GetGold(), gold + 7);
    EXPECT_EQ(LogCount("Promo reward 0 skipped"), 1);
    EXPECT_EQ(LogCount("Promo reward 1 skipped"), 1);
}

}  // namespace
