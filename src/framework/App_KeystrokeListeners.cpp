/*
 * Finds the accessibility bus address through the session bus and opens a named connection to it.
 * It then subscribes to the registry's listener registered and deregistered signals and asks for
 * the keystroke listeners at once and after each signal. Each answer tells the callback whether
 * any listener exists. Every step waits on an asynchronous reply: the constructor leads to
 * Connect, Connect to Ask, and Ask to Answer.
 */
#include "App_KeystrokeListeners.h"

#include <QDBusArgument>
#include <QDBusMessage>

namespace
{
const QString ConnectionName = QStringLiteral("orvanta-keystroke-listeners");
const QString Registry = QStringLiteral("org.a11y.atspi.Registry");
const QString Controller = QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller");
} // namespace

TKeystrokeListeners::TKeystrokeListeners(TChanged changed)
    : FChanged(std::move(changed)), FBus(ConnectionName)
{
    // The accessibility bus is found through the session bus, as the toolkit finds it.
    QDBusConnection::sessionBus().callWithCallback(
        QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        this, SLOT(Connect(QDBusMessage)));
}

TKeystrokeListeners::~TKeystrokeListeners()
{
    // The connection is closed by its name, which also covers the case where Connect never opened
    // it.
    QDBusConnection::disconnectFromBus(ConnectionName);
}

void TKeystrokeListeners::Connect(const QDBusMessage& reply)
{
    // An error reply or an empty one leaves FChanged uncalled.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    FBus = QDBusConnection::connectToBus(reply.arguments().constFirst().toString(), ConnectionName);
    if (!FBus.isConnected())
        return;
    const QString listener = QStringLiteral("org.a11y.atspi.DeviceEventListener");
    for (const char* change : {"KeystrokeListenerRegistered", "KeystrokeListenerDeregistered"})
        FBus.connect(Registry, Controller, listener, QString::fromLatin1(change), this,
                     SLOT(Ask()));
    // Asked once here for the present state, since the signals report only later changes.
    Ask();
}

void TKeystrokeListeners::Ask()
{
    FBus.callWithCallback(
        QDBusMessage::createMethodCall(Registry, Controller,
                                       QStringLiteral("org.a11y.atspi.DeviceEventController"),
                                       QStringLiteral("GetKeystrokeListeners")),
        this, SLOT(Answer(QDBusMessage)));
}

void TKeystrokeListeners::Answer(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    const auto listeners = reply.arguments().constFirst().value<QDBusArgument>();
    listeners.beginArray();
    // Only whether the array has an element matters; no entry is read.
    const bool any = !listeners.atEnd();
    listeners.endArray();
    FChanged(any);
}
