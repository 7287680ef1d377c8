/*
 * Checks a continue offer's burst list and reports the first broken rule as text, leaving the rest
 * to the base class.
 */
#include "game/config/KoContinueLevel.h"

namespace {

bool IsBurst(KoContinueLevel::Prototype prototype) {
    using Prototype = KoContinueLevel::Prototype;
    // Relies on the enum's order: a prototype inserted between these two members would pass as a
    // burst.
    return prototype >= Prototype::ABurst && prototype <= Prototype::OrangeSuperwild;
}

}  // namespace

std::optional<std::string> KoContinueLevel::DoCustomValidation() const {
    if (!AddedBursts->IsNullOrUndefined()) {
        const int count = AddedBursts->Count();
        if (count > 2) return std::string("Cannot add more than two bursts with a continue token.");
        for (int i = 0; i < count; ++i) {
            const VoStringBackedEnum<Prototype>* burst = AddedBursts->Item(i);
            // Tested before Value() is read, so an undefined entry gets its own message, with a
            // zero-based index.
            if (burst == nullptr || burst->IsNullOrUndefined()) {
                return "Burst " + std::to_string(i) + " must be defined.";
            }
            if (!IsBurst(burst->Value())) {
                return "Burst " + std::to_string(i) + " must be a burst, is " + burst->ToString() + " instead.";
            }
        }
    }
    return VoDictionary::DoCustomValidation();
}
