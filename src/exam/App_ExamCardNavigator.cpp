/*
 * Presents an exam's card numbers in an order that retries can change, and keeps a stack of the
 * numbers left so that each backward step can undo the latest forward step or retry. FOrder holds
 * the numbers still in the exam and FCardIndex points into it, equal to its size past the last
 * card. FHistory gets the current number pushed on each forward step or retry and popped on each
 * backward step. Start and End set state flags that every move checks through IsRunning, and each
 * change of the current card fires OnCardChange. RemoveGoneCards filters both vectors after the
 * card list has marked numbers gone.
 */
#include "App_ExamCardNavigator.h"
#include "App_ExamError.h"

#include "Tovi_typedlists.h"

#include <algorithm>

namespace
{
// Takes the item out at from and puts it in at to, the items between closing up.
void MoveItem(std::vector<int>& items, int from, int to)
{
    // Example: {a,b,c,d,e} from 1 to 3 rotates positions 1 to 3 left, giving {a,c,d,b,e}; from 3
    // to 1 rotates them right, giving {a,d,b,c,e}; when from equals to, the rotate has an empty
    // first part and changes nothing.
    const auto at = [&items](int index) { return items.begin() + index; };
    if (from < to)
        std::rotate(at(from), at(from + 1), at(to + 1));
    else
        std::rotate(at(to), at(from), at(from + 1));
}
} // namespace

TExamCardNavigator::TExamCardNavigator(const TExamCards& cards) : FCards(cards)
{
    // Numbers already gone in the card list are left out from the start, so the order may be
    // shorter than Count.
    FOrder.reserve(static_cast<std::size_t>(cards.Count()));
    for (int number = 0; number < cards.Count(); ++number)
        if (!IsGone(number))
            FOrder.push_back(number);
    FHistory.reserve(FOrder.size());
}

void TExamCardNavigator::DoStart()
{
    Fire(OnStart, this);
}

void TExamCardNavigator::DoEnd()
{
    Fire(OnEnd, this);
}

void TExamCardNavigator::DoCardChange()
{
    Fire(OnCardChange, this);
}

void TExamCardNavigator::Start()
{
    RequireExam(CanStart(), "The pogram cannot start the exam.");
    FState.Include(TExamCardNavigatorState::Started);
    DoStart();
    // The card change follows the start so that listeners learn of the first card, at index 0;
    // with no cards the index already equals the count.
    DoCardChange();
}

bool TExamCardNavigator::CanStart() const
{
    return !IsStarted() && !IsEnded();
}

bool TExamCardNavigator::IsStarted() const
{
    return FState.Contains(TExamCardNavigatorState::Started);
}

void TExamCardNavigator::End()
{
    RequireExam(CanEnd(), "The pogram cannot end the exam.");
    FState.Include(TExamCardNavigatorState::Ended);
    DoEnd();
}

bool TExamCardNavigator::CanEnd() const
{
    return IsRunning();
}

bool TExamCardNavigator::IsEnded() const
{
    return FState.Contains(TExamCardNavigatorState::Ended);
}

void TExamCardNavigator::RetryCard(int interval)
{
    RequireExam(CanRetryCard() && interval >= 0, "The pogram cannot retry the card.");
    FHistory.push_back(FOrder[static_cast<std::size_t>(FCardIndex)]);
    // Example: 10 cards, index 7, interval 4: places = min(4, 2) = 2, so the card moves to 9, and
    // the unchanged index now shows the card that was at 8. Interval 0 leaves the same card
    // current.
    const int places = std::min(interval, GetCardCount() - FCardIndex - 1);
    MoveItem(FOrder, FCardIndex, FCardIndex + places);
    DoCardChange();
}

bool TExamCardNavigator::CanRetryCard() const
{
    return CanMoveToNextCard();
}

// A card left forward stands just before the position; a retried card stands at or after
// it, where the retry put it (everything done since has been undone already).
void TExamCardNavigator::MoveToPreviousCard()
{
    RequireExam(CanMoveToPreviousCard(), "The pogram cannot move to the previous card.");
    const int last = FHistory.back();
    // The latest history entry in the slot just before the index means a forward step, and
    // stepping back is enough. Otherwise it was a retry, and the card is moved from where the
    // retry put it back to the index, the cards between sliding up again.
    if (FCardIndex > 0 && FOrder[static_cast<std::size_t>(FCardIndex - 1)] == last)
        --FCardIndex;
    else
    {
        const auto position = std::find(FOrder.begin() + FCardIndex, FOrder.end(), last);
        MoveItem(FOrder, static_cast<int>(position - FOrder.begin()), FCardIndex);
    }
    FHistory.pop_back();
    DoCardChange();
}

bool TExamCardNavigator::CanMoveToPreviousCard() const
{
    return IsRunning() && !FHistory.empty();
}

void TExamCardNavigator::MoveToNextCard()
{
    RequireExam(CanMoveToNextCard(), "The pogram cannot move to the next card.");
    FHistory.push_back(FOrder[static_cast<std::size_t>(FCardIndex)]);
    ++FCardIndex;
    DoCardChange();
}

bool TExamCardNavigator::CanMoveToNextCard() const
{
    return IsRunning() && FCardIndex < GetCardCount();
}

void TExamCardNavigator::RemoveGoneCards()
{
    const auto gone = [this](int number) { return IsGone(number); };
    // Checked before erasing, since afterwards that slot holds another card.
    const bool currentGone =
        FCardIndex < GetCardCount() && gone(FOrder[static_cast<std::size_t>(FCardIndex)]);
    // The index drops by the gone numbers before it, so it stays on the same card or, when that
    // card went, on the next one left. Example: order {3,5,7,9}, index 2, numbers 5 and 7 gone:
    // the index becomes 1 and the order {3,9}, so 9 is current.
    FCardIndex -=
        static_cast<int>(std::count_if(FOrder.begin(), FOrder.begin() + FCardIndex, gone));
    std::erase_if(FOrder, gone);
    // Gone numbers leave the history as well, so backward steps pass over them.
    std::erase_if(FHistory, gone);
    if (currentGone && IsRunning())
        DoCardChange();
}

TExamCard& TExamCardNavigator::GetCard() const
{
    RequireExam(IsRunning() && FCardIndex != GetCardCount(), "The pogram cannot get the card.");
    // The card list makes the exam card the first time its number is asked for.
    return *FCards.Items(FOrder[static_cast<std::size_t>(FCardIndex)]);
}

TExamCard& TExamCardNavigator::LastLeftCard() const
{
    // An empty history raises through ListIndexError with -1 before back() could be read.
    if (FHistory.empty())
        ListIndexError(-1);
    return *FCards.Items(FHistory.back());
}

bool TExamCardNavigator::IsRunning() const
{
    return IsStarted() && !IsEnded();
}
