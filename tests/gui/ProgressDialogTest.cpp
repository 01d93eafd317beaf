// The Progress window: figures, charts a screen reader can name, tables it reads, copying.
#include "App_ProgressDialog.h"
#include "App_ProgressTableView.h"
#include "FocusChain.h"
#include "TestDesktop.h"
#include "Tovi_exceptions.h"

#include <QAccessible>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <QDateTime>

#include <functional>
#include <map>

namespace
{
// A zero offset zone serves both the timestamps and the figures' input, so day boundaries do not
// depend on the machine's zone.
const QTimeZone Zone(0);

// Milliseconds since the epoch at the given hour of the given day of the month. At(10, 9) is the
// "now", three hours before card 1 falls due at At(10, 12).
std::int64_t At(int day, int hour)
{
    return QDateTime(QDate(2026, 5, day), QTime(hour, 0), Zone).toMSecsSinceEpoch();
}

// Only the first byte is set, so keys differ only for numbers 0 to 255; the cast wraps larger
// numbers.
TCardKey Key(int number)
{
    TCardKey key{};
    key[0] = static_cast<unsigned char>(number);
    return key;
}

// Three cards; forward: 1 due today and retried twice, 2 known and due in three days; reversed:
// 3 due tomorrow. One review a day ago of card 1 forward.
TProgressStatistics Figures(TCardDirection direction)
{
    TProgressInput input;
    input.DeckKeys = {Key(1), Key(2), Key(3)};
    const TCardStateRow forward[] = {
        {Key(1), TCardDirection::Forward, 2, 8, At(9, 12), At(10, 12), 3, 2},
        {Key(2), TCardDirection::Forward, 40, 3, At(9, 12), At(13, 12), 2, 0}};
    // States line up with DeckKeys by position, and nullopt means the card has no record in that
    // direction. This gives one new card forward and two reversed.
    if (direction == TCardDirection::Reversed)
        input.States = {
            std::nullopt, std::nullopt,
            TCardStateRow{Key(3), TCardDirection::Reversed, 4, 5, At(9, 12), At(11, 12), 1, 0}};
    else
        input.States = {forward[0], forward[1], std::nullopt};
    // A single forward review of card 1, graded Again, a day before now; it feeds the true recall
    // count and the reviews table's "Yesterday" row.
    input.Reviews = {{At(9, 12),
                      Key(1),
                      TCardDirection::Forward,
                      TGrade::Again,
                      3,
                      4000,
                      {2, 8},
                      At(10, 12),
                      "deck"}};
    input.Direction = direction;
    // At 9 o'clock on day 10, card 1 (due day 10) is due today and card 2 (due day 13) falls
    // within seven days, giving the forward counts 1 and 2. Card 3, reversed and due day 11, gives
    // "Due today: 0".
    input.Now = At(10, 9);
    input.Zone = Zone;
    // A fixed recall of 0.5 is what yields "Predicted recall now: 50%".
    input.Recall = [](const TCardStateRow&, double) { return 0.5; };
    return TProgressStatistics(input);
}

// A missing interface gives an empty string, so the comparison fails instead of crashing.
QString AccessibleText(QObject* object, QAccessible::Text which)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(which) : QString();
}

// A table's cells as a screen reader gets them, row by row.
QStringList AccessibleRows(QObject* table)
{
    // Returns an empty list for a widget without a table interface. Each row's cells are joined by
    // '|', as in "1 to 3 days|1".
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(table);
    QAccessibleTableInterface* cells = face ? face->tableInterface() : nullptr;
    QStringList rows;
    if (!cells)
        return rows;
    for (int row = 0; row < cells->rowCount(); ++row)
    {
        QStringList texts;
        for (int column = 0; column < cells->columnCount(); ++column)
            texts << cells->cellAt(row, column)->text(QAccessible::Name);
        rows << texts.join('|');
    }
    return rows;
}

