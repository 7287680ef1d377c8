// The scripted side of a level and its reporting: queued patterns applied
// one at a time, highlight slides, UI enable actions, the player's UI
// actions, and the level data that every level analytics event carries.

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>
#include <vector>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/containers/VoJsonList.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoStringExtensions.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigHilightSlide.h"
#include "game/config/KoConsumable.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/board/KoPattern.h"
#include "game/puzzle/level/KoEventPayloadEnableUI.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoBoardResults.h"
#include "game/puzzle/results/KoMoveResultsApplyPattern.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Tag = KoGemPiece::Tag;
using Reason = KoMoveResultsStateEntry::Reason;
using UIType = KoEventPayloadEnableUI::UIType;

// Applies a level's scripted patterns and UI changes to the running game, and gathers the fields
// that describe the level for analytics. DequeueOnePattern and ApplyDimmerSlides both lay patterns
// through KoBoardResults::ApplyPattern, drawing on the logic's _randomState, and return the
// results as a tree. The queued patterns and OnUIAction also pass their results to the level
// definition's ProcessMoveResults; dimmer slides leave that out. GetLevelAnalyticsData changes
// none of this: it reads the counters kept during play and writes a field only if its tag bit is
// on.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Shared by the match average, the median and the relief multiplier, so these keep one number
// format.
std::string N2(double value) { return VoStringExtensions::FormatSafe("{0:N2}", value); }

// Every bit of the tag must be on, not just one of them: mask 0b0101 with tag 0b0110 leaves
// 0b0100, which differs from the tag and gives false.
bool Has(uint64_t mask, uint64_t tag) { return (mask & tag) == tag; }

// Without a shared config, whether Instance() returns null or throws, the version is read from a
// default-built config instead. Only the exception is logged. A version with no value becomes an
// empty string.
std::string BundleVersion() {
    try {
        if (const std::shared_ptr<VoAppConfig> config = VoAppConfig::Instance())
            return config->BundleVersion->Value().value_or(std::string());
    } catch (const std::exception& error) {
        VoDebug::LogError("No app config for the level analytics ({0}).", error.what());
    }
    return VoAppConfig().BundleVersion->Value().value_or(std::string());
}

}  // namespace

// ---- queued patterns ------------------------------------------------------------

