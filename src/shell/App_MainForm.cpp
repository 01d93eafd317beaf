#include "App_MainForm.h"

#include "App_Application.h"
#include "App_AskPanel.h"
#include "App_CardEditHandler.h"
#include "App_ErrorBox.h"
#include "App_FileCommands.h"
#include "App_FileHandler.h"
#include "App_HelpHandler.h"
#include "App_ImportHandler.h"
#include "App_MediaView.h"
#include "App_PreferenceCommands.h"
#include "App_ProgressHandler.h"
#include "App_RecordParameters.h"
#include "App_SettingsHandler.h"
#include "App_StatusBar.h"
#include "App_ToolsHandler.h"
#include "App_ViewHandler.h"
#include "App_Views.h"
#include "Tovi_designsizes.h"
#include "Tovi_desktop.h"
#include "Tovi_filedrop.h"
#include "Tovi_wholefiles.h"
#include "ui_App_MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDropEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSessionManager>
#include <QShortcutEvent>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <utility>

const int TAppMainForm::WM_PROCESSPARAMS = QEvent::User + 0x8000;
const int TAppMainForm::WM_UPDATEACTIONS = QEvent::User + 0x8001;

namespace
{
// The menu bar's menus, left to right, and the menus inside them; the commands say which
// menu they stand in.
const char* const MenuBarMenus[] = {"&File", "&Edit", "&View", "E&xam", "&Tools", "&Help"};
const TSubmenu Submenus[] = {{"&Edit/&Copy Data", 10}, {"E&xam/&Move", 30}, {"E&xam/&Rules", 40}};

// An item of a menu or the toolbar at its place: a command's action or a submenu's path.
struct TPlacedItem
{
    int Place;
    QAction* Action;
    std::string Submenu;
};

// Sorted by place; a separator stands between two groups of ten.
template <typename TAdd>
void AddPlacedItems(std::vector<TPlacedItem> items, TAdd add, const std::function<void()>& separate)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const TPlacedItem& a, const TPlacedItem& b) { return a.Place < b.Place; });
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0 && items[i].Place / 10 != items[i - 1].Place / 10)
            separate();
        add(items[i]);
    }
}

