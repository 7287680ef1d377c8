// The dialogs the map hub opens with the data it hands on (its own markers,
// the download wall's results) take the map HUDs out as their openers ask.

#include <gtest/gtest.h>

#include "game/dialogs/KoDownloadFailedDialog.h"
#include "game/dialogs/KoLivesDialog.h"
#include "game/dialogs/KoStartPuzzleDialog.h"
#include "game/meta/KoStateDownloadWall.h"
#include "game/meta/KoStateMainMap.h"
#include "tests/game_dialogs/KoStoreDialogTestSupport.h"

namespace {

// Each dialog is opened through a small opener state that carries the data the map hub would pass,
// and the recorded HUD movements are compared with an exact list. Table rows cover the way in: the
// opener gets its data and a dialog factory, frames run until a named button is ready, and the
// trace is checked. The later tests close the dialog again, reusing one running opener across
// cases, and check the HUDs' way back or the result handed to the opener.
struct HubOpenedRow {
    const char* name;
    std::function<std::shared_ptr<VoState>()> make;
    std::any data;
    const char* readyButton;
    std::vector<std::string> hudsIn;
};

// googletest finds this overload by argument type and prints a failing row by its name; without it
// the struct would be dumped as raw bytes.
void PrintTo(const HubOpenedRow& row, std::ostream* out) { *out << row.name; }

class KoHubOpenedDialogsTest : public KoStoreDialogTest, public ::testing::WithParamInterface<HubOpenedRow> {};

TEST_P(KoHubOpenedDialogsTest, TheHubsDataDecidesTheHudsOnTheWayIn) {
    const HubOpenedRow& row = GetParam();
    Player().SetLives(5);
    ShowMapHuds();
    KoOpenerState& opener = StartOpener();
    opener.openData = row.data;
    // Storing the factory opens nothing yet: the dialog comes up while the frames below run, so
    // the data is already in place by then.
    opener.open = row.make;
    ASSERT_TRUE(FramesUntil([&] { return Ready(row.readyButton); })) << row.readyButton;
    // The whole sequence is compared, so an extra or reordered movement fails too, and an empty
    // list passes only if no HUD moved before the button was ready.
    EXPECT_EQ(hudTrace, row.hudsIn);
}

// Hands back a factory rather than a dialog, so every opening builds a fresh state, returned as
// the base type the opener stores.
template <class Dialog>
std::function<std::shared_ptr<VoState>()> Make() {
    return [] { return std::make_shared<Dialog>(); };
}

// The three start-puzzle rows differ in their data alone: the custom-transitions object takes out
// the top HUD, the coming-soon object neither, and empty data both, top first.
INSTANTIATE_TEST_SUITE_P(Openers, KoHubOpenedDialogsTest,
                         ::testing::Values(
                             // After a level lost for want of lives: the hub keeps the bottom HUD out itself.
                             HubOpenedRow{"LivesOutOfLives",
                                          Make<KoStateLivesDialog>(),
                                          std::any(KoStateMainMap::CustomTransitionsObject()),
                                          "LivesDialogView/CancelButton",
                                          {}},
                             HubOpenedRow{"StartPuzzleAfterADownload",
                                          Make<KoStateStartPuzzleDialog>(),
                                          std::any(KoStateMainMap::CustomTransitionsObject()),
                                          "StartPuzzleDialogView/CancelButton",
                                          {"top out"}},
                             HubOpenedRow{"StartPuzzleAfterComingSoon",
                                          Make<KoStateStartPuzzleDialog>(),
                                          std::any(KoStateMainMap::ComingSoonObject()),
                                          "StartPuzzleDialogView/CancelButton",
                                          {}},
                             HubOpenedRow{"StartPuzzleFromThePlayButton",
                                          Make<KoStateStartPuzzleDialog>(),
                                          std::any(),
                                          "StartPuzzleDialogView/CancelButton",
                                          {"top out", "bottom out"}},
                             // The wall has taken the bottom HUD out already.
                             HubOpenedRow{"DownloadFailedAfterTheWall",
                                          Make<KoStateDownloadFailedDialog>(),
                                          std::any(KoStateDownloadWall::DownloadPuzzleFailedObject),
                                          "DownloadFailedDialogView/ActionButton",
                                          {}},
                             HubOpenedRow{"DownloadFailedWithoutNetwork",
                                          Make<KoStateDownloadFailedDialog>(),
                                          std::any(),
                                          "DownloadFailedDialogView/ActionButton",
                                          {"bottom out"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cancelled, the start-puzzle dialog brings both HUDs back in whichever
// went out; after Play they stay out for the puzzle.
TEST_F(KoStoreDialogTest, TheStartPuzzleDialogBringsBothHudsBackUnlessPlayed) {
    struct Case {
        std::any data;
        const char* press;
        std::vector<std::string> huds;
    };
    // The second case expects both HUDs in although neither went out, and the third ends with the
    // two outs because Play was pressed.
    const Case cases[] = {
        {std::any(KoStateMainMap::CustomTransitionsObject()),
         "StartPuzzleDialogView/CancelButton",
         {"top out", "top in", "bottom in"}},
        {std::any(KoStateMainMap::ComingSoonObject()), "StartPuzzleDialogView/CancelButton", {"top in", "bottom in"}},
        {std::any(), "StartPuzzleDialogView/ActionButton", {"top out", "bottom out"}},
    };
    Player().SetLives(5);
    ShowMapHuds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        // The trace keeps growing over the fixture's life; uncleared, the second case would also
        // see the first one's three entries.
        hudTrace.clear();
        // The first pass has no machine yet and starts the opener; later passes reuse the one
        // still running, so the cases also show that the dialog can be reopened.
        KoOpenerState& opener = machine ? *_opener : StartOpener();
        opener.openData = c.data;
        opener.open = Make<KoStateStartPuzzleDialog>();
        // Cancel is awaited even in the case that presses Play, as the sign that the way in is
        // over.
        ASSERT_TRUE(FramesUntil([&] { return Ready("StartPuzzleDialogView/CancelButton"); }));
        ClickAt(c.press);
        // A count of one means the dialog has left the stack and the opener alone remains, so its
        // HUD movements can be compared.
        ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
        EXPECT_EQ(hudTrace, c.huds);
    }
}

// The retry asks for the kind of download that failed.
TEST_F(KoStoreDialogTest, TheDownloadFailedRetryNamesTheWallsDownload) {
    ShowMapHuds();
    // Each pair joins the failure the wall reports with the retry token expected back, so a puzzle
    // failure answered with the map's retry would fail here.
    for (const auto& [data, retry] :
         {std::pair{KoStateDownloadWall::DownloadPuzzleFailedObject, KoStateDownloadFailedDialog::RetryPuzzleDownload},
          std::pair{KoStateDownloadWall::DownloadMapFailedObject, KoStateDownloadFailedDialog::RetryMapDownload}}) {
        Open<KoStateDownloadFailedDialog>(data, "DownloadFailedDialogView/ActionButton");
        ClickAt("DownloadFailedDialogView/ActionButton");
        ASSERT_TRUE(FramesUntil([&] { return machine->StateCount() == 1; }));
        EXPECT_TRUE(KoIsToken(_opener->result, retry)) << data->Name;
    }
}

}  // namespace
