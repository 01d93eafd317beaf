/*
 * Carries out the card commands on the deck that TFileHandler holds open. Each change first reads
 * the file through ReadEditor, which refuses a file another program changed. It then builds new
 * bytes with a TDeckFileEditor change. Apply passes them to Write, which records aliases, writes
 * the file against the session's stamp, reloads the deck and updates the exam and any open Cards
 * window, and Apply then pushes a TUndoStep. Undo writes back a step's earlier bytes with its
 * aliases reversed. FStates caches the record's card states for the Cards window and is dropped
 * after every write.
 */
#include "App_CardEditHandler.h"

#include "App_CardDialog.h"
#include "App_Cards.h"
#include "App_CardsWindow.h"
#include "App_Data.h"
#include "App_ErrorBox.h"
#include "App_FileHandler.h"
#include "App_NewDeckDialog.h"
#include "App_ProgressRecord.h"
#include "Tovi_encodings.h"
#include "Tovi_pagebuffers.h"
#include "Tovi_wholefiles.h"

#include <QApplication>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#define TR(text) QT_TRANSLATE_NOOP("TAppMainForm", text)

namespace
{
// The keys of the deck these file bytes hold, as opening the file makes them.
std::vector<TCardKey> KeysOf(const std::string& bytes, const std::string& fileName)
{
    TPageBuffer buffer(bytes.size() + 1);
    std::memcpy(buffer.Data(), bytes.data(), bytes.size());
    buffer.SetSize(bytes.size());
    // Decoded in place, as opening the file does, so the keys match those the deck would have when
    // opened.
    DecodeMarkedText(buffer);
    std::string_view text = buffer.View();
    // Only the text before the first NUL becomes entries.
    text = text.substr(0, text.find('\0'));
    TNimbaEntries entries;
    entries.SetText(text);
    TNimbaDeck deck;
    deck.LoadFromEntries(entries);
    deck.SetFileName(fileName);
    return DeckCardKeys(deck);
}
} // namespace

TCardEditHandler::TCardEditHandler(TFileHandler& files) : FFiles(files)
{
    FNewDeckDialog.Title = "New Deck";
    FNewDeckDialog.Filter = "Text (*.txt)|*.txt|All (*.*)|*.*";
    // The save dialog asks before it replaces an existing file.
    FNewDeckDialog.OverwritePrompt = true;
}

TCardEditHandler::~TCardEditHandler() = default;

TCommands TCardEditHandler::Commands()
{
    using H = TCardEditHandler;
    // Each command pairs its operation with the matching Can method of this class.
    return {
        {"FileNewDeckAction", TR("&New Deck..."), TR("New deck"), "Ctrl+N", "", "&File", 9, 0,
         Operation(*this, &H::NewDeck), Query(*this, &H::CanNewDeck)},
        {"EditUndoAction", TR("&Undo"), TR("Undo the last change of a card"), "Ctrl+Z", "", "&Edit",
         1, 0, Operation(*this, &H::Undo), Query(*this, &H::CanUndo)},
        {"EditCardAction", TR("&Edit Card..."), TR("Edit card"), "Ctrl+E", ":/images/editcard.svg",
         "&Edit", 30, 25, Operation(*this, &H::EditCard), Query(*this, &H::CanEditCard)},
        {"EditAddCardAction", TR("&Add Card..."), TR("Add card"), "", "", "&Edit", 31, 0,
         Operation(*this, &H::AddCard), Query(*this, &H::CanAddCard)},
        {"EditDeleteCardAction", TR("De&lete Card..."), TR("Delete card"), "", "", "&Edit", 32, 0,
         Operation(*this, &H::DeleteCard), Query(*this, &H::CanDeleteCard)},
        {"EditCardsAction", TR("Card&s..."), TR("Cards"), "Ctrl+L", "", "&Edit", 33, 0,
         Operation(*this, &H::ShowCards), Query(*this, &H::CanShowCards)},
    };
}

bool TCardEditHandler::IsOpen()
{
    return FFiles.IsOpen();
}

bool TCardEditHandler::IsCardShown()
{
    const TExam* exam = FFiles.GetExam();
    // By the && order, the exam is read only while it runs; an index at or past the count means no
    // card is shown.
    return FFiles.IsExamRunning() && exam->GetCardIndex() < exam->GetCardCount();
}

int TCardEditHandler::ShownPosition()
{
    // The card's position in the deck, not its place in the exam's order.
    return FFiles.GetExam()->GetCard().DeckIndex;
}

