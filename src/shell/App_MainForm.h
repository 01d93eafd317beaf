#pragma once

#include "App_Commands.h"
#include "App_EarlyKeys.h"
#include "App_KeyRepeats.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class TAskPanel;
class TCardEditHandler;
class TFileHandler;
class THelpHandler;
class TImportHandler;
class TMainView;
class TMediaView;
class TProgressHandler;
class TSettingsHandler;
class TSimpleStatusBar;
class TToolsHandler;
class TUpdateNotifier;
class TViewHandler;

namespace Ui
{
class AppMainForm;
}

// The main window: owns every command as a named action and routes each to one handler.
class TAppMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // Settings.ini and History.ini are the handlers' defaults unless a test names other files;
    // a named Settings.ini alone brings History.ini beside it.
    explicit TAppMainForm(const std::string& settingsFileName = std::string(),
                          const std::string& historyFileName = std::string(),
                          QWidget* parent = nullptr);
    ~TAppMainForm() override;

    virtual void ExecuteSettingsLoad();
    virtual void ExecuteSettingsSave();
    // Ends the program for a signal, asking nobody: the exam stops, the deck closes, the
    // settings are saved, and a failure goes to the standard error output, not to a box.
    void CloseWithoutAsking();

    // Virtual so that a test can see what a drop hands over.
    // The arguments the program was started with, handed to the file handler once the window is up.
    void SetCommandLine(std::vector<std::string> arguments);
    QMenu* createPopupMenu() override;
    virtual void ExecuteDropFiles(const std::vector<std::string>& fileNames);
    void UpdateAllActions();

    // The common route: runs the action only while it is enabled; raises what the call raised.
    void ExecuteAction(const std::string& name);

    // The action of the command of that name ("ExamStartAction").
    QAction* Action(const std::string& name) const;
    // Every command's action, in the order UpdateAllActions visits them.
    std::vector<QAction*> Actions() const;
    TMainView* GetMainView() const { return FMainView.get(); }
    TMediaView* GetMediaView() const { return FMediaView; }
    TAskPanel* GetAskPanel() const { return FAskPanel; }
    TFileHandler* GetFileHandler() const { return FFileHandler.get(); }
    TViewHandler* GetViewHandler() const { return FViewHandler.get(); }
    TToolsHandler* GetToolsHandler() const { return FToolsHandler.get(); }
    THelpHandler* GetHelpHandler() const { return FHelpHandler.get(); }
    TSettingsHandler* GetSettingsHandler() const { return FSettingsHandler.get(); }
    TUpdateNotifier* GetUpdateNotifier() const { return FUpdateNotifier.get(); }
    TSimpleStatusBar* GetStatusBar() const { return FStatusBar; }
    const std::vector<std::string>& GetDroppedFiles() const { return FDroppedFiles; }

    // The two private messages, posted to the window's own queue.
    static const int WM_PROCESSPARAMS;
    static const int WM_UPDATEACTIONS;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A command's action, made from its row, which it keeps for its operation and queries.
    struct TBoundAction
    {
        QAction* Action;
        TCommand Command;
    };

    TCommands AllCommands();
    TCommands WindowCommands();
    void CreateActions(TCommands commands);
    const TBoundAction& Bound(const std::string& name) const;
    void CreateExamButtons();
    // The answer line and the four choices under the messages, sent through their commands.
    void ConnectAskPanel();
    static void SetLabel(QAction& action, const std::string& label);
    // Space on a drill control, or Enter in the message area or on Proceed.
    bool IsDrillKey(QObject* watched, QEvent* event) const;
    // Whether the drill key acts at this shortcut override, ahead of its press.
    bool ActsEarly(const QKeyEvent& key);
    // Proceeds from the message area or Proceed, clicks any other drill button.
    void ActOnDrillKey(QObject* watched);
    void CreateMenus();
    void CreateToolbar();
    // Fills the menu at that path with its commands and submenus, by their places.
    void FillMenu(QMenu* menu, const std::string& path);
    void CreateHandlers(const std::string& settingsFileName, const std::string& historyFileName);
    void DestroyHandlers();
    void NotifierNotify();
    void NotifierUpdate();
    void ProcessParams();
    // Closes the deck and saves the settings; false when closing the deck failed or was declined.
    // Settings that cannot be saved are said once and never keep the user from leaving.
    bool CloseSteps();
    void CloseStepsWithoutAsking();
    void SaveSettingsWithoutAsking();
    void ExecuteCommand(const std::string& name);
    void ShowMessageMenu(const QPoint& position);
    std::vector<std::string> TakeDroppedFiles(const QDropEvent& event);
    void ExecuteDroppedFiles(const std::vector<std::string>& fileNames);

    std::unique_ptr<Ui::AppMainForm> FUi;
    TSimpleStatusBar* FStatusBar = nullptr;
    TMediaView* FMediaView = nullptr;
    TAskPanel* FAskPanel = nullptr;
    std::vector<TBoundAction> FActions; // in the order UpdateAllActions visits them
    QMenu* FMessageMenu = nullptr;

    std::unique_ptr<TMainView> FMainView;
    std::unique_ptr<TFileHandler> FFileHandler;
    std::unique_ptr<TCardEditHandler> FCardEditHandler;
    std::unique_ptr<TViewHandler> FViewHandler;
    std::unique_ptr<TToolsHandler> FToolsHandler;
    std::unique_ptr<THelpHandler> FHelpHandler;
    std::unique_ptr<TProgressHandler> FProgressHandler;
    std::unique_ptr<TSettingsHandler> FSettingsHandler;
    std::unique_ptr<TImportHandler> FImportHandler;
    std::unique_ptr<TUpdateNotifier> FUpdateNotifier;
    std::vector<std::string> FDroppedFiles;
    TKeyRepeats FKeyRepeats; // of the drill's controls
    TEarlyKeys FEarlyKeys;   // Space and Enter on them
    bool FClosingWithoutAsking = false;
};
