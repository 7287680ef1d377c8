/*
 * Turns one header object into bytes and back, with a single table of class layouts driving both
 * directions. Write gathers the whole record in an Encoder and hands it to the output in one call;
 * Read pulls the bytes through a counting Decoder and checks each field before it goes on to the
 * next. The table, the variant's alternatives, ValuesOf and the last switch of Read must agree on
 * the order of classes and members, so a change to one means a change to the others. Nothing that
 * changes is kept between calls.
 */
#include "engine/assets/VoArchiveGraph.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Record kinds of the format that the header streams use.
enum Record : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
};

// One such byte is stored for each member; a PrimitiveType byte follows later, and only for the
// members marked Primitive.
enum BinaryType : std::uint8_t { Primitive = 0, String = 1 };
enum PrimitiveType : std::uint8_t { Int32 = 8, Int64 = 9 };

enum class MemberKind { String, Int64, Int32 };

// The names are views of string literals, which outlive the static table.
struct MemberLayout {
    std::string_view name;
    MemberKind kind;
};

struct ClassLayout {
    std::string_view name;
    std::vector<MemberLayout> members;
};

// Indexed like VoArchiveGraphObject's alternatives.
const std::array<ClassLayout, 3>& Classes() {
    // The member order here is the order in the stream, for names, type bytes and values alike;
    // reordering members makes stored archives unreadable.
    static const std::array<ClassLayout, 3> classes = {
        ClassLayout{"Quorvalen.Engine.VoArchiveBlobHeader",
                    {{"Id", MemberKind::String}, {"ContentSize", MemberKind::Int64}}},
        ClassLayout{"Quorvalen.Engine.VoArchiveHeader", {{"Version", MemberKind::Int32}}},
        ClassLayout{"Quorvalen.Engine.VoArchiveFileHeader",
                    {{"FileName", MemberKind::String}, {"Guid", MemberKind::String}, {"DataSize", MemberKind::Int64}}},
    };
    return classes;
}

// Ids share one number space within a stream: root 1, library 2, strings from 3 on. These are only
// what Write uses; Read takes other positive ids as long as root and library differ.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;

// -- writing -------------------------------------------------------------------

class Encoder {
public:
    void Byte(std::uint8_t value) { _bytes.push_back(value); }
    void Int32(std::int32_t value) { Little(static_cast<std::uint32_t>(value), 4); }
    void Int64(std::int64_t value) { Little(static_cast<std::uint64_t>(value), 8); }
    void Text(std::string_view text) {
        // Refused here because Text of the Decoder would refuse it too; an archive must not hold a
        // header that cannot be read back.
        if (text.size() > static_cast<std::size_t>(VoArchiveGraph::MaxStringBytes)) {
            throw VoArchiveFormatException("Header string too long to write");
        }
        std::uint32_t length = static_cast<std::uint32_t>(text.size());
        // The length goes out in groups of 7 bits, lowest first, with the top bit set while more
        // follow. A length of 300 gives AC 02: 300 & 7F is 2C, marked as AC, and 300 >> 7 is 2.
        // Testing at the end makes an empty string still write its single 0 byte.
        do {
            std::uint8_t piece = length & 0x7F;
            length >>= 7;
            if (length != 0) piece |= 0x80;
            Byte(piece);
        } while (length != 0);
        _bytes.insert(_bytes.end(), text.begin(), text.end());
    }
    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }

private:
    // Lowest byte first: 258 in 4 bytes is 02 01 00 00. Callers convert to unsigned first, so -1
    // comes out as FF in each byte.
    void Little(std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i) _bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    std::vector<std::uint8_t> _bytes;
};

// Only the field that fits the member's kind counts; the other stays empty or 0.
struct MemberValue {
    std::string text;
    std::int64_t number = 0;
};

// The result runs parallel to the members of the object's ClassLayout, since Write pairs the two
// by index. A new alternative needs its own branch, or std::get throws on it.
std::vector<MemberValue> ValuesOf(const VoArchiveGraphObject& object) {
    if (const auto* blob = std::get_if<VoArchiveBlobHeader>(&object)) return {{blob->Id, 0}, {{}, blob->ContentSize}};
    if (const auto* archive = std::get_if<VoArchiveHeader>(&object)) return {{{}, archive->Version}};
    const auto& file = std::get<VoArchiveFileHeader>(object);
    return {{file.FileName, 0}, {file.Guid, 0}, {{}, file.DataSize}};
}

// -- reading -------------------------------------------------------------------

class Decoder {
public:
    // Keeps a reference, so the stream must outlive the decoder. It takes no byte beyond those
    // asked for: after the end record the input stands exactly at the next header or at the file's
    // data.
    explicit Decoder(VoStream& input) : _input(input) {}

