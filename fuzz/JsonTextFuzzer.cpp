// Arbitrary bytes as JSON text, and as doubles, through the game's JSON
// writer. A document that parses is written compact and indented: both texts
// must parse back to the same tree (a number may change kind, never value; a
// number no double holds comes back as null, a negative zero as 0), and
// writing what was read back gives the same text again. Every double met, and doubles made from the
// first bytes (their bits, and short decimals with their neighbours), must
// be written exactly as the standard shortest conversion writes them. A
// crash, a sanitizer report or a difference is a finding.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"

namespace {

void CheckDouble(double value) {
    if (!std::isfinite(value)) return;
    char text[64];
    const std::string_view shortest(
        text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text));
    VoJsonTextWriter writer(0);
    writer.Double(value);
    if (writer.Take() != shortest) std::abort();
}

double AsDouble(const boost::json::value& node) {
    switch (node.kind()) {
        case boost::json::kind::int64: return static_cast<double>(node.get_int64());
        case boost::json::kind::uint64: return static_cast<double>(node.get_uint64());
        default: return node.get_double();
    }
}

bool IsNumber(const boost::json::value& node) { return node.is_int64() || node.is_uint64() || node.is_double(); }

// Set when a tree compared held a negative zero.
bool negativeZero = false;

// Whether `back`, read from the text written for `read`, holds the same.
bool SameTree(const boost::json::value& read, const boost::json::value& back) {
    if (read.is_double()) CheckDouble(read.get_double());
    if (read.is_double() && !std::isfinite(read.get_double())) return back.is_null();
    if (IsNumber(read) || IsNumber(back)) {
        if (!IsNumber(read) || !IsNumber(back)) return false;
        // Integers keep their kind and their exact value.
        if (read.is_int64() || read.is_uint64()) return read == back;
        const double value = read.get_double();
        // "-0" is read as the integer 0: a negative zero comes back as zero.
        if (value == 0 && std::signbit(value)) negativeZero = true;
        return AsDouble(back) == value;
    }
    if (read.kind() != back.kind()) return false;
    if (const boost::json::array* items = read.if_array()) {
        const boost::json::array& backItems = back.get_array();
        if (items->size() != backItems.size()) return false;
        for (std::size_t i = 0; i < items->size(); ++i)
            if (!SameTree((*items)[i], backItems[i])) return false;
        return true;
    }
    if (const boost::json::object* members = read.if_object()) {
        const boost::json::object& backMembers = back.get_object();
        if (members->size() != backMembers.size()) return false;
        auto at = backMembers.begin();
        for (const boost::json::key_value_pair& member : *members) {
            if (member.key() != at->key() || !SameTree(member.value(), at->value())) return false;
            ++at;
        }
        return true;
    }
    return read == back;
}

// Written, read back, written and read again: the second text is the first
// (but for a negative zero, which the first reading turns into 0) and writes
// itself again.
void CheckWritten(const boost::json::value& read, int indent) {
    negativeZero = false;
    const std::string written = VoJson::Write(read, indent);
    const VoJsonParseResult back = VoJson::Parse(written);
    if (!back.Ok() || !SameTree(read, *back.Value)) std::abort();
    const bool hadNegativeZero = negativeZero;
    const std::string again = VoJson::Write(*back.Value, indent);
    if (again != written && !hadNegativeZero) std::abort();
    const VoJsonParseResult backAgain = VoJson::Parse(again);
    if (!backAgain.Ok() || !SameTree(*back.Value, *backAgain.Value)) std::abort();
    if (VoJson::Write(*backAgain.Value, indent) != again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Non-finite numbers and invalid text are reported; the reports are not the point.
    VoJson::SetErrorHandler([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size >= 8) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        CheckDouble(value);
        // A decimal of up to 17 digits with up to 9 places, and its neighbours.
        const double decimal =
            static_cast<double>(bits % 100000000000000000ull) / std::pow(10.0, static_cast<int>((bits >> 57) % 10));
        for (const double near : {decimal, std::nextafter(decimal, 0.0),
                                  std::nextafter(decimal, std::numeric_limits<double>::infinity())}) {
            CheckDouble(near);
            CheckDouble(-near);
        }
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const VoJsonParseResult read = VoJson::Parse(text);
    if (!read.Ok()) return 0;
    CheckWritten(*read.Value, 0);
    CheckWritten(*read.Value, VoJson::FileIndent);
    return 0;
}
