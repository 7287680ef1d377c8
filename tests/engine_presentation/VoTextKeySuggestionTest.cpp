// Key suggestions for display texts: how the parts of a text's place are
// joined into a key, and when the key counts as complete.

#include "engine/presentation/VoSimpleTextKeySuggestion.h"
#include "engine/presentation/VoTextKeySuggestion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Text = std::optional<std::string>;

// One row of input for Make. An empty optional stands for a part that was never given, which is
// not the same as an empty string: both can leave the key "", but only the string counts towards a
// full key. Rows fill these members by position and may stop early, so reordering them changes
// what the rows mean.
struct Parts {
    Text Type;
    Text Parent;
    Text Prefix;
    Text Item;
    int Index = VoTextKeySuggestion::NotIndexed;
    bool IncludeParent = true;
    bool ParentAsKey = false;
};

// Hands over each part as it stands, missing ones included, so joining, dots and fullness are left
// to the suggestion under test.
VoTextKeySuggestion Make(const Parts& parts) {
    VoTextKeySuggestion suggestion;
    suggestion.SetTypePrefix(parts.Type);
    suggestion.SetParentPrefix(parts.Parent);
    suggestion.SetPrefix(parts.Prefix);
    suggestion.SetItemKey(parts.Item);
    suggestion.SetIndex(parts.Index);
    suggestion.SetIncludeParentPrefix(parts.IncludeParent);
    suggestion.UseParentPrefixAsKey = parts.ParentAsKey;
    return suggestion;
}

TEST(VoTextKeySuggestionTest, JoinsThePartsOfAPlace) {
    struct Case {
        Parts In;
        std::string Key;
        bool Full;
    };
    // In these rows a key is full once both the prefix and the item key are given, even as empty
    // strings. "Shop.Title" has a type and an item but no prefix, so it is not full. With the
    // parent used as key, neither is needed: type and parent alone make the key, and their closing
    // "." is dropped.
    const std::vector<Case> cases = {
        {{"Shop", "Item Panel", "Title", "Label", 2}, "Shop.Item.Panel.Title.[2].Label", true},
        {{"Shop", {}, "Title", "Label"}, "Shop.Title.Label", true},
        {{"Shop", {}, {}, "Title"}, "Shop.Title", false},
        // Prefixes that already end in "." get no second one.
        {{"Dialog.", "Main.", "Body.", "Text"}, "Dialog.Main.Body.Text", true},
        {{"Shop", "Panel", "Title", "Label", -1, false}, "Shop.Title.Label", true},
        // Only the index: no "." in front of it.
        {{{}, {}, {}, "Label", 0}, "[0].Label", false},
        {{{}, {}, {}, {}, 3}, "[3].", false},
        {{"Shop", "Item Panel", "Title", "Label", -1, true, true}, "Shop.Item.Panel", true},
        {{"Shop", "Item Panel", {}, {}, -1, false, true}, "Shop", true},
        {{}, "", false},
        {{{}, {}, "", ""}, "", true},
    };
    for (const Case& c : cases) {
        const VoTextKeySuggestion suggestion = Make(c.In);
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(suggestion.GetSuggestion(), c.Key);
        EXPECT_EQ(suggestion.HasFullKeySuggestion(), c.Full);
    }
}

TEST(VoTextKeySuggestionTest, GettersConformWhatTheSettersKeep) {
    EXPECT_EQ(VoTextKeySuggestion::ConformKeyName(std::string("Main Menu Title")), "Main.Menu.Title");
    EXPECT_EQ(VoTextKeySuggestion::ConformKeyName(std::nullopt), std::nullopt);
    EXPECT_EQ(VoTextKeySuggestion::ConformPrefix(std::string("Dialog")), "Dialog.");
    EXPECT_EQ(VoTextKeySuggestion::ConformPrefix(std::string("Dialog.")), "Dialog.");
    // An empty prefix stays empty; adding the "." here would put a stray dot into the joined key.
    EXPECT_EQ(VoTextKeySuggestion::ConformPrefix(std::string()), "");
    EXPECT_EQ(VoTextKeySuggestion::GetIndexPrefix(12), "[12]");
    // A negative index yields no text, so -1 in the rows above adds no "[...]" part.
    EXPECT_EQ(VoTextKeySuggestion::GetIndexPrefix(-3), "");

    VoTextKeySuggestion suggestion;
    EXPECT_TRUE(suggestion.IncludeParentPrefix());
    EXPECT_EQ(suggestion.Index(), VoTextKeySuggestion::NotIndexed);
    suggestion.SetTypePrefix("Shop Front");
    suggestion.SetItemKey("Buy Button");
    EXPECT_EQ(suggestion.TypePrefix(), "Shop.Front.");
    EXPECT_EQ(suggestion.ItemKey(), "Buy.Button");
    // The prefix was never set, yet it reads back as an empty string and not as a lone ".".
    EXPECT_EQ(suggestion.Prefix(), "");
}

TEST(VoSimpleTextKeySuggestionTest, GivesBackWhatItWasGiven) {
    const VoSimpleTextKeySuggestion full(std::string("Characters.Mira"), true);
    EXPECT_EQ(full.GetSuggestion(), "Characters.Mira");
    EXPECT_TRUE(full.HasFullKeySuggestion());
    const VoSimpleTextKeySuggestion none(std::nullopt, false);
    EXPECT_EQ(none.GetSuggestion(), std::nullopt);
    EXPECT_FALSE(none.HasFullKeySuggestion());
}

}  // namespace
