#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class QObject;
class TSqliteDatabase;

// Makes the record's index of reviews by key on a thread and a connection of its own: on a
// record of years that takes minutes, which the learner must not wait for. The record's own
// connection goes on reading meanwhile; its writes wait for the index, so whoever is about to
// write stops the build first, and starts it again later.
class TReviewIndexBuild
{
public:
    // Starts at once. Done is posted to the receiver's thread when the index is made (with an
    // empty failure) or making it failed (with the message for the learner); not when stopped,
    // nor when another program's lock kept it from starting. A done posted just before a stop
    // still arrives: the receiver tells whether it still wants it. Raises EProgressError when
    // the record cannot be opened.
    TReviewIndexBuild(const std::string& fileName, QObject* receiver,
                      std::function<void(const std::string& failure)> done);
    // Stops the build.
    ~TReviewIndexBuild();
    TReviewIndexBuild(const TReviewIndexBuild&) = delete;
    TReviewIndexBuild& operator=(const TReviewIndexBuild&) = delete;

    // Stops the build where it is and waits for it: the record stays as it was, without the
    // index.
    void Stop();

private:
    void Build();
    static int WaitForLock(void* build, int tries);
    static int IsStopping(void* build);

    std::string FFileName;
    QObject* FReceiver;
    std::function<void(const std::string& failure)> FDone;
    std::unique_ptr<TSqliteDatabase> FDatabase;
    std::atomic<bool> FStopping = false;
    std::thread FThread;
};
