#pragma once
// The buttons a scene view hands to its controlling state: registered once
// each, given the controller as input manager, made interactable together.
// The event views keep one until the scene view base grows its own list.

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "game/meta/KoMetaServices.h"

class KoViewButtonList final : public IKoButtonRegistry {
public:
    void RegisterButton(const std::shared_ptr<IKoButton>& button) override {
        if (!button) return;
        if (Contains(button)) {
            VoAssert::IsTrue(false, "Button is already registered with the view.");
            return;
        }
        _buttons.push_back(button);
        if (_controller) button->SetInputManager(_controller);
    }
    void DeregisterButton(const std::shared_ptr<IKoButton>& button) override {
        auto at = std::find(_buttons.begin(), _buttons.end(), button);
        if (at == _buttons.end()) return;
        (*at)->SetInputManager(VoStateRef());
        _buttons.erase(at);
    }
    bool Contains(const std::shared_ptr<IKoButton>& button) const {
        return std::find(_buttons.begin(), _buttons.end(), button) != _buttons.end();
    }
    // Every registered button, and those registered later, report to the state.
    void SetController(const VoStateRef& state) {
        _controller = state;
        for (const auto& button : _buttons) button->SetInputManager(state);
    }
    void SetInteractable(bool interactable) {
        for (const auto& button : _buttons) button->SetInteractable(interactable);
    }
    const std::vector<std::shared_ptr<IKoButton>>& Buttons() const noexcept { return _buttons; }

private:
    std::vector<std::shared_ptr<IKoButton>> _buttons;
    VoStateRef _controller;
};