// Every label and title a chart draws.
QStringList ChartTexts(const QChartView& view)
{
    // Collects text from both kinds of text item found anywhere in the chart's scene.
    QStringList texts;
    for (const QGraphicsItem* item : view.scene()->items())
    {
        if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item))
            texts << text->toPlainText();
        else if (const auto* simple = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
            texts << simple->text();
    }
    return texts;
}

class ProgressDialogTest : public ::testing::Test
{
protected:
    // Members are built in declaration order: Scope sees a built Desktop, and Dialog is created
    // while the scope is in force.
    TTestDesktop Desktop;
    TScopedTestDesktop Scope{Desktop};
    TAppProgressDialog Dialog;
    std::vector<std::string> Calls;

    // The request callbacks stand in for the deck: each turns a card index into text, and Export
    // and Forget only record their call in Calls.
    ProgressDialogTest()
    {
        Dialog.Request.DeckName = "Capitals.txt";
        Dialog.Request.Compute = [](TCardDirection direction) { return Figures(direction); };
        Dialog.Request.Question = [](int index) { return "Question " + std::to_string(index); };
        Dialog.Request.Answer = [](int index) { return "Answer " + std::to_string(index); };
        Dialog.Request.CardText = [](int index)
        { return "[Card]\r\nQuestion.Text=Question " + std::to_string(index) + "\r\n"; };
        Dialog.Request.ExportReviews = [this] { Calls.push_back("export"); };
        Dialog.Request.ForgetDeck = [this] { Calls.push_back("forget"); };
    }

    // Opens the window through the desktop, lets the test work it, and closes it.
    void Execute(const std::function<void()>& work)
    {
        // The work waits for WaitForFigures, so counts, tables and charts are filled before the
        // checks read them.
        Desktop.OnDialog = [this, work](QDialog&)
        {
            Dialog.show();
            Dialog.WaitForFigures();
            work();
            Dialog.hide();
            return false;
        };
        Dialog.Execute();
    }

    // Opens the window at a font of that size and lets the test look at each of its pages.
    void ForEachPageAt(int points, const std::function<void(int page)>& look)
    {
        // The font is set before the window opens, so its layout is worked out at that size.
        QFont large = Dialog.font();
        large.setPointSize(points);
        Dialog.setFont(large);
        Execute(
            [this, &look]
            {
                // The callback gets each page index; switching to that page is up to the callback.
                for (int page = 0; page < Dialog.GetPages()->count(); ++page)
                    look(page);
            });
    }
};
} // namespace

TEST_F(ProgressDialogTest, ShowsTheCountsOfTheReverseRulesDirectionAndSwitches)
{
    Execute(
        [this]
        {
            EXPECT_EQ(Dialog.windowTitle(), "Progress - Capitals.txt");
            EXPECT_EQ(Dialog.GetStatusText(), "");
            const QStringList counts = Dialog.GetCountTexts();
            // Three cards: one new (card 3 has no forward record), one learning (card 1) and one
            // known (card 2).
            EXPECT_EQ(counts[0], "Cards in the deck: 3");
            EXPECT_EQ(counts[1], "New (no record): 1");
            EXPECT_EQ(counts[2], "Learning (memory strength under 21 days): 1");
            EXPECT_EQ(counts[3], "Known (21 days or more): 1");
            EXPECT_EQ(counts[4], "Due today: 1");
            EXPECT_EQ(counts[5], "Due within 7 days: 2");
            EXPECT_EQ(counts[6], "Retried at least once: 1");
            // The one review after a day or more was graded Again, so the recall is 0% of 1.
            EXPECT_EQ(counts[7], "True recall, last 30 days: 0% of 1 review after a day or "
                                 "more (target 90%)");
            EXPECT_EQ(counts[8], "Predicted recall now: 50%");
            // Index 1 selects the reversed direction, which recomputes the figures, hence the
            // second wait.
            Dialog.GetDirection()->setCurrentIndex(1);
            Dialog.WaitForFigures();
            EXPECT_EQ(Dialog.GetCountTexts()[1], "New (no record): 2");
            EXPECT_EQ(Dialog.GetCountTexts()[4], "Due today: 0");
            EXPECT_EQ(Dialog.GetCountTexts()[7],
                      "True recall, last 30 days: no review after a day or more (target 90%)");
        });
    // The next showing starts again in the Reverse rule's direction.
    Dialog.Request.Direction = TCardDirection::Reversed;
    // Request.Direction sets the starting direction for each showing, whatever was chosen by hand
    // before.
    Execute([this] { EXPECT_EQ(Dialog.GetDirection()->currentIndex(), 1); });
}

