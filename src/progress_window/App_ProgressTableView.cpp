/*
 * A read-only table with single-row selection. Ctrl+C copies the whole model as tab-separated
 * lines. On focus, the table makes sure a current cell exists and announces it again once focus
 * has settled. GetText reads the header labels first, then every row, and flattens each cell
 * through CellText.
 */
#include "App_ProgressTableView.h"

#include "App_ErrorBox.h"
#include "Tovi_desktop.h"
#include "Tovi_programfiles.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimer>

namespace
{
// A cell's text on one line: a tab or a line break inside it would split the table.
QString CellText(const QVariant& value)
{
    QString text = value.toString();
    // Runs of tabs and line breaks collapse to one space: "a\r\nb\tc" becomes "a b c".
    text.replace(QRegularExpression(QStringLiteral("[\\t\\r\\n]+")), QStringLiteral(" "));
    return text;
}
} // namespace

TProgressTableView::TProgressTableView(QWidget* parent) : QTableView(parent)
{
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    // Tab moves focus out of the table instead of from cell to cell.
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

std::string TProgressTableView::GetText() const
{
    const QAbstractItemModel* data = model();
    // With no model there is nothing to copy, so the text is empty.
    if (!data)
        return std::string();
    QStringList lines;
    QStringList cells;
    for (int column = 0; column < data->columnCount(); ++column)
        cells << CellText(data->headerData(column, Qt::Horizontal));
    lines << cells.join('\t');
    for (int row = 0; row < data->rowCount(); ++row)
    {
        cells.clear();
        for (int column = 0; column < data->columnCount(); ++column)
            cells << CellText(data->index(row, column).data());
        lines << cells.join('\t');
    }
    // For two columns and one row the result reads "Day\tCards due\r\nToday\t3\r\n".
    return TextFromQt(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void TProgressTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy))
    {
        try
        {
            // A clipboard error goes to the error box instead of leaving the key handler; the key
            // is accepted either way.
            Desktop().SetClipboardText(GetText());
        }
        catch (...)
        {
            ShowException(std::current_exception());
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TProgressTableView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    if (!model() || model()->rowCount() == 0)
        return;
    if (!currentIndex().isValid())
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    // The cell is told once the table itself has been told as focused; told with it, a screen
    // reader says the table and never the cell.
    QTimer::singleShot(0, this,
                       [this]
                       {
                           const QModelIndex current = currentIndex();
                           // Focus may have moved on before this queued call runs; the same index
                           // passed twice re-sends the change notification.
                           if (hasFocus() && current.isValid())
                               currentChanged(current, current);
                       });
}
