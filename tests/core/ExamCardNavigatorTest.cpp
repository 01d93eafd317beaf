/*
 * Drives an exam card navigator over numbered test cards whose questions are "1", "2" and so on,
 * so an order or a history reads as a string of card numbers. TNavigated owns the deck, the exam
 * cards built over that deck and the navigator over those cards. It logs the navigator's start,
 * end and card-change events and replays moves written as words. The table tests check the order,
 * current position and history after moves, retries and undos, after cards are deleted from the
 * deck, and which operations each state refuses. The last tests cover how TExamCards builds,
 * shuffles and renumbers its cards, and how a reversed TExamCard reads.
 */
#include "ExamCards.h"

#include "App_Exams.h"
#include "Tovi_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using TNavigatorState = TExamCardNavigatorStates;
using N = TExamCardNavigatorState;

std::string Question(const TExamCard* card)
{
    return card->GetQuestion().Text.ToString();
}

// The questions of the cards of these numbers.
std::string Join(const TExamCards& cards, const std::vector<int>& numbers)
{
    // Numbers index the exam cards, not the deck, so the text follows whatever order the navigator
    // hands in.
    std::string text;
    for (const int number : numbers)
    {
        // Appending in place: GCC 12's -Wrestrict misreads a prefix added to a temporary.
        if (!text.empty())
            text += ' ';
        text += Question(cards.Items(number));
    }
    return text;
}

// A navigator over numbered cards that logs its events: "S" start, "E" end, "C" card change.
struct TNavigated
{
    // Declared before Cards and Navigator so it is built first: Cards is constructed from *Deck,
    // and Navigator from Cards.
    std::unique_ptr<TNimbaCards> Deck;
    TExamCards Cards;
    TExamCardNavigator Navigator;
    // Event letters separated by single blanks, e.g. "S C C E".
    std::string Log;

    explicit TNavigated(int count) : Deck(MakeNumberedCards(count)), Cards(*Deck), Navigator(Cards)
    {
        // Each handler checks that the navigator itself is the sender before logging.
        Navigator.OnStart = [this](TObject* sender) { Record("S", sender); };
        Navigator.OnEnd = [this](TObject* sender) { Record("E", sender); };
        Navigator.OnCardChange = [this](TObject* sender) { Record("C", sender); };
    }

    // "N" next, "P" previous, "R<k>" retry with interval k, "Start", "End".
    void Play(const std::string& moves)
    {
        // Words are split on whitespace, so an empty string plays nothing.
        std::istringstream stream(moves);
        for (std::string move; stream >> move;)
        {
            // Any word not matched below, "End" included, ends the exam; for "R4" the text after
            // the R is parsed as the interval 4.
            if (move == "N")
                Navigator.MoveToNextCard();
            else if (move == "P")
                Navigator.MoveToPreviousCard();
            else if (move[0] == 'R')
                Navigator.RetryCard(std::stoi(move.substr(1)));
            else if (move == "Start")
                Navigator.Start();
            else
                Navigator.End();
        }
    }

    // Both read as card numbers, e.g. "2 3 4 5 1 6" after retrying the first of six cards by 4.
    std::string Order() const { return Join(Cards, Navigator.Order()); }
    std::string History() const { return Join(Cards, Navigator.History()); }

private:
    void Record(const char* name, TObject* sender)
    {
        EXPECT_EQ(sender, &Navigator);
        // A blank goes only between entries, so a single event logs as "S".
        Log += Log.empty() ? name : std::string(" ") + name;
    }
};

// One navigation case: Count numbered cards, the moves played after Start, and the expected order,
// the current index (equal to Count when past the last card) and the history of cards left.
struct TMoveCase
{
    const char* Name;
    int Count;
    const char* Moves;
    const char* Order;
    int CardIndex;
    const char* History;
};

class ExamCardNavigatorMoves : public ::testing::TestWithParam<TMoveCase>
{
};