TEST_F(ProgressDialogTest, ChartsHaveNamesAndDescriptionsAndTablesReadRowByRow)
{
    Execute(
        [this]
        {
            const char* const names[] = {"Due forecast chart", "Reviews chart",
                                         "Memory strength chart"};
            for (int page = 0; page < 3; ++page)
            {
                QChartView* chart = Dialog.GetChartView(page);
                EXPECT_EQ(AccessibleText(chart, QAccessible::Name), names[page]);
                EXPECT_TRUE(AccessibleText(chart, QAccessible::Description).contains("table"));
                EXPECT_FALSE(chart->chart()->series().isEmpty());
            }
            const QStringList forecast = AccessibleRows(Dialog.GetTable(0));
            // The forecast and the reviews tables each have 30 rows, one per day.
            ASSERT_EQ(forecast.size(), 30);
            EXPECT_TRUE(forecast[0].startsWith("Today, ")) << forecast[0].toStdString();
            // Today's row counts overdue cards as well; here that is card 1 alone.
            EXPECT_TRUE(forecast[0].endsWith(" (with overdue)|1")) << forecast[0].toStdString();
            // Row 3 is three days ahead, day 13, when card 2 falls due.
            EXPECT_TRUE(forecast[3].endsWith("|1")) << forecast[3].toStdString();
            const QStringList reviews = AccessibleRows(Dialog.GetTable(1));
            ASSERT_EQ(reviews.size(), 30);
            EXPECT_TRUE(reviews[1].startsWith("Yesterday, ")) << reviews[1].toStdString();
            EXPECT_TRUE(reviews[1].endsWith("|1|0|0|0|1")) << reviews[1].toStdString();
            // Row 1 of the memory strength table is the band that card 1 falls in.
            EXPECT_EQ(AccessibleRows(Dialog.GetTable(2))[1], "1 to 3 days|1");
            // Only the card with lapses, its answer beside it, its difficulty as a share and
            // its days as dates.
            const QStringList hardest = AccessibleRows(Dialog.GetTable(3));
            ASSERT_EQ(hardest.size(), 1);
            EXPECT_EQ(hardest[0].section('|', 0, 3), "Question 0|Answer 0|2|78%");
            EXPECT_EQ(hardest[0].section('|', 4, 4),
                      QLocale().toString(QDate(2026, 5, 9), QLocale::ShortFormat));
            EXPECT_EQ(AccessibleText(Dialog.GetTable(3), QAccessible::Name), "Hardest cards table");
        });
}

TEST_F(ProgressDialogTest, CtrlCCopiesATableAndEnterCopiesAHardCard)
{
    Execute(
        [this]
        {
            TProgressTableView* stability = Dialog.GetTable(2);
            Dialog.GetPages()->setCurrentIndex(2);
            stability->setFocus();
            // Ctrl+C copies the whole focused table, header first, cells tab-separated and rows
            // ended by "\r\n".
            QTest::keyClick(stability, Qt::Key_C, Qt::ControlModifier);
            ASSERT_EQ(Desktop.ClipboardTexts.size(), 1u);
            EXPECT_EQ(
                Desktop.ClipboardTexts[0],
                "Memory strength\tCards\r\nUnder 1 day\t0\r\n1 to 3 days\t1\r\n3 to 7 days\t0\r\n"
                "1 to 3 weeks\t0\r\n3 weeks to 3 months\t1\r\n3 months to 1 year\t0\r\n"
                "1 to 3 years\t0\r\n3 years or more\t0\r\n");
            TProgressTableView* hardest = Dialog.GetTable(3);
            Dialog.GetPages()->setCurrentIndex(3);
            hardest->setFocus();
            // The current cell is in column 2, yet Enter still copies the card's full text from
            // CardText.
            hardest->setCurrentIndex(hardest->model()->index(0, 2));
            QTest::keyClick(hardest, Qt::Key_Return);
            ASSERT_EQ(Desktop.ClipboardTexts.size(), 2u);
            EXPECT_EQ(Desktop.ClipboardTexts[1], "[Card]\r\nQuestion.Text=Question 0\r\n");
        });
}

