/*
 * Gathers new message lines and the status line into one text and, on the next turn of the event
 * loop, names a hidden notification after it and reports it as shown, so that a screen reader
 * speaks it. The setters only store and schedule; Announce takes and clears what was gathered, and
 * the notices are used in turn.
 */
#include "App_Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

TAnnouncer::TAnnouncer(QWidget* statusBar) : QObject(statusBar), FStatusBar(statusBar)
{
    for (QWidget*& notice : FNotices)
    {
        // Registered before the widget has a parent, so that no other interface is made for it.
        notice = new QWidget;
        QAccessible::registerAccessibleInterface(
            new QAccessibleWidget(notice, QAccessible::Notification));
        notice->setParent(statusBar);
        notice->hide();
    }
    // What waited while another window was active is told once this one is.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &TAnnouncer::Schedule);
}

void TAnnouncer::AddMessages(const QString& text)
{
    FMessages += text;
    Schedule();
}

void TAnnouncer::ReplaceMessages(const QString& text)
{
    FMessages = text;
    Schedule();
}

void TAnnouncer::SetStatus(const QString& text)
{
    FStatus = text;
    Schedule();
}

void TAnnouncer::Schedule()
{
    // Setters called during one command share one timer: the flag drops only when Announce runs.
    if (FScheduled)
        return;
    FScheduled = true;
    QTimer::singleShot(0, this, &TAnnouncer::Announce);
}

void TAnnouncer::Announce()
{
    FScheduled = false;
    // The flag is already down and nothing was taken, so the focus change when this window becomes
    // active schedules the same text again.
    if (!FStatusBar->isActiveWindow())
        return;
    const QString text = TakeAnnouncement();
    if (text.isEmpty())
        return;
    FNotice = FNotices[FNextNotice];
    // With four notices the fifth announcement reuses the first: 0, 1, 2, 3, 0.
    FNextNotice = (FNextNotice + 1) % FNotices.size();
    FNotice->setAccessibleName(text);
    QAccessibleEvent shown(FNotice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    DoAnnounce();
}

void TAnnouncer::DoAnnounce()
{
    if (OnAnnounce)
        OnAnnounce(this);
}

QString TAnnouncer::TakeAnnouncement()
{
    QStringList lines;
    // Blank lines are dropped and kept lines trimmed, and the status comes last: messages "a\n\n
    // b" with status "Ready" give "a\nb\nReady".
    for (const QString& line : FMessages.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    if (!FStatus.isEmpty())
        lines << FStatus;
    FMessages.clear();
    FStatus.clear();
    return lines.join(QLatin1Char('\n'));
}
