#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <vector>

class TNimbaCards;

// What the record says of one card, for the Cards window.
struct TCardFigures
{
    bool HasRecord = false;
    std::int64_t Due = 0; // Unix time in milliseconds
    double Stability = 0; // days
    int Lapses = 0;
    int Reviews = 0;
};

// The figures of the card at a deck position; wired by the caller to the record.
using TCardFiguresSource = std::function<TCardFigures(int position)>;

// Every card of a deck as a table: question, answer, hint, due, stability in days, lapses,
// reviews. Nothing is made per cell: a row is a deck position, read when the view asks. A
// filter keeps the cards whose question, answer, hint or note holds the text, without regard
// to case or accents; it searches a folded copy of those fields, made once on a thread of its
// own as the model is made, so that a keystroke on a million cards is one pass over it.
class TCardTableModel : public QAbstractTableModel
{
public:
    enum TColumn
    {
        QuestionColumn,
        AnswerColumn,
        HintColumn,
        DueColumn,
        StabilityColumn,
        LapsesColumn,
        ReviewsColumn,
        ColumnCount
    };

    // The cards must stay as they are until SetCards replaces them or the model goes.
    TCardTableModel(const TNimbaCards& cards, TCardFiguresSource figures,
                    QObject* parent = nullptr);
    ~TCardTableModel() override;

    // After the deck changed (an edit, add or delete): reads the cards again, keeping the
    // filter and the sort order.
    void SetCards(const TNimbaCards& cards);
    // The cards are about to change or go (SetCards follows): waits until the folded copy
    // being made from them on its thread is done.
    void CardsChanging() const { FPendingIndex.wait(); }
    void SetFilter(const QString& text);
    // Every card of the deck, shown or not.
    int CardCount() const { return int(FOrder.size()); }

    // The deck position shown in the row, and the row showing a position (-1 when the filter
    // hides it).
    int Position(int row) const { return FRows[std::size_t(row)]; }
    int Row(int position) const;

    // Text folded for searching: lower case, accents dropped, as UTF-8.
    static std::string Fold(std::string_view text);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    // The folded question, answer, hint and note of every card, each card's fields apart by
    // 0x1F and ending in NUL, and where each card starts.
    struct TFoldedIndex
    {
        std::string Text;
        std::vector<std::size_t> Starts;
    };
    static TFoldedIndex MakeIndex(const TNimbaCards& cards);
    const TFoldedIndex& Index() const;
    std::string_view FoldedField(int position, int field) const;
    void Order();
    void Refilter();
    std::vector<bool> Matches(const std::string& folded) const;

    const TNimbaCards* FCards;
    TCardFiguresSource FFigures;
    mutable std::shared_future<TFoldedIndex> FPendingIndex;
    QString FFilter;
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
    std::vector<int> FOrder; // every position, in the sort order
    std::vector<int> FRows;  // those the filter keeps
    mutable std::vector<int> FRowOfPosition;
};
