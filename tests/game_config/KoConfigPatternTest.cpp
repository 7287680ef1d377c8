// Pattern records: the drawing rules in their order with their texts, the
// size of the largest board, and rows measured in UTF-16 units.

#include "KoGemContentTestSupport.h"

#include "game/config/KoConfigPattern.h"

#include <vector>

namespace {

// One symbol entry: a piece on layer z, of size w x h.
std::string Entry(int z, int w = 1, int h = 1, std::string_view prototype = "BlueNormal") {
    // The values go into the JSON as given, without range checks, so cases can pass negative
    // layers or extreme sizes. The result is one array element; the caller adds the brackets, the
    // symbol key and the commas between entries.
    return "{\"Z\": " + std::to_string(z) + R"(, "GemGroup": {"GroupSize": {"X": )" + std::to_string(w) +
           ", \"Y\": " + std::to_string(h) + R"(}, "Pieces": [{"Prototype": ")" + std::string(prototype) + "\"}]}}";
}

// The rows are JSON text and not plain strings: each brings its own quotes, which lets a case put
// a bare null among them.
std::string Pattern(const std::string& symbols, const std::string& rows) {
    return R"({"SymbolDefinitions": {)" + symbols + R"(}, "PatternData": [)" + rows + "]}";
}

// Decodes a fresh record for each call, so no symbols or rows carry over from one case to the
// next. An empty result means that no rule was broken.
std::string PatternText(const std::string& symbols, const std::string& rows) {
    return KoRuleText(*KoDecoded<KoConfigPattern>(Pattern(symbols, rows)));
}

// A is one square and G is two by two, both on layer 0, so the two can collide when their squares
// overlap.
const std::string kA = R"("A": [)" + Entry(0) + "]";
const std::string kBig = R"("G": [)" + Entry(0, 2, 2, "Debris") + "]";

class KoConfigPatternTest : public KoGemContentTest {};

TEST_F(KoConfigPatternTest, DefaultsAndDecoding) {
    auto pattern = KoDecoded<KoConfigPattern>(Pattern(kA, R"("A A")"));
    // Neither member is in the JSON: the operation falls back to Overwrite and the filter union
    // holds nothing.
    EXPECT_EQ(pattern->ApplyOperation->Value(), KoPattern::Operation::Overwrite);
    EXPECT_EQ(pattern->Filter->UnionValue(), nullptr);
    EXPECT_EQ(KoRuleText(*pattern), "");

    // Decoding again into the same record changes only the members present. The symbol A from the
    // first decode is still there and is read at the end of the test.
    KoDecode(
        *pattern,
        R"({"ApplyOperation": "DeletePieces", "Filter": {"_type": "Filter", "_value": {"RootNode": {"Operator": "Require", "LeftOperand": {"_type": "Tag", "_value": "Ice"}}}}})");
    EXPECT_EQ(pattern->ApplyOperation->Value(), KoPattern::Operation::DeletePieces);
    ASSERT_NE(pattern->Filter->UnionValue(), nullptr);
    EXPECT_EQ(KoConfigFilterNode::TagOf(*pattern->Filter->UnionValue()->RootNode->LeftOperand), KoGemPiece::Tag::Ice);
    EXPECT_EQ(pattern->SymbolDefinitions->Item("A").Item(0)->GemGroup->GetSummaryString(), "BlueNormal");
}

