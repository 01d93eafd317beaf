/*
 * Shows a deck's cards in a filtered, sortable table over a TCardTableModel. Keys, double clicks
 * and buttons become OnEdit and OnDelete calls carrying deck positions, which Model().Position
 * converts from view rows. Each keystroke in the search box feeds SetFilter and refreshes the
 * count. SetCards hands the model a new deck and restores a current row.
 */
#include "App_CardsWindow.h"

#include "App_Cards.h"
#include "Tovi_designsizes.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

TAppCardsWindow::TAppCardsWindow(const TNimbaCards& cards, TCardFiguresSource figures,
                                 QWidget* parent)
    : QDialog(parent), FModel(std::make_unique<TCardTableModel>(cards, std::move(figures))),
      FSearch(new QLineEdit), FTable(new QTableView), FCount(new QLabel),
      FEdit(new QPushButton("&Edit...")), FDelete(new QPushButton("&Delete"))
{
    setWindowTitle("Cards");
    auto* searchLabel = new QLabel("&Search:");
    searchLabel->setBuddy(FSearch);
    FSearch->setClearButtonEnabled(true);
    FSearch->setAccessibleDescription("Question, answer, hint or note holding the text");
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(FSearch, 1);
    searchRow->addWidget(FCount);

    FTable->setModel(FModel.get());
    FTable->setAccessibleName("Cards");
    FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTable->setWordWrap(false);
    FTable->setTabKeyNavigation(false);
    // No column is sorted at first: the deck's order, and no sort of a million cards on open.
    FTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    FTable->setSortingEnabled(true);
    FTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() * 3 / 2);
    const int em = fontMetrics().averageCharWidth();
    for (int column = 0; column < TCardTableModel::ColumnCount; ++column)
        FTable->setColumnWidth(column, column <= TCardTableModel::HintColumn ? 24 * em : 11 * em);
    // The filter catches Enter and Delete before the table handles them.
    FTable->installEventFilter(this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    FEdit->setAutoDefault(false);
    FDelete->setAutoDefault(false);
    buttons->addButton(FEdit, QDialogButtonBox::ActionRole);
    buttons->addButton(FDelete, QDialogButtonBox::ActionRole);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(FTable, 1);
    layout->addWidget(buttons);
    ApplyDesignSize(*this, {760, 480});

    connect(FSearch, &QLineEdit::textChanged, this,
            [this](const QString& text)
            {
                FModel->SetFilter(text);
                UpdateCount();
            });
    connect(FTable, &QTableView::doubleClicked, this, [this] { EditCurrent(); });
    connect(FEdit, &QPushButton::clicked, this, [this] { EditCurrent(); });
    connect(FDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    UpdateCount();
}

TAppCardsWindow::~TAppCardsWindow()
{
    // Members are destroyed before the QDialog base deletes its child widgets, so FModel's model
    // would go while the table still existed. Detaching it first keeps the view from pointing at a
    // deleted model.
    FTable->setModel(nullptr);
}

void TAppCardsWindow::SetCards(const TNimbaCards& cards)
{
    const QModelIndex current = FTable->currentIndex();
    // The current row is turned into a deck position before the reset, which renumbers the rows.
    const int position = current.isValid() ? FModel->Position(current.row()) : -1;
    FModel->SetCards(cards);
    // The same position, clamped to the new last card, is selected. For example, current position
    // 9 in a deck cut to 9 cards selects 8. An empty deck gives -1, for which Row returns -1, so
    // nothing is selected.
    SelectPosition(std::min(position, cards.Count() - 1));
    UpdateCount();
}

std::vector<int> TAppCardsWindow::SelectedPositions() const
{
    std::vector<int> positions;
    for (const QModelIndex& row : FTable->selectionModel()->selectedRows())
        positions.push_back(FModel->Position(row.row()));
    // The view's selection has no set order; sorting puts the positions in deck order.
    std::sort(positions.begin(), positions.end());
    return positions;
}

void TAppCardsWindow::SelectPosition(int position)
{
    const int row = FModel->Row(position);
    if (row < 0)
        return;
    FTable->selectRow(row);
    // selectRow alone does not move the current index, which EditCurrent reads.
    FTable->setCurrentIndex(FModel->index(row, 0));
}

void TAppCardsWindow::DoEdit(int position)
{
    if (OnEdit)
        OnEdit(position);
}

void TAppCardsWindow::DoDelete(const std::vector<int>& positions)
{
    if (OnDelete)
        OnDelete(positions);
}

bool TAppCardsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FTable && event->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
        {
            EditCurrent();
            // Returning true keeps the table from handling the key as well.
            return true;
        }
        if (key == Qt::Key_Delete)
        {
            DeleteSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAppCardsWindow::EditCurrent()
{
    const QModelIndex current = FTable->currentIndex();
    if (current.isValid())
        DoEdit(FModel->Position(current.row()));
}

void TAppCardsWindow::DeleteSelected()
{
    const std::vector<int> positions = SelectedPositions();
    if (!positions.empty())
        DoDelete(positions);
}

void TAppCardsWindow::UpdateCount()
{
    FCount->setText(QString::number(FModel->rowCount()) + " of " +
                    QString::number(FModel->CardCount()) + " cards");
    // With no row shown, both buttons are off. The Delete key still reaches DeleteSelected, which
    // does nothing when the selection is empty.
    FEdit->setEnabled(FModel->rowCount() > 0);
    FDelete->setEnabled(FModel->rowCount() > 0);
}
