/*
 * Converts between the encodings a text file may use and the UTF-8 the program works in.
 * DecodeMarkedText reads the byte-order mark, stripping a UTF-8 one in place or rebuilding UTF-16
 * as UTF-8 through Utf16ToUtf8; EncodeMarkedText writes the mark back, reaching UTF-16 through
 * DecodeUtf8 and Utf8ToUtf16. Windows-1252 goes both ways through one table for bytes 0x80 to
 * 0x9F, all other bytes standing for the code point of the same number.
 */
#include "Tovi_encodings.h"

#include <QByteArrayView>

#include <cstring>
#include <utility>

namespace
{
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

// Windows-1252 from 0x80 to 0x9F.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool StartsWith(std::string_view bytes, std::string_view mark)
{
    return bytes.substr(0, mark.size()) == mark;
}

// Writes one code point as one to four UTF-8 bytes and returns the position after them, so the
// caller needs room for four; U+20AC, below 0x10000, gives 0xE2, 0x82, 0xAC.
char* PutUtf8(char32_t code, char* out)
{
    if (code < 0x80)
        *out++ = static_cast<char>(code);
    else if (code < 0x800)
    {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

void AppendUtf8(std::string& text, char32_t code)
{
    char bytes[4];
    text.append(bytes, PutUtf8(code, bytes));
}

// The code point of the UTF-8 sequence at the position and its length; length 0 when the
// bytes there are no valid sequence (overlong forms and surrogates included).
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view bytes, std::size_t at)
{
    // No bounds check here: bytes after the first are read only once the length check below has
    // shown they exist.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char first = byte(0);
    if (first < 0x80)
        return {first, 1};
    // Lead bytes 0x80 to 0xC1 get length 0: the lower ones are continuation bytes, and 0xC0 and
    // 0xC1 could only start overlong forms.
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
    if (length == 0 || first > 0xF4 || at + length > bytes.size())
        return {0, 0};
    // The lead byte keeps 7 minus length payload bits; for length 3, 0x7F >> 3 is 0x0F, so 0xE2
    // contributes 2.
    char32_t code = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((byte(i) & 0xC0) != 0x80)
            return {0, 0};
        code = code << 6 | (byte(i) & 0x3F);
    }
    // A code point below the least for its length is overlong: 0xE0 0x80 0xAF decodes to 0x2F,
    // below 0x800, and is refused.
    static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Least[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return {0, 0};
    return {code, length};
}

std::string Utf8ToUtf16(std::string_view text, bool bigEndian)
{
    std::string units;
    // Twice the input plus two for the mark is the most this can produce: a one-byte character
    // gives two bytes, and a four-byte one gives a surrogate pair, also four.
    units.reserve(text.size() * 2 + 2);
    auto put = [&](char32_t unit)
    {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        units += bigEndian ? high : low;
        units += bigEndian ? low : high;
    };
    put(0xFEFF);
    for (std::size_t at = 0; at < text.size();)
    {
        auto [code, length] = DecodeUtf8(text, at);
        // Each invalid byte becomes one U+FFFD, and decoding resumes at the next byte.
        if (length == 0)
            code = 0xFFFD, length = 1;
        at += length;
        if (code < 0x10000)
            put(code);
        else
        {
            // U+1F600 less 0x10000 is 0xF600; its top ten bits give 0xD83D and its low ten 0xDE00.
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return units;
}

// The Windows-1252 byte that stands for the character; none when no byte does.
std::optional<char> Windows1252Byte(char32_t code)
{
    // Below 0x80 and from 0xA0 to 0xFF the byte equals the code point; only the 0x80 to 0x9F range
    // is looked up, by a linear search of the table.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    for (int byte = 0x80; byte < 0xA0; ++byte)
        if (Windows1252High[byte - 0x80] == code)
            return static_cast<char>(byte);
    return std::nullopt;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

// The UTF-8 form of UTF-16 units, the mark already left out. Each unit takes at most three
// bytes (a pair, two units, takes four), so the buffer is sized once.
TPageBuffer Utf16ToUtf8(std::string_view units, bool bigEndian)
{
    const std::size_t count = units.size() / 2;
    auto unitAt = [&units, bigEndian](std::size_t i)
    {
        const auto first = static_cast<unsigned char>(units[2 * i]);
        const auto second = static_cast<unsigned char>(units[2 * i + 1]);
        return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    TPageBuffer text(count * 3);
    char* out = text.Data();
    for (std::size_t i = 0; i < count; ++i)
    {
        const char16_t unit = unitAt(i);
        char32_t code = unit;
        // A high surrogate is joined only with a following low one; ++i then consumes that second
        // unit.
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(unitAt(i + 1)))
            code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (unitAt(++i) - 0xDC00);
        else if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
            code = 0xFFFD;
        out = PutUtf8(code, out);
    }
    const auto size = static_cast<std::size_t>(out - text.Data());
    text.SetSize(size);
    text.Truncate(size);
    return text;
}
} // namespace

TTextEncoding DecodeMarkedText(TPageBuffer& bytes)
{
    const std::string_view view = bytes.View();
    if (StartsWith(view, Utf8Mark))
    {
        std::memmove(bytes.Data(), bytes.Data() + 3, view.size() - 3);
        bytes.SetSize(view.size() - 3);
        return TTextEncoding::Utf8;
    }
    // FF FE marks little-endian, FE FF big-endian; bytes with neither are left untouched.
    const bool littleEndian = StartsWith(view, "\xFF\xFE");
    if (!littleEndian && !StartsWith(view, "\xFE\xFF"))
        return TTextEncoding::Bytes;
    TPageBuffer text = Utf16ToUtf8(view.substr(2), !littleEndian);
    bytes.Swap(text);
    return littleEndian ? TTextEncoding::Utf16LE : TTextEncoding::Utf16BE;
}

const char* EncodingName(TTextEncoding encoding)
{
    switch (encoding)
    {
    case TTextEncoding::Utf8:
        return "UTF-8";
    case TTextEncoding::Utf16LE:
        return "UTF-16 LE";
    case TTextEncoding::Utf16BE:
        return "UTF-16 BE";
    case TTextEncoding::Bytes:
        break;
    }
    return "";
}

char16_t Windows1252Char(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? Windows1252High[byte - 0x80] : byte;
}

bool IsValidUtf8(std::string_view bytes)
{
    return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string text;
    // Bytes from 0x80 up take two or three UTF-8 bytes, so this reserve is an estimate and the
    // string grows when it falls short.
    text.reserve(bytes.size() + bytes.size() / 8);
    for (char byte : bytes)
        AppendUtf8(text, Windows1252Char(static_cast<unsigned char>(byte)));
    return text;
}

std::string ShownAsUtf8(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::optional<std::string> Utf8ToWindows1252(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
    {
        const auto [code, length] = DecodeUtf8(text, at);
        // An invalid sequence and a character with no Windows-1252 byte both end the conversion
        // without a result.
        const std::optional<char> byte = length == 0 ? std::nullopt : Windows1252Byte(code);
        if (!byte)
            return std::nullopt;
        bytes += *byte;
        at += length;
    }
    return bytes;
}

std::string EncodeMarkedText(std::string_view text, TTextEncoding encoding)
{
    switch (encoding)
    {
    case TTextEncoding::Utf8:
        // Unlike the UTF-16 cases, the text is kept byte for byte after the mark, invalid bytes
        // included.
        return std::string(Utf8Mark) + std::string(text);
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE:
        return Utf8ToUtf16(text, encoding == TTextEncoding::Utf16BE);
    case TTextEncoding::Bytes:
        break;
    }
    return std::string(text);
}
