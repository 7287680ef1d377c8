#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace boost::json {
class value;
}

// Writes JSON text as a value tree is walked, so that nodes a tree holds
// are written where they are, without building (or copying into) a
// document first. Same text as VoJson::Write for the same document.
//
// The calls a tree walk makes per value are inline: a save writes hundreds
// of thousands of them. Text that needs escaping, doubles and whole nodes
// take the out-of-line paths.
class VoJsonTextWriter {
public:
    // Compact when indent < 1.
    explicit VoJsonTextWriter(int indent) noexcept : _indent(indent < 1 ? 0 : indent) {}
    VoJsonTextWriter(const VoJsonTextWriter&) = delete;
    VoJsonTextWriter& operator=(const VoJsonTextWriter&) = delete;

    // A whole node as the next value.
    void Value(const boost::json::value& node);
    // Scalars as the next value, written as Value writes their nodes.
    void Null() {
        BeforeValue();
        Append("null");
    }
    void Bool(bool value) {
        BeforeValue();
        Append(value ? std::string_view("true") : std::string_view("false"));
    }
    void Int(int64_t value) {
        BeforeValue();
        char* at = Room(MaxIntChars);
        _size = static_cast<std::size_t>(std::to_chars(at, at + MaxIntChars, value).ptr - _out.data());
    }
    void UInt(uint64_t value) {
        BeforeValue();
        char* at = Room(MaxIntChars);
        _size = static_cast<std::size_t>(std::to_chars(at, at + MaxIntChars, value).ptr - _out.data());
    }
    void Double(double value);
    void String(std::string_view text) {
        BeforeValue();
        Quoted(text);
    }
    void BeginObject() { Open('{'); }
    // The key of the next member (in an object).
    void Key(std::string_view key) {
        Separator();
        Quoted(key);
        if (_indent > 0)
            Append(": ");
        else
            Append(":");
        _pendingKey = true;
    }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    // Where the text stands: Restore takes back what was written since, for
    // a member whose value turned out to write nothing.
    struct Mark {
        std::size_t size;
        bool first;
    };
    Mark Save() const noexcept { return {_size, _first}; }
    void Restore(const Mark& mark) noexcept {
        _size = mark.size;
        _first = mark.first;
        _pendingKey = false;
    }

    std::string Take();

private:
    static constexpr std::size_t MaxIntChars = 20;

    // Printable ASCII that needs no escape.
    static constexpr std::array<bool, 256> PlainTable = [] {
        std::array<bool, 256> table{};
        for (int i = 0x20; i < 0x80; ++i) table[static_cast<std::size_t>(i)] = i != '"' && i != '\\';
        return table;
    }();

    // Room for n more bytes at the end of the text; _size is not moved.
    char* Room(std::size_t n) {
        if (_out.size() - _size < n) Grow(n);
        return _out.data() + _size;
    }
    void Grow(std::size_t n);
    void Append(std::string_view bytes) {
        std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
        _size += bytes.size();
    }
    void Quoted(std::string_view text) {
        for (char c : text) {
            if (!PlainTable[static_cast<unsigned char>(c)]) {
                QuotedEscaped(text);
                return;
            }
        }
        char* at = Room(text.size() + 2);
        *at = '"';
        if (!text.empty()) std::memcpy(at + 1, text.data(), text.size());
        at[text.size() + 1] = '"';
        _size += text.size() + 2;
    }
    void QuotedEscaped(std::string_view text);
    void NewLine(std::size_t depth);
    // Between the items or members of the innermost open level.
    void Separator() {
        if (!_first) Append(",");
        _first = false;
        if (_indent > 0) NewLine(_outer.size());
    }
    void BeforeValue() {
        if (_pendingKey)
            _pendingKey = false;
        else if (!_outer.empty())
            Separator();
    }
    void Open(char bracket) {
        BeforeValue();
        Append(std::string_view(&bracket, 1));
        _outer.push_back(_first);
        _first = true;
    }
    void Close(char bracket) {
        const bool empty = _first;
        if (!_outer.empty()) {
            _first = _outer.back();
            _outer.pop_back();
        }
        if (!empty && _indent > 0) NewLine(_outer.size());
        Append(std::string_view(&bracket, 1));
    }

    // The text is _out's first _size bytes; the rest is room to write into.
    std::string _out;
    std::size_t _size = 0;
    int _indent;
    // Nothing written yet at the innermost open level (or at the top).
    bool _first = true;
    bool _pendingKey = false;
    // The _first of each enclosing level.
    std::vector<bool> _outer;
};

// Result of reading JSON text: a root node, or a readable error.
struct VoJsonParseResult {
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
class VoJson {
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
