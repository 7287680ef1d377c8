#pragma once
// Small helpers of the account dialogs: the error dialog worded by the
// error-strings config, the map HUDs held weakly while they live, waits that
// run together, and the text of a failed task.

#include <memory>
#include <string>
#include <vector>

#include "engine/config/text/VoDisplayString.h"
#include "engine/config/values/VoField.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/loops/VoYieldInstruction.h"
#include "game/config/KoErrorStringConfig.h"

class KoBackgroundTask;

namespace KoAccountDialogs {

using ErrorMessage = VoField<VoDisplayString> KoErrorStringConfig::*;

// The localised title and message of the error-strings config (their English
// defaults when the config has none).
std::string ErrorTitle();
std::string ErrorText(ErrorMessage message);
// Pushes the error dialog titled ErrorDialogTitle with the message.
VoYieldRef<> PushErrorDialog(ErrorMessage message);

// The result text of the task's first failed task, "[null]" without one.
std::string FirstErrorText(KoBackgroundTask& task);

// The view while it lives; null once gone or destroyed.
template <class T>
std::shared_ptr<T> LiveView(const std::weak_ptr<T>& view) {
    auto locked = view.lock();
    return locked && !locked->IsDestroyed() ? locked : nullptr;
}

// The waits run together: the chain ends when the last has ended. Null
// entries are skipped; none at all continues at once.
inline VoYieldInstruction* Together(const std::vector<VoYieldInstruction*>& waits) {
    VoYieldInstruction* chain = nullptr;
    for (VoYieldInstruction* wait : waits) {
        if (wait == nullptr) continue;
        chain = chain == nullptr ? wait : VoChainInstructions(chain, wait);
    }
    return chain != nullptr ? chain : VoYield::ContinueImmediately().Get();
}

}  // namespace KoAccountDialogs
