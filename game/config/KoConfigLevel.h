#pragma once
// One puzzle level, a config file of its own under "Config/Puzzles/": its
// spins and moves, named gem mixes, patterns and scripted events, the mixes
// that fill reels and board, a boost to recommend and its analytics values.
// The validator enforces the design rules that make a level playable.

#include <optional>
#include <string>
#include <vector>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoEnum.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoValidator.h"
#include "game/config/KoConfigEvent.h"
#include "game/config/KoConfigGemMix.h"
#include "game/config/KoConfigPattern.h"
#include "game/config/KoConsumable.h"
#include "game/config/KoMixNameValue.h"

class KoConfigLevel : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "Level";
    static constexpr const char* DefaultFolder = "Config";
    // Where the shipped level files lie.
    static constexpr const char* LevelFolder = "Config/Puzzles/";
    static constexpr int MinMoves = 20;
    static constexpr int MaxMoves = 70;
    // InitialMoves: the game derives the moves from the reels and spins.
    static constexpr int MovesNotSet = -1;

    VO_FIELD(VoReadOnlyString, LevelName, VoValidityChecks::NotEmpty);
    VO_FIELD(VoReadOnlyBool, IsHard, false, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, InitialSpins, 5, SpinRange());
    VO_FIELD(VoReadonlyInt, InitialMoves, MovesNotSet, VoValidityChecks::Optional);
    VO_FIELD(VoEditableDictionary<KoConfigGemMix>, GemMixTable, VoValidityChecks::NotEmpty);
    VO_FIELD(VoEditableDictionary<KoConfigPattern>, PatternTable, VoValidityChecks::Optional);
    VO_FIELD(VoEditableDictionary<KoConfigEvent>, EventTable, VoValidityChecks::NotEmpty);
    VO_FIELD(VoList<KoPieceMixName>, ReelMixNames, VoValidityChecks::NotEmpty);
    VO_FIELD(VoList<KoPieceMixName>, BoardMixNames, VoValidityChecks::NotEmpty);
    // Undefined reads as Gold, which recommends nothing of its own. Built
    // without an enum kind: any number passes, and only a start boost's
    // number recommends that boost.
    VO_FIELD(VoEnum<ConsumableType>, BoostOverrideSetting, VoValidityChecks::Optional);
    VO_FIELD(VoString, TuningVersion, "", VoValidityChecks::Optional);
    VO_FIELD(VoInt, TargetWinRate, 0, WinRateRange());

    KoConfigLevel() : KoConfigLevel(DefaultKey, DefaultFolder) {}
    KoConfigLevel(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}

    // Event payloads of a kind this game does not know (a newer download)
    // are dropped with an error line, so the level still loads and plays
    // without them. Conditions of such a kind stay: validation reports them
    // and the rules never meet them.
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;

    // One line per event condition of a kind this game does not know; such
    // a condition also fails the validation of its list.
    std::vector<std::string> UnknownConditionKinds() const;

    // The level rules; the first failure is the answer.
    std::optional<std::string> DoCustomValidation() const override;

    // Hard only while the game config turns hard-level settings on.
    bool IsHardLevel(bool useHardLevelSettings) const { return useHardLevelSettings && IsHard->Value(); }

    static void SimulateLevel(const KoConfigLevel&) {}

private:
    static std::shared_ptr<const VoValidator> SpinRange();
    static std::shared_ptr<const VoValidator> WinRateRange();
    void DropUnknownEntries();
};
