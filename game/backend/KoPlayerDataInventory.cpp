// The economy of the player record: gold, power-ups, boosts and tools, lives
// with their refill timer, unlimited lives and the daily bonus. None saves.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <system_error>

#include "engine/config/containers/VoList.h"
#include "engine/core/base/VoDebug.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerDataServices.h"
#include "game/config/KoGameConfig.h"

namespace {

// The lower bound is -2147483647, one above the int32 minimum, so the result can always be
// negated. 3000000000 becomes 2147483647.
int32_t Saturate(int64_t value) {
    constexpr int64_t limit = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value > limit ? limit : value < -limit ? -limit : value);
}

// Widened: a huge grant from content saturates instead of wrapping.
void AddTo(VoItemCounter& counter, int64_t amount) { counter.SetValue(Saturate(int64_t{counter.Value()} + amount)); }
// The same saturating sum for plain VoInt fields; Lives needs it, not being a VoItemCounter.
void AddTo(VoInt& value, int64_t amount) { value.SetValue(Saturate(int64_t{value.Value()} + amount)); }

// date + ticks, held within the representable dates instead of throwing.
DateTime AddClamped(const DateTime& date, __int128 ticks) {
    // Summed in 128 bits because a huge number of lives times the period may exceed int64; the
    // clamp then sees the true sum. A sum below zero becomes tick 0.
    const __int128 sum = static_cast<__int128>(date.Ticks()) + ticks;
    const int64_t clamped = sum < 0 ? 0 : sum > DateTime::MaxTicks ? DateTime::MaxTicks : static_cast<int64_t>(sum);
    return DateTime(clamped, DateTimeKind::Utc);
}

// A missing key counts from 0. A stored count that is infinite or not a number is dropped and the
// count restarts at amount, since adding to it would never make it finite again.
void CountUse(VoJsonDictionary& used, const std::string& key, int64_t amount) {
    const double count = used.GetDouble(key, 0.0);
    used.SetDouble(key, std::isfinite(count) ? count + static_cast<double>(amount) : static_cast<double>(amount));
}

// A count as analytics text: "3", never "3.0".
std::string CountText(double count) {
    if (!std::isfinite(count)) return "0";
    char buffer[32];
    // Writes the shortest text that reads back as the same double. That is at most 24 characters,
    // so the buffer always suffices and the error code needs no check.
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, count);
    return std::string(buffer, result.ptr);
}

// Decides which counter a paid grant raises in AddPowerups: LivesPurchaseCount for these types,
// PowerupPurchaseCount for the rest.
bool IsLifeItem(ConsumableType type) {
    return type == ConsumableType::Lives || type == ConsumableType::LivesRefill ||
           type == ConsumableType::InfiniteLivesMinutes;
}

// The price text of a purchase (hundredths) in money, or nothing.
std::optional<double> PriceOf(const VoJsonDictionary& purchase) {
    // A number is used directly; otherwise the entry must be text that parses to its last
    // character. "499" gives 4.99, while "499 USD" stops at the space and gives nothing.
    if (purchase.ContainsNumber("price")) return purchase.GetDouble("price") / 100.0;
    const VoJsonDictionary::Text text = purchase.GetString("price", std::nullopt);
    if (!text) return std::nullopt;
    double price = 0.0;
    const char* end = text->data() + text->size();
    const std::from_chars_result parsed = std::from_chars(text->data(), end, price);
    // from_chars also accepts "inf" and "nan"; either would spoil the running IapPurchaseAmount
    // for good.
    if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(price)) return std::nullopt;
    return price / 100.0;
}

}  // namespace

// -- gold ------------------------------------------------------------------------

void KoPlayerData::SetGold(int amount) { Gold->SetValue(amount); }

