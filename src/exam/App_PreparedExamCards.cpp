/*
 * Builds an exam's cards on a thread of their own through std::async, so that a later Take finds
 * them already made. The thread holds a reference to the deck, so Drop waits for it before letting
 * go.
 */
#include "App_PreparedExamCards.h"

#include "App_Cards.h"

TPreparedExamCards::~TPreparedExamCards()
{
    Drop();
}

void TPreparedExamCards::Prepare(const TNimbaCards& deckCards, bool reversed)
{
    Drop();
    if (deckCards.Count() < MinCards)
        return;
    FDeckCards = &deckCards;
    FReversed = reversed;
    FMaking = std::async(std::launch::async, [&deckCards, reversed]
                         { return std::make_unique<TExamCards>(deckCards, reversed); });
}

std::unique_ptr<TExamCards> TPreparedExamCards::Take(const TNimbaCards& deckCards, bool reversed)
{
    // Matching is by address. Another deck object with the same cards, or the other direction,
    // drops what was made, and that drop waits for the thread.
    const bool made = FMaking.valid() && FDeckCards == &deckCards && FReversed == reversed;
    if (!made)
    {
        Drop();
        return nullptr;
    }
    FDeckCards = nullptr;
    return FMaking.get();
}

void TPreparedExamCards::Drop()
{
    if (FMaking.valid())
        FMaking.wait();
    FMaking = {};
    FDeckCards = nullptr;
}
