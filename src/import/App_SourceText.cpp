#include "App_SourceText.h"

#include "App_ImportError.h"
#include "Tovi_encodings.h"
#include "Tovi_wholefiles.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{
void AppendUtf8(std::string& text, char32_t code)
{
    if (code < 0x80)
        text += char(code);
    else if (code < 0x800)
    {
        text += char(0xC0 | (code >> 6));
        text += char(0x80 | (code & 0x3F));
    }
    else
    {
        text += char(0xE0 | (code >> 12));
        text += char(0x80 | ((code >> 6) & 0x3F));
        text += char(0x80 | (code & 0x3F));
    }
}

// The number of continuation bytes a lead byte wants and the smallest code it may give;
// 0 continuation bytes and a zero minimum for a byte that cannot lead.
struct TLead
{
    int Continuations;
    char32_t Minimum;
    char32_t Bits;
};

TLead LeadOf(unsigned char byte)
{
    if (byte >= 0xC2 && byte <= 0xDF)
        return {1, 0x80, char32_t(byte & 0x1F)};
    if (byte >= 0xE0 && byte <= 0xEF)
        return {2, 0x800, char32_t(byte & 0x0F)};
    if (byte >= 0xF0 && byte <= 0xF4)
        return {3, 0x10000, char32_t(byte & 0x07)};
    return {0, 0, 0};
}

// The length of the valid sequence at the start of the bytes; 0 when it is not valid.
std::size_t SequenceLength(std::string_view bytes)
{
    const TLead lead = LeadOf(static_cast<unsigned char>(bytes[0]));
    if (lead.Continuations == 0 || bytes.size() <= std::size_t(lead.Continuations))
        return 0;
    char32_t code = lead.Bits;
    for (int index = 1; index <= lead.Continuations; ++index)
    {
        const auto byte = static_cast<unsigned char>(bytes[std::size_t(index)]);
        if ((byte & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < lead.Minimum || code > 0x10FFFF || surrogate
               ? 0
               : std::size_t(lead.Continuations) + 1;
}

bool HasPrefix(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

std::string Utf16ToUtf8(std::string_view bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError() || bytes.size() % 2 != 0)
        return {};
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), std::size_t(utf8.size()));
}
} // namespace

TSourceText::TSourceText(const std::string& fileName) : FFileName(fileName)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(fileName, error);
    if (!error && size > MaximumSize)
        throw EImportError(Fault(0, "it is larger than 512 MB"));
    std::string bytes;
    if (!TryReadWholeFile(fileName, bytes))
        throw EImportError(Fault(0, "it cannot be read"));
    Take(std::move(bytes));
}

TSourceText::TSourceText(const std::string& fileName, std::string bytes) : FFileName(fileName)
{
    Take(std::move(bytes));
}

void TSourceText::Take(std::string bytes)
{
    if (bytes.size() > MaximumSize)
        throw EImportError(Fault(0, "it is larger than 512 MB"));
    Decode(std::move(bytes));
    const auto nul = FText.find('\0');
    if (nul != std::string::npos)
        throw EImportError(Fault(LineAt(nul), "it holds a NUL byte, so it is not a text file"));
    if (FText.find_first_not_of(" \t\r\n") == std::string::npos)
        throw EImportError(Fault(1, "it holds no cards"));
}

void TSourceText::Decode(std::string bytes)
{
    if (HasPrefix(bytes, "\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    else if (HasPrefix(bytes, "\xFF\xFE") || HasPrefix(bytes, "\xFE\xFF"))
    {
        const auto encoding =
            bytes[0] == '\xFF' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        FText = Utf16ToUtf8(std::string_view(bytes).substr(2), encoding);
        if (FText.empty())
            throw EImportError(Fault(0, "it is not valid UTF-16 text"));
        return;
    }
    FText = IsValidUtf8(bytes) ? std::move(bytes) : Windows1252ToUtf8(bytes);
}

std::string TSourceText::Fault(std::size_t line, std::string_view what) const
{
    std::string message = "The program could not import the file \"" + FFileName + "\"";
    if (line > 0)
        message += " (line " + std::to_string(line) + ")";
    return message + ": " + std::string(what) + ".";
}

std::size_t TSourceText::LineAt(std::size_t offset) const
{
    const auto end = FText.begin() + std::ptrdiff_t(std::min(offset, FText.size()));
    const auto feeds = std::count(FText.begin(), end, '\n');
    // A lone CR ends a line too.
    std::size_t lone = 0;
    for (auto at = FText.begin(); at != end; ++at)
        if (*at == '\r' && (at + 1 == FText.end() || at[1] != '\n'))
            ++lone;
    return std::size_t(feeds) + lone + 1;
}

bool TSourceText::IsValidUtf8(std::string_view bytes)
{
    std::size_t at = 0;
    while (at < bytes.size())
    {
        if (static_cast<unsigned char>(bytes[at]) < 0x80)
        {
            ++at;
            continue;
        }
        const std::size_t length = SequenceLength(bytes.substr(at));
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string TSourceText::Windows1252ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (char byte : bytes)
        AppendUtf8(text, Windows1252Char(static_cast<unsigned char>(byte)));
    return text;
}

std::string TSourceText::ToUtf8(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}
