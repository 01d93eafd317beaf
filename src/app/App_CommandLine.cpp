/*
 * Reads a program's arguments against a list of declared options, and answers the built-in help
 * and version options. TCommandLine is constructed with help and version already declared, further
 * options are added with AddOption, and Parse then sorts each argument into an option value, kept
 * in order of appearance, or a file name, stopping at the first error. After Parse, IsSet and
 * GetValue read the values, and Respond prints the error, help or version text or tells the caller
 * to carry on.
 */
#include "App_CommandLine.h"

#include <algorithm>
#include <utility>

namespace
{
// The name the program is started by, in the help and in messages.
constexpr char CommandName[] = "orvanta";

// "--" alone is too short to count, so Parse can take it as the end of the options.
bool IsLongOption(const std::string& argument)
{
    return argument.size() > 2 && argument.compare(0, 2, "--") == 0;
}

// "-" alone is a name, as with the usual tools.
bool IsShortOption(const std::string& argument)
{
    // "-x" and "-xyz" both count; ParseOption looks up only two-character names, so "-xyz" fails
    // as an unknown option.
    return argument.size() > 1 && argument[0] == '-' && argument[1] != '-';
}

// One line of the option list: the names, then the description in a column of its own.
std::string OptionRow(std::string names, const std::string& description)
{
    // Pads the names to 24 characters, or to two characters past their length when longer: "-h,
    // --help" (10 characters) becomes 24, and a 30-character name becomes 32.
    names.resize(std::max<std::size_t>(names.size() + 2, 24), ' ');
    return "  " + names + description + "\n";
}
} // namespace

TCommandLine::TCommandLine(std::string productName, std::string productVersion)
    : FProductName(std::move(productName)), FProductVersion(std::move(productVersion))
{
    AddOption("help", "", "Show this help and exit.", 'h');
    AddOption("version", "", "Show the version and exit.");
}

void TCommandLine::AddOption(std::string name, std::string valueName, std::string description,
                             char shortName)
{
    // Duplicate names are not checked; FindOption and FindShortOption return the first match.
    FOptions.push_back({std::move(name), std::move(valueName), std::move(description), shortName});
}

