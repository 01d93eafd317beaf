#include "App_Application.h"

#include <QKeyEvent>

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    if (receiver == nullptr || event == nullptr)
        return QApplication::notify(receiver, event);
    if (IsHeldAltCopy(*receiver, *event))
        return true;
    WatchReaderKey(*event);
    return QApplication::notify(receiver, event);
}

void TApplication::WatchReaderKey(const QEvent& event)
{
    if ((event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) ||
        !event.spontaneous())
        return;
    const int key = static_cast<const QKeyEvent&>(event).key();
    if (key == Qt::Key_Insert || key == Qt::Key_CapsLock)
        FReaderKeyDown = event.type() == QEvent::KeyPress;
}

bool TApplication::IsHeldAltCopy(const QObject& receiver, const QEvent& event)
{
    if ((event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) ||
        event.spontaneous() || !receiver.isWindowType())
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.timestamp() == 0 &&
           (key.key() == Qt::Key_Alt || key.key() == Qt::Key_Meta || key.key() == Qt::Key_AltGr);
}