bool TCardEditHandler::CanEditCard()
{
    // With no card shown, Edit Card opens the Cards window instead, which needs a deck with at
    // least one card.
    return IsCardShown() || (IsOpen() && FFiles.GetDeck()->Cards().Count() > 0);
}

void TCardEditHandler::EditCard()
{
    Guard(CanEditCard());
    if (IsCardShown())
        EditCardAt(ShownPosition());
    else
        ShowCards();
}

bool TCardEditHandler::CanEditCardAt(int position)
{
    // For a deck of 3 cards, only positions 0, 1 and 2 pass.
    return IsOpen() && position >= 0 && position < FFiles.GetDeck()->Cards().Count();
}

void TCardEditHandler::EditCardAt(int position)
{
    Guard(CanEditCardAt(position));
    // The lambda captures editor and position by reference; both outlive it, because RunDialog
    // returns before this method does.
    const TDeckFileEditor editor = ReadEditor();
    RunDialog(editor, editor.Card(position), position, false,
              [&](const TCardFields& fields, bool allowUtf8)
              { return editor.Edit(position, fields, allowUtf8); });
}

bool TCardEditHandler::CanAddCard()
{
    return IsOpen();
}

void TCardEditHandler::AddCard()
{
    Guard(CanAddCard());
    const TDeckFileEditor editor = ReadEditor();
    // For example, with the card at position 4 shown, the new card goes to 5; with no card shown
    // in a deck of 10, it goes to 10, the end.
    const int position = IsCardShown() ? ShownPosition() + 1 : editor.CardCount();
    RunDialog(editor, TCardFields(), position, true,
              [&](const TCardFields& fields, bool allowUtf8)
              { return editor.Add(position, fields, allowUtf8); });
}

bool TCardEditHandler::CanDeleteCard()
{
    return IsCardShown();
}

void TCardEditHandler::DeleteCard()
{
    Guard(CanDeleteCard());
    DeleteCards({ShownPosition()});
}

void TCardEditHandler::DeleteCards(const std::vector<int>& positions)
{
    Guard(!positions.empty() &&
          std::ranges::all_of(positions, [this](int position) { return CanEditCardAt(position); }));
    const std::string question =
        positions.size() == 1
            ? "The program deletes the card \"" +
                  FFiles.GetDeck()->Cards().Items(positions.front())->Question.Text.ToString() +
                  "\". Its reviews stay in the record."
            : "The program deletes " + std::to_string(positions.size()) +
                  " cards. Their reviews stay in the record.";
    // A refusal aborts before the file is read.
    if (!Desktop().Confirm(question))
        Abort();
    const TDeckFileEditor editor = ReadEditor();
    Apply(editor, editor.Delete(positions), true);
}

bool TCardEditHandler::CanUndo()
{
    // The last step is offered only for the same file, and only while that file still has the
    // content the step's write left; an outside change and a reopen turn Undo off.
    if (!IsOpen() || FUndo.empty())
        return false;
    const TDeckSession& deck = FFiles.DeckSession();
    return FUndo.back().FileName == deck.GetFileName() &&
           FUndo.back().Written.IsSameContent(deck.GetStamp());
}

void TCardEditHandler::Undo()
{
    Guard(CanUndo());
    // A copy, because the step is popped only after Write returns, so a write that throws keeps
    // the step for another try.
    const TUndoStep step = FUndo.back();
    // Called only for its check: it aborts when another program changed the file. The editor it
    // returns is not used.
    ReadEditor();
    Write(step.Bytes, ReversedAliases(step.Aliases), step.Position, step.CountChanges);
    FUndo.pop_back();
}

bool TCardEditHandler::CanShowCards()
{
    // Only one Cards window at a time, because FCardsWindow is set while the modal window runs.
    return IsOpen() && !FCardsWindow;
}

void TCardEditHandler::ShowCards()
{
    Guard(CanShowCards());
    TAppCardsWindow window(FFiles.GetDeck()->Cards(), Figures(), QApplication::activeWindow());
    // Each callback runs through Safely, so no exception leaves the window's signal.
    window.OnEdit = [this](int position) { Safely([&] { EditCardAt(position); }); };
    window.OnDelete = [this](const std::vector<int>& positions)
    { Safely([&] { DeleteCards(positions); }); };
    FCardsWindow = &window;
    Desktop().ExecuteDialog(window);
    FCardsWindow = nullptr;
}

