#include "App_MainForm.h"

#include "App_ErrorBox.h"
#include "App_FileHandler.h"
#include "App_HelpHandler.h"
#include "App_ImportHandler.h"
#include "App_MediaView.h"
#include "App_ProgressHandler.h"
#include "App_SettingsHandler.h"
#include "App_StatusBar.h"
#include "App_ToolsHandler.h"
#include "App_ViewHandler.h"
#include "App_Views.h"
#include "Tovi_designsizes.h"
#include "Tovi_desktop.h"
#include "Tovi_filedrop.h"
#include "ui_App_MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSessionManager>
#include <QShortcutEvent>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

#include <utility>

const int TAppMainForm::WM_PROCESSPARAMS = QEvent::User + 0x8000;
const int TAppMainForm::WM_UPDATEACTIONS = QEvent::User + 0x8001;

namespace
{
struct TActionInfo
{
    TAppMainForm::TActionId Id;
    const char* Name;
    const char* Category;
    const char* Caption; // empty for the hidden actions
    const char* Hint;
    const char* Shortcut;
    int ImageIndex; // into the toolbar's image list; -1 for none
    bool Checkable;
};

using enum TAppMainForm::TActionId;

// One row per action, in the order of TAppMainForm::TActionId.
constexpr TActionInfo ActionTable[TAppMainForm::ActionCount] = {
    {FileOpenAction, "FileOpenAction", "File", QT_TRANSLATE_NOOP("TAppMainForm", "&Open..."),
     QT_TRANSLATE_NOOP("TAppMainForm", "Open"), "Ctrl+O", 0, false},
    {EditCopyDataDeckAction, "EditCopyDataDeckAction", "Edit",
     QT_TRANSLATE_NOOP("TAppMainForm", "&Deck"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Copy data of deck"), "", -1, false},
    {EditCopyDataInformationAction, "EditCopyDataInformationAction", "Edit",
     QT_TRANSLATE_NOOP("TAppMainForm", "&Information"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Copy data of information"), "", -1, false},
    {EditCopyDataCardsAction, "EditCopyDataCardsAction", "Edit",
     QT_TRANSLATE_NOOP("TAppMainForm", "&Cards"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Copy data of cards"), "", -1, false},
    {EditCopyDataCurrentCardAction, "EditCopyDataCurrentCardAction", "Edit",
     QT_TRANSLATE_NOOP("TAppMainForm", "Cu&rrent Card"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Copy data of current card"), "Ctrl+D", 1, false},
    {EditCopyMessagesAction, "EditCopyMessagesAction", "Edit",
     QT_TRANSLATE_NOOP("TAppMainForm", "Copy &Messages"), QT_TRANSLATE_NOOP("TAppMainForm", "Copy"),
     "Ctrl+C", -1, false},
    {EditInformationAction, "EditInformationAction", "Edit",
     QT_TRANSLATE_NOOP("TAppMainForm", "&Information"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Information"), "Ctrl+I", -1, false},
    {ExamStartAction, "ExamStartAction", "Exam", QT_TRANSLATE_NOOP("TAppMainForm", "&Start"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Start"), "F2", 2, false},
    {ExamStopAction, "ExamStopAction", "Exam", QT_TRANSLATE_NOOP("TAppMainForm", "S&top"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Stop"), "Esc", 3, false},
    {ExamRulesDetailsAction, "ExamRulesDetailsAction", "Exam",
     QT_TRANSLATE_NOOP("TAppMainForm", "&Details..."), QT_TRANSLATE_NOOP("TAppMainForm", "Details"),
     "Ctrl+R", -1, false},
    {ExamProceedAction, "ExamProceedAction", "Exam", QT_TRANSLATE_NOOP("TAppMainForm", "&Proceed"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Proceed"), "", -1, false},
    {ExamHintAction, "ExamHintAction", "Exam", QT_TRANSLATE_NOOP("TAppMainForm", "Hi&nt"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Hint"), "", -1, false},
    {ExamRetryAction, "ExamRetryAction", "Exam", QT_TRANSLATE_NOOP("TAppMainForm", "&Retry"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Retry"), "", -1, false},
    {ExamMoveGoBackAction, "ExamMoveGoBackAction", "Exam",
     QT_TRANSLATE_NOOP("TAppMainForm", "Go &Back"), QT_TRANSLATE_NOOP("TAppMainForm", "Go back"),
     "Alt+Left", 4, false},
    {ExamMoveGoForwardAction, "ExamMoveGoForwardAction", "Exam",
     QT_TRANSLATE_NOOP("TAppMainForm", "Go &Forward"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Go forward"), "Alt+Right", 5, false},
    {FileReopenAction, "FileReopenAction", "File", QT_TRANSLATE_NOOP("TAppMainForm", "&Reopen"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Reopen"), "", -1, false},
    {FileCloseAction, "FileCloseAction", "File", "", "", "", -1, false},
    {FileDropFilesAction, "FileDropFilesAction", "File", "", "", "", -1, false},
    {FileHistoryAction, "FileHistoryAction", "File",
     QT_TRANSLATE_NOOP("TAppMainForm", "&History..."), QT_TRANSLATE_NOOP("TAppMainForm", "History"),
     "Ctrl+H", -1, false},
    {FileExitAction, "FileExitAction", "File", QT_TRANSLATE_NOOP("TAppMainForm", "E&xit"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Exit"), "", -1, false},
    {ExamRulesShuffleAction, "ExamRulesShuffleAction", "Exam",
     QT_TRANSLATE_NOOP("TAppMainForm", "&Shuffle"), QT_TRANSLATE_NOOP("TAppMainForm", "Shuffle"),
     "", 6, true},
    {ExamRulesReverseAction, "ExamRulesReverseAction", "Exam",
     QT_TRANSLATE_NOOP("TAppMainForm", "&Reverse"), QT_TRANSLATE_NOOP("TAppMainForm", "Reverse"),
     "", 7, true},
    {ExamRulesAutoHintAction, "ExamRulesAutoHintAction", "Exam",
     QT_TRANSLATE_NOOP("TAppMainForm", "Auto &Hint"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Auto hint"), "", 8, true},
    {ExamRulesAutoAnswerAction, "ExamRulesAutoAnswerAction", "Exam",
     QT_TRANSLATE_NOOP("TAppMainForm", "Auto &Answer"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Auto answer"), "", 9, true},
    {ExamRulesLimitTimeAction, "ExamRulesLimitTimeAction", "Exam",
     QT_TRANSLATE_NOOP("TAppMainForm", "&Limit Time"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Limit time"), "", 10, true},
    {ViewToolbarAction, "ViewToolbarAction", "View", QT_TRANSLATE_NOOP("TAppMainForm", "&Toolbar"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Toolbar"), "", -1, true},
    {ViewStatusBarAction, "ViewStatusBarAction", "View",
     QT_TRANSLATE_NOOP("TAppMainForm", "&Status Bar"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Status bar"), "", -1, true},
    {HelpContentsAction, "HelpContentsAction", "Help",
     QT_TRANSLATE_NOOP("TAppMainForm", "&Contents..."),
     QT_TRANSLATE_NOOP("TAppMainForm", "Contents"), "F1", -1, false},
    {HelpAboutAction, "HelpAboutAction", "Help", QT_TRANSLATE_NOOP("TAppMainForm", "&About"),
     QT_TRANSLATE_NOOP("TAppMainForm", "About"), "", -1, false},
    {ViewCustomizeAction, "ViewCustomizeAction", "View",
     QT_TRANSLATE_NOOP("TAppMainForm", "&Customize..."),
     QT_TRANSLATE_NOOP("TAppMainForm", "Customize"), "", -1, false},
    {ToolsOpenWithEditorAction, "ToolsOpenWithEditorAction", "Tools",
     QT_TRANSLATE_NOOP("TAppMainForm", "&Open with Editor"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Open with editor"), "", -1, false},
    {ToolsCreateTemplateAction, "ToolsCreateTemplateAction", "Tools",
     QT_TRANSLATE_NOOP("TAppMainForm", "&Create Template..."),
     QT_TRANSLATE_NOOP("TAppMainForm", "Create template"), "", -1, false},
    {ToolsOptionsAction, "ToolsOptionsAction", "Tools",
     QT_TRANSLATE_NOOP("TAppMainForm", "Op&tions..."), QT_TRANSLATE_NOOP("TAppMainForm", "Options"),
     "", -1, false},
    {SettingsLoadAction, "SettingsLoadAction", "Settings", "", "", "", -1, false},
    {SettingsSaveAction, "SettingsSaveAction", "Settings", "", "", "", -1, false},
    {ExamRulesDueOnlyAction, "ExamRulesDueOnlyAction", "Exam",
     QT_TRANSLATE_NOOP("TAppMainForm", "D&ue Cards Only"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Due cards only"), "", 11, true},
    {ExamRepeatRetriedCardsAction, "ExamRepeatRetriedCardsAction", "Exam",
     QT_TRANSLATE_NOOP("TAppMainForm", "Repeat Retried &Cards"),
     QT_TRANSLATE_NOOP("TAppMainForm", "Repeat retried cards"), "", -1, false},
    {FileImportAction, "FileImportAction", "File", QT_TRANSLATE_NOOP("TAppMainForm", "&Import..."),
     QT_TRANSLATE_NOOP("TAppMainForm", "Import cards from another program"), "", -1, false},
    {FileExportAction, "FileExportAction", "File", QT_TRANSLATE_NOOP("TAppMainForm", "&Export..."),
     QT_TRANSLATE_NOOP("TAppMainForm", "Export the cards as CSV or TSV"), "", -1, false},
    {ExamProgressAction, "ExamProgressAction", "Exam",
     QT_TRANSLATE_NOOP("TAppMainForm", "Pro&gress..."),
     QT_TRANSLATE_NOOP("TAppMainForm", "Progress"), "Ctrl+G", -1, false},
};

constexpr bool RowsInIdOrder()
{
    for (int id = 0; id < TAppMainForm::ActionCount; ++id)
    {
        if (ActionTable[id].Id != id)
            return false;
    }
    return true;
}
static_assert(RowsInIdOrder(), "each row of the action table stands at the place of its id");

// The toolbar's image list, by index.
const char* const ImageList[] = {
    ":/images/open.svg",       ":/images/copycard.svg",  ":/images/start.svg",
    ":/images/stop.svg",       ":/images/back.svg",      ":/images/forward.svg",
    ":/images/shuffle.svg",    ":/images/reverse.svg",   ":/images/autohint.svg",
    ":/images/autoanswer.svg", ":/images/limittime.svg", ":/images/dueonly.svg",
};

constexpr int Separator = -1;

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
    FMediaView = new TMediaView(FUi->Panel);
    FUi->MessageLayout->addWidget(FMediaView);
    TDesktop::SetMainWindow(this);
    CreateActions();
    CreateMenus();
    CreateToolbar();
    CreateExamButtons();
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
    BindActions();
}

TAppMainForm::~TAppMainForm()
{
    DestroyHandlers();
    FDroppedFiles.clear();
}

void TAppMainForm::CreateActions()
{
    for (int id = 0; id < ActionCount; ++id)
    {
        const TActionInfo& info = ActionTable[id];
        auto* action = new QAction(this);
        action->setObjectName(info.Name);
        action->setProperty("category", info.Category);
        action->setText(tr(info.Caption));
        action->setToolTip(tr(info.Hint));
        action->setShortcut(QKeySequence(info.Shortcut));
        action->setCheckable(info.Checkable);
        if (info.ImageIndex >= 0)
            action->setIcon(QIcon(ImageList[info.ImageIndex]));
        if (*info.Caption != '\0')
            addAction(action); // shortcuts work with the menu bar closed
        connect(action, &QAction::triggered, this,
                [this, id] { ExecuteCommand(static_cast<TActionId>(id)); });
        FActions[id] = action;
    }
    FActions[ExamProceedAction]->setIcon(QIcon(":/images/proceed.svg"));
    FActions[ExamRetryAction]->setIcon(QIcon(":/images/retry.svg"));
    FActions[ExamHintAction]->setIcon(QIcon(":/images/hint.svg"));
}

void TAppMainForm::CreateExamButtons()
{
    const std::pair<QToolButton*, TActionId> buttons[] = {{FUi->ProceedButton, ExamProceedAction},
                                                          {FUi->RetryButton, ExamRetryAction},
                                                          {FUi->HintButton, ExamHintAction}};
    for (auto [button, id] : buttons)
    {
        // Of all buttons only these three show their caption with its Alt letter; the toolbar
        // shows images, so its buttons claim no letter of the menus.
        FActions[id]->setIconText(tr(ActionTable[id].Caption));
        button->setDefaultAction(FActions[id]);
        button->installEventFilter(this);
    }
    FUi->MessageArea->installEventFilter(this);
}

bool TAppMainForm::IsProceedKey(QObject* watched, QEvent* event) const
{
    if (event->type() != QEvent::KeyPress ||
        (watched != FUi->MessageArea && watched != FUi->ProceedButton))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
            key->key() == Qt::Key_Enter);
}

bool TAppMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // One key goes on through a drill. A held key does not race through the cards.
    if (IsProceedKey(watched, event))
    {
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
            FActions[ExamProceedAction]->trigger();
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

QMenu* TAppMainForm::AddMenu(QMenu* parent, const char* caption, std::initializer_list<int> items)
{
    QMenu* menu = parent ? parent->addMenu(tr(caption)) : menuBar()->addMenu(tr(caption));
    for (int item : items)
    {
        if (item == Separator)
            menu->addSeparator();
        else
            menu->addAction(FActions[item]);
    }
    return menu;
}

void TAppMainForm::CreateMenus()
{
    AddMenu(nullptr, "&File",
            {FileOpenAction, FileReopenAction, Separator, FileImportAction, FileExportAction,
             Separator, FileHistoryAction, Separator, FileExitAction});
    for (QMenu* parent : {menuBar()->addMenu(tr("&Edit")), FMessageMenu = new QMenu(this)})
    {
        AddMenu(parent, "&Copy Data",
                {EditCopyDataDeckAction, EditCopyDataInformationAction, EditCopyDataCardsAction,
                 Separator, EditCopyDataCurrentCardAction});
        parent->addAction(FActions[EditCopyMessagesAction]);
        parent->addSeparator();
        parent->addAction(FActions[EditInformationAction]);
    }
    AddMenu(nullptr, "&View",
            {ViewToolbarAction, ViewStatusBarAction, Separator, ViewCustomizeAction});
    QMenu* exam = AddMenu(nullptr, "E&xam",
                          {ExamStartAction, ExamStopAction, ExamRepeatRetriedCardsAction, Separator,
                           ExamProgressAction, Separator});
    AddMenu(exam, "&Move", {ExamMoveGoBackAction, ExamMoveGoForwardAction});
    exam->addSeparator();
    AddMenu(exam, "&Rules",
            {ExamRulesShuffleAction, ExamRulesReverseAction, ExamRulesAutoHintAction,
             ExamRulesAutoAnswerAction, ExamRulesLimitTimeAction, ExamRulesDueOnlyAction, Separator,
             ExamRulesDetailsAction});
    AddMenu(nullptr, "&Tools",
            {ToolsOpenWithEditorAction, ToolsCreateTemplateAction, Separator, ToolsOptionsAction});
    AddMenu(nullptr, "&Help", {HelpContentsAction, Separator, HelpAboutAction});
}

void TAppMainForm::CreateToolbar()
{
    const int items[] = {FileOpenAction,
                         Separator,
                         EditCopyDataCurrentCardAction,
                         Separator,
                         ExamStartAction,
                         ExamStopAction,
                         Separator,
                         ExamMoveGoBackAction,
                         ExamMoveGoForwardAction,
                         Separator,
                         ExamRulesShuffleAction,
                         ExamRulesReverseAction,
                         ExamRulesAutoHintAction,
                         ExamRulesAutoAnswerAction,
                         ExamRulesLimitTimeAction,
                         ExamRulesDueOnlyAction};
    for (int item : items)
    {
        if (item == Separator)
            FUi->ToolBar->addSeparator();
        else
            FUi->ToolBar->addAction(FActions[item]);
    }
    FUi->ToolBar->setStyleSheet(TickedButtonStyle(FUi->ToolBar->palette()));
}

void TAppMainForm::ShowMessageMenu(const QPoint& position)
{
    // A scroll area reports the position in its viewport.
    FMessageMenu->popup(FUi->MessageArea->viewport()->mapToGlobal(position));
}

void TAppMainForm::BindRuleToggle(TActionId id, bool TExamRules::*flag)
{
    FBindings[id].Execute = [this, flag]
    {
        TExamRules rules = FFileHandler->GetExamRules();
        rules.*flag = !(rules.*flag);
        FFileHandler->SetExamRules(rules);
    };
    FBindings[id].Update = [this, flag](QAction& action)
    {
        action.setEnabled(FFileHandler->CanSetExamRules());
        action.setChecked(FFileHandler->GetExamRules().*flag);
    };
}

void TAppMainForm::Bind(TActionId id, std::function<void()> execute, std::function<bool()> query)
{
    FBindings[id].Execute = std::move(execute);
    FBindings[id].Update = [query = std::move(query)](QAction& action)
    { action.setEnabled(query()); };
}

template <typename THandlerClass>
void TAppMainForm::BindOperation(TActionId id, THandlerClass* handler,
                                 void (THandlerClass::*operation)(), bool (THandlerClass::*query)())
{
    Bind(
        id, [handler, operation] { (handler->*operation)(); },
        [handler, query] { return (handler->*query)(); });
}

void TAppMainForm::BindActions()
{
    TFileHandler* file = FFileHandler.get();
    BindOperation(FileOpenAction, file, &TFileHandler::Open, &TFileHandler::CanOpen);
    BindOperation(EditCopyDataDeckAction, file, &TFileHandler::CopyDataDeck,
                  &TFileHandler::CanCopyDataDeck);
    BindOperation(EditCopyDataInformationAction, file, &TFileHandler::CopyDataInformation,
                  &TFileHandler::CanCopyDataInformation);
    BindOperation(EditCopyDataCardsAction, file, &TFileHandler::CopyDataCards,
                  &TFileHandler::CanCopyDataCards);
    BindOperation(EditCopyDataCurrentCardAction, file, &TFileHandler::CopyDataCurrentCard,
                  &TFileHandler::CanCopyDataCurrentCard);
    BindOperation(EditCopyMessagesAction, file, &TFileHandler::CopyMessages,
                  &TFileHandler::CanCopyMessages);
    BindOperation(EditInformationAction, file, &TFileHandler::ShowInformation,
                  &TFileHandler::CanShowInformation);
    Bind(
        ExamStartAction,
        [this, file]
        {
            // There a screen reader goes on reading the new text, and Space goes on.
            FUi->MessageArea->setFocus();
            file->StartExam();
        },
        [file] { return file->CanStartExam(); });
    BindOperation(ExamStopAction, file, &TFileHandler::StopExam, &TFileHandler::CanStopExam);
    BindOperation(ExamRulesDetailsAction, file, &TFileHandler::EditExamRules,
                  &TFileHandler::CanEditExamRules);
    BindOperation(ExamProceedAction, file, &TFileHandler::Proceed, &TFileHandler::CanProceed);
    BindOperation(ExamHintAction, file, &TFileHandler::Hint, &TFileHandler::CanHint);
    BindOperation(ExamRetryAction, file, &TFileHandler::Retry, &TFileHandler::CanRetry);
    BindOperation(ExamMoveGoBackAction, file, &TFileHandler::GoBack, &TFileHandler::CanGoBack);
    BindOperation(ExamMoveGoForwardAction, file, &TFileHandler::GoForward,
                  &TFileHandler::CanGoForward);
    BindOperation(FileReopenAction, file, &TFileHandler::Reopen, &TFileHandler::CanReopen);
    BindOperation(FileCloseAction, file, &TFileHandler::Close, &TFileHandler::CanClose);
    Bind(
        FileDropFilesAction, [this, file] { file->DropFiles(FDroppedFiles); },
        [this, file]
        {
            const bool enabled = file->CanDropFiles();
            setAcceptDrops(enabled);
            return enabled;
        });
    BindOperation(FileHistoryAction, file, &TFileHandler::ShowHistory,
                  &TFileHandler::CanShowHistory);
    Bind(
        FileExitAction, [this] { close(); }, [] { return true; });
    BindRuleToggle(ExamRulesShuffleAction, &TExamRules::Shuffle);
    BindRuleToggle(ExamRulesReverseAction, &TExamRules::Reverse);
    BindRuleToggle(ExamRulesAutoHintAction, &TExamRules::AutoHint);
    BindRuleToggle(ExamRulesAutoAnswerAction, &TExamRules::AutoAnswer);
    BindRuleToggle(ExamRulesLimitTimeAction, &TExamRules::LimitTime);
    BindProgressActions();
    BindBarToggle(ViewToolbarAction, &TControlOptions::ShowToolbar);
    BindBarToggle(ViewStatusBarAction, &TControlOptions::ShowStatusBar);
    BindOtherActions();
}

void TAppMainForm::BindProgressActions()
{
    TFileHandler* file = FFileHandler.get();
    FBindings[ExamRulesDueOnlyAction].Execute = [file]
    {
        TProgressOptions options = file->GetProgressOptions();
        options.DueOnly = !options.DueOnly;
        file->SetProgressOptions(options);
    };
    FBindings[ExamRulesDueOnlyAction].Update = [file](QAction& action)
    {
        action.setEnabled(file->CanSetDueOnly());
        action.setChecked(file->GetProgressOptions().DueOnly);
    };
    BindOperation(ExamRepeatRetriedCardsAction, file, &TFileHandler::RepeatRetriedCards,
                  &TFileHandler::CanRepeatRetriedCards);
    BindOperation(ExamProgressAction, FProgressHandler.get(), &TProgressHandler::ShowProgress,
                  &TProgressHandler::CanShowProgress);
}

void TAppMainForm::BindBarToggle(TActionId id, bool TControlOptions::*flag)
{
    TViewHandler* view = FViewHandler.get();
    FBindings[id].Execute = [view, flag]
    {
        TControlOptions options = view->GetControlOptions();
        options.*flag = !(options.*flag);
        view->SetControlOptions(options);
    };
    FBindings[id].Update = [view, flag](QAction& action)
    {
        action.setEnabled(view->CanSetControlOptions());
        action.setChecked(view->GetControlOptions().*flag);
    };
}

void TAppMainForm::BindOtherActions()
{
    THelpHandler* help = FHelpHandler.get();
    BindOperation(HelpContentsAction, help, &THelpHandler::ShowContents,
                  &THelpHandler::CanShowContents);
    BindOperation(HelpAboutAction, help, &THelpHandler::ShowAbout, &THelpHandler::CanShowAbout);
    BindOperation(ViewCustomizeAction, FViewHandler.get(), &TViewHandler::Customize,
                  &TViewHandler::CanCustomize);
    TToolsHandler* tools = FToolsHandler.get();
    TFileHandler* file = FFileHandler.get();
    Bind(
        ToolsOpenWithEditorAction, [tools, file] { tools->OpenWithEditor(file->GetFileName()); },
        [tools, file] { return file->IsOpen() && tools->CanOpenWithEditor(); });
    BindOperation(ToolsCreateTemplateAction, tools, &TToolsHandler::CreateTemplate,
                  &TToolsHandler::CanCreateTemplate);
    // The Options dialog shows the file handler's record options too, and hands them back.
    Bind(
        ToolsOptionsAction,
        [tools, file]
        {
            TToolsOptions options = tools->GetOptions();
            TProgressOptions progress = file->GetProgressOptions();
            options.Record = progress.Record;
            options.TargetRecall = progress.TargetRecall;
            tools->SetOptions(options);
            tools->EditOptions();
            progress.Record = tools->GetOptions().Record;
            progress.TargetRecall = tools->GetOptions().TargetRecall;
            file->SetProgressOptions(progress);
        },
        [tools] { return tools->CanEditOptions(); });
    BindOperation(FileImportAction, FImportHandler.get(), &TImportHandler::Import,
                  &TImportHandler::CanImport);
    BindOperation(FileExportAction, FImportHandler.get(), &TImportHandler::Export,
                  &TImportHandler::CanExport);
    TSettingsHandler* settings = FSettingsHandler.get();
    BindOperation(SettingsLoadAction, settings, &TSettingsHandler::Load,
                  &TSettingsHandler::CanLoad);
    BindOperation(SettingsSaveAction, settings, &TSettingsHandler::Save,
                  &TSettingsHandler::CanSave);
}

void TAppMainForm::CreateHandlers(const std::string& settingsFileName,
                                  const std::string& historyFileName)
{
    try
    {
        FMainView = std::make_unique<TMainView>(this, FUi->MessageArea, FMediaView, FStatusBar);
        FMainView->SetStatus("Ready to open a deck");
        FFileHandler = std::make_unique<TFileHandler>(FMainView.get(), historyFileName);
        FViewHandler = std::make_unique<TViewHandler>(this, FUi->ToolBar, FStatusBar,
                                                      FUi->MessageArea, FMediaView);
        FToolsHandler = std::make_unique<TToolsHandler>();
        FHelpHandler = std::make_unique<THelpHandler>();
        FImportHandler = std::make_unique<TImportHandler>(
            [this](const std::string& deck) { FFileHandler->OpenFile(deck); },
            [this] { return FFileHandler->GetFileName(); });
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

void TAppMainForm::UpdateAllActions()
{
    for (int id = 0; id < ActionCount; ++id)
        FBindings[id].Update(*FActions[id]);
}

void TAppMainForm::ExecuteAction(TActionId id)
{
    if (!FActions[id]->isEnabled())
        return;
    TBusyCursor cursor;
    try
    {
        FBindings[id].Execute();
    }
    catch (...)
    {
        FUpdateNotifier->Notify();
        throw;
    }
    FUpdateNotifier->Notify();
}

void TAppMainForm::ExecuteCommand(TActionId id)
{
    try
    {
        ExecuteAction(id);
    }
    catch (...)
    {
        ShowException(std::current_exception());
    }
}

void TAppMainForm::ExecuteSettingsLoad()
{
    ExecuteAction(SettingsLoadAction);
}

void TAppMainForm::ExecuteSettingsSave()
{
    ExecuteAction(SettingsSaveAction);
}

void TAppMainForm::ExecuteDropFiles(const std::vector<std::string>& fileNames)
{
    FDroppedFiles = fileNames;
    try
    {
        ExecuteAction(FileDropFilesAction);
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
        if (FActions[FileCloseAction]->isEnabled())
            ExecuteAction(FileCloseAction);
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
    catch (...)
    {
        ShowException(std::current_exception());
        // The first failure keeps the window open so that the cause can be mended; a folder
        // the program can never write into must not keep the user from leaving, though.
        const bool firstFailure = !FSettingsSaveFailed;
        FSettingsSaveFailed = true;
        return !firstFailure;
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
                ExecuteAction(ExamStopAction);
            if (FFileHandler->CanClose() && !FFileHandler->IsExamRunning())
                ExecuteAction(FileCloseAction);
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
