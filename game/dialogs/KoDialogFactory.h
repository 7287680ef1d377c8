#pragma once
// The dialog states that one dialog pushes over itself but that are built
// elsewhere, as one narrow seam. The code that owns each dialog installs the
// factory; while none is installed, or it makes no state, the opener logs the
// miss and stays where it is.
//
//     KoDialogFactory::Set(std::make_shared<KoGameDialogFactory>());   // the game (KoFlowDialogs::Install)
//     KoDialogFactory::Set(std::make_shared<MyDialogFactory>());       // tests
//     if (auto dialog = KoDialogFactory::MakeBuyPowerupDialog()) co_yield VoStateYield::PushState(dialog, type);
//
// Main thread only.

#include <memory>

class VoState;

class IKoDialogFactory {
public:
    virtual ~IKoDialogFactory() = default;
    // New states, not yet started; null for none.
    // Buys one boost for gold; its data is the ConsumableType, its result the
    // ConsumableType bought (nothing when cancelled).
    virtual std::shared_ptr<VoState> MakeBuyPowerupDialog() = 0;
    // Tells that a boost is still locked; no data.
    virtual std::shared_ptr<VoState> MakeBoostLockedDialog() = 0;
};

// The game's own dialogs: KoStateBuyPowerupDialog and KoStateBoostLockedDialog.
class KoGameDialogFactory final : public IKoDialogFactory {
public:
    std::shared_ptr<VoState> MakeBuyPowerupDialog() override;
    std::shared_ptr<VoState> MakeBoostLockedDialog() override;
};

class KoDialogFactory {
public:
    KoDialogFactory() = delete;

    // Null puts back none.
    static void Set(std::shared_ptr<IKoDialogFactory> factory);
    static IKoDialogFactory* Get() noexcept;

    // The factory's state; null, with a logged error, when there is none.
    static std::shared_ptr<VoState> MakeBuyPowerupDialog();
    static std::shared_ptr<VoState> MakeBoostLockedDialog();
};
