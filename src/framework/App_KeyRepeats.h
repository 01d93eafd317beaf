#pragma once

#include <QtGlobal>

class QKeyEvent;

// Tells a held key's repeats from fresh presses, so that a held key acts once. The window
// system repeats a held key as a release and a press of one moment; the toolkit marks them as
// repeats only when it finds the press already queued behind the release, which on a busy
// machine it may not, and then hands them on as plain key strokes. Only a key held for a while
// repeats: keys typed in a quick burst are never taken for repeats.
class TKeyRepeats
{
public:
    // Reads the key events of the watched controls in order (shortcut overrides, presses and
    // releases); true for those of a repeat, which the caller drops.
    bool IsRepeat(const QKeyEvent& key);

private:
    int FPressedKey = 0;
    quint64 FPressedAt = 0;
    int FReleasedKey = 0;
    quint64 FReleasedAt = 0;
    bool FReleasedHeld = false; // after it was held long enough to repeat
};
