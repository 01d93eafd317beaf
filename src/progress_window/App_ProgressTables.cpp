/*
 * Builds the item models behind the Progress window's tables from a TProgressStatistics: the
 * forecast, the reviews by day and grade, the memory-strength classes and the hardest cards. Each
 * model takes the parent passed in, uses its headings as horizontal header labels and holds only
 * non-editable cells. Numeric cells are right-aligned, and day names are relative to the
 * statistics' Today.
 */
#include "App_ProgressTables.h"

#include "App_ProgressStatistics.h"
#include "Tovi_programfiles.h"

#include <QDateTime>
#include <QLocale>
#include <QStandardItemModel>

#include <algorithm>
#include <cmath>

namespace
{
// There are eight labels, in the order of statistics.StabilityClasses(). Stability loops over this
// array's size, so both must have the same length.
const char* const StabilityClasses[] = {"Under 1 day",  "1 to 3 days",         "3 to 7 days",
                                        "1 to 3 weeks", "3 weeks to 3 months", "3 months to 1 year",
                                        "1 to 3 years", "3 years or more"};

QStandardItemModel* Table(const QStringList& headings, QObject* parent)
{
    auto* model = new QStandardItemModel(0, static_cast<int>(headings.size()), parent);
    model->setHorizontalHeaderLabels(headings);
    return model;
}

QStandardItem* Cell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

QStandardItem* Cell(int number)
{
    QStandardItem* item = Cell(QString::number(number));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The day is an offset from today. The offsets 0, 1 and -1 get a word before the date; every other
// offset shows the date alone.
QString DayName(QDate today, int day)
{
    const QString date = QLocale().toString(today.addDays(day), QLocale::ShortFormat);
    if (day == 0)
        return QStringLiteral("Today, %1").arg(date);
    if (day == 1)
        return QStringLiteral("Tomorrow, %1").arg(date);
    if (day == -1)
        return QStringLiteral("Yesterday, %1").arg(date);
    return date;
}

// A day is what a learner plans by: the hour and second of a review tell nothing more.
QString DateOf(std::int64_t ms)
{
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).date(), QLocale::ShortFormat);
}

// Difficulty runs from 1 to 10: as a share of the way from the easiest to the hardest.
QString DifficultyPercent(double difficulty)
{
    // Difficulty 5.5 gives (5.5-1)/9 = 0.5, shown as "50%". Difficulty 1 gives "0%", and values
    // outside 1 to 10 are clamped, so 12 shows "100%".
    const double share = std::clamp((difficulty - 1) / 9, 0.0, 1.0);
    return QString::number(std::lround(share * 100)) + QLatin1Char('%');
}
} // namespace

QStandardItemModel* TProgressTables::Forecast(const TProgressStatistics& statistics,
                                              QObject* parent)
{
    QStandardItemModel* model = Table({QStringLiteral("Day"), QStringLiteral("Cards due")}, parent);
    // The first row is today, and its count also covers cards already overdue.
    for (int day = 0; day < TProgressStatistics::ForecastDays; ++day)
    {
        QString name = DayName(statistics.Today(), day);
        if (day == 0)
            name += QStringLiteral(" (with overdue)");
        model->appendRow({Cell(name), Cell(statistics.Forecast()[static_cast<std::size_t>(day)])});
    }
    return model;
}

QStandardItemModel* TProgressTables::Reviews(const TProgressStatistics& statistics, QObject* parent)
{
    QStandardItemModel* model =
        Table({QStringLiteral("Day"), QStringLiteral("Again"), QStringLiteral("Hard"),
               QStringLiteral("Good"), QStringLiteral("Easy"), QStringLiteral("Total")},
              parent);
    // Newest first: today is what a learner looks for.
    for (int day = TProgressStatistics::HistoryDays - 1; day >= 0; --day)
    {
        const auto& grades = statistics.ReviewsByDay()[static_cast<std::size_t>(day)];
        model->appendRow(
            {Cell(DayName(statistics.Today(), day - TProgressStatistics::HistoryDays + 1)),
             Cell(grades[0]), Cell(grades[1]), Cell(grades[2]), Cell(grades[3]),
             Cell(grades[0] + grades[1] + grades[2] + grades[3])});
    }
    return model;
}

QStandardItemModel* TProgressTables::Stability(const TProgressStatistics& statistics,
                                               QObject* parent)
{
    QStandardItemModel* model =
        Table({QStringLiteral("Memory strength"), QStringLiteral("Cards")}, parent);
    for (std::size_t index = 0; index < std::size(StabilityClasses); ++index)
        model->appendRow({Cell(QString::fromLatin1(StabilityClasses[index])),
                          Cell(statistics.StabilityClasses()[index])});
    return model;
}

QStandardItemModel* TProgressTables::Hardest(const TProgressStatistics& statistics,
                                             const std::function<std::string(int)>& question,
                                             const std::function<std::string(int)>& answer,
                                             QObject* parent)
{
    QStandardItemModel* model =
        Table({QStringLiteral("Question"), QStringLiteral("Answer"), QStringLiteral("Lapses"),
               QStringLiteral("Difficulty"), QStringLiteral("Last review"), QStringLiteral("Due")},
              parent);
    for (const THardCard& card : statistics.Hardest())
    {
        QStandardItem* first = Cell(TextToQt(question(card.CardIndex)));
        // The deck index stored under CardIndexRole lets a row be traced back to its card in the
        // deck.
        first->setData(card.CardIndex, CardIndexRole);
        QStandardItem* difficulty = Cell(DifficultyPercent(card.Difficulty));
        // The percentage is text, which Cell(QString) leaves left-aligned, so it is aligned right
        // here like the other figures.
        difficulty->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->appendRow({first, Cell(TextToQt(answer(card.CardIndex))), Cell(card.Lapses),
                          difficulty, Cell(DateOf(card.LastReview)), Cell(DateOf(card.Due))});
    }
    return model;
}
