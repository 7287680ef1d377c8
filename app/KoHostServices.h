#pragma once
// The game's neighbours that the host binds before the first frame: the
// main map hub made after the map set-up, the screen curtain the set-up
// closes, the hub's neighbours (the game's, with no app link and the frame
// driver's quit), the task sequences' dialogs, and the account dialogs'
// services (their log-in is the game flow's).
// TearDown ends the game from whatever state it stopped in, after the quit.

class KoHostServices {
public:
    KoHostServices() = delete;

    static void Install();
    // Ends a puzzle left open as the puzzle's end does (its match controllers
    // killed, its controller and logic released), then destroys every scene
    // object with its callbacks, so that no loop or coroutine outlives the
    // views it holds. Outside a frame, after the application's quit.
    static void TearDown();
};