TEST_F(KoConfigPatternTest, DrawingRulesInTheirOrder) {
    const std::string twoCharKey = R"("AB": [)" + Entry(0) + "]";
    const std::string spaceKey = R"(" ": [)" + Entry(0) + "]";
    struct Case {
        std::string Symbols;
        std::string Rows;
        std::string Text;
    };
    // The checks run in stages: null rows, row lengths, unknown symbols, then each key, then the
    // big gems. A case with faults in two stages expects the text of the earlier one. Z values
    // must differ within one symbol but may be negative or have gaps. With layers 3, 1, 1, 3 the
    // clash reported is 0 and 3, not 1 and 2, because the first element is compared with all later
    // ones before the second is.
    const std::vector<Case> cases = {
        // Rows: nulls before lengths, lengths before symbols.
        {kA, R"("   ")", ""},
        {kA, R"("AA", "A")", "Pattern string at index 1 is wrong length: Expected 2, found 1"},
        {kA, R"(null, "A")", "Empty pattern string at index 0"},
        {kA, R"("A", null)", "Empty pattern string at index 1"},
        {kA, R"("A", "A", "AxA")", "Pattern string at index 2 is wrong length: Expected 1, found 3"},
        {kA, R"("AAA", "AAA", "AxA")", "Unknown symbol in pattern: x"},
        {kA, R"("AAA", "a  ")", "Unknown symbol in pattern: a"},
        // Rows before keys, even a broken key.
        {kA + "," + twoCharKey, R"("AAA", "AAA", "AxA")", "Unknown symbol in pattern: x"},
        {kA + "," + twoCharKey, R"("AA")", "Symbol key AB is not a single character and needs to be at."},
        // Keys in the dictionary's order.
        {twoCharKey + "," + spaceKey, R"(" ")", "Symbol key AB is not a single character and needs to be at."},
        {spaceKey + "," + twoCharKey, R"(" ")", "Spaces are not allowed as symbols."},
        {R"("A": [])", R"("A")", "Symbol A has no gems in it."},
        {R"("A": [)" + Entry(0) + "," + Entry(1) + "," + Entry(0) + "]", R"("A")",
         "Z collision between elements 0 and 2 for symbol A"},
        {R"("A": [)" + Entry(3) + "," + Entry(1) + "," + Entry(1) + "," + Entry(3) + "]", R"("A")",
         "Z collision between elements 0 and 3 for symbol A"},
        {R"("A": [)" + Entry(-4) + "," + Entry(0) + "," + Entry(-6) + "]", R"("A")", ""},
        // A key no row uses is still checked, but its big gems are not.
        {kA + R"(, "U": [)" + Entry(0) + "," + Entry(0) + "]", R"("A")",
         "Z collision between elements 0 and 1 for symbol U"},
        {kA + R"(, "U": [)" + Entry(0, 5, 5) + "]", R"("A")", ""},
        // Keys before big gems.
        {kBig + "," + twoCharKey, R"("G")", "Symbol key AB is not a single character and needs to be at."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Symbols + " | " + c.Rows);
        EXPECT_EQ(PatternText(c.Symbols, c.Rows), c.Text);
    }
}

TEST_F(KoConfigPatternTest, BigGemsStayInsideAndApart) {
    // These sets differ in layer: A shares layer 0 with G, B lies on layer 1, and H is a second
    // two by two gem on layer 0.
    const std::string both = kA + "," + kBig;
    const std::string aOnLayer1 = R"("B": [)" + Entry(1) + "]," + kBig;
    const std::string twoBig = kBig + R"(, "H": [)" + Entry(0, 2, 2, "Debris") + "]";
    struct Case {
        std::string Symbols;
        std::string Rows;
        std::string Text;
    };
    // Positions are given as column, row. In a drawing three wide, G at 2,0 needs columns 2 and 3,
    // and column 3 does not exist. In "G " over " A", G covers 0,0 to 1,1 and meets A at 1,1,
    // while B in that square passes because its layer differs. H at 1,1 overlaps G at 0,0 in the
    // same way, though neither symbol is drawn on the other's square. The smallest int is written
    // as a subtraction because 2147483648 does not fit in an int literal.
    const std::vector<Case> cases = {
        {kBig, R"("  G", "   ", "   ")", "Big gem at 2,0 cannot extend off the right of the pattern's area."},
        {kBig, R"("   ", "   ", "G  ")", "Big gem at 0,2 cannot extend off the bottom of the pattern's area."},
        {kBig, R"("   ", "   ", "  G")", "Big gem at 2,2 cannot extend off the bottom of the pattern's area."},
        {kBig, R"("G  ", "   ", "   ")", ""},
        {both, R"("G ", " A")", "Big gem at 0,0 cannot intersect other gems."},
        {aOnLayer1, R"("G ", " B")", ""},
        {twoBig, R"("G  ", " H ", "   ")", "Big gem at 0,0 cannot intersect other gems."},
        {twoBig, R"("G G ", "    ")", ""},
        {twoBig, R"("G H ", "    ")", ""},
        // Off the bottom is reported before off the right.
        {kBig, R"("  G")", "Big gem at 2,0 cannot extend off the bottom of the pattern's area."},
        // Sizes from content do not overflow the area arithmetic.
        {R"("G": [)" + Entry(0, 2147483647, 2147483647) + "]", R"("G")",
         "Big gem at 0,0 cannot extend off the bottom of the pattern's area."},
        {R"("G": [)" + Entry(0, 1, 2147483647) + "]," + kA, R"("GA")",
         "Big gem at 0,0 cannot extend off the bottom of the pattern's area."},
        // An entry of negative width covers no square.
        {R"("W": [)" + Entry(0, 2, 1) + R"(], "N": [)" + Entry(0, -2147483647 - 1, 1) + "]", R"("WN")", ""},
        {R"("W": [)" + Entry(0, 2, 1) + "]," + kA, R"("WA")", "Big gem at 0,0 cannot intersect other gems."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Symbols + " | " + c.Rows);
        EXPECT_EQ(PatternText(c.Symbols, c.Rows), c.Text);
    }
}

