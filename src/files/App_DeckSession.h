#pragma once

#include "App_DeckFileEditor.h"
#include "App_DeckProgress.h"

#include <memory>
#include <string>
#include <vector>

class TNimbaDeck;

// The open deck: its cards, the file they came from, their keys and what the learner's record
// says of them. A deck is loaded beside the open one and exchanged in only when whole, so a
// failed load leaves the open deck as it was.
class TDeckSession
{
public:
    // The record is kept in that file; the clock (the wall clock when none is given) gives
    // the time of reviews.
    TDeckSession(const std::string& progressFileName, TWallClock clock);
    ~TDeckSession();
    TDeckSession(const TDeckSession&) = delete;
    TDeckSession& operator=(const TDeckSession&) = delete;

    // Loads the deck at this absolute path in place of the open one; raises what the load
    // raised and keeps the open deck.
    void Open(const std::string& path);
    void Close();
    bool IsOpen() const { return FDeck != nullptr; }

    // The open deck; null when none is.
    const TNimbaDeck* GetDeck() const { return FDeck.get(); }
    // The open deck's file; empty when none is.
    const std::string& GetFileName() const;
    TDeckProgress& Progress() const { return *FProgress; }
    // What the deck file was when the deck was read, to tell a later change by another program.
    const TDeckFileStamp& GetStamp() const { return FStamp; }
    // Writes, before the deck file with the new keys is put in place, the aliases that carry
    // the progress of the cards an edit moves. Raises EProgressError.
    void AddAliases(const std::vector<TCardAlias>& aliases);
    // The deck file was written with an edit (its stamp now this): reads it again. With as
    // many cards as before, each card object stays and takes the new fields, so that an exam
    // showing it shows the edit; otherwise the deck is exchanged, which no exam may watch.
    // Keys and the record follow either way.
    void Reload(const TDeckFileStamp& stamp);
    // A page's file as the deck names it: a relative name is taken from the deck's folder.
    std::string PagePath(const std::string& fileName) const;

private:
    // Hands the deck to the record and carries the progress of its aliases over.
    void Track();

    std::unique_ptr<TNimbaDeck> FDeck;
    TDeckFileStamp FStamp;
    std::unique_ptr<TDeckProgress> FProgress;
};
