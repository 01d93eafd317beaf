#pragma once

#include "App_CardTableModel.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "Cards": every card of the open deck in a table (TCardTableModel), a search box that filters
// as the user types, sorting by any column. Enter, a double click or "Edit..." asks to edit the
// current card (OnEdit); Delete or "Delete" asks to delete the selected cards (OnDelete). The
// window changes nothing itself: the commands do, and then hand it the deck again.
//
// Wiring by the Cards... command:
//     auto* window = new TAppCardsWindow(deck.Cards(), figuresFromRecord, mainWindow);
//     window->OnEdit = [](int position) { run Edit Card on that deck position };
//     window->OnDelete = [](std::vector<int> positions) { run Delete Card on them };
//     window->show();
// and after every edit, add, delete or Undo: window->SetCards(newDeck.Cards()).
class TAppCardsWindow : public QDialog
{
public:
    std::function<void(int position)> OnEdit;
    std::function<void(const std::vector<int>& positions)> OnDelete;

    TAppCardsWindow(const TNimbaCards& cards, TCardFiguresSource figures,
                    QWidget* parent = nullptr);
    ~TAppCardsWindow() override;

    // The deck changed: shows its cards, keeping the filter, the order and, where it can,
    // the current card.
    void SetCards(const TNimbaCards& cards);
    TCardTableModel& Model() { return *FModel; }
    QTableView& Table() { return *FTable; }
    QLineEdit& SearchBox() { return *FSearch; }
    // The deck positions of the selected rows, in deck order.
    std::vector<int> SelectedPositions() const;
    // Makes the card at that position current, when the filter shows it.
    void SelectPosition(int position);

protected:
    virtual void DoEdit(int position);
    virtual void DoDelete(const std::vector<int>& positions);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EditCurrent();
    void DeleteSelected();
    void UpdateCount();

    std::unique_ptr<TCardTableModel> FModel;
    QLineEdit* FSearch;
    QTableView* FTable;
    QLabel* FCount;
    QPushButton* FEdit;
    QPushButton* FDelete;
};