// The gold is added and the purchase counted before the price is looked at, so a missing or
// unreadable price leaves only the money total unchanged. Analytics receives amount as passed,
// even where the balance saturates.
void KoPlayerData::AddGold(int amount, const std::string& location, int transactionId,
                           const VoJsonDictionary* levelData, const VoJsonDictionary* purchaseData) {
    AddTo(*Gold, amount);
    if (purchaseData != nullptr) {
        AddTo(*IapPurchaseCount, 1);
        if (!purchaseData->ContainsKey("price")) {
            VoDebug::LogError("Error - no price attached to purchase data");
        } else if (const std::optional<double> price = PriceOf(*purchaseData)) {
            IapPurchaseAmount->SetValue(static_cast<float>(IapPurchaseAmount->Value() + *price));
        } else {
            VoDebug::LogError("Error - the price attached to purchase data is not a number");
        }
    }
    KoAnalytics::Instance()->LogCurrencyAdded("coins", amount, location, transactionId, levelData, purchaseData);
}

// The balance falls and GoldSpent rises by the same amount. A refused removal changes neither and
// sends nothing to analytics.
void KoPlayerData::RemoveGold(int amount, ConsumableType consumableType, int consumableQuantity,
                              const std::string& location, int transactionId, const VoJsonDictionary* levelData) {
    if (amount < 0) {
        // A price below zero in the content would pay the player for buying.
        VoDebug::LogError("Gold removal of {0} for {1} refused: a price is never below zero", amount,
                          GetAnalyticsNameForPowerupType(consumableType));
        return;
    }
    AddTo(*Gold, -int64_t{amount});
    AddTo(*GoldSpent, amount);
    KoAnalytics::Instance()->LogCurrencyRemoved("coins", amount, location,
                                                GetAnalyticsNameForPowerupType(consumableType), consumableQuantity,
                                                transactionId, levelData);
}

// -- power-ups ---------------------------------------------------------------------

VoItemCounter* KoPlayerData::PowerupCounter(ConsumableType type) const {
    // Null tells the caller that the type is not held in a counter, as with Gold or LivesRefill;
    // AddPowerups and GetPowerupTotal then go on to their own cases. The method is const but hands
    // out a counter that can be changed.
    switch (type) {
        case ConsumableType::Hammer: return Hammers.get();
        case ConsumableType::Shifter: return Shifters.get();
        case ConsumableType::StartBurst: return StartBursts.get();
        case ConsumableType::StartSuperwild: return StartSuperwilds.get();
        case ConsumableType::StartRockets: return StartRockets.get();
        case ConsumableType::StartBomb: return StartBombs.get();
        case ConsumableType::DoubleLaser: return DoubleLasers.get();
        case ConsumableType::ContinueToken: return ContinueTokens.get();
        default: return nullptr;
    }
}

int KoPlayerData::GetPowerupTotal(ConsumableType type) const {
    if (const VoItemCounter* counter = PowerupCounter(type)) return counter->Value();
    // After the end time the difference would be negative, so a lapsed period falls through to 0.
    if (type == ConsumableType::InfiniteLivesMinutes && AreLivesUnlimited()) {
        // Nearest whole minute, a half to the even neighbour.
        const double minutes = std::nearbyint(GetTimeUntilUnlimitedLivesEnd().TotalMinutes());
        // Bounded before the cast, because converting a double outside the integer range is
        // undefined. In the default rounding mode 2.5 minutes reads 2 and 3.5 reads 4.
        return Saturate(static_cast<int64_t>(std::fmin(std::fmax(minutes, -2147483647.0), 2147483647.0)));
    }
    return 0;
}

