#pragma once

#include <climits>
#include <span>
#include <string>
#include <variant>

class TMemIniFile;

// One setting of a handler: the section and key it is kept under and the field it fills. The
// field's value before reading is the default; an integer outside [Min, Max] is not taken.
struct TSetting
{
    const char* Section;
    const char* Key;
    std::variant<bool*, int*, std::string*> Field;
    int Min = INT_MIN;
    int Max = INT_MAX;
};

// Each handler declares its settings once, as a table, and reads and writes them by it.
void ReadSettings(const TMemIniFile& settings, std::span<const TSetting> table);
void WriteSettings(TMemIniFile& settings, std::span<const TSetting> table);
