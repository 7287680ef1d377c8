#pragma once
// The game's neighbours that the host binds before the first frame: the
// main map hub made after the map set-up, the screen curtain the set-up
// closes, the hub's neighbours (the game's, with no app link and the frame
// driver's quit), the task sequences' dialogs, and the game's own account
// dialogs' services.
// EnsureNativeMessageHandler lets native messages reach the game.
// StartSocialSdk starts the native stand-in's social SDK as a phone does and
// attaches the game to it; TearDown ends the game from whatever state it
// stopped in, after the quit.

#include <string>

class KoHostServices {
public:
    KoHostServices() = delete;

    // Where the stand-in keeps the guest it logs in (in the persistent folder).
    static constexpr const char* SocialGuestFileName = "SocialSdkGuest.txt";
    static constexpr const char* SdkInitializerObjectName = "KoHlvSdkInitializer";
    static constexpr const char* NativeMessagesObjectName = "NativeMessages";

    static void Install();
    // Before the first frame, once the back end runs: the SDK logs its guest
    // in (the next start is the same guest) and the first scene's SDK
    // initializer is made, kept across scene loads. Answers the guest's id.
    static std::string StartSocialSdk();
    // The persistent object whose handler hands the native side's messages
    // to the game, made once whoever asks first (the store or the SDK).
    static void EnsureNativeMessageHandler();
    // Ends a puzzle left open as the puzzle's end does (its match controllers
    // killed, its controller and logic released), then destroys every scene
    // object with its callbacks, so that no loop or coroutine outlives the
    // views it holds. Outside a frame, after the application's quit.
    static void TearDown();
};