    // Nothing at a clean end of input.
    std::optional<std::uint8_t> FirstByte() {
        std::uint8_t value = 0;
        // The one read where an ended input is no error, because it falls between two records.
        if (_input.ReadFully(&value, 1) == 0) return std::nullopt;
        ++_consumed;
        return value;
    }
    std::uint8_t Byte() {
        std::uint8_t value = 0;
        Need(&value, 1);
        return value;
    }
    std::int32_t Int32() { return static_cast<std::int32_t>(Little(4)); }
    std::int64_t Int64() { return static_cast<std::int64_t>(Little(8)); }
    std::string Text() {
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            const std::uint8_t piece = Byte();
            // Five 7-bit groups at most, the last holding only the top bits
            // of a non-negative 32-bit length.
            if (i == 4 && (piece & 0xF8) != 0) throw VoArchiveFormatException("Bad string length in header");
            // Reverses the grouping of Encoder::Text: AC 02 gives 2C, then 2 << 7 added, which is
            // 300. The check above also rejects a fifth group with its top bit set, so the loop
            // ends after five bytes at the latest and the shift never passes 28.
            length |= static_cast<std::uint32_t>(piece & 0x7F) << (7 * i);
            if ((piece & 0x80) == 0) break;
        }
        // Tested before the string is allocated, so a damaged length cannot ask for gigabytes of
        // memory.
        if (length > static_cast<std::uint32_t>(VoArchiveGraph::MaxStringBytes)) {
            throw VoArchiveFormatException("Header string too long: " + std::to_string(length) + " bytes");
        }
        std::string text(length, '\0');
        Need(reinterpret_cast<std::uint8_t*>(text.data()), length);
        return text;
    }
    void Expect(std::uint8_t record, const char* what) {
        const std::uint8_t found = Byte();
        if (found != record) {
            throw VoArchiveFormatException(std::string("Expected ") + what + " record in header, found record kind " +
                                           std::to_string(found));
        }
    }
    std::int64_t Consumed() const { return _consumed; }

private:
    void Need(std::uint8_t* buffer, std::size_t count) {
        // Past the first byte of a record, a short read means that the archive was cut off.
        if (_input.ReadFully(buffer, count) != count) throw VoArchiveFormatException("Archive ends inside a header");
        _consumed += static_cast<std::int64_t>(count);
    }
    std::uint64_t Little(int count) {
        std::array<std::uint8_t, 8> bytes{};
        Need(bytes.data(), static_cast<std::size_t>(count));
        std::uint64_t value = 0;
        // Starts at the highest byte, so 02 01 00 00 becomes 258. Int32 then keeps the low 32
        // bits, which turns four FF bytes back into -1.
        for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[static_cast<std::size_t>(i)];
        return value;
    }

    VoStream& _input;
    std::int64_t _consumed = 0;
};

void ExpectInt(std::int32_t found, std::int32_t wanted, const char* what) {
    if (found != wanted) {
        throw VoArchiveFormatException(std::string("Unexpected ") + what + " in header: " + std::to_string(found));
    }
}

// The string member's value; nothing for a null.
std::optional<std::string> ReadStringMember(Decoder& in, std::vector<std::pair<std::int32_t, std::string>>& strings,
                                            std::int32_t rootId) {
    const std::uint8_t record = in.Byte();
    if (record == ObjectNull) return std::nullopt;
    if (record == BinaryObjectString) {
        const std::int32_t id = in.Int32();
        // Ids must be unique for a later reference to have one meaning; hence also the search for
        // duplicates below.
        if (id <= 0 || id == rootId) throw VoArchiveFormatException("Bad string object id in header");
        for (const auto& known : strings) {
            if (known.first == id) throw VoArchiveFormatException("Duplicate object id in header");
        }
        // Kept under its id for later members: when FileName was read as id 3, a Guid stored as a
        // reference to 3 gets the same text. Write itself stores both strings in full.
        strings.emplace_back(id, in.Text());
        return strings.back().second;
    }
    if (record == MemberReference) {
        // Only strings already read in this stream; a reference to anything
        // else (the root, a later object) is not a header.
        const std::int32_t id = in.Int32();
        for (const auto& known : strings) {
            if (known.first == id) return known.second;
        }
        throw VoArchiveFormatException("Header refers to an unknown object id " + std::to_string(id));
    }
    throw VoArchiveFormatException("Unexpected record kind " + std::to_string(record) + " for a string member");
}

}  // namespace

