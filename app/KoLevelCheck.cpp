/*
 * Checks one level file from the command line and prints what the game makes of it.
 * KoReadLevelFile decodes and validates the file, writing the reason to err and answering null
 * when it refuses. KoRunLevelCheck then loads the level into a KoGameLogic with the given seed,
 * asks KoLevelRefusal whether it can be played, and prints the text of KoDescribeLoadedLevel.
 * Names that decoding would replace silently are caught by listening to the log while the file
 * decodes.
 */
#include "app/KoLevelCheck.h"

#include <boost/json.hpp>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/config/containers/VoJsonList.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoGameConfigContentCheck.h"
#include "game/dialogs/KoStartPuzzleDialog.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "platform/engine/FileBytes.h"
#include "platform/engine/PlatformLog.h"

namespace {

// Level files are small; anything far larger is not one.
constexpr std::uintmax_t kMaxLevelFileBytes = 16u * 1024u * 1024u;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// One glyph per prototype, by the identifier the gem table gives its pieces.
const std::map<std::string, char>& Glyphs() {
    // Built once, on first use. Some identifiers share a glyph on purpose, such as the three kinds
    // of Debris, so the legend is kept by identifier and not by glyph. '.' and '~' must stay out
    // of this table, because GlyphOf uses them for cells without a piece and for pieces not listed
    // here.
    static const std::map<std::string, char> glyphs = {
        {"BlueNormal", 'B'},
        {"GreenNormal", 'G'},
        {"OrangeNormal", 'O'},
        {"PurpleNormal", 'P'},
        {"RedNormal", 'R'},
        {"YellowNormal", 'Y'},
        {"Wild", 'W'},
        {"BarrelMystery", 'm'},
        {"BarrelTreasure", 't'},
        {"Chest", 'C'},
        {"CrateTreasure", 'T'},
        {"Debris", 'd'},
        {"Maker", 'M'},
        {"MineCart", 'c'},
        {"VaultOrdered", 'V'},
        {"VaultRandom", 'v'},
        {"VaultSemiRandom", 'u'},
        {"BarrelEmpty", 'b'},
        {"Boulder", 'o'},
        {"Chain", 'H'},
        {"Chomper", 'X'},
        {"ChomperStealth", 'x'},
        {"CrateEmpty", 'e'},
        {"Grass", 'g'},
        {"Ice", 'I'},
        {"IceMaker", 'i'},
        {"Lava", 'L'},
        {"LavaMaker", 'l'},
        {"Lock", 'K'},
        {"MissingReel", '_'},
        {"MissingSquare", ' '},
        {"Steel", 'S'},
        {"Stone", 's'},
        {"Vines", 'N'},
        {"VineMaker", 'n'},
        {"Wall", '|'},
        {"Artifact", 'A'},
        {"Chalice", 'a'},
        {"Charm", 'h'},
        {"Crown", 'k'},
        {"Diamond", 'D'},
        {"FrogMaker", 'f'},
        {"GoldenFrog", 'F'},
        {"Ring", 'r'},
        {"Ruby", 'y'},
        {"Tile", '='},
        {"Totem", 'Z'},
        {"ABurst", '@'},
        {"HBurst", '-'},
        {"VBurst", '!'},
        {"BlueSuperwild", '1'},
        {"GreenSuperwild", '2'},
        {"PurpleSuperwild", '3'},
        {"RedSuperwild", '4'},
        {"YellowSuperwild", '5'},
        {"OrangeSuperwild", '6'},
        {"AnyBasicGem", '?'},
        {"TutorialShaded", '%'},
        {"TutorialHighlighted", '^'},
        {"TutorialPointout", '>'},
        {"TutorialVBurst", ':'},
        // The squares of multi-square objects show what they belong to.
        {"TotemTopLeft", 'Z'},
        {"TotemRemainder", 'z'},
        {"DebrisTopLeft", 'd'},
        {"DebrisRemainder", 'd'},
        {"MineCartTopLeft", 'c'},
        {"MineCartRemainder", 'c'},
    };
    return glyphs;
}

// A piece missing from the table still shows, as '~', and the legend printed under the boards
// gives its identifier.
char GlyphOf(const KoGemPiece* piece) {
    if (piece == nullptr) return '.';
    const auto found = Glyphs().find(piece->DebugIdentifier);
    return found != Glyphs().end() ? found->second : '~';
}

// Layer by layer, rows top down; a group of several pieces shows its top
// piece in the grid and its whole stack in the list below it.
void DescribeBoard(std::ostringstream& text, const char* title, const KoBoard& board,
                   std::map<std::string, char>& used) {
    // The first pass only collects which layers occur. The map serves as a sorted set, so the
    // layers are printed from the lowest z up, whatever order the squares hold them in.
    const VoPointInt2d size = board.Dimensions();
    std::map<int, bool> layers;
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            for (const KoBoard::GemGroupWithZ& entry : board.GetGemsInSquare(x, y)) layers[entry.Z] = true;
        }
    }
    // A board without any gems still gets one grid, all dots, so that its size can be seen.
    if (layers.empty()) layers[0] = true;
    for (const auto& [z, unused] : layers) {
        (void)unused;
        text << title << " " << size.X << "x" << size.Y << ", layer " << z << ":\n";
        std::vector<std::string> stacks;
        // y is the outer loop here, unlike in the pass above, because each line of text is one row
        // of the board.
        for (int y = 0; y < size.Y; ++y) {
            text << "  ";
            for (int x = 0; x < size.X; ++x) {
                const KoGemGroup* group = board.GetGemAt(x, y, z);
                const KoGemPiece* top = group != nullptr ? group->GetTopmostPiece() : nullptr;
                text << GlyphOf(top);
                // Both boards of a level fill the same map; emplace leaves an identifier that is
                // already there alone.
                if (top != nullptr) used.emplace(top->DebugIdentifier, GlyphOf(top));
                // The grid has room for one character per cell, so a group with more pieces is
                // also written out, as in "(3,2,0): " followed by its identifiers in the order of
                // Pieces.
                if (group != nullptr && group->GetPieceCount() > 1) {
                    std::string stack =
                        "  (" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + "): ";
                    for (const KoGemPiece* piece : group->Pieces()) {
                        stack += piece != nullptr ? piece->DebugIdentifier : std::string("(none)");
                        stack += ' ';
                        if (piece != nullptr) used.emplace(piece->DebugIdentifier, GlyphOf(piece));
                    }
                    // Drops the space after the last piece. The text starts with the coordinates
                    // and a space, so there is something to remove even if no piece was added.
                    stack.pop_back();
                    stacks.push_back(stack);
                }
            }
            text << "\n";
        }
        // The stacks are held back until the grid is complete, as printing them earlier would
        // break up its rows.
        for (const std::string& stack : stacks) text << stack << "\n";
    }
}

