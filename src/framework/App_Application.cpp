/*
 * Drops two kinds of late key copies before normal delivery: Alt, Meta and AltGr copies posted to
 * a window without a timestamp, and copies of keys pressed while Insert or Caps Lock was held.
 * notify checks for both first, then records the real keys in WatchReaderKey, so that a command is
 * remembered from its own press and its copy is recognised when it comes.
 */
#include "App_Application.h"

#include <QKeyEvent>

#include <algorithm>

namespace
{
// Longer than the bridge waits for the reader's answer.
constexpr auto CommandCopyWindow = std::chrono::seconds(30);

bool IsKey(const QEvent& event)
{
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
}
} // namespace

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    if (receiver == nullptr || event == nullptr)
        return QApplication::notify(receiver, event);
    // A dropped copy returns true without reaching the receiver or any event filter.
    if (IsHeldAltCopy(*receiver, *event) || IsReaderCommandCopy(*event))
        return true;
    WatchReaderKey(*event);
    return QApplication::notify(receiver, event);
}

void TApplication::WatchReaderKey(const QEvent& event)
{
    if (!IsKey(event) || !event.spontaneous())
        return;
    const int key = static_cast<const QKeyEvent&>(event).key();
    if (key == Qt::Key_Insert || key == Qt::Key_CapsLock)
    {
        // A press sets and a release clears the flag, whichever of the two modifiers it was.
        FReaderKeyDown = event.type() == QEvent::KeyPress;
        return;
    }
    if (event.type() != QEvent::KeyPress)
        return;
    // A plain press of the key is the user's own: no copy of an earlier command is owed now.
    std::erase_if(FReaderCommands,
                  [key](const TReaderCommand& command) { return command.Key == key; });
    if (FReaderKeyDown)
        FReaderCommands.push_back({key, std::chrono::steady_clock::now()});
}

bool TApplication::IsReaderCommandCopy(const QEvent& event)
{
    if (!IsKey(event) || event.spontaneous() || FReaderCommands.empty())
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    if (key.timestamp() != 0)
        return false;
    const auto now = std::chrono::steady_clock::now();
    // Commands older than thirty seconds are forgotten only here, when a copy arrives, so a copy
    // that never came does not keep its key dropped for long.
    std::erase_if(FReaderCommands, [now](const TReaderCommand& command)
                  { return now - command.At > CommandCopyWindow; });
    const auto command = std::ranges::find(FReaderCommands, key.key(), &TReaderCommand::Key);
    if (command == FReaderCommands.end())
        return false;
    // The release's copy is the last the bridge posts for the command.
    if (event.type() == QEvent::KeyRelease)
        FReaderCommands.erase(command);
    return true;
}

bool TApplication::IsHeldAltCopy(const QObject& receiver, const QEvent& event)
{
    if (!IsKey(event) || event.spontaneous() || !receiver.isWindowType())
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.timestamp() == 0 &&
           (key.key() == Qt::Key_Alt || key.key() == Qt::Key_Meta || key.key() == Qt::Key_AltGr);
}
