#pragma once

#include "Tovi_events.h"
#include "Tovi_objectblocks.h"

#include <cstdint>
#include <string>
#include <unordered_map>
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

// The cards of one exam, numbered from 0 in deck order when built. A number stands for one
// deck card for the whole exam; its exam card is made when first asked for, so that an exam
// over a million cards holds little more than their deck positions until they are shown. The
// list owns the cards it made.
class TExamCards : public TObject
{
public:
    explicit TExamCards(const TNimbaCards& deckCards, bool reversed = false);
    // Only the deck cards at these positions, in this order.
    TExamCards(const TNimbaCards& deckCards, const std::vector<int>& selection,
               bool reversed = false);

    // Exchanges each number's card with that of one drawn from all but the last number.
    virtual void Shuffle();
    // The number of the card; -1 when it is not one of these.
    virtual int IndexOf(const TExamCard* card) const;
    // The deck's cards were added or removed: each card takes its deck card's position now,
    // moved[position before]; a card whose deck card went (-1) keeps its number and is gone:
    // it is no longer made, and one made lives on with the list, its DeckIndex -1, for
    // whoever still refers to it.
    void Renumber(const std::vector<int>& moved);

    // How many numbers there are, those of cards gone included.
    int Count() const { return static_cast<int>(FDeckIndexes.size()); }
    // The card of that number. Raises EListError for an index outside 0 to Count - 1, and for
    // a card gone from the deck before it was made.
    TExamCard* Items(int index) const;
    bool IsGone(int index) const;

private:
    TExamCard* Made(int index) const;
    void ExchangeMade(int index1, int index2);

    const TNimbaCards& FDeckCards;
    bool FReversed;
    // The deck position of each number's card; -1 once it went from the deck.
    std::vector<int> FDeckIndexes;
    mutable TObjectBlocks<TExamCard> FStore;
    mutable std::unordered_map<int, TExamCard*> FMade; // by number
};