// The type decides what amount means: a count for counters and Lives, minutes for
// InfiniteLivesMinutes, and for LivesRefill nothing but a figure in the analytics event. Gold has
// no branch here and has to go through AddGold, as ClaimDailyBonus does.
void KoPlayerData::AddPowerups(ConsumableType type, int amount, const std::string& location,
                               const std::string& levelKey, bool isFree, const VoJsonDictionary* levelData,
                               int continueTokenNumber) {
    if (VoItemCounter* counter = PowerupCounter(type)) {
        AddTo(*counter, amount);
    } else if (type == ConsumableType::Lives) {
        // Not capped at MaxLives: with 4 lives of 5, a grant of 3 gives 7, which CheckForNewLife
        // then treats as full.
        AddTo(*Lives, amount);
    } else if (type == ConsumableType::LivesRefill) {
        Lives->SetValue(MaxLives());
        // Refills and unlimited minutes take effect at once and are never stocked, so the grant is
        // counted as the use. Stocked items are counted in DecrementPowerups instead.
        CountUse(*PowerupsUsed, "lives_refills", 1);
    } else if (type == ConsumableType::InfiniteLivesMinutes) {
        // May come back into this method with LivesRefill when lives are below the maximum. One
        // grant then logs two events, the refill first.
        TriggerUnlimitedLives(amount);
        CountUse(*PowerupsUsed, "infinite_lives_minutes", amount);
    }
    // Counts purchases, not items: five hammers bought in one call raise PowerupPurchaseCount by
    // 1.
    if (!isFree) AddTo(IsLifeItem(type) ? *LivesPurchaseCount : *PowerupPurchaseCount, 1);

    std::string name = GetAnalyticsNameForPowerupType(type);
    // Token number 2 is logged as "continue2".
    if (type == ConsumableType::ContinueToken) name += std::to_string(continueTokenNumber);
    KoAnalytics::Instance()->LogPowerupAdded(name, amount, location, levelKey, isFree, levelData);
}

void KoPlayerData::DecrementPowerups(ConsumableType type, const std::string& location, const std::string& levelKey,
                                     const VoJsonDictionary* levelData, int continueTokenNumber) {
    // A type without a counter changes no stock here, yet its use is still counted and logged.
    if (VoItemCounter* counter = PowerupCounter(type)) AddTo(*counter, -1);
    CountUse(*PowerupsUsed, GetAnalyticsNameForPowerupUsageType(type), 1);

    std::string name = GetAnalyticsNameForPowerupType(type);
    if (type == ConsumableType::ContinueToken) name += std::to_string(continueTokenNumber);
    KoAnalytics::Instance()->LogPowerupRemoved(name, 1, location, levelKey, levelData);
}

std::string KoPlayerData::GetAnalyticsNameForPowerupType(ConsumableType type) {
    switch (type) {
        case ConsumableType::Hammer: return "hammer";
        case ConsumableType::Shifter: return "shifter";
        case ConsumableType::StartBurst: return "startburst";
        case ConsumableType::StartSuperwild: return "startsuperwild";
        case ConsumableType::StartRockets: return "startrockets";
        case ConsumableType::StartBomb: return "startbomb";
        case ConsumableType::DoubleLaser: return "doublelaser";
        case ConsumableType::ContinueToken: return "continue";
        case ConsumableType::Lives: return "lives";
        case ConsumableType::LivesRefill: return "lives_refill";
        case ConsumableType::InfiniteLivesMinutes: return "infinite_lives_minutes";
        default: return UnknownPowerupName;
    }
}

// PowerupsUsed is saved under these keys, so a renamed one would start a second count beside the
// old one in existing records. AddPowerups spells "lives_refills" and "infinite_lives_minutes" out
// itself; they must stay equal to the names here.
std::string KoPlayerData::GetAnalyticsNameForPowerupUsageType(ConsumableType type) {
    switch (type) {
        case ConsumableType::Hammer: return "hammers";
        case ConsumableType::Shifter: return "shifters";
        case ConsumableType::StartBurst: return "startbursts";
        case ConsumableType::StartSuperwild: return "startsuperwilds";
        case ConsumableType::StartRockets: return "startrockets";
        case ConsumableType::StartBomb: return "startbombs";
        case ConsumableType::DoubleLaser: return "doublelasers";
        case ConsumableType::ContinueToken: return "continues";
        case ConsumableType::Lives: return "lives";
        case ConsumableType::LivesRefill: return "lives_refills";
        case ConsumableType::InfiniteLivesMinutes: return "infinite_lives_minutes";
        default: return UnknownPowerupName;
    }
}

