#pragma once

#include <QTableView>

#include <string>

// A table of figures that a screen reader reads cell by cell and row by row, and that
// Ctrl+C copies whole, headings first, as tab-separated lines. Entered by Tab, it has a current
// cell, which a screen reader reads.
class TProgressTableView : public QTableView
{
    Q_OBJECT

public:
    explicit TProgressTableView(QWidget* parent = nullptr);

    // The headings and every row, cells separated by tabs, lines ending in CR LF.
    std::string GetText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};
