#pragma once
// The game's log. Every line goes to the platform log with a fixed prefix:
// local time, level word, " Quorv: ", product name and frame number.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/base/VoArg.h"

class VoDebug {
public:
    enum class IncludePrefixType : std::int32_t { None = 0, Warning = 1, Error = 2 };

    static void LogProd(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});
    static void LogVerbose(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});
    static void LogDev(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});
    static void LogQA(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});
    static void LogEditor(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {},
                          bool addPrefix = true, bool addContext = true);

    static void WarnProd(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});
    static void WarnVerbose(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});
    static void WarnDev(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});
    static void WarnQA(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});
    static void WarnEditor(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});

    static void LogError(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});
    // An error line "<type>: <message>" ("null: " without an exception), then the
    // exception itself to the platform's exception logger.
    static void LogException(const std::exception* exception, VoArg context = {});
    static void LogException(const std::exception_ptr& exception, VoArg context = {});
    static void LogException(std::nullptr_t, VoArg context = {});

    static void LogProdAssetBundles(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});
    // Switches the plain-level stack trace off around a plain line, which only
    // the editor writes.
    static void LogEditorTool(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});
    // Error line with the error-level stack trace switched off around it.
    static void LogEditorToolError(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});

    static void LogUnchecked(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});
    static void WarnUnchecked(VoArg format = {}, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}, VoArg context = {});

    static std::string FormatStringSafe(VoArg format, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {});
    // "null" for a missing or destroyed object, deep names for scene objects and
    // components, else the object's own text.
    static std::string ParamToString(const VoArg& param);
    static std::string FormatOutput(const VoArg& message, const VoArg& context, IncludePrefixType type);

    // True outside the editor and outside development builds: warnings and
    // errors are then written at the plain level.
    static bool UseDebugLog();
    // Read and clear the one-time flags.
    static bool IsSkipLogPrefix() noexcept;
    static bool IsSkipLogContext() noexcept;

    static bool ObjectsAreEqual(const VoArg& a, const VoArg& b) noexcept;

    static void RegisterLogCallback();
    static void DeregisterLogCallback();

    static const platform::EngineObject* EditorOnly_ContextFromAssetPath(std::string_view path) noexcept;

    [[noreturn]] static void TriggerCrashAtNativePlatformLevel();
    [[noreturn]] static void TriggerTestException();
};
