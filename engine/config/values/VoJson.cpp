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

namespace
{

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// JSON errors are game errors: they go to the log like any other.
void DefaultErrorHandler(std::string_view message)
{
    VoDebug::LogError(message);
}

std::atomic<VoJson::ErrorHandler> errorHandler{&DefaultErrorHandler};

std::string ErrnoText(int error)
{
    char buffer[256];
    // The GNU strerror_r may return a static text instead of filling buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

std::string PositionText(std::string_view text, std::size_t offset)
{
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
        {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (offset "
           + std::to_string(offset) + ")";
}

// Length of the valid UTF-8 sequence at text[i], or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    uint32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        codePoint = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        codePoint = lead & 0x0F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        codePoint = lead & 0x07;
    }
    else
    {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
    {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000) || codePoint > 0x10FFFF
        || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Local to this file; the streaming writer below drives its parts.
class Writer
{
public:
    explicit Writer(int indent) : _indent(indent < 1 ? 0 : indent) {}

    std::string Take() { return std::move(_out); }

    void Value(const boost::json::value& value, int depth)
    {
        switch (value.kind())
        {
        case boost::json::kind::null:
            _out += "null";
            break;
        case boost::json::kind::bool_:
            _out += value.get_bool() ? "true" : "false";
            break;
        case boost::json::kind::int64:
            Integer(value.get_int64());
            break;
        case boost::json::kind::uint64:
            Integer(value.get_uint64());
            break;
        case boost::json::kind::double_:
            Double(value.get_double());
            break;
        case boost::json::kind::string:
            String(value.get_string());
            break;
        case boost::json::kind::array:
            Array(value.get_array(), depth);
            break;
        case boost::json::kind::object:
            Object(value.get_object(), depth);
            break;
        }
    }

    // The parts, for the streaming writer.
    template <typename T>
    void Integer(T number)
    {
        char buffer[24];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        _out.append(buffer, result.ptr);
    }

    void Double(double number)
    {
        if (!std::isfinite(number))
        {
            // JSON has no literal for these; writing one would make the text unreadable.
            _out += "null";
            VoJson::ReportError("JSON writer: non-finite number " + std::to_string(number) + " written as null");
            return;
        }
        char buffer[32];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        _out.append(buffer, result.ptr);
    }

    void String(std::string_view text)
    {
        static constexpr char Hex[] = "0123456789abcdef";
        std::size_t plainLength = 0;
        while (plainLength < text.size() && IsPlain(static_cast<unsigned char>(text[plainLength])))
            ++plainLength;
        if (plainLength == text.size())
        {
            // The common case: nothing to escape, one growth at most.
            const std::size_t at = _out.size();
            _out.resize(at + text.size() + 2);
            char* out = _out.data() + at;
            *out = '"';
            if (!text.empty())
                std::memcpy(out + 1, text.data(), text.size());
            out[text.size() + 1] = '"';
            return;
        }
        _out += '"';
        bool reportedInvalid = false;
        std::size_t i = 0;
        while (i < text.size())
        {
            // Runs of printable ASCII that need no escape go out in one append.
            std::size_t plain = i;
            while (plain < text.size() && IsPlain(static_cast<unsigned char>(text[plain])))
                ++plain;
            if (plain > i)
            {
                _out.append(text.data() + i, plain - i);
                i = plain;
                if (i == text.size())
                    break;
            }
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 0x80)
            {
                std::size_t length = Utf8SequenceLength(text, i);
                if (length == 0)
                {
                    // Invalid bytes would make the whole document unreadable.
                    _out += "\xEF\xBF\xBD";
                    if (!reportedInvalid)
                        VoJson::ReportError("JSON writer: invalid UTF-8 in a string replaced by U+FFFD");
                    reportedInvalid = true;
                    ++i;
                    continue;
                }
                _out.append(text.substr(i, length));
                i += length;
                continue;
            }
            switch (c)
            {
            case '"': _out += "\\\""; break;
            case '\\': _out += "\\\\"; break;
            case '\n': _out += "\\n"; break;
            case '\t': _out += "\\t"; break;
            case '\r': _out += "\\r"; break;
            case '\b': _out += "\\b"; break;
            case '\f': _out += "\\f"; break;
            default:
                if (c < 0x20)
                {
                    _out += "\\u00";
                    _out += Hex[c >> 4];
                    _out += Hex[c & 0x0F];
                }
                else
                {
                    _out += static_cast<char>(c);
                }
                break;
            }
            ++i;
        }
        _out += '"';
    }

    // Printable ASCII that needs no escape.
    static bool IsPlain(unsigned char c)
    {
        static constexpr auto Table = [] {
            std::array<bool, 256> table{};
            for (int i = 0x20; i < 0x80; ++i)
                table[static_cast<std::size_t>(i)] = i != '"' && i != '\\';
            return table;
        }();
        return Table[c];
    }

    void Array(const boost::json::array& array, int depth)
    {
        if (array.empty())
        {
            _out += "[]";
            return;
        }
        _out += '[';
        bool first = true;
        for (const boost::json::value& item : array)
        {
            Separator(first, depth + 1);
            Value(item, depth + 1);
        }
        Close(']', depth);
    }

    void Object(const boost::json::object& object, int depth)
    {
        if (object.empty())
        {
            _out += "{}";
            return;
        }
        _out += '{';
        bool first = true;
        for (const boost::json::key_value_pair& member : object)
        {
            Separator(first, depth + 1);
            String(member.key());
            NameSeparator();
            Value(member.value(), depth + 1);
        }
        Close('}', depth);
    }

    void NameSeparator()
    {
        if (_indent > 0)
            _out.append(": ", 2);
        else
            _out += ':';
    }

    void Separator(bool& first, int depth)
    {
        if (!first)
            _out += ',';
        first = false;
        NewLine(depth);
    }

    void Close(char bracket, int depth)
    {
        NewLine(depth);
        _out += bracket;
    }

    void NewLine(int depth)
    {
        if (_indent == 0)
            return;
        _out += '\n';
        _out.append(static_cast<std::size_t>(depth) * static_cast<std::size_t>(_indent), ' ');
    }

    int _indent;
    std::string _out;
};

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty())
    {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

void VoJson::SetErrorHandler(ErrorHandler handler)
{
    errorHandler.store(handler != nullptr ? handler : &DefaultErrorHandler);
}

VoJson::ErrorHandler VoJson::GetErrorHandler()
{
    return errorHandler.load();
}

void VoJson::ReportError(std::string_view message)
{
    errorHandler.load()(message);
}

VoJsonParseResult VoJson::Parse(std::string_view text)
{
    VoJsonParseResult result;
    try
    {
        boost::json::parse_options options;
        options.max_depth = MaxDepth;
        boost::json::parser parser(boost::json::storage_ptr(), options);
        boost::json::error_code ec;
        std::size_t consumed = parser.write(text.data(), text.size(), ec);
        if (ec)
        {
            result.Error = "JSON parse error at " + PositionText(text, consumed) + ": " + ec.message();
            result.ErrorOffset = consumed;
            return result;
        }
        result.Value = std::make_shared<boost::json::value>(parser.release());
    }
    catch (const std::exception& e)
    {
        // Only resource failures (out of memory) reach here.
        result.Value.reset();
        result.Error = std::string("JSON parse error: ") + e.what();
    }
    return result;
}

bool VoJson::ReadTextFile(const std::string& path, std::string& text, std::string& error)
{
    text.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        error = "Cannot open file " + path + ": " + ErrnoText(errno);
        return false;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        error = "Not a readable file: " + path;
        ::close(fd);
        return false;
    }
    char buffer[65536];
    for (;;)
    {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            error = "Cannot read file " + path + ": " + ErrnoText(errno);
            ::close(fd);
            text.clear();
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    if (text.starts_with(Utf8Bom))
        text.erase(0, Utf8Bom.size());
    return true;
}

VoJsonParseResult VoJson::ReadFile(const std::string& path)
{
    VoJsonParseResult result;
    std::string text;
    if (!ReadTextFile(path, text, result.Error))
        return result;
    result = Parse(text);
    if (!result.Ok())
        result.Error += " in file " + path;
    return result;
}

// The streaming writer keeps, per open object or array, whether a member or
// item was written yet: the same separators and closing as Writer's.
class VoJsonTextWriter::Impl
{
public:
    explicit Impl(int indent) : writer(indent) {}

    void BeforeValue()
    {
        if (pendingKey || open.empty())
        {
            pendingKey = false;
            return;
        }
        writer.Separator(open.back().first, Depth());
    }
    int Depth() const { return static_cast<int>(open.size()); }

    Writer writer;
    struct Level
    {
        bool first = true;  // nothing written at this level yet
    };
    std::vector<Level> open;
    bool pendingKey = false;
};

VoJsonTextWriter::VoJsonTextWriter(int indent) : _impl(std::make_unique<Impl>(indent)) {}
VoJsonTextWriter::~VoJsonTextWriter() = default;

void VoJsonTextWriter::Value(const boost::json::value& node)
{
    _impl->BeforeValue();
    _impl->writer.Value(node, _impl->Depth());
}

void VoJsonTextWriter::Null()
{
    _impl->BeforeValue();
    _impl->writer._out += "null";
}

void VoJsonTextWriter::Bool(bool value)
{
    _impl->BeforeValue();
    _impl->writer._out += value ? "true" : "false";
}

void VoJsonTextWriter::Int(int64_t value)
{
    _impl->BeforeValue();
    _impl->writer.Integer(value);
}

void VoJsonTextWriter::Double(double value)
{
    _impl->BeforeValue();
    _impl->writer.Double(value);
}

void VoJsonTextWriter::String(std::string_view text)
{
    _impl->BeforeValue();
    _impl->writer.String(text);
}

void VoJsonTextWriter::BeginObject()
{
    _impl->BeforeValue();
    _impl->writer._out += '{';
    _impl->open.emplace_back();
}

void VoJsonTextWriter::Key(std::string_view key)
{
    Writer& writer = _impl->writer;
    writer.Separator(_impl->open.back().first, _impl->Depth());
    writer.String(key);
    writer.NameSeparator();
    _impl->pendingKey = true;
}

void VoJsonTextWriter::EndObject()
{
    const bool empty = _impl->open.back().first;
    _impl->open.pop_back();
    if (empty)
        _impl->writer._out += '}';
    else
        _impl->writer.Close('}', _impl->Depth());
}

void VoJsonTextWriter::BeginArray()
{
    _impl->BeforeValue();
    _impl->writer._out += '[';
    _impl->open.emplace_back();
}

void VoJsonTextWriter::EndArray()
{
    const bool empty = _impl->open.back().first;
    _impl->open.pop_back();
    if (empty)
        _impl->writer._out += ']';
    else
        _impl->writer.Close(']', _impl->Depth());
}

VoJsonTextWriter::Mark VoJsonTextWriter::Save() const
{
    return {_impl->writer._out.size(), _impl->open.empty() || _impl->open.back().first};
}

void VoJsonTextWriter::Restore(const Mark& mark)
{
    _impl->writer._out.resize(mark.size);
    if (!_impl->open.empty())
        _impl->open.back().first = mark.first;
    _impl->pendingKey = false;
}

std::string VoJsonTextWriter::Take() { return _impl->writer.Take(); }

std::string VoJson::Write(const boost::json::value& value, int indent)
{
    Writer writer(indent);
    writer.Value(value, 0);
    return writer.Take();
}

bool VoJson::WriteFile(const std::string& path, const boost::json::value& value, int indent, std::string& error)
{
    return WriteTextFile(path, Write(value, indent), error);
}

bool VoJson::WriteTextFile(const std::string& path, std::string_view text, std::string& error)
{
    // mkstemp's temporary lives beside the target so the rename stays on one
    // file system and replaces the target in one step.
    std::string temporary = path + ".tmpXXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
    {
        error = "Cannot create temporary file for " + path + ": " + ErrnoText(errno);
        return false;
    }
    bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, Utf8Bom) && WriteAll(fd, text) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok)
    {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ok = false;
        savedErrno = errno;
    }
    if (!ok)
    {
        ::unlink(temporary.c_str());
        error = "Cannot write file " + path + ": " + ErrnoText(savedErrno);
        return false;
    }
    return true;
}
