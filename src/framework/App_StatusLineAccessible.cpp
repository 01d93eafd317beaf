/*
 * Presents a QLineEdit to screen readers as an accessible widget that also implements the text
 * interface. Cursor, selection and text requests go to the field. The state follows the field's
 * read-only flag, and attribute queries get a single run over the whole line. interface_cast is
 * how a client reaches the text methods, so it must keep returning this object for TextInterface.
 */
#include "App_StatusLineAccessible.h"

#include <QFontMetrics>
#include <QLineEdit>

TStatusLineAccessible::TStatusLineAccessible(QLineEdit* line)
    : QAccessibleWidget(line, QAccessible::EditableText)
{
}

QLineEdit* TStatusLineAccessible::Line() const
{
    // The constructor takes only a QLineEdit, which is what makes this cast hold.
    return static_cast<QLineEdit*>(widget());
}

QAccessible::State TStatusLineAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = Line()->isReadOnly();
    // The editable state is the inverse of the field's read-only flag.
    state.editable = !state.readOnly;
    state.selectableText = true;
    return state;
}

QString TStatusLineAccessible::text(QAccessible::Text type) const
{
    return type == QAccessible::Value ? Line()->text() : QAccessibleWidget::text(type);
}

void* TStatusLineAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void TStatusLineAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    // Only selection 0 exists; any other index, or no selection, yields 0 to 0.
    const bool selected = selectionIndex == 0 && Line()->hasSelectedText();
    *startOffset = selected ? Line()->selectionStart() : 0;
    *endOffset = selected ? Line()->selectionEnd() : 0;
}

int TStatusLineAccessible::selectionCount() const
{
    return Line()->hasSelectedText() ? 1 : 0;
}

void TStatusLineAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TStatusLineAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        Line()->deselect();
}

void TStatusLineAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // QLineEdit takes a start and a length, for example offsets 2 to 5 become start 2, length 3.
    if (selectionIndex == 0)
        Line()->setSelection(startOffset, endOffset - startOffset);
}

int TStatusLineAccessible::cursorPosition() const
{
    return Line()->cursorPosition();
}

void TStatusLineAccessible::setCursorPosition(int position)
{
    Line()->setCursorPosition(position);
}

QString TStatusLineAccessible::text(int startOffset, int endOffset) const
{
    // Reversed offsets give an empty string, and mid clips an end past the text; for "Ready", 1 to
    // 3 gives "ea".
    return startOffset > endOffset ? QString()
                                   : Line()->text().mid(startOffset, endOffset - startOffset);
}

int TStatusLineAccessible::characterCount() const
{
    return static_cast<int>(Line()->text().size());
}

// The field shows the line from its beginning, in the field's font, inside its margins.
QRect TStatusLineAccessible::characterRect(int offset) const
{
    const QString line = Line()->text();
    // An offset outside the text gets an empty rectangle.
    if (offset < 0 || offset >= line.size())
        return QRect();
    const QFontMetrics metrics(Line()->font());
    const QRect contents = Line()->contentsRect().marginsRemoved(Line()->textMargins());
    // x adds the width of the text before the offset; y centres one font-height line, e.g. 20 high
    // in a 30 box gives top + 5.
    const QPoint corner(contents.left() + metrics.horizontalAdvance(line.left(offset)),
                        contents.top() + (contents.height() - metrics.height()) / 2);
    return QRect(Line()->mapToGlobal(corner),
                 QSize(metrics.horizontalAdvance(line.at(offset)), metrics.height()));
}

int TStatusLineAccessible::offsetAtPoint(const QPoint& point) const
{
    return Line()->cursorPositionAt(Line()->mapFromGlobal(point));
}

void TStatusLineAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The field scrolls to keep its cursor visible, so visiting the end and then the start shows
    // the substring with its start last in view.
    Line()->setCursorPosition(endIndex);
    Line()->setCursorPosition(startIndex);
}

// One run over the whole line, without attributes of its own.
QString TStatusLineAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
