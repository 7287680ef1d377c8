/*
 * Reports a record's text through VoCreateDisplayTextInfo, with the owner placed ahead of the
 * record.
 */
#include "engine/presentation/VoLocalizedSerializableObject.h"

#include <any>
#include <array>

#include "engine/presentation/IVoLocalizedComponent.h"

std::shared_ptr<IVoDisplayTextInfo> VoLocalizedSerializableObject::CreateDisplayTextInfo(
    VoDisplayText& text, std::shared_ptr<IVoTextKeySuggestion> keySuggestion, platform::EngineObject* parentObject) {
    // The owner is stored as an EngineObject pointer, whatever its dynamic type, and is present
    // even when null.
    const std::array<std::any, 4> args = {static_cast<IVoDisplayText*>(&text), std::move(keySuggestion), parentObject,
                                          static_cast<VoLocalizedSerializableObject*>(this)};
    return VoCreateDisplayTextInfo(args);
}
