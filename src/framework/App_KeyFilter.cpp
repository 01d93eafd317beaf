#include "App_KeyFilter.h"

#include "App_KeystrokeListeners.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace
{
// Longer than the bridge waits for an answer.
constexpr int QuietMilliseconds = 500;
// Shorter than any desktop's delay before a held key repeats.
constexpr quint64 HeldMilliseconds = 150;

QKeyCombination Combination(const QKeyEvent& key)
{
    return QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
}
} // namespace

TKeyFilter::TKeyFilter(QWidget& window)
    : Keys({Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_1, Qt::Key_2, Qt::Key_3,
            Qt::Key_4, Qt::ALT | Qt::Key_P, Qt::ALT | Qt::Key_R, Qt::ALT | Qt::Key_Left,
            Qt::ALT | Qt::Key_Right}),
      FWindow(window)
{
    FQuiet.setSingleShot(true);
    FQuiet.setInterval(QuietMilliseconds);
    FQuiet.callOnTimeout([this] { FHeld = 0; });
    qApp->installEventFilter(this);
    FListeners =
        std::make_unique<TKeystrokeListeners>([this](bool any) { SetScreenReaderListens(any); });
}

TKeyFilter::~TKeyFilter()
{
    qApp->removeEventFilter(this);
}

void TKeyFilter::SetScreenReaderListens(bool listens)
{
    FScreenReaderListens = listens;
}

bool TKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    if (IsHeldDrillKey(key))
    {
        // Taken as the window's own key, so that no shortcut acts on it, and then dropped.
        key.accept();
        return true;
    }
    return KeepOrder(watched, key);
}

bool TKeyFilter::IsHeldDrillKey(const QKeyEvent& key)
{
    return QApplication::activeWindow() == FWindow.window() &&
           std::find(Keys.begin(), Keys.end(), Combination(key)) != Keys.end() &&
           (key.isAutoRepeat() || IsUnmarkedRepeat(key));
}

bool TKeyFilter::IsUnmarkedRepeat(const QKeyEvent& key)
{
    if (key.timestamp() == 0)
        return false;
    if (key.type() == QEvent::KeyRelease)
    {
        FReleasedKey = key.key();
        FReleasedAt = key.timestamp();
        FReleasedHeld =
            key.key() == FPressedKey && key.timestamp() >= FPressedAt + HeldMilliseconds;
        return false;
    }
    if (FReleasedHeld && key.key() == FReleasedKey && key.timestamp() == FReleasedAt)
        return true;
    // A press that a shortcut takes comes only as its shortcut override.
    FPressedKey = key.key();
    FPressedAt = key.timestamp();
    return false;
}

bool TKeyFilter::KeepOrder(QObject* watched, QKeyEvent& key)
{
    if (!QAccessible::isActive())
        return false;
    // Keys reach the window first, and from it the focused control; the bridge takes them at the
    // window, and lets them go to it again.
    const bool atWindow = watched->isWindowType() && key.type() != QEvent::ShortcutOverride;
    if (!key.spontaneous())
    {
        if (atWindow && FHeld > 0)
            --FHeld;
        return false;
    }
    if (key.type() == QEvent::ShortcutOverride)
    {
        StayFirst();
        if (FHeld == 0)
            return false;
        // Taken as a plain key: it joins the keys the bridge holds, and its shortcut acts when
        // the bridge lets it go.
        key.accept();
        return true;
    }
    if (!atWindow)
        return false;
    if (FScreenReaderListens)
    {
        ++FHeld;
        FQuiet.start();
        return false;
    }
    // Not spontaneous, so the bridge lets it pass.
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                   key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                   key.count(), key.device());
    copy.setTimestamp(key.timestamp());
    QCoreApplication::sendEvent(watched, &copy);
    key.setAccepted(copy.isAccepted());
    return true;
}

void TKeyFilter::StayFirst()
{
    qApp->installEventFilter(this);
}
