// Settings.ini as a whole: which handlers read and write it, in which order, and what happens
// when it cannot be read, written or points at a folder that is gone.
#include "App_ErrorBox.h"
#include "App_FileHandler.h"
#include "App_MainForm.h"
#include "App_SettingsHandler.h"
#include "App_ViewHandler.h"
#include "TempFolder.h"
#include "TestDesktop.h"
#include "Tovi_forms.h"
#include "Tovi_inifiles.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Writes one line per call into a shared log; can be told to raise.
class TFakeHandler : public THandler
{
public:
    // The handler keeps a reference to the log, so the log must outlive it; in these tests it is a
    // fixture member.
    TFakeHandler(std::string name, std::vector<std::string>& log)
        : FName(std::move(name)), FLog(log)
    {
    }
    bool FailLoad = false;
    bool FailSave = false;

    void LoadSettings(TMemIniFile& settings) override
    {
        // The value is logged before any failure, and "-" shows that the handler's section was
        // missing.
        FLog.push_back("load " + FName + " " + settings.ReadString(FName, "Value", "-"));
        if (FailLoad)
            throw EHandlerError("The program cannot load " + FName);
    }
    void SaveSettings(TMemIniFile& settings) override
    {
        FLog.push_back("save " + FName);
        // The failure comes after the log entry and before the write, so a failing handler writes
        // nothing.
        if (FailSave)
            throw EHandlerError("The program cannot save " + FName);
        settings.WriteString(FName, "Value", FName + "!");
    }

private:
    std::string FName;
    std::vector<std::string>& FLog;
};

// Keeps one value in a section of its own.
class TValueHandler : public THandler
{
public:
    explicit TValueHandler(std::string section) : FSection(std::move(section)) {}
    std::string Value = "default";

    void LoadSettings(TMemIniFile& settings) override
    {
        // The current value is the default, so a missing section leaves "default" or whatever the
        // handler held.
        Value = settings.ReadString(FSection, "Value", Value);
    }
    void SaveSettings(TMemIniFile& settings) override
    {
        settings.WriteString(FSection, "Value", Value);
    }

private:
    std::string FSection;
};

// One running copy of the program: its settings handler and two handlers of its own.
struct TRunningCopy
{
    // Settings is declared first and so built first, but Rules and View exist before the body
    // runs, so AddHandler gets live objects; Load then runs at once, as it would for a starting
    // copy.
    explicit TRunningCopy(const std::string& fileName) : Settings(fileName)
    {
        Settings.AddHandler(&Rules);
        Settings.AddHandler(&View);
        Settings.Load();
    }
    TSettingsHandler Settings;
    TValueHandler Rules{"Rules"};
    TValueHandler View{"View"};
};

// Parses the text in an unnamed in-memory file and returns the section names in file order, which
// the order tests depend on.
std::vector<std::string> SectionNames(const std::string& text)
{
    TMemIniFile document("");
    document.SetText(text);
    return document.ReadSections();
}

// Keeps the process's current folder as the test found it.
class SettingsHandlerTest : public ::testing::Test
{
protected:
    // Settings loads can change the current folder, so every test ends back in the folder it
    // started in.
    void TearDown() override { std::filesystem::current_path(FStartFolder); }

    std::filesystem::path FStartFolder = std::filesystem::current_path();
    TTempFolder FFolder;
    TTestDesktop FDesktop;
    // Installs FDesktop for the test's lifetime; this member is declared after FDesktop, so it is
    // destroyed first.
    TScopedTestDesktop FScope{FDesktop};
    std::vector<std::string> FLog;
};
} // namespace

