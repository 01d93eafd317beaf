#pragma once

#include <QString>
#include <QWidget>

// Tells a screen reader what the program has just written, without moving the focus: the new
// lines of the message area and the status line when it has changed, gathered over one command
// and told together once it has run, so that one text does not cut off the other.
//
// A screen reader speaks text that appears in a field the user is in only when the user typed
// it; a notification that shows it speaks at once, wherever the focus is. So the announcer is a
// notification that is never seen: a hidden child of the status bar, named after what it tells,
// that reports itself as showing. Inside a status bar it is spoken without its kind.
// While the window is not active, what it has to tell waits: the screen reader would cut it off
// to present the window as it becomes active.
class TAnnouncer : public QWidget
{
public:
    explicit TAnnouncer(QWidget* statusBar);

    // Lines added at the end of the message area.
    void AddMessages(const QString& text);
    // The message area's text replaced whole; lines not yet told are told no longer.
    void ReplaceMessages(const QString& text);
    void SetStatus(const QString& text);

private:
    void Schedule();
    void Announce();
    QString TakeAnnouncement();

    QString FMessages;
    QString FStatus;
    bool FStatusSet = false;
    bool FScheduled = false;
};
