#include "App_ExamCards.h"

#include "App_Cards.h"
#include "Tovi_random.h"

#include <array>
#include <utility>

bool TExamCard::HasHint() const
{
    return Card.HasHint();
}

bool TExamCard::HasNote() const
{
    return Card.HasNote();
}

const TNimbaPage& TExamCard::GetQuestion() const
{
    return Reversed ? Card.Answer : Card.Question;
}

const TNimbaPage& TExamCard::GetAnswer() const
{
    return Reversed ? Card.Question : Card.Answer;
}

std::string TExamCard::GetHint() const
{
    return Card.Hint.ToString();
}

std::string TExamCard::GetNote() const
{
    return Card.Note.ToString();
}

// TExamCards

TExamCards::TExamCards(const TNimbaCards& deckCards, bool reversed) : FDeckCards(deckCards)
{
    FStore.Reserve(static_cast<std::size_t>(FDeckCards.Count()));
    FList.SetCapacity(FDeckCards.Count());
    int index = 0;
    for (const TNimbaCard* card : FDeckCards.List())
        FList.Add(FStore.New(*card, index++, reversed));
}

TExamCards::TExamCards(const TNimbaCards& deckCards, const std::vector<int>& selection,
                       bool reversed)
    : FDeckCards(deckCards)
{
    FStore.Reserve(selection.size());
    FList.SetCapacity(static_cast<int>(selection.size()));
    for (const int index : selection)
        FList.Add(FStore.New(*FDeckCards.Items(index), index, reversed));
}

// The last position is never drawn; it moves only on its own turn, so two cards always swap.
// Positions are drawn a few exchanges ahead, in the same order, and their memory is fetched
// meanwhile: a million exchanges at random places would otherwise each wait for memory.
void TExamCards::Shuffle()
{
    constexpr int Ahead = 16;
    const int count = Count();
    std::array<int, Ahead> drawn{};
    const auto draw = [this, count, &drawn](int i)
    {
        const int position = Random(count - 1);
        drawn[static_cast<std::size_t>(i % Ahead)] = position;
        __builtin_prefetch(&*(FList.begin() + position), 1);
    };
    for (int i = 0; i < std::min(Ahead, count); ++i)
        draw(i);
    for (int i = 0; i < count; ++i)
    {
        const int position = drawn[static_cast<std::size_t>(i % Ahead)];
        if (i + Ahead < count)
            draw(i + Ahead);
        FList.Exchange(i, position);
    }
}

int TExamCards::IndexOf(const TExamCard* card) const
{
    return FList.IndexOf(card);
}

void TExamCards::Renumber(const std::vector<int>& moved)
{
    for (TExamCard* card : FList)
        card->DeckIndex = moved[static_cast<std::size_t>(card->DeckIndex)];
    FList.DeleteIf([](const TExamCard& card) { return card.DeckIndex < 0; });
}
