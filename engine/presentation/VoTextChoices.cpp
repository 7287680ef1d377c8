/*
 * Hands text, suggestion and component to the report factory as std::any, which matches exact
 * types only, hence the explicit pointer casts.
 */
#include "engine/presentation/VoTextChoices.h"

#include <any>
#include <array>

std::shared_ptr<IVoDisplayTextInfo> VoTextChoices::CreateDisplayTextInfo(
    VoDisplayText& text, std::shared_ptr<IVoTextKeySuggestion> keySuggestion) {
    const std::array<std::any, 3> args = {static_cast<IVoDisplayText*>(&text), std::move(keySuggestion),
                                          static_cast<VoTextChoices*>(this)};
    return VoCreateDisplayTextInfo(args);
}
