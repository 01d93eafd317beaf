#include "App_AskOptions.h"

#include "Tovi_inifiles.h"

#include <array>
#include <string>
#include <utility>

namespace
{
const std::array<std::pair<TAskMode, const char*>, 3> ModeNames = {
    {{TAskMode::Show, "Show"}, {TAskMode::Type, "Type"}, {TAskMode::Choose, "Choose"}}};

// The switches, each read and written by the one loop below.
const std::array<std::pair<const char*, bool TAskOptions::*>, 1> OwnSwitches = {
    {{"ReadAloud", &TAskOptions::ReadAloud}}};
const std::array<std::pair<const char*, bool TAnswerOptions::*>, 3> AnswerSwitches = {
    {{"IgnoreCase", &TAnswerOptions::IgnoreCase},
     {"IgnoreAccents", &TAnswerOptions::IgnoreAccents},
     {"IgnorePunctuation", &TAnswerOptions::IgnorePunctuation}}};
} // namespace

const char* const TAskOptions::Section = "FileHandler.AskOptions";

void TAskOptions::Load(const TMemIniFile& settings)
{
    const std::string mode = settings.ReadString(Section, "Ask", "");
    for (const auto& [value, name] : ModeNames)
        if (mode == name)
            Mode = value;
    for (const auto& [key, flag] : OwnSwitches)
        this->*flag = settings.ReadBool(Section, key, this->*flag);
    for (const auto& [key, flag] : AnswerSwitches)
        Answer.*flag = settings.ReadBool(Section, key, Answer.*flag);
}

void TAskOptions::Save(TMemIniFile& settings) const
{
    for (const auto& [value, name] : ModeNames)
        if (Mode == value)
            settings.WriteString(Section, "Ask", name);
    for (const auto& [key, flag] : OwnSwitches)
        settings.WriteBool(Section, key, this->*flag);
    for (const auto& [key, flag] : AnswerSwitches)
        settings.WriteBool(Section, key, Answer.*flag);
}
