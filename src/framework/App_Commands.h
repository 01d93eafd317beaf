#pragma once

#include <functional>
#include <string>
#include <vector>

// One command of the main window, declared once by the feature that carries it out: its
// action's name and texts, where it shows, and the operation and queries it is bound to. The
// main window only assembles the rows: it makes an action of each, puts it in its menu and on
// the toolbar, and reads its queries back after every command.
struct TCommand
{
    TCommand(const char* name, const char* caption, const char* hint, const char* shortcut,
             const char* image, const char* menu = "", int menuPlace = 0, int toolbarPlace = 0,
             std::function<void()> execute = {}, std::function<bool()> enabled = {},
             std::function<bool()> ticked = {})
        : Name(name), Caption(caption), Hint(hint), Shortcut(shortcut), Image(image), Menu(menu),
          MenuPlace(menuPlace), ToolbarPlace(toolbarPlace), Execute(std::move(execute)),
          Enabled(std::move(enabled)), Ticked(std::move(ticked))
    {
    }

    const char* Name;     // the action's object name, "ExamStartAction"
    const char* Caption;  // with its Alt letter; empty for a command without a menu item
    const char* Hint;     // the tooltip
    const char* Shortcut; // "Ctrl+O", "F2"; empty for none
    const char* Image;    // a resource path; empty for none
    // The menu, as a path of captions ("E&xam/&Rules"), and the place in it: places sort the
    // items, and a new group of ten starts after a separator. An empty menu shows nowhere.
    const char* Menu;
    int MenuPlace;
    // The place on the toolbar, grouped by tens as in menus; 0 for none.
    int ToolbarPlace;
    std::function<void()> Execute;
    std::function<bool()> Enabled;
    // Empty unless the command is a toggle; then whether it is ticked.
    std::function<bool()> Ticked;
    // Empty unless the caption changes with the state; then the caption of the moment, read
    // back with the queries.
    std::function<std::string()> Label = {};
};

using TCommands = std::vector<TCommand>;

// A menu that holds another menu: its path and its place among the parent's items.
struct TSubmenu
{
    const char* Path;
    int Place;
};

// A handler's operation and query, bound for a command row.
template <typename THandlerClass>
std::function<void()> Operation(THandlerClass& handler, void (THandlerClass::*operation)())
{
    return [&handler, operation] { (handler.*operation)(); };
}

template <typename THandlerClass>
std::function<bool()> Query(THandlerClass& handler, bool (THandlerClass::*query)())
{
    return [&handler, query] { return (handler.*query)(); };
}

// The row made a toggle of one flag of a handler's options record, read with get and written
// with set, enabled while can says so.
template <typename TOptions, typename TGet, typename TSet>
TCommand Toggle(TCommand row, TGet get, TSet set, bool TOptions::*flag, std::function<bool()> can)
{
    row.Execute = [get, set, flag]
    {
        TOptions options = get();
        options.*flag = !(options.*flag);
        set(options);
    };
    row.Enabled = std::move(can);
    row.Ticked = [get, flag] { return get().*flag; };
    return row;
}
