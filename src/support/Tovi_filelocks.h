#pragma once

#include <memory>
#include <string>

class QLockFile;

// Holds a lock file beside a file while it is read, merged and written, so that two running
// copies of the program never interleave there. A lock left by a copy that died is taken
// over; one that cannot be had within a few seconds is gone without, so saving never hangs.
class TFileLock
{
public:
    explicit TFileLock(const std::string& fileName);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

private:
    std::unique_ptr<QLockFile> FLock;
};
