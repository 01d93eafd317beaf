/*
 * Copies files, turns paths into absolute clean form and rewords file error messages, using
 * std::filesystem with error codes rather than exceptions and the whole-file read and write
 * helpers. Every failure is raised as EFileError through FileErrorMessage, with errno set first
 * where the code knows the reason.
 */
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

std::filesystem::path Cleaned(const std::filesystem::path& path)
{
    // "/a/b/../c/" normalises to "/a/c/", whose empty filename marks the trailing separator;
    // taking the parent path "/a/c" drops it.
    std::filesystem::path clean = path.lexically_normal();
    if (!clean.has_filename() && clean.has_relative_path())
        clean = clean.parent_path();
    return clean;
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
    // Checked before reading, so a refused copy reads nothing and reports EEXIST against the
    // destination.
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

std::string AbsolutePath(const std::string& path)
{
    // Bytes throughout: a name need not be valid in the locale's encoding.
    const std::filesystem::path given(path);
    if (given.is_absolute() && Cleaned(given).native() == path)
        return path;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(given, error);
    // An empty path, or one the system cannot make absolute, comes back unchanged.
    return path.empty() || error ? path : Cleaned(full).string();
}

std::string GetLongPath(const std::string& path)
{
    const std::string full = AbsolutePath(path);
    std::error_code error;
    if (path.empty() || !std::filesystem::path(full).is_absolute() ||
        !std::filesystem::exists(full, error))
    {
        // The system's error when exists failed, otherwise ENOENT for a path that is simply
        // absent.
        errno = error ? error.value() : ENOENT;
        throw EFileError(
            FileErrorMessage("The program could not get the long path of the file.", path));
    }
    return full;
}

std::string ReplaceFirstSentence(const EError& error, const std::string& sentence)
{
    const std::string& message = error.Message();
    const std::size_t lineEnd = message.find('\n');
    return lineEnd == std::string::npos ? sentence : sentence + message.substr(lineEnd);
}
