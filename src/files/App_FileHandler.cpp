/*
 * Carries out the deck and exam commands: each public command first passes its Can query to Guard,
 * then hands the work to the deck session, the exam session, their presentation, the view or the
 * desktop. Every way of opening a deck ends in OpenFile, which closes any open deck, opens the new
 * one and tells the exam session. OpenFile then records the name through SetFileName in the
 * caption, the history and the current folder. Settings are loaded and saved through one table
 * bound to copies of the sessions' values. Cancelling the open dialog, the rules dialog or the
 * stop confirmation calls Abort.
 */
#include "App_FileHandler.h"

#include "App_Cards.h"
#include "App_Data.h"
#include "App_ExamRulesDialog.h"
#include "App_FileHistory.h"
#include "App_FileHistoryDialog.h"
#include "App_Product.h"
#include "App_Views.h"
#include "Tovi_files.h"
#include "Tovi_inifiles.h"
#include "Tovi_programfiles.h"
#include "Tovi_safeopen.h"
#include "Tovi_shelllinks.h"

#include <filesystem>
#include <system_error>

namespace
{
// The settings section that holds the open dialog's filter index.
const char* const OpenDialogSection = "FileHandler.OpenDialog";

std::string DefaultHistoryFileName()
{
    static const std::string fileName = UserFileName("History.ini");
    return fileName;
}

// Beside History.ini when a test names that, else where the user's data is kept.
std::string ProgressFileName(const std::string& historyFileName)
{
    if (historyFileName.empty())
        return UserDataFileName("Progress.db");
    // A test's "/tmp/t/History.ini" gives "/tmp/t/Progress.db".
    return (std::filesystem::path(historyFileName).parent_path() / "Progress.db").string();
}
} // namespace

// Members start in declaration order, not this list's order. FPresentation is built before FExams
// and only receives a reference to it. It uses the view parameter because FView is set after it,
// so view must not be null.
TFileHandler::TFileHandler(TMainView* view, const std::string& historyFileName, TWallClock clock)
    : FFileHistory(std::make_unique<TFileHistory>(historyFileName.empty() ? DefaultHistoryFileName()
                                                                          : historyFileName)),
      FDeck(ProgressFileName(historyFileName), std::move(clock)),
      FPresentation(*view, FDeck, FExams), FExams(FDeck, FPresentation), FView(view)
{
    FFileHistory->SetLimit(30);
    // Reviews made elsewhere, or progress carried over to edited cards, change the counts.
    FDeck.OnRecordChanged = [this]
    {
        if (IsOpen() && !IsExamRunning())
            FPresentation.ShowCounts();
    };
}

TFileHandler::~TFileHandler() = default;

// AskMode's default reads Ask, which is declared before it, so brace-initializing the first three
// fields gives a mode name taken from the given ask options.
struct TFileHandler::TSettingFields
{
    TExamRules Rules;
    TProgressOptions Options;
    TAskOptions Ask;
    std::string AskMode = Ask.ModeName();
};

// Rules, open dialog, progress and how cards are asked: the order of their sections.
std::vector<TSetting> TFileHandler::SettingsTable(TSettingFields& fields)
{
    // The rows point into fields and into FOpenDialog.FilterIndex, so the table is used only while
    // fields lives; loading and saving share it, so both use the same keys.
    std::vector<TSetting> table = TExamSession::RulesSettings(fields.Rules);
    table.push_back({OpenDialogSection, "FilterIndex", &FOpenDialog.FilterIndex});
    for (const auto& rows : {TExamSession::ProgressSettings(fields.Options),
                             TAskOptions::Settings(fields.Ask, fields.AskMode)})
        table.insert(table.end(), rows.begin(), rows.end());
    return table;
}

void TFileHandler::LoadSettings(TMemIniFile& settings)
{
    TSettingFields fields{FExams.GetRules(), FExams.GetOptions(), FExams.GetAsk()};
    ReadSettings(settings, SettingsTable(fields));
    // The mode is stored as a name, so it is applied to Ask only after ReadSettings has filled
    // AskMode.
    fields.Ask.SetModeName(fields.AskMode);
    FExams.SetRules(fields.Rules);
    FExams.SetAsk(fields.Ask);
    // Rules and ask options go straight to the exam session, while the progress options go through
    // the guarded setter, whose query is always true.
    SetProgressOptions(fields.Options);
}