TEST_F(SettingsHandlerTest, HandlersLoadAndSaveInRegistrationOrder)
{
    const std::string fileName =
        FFolder.Write("Settings.ini", "[a]\r\nValue=1\r\n\r\n[b]\r\nValue=2\r\n\r\n");
    TSettingsHandler settings(fileName);
    TFakeHandler a("a", FLog), b("b", FLog);
    settings.AddHandler(&a);
    settings.AddHandler(&b);
    // Handler a is registered twice and is therefore loaded and saved twice, each time in
    // registration order.
    settings.AddHandler(&a);

    settings.Load();
    // Loading also notes what the handlers hold then, so that saving knows what changed.
    EXPECT_EQ(FLog, (std::vector<std::string>{"load a 1", "load b 2", "load a 1", "save a",
                                              "save b", "save a"}));
    FLog.clear();
    settings.Save();
    EXPECT_EQ(FLog, (std::vector<std::string>{"save a", "save b", "save a"}));
    // Both of a's saves go to one section, and every section ends with an empty line.
    EXPECT_EQ(TTempFolder::Read(fileName), "[a]\r\nValue=a!\r\n\r\n[b]\r\nValue=b!\r\n\r\n");
}

TEST_F(SettingsHandlerTest, MissingFileLoadsNothing)
{
    TSettingsHandler settings(FFolder.File("Settings.ini"));
    TFakeHandler a("a", FLog);
    settings.AddHandler(&a);
    settings.Load();
    // With no file, no handler is loaded, but each one is still asked to save, and the file is not
    // created.
    EXPECT_EQ(FLog, std::vector<std::string>{"save a"}) << "nothing loaded";
    EXPECT_FALSE(std::filesystem::exists(FFolder.File("Settings.ini")));
}

TEST_F(SettingsHandlerTest, FailingHandlerStopsTheLoad)
{
    TSettingsHandler settings(FFolder.Write("Settings.ini", "[a]\r\nValue=1\r\n"));
    TFakeHandler a("a", FLog), b("b", FLog), c("c", FLog);
    b.FailLoad = true;
    for (THandler* handler :
         {static_cast<THandler*>(&a), static_cast<THandler*>(&b), static_cast<THandler*>(&c)})
        settings.AddHandler(handler);
    try
    {
        settings.Load();
        FAIL() << "the load went on";
    }
    catch (const EHandlerError& error)
    {
        // The handler's exception leaves Load unchanged, and c is never reached.
        EXPECT_EQ(error.Message(), "The program cannot load b");
    }
    EXPECT_EQ(FLog, (std::vector<std::string>{"load a 1", "load b -"}));
}

TEST_F(SettingsHandlerTest, StartUpShowsTheFailingHandlersError)
{
    const std::string fileName = FFolder.Write("Settings.ini", "[b]\r\n");
    TAppMainForm form(fileName);
    TFakeHandler b("b", FLog);
    b.FailLoad = true;
    form.GetSettingsHandler()->AddHandler(&b);
    // As the entry point does with an error that leaves the load.
    try
    {
        form.ExecuteSettingsLoad();
    }
    catch (...)
    {
        // ShowException turns the escaping error into one shown error, whose text ends with a
        // period.
        ShowException(std::current_exception());
    }
    EXPECT_EQ(FDesktop.Errors, std::vector<std::string>{"The program cannot load b."});
}

TEST_F(SettingsHandlerTest, UnreadableFileIsReportedBeforeAnyHandler)
{
    // A folder where the file should be cannot be read as one.
    std::filesystem::create_directory(FFolder.File("Settings.ini"));
    TSettingsHandler settings(FFolder.File("Settings.ini"));
    TFakeHandler a("a", FLog);
    settings.AddHandler(&a);
    EXPECT_THROW(settings.Load(), EError);
    EXPECT_TRUE(FLog.empty());
}

TEST_F(SettingsHandlerTest, FirstRunWritesEverySectionInOrder)
{
    const std::string fileName = FFolder.File("Settings.ini");
    {
        TAppMainForm form(fileName);
        form.UpdateAllActions();
        // Loads with no file; closing the form then writes the file for the first time.
        form.ExecuteSettingsLoad();
        ASSERT_TRUE(form.close());
    }
    const std::string text = TTempFolder::Read(fileName);
    std::vector<std::string> sections = SectionNames(text);
    EXPECT_EQ(sections, (std::vector<std::string>{"FileHandler.ExamRules", "FileHandler.OpenDialog",
                                                  "FileHandler.Progress", "FileHandler.AskOptions",
                                                  "ViewHandler.Form", "ViewHandler.ControlOptions",
                                                  "ViewHandler.MessageOptions",
                                                  "ToolsHandler.Options", "SettingsHandler"}));
    // Every section ends with an empty line.
    for (std::size_t i = 1; i < sections.size(); ++i)
        EXPECT_NE(text.find("\r\n\r\n[" + sections[i] + "]\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\n\r\n"));
    // The saved SettingsHandler section records the process's current folder.
    EXPECT_NE(text.find("[SettingsHandler]\r\nCurrentDirectory=" +
                        std::filesystem::current_path().string() + "\r\n\r\n"),
              std::string::npos);
}

