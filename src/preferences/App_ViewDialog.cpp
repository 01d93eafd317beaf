/*
 * Shows the view options for editing: checkboxes for the bars and media, and a sample label that
 * carries the message look. Execute puts Options into the controls, runs the dialog and, only when
 * it is accepted, reads them back into Options. The colour and font buttons change the sample
 * label in place, so until acceptance the label itself is the edited look. GetAppViewDialog makes
 * one dialog and hands it out again on each call.
 */
#include "App_ViewDialog.h"

#include "Tovi_designsizes.h"
#include "Tovi_desktop.h"
#include "ui_App_ViewDialog.h"

#include <QColor>
#include <QFont>
#include <QPalette>

TAppViewDialog::TAppViewDialog(QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::AppViewDialog>())
{
    FUi->setupUi(this);
    ApplyDesignSize(*this, {431, 296});
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Each colour button names the palette role to start the picker from and the TMessageOptions
    // member the picked colour goes to.
    connect(FUi->BackgroundColorButton, &QPushButton::clicked, this,
            [this] { EditColor(QPalette::Window, &TMessageOptions::BackgroundColor); });
    connect(FUi->ForegroundColorButton, &QPushButton::clicked, this,
            [this] { EditColor(QPalette::WindowText, &TMessageOptions::ForegroundColor); });
    connect(FUi->FontButton, &QPushButton::clicked, this, &TAppViewDialog::EditFont);
}

TAppViewDialog::~TAppViewDialog() = default;

bool TAppViewDialog::Execute()
{
    // Putting the options first discards whatever a cancelled earlier run left on the reused
    // sample label.
    PutOptions();
    // Focus is cleared so the first checkbox takes it each time the reused dialog opens.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    FUi->ShowToolbarCheckBox->setFocus();
    CentreOnMainWindow(*this);
    // On cancel Options keeps the values it was given.
    if (!Desktop().ExecuteDialog(*this))
        return false;
    Options = TakeOptions();
    return true;
}

void TAppViewDialog::PutOptions()
{
    FUi->ShowToolbarCheckBox->setChecked(Options.ControlOptions.ShowToolbar);
    FUi->ShowStatusBarCheckBox->setChecked(Options.ControlOptions.ShowStatusBar);
    FUi->ShowMediaCheckBox->setChecked(Options.MessageOptions.ShowMedia);
    SetMessageLook(*FUi->SampleLabel, Options.MessageOptions);
}

TViewOptions TAppViewDialog::TakeOptions() const
{
    TMessageOptions messages = GetMessageLook(*FUi->SampleLabel);
    // GetMessageLook leaves ShowMedia at its default, so the checkbox supplies it.
    messages.ShowMedia = FUi->ShowMediaCheckBox->isChecked();
    return {{FUi->ShowToolbarCheckBox->isChecked(), FUi->ShowStatusBarCheckBox->isChecked()},
            messages};
}

void TAppViewDialog::EditColor(QPalette::ColorRole role, TColor TMessageOptions::*member)
{
    // The picker starts from the colour as shown; once picked, the colour is stored as plain RGB,
    // no longer as a system colour.
    QColor color = FUi->SampleLabel->palette().color(role);
    if (!Desktop().ExecuteColorDialog(color))
        return;
    // The whole look is read back so the other colour and the font stay as they are.
    TMessageOptions look = GetMessageLook(*FUi->SampleLabel);
    look.*member = ColorFromQt(color);
    SetMessageLook(*FUi->SampleLabel, look);
}

void TAppViewDialog::EditFont()
{
    QFont font = FUi->SampleLabel->font();
    // A cancelled font picker leaves the sample unchanged.
    if (Desktop().ExecuteFontDialog(font))
        SetMessageFont(*FUi->SampleLabel, font);
}

TAppViewDialog& GetAppViewDialog()
{
    // Parentless and never freed: it lives until the program ends.
    static TAppViewDialog* dialog = new TAppViewDialog();
    return *dialog;
}
