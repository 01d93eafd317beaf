/*
 * Shows a modeless dialog that fits the memory model to a record's reviews on a worker thread,
 * then reports the result. Start builds the thread. The thread's progress callback writes a
 * permille that a 100 ms timer copies into the bar on the GUI thread. The same callback reads a
 * cancel flag that reject and the destructor set. When the thread ends, its finished signal runs
 * Finished, which frees the thread, shows the text and emits Adopted.
 */
#include "App_OptimizeDialog.h"

#include "App_RecordParameters.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace
{
// The text is cut to fit the 128-byte buffer; a name up to about 80 characters leaves room for
// both figures.
std::string Figures(const char* name, double before, double after)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s: %.4f before, %.4f after.", name, before, after);
    return text;
}

// Yields four lines: the review count, the two comparisons, then the fit's own message as the last
// line.
std::string ResultText(const TOptimizeResult& result)
{
    return "Reviews: " + std::to_string(result.Reviews) + ".\n" +
           Figures("Log loss", result.Before.LogLoss, result.After.LogLoss) + "\n" +
           Figures("RMSE(bins)", result.Before.RmseBins, result.After.RmseBins) + "\n" +
           result.Message;
}
} // namespace

TAppOptimizeDialog::TAppOptimizeDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Optimize"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    FText = new QLabel(this);
    FText->setWordWrap(true);
    FText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FBar = new QProgressBar(this);
    // Permille, to match what the progress callback writes into FPermille.
    FBar->setRange(0, 1000);
    FBar->setAccessibleName(QStringLiteral("Fitting progress"));
    FButtons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    layout->addWidget(FText);
    layout->addWidget(FBar);
    layout->addWidget(FButtons);
    connect(FButtons, &QDialogButtonBox::rejected, this, &TAppOptimizeDialog::reject);
    // Widgets may only be touched on the GUI thread, so progress is polled here rather than pushed
    // from the worker.
    FTimer = new QTimer(this);
    FTimer->setInterval(100);
    connect(FTimer, &QTimer::timeout, this, &TAppOptimizeDialog::ShowProgress);
}

// Stops a fit that still runs; nothing is told, as the window it belongs to goes too.
TAppOptimizeDialog::~TAppOptimizeDialog()
{
    // The progress callback returns false from now on, which ends the fit; waiting then keeps the
    // thread from writing to members that are about to be destroyed.
    FCancel = true;
    if (FWorker)
        FWorker->wait();
    delete FWorker;
}

void TAppOptimizeDialog::Start(const std::string& recordFileName)
{
    if (IsRunning())
        return;
    // Reset for this run, since a dialog can be started again after an earlier fit ended.
    FCancel = false;
    FPermille = 0;
    FAdopted = false;
    FText->setText(QStringLiteral("Fitting the memory model to every review in the record..."));
    FBar->setValue(0);
    FButtons->setStandardButtons(QDialogButtonBox::Cancel);
    // The current time is read here, on the GUI thread, so the fit uses the moment the user asked
    // for it.
    FWorker = QThread::create(
        [this, recordFileName, now = QDateTime::currentMSecsSinceEpoch()]
        {
            try
            {
                TRecordParameters parameters(recordFileName);
                const TOptimizeResult result =
                    parameters.Optimize(now,
                                        [this](double progress)
                                        {
                                            // For example a progress of 0.4567 becomes 456, on the
                                            // same 0 to 1000 scale as the bar.
                                            FPermille = static_cast<int>(progress * 1000);
                                            return !FCancel;
                                        });
                FResult = ResultText(result);
                FAdopted = result.Adopted;
            }
            catch (const EFsrsFitCancelled&)
            {
                FResult = "The fit was cancelled; the parameters in use are kept.";
            }
            catch (const std::exception& error)
            {
                FResult = std::string(error.what()) + " The parameters in use are kept.";
            }
        });
    // Finished reads FResult and FAdopted only after the thread has ended.
    connect(FWorker, &QThread::finished, this, &TAppOptimizeDialog::Finished);
    FWorker->start();
    FTimer->start();
    // A second Start during a run returns before this point, so the window is not brought forward
    // then.
    show();
    raise();
    activateWindow();
}

bool TAppOptimizeDialog::IsRunning() const
{
    return FWorker != nullptr;
}

void TAppOptimizeDialog::WaitForResult()
{
    if (!FWorker)
        return;
    FWorker->wait();
    Finished();
}

void TAppOptimizeDialog::Finished()
{
    // WaitForResult may already have run this, and the queued finished signal then arrives with
    // FWorker cleared.
    if (!FWorker)
        return;
    delete FWorker;
    FWorker = nullptr;
    FTimer->stop();
    FBar->setValue(FBar->maximum());
    FText->setText(QString::fromStdString(FResult));
    // Once nothing runs, reject closes the dialog instead of cancelling.
    FButtons->setStandardButtons(QDialogButtonBox::Close);
    if (FAdopted)
        emit Adopted();
}

void TAppOptimizeDialog::ShowProgress()
{
    FBar->setValue(FPermille);
}

QString TAppOptimizeDialog::GetResultText() const
{
    return FText->text();
}

// Cancel stops the fit, which then says so; Close, Esc and the title bar close the dialog.
void TAppOptimizeDialog::reject()
{
    // While a fit runs, the dialog stays open to show the cancel message that the thread writes.
    if (IsRunning())
    {
        FCancel = true;
        return;
    }
    QDialog::reject();
}