TEST_F(SettingsHandlerTest, OnlyTheFolderSectionChangesOnlyTheFolder)
{
    TTempFolder deckFolder;
    const std::string fileName = FFolder.Write(
        "Settings.ini",
        "[SettingsHandler]\r\nCurrentDirectory=" + deckFolder.Path().string() + "\r\n\r\n");
    TAppMainForm form(fileName);
    form.UpdateAllActions();
    // The bounds are taken before the load, to show that a file holding only the folder section
    // leaves the form's size alone.
    const TRect bounds = GetFormNormalBounds(form);
    form.ExecuteSettingsLoad();

    EXPECT_EQ(std::filesystem::current_path(), deckFolder.Path());
    EXPECT_EQ(form.GetViewHandler()->GetViewOptions(), TViewOptions());
    EXPECT_EQ(GetFormNormalBounds(form), bounds);
    // The current folder must be moved off deckFolder before its destructor removes that folder at
    // the end of the test.
    std::filesystem::current_path(FStartFolder); // before the folder goes
}

TEST_F(SettingsHandlerTest, FolderThatIsGoneIsIgnored)
{
    const std::string fileName = FFolder.Write(
        "Settings.ini", "[SettingsHandler]\r\nCurrentDirectory=" + FFolder.File("gone") + "\r\n");
    TAppMainForm form(fileName);
    form.UpdateAllActions();
    // A folder that no longer exists is skipped without an error, and the current folder stays as
    // it was.
    EXPECT_NO_THROW(form.ExecuteSettingsLoad());
    EXPECT_EQ(std::filesystem::current_path(), FStartFolder);
}

TEST_F(SettingsHandlerTest, ForeignSectionsAreDroppedOnSave)
{
    const std::string fileName =
        FFolder.Write("Settings.ini", "[Foreign]\r\nKey=1\r\n\r\n[ViewHandler.Extra]\r\nA=2\r\n");
    TAppMainForm form(fileName);
    form.UpdateAllActions();
    form.ExecuteSettingsLoad();
    form.ExecuteSettingsSave();
    const std::vector<std::string> sections = SectionNames(TTempFolder::Read(fileName));
    // Unknown sections are not carried over on save, even one named with a handler's prefix.
    EXPECT_EQ(std::count(sections.begin(), sections.end(), "Foreign"), 0);
    EXPECT_EQ(std::count(sections.begin(), sections.end(), "ViewHandler.Extra"), 0);
    EXPECT_EQ(sections.back(), "SettingsHandler");
}

TEST_F(SettingsHandlerTest, FailingSaveLeavesThePreviousFile)
{
    const std::string previous = "[SettingsHandler]\r\nCurrentDirectory=/\r\n\r\n";
    const std::string fileName = FFolder.Write("Settings.ini", previous);
    TSettingsHandler settings(fileName);
    TFakeHandler a("a", FLog), b("b", FLog);
    b.FailSave = true;
    settings.AddHandler(&a);
    settings.AddHandler(&b);
    EXPECT_THROW(settings.Save(), EHandlerError);
    // Because b's save throws, the file is left untouched, so nothing is written unless every
    // handler saves.
    EXPECT_EQ(TTempFolder::Read(fileName), previous);
}

