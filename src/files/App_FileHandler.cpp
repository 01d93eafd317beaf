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

#include <QDateTime>

#include <filesystem>
#include <system_error>

namespace
{
const char* const RulesSection = "FileHandler.ExamRules";
const char* const OpenDialogSection = "FileHandler.OpenDialog";
const char* const ProgressSection = "FileHandler.Progress";

std::string DefaultHistoryFileName()
{
    static const std::string fileName = UserFileName("History.ini");
    return fileName;
}

std::string FormatCount(const char* format, int a, int b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Beside History.ini when a test names that, else where the user's data is kept.
std::string ProgressFileName(const std::string& historyFileName)
{
    if (historyFileName.empty())
        return UserDataFileName("Progress.db");
    return (std::filesystem::path(historyFileName).parent_path() / "Progress.db").string();
}

TWallClock WallClock(TWallClock clock)
{
    if (clock)
        return clock;
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}
} // namespace

TFileHandler::TFileHandler(TMainView* view, const std::string& historyFileName, TWallClock clock)
    : FFileHistory(std::make_unique<TFileHistory>(historyFileName.empty() ? DefaultHistoryFileName()
                                                                          : historyFileName)),
      FProgress(std::make_unique<TDeckProgress>(ProgressFileName(historyFileName),
                                                WallClock(std::move(clock)))),
      FView(view)
{
    // Said once, whatever it interrupts; the drill goes on.
    FProgress->OnNotice = [](const std::string& message) { Desktop().ShowMessage(message); };
    FFileHistory->SetLimit(30);
    FOpenDialog.Title = "Open";
    FOpenDialog.Filter = "Text (*.txt)|*.txt|All (*.*)|*.*";
    FOpenDialog.FilterIndex = 1;
    FOpenDialog.MustExist = true;
}

TFileHandler::~TFileHandler() = default;

void TFileHandler::LoadSettings(TMemIniFile& settings)
{
    TExamRules rules = FExamRules;
    rules.Shuffle = settings.ReadBool(RulesSection, "Shuffle", rules.Shuffle);
    rules.Reverse = settings.ReadBool(RulesSection, "Reverse", rules.Reverse);
    rules.AutoHint = settings.ReadBool(RulesSection, "AutoHint", rules.AutoHint);
    rules.AutoAnswer = settings.ReadBool(RulesSection, "AutoAnswer", rules.AutoAnswer);
    rules.LimitTime = settings.ReadBool(RulesSection, "LimitTime", rules.LimitTime);
    rules.TimeLimit = settings.ReadInteger(RulesSection, "TimeLimit", rules.TimeLimit);
    rules.ChargeRetry = settings.ReadBool(RulesSection, "ChargeRetry", rules.ChargeRetry);
    rules.RetryInterval = settings.ReadInteger(RulesSection, "RetryInterval", rules.RetryInterval);
    FExamRules = rules;
    FOpenDialog.FilterIndex =
        settings.ReadInteger(OpenDialogSection, "FilterIndex", FOpenDialog.FilterIndex);
    TProgressOptions progress = FProgressOptions;
    progress.Record = settings.ReadBool(ProgressSection, "Record", progress.Record);
    progress.DueOnly = settings.ReadBool(ProgressSection, "DueOnly", progress.DueOnly);
    progress.NewCards = settings.ReadInteger(ProgressSection, "NewCards", progress.NewCards);
    const int recall = settings.ReadInteger(ProgressSection, "TargetRecall", progress.TargetRecall);
    if (recall >= 70 && recall <= 99)
        progress.TargetRecall = recall;
    SetProgressOptions(progress);
}

void TFileHandler::SaveSettings(TMemIniFile& settings)
{
    settings.WriteBool(RulesSection, "Shuffle", FExamRules.Shuffle);
    settings.WriteBool(RulesSection, "Reverse", FExamRules.Reverse);
    settings.WriteBool(RulesSection, "AutoHint", FExamRules.AutoHint);
    settings.WriteBool(RulesSection, "AutoAnswer", FExamRules.AutoAnswer);
    settings.WriteBool(RulesSection, "LimitTime", FExamRules.LimitTime);
    settings.WriteInteger(RulesSection, "TimeLimit", FExamRules.TimeLimit);
    settings.WriteBool(RulesSection, "ChargeRetry", FExamRules.ChargeRetry);
    settings.WriteInteger(RulesSection, "RetryInterval", FExamRules.RetryInterval);
    settings.WriteInteger(OpenDialogSection, "FilterIndex", FOpenDialog.FilterIndex);
    settings.WriteBool(ProgressSection, "Record", FProgressOptions.Record);
    settings.WriteBool(ProgressSection, "DueOnly", FProgressOptions.DueOnly);
    settings.WriteInteger(ProgressSection, "NewCards", FProgressOptions.NewCards);
    settings.WriteInteger(ProgressSection, "TargetRecall", FProgressOptions.TargetRecall);
}

void TFileHandler::Open()
{
    Guard(CanOpen());
    FOpenDialog.FileName.clear();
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
    if (IsOpen())
        Close();
    auto deck = std::make_unique<TNimbaDeck>();
    try
    {
        deck->LoadFromFile(path);
    }
    catch (...)
    {
        FView->SetMessages(std::string());
        FView->SetStatus("No deck");
        throw;
    }
    FDeck = std::move(deck);
    FRetriedCards.clear();
    FProgress->SetDeck(FDeck.get(), path);
    // An exam of what is due holds only some of the cards: none are made ahead for it.
    if (!FProgressOptions.DueOnly || !FProgress->IsKept())
        FPreparedCards.Prepare(FDeck->Cards(), FExamRules.Reverse);
    SetFileName(path);
    FView->SetMessages(std::string());
    FView->SetStatus("Ready to start an exam");
    ShowInformation();
}

bool TFileHandler::CanOpen()
{
    return true;
}

void TFileHandler::Reopen()
{
    Guard(CanReopen());
    OpenFile(FFileName);
}

bool TFileHandler::CanReopen()
{
    return IsOpen();
}

void TFileHandler::Close()
{
    Guard(CanClose());
    if (IsExamRunning())
    {
        if (!Desktop().Confirm("The program stops the current exam."))
            Abort();
        StopExam();
    }
    // An ended exam still refers to the deck's cards: it goes with them.
    FExam.reset();
    FRetriedCards.clear();
    FProgress->SetDeck(nullptr, std::string());
    FPreparedCards.Drop();
    FDeck.reset();
    SetFileName(std::string());
    FView->SetMessages(std::string());
    FView->SetStatus("No deck");
}

bool TFileHandler::CanClose()
{
    return IsOpen();
}

void TFileHandler::DropFiles(const std::vector<std::string>& fileNames)
{
    Guard(CanDropFiles());
    if (fileNames.size() != 1)
        throw EHandlerError("Specify one file.");
    OpenFile(GetLongPath(ResolveFileName(fileNames.front())));
}

bool TFileHandler::CanDropFiles()
{
    return true;
}

void TFileHandler::ShowHistory()
{
    Guard(CanShowHistory());
    FFileHistory->Load();
    TAppFileHistoryDialog* dialog = GetAppFileHistoryDialog();
    TFileHistorySelection selection;
    selection.History = FFileHistory.get();
    selection.ItemIndex = 0;
    dialog->Selection = selection;
    if (!dialog->Execute())
        return;
    OpenFile(FFileHistory->GetItem(dialog->GetSelection().ItemIndex));
}

bool TFileHandler::CanShowHistory()
{
    return true;
}

void TFileHandler::CopyData(const std::function<void(TNimbaEntries&)>& write)
{
    TNimbaEntries entries;
    write(entries);
    Desktop().SetClipboardText(entries.GetText());
}

void TFileHandler::CopyDataDeck()
{
    Guard(CanCopyDataDeck());
    CopyData([this](TNimbaEntries& entries) { FDeck->SaveToEntries(entries); });
}

bool TFileHandler::CanCopyDataDeck()
{
    return IsOpen();
}

void TFileHandler::CopyDataInformation()
{
    Guard(CanCopyDataInformation());
    CopyData([this](TNimbaEntries& entries) { FDeck->About().SaveToEntries(entries); });
}

bool TFileHandler::CanCopyDataInformation()
{
    return IsOpen();
}

void TFileHandler::CopyDataCards()
{
    Guard(CanCopyDataCards());
    CopyData([this](TNimbaEntries& entries) { FDeck->Cards().SaveToEntries(entries); });
}

bool TFileHandler::CanCopyDataCards()
{
    return IsOpen();
}

void TFileHandler::CopyDataCurrentCard()
{
    Guard(CanCopyDataCurrentCard());
    CopyData([this](TNimbaEntries& entries) { FExam->GetCard().Card.SaveToEntries(entries); });
}

bool TFileHandler::CanCopyDataCurrentCard()
{
    return IsExamRunning() && FExam->GetCardIndex() < FExam->GetCardCount();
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
    const TNimbaAbout& about = FDeck->About();
    FView->ClearMessages();
    FView->AddMessage(about.HasTitle() ? about.Title : "(No title)");
    FView->AddBlankLine();
    FView->AddMessage(about.HasDescription() ? about.Description : "(No description)");
    // A marked file was turned into the deck's text: say what it was read as.
    if (FDeck->GetEncoding() != TTextEncoding::Bytes)
    {
        FView->AddBlankLine();
        FView->AddMessage("Encoding: ", EncodingName(FDeck->GetEncoding()));
    }
    if (FProgress->IsKept())
    {
        FView->AddBlankLine();
        ShowCounts();
    }
    FView->SetStatus(FormatCount("%d cards", FDeck->Cards().Count()));
}

bool TFileHandler::CanShowInformation()
{
    return IsOpen() && !IsExamRunning();
}

void TFileHandler::StartExam()
{
    Guard(CanStartExam());
    if (!FProgressOptions.DueOnly || !FProgress->IsKept())
    {
        RunExam(nullptr);
        return;
    }
    const TDueCards cards = FProgress->DueCards(FExamRules.Reverse, FProgressOptions.NewCards);
    std::vector<int> selection = cards.Due;
    selection.insert(selection.end(), cards.New.begin(), cards.New.end());
    if (selection.empty())
        ShowNothingDue();
    else
        RunExam(&selection);
}

void TFileHandler::RunExam(const std::vector<int>* selection)
{
    FProgress->DropCount();
    FExam.reset();
    FRecorder.reset();
    auto prepared = FPreparedCards.Take(FDeck->Cards(), FExamRules.Reverse);
    std::unique_ptr<TExam> exam;
    if (selection)
        exam = std::make_unique<TExam>(FDeck->Cards(), FExamRules, *selection);
    else if (prepared)
        exam = std::make_unique<TExam>(std::move(prepared), FExamRules);
    else
        exam = std::make_unique<TExam>(FDeck->Cards(), FExamRules);
    BindExamEvents(*exam);
    FRecorder = FProgress->Watch(*exam, FExamRules.Reverse, FProgressOptions.TargetRecall);
    FExam = std::move(exam);
    try
    {
        FExam->Start();
    }
    catch (...)
    {
        FExam.reset();
        throw;
    }
}

void TFileHandler::ShowNothingDue()
{
    FProgress->DropCount();
    FView->ClearMessages();
    const auto next = FProgress->NextDue(FExamRules.Reverse);
    FView->AddMessage(next ? "No card is due now. The next one is due " +
                                 DueText(*next, FProgress->Now()) + "."
                           : "No card is due now.");
}

bool TFileHandler::CanStartExam()
{
    return IsOpen() && !IsExamRunning() && FDeck->Cards().Count() > 0;
}

void TFileHandler::StopExam()
{
    Guard(CanStopExam());
    FExam->Stop();
    FExam.reset();
}

bool TFileHandler::CanStopExam()
{
    return IsExamRunning() && FExam->CanStop();
}

void TFileHandler::Proceed()
{
    Guard(CanProceed());
    FExam->Proceed();
}

bool TFileHandler::CanProceed()
{
    return IsExamRunning() && FExam->CanProceed();
}

void TFileHandler::Retry()
{
    Guard(CanRetry());
    FExam->RetryCard();
}

bool TFileHandler::CanRetry()
{
    return IsExamRunning() && FExam->CanRetryCard();
}

void TFileHandler::Hint()
{
    Guard(CanHint());
    FExam->ShowHint();
}

bool TFileHandler::CanHint()
{
    return IsExamRunning() && FExam->CanShowHint();
}

void TFileHandler::GoBack()
{
    Guard(CanGoBack());
    FExam->MoveToPreviousCard();
}

bool TFileHandler::CanGoBack()
{
    return IsExamRunning() && FExam->CanMoveToPreviousCard();
}

void TFileHandler::GoForward()
{
    Guard(CanGoForward());
    FExam->MoveToNextCard();
}

bool TFileHandler::CanGoForward()
{
    return IsExamRunning() && FExam->CanMoveToNextCard();
}

void TFileHandler::SetExamRules(const TExamRules& rules)
{
    Guard(CanSetExamRules());
    FExamRules = rules;
}

bool TFileHandler::CanSetExamRules()
{
    return !IsExamRunning();
}

void TFileHandler::EditExamRules()
{
    Guard(CanEditExamRules());
    TAppExamRulesDialog* dialog = GetAppExamRulesDialog();
    dialog->Rules = FExamRules;
    dialog->NewCards = FProgressOptions.NewCards;
    if (!dialog->Execute())
        Abort();
    SetExamRules(dialog->Rules);
    TProgressOptions options = FProgressOptions;
    options.NewCards = dialog->NewCards;
    SetProgressOptions(options);
}

bool TFileHandler::CanEditExamRules()
{
    return !IsExamRunning();
}

void TFileHandler::RepeatRetriedCards()
{
    Guard(CanRepeatRetriedCards());
    const std::vector<int> selection = FRetriedCards;
    RunExam(&selection);
}

bool TFileHandler::CanRepeatRetriedCards()
{
    return CanStartExam() && !FRetriedCards.empty();
}

void TFileHandler::SetProgressOptions(const TProgressOptions& options)
{
    Guard(CanSetProgressOptions());
    FProgressOptions = options;
    FProgress->SetRecording(options.Record);
}

// A running exam keeps recording as it started; the options apply from the next exam on.
bool TFileHandler::CanSetProgressOptions()
{
    return true;
}

bool TFileHandler::CanSetDueOnly()
{
    return !IsExamRunning() && FProgress->CanKeep();
}

bool TFileHandler::IsOpen()
{
    return FDeck != nullptr;
}

bool TFileHandler::IsExamRunning()
{
    return FExam && FExam->IsStarted() && !FExam->IsEnded();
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
    std::filesystem::current_path(path.parent_path(), error);
    FView->SetCaption(std::string(ProductName) + " - " + path.filename().string());
    FFileHistory->Load();
    FFileHistory->Add(fileName);
    FFileHistory->Save();
}

void TFileHandler::OpenPageFile(const std::string& fileName)
{
    std::filesystem::path path(fileName);
    if (path.is_relative() && IsOpen())
        path = (std::filesystem::path(FFileName).parent_path() / path).lexically_normal();
    if (FView->ShowPageFile(path.string()))
        return;
    // The deck may come from anywhere: never hand code to the desktop to run.
    if (IsSafeToOpen(path.string()))
        Desktop().OpenDocument(path.string());
}

void TFileHandler::BindExamEvents(TExam& exam)
{
    exam.OnStart = [this](TObject*) { ExamStart(); };
    exam.OnEnd = [this](TObject*) { ExamEnd(); };
    exam.OnCardChange = [this](TObject*) { ExamCardChange(); };
    exam.OnQuestion = [this](TObject*) { ExamQuestion(); };
    exam.OnHint = [this](TObject*) { ExamHint(); };
    exam.OnAnswer = [this](TObject*) { ExamAnswer(); };
    exam.OnTimeUp = [this](TObject*) { ExamTimeUp(); };
}

void TFileHandler::ExamStart()
{
    FView->ClearMessages();
    FView->SetStatus("Started");
}

void TFileHandler::ExamEnd()
{
    FView->ClearMessages();
    FView->AddMessage(FExam->GetCardIndex() == FExam->GetCardCount() ? "Done." : "Stopped.");
    ShowExamResult();
    FView->SetStatus("Ready to start an exam");
}

void TFileHandler::ShowExamResult()
{
    const TExamResult result = FRecorder->Result();
    FRetriedCards = result.RetriedCards;
    const bool reviewed = FRecorder->HasReviews();
    if (reviewed || FProgress->IsKept())
        FView->AddBlankLine();
    if (reviewed)
    {
        for (const std::string& line : ExamResultLines(result, FProgress->Now()))
            FView->AddMessage(line);
    }
    if (FProgress->IsKept())
        ShowCounts();
}

// A large deck's counts follow when counted: the rest of the text does not wait for them.
void TFileHandler::ShowCounts()
{
    FProgress->CountLater(FExamRules.Reverse,
                          [this](const TProgressCounts& counts)
                          {
                              if (!IsExamRunning())
                                  FView->AddMessage(ProgressCountsLine(counts));
                          });
}

void TFileHandler::ExamCardChange()
{
    FView->ClearMessages();
    const int index = FExam->GetCardIndex();
    const int count = FExam->GetCardCount();
    if (index == count)
    {
        FView->AddMessage("No more cards.");
        FView->SetStatus("Proceed to end the exam");
    }
    else
        FView->SetStatus(FormatCount("Card %d of %d", index + 1, count));
}

void TFileHandler::ExamQuestion()
{
    const TNimbaPage& question = FExam->GetCard().GetQuestion();
    FView->AddMessage("Q. ", question.Text);
    if (question.HasFile())
        OpenPageFile(question.File.ToString());
}

void TFileHandler::ExamHint()
{
    FView->AddBlankLine();
    FView->AddMessage("Hint: " + FExam->GetCard().GetHint());
}

void TFileHandler::ExamAnswer()
{
    const TExamCard& card = FExam->GetCard();
    const TNimbaPage& answer = card.GetAnswer();
    FView->AddBlankLine();
    FView->AddMessage("A. ", answer.Text);
    if (answer.HasFile())
        OpenPageFile(answer.File.ToString());
    if (card.HasNote())
    {
        FView->AddBlankLine();
        FView->AddMessage("Note: " + card.GetNote());
    }
}

void TFileHandler::ExamTimeUp()
{
    FView->AddBlankLine();
    FView->AddMessage("Time is up!");
}
