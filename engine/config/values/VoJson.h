#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace boost::json
{
class value;
}

// Writes JSON text as a value tree is walked, so that nodes a tree holds
// are written where they are, without building (or copying into) a
// document first. Same text as VoJson::Write for the same document.
class VoJsonTextWriter
{
public:
    // Compact when indent < 1.
    explicit VoJsonTextWriter(int indent);
    ~VoJsonTextWriter();
    VoJsonTextWriter(const VoJsonTextWriter&) = delete;
    VoJsonTextWriter& operator=(const VoJsonTextWriter&) = delete;

    // A whole node as the next value.
    void Value(const boost::json::value& node);
    // Scalars as the next value, written as Value writes their nodes.
    void Null();
    void Bool(bool value);
    void Int(int64_t value);
    void Double(double value);
    void String(std::string_view text);
    void BeginObject();
    // The key of the next member (in an object).
    void Key(std::string_view key);
    void EndObject();
    void BeginArray();
    void EndArray();

    // Where the text stands: Restore takes back what was written since, for
    // a member whose value turned out to write nothing.
    struct Mark
    {
        std::size_t size;
        bool first;
    };
    Mark Save() const;
    void Restore(const Mark& mark);

    std::string Take();

private:
    class Impl;
    std::unique_ptr<Impl> _impl;
};

// Result of reading JSON text: a root node, or a readable error.
struct VoJsonParseResult
{
    std::shared_ptr<boost::json::value> Value;
    std::string Error;
    // Byte offset of the error in the text.
    std::size_t ErrorOffset = 0;

    bool Ok() const { return Value != nullptr; }
};

// The JSON layer over Boost.JSON: a reader that never throws to its callers,
// and our own writer. Text is UTF-8; files carry a byte-order mark.
//
// Numbers are written as: integers (signed or unsigned 64-bit) in plain
// decimal; doubles as the shortest text that reads back to the same double
// (std::to_chars), so 0.1 -> "0.1", 2.0 -> "2", 1e21 -> "1e+21", 1e-7 ->
// "1e-07" (exponent always signed, at least two digits). A non-finite double
// is written as null and reported to the error handler.
class VoJson
{
public:
    // Receives the writer's error texts (file errors are returned instead). The default prints
    // to the game log (VoDebug::LogError).
    using ErrorHandler = void (*)(std::string_view message);

    static constexpr std::size_t MaxDepth = 256;
    static constexpr int FileIndent = 4;

    VoJson() = delete;

    // Passing null restores the default handler.
    static void SetErrorHandler(ErrorHandler handler);
    static ErrorHandler GetErrorHandler();
    static void ReportError(std::string_view message);

    // Parses one JSON document (nesting up to MaxDepth, valid UTF-8 only,
    // no comments or trailing commas). Errors carry line, column and byte
    // offset (columns count bytes).
    static VoJsonParseResult Parse(std::string_view text);
    // Reads a file as UTF-8 (a leading byte-order mark is dropped) and parses it.
    static VoJsonParseResult ReadFile(const std::string& path);
    // Reads a whole file as text without the byte-order mark. False with
    // `error` set when the file is missing or unreadable.
    static bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

    // Compact text when indent < 1, otherwise one member per line indented by
    // `indent` spaces per level.
    static std::string Write(const boost::json::value& value, int indent = 0);
    // Writes the value as UTF-8 with a byte-order mark, atomically.
    static bool WriteFile(const std::string& path, const boost::json::value& value, int indent, std::string& error);
    // Writes the text as UTF-8 with a byte-order mark: a temporary file in the
    // same folder, flushed to disk, then renamed over the target.
    static bool WriteTextFile(const std::string& path, std::string_view text, std::string& error);
};
