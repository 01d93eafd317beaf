// The offline help and the about box.
#include "App_HelpHandler.h"
#include "App_MainForm.h"
#include "ErrorMessage.h"
#include "TempFolder.h"
#include "TestDesktop.h"

#include <QAction>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Both failure paths of ShowContents must give this same text: a help page that does not exist,
// and a desktop that refuses to open a page that does.
const char* const OpenHelpMessage = "The program could not open the help.";

class Help : public ::testing::Test
{
protected:
    // FScopedDesktop is declared after FDesktop, so it is built after it and destroyed before it;
    // the scope therefore never outlives the desktop it routes to.
    Help() : FScopedDesktop(FDesktop) {}

    TTempFolder FTemp;
    TTestDesktop FDesktop;
    TScopedTestDesktop FScopedDesktop;
};
} // namespace

// The confirmation text is recorded before the open, and the page is opened by exactly the path
// given to the handler.
TEST_F(Help, ContentsAsksFirstAndOpensThePage)
{
    std::filesystem::create_directory(FTemp.Path() / "Help");
    const std::string page = FTemp.Write("Help/index.html", "<html></html>");
    THelpHandler handler(page);
    handler.ShowContents();
    EXPECT_EQ(FDesktop.Confirmations,
              std::vector<std::string>{"The program opens the offline help."});
    EXPECT_EQ(FDesktop.OpenedDocuments, std::vector<std::string>{page});
}

TEST_F(Help, CancelOpensNothingAndShowsNoError)
{
    TAppMainForm form(FTemp.File("Settings.ini"));
    form.UpdateAllActions();
    // A single false answer declines the one confirmation; declining is silent, so it opens
    // nothing and raises no error.
    FDesktop.ConfirmAnswers = {false};
    form.Action("HelpContentsAction")->trigger();
    EXPECT_EQ(FDesktop.Confirmations.size(), 1u);
    EXPECT_TRUE(FDesktop.OpenedDocuments.empty());
    EXPECT_TRUE(FDesktop.Errors.empty());
}

TEST_F(Help, AMissingPageOrAFailedOpenIsReported)
{
    THelpHandler missing(FTemp.File("Help/index.html"));
    EXPECT_EQ(ErrorMessageOf<EHandlerError>([&] { missing.ShowContents(); }), OpenHelpMessage);
    EXPECT_TRUE(FDesktop.OpenedDocuments.empty());

    THelpHandler present(FTemp.Write("index.html", "<html></html>"));
    // OpenDocumentResult false makes the desktop fail the open of a page that exists, and that
    // failure must be reported like a missing page.
    FDesktop.OpenDocumentResult = false;
    EXPECT_EQ(ErrorMessageOf<EHandlerError>([&] { present.ShowContents(); }), OpenHelpMessage);
}

TEST_F(Help, AboutShowsNameAndVersionAnEmptyLineAndTheRights)
{
    THelpHandler handler;
    handler.ShowAbout();
    ASSERT_EQ(FDesktop.Messages.size(), 1u);
    const std::string& text = FDesktop.Messages[0];
    // The text must begin with the program's name and version, then CRLF twice for the empty line;
    // all that follows is taken as the rights.
    const std::string head = "Orvanta 1.0.0\r\n\r\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    const std::string rights = text.substr(head.size());
    EXPECT_FALSE(rights.empty());
    EXPECT_EQ(rights.find_first_of("\r\n"), std::string::npos) << "one rights line";
    EXPECT_NE(rights.find("Orvanta"), std::string::npos);
}
