/*
 * Feeds scripted key states to the input singleton and checks the down, hold and up events it
 * makes of them. Each script entry is the list of keys pressed in one frame, and a key's event
 * follows from the difference to the frame before. Queries can consume an event, which hides it
 * from later queries and from the event count of that frame. The last test covers the event value
 * itself.
 */
#include "engine/presentation/VoInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PresentationFrameSupport.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Input.h"

namespace {

class VoInputTest : public PresentationFrameTest {
protected:
    // The watched keys belong to a singleton that outlives a test. They are set to the defaults
    // before each test and again after it, since some tests replace them.
    void SetUp() override {
        PresentationFrameTest::SetUp();
        VoInput::Instance().ConfigureDefaultWatchedKeys();
        VoInput::Touch();
    }
    void TearDown() override {
        VoInput::Instance().ConfigureDefaultWatchedKeys();
        PresentationFrameTest::TearDown();
    }

    // Runs one frame per script entry; in each, the reader's answers as one line.
    std::vector<std::string> Play(std::vector<std::vector<int>> script, const std::function<std::string()>& reader) {
        std::vector<std::string> lines;
        // The count is taken before the script is moved away, because the moved-from vector need
        // not keep its size.
        const int frames = static_cast<int>(script.size());
        platform::Input::PlayKeyScript(std::move(script));
        const int hook = platform::FrameDriver::AddHook(platform::FrameHook::Update,
                                                        [&lines, &reader]() { lines.push_back(reader()); });
        Frames(frames, 0.02f);
        // The hook holds references to the local lines and to the reader, so it must be gone
        // before this method returns.
        platform::FrameDriver::RemoveHook(hook);
        return lines;
    }

    static std::string B(bool value) { return value ? "1" : "0"; }
};

TEST_F(VoInputTest, BackKeyDownHoldUpAndConsumeWithinAFrame) {
    VoInput& input = VoInput::Instance();
    auto lines = Play({{27}, {27}, {}, {}, {27}}, [&input]() {
        // down, down consumed, down again (consumed before), held, up, count after
        std::string line = B(input.GetKeyDown(27, false));
        line += B(input.GetKeyDown(27, true));
        line += B(input.GetKeyDown(27, true));
        line += B(input.GetKeyHeld(27, false));
        line += B(input.GetKeyUp(27, true));
        line += std::to_string(input.GetKeyEventCount());
        return line;
    });
    // The digits follow the order of the queries. In frame 1 the peek leaves the event, the
    // consuming query takes it, and nothing is left to find or count. In frame 2 the hold is only
    // peeked at, so the count is 1. Frame 3 has the release, consumed at once, frame 4 has no
    // event, and frame 5 starts a new press.
    EXPECT_EQ(lines, (std::vector<std::string>{"110000", "000101", "000010", "000000", "110000"}));
}

TEST_F(VoInputTest, ConsumingHidesTheEventFromLaterReadersOfTheFrameOnly) {
    VoInput& input = VoInput::Instance();
    auto lines = Play({{27}, {27}}, [&input]() {
        const bool held = input.GetKeyHeld(27, true);
        return B(held) + B(input.GetKeyHeld(27, false)) + std::to_string(input.GetKeyEventCount());
    });
    // In frame 1 the event is a Down, so asking for a hold finds and consumes nothing and the
    // count stays 1. In frame 2 the hold is taken, and the second query and the count no longer
    // see it.
    EXPECT_EQ(lines, (std::vector<std::string>{"001", "100"}));
}

TEST_F(VoInputTest, KeysThatAreNotWatchedNeverGiveEvents) {
    VoInput& input = VoInput::Instance();
    // SetWatchedKeys replaces the whole set. Key 27 is not in the iOS defaults, so pressing it
    // makes no event at all, not even one in the count.
    input.SetWatchedKeys(VoInput::IosDefaultKeys);
    auto none = Play({{27}, {27}, {}}, [&input]() {
        return B(input.GetKeyDown(27, false)) + B(input.GetKeyHeld(27, false)) + B(input.GetKeyUp(27, false)) +
               std::to_string(input.GetKeyEventCount());
    });
    EXPECT_EQ(none, (std::vector<std::string>{"0000", "0000", "0000"}));

    input.SetWatchedKeys({27, 32});
    auto two = Play({{32, 27, 50}}, [&input]() {
        return B(input.GetKeyDown(32, false)) + B(input.GetKeyDown(50, false)) +
               std::to_string(input.GetKeyEventCount());
    });
    // Keys 32 and 27 are watched and make two events; key 50 is pressed but not watched.
    EXPECT_EQ(two, (std::vector<std::string>{"102"}));
}

TEST_F(VoInputTest, BetweenFramesQueriesReadTheFrameThatEnded) {
    platform::Input::PlayKeyScript({{27}});
    Frames(1, 0.02f);
    // Events stay readable and consumable after their frame has ended, until the next frame
    // replaces them. The script has one entry, so in the second frame no key is pressed and the
    // release appears.
    EXPECT_TRUE(VoInput::Instance().GetKeyDown(27, true));
    EXPECT_FALSE(VoInput::Instance().GetKeyDown(27, true));
    Frames(1, 0.02f);
    EXPECT_FALSE(VoInput::Instance().GetKeyDown(27, false));
    EXPECT_TRUE(VoInput::Instance().GetKeyUp(27, false));
}

TEST(VoKeyEventTest, EqualityHashAndText) {
    const VoKeyEvent down(27, KeyEventType::Down);
    // Consume returns a changed copy and leaves the original as it was. Equality ignores the
    // consumed flag and compares only key and type.
    EXPECT_TRUE(down == down.Consume());
    EXPECT_TRUE(down.Consume().IsConsumed());
    EXPECT_FALSE(down.IsConsumed());
    EXPECT_FALSE(down == VoKeyEvent(27, KeyEventType::Up));
    EXPECT_FALSE(down == VoKeyEvent(28, KeyEventType::Down));
    // The type Up counts as 2 and the key is multiplied by 397: 27 times 397 is 10719, and with 2
    // mixed in by exclusive or the hash is 10717.
    EXPECT_EQ(VoKeyEvent(27, KeyEventType::Up).GetHashCode(), 2 ^ (27 * 397));
    EXPECT_EQ(down.ToString(), "KeyCode=Escape; Type=Down; Consumed=False");
    EXPECT_EQ(VoKeyEvent(27, KeyEventType::Hold, true).ToString(), "KeyCode=Escape; Type=Hold; Consumed=True");
}

}  // namespace
