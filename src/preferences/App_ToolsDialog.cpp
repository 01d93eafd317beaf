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
    SetOptions(Options);
    FUi->EditorFileEdit->setFocus();
    CentreOnMainWindow(*this);
    if (!Desktop().ExecuteDialog(*this))
        return false;
    Options = GetOptions();
    return true;
}

// The memory model's parameters below the record's options: shown, and reset on request.
void TAppToolsDialog::CreateParameterControls()
{
    auto* layout = static_cast<QGridLayout*>(FUi->ProgressGroupBox->layout());
    FParameters = new QLabel(this);
    FParameters->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FParameters->setAccessibleName(QStringLiteral("Memory model parameters"));
    FResetButton = new QPushButton(QStringLiteral("Reset to &defaults"), this);
    FResetButton->setAutoDefault(false);
    const int row = layout->rowCount();
    layout->addWidget(FParameters, row, 0, 1, layout->columnCount());
    layout->addWidget(FResetButton, row + 1, 0, Qt::AlignLeft);
    connect(FResetButton, &QPushButton::clicked, this,
            [this]
            {
                FReset = true;
                FParameters->setText(
                    QStringLiteral("FSRS-6's default parameters are used once you press OK."));
                FResetButton->setEnabled(false);
            });
}

TToolsOptions TAppToolsDialog::GetOptions() const
{
    return TToolsOptions{GetEditorFile(), FUi->RecordCheckBox->isChecked(),
                         FUi->TargetRecallSpinBox->value(), FMemoryParameters, FReset};
}

void TAppToolsDialog::SetOptions(const TToolsOptions& options)
{
    SetEditorFile(options.EditorFile);
    FUi->RecordCheckBox->setChecked(options.Record);
    FUi->TargetRecallSpinBox->setValue(options.TargetRecall);
    FMemoryParameters = options.MemoryParameters;
    FReset = options.ResetParameters;
    FParameters->setText(QString::fromStdString(options.MemoryParameters));
    FResetButton->setEnabled(!FReset && options.MemoryParameters.rfind("Fitted", 0) == 0);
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
