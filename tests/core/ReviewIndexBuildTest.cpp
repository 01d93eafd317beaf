#include "CoreApplication.h"
#include "FullFolder.h"

#include "App_ProgressRecord.h"
#include "App_ReviewIndexBuild.h"
#include "Tovi_sqlite.h"

#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A record of an earlier version, without the index, whose folder then fills up: making the
// index fails, is said once with the file and the reason, and leaves the record as it was.
TEST(ReviewIndexBuild, AFullDiskIsSaidOnceAndLeavesTheRecordWithoutTheIndex)
{
    EnsureCoreApplication();
    const TFullFolder folder("1m");
    if (!folder.Available())
        GTEST_SKIP() << "a file system of the test's own needs root";
    const std::string fileName = folder.File("Progress.db");
    {
        TProgressRecord made(fileName);
    }
    {
        TSqliteDatabase database(fileName);
        database.Execute("DROP INDEX review_key;"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                         " WHERE i < 5000) INSERT INTO review SELECT i, randomblob(16), 0, 3,"
                         " 0, 1000, 1, 5, 0, 'deck' FROM n");
    }
    folder.Fill();
    QObject receiver;
    std::vector<std::string> failures;
    {
        TReviewIndexBuild build(fileName, &receiver,
                                [&failures](const std::string& failure)
                                { failures.push_back(failure); });
        for (int tries = 0; tries < 2000 && failures.empty(); ++tries)
        {
            QThread::msleep(10);
            QCoreApplication::processEvents();
        }
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(failures.size(), 1U);
    std::string said = "The program could not carry the progress of the edited cards over.\n";
    said += fileName;
    said += ": ";
    EXPECT_EQ(failures[0].rfind(said, 0), 0U) << failures[0];
    std::filesystem::remove(folder.File("filler")); // space again, to look at the record
    EXPECT_FALSE(TProgressRecord(fileName).HasReviewIndex());
    TSqliteDatabase database(fileName);
    EXPECT_EQ(database.QueryInteger("SELECT COUNT(*) FROM review"), 5000);
}
} // namespace
