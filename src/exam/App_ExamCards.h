#pragma once

#include "Tovi_events.h"
#include "Tovi_objectblocks.h"
#include "Tovi_typedlists.h"

#include <cstdint>
#include <string>
#include <vector>

class TNimbaCard;
class TNimbaCards;
class TNimbaPage;

// How well a card was known when it was left: None when leaving it was no review (moved on
// without an answer, Go Forward), Again when it was retried, Hard when the user asked for the
// hint before the answer, Good otherwise; or the grade the user chose once the answer showed.
enum class TExamGrade : std::uint8_t
{
    None = 0,
    Again = 1,
    Hard = 2,
    Good = 3,
    Easy = 4
};

// What happened to a card in its present showing, from its question on. Times are in
// milliseconds since the exam was built, on the exam clock.
struct TExamCardOutcome
{
    bool HintShown = false; // asked for by the user; a hint the rules show does not count
    bool AnswerShown = false;
    bool TimeUp = false;
    bool Retried = false;
    TExamGrade Grade = TExamGrade::None; // set when the card is left
    std::int32_t QuestionShownAt = 0;
    std::int32_t AnswerShownAt = 0;

    // From the question to the answer; 0 while the answer has not been shown.
    std::int32_t Duration() const { return AnswerShown ? AnswerShownAt - QuestionShownAt : 0; }
};

// One deck card as an exam shows it, possibly reversed (answer as question). The deck owns
// the card; hint and note are never swapped.
class TExamCard : public TObject
{
public:
    TExamCard(const TNimbaCard& card, int deckIndex, bool reversed)
        : Card(card), DeckIndex(deckIndex), Reversed(reversed)
    {
    }

    virtual bool HasHint() const;
    virtual bool HasNote() const;

    const TNimbaPage& GetQuestion() const;
    const TNimbaPage& GetAnswer() const;
    std::string GetHint() const;
    std::string GetNote() const;

    const TNimbaCard& Card;
    int DeckIndex; // the card's position in the deck; -1 once it went from the deck
    bool Reversed = false;
    TExamCardOutcome Outcome;
};

// The exam cards of one exam, built in deck order; the list owns them.
class TExamCards : public TObject
{
public:
    explicit TExamCards(const TNimbaCards& deckCards, bool reversed = false);
    // Only the deck cards at these positions, in this order.
    TExamCards(const TNimbaCards& deckCards, const std::vector<int>& selection,
               bool reversed = false);

    // Exchanges each position with one drawn from all but the last position.
    virtual void Shuffle();
    virtual int IndexOf(const TExamCard* card) const;
    // The deck's cards were added or removed: each card takes its deck card's position now,
    // moved[position before], and a card whose deck card went (-1) leaves the list, its
    // DeckIndex -1. Those gone live on with the list, for whoever still refers to them.
    void Renumber(const std::vector<int>& moved);

    int Count() const { return FList.Count(); }
    // Raises EListError for an index outside 0 to Count - 1.
    TExamCard* Items(int index) const { return FList.Items(index); }

private:
    const TNimbaCards& FDeckCards;
    // The exam cards live in one block; the list only points at them.
    TObjectBlocks<TExamCard> FStore;
    TTypedObjectList<TExamCard> FList{false};
};
