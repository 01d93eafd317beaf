/*
 * Maps the ask options onto rows of the settings table and the mode onto its stored name.
 */
#include "App_AskOptions.h"

#include <array>
#include <utility>

namespace
{
const std::array<std::pair<TAskMode, const char*>, 3> ModeNames = {
    {{TAskMode::Show, "Show"}, {TAskMode::Type, "Type"}, {TAskMode::Choose, "Choose"}}};
} // namespace

const char* const TAskOptions::Section = "FileHandler.AskOptions";

// The rows hold the addresses of options' fields and of modeName, so both must outlive them.
std::vector<TSetting> TAskOptions::Settings(TAskOptions& options, std::string& modeName)
{
    return {{Section, "Ask", &modeName},
            {Section, "ReadAloud", &options.ReadAloud},
            {Section, "IgnoreCase", &options.Answer.IgnoreCase},
            {Section, "IgnoreAccents", &options.Answer.IgnoreAccents},
            {Section, "IgnorePunctuation", &options.Answer.IgnorePunctuation}};
}

// A mode missing from ModeNames reads as "Show".
std::string TAskOptions::ModeName() const
{
    for (const auto& [value, name] : ModeNames)
        if (Mode == value)
            return name;
    return "Show";
}

// A name matching no entry leaves Mode as it was.
void TAskOptions::SetModeName(const std::string& name)
{
    for (const auto& [value, modeName] : ModeNames)
        if (name == modeName)
            Mode = value;
}
