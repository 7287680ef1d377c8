/*
 * Words the account dialogs' error texts from the game config and turns a failed task's result
 * into text.
 */
#include "game/dialogs/KoAccountDialogSupport.h"

#include "engine/core/states/VoStateYield.h"
#include "game/backend/KoBackgroundTask.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoErrorDialog.h"

namespace {

std::shared_ptr<KoErrorStringConfig> ErrorStrings() {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    if (config != nullptr) return config->ErrorStringsConfig();
    // Without a game config a new optional one stands in, so the callers below need no branch of
    // their own.
    return std::make_shared<KoErrorStringConfig>(VoValidityChecks::Optional);
}

}  // namespace

namespace KoAccountDialogs {

std::string ErrorTitle() { return ErrorStrings()->ErrorDialogTitle->ToString(); }

// The message is a pointer to a config member, so one function serves all the texts; the temporary
// shared pointer keeps the config alive until the string is made.
std::string ErrorText(ErrorMessage message) { return ((*ErrorStrings()).*message)->ToString(); }

VoYieldRef<> PushErrorDialog(ErrorMessage message) {
    return VoStateYield::PushState(std::make_shared<KoStateErrorDialog>(ErrorTitle(), ErrorText(message)));
}

std::string FirstErrorText(KoBackgroundTask& task) {
    std::shared_ptr<KoBackgroundTask> failed = task.GetFirstErrorTask();
    // A failed task that has no result also reads "[null]".
    return failed != nullptr && failed->Result() != nullptr ? failed->Result()->ToString() : std::string("[null]");
}

}  // namespace KoAccountDialogs