// The goal texts can be written without the table, so a config that throws or is absent gives null
// and does not stop the description. The pointer does not own the table and must not be kept
// longer than the game config itself.
const KoConfigViewTable* NameTable() {
    try {
        if (const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance())
            return config->LightWeightViewTable.get();
    } catch (const std::exception&) {}
    return nullptr;
}

// Decode replaces an enum name it does not know with the undefined default
// and only logs it; the level then plays with something else than its file
// says (a goal filter on a tag that does not exist never progresses). The
// check hears those lines while the file decodes and names the fields.
class EnumReplacements {
public:
    // The log holds a callback that captures this object, which is why the destructor unsubscribes
    // and copying is ruled out: a copy would end the same subscription a second time.
    EnumReplacements() {
        _subscription = platform::PlatformLog::Subscribe(
            [this](const std::string& text, const std::string&, platform::LogLevel) { Hear(text); });
    }
    ~EnumReplacements() { platform::PlatformLog::Unsubscribe(_subscription); }
    EnumReplacements(const EnumReplacements&) = delete;
    EnumReplacements& operator=(const EnumReplacements&) = delete;

    // One line per replaced name: the fields of the file that hold it.
    std::vector<std::string> Faults(const std::string& json) const {
        // Must be given the text that was just decoded, since the names heard are searched for in
        // it. With nothing heard the file is not parsed a second time.
        std::vector<std::string> faults;
        if (_heard.empty()) return faults;
        boost::json::error_code error;
        // The error code form does not throw on bad JSON. In that case, or when no string equals
        // the name, the fault is still reported, with "(a field)" in place of a path.
        const boost::json::value document = boost::json::parse(json, error);
        for (const auto& [name, type] : _heard) {
            std::vector<std::string> fields;
            if (!error) FieldsHolding(document, name, "", fields);
            if (fields.empty()) fields.push_back("(a field)");
            for (const std::string& field : fields)
                faults.push_back(field + ": '" + name + "' names no member of " + type);
        }
        return faults;
    }

private:
    // Depends on the exact wording of the decoder's log line. From "Unable to decode enum value of
    // Foo for enum type Tag. Replacing ..." it takes the name "Foo" and the type "Tag"; other log
    // lines are ignored. If the wording changes, replaced names go unnoticed and such levels pass.
    void Hear(const std::string& text) {
        static const std::string prefix = "Unable to decode enum value of ";
        static const std::string middle = " for enum type ";
        // The line may carry a time stamp in front.
        const std::size_t start = text.find(prefix);
        if (start == std::string::npos) return;
        const std::size_t name = start + prefix.size();
        const std::size_t at = text.find(middle, name);
        if (at == std::string::npos) return;
        std::string type = text.substr(at + middle.size());
        // Without ". Replacing" find gives npos, and the rest of the line is taken as the type.
        type = type.substr(0, type.find(". Replacing"));
        const std::pair<std::string, std::string> entry(text.substr(name, at - name), type);
        // A pair is stored once however often it is logged, because Faults looks up all the fields
        // that hold the name by itself.
        if (std::find(_heard.begin(), _heard.end(), entry) == _heard.end()) _heard.push_back(entry);
    }

