#pragma once
// Binds the game flow's dialog openers (the splash's download-failed and
// error dialogs) to the dialog states, and installs the game's dialog
// factory (buy-powerup, boost-locked) and the rewarded video's reward
// dialog. The flow stands below the dialogs and
// asks for them through KoFlowStates; the host calls Install once at start.

class KoFlowDialogs {
public:
    KoFlowDialogs() = delete;

    static void Install();
};
