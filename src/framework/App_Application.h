#pragma once

#include <QApplication>

#include <chrono>
#include <vector>

// The program's application object. With a screen reader on, the accessibility bridge holds
// every key press and release for the reader's answer and then posts a copy, without a
// timestamp, to the window. An Alt letter acts at once, so of Alt+P only the Alt press and
// release come late: a lone tap of Alt, which puts the menu bar in charge of the keys that
// follow, or, arriving while the next Alt is down, turns that Alt letter into a menu. The menu
// bar watches the keys ahead of every other event filter, so these copies are dropped before any
// filter sees them; the Alt keys themselves have acted when they happened. A key pressed with the
// screen reader's own modifier is the reader's command: when the reader answers too late, the
// bridge posts it to the window after all, and that copy is dropped too.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;

    // Whether a screen reader's own modifier (Insert or Caps Lock) is held down now, as the
    // keyboard reported it: a key pressed with it may be the screen reader's command.
    bool IsReaderKeyDown() const { return FReaderKeyDown; }

    // A copy of an Alt key handed on late by the accessibility bridge.
    static bool IsHeldAltCopy(const QObject& receiver, const QEvent& event);

private:
    // Seen here ahead of the bridge, which may hold the keys or give them to the screen reader.
    void WatchReaderKey(const QEvent& event);
    // A late copy of a key pressed as the screen reader's command.
    bool IsReaderCommandCopy(const QEvent& event);

    // A key pressed while the reader's modifier was down, and when.
    struct TReaderCommand
    {
        int Key;
        std::chrono::steady_clock::time_point At;
    };

    bool FReaderKeyDown = false;
    std::vector<TReaderCommand> FReaderCommands;
};
