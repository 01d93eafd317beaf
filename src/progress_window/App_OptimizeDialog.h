#pragma once

#include <QDialog>

#include <atomic>
#include <optional>
#include <string>

class QDialogButtonBox;
class QLabel;
class QProgressBar;
class QThread;
class QTimer;
struct TOptimizeResult;

// Fits the memory model to the record's reviews on a thread of its own, with a progress bar
// and Cancel, and says how the parameters in use and the fitted ones predict the reviews.
// Modeless: the window it belongs to stays usable meanwhile.
class TAppOptimizeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TAppOptimizeDialog(QWidget* parent = nullptr);
    ~TAppOptimizeDialog() override;

    // Starts a fit of the record unless one runs.
    void Start(const std::string& recordFileName);
    bool IsRunning() const;
    // Waits until the fit has ended (for tests).
    void WaitForResult();
    QString GetResultText() const;
    QDialogButtonBox* GetButtons() const { return FButtons; }

signals:
    // The fitted parameters are now the record's.
    void Adopted();

protected:
    void reject() override;

private:
    void Finished();
    void ShowProgress();

    QLabel* FText = nullptr;
    QProgressBar* FBar = nullptr;
    QDialogButtonBox* FButtons = nullptr;
    QTimer* FTimer = nullptr;
    QThread* FWorker = nullptr;
    std::atomic<int> FPermille = 0;
    std::atomic<bool> FCancel = false;
    std::string FResult;
    bool FAdopted = false;
};
