/*
 * Shows a progress window for one deck direction: nine count lines, then four tabs, three with a
 * chart and a table and the last with a table only. The figures come from Request.Compute, run on
 * a worker thread. The thread's finished signal reaches Loaded, which builds fresh charts and
 * table models and frees the old ones. The buttons call the caller's Request actions through Run,
 * which turns exceptions into an error box. An owned optimize dialog can report newly adopted
 * parameters, which triggers a reload. Execute waits for any pending computation before it
 * returns, since the computation reads the caller's deck.
 */
#include "App_ProgressDialog.h"

#include "App_ErrorBox.h"
#include "App_OptimizeDialog.h"
#include "App_ProgressCharts.h"
#include "App_ProgressTableView.h"
#include "App_ProgressTables.h"
#include "Tovi_designsizes.h"
#include "Tovi_desktop.h"
#include "Tovi_forms.h"
#include "Tovi_programfiles.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <QPointer>

#include <cmath>

namespace
{
// Indexes Pages, FCharts and FTables alike, and the models array in ShowFigures; all four orders
// must match.
enum TPage
{
    ForecastPage,
    ReviewsPage,
    StabilityPage,
    HardestPage
};

struct TPageInfo
{
    const char* Caption;
    const char* ChartName; // nullptr: a table only
    const char* ChartDescription;
    const char* TableName;
};

// CreateControls makes one tab per entry in this order. The entry without a chart leaves a nullptr
// in FCharts.
const TPageInfo Pages[] = {
    {"&Next 30 Days", "Due forecast chart",
     "Bars of the cards falling due on each of the next 30 days; the first bar holds today's "
     "and the overdue cards. The table beside it holds the same numbers.",
     "Due forecast table"},
    {"&Last 30 Days", "Reviews chart",
     "Bars of the reviews of each of the last 30 days, stacked by grade: again, hard and good. "
     "The table beside it holds the same numbers.",
     "Reviews table"},
    {"&Memory Strength", "Memory strength chart",
     "Bars of the cards by memory strength in days, from under a day to three years or more: how "
     "long each card is expected to stay known. The table beside it holds the same numbers.",
     "Memory strength table"},
    {"&Hardest Cards", nullptr, nullptr, "Hardest cards table"},
};

// Must equal the number of strings CountTexts returns. In CreateCounts, indices 0 to 6 fill two
// columns: index 5 goes to row 2, column 1, and index 6 to row 3, column 0. Indices 7 and 8 take
// rows 4 and 5 across both columns.
constexpr int CountLabels = 9;

// Rounds to one decimal: 0.8765 becomes 876.5, then 877, then "87.7%".
QString Percent(double share)
{
    return QString::number(std::round(share * 1000) / 10) + QLatin1Char('%');
}

QStringList CountTexts(const TProgressStatistics& statistics, double targetRecall)
{
    // The lines follow the order CreateCounts lays out, the two recall lines last.
    const TDeckCounts& counts = statistics.Counts();
    const TRecallRate& recall = statistics.TrueRecall();
    const QString target = QStringLiteral(" (target %1)").arg(Percent(targetRecall));
    // Twins count once below, as in the exam's result lines; the first line says so.
    const QString twins =
        counts.Records < counts.Cards
            ? QStringLiteral(" (%1 records: cards with the same question share one and count once)")
                  .arg(counts.Records)
            : QString();
    return {
        QStringLiteral("Cards in the deck: %1").arg(counts.Cards) + twins,
        QStringLiteral("New (no record): %1").arg(counts.New),
        QStringLiteral("Learning (memory strength under 21 days): %1").arg(counts.Learning),
        QStringLiteral("Known (21 days or more): %1").arg(counts.Known),
        QStringLiteral("Due today: %1").arg(counts.DueToday),
        QStringLiteral("Due within 7 days: %1").arg(counts.DueWeek),
        QStringLiteral("Retried at least once: %1").arg(counts.Lapsed),
        recall.HasRate()
            ? QStringLiteral("True recall, last 30 days: %1 of %2 %3 after a day or more")
                      .arg(Percent(recall.Rate()))
                      .arg(recall.Reviews)
                      .arg(recall.Reviews == 1 ? QStringLiteral("review")
                                               : QStringLiteral("reviews")) +
                  target
            : QStringLiteral("True recall, last 30 days: no review after a day or more") + target,
        statistics.HasPredictedRecall()
            ? QStringLiteral("Predicted recall now: %1").arg(Percent(statistics.PredictedRecall()))
            : QStringLiteral("Predicted recall now: no card reviewed yet"),
    };
}
} // namespace