void TCardEditHandler::NewDeck()
{
    Guard(CanNewDeck());
    TAppNewDeckDialog& dialog = *GetAppNewDeckDialog();
    // Cleared so a previous deck's title and description do not show again.
    dialog.Title.clear();
    dialog.Description.clear();
    if (!dialog.Execute())
        Abort();
    // A title "Spanish" proposes "Spanish.txt"; an empty title proposes "Deck.txt".
    FNewDeckDialog.FileName = dialog.Title.empty() ? "Deck.txt" : dialog.Title + ".txt";
    if (!Desktop().ExecuteSaveDialog(FNewDeckDialog))
        Abort();
    // Written before the open deck is closed, so that a write that fails leaves it open; the
    // exam is stopped first, as closing would, so that nothing is asked after the write.
    StopExamFirst();
    TDeckFileEditor::Create(FNewDeckDialog.FileName,
                            TDeckFileEditor::NewDeck(dialog.Title, dialog.Description));
    FFiles.OpenFile(FNewDeckDialog.FileName);
    if (Desktop().Confirm("The deck is ready. Add its first card now?"))
        AddCard();
}

TDeckFileEditor TCardEditHandler::ReadEditor()
{
    const TDeckSession& deck = FFiles.DeckSession();
    const std::string fileName = deck.GetFileName();
    try
    {
        return TDeckFileEditor::Read(fileName, deck.GetStamp());
    }
    catch (const EDeckEditError&)
    {
        // Reached when reading fails. The error is rethrown unless the file's content now differs
        // from what the session opened; a stamp that cannot be read counts as unchanged.
        bool changed = false;
        try
        {
            changed = !TDeckFileStamp::Read(fileName).IsSameContent(deck.GetStamp());
        }
        catch (const EDeckEditError&)
        {
        }
        if (!changed)
            throw;
    }
    // Only an outside change reaches here. Reopening goes through ReplaceCards so the Cards window
    // gets the new cards, and both answers end in Abort.
    if (Desktop().Confirm("The deck file \"" + fileName +
                          "\" was changed by another program since it was opened, so the "
                          "program writes nothing over that change. Reopen the deck now?"))
        ReplaceCards([this] { FFiles.Reopen(); });
    Abort();
}

// The Cards window's index thread reads the old cards until it ends, and the window then shows
// the new ones.
void TCardEditHandler::ReplaceCards(const std::function<void()>& replace)
{
    if (FCardsWindow)
        FCardsWindow->Model().CardsChanging();
    replace();
    if (FCardsWindow)
        FCardsWindow->SetCards(FFiles.GetDeck()->Cards());
}

void TCardEditHandler::RunDialog(const TDeckFileEditor& editor, TCardFields fields, int position,
                                 bool adding, const TChange& change)
{
    TAppCardDialog& dialog = *GetAppCardDialog();
    dialog.Adding = adding;
    dialog.Fields = std::move(fields);
    // When editing, the number of cards that share this card's key; a new card starts at 1.
    dialog.Twins = adding ? 1 : Twins(position);
    // The folder of the deck file, for example "/data" for "/data/Spanish.txt".
    dialog.DeckFolder =
        std::filesystem::path(FFiles.DeckSession().GetFileName()).parent_path().string();
    for (;;)
    {
        // A cancel aborts the command; any other close goes on to try the change.
        if (!dialog.Execute())
            Abort();
        try
        {
            const TDeckEditResult result = Allowed(change, dialog.Fields);
            if (!result.Done)
                continue; // the user keeps the deck as it is: back to the fields
            Apply(editor, result, adding);
            return;
        }
        catch (const EError& error) // the file or the record: said, and the fields kept
        {
            Desktop().ShowMessage(error.Message());
        }
    }
}

TDeckEditResult TCardEditHandler::Allowed(const TChange& change, const TCardFields& fields)
{
    // The first try keeps the deck's encoding; a result that is not Done means the text does not
    // fit that encoding.
    TDeckEditResult result = change(fields, false);
    if (result.Done)
        return result;
    // A refusal returns the result that is not Done, and RunDialog shows the fields again.
    if (!Desktop().Confirm("The deck is kept in Windows-1252, which cannot hold this text. "
                           "The program saves the whole deck as UTF-8 instead."))
        return result;
    return change(fields, true);
}