// Since the record is built in memory first, a string that is too long throws before the output
// has received a single byte.
void VoArchiveGraph::Write(VoStream& output, const VoArchiveGraphObject& object) {
    const ClassLayout& layout = Classes()[object.index()];
    const std::vector<MemberValue> values = ValuesOf(object);
    Encoder out;
    out.Byte(SerializedStreamHeader);
    out.Int32(kRootId);
    // Header id -1 and version 1.0, the only values that Read accepts.
    out.Int32(-1);
    out.Int32(1);
    out.Int32(0);
    out.Byte(BinaryLibrary);
    out.Int32(kLibraryId);
    out.Text(LibraryName);
    out.Byte(ClassWithMembersAndTypes);
    out.Int32(kRootId);
    out.Text(layout.name);
    out.Int32(static_cast<std::int32_t>(layout.members.size()));
    for (const MemberLayout& member : layout.members) out.Text(member.name);
    // Type bytes come as a column of their own after all names, then the primitive kinds as
    // another. For a file header that is 1 1 0 followed by a single 9, as its two strings have no
    // entry in the second column.
    for (const MemberLayout& member : layout.members) out.Byte(member.kind == MemberKind::String ? String : Primitive);
    for (const MemberLayout& member : layout.members) {
        if (member.kind != MemberKind::String) out.Byte(member.kind == MemberKind::Int64 ? Int64 : Int32);
    }
    // Ends the class description by naming the library again; it must be the id given in the
    // library record.
    out.Int32(kLibraryId);
    std::int32_t nextId = kLibraryId + 1;
    for (std::size_t i = 0; i < layout.members.size(); ++i) {
        switch (layout.members[i].kind) {
            case MemberKind::String:
                // A string is a nested record with an id of its own, while numbers stand bare. A
                // file header thus uses id 3 for FileName and 4 for Guid.
                out.Byte(BinaryObjectString);
                out.Int32(nextId++);
                out.Text(values[i].text);
                break;
            case MemberKind::Int64: out.Int64(values[i].number); break;
            case MemberKind::Int32: out.Int32(static_cast<std::int32_t>(values[i].number)); break;
        }
    }
    out.Byte(MessageEnd);
    output.Write(out.Bytes().data(), out.Bytes().size());
}

std::optional<VoArchiveGraphObject> VoArchiveGraph::Read(VoStream& input, std::int64_t* bytesRead) {
    Decoder in(input);
    const std::optional<std::uint8_t> first = in.FirstByte();
    if (!first) return std::nullopt;
    if (*first != SerializedStreamHeader) {
        throw VoArchiveFormatException("Header does not start with a serialisation header record");
    }
    const std::int32_t rootId = in.Int32();
    if (rootId <= 0) throw VoArchiveFormatException("Bad root id in header");
    ExpectInt(in.Int32(), -1, "header id");
    ExpectInt(in.Int32(), 1, "major version");
    ExpectInt(in.Int32(), 0, "minor version");

    in.Expect(BinaryLibrary, "library");
    const std::int32_t libraryId = in.Int32();
    if (libraryId <= 0 || libraryId == rootId) throw VoArchiveFormatException("Bad library id in header");
    in.Text();  // which library defines the classes does not matter; the class name does

    in.Expect(ClassWithMembersAndTypes, "class");
    ExpectInt(in.Int32(), rootId, "root object id");
    const std::string className = in.Text();
    std::size_t classIndex = 0;
    while (classIndex < Classes().size() && Classes()[classIndex].name != className) ++classIndex;
    // The search stops at the table's size when no name matched, so this test must come before the
    // index is used.
    if (classIndex == Classes().size()) throw VoArchiveFormatException("Unknown class in archive header: " + className);
    const ClassLayout& layout = Classes()[classIndex];
    ExpectInt(in.Int32(), static_cast<std::int32_t>(layout.members.size()), "member count");
    for (const MemberLayout& member : layout.members) {
        if (in.Text() != member.name) throw VoArchiveFormatException("Unexpected member of " + className);
    }
    for (const MemberLayout& member : layout.members) {
        if (in.Byte() != (member.kind == MemberKind::String ? String : Primitive)) {
            throw VoArchiveFormatException("Unexpected member type in " + className);
        }
    }
    for (const MemberLayout& member : layout.members) {
        if (member.kind == MemberKind::String) continue;
        if (in.Byte() != (member.kind == MemberKind::Int64 ? Int64 : Int32)) {
            throw VoArchiveFormatException("Unexpected member type in " + className);
        }
    }
    ExpectInt(in.Int32(), libraryId, "library id");

    // Strings and numbers are gathered apart, each in member order. For a file header texts holds
    // FileName and Guid and numbers holds only DataSize, so numbers[0] below is its third member.
    std::vector<std::pair<std::int32_t, std::string>> strings;
    std::vector<std::optional<std::string>> texts;
    std::vector<std::int64_t> numbers;
    for (const MemberLayout& member : layout.members) {
        switch (member.kind) {
            case MemberKind::String: texts.push_back(ReadStringMember(in, strings, rootId)); break;
            case MemberKind::Int64: numbers.push_back(in.Int64()); break;
            case MemberKind::Int32: numbers.push_back(in.Int32()); break;
        }
    }
    in.Expect(MessageEnd, "end");
    // Set only after the whole record was accepted; on an ended input or an exception the caller's
    // value stays as it was.
    if (bytesRead != nullptr) *bytesRead = in.Consumed();

    switch (classIndex) {
        case 0: {
            if (!texts[0]) throw VoArchiveFormatException("Blob header without an id");
            return VoArchiveBlobHeader{*texts[0], numbers[0]};
        }
        case 1: return VoArchiveHeader{static_cast<std::int32_t>(numbers[0])};
        default: {
            if (!texts[0]) throw VoArchiveFormatException("File header without a file name");
            // A null Guid becomes the empty string, which stands for no GUID, whereas a null file
            // name is refused.
            return VoArchiveFileHeader{*texts[0], texts[1].value_or(std::string()), numbers[0]};
        }
    }
}