TAppProgressDialog::TAppProgressDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AppProgressDialog"));
    setSizeGripEnabled(true);
    CreateControls();
    // Designed as 900 by 640 at a 12-pixel font: a larger font makes the charts and tables room.
    resize(ScaledDesignSize(*this, {1125, 800}));
}

// The worker's lambda writes FResult and FError through this, so it must end before the members
// go.
TAppProgressDialog::~TAppProgressDialog()
{
    if (FWorker)
        FWorker->wait();
}

void TAppProgressDialog::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* directionLabel = new QLabel(QStringLiteral("&Direction:"), this);
    FDirection = new QComboBox(this);
    FDirection->addItems(
        {QStringLiteral("Question to answer"), QStringLiteral("Answer to question (Reverse)")});
    directionLabel->setBuddy(FDirection);
    connect(FDirection, &QComboBox::currentIndexChanged, this,
            [this] { Run([this] { Reload(); }); });
    FStatus = new QLabel(this);
    FStatus->setWordWrap(true);
    FStatus->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FProgress = new QProgressBar(this);
    // A range of 0 to 0 makes the bar a busy indicator with no figure.
    FProgress->setRange(0, 0);
    FProgress->setAccessibleName(QStringLiteral("Reading the record"));
    FProgress->hide();
    top->addWidget(directionLabel);
    top->addWidget(FDirection);
    top->addStretch();
    top->addWidget(FProgress);
    layout->addLayout(top);
    layout->addWidget(FStatus);
    layout->addWidget(CreateCounts());
    FPages = new QTabWidget(this);
    for (const TPageInfo& page : Pages)
    {
        QChartView* chart = nullptr;
        if (page.ChartName)
        {
            chart = new QChartView(this);
            chart->setAccessibleName(QString::fromLatin1(page.ChartName));
            chart->setAccessibleDescription(QString::fromLatin1(page.ChartDescription));
            chart->setMinimumSize(240, 200);
        }
        auto* table = new TProgressTableView(this);
        table->setAccessibleName(QString::fromLatin1(page.TableName));
        AddPage(QString::fromLatin1(page.Caption), chart, table);
    }
    // The activated index can be in any column; CopyHardCard goes back to column 0 for the card.
    connect(FTables[HardestPage], &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { Run([this, index] { CopyHardCard(index); }); });
    layout->addWidget(FPages, 1);
    layout->addWidget(CreateButtons());
    // The pages were made before the buttons were laid out: Tab goes as the eye does.
    FTabCycle = {FDirection, FStatus, FPages->tabBar()};
    for (std::size_t page = 0; page < FTables.size(); ++page)
    {
        if (FCharts[page])
            FTabCycle.push_back(FCharts[page]);
        FTabCycle.push_back(FTables[page]);
    }
    FTabCycle.insert(FTabCycle.end(),
                     {FExportButton, FForgetButton, FOptimizeButton, FCloseButton});
}

bool TAppProgressDialog::focusNextPrevChild(bool next)
{
    return FocusNextInCycle(FTabCycle, next) || QDialog::focusNextPrevChild(next);
}

QWidget* TAppProgressDialog::CreateCounts()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // A gap as wide as a line is high keeps a long figure of the first column off the second.
    grid->setHorizontalSpacing(fontMetrics().height());
    // The eighth and ninth labels hold the recall lines.
    for (int index = 0; index < CountLabels; ++index)
    {
        auto* label = new QLabel(box);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The recall lines are long: each has a row of its own.
        if (index < 7)
            grid->addWidget(label, index / 2, index % 2);
        else
            grid->addWidget(label, index - 3, 0, 1, 2);
        FCounts.push_back(label);
    }
    return box;
}