std::shared_ptr<VoJsonDictionary> KoPlayerData::GetPowerupsUsed() const {
    auto used = std::make_shared<VoJsonDictionary>(VoValidityChecks::Default);
    // Before the first use, each type but Gold and Lives is reported as "0". Once a single count
    // exists, only the stored keys are reported.
    if (PowerupsUsed->Count() == 0) {
        for (const VoEnumMember& member : VoEnumDescriptionOf<ConsumableType>().Members()) {
            const auto type = static_cast<ConsumableType>(member.Value);
            if (type == ConsumableType::Gold || type == ConsumableType::Lives) continue;
            used->SetString(GetAnalyticsNameForPowerupUsageType(type), "0");
        }
        return used;
    }
    for (const std::string& key : PowerupsUsed->Keys()) {
        if (PowerupsUsed->ContainsNumber(key)) {
            used->SetString(key, CountText(PowerupsUsed->GetDouble(key)));
        } else if (const VoValue* entry = PowerupsUsed->FindChild(key)) {
            // An entry that is not a number is passed on as its own text instead of being dropped.
            used->SetString(key, entry->ToString());
        }
    }
    return used;
}

std::shared_ptr<VoJsonDictionary> KoPlayerData::GetPowerupTotals() const {
    const std::shared_ptr<const KoGameConfig> config = Config();
    // Types without an unlock level give 0, so a completed count of 0 or more never locks them.
    auto unlockLevel = [&config](ConsumableType type) -> int {
        switch (type) {
            case ConsumableType::Hammer: return config->HammerUnlockLevel->Value();
            case ConsumableType::Shifter: return config->ShifterUnlockLevel->Value();
            case ConsumableType::StartBurst: return config->StartBurstUnlockLevel->Value();
            case ConsumableType::StartSuperwild: return config->StartSuperwildUnlockLevel->Value();
            case ConsumableType::StartRockets: return config->StartRocketsUnlockLevel->Value();
            case ConsumableType::StartBomb: return config->StartBombUnlockLevel->Value();
            case ConsumableType::DoubleLaser: return config->DoubleLaserUnlockLevel->Value();
            default: return 0;
        }
    };
    auto totals = std::make_shared<VoJsonDictionary>(VoValidityChecks::Default);
    for (const VoEnumMember& member : VoEnumDescriptionOf<ConsumableType>().Members()) {
        const auto type = static_cast<ConsumableType>(member.Value);
        // GetPowerupTotal has no figure for these three and would report a misleading 0.
        if (type == ConsumableType::Gold || type == ConsumableType::Lives || type == ConsumableType::LivesRefill) {
            continue;
        }
        // Compared with completed levels, not the current one: an unlock level of 10 is locked at
        // 9 completed and open at 10. A locked type reports "0" although the record may already
        // hold some, such as the 3 hammers it starts with.
        const bool locked = PuzzlesCompleted->Value() < unlockLevel(type);
        totals->SetString(GetAnalyticsNameForPowerupUsageType(type),
                          locked ? std::string("0") : std::to_string(GetPowerupTotal(type)));
    }
    return totals;
}

// -- boosts and tools -------------------------------------------------------------------

void KoPlayerData::RefreshBoosts() {
    for (VoItemCounter* boost :
         {StartBursts.get(), StartSuperwilds.get(), DoubleLasers.get(), StartRockets.get(), StartBombs.get()}) {
        // Back to the declared default, 4 of each boost, whether the player held more or fewer.
        // The record is told of each reset through OnChildSourceChanged; keep the two calls
        // together, as RefreshTricks and ClaimDailyBonus do.
        boost->SetToDefault(VoValueSource::UnsavedChanges);
        OnChildSourceChanged(boost, VoValueSource::UnsavedChanges, true);
    }
}

