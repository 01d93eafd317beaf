/*
 * Presents a deck's cards to a Qt view as a sortable, filterable table. FOrder holds every deck
 * position in sort order, FRows holds those the filter keeps, and FRowOfPosition, rebuilt lazily,
 * maps back. Text sorting and searching read a folded index that MakeIndex builds on a std::async
 * thread. Index waits for that thread, and any change of the cards must wait for it first. Figure
 * columns come from the FFigures callback.
 */
#include "App_CardTableModel.h"

#include "App_Cards.h"
#include "Tovi_programfiles.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace
{
const char* const Headers[] = {"Question",         "Answer", "Hint",   "Due",
                               "Stability (days)", "Lapses", "Reviews"};
constexpr char FieldEnd = 0x1F;

// Each character of the basic plane without its accents, in its folded case.
const std::vector<char16_t>& FoldTable()
{
    static const std::vector<char16_t> table = []
    {
        std::vector<char16_t> folded(0x10000);
        for (char32_t code = 0; code < 0x10000; ++code)
        {
            QChar c(static_cast<char16_t>(code));
            // Each character is replaced by the first part of its decomposition until it has none
            // or decomposes to itself, then it is case-folded. For example, "É" gives "E" plus a
            // combining accent, "E" ends the loop, and the result is "e".
            for (QString parts = c.decomposition(); !parts.isEmpty() && parts[0] != c;
                 parts = c.decomposition())
                c = parts[0];
            folded[code] = c.toCaseFolded().unicode();
        }
        return folded;
    }();
    return table;
}

void AppendFolded(std::string& folded, std::string_view text)
{
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii)
    {
        for (char c : text)
            folded += c >= 'A' && c <= 'Z' ? char(c + 32) : c;
        return;
    }
    QString wide = TextToQt(text);
    const std::vector<char16_t>& table = FoldTable();
    for (QChar& c : wide)
        c = QChar(table[c.unicode()]);
    folded += wide.toStdString();
}

std::string_view View(const TCompactText& text)
{
    return std::string_view(text);
}
} // namespace

TCardTableModel::TCardTableModel(const TNimbaCards& cards, TCardFiguresSource figures,
                                 QObject* parent)
    : QAbstractTableModel(parent), FCards(&cards), FFigures(std::move(figures))
{
    // The index thread starts before Order and Refilter. With no sort column and an empty filter,
    // neither of them waits for it, so the model is ready at once.
    FPendingIndex = std::async(std::launch::async, MakeIndex, std::cref(cards)).share();
    Order();
    Refilter();
}

// The thread making the index reads the cards: it must end before they may go.
TCardTableModel::~TCardTableModel()
{
    FPendingIndex.wait();
}

void TCardTableModel::SetCards(const TNimbaCards& cards)
{
    // The running thread may still be reading the old cards, so it must end before FCards and
    // FPendingIndex move on to the new ones.
    FPendingIndex.wait();
    beginResetModel();
    FCards = &cards;
    FPendingIndex = std::async(std::launch::async, MakeIndex, std::cref(cards)).share();
    Order();
    Refilter();
    endResetModel();
}

void TCardTableModel::SetFilter(const QString& text)
{
    // An unchanged filter returns without a reset, which would otherwise clear the view's
    // selection.
    if (text == FFilter)
        return;
    beginResetModel();
    FFilter = text;
    Refilter();
    endResetModel();
}

int TCardTableModel::Row(int position) const
{
    // Built on the first call after each Refilter, which empties it. For example, FRows {4, 1}
    // over 5 cards gives {-1, 1, -1, -1, 0}.
    if (FRowOfPosition.empty())
    {
        FRowOfPosition.assign(std::size_t(FCards->Count()), -1);
        for (std::size_t row = 0; row < FRows.size(); ++row)
            FRowOfPosition[std::size_t(FRows[row])] = int(row);
    }
    return position >= 0 && position < int(FRowOfPosition.size())
               ? FRowOfPosition[std::size_t(position)]
               : -1;
}

std::string TCardTableModel::Fold(std::string_view text)
{
    std::string folded;
    AppendFolded(folded, text);
    return folded;
}

TCardTableModel::TFoldedIndex TCardTableModel::MakeIndex(const TNimbaCards& cards)
{
    TFoldedIndex index;
    // One start per card plus a final one at the text's end, so card i spans Starts[i] up to
    // Starts[i + 1].
    index.Starts.reserve(std::size_t(cards.Count()) + 1);
    for (int i = 0; i < cards.Count(); ++i)
    {
        const TNimbaCard* card = cards.Items(i);
        index.Starts.push_back(index.Text.size());
        for (const TCompactText* field :
             {&card->Question.Text, &card->Answer.Text, &card->Hint, &card->Note})
        {
            AppendFolded(index.Text, View(*field));
            index.Text += FieldEnd;
        }
        // The last field's 0x1F becomes NUL. A question "Hi", answer "Yo" and empty hint and note
        // give "hi", 0x1F, "yo", 0x1F, 0x1F, NUL.
        index.Text.back() = '\0';
    }
    index.Starts.push_back(index.Text.size());
    return index;
}

const TCardTableModel::TFoldedIndex& TCardTableModel::Index() const
{
    // get blocks until MakeIndex has finished, then returns the same index on every later call.
    return FPendingIndex.get();
}

