#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class TImportTable;

namespace Ui
{
class AppImportDialog;
}

// Shows what an import will give before anything is written: how many cards, how many values
// change to fit a deck, the first cards, and a choice of role for each column of the source,
// which changes the table's roles.
class TImportDialog : public QDialog
{
public:
    // The deck's name places the files that the cards name.
    TImportDialog(TImportTable& table, const std::string& sourceFileName,
                  const std::string& deckFileName, QWidget* parent = nullptr);
    ~TImportDialog() override;

    // The combo box choosing the role of that column.
    QComboBox* RoleBox(int column) const { return FRoleBoxes[std::size_t(column)]; }
    // The number of cards shown as the first ones.
    static constexpr int PreviewCards = 10;

protected:
    // The role boxes are made after the form: Tab goes through them, the cards and buttons.
    bool focusNextPrevChild(bool next) override;

private:
    void AddRoleBoxes();
    void Refresh();

    std::unique_ptr<Ui::AppImportDialog> FUi;
    TImportTable& FTable;
    std::string FSourceFileName;
    std::string FDeckFileName;
    std::vector<QComboBox*> FRoleBoxes;
    std::vector<QWidget*> FTabCycle;
};
