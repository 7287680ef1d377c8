#include "engine/config/values/VoJson.h"

#include "engine/core/base/VoDebug.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/config/values/VoJsonDom.h"

#include <boost/json/basic_parser_impl.hpp>

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// JSON errors are game errors: they go to the log like any other.
void DefaultErrorHandler(std::string_view message) { VoDebug::LogError(message); }

std::atomic<VoJson::ErrorHandler> errorHandler{&DefaultErrorHandler};

std::string ErrnoText(int error) {
    char buffer[256];
    // The GNU strerror_r may return a static text instead of filling buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

std::string PositionText(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (offset " +
           std::to_string(offset) + ")";
}

// Length of the valid UTF-8 sequence at text[i], or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    uint32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000) || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Builds the same value as the library's own parser, except that doubles are
// read from their text with a correctly rounded conversion: the library's
// fast one can land an ulp away, so a double would drift at each load and save.
struct ValueHandler {
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    boost::json::value_stack Stack;
    // Text of a number that reached the handler in parts.
    std::string NumberText;

    using error_code = boost::json::error_code;
    using string_view = boost::json::string_view;

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }
    bool on_object_begin(error_code&) { return true; }
    bool on_object_end(std::size_t n, error_code&) {
        Stack.push_object(n);
        return true;
    }
    bool on_array_begin(error_code&) { return true; }
    bool on_array_end(std::size_t n, error_code&) {
        Stack.push_array(n);
        return true;
    }
    bool on_key_part(string_view s, std::size_t, error_code&) {
        Stack.push_chars(s);
        return true;
    }
    bool on_key(string_view s, std::size_t, error_code&) {
        Stack.push_key(s);
        return true;
    }
    bool on_string_part(string_view s, std::size_t, error_code&) {
        Stack.push_chars(s);
        return true;
    }
    bool on_string(string_view s, std::size_t, error_code&) {
        Stack.push_string(s);
        return true;
    }
    bool on_number_part(string_view s, error_code&) {
        NumberText.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, string_view, error_code&) {
        NumberText.clear();
        Stack.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, string_view, error_code&) {
        NumberText.clear();
        Stack.push_uint64(u);
        return true;
    }
    bool on_double(double d, string_view s, error_code&) {
        std::string_view digits(s.data(), s.size());
        if (!NumberText.empty()) {
            NumberText.append(s.data(), s.size());
            digits = NumberText;
        }
        double exact = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), exact);
        // Out of range (1e400, 1e-400) keeps the library's infinity or zero.
        if (error == std::errc() && end == digits.data() + digits.size()) d = exact;
        NumberText.clear();
        Stack.push_double(d);
        return true;
    }
    bool on_bool(bool b, error_code&) {
        Stack.push_bool(b);
        return true;
    }
    bool on_null(error_code&) {
        Stack.push_null();
        return true;
    }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }
};

}  // namespace

void VoJson::SetErrorHandler(ErrorHandler handler) {
    errorHandler.store(handler != nullptr ? handler : &DefaultErrorHandler);
}

VoJson::ErrorHandler VoJson::GetErrorHandler() { return errorHandler.load(); }

void VoJson::ReportError(std::string_view message) { errorHandler.load()(message); }

VoJsonParseResult VoJson::Parse(std::string_view text) {
    VoJsonParseResult result;
    try {
        boost::json::parse_options options;
        options.max_depth = MaxDepth;
        boost::json::basic_parser<ValueHandler> parser(options);
        parser.handler().Stack.reset();
        boost::json::error_code ec;
        std::size_t consumed = parser.write_some(false, text.data(), text.size(), ec);
        if (!ec && consumed < text.size()) {
            ec = boost::json::error::extra_data;
            parser.fail(ec);
        }
        if (ec) {
            result.Error = "JSON parse error at " + PositionText(text, consumed) + ": " + ec.message();
            result.ErrorOffset = consumed;
            return result;
        }
        result.Value = std::make_shared<boost::json::value>(parser.handler().Stack.release());
    } catch (const std::exception& e) {
        // Only resource failures (out of memory) reach here.
        result.Value.reset();
        result.Error = std::string("JSON parse error: ") + e.what();
    }
    return result;
}

