#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/VoWordLoads.h"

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
        if (_indent > 0 || NeedsEscape(key)) {
            KeyWithLayout(key);
            return;
        }
        // Compact and plain, as most keys are: the comma, the quoted key and
        // the colon go out in one step.
        char* at = Room(key.size() + 4);
        if (!_first) *at++ = ',';
        _first = false;
        *at++ = '"';
        CopyText(at, key);
        at += key.size();
        at[0] = '"';
        at[1] = ':';
        _size = static_cast<std::size_t>(at + 2 - _out.data());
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

    // Room for a text of n bytes in all, taken at once.
    void Reserve(std::size_t n) {
        if (_out.size() < n) _out.resize(n);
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
    // A word with a byte of one of the kinds NeedsEscape looks for. The
    // subtractions only borrow from a byte that is itself one of them, so
    // the answer is exact for the word as a whole.
    static bool WordNeedsEscape(uint64_t word) noexcept {
        constexpr uint64_t ones = 0x0101010101010101ull;
        constexpr uint64_t high = 0x8080808080808080ull;
        const uint64_t quote = word ^ (ones * '"');
        const uint64_t backslash = word ^ (ones * '\\');
        const uint64_t found =
            ((word - ones * 0x20) & ~word) | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | word;
        return (found & high) != 0;
    }
    // Whether the text has a byte that is not printable ASCII needing no
    // escape: a control character, a quote, a backslash or a non-ASCII byte
    // (whose UTF-8 is checked). Eight bytes at a time; the last load of a
    // text overlaps the one before it.
    static bool NeedsEscape(std::string_view text) noexcept {
        const char* at = text.data();
        const std::size_t n = text.size();
        if (n >= 8) {
            for (std::size_t i = 0; i + 8 < n; i += 8)
                if (WordNeedsEscape(VoWordLoads::LoadWord(at + i))) return true;
            return WordNeedsEscape(VoWordLoads::LoadWord(at + n - 8));
        }
        if (n >= 4)
            return WordNeedsEscape(VoWordLoads::LoadHalfWord(at) | uint64_t{VoWordLoads::LoadHalfWord(at + n - 4)}
                                                                       << 32);
        for (std::size_t i = 0; i < n; ++i)
            if (!PlainTable[static_cast<unsigned char>(at[i])]) return true;
        return false;
    }
    // Copies the text to at, which has room for it: short texts (most keys
    // and values) by two overlapping loads and stores, without a call.
    static void CopyText(char* at, std::string_view text) noexcept {
        const char* from = text.data();
        const std::size_t n = text.size();
        if (n > 16) {
            std::memcpy(at, from, n);
        } else if (n >= 8) {
            const uint64_t head = VoWordLoads::LoadWord(from);
            const uint64_t tail = VoWordLoads::LoadWord(from + n - 8);
            std::memcpy(at, &head, 8);
            std::memcpy(at + n - 8, &tail, 8);
        } else if (n >= 4) {
            const uint32_t head = VoWordLoads::LoadHalfWord(from);
            const uint32_t tail = VoWordLoads::LoadHalfWord(from + n - 4);
            std::memcpy(at, &head, 4);
            std::memcpy(at + n - 4, &tail, 4);
        } else {
            for (std::size_t i = 0; i < n; ++i) at[i] = from[i];
        }
    }
    void Quoted(std::string_view text) {
        if (NeedsEscape(text)) {
            QuotedEscaped(text);
            return;
        }
        char* at = Room(text.size() + 2);
        *at = '"';
        CopyText(at + 1, text);
        at[text.size() + 1] = '"';
        _size += text.size() + 2;
    }
    void QuotedEscaped(std::string_view text);
    void KeyWithLayout(std::string_view key);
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
