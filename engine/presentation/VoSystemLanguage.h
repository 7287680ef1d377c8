#pragma once
// The device languages the platform reports, numbered as the platform
// numbers them (config files store the numbers).

#include <string_view>

#include "engine/core/reflection/VoEnumDescription.h"

VO_ENUM(SystemLanguage, "Quorvalen.Engine.Presentation", Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan,
        Chinese, Czech, Danish, Dutch, English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian,
        Icelandic, Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian,
        Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
        ChineseSimplified, ChineseTraditional, Unknown);

// The member the device's language name spells ("German"); Unknown for a
// name the platform does not list.
SystemLanguage VoParseSystemLanguage(std::string_view name);
// The device's language as the engine reports it.
SystemLanguage VoGetSystemLanguage();
