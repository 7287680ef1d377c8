/*
 * Finds the level record around a nested record and answers name lookups in its tables and lists.
 * Of does the walk once and keeps a plain pointer, so the records must outlive the result. The
 * lookups work by child name and cast at run time, and a missing level or table gives the same
 * answer as a missing name.
 */
#include "game/config/KoContainingLevel.h"

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoValue.h"
#include "engine/core/reflection/VoTypeRegistry.h"

#include <typeinfo>

namespace {

// The level record is known by its registered name, so records below it
// need not include the level (which includes them).
constexpr std::string_view kLevelTypeName = "Quorvalen.Game.Config.KoConfigLevel";

// Compares the exact run-time type, so a class derived from the level record would not match; an
// unregistered type is no level.
bool IsLevel(const VoValue& value) {
    const VoType* type = VoTypeRegistry::Instance().Find(typeid(value));
    return type != nullptr && type->FullName() == kLevelTypeName;
}

}  // namespace

KoContainingLevel KoContainingLevel::Of(const VoValue& record) {
    KoContainingLevel found;
    for (const VoValue* value = &record; value != nullptr;) {
        if (IsLevel(*value)) {
            found._level = value;
            break;
        }
        // Goes one container up; a record without a container ends the walk with no level found.
        const IVoValueContainer* container = value->Container();
        value = container != nullptr ? &container->AsValue() : nullptr;
    }
    return found;
}

bool KoContainingLevel::HasGemMix(std::string_view name) const {
    const auto* level = dynamic_cast<const VoDictionaryBase*>(_level);
    if (level == nullptr) return false;
    // A cast of null stays null, so an absent table and one of another kind both end in false.
    const auto* table = dynamic_cast<const VoDictionaryBase*>(level->FindChild("GemMixTable"));
    return table != nullptr && table->ContainsKey(name);
}

const VoValue* KoContainingLevel::FindEntry(std::string_view table, std::string_view key) const {
    const auto* level = dynamic_cast<const VoDictionaryBase*>(_level);
    if (level == nullptr) return nullptr;
    const auto* entries = dynamic_cast<const VoDictionaryBase*>(level->FindChild(table));
    return entries != nullptr ? entries->FindChild(key) : nullptr;
}

bool KoContainingLevel::ListHasName(std::string_view list, std::string_view name) const {
    const auto* level = dynamic_cast<const VoDictionaryBase*>(_level);
    if (level == nullptr) return false;
    const auto* names = dynamic_cast<const VoListBase*>(level->FindChild(list));
    if (names == nullptr) return false;
    for (int i = 0; i < names->Count(); ++i) {
        const auto* text = dynamic_cast<const VoString*>(names->UntypedItem(i));
        // The null test must come first, as the value is dereferenced for the comparison.
        if (text != nullptr && !text->IsNullOrUndefined() && *text->Value() == name) return true;
    }
    return false;
}
