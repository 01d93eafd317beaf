#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;
class TKeystrokeListeners;

// The application's key discipline, for a learner who drives the drill by keyboard:
//
// - One key, one action. While the window given has the focus, a held drill key (Keys) acts
//   once until released: its auto-repeats are dropped, whatever control has the focus, both
//   as a shortcut (Alt+P) and as a plain key (Space on a button).
// - Keys in the order typed. With accessibility on, Qt's AT-SPI bridge holds back each plain
//   key press until the accessibility registry answers whether a screen reader took it (up
//   to 100 ms), then posts it again; a shortcut such as Alt+P or F2 is not held and acts at
//   once, ahead of the Space typed before it. And when one answer is late, the bridge lets
//   all it holds go and matches the answers that follow to the wrong keys. So, ahead of the
//   bridge: while no screen reader listens for keys (SetScreenReaderListens), keys are
//   delivered at once and the bridge never holds them; while one listens, the screen reader
//   keeps its say, and a shortcut typed while keys are held is held behind them, acting when
//   the bridge lets it go.
//
// Install once, after the main window is made:
//     TKeyFilter keyFilter(*form);
class TKeyFilter : public QObject
{
public:
    // Acts on the application's events until destroyed.
    explicit TKeyFilter(QWidget& window);
    ~TKeyFilter() override;

    // The keys a held press works only once: Proceed (Space, Enter, Alt+P), the grades
    // (1 to 4), Retry (Alt+R), Go Back and Forward (Alt+Left, Alt+Right). Add others here.
    std::vector<QKeyCombination> Keys;

    // Whether a screen reader has asked to hear the keys (an AT-SPI keystroke listener): the
    // accessibility bus says so; until it does, one is taken to listen.
    void SetScreenReaderListens(bool listens);
    bool IsScreenReaderListening() const { return FScreenReaderListens; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsHeldDrillKey(const QKeyEvent& key);
    // X repeats a held key as a release and a press of the same moment; the toolkit tells
    // them apart only when it finds the press already queued behind the release, which on a
    // busy machine it may not, and then hands on two plain key strokes. Only a key held for a
    // while repeats: keys typed in a fast burst are never taken for repeats.
    bool IsUnmarkedRepeat(const QKeyEvent& key);
    bool KeepOrder(QObject* watched, QKeyEvent& key);
    // Stays ahead of the bridge, which puts its filter first whenever a client of the
    // accessibility bus starts or stops listening.
    void StayFirst();

    QWidget& FWindow;
    bool FScreenReaderListens = true;
    // Key events the bridge took and has not let go yet, as far as can be told: one it gave to
    // the screen reader never comes back, so the count is forgotten after a quiet while.
    int FHeld = 0;
    QTimer FQuiet;
    // The drill keys pressed and released last and when, by the window system's clock.
    int FPressedKey = 0;
    quint64 FPressedAt = 0;
    int FReleasedKey = 0;
    quint64 FReleasedAt = 0;
    bool FReleasedHeld = false; // after it was held long enough to repeat
    std::unique_ptr<TKeystrokeListeners> FListeners;
};