std::string_view TCardTableModel::FoldedField(int position, int field) const
{
    const TFoldedIndex& index = Index();
    std::string_view card(index.Text.data() + index.Starts[std::size_t(position)],
                          index.Starts[std::size_t(position) + 1] -
                              index.Starts[std::size_t(position)] - 1);
    for (; field > 0; --field)
        card.remove_prefix(std::min(card.size(), card.find(FieldEnd) + 1));
    return card.substr(0, card.find(FieldEnd));
}

std::vector<bool> TCardTableModel::Matches(const std::string& folded) const
{
    const TFoldedIndex& index = Index();
    std::vector<bool> matches(index.Starts.size() - 1);
    const char* const text = index.Text.data();
    const std::size_t size = index.Text.size();
    std::size_t card = 0;
    for (std::size_t at = 0; at < size;)
    {
        const void* found = ::memmem(text + at, size - at, folded.data(), folded.size());
        if (!found)
            break;
        const auto offset = std::size_t(static_cast<const char*>(found) - text);
        // Matches come in card order: the card holding one is found by walking on.
        while (index.Starts[card + 1] <= offset)
            ++card;
        matches[card] = true;
        // With Starts {0, 8, 15} and a hit at offset 10, card walks to 1, that card is marked, and
        // the search resumes at 15.
        at = index.Starts[++card]; // the rest of that card need not be searched
    }
    return matches;
}

void TCardTableModel::Order()
{
    FOrder.resize(std::size_t(FCards->Count()));
    std::iota(FOrder.begin(), FOrder.end(), 0);
    // FSortColumn starts at -1, so an unsorted model keeps deck order, as does any column out of
    // range.
    if (FSortColumn < QuestionColumn || FSortColumn >= ColumnCount)
        return;
    auto sortBy = [this](auto key)
    {
        const bool ascending = FSortOrder == Qt::AscendingOrder;
        // stable_sort keeps deck order among equal keys. Descending swaps the operands rather than
        // negating the result, so this holds in both directions.
        std::stable_sort(FOrder.begin(), FOrder.end(),
                         [&](int a, int b)
                         { return ascending ? key(a) < key(b) : key(b) < key(a); });
    };
    if (FSortColumn <= HintColumn)
        return sortBy([this](int position) { return FoldedField(position, FSortColumn); });
    // Figures are read once per position into keys, not once per comparison.
    std::vector<double> keys(FOrder.size());
    for (std::size_t position = 0; position < keys.size(); ++position)
    {
        const TCardFigures figures = FFigures ? FFigures(int(position)) : TCardFigures();
        // A card with no record sorts its Due as 1e300, after every dated card when ascending. Its
        // other figures are the defaults, 0.
        const double values[] = {figures.HasRecord ? double(figures.Due) : 1e300, figures.Stability,
                                 double(figures.Lapses), double(figures.Reviews)};
        keys[position] = values[FSortColumn - DueColumn];
    }
    sortBy([&keys](int position) { return keys[std::size_t(position)]; });
}

void TCardTableModel::Refilter()
{
    FRowOfPosition.clear();
    // The filter is trimmed and folded like the index, so "  École" searches for "ecole".
    const std::string folded = Fold(FFilter.trimmed().toStdString());
    if (folded.empty())
    {
        FRows = FOrder;
        return;
    }
    const std::vector<bool> matches = Matches(folded);
    FRows.clear();
    // copy_if walks FOrder, so the kept rows stay in sort order.
    std::copy_if(FOrder.begin(), FOrder.end(), std::back_inserter(FRows),
                 [&matches](int position) { return matches[std::size_t(position)]; });
}

int TCardTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FRows.size());
}

int TCardTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TCardTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(FRows.size()))
        return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return column >= DueColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    // ToolTipRole gets the same text as DisplayRole.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const int position = Position(index.row());
    const TNimbaCard& card = *FCards->Items(position);
    switch (column)
    {
    case QuestionColumn:
        return TextToQt(View(card.Question.Text));
    case AnswerColumn:
        return TextToQt(View(card.Answer.Text));
    case HintColumn:
        return TextToQt(View(card.Hint));
    default:
        break;
    }
    const TCardFigures figures = FFigures ? FFigures(position) : TCardFigures();
    if (!figures.HasRecord)
        return column == DueColumn ? QString("new") : QString();
    switch (column)
    {
    case DueColumn:
        // Due's milliseconds become a local date, written as YYYY-MM-DD.
        return QDateTime::fromMSecsSinceEpoch(figures.Due).date().toString(Qt::ISODate);
    case StabilityColumn:
        return QString::number(figures.Stability, 'f', 1);
    case LapsesColumn:
        return figures.Lapses;
    default:
        return figures.Reviews;
    }
}

QVariant TCardTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section < int(FRows.size()) ? QVariant(Position(section) + 1) : QVariant();
    return section >= 0 && section < ColumnCount ? QVariant(Headers[section]) : QVariant();
}

void TCardTableModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    FSortColumn = column;
    FSortOrder = order;
    Order();
    // Refilter follows Order because FRows is a filtered copy of FOrder.
    Refilter();
    endResetModel();
}
