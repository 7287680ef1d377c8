#pragma once
// The game's neighbours that the host binds before the first frame: the
// main map hub made after the map set-up, the screen curtain the set-up
// closes, the hub's dialogs and services, and the task sequences' dialogs.
// Dialogs not built yet are not made (the hub logs and goes on).

class KoHostServices {
public:
    KoHostServices() = delete;

    static void Install();
};
