#include "CoreApplication.h"
#include "FullFolder.h"
#include "TempFolder.h"

#include "App_ReviewQueue.h"
#include "Tovi_sqlite.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr std::int64_t Noon = 1773144000000; // 2026-03-10 12:00 UTC

TCardKey Key(int n)
{
    TCardKey key{};
    key[0] = static_cast<unsigned char>(n);
    return key;
}

TPendingReview Graded(int key, TGrade grade, std::int64_t time = Noon)
{
    TPendingReview review;
    review.Key = Key(key);
    review.Grade = grade;
    review.Time = time;
    review.Deck = "/decks/d.txt";
    return review;
}

// Runs the event loop until the condition holds; false when it has not within the time.
bool ProcessUntil(const std::function<bool()>& done, int milliseconds = 30000)
{
    for (int tick = 0; tick < milliseconds / 10 && !done(); ++tick)
    {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return done();
}

// What is wrong with the record of these cards: each card's reviews, replayed in the order
// they were written from no record, must give each review's stored state and end in the card's
// state. Empty when nothing is.
std::string ReplayFault(const TProgressRecord& record, int keys)
{
    const TFsrs fsrs;
    for (int n = 1; n <= keys; ++n)
    {
        const TCardKey key = Key(n);
        const auto reviews = record.Reviews(std::span(&key, 1), TCardDirection::Forward);
        std::optional<TMemoryState> memory;
        for (const TReviewRow& row : reviews)
        {
            memory =
                memory ? fsrs.Next(*memory, row.ElapsedDays, row.Grade) : fsrs.First(row.Grade);
            if (std::abs(memory->Stability - row.Memory.Stability) > 1e-9 ||
                std::abs(memory->Difficulty - row.Memory.Difficulty) > 1e-9)
                return "card " + std::to_string(n) + ": a review does not follow from the last";
        }
        const auto state = record.State(key, TCardDirection::Forward);
        if (reviews.empty() != !state.has_value())
            return "card " + std::to_string(n) + ": a state without reviews, or reviews without";
        if (state &&
            (state->Reps != static_cast<int>(reviews.size()) || state->Due != reviews.back().Due ||
             std::abs(state->Memory.Stability - memory->Stability) > 1e-9))
            return "card " + std::to_string(n) + ": the state is out of step with its reviews";
    }
    return {};
}

std::vector<int> Grades(const TProgressRecord& record, int keys)
{
    std::vector<TCardKey> all;
    for (int n = 1; n <= keys; ++n)
        all.push_back(Key(n));
    std::vector<TReviewRow> reviews = record.Reviews(all, TCardDirection::Forward);
    std::vector<int> grades;
    for (const TReviewRow& row : reviews)
        grades.push_back(row.Key[0] * 10 + static_cast<int>(row.Grade));
    return grades;
}

// Another process holding the record's write lock: the sqlite3 program inside a transaction.
class TLockHolder
{
public:
    explicit TLockHolder(const std::string& fileName)
    {
        FProcess.start("sqlite3", {QString::fromStdString(fileName)});
        FProcess.waitForStarted();
        FProcess.write("BEGIN IMMEDIATE;\n");
        FProcess.waitForBytesWritten();
        TSqliteDatabase probe(fileName);
        const auto locked = [&probe]
        {
            try
            {
                probe.Execute("BEGIN IMMEDIATE; ROLLBACK;");
                return false;
            }
            catch (const ESqliteError& error)
            {
                return error.Code == SQLITE_BUSY;
            }
        };
        Held = ProcessUntil(locked);
    }
    ~TLockHolder() { Release(); }

    void Release()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.write("COMMIT;\n.quit\n");
        FProcess.closeWriteChannel();
        FProcess.waitForFinished();
    }

    bool Held = false;

private:
    QProcess FProcess;
};

class ReviewQueueTest : public ::testing::Test
{
protected:
    ReviewQueueTest() { EnsureCoreApplication(); }

    void Open(const std::string& fileName)
    {
        Record = std::make_shared<TProgressRecord>(fileName);
        Queue = std::make_unique<TReviewQueue>(Record);
        Queue->OnNotice = [this](const std::string& message) { Notices.push_back(message); };
    }
    bool Written() const
    {
        return ProcessUntil([this] { return Queue->Waiting() == 0; });
    }

    TTempFolder Folder;
    std::shared_ptr<TProgressRecord> Record;
    std::unique_ptr<TReviewQueue> Queue;
    std::vector<std::string> Notices;
};

// The window must never wait for another copy's lock: the reviews and the Go Back made meanwhile
// wait in memory, and once the lock goes they are written in their order, exactly.
TEST_F(ReviewQueueTest, ReviewsAndGoBackWaitForAnotherCopysLockAndAreWrittenInOrder)
{
    Open(Folder.File("Progress.db"));
    Queue->Add(Graded(1, TGrade::Good));
    {
        TLockHolder lock(Record->GetFileName());
        ASSERT_TRUE(lock.Held);
        Queue->Add(Graded(2, TGrade::Again));
        Queue->Add(Graded(1, TGrade::Hard));
        const auto dropped = Queue->Add(Graded(3, TGrade::Good));
        Queue->TakeBack(dropped);
        const auto kept = Queue->Add(Graded(3, TGrade::Hard));
        EXPECT_EQ(Queue->Waiting(), 3u) << "a review waited for the lock";
        EXPECT_FALSE(Queue->Recorded(kept));
        EXPECT_EQ(Grades(*Record, 3), (std::vector<int>{13}));
        lock.Release();
        ASSERT_TRUE(Written());
        ASSERT_TRUE(Queue->Recorded(kept));
        EXPECT_EQ(Grades(*Record, 3), (std::vector<int>{13, 21, 12, 32}));

        TLockHolder second(Record->GetFileName());
        ASSERT_TRUE(second.Held);
        Queue->TakeBack(kept);
        Queue->TakeBack(Queue->Add(Graded(2, TGrade::Good)));
        EXPECT_EQ(Queue->Waiting(), 1u);
    }
    ASSERT_TRUE(Written());
    EXPECT_EQ(Grades(*Record, 3), (std::vector<int>{13, 21, 12}));
    EXPECT_FALSE(Record->State(Key(3), TCardDirection::Forward));
    EXPECT_EQ(ReplayFault(*Record, 3), "");
    EXPECT_TRUE(Notices.empty()) << "a lock held by another copy is no failure";
}

