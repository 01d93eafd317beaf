#include "Tovi_programfiles.h"

#include "Tovi_encodings.h"
#include "Tovi_linebreaks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

std::string ProgramFileName(const std::string& relativeName)
{
    return PathFromQt(QCoreApplication::applicationDirPath()) + "/" + relativeName;
}

std::string UserFileName(const std::string& name)
{
    static const std::string folder =
        ChooseUserFolder(PathFromQt(QCoreApplication::applicationDirPath()), UserConfigFolder());
    return folder + "/" + name;
}

std::string ChooseUserFolder(const std::string& programFolder, const std::string& configFolder)
{
    if (access(programFolder.c_str(), W_OK) == 0)
        return programFolder;
    // A folder that cannot be made shows up as the usual write error when a file is saved.
    std::error_code error;
    std::filesystem::create_directories(configFolder, error);
    return configFolder;
}

std::string UserConfigFolder()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/orvanta";
    return HomeFolder() + "/.config/orvanta";
}

std::string UserDataFileName(const std::string& name)
{
    static const std::string folder =
        ChooseUserFolder(PathFromQt(QCoreApplication::applicationDirPath()), UserDataFolder());
    return folder + "/" + name;
}

std::string UserDataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/')
        return std::string(data) + "/orvanta";
    return HomeFolder() + "/.local/share/orvanta";
}

std::string HomeFolder()
{
    // Without HOME (a service, a cleared environment) the password database knows the folder,
    // as GLib takes it; the root folder would name a place no user may write.
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

namespace
{
QString FromWindows1252(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
    {
        *out++ = QChar(Windows1252Char(static_cast<unsigned char>(byte)));
    }
    return text;
}

QString Decode(std::string_view bytes, bool utf8)
{
    return utf8 ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                : FromWindows1252(bytes);
}

bool IsUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Eight bytes at a time: a line may be a hundred megabytes long.
std::size_t CountUtf8Continuations(std::string_view bytes)
{
    constexpr std::uint64_t HighBits = 0x8080808080808080u;
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        // The top bit set and the one below it clear: 10xxxxxx.
        count += static_cast<std::size_t>(std::popcount(word & ~(word << 1) & HighBits));
    }
    for (; i < bytes.size(); ++i)
        count += IsUtf8Continuation(bytes[i]) ? 1 : 0;
    return count;
}

// How many bytes the first limit characters take, and how many characters the line has.
std::pair<std::size_t, std::size_t> MeasureLine(std::string_view line, bool utf8, std::size_t limit)
{
    if (!utf8)
        return {std::min(limit, line.size()), line.size()};
    std::size_t head = 0;
    for (std::size_t characters = 0; head < line.size(); ++head)
        if (!IsUtf8Continuation(line[head]) && characters++ == limit)
            break;
    return {head, line.size() - CountUtf8Continuations(line)};
}

// One line: judged whole, shown up to the limit.
QString LineToQt(std::string_view line, std::size_t lineLimit)
{
    const bool utf8 = IsValidUtf8(line);
    if (line.size() <= lineLimit)
        return Decode(line, utf8);
    const auto [head, characters] = MeasureLine(line, utf8, lineLimit);
    if (characters <= lineLimit)
        return Decode(line, utf8);
    return Decode(line.substr(0, head), utf8) + QChar(0x2026) +
           QStringLiteral(" (%1 characters in all)").arg(characters);
}
} // namespace

QString TextToQt(std::string_view text, std::size_t lineLimit)
{
    // Line breaks are ASCII: a text that is valid UTF-8 as a whole is so line by line.
    if (text.size() <= lineLimit && IsValidUtf8(text))
        return Decode(text, true);
    QString shown;
    const TLineBreakFinder breaks(text);
    for (std::size_t start = 0; start < text.size();)
    {
        const std::size_t stop = breaks.Next(start);
        const std::size_t next = breaks.After(stop);
        shown += LineToQt(text.substr(start, stop - start), lineLimit);
        shown += QLatin1StringView(text.data() + stop, static_cast<qsizetype>(next - stop));
        start = next;
    }
    return shown;
}

std::string TextFromQt(const QString& text)
{
    return text.toUtf8().toStdString();
}

// A name that the locale cannot decode keeps its bytes above 0x7F as U+DC80 to U+DCFF (lone
// surrogates, which no real name holds), so that it comes back from Qt byte for byte.
constexpr char16_t EscapedByteBase = 0xDC00;

QString PathToQt(const std::string& path)
{
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    const QString decoded = QFile::decodeName(bytes);
    if (QFile::encodeName(decoded) == bytes)
        return decoded;
    QString escaped;
    for (const char byte : path)
    {
        const auto value = static_cast<unsigned char>(byte);
        escaped += value < 0x80 ? QChar(value) : QChar(char16_t(EscapedByteBase + value));
    }
    return escaped;
}

std::string PathFromQt(const QString& path)
{
    std::string bytes;
    qsizetype plain = 0;
    for (qsizetype i = 0; i <= path.size(); ++i)
    {
        const bool escaped = i < path.size() && path[i].unicode() >= EscapedByteBase + 0x80 &&
                             path[i].unicode() <= EscapedByteBase + 0xFF;
        if (i < path.size() && !escaped)
            continue;
        bytes += QFile::encodeName(path.mid(plain, i - plain)).toStdString();
        if (escaped)
            bytes += static_cast<char>(path[i].unicode() - EscapedByteBase);
        plain = i + 1;
    }
    return bytes;
}
