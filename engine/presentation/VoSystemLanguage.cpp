/*
 * Reads the device's language name and parses it, with Unknown standing in whenever the parse
 * finds no member.
 */
#include "engine/presentation/VoSystemLanguage.h"

#include "platform/engine/DeviceInfo.h"

SystemLanguage VoParseSystemLanguage(std::string_view name) {
    return VoEnumParse<SystemLanguage>(name).value_or(SystemLanguage::Unknown);
}

SystemLanguage VoGetSystemLanguage() { return VoParseSystemLanguage(platform::DeviceInfo::Get().systemLanguage); }