KoMoveResults* KoGameLogic::DequeueOnePattern(std::vector<QueuedPattern>& patterns, bool boardPattern) {
    // The queue is recognised by its address, not its content, so callers must pass the member
    // list itself. A copy of it would lose the JustMade tagging below.
    const bool beforePieceDrop = &patterns == &QueuedPatterns_BeforePieceDrop;
    // The index advances only past entries left in the queue. Erasing moves the next entry into
    // the same slot: with A for the other board, then B and C for this one, A moves i to 1, B is
    // erased from 1, and C is then examined at 1.
    for (std::size_t i = 0; i < patterns.size();) {
        // With boardPattern true only entries for _board pass. With false everything else passes,
        // including entries for a board that is neither _board nor _reels; the later target check
        // drops those.
        if ((patterns[i].TargetBoard == _board) != boardPattern) {
            ++i;
            continue;
        }
        // Taken off first: the level's events may queue more while this one
        // is processed.
        const QueuedPattern entry = patterns[i];
        patterns.erase(patterns.begin() + static_cast<std::ptrdiff_t>(i));

        const KoPattern* pattern = _levelDefinition->GetNamedPattern(entry.PatternName);
        // The entry has already left the queue, so an unknown name is reported once and not
        // retried; the search goes on with the next entry.
        if (!VoAssert::AssertIsNotNull(pattern, "Queued pattern {0} is in the level.", entry.PatternName)) {
            VoDebug::LogError("Level {0} has no pattern named \"{1}\"; it is skipped.", LevelNameForLog(),
                              entry.PatternName);
            continue;
        }
        // Must come before the dereference of TargetBoard below. With both boards set, it also
        // turns away a null target.
        if (entry.TargetBoard != _board && entry.TargetBoard != _reels) {
            VoDebug::LogError("Queued pattern {0} names a board of another game; it is skipped.", entry.PatternName);
            continue;
        }
        KoMoveResultsApplyPattern* applied =
            KoBoardResults::ApplyPattern(*pattern, *entry.TargetBoard, entry.Offset, entry.BoardSlideDistance,
                                         entry.AnimationTime, entry.EaseIn, entry.EaseOut, _randomState);
        // A pattern that yields no result does not end the search, so one call can use up several
        // entries but applies at most one successfully.
        if (applied == nullptr) continue;
        // Only direct children of the result are looked at, and those of another result type are
        // passed over. ClearJustMadeAtGemLayer later takes the tag off layer 0, after a post-move
        // pass that ran a stage.
        if (beforePieceDrop) {
            for (int c = 0; c < applied->GetNumberOfResultingActions(); ++c) {
                if (auto* created = applied->ResultingAction(c)->As<KoMoveResultsGemPieceCreated>())
                    created->CreatedPiece()->AddTag(Tag::JustMade);
            }
        }
        // The pattern may have changed a board, so the cached matches are dropped before the hint
        // target is updated.
        InvalidatePotentialMatchCache();
        UpdateHintTarget();
        // Added before ProcessMoveResults so that the level definition finds the counting entry in
        // the tree it is given.
        applied->AddResultingAction(KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::CountingMechanics));
        _levelDefinition->ProcessMoveResults(applied, *this);
        return applied;
    }
    // Null means no entry of the requested kind could be applied. Entries for the other kind are
    // still queued.
    return nullptr;
}

// Builds each slide's two patterns the first time the slide is seen and takes them from
// _dimmerPatterns afterwards. Null comes back only for an empty slide list.
KoMoveResults* KoGameLogic::ApplyDimmerSlides(const SharedRecords<KoConfigHilightSlide>& slides) {
    if (slides.empty()) return nullptr;
    KoMoveResultsStateEntry* entry = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::ChangeDimmerSettings);
    const KoGemFactory& gems = KoDefinitionTableGems::Factory(_settings.SuperwildsAffectAdjacent);
    for (const std::shared_ptr<const KoConfigHilightSlide>& slide : slides) {
        if (!VoAssert::AssertIsNotNull(slide.get(), "A highlight slide is set.")) continue;
        // The key is the slide's address, so two slides with equal content still get patterns of
        // their own.
        auto found = _dimmerPatterns.find(slide.get());
        if (found == _dimmerPatterns.end()) {
            // Both patterns start as null and stay so where the slide has no config for that
            // board.
            DimmerPatterns made{slide, nullptr, nullptr};
            if (const KoConfigPattern* board = slide->BoardPattern.get())
                made.BoardPattern = KoPattern::MakeFromConfig("Anonymous Dimmer Board Pattern", *board, gems);
            if (const KoConfigPattern* reel = slide->ReelPattern.get())
                made.ReelPattern = KoPattern::MakeFromConfig("Anonymous Dimmer Reel Pattern", *reel, gems);
            found = _dimmerPatterns.emplace(slide.get(), std::move(made)).first;
        }
        const DimmerPatterns& patterns = found->second;
        // The outcome of these two checks is not used: a missing pattern is reported, and the loop
        // below skips it, so a slide with just one pattern still applies that one.
        VoAssert::AssertIsNotNull(patterns.BoardPattern.get(), "The slide's board pattern could be built.");
        VoAssert::AssertIsNotNull(patterns.ReelPattern.get(), "The slide's reel pattern could be built.");
        const std::pair<const KoPattern*, KoBoard*> targets[] = {{patterns.BoardPattern.get(), _board},
                                                                 {patterns.ReelPattern.get(), _reels}};
        for (const auto& [pattern, board] : targets) {
            if (pattern == nullptr) continue;
            // Zero offset, zero slide distance, zero time and no easing: the pattern is laid
            // unshifted and without animation. A null result adds nothing to the entry.
            if (KoMoveResults* applied = KoBoardResults::ApplyPattern(
                    *pattern, *board, VoPointInt2d::Zero, VoPointInt2d::Zero, 0.0f, false, false, _randomState))
                entry->AddResultingAction(applied);
        }
    }
    // Returned even if no pattern added a result, so a non-null entry tells the caller that slides
    // were given, not that a board changed.
    return entry;
}