std::string ParentPath(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Restores the cursor that was showing before the busy cursor, also when the command raised.
class TBusyCursor
{
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Takes drags of local files only, and always as a copy: the window just reads the files, and a
// source that took the drop for a move would delete them.
bool AcceptDropAsCopy(QDropEvent& event)
{
    if (!TFileDrop::HoldsLocalFiles(event.mimeData()) ||
        !event.possibleActions().testFlag(Qt::CopyAction))
    {
        event.ignore();
        return false;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

// A ticked rule plainly pressed: a frame in the selection colour around a tint of it, so that
// it shows on a light and on a dark theme and the image keeps its contrast; an unticked button
// keeps the style's own flat look.
QString TickedButtonStyle(const QPalette& palette)
{
    const QColor frame = palette.color(QPalette::Highlight);
    const QColor base = palette.color(QPalette::Button);
    const auto mix = [&](int (QColor::*part)() const)
    { return (base.*part)() + ((frame.*part)() - (base.*part)()) * 2 / 5; };
    const QColor tint(mix(&QColor::red), mix(&QColor::green), mix(&QColor::blue));
    return QStringLiteral("QToolButton:checked { background: %1; border: 1px solid %2; "
                          "border-radius: 3px; }")
        .arg(tint.name(), frame.name());
}

// An exam button is at least as large as designed, and larger when its caption asks for it: a
// large font or a grade's label never cuts the caption.
void FitExamButton(QToolButton& button)
{
    button.setMinimumSize(QSize(121, 51).expandedTo(button.sizeHint()));
}

// A window given its own Settings.ini, as a test's is, keeps its history, and the record beside
// that, in the same folder rather than beside the program.
std::string HistoryBeside(const std::string& settingsFileName, const std::string& historyFileName)
{
    if (!historyFileName.empty() || settingsFileName.empty())
        return historyFileName;
    return (std::filesystem::path(settingsFileName).parent_path() / "History.ini").string();
}

// Each machine the sync folder has seen, with when it last wrote, in local time.
std::vector<std::string> SyncMachineLines(const std::vector<TSyncMachine>& machines)
{
    std::vector<std::string> lines;
    for (const TSyncMachine& machine : machines)
        lines.push_back(
            machine.Device + ", last wrote " +
            QLocale()
                .toString(QDateTime::fromMSecsSinceEpoch(machine.LastWrite), QLocale::ShortFormat)
                .toStdString());
    return lines;
}
} // namespace

TAppMainForm::TAppMainForm(const std::string& settingsFileName, const std::string& historyFileName,
                           QWidget* parent)
    : QMainWindow(parent), FUi(std::make_unique<Ui::AppMainForm>())
{
    FUi->setupUi(this);
    // The design size grows with a larger desktop font; a saved placement comes later.
    resize(ScaledDesignSize(*this, {504, 357}).expandedTo(size()));
    FStatusBar = new TSimpleStatusBar(this);
    setStatusBar(FStatusBar);
    FAskPanel = new TAskPanel(FUi->Panel);
    FUi->MessageLayout->addWidget(FAskPanel);
    FMediaView = new TMediaView(FUi->Panel);
    FUi->MessageLayout->addWidget(FMediaView);
    TDesktop::SetMainWindow(this);
    connect(FUi->MessageArea, &QWidget::customContextMenuRequested, this,
            &TAppMainForm::ShowMessageMenu);
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager& manager)
            {
                // A logout that allows no questions still keeps the settings.
                if (!manager.allowsInteraction())
                    SaveSettingsWithoutAsking();
                // A confirmation or an error box may need the user.
                else if (!CloseSteps())
                    manager.cancel();
            });
    CreateHandlers(settingsFileName, historyFileName);
    CreateActions(AllCommands());
    CreateMenus();
    CreateToolbar();
    CreateExamButtons();
    ConnectAskPanel();
}

void TAppMainForm::ConnectAskPanel()
{
    FMainView->SetAskPanel(FAskPanel);
    FAskPanel->OnEnter = [this] { ExecuteCommand("ExamProceedAction"); };
    FAskPanel->OnChoose = [this](int index)
    { ExecuteCommand("ExamChoice" + std::to_string(index + 1) + "Action"); };
}

TAppMainForm::~TAppMainForm()
{
    DestroyHandlers();
    FDroppedFiles.clear();
}

TCommands TAppMainForm::AllCommands()
{
    TFileHandler* file = FFileHandler.get();
    TCommands commands = FileCommands(*file, *FMainView);
    TToolsLink link{[file] { return file->IsOpen() ? file->GetFileName() : std::string(); },
                    [file](TToolsOptions& options)
                    {
                        options.Record = file->GetProgressOptions().Record;
                        options.TargetRecall = file->GetProgressOptions().TargetRecall;
                        options.MemoryParameters =
                            TRecordParameters::Describe(file->GetProgress().GetRecordFileName());
                        options.ResetParameters = false;
                        options.SyncFolder = file->GetProgressOptions().SyncFolder;
                        options.SyncMachines = SyncMachineLines(file->DeckSession().SyncMachines());
                    },
                    [file](const TToolsOptions& options)
                    {
                        TProgressOptions progress = file->GetProgressOptions();
                        progress.Record = options.Record;
                        progress.TargetRecall = options.TargetRecall;
                        progress.SyncFolder = options.SyncFolder;
                        file->SetProgressOptions(progress);
                        if (!options.ResetParameters)
                            return;
                        TRecordParameters(file->GetProgress().GetRecordFileName()).Reset();
                        file->DeckSession().Publish();
                    }};
    for (TCommands more : {WindowCommands(), FCardEditHandler->Commands(),
                           FImportHandler->Commands(), FProgressHandler->Commands(),
                           PreferenceCommands(*FViewHandler, *FToolsHandler, *FHelpHandler,
                                              *FSettingsHandler, std::move(link))})
        std::move(more.begin(), more.end(), std::back_inserter(commands));
    return commands;
}

// The window's own commands: leaving, and the files dropped on it or named at its start.
TCommands TAppMainForm::WindowCommands()
{
    return {{"FileExitAction", QT_TRANSLATE_NOOP("TAppMainForm", "E&xit"),
             QT_TRANSLATE_NOOP("TAppMainForm", "Exit"), "", "", "&File", 40, 0, [this] { close(); },
             [] { return true; }},
            {"FileDropFilesAction", "", "", "", "", "", 0, 0,
             [this] { FFileHandler->DropFiles(FDroppedFiles); },
             [this]
             {
                 const bool enabled = FFileHandler->CanDropFiles();
                 setAcceptDrops(enabled);
                 return enabled;
             }}};
}

void TAppMainForm::CreateActions(TCommands commands)
{
    for (TCommand& command : commands)
    {
        auto* action = new QAction(this);
        action->setObjectName(command.Name);
        action->setText(tr(command.Caption));
        action->setToolTip(tr(command.Hint));
        action->setShortcut(QKeySequence(command.Shortcut));
        action->setCheckable(bool(command.Ticked));
        // A held key acts once: no command of the window runs again while its key is down.
        action->setAutoRepeat(false);
        if (*command.Image != '\0')
            action->setIcon(QIcon(command.Image));
        if (*command.Caption != '\0')
            addAction(action); // shortcuts work with the menu bar closed
        const std::string name = command.Name;
        connect(action, &QAction::triggered, this, [this, name] { ExecuteCommand(name); });
        FActions.push_back({action, std::move(command)});
    }
}

void TAppMainForm::CreateExamButtons()
{
    const std::pair<QToolButton*, const char*> buttons[] = {
        {FUi->ProceedButton, "ExamProceedAction"},
        {FUi->RetryButton, "ExamRetryAction"},
        {FUi->HintButton, "ExamHintAction"}};
    for (auto [button, name] : buttons)
    {
        // Of all buttons only these three show their caption with its Alt letter; the toolbar
        // shows images, so its buttons claim no letter of the menus.
        QAction* action = Action(name);
        action->setIconText(action->text());
        button->setDefaultAction(action);
        button->installEventFilter(this);
        FitExamButton(*button);
    }
    // The grades show only while they can be given: once the answer shows.
    const std::pair<QToolButton*, const char*> grades[] = {
        {FUi->AgainButton, "ExamGradeAgainAction"},
        {FUi->HardButton, "ExamGradeHardAction"},
        {FUi->GoodButton, "ExamGradeGoodAction"},
        {FUi->EasyButton, "ExamGradeEasyAction"}};
    for (const auto& grade : grades)
    {
        QToolButton* button = grade.first;
        QAction* action = Action(grade.second);
        button->setDefaultAction(action);
        button->installEventFilter(this);
        connect(action, &QAction::enabledChanged, button, &QWidget::setVisible);
        // The button takes the action's new label before the action tells of the change.
        connect(action, &QAction::changed, button, [button] { FitExamButton(*button); });
        FitExamButton(*button);
    }
    FUi->MessageArea->installEventFilter(this);
}

bool TAppMainForm::IsDrillKey(QObject* watched, QEvent* event) const
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (key->key() == Qt::Key_Space)
        return true;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (watched == FUi->MessageArea || watched == FUi->ProceedButton);
}

