#pragma once
// The per-puzzle presentation controller, as far as the service registry is
// concerned: it is registered in VoGlobals under its own type while a puzzle is
// on screen, and the puzzle's end removes it. Puzzle states and views fetch it
// with VoGlobals::Get<KoPuzzleController>(); those that may run outside a
// puzzle test Contains first. The controller's puzzle work builds on this.

#include <memory>

#include "engine/core/base/VoGlobals.h"
#include "engine/core/scenes/VoComponent.h"

class KoGameLogic;

class KoPuzzleController : public VoComponent {
public:
    // The running puzzle's rules; a back-link that the puzzle's owner sets
    // and clears, never owned here. Null while none is running.
    const KoGameLogic* GameLogic() const noexcept { return _gameLogic; }
    void SetGameLogic(const KoGameLogic* gameLogic) noexcept { _gameLogic = gameLogic; }

    // Makes this controller the one puzzle code finds.
    void RegisterInGlobals() { VoGlobals::Instance().Set<KoPuzzleController>(WeakSelf<KoPuzzleController>().lock()); }

    // At the puzzle's end. Leaves a newer controller's entry alone.
    void RemoveFromGlobals() {
        VoGlobals& globals = VoGlobals::Instance();
        if (globals.Contains<KoPuzzleController>() && globals.Get<KoPuzzleController>().get() == this)
            globals.Remove<KoPuzzleController>();
    }

    // A controller is registered (a puzzle is on screen).
    static bool IsRegistered() { return VoGlobals::Instance().Contains<KoPuzzleController>(); }

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}

private:
    const KoGameLogic* _gameLogic = nullptr;
};
