#include "Tovi_filelocks.h"

#include "Tovi_programfiles.h"

#include <QLockFile>

namespace
{
// A merge takes milliseconds: a lock held longer than this belongs to a copy that hangs.
constexpr int StaleLockMilliseconds = 10000;
constexpr int WaitMilliseconds = 3000;
} // namespace

TFileLock::TFileLock(const std::string& fileName)
    : FLock(std::make_unique<QLockFile>(PathToQt(fileName + ".lock")))
{
    FLock->setStaleLockTime(StaleLockMilliseconds);
    FLock->tryLock(WaitMilliseconds);
}

TFileLock::~TFileLock() = default;