TEST_F(ProgressDialogTest, ARecordThatCannotBeReadIsSaidInTheWindow)
{
    // A Compute that throws leaves the window open. The message goes to the status text, and the
    // counts, table models and chart series stay empty.
    Dialog.Request.Compute = [](TCardDirection) -> TProgressStatistics
    { throw EError("The program could not read the record /x/Progress.db: database is locked."); };
    Execute(
        [this]
        {
            EXPECT_EQ(Dialog.GetStatusText(),
                      "The program could not read the record /x/Progress.db: database is locked.");
            EXPECT_EQ(Dialog.GetCountTexts()[0], "");
            EXPECT_EQ(Dialog.GetTable(0)->model(), nullptr);
            EXPECT_TRUE(Dialog.GetChartView(0)->chart()->series().isEmpty());
            // The direction box stays enabled, so the other direction can still be tried.
            EXPECT_TRUE(Dialog.GetDirection()->isEnabled());
        });
    // The failure is shown only in the window, not as an error dialog.
    EXPECT_TRUE(Desktop.Errors.empty());
}

TEST_F(ProgressDialogTest, ButtonsRunTheirCommandsAndForgettingReloads)
{
    // computed reaches 2: one computation on opening and one reload after Forget.
    int computed = 0;
    Dialog.Request.Compute = [&computed](TCardDirection direction)
    {
        ++computed;
        return Figures(direction);
    };
    Execute(
        [this]
        {
            QTest::mouseClick(Dialog.GetExportButton(), Qt::LeftButton);
            QTest::mouseClick(Dialog.GetForgetButton(), Qt::LeftButton);
            // Forget reloads the figures, so the work waits for them before the window closes.
            Dialog.WaitForFigures();
        });
    EXPECT_EQ(Calls, (std::vector<std::string>{"export", "forget"}));
    EXPECT_EQ(computed, 2);
    // A command that fails shows its error; the window stays.
    Dialog.Request.ExportReviews = [] { throw EError("The program could not write the file."); };
    Execute([this] { QTest::mouseClick(Dialog.GetExportButton(), Qt::LeftButton); });
    EXPECT_EQ(Desktop.Errors, (std::vector<std::string>{"The program could not write the file."}));
}

TEST_F(ProgressDialogTest, EveryAltLetterHasOneOwner)
{
    // Collects the captions of buttons in this window, labels with a buddy, and tab titles.
    QStringList captions;
    // The window's own: Optimize's dialog is a window of its own.
    for (const QAbstractButton* button : Dialog.findChildren<QAbstractButton*>())
        if (button->window() == &Dialog)
            captions << button->text();
    for (const QLabel* label : Dialog.findChildren<QLabel*>())
        if (label->buddy())
            captions << label->text();
    for (int page = 0; page < Dialog.GetPages()->count(); ++page)
        captions << Dialog.GetPages()->tabText(page);
    std::map<int, QStringList> owners;
    for (const QString& caption : captions)
        if (const QKeySequence letter = QKeySequence::mnemonic(caption); !letter.isEmpty())
            owners[letter[0].toCombined()] << caption;
    // Exactly eight distinct Alt letters, each owned by one caption.
    EXPECT_EQ(owners.size(), 8u);
    for (const auto& [letter, texts] : owners)
        EXPECT_EQ(texts.size(), 1) << texts.join(", ").toStdString();
}