bool TAppMainForm::ActsEarly(const QKeyEvent& key)
{
    // The keypad's Enter and keys pressed with the screen reader's modifier may be the screen
    // reader's commands; they act at their press, which the screen reader may keep.
    const auto* application = qobject_cast<const TApplication*>(QCoreApplication::instance());
    if (key.key() == Qt::Key_Enter || (application != nullptr && application->IsReaderKeyDown()))
        return false;
    return FEarlyKeys.ActsAtOverride(key);
}

void TAppMainForm::ActOnDrillKey(QObject* watched)
{
    if (watched == FUi->MessageArea || watched == FUi->ProceedButton)
        Action("ExamProceedAction")->trigger();
    else
        static_cast<QAbstractButton*>(watched)->click();
}

bool TAppMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // A held key does not race through the cards: on the drill's controls its repeats are
    // dropped, the shortcut's included.
    const QEvent::Type type = event->type();
    const bool repeat = (type == QEvent::ShortcutOverride || type == QEvent::KeyPress ||
                         type == QEvent::KeyRelease) &&
                        FKeyRepeats.IsRepeat(static_cast<QKeyEvent&>(*event));
    // Space and Enter go on through a drill as the shortcuts do, in the order typed even while
    // the accessibility bridge holds plain key presses for a screen reader.
    if (IsDrillKey(watched, event))
    {
        const bool acts = type == QEvent::ShortcutOverride
                              ? ActsEarly(static_cast<QKeyEvent&>(*event))
                              : type == QEvent::KeyPress && FEarlyKeys.ActsAtPress();
        if (acts && !repeat)
            ActOnDrillKey(watched);
        event->accept();
        return true;
    }
    if (repeat)
    {
        event->accept();
        return true;
    }
    // A button's own Alt letter animates the press for a tenth of a second before it acts:
    // the exam is driven by these keys, so they act at once.
    if (event->type() == QEvent::Shortcut && watched != FUi->MessageArea &&
        !static_cast<QShortcutEvent*>(event)->isAmbiguous())
    {
        static_cast<QAbstractButton*>(watched)->click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TAppMainForm::FillMenu(QMenu* menu, const std::string& path)
{
    std::vector<TPlacedItem> items;
    for (const TBoundAction& bound : FActions)
    {
        if (bound.Command.Menu == path)
            items.push_back({bound.Command.MenuPlace, bound.Action, std::string()});
    }
    for (const TSubmenu& submenu : Submenus)
    {
        if (ParentPath(submenu.Path) == path)
            items.push_back({submenu.Place, nullptr, submenu.Path});
    }
    AddPlacedItems(
        std::move(items),
        [this, menu](const TPlacedItem& item)
        {
            if (item.Action)
                menu->addAction(item.Action);
            else
                FillMenu(
                    menu->addMenu(tr(item.Submenu.substr(item.Submenu.rfind('/') + 1).c_str())),
                    item.Submenu);
        },
        [menu] { menu->addSeparator(); });
}

void TAppMainForm::CreateMenus()
{
    for (const char* path : MenuBarMenus)
        FillMenu(menuBar()->addMenu(tr(path)), path);
    // The message area's own menu is the Edit menu.
    FMessageMenu = new QMenu(this);
    FillMenu(FMessageMenu, "&Edit");
}

void TAppMainForm::CreateToolbar()
{
    std::vector<TPlacedItem> items;
    for (const TBoundAction& bound : FActions)
    {
        if (bound.Command.ToolbarPlace > 0)
            items.push_back({bound.Command.ToolbarPlace, bound.Action, std::string()});
    }
    QToolBar* toolBar = FUi->ToolBar;
    AddPlacedItems(
        std::move(items), [toolBar](const TPlacedItem& item) { toolBar->addAction(item.Action); },
        [toolBar] { toolBar->addSeparator(); });
    toolBar->setStyleSheet(TickedButtonStyle(toolBar->palette()));
    // The images grow with a font larger than designed, beside the larger menu captions.
    toolBar->setIconSize(toolBar->iconSize().expandedTo(ScaledDesignSize(*toolBar, {16, 16})));
}

void TAppMainForm::ShowMessageMenu(const QPoint& position)
{
    // A scroll area reports the position in its viewport.
    FMessageMenu->popup(FUi->MessageArea->viewport()->mapToGlobal(position));
}

void TAppMainForm::CreateHandlers(const std::string& settingsFileName,
                                  const std::string& historyFileName)
{
    try
    {
        FMainView = std::make_unique<TMainView>(this, FUi->MessageArea, FMediaView, FStatusBar);
        FMainView->SetStatus("Ready to open a deck");
        FFileHandler = std::make_unique<TFileHandler>(
            FMainView.get(), HistoryBeside(settingsFileName, historyFileName));
        FCardEditHandler = std::make_unique<TCardEditHandler>(*FFileHandler);
        FViewHandler = std::make_unique<TViewHandler>(this, FUi->ToolBar, FStatusBar,
                                                      FUi->MessageArea, FMediaView);
        FToolsHandler = std::make_unique<TToolsHandler>();
        FHelpHandler = std::make_unique<THelpHandler>();
        FImportHandler = std::make_unique<TImportHandler>(
            [this](const std::string& deck) { FFileHandler->OpenFile(deck); },
            [this] { return FFileHandler->GetFileName(); },
            [this](const std::string& text) { FMainView->SetStatus(text); });
        FProgressHandler = std::make_unique<TProgressHandler>(FFileHandler.get());
        FSettingsHandler = std::make_unique<TSettingsHandler>(
            settingsFileName.empty() ? TSettingsHandler::DefaultFileName() : settingsFileName);
        FSettingsHandler->AddHandler(FFileHandler.get());
        FSettingsHandler->AddHandler(FViewHandler.get());
        FSettingsHandler->AddHandler(FToolsHandler.get());
        FSettingsHandler->AddHandler(FHelpHandler.get());
        FSettingsHandler->AddHandler(FProgressHandler.get());
        FSettingsHandler->AddHandler(FSettingsHandler.get());
        FUpdateNotifier = std::make_unique<TUpdateNotifier>();
        FUpdateNotifier->OnNotify = [this](TObject*) { NotifierNotify(); };
        FUpdateNotifier->OnUpdate = [this](TObject*) { NotifierUpdate(); };
        // Posted in this order: the actions are refreshed before the command line is read.
        FUpdateNotifier->Notify();
        QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(WM_PROCESSPARAMS)));
    }
    catch (...)
    {
        DestroyHandlers();
        throw;
    }
}

