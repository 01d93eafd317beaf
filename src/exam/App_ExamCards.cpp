#include "App_ExamCards.h"

#include "App_Cards.h"
#include "Tovi_random.h"
#include "Tovi_typedlists.h"

#include <array>
#include <numeric>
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

TExamCards::TExamCards(const TNimbaCards& deckCards, bool reversed)
    : FDeckCards(deckCards), FReversed(reversed),
      FDeckIndexes(static_cast<std::size_t>(deckCards.Count()))
{
    std::iota(FDeckIndexes.begin(), FDeckIndexes.end(), 0);
}

TExamCards::TExamCards(const TNimbaCards& deckCards, const std::vector<int>& selection,
                       bool reversed)
    : FDeckCards(deckCards), FReversed(reversed), FDeckIndexes(selection)
{
    for (const int index : FDeckIndexes)
        FDeckCards.Items(index); // a selection outside the deck is refused here, not when shown
}

// The last number is never drawn; it moves only on its own turn, so two cards always swap.
// Numbers are drawn a few exchanges ahead, in the same order, and their memory is fetched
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
        __builtin_prefetch(&FDeckIndexes[static_cast<std::size_t>(position)], 1);
    };
    for (int i = 0; i < std::min(Ahead, count); ++i)
        draw(i);
    for (int i = 0; i < count; ++i)
    {
        const int position = drawn[static_cast<std::size_t>(i % Ahead)];
        if (i + Ahead < count)
            draw(i + Ahead);
        std::swap(FDeckIndexes[static_cast<std::size_t>(i)],
                  FDeckIndexes[static_cast<std::size_t>(position)]);
        if (!FMade.empty())
            ExchangeMade(i, position);
    }
}

void TExamCards::ExchangeMade(int index1, int index2)
{
    // Put back as they were taken out, under each other's number: nothing is allocated, so
    // nothing made is lost halfway.
    auto first = FMade.extract(index1);
    auto second = FMade.extract(index2);
    if (first)
    {
        first.key() = index2;
        FMade.insert(std::move(first));
    }
    if (second)
    {
        second.key() = index1;
        FMade.insert(std::move(second));
    }
}

int TExamCards::IndexOf(const TExamCard* card) const
{
    for (const auto& [index, made] : FMade)
        if (made == card)
            return index;
    return -1;
}

void TExamCards::Renumber(const std::vector<int>& moved)
{
    for (int& deckIndex : FDeckIndexes)
        if (deckIndex >= 0)
            deckIndex = moved[static_cast<std::size_t>(deckIndex)];
    for (auto& [index, card] : FMade)
        card->DeckIndex = FDeckIndexes[static_cast<std::size_t>(index)];
}

TExamCard* TExamCards::Items(int index) const
{
    if (TExamCard* card = Made(index))
        return card;
    if (IsGone(index))
        ListIndexError(index);
    const int deckIndex = FDeckIndexes[static_cast<std::size_t>(index)];
    TExamCard* card = FStore.New(*FDeckCards.Items(deckIndex), deckIndex, FReversed);
    FMade.emplace(index, card);
    return card;
}

bool TExamCards::IsGone(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    return FDeckIndexes[static_cast<std::size_t>(index)] < 0;
}

TExamCard* TExamCards::Made(int index) const
{
    const auto found = FMade.find(index);
    return found == FMade.end() ? nullptr : found->second;
}
