#pragma once

#include "App_CardKeys.h"
#include "App_CardTableModel.h"
#include "App_Commands.h"
#include "App_DeckFileEditor.h"
#include "App_Handlers.h"
#include "App_ProgressRecord.h"
#include "Tovi_desktop.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TAppCardsWindow;
class TFileHandler;

// Editing the open deck's cards in the program: Edit Card, Add Card, Delete Card, Undo, the
// Cards window and New Deck. Each change writes the deck file at once, only the card's own
// lines changed; the aliases that carry the progress of cards whose keys change are recorded
// before the file is put in place. A deck file changed by another program since it was read
// is never written over.
class TCardEditHandler : public THandler
{
public:
    explicit TCardEditHandler(TFileHandler& files);
    ~TCardEditHandler() override;

    // The Edit menu's card commands and File > New Deck.
    TCommands Commands();

    // The card the exam shows; without one, the card picked in the Cards window.
    virtual void EditCard();
    virtual bool CanEditCard();
    virtual void EditCardAt(int position);
    virtual bool CanEditCardAt(int position);
    // After the card the exam shows, else at the end of the deck; it joins the next exam.
    virtual void AddCard();
    virtual bool CanAddCard();
    // The card the exam shows, after asking; the exam goes on with the next card.
    virtual void DeleteCard();
    virtual bool CanDeleteCard();
    virtual void DeleteCards(const std::vector<int>& positions);
    // Takes back the last edit, add or delete, written or not.
    virtual void Undo();
    virtual bool CanUndo();
    virtual void ShowCards();
    virtual bool CanShowCards();
    // Asks for a title, a description and a file, writes the deck there, opens it and offers
    // its first card.
    virtual void NewDeck();
    virtual bool CanNewDeck() { return true; }

private:
    // What an Undo writes back: the file's bytes before a change, and the aliases the change
    // recorded, which it writes the other way round. It is offered only while the file holds
    // what the change wrote: a deck reopened after another program changed it keeps that change.
    struct TUndoStep
    {
        std::string FileName;
        TDeckFileStamp Written;
        std::string Bytes;
        std::vector<TCardAlias> Aliases;
        int Position = -1;         // the card edited, added or deleted first
        bool CountChanges = false; // an add or a delete
    };
    using TChange = std::function<TDeckEditResult(const TCardFields& fields, bool allowUtf8)>;

    bool IsOpen();
    bool IsCardShown();
    int ShownPosition();
    // The deck file as it is now; when another program changed it, says so, offers to reopen
    // and aborts.
    TDeckFileEditor ReadEditor();
    // Replaces the deck's cards, the open Cards window's included.
    void ReplaceCards(const std::function<void()>& replace);
    // Shows the card dialog until the change is written or the user cancels; a write that
    // fails says why and shows the dialog again with the user's fields.
    void RunDialog(const TDeckFileEditor& editor, TCardFields fields, int position, bool adding,
                   const TChange& change);
    // The change, turning the deck into UTF-8 when its text needs it and the user agrees;
    // not Done when the user does not.
    static TDeckEditResult Allowed(const TChange& change, const TCardFields& fields);
    // Writes the change, aliases first, and keeps it for Undo.
    void Apply(const TDeckFileEditor& editor, const TDeckEditResult& result, bool countChanges);
    // Records the aliases, writes the bytes over the deck file, and brings the deck, the exam
    // and the Cards window along.
    void Write(const std::string& bytes, const std::vector<TCardAlias>& aliases, int position,
               bool countChanges);
    std::vector<TCardAlias> AliasesOf(const TDeckEditResult& result);
    // Another deck is opened: a running exam is stopped first, when the user agrees.
    void StopExamFirst();
    int Twins(int position);
    TCardFiguresSource Figures();
    // Runs a step asked for by the Cards window, whose signals no exception may leave.
    static void Safely(const std::function<void()>& step);

    TFileHandler& FFiles;
    std::vector<TUndoStep> FUndo;
    TAppCardsWindow* FCardsWindow = nullptr; // while the modal window is open
    // What the record says of every card, read in one pass when the Cards window first asks
    // (a sort by due date asks of every card), and again after each change.
    std::optional<std::vector<std::optional<TCardState>>> FStates;
    TFileDialogRequest FNewDeckDialog;
};
