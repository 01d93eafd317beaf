#pragma once

#include "App_Commands.h"

#include <functional>
#include <string>

class THelpHandler;
class TSettingsHandler;
class TToolsHandler;
class TViewHandler;
struct TToolsOptions;

// What the tools need of the open deck's handler, which this layer does not know: the deck's
// file (empty when none is open) and the record options that it keeps and Options edits.
struct TToolsLink
{
    std::function<std::string()> DeckFileName;
    std::function<void(TToolsOptions& options)> ReadRecordOptions;
    std::function<void(const TToolsOptions& options)> WriteRecordOptions;
};

// The View, Tools and Help menus' commands, and the settings file's.
TCommands PreferenceCommands(TViewHandler& view, TToolsHandler& tools, THelpHandler& help,
                             TSettingsHandler& settings, TToolsLink link);
