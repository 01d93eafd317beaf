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
    // The page asked and the page answered of each card, by its index in the deck.
    static QStandardItemModel* Hardest(const TProgressStatistics& statistics,
                                       const std::function<std::string(int)>& question,
                                       const std::function<std::string(int)>& answer,
                                       QObject* parent);
};
