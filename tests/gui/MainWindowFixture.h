#pragma once

#include "App_FileHandler.h"
#include "App_MainForm.h"
#include "App_Views.h"
#include "TempFolder.h"
#include "TestDesktop.h"
#include "Tovi_sqlite.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

// The main window with settings, history and record in a folder of its own, drilling the cards
// in their order; a retried card comes back after retryInterval others.
class MainWindowFixture : public ::testing::Test
{
private:
    // Shared, so that a special folder is ended by its own destructor.
    std::shared_ptr<TTempFolder> FFolder;

protected:
    TTempFolder& Folder;
    TTestDesktop Desktop;
    TScopedTestDesktop Scope{Desktop};
    TAppMainForm Form{Folder.File("Settings.ini"), Folder.File("History.ini")};
    TFileHandler& Handler = *Form.GetFileHandler();

    // The folder may be a special one, such as a disk that can be filled.
    explicit MainWindowFixture(
        int retryInterval, std::shared_ptr<TTempFolder> folder = std::make_shared<TTempFolder>())
        : FFolder(std::move(folder)), Folder(*FFolder)
    {
        TExamRules rules = Handler.GetExamRules();
        rules.Shuffle = false;
        rules.RetryInterval = retryInterval;
        Handler.SetExamRules(rules);
    }

    // Shown and active, where the user's keys go.
    void ShowActive()
    {
        Form.show();
        Form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
    }

    std::string Messages() const { return Form.GetMainView()->GetMessages(); }

    // One number from the learner's record.
    std::int64_t QueryRecord(const char* sql) const
    {
        TSqliteDatabase database(Folder.File("Progress.db"));
        return database.QueryInteger(sql);
    }
};