void KoPlayerData::ClearAllBoosts() {
    for (VoItemCounter* boost :
         {StartBursts.get(), StartSuperwilds.get(), DoubleLasers.get(), StartRockets.get(), StartBombs.get()}) {
        // An explicit 0, because a reset to the default would bring back 4.
        boost->SetValue(0);
    }
}

void KoPlayerData::RefreshTricks() {
    for (VoItemCounter* tool : {Hammers.get(), Shifters.get()}) {
        tool->SetToDefault(VoValueSource::UnsavedChanges);
        OnChildSourceChanged(tool, VoValueSource::UnsavedChanges, true);
    }
}

void KoPlayerData::ClearAllTricks() {
    Hammers->SetValue(0);
    Shifters->SetValue(0);
}

// Changes only the run-time set: no counter is drawn on here. Enabling twice or disabling a boost
// that is not enabled has no effect.
void KoPlayerData::EnableBoost(ConsumableType type, bool enabled) {
    if (enabled) {
        _enabledBoosts.insert(type);
    } else {
        _enabledBoosts.erase(type);
    }
}

// -- lives ----------------------------------------------------------------------------------

int KoPlayerData::MaxLives() const { return Config()->MaxLives->Value(); }

TimeSpan KoPlayerData::GetTimeSpanPerLife() const {
    // Read from the config at each call, while a TimeOfNextLife already stored keeps its old
    // value. Zero or negative minutes make CheckForNewLife fill all missing lives once the stored
    // time is reached.
    return TimeSpan::FromTicks(int64_t{Config()->MinutesToNextLife->Value()} * TimeSpan::TicksPerMinute);
}

int KoPlayerData::GetLives() {
    CheckForNewLife();
    return Lives->Value();
}

bool KoPlayerData::CheckForNewLife() {
    const int maxLives = MaxLives();
    const int lives = Lives->Value();
    if (lives >= maxLives) return false;
    const DateTime now = KoPlayerDataServices::UtcNow();
    const DateTime next = TimeOfNextLife->Value();
    // True says that lives were below the maximum on entry, not that one was granted.
    if (now < next) return true;

    // Whole periods from the stored time: lives earned while the game was
    // closed all come at once, and the rest of a started period carries over.
    // Counted, not looped: content may give a huge maximum or no period.
    const int64_t missing = int64_t{maxLives} - lives;
    const int64_t period = GetTimeSpanPerLife().Ticks();
    // Starting from all missing lives covers a period of zero or less, for which the division
    // below is skipped.
    int64_t earned = missing;
    if (period > 0) {
        // The 1 is the life due at the stored time itself. With that time at 12:00, a 30-minute
        // period and at least 4 lives missing, 13:10 gives 70 / 30 + 1 = 3 lives, and the timer
        // moves on 90 minutes to 13:30.
        const int64_t periodsPassed = (now.Ticks() - next.Ticks()) / period + 1;
        if (periodsPassed < missing) earned = periodsPassed;
    }
    Lives->SetValue(Saturate(lives + earned));
    // Once lives are full the stored time is left behind; DecrementLives restarts it on leaving
    // the maximum.
    if (earned < missing) TimeOfNextLife->SetValue(AddClamped(next, static_cast<__int128>(earned) * period));
    return true;
}

bool KoPlayerData::HasFullLives() const { return Lives->Value() >= MaxLives(); }

// Not const, because GetLives may grant lives the timer has earned.
int KoPlayerData::GetLivesForAnalytics() { return AreLivesUnlimited() ? UnlimitedLivesForAnalytics : GetLives(); }

void KoPlayerData::SetLives(int numLives) {
    const int maxLives = MaxLives();
    const int lives = numLives < 0 ? maxLives : numLives;
    Lives->SetValue(lives);
    // Any count below the maximum starts a whole new period, even if one was already running.
    if (lives < maxLives) ResetLivesTimer();
}

