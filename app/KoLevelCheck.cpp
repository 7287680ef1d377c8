#include "app/KoLevelCheck.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/config/containers/VoJsonList.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoGameConfigContentCheck.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"

namespace {

// Level files are small; anything far larger is not one.
constexpr std::uintmax_t kMaxLevelFileBytes = 16u * 1024u * 1024u;

// One glyph per prototype, by the identifier the gem table gives its pieces.
const std::map<std::string, char>& Glyphs() {
    static const std::map<std::string, char> glyphs = {
        {"BlueNormal", 'B'},      {"GreenNormal", 'G'},     {"OrangeNormal", 'O'},    {"PurpleNormal", 'P'},
        {"RedNormal", 'R'},       {"YellowNormal", 'Y'},    {"Wild", 'W'},            {"BarrelMystery", 'm'},
        {"BarrelTreasure", 't'},  {"Chest", 'C'},           {"CrateTreasure", 'T'},   {"Debris", 'd'},
        {"Maker", 'M'},           {"MineCart", 'c'},        {"VaultOrdered", 'V'},    {"VaultRandom", 'v'},
        {"VaultSemiRandom", 'u'}, {"BarrelEmpty", 'b'},     {"Boulder", 'o'},         {"Chain", 'H'},
        {"Chomper", 'X'},         {"ChomperStealth", 'x'},  {"CrateEmpty", 'e'},      {"Grass", 'g'},
        {"Ice", 'I'},             {"IceMaker", 'i'},        {"Lava", 'L'},            {"LavaMaker", 'l'},
        {"Lock", 'K'},            {"MissingReel", '_'},     {"MissingSquare", ' '},   {"Steel", 'S'},
        {"Stone", 's'},           {"Vines", 'N'},           {"VineMaker", 'n'},       {"Wall", '|'},
        {"Artifact", 'A'},        {"Chalice", 'a'},         {"Charm", 'h'},           {"Crown", 'k'},
        {"Diamond", 'D'},         {"FrogMaker", 'f'},       {"GoldenFrog", 'F'},      {"Ring", 'r'},
        {"Ruby", 'y'},            {"Tile", '='},            {"Totem", 'Z'},           {"ABurst", '@'},
        {"HBurst", '-'},          {"VBurst", '!'},          {"BlueSuperwild", '1'},   {"GreenSuperwild", '2'},
        {"PurpleSuperwild", '3'}, {"RedSuperwild", '4'},    {"YellowSuperwild", '5'}, {"OrangeSuperwild", '6'},
        {"AnyBasicGem", '?'},     {"TutorialShaded", '%'},  {"TutorialHighlighted", '^'},
        {"TutorialPointout", '>'}, {"TutorialVBurst", ':'},
    };
    return glyphs;
}

char GlyphOf(const KoGemPiece* piece) {
    if (piece == nullptr) return '.';
    const auto found = Glyphs().find(piece->DebugIdentifier);
    return found != Glyphs().end() ? found->second : '~';
}

// Layer by layer, rows top down; a group of several pieces shows its top
// piece in the grid and its whole stack in the list below it.
void DescribeBoard(std::ostringstream& text, const char* title, const KoBoard& board,
                   std::map<std::string, char>& used) {
    const VoPointInt2d size = board.Dimensions();
    std::map<int, bool> layers;
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            for (const KoBoard::GemGroupWithZ& entry : board.GetGemsInSquare(x, y)) layers[entry.Z] = true;
        }
    }
    if (layers.empty()) layers[0] = true;
    for (const auto& [z, unused] : layers) {
        (void)unused;
        text << title << " " << size.X << "x" << size.Y << ", layer " << z << ":\n";
        std::vector<std::string> stacks;
        for (int y = 0; y < size.Y; ++y) {
            text << "  ";
            for (int x = 0; x < size.X; ++x) {
                const KoGemGroup* group = board.GetGemAt(x, y, z);
                const KoGemPiece* top = group != nullptr ? group->GetTopmostPiece() : nullptr;
                text << GlyphOf(top);
                if (top != nullptr) used.emplace(top->DebugIdentifier, GlyphOf(top));
                if (group != nullptr && group->GetPieceCount() > 1) {
                    std::string stack = "  (" + std::to_string(x) + "," + std::to_string(y) + "," +
                                        std::to_string(z) + "): ";
                    for (const KoGemPiece* piece : group->Pieces()) {
                        stack += piece != nullptr ? piece->DebugIdentifier : std::string("(none)");
                        stack += ' ';
                        if (piece != nullptr) used.emplace(piece->DebugIdentifier, GlyphOf(piece));
                    }
                    stack.pop_back();
                    stacks.push_back(stack);
                }
            }
            text << "\n";
        }
        for (const std::string& stack : stacks) text << stack << "\n";
    }
}

