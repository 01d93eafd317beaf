#pragma once

#include "TempFolder.h"

#include <cstdio>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

// A folder on a tiny file system of its own that a test can fill up, to see what a full
// disk does to a write. Mounting needs root; Available() says whether it worked here, and
// without it the folder is an ordinary temporary one.
class TFullFolder : public TTempFolder
{
public:
    explicit TFullFolder(const char* size = "64k") : FOptions(std::string("size=") + size)
    {
        FMounted =
            ::geteuid() == 0 && ::mount("tmpfs", Path().c_str(), "tmpfs", 0, FOptions.c_str()) == 0;
    }
    ~TFullFolder()
    {
        if (FMounted)
            ::umount(Path().c_str());
    }
    TFullFolder(const TFullFolder&) = delete;
    TFullFolder& operator=(const TFullFolder&) = delete;

    bool Available() const { return FMounted; }

    // Takes every free block, so that the next write of any size fails.
    void Fill() const
    {
        std::FILE* filler = std::fopen(File("filler").c_str(), "wb");
        const std::vector<char> block(1024, 'x');
        while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               std::fflush(filler) == 0)
        {
        }
        if (filler)
            std::fclose(filler);
    }

    // Gives the space taken by Fill back.
    void Free() const { std::remove(File("filler").c_str()); }

    // Mounts the folder again, its files kept, so that nothing in it can be written, or again so
    // that it can; true when that worked.
    bool SetReadOnly(bool readOnly) const
    {
        return FMounted && ::mount("tmpfs", Path().c_str(), "tmpfs",
                                   MS_REMOUNT | (readOnly ? MS_RDONLY : 0), FOptions.c_str()) == 0;
    }

private:
    std::string FOptions;
    bool FMounted = false;
};
