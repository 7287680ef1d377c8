/*
 * Builds a document tree from a level count alone and writes it out as text, so equal counts give
 * equal input from run to run. The string keys in the generator are spelled exactly like the
 * record fields, so a field renamed or added here needs the same change in both places.
 */
#pragma once
// Record classes and generated JSON shared by the record benchmarks: a world
// of levels with scalars, a nested record and lists of text and records.

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoString.h"

#include <string>

namespace bench {

class BenchReward : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Gold, 0, VoValidityChecks::Positive);
    VO_FIELD(VoString, ItemId);
};

class BenchGoal : public VoDictionary<> {
public:
    VO_FIELD(VoString, Piece);
    VO_FIELD(VoInt, Count, 1, VoValidityChecks::Positive);
};

class BenchLevel : public VoDictionary<> {
public:
    VO_FIELD(VoInt, Id);
    VO_FIELD(VoString, Name);
    VO_FIELD(VoFloat, Difficulty, 1.0f);
    VO_FIELD(VoBool, Hard, false);
    VO_FIELD(VoInt, Moves, 20, VoValidityChecks::Positive);
    VO_FIELD(VoList<VoString>, Tags);
    VO_FIELD(VoList<BenchGoal>, Goals);
    VO_FIELD(BenchReward, Reward);
};

class BenchWorld : public VoDictionary<> {
public:
    VO_FIELD(VoString, Title);
    VO_FIELD(VoList<BenchLevel>, Levels);
};

// A count of zero or less skips the loop and gives an empty array, not null.
inline boost::json::array MakeLevelNodes(int levelCount) {
    boost::json::array levels;
    for (int i = 0; i < levelCount; ++i) {
        boost::json::object level;
        level["Id"] = i;
        level["Name"] = "Level" + std::to_string(i);
        // Quarter steps from 1.0 to 2.5, which binary floating point holds exactly; level 9 gets
        // 1.0 + 2 * 0.25 = 1.5.
        level["Difficulty"] = 1.0 + (i % 7) * 0.25;
        level["Hard"] = i % 5 == 0;
        // Runs from 15 to 34, so it stays positive as the field's check asks; level 5 gets 20,
        // equal to the field's default.
        level["Moves"] = 15 + i % 20;
        level["Tags"] = boost::json::array{"main", i % 2 == 0 ? "even" : "odd"};
        boost::json::array goals;
        for (int g = 0; g < 3; ++g)
            goals.push_back(boost::json::object{{"Piece", "Gem" + std::to_string(g)}, {"Count", 10 + g}});
        // The move hands the array over without a deep copy; goals is declared afresh for each
        // level.
        level["Goals"] = std::move(goals);
        level["Reward"] = boost::json::object{{"Gold", 50 + i % 10}, {"ItemId", "chest"}};
        levels.push_back(std::move(level));
    }
    return levels;
}

// Compact text of a world of levelCount levels (about 240 bytes a level).
inline std::string MakeWorldText(int levelCount) {
    boost::json::object world;
    world["Title"] = "Bench world";
    world["Levels"] = MakeLevelNodes(levelCount);
    return VoJson::Write(boost::json::value(std::move(world)));
}

}  // namespace bench
