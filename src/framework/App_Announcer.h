#pragma once

#include "Tovi_events.h"

#include <QObject>
#include <QString>

#include <array>

class QWidget;

// Tells a screen reader what the program has just written, without moving the focus: the new
// lines of the message area and the status line when it was set, gathered over one command and
// told together once it has run, so that one text does not cut the other off.
//
// A screen reader speaks text that appears in the field the user is in only when the user typed
// it, but speaks a notification as it shows, wherever the focus is. So each announcement is a
// notification that is never seen: a hidden child of the status bar, named after what it tells,
// that reports itself as showing; inside a status bar it is spoken without its kind. The last
// few keep their names, as the screen reader asks for a name only when it comes to the event.
// While the window is not active, what is to be told waits: the screen reader would cut it off
// to present the window as it becomes active.
class TAnnouncer : public QObject, public TObject
{
    Q_OBJECT

public:
    // Fired after each announcement.
    TNotifyEvent OnAnnounce;

    explicit TAnnouncer(QWidget* statusBar);

    // Lines added at the end of the message area.
    void AddMessages(const QString& text);
    // The message area's text replaced whole; lines not yet told are told no longer.
    void ReplaceMessages(const QString& text);
    void SetStatus(const QString& text);

    // The notification that showed last, or null before the first.
    QWidget* GetNotice() const { return FNotice; }

protected:
    virtual void DoAnnounce();

private:
    void Schedule();
    void Announce();
    QString TakeAnnouncement();

    QWidget* FStatusBar;
    std::array<QWidget*, 4> FNotices{};
    std::size_t FNextNotice = 0;
    QWidget* FNotice = nullptr;
    QString FMessages;
    QString FStatus;
    bool FScheduled = false;
};
