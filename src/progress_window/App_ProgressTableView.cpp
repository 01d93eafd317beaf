#include "App_ProgressTableView.h"

#include "App_ErrorBox.h"
#include "Tovi_desktop.h"
#include "Tovi_programfiles.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>

namespace
{
// A cell's text on one line: a tab or a line break inside it would split the table.
QString CellText(const QVariant& value)
{
    QString text = value.toString();
    text.replace(QRegularExpression(QStringLiteral("[\\t\\r\\n]+")), QStringLiteral(" "));
    return text;
}
} // namespace

TProgressTableView::TProgressTableView(QWidget* parent) : QTableView(parent)
{
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

std::string TProgressTableView::GetText() const
{
    const QAbstractItemModel* data = model();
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
    return TextFromQt(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void TProgressTableView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy))
    {
        try
        {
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
