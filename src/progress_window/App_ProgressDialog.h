#pragma once

#include "App_CardDirection.h"
#include "App_ProgressStatistics.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QThread;
class TAppOptimizeDialog;
class TProgressTableView;

// What the Progress window shows and what its buttons do, set by its caller before Execute.
struct TProgressRequest
{
    std::string DeckName;                               // for the caption: the deck file's name
    TCardDirection Direction = TCardDirection::Forward; // the direction first shown
    double TargetRecall = 0.9;
    // Reads the record and computes the figures of one direction. Runs on a thread of its own,
    // so it may take its time; raises with a message when the record cannot be read.
    std::function<TProgressStatistics(TCardDirection direction)> Compute;
    // The question and the answer of the deck card at an index, and its deck text (as Copy
    // Card puts it).
    std::function<std::string(int)> Question;
    std::function<std::string(int)> Answer;
    std::function<std::string(int)> CardText;
    // The two buttons' commands; they raise as handler operations do.
    std::function<void()> ExportReviews;
    std::function<void()> ForgetDeck;
    // The record Optimize fits; empty: no Optimize.
    std::string RecordFileName;
    // Optimize put fitted parameters into the record.
    std::function<void()> Adopted;
};

// The learner's progress in the open deck: counts, recall, three charts and a table for
// each, the hardest cards. Created once and kept until the program ends.
class TAppProgressDialog : public QDialog
{
    Q_OBJECT

public:
    // Shown when the figures take longer than this to compute.
    static constexpr int ProgressDelayMs = 500;

    explicit TAppProgressDialog(QWidget* parent = nullptr);
    ~TAppProgressDialog() override;

    TProgressRequest Request;

    // Shows the window modally until the user closes it.
    virtual void Execute();
    // Recomputes the figures of the direction chosen, on a thread of its own.
    void Reload();
    bool IsLoading() const;
    // Waits until the figures in computation are shown (for tests).
    void WaitForFigures();

    // What is shown: the figure labels, the status line and the tables, for tests.
    QString GetStatusText() const;
    QStringList GetCountTexts() const;
    TProgressTableView* GetTable(int page) const;
    QChartView* GetChartView(int page) const;
    QTabWidget* GetPages() const { return FPages; }
    QComboBox* GetDirection() const { return FDirection; }
    QPushButton* GetExportButton() const { return FExportButton; }
    QPushButton* GetForgetButton() const { return FForgetButton; }
    QPushButton* GetOptimizeButton() const { return FOptimizeButton; }
    TAppOptimizeDialog* GetOptimizeDialog() const { return FOptimizeDialog; }

protected:
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void CreateControls();
    QWidget* CreateCounts();
    QWidget* CreateButtons();
    void AddPage(const QString& caption, QChartView* chart, TProgressTableView* table);
    void Loaded();
    void ShowFigures(const TProgressStatistics& statistics);
    void ShowCounts(const TProgressStatistics& statistics);
    void ShowChart(int page, QChart* chart);
    void ClearFigures();
    void FollowPalette();
    void CopyHardCard(const QModelIndex& index);
    void ShowProgressWhileLoading();
    // No exception may leave a slot: errors go to the error box and the window stays.
    void Run(const std::function<void()>& command);
    void UpdateControls();

    QComboBox* FDirection = nullptr;
    QLabel* FStatus = nullptr;
    QProgressBar* FProgress = nullptr;
    std::vector<QLabel*> FCounts;
    QTabWidget* FPages = nullptr;
    std::vector<QChartView*> FCharts;
    std::vector<TProgressTableView*> FTables;
    QPushButton* FExportButton = nullptr;
    QPushButton* FForgetButton = nullptr;
    QPushButton* FOptimizeButton = nullptr;
    TAppOptimizeDialog* FOptimizeDialog = nullptr;
    QPushButton* FCloseButton = nullptr;
    std::vector<QWidget*> FTabCycle;

    QThread* FWorker = nullptr;
    std::optional<TProgressStatistics> FResult;
    std::string FError;
};

// The one Progress window, created on first use and kept until the program ends.
TAppProgressDialog* GetAppProgressDialog();