void TCardEditHandler::Apply(const TDeckFileEditor& editor, const TDeckEditResult& result,
                             bool countChanges)
{
    // The aliases come from the new bytes before anything is written, so Write can record them
    // first.
    const std::vector<TCardAlias> aliases = AliasesOf(result);
    Write(result.Bytes, aliases, result.Position, countChanges);
    const TDeckSession& deck = FFiles.DeckSession();
    // The step keeps the bytes the editor read before the change, and the stamp after the write,
    // which CanUndo compares with the file.
    FUndo.push_back({deck.GetFileName(), deck.GetStamp(), editor.Bytes(), aliases, result.Position,
                     countChanges});
}

std::vector<TCardAlias> TCardEditHandler::AliasesOf(const TDeckEditResult& result)
{
    // No aliases when no key changed or when the progress is not kept.
    if (result.KeyChanges.empty() || !FFiles.GetProgress().IsKept())
        return {};
    const std::string& fileName = FFiles.DeckSession().GetFileName();
    // The keys the new bytes give when opened; MovedKeys matches them with the record's present
    // keys through the key changes.
    const std::vector<TCardKey> after = KeysOf(result.Bytes, fileName);
    return MovedKeys(*FFiles.GetProgress().Keys(), after, result.KeyChanges);
}

void TCardEditHandler::Write(const std::string& bytes, const std::vector<TCardAlias>& aliases,
                             int position, bool countChanges)
{
    TDeckSession& deck = FFiles.DeckSession();
    // A safe write renames over the file, which a read-only file would not stop: asked first.
    if (::access(deck.GetFileName().c_str(), W_OK) != 0)
        throw EDeckEditError(
            FileErrorMessage("The program could not save the deck.", deck.GetFileName()));
    // Aliases first: a kill between the two leaves aliases whose new keys no deck holds yet,
    // which change nothing, or a deck in place whose aliases are already recorded.
    deck.AddAliases(aliases);
    // Written against the session's stamp; the stamp returned is the one Reload takes next.
    const TDeckFileStamp stamp = TDeckFileEditor::Write(deck.GetFileName(), deck.GetStamp(), bytes);
    TExamSession& exams = FFiles.ExamSession();
    std::vector<int> moved;
    // Reload returns the list of moved cards, which the exam session receives.
    ReplaceCards([&] { moved = deck.Reload(stamp); });
    // An edit passes its card's position; an add or a delete passes -1.
    exams.CardsChanged(moved, countChanges ? -1 : position);
    if (countChanges && !exams.IsRunning())
        FFiles.ShowInformation();
    // Keys and cards may have changed, so the cached states are read again when the window next
    // asks.
    FStates.reset();
}

void TCardEditHandler::StopExamFirst()
{
    // With no exam running, nothing is asked.
    if (!FFiles.IsExamRunning())
        return;
    if (!Desktop().Confirm("The program stops the current exam."))
        Abort();
    FFiles.StopExam();
}

int TCardEditHandler::Twins(int position)
{
    // With no deck, 1.
    if (!FFiles.GetDeck())
        return 1;
    const std::vector<TCardKey>& keys = *FFiles.GetProgress().Keys();
    // Counts every card whose key equals this card's, the card itself included; with keys A, B, A,
    // position 0 gives 2.
    return static_cast<int>(std::ranges::count(keys, keys[std::size_t(position)]));
}

TCardFiguresSource TCardEditHandler::Figures()
{
    // Each new Cards window starts from the record as it is now.
    FStates.reset();
    return [this](int position)
    {
        TCardFigures figures;
        const TDeckProgress& progress = FFiles.GetProgress();
        const TProgressRecord* record = progress.GetRecord();
        if (!record || !progress.IsKept())
            return figures;
        // Filled once, on the first call, for every card in the exam's direction.
        if (!FStates)
            FStates = record->CardStates(*progress.Keys(), FFiles.ExamSession().Direction());
        // Indexed by deck position, like the record's keys.
        const std::optional<TCardState>& state = (*FStates)[std::size_t(position)];
        if (!state)
            return figures;
        figures.HasRecord = true;
        figures.Due = state->Due;
        figures.Stability = state->Memory.Stability;
        figures.Lapses = state->Lapses;
        figures.Reviews = state->Reps;
        return figures;
    };
}

void TCardEditHandler::Safely(const std::function<void()>& step)
{
    try
    {
        // Any exception is shown in an error box rather than passed back to the window.
        step();
    }
    catch (...)
    {
        ShowException(std::current_exception());
    }
}
