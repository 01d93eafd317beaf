/*
 * Builds the import preview: one combo box per source column picks its role, and each change
 * writes that role straight into the caller's table and calls Refresh. Refresh runs a fresh deck
 * writer over the table to fill the summary and show the first cards that are not empty. The table
 * is held by reference, so the roles chosen here are the ones the caller's later save uses. Tab
 * moves through a cycle of the role boxes, the preview and the buttons, built once in the
 * constructor after the boxes exist.
 */
#include "App_ImportDialog.h"

#include "App_ImportDeckWriter.h"
#include "App_ImportTable.h"
#include "Tovi_desktop.h"
#include "Tovi_forms.h"
#include "Tovi_programfiles.h"
#include "ui_App_ImportDialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace
{
// The order in which every role box lists its choices; each item's data is the role's int value,
// which findData and the change handler map back to a role.
constexpr std::array<TImportRole, 8> Roles = {
    TImportRole::Ignore, TImportRole::Question,     TImportRole::Answer,     TImportRole::Hint,
    TImportRole::Note,   TImportRole::QuestionFile, TImportRole::AnswerFile, TImportRole::Id};

// Ignore gets a translated caption; every other role is shown by the name NameOfRole gives it.
QString RoleCaption(TImportRole role)
{
    return role == TImportRole::Ignore ? QObject::tr("(left out)")
                                       : QString::fromUtf8(NameOfRole(role));
}

QString FromUtf8(std::string_view text)
{
    // Passing the size converts exactly the view's bytes, whether or not a null follows them.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Each loss line goes after a line break, so the result appends under the summary; with no losses
// it is empty and the summary stays as it is.
QString LossText(const std::vector<TImportTable::TLoss>& losses)
{
    QString text;
    for (const std::string& line : LossLines(losses))
        text += QLatin1Char('\n') + FromUtf8(line);
    return text;
}
} // namespace

TImportDialog::TImportDialog(TImportTable& table, const std::string& sourceFileName,
                             const std::string& deckFileName, QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::AppImportDialog>()), FTable(table),
      FSourceFileName(sourceFileName), FDeckFileName(deckFileName)
{
    FUi->setupUi(this);
    FUi->Buttons->button(QDialogButtonBox::Ok)->setText(tr("&Import"));
    QStringList headers;
    // One preview column per field the deck writer gives, headed by its key, so field i of a card
    // lands under Keys[i].
    for (std::string_view key : TImportDeckWriter::Keys)
        headers << FromUtf8(key);
    FUi->Preview->setColumnCount(int(headers.size()));
    FUi->Preview->setHorizontalHeaderLabels(headers);
    // Wide enough for the field's name at any font; a long value scrolls instead.
    QHeaderView* header = FUi->Preview->horizontalHeader();
    // The size hint follows the header text at the current font; taking the larger of it and the
    // current size never narrows a column.
    for (int column = 0; column < header->count(); ++column)
        header->resizeSection(
            column, std::max(header->sectionSize(column), header->sectionSizeHint(column)));
    AddRoleBoxes();
    // The scroll area only holds the role boxes; Tab goes from them to the cards and buttons.
    FUi->RolesScroll->setFocusPolicy(Qt::NoFocus);
    // The cycle is built after AddRoleBoxes, because the boxes are made in code and do not exist
    // in the form.
    FTabCycle.assign(FRoleBoxes.begin(), FRoleBoxes.end());
    FTabCycle.push_back(FUi->Preview);
    // The buttons as their box lays them out, which depends on the desktop.
    const QLayout* buttons = FUi->Buttons->layout();
    // Only items holding a widget are added; a spacer gives no widget and is skipped.
    for (int index = 0; index < buttons->count(); ++index)
        if (QWidget* button = buttons->itemAt(index)->widget())
            FTabCycle.push_back(button);
    // The roles are what the user may change; the keyboard starts there.
    if (!FRoleBoxes.empty())
        FRoleBoxes.front()->setFocus();
    // Fills the summary and preview for the roles as read, and sets whether Import is enabled,
    // before the dialog is shown.
    Refresh();
    CentreOnMainWindow(*this);
}

TImportDialog::~TImportDialog() = default;

// The dialog's own cycle is tried first; only when FocusNextInCycle declines does Qt's focus chain
// move focus.
bool TImportDialog::focusNextPrevChild(bool next)
{
    return FocusNextInCycle(FTabCycle, next) || QDialog::focusNextPrevChild(next);
}

void TImportDialog::AddRoleBoxes()
{
    // One box per source column in column order, so FRoleBoxes[column] and RoleBox(column) match
    // the table's columns.
    for (int column = 0; column < FTable.ColumnCount(); ++column)
    {
        auto* box = new QComboBox(FUi->RolesPanel);
        for (TImportRole role : Roles)
            box->addItem(RoleCaption(role), int(role));
        // Selects the column's current role; a role missing from Roles makes findData return -1,
        // which leaves the box with no choice.
        box->setCurrentIndex(box->findData(int(FTable.Columns[std::size_t(column)].Role)));
        const QString name = FromUtf8(FTable.Columns[std::size_t(column)].Name);
        // No Alt letter: the names come from the source and could clash with the buttons'.
        FUi->RolesLayout->addRow(QString(name).replace('&', "&&") + ':', box);
        // Connected after the first setCurrentIndex, so choosing the initial role does not trigger
        // a Refresh.
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, column, box]
                {
                    FTable.Columns[std::size_t(column)].Role =
                        TImportRole(box->currentData().toInt());
                    Refresh();
                });
        FRoleBoxes.push_back(box);
    }
}

void TImportDialog::Refresh()
{
    // A new writer each time, so the counts follow the roles just chosen; Count runs before
    // CardCount, ChangedCount and MadeIdCount are read.
    TImportDeckWriter writer(FTable, FDeckFileName);
    writer.Count();
    FUi->Summary->setText(
        tr("From \"%1\".\nCards: %2\nValues changed to fit a deck (markup made plain, line "
           "breaks become blanks, blanks at their ends are removed): %3\nCards given an Id of "
           "their own, as another card has the same question: %4")
            .arg(PathToQt(FSourceFileName))
            .arg(writer.CardCount())
            .arg(writer.ChangedCount())
            .arg(writer.MadeIdCount()) +
        LossText(FTable.Losses()));
    // Clears the preview; rows are added back until PreviewCards are shown or the table ends.
    FUi->Preview->setRowCount(0);
    for (int row = 0; row < FTable.RowCount() && FUi->Preview->rowCount() < PreviewCards; ++row)
    {
        const TImportDeckWriter::TCardValues card = writer.CardOf(row);
        // A row whose fields all come out empty gives no card and takes no preview place; e.g.
        // with rows 2 and 5 empty, the ten cards shown come from rows 0 to 11.
        if (std::all_of(card.begin(), card.end(), [](const std::string& v) { return v.empty(); }))
            continue;
        const int line = FUi->Preview->rowCount();
        FUi->Preview->insertRow(line);
        for (std::size_t field = 0; field < card.size(); ++field)
            FUi->Preview->setItem(line, int(field), new QTableWidgetItem(FromUtf8(card[field])));
    }
    // With no cards there is nothing to write, so Import stays disabled.
    FUi->Buttons->button(QDialogButtonBox::Ok)->setEnabled(writer.CardCount() > 0);
}
