#pragma once

#include <QDate>

#include <functional>
#include <string>

class QObject;
class QStandardItemModel;
class TProgressStatistics;

// The tables of the Progress window: the numbers of each chart, and the hardest cards.
class TProgressTables
{
public:
    // The card index of a hardest card's row is kept in its first cell under this role.
    static constexpr int CardIndexRole = Qt::UserRole + 1;

    static QStandardItemModel* Forecast(const TProgressStatistics& statistics, QObject* parent);
    static QStandardItemModel* Reviews(const TProgressStatistics& statistics, QObject* parent);
    static QStandardItemModel* Stability(const TProgressStatistics& statistics, QObject* parent);
    static QStandardItemModel* Hardest(const TProgressStatistics& statistics,
                                       const std::function<std::string(int)>& question,
                                       QObject* parent);
};