// A small disk that fills up: the save fails and the file on it stays as it was.
class FullDiskTest : public SettingsHandlerTest
{
protected:
    void SetUp() override
    {
        FDisk = FFolder.Path() / "disk";
        std::filesystem::create_directory(FDisk);
        // Mounting a 64 KB tmpfs needs privileges, and the test is skipped where that fails.
        if (::mount("tmpfs", FDisk.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "no small disk can be mounted here";
        // Set only after a successful mount, so TearDown never unmounts a folder that was not
        // mounted.
        FMounted = true;
    }
    void TearDown() override
    {
        if (FMounted)
            ::umount(FDisk.c_str());
        SettingsHandlerTest::TearDown();
    }
    void FillDisk() const
    {
        std::ofstream filler(FDisk / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Up to 64 blocks of 4096 bytes, 256 KB in all, are more than the disk holds, and writing
        // stops at the first failure, leaving the disk full.
        for (int i = 0; i < 64 && filler; ++i)
            filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }

    std::filesystem::path FDisk;
    bool FMounted = false;
};

TEST_F(FullDiskTest, SaveOnAFullDiskIsReportedAndKeepsThePreviousFile)
{
    const std::string fileName = (FDisk / "Settings.ini").string();
    const std::string previous = "[Old]\r\nKey=1\r\n\r\n";
    // The previous file is written before the disk fills.
    std::ofstream(fileName, std::ios::binary) << previous;
    FillDisk();
    TAppMainForm form(fileName);
    form.UpdateAllActions();
    form.show();
    // Closing still succeeds, but the failed save is reported once as an error and the old file
    // stays.
    EXPECT_TRUE(form.close());
    EXPECT_EQ(FDesktop.Errors.size(), 1u);
    EXPECT_EQ(TTempFolder::Read(fileName), previous);
}

// The last copy to quit no longer writes its stale values over the first one's changes.
TEST(SettingsMerge, TwoCopiesKeepEachOthersChanges)
{
    TTempFolder folder;
    const std::string fileName =
        folder.Write("Settings.ini", "[Rules]\r\nValue=1\r\n\r\n[View]\r\nValue=1\r\n\r\n");
    TRunningCopy first(fileName);
    TRunningCopy second(fileName);
    first.Rules.Value = "0";
    first.Settings.Save();
    second.View.Value = "2";
    // The second copy changed only View, so it writes View and does not overwrite Rules, which the
    // first copy set to 0.
    second.Settings.Save();
    auto stored = [&fileName](const char* section)
    { return TMemIniFile(fileName).ReadString(section, "Value", "-"); };
    EXPECT_EQ(stored("Rules"), "0");
    EXPECT_EQ(stored("View"), "2");

    // A later save of an unchanged copy changes nothing; a change back is still a change.
    first.Settings.Save();
    EXPECT_EQ(stored("View"), "2");
    // Setting 1 again is compared with the 0 this copy last saved, not with the 1 it loaded, so it
    // is written.
    first.Rules.Value = "1";
    first.Settings.Save();
    EXPECT_EQ(stored("Rules"), "1");
    EXPECT_EQ(stored("View"), "2");

    // A copy that started before the file existed still writes only what it changed.
    std::filesystem::remove(fileName);
    // This copy loaded no file, so it holds only defaults, and its later save, having no changes,
    // leaves Rules at 0.
    TRunningCopy fresh(fileName);
    first.Rules.Value = "0";
    first.Settings.Save();
    fresh.Settings.Save();
    EXPECT_EQ(stored("Rules"), "0");
    // Saving leaves no .lock file beside Settings.ini.
    EXPECT_FALSE(std::filesystem::exists(fileName + ".lock"));
}

// A signal's close asks nothing, even during an exam, and still writes Settings.ini.
TEST_F(SettingsHandlerTest, ClosingWithoutAskingStopsTheExamAndSaves)
{
    const std::string fileName = FFolder.File("Settings.ini");
    TAppMainForm form(fileName, FFolder.File("History.ini"));
    form.UpdateAllActions();
    form.show();
    form.GetFileHandler()->OpenFile(
        FFolder.Write("Deck.txt", "[Card]\r\nQuestion.Text=Q\r\nAnswer.Text=A\r\n"));
    // An exam is running when the form closes without asking.
    form.GetFileHandler()->StartExam();
    form.UpdateAllActions();
    // The close stops the exam and closes the deck without a confirmation, and Settings.ini still
    // gets more than one section.
    form.CloseWithoutAsking();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(FDesktop.Confirmations.empty());
    EXPECT_FALSE(form.GetFileHandler()->IsOpen());
    EXPECT_TRUE(SectionNames(TTempFolder::Read(fileName)).size() > 1);
}
