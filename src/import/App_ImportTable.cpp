/*
 * Holds an imported source as a flat, row-major list of cells. Each cell is a 32-bit offset and
 * length into either the decoded source text or the table's own store, and the top bit of the
 * length chooses which. Readers add cells and close each row with EndRow, which fixes the column
 * count from the first row and drops rows that disagree; only closed rows count in RowCount and
 * can be read or set by row and column. Files and changed marks are kept beside the cells, keyed
 * by cell index. The free functions map column names to roles and turn the losses readers noted
 * into sentences for the user.
 */
#include "App_ImportTable.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>

namespace
{
struct TRoleName
{
    TImportRole Role;
    std::string_view Name;
};

constexpr std::array<TRoleName, 7> RoleNames = {{{TImportRole::Question, "Question"},
                                                 {TImportRole::Answer, "Answer"},
                                                 {TImportRole::Hint, "Hint"},
                                                 {TImportRole::Note, "Note"},
                                                 {TImportRole::QuestionFile, "Question.File"},
                                                 {TImportRole::AnswerFile, "Answer.File"},
                                                 {TImportRole::Id, "Id"}}};

constexpr std::array<TImportRole, 4> DefaultRoles = {TImportRole::Question, TImportRole::Answer,
                                                     TImportRole::Hint, TImportRole::Note};

// Only ASCII letters are folded, so other bytes, including those of UTF-8 sequences, must match
// exactly; texts of different lengths never match.
bool SameAsciiText(std::string_view left, std::string_view right)
{
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char a, char b)
                      {
                          const auto lower = [](char c)
                          { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
                          return lower(a) == lower(b);
                      });
}

// A name of nothing but blanks gives an empty view.
std::string_view TrimmedName(std::string_view name)
{
    const auto first = name.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
}
} // namespace

TImportTable::TImportTable(std::string text) : FText(std::move(text)) {}

void TImportTable::AddCell(std::size_t offset, std::size_t length)
{
    // The length keeps its top bit clear, so Cell reads the span from the source text.
    FCells.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length)});
}

void TImportTable::AddCell(std::string_view value)
{
    // The offset is where the value will start in the own store, which is why it is taken before
    // the append.
    FCells.push_back({static_cast<std::uint32_t>(FOwn.size()),
                      static_cast<std::uint32_t>(value.size()) | OwnBit});
    FOwn.append(value);
}

bool TImportTable::EndRow()
{
    const int count = PendingCells();
    // Only the very first row closed sets the column count; an empty first row leaves it at zero,
    // so the next row sets it instead.
    if (FRowStart == 0 && FColumnCount == 0)
        FColumnCount = count;
    if (count != FColumnCount)
    {
        // Cutting back to the row start discards just this row's cells; any values they appended
        // to the own store stay there.
        FCells.resize(FRowStart);
        return false;
    }
    FRowStart = FCells.size();
    return true;
}

void TImportTable::ReserveRows(std::size_t rows)
{
    FCells.reserve(rows * std::size_t(FColumnCount));
}

void TImportTable::RemoveFirstRow()
{
    // The row start moves back with the erased cells, so the cells of an open row stay pending.
    FCells.erase(FCells.begin(), FCells.begin() + FColumnCount);
    FRowStart -= static_cast<std::size_t>(FColumnCount);
}

int TImportTable::RowCount() const
{
    // Pending cells after the last closed row are not counted: with 3 columns and a row start of 9
    // there are 3 rows.
    return FColumnCount == 0 ? 0 : static_cast<int>(FRowStart / std::size_t(FColumnCount));
}

int TImportTable::PendingCells() const
{
    return static_cast<int>(FCells.size() - FRowStart);
}

std::size_t TImportTable::CellIndex(int row, int column) const
{
    // Row-major: with 3 columns, row 2 column 1 is cell 7.
    return std::size_t(row) * std::size_t(FColumnCount) + std::size_t(column);
}

std::string_view TImportTable::Cell(int row, int column) const
{
    const TSpan span = FCells[CellIndex(row, column)];
    // The top bit only chooses the store; masking it off gives the real length.
    const std::string& store = (span.Length & OwnBit) != 0 ? FOwn : FText;
    return std::string_view(store).substr(span.Offset, span.Length & ~OwnBit);
}

