/*
 * Recognises and reads a tab-separated two-column export in which break tags mark line breaks
 * within values. The check looks through the whole text for a break tag, and at the first line for
 * exactly one tab and a first value that is not a role name. Reading splits lines on tabs with the
 * CSV reader, then rewrites the break tags of each cell that holds a "<".
 */
#include "App_MnemosyneReader.h"

#include "App_CsvReader.h"
#include "App_ImportError.h"
#include "App_ImportTable.h"
#include "App_SourceText.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace
{
constexpr std::array<std::string_view, 3> BreakTags = {"<br>", "<br/>", "<br />"};

// The length of the break tag at the start of the text; 0 when there is none.
std::size_t BreakTagLength(std::string_view text)
{
    // The tags are lower case and the text is folded to match, so "<BR />" counts; "<br>" fails on
    // "<br/>" at the slash, so the longer forms are still found.
    for (std::string_view tag : BreakTags)
        if (text.size() >= tag.size() &&
            std::equal(tag.begin(), tag.end(), text.begin(),
                       [](char a, char b)
                       { return a == std::tolower(static_cast<unsigned char>(b)); }))
            return tag.size();
    return 0;
}
} // namespace

TMnemosyneReader::TMnemosyneReader(const TSourceText& source, TImportTable& table)
    : FSource(source), FTable(table)
{
}

bool TMnemosyneReader::IsMnemosyneExport(std::string_view text)
{
    const std::string_view first = text.substr(0, text.find_first_of("\r\n"));
    bool breaks = false;
    // Each "<" is tried until one begins a break tag.
    for (std::size_t at = text.find('<'); at != std::string_view::npos && !breaks;
         at = text.find('<', at + 1))
        breaks = BreakTagLength(text.substr(at)) > 0;
    // A first value named after a role, as in a "Question" tab "Answer" header, leaves the source
    // to the delimited reader.
    return breaks && std::count(first.begin(), first.end(), '\t') == 1 &&
           RoleOfName(first.substr(0, first.find('\t'))) == TImportRole::Ignore;
}

std::string TMnemosyneReader::WithLineBreaks(std::string_view value)
{
    std::string text;
    for (std::size_t at = 0; at < value.size();)
    {
        // Only a "<" that begins a break tag is replaced: "a<br/>b<c" becomes "a", a line break,
        // then "b<c".
        const std::size_t tag = value[at] == '<' ? BreakTagLength(value.substr(at)) : 0;
        text += tag > 0 ? '\n' : value[at];
        at += tag > 0 ? tag : 1;
    }
    return text;
}

void TMnemosyneReader::Read()
{
    TCsvReader(FSource, FTable, '\t', false).Read(0, 1);
    // Only a question and its answer a line are this format; anything else is not read as it.
    if (FTable.ColumnCount() != 2)
        throw EImportError(FSource.Fault(1, "its lines do not hold a question and an answer "
                                            "separated by one tab"));
    FTable.Columns = {{"Question", TImportRole::Question}, {"Answer", TImportRole::Answer}};
    // SetCell marks a cell changed only when a break tag was replaced, since a value with other
    // "<" comes back the same.
    for (int row = 0; row < FTable.RowCount(); ++row)
        for (int column = 0; column < 2; ++column)
            if (FTable.Cell(row, column).find('<') != std::string_view::npos)
                FTable.SetCell(row, column, WithLineBreaks(FTable.Cell(row, column)));
}