QWidget* TAppProgressDialog::CreateButtons()
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    FCloseButton = buttons->button(QDialogButtonBox::Close);
    FExportButton =
        buttons->addButton(QStringLiteral("&Export Reviews..."), QDialogButtonBox::ActionRole);
    FForgetButton =
        buttons->addButton(QStringLiteral("&Forget This Deck..."), QDialogButtonBox::ActionRole);
    FOptimizeButton =
        buttons->addButton(QStringLiteral("&Optimize..."), QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fitted parameters change every card's memory, and so the figures; a fit that ends after
    // the window closed leaves them to the next opening, which reads its own deck.
    FOptimizeDialog = new TAppOptimizeDialog(this);
    // The caller hears of the adoption even when this window is hidden; only a visible window
    // reads its figures again.
    connect(FOptimizeDialog, &TAppOptimizeDialog::Adopted, this,
            [this]
            {
                if (Request.Adopted)
                    Request.Adopted();
                if (isVisible())
                    Reload();
            });
    // Start ignores a click while a fit runs.
    connect(FOptimizeButton, &QPushButton::clicked, this,
            [this] { Run([this] { FOptimizeDialog->Start(Request.RecordFileName); }); });
    connect(FExportButton, &QPushButton::clicked, this,
            [this] { Run([this] { Request.ExportReviews(); }); });
    connect(FForgetButton, &QPushButton::clicked, this,
            [this]
            {
                // If ForgetDeck throws, Run shows the error and the reload is skipped.
                Run(
                    [this]
                    {
                        Request.ForgetDeck();
                        Reload();
                    });
            });
    return buttons;
}

void TAppProgressDialog::AddPage(const QString& caption, QChartView* chart,
                                 TProgressTableView* table)
{
    // Both lists grow on every page, even without a chart, so a TPage value indexes both.
    FCharts.push_back(chart);
    FTables.push_back(table);
    if (!chart)
    {
        FPages->addTab(table, caption);
        return;
    }
    auto* splitter = new QSplitter(Qt::Horizontal, FPages);
    splitter->addWidget(chart);
    splitter->addWidget(table);
    // The chart takes the larger share; a table needs little more than its columns.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    // The same 3 to 2 share as the stretch factors, as a starting size.
    splitter->setSizes({600, 400});
    splitter->setChildrenCollapsible(false);
    FPages->addTab(splitter, caption);
}

void TAppProgressDialog::Execute()
{
    setWindowTitle(QStringLiteral("Progress - %1").arg(PathToQt(Request.DeckName)));
    {
        // Without the blocker, setting the index would start a Reload before the previous deck's
        // figures are cleared.
        const QSignalBlocker blocker(FDirection);
        FDirection->setCurrentIndex(DirectionIndex(Request.Direction));
    }
    ClearFigures();
    Reload();
    FPages->setFocus();
    // At a large scale the first or the remembered size can be more than the screen holds.
    if (const QScreen* display = screen())
        resize(size().boundedTo(display->availableGeometry().size()));
    Desktop().ExecuteDialog(*this);
    // No computation outlives the window: it reads the caller's deck.
    WaitForFigures();
}

void TAppProgressDialog::Reload()
{
    // A second request during a load is dropped. The direction box is disabled meanwhile, so it
    // cannot ask for one.
    if (IsLoading() || !Request.Compute)
        return;
    FResult.reset();
    FError.clear();
    // Read on the GUI thread before the thread starts; the lambda gets its own copy of Compute, so
    // the thread does not go back to Request.
    const TCardDirection direction = DirectionOf(FDirection->currentIndex() == 1);
    FWorker = QThread::create(
        [this, compute = Request.Compute, direction]
        {
            try
            {
                FResult.emplace(compute(direction));
            }
            catch (const std::exception& error)
            {
                FError = error.what();
            }
            catch (...)
            {
                FError = "The program could not read the record.";
            }
        });
    connect(FWorker, &QThread::finished, this, &TAppProgressDialog::Loaded);
    FStatus->setText(QStringLiteral("Reading the record..."));
    // The bar appears only if the load is still running after the delay, so short loads do not
    // flash it.
    QTimer::singleShot(ProgressDelayMs, this, [this] { ShowProgressWhileLoading(); });
    UpdateControls();
    FWorker->start();
}

void TAppProgressDialog::ShowProgressWhileLoading()
{
    FProgress->setVisible(IsLoading());
}

bool TAppProgressDialog::IsLoading() const
{
    return FWorker != nullptr;
}

