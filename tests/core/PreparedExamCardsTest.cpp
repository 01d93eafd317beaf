#include "App_Exams.h"
#include "App_PreparedExamCards.h"
#include "ExamCards.h"
#include "Tovi_random.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The deck positions of the exam's cards in the order it shows them, each in that direction.
std::vector<int> Order(TExam& exam, bool reversed)
{
    std::vector<int> order;
    exam.Start();
    for (int i = 0; i < exam.GetCardCount(); ++i)
    {
        if (i > 0)
            exam.MoveToNextCard();
        EXPECT_EQ(exam.GetCard().Reversed, reversed);
        order.push_back(exam.GetCard().DeckIndex);
    }
    return order;
}

const TNimbaCards& LargeDeck()
{
    static const auto deck = MakeNumberedCards(TPreparedExamCards::MinCards);
    return *deck;
}

// Cards made ahead are the cards the exam would make itself: shuffled from the same seed, the
// two exams are one and the same.
TEST(PreparedExamCards, AnExamOverThemIsTheExamF2WouldMake)
{
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "reversed" : "forward");
        TExamRules rules = TExamRules::Defaults();
        rules.Reverse = reversed;
        TPreparedExamCards prepared;
        prepared.Prepare(LargeDeck(), reversed);
        auto cards = prepared.Take(LargeDeck(), reversed);
        ASSERT_TRUE(cards);
        EXPECT_FALSE(prepared.Take(LargeDeck(), reversed)) << "taken twice";
        RandSeed(7);
        TExam ahead(std::move(cards), rules);
        RandSeed(7);
        TExam atOnce(LargeDeck(), rules);
        EXPECT_EQ(Order(ahead, reversed), Order(atOnce, reversed));
    }
}

TEST(PreparedExamCards, NoneForAnotherDeckAnotherDirectionOrASmallDeck)
{
    const auto other = MakeNumberedCards(TPreparedExamCards::MinCards);
    const auto small = MakeNumberedCards(TPreparedExamCards::MinCards - 1);
    TPreparedExamCards prepared;
    prepared.Prepare(LargeDeck(), false);
    EXPECT_FALSE(prepared.Take(*other, false));
    prepared.Prepare(LargeDeck(), false);
    EXPECT_FALSE(prepared.Take(LargeDeck(), true));
    EXPECT_FALSE(prepared.Take(LargeDeck(), false)) << "given up by the take that missed";
    prepared.Prepare(*small, false);
    EXPECT_FALSE(prepared.Take(*small, false));
    prepared.Prepare(LargeDeck(), false);
    prepared.Drop();
    EXPECT_FALSE(prepared.Take(LargeDeck(), false));
}
} // namespace
