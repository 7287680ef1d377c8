// The coming-soon ("Welcome") dialog: who opened it decides the play button
// and the map HUDs' transitions; playing leaves the HUDs out.

#include <gtest/gtest.h>

#include "game/dialogs/KoStoryDialogs.h"
#include "game/meta/KoStateMainMap.h"
#include "tests/game_dialogs/KoStoreDialogTestSupport.h"

namespace {

// One way of opening the dialog and one way of leaving it. hudsAfter is the whole trace since the
// dialog opened, so it repeats what hudsIn already holds.
struct ComingSoonRow {
    const char* name;
    std::any data;
    int maxLevel;  // the game config's main-path end
    bool playShown;
    const char* press;  // "ActionButton" or "CancelButton"
    std::vector<std::string> hudsIn, hudsAfter;
    bool played;
};

// GoogleTest finds this overload by argument type and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const ComingSoonRow& row, std::ostream* out) { *out << row.name; }

class KoComingSoonDialogTest : public KoStoreDialogTest, public ::testing::WithParamInterface<ComingSoonRow> {};

TEST_P(KoComingSoonDialogTest, TheOpenerDecidesThePlayButtonAndTheHuds) {
    const ComingSoonRow& row = GetParam();
    // Only the row with level 0 differs from the shipped value of 5. It writes an overriding
    // config file and unloads the assets so that the next read picks it up; the ASSERT proves that
    // it did before the dialog depends on it.
    if (row.maxLevel != Config().MainPathMaxLevel->Value()) {
        folders->Persistent("Config/PelloraConfig.voconfig",
                            "{\"MainPathMaxLevel\": " + std::to_string(row.maxLevel) + "}");
        VoAssetDatabase::UnloadAllAssets();
        ASSERT_EQ(Config().MainPathMaxLevel->Value(), row.maxLevel);
    }
    ShowMapHuds();
    Open<KoStateComingSoonDialog>(row.data, "ComingSoonDialogView/CancelButton");
    EXPECT_EQ(ActiveStateName(), "Welcome Dialog");
    EXPECT_EQ(Active("ComingSoonDialogView/ActionButton"), row.playShown);
    EXPECT_EQ(hudTrace, row.hudsIn);

    ClickAt(std::string("ComingSoonDialogView/") + row.press);
    // One state left on the machine means that the dialog has popped and its closing transitions
    // can be compared.
    ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
    EXPECT_EQ(hudTrace, row.hudsAfter);
    EXPECT_TRUE(KoIsToken(_opener->result, row.played ? KoStateComingSoonDialog::ActionButtonPressed
                                                      : KoStateComingSoonDialog::CancelButtonPressed));
}

const std::vector<std::string> kOut = {"bottom out", "top out"};
const std::vector<std::string> kOutAndBack = {"bottom out", "top out", "top in", "bottom in"};
// The way in when the opener had the HUDs out already: the dialog sends nothing out on opening,
// but cancelling still brings both back.
const std::vector<std::string> kBack = {"top in", "bottom in"};

// The play button is hidden in two cases: the opener says that no level is left, or the main path
// ends at 0. Playing adds nothing to the trace, so the HUDs stay as they were at opening;
// cancelling adds "top in" and "bottom in".
INSTANTIATE_TEST_SUITE_P(
    Openers, KoComingSoonDialogTest,
    ::testing::Values(
        ComingSoonRow{"NoLevelLeft", std::any(KoStateComingSoonDialog::OutOfLevelsObject), 5, false, "CancelButton",
                      kOut, kOutAndBack, false},
        ComingSoonRow{"TaskSequenceWithALevelLeft", std::any(), 5, true, "CancelButton", {}, kBack, false},
        ComingSoonRow{"TaskSequencePlays", std::any(), 5, true, "ActionButton", {}, {}, true},
        ComingSoonRow{"TaskSequenceWithNoMainPath", std::any(), 0, false, "CancelButton", {}, kBack, false},
        ComingSoonRow{"HudButtonPlays", std::any(KoStateMainMap::CustomTransitionsObject()), 5, true, "ActionButton",
                      kOut, kOut, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
