#include "App_ProgressCharts.h"

#include "App_ProgressStatistics.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFont>
#include <QLegend>
#include <QPalette>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace
{
// The classes' bounds in days, as the axis's title says; the table beside spells them out.
const char* const StabilityTicks[] = {"0-1",   "1-3",    "3-7",      "7-21",
                                      "21-90", "90-365", "365-1095", "1095+"};

struct TSetColour
{
    const char* Label;
    const char* Light; // on a light background
    const char* Dark;  // on a dark one
};

const TSetColour SetColours[] = {
    {"Again", "#c62828", "#ff8a80"}, {"Hard", "#b26a00", "#ffd180"},
    {"Good", "#2e7d32", "#b9f6ca"},  {"Easy", "#6a1b9a", "#ea80fc"},
    {"Cards", "#1565c0", "#82b1ff"},
};

QColor ColourOf(const QString& label, bool dark)
{
    const auto found = std::find_if(std::begin(SetColours), std::end(SetColours),
                                    [&label](const TSetColour& colour)
                                    { return label == QLatin1String(colour.Label); });
    const TSetColour& colour = found == std::end(SetColours) ? SetColours[3] : *found;
    return QColor(dark ? colour.Dark : colour.Light);
}

// Ticks at whole numbers, a step of 1, 2 or 5 times a power of ten, about six of them.
void WholeNumberTicks(QValueAxis& axis, double lowest, double highest)
{
    double step = 1;
    for (int index = 0; (highest - lowest) / step > 6; ++index)
        step *= index % 3 == 1 ? 2.5 : 2;
    axis.setTickType(QValueAxis::TicksDynamic);
    axis.setTickAnchor(0);
    axis.setTickInterval(step);
    axis.setLabelFormat(QStringLiteral("%d"));
}

double Highest(const QAbstractBarSeries& series)
{
    double highest = 1;
    const bool stacked = series.type() == QAbstractSeries::SeriesTypeStackedBar;
    for (int index = 0; index < series.barSets().first()->count(); ++index)
    {
        double sum = 0;
        for (const QBarSet* set : series.barSets())
            sum = stacked ? sum + set->at(index) : std::max(sum, set->at(index));
        highest = std::max(highest, sum);
    }
    return highest;
}

// A bar chart with its axes titled; the bars stand at 0, 1, 2 ... along the x axis, whose
// labels are the numbers, or the categories when given.
QChart* BarChart(QAbstractBarSeries* series, const QStringList& categories, const QString& xTitle,
                 const QString& yTitle, bool reversed = false)
{
    auto* chart = new QChart;
    series->setBarWidth(0.8);
    chart->addSeries(series);
    QAbstractAxis* x = nullptr;
    if (categories.isEmpty())
    {
        auto* numbers = new QValueAxis;
        const int count = series->barSets().first()->count();
        numbers->setRange(-0.5, count - 0.5);
        WholeNumberTicks(*numbers, 0, count);
        numbers->setReverse(reversed);
        x = numbers;
    }
    else
    {
        auto* names = new QBarCategoryAxis;
        names->append(categories);
        // Whole labels, upright where they would not fit side by side.
        names->setTruncateLabels(false);
        names->setLabelsAngle(-90);
        x = names;
    }
    x->setTitleText(xTitle);
    auto* y = new QValueAxis;
    y->setTitleText(yTitle);
    const double highest = Highest(*series);
    WholeNumberTicks(*y, 0, highest);
    y->setRange(0, std::ceil(highest / y->tickInterval()) * y->tickInterval());
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    chart->legend()->setVisible(series->count() > 1);
    // Beside the bars, where it takes none of the height that a large font leaves the axes.
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

QBarSet* BarSet(const char* label, const auto& values)
{
    auto* set = new QBarSet(QString::fromLatin1(label));
    for (int value : values)
        *set << value;
    return set;
}

} // namespace

QChart* TProgressCharts::Forecast(const TProgressStatistics& statistics)
{
    auto* series = new QBarSeries;
    series->append(BarSet("Cards", statistics.Forecast()));
    // Short enough to stay whole at a large font; the table beside says that today's bar
    // holds the overdue cards.
    return BarChart(series, {}, QStringLiteral("Days from today"), QStringLiteral("Cards due"));
}

QChart* TProgressCharts::Reviews(const TProgressStatistics& statistics)
{
    auto* series = new QStackedBarSeries;
    const char* const grades[] = {"Again", "Hard", "Good", "Easy"};
    for (std::size_t grade = 0; grade < std::size(grades); ++grade)
    {
        // Newest first: the axis runs backwards, so that time runs from left to right.
        std::vector<int> values;
        const auto& days = statistics.ReviewsByDay();
        for (auto day = days.rbegin(); day != days.rend(); ++day)
            values.push_back((*day)[grade]);
        series->append(BarSet(grades[grade], values));
    }
    return BarChart(series, {}, QStringLiteral("Days ago (0: today)"), QStringLiteral("Reviews"),
                    true);
}

QChart* TProgressCharts::Stability(const TProgressStatistics& statistics)
{
    auto* series = new QBarSeries;
    series->append(BarSet("Cards", statistics.StabilityClasses()));
    QStringList ticks;
    for (const char* tick : StabilityTicks)
        ticks << QString::fromLatin1(tick);
    return BarChart(series, ticks, QStringLiteral("Memory strength (days)"),
                    QStringLiteral("Cards"));
}

void TProgressCharts::FollowPalette(QChart& chart, const QPalette& palette, const QFont& font)
{
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    const QColor text = palette.color(QPalette::Text);
    const QColor grid = palette.color(QPalette::Mid);
    chart.setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart.setBackgroundBrush(palette.color(QPalette::Base));
    chart.setBackgroundRoundness(0);
    chart.legend()->setLabelColor(text);
    chart.legend()->setFont(font);
    for (QAbstractAxis* axis : chart.axes())
    {
        axis->setLabelsBrush(text);
        axis->setLabelsFont(font);
        axis->setTitleBrush(text);
        axis->setTitleFont(font);
        axis->setLinePenColor(grid);
        axis->setGridLineColor(grid);
    }
    for (QAbstractSeries* series : chart.series())
    {
        for (QBarSet* set : static_cast<QAbstractBarSeries*>(series)->barSets())
        {
            set->setColor(ColourOf(set->label(), dark));
            set->setBorderColor(ColourOf(set->label(), dark));
        }
    }
}
