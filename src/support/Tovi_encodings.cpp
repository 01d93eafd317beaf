#include "Tovi_encodings.h"

#include <cstring>
#include <string_view>

namespace
{
// Windows-1252 from 0x80 to 0x9F.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool StartsWith(std::string_view bytes, std::string_view mark)
{
    return bytes.substr(0, mark.size()) == mark;
}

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
    if (StartsWith(view, "\xEF\xBB\xBF"))
    {
        std::memmove(bytes.Data(), bytes.Data() + 3, view.size() - 3);
        bytes.SetSize(view.size() - 3);
        return TTextEncoding::Utf8;
    }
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
