#include "App_ReviewIndexBuild.h"

#include "App_ProgressRecord.h"
#include "Tovi_sqlite.h"

#include <QObject>

#include <sqlite3.h>

namespace
{
// How long the build waits for another program's write lock before it leaves the index to
// another time, in tries of LockTry milliseconds.
constexpr int LockTries = 600;
constexpr int LockTry = 50;
// Steps of the database's machine between two looks at whether the build was stopped.
constexpr int ProgressSteps = 10000;
} // namespace

TReviewIndexBuild::TReviewIndexBuild(const std::string& fileName, QObject* receiver,
                                     std::function<void(const std::string& failure)> done)
    : FFileName(fileName), FReceiver(receiver), FDone(std::move(done))
{
    try
    {
        FDatabase = std::make_unique<TSqliteDatabase>(fileName);
    }
    catch (const ESqliteError& error)
    {
        throw EProgressError(TProgressRecord::CarryFault(fileName, error.Message()), error.Code);
    }
    sqlite3_busy_handler(FDatabase->Handle(), WaitForLock, this);
    // An interrupt reaches only a statement already running: a stop just before the build
    // starts is seen here.
    sqlite3_progress_handler(FDatabase->Handle(), ProgressSteps, IsStopping, this);
    FThread = std::thread([this] { Build(); });
}

TReviewIndexBuild::~TReviewIndexBuild()
{
    Stop();
}

void TReviewIndexBuild::Stop()
{
    if (!FThread.joinable())
        return;
    FStopping = true;
    sqlite3_interrupt(FDatabase->Handle());
    FThread.join();
    FDatabase.reset();
}

void TReviewIndexBuild::Build()
{
    std::string failure;
    try
    {
        TProgressRecord::MakeReviewIndex(*FDatabase, FFileName);
    }
    catch (const EProgressError& error)
    {
        if (error.Code == SQLITE_INTERRUPT || error.Code == SQLITE_BUSY)
            return;
        failure = error.Message();
    }
    QMetaObject::invokeMethod(
        FReceiver, [done = FDone, failure] { done(failure); }, Qt::QueuedConnection);
}

// A stop does not wait out another program's lock.
int TReviewIndexBuild::WaitForLock(void* build, int tries)
{
    if (IsStopping(build) != 0 || tries >= LockTries)
        return 0;
    sqlite3_sleep(LockTry);
    return 1;
}

int TReviewIndexBuild::IsStopping(void* build)
{
    return static_cast<TReviewIndexBuild*>(build)->FStopping ? 1 : 0;
}