bool VoJson::ReadTextFile(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "Cannot open file " + path + ": " + ErrnoText(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "Not a readable file: " + path;
        ::close(fd);
        return false;
    }
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            error = "Cannot read file " + path + ": " + ErrnoText(errno);
            ::close(fd);
            text.clear();
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    if (text.starts_with(Utf8Bom)) text.erase(0, Utf8Bom.size());
    return true;
}

VoJsonParseResult VoJson::ReadFile(const std::string& path) {
    VoJsonParseResult result;
    std::string text;
    if (!ReadTextFile(path, text, result.Error)) return result;
    result = Parse(text);
    if (!result.Ok()) result.Error += " in file " + path;
    return result;
}

void VoJsonTextWriter::Grow(std::size_t n) {
    // Doubling keeps the copies of a long text to about its own size.
    std::size_t capacity = _out.size() < 256 ? 256 : _out.size() * 2;
    if (capacity - _size < n) capacity = _size + n;
    _out.resize(capacity);
}

std::string VoJsonTextWriter::Take() {
    _out.resize(_size);
    _size = 0;
    return std::move(_out);
}

void VoJsonTextWriter::KeyWithLayout(std::string_view key) {
    Separator();
    Quoted(key);
    if (_indent > 0)
        Append(": ");
    else
        Append(":");
    _pendingKey = true;
}

void VoJsonTextWriter::NewLine(std::size_t depth) {
    const std::size_t spaces = depth * static_cast<std::size_t>(_indent);
    char* at = Room(spaces + 1);
    *at = '\n';
    std::memset(at + 1, ' ', spaces);
    _size += spaces + 1;
}

namespace {

constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
constexpr int MaxShortFraction = 6;
constexpr double MaxShortScaled = 1e15;

// The text std::to_chars writes for value when that is a short decimal: at
// most MaxShortFraction digits after the point and fewer than 16 digits in
// all, in fixed form (which to_chars takes unless the exponent form is
// shorter). Returns null, writing nothing, for any other value.
//
// A decimal n / 10^k reads back as the double n / 10^k gives (both exact,
// the quotient rounded once, as a reader rounds). Two decimals of at most 15
// significant digits never read as the same double, so the first k that
// reads back is to_chars' shortest text itself, digit for digit, unless a
// rounding slip found it with a trailing zero: that is left to to_chars.
char* ShortDecimal(char* at, double value) {
    if (value == 0) return nullptr;  // zero and its sign
    const double magnitude = std::fabs(value);
    for (int k = 0; k <= MaxShortFraction; ++k) {
        const double scaled = magnitude * PowersOfTen[k];
        if (!(scaled < MaxShortScaled)) return nullptr;
        // Under 2^50 the half is added exactly; the cast floors.
        const auto digits = static_cast<uint64_t>(scaled + 0.5);
        if (static_cast<double>(digits) / PowersOfTen[k] != magnitude) continue;
        if (digits >= static_cast<uint64_t>(MaxShortScaled) || (k > 0 && digits % 10 == 0)) return nullptr;
        char text[24];
        const std::size_t count = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, digits).ptr - text);
        const std::size_t fraction = static_cast<std::size_t>(k);
        std::size_t zeros = 0;
        while (zeros + 1 < count && text[count - 1 - zeros] == '0') ++zeros;
        const std::size_t significant = count - zeros;
        // d.ddde+XX: the exponent is between -6 and 14, two digits.
        const std::size_t exponentLength = (significant == 1 ? 1 : significant + 1) + 4;
        const std::size_t fixedLength = fraction == 0 ? count : count > fraction ? count + 1 : fraction + 2;
        if (exponentLength < fixedLength) return nullptr;
        if (value < 0) *at++ = '-';
        if (fraction == 0) {
            std::memcpy(at, text, count);
            return at + count;
        }
        if (count > fraction) {
            const std::size_t whole = count - fraction;
            std::memcpy(at, text, whole);
            at[whole] = '.';
            std::memcpy(at + whole + 1, text + whole, fraction);
            return at + count + 1;
        }
        at[0] = '0';
        at[1] = '.';
        std::memset(at + 2, '0', fraction - count);
        std::memcpy(at + 2 + fraction - count, text, count);
        return at + 2 + fraction;
    }
    return nullptr;
}

}  // namespace