std::vector<std::string> TCommandLine::Arguments(int argc, char* argv[])
{
    // Drops argv[0], the program's own name.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

// Clearing the earlier results first lets Parse run again on new arguments.
void TCommandLine::Parse(std::vector<std::string> arguments)
{
    FValues.clear();
    FFiles.clear();
    FError.clear();
    bool options = true;
    // The loop ends at the first failure, so FFiles and FValues hold only what came before the bad
    // argument.
    for (std::size_t index = 0; index < arguments.size() && !HasError(); ++index)
    {
        // After the first "--", every argument is a file name, including a second "--" and names
        // starting with "-".
        if (options && arguments[index] == "--")
            options = false;
        else if (options && (IsLongOption(arguments[index]) || IsShortOption(arguments[index])))
            ParseOption(arguments, index);
        else
            FFiles.push_back(std::move(arguments[index]));
    }
}

// index is taken by reference so that an option can consume the next argument as its value.
void TCommandLine::ParseOption(const std::vector<std::string>& arguments, std::size_t& index)
{
    const std::string& argument = arguments[index];
    const bool isLong = IsLongOption(argument);
    // Only long options split at '=', and only at the first one: "--deck=a=b" gives the name
    // "--deck" and the value "a=b". A short option's value must be the next argument.
    const std::size_t equals = isLong ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    const TOption* option = isLong             ? FindOption(name.substr(2))
                            : name.size() == 2 ? FindShortOption(name[1])
                                               : nullptr;
    if (!option)
        return Fail("unknown option '" + name + "'");
    if (option->ValueName.empty() && equals != std::string::npos)
        return Fail("option '" + name + "' takes no value");
    if (option->ValueName.empty())
        return SetValue(*option, std::string());
    if (equals != std::string::npos)
        return SetValue(*option, argument.substr(equals + 1));
    if (index + 1 >= arguments.size())
        return Fail("option '" + name + "' needs a value (" + option->ValueName + ")");
    // The next argument is taken as the value even when it begins with "-": "--name -x" sets name
    // to "-x".
    SetValue(*option, arguments[++index]);
}

void TCommandLine::SetValue(const TOption& option, std::string value)
{
    // Each occurrence is appended, so an option given twice has two entries; IsSet finds either
    // one.
    FValues.emplace_back(option.Name, std::move(value));
}

void TCommandLine::Fail(std::string message)
{
    FError = std::move(message);
}

const TCommandLine::TOption* TCommandLine::FindOption(const std::string& name) const
{
    const auto found = std::find_if(FOptions.begin(), FOptions.end(),
                                    [&](const TOption& option) { return option.Name == name; });
    return found == FOptions.end() ? nullptr : &*found;
}

const TCommandLine::TOption* TCommandLine::FindShortOption(char shortName) const
{
    const auto found =
        std::find_if(FOptions.begin(), FOptions.end(),
                     [&](const TOption& option) { return option.ShortName == shortName; });
    return found == FOptions.end() ? nullptr : &*found;
}

bool TCommandLine::IsSet(const std::string& name) const
{
    return std::any_of(FValues.begin(), FValues.end(),
                       [&](const auto& value) { return value.first == name; });
}

std::string TCommandLine::GetValue(const std::string& name) const
{
    // The search runs from the back, so the last occurrence of an option wins.
    const auto found = std::find_if(FValues.rbegin(), FValues.rend(),
                                    [&](const auto& value) { return value.first == name; });
    // An unset option and one set to an empty value both give an empty string here; IsSet tells
    // them apart.
    return found == FValues.rend() ? std::string() : found->second;
}

std::string TCommandLine::OptionsText() const
{
    std::string text = "Options:\n";
    for (const TOption& option : FOptions)
    {
        // Options without a short name get four spaces, so every "--" name starts in the same
        // column.
        std::string names = option.ShortName ? std::string("-") + option.ShortName + ", " : "    ";
        names += "--" + option.Name + (option.ValueName.empty() ? "" : " " + option.ValueName);
        text += OptionRow(std::move(names), option.Description);
    }
    return text + OptionRow("    --", "End the options: a deck named after it may "
                                      "begin with \"-\".");
}

std::string TCommandLine::UsageText() const
{
    return std::string("Usage: ") + CommandName + " [OPTION]... [--] [DECK]\n" + OptionsText();
}

std::string TCommandLine::HelpText() const
{
    return std::string("Usage: ") + CommandName +
           " [OPTION]... [--] [DECK]\n"
           "Drill the question-and-answer cards of a deck: a plain text file with an About\n"
           "section and Card sections.\n"
           "\n"
           "DECK opens once the window is up, as a deck dropped on the window does; a relative\n"
           "name is taken from the current folder. Without it the window opens empty.\n"
           "\n" +
           OptionsText() +
           "\n"
           "Files:\n"
           "  Settings.ini and History.ini (the settings and the recent decks) lie beside the\n"
           "  program file when its folder may be written; otherwise in\n"
           "  $XDG_CONFIG_HOME/orvanta/, or ~/.config/orvanta/ when XDG_CONFIG_HOME is unset.\n"
           "  Help/index.html (the offline help, F1) and Templates/Default.txt (the deck that\n"
           "  Tools > Create Template copies) lie beside the program file.\n";
}

std::string TCommandLine::VersionText() const
{
    return FProductName + " " + FProductVersion + "\n";
}

// Returns nullopt when the program should go on. An error goes to err with the usage and
// ExitUsage. Help wins over version when both are given. If writing to out failed, the result is
// 1.
std::optional<int> TCommandLine::Respond(std::ostream& out, std::ostream& err) const
{
    if (HasError())
    {
        err << CommandName << ": " << FError << "\n" << UsageText();
        return ExitUsage;
    }
    if (IsSet("help"))
        out << HelpText();
    else if (IsSet("version"))
        out << VersionText();
    else
        return std::nullopt;
    out.flush();
    return out ? ExitSuccess : 1;
}
