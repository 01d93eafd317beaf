#pragma once

#include "App_DeckProgress.h"

#include <memory>
#include <string>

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
    // A page's file as the deck names it: a relative name is taken from the deck's folder.
    std::string PagePath(const std::string& fileName) const;

private:
    std::unique_ptr<TNimbaDeck> FDeck;
    std::unique_ptr<TDeckProgress> FProgress;
};
