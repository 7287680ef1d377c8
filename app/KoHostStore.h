#pragma once
// The phone's store in the host: the native stand-in plays the billing
// service (platform/native/NativeStore.h), selling the shipped products at
// their configured prices as confirmed test purchases and keeping the
// purchases the game has not finished in the data folder
// ("persistent/NativeStore.txt"), and native messages reach the game.

class KoHostStore {
public:
    KoHostStore() = delete;

    // Before the first frame, once the application's folders are set.
    static void Start();
};
