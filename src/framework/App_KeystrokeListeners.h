#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

class QDBusMessage;

// Watches the accessibility bus for screen readers that ask to hear the keys (AT-SPI keystroke
// listeners) and says whenever their presence changes. Says nothing when there is no such bus:
// whoever listens then keeps what it assumed.
//
//     TKeystrokeListeners listeners([&](bool any) { filter.SetScreenReaderListens(any); });
class TKeystrokeListeners : public QObject
{
    Q_OBJECT

public:
    using TChanged = std::function<void(bool anyListener)>;

    explicit TKeystrokeListeners(TChanged changed);
    ~TKeystrokeListeners() override;

private Q_SLOTS:
    void Connect(const QDBusMessage& reply);
    void Ask();
    void Answer(const QDBusMessage& reply);

private:
    TChanged FChanged;
    QDBusConnection FBus;
};
