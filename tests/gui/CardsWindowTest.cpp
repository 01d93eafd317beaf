/*
 * Tests a cards window over a three-card deck: its table lists each card with texts and review
 * figures, a search box filters case- and accent-blind across every text, columns sort and the
 * filter keeps that order, and Enter and Delete go to callbacks. The fixture builds the deck, a
 * window with a figures callback derived from card position, and records each callback call. The
 * last test swaps in a new deck and checks that the filter and current card survive.
 */
#include "App_Cards.h"
#include "App_CardsWindow.h"
#include "App_Data.h"
#include "TestDesktop.h"

#include <QAccessible>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Parses the text into entries and loads a deck from them; the caller owns the returned deck.
std::unique_ptr<TNimbaDeck> Deck(const std::string& text)
{
    TNimbaEntries entries;
    entries.SetText(text);
    auto deck = std::make_unique<TNimbaDeck>();
    deck->LoadFromEntries(entries);
    return deck;
}

class CardsWindow : public ::testing::Test
{
protected:
    TTestDesktop Desktop;
    TScopedTestDesktop Scope{Desktop};
    // The third card is Windows-1252, as an old deck may hold it.
    std::unique_ptr<TNimbaDeck> Cards =
        Deck("[Card]\nQuestion.Text=France\nAnswer.Text=Paris\nHint=Seine\n"
             "[Card]\nQuestion.Text=Norway\nAnswer.Text=Oslo\nNote=fjords\n"
             "[Card]\nQuestion.Text=Colombia\nAnswer.Text=Bogot\xE1\n");
    // Figures vary by position: position 1 has no record and so shows "new", each later position
    // falls due a day earlier, and position 2 gets stability 5.0 and 3 reviews.
    TAppCardsWindow Window{Cards->Cards(), [](int position)
                           {
                               TCardFigures figures;
                               figures.HasRecord = position != 1;
                               figures.Due = 1780000000000LL - position * 86400000LL;
                               figures.Stability = 2.5 * position;
                               figures.Reviews = position + 1;
                               return figures;
                           }};
    std::vector<int> Edited;
    std::vector<std::vector<int>> Deleted;

    void SetUp() override
    {
        // Recording each call lets the tests check which positions the keys hand over.
        Window.OnEdit = [this](int position) { Edited.push_back(position); };
        Window.OnDelete = [this](const std::vector<int>& positions)
        { Deleted.push_back(positions); };
        Window.show();
    }

    // Maps each view row back to its deck position, so the result shows both the sort order and
    // the filter.
    std::vector<int> Shown()
    {
        std::vector<int> positions;
        for (int row = 0; row < Window.Model().rowCount(); ++row)
            positions.push_back(Window.Model().Position(row));
        return positions;
    }
    QString Cell(int row, int column)
    {
        return Window.Model().index(row, column).data().toString();
    }
};

TEST_F(CardsWindow, ShowsEveryCardWithItsFigures)
{
    EXPECT_EQ(Shown(), (std::vector{0, 1, 2}));
    // The Windows-1252 byte of the third card must come back as the UTF-8 accented letter.
    EXPECT_EQ(Cell(2, TCardTableModel::AnswerColumn), QString::fromUtf8("Bogot\xC3\xA1"));
    EXPECT_EQ(Cell(0, TCardTableModel::HintColumn), "Seine");
    EXPECT_EQ(Cell(1, TCardTableModel::DueColumn), "new");
    EXPECT_EQ(Cell(2, TCardTableModel::StabilityColumn), "5.0");
    EXPECT_EQ(Cell(2, TCardTableModel::ReviewsColumn), "3");
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&Window.Table());
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->tableInterface()->columnDescription(0), "Question");
}

TEST_F(CardsWindow, TheSearchIgnoresCaseAndAccentsAndLooksIntoEveryText)
{
    // "o" hits Norway/Oslo and Colombia/Bogotá but nothing in France, Paris or Seine; the empty
    // text shows every card again.
    const std::vector<std::pair<const char*, std::vector<int>>> cases = {
        {"BOGOTA", {2}}, {"bogot\xC3\xA1", {2}}, {"FJORD", {1}}, {"seine", {0}},
        {"o", {1, 2}},   {"parisx", {}},         {"", {0, 1, 2}}};
    for (const auto& [text, expected] : cases)
    {
        Window.SearchBox().setText(QString::fromUtf8(text));
        EXPECT_EQ(Shown(), expected) << text;
    }
    Window.SearchBox().setText("o");
    // The last label reports shown cards against the whole deck.
    EXPECT_EQ(Window.findChildren<QLabel*>().back()->text(), "2 of 3 cards");
}

TEST_F(CardsWindow, SortsByAnyColumnAndFiltersInThatOrder)
{
    Window.Table().sortByColumn(TCardTableModel::QuestionColumn, Qt::AscendingOrder);
    // Due ascending puts position 2 (two days early) before 0, and 1, without a record, last;
    // reviews descending gives 3, 2, 1, i.e. positions 2, 1, 0.
    EXPECT_EQ(Shown(), (std::vector{2, 0, 1}));
    Window.Table().sortByColumn(TCardTableModel::DueColumn, Qt::AscendingOrder);
    EXPECT_EQ(Shown(), (std::vector{2, 0, 1})) << "the card without a record comes last";
    Window.Table().sortByColumn(TCardTableModel::ReviewsColumn, Qt::DescendingOrder);
    EXPECT_EQ(Shown(), (std::vector{2, 1, 0}));
    Window.SearchBox().setText("a");
    EXPECT_EQ(Shown(), (std::vector{2, 1, 0}));
    Window.SearchBox().setText("ra");
    EXPECT_EQ(Shown(), (std::vector{0}));
}

TEST_F(CardsWindow, EnterEditsTheCurrentCardAndDeleteTheSelectedOnes)
{
    // With "o" only positions 1 and 2 are shown, so selecting all and pressing Delete hands over
    // just those two.
    Window.SearchBox().setText("o");
    Window.Table().setFocus();
    Window.SelectPosition(2);
    QTest::keyClick(&Window.Table(), Qt::Key_Return);
    EXPECT_EQ(Edited, (std::vector{2}));

    Window.Table().selectAll();
    QTest::keyClick(&Window.Table(), Qt::Key_Delete);
    EXPECT_EQ(Deleted, (std::vector<std::vector<int>>{{1, 2}}));
}

TEST_F(CardsWindow, ANewDeckKeepsTheFilterAndTheCurrentCard)
{
    Window.SearchBox().setText("o");
    Window.SelectPosition(2);
    // With "o" the new deck shows Norway, Colombia and Togo, and position 2 stays current.
    const auto edited = Deck("[Card]\nQuestion.Text=France\n[Card]\nQuestion.Text=Norway\n"
                             "[Card]\nQuestion.Text=Colombia\n[Card]\nQuestion.Text=Togo\n");
    Window.SetCards(edited->Cards());
    EXPECT_EQ(Shown(), (std::vector{1, 2, 3}));
    EXPECT_EQ(Window.Model().Position(Window.Table().currentIndex().row()), 2);
}
} // namespace
