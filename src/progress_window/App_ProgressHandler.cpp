/*
 * Connects the open deck to the single Progress window. ShowProgress fills a TProgressRequest with
 * closures over the deck's keys, record and cards, hands it to the dialog, runs it modally and
 * keeps the size the user left. Export Reviews and Forget Deck act on the same deck keys that the
 * exam's due list uses. All three commands need CanShowProgress, and forgetting is also refused
 * while an exam runs. The window's width and height pass through LoadSettings and SaveSettings in
 * one ini section.
 */
#include "App_ProgressHandler.h"

#include "App_Cards.h"
#include "App_Data.h"
#include "App_FileHandler.h"
#include "App_Fsrs.h"
#include "App_ProgressDialog.h"
#include "App_ProgressReader.h"
#include "App_ReviewExport.h"
#include "Tovi_inifiles.h"

#include <QtGlobal>

#include <filesystem>
#include <memory>

namespace
{
const char* const WindowSection = "ProgressHandler.Window";
const char* const WidthKey = "Width";
const char* const HeightKey = "Height";
} // namespace

TProgressHandler::TProgressHandler(TFileHandler* files) : FFiles(files)
{
    FExportDialog.Title = "Export Reviews";
    FExportDialog.Filter = "CSV (*.csv)|*.csv|All (*.*)|*.*";
    FExportDialog.OverwritePrompt = true;
}

void TProgressHandler::LoadSettings(TMemIniFile& settings)
{
    // A negative stored size becomes 0, which ShowProgress reads as leaving the window at its own
    // size.
    FWindowWidth = std::max(0, settings.ReadInteger(WindowSection, WidthKey, 0));
    FWindowHeight = std::max(0, settings.ReadInteger(WindowSection, HeightKey, 0));
}

void TProgressHandler::SaveSettings(TMemIniFile& settings)
{
    // Nothing is written while either size is 0, as it is before the window has first been shown.
    if (FWindowWidth <= 0 || FWindowHeight <= 0)
        return;
    settings.WriteInteger(WindowSection, WidthKey, FWindowWidth);
    settings.WriteInteger(WindowSection, HeightKey, FWindowHeight);
}

TProgressReader TProgressHandler::Reader() const
{
    return TProgressReader(*FFiles->GetProgress().GetRecord());
}

// The keys the file handler made when the deck opened: the same the exam's due list uses.
const std::vector<TCardKey>& TProgressHandler::DeckKeys() const
{
    return *FFiles->GetProgress().Keys();
}

std::string TProgressHandler::PageAsked(int index, TCardDirection direction) const
{
    // In the reversed direction the page asked is the card's answer. A page with empty text falls
    // back to its file name, so a page that holds only media still fills its cell.
    const TNimbaCard& card = *FFiles->GetDeck()->Cards().Items(index);
    const TNimbaPage& page = direction == TCardDirection::Reversed ? card.Answer : card.Question;
    return page.Text.View().empty() ? std::string(page.File.View()) : std::string(page.Text.View());
}

std::string TProgressHandler::CardText(int index) const
{
    TNimbaEntries entries;
    // The card is saved into a fresh entry list, and that list's text is the card's deck text.
    FFiles->GetDeck()->Cards().Items(index)->SaveToEntries(entries);
    return entries.GetText();
}

TCommands TProgressHandler::Commands()
{
    return {{"ExamProgressAction", QT_TRANSLATE_NOOP("TAppMainForm", "Pro&gress..."),
             QT_TRANSLATE_NOOP("TAppMainForm", "Progress"), "Ctrl+G", "", "E&xam", 20, 0,
             Operation(*this, &TProgressHandler::ShowProgress),
             Query(*this, &TProgressHandler::CanShowProgress)}};
}

void TProgressHandler::ShowProgress()
{
    Guard(CanShowProgress());
    const TDeckProgress& progress = FFiles->GetProgress();
    TProgressRequest request;
    request.DeckName = std::filesystem::path(FFiles->GetFileName()).filename().string();
    request.Direction = FFiles->ExamSession().Direction();
    // The option holds a percentage: 90 becomes 0.9.
    request.TargetRecall = FFiles->GetProgressOptions().TargetRecall / 100.0;
    // The deck's keys, shared with the exam's due list; the window's thread of computation
    // keeps them alive even if the deck closes meanwhile.
    // The parameters are read at each computation: Optimize may adopt new ones between two.
    request.Compute = [keys = progress.Keys(), record = progress.GetRecord(), now = progress.Now(),
                       recall = request.TargetRecall](TCardDirection direction)
    {
        return TProgressReader(*record).Statistics(*keys, direction, now,
                                                   TFsrs(recall, record->Weights()));
    };
    request.Question = [this, direction = request.Direction](int index)
    { return PageAsked(index, direction); };
    request.Answer = [this, direction = request.Direction](int index)
    { return PageAsked(index, Opposite(direction)); };
    request.CardText = [this](int index) { return CardText(index); };
    request.ExportReviews = [this] { ExportReviews(); };
    request.ForgetDeck = [this] { ForgetDeck(); };
    request.RecordFileName = progress.GetRecord()->GetFileName();
    request.Adopted = [this] { FFiles->DeckSession().Publish(); };
    TAppProgressDialog& dialog = *GetAppProgressDialog();
    dialog.Request = std::move(request);
    // Execute is modal, so the size read after it is the one the user left the window at.
    if (FWindowWidth > 0 && FWindowHeight > 0)
        dialog.resize(FWindowWidth, FWindowHeight);
    dialog.Execute();
    FWindowWidth = dialog.width();
    FWindowHeight = dialog.height();
}

bool TProgressHandler::CanShowProgress()
{
    return FFiles->IsOpen() && FFiles->GetProgress().IsKept();
}

void TProgressHandler::ExportReviews()
{
    Guard(CanExportReviews());
    const std::filesystem::path deck(FFiles->GetFileName());
    // For a deck file "words.deck" the proposed name is "words reviews.csv".
    FExportDialog.FileName = deck.stem().string() + " reviews.csv";
    // A cancelled save dialog ends the command through Abort and writes nothing.
    if (!Desktop().ExecuteSaveDialog(FExportDialog))
        Abort();
    // A failed write becomes a handler error that names the file.
    if (!TReviewExport::WriteToFile(FExportDialog.FileName, Reader().Reviews(DeckKeys())))
        throw EHandlerError("The program could not write the file " + FExportDialog.FileName + ".");
}

bool TProgressHandler::CanExportReviews()
{
    return CanShowProgress();
}

void TProgressHandler::ForgetDeck()
{
    Guard(CanForgetDeck());
    if (!Desktop().Confirm("The program forgets the progress of every card of this deck."))
        Abort();
    // The count of removed records is reported to the user.
    const int removed = FFiles->DeckSession().Forget(DeckKeys());
    Desktop().ShowMessage("The program forgot the progress of this deck's cards (" +
                          std::to_string(removed) +
                          " records, both directions). Their reviews stay in the record, so "
                          "the history is not lost and can still be exported.");
}

bool TProgressHandler::CanForgetDeck()
{
    return CanShowProgress() && !FFiles->IsExamRunning();
}
