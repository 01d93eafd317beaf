#pragma once

class QKeyEvent;

// Lets a plain key act when it is offered as a shortcut rather than when it is pressed, and
// keeps it to one action. With a screen reader on, the accessibility bridge holds every plain
// key press until the screen reader answers, then posts a copy without a timestamp; shortcuts
// are not held. A key acting at its press would fall behind the shortcuts typed after it, so it
// acts at its shortcut override. The held press comes later, and is offered as a shortcut once
// more on the way: neither may act again.
class TEarlyKeys
{
public:
    // True when the key is to act at this shortcut override. A copy posted by the bridge (no
    // timestamp while a press is owed) does not.
    bool ActsAtOverride(const QKeyEvent& key);
    // True when the key is to act at this press: none of its overrides acted for it.
    bool ActsAtPress();

private:
    int FOwedPresses = 0; // overrides that acted, whose presses have not come yet
};
