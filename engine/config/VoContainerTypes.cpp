/*
 * Enters the untyped record and list bases in the type registry first, then the generic templates,
 * then their VoValue forms. Only those VoValue forms are given a constructor here, one that takes
 * the validity checks.
 */
#include "engine/config/VoContainerTypes.h"

#include "engine/config/VoDictionary.h"
#include "engine/config/VoList.h"
#include "engine/core/VoTypeRegistry.h"

VO_REGISTER_TYPE(VoDictionaryBase, VoValue, "Quorvalen.Engine.Config");
VO_REGISTER_TYPE(VoListBase, VoValue, "Quorvalen.Engine.Config");
VO_REGISTER_GENERIC_TYPE(VoDictionary, VoDictionaryBase, "Quorvalen.Engine.Config");
VO_REGISTER_GENERIC_TYPE(VoList, VoListBase, "Quorvalen.Engine.Config");
VO_REGISTER_TYPE(VoDictionary<VoValue>, VoDictionaryBase, "Quorvalen.Engine.Config").Constructor<VoValidityChecks>();
VO_REGISTER_TYPE(VoList<VoValue>, VoListBase, "Quorvalen.Engine.Config").Constructor<VoValidityChecks>();

bool VoContainerTypesRegistered() noexcept { return true; }