void TAppMainForm::DestroyHandlers()
{
    FUpdateNotifier.reset();
    FSettingsHandler.reset();
    FImportHandler.reset();
    FProgressHandler.reset();
    FHelpHandler.reset();
    FToolsHandler.reset();
    FViewHandler.reset();
    FCardEditHandler.reset();
    FFileHandler.reset();
    FMainView.reset();
}

void TAppMainForm::NotifierNotify()
{
    QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(WM_UPDATEACTIONS)));
}

void TAppMainForm::NotifierUpdate()
{
    UpdateAllActions();
}

QAction* TAppMainForm::Action(const std::string& name) const
{
    return Bound(name).Action;
}

std::vector<QAction*> TAppMainForm::Actions() const
{
    std::vector<QAction*> actions;
    for (const TBoundAction& bound : FActions)
        actions.push_back(bound.Action);
    return actions;
}

const TAppMainForm::TBoundAction& TAppMainForm::Bound(const std::string& name) const
{
    for (const TBoundAction& bound : FActions)
    {
        if (name == bound.Command.Name)
            return bound;
    }
    throw EInvalidOperation("The window has no command " + name + ".");
}

void TAppMainForm::UpdateAllActions()
{
    for (const TBoundAction& bound : FActions)
    {
        if (bound.Command.Label)
            SetLabel(*bound.Action, bound.Command.Label());
        bound.Action->setEnabled(bound.Command.Enabled());
        if (bound.Command.Ticked)
            bound.Action->setChecked(bound.Command.Ticked());
    }
}

