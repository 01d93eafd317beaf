#pragma once

#include "App_Exams.h"

#include <future>
#include <memory>

// The cards of an exam over a whole large deck, made on a thread of their own while the
// learner reads the deck's information: F2 then finds its million cards made, and only
// shuffles them. The deck's cards must outlive the making; Drop waits for it.
class TPreparedExamCards
{
public:
    TPreparedExamCards() = default;
    ~TPreparedExamCards();
    TPreparedExamCards(const TPreparedExamCards&) = delete;
    TPreparedExamCards& operator=(const TPreparedExamCards&) = delete;

    // Decks with fewer cards are made at F2 as quickly.
    static constexpr int MinCards = 20000;

    // Starts making the cards of the deck in that direction, when it is large; drops those
    // made before.
    void Prepare(const TNimbaCards& deckCards, bool reversed);
    // The cards made for that deck in that direction; none when none were. Either way those
    // made are given up.
    std::unique_ptr<TExamCards> Take(const TNimbaCards& deckCards, bool reversed);
    // Forgets the cards made or being made.
    void Drop();

private:
    std::future<std::unique_ptr<TExamCards>> FMaking;
    const TNimbaCards* FDeckCards = nullptr;
    bool FReversed = false;
};
