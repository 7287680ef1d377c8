#pragma once
// UI controls of the headless engine as far as the game uses them: a canvas
// marks the root of a UI sub-tree, a button calls its click listeners. Tests
// press buttons with Click.

#include <functional>
#include <vector>

#include "platform/engine/Component.h"

namespace platform {

class Canvas : public Component {};

// The nearest canvas on the object or above it, inactive objects included; null without one.
Canvas* FindCanvasInParents(const Component& component);

class Button : public Component {
public:
    using Listener = std::function<void()>;

    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() noexcept { _listeners.clear(); }
    std::size_t ListenerCount() const noexcept { return _listeners.size(); }

    bool GetInteractable() const noexcept { return _interactable; }
    void SetInteractable(bool interactable) noexcept { _interactable = interactable; }

    // A press: the listeners run in order when the button is live and interactable.
    // Returns whether it was delivered.
    bool Click();

private:
    std::vector<Listener> _listeners;
    bool _interactable = true;
};

}  // namespace platform