const KoConfigViewTable* NameTable() {
    try {
        if (const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance())
            return config->LightWeightViewTable.get();
    } catch (const std::exception&) {
    }
    return nullptr;
}

}  // namespace

std::string KoDescribeLoadedLevel(const KoGameLogic& logic, const std::string& levelKey) {
    std::ostringstream text;
    text << "Level: " << levelKey << "\n";
    std::map<std::string, char> used;
    DescribeBoard(text, "Board", logic.Board(), used);
    DescribeBoard(text, "Reels", logic.Reels(), used);
    text << "Glyphs:";
    for (const auto& [identifier, glyph] : used) text << " " << glyph << "=" << identifier;
    text << "\n";
    text << "Moves: " << logic.MovesRemaining() << "\n";
    text << "Spins: " << logic.SpinsRemaining() << "\n";
    text << "Relief: " << (logic.DynamicUserReliefOn ? "on" : "off") << "\n";
    text << "Hard level: " << (logic.IsHardLevel() ? "yes" : "no") << "\n";
    text << "Base gold: " << logic.GetBaseGold() << "\n";
    if (logic.IsWon()) {
        text << "Goal: none (the level is won at once)\n";
    } else {
        text << "Goal: " << logic.GoalEventName << "\n";
        const KoGameEvent* goal = logic.LevelDefinition().GetNamedEvent(logic.GoalEventName);
        if (goal == nullptr) text << "  (no such event)\n";
        const KoConfigViewTable* names = goal != nullptr ? NameTable() : nullptr;
        if (goal != nullptr) {
            for (const auto& condition : goal->GetConditionEnumerator()) {
                if (condition == nullptr) continue;
                text << "  - " << condition->GetGoalText(false, names) << " (amount "
                     << condition->GetRequiredProgress() << ")\n";
            }
        }
    }
    text << "Mechanics:";
    if (const std::shared_ptr<VoJsonList>& mechanics = logic.LevelMechanics()) {
        for (int i = 0; i < mechanics->Count(); ++i) text << " " << mechanics->GetString(i).value_or("");
    }
    text << "\n";
    return text.str();
}

std::shared_ptr<KoConfigLevel> KoReadLevelFile(const std::string& file, const std::string& command,
                                               std::ostream& err) {
    const std::string prefix = "quorv: " + command + ": ";
    const std::filesystem::path path(file);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        err << prefix << file << ": no such level file\n";
        return nullptr;
    }
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error || bytes > kMaxLevelFileBytes) {
        err << prefix << file << ": the file is too large or unreadable\n";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        err << prefix << file << ": the file cannot be read\n";
        return nullptr;
    }

    const std::string key = path.stem().string();
    auto level = std::make_shared<KoConfigLevel>(key, "Config/Puzzles");
    level->DecodeJson(json, VoValueSource::AppBundle);
    const VoValue* failed =
        level->DecodeException() != nullptr ? level.get() : VoConfigLayerLoader::FirstDecodeFailure(*level);
    if (failed != nullptr) {
        const VoDecodeError* decodeError = failed->DecodeException();
        err << prefix << file << ": " << failed->KeyPath() << ": "
            << VoConfigLayerLoader::ErrorExcerpt(decodeError != nullptr ? decodeError->message : std::string())
            << "\n";
        return nullptr;
    }
    level->Validate(VoValidationMode::Silent, true);
    if (!level->IsValid()) {
        err << prefix << file << ": the level is invalid:\n" << level->GetValidationMessage(true)
            << "\n";
        return nullptr;
    }
    return level;
}

int KoRunLevelCheck(const std::string& file, int seed, std::ostream& out, std::ostream& err) {
    const std::shared_ptr<KoConfigLevel> level = KoReadLevelFile(file, "level check", err);
    if (level == nullptr) return 1;
    const std::string key = std::filesystem::path(file).stem().string();

    // The level reads the game config and the files it names: say which of
    // them is broken before the level is shown with their fallbacks.
    const KoContentCheckResult content = KoCheckGameContent();
    for (const KoContentProblem& problem : content.Problems) {
        err << "quorv: level check: content file " << problem.File << " is invalid: " << problem.Message << "\n";
    }

    try {
        KoGameLogic logic;
        logic.SetSeed(seed);
        logic.LoadLevel(KoProgressSpot::SpotFromConfigLevel(level));
        out << KoDescribeLoadedLevel(logic, key);
    } catch (const std::exception& failure) {
        err << "quorv: level check: " << file << ": the level could not be loaded: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
