#pragma once
// Static helpers offered to game code: a logging and assertion front over the
// engine's log with debug-line drawing, the hierarchy path of a scene object,
// directory copying and containment, and JSON texts of flat string maps and
// lists. Errors logged here reach the crash reporter like any other.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/base/VoArg.h"
#include "platform/engine/DebugDraw.h"
#include "platform/engine/SceneObject.h"

namespace Thornvale::UF::Util {

class HLVDebug {
public:
    static void Log(const std::string& message, const platform::EngineObject* context = nullptr);
    static void Log(VoArg format, VoArg a0, VoArg a1 = {}, VoArg a2 = {});
    static void LogWarning(const std::string& message, const platform::EngineObject* context = nullptr);
    static void LogWarning(VoArg format, VoArg a0, VoArg a1 = {}, VoArg a2 = {});
    static void LogError(const std::string& message, const platform::EngineObject* context = nullptr);
    static void LogError(VoArg format, VoArg a0, VoArg a1 = {}, VoArg a2 = {});
    // Logs an exception carrying the message to the engine's exception log,
    // then raises that exception. The format form does the same with the
    // formatted text.
    [[noreturn]] static void LogException(const std::string& message, const platform::EngineObject* context = nullptr);
    [[noreturn]] static void LogException(VoArg format, VoArg a0, VoArg a1 = {}, VoArg a2 = {});

    // Builds "ASSERTION FAILED: " + the description and otherwise ignores it.
    static void Assert(bool condition, const std::string& errorDescription);
    static void Assert(bool condition, VoArg format, VoArg a0, VoArg a1 = {}, VoArg a2 = {});
    // Writes "ASSERTION FAILED: " + the description as an error line.
    static void AssertSoft(bool condition, const std::string& errorDescription);
    static void AssertSoft(bool condition, VoArg format, VoArg a0, VoArg a1 = {}, VoArg a2 = {});

    static void DrawPlacementMarker(platform::Vector3 position, platform::Color color, float duration, bool depthTest);
    // size: x along x, y along z.
    static void DrawPlacementSquare(platform::Vector3 position, platform::Vector3 size, platform::Color color,
                                    float duration, bool depthTest);
    static void DrawCircle(platform::Vector3 position, float radius, platform::Color color, platform::Vector3 axis,
                           float duration, int numSteps, bool depthTest);
    // About the up axis (a circle in the x-z plane).
    static void DrawCircle(platform::Vector3 position, float radius, platform::Color color, float duration,
                           int numSteps, bool depthTest);
};

class DebugUtil {
public:
    // "root/child/leaf": ancestors' names root first, each followed by "/".
    static std::string GetHeirarchyPath(const platform::SceneObject* object);
    static std::string GetHeirarchyPath(const platform::Component* component);
};

class FileUtil {
public:
    // Whether b is a or one of a's parent directories (compared as full paths).
    static bool IsContainedBy(const std::optional<std::filesystem::path>& a,
                              const std::optional<std::filesystem::path>& b);
    // Copies every file into the destination (created when missing), replacing
    // files of the same name, and repeats for each subdirectory. An absent
    // directory raises std::invalid_argument naming it.
    static void CopyDirectoryContents(const std::optional<std::filesystem::path>& source,
                                      const std::optional<std::filesystem::path>& destination);
    static void CopyDirectoryContents(const std::string& sourcePath, const std::string& destinationPath);
};

class JsonStringUtil {
public:
    using StringMap = std::vector<std::pair<std::string, std::optional<std::string>>>;
    // Entries in the map's order; an absent value is null. Texts are escaped
    // as JSON strings. An absent map gives none.
    static std::optional<std::string> ConvertDictionaryOfStringsToJsonString(const std::optional<StringMap>& map);
    static std::optional<std::string> ConvertArrayOfStringsToJsonString(
        const std::optional<std::vector<std::optional<std::string>>>& list);
};

class ThornvaleUtils {
public:
    // The phone's free storage in bytes, asked of the publisher SDK's native
    // file helper. A failure of the native call (native::NativeError) reaches
    // the caller.
    static std::int64_t getFreeDiskSpaceBytes();
};

// Editor hooks of version control; without effect in the game.
class VersionControlUtil {
public:
    static bool IsReady() { return false; }
    static void AddOrCheckout(const std::string& /*assetPath*/) {}
    static void AddOrCheckout(const std::vector<std::string>& /*assetPaths*/) {}
};

}  // namespace Thornvale::UF::Util
