#include "Tovi_files.h"

#include "Tovi_wholefiles.h"

#include <cerrno>
#include <filesystem>

namespace
{
// The file named is the one that failed, errno the reason.
[[noreturn]] void CopyFailed(const std::string& fileName)
{
    throw EFileError(FileErrorMessage("The program could not copy the file.", fileName));
}

bool Exists(const std::string& path)
{
    // A dangling symbolic link still occupies the name.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}
} // namespace

void FileCopy(const std::string& source, const std::string& destination, bool overwrite)
{
    if (!overwrite && Exists(destination))
    {
        errno = EEXIST;
        CopyFailed(destination);
    }
    std::string bytes;
    if (!TryReadWholeFile(source, bytes))
        CopyFailed(source);
    if (!TryWriteWholeFile(destination, bytes))
        CopyFailed(destination);
}

std::string GetLongPath(const std::string& path)
{
    // Bytes throughout: a name need not be valid in the locale's encoding.
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (path.empty() || error || !std::filesystem::exists(full, error))
    {
        errno = error ? error.value() : ENOENT;
        throw EFileError(
            FileErrorMessage("The program could not get the long path of the file.", path));
    }
    full = full.lexically_normal();
    if (!full.has_filename() && full.has_relative_path())
        full = full.parent_path();
    return full.string();
}

std::string ReplaceFirstSentence(const EError& error, const std::string& sentence)
{
    const std::string& message = error.Message();
    const std::size_t lineEnd = message.find('\n');
    return lineEnd == std::string::npos ? sentence : sentence + message.substr(lineEnd);
}
