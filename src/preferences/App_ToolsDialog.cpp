/*
 * Implements the Options dialog: the form's editor, record and target recall controls, plus
 * parameter and sync controls added in code beneath the progress group. Execute loads Options into
 * the controls, runs the dialog modally, and only on OK copies the controls back into Options. The
 * parameter text, the reset flag and the sync folder are kept in members and controls between
 * SetOptions and GetOptions. One dialog is shared through GetAppToolsDialog.
 */
#include "App_ToolsDialog.h"

#include "Tovi_designsizes.h"
#include "Tovi_programfiles.h"
#include "ui_App_ToolsDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace
{
// Programs here are plain files without an extension of their own.
#ifdef Q_OS_WIN
const char* const EditorFileFilter = "Programs (*.exe)|*.exe|All (*.*)|*.*";
#else
const char* const EditorFileFilter = "All (*.*)|*.*";
#endif
} // namespace

TAppToolsDialog::TAppToolsDialog(QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::AppToolsDialog>())
{
    FUi->setupUi(this);
    CreateParameterControls();
    CreateSyncControls();
    // Sized after both groups of added controls exist.
    ApplyDesignSize(*this, {431, 161});
    // The box's own editor is what a screen reader meets.
    FUi->TargetRecallSpinBox->findChild<QLineEdit*>()->setAccessibleName(
        FUi->TargetRecallSpinBox->accessibleName());
    connect(FUi->BrowseButton, &QPushButton::clicked, this, &TAppToolsDialog::Field13Click);
    FBrowseDialog.Title = "Editor File";
    FBrowseDialog.Filter = EditorFileFilter;
    FBrowseDialog.MustExist = true;
}

TAppToolsDialog::~TAppToolsDialog() = default;

bool TAppToolsDialog::Execute()
{
    // The controls are filled from Options each time, so edits left by an earlier Cancel do not
    // show.
    SetOptions(Options);
    FUi->EditorFileEdit->setFocus();
    CentreOnMainWindow(*this);
    if (!Desktop().ExecuteDialog(*this))
        return false;
    // On Cancel this is skipped and Options keeps its values.
    Options = GetOptions();
    return true;
}

// The memory model's parameters below the record's options: shown, and reset on request.
void TAppToolsDialog::CreateParameterControls()
{
    // The form's group box has a grid layout; the new rows go under its last row.
    auto* layout = static_cast<QGridLayout*>(FUi->ProgressGroupBox->layout());
    FParameters = new QLabel(this);
    FParameters->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FParameters->setAccessibleName(QStringLiteral("Memory model parameters"));
    FResetButton = new QPushButton(QStringLiteral("Reset to &defaults"), this);
    FResetButton->setAutoDefault(false);
    const int row = layout->rowCount();
    // The label spans every column of the grid.
    layout->addWidget(FParameters, row, 0, 1, layout->columnCount());
    layout->addWidget(FResetButton, row + 1, 0, Qt::AlignLeft);
    connect(FResetButton, &QPushButton::clicked, this,
            [this]
            {
                // Nothing is reset here: the flag goes out through GetOptions and the label tells
                // that the defaults apply after OK. Disabling the button keeps it from being
                // pressed twice.
                FReset = true;
                FParameters->setText(
                    QStringLiteral("FSRS-6's default parameters are used once you press OK."));
                FResetButton->setEnabled(false);
            });
}

// Below the parameters: the sync folder, and the machines it has seen.
void TAppToolsDialog::CreateSyncControls()
{
    auto* layout = static_cast<QGridLayout*>(FUi->ProgressGroupBox->layout());
    FSyncCheck =
        new QCheckBox(QStringLiteral("Keep my &progress in step through this folder"), this);
    FSyncPath = new QLineEdit(this);
    FSyncPath->setReadOnly(true);
    FSyncPath->setAccessibleName(QStringLiteral("Sync folder"));
    FSyncBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    FSyncBrowse->setAutoDefault(false);
    FSyncBrowse->setAccessibleName(QStringLiteral("Browse for the sync folder"));
    // A label, one machine a line: read whole by a screen reader, and never cut at a large
    // font as a scrolled list's rows would be.
    FSyncMachines = new QLabel(this);
    FSyncMachines->setTextFormat(Qt::PlainText);
    FSyncMachines->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
    FSyncMachines->setAccessibleName(QStringLiteral("Machines seen and their last writes"));
    // Three rows under the parameter rows: the check box, then the path beside Browse, then the
    // machines.
    const int row = layout->rowCount();
    layout->addWidget(FSyncCheck, row, 0, 1, layout->columnCount());
    layout->addWidget(FSyncPath, row + 1, 0);
    layout->addWidget(FSyncBrowse, row + 1, 1);
    layout->addWidget(FSyncMachines, row + 2, 0, 1, layout->columnCount());
    connect(FSyncBrowse, &QPushButton::clicked, this, &TAppToolsDialog::SyncBrowseClick);
    // Checking the box without a folder asks for one at once.
    connect(FSyncCheck, &QCheckBox::clicked, this,
            [this](bool checked)
            {
                // Only a user's click reaches here; setChecked from SetSyncFolder does not emit
                // clicked.
                if (checked && FSyncPath->text().isEmpty())
                    SyncBrowseClick();
            });
    FSyncDialog.Title = "Sync Folder";
}

