/*
 * Assembles the View, Tools and Help menu commands and the two settings commands into one list,
 * with the view commands first. Each command binds a handler's operation to its query; the
 * handlers are taken by reference and must outlive the returned commands. The Tools commands reach
 * the open deck only through the TToolsLink copied into their lambdas.
 */
#include "App_PreferenceCommands.h"

#include "App_HelpHandler.h"
#include "App_SettingsHandler.h"
#include "App_ToolsHandler.h"
#include "App_ViewHandler.h"

#include <QtGlobal>

// Marks menu texts for translation in TAppMainForm's context without translating them here.
#define TR(text) QT_TRANSLATE_NOOP("TAppMainForm", text)

namespace
{
TCommands ViewCommands(TViewHandler& view)
{
    // Both lambdas capture view by reference, so they read and write the handler's live options.
    const auto options = [&view] { return view.GetControlOptions(); };
    const auto setOptions = [&view](const TControlOptions& options)
    { view.SetControlOptions(options); };
    // Binds a row to one bool member of TControlOptions, the options getter and setter, and the
    // shared CanSetControlOptions query.
    const auto bar = [&](TCommand row, bool TControlOptions::*flag)
    {
        return Toggle(std::move(row), options, setOptions, flag,
                      Query(view, &TViewHandler::CanSetControlOptions));
    };
    return {
        bar({"ViewToolbarAction", TR("&Toolbar"), TR("Toolbar"), "", "", "&View", 10},
            &TControlOptions::ShowToolbar),
        bar({"ViewStatusBarAction", TR("&Status Bar"), TR("Status bar"), "", "", "&View", 11},
            &TControlOptions::ShowStatusBar),
        {"ViewCustomizeAction", TR("&Customize..."), TR("Customize"), "", "", "&View", 20, 0,
         Operation(view, &TViewHandler::Customize), Query(view, &TViewHandler::CanCustomize)},
    };
}

TCommands ToolsCommands(TToolsHandler& tools, const TToolsLink& link)
{
    using T = TToolsHandler;
    // Open with Editor is unavailable without an open deck, since it passes the deck's file name.
    return {
        {"ToolsOpenWithEditorAction", TR("&Open with Editor"), TR("Open with editor"), "", "",
         "&Tools", 10, 0, [&tools, link] { tools.OpenWithEditor(link.DeckFileName()); },
         [&tools, link] { return !link.DeckFileName().empty() && tools.CanOpenWithEditor(); }},
        {"ToolsCreateTemplateAction", TR("&Create Template..."), TR("Create template"), "", "",
         "&Tools", 11, 0, Operation(tools, &T::CreateTemplate),
         Query(tools, &T::CanCreateTemplate)},
        {"ToolsOptionsAction", TR("Op&tions..."), TR("Options"), "", "", "&Tools", 20, 0,
         [&tools, link]
         {
             // The record options live with the deck's handler, so they are merged into the tools'
             // options before editing and written back after EditOptions returns, whatever the
             // user chose.
             TToolsOptions options = tools.GetOptions();
             link.ReadRecordOptions(options);
             tools.SetOptions(options);
             tools.EditOptions();
             link.WriteRecordOptions(tools.GetOptions());
         },
         Query(tools, &T::CanEditOptions)},
    };
}
} // namespace

TCommands PreferenceCommands(TViewHandler& view, TToolsHandler& tools, THelpHandler& help,
                             TSettingsHandler& settings, TToolsLink link)
{
    TCommands commands = ViewCommands(view);
    TCommands more = ToolsCommands(tools, link);
    // These two commands carry no caption, menu or position; only their operations and queries.
    more.insert(more.end(), {{"HelpContentsAction", TR("&Contents..."), TR("Contents"), "F1", "",
                              "&Help", 10, 0, Operation(help, &THelpHandler::ShowContents),
                              Query(help, &THelpHandler::CanShowContents)},
                             {"HelpAboutAction", TR("&About"), TR("About"), "", "", "&Help", 20, 0,
                              Operation(help, &THelpHandler::ShowAbout),
                              Query(help, &THelpHandler::CanShowAbout)},
                             {"SettingsLoadAction", "", "", "", "", "", 0, 0,
                              Operation(settings, &TSettingsHandler::Load),
                              Query(settings, &TSettingsHandler::CanLoad)},
                             {"SettingsSaveAction", "", "", "", "", "", 0, 0,
                              Operation(settings, &TSettingsHandler::Save),
                              Query(settings, &TSettingsHandler::CanSave)}});
    // Appended after the view commands, so the list runs View, Tools, Help, then settings.
    std::move(more.begin(), more.end(), std::back_inserter(commands));
    return commands;
}