void VoJsonTextWriter::Double(double value) {
    BeforeValue();
    if (!std::isfinite(value)) {
        // JSON has no literal for these; writing one would make the text unreadable.
        Append("null");
        VoJson::ReportError("JSON writer: non-finite number " + std::to_string(value) + " written as null");
        return;
    }
    constexpr std::size_t MaxDoubleChars = 32;
    char* at = Room(MaxDoubleChars);
    if (char* end = ShortDecimal(at, value)) {
        _size = static_cast<std::size_t>(end - _out.data());
        return;
    }
    _size = static_cast<std::size_t>(std::to_chars(at, at + MaxDoubleChars, value).ptr - _out.data());
}

void VoJsonTextWriter::QuotedEscaped(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    Append("\"");
    bool reportedInvalid = false;
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of printable ASCII that need no escape go out in one append.
        std::size_t plain = i;
        while (plain < text.size() && PlainTable[static_cast<unsigned char>(text[plain])]) ++plain;
        if (plain > i) {
            Append(text.substr(i, plain - i));
            i = plain;
            if (i == text.size()) break;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                // Invalid bytes would make the whole document unreadable.
                Append("\xEF\xBF\xBD");
                if (!reportedInvalid) VoJson::ReportError("JSON writer: invalid UTF-8 in a string replaced by U+FFFD");
                reportedInvalid = true;
                ++i;
                continue;
            }
            Append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
            case '"': Append("\\\""); break;
            case '\\': Append("\\\\"); break;
            case '\n': Append("\\n"); break;
            case '\t': Append("\\t"); break;
            case '\r': Append("\\r"); break;
            case '\b': Append("\\b"); break;
            case '\f': Append("\\f"); break;
            default: {
                // Only control characters are left: printable ASCII is plain.
                const char escape[] = {'\\', 'u', '0', '0', Hex[c >> 4], Hex[c & 0x0F]};
                Append(std::string_view(escape, sizeof escape));
                break;
            }
        }
        ++i;
    }
    Append("\"");
}

void VoJsonTextWriter::Value(const boost::json::value& node) {
    switch (node.kind()) {
        case boost::json::kind::null: Null(); break;
        case boost::json::kind::bool_: Bool(node.get_bool()); break;
        case boost::json::kind::int64: Int(node.get_int64()); break;
        case boost::json::kind::uint64: UInt(node.get_uint64()); break;
        case boost::json::kind::double_: Double(node.get_double()); break;
        case boost::json::kind::string: String(node.get_string()); break;
        case boost::json::kind::array:
            BeginArray();
            for (const boost::json::value& item : node.get_array()) Value(item);
            EndArray();
            break;
        case boost::json::kind::object:
            BeginObject();
            for (const boost::json::key_value_pair& member : node.get_object()) {
                Key(member.key());
                Value(member.value());
            }
            EndObject();
            break;
    }
}

std::string VoJson::Write(const boost::json::value& value, int indent) {
    VoJsonTextWriter writer(indent);
    writer.Value(value);
    return writer.Take();
}

bool VoJson::WriteFile(const std::string& path, const boost::json::value& value, int indent, std::string& error) {
    return WriteTextFile(path, Write(value, indent), error);
}

bool VoJson::WriteTextFile(const std::string& path, std::string_view text, std::string& error) {
    // mkstemp's temporary lives beside the target so the rename stays on one
    // file system and replaces the target in one step.
    std::string temporary = path + ".tmpXXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = "Cannot create temporary file for " + path + ": " + ErrnoText(errno);
        return false;
    }
    bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, Utf8Bom) && WriteAll(fd, text) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        error = "Cannot write file " + path + ": " + ErrnoText(savedErrno);
        return false;
    }
    return true;
}