void TFileHandler::SaveSettings(TMemIniFile& settings)
{
    TSettingFields fields{FExams.GetRules(), FExams.GetOptions(), FExams.GetAsk()};
    WriteSettings(settings, SettingsTable(fields));
}

void TFileHandler::Open()
{
    Guard(CanOpen());
    // In the folder of the deck opened last, not wherever an earlier dialog was left.
    FFileHistory->Load();
    FOpenDialog.FileName = FFileHistory->LastFolder();
    // Cancelling the dialog aborts the command before any deck is closed.
    if (!Desktop().ExecuteOpenDialog(FOpenDialog))
        Abort();
    OpenFile(FOpenDialog.FileName);
}

void TFileHandler::OpenFile(const std::string& fileName)
{
    Guard(CanOpen());
    // A copy: the caller may pass FFileName itself, which closing empties. Relative names are
    // taken from the current folder once, at opening, so later changes of the current folder
    // do not move the deck's attachments.
    const std::string path = AbsolutePath(fileName);
    // Closing may abort if the user keeps a running exam, which leaves the old deck open.
    if (IsOpen())
        Close();
    try
    {
        FDeck.Open(path);
    }
    catch (...)
    {
        // A failed open leaves no deck open, since any old one is already closed, so the view is
        // reset before the error goes on to the caller.
        FView->SetMessages(std::string());
        FView->SetStatus("No deck");
        throw;
    }
    // The exam session learns of the deck before SetFileName changes the current folder and the
    // history, and before the deck's information is shown.
    FExams.DeckOpened();
    SetFileName(path);
    FView->SetMessages(std::string());
    FView->SetStatus("Ready to start an exam");
    ShowInformation();
}

void TFileHandler::Reopen()
{
    Guard(CanReopen());
    OpenFile(FFileName);
}

void TFileHandler::Close()
{
    Guard(CanClose());
    if (IsExamRunning())
    {
        // Refusing keeps both the exam and the deck as they are.
        if (!Desktop().Confirm("The program stops the current exam."))
            Abort();
        StopExam();
    }
    // An ended exam still refers to the deck's cards: it goes with them.
    FExams.DeckClosing();
    FDeck.Close();
    SetFileName(std::string());
    FView->SetMessages(std::string());
    FView->SetStatus("No deck");
}

void TFileHandler::DropFiles(const std::vector<std::string>& fileNames)
{
    Guard(CanDropFiles());
    if (fileNames.size() != 1)
        throw EHandlerError("Specify one file.");
    OpenFile(GetLongPath(ResolveFileName(fileNames.front())));
}

void TFileHandler::ShowHistory()
{
    Guard(CanShowHistory());
    FFileHistory->Load();
    TAppFileHistoryDialog* dialog = GetAppFileHistoryDialog();
    dialog->Selection = TFileHistorySelection{FFileHistory.get(), 0};
    // Cancel here just returns, unlike the open dialog, which aborts.
    if (!dialog->Execute())
        return;
    OpenFile(FFileHistory->GetItem(dialog->GetSelection().ItemIndex));
}

void TFileHandler::CopyData(const std::function<void(TNimbaEntries&)>& write)
{
    // Each copy starts from an empty section list, so the clipboard holds only what write adds.
    TNimbaEntries entries;
    write(entries);
    Desktop().SetClipboardText(entries.GetText());
}

void TFileHandler::CopyDataDeck()
{
    Guard(CanCopyDataDeck());
    CopyData([this](TNimbaEntries& entries) { FDeck.GetDeck()->SaveToEntries(entries); });
}

void TFileHandler::CopyDataInformation()
{
    Guard(CanCopyDataInformation());
    CopyData([this](TNimbaEntries& entries) { FDeck.GetDeck()->About().SaveToEntries(entries); });
}

void TFileHandler::CopyDataCards()
{
    Guard(CanCopyDataCards());
    CopyData([this](TNimbaEntries& entries) { FDeck.GetDeck()->Cards().SaveToEntries(entries); });
}

void TFileHandler::CopyDataCurrentCard()
{
    Guard(CanCopyDataCurrentCard());
    CopyData([this](TNimbaEntries& entries) { Exam().GetCard().Card.SaveToEntries(entries); });
}