// A button shows the label on two lines so that the column stays narrow.
void TAppMainForm::SetLabel(QAction& action, const std::string& label)
{
    const QString text = QString::fromStdString(label);
    action.setText(text);
    action.setIconText(QString(text).replace(QStringLiteral(": "), QStringLiteral("\n")));
}

void TAppMainForm::ExecuteAction(const std::string& name)
{
    const TBoundAction& bound = Bound(name);
    if (!bound.Action->isEnabled())
        return;
    TBusyCursor cursor;
    try
    {
        bound.Command.Execute();
    }
    catch (...)
    {
        FUpdateNotifier->ForceUpdate();
        throw;
    }
    // At once, not when the event loop comes round: keys typed quickly are handled in one go,
    // and the next one must find the commands as this one left them (Proceed enabled by F2).
    FUpdateNotifier->ForceUpdate();
}

void TAppMainForm::ExecuteCommand(const std::string& name)
{
    try
    {
        ExecuteAction(name);
    }
    catch (...)
    {
        ShowException(std::current_exception());
    }
}

void TAppMainForm::ExecuteSettingsLoad()
{
    ExecuteAction("SettingsLoadAction");
}

void TAppMainForm::ExecuteSettingsSave()
{
    ExecuteAction("SettingsSaveAction");
}

void TAppMainForm::ExecuteDropFiles(const std::vector<std::string>& fileNames)
{
    FDroppedFiles = fileNames;
    try
    {
        ExecuteAction("FileDropFilesAction");
    }
    catch (...)
    {
        FDroppedFiles.clear();
        throw;
    }
    FDroppedFiles.clear();
}