void KoPlayerData::DecrementLives() {
    const int lives = Lives->Value();
    if (lives <= 0) return;
    // Only the step down from the exact maximum starts the timer. Below it a period is already
    // running, and restarting it at each loss would keep pushing the next life away. From above
    // the maximum, the player still has full lives after the loss.
    if (lives == MaxLives()) ResetLivesTimer();
    Lives->SetValue(lives - 1);
}

// The refill timer is left as it is, and the result is not capped at MaxLives.
void KoPlayerData::RefundLife() { AddTo(*Lives, 1); }

void KoPlayerData::ResetLivesTimer() {
    TimeOfNextLife->SetValue(AddClamped(KoPlayerDataServices::UtcNow(), GetTimeSpanPerLife().Ticks()));
}

// Negative when the stored time has passed and CheckForNewLife has not yet moved it on.
TimeSpan KoPlayerData::GetTimeUntilNextLife() const { return TimeOfNextLife->Value() - KoPlayerDataServices::UtcNow(); }

DateTime KoPlayerData::GetDateTimeUntilLivesFullUtc() const {
    const DateTime now = KoPlayerDataServices::UtcNow();
    const int64_t missing = int64_t{MaxLives()} - Lives->Value();
    if (missing < 1) return now;
    // The first missing life arrives at the stored time, so only the others need a whole period.
    // With 3 missing, 10 minutes left and a 30-minute period, lives are full in 10 + 2 * 30 = 70
    // minutes. An overdue timer shortens the total, and the date may then lie before now.
    const __int128 rest = static_cast<__int128>(GetTimeSpanPerLife().Ticks()) * (missing - 1);
    return AddClamped(now, static_cast<__int128>(GetTimeUntilNextLife().Ticks()) + rest);
}

// -- unlimited lives ----------------------------------------------------------------------------

bool KoPlayerData::AreLivesUnlimited() const {
    // The end time itself still counts as unlimited. The field's default is the smallest date, so
    // a new record starts without unlimited lives.
    return KoPlayerDataServices::UtcNow() <= TimeOfUnlimitedLivesEnd->Value();
}

TimeSpan KoPlayerData::GetTimeUntilUnlimitedLivesEnd() const {
    return TimeOfUnlimitedLivesEnd->Value() - KoPlayerDataServices::UtcNow();
}

void KoPlayerData::TriggerUnlimitedLives(int numMinutes) {
    TriggerUnlimitedLives(TimeSpan::FromTicks(int64_t{numMinutes} * TimeSpan::TicksPerMinute));
}

void KoPlayerData::TriggerUnlimitedLives(TimeSpan timeSpan) {
    // A running period is extended from its end, without a refill: two hours granted with one hour
    // left give three.
    if (AreLivesUnlimited()) {
        TimeOfUnlimitedLivesEnd->SetValue(AddClamped(TimeOfUnlimitedLivesEnd->Value(), timeSpan.Ticks()));
        return;
    }
    if (Lives->Value() < MaxLives()) {
        // Marked as free, so no purchase is counted, but the refill is still counted as used and
        // logged. The location is "map" wherever the unlimited lives came from.
        AddPowerups(ConsumableType::LivesRefill, 1, "map", std::string(), true, nullptr, 0);
    }
    // Counted from now, since the old end already lies in the past.
    TimeOfUnlimitedLivesEnd->SetValue(AddClamped(KoPlayerDataServices::UtcNow(), timeSpan.Ticks()));
}

void KoPlayerData::SetTimeOfUnlimitedLivesEnd(DateTime newTime) { TimeOfUnlimitedLivesEnd->SetValue(newTime); }

// -- level limits ---------------------------------------------------------------------------------

int KoPlayerData::GetNumLevelsRemaining() const {
    // A player past the config's last level gets 0, not a negative count: a maximum of 100 with
    // 103 completed gives 0.
    const int64_t remaining = int64_t{Config()->MainPathMaxLevel->Value()} - PuzzlesCompleted->Value();
    return remaining < 0 ? 0 : Saturate(remaining);
}

