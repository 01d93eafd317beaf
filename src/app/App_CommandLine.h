#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The program's command line, read before any window or display is needed: options in the
// GNU style ("--name", "--name value", "--name=value", "-h"), "--" ending them, and the decks
// named after them. Parsing never prints; Respond does, for help, version and mistakes.
class TCommandLine
{
public:
    // Exit statuses: a mistake on the command line is 2, as with the usual Linux tools.
    static constexpr int ExitSuccess = 0;
    static constexpr int ExitUsage = 2;

    // Knows "--help" ("-h") and "--version"; other options join with AddOption. The name and
    // version are the product's, for "--version".
    TCommandLine(std::string productName, std::string productVersion);

    // An option "--name"; with a value name it takes a value ("--name VALUE" or "--name=VALUE").
    // A short name of one letter ("h") is its "-h" form. The description goes into the help.
    void AddOption(std::string name, std::string valueName, std::string description,
                   char shortName = 0);

    // The arguments without the program's name, as bytes: a deck's name need not be valid
    // in the locale's encoding. Takes the state of the last call only.
    void Parse(std::vector<std::string> arguments);
    static std::vector<std::string> Arguments(int argc, char* argv[]);

    bool IsSet(const std::string& name) const;
    // The option's last value, or empty when it was not given.
    std::string GetValue(const std::string& name) const;
    // The arguments that are not options, in order: the decks to open.
    const std::vector<std::string>& GetFiles() const { return FFiles; }
    bool HasError() const { return !FError.empty(); }
    const std::string& GetError() const { return FError; }

    std::string HelpText() const;
    std::string UsageText() const;
    std::string VersionText() const;

    // Prints the help or the version to out, or the mistake with the usage to err, and
    // returns the exit status; nothing when the program is to go on.
    std::optional<int> Respond(std::ostream& out, std::ostream& err) const;

private:
    struct TOption
    {
        std::string Name;
        std::string ValueName;
        std::string Description;
        char ShortName;
    };

    const TOption* FindOption(const std::string& name) const;
    const TOption* FindShortOption(char shortName) const;
    // Reads the option at arguments[index]; moves index past its value.
    void ParseOption(const std::vector<std::string>& arguments, std::size_t& index);
    void SetValue(const TOption& option, std::string value);
    void Fail(std::string message);
    std::string OptionsText() const;

    std::string FProductName;
    std::string FProductVersion;
    std::vector<TOption> FOptions;
    std::vector<std::pair<std::string, std::string>> FValues;
    std::vector<std::string> FFiles;
    std::string FError;
};
