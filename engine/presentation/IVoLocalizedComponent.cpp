/*
 * Finds the tooling's record type by name at run time, so this code needs no compile-time tie to
 * it.
 */
#include "engine/presentation/IVoLocalizedComponent.h"

#include "engine/core/base/VoExceptions.h"
#include "engine/core/reflection/VoTypeRegistry.h"

std::shared_ptr<IVoDisplayTextInfo> VoCreateDisplayTextInfo(VoArgs args) {
    const VoModule* editor = VoTypeRegistry::Instance().FindModule(VoModuleNames::EditorEngine);
    if (editor == nullptr) return nullptr;
    for (const VoType* type : editor->Types()) {
        if (type->Name() != VoLocalizedAssetObject::DisplayTextInfoTypeName) continue;
        try {
            // The first type of that name decides; only a reflection failure becomes null, other
            // exceptions reach the caller.
            return type->Create(args).As<IVoDisplayTextInfo>();
        } catch (const VoReflectionException&) {
            return nullptr;
        }
    }
    return nullptr;
}
