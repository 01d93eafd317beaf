/*
 * Reads a text export that begins with "#key:value" header lines. The header lines at the top are
 * collected into FHeaders, and the rest is parsed as rows by TCsvReader, split by the separator
 * the headers name. Columns then get names from the "columns" header, and the four special columns
 * (guid, notetype, deck, tags) get fixed names and roles. The remaining cells are turned from
 * markup into plain text. The title and description come from the headers or from the first row's
 * deck cell. Read keeps this order because naming and cleaning both need the headers and the
 * filled table.
 */
#include "App_AnkiReader.h"

#include "App_CsvReader.h"
#include "App_HtmlText.h"
#include "App_ImportError.h"
#include "App_ImportTable.h"
#include "App_SourceText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace
{
// "description" is this program's own: its exports carry the deck's description there.
constexpr std::array<std::string_view, 11> HeaderKeys = {
    "separator",   "html", "columns",  "guid column", "notetype column", "deck column",
    "tags column", "deck", "notetype", "tags",        "description"};

// A header key that names a column, with the display name and role that column gets.
struct TSpecialColumn
{
    std::string_view Key;
    std::string_view Name;
    TImportRole Role;
};

constexpr std::array<TSpecialColumn, 4> SpecialColumns = {
    {{"guid column", "Id", TImportRole::Id},
     {"notetype column", "Note type", TImportRole::Ignore},
     {"deck column", "Deck", TImportRole::Ignore},
     {"tags column", "Tags", TImportRole::Ignore}}};

// Each byte goes through unsigned char because std::tolower on a negative char is undefined.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// Only spaces and tabs are stripped, and an all-blank text gives an empty view; for example "  a
// b\t" gives "a b".
std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    return first == std::string_view::npos
               ? std::string_view()
               : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A card export repeats the question on the answer's side, above this rule.
std::string_view AnswerPart(std::string_view value)
{
    // The three quoting forms are tried in turn, and the text after the first match is kept; with
    // no rule the whole value stays.
    for (std::string_view rule : {"<hr id=answer>", "<hr id=\"answer\">", "<hr id='answer'>"})
        if (const auto at = value.find(rule); at != std::string_view::npos)
            return value.substr(at + rule.size());
    return value;
}

bool IsHeaderLine(std::string_view line)
{
    if (line.empty() || line[0] != '#')
        return false;
    // The key is the text between '#' and the first colon, so "#Separator:tab" gives "separator".
    // Without a colon, substr takes the rest of the line, but the colon test below rejects that
    // line anyway.
    const std::string key = Lower(line.substr(1, line.find(':') - 1));
    return line.find(':') != std::string_view::npos &&
           std::find(HeaderKeys.begin(), HeaderKeys.end(), key) != HeaderKeys.end();
}
} // namespace

TAnkiReader::TAnkiReader(const TSourceText& source, TImportTable& table)
    : FSource(source), FTable(table)
{
}

bool TAnkiReader::IsAnkiExport(std::string_view text)
{
    // Only the first line decides.
    return IsHeaderLine(text.substr(0, text.find_first_of("\r\n")));
}

void TAnkiReader::Read()
{
    // Line numbers start at 1, and ReadHeaders moves this past the headers so later faults point
    // at the right line.
    std::size_t line = 1;
    const std::size_t start = ReadHeaders(line);
    TCsvReader(FSource, FTable, Separator(), true).Read(start, line);
    if (FTable.RowCount() == 0)
        throw EImportError(FSource.Fault(line, "it holds no cards"));
    NameColumns();
    MakeFieldsPlain();
    const int deck = ColumnOf("deck column");
    // A "deck" header wins; otherwise the first row's deck cell is used; otherwise the title is
    // empty. The description falls back to the title.
    FTable.Title = FHeaders.count("deck") ? FHeaders["deck"]
                   : deck >= 0            ? std::string(FTable.Cell(0, deck))
                                          : std::string();
    FTable.Description = FHeaders.count("description") ? FHeaders["description"] : FTable.Title;
}

std::size_t TAnkiReader::ReadHeaders(std::size_t& line)
{
    const std::string& text = FTable.Text();
    std::size_t at = 0;
    while (at < text.size())
    {
        // With no line break left, npos is clamped to the text's end.
        const auto end = std::min(text.find_first_of("\r\n", at), text.size());
        const std::string_view header = std::string_view(text).substr(at, end - at);
        if (!IsHeaderLine(header))
            break;
        const auto colon = header.find(':');
        FHeaders[Lower(header.substr(1, colon - 1))] =
            std::string(Trimmed(header.substr(colon + 1)));
        // "\r\n" is stepped over as one break. On the last line this goes one past the end, which
        // the min on return clamps.
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++line;
    }
    return std::min(at, text.size());
}

