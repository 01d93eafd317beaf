/*
 * Decides whether a file may be handed to the desktop's opener, and whether a path names kernel or
 * device data rather than stored bytes. IsSafeToOpen first judges the name as given, then follows
 * links: a missing file passes on its name alone, a dangling link is refused. An existing one must
 * be a regular, non-executable, non-system file. Its canonical target's name and first bytes must
 * also not match a launching MIME type or a listed extension. IsOrdinaryFile builds on
 * IsSystemFile.
 */
#include "Tovi_safeopen.h"

#include "Tovi_programfiles.h"

#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace
{
// Types that start code when opened; their subclasses (scripts in any language, installers
// built on them) are found through the shared MIME database's inheritance.
constexpr std::array<const char*, 16> LaunchTypes = {"application/x-desktop",
                                                     "application/x-executable",
                                                     "application/x-sharedlib",
                                                     "application/x-shellscript",
                                                     "application/x-ms-dos-executable",
                                                     "application/x-msi",
                                                     "application/vnd.debian.binary-package",
                                                     "application/x-rpm",
                                                     "application/vnd.android.package-archive",
                                                     "application/vnd.flatpak.ref",
                                                     "application/vnd.snap",
                                                     "application/x-java-archive",
                                                     "application/x-php",
                                                     "application/x-mswinurl",
                                                     "text/vbscript",
                                                     "text/x-ms-regedit"};

bool IsLaunchType(const QMimeType& type)
{
    // One matching entry is enough. inherits also holds for the type itself.
    return std::any_of(LaunchTypes.begin(), LaunchTypes.end(),
                       [&](const char* name) { return type.inherits(QString::fromLatin1(name)); });
}

// Names that run code but that the shared MIME database does not know, in lower case.
constexpr std::array<std::string_view, 24> LaunchExtensions = {
    ".bash", ".zsh", ".ksh", ".fish", ".command", ".run",    ".bin",      ".pyw",
    ".bat",  ".cmd", ".com", ".scr",  ".pif",     ".lnk",    ".vbe",      ".jse",
    ".wsf",  ".wsh", ".ps1", ".hta",  ".cpl",     ".action", ".workflow", ".application"};

// "trail.desktop." and "trail.desktop " are the same file to some desktops.
std::string TrimmedName(const std::filesystem::path& path)
{
    std::string name = path.filename().string();
    // Strips trailing dots and spaces: "trail.desktop. " becomes "trail.desktop". For a name made
    // only of dots and spaces, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // name is erased.
    name.erase(name.find_last_not_of(". ") + 1);
    return name;
}

std::string LowerExtension(const std::string& name)
{
    std::string extension = std::filesystem::path(name).extension().string();
    // The cast to unsigned char keeps bytes above 0x7F from reaching tolower as negative values.
    // "Trail.BAT" gives ".bat".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Judged by the name alone, so that even a file that is not there yet is judged.
bool HasLaunchName(const std::filesystem::path& path)
{
    const std::string name = TrimmedName(path);
    const QMimeDatabase database;
    // MatchExtension makes the database look at the name only and never open the file. PathToQt
    // keeps undecodable bytes, so the name asked about is the one on disk.
    return std::find(LaunchExtensions.begin(), LaunchExtensions.end(), LowerExtension(name)) !=
               LaunchExtensions.end() ||
           IsLaunchType(database.mimeTypeForFile(PathToQt(name), QMimeDatabase::MatchExtension));
}

// Judged by name and content (the first bytes), as the desktop's opener will judge it.
bool HasLaunchContent(const std::filesystem::path& path)
{
    // O_NONBLOCK keeps the open from waiting on a pipe with no writer. A file that cannot be
    // opened is counted as launching, so it is refused.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return true;
    QFile file;
    // Until QFile takes the descriptor, it must be closed here. After a successful open,
    // AutoCloseHandle closes it when file goes.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
    {
        ::close(descriptor);
        return true;
    }
    // The name alone may win over the content ("README" is a text type): both are asked.
    const QMimeDatabase database;
    // The first query weighs name and content together; the second weighs content alone, so a
    // misleading name cannot hide a launcher.
    return IsLaunchType(database.mimeTypeForFileNameAndData(PathToQt(path.string()), &file)) ||
           IsLaunchType(database.mimeTypeForData(&file));
}

// File systems whose files the kernel makes up as they are read.
constexpr std::array<long, 16> KernelFileSystems = {PROC_SUPER_MAGIC,
                                                    SYSFS_MAGIC,
                                                    DEBUGFS_MAGIC,
                                                    SECURITYFS_MAGIC,
                                                    CGROUP_SUPER_MAGIC,
                                                    CGROUP2_SUPER_MAGIC,
                                                    TRACEFS_MAGIC,
                                                    DEVPTS_SUPER_MAGIC,
                                                    BPF_FS_MAGIC,
                                                    PSTOREFS_MAGIC,
                                                    EFIVARFS_MAGIC,
                                                    BINFMTFS_MAGIC,
                                                    0x62656570 /* configfs */,
                                                    0x65735543 /* fusectl */,
                                                    0x19800202 /* mqueue */,
                                                    NSFS_MAGIC};

bool IsOnKernelFileSystem(const std::filesystem::path& path)
{
    struct statfs about
    {
    };
    // A statfs that fails counts as not being on a kernel file system. f_type is cast because its
    // type differs between platforms.
    return ::statfs(path.c_str(), &about) == 0 &&
           std::find(KernelFileSystems.begin(), KernelFileSystems.end(),
                     static_cast<long>(about.f_type)) != KernelFileSystems.end();
}

bool IsUnderSystemFolder(const std::filesystem::path& path)
{
    if (!path.is_absolute())
        return false;
    // For an absolute path the first element is the root "/", so top is the first folder:
    // "/proc/self/mem" gives "proc". "/" alone has no next element and gives false.
    const auto top = std::next(path.begin());
    return top != path.end() && (*top == "proc" || *top == "sys" || *top == "dev");
}

bool IsExecutable(const std::filesystem::file_status& status)
{
    using std::filesystem::perms;
    // Any one of the three execute bits refuses the file, whoever it is for.
    return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) !=
           perms::none;
}
} // namespace

bool IsSafeToOpen(const std::string& fileName)
{
    const std::filesystem::path path(fileName);
    // This judges the name as given, which for a link is the link's own name; the target's name is
    // judged later.
    if (HasLaunchName(path))
        return false;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // status follows links. A missing plain file passes, as the name check already approved it. A
    // link whose target is missing is refused.
    if (error || !std::filesystem::exists(status))
        return !std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
    // Directories, devices, pipes and sockets are refused here, as is a file anyone may execute.
    if (!std::filesystem::is_regular_file(status) || IsExecutable(status) || IsSystemFile(fileName))
        return false;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    // canonical resolves every link in the path. If it fails the file is refused; otherwise the
    // real file's name and content are both checked.
    return !error && !HasLaunchName(target) && !HasLaunchContent(target);
}

bool IsSystemFile(const std::string& fileName)
{
    const std::filesystem::path path(fileName);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return false;
    // Devices, sockets and pipes count as system files wherever they are.
    if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_directory(status))
        return true;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    // A path whose target cannot be resolved counts as a system file, so it is not read.
    return error || IsUnderSystemFolder(target) || IsOnKernelFileSystem(target);
}

bool IsOrdinaryFile(const std::string& fileName)
{
    std::error_code error;
    // is_regular_file follows links, and on an error it gives false.
    return std::filesystem::is_regular_file(fileName, error) && !IsSystemFile(fileName);
}
