#pragma once

#include <QAccessibleWidget>

class QLineEdit;

// The status bar's line as a screen reader sees it: read-only text named by the field's
// accessible name, the line its value and its text. Qt's own interface for a line field
// reports the text's formatting as an empty run at every character, and a screen reader that
// reads the line run by run then loses its last character; here the line is one run.
class TStatusLineAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TStatusLineAccessible(QLineEdit* line);

    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QLineEdit* Line() const;
};