TEST_F(ProgressDialogTest, ChartsFollowADarkPalette)
{
    const QColor light(0xee, 0xee, 0xee);
    // In this QPalette constructor, base is the 0x10 gray and text the 0xee gray. The chart's
    // background follows base, and the axis labels follow text.
    QPalette dark(light, QColor(0x30, 0x30, 0x30), QColor(0x50, 0x50, 0x50),
                  QColor(0x18, 0x18, 0x18), QColor(0x40, 0x40, 0x40), light,
                  QColor(0xff, 0xff, 0xff), QColor(0x10, 0x10, 0x10), QColor(0x28, 0x28, 0x28));
    Dialog.setPalette(dark);
    Execute(
        [this]
        {
            QChart* chart = Dialog.GetChartView(0)->chart();
            EXPECT_EQ(chart->backgroundBrush().color(), QColor(0x10, 0x10, 0x10));
            for (QAbstractAxis* axis : chart->axes())
                EXPECT_EQ(axis->labelsBrush().color(), QColor(0xee, 0xee, 0xee));
            // ORVANTA_SHOTS names a folder for a picture to look at.
            const QString folder = qEnvironmentVariable("ORVANTA_SHOTS");
            // Pictures are saved only when the variable names a folder, one per page at 1000 by
            // 700.
            if (!folder.isEmpty())
            {
                Dialog.resize(1000, 700);
                for (int page = 0; page < Dialog.GetPages()->count(); ++page)
                {
                    Dialog.GetPages()->setCurrentIndex(page);
                    Dialog.grab().save(folder + QStringLiteral("/progress-dark-%1.png").arg(page));
                }
            }
        });
}

TEST_F(ProgressDialogTest, TabGoesRoundEveryControlAndATableHasACurrentCell)
{
    Execute(
        [this]
        {
            // The window must be active for focus changes and key clicks to reach its widgets.
            QApplication::setActiveWindow(&Dialog);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
            Dialog.GetDirection()->setFocus();
            for (int page = 0; page < Dialog.GetPages()->count(); ++page)
            {
                Dialog.GetPages()->setCurrentIndex(page);
                ExpectWholeTabCycle(Dialog);
            }
            // Entered by Tab, the table has a cell for a screen reader to read.
            TProgressTableView* table = Dialog.GetTable(3);
            // At most 20 Tab presses to reach the table; the table must then hold focus with its
            // first cell current.
            for (int step = 0; step < 20 && QApplication::focusWidget() != table; ++step)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), table);
            EXPECT_EQ(table->currentIndex(), table->model()->index(0, 0));
        });
}

TEST_F(ProgressDialogTest, AtALargeFontEveryCellAndHeadingIsWhole)
{
    ForEachPageAt(26,
                  [this](int page)
                  {
                      TProgressTableView* table = Dialog.GetTable(page);
                      for (int column = 0; column < table->model()->columnCount(); ++column)
                      {
                          // The trace page * 10 + column names the failing cell; for example, 23
                          // is page 2, column 3.
                          SCOPED_TRACE(page * 10 + column);
                          const QAbstractItemView& view =
                              *table; // the table hides the measure it inherits
                          EXPECT_GE(table->columnWidth(column), view.sizeHintForColumn(column));
                          EXPECT_GE(table->columnWidth(column),
                                    table->horizontalHeader()->sectionSizeHint(column));
                      }
                  });
}

// With an 18-point font a chart cuts none of its labels and titles down to "...".
TEST_F(ProgressDialogTest, AtALargeFontEveryChartLabelAndTitleIsWhole)
{
    ForEachPageAt(18,
                  [this](int page)
                  {
                      QChartView* chart = Dialog.GetChartView(page);
                      // Pages without a chart give a null view and are skipped.
                      if (!chart)
                          return;
                      Dialog.GetPages()->setCurrentIndex(page);
                      // Processing events lets the chart lay out at its shown size before its
                      // texts are read.
                      QCoreApplication::processEvents();
                      for (const QString& text : ChartTexts(*chart))
                          EXPECT_FALSE(text.contains(QStringLiteral("..."))) << text.toStdString();
                  });
}
