/*
 * Reads and writes a handler's settings from a table of rows. Each row points at a bool, int or
 * string field, and std::visit calls the lambda for that pointer type. Reading passes the field's
 * current value as the default, so a missing key leaves the field unchanged.
 */
#include "Tovi_settingstable.h"

#include "Tovi_inifiles.h"

namespace
{
template <class... T> struct TOverloads : T...
{
    using T::operator()...;
};
// The deduction guide lets TOverloads{...} take its base types from the lambdas given.
template <class... T> TOverloads(T...) -> TOverloads<T...>;
} // namespace

void ReadSettings(const TMemIniFile& settings, std::span<const TSetting> table)
{
    for (const TSetting& row : table)
    {
        std::visit(TOverloads{[&](bool* field)
                              { *field = settings.ReadBool(row.Section, row.Key, *field); },
                              [&](int* field)
                              {
                                  const int value =
                                      settings.ReadInteger(row.Section, row.Key, *field);
                                  // An out-of-range value keeps the earlier value. With Min 1, Max
                                  // 10 and 42 stored, the field is unchanged.
                                  if (value >= row.Min && value <= row.Max)
                                      *field = value;
                              },
                              [&](std::string* field)
                              { *field = settings.ReadString(row.Section, row.Key, *field); }},
                   row.Field);
    }
}

void WriteSettings(TMemIniFile& settings, std::span<const TSetting> table)
{
    for (const TSetting& row : table)
    {
        // The lambdas take const pointers, and each variant alternative converts only to its own
        // one. Every row is written, even one still holding its default.
        std::visit(TOverloads{[&](const bool* field)
                              { settings.WriteBool(row.Section, row.Key, *field); },
                              [&](const int* field)
                              { settings.WriteInteger(row.Section, row.Key, *field); },
                              [&](const std::string* field)
                              { settings.WriteString(row.Section, row.Key, *field); }},
                   row.Field);
    }
}
