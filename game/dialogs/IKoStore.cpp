/*
 * Keeps the installed store in a function-local static; Get lends a raw pointer that Set may
 * invalidate.
 */
#include "game/dialogs/IKoStore.h"

namespace {

std::shared_ptr<IKoStore>& Installed() {
    static std::shared_ptr<IKoStore> store;
    return store;
}

}  // namespace

void KoDialogStore::Set(std::shared_ptr<IKoStore> store) { Installed() = std::move(store); }

IKoStore* KoDialogStore::Get() noexcept { return Installed().get(); }
