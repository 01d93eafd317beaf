/*
 * Remembers the last press and release so that a press stamped exactly at the release time of the
 * same key, held at least HeldMilliseconds, counts as a repeat.
 */
#include "App_KeyRepeats.h"

#include <QKeyEvent>

namespace
{
// Shorter than any desktop's delay before a held key repeats.
constexpr quint64 HeldMilliseconds = 150;
} // namespace

bool TKeyRepeats::IsRepeat(const QKeyEvent& key)
{
    if (key.isAutoRepeat())
        return true;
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
    // Example: press at 1000, release at 1200 (not before 1150, so held), press at 1200 is a
    // repeat.
    if (FReleasedHeld && key.key() == FReleasedKey && key.timestamp() == FReleasedAt)
        return true;
    FPressedKey = key.key();
    FPressedAt = key.timestamp();
    return false;
}