    // Paths of the strings equal to the name, as "EventTable.Goal.Conditions[0]._value".
    static void FieldsHolding(const boost::json::value& node, const std::string& name, const std::string& path,
                              std::vector<std::string>& fields) {
        // At most eight fields are listed for one name. The test comes before each node and a node
        // adds at most one path, so the list cannot grow past that.
        if (fields.size() >= 8) return;
        if (node.is_string()) {
            if (node.get_string() == name) fields.push_back(path.empty() ? std::string("(the file)") : path);
        } else if (node.is_object()) {
            for (const auto& member : node.get_object()) {
                const std::string key(member.key());
                FieldsHolding(member.value(), name, path.empty() ? key : path + "." + key, fields);
            }
        } else if (node.is_array()) {
            // Adds the index to the path without a dot, while object keys are joined with one,
            // which gives paths like "Conditions[0]._value".
            const boost::json::array& items = node.get_array();
            for (std::size_t i = 0; i < items.size(); ++i)
                FieldsHolding(items[i], name, path + "[" + std::to_string(i) + "]", fields);
        }
    }

    int _subscription = 0;
    std::vector<std::pair<std::string, std::string>> _heard;
};

// A file of thousands of broken entries makes a message of as many lines:
// the first ones name the fault, the rest only repeat it.
void PrintFirstLines(std::ostream& err, const std::string& message) {
    constexpr int kMaxLines = 60;
    std::size_t start = 0;
    int lines = 0;
    while (start < message.size() && lines < kMaxLines) {
        // For a last line without a line break find gives npos, which min turns into the end of
        // the message.
        const std::size_t end = std::min(message.find('\n', start), message.size());
        err << message.substr(start, end - start) << "\n";
        // Steps over the line break; after an unterminated last line start is one past the size,
        // which the comparisons with '<' allow for.
        start = end + 1;
        ++lines;
    }
    if (start < message.size()) {
        // Counts the line breaks in the rest, plus one if the last line has none. Of 100 lines
        // without a final break, 60 are printed, the rest holds 39 breaks, and the message says
        // 40.
        const auto more = std::count(message.begin() + static_cast<std::ptrdiff_t>(start), message.end(), '\n') +
                          (message.back() != '\n' ? 1 : 0);
        err << "... and " << more << " more lines\n";
    }
}

}  // namespace

// Expects a logic that has just loaded its level and has had no moves played: only then does being
// won mean that there is no goal to reach. An empty answer means that the level can be played.
std::string KoLevelRefusal(KoGameLogic& logic) {
    if (logic.IsWon()) return KoStateStartPuzzleDialog::NoGoalProblem;
    const char* why = logic.UnplayableReason();
    return why != nullptr ? why : std::string();
}

// Builds the whole text before anything is printed and only reads from the logic.
std::string KoDescribeLoadedLevel(const KoGameLogic& logic, const std::string& levelKey) {
    std::ostringstream text;
    text << "Level: " << levelKey << "\n";
    // Shared by the board and the reels, so one legend after both covers them, sorted by
    // identifier.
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
        // The goal is an event found by name in the level definition; the definition may lack it,
        // and then the text says so and lists no conditions.
        const KoGameEvent* goal = logic.LevelDefinition().GetNamedEvent(logic.GoalEventName);
        if (goal == nullptr) text << "  (no such event)\n";
        // The game config is asked for only when there are conditions to word.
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
    // A level without a mechanics list, or with an entry that has no string, is shown as such and
    // is no error.
    if (const std::shared_ptr<VoJsonList>& mechanics = logic.LevelMechanics()) {
        for (int i = 0; i < mechanics->Count(); ++i) text << " " << mechanics->GetString(i).value_or("");
    }
    text << "\n";
    return text.str();
}

