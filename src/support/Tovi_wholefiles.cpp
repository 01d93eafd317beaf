#include "Tovi_wholefiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace
{
std::string TemporaryNameBeside(const std::string& fileName)
{
    std::random_device device;
    return fileName + ".tmp" + std::to_string(device() % 1000000u);
}

// Reads at most size bytes into the buffer in as few calls as the kernel allows; a file that
// shrank meanwhile gives what is left. Returns how many bytes were read, or -1.
ssize_t ReadUpTo(int descriptor, std::size_t size, char* buffer)
{
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t count = ::read(descriptor, buffer + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return static_cast<ssize_t>(done);
}

// Opens the file without blocking, so that a FIFO without a writer does not hang the open, and
// only when it is a regular file hands read its descriptor and the size it had when it was
// opened (/dev/zero is endless); read returns how many bytes it read, or -1 with errno set.
// False with errno set when the file cannot be opened or read.
template <typename TRead> bool ReadRegularFile(const std::string& fileName, TRead&& read)
{
    const int descriptor = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status
    {
    };
    int reason = 0;
    try
    {
        if (::fstat(descriptor, &status) != 0)
            reason = errno;
        else if (!S_ISREG(status.st_mode))
            reason = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        else if (read(descriptor, static_cast<std::size_t>(status.st_size)) < 0)
            reason = errno;
    }
    catch (...)
    {
        ::close(descriptor);
        throw;
    }
    if (::close(descriptor) != 0 && reason == 0)
        reason = errno;
    if (reason != 0)
    {
        errno = reason;
        return false;
    }
    return true;
}

// A write killed between its open and its rename leaves "<name>.tmp<digits>" behind.
void RemoveStaleTemporaries(const std::string& fileName)
{
    const std::filesystem::path target(fileName);
    const std::string prefix = target.filename().string() + ".tmp";
    std::error_code error;
    std::filesystem::directory_iterator entries(
        target.parent_path().empty() ? "." : target.parent_path(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error))
    {
        const std::string name = entries->path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
        {
            std::error_code ignored;
            std::filesystem::remove(entries->path(), ignored);
        }
    }
}

// Writes every piece the producer makes; a full disk may only show at the flush or the sync.
bool WriteAndSync(std::FILE* file, const std::function<void(const TWritePiece&)>& produce)
{
    bool written = true;
    produce(
        [&](std::string_view piece)
        {
            written = written && (piece.empty() ||
                                  std::fwrite(piece.data(), 1, piece.size(), file) == piece.size());
            return written;
        });
    return written && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
}
} // namespace

bool TryReadWholeFile(const std::string& fileName, TPageBuffer& bytes)
{
    TPageBuffer content;
    ssize_t count = -1;
    const auto read = [&](int descriptor, std::size_t size)
    {
        content = TPageBuffer(size);
        count = ReadUpTo(descriptor, content.Capacity(), content.Data());
        return count;
    };
    if (!ReadRegularFile(fileName, read))
        return false;
    content.SetSize(static_cast<std::size_t>(count));
    bytes.Swap(content);
    return true;
}

bool TryReadFileInPieces(const std::string& fileName, std::size_t pieceSize,
                         const std::function<void(std::string_view piece)>& take)
{
    const auto read = [&](int descriptor, std::size_t size) -> ssize_t
    {
        std::vector<char> piece(std::max<std::size_t>(1, std::min(size, pieceSize)));
        std::size_t done = 0;
        while (done < size)
        {
            const ssize_t count =
                ReadUpTo(descriptor, std::min(piece.size(), size - done), piece.data());
            if (count <= 0)
                return count < 0 ? -1 : static_cast<ssize_t>(done);
            take(std::string_view(piece.data(), static_cast<std::size_t>(count)));
            done += static_cast<std::size_t>(count);
        }
        return static_cast<ssize_t>(done);
    };
    return ReadRegularFile(fileName, read);
}

bool TryReadWholeFile(const std::string& fileName, std::string& bytes)
{
    TPageBuffer buffer;
    if (!TryReadWholeFile(fileName, buffer))
        return false;
    bytes.assign(buffer.View());
    return true;
}

bool TryWriteWholeFile(const std::string& fileName, const std::string& bytes)
{
    return TryWriteWholeFile(fileName, [&](const TWritePiece& write) { write(bytes); });
}

bool TryWriteWholeFile(const std::string& fileName,
                       const std::function<void(const TWritePiece& write)>& produce)
{
    std::error_code error;
    if (std::filesystem::is_directory(fileName, error))
    {
        errno = EISDIR;
        return false;
    }
    const std::string temporaryName = TemporaryNameBeside(fileName);
    std::FILE* file = std::fopen(temporaryName.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = false;
    try
    {
        written = WriteAndSync(file, produce);
    }
    catch (...)
    {
        std::fclose(file);
        std::filesystem::remove(temporaryName, error);
        throw;
    }
    int reason = written ? 0 : (errno != 0 ? errno : EIO);
    const bool closed = std::fclose(file) == 0;
    if (!closed && reason == 0)
        reason = errno;
    if (reason == 0)
    {
        std::filesystem::rename(temporaryName, fileName, error);
        if (!error)
        {
            RemoveStaleTemporaries(fileName);
            return true;
        }
        reason = error.value();
    }
    std::filesystem::remove(temporaryName, error);
    errno = reason;
    return false;
}

std::string FileErrorMessage(const std::string& sentence, const std::string& fileName)
{
    return sentence + "\n" + fileName + ": " + std::strerror(errno);
}

std::string WithConsequence(std::string message, const std::string& sentence)
{
    return message.insert(std::min(message.find('\n'), message.size()), " " + sentence);
}