std::string_view TImportTable::CellFile(int row, int column) const
{
    const auto found = FFiles.find(CellIndex(row, column));
    return found == FFiles.end() ? std::string_view() : std::string_view(found->second);
}

void TImportTable::SetCell(int row, int column, std::string_view value, std::string file)
{
    const std::size_t index = CellIndex(row, column);
    // The new value is compared with the current one before it is overwritten; an equal value
    // leaves the mark as it was, and a mark once set is never cleared here.
    if (value != Cell(row, column))
        FChanged.insert(index);
    // The value always goes to the own store, even when it is unchanged, so the view passed in
    // need not outlive the call.
    FCells[index] = {static_cast<std::uint32_t>(FOwn.size()),
                     static_cast<std::uint32_t>(value.size()) | OwnBit};
    FOwn.append(value);
    // A call without a file clears any file the cell had.
    SetCellFile(row, column, std::move(file));
}

void TImportTable::SetCellFile(int row, int column, std::string file)
{
    const std::size_t index = CellIndex(row, column);
    // An empty name removes the entry, so CellFile reports no file rather than an empty one.
    if (file.empty())
        FFiles.erase(index);
    else
        FFiles[index] = std::move(file);
}

bool TImportTable::IsCellChanged(int row, int column) const
{
    return FChanged.count(CellIndex(row, column)) != 0;
}

void TImportTable::AddLoss(std::string kind, int row)
{
    FLosses.push_back({std::move(kind), row});
}

TImportRole RoleOfName(std::string_view name)
{
    const std::string_view trimmed = TrimmedName(name);
    // The name is trimmed and compared in any ASCII letter case, so " answer.file " gives
    // AnswerFile.
    for (const TRoleName& role : RoleNames)
        if (SameAsciiText(trimmed, role.Name))
            return role.Role;
    return TImportRole::Ignore;
}

std::string_view NameOfRole(TImportRole role)
{
    for (const TRoleName& entry : RoleNames)
        if (entry.Role == role)
            return entry.Name;
    // Ignore has no entry, so it gives an empty name.
    return {};
}

void AssignDefaultRoles(std::vector<TImportColumn>& columns)
{
    // The default roles that no column is named after, kept in the order question, answer, hint,
    // note.
    std::vector<TImportRole> free;
    for (TImportRole role : DefaultRoles)
        if (std::none_of(columns.begin(), columns.end(),
                         [&](const TImportColumn& column)
                         { return RoleOfName(column.Name) == role; }))
            free.push_back(role);
    auto next = free.begin();
    for (TImportColumn& column : columns)
    {
        // Any role set earlier is replaced. For columns Word, Answer and Extra, the free roles are
        // question, hint and note, so Word becomes the question, Answer keeps its role and Extra
        // becomes the hint.
        column.Role = RoleOfName(column.Name);
        if (column.Role == TImportRole::Ignore && next != free.end())
            column.Role = *next++;
    }
}

std::vector<std::string> LossLines(const std::vector<TImportTable::TLoss>& losses)
{
    constexpr std::size_t NamedRows = 20;
    // The map orders the sentences by kind.
    std::map<std::string, std::vector<int>> rows;
    // Rows are stored counted from 1; a loss noted again for the row just stored under the same
    // kind is counted once.
    for (const TImportTable::TLoss& loss : losses)
        if (auto& numbers = rows[loss.Kind]; numbers.empty() || numbers.back() != loss.Row + 1)
            numbers.push_back(loss.Row + 1);
    std::vector<std::string> lines;
    for (const auto& [kind, numbers] : rows)
    {
        const bool one = numbers.size() == 1;
        // The count is of all rows stored, not just of those named.
        std::string line = std::to_string(numbers.size()) + (one ? " card: " : " cards: ") + kind +
                           (one ? " (row " : " (rows ");
        for (std::size_t index = 0; index < std::min(numbers.size(), NamedRows); ++index)
            line += (index == 0 ? "" : ", ") + std::to_string(numbers[index]);
        // More than twenty rows ends the list with an ellipsis.
        lines.push_back(line + (numbers.size() > NamedRows ? ", ...)." : ")."));
    }
    return lines;
}