TEST_F(KoConfigPatternTest, LargerThanTheLargestBoardIsRefused) {
    // Seven columns by eight rows is the largest drawing that passes; the cases after it exceed
    // one limit at a time, first the width and then the height.
    EXPECT_EQ(
        PatternText(kA, R"("AAAAAAA", "AAAAAAA", "AAAAAAA", "AAAAAAA", "AAAAAAA", "AAAAAAA", "AAAAAAA", "AAAAAAA")"),
        "");
    EXPECT_EQ(PatternText(kA, R"("AAAAAAAA")"), "Pattern of 8 by 1 squares is larger than the largest board, 7 by 8.");
    std::string nine;
    // The separator goes before every row but the first, so the list has no leading or trailing
    // comma.
    for (int i = 0; i < 9; ++i) nine += std::string(i ? "," : "") + "\"A\"";
    EXPECT_EQ(PatternText(kA, nine), "Pattern of 1 by 9 squares is larger than the largest board, 7 by 8.");
    // A huge drawing is refused quickly, after the row and key rules.
    const std::string wide(100000, 'A');
    std::string tall;
    for (int i = 0; i < 2000; ++i) tall += std::string(i ? "," : "") + "\"" + std::string(50, 'A') + "\"";
    // The board limit comes before the big gem checks and looks at the drawing's size alone: the
    // row uses only A, and G is merely defined.
    EXPECT_EQ(PatternText(kBig + "," + kA, "\"" + wide + "\""),
              "Pattern of 100000 by 1 squares is larger than the largest board, 7 by 8.");
    EXPECT_EQ(PatternText(kA, tall), "Pattern of 50 by 2000 squares is larger than the largest board, 7 by 8.");
    // Unequal row lengths are reported before the size limit, even though the first row is far too
    // wide for the board.
    EXPECT_EQ(PatternText(kA, "\"" + wide + "\", \"A\""),
              "Pattern string at index 1 is wrong length: Expected 100000, found 1");
}

TEST_F(KoConfigPatternTest, RowsAreMeasuredInUtf16Units) {
    // "é" is one unit; the gem stone emoji is two (a surrogate pair).
    const std::string accented = R"("é": [)" + Entry(0) + "]";
    // Both rows are two units long, although é takes two bytes in UTF-8. Counting bytes would make
    // each of them three.
    EXPECT_EQ(PatternText(accented + "," + kA, R"("éA", "Aé")"), "");
    // A is one unit and the emoji two, so the second row measures three against the expected two.
    EXPECT_EQ(PatternText(accented + "," + kA, R"("éA", "A💎")"),
              "Pattern string at index 1 is wrong length: Expected 2, found 3");
    // The lengths agree here, three units each, so the symbol check is reached. It reads one unit
    // at a time and meets half of a surrogate pair, which has no UTF-8 form of its own; the
    // message therefore shows the replacement character, the bytes EF BF BD.
    EXPECT_EQ(PatternText(kA, R"("A💎", "AAA")"), "Unknown symbol in pattern: \xEF\xBF\xBD");
    // The rows hold only spaces so that they pass, and the key check is the one to answer. One
    // visible character is still two units and so not a single character as a key.
    EXPECT_EQ(PatternText(R"("💎": [)" + Entry(0) + "]", R"("  ")"),
              "Symbol key 💎 is not a single character and needs to be at.");
}

TEST_F(KoConfigPatternTest, NullTablesComeFirst) {
    // With both tables null the symbol definitions are named first. The second case supplies an
    // empty table for them to reach the message for the rows.
    EXPECT_EQ(KoRuleText(*KoDecoded<KoConfigPattern>(R"({"SymbolDefinitions": null, "PatternData": null})")),
              "Null symbol definitions.");
    EXPECT_EQ(KoRuleText(*KoDecoded<KoConfigPattern>(R"({"SymbolDefinitions": {}, "PatternData": null})")),
              "Null pattern data.");
}

}  // namespace