void TAppProgressDialog::WaitForFigures()
{
    // Loaded reaches this object as a posted meta-call. Delivering those here lets it run and
    // clear FWorker; otherwise the loop would not end.
    while (IsLoading())
    {
        FWorker->wait(20);
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

void TAppProgressDialog::Loaded()
{
    if (!FWorker)
        return;
    // QThread::finished is emitted just before the thread stops, so this waits for it to end
    // before freeing it.
    FWorker->wait();
    delete FWorker;
    FWorker = nullptr;
    FProgress->hide();
    if (FResult)
        ShowFigures(*FResult);
    else
    {
        ClearFigures();
        FStatus->setText(TextToQt(FError));
    }
    // The statistics are not kept once charts and models have been built from them.
    FResult.reset();
    UpdateControls();
}

void TAppProgressDialog::ShowFigures(const TProgressStatistics& statistics)
{
    FStatus->clear();
    ShowCounts(statistics);
    ShowChart(ForecastPage, TProgressCharts::Forecast(statistics));
    ShowChart(ReviewsPage, TProgressCharts::Reviews(statistics));
    ShowChart(StabilityPage, TProgressCharts::Stability(statistics));
    // Built with this as parent, and in TPage order to match FTables.
    QAbstractItemModel* models[] = {
        TProgressTables::Forecast(statistics, this), TProgressTables::Reviews(statistics, this),
        TProgressTables::Stability(statistics, this),
        TProgressTables::Hardest(statistics, Request.Question, Request.Answer, this)};
    for (std::size_t page = 0; page < FTables.size(); ++page)
    {
        QAbstractItemModel* old = FTables[page]->model();
        FTables[page]->setModel(models[page]);
        FTables[page]->resizeColumnsToContents();
        // Deleted only after the view holds the new model, so the view never refers to a freed
        // one.
        delete old;
    }
}

void TAppProgressDialog::ShowCounts(const TProgressStatistics& statistics)
{
    const QStringList texts = CountTexts(statistics, Request.TargetRecall);
    for (int index = 0; index < CountLabels; ++index)
        FCounts[static_cast<std::size_t>(index)]->setText(texts[index]);
}

void TAppProgressDialog::ShowChart(int page, QChart* chart)
{
    QChartView* view = FCharts[static_cast<std::size_t>(page)];
    // Each new chart starts with Qt Charts' own colours, so it takes the view's palette and font
    // first.
    TProgressCharts::FollowPalette(*chart, view->palette(), view->font());
    QChart* old = view->chart();
    view->setChart(chart);
    // A view made without a chart holds one of its own, which it gives up but does not free.
    delete old;
}

void TAppProgressDialog::ClearFigures()
{
    // Used before a first load and after a failed one, so no figures of an earlier deck or
    // direction stay in view.
    for (QLabel* label : FCounts)
        label->clear();
    for (TProgressTableView* table : FTables)
    {
        QAbstractItemModel* old = table->model();
        table->setModel(nullptr);
        delete old;
    }
    for (QChartView* view : FCharts)
    {
        if (view)
            view->chart()->removeAllSeries();
    }
}

void TAppProgressDialog::FollowPalette()
{
    // Pages without a chart are skipped.
    for (QChartView* view : FCharts)
    {
        if (view)
            TProgressCharts::FollowPalette(*view->chart(), view->palette(), view->font());
    }
}

void TAppProgressDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The charts take their colours and fonts once, so a theme or font change has to reach them
    // here.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        FollowPalette();
}

void TAppProgressDialog::CopyHardCard(const QModelIndex& index)
{
    const QModelIndex first = index.siblingAtColumn(0);
    Desktop().SetClipboardText(
        Request.CardText(first.data(TProgressTables::CardIndexRole).toInt()));
}

// Any exception from a button's action ends up in the error box instead of leaving the slot.
void TAppProgressDialog::Run(const std::function<void()>& command)
{
    try
    {
        command();
    }
    catch (...)
    {
        ShowException(std::current_exception());
    }
}

void TAppProgressDialog::UpdateControls()
{
    const bool idle = !IsLoading();
    FDirection->setEnabled(idle);
    FExportButton->setEnabled(idle && Request.ExportReviews != nullptr);
    FForgetButton->setEnabled(idle && Request.ForgetDeck != nullptr);
    // Unlike the others, this button does not wait for the load: it only needs the record file.
    FOptimizeButton->setEnabled(!Request.RecordFileName.empty());
}

QString TAppProgressDialog::GetStatusText() const
{
    return FStatus->text();
}

QStringList TAppProgressDialog::GetCountTexts() const
{
    QStringList texts;
    for (const QLabel* label : FCounts)
        texts << label->text();
    return texts;
}

TProgressTableView* TAppProgressDialog::GetTable(int page) const
{
    return FTables[static_cast<std::size_t>(page)];
}

QChartView* TAppProgressDialog::GetChartView(int page) const
{
    return FCharts[static_cast<std::size_t>(page)];
}

// One shared dialog under the main window. If that dialog is destroyed, QPointer becomes null and
// the next call makes a new one.
TAppProgressDialog* GetAppProgressDialog()
{
    static QPointer<TAppProgressDialog> dialog;
    if (!dialog)
        dialog = new TAppProgressDialog(TDesktop::MainWindow());
    return dialog;
}