// Two copies drilling the same cards at once, each in a process of its own, contend for the
// lock at every review: none is lost and each card's state is what its reviews give.
TEST_F(ReviewQueueTest, TwoCopiesInTwoProcessesLoseNoReview)
{
    const std::string fileName = Folder.File("Progress.db");
    TProgressRecord created(fileName);
    QProcess copies[2];
    for (int copy = 0; copy < 2; ++copy)
        copies[copy].start(ORVANTA_REVIEW_WRITER, {QString::fromStdString(fileName), "100", "5",
                                                   QString::number(Noon + copy * 1000)});
    for (QProcess& copy : copies)
    {
        ASSERT_TRUE(copy.waitForFinished(120000));
        EXPECT_EQ(copy.exitCode(), 0) << copy.readAllStandardError().toStdString();
    }
    EXPECT_EQ(Grades(created, 5).size(), 200u);
    EXPECT_EQ(ReplayFault(created, 5), "");
}

// A full disk is said once; the exam goes on, and what it graded is written once there is room.
TEST_F(ReviewQueueTest, AFullDiskIsSaidOnceAndTheReviewsAreWrittenWhenThereIsRoom)
{
    const TFullFolder full("1m");
    if (!full.Available())
        GTEST_SKIP() << "mounting a small file system needs root";
    Open(full.File("Progress.db"));
    Queue->Add(Graded(1, TGrade::Good));
    full.Fill();
    for (int n = 2; n <= 4; ++n)
        Queue->Add(Graded(n, TGrade::Good));
    // Several tries go by while the disk stays full.
    ProcessUntil([] { return false; }, 4 * TReviewQueue::RetryInterval);
    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_EQ(Notices[0].rfind(
                  "The program could not record the review.\n" + Record->GetFileName() + ": ", 0),
              0u)
        << Notices[0];
    full.Free();
    ASSERT_TRUE(Written());
    EXPECT_EQ(Grades(*Record, 4), (std::vector<int>{13, 23, 33, 43}));
    EXPECT_EQ(ReplayFault(*Record, 4), "");
    EXPECT_EQ(Notices.size(), 1u);
}

// A record file whose log goes, or that is cut short, under the running program is not written
// over: it is kept aside as it is, the learner is told, and the reviews go into a new record.
TEST_F(ReviewQueueTest, AFileDamagedUnderTheProgramIsSetAsideAndSaid)
{
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> damages = {
        {"log removed", [](const std::string& file) { std::filesystem::remove(file + "-wal"); }},
        {"cut to nothing", [](const std::string& file) { std::filesystem::resize_file(file, 0); }},
        {"cut in half", [](const std::string& file)
         {
             TSqliteDatabase(file).Execute("PRAGMA wal_checkpoint(TRUNCATE)");
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
         }}};
    for (const auto& [name, damage] : damages)
    {
        const TTempFolder folder;
        Notices.clear();
        Open(folder.File("Progress.db"));
        for (int n = 1; n <= 40; ++n)
            Queue->Add(Graded(n, TGrade::Good, Noon + n));
        damage(Record->GetFileName());
        Queue->Add(Graded(41, TGrade::Hard, Noon + 41));
        ASSERT_TRUE(Written()) << name;
        ASSERT_EQ(Notices.size(), 1u) << name;
        EXPECT_NE(Notices[0].find("It was kept as \"" + folder.File("Progress.db.old") + "\""),
                  std::string::npos)
            << name << ": " << Notices[0];
        EXPECT_TRUE(std::filesystem::exists(folder.File("Progress.db.old"))) << name;
        EXPECT_EQ(Grades(*Record, 41), (std::vector<int>{412})) << name;
        EXPECT_EQ(ReplayFault(*Record, 41), "") << name;
        Queue.reset();
        Record.reset();
    }
}
// A file whose tree is damaged in a way that opening it does not show can take a row and lose
// it: the review that does not read back sets the file aside, and goes into a new record.
TEST_F(ReviewQueueTest, AReviewADamagedFileCannotGiveBackSetsTheFileAside)
{
    Folder.Write("Progress.db",
                 TTempFolder::Read(std::string(ORVANTA_TEST_DATA) +
                                   "/progress-fuzz/crash-review-lost-in-damaged-tree"));
    Open(Folder.File("Progress.db"));
    TPendingReview review = Graded(1, TGrade::Good);
    review.Key.fill(1);
    Queue->Add(review);
    ASSERT_TRUE(Written());
    ASSERT_EQ(Notices.size(), 1u);
    EXPECT_NE(Notices[0].find("Progress.db.old"), std::string::npos) << Notices[0];
    ASSERT_TRUE(Record->State(review.Key, TCardDirection::Forward));
    EXPECT_EQ(Record->State(review.Key, TCardDirection::Forward)->Reps, 1);
}
} // namespace