// Goes from the cheapest test to the most thorough: kind of file, size, reading, decoding,
// validating. The first stage that fails writes its reason and answers null, so a level that is
// returned has passed them all.
std::shared_ptr<KoConfigLevel> KoReadLevelFile(const std::string& file, const std::string& command, std::ostream& err) {
    const std::string prefix = "quorv: " + command + ": ";
    const std::filesystem::path path(file);
    std::error_code error;
    // The error code overloads are used so that a bad path ends in a message and not in an
    // exception; nothing in this function catches one.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        err << prefix << file << ": no such level file\n";
        return nullptr;
    }
    // Has to come before the size and the read: file_size is meant for regular files, and reading
    // a pipe could block.
    if (!std::filesystem::is_regular_file(status)) {
        err << prefix << file << ": not a level file (a folder, pipe or device)\n";
        return nullptr;
    }
    // A file of exactly 16 MiB (16777216 bytes) is still accepted.
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error || bytes > kMaxLevelFileBytes) {
        err << prefix << file << ": the file is too large or unreadable\n";
        return nullptr;
    }
    std::error_code readError;
    std::optional<std::string> text = platform::ReadFileBytes(path, &readError);
    if (!text) {
        // No permission, an I/O error: said which.
        err << prefix << file << ": the file cannot be read (" << readError.message() << ")\n";
        return nullptr;
    }
    // The game reads a level after its byte-order mark, which its own writer
    // puts in front of every file.
    if (text->starts_with(kUtf8Bom)) text->erase(0, kUtf8Bom.size());
    const std::string& json = *text;

    // The file name without folder and extension becomes the key: "levels/Level12.json" gives
    // "Level12".
    const std::string key = path.stem().string();
    auto level = std::make_shared<KoConfigLevel>(key, "Config/Puzzles");
    std::vector<std::string> replaced;
    {
        // The listener must exist before DecodeJson, as it hears only what is logged during its
        // life. The block ends it before validation, so later log lines are not counted as this
        // file's faults, and the faults are copied out first.
        const EnumReplacements replacements;
        level->DecodeJson(json, VoValueSource::AppBundle);
        replaced = replacements.Faults(json);
    }
    // Condition kinds the game does not know join the same list, so either sort of fault refuses
    // the level below.
    for (const std::string& unknown : level->UnknownConditionKinds()) replaced.push_back(unknown);
    // A failure of the level as a whole is preferred; otherwise the first failure among the values
    // inside it is reported with its own key path.
    const VoValue* failed =
        level->DecodeException() != nullptr ? level.get() : VoConfigLayerLoader::FirstDecodeFailure(*level);
    if (failed != nullptr) {
        const VoDecodeError* decodeError = failed->DecodeException();
        err << prefix << file << ": " << failed->KeyPath() << ": "
            << VoConfigLayerLoader::ErrorExcerpt(decodeError != nullptr ? decodeError->message : std::string()) << "\n";
        return nullptr;
    }
    level->Validate(VoValidationMode::Silent, true);
    // Validation alone is not enough: after a name was replaced by the default the level can be
    // valid and still differ from its file. Both kinds of fault are printed together, so one run
    // shows them all.
    if (!level->IsValid() || !replaced.empty()) {
        err << prefix << file << ": the level is invalid:\n";
        if (!level->IsValid()) PrintFirstLines(err, level->GetValidationMessage(true));
        for (const std::string& fault : replaced) err << fault << "\n";
        return nullptr;
    }
    return level;
}

// Answers the exit code: 0 when the level was described, 1 when it was refused or could not be
// read or loaded. The description goes to out and the complaints to err, so the two can be
// redirected separately.
int KoRunLevelCheck(const std::string& file, int seed, std::ostream& out, std::ostream& err) {
    const std::shared_ptr<KoConfigLevel> level = KoReadLevelFile(file, "level check", err);
    if (level == nullptr) return 1;
    const std::string key = std::filesystem::path(file).stem().string();

    // The level reads the game config and the files it names: say which of
    // them is broken before the level is shown with their fallbacks.
    const KoContentCheckResult content = KoCheckGameContent();
    // These problems are only reported; they do not stop the check or change its answer.
    for (const KoContentProblem& problem : content.Problems) {
        err << "quorv: level check: content file " << problem.File << " is invalid: " << problem.Message << "\n";
    }

    try {
        KoGameLogic logic;
        // The seed is set before the load, so that random draws made while loading follow it too
        // and the same file and seed can be compared between runs.
        logic.SetSeed(seed);
        logic.LoadLevel(KoProgressSpot::SpotFromConfigLevel(level));
        if (const std::string refusal = KoLevelRefusal(logic); !refusal.empty()) {
            err << "quorv: level check: " << file << ": the game refuses the level: " << refusal << "\n";
            return 1;
        }
        // The description arrives as one finished string, so if building it throws, nothing of it
        // has been written to out.
        out << KoDescribeLoadedLevel(logic, key);
    } catch (const std::exception& failure) {
        err << "quorv: level check: " << file << ": the level could not be loaded: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
