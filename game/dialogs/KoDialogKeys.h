#pragma once
// The key presses a dialog reads in its key hook, through the one key
// recorder (VoInput): a press is reported for the frame it went down in;
// consuming it hides it from later readers of the same frame. Main thread only.

class KoDialogKeys {
public:
    static constexpr int Escape = 27;

    KoDialogKeys() = delete;

    // Whether the key went down in this frame and is not yet consumed; with
    // consume the press is used up.
    static bool GetKeyDown(int keyCode, bool consume);
};