// ---- UI -------------------------------------------------------------------------

void KoGameLogic::ApplyUIChanges(const std::vector<KoUIEnableAction>& actions) {
    // Actions run in list order and later ones overwrite earlier ones. Disabling AllBoardSquares
    // and then enabling the square (2, 3) leaves just that square enabled; the reverse order
    // disables it too.
    for (const KoUIEnableAction& action : actions) {
        switch (action.Element) {
            case UIType::SpinButton: SpinButtonState = action.NewState; break;
            case UIType::HammerTrick: HammerButtonState = action.NewState; break;
            case UIType::ShifterTrick: ShifterButtonState = action.NewState; break;
            case UIType::QuitButton: QuitButtonState = action.NewState; break;
            case UIType::MenuButton: MenuButtonState = action.NewState; break;
            case UIType::AllBoardSquares:
                for (std::vector<UIElementState>& column : BoardButtonStates)
                    std::fill(column.begin(), column.end(), action.NewState);
                break;
            case UIType::SpecificBoardSquares:
                // This leaves the switch, not the loop: an action without squares changes nothing
                // and the next action still runs.
                if (action.BoardSquares == nullptr) break;
                for (const VoPointInt2d& square : *action.BoardSquares) {
                    // Squares come from level content.
                    if (square.X < 0 || square.Y < 0 ||
                        static_cast<std::size_t>(square.X) >= BoardButtonStates.size() ||
                        static_cast<std::size_t>(square.Y) >=
                            BoardButtonStates[static_cast<std::size_t>(square.X)].size()) {
                        // Negative values are tested before the casts, which would turn -1 into a
                        // huge index, and X before Y, since the row limit is read from column X.
                        // Only the offending square is dropped; the others in the action still
                        // apply.
                        VoDebug::LogError("Level {0}: a UI change names the square {1} outside the board.",
                                          LevelNameForLog(), square.ToString());
                        continue;
                    }
                    BoardButtonStates[static_cast<std::size_t>(square.X)][static_cast<std::size_t>(square.Y)] =
                        action.NewState;
                }
                break;
        }
    }
}

// Wraps the player's action in a pooled result so that the level definition can respond to it like
// any move result. The caller receives the entry after that processing, with whatever it added.
KoMoveResults* KoGameLogic::OnUIAction(KoMoveResultsUIAction::Reason actionType, VoPointInt2d square) {
    KoMoveResults* action = KoMoveResultsUIAction::GetFromPool(0.0f, actionType, square);
    _levelDefinition->ProcessMoveResults(action, *this);
    return action;
}

// ---- level analytics ------------------------------------------------------------

