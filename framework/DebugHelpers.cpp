/*
 * Gives game code logging, debug shapes, scene paths, directory work, JSON texts and the free
 * storage size, with no state kept between calls. In HLVDebug the format overloads first build the
 * finished text, and the shapes are broken into single lines that all go through Line. Absent
 * input is treated differently by each group: scene paths come back empty, containment is false,
 * the JSON converters return no text, and directory copying throws.
 */
#include "framework/DebugHelpers.h"

#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoStringExtensions.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Quaternion.h"
#include "platform/native/NativeBridge.h"

namespace Thornvale::UF::Util {

namespace {

using platform::LogLevel;
using platform::PlatformLog;

std::string Format(const VoArg& format, const VoArg& a0, const VoArg& a1, const VoArg& a2) {
    return VoStringExtensions::FormatSafe(format, a0, a1, a2);
}

void Line(platform::Vector3 from, platform::Vector3 to, platform::Color color, float duration, bool depthTest) {
    platform::DebugDraw::DrawLine(from, to, color, duration, depthTest);
}

// Divides by the axis length, so the axis need not be a unit vector. A quaternion holds half the
// turn, hence 360 and not 180 in the conversion to radians. For 90 degrees about (0, 2, 0) half is
// 0.785, s is 0.354, and the result is y 0.707, w 0.707. A zero axis has no direction and gives no
// rotation, which also avoids dividing by zero.
platform::Quaternion AngleAxis(float degrees, platform::Vector3 axis) {
    float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (length == 0.0f) return platform::Quaternion::Identity();
    float half = degrees * 3.14159265358979323846f / 360.0f;
    float s = std::sin(half) / length;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

// Works byte by byte and copies bytes from 0x80 up unchanged, so UTF-8 text keeps its encoding.
void AppendJsonString(std::string& out, const std::string& text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters in the test below, so the test uses the unsigned value.
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += hex[byte >> 4];
                    out += hex[byte & 15];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void AppendJsonValue(std::string& out, const std::optional<std::string>& value) {
    if (value)
        AppendJsonString(out, *value);
    else
        out += "null";
}

}  // namespace

void HLVDebug::Log(const std::string& message, const platform::EngineObject* context) {
    PlatformLog::Log(LogLevel::Log, message, context);
}
// The format forms have no context parameter, so a line that should point at an object needs the
// string form.
void HLVDebug::Log(VoArg format, VoArg a0, VoArg a1, VoArg a2) {
    PlatformLog::Log(LogLevel::Log, Format(format, a0, a1, a2));
}
void HLVDebug::LogWarning(const std::string& message, const platform::EngineObject* context) {
    PlatformLog::Log(LogLevel::Warning, message, context);
}
void HLVDebug::LogWarning(VoArg format, VoArg a0, VoArg a1, VoArg a2) {
    PlatformLog::Log(LogLevel::Warning, Format(format, a0, a1, a2));
}
void HLVDebug::LogError(const std::string& message, const platform::EngineObject* context) {
    PlatformLog::Log(LogLevel::Error, message, context);
}
void HLVDebug::LogError(VoArg format, VoArg a0, VoArg a1, VoArg a2) {
    PlatformLog::Log(LogLevel::Error, Format(format, a0, a1, a2));
}

// The log call comes first because nothing after the throw would run. Callers that want to carry
// on must catch std::runtime_error.
void HLVDebug::LogException(const std::string& message, const platform::EngineObject* context) {
    std::runtime_error exception(message);
    PlatformLog::LogException(exception, context);
    throw exception;
}
void HLVDebug::LogException(VoArg format, VoArg a0, VoArg a1, VoArg a2) { LogException(Format(format, a0, a1, a2)); }

void HLVDebug::Assert(bool condition, const std::string& errorDescription) {
    if (condition) return;
    // Built like the soft form; the shipped build ignores it.
    std::string text = "ASSERTION FAILED: " + errorDescription;
    (void)text;
}
void HLVDebug::Assert(bool condition, VoArg format, VoArg a0, VoArg a1, VoArg a2) {
    if (!condition) Assert(false, Format(format, a0, a1, a2));
}
void HLVDebug::AssertSoft(bool condition, const std::string& errorDescription) {
    if (!condition) LogError("ASSERTION FAILED: " + errorDescription);
}
// The text is formatted only when the condition fails. The string form, called with false, then
// adds the prefix and logs it.
void HLVDebug::AssertSoft(bool condition, VoArg format, VoArg a0, VoArg a1, VoArg a2) {
    if (!condition) AssertSoft(false, Format(format, a0, a1, a2));
}

// A flat cross in the x-z plane, two units long each way and centred on the position: at (5, 0, 5)
// one line runs from x 6 to x 4, the other from z 4 to z 6.
void HLVDebug::DrawPlacementMarker(platform::Vector3 position, platform::Color color, float duration, bool depthTest) {
    Line(position + platform::Vector3{1, 0, 0}, position - platform::Vector3{1, 0, 0}, color, duration, depthTest);
    Line(position - platform::Vector3{0, 0, 1}, position + platform::Vector3{0, 0, 1}, color, duration, depthTest);
}

// The position is a corner, not the centre, and size.z is not used. From the origin with x 2 and y
// 3 the other corners are p1 (0, 0, 3), p2 (2, 0, 3) and p3 (2, 0, 0).
void HLVDebug::DrawPlacementSquare(platform::Vector3 position, platform::Vector3 size, platform::Color color,
                                   float duration, bool depthTest) {
    platform::Vector3 p1 = position + platform::Vector3{0, 0, 1} * size.y;
    platform::Vector3 p2 = p1 + platform::Vector3{1, 0, 0} * size.x;
    platform::Vector3 p3 = position + platform::Vector3{1, 0, 0} * size.x;
    Line(position, p1, color, duration, depthTest);
    Line(p2, p1, color, duration, depthTest);
    Line(p2, p3, color, duration, depthTest);
    Line(position, p3, color, duration, depthTest);
}

void HLVDebug::DrawCircle(platform::Vector3 position, float radius, platform::Color color, platform::Vector3 axis,
                          float duration, int numSteps, bool depthTest) {
    // Also keeps the division below from dividing by zero.
    if (numSteps < 1) return;
    platform::Quaternion rotation = AngleAxis(360.0f / static_cast<float>(numSteps), axis);
    platform::Vector3 offset = platform::Vector3{0, 0, 1} * radius;
    for (int i = 0; i < numSteps; ++i) {
        platform::Vector3 a = position + offset;
        // Each line starts where the last one ended, because the offset is turned in place. With 4
        // steps each turn is 90 degrees, and the fourth line ends, up to rounding, where the first
        // began.
        offset = rotation * offset;
        Line(a, position + offset, color, duration, depthTest);
    }
}

void HLVDebug::DrawCircle(platform::Vector3 position, float radius, platform::Color color, float duration, int numSteps,
                          bool depthTest) {
    DrawCircle(position, radius, color, platform::Vector3{0, 1, 0}, duration, numSteps, depthTest);
}

// Starts from the object's own name and puts each parent's name in front while climbing: "c", then
// "b/c", then "a/b/c". A null object gives an empty string.
std::string DebugUtil::GetHeirarchyPath(const platform::SceneObject* object) {
    if (object == nullptr) return {};
    std::string path = object->GetName();
    for (const platform::SceneObject* parent = object->GetParent(); parent != nullptr; parent = parent->GetParent()) {
        path = parent->GetName() + "/" + path;
    }
    return path;
}

std::string DebugUtil::GetHeirarchyPath(const platform::Component* component) {
    return component == nullptr ? std::string() : GetHeirarchyPath(component->GetSceneObject());
}

// Climbs from a towards the root until it meets b. For a = /x/y/z and b = /x it tries /x/y/z, /x/y
// and /x, and then answers true. Whole path parts are compared, so /x/yz is not inside /x/y. Only
// the path text is used: links are not resolved, and relative paths depend on the current
// directory.
bool FileUtil::IsContainedBy(const std::optional<std::filesystem::path>& a,
                             const std::optional<std::filesystem::path>& b) {
    if (!a || !b) return false;
    std::filesystem::path target = std::filesystem::absolute(*b).lexically_normal();
    std::filesystem::path current = std::filesystem::absolute(*a).lexically_normal();
    while (true) {
        if (current == target) return true;
        std::filesystem::path parent = current.parent_path();
        // The parent of a root is the root itself, so without this test the loop would never end
        // for unrelated paths.
        if (parent == current || parent.empty()) return false;
        current = parent;
    }
}

namespace {

// Copies the files of one level before going down into its subdirectories. The throwing file
// system calls are used, so a failure stops the copy and leaves what was already written. Files
// found only in the destination stay.
void CopyTree(const std::filesystem::path& source, const std::filesystem::path& destination) {
    namespace fs = std::filesystem;
    fs::create_directories(destination);
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), destination / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        // Links are not followed: a link back up would copy for ever.
        if (entry.is_directory() && !entry.is_symlink()) CopyTree(entry.path(), destination / entry.path().filename());
    }
}

}  // namespace

void FileUtil::CopyDirectoryContents(const std::optional<std::filesystem::path>& source,
                                     const std::optional<std::filesystem::path>& destination) {
    // Both arguments are checked before any copying, so an absent one leaves the disk untouched.
    if (!source) throw std::invalid_argument("Source DirectoryInfo is null (source)");
    if (!destination) throw std::invalid_argument("Destination DirectoryInfo is null (destination)");
    CopyTree(*source, *destination);
}

// Both paths are wrapped as present, so the checks for absent arguments never fire for this form.
void FileUtil::CopyDirectoryContents(const std::string& sourcePath, const std::string& destinationPath) {
    CopyDirectoryContents(std::optional<std::filesystem::path>(sourcePath),
                          std::optional<std::filesystem::path>(destinationPath));
}

// Entries are written as they come, without a check for repeated keys. A key a with text 1 and a
// key b without a value give {"a":"1","b":null}.
std::optional<std::string> JsonStringUtil::ConvertDictionaryOfStringsToJsonString(const std::optional<StringMap>& map) {
    if (!map) return std::nullopt;
    if (map->empty()) return std::string("{}");
    std::string out = "{";
    for (const auto& [key, value] : *map) {
        AppendJsonString(out, key);
        out += ':';
        AppendJsonValue(out, value);
        out += ',';
    }
    // Each entry leaves a comma behind it, and the last one is overwritten by the closing brace.
    // This needs at least one entry; for an empty map it would replace the opening brace, hence
    // the early return above.
    out.back() = '}';
    return out;
}

// An absent list gives no text at all, while an absent item becomes null inside the array. The
// last comma turns into the closing bracket, so the empty list has to return earlier here too.
std::optional<std::string> JsonStringUtil::ConvertArrayOfStringsToJsonString(
    const std::optional<std::vector<std::optional<std::string>>>& list) {
    if (!list) return std::nullopt;
    if (list->empty()) return std::string("[]");
    std::string out = "[";
    for (const auto& item : *list) {
        AppendJsonValue(out, item);
        out += ',';
    }
    out.back() = ']';
    return out;
}

std::int64_t ThornvaleUtils::getFreeDiskSpaceBytes() {
    // The class handle is released when it goes out of scope, also when the call throws.
    const native::NativeClass fileUtils(native::javaclass::HlvFileUtils);
    // The count stays 64 bits wide all the way, since a signed 32-bit number ends just below 2
    // GiB.
    return fileUtils.CallStatic("getFileSystemFreeStorageBytes", native::NativeType::Long).AsLong();
}

}  // namespace Thornvale::UF::Util