TEST_P(ExamCardNavigatorMoves, GiveTheOrderCurrentCardAndHistory)
{
    const TMoveCase& move = GetParam();
    TNavigated navigated(move.Count);
    navigated.Play("Start");
    navigated.Play(move.Moves);
    EXPECT_EQ(navigated.Order(), move.Order);
    EXPECT_EQ(navigated.Navigator.GetCardIndex(), move.CardIndex);
    EXPECT_EQ(navigated.History(), move.History);
    // Past the last card the index equals the count and there is no card to compare.
    if (move.CardIndex < move.Count)
    {
        // GetCard must be the card that the order holds at the current index.
        EXPECT_EQ(&navigated.Navigator.GetCard(),
                  navigated.Cards.Items(navigated.Navigator.Order()[move.CardIndex]));
    }
    // One card change for the start and one for every move.
    const std::string moves = move.Moves;
    // Moves are separated by single blanks and no table entry is empty, so blanks plus one counts
    // them; "R4 P" gives 2 moves and so 3 card changes.
    const auto moveCount = std::count(moves.begin(), moves.end(), ' ') + 1;
    EXPECT_EQ(std::count(navigated.Log.begin(), navigated.Log.end(), 'C'), moveCount + 1);
}

// A retry moves the current card Interval places ahead: "R4" on card 1 of six puts it after 5,
// while in "N N N R4" card 4 has only two cards after it, so it goes last as "1 2 3 5 6 4".
// History lists every card left, retries and in-place retries included, and each "P" takes its
// last entry back out.
INSTANTIATE_TEST_SUITE_P(
    Table, ExamCardNavigatorMoves,
    ::testing::Values(
        TMoveCase{"RetryBy4OnTheFirstOfSix", 6, "R4", "2 3 4 5 1 6", 0, "1"},
        TMoveCase{"AndBackRestoresTheOrder", 6, "R4 P", "1 2 3 4 5 6", 0, ""},
        TMoveCase{"RetryWithInterval0KeepsTheCard", 6, "R0", "1 2 3 4 5 6", 0, "1"},
        TMoveCase{"RetryWithFewerCardsLeftPutsItLast", 6, "N N N R4", "1 2 3 5 6 4", 3, "1 2 3 4"},
        TMoveCase{"RetryOnTheLastCardKeepsIt", 3, "N N R4", "1 2 3", 2, "1 2 3"},
        TMoveCase{"BackUndoesARetryOfTheLastCard", 3, "N N R4 P", "1 2 3", 2, "1 2"},
        TMoveCase{"NextPastTheLastCard", 2, "N N", "1 2", 2, "1 2"},
        TMoveCase{"BackFromAfterTheLastCard", 2, "N N P", "1 2", 1, "1"},
        TMoveCase{"RetriesStackedOnOneCard", 4, "R1 N R1", "2 3 1 4", 1, "1 2 1"},
        TMoveCase{"StackedUndoneOnce", 4, "R1 N R1 P", "2 1 3 4", 1, "1 2"},
        TMoveCase{"StackedUndoneTwice", 4, "R1 N R1 P P", "2 1 3 4", 0, "1"},
        TMoveCase{"StackedUndoneAll", 4, "R1 N R1 P P P", "1 2 3 4", 0, ""},
        TMoveCase{"InPlaceRetriesStacked", 3, "N R0 R0 R0", "1 2 3", 1, "1 2 2 2"},
        TMoveCase{"InPlaceRetriesUndoneOneByOne", 3, "N R0 R0 R0 P P P", "1 2 3", 1, "1"},
        TMoveCase{"MixedMovesUndoneToTheStart", 6, "R2 N R9 N P P P P", "1 2 3 4 5 6", 0, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TGoneCase
{
    const char* Name;
    int Count;
    const char* Moves;
    const char* Gone; // the cards deleted from the deck
    const char* Order;
    int CardIndex;
    const char* History;
    bool CardChanged; // the current card went
};

class ExamCardNavigatorGone : public ::testing::TestWithParam<TGoneCase>
{
};

// Cards deleted from the deck leave the order and the history as if never there: every step
// left can still be undone, back to the order the cards had minus those gone.
TEST_P(ExamCardNavigatorGone, LeaveTheOrderAndHistoryAndEveryStepCanBeUndone)
{
    const TGoneCase& test = GetParam();
    TNavigated navigated(test.Count);
    navigated.Play("Start");
    navigated.Play(test.Moves);
    // Gone names cards by question, which is their number, e.g. "2 4".
    std::istringstream goneText(test.Gone);
    const std::set<std::string> gone{std::istream_iterator<std::string>(goneText), {}};
    // The deck's cards are asked, not the exam's: a card never shown is gone before it is made.
    std::string expected;
    // Kept rebuilds the edited deck from the cards not gone, in deck order, with the same question
    // and answer.
    std::vector<TTestCard> kept;
    for (int i = 0; i < navigated.Deck->Count(); ++i)
    {
        const TNimbaCard* card = navigated.Deck->Items(i);
        const std::string question = card->Question.Text.ToString();
        if (gone.count(question) != 0)
            continue;
        kept.push_back({question, card->Answer.Text.ToString(), "", ""});
        // Appended in place: GCC 12's -Wrestrict misreads a prefix added to a temporary.
        if (!expected.empty())
            expected += ' ';
        expected += question;
    }
    // Snapshot of the log taken before the removal, so a log that grew afterwards means the
    // current card changed.
    const std::string log = navigated.Log;
    // Follow maps each old deck index to the card's index in the edited deck, or to -1 when it is
    // gone; Renumber records that on the exam cards before the navigator drops the gone ones.
    navigated.Cards.Renumber(navigated.Deck->Follow(*MakeDeckCards(kept)));
    navigated.Navigator.RemoveGoneCards();
    EXPECT_EQ(navigated.Order(), test.Order);
    EXPECT_EQ(navigated.Navigator.GetCardIndex(), test.CardIndex);
    EXPECT_EQ(navigated.History(), test.History);
    EXPECT_EQ(navigated.Log != log, test.CardChanged);

    // Undoing every remaining step must end at the first card of the deck order minus the gone
    // cards; SeveralWithRetries, which deletes 2 and 4 from six cards, ends at "1 3 5 6".
    while (navigated.Navigator.CanMoveToPreviousCard())
        navigated.Play("P");
    EXPECT_EQ(navigated.Order(), expected);
    EXPECT_EQ(navigated.Navigator.GetCardIndex(), 0);
}

// In TheCurrentOneTheNextShows the navigator is on card 2 of five when card 2 goes, so card 3
// takes index 1 and the log grows; EveryCard leaves an empty order at index 0 with an empty
// history.
INSTANTIATE_TEST_SUITE_P(
    Table, ExamCardNavigatorGone,
    ::testing::Values(TGoneCase{"AheadOfTheCurrent", 5, "N", "3", "1 2 4 5", 1, "1", false},
                      TGoneCase{"LeftBefore", 5, "N N", "1", "2 3 4 5", 1, "2", false},
                      TGoneCase{"TheCurrentOneTheNextShows", 5, "N", "2", "1 3 4 5", 1, "1", true},
                      TGoneCase{"RetriedAndAhead", 6, "R2 N", "1", "2 3 4 5 6", 1, "2", false},
                      TGoneCase{"SeveralWithRetries", 6, "R2 N R1 N", "2 4", "1 3 5 6", 1, "1 3 1",
                                false},
                      TGoneCase{"TheLastOnePastTheEnd", 3, "N N N", "3", "1 2", 2, "1 2", false},
                      TGoneCase{"TheLastOneShown", 3, "N N", "3", "1 2", 2, "1 2", true},
                      TGoneCase{"EveryCard", 3, "N", "1 2 3", "", 0, "", true}),
    [](const auto& info) { return std::string(info.param.Name); });

// Any run of forward steps and retries, undone step by step, passes back through every
// order and position it went through.
TEST(ExamCardNavigator, StepsBackThroughEveryEarlierStateOfARandomRun)
{
    RandSeed(1234);
    for (int run = 0; run < 50; ++run)
    {
        TNavigated navigated(1 + Random(9));
        navigated.Play("Start");
        std::vector<std::pair<std::string, int>> states;
        // The state is taken before each step, and the run stops at 40 states so that a long run
        // of retries still ends.
        while (navigated.Navigator.CanMoveToNextCard() && states.size() < 40)
        {
            states.emplace_back(navigated.Order(), navigated.Navigator.GetCardIndex());
            if (Random(3) == 0)
                navigated.Navigator.MoveToNextCard();
            else
                navigated.Navigator.RetryCard(Random(6));
        }
        // Each undo must restore the state recorded before the matching step, newest first, until
        // nothing is left to undo.
        while (!states.empty())
        {
            navigated.Navigator.MoveToPreviousCard();
            EXPECT_EQ(navigated.Order(), states.back().first) << "run " << run;
            EXPECT_EQ(navigated.Navigator.GetCardIndex(), states.back().second) << "run " << run;
            states.pop_back();
        }
        EXPECT_FALSE(navigated.Navigator.CanMoveToPreviousCard());
    }
}

// An operation, the call that makes it, and the exact EExamError message it gives when refused.
struct TRefusal
{
    const char* Name;
    std::function<void(TExamCardNavigator&)> Call;
    const char* Message;
};

const std::vector<TRefusal>& Refusals()
{
    // Built once and shared by every refused case.
    static const std::vector<TRefusal> refusals = {
        {"Start", [](TExamCardNavigator& n) { n.Start(); }, "The pogram cannot start the exam."},
        {"End", [](TExamCardNavigator& n) { n.End(); }, "The pogram cannot end the exam."},
        {"GetCard", [](TExamCardNavigator& n) { n.GetCard(); }, "The pogram cannot get the card."},
        {"RetryCard", [](TExamCardNavigator& n) { n.RetryCard(0); },
         "The pogram cannot retry the card."},
        {"MoveToPreviousCard", [](TExamCardNavigator& n) { n.MoveToPreviousCard(); },
         "The pogram cannot move to the previous card."},
        {"MoveToNextCard", [](TExamCardNavigator& n) { n.MoveToNextCard(); },
         "The pogram cannot move to the next card."},
    };
    return refusals;
}

struct TRefusedCase
{
    const char* Name;
    int Count;
    const char* Moves;
    std::vector<const char*> Refused; // every other operation is allowed
};

class ExamCardNavigatorRefusals : public ::testing::TestWithParam<TRefusedCase>
{
};

TEST_P(ExamCardNavigatorRefusals, RefuseWithTheirTextAndChangeNothing)
{
    const TRefusedCase& refused = GetParam();
    // Each operation gets a fresh navigator brought to the case's state, since an allowed call
    // changes that state.
    for (const TRefusal& refusal : Refusals())
    {
        SCOPED_TRACE(refusal.Name);
        TNavigated navigated(refused.Count);
        // Moves come without an implied Start, so "" leaves the navigator unstarted.
        navigated.Play(refused.Moves);
        const bool expectRefused =
            std::any_of(refused.Refused.begin(), refused.Refused.end(),
                        [&](const char* name) { return std::string(name) == refusal.Name; });
        // Taken before the call, so the checks below can prove that a refusal changes none of it.
        const std::string order = navigated.Order();
        const std::string history = navigated.History();
        const std::string log = navigated.Log;
        const int index = navigated.Navigator.GetCardIndex();
        const TNavigatorState state = navigated.Navigator.GetState();
        try
        {
            // An allowed call skips the checks below, since it may change the state.
            refusal.Call(navigated.Navigator);
            EXPECT_FALSE(expectRefused) << "not refused";
            continue;
        }
        catch (const EExamError& error)
        {
            EXPECT_TRUE(expectRefused) << error.Message();
            EXPECT_EQ(error.Message(), refusal.Message);
        }
        EXPECT_EQ(navigated.Order(), order);
        EXPECT_EQ(navigated.History(), history);
        EXPECT_EQ(navigated.Log, log);
        EXPECT_EQ(navigated.Navigator.GetCardIndex(), index);
        EXPECT_TRUE(navigated.Navigator.GetState() == state);
    }
}

// After "Start N N" on two cards the index is past the end, so there is no card to get, retry or
// move past, but End and going back are allowed; after End every operation is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ExamCardNavigatorRefusals,
    ::testing::Values(
        TRefusedCase{"BeforeStart",
                     3,
                     "",
                     {"End", "GetCard", "RetryCard", "MoveToPreviousCard", "MoveToNextCard"}},
        TRefusedCase{"OnTheFirstCard", 3, "Start", {"Start", "MoveToPreviousCard"}},
        TRefusedCase{"AfterTheLastCard",
                     2,
                     "Start N N",
                     {"Start", "GetCard", "RetryCard", "MoveToNextCard"}},
        TRefusedCase{
            "AfterEnd",
            3,
            "Start N End",
            {"Start", "End", "GetCard", "RetryCard", "MoveToPreviousCard", "MoveToNextCard"}},
        TRefusedCase{"EmptyDeckStarted",
                     0,
                     "Start",
                     {"Start", "GetCard", "RetryCard", "MoveToPreviousCard", "MoveToNextCard"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ExamCardNavigator, QueriesFollowTheRunningState)
{
    TNavigated navigated(2);
    TExamCardNavigator& navigator = navigated.Navigator;
    EXPECT_TRUE(navigator.CanStart());
    // Before Start, CanStart is the only query that holds.
    EXPECT_FALSE(navigator.CanEnd() || navigator.CanRetryCard() || navigator.CanMoveToNextCard() ||
                 navigator.CanMoveToPreviousCard());
    navigated.Play("Start N N");
    // The state holds Started alone, with Ended not yet in the set.
    EXPECT_TRUE(navigator.GetState() == TNavigatorState{N::Started});
    EXPECT_FALSE(navigator.CanRetryCard() || navigator.CanMoveToNextCard());
    EXPECT_TRUE(navigator.CanMoveToPreviousCard() && navigator.CanEnd());
    navigated.Play("End");
    // States form a set: Ended is added beside Started rather than replacing it.
    EXPECT_TRUE(navigator.GetState() == (TNavigatorState{N::Started, N::Ended}));
    EXPECT_TRUE(navigator.IsStarted() && navigator.IsEnded());
    EXPECT_FALSE(navigator.CanStart() || navigator.CanEnd() || navigator.CanMoveToPreviousCard());
    // Start logs S, then C for the first card, and each N adds a C, the move past the last card
    // included.
    EXPECT_EQ(navigated.Log, "S C C C E");
}

TEST(ExamCardNavigator, EmptyDeckStartsWithoutACardAndCanOnlyEnd)
{
    TNavigated navigated(0);
    navigated.Play("Start");
    // Start still reports a card change with no card, at index 0 of 0.
    EXPECT_EQ(navigated.Log, "S C");
    EXPECT_EQ(navigated.Navigator.GetCardIndex(), 0);
    EXPECT_EQ(navigated.Navigator.GetCardCount(), 0);
    navigated.Play("End");
    EXPECT_EQ(navigated.Log, "S C E");
}

TEST(ExamCardNavigator, RetryWithANegativeIntervalIsRefused)
{
    TNavigated navigated(3);
    navigated.Play("Start");
    // The handler checks the message and rethrows, so EXPECT_THROW still sees the EExamError.
    EXPECT_THROW(
        try { navigated.Navigator.RetryCard(-1); } catch (const EExamError& error) {
            EXPECT_EQ(error.Message(), "The pogram cannot retry the card.");
            throw;
        },
        EExamError);
    // The refused retry leaves the order, history and log as they were after Start.
    EXPECT_EQ(navigated.Order(), "1 2 3");
    EXPECT_EQ(navigated.History(), "");
    EXPECT_EQ(navigated.Log, "S C");
}

TEST(ExamCards, BuildInDeckOrderOverTheDeckCards)
{
    const auto deck = MakeNumberedCards(3);
    const TExamCards cards(*deck);
    ASSERT_EQ(cards.Count(), 3);
    for (int i = 0; i < 3; ++i)
    {
        // Exam cards refer to the deck's own card objects, in deck order, unreversed.
        EXPECT_EQ(&cards.Items(i)->Card, deck->Items(i));
        EXPECT_FALSE(cards.Items(i)->Reversed);
        EXPECT_EQ(cards.IndexOf(cards.Items(i)), i);
    }
    // An index past the last card raises EListError.
    EXPECT_THROW(cards.Items(3), EListError);
}

std::string ShuffledOrder(int count, std::uint32_t seed)
{
    RandSeed(seed);
    const auto deck = MakeNumberedCards(count);
    TExamCards cards(*deck);
    cards.Shuffle();
    // A fresh navigator's Order, read before Start, shows the shuffled order of the exam cards.
    return Join(cards, TExamCardNavigator(cards).Order());
}

TEST(ExamCards, ShuffleLeavesOneCardAndAlwaysSwapsTwo)
{
    for (std::uint32_t seed = 0; seed < 20; ++seed)
    {
        EXPECT_EQ(ShuffledOrder(1, seed), "1");
        // Two cards come out swapped for every seed, while one card or none stay as they are.
        EXPECT_EQ(ShuffledOrder(2, seed), "2 1");
        EXPECT_EQ(ShuffledOrder(0, seed), "");
    }
}

TEST(ExamCards, ShuffleKeepsEveryCardExactlyOnce)
{
    const auto deck = MakeNumberedCards(100);
    TExamCards cards(*deck);
    RandSeed(99);
    cards.Shuffle();
    std::vector<const TNimbaCard*> shuffled;
    std::vector<const TNimbaCard*> dealt;
    for (int i = 0; i < cards.Count(); ++i)
    {
        shuffled.push_back(&cards.Items(i)->Card);
        dealt.push_back(deck->Items(i));
    }
    // With 100 cards the shuffled order differs from the deck order, yet sorting both pointer
    // lists shows the same cards.
    EXPECT_NE(shuffled, dealt);
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(dealt.begin(), dealt.end());
    EXPECT_EQ(shuffled, dealt);
}

// A card is made when first asked for and keeps its object through a shuffle.
TEST(ExamCards, MadeCardsKeepTheirObjectThroughAShuffle)
{
    const auto deck = MakeNumberedCards(6);
    TExamCards cards(*deck);
    const TExamCard* first = cards.Items(0);
    const TExamCard* third = cards.Items(2);
    RandSeed(7);
    cards.Shuffle();
    // IndexOf finds each made card's new position, and Items at that position gives back the same
    // object.
    EXPECT_EQ(cards.Items(cards.IndexOf(first)), first);
    EXPECT_EQ(cards.Items(cards.IndexOf(third)), third);
    EXPECT_EQ(&first->Card, deck->Items(0));
    EXPECT_EQ(&third->Card, deck->Items(2));
}

// Cards "1" (made) and "2" (not made yet) are deleted from the deck: both keep their numbers
// and are gone, the one made lives on, and "3" and "4" take their new deck positions.
TEST(ExamCards, CardsGoneFromTheDeckKeepTheirNumbers)
{
    const auto deck = MakeNumberedCards(4);
    TExamCards cards(*deck);
    const TExamCard* first = cards.Items(0);
    const auto edited = MakeDeckCards({{"3", "A3", "", ""}, {"4", "A4", "", ""}});
    // Cards 1 and 2 are gone, so they map to -1, while 3 and 4 move to edited positions 0 and 1.
    EXPECT_EQ(deck->Follow(*edited), (std::vector<int>{-1, -1, 0, 1}));
    cards.Renumber({-1, -1, 0, 1});
    // Count keeps the gone cards, so the old numbers stay valid.
    EXPECT_EQ(cards.Count(), 4);
    EXPECT_TRUE(cards.IsGone(0) && cards.IsGone(1) && !cards.IsGone(2));
    EXPECT_EQ(cards.Items(0), first);
    EXPECT_EQ(first->DeckIndex, -1);
    // Card 2 was never made and is now gone, so it can no longer be made.
    EXPECT_THROW(cards.Items(1), EListError);
    EXPECT_EQ(cards.Items(2)->DeckIndex, 0);
    EXPECT_EQ(cards.Items(3)->GetQuestion().Text, "4");
}

TEST(ExamCard, ReversedSwapsThePagesButNotHintAndNote)
{
    const auto deck = MakeDeckCards({{"Q", "A", "H", "N"}});
    // Built with deck index 0 and not reversed.
    TExamCard card(*deck->Items(0), 0, false);
    EXPECT_EQ(card.GetQuestion().Text, "Q");
    card.Reversed = true;
    // Reversed swaps question and answer when they are read; the hint and the note stay as they
    // are.
    EXPECT_EQ(card.GetQuestion().Text, "A");
    EXPECT_EQ(card.GetAnswer().Text, "Q");
    EXPECT_EQ(card.GetHint(), "H");
    EXPECT_EQ(card.GetNote(), "N");
    EXPECT_TRUE(card.HasHint() && card.HasNote());
}
} // namespace
