/*
 * Asks for a new deck's title and description. Execute copies Title and Description into the two
 * edits and runs the dialog; done copies the edits back only when OK closes it. A cancelled run
 * therefore leaves both strings as they were, and the next Execute shows them again.
 */
#include "App_NewDeckDialog.h"

#include "Tovi_desktop.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TAppNewDeckDialog::TAppNewDeckDialog(QWidget* parent)
    : QDialog(parent), FTitle(new QLineEdit(this)), FDescription(new QPlainTextEdit(this))
{
    setWindowTitle(tr("New Deck"));
    setObjectName("AppNewDeckDialog");
    FTitle->setObjectName("TitleEdit");
    FDescription->setObjectName("DescriptionEdit");
    // Tab in the description moves focus on to the buttons instead of typing a tab character.
    FDescription->setTabChangesFocus(true);
    auto* form = new QFormLayout;
    auto* titleLabel = new QLabel(tr("&Title:"), this);
    // The buddy lets the "&Title:" mnemonic put focus in the title edit.
    titleLabel->setBuddy(FTitle);
    auto* descriptionLabel = new QLabel(tr("&Description:"), this);
    descriptionLabel->setBuddy(FDescription);
    form->addRow(titleLabel, FTitle);
    form->addRow(descriptionLabel, FDescription);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool TAppNewDeckDialog::Execute()
{
    FTitle->setText(QString::fromStdString(Title));
    FDescription->setPlainText(QString::fromStdString(Description));
    FTitle->setFocus();
    CentreOnMainWindow(*this);
    return Desktop().ExecuteDialog(*this);
}

void TAppNewDeckDialog::done(int result)
{
    if (result == Accepted)
    {
        Title = FTitle->text().toStdString();
        Description = FDescription->toPlainText().toStdString();
    }
    QDialog::done(result);
}

TAppNewDeckDialog* GetAppNewDeckDialog()
{
    // Made without a parent and never deleted, so the one dialog and its strings last from one
    // command to the next.
    static auto* dialog = new TAppNewDeckDialog;
    return dialog;
}
