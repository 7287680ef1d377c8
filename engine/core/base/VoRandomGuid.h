#pragma once
// Random identifiers (install ids, record ids) in the standard GUID text form.

#include <string>

class VoRandomGuid {
public:
    // A new random (version 4) GUID: 32 lower-case hexadecimal digits in
    // groups 8-4-4-4-12, drawn from the system's random device.
    static std::string NewText();
};