void TAppMainForm::SetCommandLine(std::vector<std::string> arguments)
{
    // Waits with the dropped files until the window has shown and the settings are in.
    FDroppedFiles = std::move(arguments);
}

QMenu* TAppMainForm::createPopupMenu()
{
    // The bars are the view handler's: no menu of the window's own may hide them behind its back.
    return nullptr;
}

void TAppMainForm::ProcessParams()
{
    if (!FDroppedFiles.empty())
        ExecuteDropFiles(std::exchange(FDroppedFiles, {}));
}

bool TAppMainForm::event(QEvent* event)
{
    // Coming back from elsewhere: what the other machines wrote meanwhile is taken in.
    if (event->type() == QEvent::WindowActivate)
        FFileHandler->DeckSession().Merge();
    if (event->type() == WM_UPDATEACTIONS)
    {
        FUpdateNotifier->Update();
        return true;
    }
    if (event->type() == WM_PROCESSPARAMS)
    {
        try
        {
            ProcessParams();
        }
        catch (...)
        {
            ShowException(std::current_exception());
        }
        return true;
    }
    return QMainWindow::event(event);
}

bool TAppMainForm::CloseSteps()
{
    try
    {
        if (Action("FileCloseAction")->isEnabled())
            ExecuteAction("FileCloseAction");
    }
    catch (...)
    {
        ShowException(std::current_exception());
        return false;
    }
    try
    {
        ExecuteSettingsSave();
    }
    catch (const EError& error)
    {
        // A full disk or a folder that cannot be written never keeps the user from leaving: it
        // is said once, with what it costs, and the program ends all the same.
        ShowException(std::make_exception_ptr(
            EError(WithConsequence(error.Message(), "The settings of this session are lost."))));
    }
    catch (...)
    {
        ShowException(std::current_exception());
    }
    return true;
}

void TAppMainForm::CloseWithoutAsking()
{
    FClosingWithoutAsking = true;
    close();
    // A modal dialog's loop would keep the program running: every loop ends. Outside any loop
    // there is none to end, and exit would end every loop started later at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void TAppMainForm::CloseStepsWithoutAsking()
{
    ReportToStandardError(
        [this]
        {
            // Stopped first, so that closing the deck has nothing to ask.
            if (FFileHandler->CanStopExam())
                ExecuteAction("ExamStopAction");
            if (FFileHandler->CanClose() && !FFileHandler->IsExamRunning())
                ExecuteAction("FileCloseAction");
        });
    SaveSettingsWithoutAsking();
}

void TAppMainForm::SaveSettingsWithoutAsking()
{
    ReportToStandardError([this] { ExecuteSettingsSave(); });
}

void TAppMainForm::closeEvent(QCloseEvent* event)
{
    if (FClosingWithoutAsking)
    {
        CloseStepsWithoutAsking();
        event->accept();
        return;
    }
    if (CloseSteps())
        event->accept();
    else
        event->ignore();
}

void TAppMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

// Drag events reach the window only while it accepts drops, which the drop action's update
// switches on and off.
void TAppMainForm::dragMoveEvent(QDragMoveEvent* event)
{
    AcceptDropAsCopy(*event);
}

std::vector<std::string> TAppMainForm::TakeDroppedFiles(const QDropEvent& event)
{
    TFileDrop drop(event, true);
    activateWindow();
    raise();
    std::vector<std::string> fileNames;
    for (int i = 0; i < drop.GetCount(); ++i)
        fileNames.push_back(drop.GetFileName(i));
    drop.Finish();
    return fileNames;
}

void TAppMainForm::dropEvent(QDropEvent* event)
{
    if (!AcceptDropAsCopy(*event))
        return;
    try
    {
        // The command may ask the user; it runs after the drop has been answered, so that the
        // program the files came from is not kept waiting by a message box.
        QMetaObject::invokeMethod(
            this, [this, fileNames = TakeDroppedFiles(*event)] { ExecuteDroppedFiles(fileNames); },
            Qt::QueuedConnection);
    }
    catch (...)
    {
        ShowException(std::current_exception());
    }
}

void TAppMainForm::ExecuteDroppedFiles(const std::vector<std::string>& fileNames)
{
    try
    {
        ExecuteDropFiles(fileNames);
    }
    catch (...)
    {
        ShowException(std::current_exception());
    }
}
