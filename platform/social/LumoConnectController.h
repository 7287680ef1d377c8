#pragma once
// Connect controllers: one drives the connection of the player's account to
// a social plugin and reports the connection state; a friends controller
// drives the download of that plugin's friends and reports its state. The
// native controller is named only by the plugin key name, so two controllers
// for one plugin reach the same native controller. Each keeps one observer
// entry in the request table, which OnDestroy removes.
//
//   LumoConnectController facebook(LumoConstants::CONNECT_PLUGIN_FACEBOOK);
//   facebook.SetObserver([](LumoConnectControllerState state) { ... });
//   facebook.AttemptConnect();
//   ...
//   facebook.OnDestroy();

#include <optional>
#include <string>

#include "platform/social/LumoCallbacks.h"

class LumoConnectController {
public:
    using Text = std::optional<std::string>;

    // Makes the native controller for the plugin.
    explicit LumoConnectController(const Text& pluginName);

    // A second observer adds a second entry; only the latest is removed by OnDestroy.
    void SetObserver(LumoConnectControllerCallback callback);
    void AttemptConnect();
    void AttemptDisconnect();
    // For the owner giving the controller up; without an observer it does nothing.
    void OnDestroy();

    const Text& plugin() const noexcept { return _plugin; }
    const Text& processId() const noexcept { return _processId; }

private:
    Text _plugin;
    Text _processId;
};

class LumoConnectFriendsController {
public:
    using Text = std::optional<std::string>;

    explicit LumoConnectFriendsController(const Text& pluginName);

    void SetObserver(LumoConnectFriendsControllerCallback callback);
    void AttemptGetFriends();
    void AttemptForgetFriends();
    void OnDestroy();

    const Text& plugin() const noexcept { return _plugin; }
    const Text& processId() const noexcept { return _processId; }

private:
    Text _plugin;
    Text _processId;
};
