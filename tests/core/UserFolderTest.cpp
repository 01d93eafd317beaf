// Where Settings.ini and History.ini go: beside the program while its folder may be written,
// else in the XDG configuration folder.
#include "TempFolder.h"
#include "Tovi_programfiles.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace
{
// A folder nobody may write: its permissions for a user, a read-only mount for root, who may
// write whatever the permissions say. Available() says whether either worked here.
class TReadOnlyFolder
{
public:
    // Root may write whatever the permission bits say, so only a read-only tmpfs mount over the
    // temporary folder stops it; if the mount fails, FMounted stays false and the folder stays
    // writable. Any other user keeps only read and search rights.
    TReadOnlyFolder()
    {
        if (::geteuid() == 0)
            FMounted = ::mount("tmpfs", Path().c_str(), "tmpfs", MS_RDONLY, "size=16k") == 0;
        else
            std::filesystem::permissions(Path(), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
    }
    // The destructor body runs before FFolder is destroyed, so the mount is gone by the time the
    // temporary folder is removed; a folder that was never mounted is left alone.
    ~TReadOnlyFolder()
    {
        if (FMounted)
            ::umount(Path().c_str());
    }
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

    std::string Path() const { return FFolder.Path().string(); }
    // Checks the result rather than the route taken: it is true only when the current user really
    // cannot write, whichever way the constructor tried.
    bool Available() const { return ::access(Path().c_str(), W_OK) != 0; }

private:
    // Declared before FMounted and built before the constructor body runs, so Path() already names
    // an existing folder when the constructor mounts over it or changes its rights.
    TTempFolder FFolder;
    bool FMounted = false;
};

// Sets or removes an environment variable for the test's life.
class TScopedVariable
{
public:
    // Reads the old value before Set overwrites it. A variable that was unset leaves FOld empty,
    // so the destructor unsets it again instead of setting it to an empty string.
    TScopedVariable(const char* name, const std::optional<std::string>& value) : FName(name)
    {
        if (const char* old = std::getenv(name))
            FOld = old;
        Set(value);
    }
    ~TScopedVariable() { Set(FOld); }
    TScopedVariable(const TScopedVariable&) = delete;
    TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
    void Set(const std::optional<std::string>& value) const
    {
        if (value)
            ::setenv(FName, value->c_str(), 1);
        else
            ::unsetenv(FName);
    }

    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* FName;
    std::optional<std::string> FOld;
};

TEST(ChooseUserFolder, KeepsAWritableProgramFolder)
{
    TTempFolder program;
    TTempFolder config;
    const std::string configFolder = config.File("orvanta");
    // A writable program folder wins, and the configuration folder is not even created.
    EXPECT_EQ(ChooseUserFolder(program.Path().string(), configFolder), program.Path().string());
    EXPECT_FALSE(std::filesystem::exists(configFolder));
}

TEST(ChooseUserFolder, MakesTheConfigurationFolderWhenTheProgramFolderIsReadOnly)
{
    TReadOnlyFolder program;
    if (!program.Available())
        GTEST_SKIP() << "no read-only folder can be made here";
    TTempFolder config;
    const std::string configFolder = config.File("nested/orvanta");
    // The configuration folder sits two levels below an existing folder, so ChooseUserFolder has
    // to create the missing parents as well.
    EXPECT_EQ(ChooseUserFolder(program.Path(), configFolder), configFolder);
    EXPECT_TRUE(std::filesystem::is_directory(configFolder));
}

TEST(ChooseUserFolder, TakesAConfigurationFolderThatExistsAlready)
{
    TReadOnlyFolder program;
    if (!program.Available())
        GTEST_SKIP() << "no read-only folder can be made here";
    TTempFolder config;
    EXPECT_EQ(ChooseUserFolder(program.Path(), config.Path().string()), config.Path().string());
}

TEST(UserConfigFolder, FollowsXdgConfigHomeOrFallsBackToDotConfig)
{
    TTempFolder home;
    const TScopedVariable homeVariable("HOME", home.Path().string());
    const std::string fallback = home.File(".config/orvanta");
    const struct
    {
        std::optional<std::string> Value;
        std::string Expected;
    } cases[] = {
        {home.File("xdg"), home.File("xdg/orvanta")},
        {std::string(), fallback},
        {std::string("relative/xdg"), fallback},
        {std::nullopt, fallback},
    };
    for (const auto& c : cases)
    {
        // Scoped inside the loop, so each case's value is undone before the next case sets its
        // own.
        const TScopedVariable xdg("XDG_CONFIG_HOME", c.Value);
        EXPECT_EQ(UserConfigFolder(), c.Expected) << c.Value.value_or("(unset)");
    }
}
// A cleared environment still finds the user's own folder, never "//.config".
TEST(UserConfigFolder, WithoutHomeTakesThePasswordDatabase)
{
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    // The expected folder comes from the password entry of the real user, so the test holds for
    // whoever runs it, root included.
    const std::string home = entry->pw_dir;
    const TScopedVariable xdg("XDG_CONFIG_HOME", std::nullopt);
    // An unset HOME and an empty HOME must both be ignored in favour of the password database.
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>("")})
    {
        const TScopedVariable homeVariable("HOME", value);
        EXPECT_EQ(HomeFolder(), home);
        EXPECT_EQ(UserConfigFolder(), home + "/.config/orvanta");
    }
}
} // namespace
