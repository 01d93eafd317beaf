/*
 * Loads a source file as UTF-8 text. It checks the size, decodes by byte order mark or else as
 * UTF-8 or Windows-1252, and refuses text with a NUL byte or nothing but blanks. Fault builds the
 * message every import error shows, and LineAt turns an offset in the decoded text into the line
 * number for it.
 */
#include "App_SourceText.h"

#include "App_ImportError.h"
#include "Tovi_encodings.h"
#include "Tovi_wholefiles.h"

#include <QStringDecoder>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
bool HasPrefix(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

std::string Utf16ToUtf8(std::string_view bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // An odd number of bytes or a bad sequence gives an empty string, as does empty text, so a
    // file holding only the mark is also reported as not valid UTF-16.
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
    // The size is checked before reading, so a huge file is not loaded; if the size cannot be
    // found out, Take checks the bytes read instead.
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
    // The search runs on the decoded text, so the line given counts its line breaks.
    const auto nul = FText.find('\0');
    if (nul != std::string::npos)
        throw EImportError(Fault(LineAt(nul), "it holds a NUL byte, so it is not a text file"));
    if (FText.find_first_not_of(" \t\r\n") == std::string::npos)
        throw EImportError(Fault(1, "it holds no cards"));
}

void TSourceText::Decode(std::string bytes)
{
    // A UTF-8 mark is dropped, and the rest is then checked like unmarked bytes.
    if (HasPrefix(bytes, "\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    else if (HasPrefix(bytes, "\xFF\xFE") || HasPrefix(bytes, "\xFE\xFF"))
    {
        // FF FE marks little-endian, FE FF big-endian.
        const auto encoding =
            bytes[0] == '\xFF' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        FText = Utf16ToUtf8(std::string_view(bytes).substr(2), encoding);
        if (FText.empty())
            throw EImportError(Fault(0, "it is not valid UTF-16 text"));
        return;
    }
    // Bytes that are not valid UTF-8 are taken to be Windows-1252.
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