void TFileHandler::CopyMessages()
{
    Guard(CanCopyMessages());
    Desktop().SetClipboardText(FView->GetMessages());
}

bool TFileHandler::CanCopyMessages()
{
    return !FView->GetMessages().empty();
}

void TFileHandler::ShowInformation()
{
    Guard(CanShowInformation());
    FPresentation.ShowInformation();
}

bool TFileHandler::CanStartExam()
{
    // A deck with no cards cannot start an exam.
    return IsOpen() && !IsExamRunning() && FDeck.GetDeck()->Cards().Count() > 0;
}

void TFileHandler::StartExam()
{
    Guard(CanStartExam());
    FExams.Start();
}

void TFileHandler::StopExam()
{
    Guard(CanStopExam());
    FExams.Stop();
}

void TFileHandler::Proceed()
{
    Guard(CanProceed());
    // The asker gets the step first; only when it returns false does the exam proceed by itself.
    if (!FPresentation.Asker().Proceed(Exam()))
        Exam().Proceed();
}

void TFileHandler::Retry()
{
    Guard(CanRetry());
    Exam().RetryCard();
}

void TFileHandler::GradeCard(int grade)
{
    // The cast to TExamGrade relies on the guard keeping grade within 1 to TGradeLabels::Grades.
    Guard(CanGradeCard() && grade >= 1 && grade <= TGradeLabels::Grades);
    FExams.GradeCard(static_cast<TExamGrade>(grade));
}

void TFileHandler::Hint()
{
    Guard(CanHint());
    Exam().ShowHint();
}

void TFileHandler::GoBack()
{
    Guard(CanGoBack());
    Exam().MoveToPreviousCard();
}

void TFileHandler::GoForward()
{
    Guard(CanGoForward());
    Exam().MoveToNextCard();
}

void TFileHandler::SetExamRules(const TExamRules& rules)
{
    Guard(CanSetExamRules());
    FExams.SetRules(rules);
}

void TFileHandler::EditExamRules()
{
    Guard(CanEditExamRules());
    TAppExamRulesDialog* dialog = GetAppExamRulesDialog();
    dialog->Rules = FExams.GetRules();
    dialog->NewCards = FExams.GetOptions().NewCards;
    dialog->Ask = FExams.GetAsk();
    dialog->GradeEachCard = FExams.GetOptions().GradeEach;
    if (!dialog->Execute())
        Abort();
    SetExamRules(dialog->Rules);
    SetAskOptions(dialog->Ask);
    // Only NewCards and GradeEach come from the dialog; other progress options, such as DueOnly,
    // keep their values.
    TProgressOptions options = FExams.GetOptions();
    options.NewCards = dialog->NewCards;
    options.GradeEach = dialog->GradeEachCard;
    SetProgressOptions(options);
}

void TFileHandler::Choose(int index)
{
    Guard(CanChoose());
    FPresentation.Asker().Choose(Exam(), index);
}

void TFileHandler::ReadCard()
{
    Guard(CanReadCard());
    FPresentation.Reader().Repeat(Exam());
}

void TFileHandler::SetAskOptions(const TAskOptions& ask)
{
    Guard(CanSetAskOptions());
    FExams.SetAsk(ask);
}

void TFileHandler::RepeatRetriedCards()
{
    Guard(CanRepeatRetriedCards());
    FExams.RepeatRetriedCards();
}

void TFileHandler::SetProgressOptions(const TProgressOptions& options)
{
    Guard(CanSetProgressOptions());
    FExams.SetOptions(options);
}

void TFileHandler::SetFileName(const std::string& fileName)
{
    if (fileName == FFileName)
        return;
    FFileName = fileName;
    if (fileName.empty())
    {
        FView->SetCaption(ProductName);
        return;
    }
    const std::filesystem::path path(fileName);
    std::error_code error;
    // The current folder moves to the deck's folder; the error_code overload reports failure there
    // instead of throwing, and that error is not looked at.
    std::filesystem::current_path(path.parent_path(), error);
    FView->SetCaption(std::string(ProductName) + " - " + path.filename().string());
    // The history is reloaded before adding, so the saved file starts from its stored contents.
    FFileHistory->Load();
    FFileHistory->Add(fileName);
    FFileHistory->Save();
}

void TFileHandler::OpenPageFile(const std::string& fileName)
{
    FPresentation.OpenPageFile(fileName);
}