// -- daily bonus ------------------------------------------------------------------------------------

bool KoPlayerData::IsDailyBonusAvailable() const {
    // A bonus the server has reported stays hidden until enough levels are completed.
    // ClaimDailyBonus does not repeat this test.
    if (PuzzlesCompleted->Value() < DailyBonusMinimumLevel) return false;
    return DailyBonusAvailableFromServer->Value();
}

int KoPlayerData::GetCurrentBonusDay() const {
    const VoJsonList& days = *UnclaimedBonusDaysFromServer;
    const int count = days.Count();
    // An empty list, or a last entry that is not a number, also reads as day 0. Since 0 is a real
    // bonus day, it does not show that a bonus is waiting; IsDailyBonusAvailable tells that.
    return count > 0 && days.ContainsNumber(count - 1) ? days.GetInt(count - 1) : 0;
}

void KoPlayerData::AddUnclaimedBonusDay(int bonusDay) {
    VoJsonList& days = *UnclaimedBonusDaysFromServer;
    for (int i = 0; i < days.Count(); ++i) {
        if (days.ContainsNumber(i) && days.GetInt(i) == bonusDay) return;
    }
    // Added at the end, which makes it the day GetCurrentBonusDay reports.
    days.AddInt(bonusDay);
}

// Each listed day is an index from 0 into DailyBonusRewards. An entry that cannot be granted is
// passed over without stopping the others, and the whole list is cleared afterwards, passed-over
// days included.
void KoPlayerData::ClaimDailyBonus() {
    const std::shared_ptr<const KoGameConfig> config = Config();
    const VoList<VoList<KoConsumable>>& rewards = *config->DailyBonusRewards;
    const VoJsonList& days = *UnclaimedBonusDaysFromServer;
    // Two logins of one day both report it: the day is granted once.
    std::set<int> granted;
    for (int i = 0; i < days.Count(); ++i) {
        if (!days.ContainsNumber(i)) continue;
        const int day = days.GetInt(i);
        // The insert stands last, so only days within the table are remembered; it reports false
        // for a repeat. With seven reward days, a list of 2, 2, 9 grants day 2 once and nothing
        // else.
        if (day < 0 || day >= rewards.Count() || !granted.insert(day).second) continue;
        const VoList<KoConsumable>* dayRewards = rewards.Item(day);
        if (dayRewards == nullptr) continue;
        for (int r = 0; r < dayRewards->Count(); ++r) {
            const KoConsumable* reward = dayRewards->Item(r);
            if (reward == nullptr || !reward->IsKnownType()) continue;
            if (reward->Quantity() < 0) {
                // A negative grant would take from the player.
                VoDebug::LogError("Daily bonus day {0} reward skipped: {1}", day, reward->GetSummaryString());
                continue;
            }
            if (reward->Type() == ConsumableType::Gold) {
                // With no purchase data, AddGold leaves the purchase count and money total alone;
                // the free flag below does the same for other rewards.
                AddGold(reward->Quantity(), "daily_bonus", 0, nullptr, nullptr);
            } else {
                AddPowerups(reward->Type(), reward->Quantity(), "daily_bonus", std::string(), true, nullptr, 0);
            }
        }
    }
    // Must run before the list is reset: GetCurrentBonusDay reads its last entry and would give 0
    // for an empty list.
    KoPlayerDataServices::ScheduleDailyBonusReminder(GetCurrentBonusDay());
    DailyBonusAvailableFromServer->SetToDefault(VoValueSource::UnsavedChanges);
    UnclaimedBonusDaysFromServer->SetToDefault(VoValueSource::UnsavedChanges);
    OnChildSourceChanged(DailyBonusAvailableFromServer.get(), VoValueSource::UnsavedChanges, true);
    OnChildSourceChanged(UnclaimedBonusDaysFromServer.get(), VoValueSource::UnsavedChanges, true);
}