char TAnkiReader::Separator() const
{
    const auto found = FHeaders.find("separator");
    if (found == FHeaders.end())
        return '\t';
    const std::string name = Lower(found->second);
    const std::array<std::pair<std::string_view, char>, 6> names = {{{"tab", '\t'},
                                                                     {"comma", ','},
                                                                     {"semicolon", ';'},
                                                                     {"space", ' '},
                                                                     {"pipe", '|'},
                                                                     {"colon", ':'}}};
    for (const auto& [word, separator] : names)
        if (name == word)
            return separator;
    // A one-character name is used as it stands ("#" gives '#'); any unknown word gives tab.
    return name.size() == 1 ? name[0] : '\t';
}

// The column (from 0) that a "... column" header names; -1 when there is none.
int TAnkiReader::ColumnOf(const std::string& key) const
{
    const auto found = FHeaders.find(key);
    if (found == FHeaders.end())
        return -1;
    // Header values count from 1, so "3" gives column 2. Text that atoi cannot read gives 0, which
    // becomes -1 and is rejected.
    const int column = std::atoi(found->second.c_str()) - 1;
    return column >= 0 && column < FTable.ColumnCount() ? column : -1;
}

bool TAnkiReader::IsSpecial(int column) const
{
    return std::any_of(SpecialColumns.begin(), SpecialColumns.end(),
                       [&](const TSpecialColumn& entry)
                       { return ColumnOf(std::string(entry.Key)) == column; });
}

void TAnkiReader::NameColumns()
{
    std::vector<std::string> names;
    if (FHeaders.count("columns"))
    {
        const std::string& list = FHeaders["columns"];
        // The <= keeps an empty last name after a trailing separator. Names are split by the same
        // separator as the rows.
        for (std::size_t at = 0; at <= list.size();)
        {
            const auto end = std::min(list.find(Separator(), at), list.size());
            names.emplace_back(Trimmed(std::string_view(list).substr(at, end - at)));
            at = end + 1;
        }
    }
    std::vector<TImportColumn> fields;
    std::vector<int> fieldColumns;
    for (int column = 0; column < FTable.ColumnCount(); ++column)
        if (!IsSpecial(column))
        {
            fieldColumns.push_back(column);
            // Names are looked up by file column, special columns included, and a missing or empty
            // name becomes "Field N", counted from 1.
            fields.push_back(
                {std::size_t(column) < names.size() && !names[std::size_t(column)].empty()
                     ? names[std::size_t(column)]
                     : "Field " + std::to_string(column + 1),
                 TImportRole::Ignore});
        }
    AssignDefaultRoles(fields);
    // Every column is reset, the fields return to their file positions, and then the special
    // columns overwrite their own slots.
    FTable.Columns.assign(std::size_t(FTable.ColumnCount()), TImportColumn());
    for (std::size_t index = 0; index < fields.size(); ++index)
        FTable.Columns[std::size_t(fieldColumns[index])] = fields[index];
    for (const TSpecialColumn& special : SpecialColumns)
        if (const int column = ColumnOf(std::string(special.Key)); column >= 0)
            FTable.Columns[std::size_t(column)] = {std::string(special.Name), special.Role};
}

void TAnkiReader::MakeFieldsPlain()
{
    // Markup is assumed unless an "html" header says something other than "true".
    const bool markup = !FHeaders.count("html") || Lower(FHeaders["html"]) == "true";
    for (int column = 0; column < FTable.ColumnCount(); ++column)
    {
        if (IsSpecial(column))
            continue;
        for (int row = 0; row < FTable.RowCount(); ++row)
        {
            const std::string_view cell = FTable.Cell(row, column);
            const THtmlText plain(markup ? AnswerPart(cell) : cell, markup);
            // A cell that is plain already stays where it lies: a copy would double the memory.
            if (plain.Text() != cell || !plain.File().empty())
                FTable.SetCell(row, column, plain.Text(), plain.File());
            // Each kind of content dropped from the cell is recorded against its row.
            for (const std::string& kind : plain.LeftOut())
                FTable.AddLoss(kind, row);
        }
    }
}
