#pragma once

class QChart;
class QFont;
class QPalette;
class TProgressStatistics;

// The three charts of the Progress window. Every number they show is also in a table.
class TProgressCharts
{
public:
    // Cards falling due on each of the next days, the overdue in the first bar.
    static QChart* Forecast(const TProgressStatistics& statistics);
    // Reviews of each of the last days, stacked by grade.
    static QChart* Reviews(const TProgressStatistics& statistics);
    // Cards in each stability class.
    static QChart* Stability(const TProgressStatistics& statistics);
    // Qt Charts keeps its own colours and fonts: these follow the window's palette (light or
    // dark) and font (large fonts, high scales) instead.
    static void FollowPalette(QChart& chart, const QPalette& palette, const QFont& font);
};