std::shared_ptr<VoJsonDictionary> KoGameLogic::GetLevelAnalyticsData() const {
    auto data = std::make_shared<VoJsonDictionary>();
    const uint64_t tags = KoAnalytics::GetLevelAnalyticsTags();
    // There may be no current spot. The level number is then 0, the key is empty and the type is
    // the lowered text of NoSpot.
    const KoProgressSpot* spot = _currentSpot.get();
    const int levelNumber = spot != nullptr ? spot->LevelNumber() : 0;
    // Clamped before the cast, so an oversized count cannot turn negative.
    const int matches = static_cast<int>(std::min<std::size_t>(_matchSizes.size(), 0x7fffffff));

    // Numbers formatted here go out as text, so level 12 becomes "12"; no_wilds is the one field
    // set as a boolean.
    if (Has(tags, KoAnalytics::LevelNum)) data->SetString("level_num", std::to_string(levelNumber));
    if (Has(tags, KoAnalytics::LevelKey))
        data->SetString("level_key", spot != nullptr ? Lower(spot->GetConfigFileName()) : std::string());
    if (Has(tags, KoAnalytics::LevelType))
        data->SetString("level_type",
                        Lower(VoEnumToText(spot != nullptr ? spot->Mode() : KoProgressSpot::GameMode::NoSpot)));
    if (Has(tags, KoAnalytics::LevelMechanics)) {
        // Used when no mechanics are set, so the field is present whenever its tag is on.
        const VoJsonList empty;
        data->SetList("level_mechanics", _levelMechanics != nullptr ? _levelMechanics.get() : &empty);
    }
    if (Has(tags, KoAnalytics::LevelGoal)) data->SetDictionary("goal", _goalData.get());
    if (Has(tags, KoAnalytics::GoalProgress)) data->SetDictionary("goal_progress", _goalProgressData.get());
    if (Has(tags, KoAnalytics::SpinsRemaining)) data->SetString("moves_remaining", std::to_string(_movesRemaining));
    if (Has(tags, KoAnalytics::SpinsMade)) data->SetString("spins_made", std::to_string(_spinsMade));
    if (Has(tags, KoAnalytics::WildsSpun)) data->SetString("wilds_spun", std::to_string(_wildsSpun));
    if (Has(tags, KoAnalytics::ReelClears)) data->SetString("reel_cleared", std::to_string(_numReelClears));
    if (Has(tags, KoAnalytics::MatchStats)) {
        VoJsonDictionary stats;
        // With no matches there is no front, back or middle element to read and the average would
        // divide by zero, so zeros are written directly.
        if (_matchSizes.empty()) {
            stats.SetString("min", "0");
            stats.SetString("max", "0");
            stats.SetString("average", N2(0.0));
            stats.SetString("median", N2(0.0));
        } else {
            // Sorted apart: the logic's own list keeps the order of play.
            std::vector<int> sorted = _matchSizes;
            std::sort(sorted.begin(), sorted.end());
            // Summed as a double, which keeps the fraction in the average: sizes 5, 3, 4, 3 give
            // 15 / 4 = 3.75.
            double sum = 0.0;
            for (int size : sorted) sum += size;
            const std::size_t count = sorted.size();
            // An odd count takes the middle element, an even one the mean of the two around the
            // middle. Sizes 5, 3, 4, 3 sort to 3, 3, 4, 5 and give (3 + 4) / 2 = 3.5.
            const double median = count % 2 == 1
                                      ? static_cast<double>(sorted[count / 2])
                                      : (static_cast<double>(sorted[count / 2 - 1]) + sorted[count / 2]) / 2.0;
            stats.SetString("min", std::to_string(sorted.front()));
            stats.SetString("max", std::to_string(sorted.back()));
            stats.SetString("average", N2(sum / static_cast<double>(count)));
            stats.SetString("median", N2(median));
        }
        data->SetDictionary("match_stats", &stats);
    }
    // A stored count of 0 means no continue has been marked, so all matches so far count as before
    // it. With 12 matches, a stored 0 gives "12" before and "0" after; a stored 8 gives "8" and
    // "4".
    if (Has(tags, KoAnalytics::MatchesBeforeContinue))
        data->SetString("total_moves_made_before_continue",
                        std::to_string(_numMatchesBeforeContinue != 0 ? _numMatchesBeforeContinue : matches));
    if (Has(tags, KoAnalytics::MatchesAfterContinue))
        data->SetString("total_moves_made_after_continue",
                        _numMatchesBeforeContinue < 1
                            ? std::string("0")
                            : std::to_string(static_cast<long long>(matches) - _numMatchesBeforeContinue));
    if (Has(tags, KoAnalytics::BurstsUsed)) {
        VoJsonDictionary bursts;
        bursts.SetString("horizontal", std::to_string(_hBurstsUsed));
        bursts.SetString("vertical", std::to_string(_vBurstsUsed));
        bursts.SetString("area", std::to_string(_aBurstsUsed));
        bursts.SetString("super", std::to_string(_superWildsUsed));
        bursts.SetString("combo", std::to_string(_comboBurstsUsed));
        data->SetDictionary("bursts_used", &bursts);
    }
    if (Has(tags, KoAnalytics::ReliefLevel))
        data->SetString("relief_level", DynamicUserReliefOn
                                            ? N2(static_cast<double>(_settings.UserRelief_WildMultiplier))
                                            : std::string("1.0f"));
    if (Has(tags, KoAnalytics::NoWilds)) {
        // Static, so the filter is built on the first call that needs it and reused by later ones.
        static const KoGemFilter wild(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::Wild));
        // Stays true until a reel mix offers a wild with a weight above zero. A wild weighted 0
        // does not count, names without a mix are skipped, and a level without reel mixes reports
        // true.
        bool noWilds = true;
        if (const KoLevelDefinition::MixNames& names = _levelDefinition->ReelMixes()) {
            for (const std::string& name : *names) {
                const KoGemMix* mix = _levelDefinition->GetNamedMix(name);
                if (mix == nullptr) continue;
                // Testing noWilds here ends the scan at the first wild found; the remaining mixes
                // then make no pass at all.
                for (int i = 0; i < mix->GetElementCount() && noWilds; ++i) {
                    if (mix->GetFractionalWeight(i) > 0.0f && wild.Matches(mix->GetGemForElement(i))) noWilds = false;
                }
            }
        }
        data->SetBool("no_wilds", noWilds);
    }
    if (Has(tags, KoAnalytics::PowerupsUsedAtLevel)) {
        VoJsonDictionary used;
        used.SetString("shifters", std::to_string(_shiftersUsed));
        used.SetString("hammers", std::to_string(_hammersUsed));
        used.SetString("continues", std::to_string(_continuesUsed));
        data->SetDictionary("power_ups_used", &used);
    }
    if (Has(tags, KoAnalytics::Boosts)) {
        // The player's choices belong to the real attempt only.
        const KoPlayerData* player = ReallyPlaying && !_disableAnalytics ? KoPlayerManager::Data() : nullptr;
        VoJsonDictionary boosts;
        for (const Settings::BoostRule& rule : _settings.Boosts) {
            // A rule that is not legal gets no entry, which differs from an entry of three "0"
            // flags.
            if (!rule.Legal) continue;
            const auto type = static_cast<ConsumableType>(rule.Type);
            auto flags = std::make_shared<VoJsonList>();
            // Position gives each flag its meaning: unlocked, tapped, enabled. The first depends
            // on the level number alone; the other two need a player. At level 20 with an unlock
            // level of 15 and no player, the list is "1", "0", "0".
            flags->AddString(levelNumber >= rule.UnlockLevel ? "1" : "0");
            flags->AddString(player != nullptr && player->IsBoostTapped(type) ? "1" : "0");
            flags->AddString(player != nullptr && player->IsBoostEnabled(type) ? "1" : "0");
            boosts.SetList(rule.Key, flags.get());
        }
        data->SetDictionary("boosts", &boosts);
    }
    // The logic's own tuning version wins; BundleVersion is called only when that is empty.
    if (Has(tags, KoAnalytics::TuningVersion))
        data->SetString("tuning_version", !_tuningVersion.empty() ? _tuningVersion : BundleVersion());
    if (Has(tags, KoAnalytics::TargetWinRate)) data->SetString("target_win_rate", std::to_string(_targetWinRate));
    if (Has(tags, KoAnalytics::LoadingTime))
        data->SetString("loading_time", KoAnalytics::Instance()->GetPuzzleLoadTime());
    return data;
}
