#pragma once
// The encodings a text file can be written in. Texts are held as UTF-8; an
// encoding turns one into its bytes and names the preamble (byte-order mark)
// written before them.
//
//     VoFileUtils::WriteTextFile(path, text, VoTextEncoding::Unicode(), false);   // FF FE, then UTF-16 LE
//
// Bytes of the text that are not well-formed UTF-8 are written as U+FFFD;
// ASCII writes "?" for every character outside it.

#include <string>
#include <string_view>

class VoTextEncoding {
public:
    enum class Kind { Utf8, Utf16LittleEndian, Utf16BigEndian, Utf32LittleEndian, Ascii };

    // UTF-8, with the byte-order mark unless told otherwise.
    static VoTextEncoding UTF8(bool byteOrderMark = true) { return VoTextEncoding(Kind::Utf8, byteOrderMark); }
    static VoTextEncoding Unicode() { return VoTextEncoding(Kind::Utf16LittleEndian, true); }
    static VoTextEncoding BigEndianUnicode() { return VoTextEncoding(Kind::Utf16BigEndian, true); }
    static VoTextEncoding UTF32() { return VoTextEncoding(Kind::Utf32LittleEndian, true); }
    // No preamble.
    static VoTextEncoding ASCII() { return VoTextEncoding(Kind::Ascii, false); }

    Kind GetKind() const noexcept { return _kind; }
    // The byte-order mark in this encoding; empty when it has none.
    std::string GetPreamble() const;
    std::string GetBytes(std::string_view utf8Text) const;

private:
    VoTextEncoding(Kind kind, bool preamble) noexcept : _kind(kind), _preamble(preamble) {}

    Kind _kind;
    bool _preamble;
};