TToolsOptions TAppToolsDialog::GetOptions() const
{
    // Starts from Options, so fields with no control, such as SyncMachines, pass through
    // unchanged.
    TToolsOptions options = Options;
    options.EditorFile = GetEditorFile();
    options.Record = FUi->RecordCheckBox->isChecked();
    options.TargetRecall = FUi->TargetRecallSpinBox->value();
    options.MemoryParameters = FMemoryParameters;
    options.ResetParameters = FReset;
    // An unchecked box gives an empty folder, whatever the path shows.
    options.SyncFolder = FSyncCheck->isChecked() ? PathFromQt(FSyncPath->text()) : std::string();
    return options;
}

void TAppToolsDialog::SetOptions(const TToolsOptions& options)
{
    SetEditorFile(options.EditorFile);
    FUi->RecordCheckBox->setChecked(options.Record);
    FUi->TargetRecallSpinBox->setValue(options.TargetRecall);
    FMemoryParameters = options.MemoryParameters;
    FReset = options.ResetParameters;
    FParameters->setText(QString::fromStdString(options.MemoryParameters));
    // Reset is offered only when the parameter text starts with "Fitted" and no reset is pending;
    // rfind at position 0 tests the prefix alone.
    FResetButton->setEnabled(!FReset && options.MemoryParameters.rfind("Fitted", 0) == 0);
    SetSyncFolder(options.SyncFolder);
    QString machines = QStringLiteral("Machines seen:");
    for (const std::string& machine : options.SyncMachines)
        machines += QStringLiteral("\n") + QString::fromStdString(machine);
    // E.g. no machines gives "Machines seen: none yet."; two machines give the heading followed by
    // one per line.
    if (options.SyncMachines.empty())
        machines += QStringLiteral(" none yet.");
    FSyncMachines->setText(machines);
}

void TAppToolsDialog::SetSyncFolder(const std::string& folder)
{
    FSyncPath->setText(PathToQt(folder));
    // An empty folder unchecks the box.
    FSyncCheck->setChecked(!folder.empty());
}

void TAppToolsDialog::SyncBrowseClick()
{
    FSyncDialog.FileName = PathFromQt(FSyncPath->text());
    // Cancelled: the folder stays as it was, and so does the box.
    if (Desktop().ExecuteFolderDialog(FSyncDialog) && !FSyncDialog.FileName.empty())
        SetSyncFolder(FSyncDialog.FileName);
    else
        FSyncCheck->setChecked(!FSyncPath->text().isEmpty());
}

QPushButton* TAppToolsDialog::GetResetButton() const
{
    return FResetButton;
}

std::string TAppToolsDialog::GetEditorFile() const
{
    return PathFromQt(FUi->EditorFileEdit->text());
}

void TAppToolsDialog::SetEditorFile(const std::string& editorFile)
{
    FUi->EditorFileEdit->setText(PathToQt(editorFile));
}

void TAppToolsDialog::Field13Click()
{
    // The browse dialog starts from the editor file already typed.
    FBrowseDialog.FileName = GetEditorFile();
    // Cancelled: the text box keeps its text.
    if (Desktop().ExecuteOpenDialog(FBrowseDialog))
        SetEditorFile(FBrowseDialog.FileName);
}

TAppToolsDialog* GetAppToolsDialog()
{
    // Parentless and never deleted: it outlives the main window and stays reachable.
    static TAppToolsDialog* dialog = new TAppToolsDialog();
    return dialog;
}
